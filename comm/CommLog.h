#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/TableDef.h"

class TTable;
class TTblScnRecords;

// "CommLog.DB": one row per session in the data folder, written by the
// session window.
inline constexpr char kCommLogFile[] = "CommLog.DB";
inline constexpr char kCommLogTable[] = "CommLog";

// The table's definition as the table-definition library takes it, and the
// engine's own for when the library cannot be had.
void CommLogFieldList(TTblScnRecords& records);
TTableDef CommLogEngineDef();
// The table on the current data alias, open; defined when it cannot be opened.
std::unique_ptr<TTable> OpenCommLogTable();

// A session's length as the log shows it: hours (not padded), minutes and
// seconds of two digits; the seconds rounded up when more than 499 ms remain,
// carried into the minutes and hours.
QString CommLogDuration(qint64 milliseconds);

// Appends a session's row (StartTime, StoreNumber, MachineNumber, MachineID,
// CommType) and answers its "ID".
int AppendCommLogRow(TTable& table, const QDateTime& start, int storeNumber, int machineNumber,
                     const QString& machineId, const QString& commType);
// Completes the row of that ID: EndTime, Duration from the StartTime stored,
// LogEntry and Result. Nothing when the row is gone.
void CompleteCommLogRow(TTable& table, int id, const QDateTime& end, const QStringList& log, const QString& result);

// Writes log lines, each ended by CR LF, to "C:\CommError.txt" at its mapped
// place; Append adds them to an existing file. ESafeSaveError when the lines
// cannot be written, appended or not.
void WriteCommErrorFile(const QStringList& lines, bool append);
