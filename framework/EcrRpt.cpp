#include "framework/EcrRpt.h"

#include <QDir>
#include <QFile>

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
  TScratchDatabase scratch{TScratchDatabase::TPlace::Memory};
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
}

void tEcrRpt::CreateRptTable(TTblScnRegistrar& registrar) {
  RegisterClassTable(registrar, GetTableDef(), TableName());
}

void tEcrRpt::DefineTable(const QString& folder) {
  RunTblScnDefinition(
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

QString tEcrRpt::PrepareRptTable(bool backup) {
  TWaitNotice wait;
  TDatabase& db = Database();
  const QString folder = db.Folder();
  DefineTable(folder);
  db.SchemaChanged();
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
  const QString stored = PrepareRptTable();
  TDatabase& db = Database();
  if (!table || table->Database() != &db) table = std::make_unique<TTable>(db);
  table->Close();
  table->SetTableName(TableName());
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

void tEcrRpt::ReadRptFile(QFile& file) {
  m_pollAdded = false;
  file.seek(0);
  const int32_t count = EcrWorkFile::ReadInt32(file);
  const QString stored = PrepareRptTable(false);
  if (stored.isEmpty())
    throw EDbError(QStringLiteral("The table %1 could not be opened, so the report was not stored.").arg(TableName()));
  TDatabase& db = Database();
  OpenAllPolls();
  if (dmAllPolls()->tblAllPolls()->Database() != &db)
    throw EDbError(QStringLiteral("The report table %1 and AllPolls.DB are not in one database.").arg(stored));
  const QString pollsStored = dmAllPolls()->tblAllPolls()->StoredName();

  auto staging = std::make_unique<TPollStaging>();
  staging->reportCopy = staging->scratch.CreateLike(db, stored, stored, TScratchDatabase::TKeys::Leave);
  staging->pollsCopy = staging->scratch.CreateLike(db, pollsStored, pollsStored);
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
      // The one short write: the poll row and its report rows together,
      // copied by the database engine itself.
      TDbAttachment attached(db, staging->scratch.Db());
      TTransaction transaction(db);
      ForgetBackedUp(db, backedUp);
      staging->scratch.Db().AppendRows(staging->pollsCopy, db, pollsStored, TDatabase::TRowIds::Keep);
      staging->scratch.Db().AppendRows(staging->reportCopy, db, stored, TDatabase::TRowIds::Fresh);
      transaction.Commit();
    } catch (...) {
      failure = std::current_exception();
    }
  } else {
    ForgetBackedUp(db, backedUp);
  }
  m_staging = nullptr;
  staging.reset();
  const int32_t pollId = m_pollId;
  // Only a poll that was stored whole is exported: the poll at the current
  // row of the module's table.
  if (!failure && AutoExport) {
    OpenAllPolls();
    dmAllPolls()->tblAllPolls()->Locate(QStringLiteral("Poll Id"), pollId);
    CurrentPolledDataServices().AutoExport(*this, FileName);
  }
  AfterReadRptFile(file);
  if (failure) std::rethrow_exception(failure);
  if (AutoReport) {
    ZeroSkip = OpenSettingsSection(QStringLiteral("Reports"))->ReadBool(QStringLiteral("Zero Skip"), true);
    // The poll may well run unattended (a script, a schedule): nobody is
    // there to answer a print dialog.
    m_printAtOnce = true;
    struct TUnattended {
      bool& flag;
      ~TUnattended() { flag = false; }
    } unattended{m_printAtOnce};
    Present(true, pollId);
  }
}

void tEcrRpt::Present(bool print, int32_t pollId) {
  const TEcrPrintoutClass* printoutClass = GetQrClass();
  if (!printoutClass || !printoutClass->create) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("ReportFormClass is NIL."));
    return;
  }
  std::unique_ptr<TEcrPrintout> printout = printoutClass->create(*this);
  OpenAllPolls();
  TTable& allPolls = *dmAllPolls()->tblAllPolls();
  std::unique_ptr<TTable>& theTable = printout->TheTable();
  OpenRptTable(theTable);
  if (!theTable->Active()) return;
  if (!allPolls.FindKey({pollId})) return;
  theTable->SetMasterLink(&allPolls, QStringLiteral("Poll Id"));
  theTable->First();
  if (theTable->Eof() || theTable->FieldByName(QStringLiteral("Poll Id")).IsNull()) {
    CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("No Data Available"));
    return;
  }
  if (!print)
    printout->Preview();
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
