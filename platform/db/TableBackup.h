#pragma once

#include <QString>
#include <QtGlobal>

class TDatabase;

// Keeps a copy of a table in another database (a backup) at a cost that follows what changed,
// not the size of the table: the first refresh copies the table whole and has the database note
// from then on the row ids that are changed or deleted (triggers writing into a change list of
// its own; also those added, in a table with an auto-increment field); each later refresh brings
// over those rows and the rows added past the backup's last row id, and clears what it brought.
// Rows are added to a watched table without row ids of their own (but for its auto-increment
// field): a row given a free row id below the table's last is not seen.
// A table re-created or restructured since (the notes are gone with it) is copied whole again.
// A backup that holds rows is never replaced by a table that has none and was not watched: that
// is a table lost and made anew, and the backup may be the only copy left.
//
// Answers the number of backup rows written or removed. The backup is written in one
// transaction of its own; a refresh that fails part way leaves the backup as it was and the
// change list untouched, so the next refresh brings the same rows.
int RefreshTableBackup(TDatabase& db, const QString& name, TDatabase& backup);

// What a refresh brought over: the notes of the change list it took.
struct TBackupRefresh {
  QString table;  // the stored name; empty when no notes were taken
  qint64 lastNote = 0;
  int written = 0;  // as RefreshTableBackup answers
};
// RefreshTableBackup in two steps, for a caller that writes to the data soon after anyway: the
// refresh leaves the notes it took in the change list, and ForgetBackedUpChanges clears them
// inside the caller's transaction, which saves a write of their own. Notes not cleared (the
// caller's transaction rolled back) only make the next refresh bring the same rows once more.
TBackupRefresh RefreshTableBackupKeepingNotes(TDatabase& db, const QString& name, TDatabase& backup);
void ForgetBackedUpChanges(TDatabase& db, const TBackupRefresh& refresh);
