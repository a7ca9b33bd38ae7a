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
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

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

void tEcrRpt::AddPoll() {
  tMachine* machine = Machine();
  if (!machine)
    throw EEcrNoMachine(
        QStringLiteral("The report \"%1\" belongs to no machine's register model, so it cannot add a poll.")
            .arg(RptName()));
  OpenAllPolls();
  TTable& table = *dmAllPolls()->tblAllPolls();
  table.Append();
  try {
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
  m_pollId = table.FieldByName(QStringLiteral("Poll Id")).AsInteger();
  m_pollAdded = true;
}

void tEcrRpt::CreateRptTable(TTblScnRegistrar& registrar) {
  RegisterClassTable(registrar, GetTableDef(), TableName());
}

void tEcrRpt::DefineTable(const QString& folder) {
  RunTblScnDefinition(
      TblScnStart(folder), [this](TTblScnRegistrar& registrar) { CreateRptTable(registrar); }, TTblScnErrorMode::Show);
}

void tEcrRpt::OpenRptTable(std::unique_ptr<TTable>& table) {
  TWaitNotice wait;
  TDatabase& db = Database();
  const QString folder = db.Folder();
  DefineTable(folder);
  db.SchemaChanged();
  ProcessMessages();

  const QString name = TableName();
  if (!table || table->Database() != &db) table = std::make_unique<TTable>(db);
  table->Close();
  table->SetTableName(name);
  try {
    table->Open();
    table->Close();
    // The backup of the report table, refreshed on every read and printout,
    // is a copy in the database of the folder "Backup" beside the data.
    try {
      TDatabase backup(folder + QStringLiteral("/Backup"));
      db.CopyTable(name, backup, name, TDatabase::TCopyMode::Replace);
    } catch (const std::exception&) {
      // A backup that fails costs nothing of the data itself.
    }
    table->Open();
  } catch (const std::exception&) {
    table->Close();
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("The table ") + name +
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
  std::unique_ptr<TTable> table;
  OpenRptTable(table);
  m_blockNo = 0;
  std::unique_ptr<TEcrProgressWindow> progress;
  if (count > 1) progress = CurrentEcrDialogs().ShowSaveProgress(this);
  std::exception_ptr failure;
  try {
    ReplayBlocks(file, count, progress.get(), [this, &table](const TEcrBlock& block) { ProcessBlock(*table, block); });
  } catch (...) {
    failure = std::current_exception();
  }
  progress.reset();
  const int32_t pollId = m_pollId;
  table.reset();
  // Only a poll that was read whole is exported.
  if (!failure && AutoExport) CurrentPolledDataServices().AutoExport(*this, FileName);
  AfterReadRptFile(file);
  if (failure) std::rethrow_exception(failure);
  // The poll is this read's own from here on; a later failure of the session
  // does not take it back.
  m_pollAdded = false;
  if (AutoReport) {
    ZeroSkip = OpenSettingsSection(QStringLiteral("Reports"))->ReadBool(QStringLiteral("Zero Skip"), true);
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
  if (print)
    printout->Print();
  else
    printout->Preview();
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
