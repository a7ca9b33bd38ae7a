// The work-file replay: a received work file replayed into the test model's
// program table or into its report, as a session hands it over. The first
// byte picks which; the rest is the work file (block count, then blocks).
// Bad bytes must end in the replay's own exceptions; a program receive that
// fails must leave the table's rows as they were, and a report read that
// fails must leave no row of its poll.

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "EcrTestModels.h"
#include "FuzzSupport.h"
#include "framework/AllPolls.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

struct TReplayScene {
  std::unique_ptr<tMachine> machine;
  QString workFile;
};

TReplayScene& Scene() {
  static TReplayScene scene = [] {
    const QString folder = TFuzzProcess::Get().Folder();
    qputenv(Places::kRootVariable, folder.toLocal8Bit());
    // The replay's notices have nobody to read them.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    RegisterTestModels();
    SetAliasFileName(folder + QStringLiteral("/Aliases.ini"));
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"), QFileInfo(QStringLiteral(TW_ECR_TBLSCN_LIBRARY)).absolutePath());
    TReplayScene s;
    s.machine = NewComponent<tMachine>(nullptr);
    s.machine->SetMachineId(QStringLiteral("Fuzz"));
    s.machine->SetProgramID(QStringLiteral("Fuzz"));
    s.machine->SetEcr(NewComponent<tTestLeaf>(nullptr));
    s.workFile = folder + QStringLiteral("/WORKFILE1.ECR");
    return s;
  }();
  return scene;
}

void Teardown();

// Both tables are made before the first input, and the clean-up at exit is
// registered after every static of the engine exists, so it runs first.
void Prepare() {
  static const bool prepared = [] {
    tEcr& model = *Scene().machine->GetEcr();
    model.Prg(1)->OpenTable().Close();
    std::unique_ptr<TTable> table;
    model.Rpt(1)->OpenAllPolls();
    model.Rpt(1)->OpenRptTable(table);
    table.reset();
    return std::atexit(Teardown) == 0;
  }();
  Q_UNUSED(prepared);
}

// What the units keep for the run goes before the engine's own statics do.
void Teardown() {
  Scene().machine.reset();
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
}

// Rows of a table of the data folder, counted in the store itself.
int StoredRows(const QString& name) {
  TDatabase& db = EcrDatabase(GetAliasName());
  TQuery count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(DbSql::Quote(db.FindTable(name))));
  count.Open();
  return count.Fields(0).AsInteger();
}

int RowCount(TTable& table) {
  int rows = 0;
  for (table.First(); !table.Eof(); table.Next()) ++rows;
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TReplayScene& scene = Scene();
  Prepare();
  QFile file(scene.workFile);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
  file.flush();
  file.seek(0);

  tEcr& model = *scene.machine->GetEcr();
  if (data[0] & 1) {
    tEcrRpt& rpt = *model.Rpt(1);
    const int polls = StoredRows(QString::fromLatin1(kAllPollsTable));
    const int rows = StoredRows(rpt.TableName());
    try {
      rpt.ReadRptFile(file);
    } catch (const Exception&) {
      // A failed read leaves no trace of its poll.
      rpt.DeleteLastPoll();
      if (StoredRows(QString::fromLatin1(kAllPollsTable)) != polls || StoredRows(rpt.TableName()) != rows) {
        std::fprintf(stderr, "a failed report read left rows behind\n");
        std::abort();
      }
    }
    return 0;
  }
  tEcrPrg& prg = *model.Prg(1);
  const int before = RowCount(prg.OpenTable());
  prg.Table()->Close();
  bool failed = false;
  try {
    prg.ReadRcvdFile(file);
  } catch (const Exception&) {
    failed = true;
  }
  if (failed) {
    const int after = RowCount(prg.OpenTable());
    prg.Table()->Close();
    if (after != before) {
      std::fprintf(stderr, "a failed receive changed the table from %d to %d rows\n", before, after);
      std::abort();
    }
  }
  return 0;
}
