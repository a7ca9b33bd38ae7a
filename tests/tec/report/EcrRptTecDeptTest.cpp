// The department report reader.

#include "TecTest.h"
#include "framework/ObjPerst.h"
#include "tec/report/EcrRptTecDept.h"

namespace {

// One 16-byte department record: the kind at +0, the sub-kinds at +2 and +4
// (+4 also the code in BCD), the amount in cents at +5 and the count at +11.
QByteArray Record(char kind, int atTwo, int atFour, int64_t cents, int64_t count) {
  QByteArray r(16, '\0');
  r[0] = kind;
  r[2] = static_cast<char>(atTwo);
  r[4] = static_cast<char>(atFour);
  PutSignedBcd(r, 5, 6, cents);
  PutSignedBcd(r, 11, 5, count);
  return r;
}

class EcrRptTecDeptTest : public TecRptTest {
protected:
  EcrRptTecDeptTest() {
    RegisterEcrRptTec();
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecDept>()};
    // A model with programs: one without is a maker record, which a machine replaces when it is read.
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrg>()};
    MakeMachine();
    rpt = static_cast<tEcrRptTecDept*>(machine->GetEcr()->Rpt(1));
  }
  void Read(const std::vector<QByteArray>& blocks) { TecRptTest::Read(1, blocks); }
  // "Poll Id Number Code DataType" and the named columns of every row, in key order.
  QStringList Rows(const QStringList& columns = {}) {
    TTable table(DataDb(), QStringLiteral("tEcrRptTecDept"));
    table.Open();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next()) {
      QStringList values;
      for (const QString& c : QStringList{"Poll Id", "Number", "Code", "Data Type"} + columns)
        values << table.FieldByName(c).AsString();
      rows << values.join(u' ');
    }
    return rows;
  }

  tEcrRptTecDept* rpt;
};

TEST_F(EcrRptTecDeptTest, EveryKindOfRecordGivesItsRow) {
  Read({XBlock('F'),
        XBlock('M',
               {Record('3', 0x03, 0x07, 1234, 250), Record('1', 0, 'R', 999, 3), Record('1', 0, 0x10, -50, 100),
                Record('1', 0, 'c', -1234, 100), Record('1', 0, 'Z', 10, 100), Record('1', 0, 'g', 20, 2),
                Record('1', 0, 'a', 30, 100), Record('1', 0, 0x02, 40, 100), Record('1', 0, 0x0F, 50, 100),
                Record('3', 0x02, 0x03, 6000, 1200), Record('1', 0x02, 'Q', 6100, 1300),
                Record('3', 0x01, 0x09, 7000, 1400), Record('1', 0x01, 'Q', 7100, 1500), Record('6', 0, 0, 1234, 5)}),
        XBlock('E')});
  EXPECT_EQ(
      Rows({"GS Amount", "GS Count", "GS2 Count", "Disc Amount", "RTN Amount", "Vd/Cor Count", "GP Code",
            "GP GS Amount", "GP TL Amount", "MGP Code", "MGP GS Count", "Mgptl Amount", "Reset Amount", "Reset Count"}),
      (QStringList{"1 13 7 0 12.34 2.5            ", "1 14 7 1   3           ", "1 15 7 2    -0.5          ",
                   "1 16 7 3     -12.34         ", "1 17 7 4              ", "1 18 7 5      2        ",
                   "1 19 7 6              ", "1 20 7 7              ", "1 21 7 8              ",
                   "1 22 1003 9       3 60      ", "1 23 1003 10         61     ", "1 24 1003 11          9 14   ",
                   "1 25 1003 12            71  ", "1 26 1003 13             12 5"}));
}

TEST_F(EcrRptTecDeptTest, CodesDoNotCarryOverFromThePollBeforeAndOddRecordsCostNothing) {
  Read({XBlock('F'), XBlock('E', {Record('3', 0x03, 0x07, 100, 100)})});
  // The next poll starts with a return: it belongs to no department yet.
  Read({XBlock('F'), XBlock('M', {Record('1', 0, 'c', 100, 100), Record('9', 9, 9, 1, 1), Record('9', 9, 9, 2, 2)}),
        XBlock('E')});
  EXPECT_EQ(Rows(), (QStringList{"1 13 7 0", "2 13 0 3", "2 14  ", "2 15  "}));
}

TEST_F(EcrRptTecDeptTest, ABlockNotOfWholeRecordsIsRefused) {
  Read({XBlock('F'), XBlock('E', {Record('3', 0x03, 1, 1, 1)})});
  QByteArray odd = XBlock('E', {Record('3', 0x03, 2, 1, 1)});
  odd.insert(30, "xyz");
  EXPECT_THROW(Read({XBlock('F'), odd}), ERecMismatch);
  QList<QByteArray> fifteen;
  for (int i = 0; i < 15; ++i) fifteen << Record('3', 0x03, i, 1, 1);
  EXPECT_THROW(Read({XBlock('F'), XBlock('E', fifteen)}), ERecMismatch);
  // The damaged polls are gone with their rows; the good one before them stays.
  EXPECT_EQ(Rows(), QStringList{"1 13 1 0"});
  TTable polls(DataDb(), QStringLiteral("AllPolls"));
  polls.Open();
  EXPECT_EQ(polls.RecordCount(), 1);
}

TEST_F(EcrRptTecDeptTest, TheBrandsGroupPollListsTheDepartmentsGrossSales) {
  Read({XBlock('F'), XBlock('E', {Record('3', 0x03, 0x07, 1234, 100), Record('1', 0, 'c', -100, 100),
                                  Record('3', 0x03, 0x08, 50, 100)})});
  QStringList lines;
  machine->GetEcr()->GetGroupPoll(lines, rpt->PollId());
  EXPECT_EQ(lines, (QStringList{"2", "7", "12.34", "8", "0.5"}));
}

TEST_F(EcrRptTecDeptTest, TheReportStreamsInsideAMachineRecordWithItsOptions) {
  rpt->SetIntOpt(RptOptMode, 1);
  rpt->SetIntOpt(RptOptTermMask, 0x26);
  rpt->SetInt64Opt(RptOptSelTo, 123456789012);
  rpt->SetLastRead(45000.5);
  const std::unique_ptr<tMachine> copy = CloneObjectOf(machine.get());
  auto* back = dynamic_cast<tEcrRptTecDept*>(copy->GetEcr()->Rpt(1));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetIntOpt(RptOptMode), 1);
  EXPECT_EQ(back->GetIntOpt(RptOptTermMask), 0x26);
  EXPECT_EQ(back->GetInt64Opt(RptOptSelTo), 123456789012);
  EXPECT_EQ(back->LastRead(), 45000.5);
  EXPECT_EQ(back->TecRptCode(), QStringLiteral("5"));
  EXPECT_EQ(back->GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec1450"));
  tTecTestModel::ModelNameForTests() = QStringLiteral("Fs1650");
  EXPECT_EQ(back->GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec"));
}

}  // namespace

namespace {

// The department report as it was before it had a printout.
class tDeptWithoutPrintout : public tEcrRptTecDept {
  TW_DECLARE_CLASS(tDeptWithoutPrintout)

public:
  explicit tDeptWithoutPrintout(TBare) : tEcrRptTecDept(TBare{}) {}
  const TEcrPrintoutClass* GetQrClass() const override { return nullptr; }
};
TW_DEFINE_CLASS_NAMED(tDeptWithoutPrintout, tEcrRptTecDept, "tEcrRptTecDept")

// The print after a read may run with nobody there: no message box waits,
// the read says why nothing printed, and the poll it stored stays.
TEST_F(EcrRptTecDeptTest, ThePrintAfterAReadOfAReportWithoutPrintoutIsNotedClearlyAndTheReadIsGood) {
  tTecTestModel::RptMakers() = {MakerOf<tDeptWithoutPrintout>()};
  machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
  rpt = static_cast<tEcrRptTecDept*>(machine->GetEcr()->Rpt(1));
  ASSERT_EQ(rpt->GetQrClass(), nullptr);
  rpt->AutoReport = true;
  Read({XBlock('F'), XBlock('E', {Record('3', 0x03, 0x07, 100, 100)})});
  EXPECT_EQ(rpt->AutoReportNote(), QStringLiteral("Poll %1 of %2 is stored, but its automatic print failed: "
                                                  "ReportFormClass is NIL.")
                                       .arg(rpt->PollId())
                                       .arg(rpt->RptName()));
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_EQ(Rows(), QStringList{"1 13 7 0"});
  TTable polls(DataDb(), QStringLiteral("AllPolls"));
  polls.Open();
  EXPECT_EQ(polls.RecordCount(), 1);
}

}  // namespace
