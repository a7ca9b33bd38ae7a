// The TEC brand model: its identity, model list, link module and field maps.

#include "TecTest.h"
#include "framework/ObjPerst.h"
#include "platform/db/TableDef.h"
#include "tec/report/EcrRptTec.h"

namespace {

// A department report under a class name of the test's own, mapped by the model below.
class tTecDeptRptTest : public tEcrRptTec {
  // The class name doubles as the name of the table that the group poll test creates below, so the
  // two must stay the same.
  TW_DECLARE_CLASS(tTecDeptRptTest)

public:
  explicit tTecDeptRptTest(TBare) : tEcrRptTec(TBare{}) {}
};
TW_DEFINE_CLASS(tTecDeptRptTest, tEcrRptTec)

class tTecGroupModelTest : public tTecTestModel {
  TW_DECLARE_CLASS(tTecGroupModelTest)

public:
  explicit tTecGroupModelTest(TBare) : tTecTestModel(TBare{}) {}
  // The base fills the whole mapping first and only the class is replaced afterwards. In the other
  // order the base could overwrite the test's class name.
  void GetGroupRptFields(TEcrGroupRptFields& f) const override {
    tTecTestModel::GetGroupRptFields(f);
    f.rptClass = QStringLiteral("tTecDeptRptTest");
  }
};
TW_DEFINE_CLASS(tTecGroupModelTest, tTecTestModel)

class EcrTec : public TecTest {};

TEST_F(EcrTec, TheBrandAnswersItsNameMapsAndZeroBudgets) {
  auto tec = NewComponent<tEcrTec>(nullptr);
  EXPECT_EQ(tec->MfgName(), QStringLiteral("Tec"));
  EXPECT_EQ(tec->BlkMaxBytes(), 0);
  EXPECT_EQ(tec->PtrnStrLen(), 0);
  EXPECT_EQ(tec->RamFlByteSz(), 0);
  TEcrFnclRptFields fncl;
  tec->GetFnclRptFields(fncl);
  EXPECT_EQ(fncl.rptClass, QStringLiteral("tEcrRptTecFinancial"));
  EXPECT_FALSE(fncl.paired);
  EXPECT_EQ(fncl.fieldCount, 95);
  // This stops the test on a wrong size, because the at() calls below need valid indexes; 94 is
  // the last of 95 entries counted from 0.
  ASSERT_EQ(fncl.fieldNames.size(), 95);
  EXPECT_EQ(fncl.fieldNames.at(0), QStringLiteral("GT Amount"));
  EXPECT_EQ(fncl.fieldNames.at(73), QStringLiteral("EX CUS Count"));
  EXPECT_EQ(fncl.fieldNames.at(94), QStringLiteral("PB PO Amount"));
  TEcrPLURptFields plu;
  tec->GetPLURptFields(plu);
  // The names are compared as one list, so a failure shows the whole mapping at once and a swap of
  // two fields is caught.
  EXPECT_EQ(QStringList({plu.rptClass, plu.codeField, plu.selectionField, plu.countField, plu.amountField}),
            QStringList({"tEcrRptTecPLU", "Code", "", "GS Item", "GS Amt"}));
  TEcrGroupPrgFields groupPrg;
  tec->GetGroupPrgFields(groupPrg);
  EXPECT_EQ(QStringList({groupPrg.prgClass, groupPrg.codeField, groupPrg.nameField}),
            QStringList({"tEcrPrgTecDept", "Code", "Name"}));
  TEcrGroupRptFields groupRpt;
  tec->GetGroupRptFields(groupRpt);
  EXPECT_EQ(QStringList({groupRpt.rptClass, groupRpt.codeField, groupRpt.amountField}),
            QStringList({"tEcrRptTecDept", "Code", "GS Amount"}));
}

TEST_F(EcrTec, TheModelListHoldsTheRegisteredModelsInBrandOrder) {
  auto tec = NewComponent<tEcrTec>(nullptr);
  TEcrClassList list;
  tec->GetModelClasses(list, 255);
  // No model unit is built into this test: only the ending entry.
  EXPECT_EQ(list.at(0), nullptr);
  // The names come from a static list that is filled even though no model class is registered
  // here, so its order can be checked by its two ends.
  EXPECT_EQ(tEcrTec::ModelClassNames().front(), std::string_view("tEcrTec1350"));
  EXPECT_EQ(tEcrTec::ModelClassNames().back(), std::string_view("tEcrTecSL9000"));
}

TEST_F(EcrTec, TheLinkModuleIsTheOneItsUnitRegistered) {
  auto tec = NewComponent<tEcrTec>(nullptr);
  // The registration outlives a single model object, so this line also relies on no earlier code
  // in the process having left a class registered.
  EXPECT_EQ(tec->ComModToUse(), nullptr);
  // The report class serves merely as a recognisable class pointer; the test compares it and never
  // creates an object from it. The same tec object must see the change, so the answer is looked up
  // at each call.
  RegisterTecLinkModuleClass(tTecDeptRptTest::StaticClass());
  EXPECT_EQ(tec->ComModToUse(), tTecDeptRptTest::StaticClass());
  // Takes the registration back, so that later tests in the same process start without a link
  // module.
  RegisterTecLinkModuleClass(nullptr);
  EXPECT_EQ(QString::fromLatin1(kTecLinkModuleClassName), QStringLiteral("TdmCommTec"));
}

TEST_F(EcrTec, TheGroupPollListsOnlyGrossSalesRowsOfThatPoll) {
  RegisterEcrRptTec();
  // The makers are a shared static list and are set before the model is created. Assigning, rather
  // than appending, drops whatever was listed before.
  tTecTestModel::RptMakers() = {MakerOf<tTecDeptRptTest>()};
  auto model = NewComponent<tTecGroupModelTest>(nullptr);
  // The old entry proves that GetGroupPoll replaces the list it is given instead of adding to it.
  QStringList lines{"stale"};
  model->GetGroupPoll(lines, 1);
  EXPECT_EQ(lines, QStringList{"0"});  // the table does not exist yet

  TTableDef def;
  def.name = QStringLiteral("tTecDeptRptTest");
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("Data Type", TFieldType::Number)
      .AddField("GS Amount", TFieldType::Number);
  CreateTable(DataDb(), def);
  TTable table(DataDb(), def.name);
  table.Open();
  // Values follow the order of the AddField calls: poll id, code, data type, amount. Of the four
  // rows, the second has data type 1 and the fourth belongs to poll 8, so poll 7 keeps two.
  table.AppendRecord({7, 1, 0, 12.5});
  table.AppendRecord({7, 1, 1, 99.0});
  table.AppendRecord({7, 2, 0, -3.0});
  table.AppendRecord({8, 3, 0, 1.0});
  model->GetGroupPoll(lines, 7);
  // The first entry is the number of rows, then each row gives its code and amount: 2 rows, code 1
  // with 12.5, code 2 with -3. The 99 of data type 1 is neither listed nor added to code 1.
  EXPECT_EQ(lines, (QStringList{"2", "1", "12.5", "2", "-3"}));
  // A poll without rows answers the same single 0 as a missing table, so a caller needs no
  // separate case for either.
  model->GetGroupPoll(lines, 9);
  EXPECT_EQ(lines, QStringList{"0"});

  // A model without a report of the mapped class.
  tTecTestModel::RptMakers().clear();
  auto bare = NewComponent<tTecGroupModelTest>(nullptr);
  bare->GetGroupPoll(lines, 7);
  EXPECT_EQ(lines, QStringList{"0"});
}

}  // namespace

namespace {

TEST_F(EcrTec, EveryReaderStreamsInsideAMachineRecordWithItsOptions) {
  // Registration has to come first, because the classes are looked up by name below.
  RegisterEcrRptTec();
  // Every generic class, in the order they are registered.
  const QStringList names{"tEcrRptTecAllMedia", "tEcrRptTecCashier",   "tEcrRptTecFS1650Cashier", "tEcrRptTecCrdtCard",
                          "tEcrRptTecCustomer", "tEcrRptTecDept",      "tEcrRptTecFinancial",     "tEcrRptTecGroup",
                          "tEcrRptTecHourly",   "tEcrRptTecMedia",     "tEcrRptTecPLU",           "tEcrRptTecPLUByDept",
                          "tEcrRptTecPluGrp",   "tEcrRptTecSalesPerson"};
  tTecTestModel::PrgMakers() = {MakerOf<tEcrPrg>()};
  for (const QString& name : names) {
    const TClass* cls = FindStreamableClass(name);
    // The class pointer is captured by value since cls ends with each pass of the loop, while the
    // maker runs later, when the model is built. The count checked below holds only if the list
    // was empty before this loop.
    tTecTestModel::RptMakers().push_back(
        [cls](tTecTestModel* model) -> std::unique_ptr<TComponent> { return NewComponentOf<tEcrRpt>(cls, model); });
  }
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
  for (int i = 1; i <= names.size(); ++i) {
    // Reports are numbered from 1 and the names from 0, hence names.at(i - 1) below. Each report
    // gets values built from its own number, so options that land on the wrong report are noticed.
    machine->GetEcr()->Rpt(i)->SetIntOpt(RptOptTermMask, i);
    // The value is above the 32-bit range, so a stream that cut it to 32 bits would fail the
    // comparison.
    machine->GetEcr()->Rpt(i)->SetInt64Opt(RptOptSelTo, 1000000000000 + i);
    machine->GetEcr()->Rpt(i)->SetLastRead(45000 + i);
  }
  const std::unique_ptr<tMachine> copy = CloneObjectOf(machine.get());
  // Stops here on a wrong count, so the loop below does not ask the copy for reports it does not
  // have.
  ASSERT_EQ(copy->GetEcr()->RptCount(), names.size());
  for (int i = 1; i <= names.size(); ++i) {
    const tEcrRpt* back = copy->GetEcr()->Rpt(i);
    EXPECT_EQ(back->ClassName(), names.at(i - 1));
    EXPECT_EQ(back->GetIntOpt(RptOptTermMask), i) << names.at(i - 1).toStdString();
    EXPECT_EQ(back->GetInt64Opt(RptOptSelTo), 1000000000000 + i) << names.at(i - 1).toStdString();
    EXPECT_EQ(back->LastRead(), 45000 + i) << names.at(i - 1).toStdString();
  }
}

}  // namespace
