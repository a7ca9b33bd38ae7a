#pragma once

#include <QDateTime>
#include <QString>

#include "platform/db/TableDef.h"

class TDatabase;
class TTblScnRecords;

// "AllPolls.DB": one row per poll of any report of any machine, the index of
// every report table's row sets.
inline constexpr char kAllPollsTable[] = "AllPolls";
inline constexpr char kAllPollsFile[] = "AllPolls.DB";

// The records the table-definition library is handed for AllPolls.DB: the
// table record, its 24 fields and 5 indexes.
void AllPollsFieldList(TTblScnRecords& records);

// The definition the engine creates AllPolls.DB from when the library could
// not: the same 24 columns and a 25th, "Misc Data 4", with the same indexes.
TTableDef AllPollsEngineDef();

// Opens the AllPolls table of the polled-data module on the database of
// DatabaseName (defining it first, creating it through the engine when it is
// missing and could not be opened); does nothing when it is open.
void OpenAllPollsTable(const QString& databaseName);

// The column of a poll's row that holds 1 when the register never confirmed
// the reset of that read and reset: it may still hold the totals, and the next
// read and reset of the same machine, report and area that carries the same
// "Z Counter" takes the poll's place (the register did not reset). Empty for
// every other poll; nothing else writes the column.
inline constexpr char kResetNotConfirmedColumn[] = "Misc Info 5";

// The "Poll Date" of the machine's latest poll in the AllPolls table of the
// data alias; invalid when it has none, or there is no such table.
QDateTime LatestPollDate(const QString& machineId);

// Hands out the next "Poll Id" of the AllPolls table of Db for good, in a
// transaction of its own, whether or not a row ever takes it: a number is
// never handed out twice, also not after AllPolls.DB was lost and made anew,
// whose first number lies above every "Poll Id" the report tables hold.
int32_t ReservePollId(TDatabase& db);
