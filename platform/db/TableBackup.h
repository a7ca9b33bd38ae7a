#pragma once

#include <QString>

class TDatabase;

// Keeps a copy of a table in another database (a backup) at a cost that follows what changed,
// not the size of the table: the first refresh copies the table whole and has the database note
// from then on the row ids that are added, changed or deleted (triggers writing into a change
// list of its own); each later refresh brings only those rows over and clears what it brought.
// A table re-created or restructured since (the notes are gone with it) is copied whole again.
// A backup that holds rows is never replaced by a table that has none and was not watched: that
// is a table lost and made anew, and the backup may be the only copy left.
//
// Answers the number of backup rows written or removed. The backup is written in one
// transaction of its own; a refresh that fails part way leaves the backup as it was and the
// change list untouched, so the next refresh brings the same rows.
int RefreshTableBackup(TDatabase& db, const QString& name, TDatabase& backup);
