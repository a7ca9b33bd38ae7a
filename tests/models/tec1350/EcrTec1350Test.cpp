// The TEC 1350 register model: its identity, its program list and what each
// program is offered for.

#include "TecTest.h"
#include "framework/ObjPerst.h"
#include "models/tec1350/EcrTec1350.h"
#include "models/tec1350/program/EcrPrgTec1350Dm.h"

namespace {

class EcrTec1350Test : public TecTest {
protected:
  EcrTec1350Test() { RegisterTec1350(); }
};

TEST_F(EcrTec1350Test, IsALeafModelOfTheBrandWithItsProgramsInListOrder) {
  const std::unique_ptr<tEcr> ecr = NewComponent<tEcrTec1350>(nullptr);
  EXPECT_EQ(ecr->ModelName(), QStringLiteral("1350"));
  EXPECT_EQ(ecr->MfgName(), QStringLiteral("Tec"));
  tEcr* chosen = nullptr;
  ecr->GetModel(chosen);
  EXPECT_EQ(chosen, ecr.get());
  TEcrClassList below;
  ecr->GetModelClasses(below, 20);
  EXPECT_TRUE(below.empty() || below.front() == nullptr) << "no ROM versions to choose";

  QStringList names;
  for (int i = 1; i <= ecr->PrgCount(); ++i) names << ecr->Prg(i)->PrgName();
  EXPECT_EQ(names, (QStringList{"Cash Key Price", "Clerk", "Date/Time", "Opening Communications", "Department",
                                "Financial Report Name", "Foreign Currency", "Group", "Hourly Range Table", "Keyboard",
                                "Non-Taxable Amount Limit", "Other", "Percent Rate", "PLU", "PLU Preset Code",
                                "PLU Price Change", "PLU Sale", "Print Line Item Name", "Store/Commercial Message",
                                "System Options", "Tax Table"}));
  QStringList codes;
  for (int i = 1; i <= ecr->PrgCount(); ++i)
    if (const auto* tec = dynamic_cast<const tEcrPrgTec*>(ecr->Prg(i))) {
      const QByteArray code = tec->TecPrgCode().toLatin1();
      codes << (code.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(code.toHex().toUpper()));
    }
  // The sale lists have none: they stay on the PC.
  EXPECT_EQ(codes.join(u' '), "92 4B 02 23 1A 0E 58 10 4C 5E 86 79 5B 6D 1E 0A - 0F 23 31 85");
  // The keyboard's preset codes follow it.
  EXPECT_EQ(ecr->FindPrgByClass("tEcrPrgTec1350Sfkc")->GetNextPrgClass(), tEcrPrgTec1350PLUPreset::StaticClass());

  QStringList send, sendAll, save, maint;
  ecr->PrgsToSend(send);
  ecr->PrgsToSendAll(sendAll);
  ecr->PrgsToSave(save);
  ecr->PrgsToMaint(maint);
  EXPECT_TRUE(send.contains("PLU Price Change"));
  EXPECT_FALSE(sendAll.contains("PLU Price Change"));
  EXPECT_TRUE(send.contains("Date/Time"));
  EXPECT_FALSE(save.contains("Date/Time"));
  EXPECT_TRUE(maint.contains("PLU Sale"));
  EXPECT_FALSE(send.contains("PLU Sale") || save.contains("PLU Sale"));
  for (const QStringList* list : {&send, &save, &maint}) {
    EXPECT_FALSE(list->contains("PLU Preset Code"));
    EXPECT_FALSE(list->contains("Opening Communications"));
  }
  EXPECT_EQ(save.size(), 16);

  // The chooser offers it.
  const std::unique_ptr<tEcr> brand = NewComponent<tEcrTec>(nullptr);
  TEcrClassList classes;
  brand->GetModelClasses(classes, 20);
  bool offered = false;
  for (const TClass* cls : classes)
    if (cls && cls->Name() == QLatin1StringView("tEcrTec1350")) offered = true;
  EXPECT_TRUE(offered);
}

TEST_F(EcrTec1350Test, AStoredMachineReadsBackWithItsProgramsAndTheirTimes) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Till"));
  machine->SetEcr(NewComponent<tEcrTec1350>(nullptr));
  machine->GetEcr()->FindPrgByClass("tEcrPrgTec1350PLUPrice")->SetLastSnt(45000.5);
  ASSERT_TRUE(OpenObjectDatabase());
  OpenMachineFile();
  MachineFile()->SetObject(machine.get());
  MachineFile()->Insert();
  MachineFile()->SetObject(nullptr);
  const std::unique_ptr<tMachine> read = GetMachine(QStringLiteral("Till"));
  ASSERT_TRUE(read && read->GetEcr());
  EXPECT_EQ(read->GetEcr()->ClassName(), QStringLiteral("tEcrTec1350"));
  EXPECT_EQ(read->GetEcr()->PrgCount(), 21);
  EXPECT_EQ(read->GetEcr()->FindPrgByClass("tEcrPrgTec1350PLUPrice")->LastSnt(), 45000.5);
}

}  // namespace
