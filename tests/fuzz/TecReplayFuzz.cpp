/*
 * Replays fuzz inputs as received work files, either into program tables or through report
 * readers. The first input builds a scene, kept in a function-local static, that holds the model
 * or machine and the work file's path; later inputs reuse it. Each input rewrites that one file,
 * uses its first byte to pick the table or reader, and runs the replay on the rest. Replay errors
 * derived from Exception are an accepted outcome, but a failed program receive that alters rows
 * aborts the process. An exit handler takes the scene down before the statics it depends on are
 * destroyed.
 */
#include "TecReplayFuzz.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "tec/report/EcrTecUnit.h"

QString PrepareTecReplay(void (*registerUnits)()) {
  const QString folder = TFuzzProcess::Get().Folder();
  qputenv(Places::kRootVariable, folder.toLocal8Bit());
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  RegisterMachineUnit();
  registerUnits();
  SetAliasFileName(folder + QStringLiteral("/Aliases.ini"));
  // The value written is the folder that holds the library, since absolutePath drops the file
  // name.
  TRegistry registry(TRegRoot::LocalMachine);
  if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
    registry.WriteString(QStringLiteral("DLLPath"), QFileInfo(QStringLiteral(TW_TEC_TBLSCN_LIBRARY)).absolutePath());
  return folder;
}

// Callers destroy their model or machine first, and the table library is unloaded last, after the
// databases are closed.
void FinalizeTecReplay() {
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
}

// Size must be at least 1, because size - 1 would wrap around at 0; both replay functions return
// early on empty input. Truncating keeps the tail of a longer earlier input out of this one.
void WriteWorkFile(QFile& file, const uint8_t* data, size_t size) {
  if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
  file.flush();
  file.seek(0);
}

namespace {

// A TEC model holding every table of the replay.
class tFuzzTecModel : public tEcrTec {
  TW_DECLARE_CLASS(tFuzzTecModel)

public:
  explicit tFuzzTecModel(TBare) : tEcrTec(TBare{}) {}
  // Reads m_tables, so the list has to be set before this runs. Each name must belong to a
  // registered class derived from tEcrPrg, as the cast is not checked.
  void Create(TComponent* owner) override {
    tEcrTec::Create(owner);
    for (const QString& name : m_tables) {
      std::unique_ptr<TComponent> prg = NewComponentOf(FindStreamableClass(name), this);
      AddPrg(std::unique_ptr<tEcrPrg>(static_cast<tEcrPrg*>(prg.release())));
    }
  }
  QString GetModelName() const override { return QStringLiteral("Fuzz"); }
  void GetModel(tEcr*& ecr) override { ecr = this; }

  // Its tables must be known before its virtual constructor runs.
  static std::unique_ptr<tFuzzTecModel> New(const QStringList& tables) {
    std::unique_ptr<tFuzzTecModel> model(new tFuzzTecModel(TBare{}));
    model->m_tables = tables;
    model->Create(nullptr);
    return model;
  }

private:
  QStringList m_tables;
};
TW_DEFINE_CLASS(tFuzzTecModel, tEcrTec)

struct TProgramScene {
  std::unique_ptr<tFuzzTecModel> model;
  QString workFile;
};

// Declared ahead because the teardown calls it and it registers the teardown in turn.
TProgramScene& ProgramScene(const QStringList& tables, void (*registerUnits)());

// Tables and registerUnits only count on the first call, which builds the scene.
void TeardownProgramScene() {
  ProgramScene({}, nullptr).model.reset();
  FinalizeTecReplay();
}

TProgramScene& ProgramScene(const QStringList& tables, void (*registerUnits)()) {
  static TProgramScene scene = [&] {
    const QString folder = PrepareTecReplay(registerUnits);
    TProgramScene s;
    s.model = tFuzzTecModel::New(tables);
    // Prg counts from 1. Opening each table once makes whatever the engine keeps for it exist
    // before the exit handler is registered.
    for (int i = 1; i <= s.model->PrgCount(); ++i) s.model->Prg(i)->OpenTable().Close();
    s.workFile = folder + QStringLiteral("/WORKFILE1.ECR");
    return s;
  }();
  // Registered once the scene is complete, so the clean-up runs before the
  // scene's own destructor (and before every static of the engine made
  // while the scene was built), never after it.
  static const bool cleanUp = std::atexit(TeardownProgramScene) == 0;
  Q_UNUSED(cleanUp);
  return scene;
}

// Readers are declared after the machine, so default destruction would also drop them first, in
// the same order as the teardown.
struct TReportScene {
  std::unique_ptr<tMachine> machine;
  std::vector<std::unique_ptr<TComponent>> readers;
  QString workFile;
};

TReportScene& ReportScene(const QStringList& readers, std::unique_ptr<tEcr> (*newModel)(), void (*registerUnits)());

void TeardownReportScene() {
  TReportScene& scene = ReportScene({}, nullptr, nullptr);
  // The readers were created with the machine's model as their owner, so they go before the
  // machine.
  scene.readers.clear();
  scene.machine.reset();
  FinalizeTecReplay();
}

// Only the first call uses the arguments, which is why the teardown can pass nulls. One process
// therefore serves a single list of readers.
TReportScene& ReportScene(const QStringList& readers, std::unique_ptr<tEcr> (*newModel)(), void (*registerUnits)()) {
  static TReportScene scene = [&] {
    const QString folder = PrepareTecReplay(registerUnits);
    TReportScene s;
    s.machine = NewComponent<tMachine>(nullptr);
    s.machine->SetMachineId(QStringLiteral("Fuzz"));
    s.machine->SetEcr(newModel());
    for (const QString& name : readers)
      s.readers.push_back(NewComponentOf(FindStreamableClass(name), s.machine->GetEcr()));
    // Every table is made before the first input, so that what the engine
    // keeps for them exists before the clean-up below is registered.
    for (const auto& reader : s.readers) {
      auto& rpt = static_cast<tEcrRpt&>(*reader);
      std::unique_ptr<TTable> table;
      rpt.OpenAllPolls();
      rpt.OpenRptTable(table);
    }
    s.workFile = folder + QStringLiteral("/WORKFILE1.ECR");
    return s;
  }();
  static const bool cleanUp = std::atexit(TeardownReportScene) == 0;
  Q_UNUSED(cleanUp);
  return scene;
}

// One string per row in table order, so comparing two lists also notices a changed order.
QStringList Rows(TTable& table) {
  QStringList rows;
  for (table.First(); !table.Eof(); table.Next()) {
    QStringList values;
    for (int i = 0; i < table.FieldCount(); ++i) values << table.Fields(i).AsString();
    rows << values.join(u'|');
  }
  return rows;
}

}  // namespace

int ReplayTecProgramInput(const QStringList& tables, void (*registerUnits)(), const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TProgramScene& scene = ProgramScene(tables, registerUnits);
  // With 20 tables, a first byte of 45 gives 45 % 20 + 1, which is table 6.
  tEcrPrg& prg = *scene.model->Prg(data[0] % scene.model->PrgCount() + 1);
  QFile file(scene.workFile);
  WriteWorkFile(file, data, size);
  // Taken anew for each input, because nothing here empties the table between inputs.
  const QStringList before = Rows(prg.OpenTable());
  try {
    prg.ReadRcvdFile(file);
  } catch (const Exception&) {
    if (Rows(prg.OpenTable()) != before) {
      std::fprintf(stderr, "a failed receive changed the rows of %s\n", qPrintable(prg.ClassName()));
      std::abort();
    }
  }
  prg.OpenTable().Close();
  return 0;
}

int ReplayTecReportInput(const QStringList& readers, std::unique_ptr<tEcr> (*newModel)(), void (*registerUnits)(),
                         void (*options)(tEcrRpt& rpt, uint8_t first), const uint8_t* data, size_t size) {
  // The check for an empty list also keeps the modulo below from dividing by zero.
  if (size < 1 || readers.isEmpty()) return 0;
  TReportScene& scene = ReportScene(readers, newModel, registerUnits);
  // The same byte also sets the options: with 7 readers, 69 picks index 6 and has bit 6 set but
  // bit 5 clear.
  auto& rpt = static_cast<tEcrRpt&>(*scene.readers[static_cast<size_t>(data[0]) % scene.readers.size()]);
  options(rpt, data[0]);
  QFile file(scene.workFile);
  WriteWorkFile(file, data, size);
  try {
    rpt.ReadRptFile(file);
  } catch (const Exception&) {
    rpt.DeleteLastPoll();
  }
  return 0;
}

// A first byte of 0x20 sets option 2 to 1 and option 5 to 0; 0x60 sets both to 1.
void SetTecReplayModeAndReset(tEcrRpt& rpt, uint8_t first) {
  rpt.SetIntOpt(2, (first >> 5) & 1);
  rpt.SetIntOpt(5, (first >> 6) & 1);
}

int ReplayTecReportInput(const QStringList& readers, std::unique_ptr<tEcr> (*newModel)(), void (*registerUnits)(),
                         const uint8_t* data, size_t size) {
  return ReplayTecReportInput(readers, newModel, registerUnits, SetTecReplayModeAndReset, data, size);
}
