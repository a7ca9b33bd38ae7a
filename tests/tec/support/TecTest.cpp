/*
 * Builds the register model and per-test installation that the TEC tests run on, and tears them
 * down again. A test fills the static maker lists first; creating the model then runs those makers
 * and adds what they return. The fixture's constructor empties the lists, so one test's makers do
 * not reach the next.
 */
#include "TecTest.h"

#include "framework/EcrUnit.h"

TW_DEFINE_CLASS(tTecTestModel, tEcrTec)

std::vector<tTecTestModel::TMaker>& tTecTestModel::PrgMakers() {
  static std::vector<TMaker> makers;
  return makers;
}

std::vector<tTecTestModel::TMaker>& tTecTestModel::RptMakers() {
  static std::vector<TMaker> makers;
  return makers;
}

QString& tTecTestModel::ModelNameForTests() {
  static QString name = QStringLiteral("Fs1450");
  return name;
}

void tTecTestModel::Create(TComponent* owner) {
  tEcrTec::Create(owner);
  // The cast is unchecked: a maker in this list must return a tEcrPrg, and one in the list below a
  // tEcrRpt. Ownership passes on to the model.
  for (const TMaker& make : PrgMakers()) AddPrg(std::unique_ptr<tEcrPrg>(static_cast<tEcrPrg*>(make(this).release())));
  for (const TMaker& make : RptMakers()) AddRpt(std::unique_ptr<tEcrRpt>(static_cast<tEcrRpt*>(make(this).release())));
}

TecTest::TecTest() {
  messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  // A static local is initialised once per process, so later fixtures skip the registrations.
  static const bool registered = [] {
    RegisterMachineUnit();
    RegisterEcrTecUnit();
    RegisterStreamableClass<tTecTestModel>(ReadEcr, WriteEcr);
    return true;
  }();
  Q_UNUSED(registered);
  tTecTestModel::PrgMakers().clear();
  tTecTestModel::RptMakers().clear();
  tTecTestModel::ModelNameForTests() = QStringLiteral("Fs1450");
  SetAliasFileName(dir.path() + QStringLiteral("/Aliases.ini"));
  TRegistry registry(TRegRoot::LocalMachine);
  if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
    registry.WriteString(QStringLiteral("DLLPath"),
                         QFileInfo(QString::fromLocal8Bit(TW_TEC_TBLSCN_LIBRARY)).absolutePath());
}

TecTest::~TecTest() {
  // A derived fixture's members, such as the machine of TecRptTest, are destroyed before this body
  // runs, so no machine outlives its unit.
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  SetAliasFileName(QString());
}

QStringList TableRows(TDatabase& db, const QString& table, const QStringList& columns) {
  TTable t(db, table);
  t.Open();
  QStringList rows;
  for (t.First(); !t.Eof(); t.Next()) {
    QStringList values;
    for (const QString& c : columns) values << t.FieldByName(c).AsString();
    rows << values.join(u'|');
  }
  return rows;
}

void TecRptTest::MakeMachine() {
  machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Front"));
  machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
}

void TecRptTest::Read(int report, const std::vector<QByteArray>& blocks) {
  work.Write(blocks);
  machine->GetEcr()->Rpt(report)->ReadRptFile(work.File());
}
