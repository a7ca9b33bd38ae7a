// The received work file of an Fs2600 program table, replayed into its
// table as a session hands it over: the first byte picks the table (in the
// unit's order), the rest is the work file (block count, then blocks). Bad bytes must end in the
// replay's own exceptions, and a receive that fails must leave the table's
// rows as they were.

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "models/fs2600/program/EcrPrgTecFs2600Registry.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "tec/report/EcrTecUnit.h"

namespace {

int TableCount() {
  return static_cast<int>(Fs2600PrgClasses().size());
}

// A TEC model holding every table above.
class tFuzzFs2600Model : public tEcrTec {
  TW_DECLARE_CLASS(tFuzzFs2600Model)

public:
  explicit tFuzzFs2600Model(TBare) : tEcrTec(TBare{}) {}
  void Create(TComponent* owner) override {
    tEcrTec::Create(owner);
    for (const TFs2600PrgClass& c : Fs2600PrgClasses()) {
      std::unique_ptr<TComponent> prg = NewComponentOf(FindStreamableClass(c.Name), this);
      AddPrg(std::unique_ptr<tEcrPrg>(static_cast<tEcrPrg*>(prg.release())));
    }
  }
  QString GetModelName() const override { return QStringLiteral("Fuzz"); }
  void GetModel(tEcr*& ecr) override { ecr = this; }
};
TW_DEFINE_CLASS(tFuzzFs2600Model, tEcrTec)

struct TScene {
  std::unique_ptr<tFuzzFs2600Model> model;
  QString workFile;
};

void Teardown();

TScene& Scene() {
  static TScene scene = [] {
    const QString folder = TFuzzProcess::Get().Folder();
    qputenv(Places::kRootVariable, folder.toLocal8Bit());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    RegisterMachineUnit();
    RegisterEcrTecUnit();
    RegisterTecFs2600();
    SetAliasFileName(folder + QStringLiteral("/Aliases.ini"));
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"), QFileInfo(QStringLiteral(TW_TEC_TBLSCN_LIBRARY)).absolutePath());
    TScene s;
    s.model = NewComponent<tFuzzFs2600Model>(nullptr);
    for (int i = 1; i <= s.model->PrgCount(); ++i) s.model->Prg(i)->OpenTable().Close();
    s.workFile = folder + QStringLiteral("/WORKFILE1.ECR");
    return s;
  }();
  // Registered once the scene is complete, so the clean-up runs before the
  // scene's own destructor (and before every static of the engine made
  // while the scene was built), never after it.
  static const bool cleanUp = std::atexit(Teardown) == 0;
  Q_UNUSED(cleanUp);
  return scene;
}

// What the units keep for the run goes before the engine's own statics do.
void Teardown() {
  Scene().model.reset();
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
}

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TScene& scene = Scene();
  tEcrPrg& prg = *scene.model->Prg(data[0] % TableCount() + 1);
  QFile file(scene.workFile);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
  file.flush();
  file.seek(0);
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
