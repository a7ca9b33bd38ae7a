// The Fs2600 register model: its identity and the lists a machine of it keeps.

#include "TecTest.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "models/fs2600/EcrTecFs2600.h"

namespace {

class EcrTecFs2600Test : public TecTest {
protected:
  // Registers the model before each test body, so that its classes can be found by name when a
  // list is built or a stored machine is read.
  EcrTecFs2600Test() { RegisterTecFs2600(); }
};

QStringList Classes(const tEcr& ecr, bool programs) {
  QStringList list;
  const int n = programs ? ecr.PrgCount() : ecr.RptCount();
  // Programs and reports are numbered from 1 to the count inclusive, not from 0.
  for (int i = 1; i <= n; ++i) list << (programs ? ecr.Prg(i)->ClassName() : ecr.Rpt(i)->ClassName());
  return list;
}

TEST_F(EcrTecFs2600Test, IsALeafModelOfTheBrandWithItsFixedListSizes) {
  const std::unique_ptr<tEcr> ecr = NewComponent<tEcrTecFs2600>(nullptr);
  EXPECT_EQ(ecr->ModelName(), QStringLiteral("Fs2600"));
  EXPECT_EQ(ecr->MfgName(), QStringLiteral("Tec"));
  tEcr* chosen = nullptr;
  // GetModel hands back the very object it was asked on, which is what makes this class a leaf
  // with no further model to choose below it.
  ecr->GetModel(chosen);
  EXPECT_EQ(chosen, ecr.get());
  // These are the sizes of the name lists. A machine may hold fewer programs, since the names
  // without a registered class are left out, as Present does below.
  EXPECT_EQ(tEcrTecFs2600::Lists().prgs.size(), 51u);
  EXPECT_EQ(tEcrTecFs2600::Lists().rpts.size(), 17u);
  // The brand's shared tables and reports the lists name are there from the start.
  const QStringList prgs = Classes(*ecr, true);
  for (const char* shared : {"tEcrPrgTecComboRpt", "tEcrPrgTecDateTime", "tEcrPrgTecFrCurRd1", "tEcrPrgTecFrCurRd2",
                             "tEcrPrgTecInlineTrans", "tEcrPrgTecSlipPrt", "tEcrPrgTecTermConct"})
    EXPECT_TRUE(prgs.contains(QString::fromLatin1(shared))) << shared;
  const QStringList rpts = Classes(*ecr, false);
  EXPECT_TRUE(rpts.contains(QStringLiteral("tEcrRptTecGroup")));
  EXPECT_TRUE(rpts.contains(QStringLiteral("tEcrRptTecHourly")));
  // The chooser offers the model.
  const std::unique_ptr<tEcr> brand = NewComponent<tEcrTec>(nullptr);
  TEcrClassList classes;
  brand->GetModelClasses(classes, 20);
  bool offered = false;
  // An entry of the class list may be null, so each is tested before its name is read.
  for (const TClass* cls : classes)
    if (cls && cls->Name() == QLatin1StringView("tEcrTecFs2600")) offered = true;
  EXPECT_TRUE(offered);
}

// The classes of a list that this build holds, in list order.
QStringList Present(const std::vector<const char*>& names) {
  QStringList list;
  for (const char* n : names) {
    try {
      // A name counts as absent whether the lookup returns null or throws, and skipping it keeps
      // the others in order.
      if (FindStreamableClass(QString::fromLatin1(n))) list << QString::fromLatin1(n);
    } catch (const EClassNotRegistered&) {
    }
  }
  return list;
}

TEST_F(EcrTecFs2600Test, AMachineListsItsProgramsAndReportsInOrderAndKeepsThemStoredAndCloned) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Fs"));
  machine->SetEcr(NewComponent<tEcrTecFs2600>(nullptr));
  tEcr& ecr = *machine->GetEcr();
  EXPECT_EQ(Classes(ecr, true), Present(tEcrTecFs2600::Lists().prgs));
  // Every report of the list is there, in its order.
  EXPECT_EQ(Classes(ecr, false), Present(tEcrTecFs2600::Lists().rpts));
  // Equal to the full list's size, so no report is missing. It also guards the access to report 13
  // below.
  ASSERT_EQ(ecr.RptCount(), 17);
  // Two settings away from the defaults, one in a report and one in a program, show that storing
  // carries contents and not just the class names.
  ecr.Rpt(13)->SetIntOpt(6, 1);
  ecr.Prg(1)->SetPrgId(QStringLiteral("Kept"));

  OpenMachineFile();
  // The object is set first and then inserted; GetMachine afterwards finds it by the id given
  // above.
  MachineFile()->SetObject(machine.get());
  MachineFile()->Insert();
  const std::unique_ptr<tMachine> read = GetMachine(QStringLiteral("Fs"));
  ASSERT_TRUE(read && read->GetEcr());
  EXPECT_EQ(read->GetEcr()->ClassName(), QStringLiteral("tEcrTecFs2600"));
  EXPECT_EQ(Classes(*read->GetEcr(), true), Classes(ecr, true));
  EXPECT_EQ(Classes(*read->GetEcr(), false), Classes(ecr, false));
  EXPECT_EQ(read->GetEcr()->Rpt(13)->ClassName(), QStringLiteral("tEcrRptTecFs2600ClkDaily"));
  EXPECT_EQ(read->GetEcr()->Rpt(13)->GetIntOpt(6), 1);
  EXPECT_EQ(read->GetEcr()->Prg(1)->GetPrgId(), QStringLiteral("Kept"));

  // Cloned from the machine that was read back, so the settings have to survive both the storing
  // and the cloning.
  const std::unique_ptr<tMachine> clone = CloneObjectOf(read.get());
  EXPECT_EQ(Classes(*clone->GetEcr(), true), Classes(ecr, true));
  EXPECT_EQ(Classes(*clone->GetEcr(), false), Classes(ecr, false));
  EXPECT_EQ(clone->GetEcr()->Rpt(13)->GetIntOpt(6), 1);
  // The cloned report must belong to the cloned register. An owner left pointing at the source
  // would dangle once the source is gone.
  EXPECT_EQ(clone->GetEcr()->Rpt(13)->Owner(), clone->GetEcr());
}

}  // namespace
