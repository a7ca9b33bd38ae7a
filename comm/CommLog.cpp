/*
 * Keeps the log of communication sessions: a table with one row per session, and a text file for
 * log lines. OpenCommLogTable hands out the open table, defining it first if need be.
 * AppendCommLogRow stores what is known when a session starts and returns the row's ID, and
 * CompleteCommLogRow takes that ID to find the row again and fill in the rest. WriteCommErrorFile
 * stands apart from the table and reports failure by throwing.
 */
#include "comm/CommLog.h"

#include <QDir>
#include <QFile>

#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/TblScn.h"
#include "platform/Places.h"
#include "platform/SafeSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Table.h"

namespace {

struct TCommLogColumn {
  const char* definition;  // the name, and after ';' the label the engine's tools show
  const char* name;
  TFieldType type;
  int code;
  int size;
};

// Both table definitions are generated from this list, so a column changed here changes in both.
// ID stays first: the library's primary index is given position 1, while the engine's names the
// field.
const TCommLogColumn kColumns[] = {
    {"ID", "ID", TFieldType::AutoInc, kTblScnAutoInc, 1},
    {"StartTime", "StartTime", TFieldType::Timestamp, kTblScnTimestamp, 1},
    {"EndTime", "EndTime", TFieldType::Timestamp, kTblScnTimestamp, 1},
    {"Duration", "Duration", TFieldType::Alpha, kTblScnAlpha, 20},
    {"CommType;Comm Type", "CommType", TFieldType::Alpha, kTblScnAlpha, 30},
    {"Result", "Result", TFieldType::Alpha, kTblScnAlpha, 20},
    {"StoreNumber;Store Number", "StoreNumber", TFieldType::Long, kTblScnLong, 1},
    {"MachineNumber;Machine Number", "MachineNumber", TFieldType::Long, kTblScnLong, 1},
    {"MachineID;Machine ID", "MachineID", TFieldType::Alpha, kTblScnAlpha, 30},
    {"LogEntry", "LogEntry", TFieldType::Memo, kTblScnMemo, 1},
};

}  // namespace

void CommLogFieldList(TTblScnRecords& records) {
  records.Table(QLatin1StringView(kCommLogFile), 10, 1);
  for (const TCommLogColumn& c : kColumns) records.Field(QLatin1StringView(c.definition), c.code, c.size);
  records.Index(QString(), {1}, 0, kTblScnPrimary);
}

TTableDef CommLogEngineDef() {
  TTableDef def;
  def.name = QLatin1StringView(kCommLogFile);
  for (const TCommLogColumn& c : kColumns)
    def.AddField(QLatin1StringView(c.name), c.type, c.type == TFieldType::Alpha ? c.size : 0);
  def.AddIndex(QStringLiteral(""), {QStringLiteral("ID")}, true);
  return def;
}

std::unique_ptr<TTable> OpenCommLogTable() {
  TDatabase& db = EcrDatabase(GetAliasName());
  auto table = std::make_unique<TTable>(db, QLatin1StringView(kCommLogTable));
  try {
    table->Open();
    return table;
  } catch (const std::exception&) {
    // Missing or unreadable: defined afresh below.
  }
  // The definition runs in the folder of the database just opened, and the database is told of the
  // change before Open is tried a second time.
  RunTblScnDefinition(
      TblScnStart(db.Folder()),
      [](TTblScnRegistrar& registrar) { registrar.Register(CommLogFieldList, QLatin1StringView(kCommLogFile)); },
      TTblScnErrorMode::Show);
  db.SchemaChanged();
  try {
    table->Open();
  } catch (const std::exception&) {
    // A stored table is never replaced; without the library the engine makes it.
    if (db.TableExists(QLatin1StringView(kCommLogTable))) throw;
    // Reached only when no table is stored, so no rows can be lost here. An Open that fails after
    // this goes to the caller.
    EnsureTable(db, CommLogEngineDef());
    table->Open();
  }
  return table;
}

// Rounding comes before the split, so 59500 ms gives 0:01:00 and not 0:00:60. 3725500 ms leaves
// 500 ms over, becomes 3726 seconds and reads 1:02:06. An end before the start counts as zero.
QString CommLogDuration(qint64 milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  qint64 seconds = milliseconds / 1000;
  if (milliseconds % 1000 > 499) ++seconds;
  const qint64 hours = seconds / 3600;
  const qint64 minutes = seconds / 60 % 60;
  seconds %= 60;
  return QStringLiteral("%1:%2:%3")
      .arg(hours)
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(seconds, 2, 10, QLatin1Char('0'));
}

int AppendCommLogRow(TTable& table, const QDateTime& start, int storeNumber, int machineNumber,
                     const QString& machineId, const QString& commType) {
  table.Append();
  table.FieldByName(QStringLiteral("StartTime")).SetAsDateTime(start);
  table.FieldByName(QStringLiteral("StoreNumber")).SetAsInteger(storeNumber);
  table.FieldByName(QStringLiteral("MachineNumber")).SetAsInteger(machineNumber);
  // Cut to the 30 characters the MachineID column is defined with.
  table.FieldByName(QStringLiteral("MachineID")).SetAsString(machineId.left(30));
  table.FieldByName(QStringLiteral("CommType")).SetAsString(commType);
  table.Post();
  // ID is an auto-increment field, so it is read back after Post, from the row the table still
  // stands on.
  return table.FieldByName(QStringLiteral("ID")).AsInteger();
}

void CompleteCommLogRow(TTable& table, int id, const QDateTime& end, const QStringList& log, const QString& result) {
  if (!table.Locate(QStringLiteral("ID"), id)) return;
  table.Edit();
  table.FieldByName(QStringLiteral("EndTime")).SetAsDateTime(end);
  const QDateTime start = table.FieldByName(QStringLiteral("StartTime")).AsDateTime();
  table.FieldByName(QStringLiteral("Duration")).SetAsString(CommLogDuration(start.msecsTo(end)));
  table.FieldByName(QStringLiteral("LogEntry")).SetAsString(log.join(QStringLiteral("\r\n")));
  table.FieldByName(QStringLiteral("Result")).SetAsString(result);
  table.Post();
}

void WriteCommErrorFile(const QStringList& lines, bool append) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toLocal8Bit() + "\r\n";
  const QString path = Places::CommErrorFile();
  // Appending to a file that does not exist yet falls through to SafeSave, which creates it.
  if (append && QFile::exists(path)) {
    // Told as a rewrite that fails is: the log of the session is not there.
    QFile file(path);
    const auto fail = [&path](const QString& reason) {
      throw ESafeSaveError(
          QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::Append)) fail(file.errorString());
    // QFile buffers what it is given, so a full disk may show only at the flush; the error state
    // is looked at once more after closing.
    if (file.write(bytes) != bytes.size() || !file.flush()) fail(file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError) fail(file.errorString());
    return;
  }
  SafeSave(path, bytes);
}
