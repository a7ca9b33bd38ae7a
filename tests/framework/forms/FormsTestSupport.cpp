/*
 * Gives form tests a maker with one model, two programs and a report, plus a fixture that points
 * global settings at its own directory. The constructor registers the classes and swaps in the
 * test maker list; the destructor finalizes the globals and restores the old list. Tests build a
 * machine with NewMachine, insert it with StoreMachine and list ids with StoredIds.
 */
#include "FormsTestSupport.h"

TW_DEFINE_CLASS(tFormsMaker, tEcr)
TW_DEFINE_CLASS(tFormsModel, tFormsMaker)
TW_DEFINE_CLASS(tFormsPrgA, tEcrPrg)
TW_DEFINE_CLASS(tFormsPrgB, tEcrPrg)
TW_DEFINE_CLASS(tFormsRpt, tEcrRpt)

void tFormsMaker::GetModelClasses(TEcrClassList& list, int high) const {
  WriteClassList(list, high, {tFormsModel::StaticClass()});
}

void tFormsModel::Create(TComponent* owner) {
  tFormsMaker::Create(owner);
  AddPrg(NewComponent<tFormsPrgA>(this));
  AddPrg(NewComponent<tFormsPrgB>(this));
  AddRpt(NewComponent<tFormsRpt>(this));
}

void RegisterFormsTestModels() {
  // The flag outlives each fixture, so later tests in the same process skip registration.
  static bool registered = false;
  if (registered) return;
  RegisterMachineUnit();
  RegisterStreamableClass<tFormsMaker>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tFormsModel>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tFormsPrgA>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tFormsPrgB>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tFormsRpt>(ReadEcrRpt, WriteEcrRpt);
  registered = true;
}

FormsTest::FormsTest() {
  m_root.emplace(dir.path());
  SetAliasFileName(dir.path() + QStringLiteral("/Aliases.ini"));
  // ADD_FAILURE is non-fatal, so the test carries on after a reported failure.
  messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  RegisterFormsTestModels();
  m_oldMakers = SetEcrMakerClasses({tFormsMaker::StaticClass()});
}

FormsTest::~FormsTest() {
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  SetAliasFileName(QString());
  SetEcrMakerClasses(m_oldMakers);
  // Reset last, after the databases are closed and the alias file name is cleared.
  m_root.reset();
}

std::unique_ptr<tMachine> FormsTest::NewMachine(const QString& id, int32_t store) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(id);
  machine->SetStoreNumber(store);
  // Derived from the store, so store 3 gets machine number 30.
  machine->SetMachineNumber(store * 10);
  machine->SetProgramID(QStringLiteral("Shop") + id);
  machine->SetCommPort(QStringLiteral("Direct to COM1"));
  machine->SetBaudRate(9600);
  machine->SetSwitchType(QStringLiteral("None"));
  machine->SetEcr(NewComponent<tFormsModel>(nullptr));
  return machine;
}

void FormsTest::StoreMachine(const tMachine& machine) {
  OpenMachineFile();
  MachineFile()->SetObject(&machine);
  MachineFile()->Insert();
}

QStringList FormsTest::StoredIds() {
  QStringList ids;
  GetMachineIdList(ids);
  return ids;
}
