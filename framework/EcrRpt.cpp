#include "framework/EcrRpt.h"

#include <QHash>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <optional>

#include "framework/AllPolls.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/PolledDataServices.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/ScratchDatabase.h"
#include "platform/db/Table.h"
#include "platform/db/TableBackup.h"
#include "platform/report/ReportError.h"

TW_DEFINE_CLASS(tEcrRpt, tEcrFnct)

namespace {

// A wait notice that goes, and lets the screen repaint, however the work ends.
class TWaitNotice {
public:
  TWaitNotice() : m_window(CurrentEcrDialogs().ShowWaitMessage(QStringLiteral("Opening New Table... Please Wait"))) {}
  ~TWaitNotice() {
    m_window.reset();
    ProcessMessages();
  }

private:
  std::unique_ptr<TEcrWaitWindow> m_window;
};

}  // namespace

// A read's private copies of the report table and of AllPolls.DB.
struct tEcrRpt::TPollStaging {
  explicit TPollStaging(TScratchDatabase& s) : scratch(s) {}
  TScratchDatabase& scratch;
  // The copies are written in one transaction of the private database: no
  // one else can open it, and a row is not a write to the disk of its own.
  std::unique_ptr<TTransaction> work;
  QString reportCopy;
  QString pollsCopy;
  std::unique_ptr<TTable> report;
  std::unique_ptr<TTable> polls;
};

QString SupportAddress() {
  return OpenSettingsSection(QStringLiteral("Reports"))
      ->ReadString(QStringLiteral("Support Address"), QStringLiteral("KORVANE SYSTEMS technical support"));
}

tEcrRpt::tEcrRpt(TBare) : tEcrFnct(TBare{}) {}

tEcrRpt::~tEcrRpt() = default;

void tEcrRpt::Create(TComponent* owner) {
  tEcrFnct::Create(owner);
  AutoReport = false;
  AutoExport = false;
  AppendFile = false;
  FileName.clear();
  SetSQLGroupList();
  SetSQLSumFieldsList();
  SetSQLFieldsList();
}

tMachine* tEcrRpt::Machine() const {
  TComponent* model = Owner();
  TComponent* machine = model ? model->Owner() : nullptr;
  return machine && machine->InheritsFrom(tMachine::StaticClass()) ? static_cast<tMachine*>(machine) : nullptr;
}

bool tEcrRpt::MntRptOpts() {
  const TEcrOptionsDialogClass* dialogClass = GetOptFrmClass();
  if (!dialogClass || dialogClass == TfmEcrRptOptNone() || !dialogClass->create) return true;
  std::unique_ptr<TEcrOptionsDialog> dialog = dialogClass->create(*this);
  dialog->SetCaption(RptName());
  return dialog->ShowModal();
}

void tEcrRpt::OpenAllPolls() {
  OpenAllPollsTable(DataBaseName());
}

TTable& tEcrRpt::PollRow() {
  if (m_staging) return *m_staging->polls;
  OpenAllPolls();
  return *dmAllPolls()->tblAllPolls();
}

void tEcrRpt::AddPoll() {
  tMachine* machine = Machine();
  if (!machine)
    throw EEcrNoMachine(
        QStringLiteral("The report \"%1\" belongs to no machine's register model, so it cannot add a poll.")
            .arg(RptName()));
  OpenAllPolls();
  const int32_t pollId = ReservePollId(*dmAllPolls()->tblAllPolls()->Database());
  TTable& table = PollRow();
  table.Append();
  try {
    table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(pollId);
    table.FieldByName(QStringLiteral("EcrRptClass")).SetAsString(ClassName());
    table.FieldByName(QStringLiteral("Report Name")).SetAsString(RptName());
    table.FieldByName(QStringLiteral("EcrClass")).SetAsString(Owner()->ClassName());
    table.FieldByName(QStringLiteral("Poll Date")).SetAsDateTime(QDateTime::currentDateTime());
    table.FieldByName(QStringLiteral("Machine Id")).SetAsString(machine->MachineId());
    table.FieldByName(QStringLiteral("Store Number")).SetAsInteger(machine->StoreNumber());
    table.FieldByName(QStringLiteral("Machine Number")).SetAsInteger(machine->MachineNumber());
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
  m_pollId = pollId;
  // A poll of a read is stored with the read or not at all: there is nothing to take back.
  m_pollAdded = !m_staging;
  m_pollStaged = m_staging != nullptr;
}

void tEcrRpt::CreateRptTable(TTblScnRegistrar& registrar) {
  RegisterClassTable(registrar, GetTableDef(), TableName());
}

bool tEcrRpt::DefineTable(const QString& folder) {
  return RunTblScnDefinition(
      TblScnStart(folder), [this](TTblScnRegistrar& registrar) { CreateRptTable(registrar); }, TTblScnErrorMode::Show);
}

namespace {

// The backup of a report table, refreshed on every read and printout, is a
// copy in the database of the folder "Backup" beside the data. It is made
// only from a table that can be read, and brings over only what changed
// since the last one. The backup's notes of what it took are left for the
// caller to clear. A backup that fails costs nothing of the data itself.
TBackupRefresh RefreshBackup(TDatabase& db, const QString& stored) {
  try {
    // Kept open: closing it would wait for the disk on every read.
    TDatabase& backup = EcrDatabase(db.Folder() + QStringLiteral("/Backup"));
    return RefreshTableBackupKeepingNotes(db, stored, backup);
  } catch (const std::exception&) {
    return {};
  }
}

void ForgetBackedUp(TDatabase& db, const TBackupRefresh& refresh) {
  if (refresh.lastNote == 0) return;
  try {
    TTransaction transaction(db);
    ForgetBackedUpChanges(db, refresh);
    transaction.Commit();
  } catch (const std::exception&) {
    // The next refresh brings the same rows once more.
  }
}

}  // namespace

namespace {

qint64 CountOf(TDatabase& db, const QString& sql, const QVariantList& values) {
  return db.ScalarValue(sql, values, QStringLiteral("Looking for the data of a missing table")).toLongLong();
}

// The polls of a report class that AllPolls.DB names; 0 without AllPolls.DB.
qint64 PollsOfReport(TDatabase& db, const QString& rptClass) {
  const QString polls = db.FindTable(QLatin1StringView(kAllPollsTable));
  if (polls.isEmpty()) return 0;
  return CountOf(db,
                 QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                     .arg(DbSql::Quote(polls), DbSql::Quote(QStringLiteral("EcrRptClass"))),
                 {rptClass});
}

// The backup database of a data folder, or nullptr when it has none (none is made here).
TDatabase* ExistingBackup(const QString& folder) {
  const QString backupFolder = folder + QStringLiteral("/Backup");
  if (!QFileInfo::exists(backupFolder + QStringLiteral("/tables.sqlite"))) return nullptr;
  return &EcrDatabase(backupFolder);
}

// Puts the backup's copy of a table back in one transaction: all its rows or none.
void RestoreFromBackup(TDatabase& backup, const QString& backupTable, TDatabase& db) {
  TDbAttachment attached(db, backup);
  backup.CopyTable(backupTable, db, backupTable, TDatabase::TCopyMode::FailIfExists);
  db.SchemaChanged();
}

}  // namespace

void tEcrRpt::CheckMissingTable(TDatabase& db, bool attended) {
  const QString name = TableName();
  if (db.TableExists(name)) return;
  const QString folder = db.Folder();
  const qint64 polls = PollsOfReport(db, ClassName());
  TDatabase* backup = nullptr;
  QString backupTable;
  qint64 backedUp = 0;
  try {
    backup = ExistingBackup(folder);
    if (backup) backupTable = backup->FindTable(name);
    if (!backupTable.isEmpty())
      backedUp = CountOf(*backup, QStringLiteral("SELECT count(*) FROM %1").arg(DbSql::Quote(backupTable)), {});
  } catch (const std::exception&) {
    // A backup that cannot be read holds nothing to put back.
    backupTable.clear();
    backedUp = 0;
  }
  // The first read of this report: there is nothing to lose.
  if (polls == 0 && backedUp == 0) return;

  const QString shown = QDir::toNativeSeparators(folder);
  QString lost = QStringLiteral("The report table %1 is missing from the data folder \"%2\"").arg(name, shown);
  if (polls > 0) lost += QStringLiteral(", while AllPolls.DB still names %1 polls of it").arg(polls);
  if (backedUp > 0)
    lost += QStringLiteral("; its backup in \"%1\" holds %2 rows")
                .arg(QDir::toNativeSeparators(backup->Folder()))
                .arg(backedUp);
  lost += u'.';
  const QString notMade = lost + QStringLiteral(" It was not made anew empty.");
  if (!attended) throw EEcrRptTableMissing(notMade + QStringLiteral(" The report was not stored."));
  if (backedUp > 0) {
    if (!CurrentMessages().Confirm(lost + QStringLiteral("\n\nRestore the table from its backup?")))
      throw EEcrRptTableMissing(notMade);
    RestoreFromBackup(*backup, backupTable, db);
    return;
  }
  try {
    ConfirmEmptyTable(name, folder, QStringLiteral("%1 polls of it in AllPolls.DB, and it has no backup").arg(polls));
  } catch (const EDataMissing&) {
    throw EEcrRptTableMissing(notMade);
  }
}

QString tEcrRpt::PrepareRptTable(bool backup, bool attended) {
  TWaitNotice wait;
  TDatabase& db = Database();
  const QString folder = db.Folder();
  CheckMissingTable(db, attended);
  // The definition is brought in line once; again only when the file's
  // tables have changed since, by this program or another.
  static QHash<QString, qint64> defined;
  const QString definedKey = folder + u'|' + TableName().toCaseFolded();
  const auto known = defined.constFind(definedKey);
  if (known == defined.cend() || *known != db.SchemaVersion()) {
    defined.remove(definedKey);
    const bool done = DefineTable(folder);
    db.SchemaChanged();
    if (done) defined.insert(definedKey, db.SchemaVersion());
  }
  ProcessMessages();

  const QString name = TableName();
  QString stored;
  try {
    stored = db.RequireTable(name);
    db.TableDefinition(stored);
    // One row read shows that the table can be read; a cursor would read the
    // row list of the whole history first.
    db.ScalarValue(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(DbSql::Quote(stored)), {},
                   QStringLiteral("Reading table \"%1\"").arg(stored));
  } catch (const std::exception&) {
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("The table ") + name +
                                                QStringLiteral(" has been corrupted.  Please report this error to ") +
                                                SupportAddress());
    return {};
  }
  if (backup) ForgetBackedUp(db, RefreshBackup(db, stored));
  return stored;
}

void tEcrRpt::OpenRptTable(std::unique_ptr<TTable>& table) {
  TDatabase& db = Database();
  if (!table || table->Database() != &db) table = std::make_unique<TTable>(db);
  table->Close();
  table->SetTableName(TableName());
  QString stored;
  try {
    stored = PrepareRptTable(true, true);
  } catch (const EEcrRptTableMissing& e) {
    CurrentMessages().Show(TMsgKind::Error, e.Message());
    return;
  }
  if (stored.isEmpty()) return;
  try {
    table->Open();
  } catch (const std::exception&) {
    table->Close();
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("The table ") + TableName() +
                                                QStringLiteral(" has been corrupted.  Please report this error to ") +
                                                SupportAddress());
  }
}

void tEcrRpt::DeleteLastPoll() {
  // Only the poll this read added: with two ports polling, the newest row of
  // AllPolls.DB may well be another session's poll.
  if (!m_pollAdded) return;
  OpenAllPolls();
  TTable& allPolls = *dmAllPolls()->tblAllPolls();
  TDatabase& db = *allPolls.Database();
  TTransaction transaction(db);
  const QString reportTable = db.FindTable(TableName());
  if (!reportTable.isEmpty()) {
    TQuery rows(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :PollId")
                        .arg(DbSql::Quote(reportTable), DbSql::Quote(QStringLiteral("Poll Id"))));
    rows.BindValue(QStringLiteral("PollId"), m_pollId);
    rows.ExecSql();
  }
  allPolls.SetIndexName(QString());
  if (allPolls.FindKey({m_pollId})) allPolls.Delete();
  transaction.Commit();
  m_pollAdded = false;
}

namespace {

// What a read and reset's poll row says about the totals it holds.
struct TZPoll {
  bool z = false;
  QString machineId;
  QString rptClass;
  QString area;
  QVariant zCounter;
};

// What Z shows of the newest earlier read and reset of the same machine,
// report and area, when that one's reset was not confirmed: with the same
// "Z Counter" the register kept those totals and sent them again, and Z
// replaces it; with another, the register did reset at that read.
struct TUnconfirmedBefore {
  int32_t replaced = 0;
  int32_t confirmed = 0;
};

TUnconfirmedBefore UnconfirmedPollBefore(TDatabase& db, const QString& pollsStored, const TZPoll& z) {
  if (!z.z || !z.zCounter.isValid()) return {};
  auto q = [](const char* name) { return DbSql::Quote(QLatin1StringView(name)); };
  // Rows of the browser's consolidation carry "Misc Info 3" -1: they are no read.
  QSqlQuery query = db.Exec(
      QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ? AND %6 = ? AND COALESCE(%7, '') = ? AND %8 = ? "
                     "AND COALESCE(%9, 0) <> -1 ORDER BY %1 DESC LIMIT 1")
          .arg(q("Poll Id"), q("Z Counter"), q(kResetNotConfirmedColumn), DbSql::Quote(pollsStored), q("Machine Id"),
               q("EcrRptClass"), q("Polled Area"), q("Poll Type"), q("Misc Info 3")),
      {z.machineId, z.rptClass, z.area, QStringLiteral("Z")}, QStringLiteral("Looking for the last reset of the report"));
  TUnconfirmedBefore before;
  if (query.next() && query.value(2).toInt() == 1 && !query.value(1).isNull()) {
    if (query.value(1).toLongLong() == z.zCounter.toLongLong())
      before.replaced = query.value(0).toInt();
    else
      before.confirmed = query.value(0).toInt();
  }
  query.finish();
  return before;
}

// The poll's reset is confirmed after all: it is no longer marked.
void ClearUnconfirmed(TDatabase& db, const QString& pollsStored, int32_t pollId) {
  auto q = [](const char* name) { return DbSql::Quote(QLatin1StringView(name)); };
  db.Exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = ?")
              .arg(DbSql::Quote(pollsStored), q(kResetNotConfirmedColumn), q("Poll Id")),
          {pollId}, QStringLiteral("Confirming the reset of poll %1").arg(pollId), pollsStored);
  db.TableChanged(pollsStored);
}

void DeletePollRows(TDatabase& db, const QString& stored, int32_t pollId) {
  TQuery rows(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :PollId")
                      .arg(DbSql::Quote(stored), DbSql::Quote(QStringLiteral("Poll Id"))));
  rows.BindValue(QStringLiteral("PollId"), pollId);
  rows.ExecSql();
}

// Whether a staged table holds more rows than are copied a row at a time as quickly as the
// database engine copies them from a database attached.
bool ManyStagedRows(TDatabase& db, const QString& stored) {
  constexpr int kFewRows = 100;
  return db.ScalarValue(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2)")
                            .arg(DbSql::Quote(stored))
                            .arg(kFewRows + 1),
                        {}, QStringLiteral("Counting the rows of \"%1\"").arg(stored))
             .toInt() > kFewRows;
}

}  // namespace

void tEcrRpt::ReadRptFile(QFile& file) {
  m_pollAdded = false;
  m_pollStaged = false;
  m_replacedPollId = 0;
  m_confirmedPollId = 0;
  m_lastReadStored = false;
  file.seek(0);
  const int32_t count = EcrWorkFile::ReadInt32(file);
  const QString stored = PrepareRptTable(false, false);
  if (stored.isEmpty())
    throw EDbError(QStringLiteral("The table %1 could not be opened, so the report was not stored.").arg(TableName()));
  TDatabase& db = Database();
  OpenAllPolls();
  if (dmAllPolls()->tblAllPolls()->Database() != &db)
    throw EDbError(QStringLiteral("The report table %1 and AllPolls.DB are not in one database.").arg(stored));
  const QString pollsStored = dmAllPolls()->tblAllPolls()->StoredName();

  if (!m_scratch) m_scratch = std::make_shared<TScratchDatabase>(TScratchDatabase::TPlace::Memory);
  auto staging = std::make_unique<TPollStaging>(*m_scratch);
  try {
    staging->reportCopy = staging->scratch.ReuseLike(db, stored, stored, TScratchDatabase::TKeys::Leave);
    staging->pollsCopy = staging->scratch.ReuseLike(db, pollsStored, pollsStored);
  } catch (...) {
    m_scratch.reset();
    throw;
  }
  staging->report = std::make_unique<TTable>(staging->scratch.Db(), staging->reportCopy);
  staging->polls = std::make_unique<TTable>(staging->scratch.Db(), staging->pollsCopy);
  staging->report->Open();
  staging->polls->Open();
  staging->work = std::make_unique<TTransaction>(staging->scratch.Db());
  m_staging = staging.get();
  struct TStagingScope {
    TPollStaging*& slot;
    ~TStagingScope() { slot = nullptr; }
  } scope{m_staging};

  m_blockNo = 0;
  std::unique_ptr<TEcrProgressWindow> progress;
  if (count > 1) progress = CurrentEcrDialogs().ShowSaveProgress(this);
  std::exception_ptr failure;
  try {
    // The blocks are all there: the replay keeps the screen alive between
    // them without the pauses of a running line.
    ReplayBlocks(
        file, count, progress.get(),
        [this, &staging](const TEcrBlock& block) { ProcessBlock(*staging->report, block); }, false);
  } catch (...) {
    failure = std::current_exception();
  }
  progress.reset();
  TZPoll zPoll;
  if (!failure && m_pollStaged) {
    try {
      TTable& polls = *staging->polls;
      if (polls.Locate(QStringLiteral("Poll Id"), m_pollId)) {
        if (ResetNotConfirmed) {
          polls.Edit();
          polls.FieldByName(QLatin1StringView(kResetNotConfirmedColumn)).SetAsInteger(1);
          polls.Post();
        }
        zPoll.z = polls.FieldByName(QStringLiteral("Poll Type")).AsString() == QLatin1StringView("Z");
        zPoll.machineId = polls.FieldByName(QStringLiteral("Machine Id")).AsString();
        zPoll.rptClass = polls.FieldByName(QStringLiteral("EcrRptClass")).AsString();
        zPoll.area = polls.FieldByName(QStringLiteral("Polled Area")).AsString();
        const TField& counter = polls.FieldByName(QStringLiteral("Z Counter"));
        if (!counter.IsNull()) zPoll.zCounter = counter.AsInteger();
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (!failure) {
    try {
      staging->report->Close();
      staging->polls->Close();
      staging->work->Commit();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // The backup is refreshed whether the read was good or not, and just
  // before the poll is stored, so that the poll's one write clears the
  // backup's notes as well.
  const TBackupRefresh backedUp = RefreshBackup(db, stored);
  if (!failure) {
    try {
      // The one short write: the poll row and its report rows together.
      // Many rows are copied by the database engine itself, from the private database attached;
      // a few are copied a row at a time, which costs less than attaching it.
      std::optional<TDbAttachment> attached;
      if (ManyStagedRows(staging->scratch.Db(), staging->reportCopy)) attached.emplace(db, staging->scratch.Db());
      TTransaction transaction(db);
      ForgetBackedUp(db, backedUp);
      // Looked for in the same write, so no other read comes in between.
      const TUnconfirmedBefore before = UnconfirmedPollBefore(db, pollsStored, zPoll);
      if (before.replaced) {
        DeletePollRows(db, stored, before.replaced);
        DeletePollRows(db, pollsStored, before.replaced);
      }
      if (before.confirmed) ClearUnconfirmed(db, pollsStored, before.confirmed);
      staging->scratch.Db().AppendRows(staging->pollsCopy, db, pollsStored, TDatabase::TRowIds::Keep);
      staging->scratch.Db().AppendRows(staging->reportCopy, db, stored, TDatabase::TRowIds::Fresh);
      if (StoreWithPoll) StoreWithPoll(db, m_pollId);
      transaction.Commit();
      m_lastReadStored = m_pollStaged;
      m_replacedPollId = before.replaced;
      m_confirmedPollId = before.confirmed;
    } catch (...) {
      failure = std::current_exception();
    }
  } else {
    ForgetBackedUp(db, backedUp);
  }
  m_staging = nullptr;
  staging.reset();
  try {
    m_scratch->EmptyTables();
  } catch (const std::exception&) {
    // Made afresh for the next read.
    m_scratch.reset();
  }
  const int32_t pollId = m_pollId;
  // Only a poll that was stored whole is exported: the poll at the current
  // row of the module's table.
  m_autoExportFailure.clear();
  if (!failure && AutoExport) {
    // The poll is stored: an export that fails must not fail the read, which
    // would be run again and read the register twice. The link tells it.
    try {
      OpenAllPolls();
      dmAllPolls()->tblAllPolls()->Locate(QStringLiteral("Poll Id"), pollId);
      CurrentPolledDataServices().AutoExport(*this, FileName);
    } catch (const std::exception& e) {
      m_autoExportFailure = QStringLiteral("Poll %1 of %2 is stored, but its automatic export failed: %3")
                                .arg(pollId)
                                .arg(RptName(), QString::fromUtf8(e.what()));
    }
    if (m_autoExportFailure.isEmpty() && AutoExportDone) {
      try {
        AutoExportDone();
      } catch (const std::exception&) {
        // Only a note of what is done already.
      }
    }
  }
  AfterReadRptFile(file);
  if (failure) std::rethrow_exception(failure);
  m_autoReportNote.clear();
  if (AutoReport) {
    ZeroSkip = OpenSettingsSection(QStringLiteral("Reports"))->ReadBool(QStringLiteral("Zero Skip"), true);
    // The poll may well run unattended (a script, a schedule): nobody is
    // there to answer a print dialog.
    m_printAtOnce = true;
    struct TUnattended {
      tEcrRpt& rpt;
      ~TUnattended() {
        rpt.m_printAtOnce = false;
        rpt.m_pdfPath.clear();
      }
    } unattended{*this};
    // The poll is stored: a print that cannot happen must not fail the read,
    // which would be run again and read the register twice.
    const QString what = QStringLiteral("Poll %1 of %2").arg(pollId).arg(RptName());
    try {
      Present(true, pollId);
    } catch (const EReportNoPrinter&) {
      m_pdfPath = UnattendedPdfPath(pollId);
      try {
        Present(true, pollId);
        m_autoReportNote = QFileInfo::exists(m_pdfPath)
                               ? QStringLiteral("%1 is stored; there is no printer, so its printout was written to %2")
                                     .arg(what, QDir::toNativeSeparators(m_pdfPath))
                               : QString();
      } catch (const std::exception& e) {
        m_autoReportNote = QStringLiteral("%1 is stored; there is no printer, and its printout could not be written "
                                          "to %2: %3")
                               .arg(what, QDir::toNativeSeparators(m_pdfPath), QString::fromUtf8(e.what()));
      }
    } catch (const std::exception& e) {
      m_autoReportNote = QStringLiteral("%1 is stored, but its automatic print failed: %2")
                             .arg(what, QString::fromUtf8(e.what()));
    }
  }
}

QString tEcrRpt::UnattendedPdfPath(int32_t pollId) const {
  QString machineId;
  try {
    if (const tMachine* machine = Machine()) machineId = machine->MachineId();
  } catch (const std::exception&) {
    // Named by the report and the poll alone.
  }
  QString name = QStringLiteral("%1 %2 poll %3").arg(machineId, RptName()).arg(pollId).trimmed();
  for (QChar& c : name)
    if (QStringLiteral("/\\:*?\"<>|").contains(c) || !c.isPrint()) c = u'_';
  // Poll ids are never handed out twice: no earlier printout is overwritten.
  return QDir(DataExportFolder()).filePath(name + QStringLiteral(".pdf"));
}

void tEcrRpt::Present(bool print, int32_t pollId) { PresentWith(print, pollId, {}); }

void tEcrRpt::PresentWith(bool print, int32_t pollId, const std::function<void(TEcrPrintout&)>& prepare) {
  const TEcrPrintoutClass* printoutClass = GetQrClass();
  if (!printoutClass || !printoutClass->create) {
    const QString text = QStringLiteral("ReportFormClass is NIL.");
    // The print after a read may have nobody to close a message box: the
    // session's log and history say it instead.
    if (m_printAtOnce) throw EEcrNoPrintout(text);
    CurrentMessages().Show(TMsgKind::Plain, text);
    return;
  }
  std::unique_ptr<TEcrPrintout> printout = printoutClass->create(*this);
  if (prepare) prepare(*printout);
  OpenAllPolls();
  TTable& allPolls = *dmAllPolls()->tblAllPolls();
  std::unique_ptr<TTable>& theTable = printout->TheTable();
  OpenRptTable(theTable);
  if (!theTable->Active()) return;
  if (!allPolls.FindKey({pollId})) return;
  theTable->SetMasterLink(&allPolls, QStringLiteral("Poll Id"));
  theTable->First();
  if (theTable->Eof() || theTable->FieldByName(QStringLiteral("Poll Id")).IsNull()) {
    // The print after a read may run unattended: a poll with nothing to
    // print prints nothing, with no box for nobody to close.
    if (!m_printAtOnce) CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("No Data Available"));
    return;
  }
  if (!print)
    printout->Preview();
  else if (!m_pdfPath.isEmpty())
    printout->SaveAsPdf(m_pdfPath);
  else if (m_printAtOnce)
    printout->PrintAtOnce();
  else
    printout->Print();
}

void WriteEcrRpt(const tEcrRpt& rpt, TObjectWriter& writer) {
  writer.WriteFloat(rpt.m_lastRead);
  rpt.WriteOptions(writer);
}

void ReadEcrRpt(tEcrRpt& rpt, TObjectReader& reader) {
  CreateInCurrentModel(rpt);
  rpt.m_lastRead = reader.ReadFloat();
  rpt.ReadOptions(reader);
}
