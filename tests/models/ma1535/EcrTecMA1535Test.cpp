// The Ma1535 register model: its identity, the lists a machine of it keeps,
// its field maps and the link it names.

#include "Ma1535Test.h"
#include "models/ma1535/CommTecMa1535.h"
#include "models/ma1535/report/EcrRptTecMa1535.h"
#include "platform/db/Table.h"

namespace {

class EcrTecMA1535Test : public Ma1535Test {};

// Prg and Rpt count from 1 up to and including the count, so the loop does too. The order of the
// result is the order of the model's list.
QStringList Classes(const tEcr& ecr, bool programs) {
  QStringList list;
  const int n = programs ? ecr.PrgCount() : ecr.RptCount();
  for (int i = 1; i <= n; ++i) list << (programs ? ecr.Prg(i)->ClassName() : ecr.Rpt(i)->ClassName());
  return list;
}

QStringList Names(const std::vector<const char*>& names) {
  QStringList list;
  for (const char* n : names) list << QString::fromLatin1(n);
  return list;
}

// GetModel must hand back the very object it was called on, and the brand's list is searched for
// the model's class object, not for its name.
TEST_F(EcrTecMA1535Test, IsALeafOfTheBrandThatTheChooserOffersAndNamesItsOwnLink) {
  tEcr& ecr = Model();
  EXPECT_EQ(ecr.ModelName(), QStringLiteral("Ma1535"));
  EXPECT_EQ(ecr.MfgName(), QStringLiteral("Tec"));
  tEcr* chosen = nullptr;
  ecr.GetModel(chosen);
  EXPECT_EQ(chosen, &ecr) << "no ROM to choose";
  EXPECT_EQ(ecr.ComModToUse(), TdmCommTecMa1535::StaticClass());
  // The brand object is made on its own, without a machine, only to be asked for its model
  // classes.
  const std::unique_ptr<tEcr> brand = NewComponent<tEcrTec>(nullptr);
  TEcrClassList classes;
  brand->GetModelClasses(classes, 20);
  EXPECT_NE(std::find(classes.begin(), classes.end(), tEcrTecMA1535::StaticClass()), classes.end());
}

TEST_F(EcrTecMA1535Test, AMachineListsItsProgramsAndReportsInOrderAndKeepsThemStoredAndCloned) {
  tEcr& ecr = Model();
  // The counts are asserted first because the indexed calls further down, up to Rpt(12), rely on
  // them.
  ASSERT_EQ(ecr.PrgCount(), 37);
  ASSERT_EQ(ecr.RptCount(), 12);
  // Comparing whole lists checks the order as well as the members: a program moved to another
  // place fails here even though the count is still 37.
  EXPECT_EQ(Classes(ecr, true), Names(tEcrTecMA1535::Lists().prgs));
  EXPECT_EQ(Classes(ecr, false), Names(tEcrTecMA1535::Lists().rpts));
  EXPECT_EQ(ecr.Rpt(1)->RptName(), QStringLiteral("Cashier"));
  EXPECT_EQ(ecr.Rpt(12)->RptName(), QStringLiteral("PLU Clerk Sales"));
  // Neither the opening program nor the tax table is one of the model's.
  EXPECT_FALSE(ecr.FindPrgByClass(QStringLiteral("tEcrPrgTecMA1535Default")));
  EXPECT_FALSE(ecr.FindPrgByClass(QStringLiteral("tEcrPrgTecMa1535TaxTable")));
  // Every follower a program names is among them.
  for (int i = 1; i <= ecr.PrgCount(); ++i) {
    // A null follower means that the program names none, and it is skipped.
    if (const TClass* next = ecr.Prg(i)->GetNextPrgClass()) {
      EXPECT_TRUE(ecr.FindPrgByClass(next->Name())) << ecr.Prg(i)->ClassName().toStdString();
    }
  }
  // One report option and one program id are set as markers. They show that storing and cloning
  // carry the values of the entries and not just rebuild the list of classes.
  ecr.Rpt(5)->SetIntOpt(2, 1);
  ecr.Prg(3)->SetPrgId(QStringLiteral("Kept"));

  OpenMachineFile();
  MachineFile()->SetObject(machine.get());
  MachineFile()->Insert();
  // The fixture's machine is detached from the file before GetMachine builds a separate object
  // from the stored record, so the checks below look at what was read back.
  MachineFile()->SetObject(nullptr);
  const std::unique_ptr<tMachine> read = GetMachine(QStringLiteral("Front"));
  ASSERT_TRUE(read && read->GetEcr());
  EXPECT_EQ(read->GetEcr()->ClassName(), QStringLiteral("tEcrTecMA1535"));
  EXPECT_EQ(Classes(*read->GetEcr(), true), Classes(ecr, true));
  EXPECT_EQ(Classes(*read->GetEcr(), false), Classes(ecr, false));
  EXPECT_EQ(read->GetEcr()->Rpt(5)->GetIntOpt(2), 1);
  EXPECT_EQ(read->GetEcr()->Prg(3)->GetPrgId(), QStringLiteral("Kept"));

  // The clone is made from the machine that was read, so the markers have to survive storing,
  // reading and cloning in turn.
  const std::unique_ptr<tMachine> clone = CloneObjectOf(read.get());
  EXPECT_EQ(Classes(*clone->GetEcr(), true), Classes(ecr, true));
  EXPECT_EQ(Classes(*clone->GetEcr(), false), Classes(ecr, false));
  EXPECT_EQ(clone->GetEcr()->Rpt(5)->GetIntOpt(2), 1);
  // A cloned report must belong to the clone's own register; an owner left pointing at the source
  // would tie the two machines together.
  EXPECT_EQ(clone->GetEcr()->Rpt(5)->Owner(), clone->GetEcr());
}

// The maps hold plain strings, so a renamed table or column is not noticed by the compiler. The
// texts are compared exactly, including upper and lower case.
TEST_F(EcrTecMA1535Test, TheFieldMapsNameTheModelsTablesAndColumns) {
  const tEcr& ecr = Model();
  TEcrPLUPrgFields plu;
  ecr.GetPLUPrgFields(plu);
  EXPECT_EQ(plu.prgClass, QStringLiteral("tEcrPrgTecMa1535PLU"));
  EXPECT_EQ(plu.codeField, QStringLiteral("PLU Code"));
  EXPECT_EQ(plu.scaleFlagType, QStringLiteral("Boolean"));
  EXPECT_EQ(plu.scaleFlagField, QStringLiteral("Scale"));
  EXPECT_EQ(plu.linkDeptField, QStringLiteral("Link Dept No"));
  EXPECT_EQ(plu.negativeItemField, QStringLiteral("Negative"));
  EXPECT_EQ(plu.dateAddedField, QStringLiteral("DtAdded"));
  EXPECT_EQ(plu.dateModifiedField, QStringLiteral("DtModified"));
  EXPECT_EQ(plu.codeSize, 14);
  EXPECT_EQ(plu.priceFields, QStringList({"Price1", "Price2", "Price3"}));
  EXPECT_EQ(plu.nameField, QStringLiteral("PLU Name"));

  TEcrPLURptFields pluRpt;
  ecr.GetPLURptFields(pluRpt);
  EXPECT_EQ(pluRpt.rptClass, QStringLiteral("tEcrRptTecMa1535PLU"));
  EXPECT_EQ(pluRpt.amountField, QStringLiteral("Price1 total"));
  EXPECT_EQ(pluRpt.furtherField1, QStringLiteral("Price1 Count"));
  TEcrGroupPrgFields group;
  ecr.GetGroupPrgFields(group);
  // Joining the three names with a bar checks them in one comparison. The group map leads to the
  // department table, so a group in this map is a department and not a department group.
  EXPECT_EQ(group.prgClass + u'|' + group.codeField + u'|' + group.nameField,
            QStringLiteral("tEcrPrgTecMA1535Dept|Dept Number|Dept Name"));
  TEcrGroupRptFields groupRpt;
  ecr.GetGroupRptFields(groupRpt);
  EXPECT_EQ(groupRpt.rptClass + u'|' + groupRpt.codeField + u'|' + groupRpt.amountField,
            QStringLiteral("tEcrRptTecMa1535Dept|Dept Number|Total"));
  // The financial captions are the report items' table: a new one holds the 99 of its defaults.
  TEcrFnclRptFields fncl;
  ecr.GetFnclRptFields(fncl);
  EXPECT_EQ(fncl.rptClass, QStringLiteral("tEcrRptTecMa1535Financial"));
  EXPECT_FALSE(fncl.paired);
  EXPECT_EQ(fncl.fieldCount, 99);
  // The size is asserted because the caption lookups below need it. Index 93 counts from 0, so
  // COMMISSION is the ninety-fourth caption.
  ASSERT_EQ(fncl.fieldNames.size(), 99);
  EXPECT_EQ(fncl.fieldNames.front(), QStringLiteral("GT"));
  EXPECT_EQ(fncl.fieldNames.at(93), QStringLiteral("COMMISSION"));
}

}  // namespace
