/*
 * Gives a report answer that could not be stored a file of its own, and later turns that file into
 * a poll. The link asks for a name and writes an INI note with the report's options; the replay
 * reads the note back, sets the same options on the machine's report and lets the report read the
 * file. Both sides share the note's key names and one table, which maps the SHA-256 of a file's
 * bytes to its poll. Listing, replaying and recording all consult or change that table, so it
 * decides what counts as already stored.
 */
#include "comm/KeptZReplay.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <type_traits>

#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/Ansi.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/SafeSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"

namespace {

const QString kSection = QStringLiteral("Kept Z");
const QString kReplays = QStringLiteral("KeptZReplays");
const QString kCaption = QStringLiteral("Replay Kept Report");

// The same answer has the same bytes under any name: a copy of a replayed
// file is the same answer.
QString Fingerprint(const QString& file) {
  // The file is hashed as a stream and nothing but its bytes counts, not its name or time. The
  // result is 64 hex digits, which fills the VARCHAR(64) key exactly. A file that cannot be opened
  // or read to its end throws, so no fingerprint of half a file reaches the table.
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly))
    throw EEcrWorkFileError(QStringLiteral("The kept file %1 cannot be read: %2").arg(file, in.errorString()));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&in))
    throw EEcrWorkFileError(QStringLiteral("The kept file %1 cannot be read.").arg(file));
  return QString::fromLatin1(hash.result().toHex());
}

// Harmless to repeat, so the readers and writers below call it first. The primary key matters: a
// plain insert of a fingerprint already there fails, and the replay relies on that.
void CreateReplays(TDatabase& db) {
  db.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 VARCHAR(64) PRIMARY KEY, %3 VARCHAR(255) NOT NULL, "
                         "%4 INTEGER NOT NULL)")
              .arg(DbSql::Quote(kReplays), DbSql::Quote(QStringLiteral("Fingerprint")),
                   DbSql::Quote(QStringLiteral("File Name")), DbSql::Quote(QStringLiteral("Poll Id"))),
          {}, QStringLiteral("the replays of kept answers"));
}

// The poll a fingerprint became, or 0.
int32_t ReplayedAs(TDatabase& db, const QString& fingerprint) {
  // Without this, a database that never took a replay would fail the query instead of answering 0.
  CreateReplays(db);
  const QVariant poll =
      db.ScalarValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(kReplays),
                              DbSql::Quote(QStringLiteral("Fingerprint"))),
                     {fingerprint}, QStringLiteral("the replays of kept answers"));
  return poll.isValid() ? poll.toInt() : 0;
}

// QDir matches its name filters without regard to case, so "shop-z-1.ecr" gets through the folder
// listing; this check insists on a capital "-Z-" and leaves only the extension free.
bool IsKeptZName(const QString& name) {
  return name.contains(QLatin1StringView("-Z-")) && name.endsWith(QLatin1StringView(".ECR"), Qt::CaseInsensitive);
}

// Does nothing when the machine file is already open. Failure is thrown, so callers need a handler
// around it.
void EnsureMachines() {
  if (MachineFile()) return;
  if (!OpenObjectDatabase()) throw EEcrWorkFileError(QStringLiteral("The machine file cannot be opened."));
  OpenMachineFile();
}

}  // namespace

// For SHOP.ECR the first try is SHOP-Z- with the stamp, then the same with -1 up to -99 for
// answers kept within one second. An empty string comes back when all hundred are taken, so the
// caller must check for it. No file is created here; the name is only found free.
QString KeptZName(const QString& workPath) {
  const QFileInfo work(workPath);
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  for (int n = 0; n < 100; ++n) {
    const QString name = QStringLiteral("%1-Z-%2%3.ECR")
                             .arg(work.completeBaseName(), stamp, n ? QStringLiteral("-%1").arg(n) : QString());
    const QString path = work.dir().filePath(name);
    // The note's name must be free too, or a leftover note would be taken for the new answer's.
    if (!QFile::exists(path) && !QFile::exists(KeptZNotePath(path))) return path;
  }
  return {};
}

// The ending goes after the whole name, as in X.ECR.ini, so a note never matches the *.ECR pattern
// that lists the answers.
QString KeptZNotePath(const QString& keptPath) {
  return keptPath + QStringLiteral(".ini");
}

void WriteKeptZNote(const QString& keptPath, const tEcrRpt& rpt, const QString& machineId, const QString& eventId,
                    bool exported) {
  // One write of the whole note: a key at a time, a crash could leave half a note.
  QStringList lines{QLatin1Char('[') + kSection + QLatin1Char(']'), QStringLiteral("Machine Id=") + machineId,
                    QStringLiteral("Report Name=") + rpt.RptName(), QStringLiteral("Report Class=") + rpt.ClassName()};
  if (!eventId.isEmpty()) lines << QStringLiteral("Event Id=") + eventId;
  lines << QStringLiteral("Auto Export=%1").arg(rpt.AutoExport ? 1 : 0) << QStringLiteral("Export File=") + rpt.FileName
        << QStringLiteral("Exported=%1").arg(exported ? 1 : 0);
  // Every option is written under its index, because the replay sets them back by index; zeros are
  // written as well.
  for (int i = 0; i < tEcrFnct::kOptionCount; ++i) {
    lines << QStringLiteral("IntOpt%1=%2").arg(i).arg(rpt.GetIntOpt(i));
    lines << QStringLiteral("Int64Opt%1=%2").arg(i).arg(rpt.GetInt64Opt(i));
  }
  // UTF-8 with its mark: a machine id may hold any letter.
  SafeSave(KeptZNotePath(keptPath), QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

// Pass a fresh note: Damage is set here but never cleared. A true result does not mean the options
// are sound, so a caller about to use them must look at Damage first.
bool ReadKeptZNote(const QString& keptPath, TKeptZNote* note) {
  if (!QFile::exists(KeptZNotePath(keptPath))) return false;
  TIniFile ini(KeptZNotePath(keptPath));
  note->MachineId = ini.ReadString(kSection, QStringLiteral("Machine Id"), QString());
  note->ReportName = ini.ReadString(kSection, QStringLiteral("Report Name"), QString());
  note->ReportClass = ini.ReadString(kSection, QStringLiteral("Report Class"), QString());
  note->EventId = ini.ReadString(kSection, QStringLiteral("Event Id"), QString());
  note->AutoExport = ini.ReadInteger(kSection, QStringLiteral("Auto Export"), -1);
  note->ExportFile = ini.ReadString(kSection, QStringLiteral("Export File"), QString());
  note->Exported = ini.ReadInteger(kSection, QStringLiteral("Exported"), 0) == 1;
  // Written as whole numbers: any other text is kept as written in the
  // note and named, never read as some other number.
  const auto whole = [&](const QString& key, auto* value) {
    // A missing key reads as 0 and is no damage. The range is that of the target: 3000000000 is
    // damage for an IntOpt, whose limit is 2147483647, but fine for an Int64Opt.
    const QString text = ini.ReadString(kSection, key, QStringLiteral("0"));
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    using T = std::remove_pointer_t<decltype(value)>;
    if (!ok || text.contains(QChar(u'\0')) || number < std::numeric_limits<T>::min() ||
        number > std::numeric_limits<T>::max()) {
      // Only the first bad option is named; its value stays as the caller initialised it.
      if (note->Damage.isEmpty()) note->Damage = QStringLiteral("%1=%2 is no whole number").arg(key, text);
      return;
    }
    *value = static_cast<T>(number);
  };
  for (int i = 0; i < tEcrFnct::kOptionCount; ++i) {
    whole(QStringLiteral("IntOpt%1").arg(i), &note->IntOpts[static_cast<size_t>(i)]);
    whole(QStringLiteral("Int64Opt%1").arg(i), &note->Int64Opts[static_cast<size_t>(i)]);
  }
  // A note that gives neither machine nor report class counts as no note, though the fields above
  // are already filled.
  return !note->MachineId.isEmpty() || !note->ReportClass.isEmpty();
}

QStringList KeptZFiles(const QString& machineId) {
  QDir folder(Places::WorkFolder());
  QFileInfoList found = folder.entryInfoList({QStringLiteral("*-Z-*.ECR")}, QDir::Files);
  std::sort(found.begin(), found.end(),
            [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
  // Stays null when the database cannot be had; the list is then not filtered by earlier replays.
  TDatabase* db = nullptr;
  try {
    db = &EcrDatabase(GetAliasName());
  } catch (const std::exception&) {
    // No data folder: nothing can have been replayed into it.
  }
  QStringList files;
  for (const QFileInfo& info : found) {
    if (!IsKeptZName(info.fileName())) continue;
    TKeptZNote note;
    if (!machineId.isEmpty() && ReadKeptZNote(info.filePath(), &note) && note.MachineId != machineId) continue;
    try {
      // Each listed file is hashed in full on every call, so the cost grows with the number and
      // size of kept files.
      if (db && ReplayedAs(*db, Fingerprint(info.filePath())) != 0) continue;
    } catch (const std::exception&) {
      // Listed: the replay says what is wrong with it.
    }
    files << info.filePath();
  }
  return files;
}

QString KeptZFingerprint(const QString& file) {
  return Fingerprint(file);
}

// Deleting first lets the insert pass the primary key: a fingerprint held as poll 7 and recorded
// again as 9 leaves one row, pointing at 9. No transaction is opened here; the caller's must
// enclose both statements.
void RecordKeptZStore(TDatabase& db, const QString& fingerprint, const QString& fileName, int32_t pollId) {
  CreateReplays(db);
  db.Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
              .arg(DbSql::Quote(kReplays), DbSql::Quote(QStringLiteral("Fingerprint"))),
          {fingerprint}, QStringLiteral("the replays of kept answers"));
  db.Exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
              .arg(DbSql::Quote(kReplays), DbSql::Quote(QStringLiteral("Fingerprint")),
                   DbSql::Quote(QStringLiteral("File Name")), DbSql::Quote(QStringLiteral("Poll Id"))),
          {fingerprint, fileName, pollId}, QStringLiteral("the replays of kept answers"));
}

int32_t KeptZStoredAs(TDatabase& db, const QString& fingerprint) {
  return ReplayedAs(db, fingerprint);
}

// Each refusal returns early with Stored false and a message, and a standard exception thrown
// inside the block becomes the message too, so callers need only look at the result.
TKeptZReplay ReplayKeptZ(const QString& machineId, const QString& file, const QString& reportName,
                         bool resetUnconfirmed) {
  TKeptZReplay result;
  const QString name = QFileInfo(file).fileName();
  try {
    TKeptZNote note;
    const bool noted = ReadKeptZNote(file, &note);
    if (noted && !note.Damage.isEmpty()) {
      result.Message = QStringLiteral("The note of the kept answer %1 is damaged (%2); nothing was stored.")
                           .arg(name, note.Damage);
      return result;
    }
    if (noted && !note.MachineId.isEmpty() && note.MachineId != machineId) {
      result.Message = QStringLiteral("The kept answer %1 is one of the machine %2, not of %3.")
                           .arg(name, note.MachineId, machineId);
      return result;
    }
    EnsureMachines();
    // Must live until the end of the block: the model and the report used below are reached
    // through it.
    std::unique_ptr<tMachine> machine = GetMachine(machineId);
    if (!machine || !machine->GetEcr()) {
      result.Message = QStringLiteral("There is no machine %1.").arg(machineId);
      return result;
    }
    tEcr& model = *machine->GetEcr();
    tEcrRpt* rpt = nullptr;
    if (!reportName.isEmpty()) {
      // The copy serves only to turn the name into a class; the options must go onto the model's
      // own report. A name given by the caller wins over the note.
      if (std::unique_ptr<tEcrRpt> copy = model.CopyRptByName(reportName)) rpt = model.FindRptByClass(copy->ClassName());
    } else if (noted) {
      rpt = model.FindRptByClass(note.ReportClass);
    }
    if (!rpt) {
      result.Message = reportName.isEmpty() && !noted
                           ? QStringLiteral("The kept answer %1 does not say of which report it is.").arg(name)
                           : QStringLiteral("The machine %1 has no report %2.")
                                 .arg(machineId, reportName.isEmpty() ? note.ReportName : reportName);
      return result;
    }
    // Without a note the options are cleared rather than left as the report had them. This loop
    // has to come before option 2 is forced, or the note's value would overwrite it.
    for (int i = 0; i < tEcrFnct::kOptionCount; ++i) {
      rpt->SetIntOpt(i, noted ? note.IntOpts[static_cast<size_t>(i)] : 0);
      rpt->SetInt64Opt(i, noted ? note.Int64Opts[static_cast<size_t>(i)] : 0);
    }
    // A kept answer is always that of a read and reset.
    rpt->SetIntOpt(2, 1);
    // The replay only stores; the export the note asks for is not run from here.
    rpt->AutoExport = false;
    rpt->AutoReport = false;

    const QString fingerprint = Fingerprint(file);
    TDatabase& db = rpt->Database();
    // This early look gives a clear message and the earlier poll's number. It also creates the
    // table, which the insert in the hook below needs.
    if (const int32_t earlier = ReplayedAs(db, fingerprint)) {
      result.PollId = earlier;
      result.Message = QStringLiteral("The kept answer %1 was stored before, as poll %2.").arg(name).arg(earlier);
      return result;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
      throw EEcrWorkFileError(QStringLiteral("The kept file %1 cannot be read: %2").arg(file, in.errorString()));
    // Tells a new poll from none: if the report stood at 41, a hook called with 42 has a header's
    // poll to mark, while one called with 41 has none and throws.
    const int32_t pollBefore = rpt->PollId();
    // Called while the report stores. It inserts without deleting first, unlike RecordKeptZStore,
    // so a fingerprint that got in meanwhile makes the write fail instead of being replaced.
    rpt->StoreWithPoll = [&](TDatabase& target, int32_t pollId) {
      if (pollId == pollBefore)
        throw EEcrNoPollStored(
            QStringLiteral("The kept answer %1 has no header block to store; nothing of it was stored.").arg(name));
      // In the poll's own write: the poll and the mark of its file are stored together or not at all.
      target.Exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                      .arg(DbSql::Quote(kReplays), DbSql::Quote(QStringLiteral("Fingerprint")),
                           DbSql::Quote(QStringLiteral("File Name")), DbSql::Quote(QStringLiteral("Poll Id"))),
                  {fingerprint, name, pollId}, QStringLiteral("the replays of kept answers"));
    };
    // The hook holds references to locals of this block, so it must be gone before they are.
    // Declared after them, this guard is destroyed first, also when reading throws.
    struct TClearHook {
      tEcrRpt& rpt;
      ~TClearHook() {
        rpt.StoreWithPoll = nullptr;
        rpt.ResetNotConfirmed = false;
      }
    } clear{*rpt};
    rpt->ResetNotConfirmed = resetUnconfirmed;
    rpt->ReadRptFile(in);
    // Reached only when the read returned without throwing.
    result.Stored = true;
    result.PollId = rpt->PollId();
    result.Message = QStringLiteral("The kept answer %1 is stored as poll %2 of %3.")
                         .arg(name)
                         .arg(result.PollId)
                         .arg(rpt->RptName());
  } catch (const std::exception& e) {
    // Building the message can still throw after Stored was set.
    result.Stored = false;
    result.Message = QString::fromUtf8(e.what());
  }
  return result;
}

void ReplayKeptZPrompted(TMessages& messages) {
  const QStringList files = KeptZFiles();
  if (files.isEmpty()) {
    messages.Show(TMsgKind::Information, QStringLiteral("There is no kept answer to replay."), kCaption);
    return;
  }
  QStringList items;
  for (const QString& file : files) {
    TKeptZNote note;
    const QString name = QFileInfo(file).fileName();
    items << (ReadKeptZNote(file, &note) ? QStringLiteral("%1 - %2 - %3").arg(name, note.MachineId, note.ReportName)
                                         : name);
  }
  // One item was added per file, in the same order, so the chosen index serves for both lists.
  const int chosen = messages.Choose(kCaption, QStringLiteral("The kept answer to store:"), items, 0);
  if (chosen < 0 || chosen >= files.size()) return;
  const QString file = files.at(chosen);
  TKeptZNote note;
  const bool noted = ReadKeptZNote(file, &note);
  QString machineId = noted ? note.MachineId : QString();
  QString report;
  // A note may name the report class but no machine; then only the machine is asked for.
  if (machineId.isEmpty() || !noted) {
    QStringList machines;
    try {
      EnsureMachines();
      GetMachineIdList(machines);
    } catch (const std::exception& e) {
      messages.Show(TMsgKind::Error, QString::fromUtf8(e.what()), kCaption);
      return;
    }
    const int m = messages.Choose(kCaption, QStringLiteral("The machine that gave it:"), machines, 0);
    if (m < 0 || m >= machines.size()) return;
    machineId = machines.at(m);
  }
  if (!noted) {
    // The machine file is open by now, since a missing note always leads through the machine
    // prompt above.
    std::unique_ptr<tMachine> machine = GetMachine(machineId);
    QStringList reports;
    if (tEcr* model = machine ? machine->GetEcr() : nullptr)
      for (int i = 1; i <= model->RptCount(); ++i) reports << model->Rpt(i)->RptName();
    // Reports count from 1 but the list from 0: choice 0 is Rpt(1). With no machine the list is
    // empty and any choice ends the prompt.
    const int r = messages.Choose(kCaption, QStringLiteral("The report it is:"), reports, 0);
    if (r < 0 || r >= reports.size()) return;
    report = reports.at(r);
  }
  // The report name is empty when there is a note, which makes the replay use the note's class.
  const TKeptZReplay result = ReplayKeptZ(machineId, file, report);
  messages.Show(result.Stored ? TMsgKind::Information : TMsgKind::Error, result.Message, kCaption);
}
