// The financial and media reports: one long record assembled over the data
// blocks of a poll and read as 16-byte lines.

#include "TecTest.h"
#include "tec/report/EcrRptTecFinancial.h"

namespace {

// Signed packed BCD of Len bytes: 2 x Len - 1 digits, then C or D.
void SignedTo(QByteArray& b, int pos, int len, int64_t v) {
  const bool negative = v < 0;
  uint64_t m = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  b[pos + len - 1] = static_cast<char>((m % 10) << 4 | (negative ? 0xD : 0xC));
  m /= 10;
  for (int i = len - 2; i >= 0; --i, m /= 100) b[pos + i] = static_cast<char>((m % 100 / 10) << 4 | m % 10);
}

// A line of the assembled record: amount at +5, count at +11 (or a 9-byte
// amount for the two grand totals).
void Line(QByteArray& area, int line, int64_t amount, int64_t count, int amtLen = 6) {
  const int at = (line - 1) * 16;
  SignedTo(area, at + 5, amtLen, amount);
  if (amtLen == 6) SignedTo(area, at + 11, 5, count);
}

QByteArray Block(char mark, const QByteArray& record = {}, char mode = 'X') {
  QByteArray b(30, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = mode, b[12] = mark;
  return b + record + QByteArray::fromHex("100300");
}

// The header block and one data block per 224-byte part of the area, the
// last marked "E" with its reset counter at length - 10.
std::vector<QByteArray> Poll(const QByteArray& area, int zCounter = 0) {
  std::vector<QByteArray> blocks{Block('F')};
  for (int at = 0; at < area.size(); at += 224) blocks.push_back(Block('M', area.mid(at, 224)));
  blocks.back()[12] = 'E';
  QByteArray& last = blocks.back();
  last[last.size() - 10] = static_cast<char>((zCounter / 1000) << 4 | (zCounter / 100 % 10));
  last[last.size() - 9] = static_cast<char>((zCounter / 10 % 10) << 4 | (zCounter % 10));
  return blocks;
}

class EcrRptTecFinancialTest : public TecTest {
protected:
  EcrRptTecFinancialTest() {
    RegisterEcrRptTec();
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecFinancial>(), MakerOf<tEcrRptTecMedia>()};
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrg>()};
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
  }
  tEcrRptTecAssembled& Rpt(int i) { return static_cast<tEcrRptTecAssembled&>(*machine->GetEcr()->Rpt(i)); }
  void Read(int report, const std::vector<QByteArray>& blocks) {
    work.Write(blocks);
    Rpt(report).ReadRptFile(work.File());
  }
  QStringList Rows(const QString& table, const QStringList& columns) { return TableRows(DataDb(), table, columns); }
  QStringList Polls() { return Rows(QStringLiteral("AllPolls"), {"Poll Id", "Z Counter"}); }

  std::unique_ptr<tMachine> machine;
  TWorkFile work;
};

TEST_F(EcrRptTecFinancialTest, TheClassesAnswerTheirNamesCodesAndDialogs) {
  EXPECT_EQ(Rpt(1).RptName(), QStringLiteral("Financial"));
  EXPECT_EQ(Rpt(1).TecRptCode(), QStringLiteral("A"));
  EXPECT_EQ(Rpt(2).RptName(), QStringLiteral("Media"));
  EXPECT_EQ(Rpt(2).TecRptCode(), QStringLiteral("B"));
  EXPECT_EQ(Rpt(1).RptCode(), 42);
  EXPECT_EQ(Rpt(2).RptCode(), 42);
  EXPECT_EQ(Rpt(1).TableName(), QStringLiteral("tEcrRptTecFinancial"));
  EXPECT_EQ(Rpt(2).TableName(), QStringLiteral("tEcrRptTecMedia"));
  for (const char* model : {"Fs1450", "Ma1450", "Fs1650"}) {
    tTecTestModel::ModelNameForTests() = QString::fromLatin1(model);
    EXPECT_EQ(Rpt(1).GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec")) << model;
    EXPECT_EQ(Rpt(2).GetOptFrmClass()->name, QString::fromLatin1(model).contains(QLatin1StringView("1450"))
                                                 ? QStringLiteral("TfmEcrRptOptTec1450")
                                                 : QStringLiteral("TfmEcrRptOptTecDailyX"))
        << model;
  }
  tTecTestModel::ModelNameForTests() = QStringLiteral("Fs1450");
  // The external query interface's financial columns are columns of the table.
  const TTableDef def = TecLineTableDef(tEcrRptTecFinancial::FinancialLines());
  EXPECT_EQ(def.fields.size(), 160);
  EXPECT_EQ(TecLineTableDef(tEcrRptTecMedia::MediaLines()).fields.size(), 55);
  for (const QString& name : tEcrTec::TecFnclFieldNames()) EXPECT_NE(def.FindField(name), nullptr) << name.toStdString();
}

TEST_F(EcrRptTecFinancialTest, EightDataBlocksMakeOneFinancialRow) {
  QByteArray area(1792, '\0');
  Line(area, 1, 10000000000000123, 0, 9);   // 17 digits
  Line(area, 2, -98765, 0, 9);
  Line(area, 3, 1234, 250);                 // "GS Count" in hundredths
  Line(area, 4, 1, 3);
  Line(area, 7, 77, 999);                   // no "GST Count"
  Line(area, 15, 500, 300);                 // hash count: hundredths into a whole-number column
  Line(area, 84, 4200, 6);                  // "Cur01 Count" stays empty
  Line(area, 91, 4321, 0);
  Line(area, 100, 999, 31);                 // "Reset Count", from the last block
  Read(1, Poll(area, 1234));
  EXPECT_EQ(Polls(), QStringList{"1|1234"});  // the last block updates the reset counter
  EXPECT_EQ(Rows("tEcrRptTecFinancial", {"Poll Id", "Net GT Amount", "GS Amount", "GS Count", "Prct1 Amount",
                                         "Prct1 Count", "GST Amount", "Hash Amount", "Hash Count", "Cur01 Amount",
                                         "Cur01 Count", "NSwoTx/Cus Amount", "Reset Count"}),
            QStringList{"1|-987.65|12.34|2.5|0.01|3|0.77|5|3|42||43.21|31"});
  TTable t(DataDb(), QStringLiteral("tEcrRptTecFinancial"));
  t.Open();
  t.First();
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("GT Amount")).AsFloat(), 10000000000000123.0 / 100);
  EXPECT_EQ(t.FieldCount(), 160);
}

TEST_F(EcrRptTecFinancialTest, AMediaPollTakesLinesOneToFourteenFromBlockTwoAndTheRestFromBlockThree) {
  QByteArray area(448, '\0');
  Line(area, 1, 10000, 12);
  Line(area, 12, 300, 5);    // no "Cash Id Count"
  Line(area, 14, -150, 2);   // last line of block 2
  Line(area, 15, 700, 7);    // first line of block 3
  Line(area, 27, 1, 27);     // "Cur04", count filled
  Line(area, 28, 0, 28);
  std::vector<QByteArray> blocks = Poll(area, 1234);
  ASSERT_EQ(blocks.size(), 3u);
  Read(2, blocks);
  // An "E" block does not update the media poll's reset counter.
  EXPECT_EQ(Polls(), QStringList{"1|0"});
  EXPECT_EQ(Rows("tEcrRptTecMedia", {"Poll Id", "Media Amount", "Media Count", "Cash Id Amount", "Chg Id Amount",
                                     "Chg Id Count", "Misc Id Amount", "Misc Id Count", "Cur04 Amount", "Cur04 Count", "Cur05 Count"}),
            QStringList{"1|100|12|3|-1.5|2|7|7|0.01|27|28"});
  TTable t(DataDb(), QStringLiteral("tEcrRptTecMedia"));
  t.Open();
  EXPECT_EQ(t.FieldCount(), 55);
}

TEST_F(EcrRptTecFinancialTest, APollCutShortOrResetWithoutReportLeavesNoReportRow) {
  std::vector<QByteArray> blocks = Poll(QByteArray(1792, '\0'));
  blocks.pop_back();  // stops after block 8
  Read(1, blocks);
  EXPECT_EQ(Polls().size(), 1);
  EXPECT_TRUE(Rows("tEcrRptTecFinancial", {"Poll Id"}).isEmpty());

  Rpt(1).SetIntOpt(RptOptMode, 1);
  Rpt(1).SetIntOpt(RptOptZReport, 1);
  Read(1, Poll(QByteArray(1792, '\0')));
  EXPECT_EQ(Polls().size(), 1);
  EXPECT_TRUE(Rows("tEcrRptTecFinancial", {"Poll Id"}).isEmpty());
}

TEST_F(EcrRptTecFinancialTest, AShortRecordShowsNoBytesOfThePollBefore) {
  QByteArray full(1792, '\0');
  for (int line = 3; line <= 100; ++line) Line(full, line, line * 100, line);
  Read(1, Poll(full));
  // The same poll again, block 5 (area 672 to 895) with only 100 bytes.
  std::vector<QByteArray> blocks = Poll(full);
  blocks[4] = Block('M', full.mid(672, 100));
  Read(1, blocks);
  // "Void" (line 52, area 816) lay beyond the short record: zero, not the
  // first poll's value; "Tip Pd" (line 48, area 752) was inside it.
  EXPECT_EQ(Rows("tEcrRptTecFinancial", {"Poll Id", "Tip Pd Amount", "Void Amount", "Void Count", "Rtn Amount"}),
            (QStringList{"1|48|52|52|60", "2|48|0|0|60"}));
}

TEST_F(EcrRptTecFinancialTest, BlocksPastTheAreaAreNotKept) {
  QByteArray area(1792, '\0');
  Line(area, 3, 1234, 250);
  std::vector<QByteArray> blocks = Poll(area);
  blocks.back()[12] = 'M';
  // Blocks 10 to 31: block 28's part is cut at the area's end, those after are not kept.
  for (int k = 10; k <= 31; ++k) blocks.push_back(Block('M', QByteArray(224, static_cast<char>(k))));
  Read(1, blocks);
  EXPECT_EQ(Rows("tEcrRptTecFinancial", {"GS Amount"}), QStringList{"12.34"});
  EXPECT_EQ(Rpt(1).Area()[26 * 224], 28);
  EXPECT_EQ(Rpt(1).Area()[kEcrBlockSize - 1], 28);
}

TEST_F(EcrRptTecFinancialTest, ADamagedBlockCostsItsPollAndNoOther) {
  QByteArray area(1792, '\0');
  Line(area, 3, 1234, 250);
  Read(1, Poll(area));
  QByteArray media(448, '\0');
  Line(media, 1, 100, 1);
  Read(2, Poll(media));
  const struct {
    int report;
    int block;
    QByteArray damaged;
  } cases[] = {
      {1, 9, Block('E').left(20)},   // shorter than a frame
      {1, 3, Block('M').left(32)},
      {2, 3, Block('E').left(25)},
  };
  for (const auto& c : cases) {
    std::vector<QByteArray> blocks = Poll(c.report == 1 ? area : media);
    blocks[static_cast<size_t>(c.block - 1)] = c.damaged;
    EXPECT_THROW(Read(c.report, blocks), ERecMismatch) << c.report << " " << c.block;
  }
  EXPECT_EQ(Polls(), (QStringList{"1|0", "2|0"}));
  EXPECT_EQ(Rows("tEcrRptTecFinancial", {"Poll Id", "GS Amount"}), QStringList{"1|12.34"});
  EXPECT_EQ(Rows("tEcrRptTecMedia", {"Poll Id", "Media Amount"}), QStringList{"2|1"});
}

TEST_F(EcrRptTecFinancialTest, BlocksOfAPollWithoutItsHeaderTouchNoPoll) {
  Read(1, Poll(QByteArray(1792, '\0'), 11));
  std::vector<QByteArray> blocks = Poll(QByteArray(1792, '\x11'), 99);
  blocks[0][4] = '0';  // the header is not taken
  Read(1, blocks);
  EXPECT_EQ(Polls(), QStringList{"1|11"});
  EXPECT_EQ(Rows("tEcrRptTecFinancial", {"Poll Id"}), QStringList{"1"});
}

TEST_F(EcrRptTecFinancialTest, BothClassesStreamInsideAMachineRecord) {
  Rpt(1).SetIntOpt(RptOptArea, 1);
  Rpt(2).SetInt64Opt(RptOptSelTo, 1234567890123);
  Rpt(2).SetLastRead(45001.5);
  const std::unique_ptr<tMachine> copy = CloneObjectOf(machine.get());
  ASSERT_EQ(copy->GetEcr()->RptCount(), 2);
  EXPECT_EQ(copy->GetEcr()->Rpt(1)->ClassName(), QStringLiteral("tEcrRptTecFinancial"));
  EXPECT_EQ(copy->GetEcr()->Rpt(2)->ClassName(), QStringLiteral("tEcrRptTecMedia"));
  EXPECT_EQ(copy->GetEcr()->Rpt(1)->GetIntOpt(RptOptArea), 1);
  EXPECT_EQ(copy->GetEcr()->Rpt(2)->GetInt64Opt(RptOptSelTo), 1234567890123);
  EXPECT_EQ(copy->GetEcr()->Rpt(2)->LastRead(), 45001.5);
}

}  // namespace
