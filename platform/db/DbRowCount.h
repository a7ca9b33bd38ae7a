#pragma once

#include <QString>

class TDatabase;

// The number of rows of a table, kept by the database once it is asked for:
// the first call counts the rows and leaves SQLite to count every row added
// and deleted after it, whichever program adds or deletes it, so that a later
// call costs the same on a million rows as on ten. Counting them would read
// the whole of an index each time, and fill the page cache with it.
namespace DbRowCount {

// The rows of the stored table. A database that may not be written counts
// them each time.
qint64 Rows(TDatabase& db, const QString& stored);

}  // namespace DbRowCount
