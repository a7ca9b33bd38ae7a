// The TEC 1350's report readers on work files of the register's blocks: the
// header and its poll row, the record kinds of each report, the slices the
// financial and clerk reports collect, and the replays whose blocks are bad.

#include "TecTest.h"
#include "framework/EcrUnit.h"
#include "models/tec1350/EcrTec1350.h"
#include "models/tec1350/report/EcrRptTec1350.h"

namespace {

// A 1350 block as the link stores it: "1" at 4, the mode letter at 9, the
// flag at 11, the records from 25, then DLE ETX and the check byte.
QByteArray Block1350(char flag, const QByteArray& records = {}, char mode = '1') {
  QByteArray b(25, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = mode, b[11] = flag;
  return b + records + QByteArray::fromHex("100300");
}

// The first part of an answer: nothing to read.
QByteArray FirstPart() {
  return Block1350('&', QByteArray(4, '\0'));
}

// The header block: the register date as its three bytes, Z counter 0x0042
// before the trailer, "Misc Info 1" 0x1234, "Misc Info 2" 9, "Misc Info 3" 000077.
QByteArray Header1350(char mode = '1', const char* date = "261217", char flag = '"') {
  QByteArray b = Block1350(flag, QByteArray(18, '\0'), mode);
  b.replace(12, 2, QByteArray::fromHex("1234"));
  b[14] = 9;
  b.replace(16, 3, QByteArray::fromHex(date));
  b.replace(23, 3, QByteArray::fromHex("000077"));
  b.replace(b.size() - 5, 2, QByteArray::fromHex("0042"));
  return b;
}

// A "$" block without records, its Z counter Counter (four BCD digits).
QByteArray Last1350(const char* counter = "0043") {
  QByteArray b = Block1350('$');
  b.replace(b.size() - 5, 2, QByteArray::fromHex(counter));
  return b;
}

// A 16-byte record of zeros with the hex bytes of each part at its offset.
QByteArray R(std::initializer_list<std::pair<int, const char*>> parts) {
  QByteArray r(16, '\0');
  for (const auto& [at, hex] : parts) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    r.replace(at, bytes.size(), bytes);
  }
  return r;
}

QByteArray Records(const QList<QByteArray>& records) {
  QByteArray bytes;
  for (const QByteArray& r : records) bytes += r;
  return bytes;
}

class EcrRptTec1350Test : public TecTest {
protected:
  EcrRptTec1350Test() {
    RegisterTec1350();
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetEcr(NewComponent<tEcrTec1350>(nullptr));
  }

  tEcrRpt& Rpt(const char* cls) { return *machine->GetEcr()->FindRptByClass(QString::fromLatin1(cls)); }
  void Read(tEcrRpt& rpt, const std::vector<QByteArray>& blocks) {
    work.Write(blocks);
    rpt.ReadRptFile(work.File());
  }
  QStringList Rows(const tEcrRpt& rpt, const QStringList& columns) {
    return TableRows(DataDb(), rpt.TableName(), columns);
  }
  QStringList Polls(const QStringList& columns) { return TableRows(DataDb(), QStringLiteral("AllPolls"), columns); }

  std::unique_ptr<tMachine> machine;
  TWorkFile work;
};

// --- the header ---

TEST_F(EcrRptTec1350Test, TheHeaderBlockFillsThePollsRowByItsModeLetterAndDate) {
  struct Case {
    char letter;
    const char* date;
    const char* row;  // Poll Type | Polled Area | Ecr Date
  };
  const Case cases[] = {
      {'1', "261217", "X|AREA 1|2026-12-17"},
      {'3', "261217", "Z|AREA 1|2026-12-17"},
      {'A', "261217", "X|AREA 2|2026-12-17"},
      {'C', "261217", "Z|AREA 2|2026-12-17"},
      // Month 13 and day 0 read as 1; years from 90 are of the last century.
      {'1', "261300", "X|AREA 1|2026-01-01"},
      {'1', "950232", "X|AREA 1|1995-02-01"},
      {'Q', "000101", "||2000-01-01"},
  };
  tEcrRpt& media = Rpt("tEcrRptTec1350Media");
  for (const Case& c : cases) {
    Read(media, {FirstPart(), Header1350(c.letter, c.date), Last1350()});
    TTable polls(DataDb(), QStringLiteral("AllPolls"));
    polls.Open();
    ASSERT_TRUE(polls.Locate(QStringLiteral("Poll Id"), media.PollId())) << c.letter;
    const QString row = polls.FieldByName(QStringLiteral("Poll Type")).AsString() + u'|' +
                        polls.FieldByName(QStringLiteral("Polled Area")).AsString() + u'|' +
                        polls.FieldByName(QStringLiteral("Ecr Date")).AsDate().toString(Qt::ISODate);
    EXPECT_EQ(row, QString::fromLatin1(c.row)) << c.letter << ' ' << c.date;
    EXPECT_EQ(polls.FieldByName(QStringLiteral("Z Counter")).AsInteger(), 42) << "read: the last block leaves it";
    EXPECT_EQ(polls.FieldByName(QStringLiteral("Misc Info 1")).AsInteger(), 1234);
    EXPECT_EQ(polls.FieldByName(QStringLiteral("Misc Info 2")).AsInteger(), 9);
    EXPECT_EQ(polls.FieldByName(QStringLiteral("Misc Info 3")).AsInteger(), 77);
    EXPECT_EQ(polls.FieldByName(QStringLiteral("Misc Data 2")).AsString(), QStringLiteral("Stand Alone Register"));
  }
}

TEST_F(EcrRptTec1350Test, AResetsLastBlockRewritesOnlyTheZCounterAndAHeaderAloneIsAPollWithoutRows) {
  tEcrRpt& dept = Rpt("tEcrRptTec1350Dept");
  dept.SetIntOpt(RptOptMode, 1);
  Read(dept, {FirstPart(), Header1350('3'), Last1350("0043")});
  // The header itself flagged "$": decoded once, the counter as it says.
  Read(dept, {FirstPart(), Header1350('3', "261217", '$')});
  EXPECT_EQ(Polls({"Poll Id", "Poll Type", "Z Counter"}), (QStringList{"1|Z|43", "2|Z|42"}));
  EXPECT_TRUE(Rows(dept, {"Poll Id"}).isEmpty());
}

TEST_F(EcrRptTec1350Test, ABlockWithoutItsDataMarkIsSkippedWholeEvenTheHeaderAndTheLast) {
  tEcrRpt& dept = Rpt("tEcrRptTec1350Dept");
  dept.SetIntOpt(RptOptMode, 1);
  QByteArray header = Header1350('3');
  header[4] = '0';
  Read(dept, {FirstPart(), header});
  EXPECT_TRUE(Polls({"Poll Id"}).isEmpty()) << "no header, no poll";
  QByteArray last = Last1350("0099");
  last[4] = '0';
  Read(dept, {FirstPart(), Header1350('3'), Block1350(' ', R({{0, "31"}})), last});
  EXPECT_EQ(Polls({"Z Counter"}), QStringList{"42"});
  EXPECT_EQ(Rows(dept, {"Poll Id"}), QStringList{"1"});
}

// --- block sizes ---

TEST_F(EcrRptTec1350Test, ADataBlockThatIsNoWholeNumberOfRecordsFailsTheReplayAndStoresNothing) {
  struct Case {
    const char* report;
    int records;  // bytes of the data block besides its 28
    const char* message;
  };
  const Case cases[] = {
      {"tEcrRptTec1350Dept", 16 * 15, "Block Size Mismatch, got: 240  expecting: 224"},
      {"tEcrRptTec1350PLU", 17, "Block Size Mismatch, got: 17  expecting: 224"},
      {"tEcrRptTec1350Media", 175, "Block Size Mismatch, got: 175  expecting: 176"},
  };
  for (const Case& c : cases) {
    tEcrRpt& rpt = Rpt(c.report);
    try {
      Read(rpt, {FirstPart(), Header1350(), Block1350(' ', QByteArray(c.records, '\0')), Last1350()});
      ADD_FAILURE() << c.report;
    } catch (const ERecMismatch& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(Polls({"Poll Id"}).isEmpty()) << c.report;
  }
  // A data block of its frame alone holds no record.
  Read(Rpt("tEcrRptTec1350Dept"), {FirstPart(), Header1350(), Block1350(' '), Last1350()});
  EXPECT_EQ(Polls({"Poll Id"}).size(), 1);
  EXPECT_TRUE(Rows(Rpt("tEcrRptTec1350Dept"), {"Poll Id"}).isEmpty());
}

// --- department ---

TEST_F(EcrRptTec1350Test, DepartmentMarkersNameTheCodeAndTheCustomerCountOfTheTotalsAfterThem) {
  tEcrRpt& dept = Rpt("tEcrRptTec1350Dept");
  const QByteArray records = Records({
      R({{0, "34"}, {2, "03"}, {4, "05"}}),                            // section 1, department 5
      R({{0, "31FE"}, {12, "0000120C"}}),                              // its customers: 120
      R({{0, "31"}, {5, "00000012345C"}, {11, "000001500C"}}),         // its total
      R({{0, "31FE"}, {12, "0000007C"}}),                              // a customer count in section 1 too
      R({{0, "34"}, {2, "02"}, {4, "03"}}),                            // section 2, group 3
      R({{0, "31"}, {6, "000009900C"}, {11, "000000100C"}}),           // its total, from 6
      R({{0, "34"}, {2, "70"}, {4, "02"}}),                            // section 3, code 2
      R({{0, "31"}, {4, "8D"}, {6, "000000500C"}}),                    // its amount, 500, not divided
      R({{0, "31"}, {4, "8E"}, {11, "000002000C"}}),                   // its total
      R({{0, "31"}, {4, "99"}}),                                       // a "1" record no rule takes
  });
  Read(dept, {FirstPart(), Header1350(), Block1350(' ', records), Last1350()});
  EXPECT_EQ(Rows(dept, {"Number", "Data Type", "Code", "GS Count", "DP Amount", "DP Count"}),
            (QStringList{"27|0||||", "28|0||||", "29|1|5|120|123.45|15", "30|0||||", "31|0||||",
                         "32|2|3||99|1", "33|0||||", "34|0||||", "35|3|2||500|20", "36|||||"}));
}

// --- hourly and PLU ---

TEST_F(EcrRptTec1350Test, HourlyRowsTakeTheTimeOfTheMarkerBeforeThemAndCountTheMarkersInTheirNumbers) {
  tEcrRpt& hourly = Rpt("tEcrRptTec1350Hourly");
  const QByteArray records = Records({
      R({{0, "31"}, {5, "00000000005C"}, {12, "0000012C"}}),  // before any marker: the time of a new object
      R({{0, "34"}, {14, "0930"}}),
      R({{0, "31"}, {5, "00000000123C"}, {12, "0000003C"}}),
      R({{0, "32"}, {5, "00000000123C"}}),  // neither kind: skipped
  });
  Read(hourly, {FirstPart(), Header1350(), Block1350(' ', records), Last1350()});
  EXPECT_EQ(Rows(hourly, {"Number", "Code", "Amt", "Cust Cnt"}),
            (QStringList{"1|00:00:00|0.05|12", "3|09:30:00|1.23|3"}));
}

TEST_F(EcrRptTec1350Test, AnHourMarkerOfATimeThatDoesNotExistEndsTheReplay) {
  tEcrRpt& hourly = Rpt("tEcrRptTec1350Hourly");
  const QByteArray records = Records({R({{0, "34"}, {14, "2460"}})});
  EXPECT_THROW(Read(hourly, {FirstPart(), Header1350(), Block1350(' ', records), Last1350()}), EConvertError);
  EXPECT_TRUE(Polls({"Poll Id"}).isEmpty());
}

TEST_F(EcrRptTec1350Test, PluRowsTakeTheCodeOfTheMarkerAndSignedAmounts) {
  tEcrRpt& plu = Rpt("tEcrRptTec1350PLU");
  const QByteArray records = Records({
      R({{0, "34"}, {14, "1234"}}),
      // 00 00 00 00 12 3D: -123 cents.
      R({{0, "31"}, {5, "00000000123D"}, {11, "000000250C"}}),
  });
  Read(plu, {FirstPart(), Header1350(), Block1350(' ', records), Last1350()});
  EXPECT_EQ(Rows(plu, {"Number", "Code", "Amt", "Item"}), QStringList{"2|1234|-1.23|2.5"});
}

TEST_F(EcrRptTec1350Test, PluByDepartmentLooksEachCodeUpInTheModelsPluTable) {
  TTable& plus = machine->GetEcr()->FindPrgByClass(QStringLiteral("tEcrPrgTec1350PLU"))->OpenTable();
  plus.Append();
  plus.FieldByName(QStringLiteral("Code")).SetAsInteger(7);
  plus.FieldByName(QStringLiteral("Link Dept")).SetAsInteger(4);
  plus.Post();
  tEcrRpt& byDept = Rpt("tEcrRptTec1350PLUByDept");
  EXPECT_EQ(byDept.RptName(), QStringLiteral("PLU By Dept"));
  EXPECT_EQ(Rpt("tEcrRptTec1350PLU").RptName(), QStringLiteral("PLU"));
  const QByteArray records = Records({R({{0, "34"}, {14, "0007"}}), R({{0, "31"}, {5, "00000000100C"}}),
                                      R({{0, "34"}, {14, "0008"}}), R({{0, "31"}, {5, "00000000200C"}})});
  Read(byDept, {FirstPart(), Header1350(), Block1350(' ', records), Last1350()});
  EXPECT_EQ(Rows(byDept, {"Code", "Link Dept", "Amt"}), (QStringList{"7|4|1", "8|0|2"}));
}

// --- media ---

TEST_F(EcrRptTec1350Test, AMediaBlockIsOneRowOfElevenTotalsTheCashInDrawerAnAmountAlone) {
  tEcrRpt& media = Rpt("tEcrRptTec1350Media");
  QByteArray record;
  for (int k = 0; k < 11; ++k) {
    QByteArray item(16, '\0');
    PutSignedBcd(item, 5, 6, 10 * k);
    PutSignedBcd(item, 11, 5, 10 * k + 1);
    record += item;
  }
  Read(media, {FirstPart(), Header1350(), Block1350(' ', record), Last1350()});
  EXPECT_EQ(Rows(media, {"Media Amount", "Media Count", "Cash Id Amount", "Check Id Count", "Cur4 Amount", "Cur4 Count"}),
            QStringList{"0|1|0.1|21|1|101"});
  const TTableDef def = media.GetTableDef();
  EXPECT_EQ(def.fields.size(), 22);
  EXPECT_FALSE(def.FindField(QStringLiteral("Cash Id Count")));
}

// --- financial and clerk ---

// The daily financial record's slices from blocks 3 to 8, with the 9-byte
// grand total at offset 5 of what they collect.
std::vector<QByteArray> DailyFinancial() {
  QByteArray collect(6 * 224, '\0');
  collect.replace(5, 9, QByteArray::fromHex("00000001234567890C"));
  // "Ex Gst" (item 12) and "GST Ex" (item 61): two items.
  collect.replace(11 * 16 + 5, 6, QByteArray::fromHex("00000000111C"));
  collect.replace(60 * 16 + 5, 6, QByteArray::fromHex("00000000222C"));
  // "GS": amount and a count kept to two places; "Cash Id": its amount only.
  collect.replace(2 * 16 + 5, 11, QByteArray::fromHex("00000012345D000000150C"));
  std::vector<QByteArray> blocks{FirstPart(), Header1350()};
  for (int b = 0; b < 6; ++b) blocks.push_back(Block1350(' ', collect.mid(224 * b, 224)));
  blocks.push_back(Last1350());
  return blocks;
}

TEST_F(EcrRptTec1350Test, ADailyFinancialPollIsOneRowFromItsSixSlicesWithTheGrandTotalAtOffsetFive) {
  tEcrRpt& financial = Rpt("tEcrRptTec1350Financial");
  Read(financial, DailyFinancial());
  EXPECT_EQ(Rows(financial, {"Poll Id", "GT Amount", "Ex Gst Amount", "GST Ex Amount", "GS Amount", "GS Count"}),
            QStringList{"1|12345678.9|1.11|2.22|-123.45|1.5"});
  // A poll whose blocks end before block 8 stores no row.
  std::vector<QByteArray> short_ = DailyFinancial();
  short_.erase(short_.end() - 3, short_.end() - 1);
  Read(financial, short_);
  EXPECT_EQ(Polls({"Poll Id"}), (QStringList{"1", "2"}));
  EXPECT_EQ(Rows(financial, {"Poll Id"}), QStringList{"1"});
  EXPECT_EQ(financial.GetTableDef().fields.size(), 116);
}

TEST_F(EcrRptTec1350Test, APeriodicFinancialPollHasNoGrandTotalAndReadsItsItemsFromTheStart) {
  tEcrRpt& financial = Rpt("tEcrRptTec1350Financial");
  financial.SetIntOpt(RptOptArea, 1);
  std::vector<QByteArray> blocks = DailyFinancial();
  // Blocks 3 to 7: the periodic record's first item, "GS", at offset 0, where
  // the daily record has its grand total.
  blocks.erase(blocks.end() - 2);
  Read(financial, blocks);
  EXPECT_EQ(Rows(financial, {"GT Amount", "GS Amount", "Prct1 Amount"}), QStringList{"|12.34|0"});
}

TEST_F(EcrRptTec1350Test, APeriodicClerkPollAppendsARowForEachDataBlockAllFromTheFirstSlice) {
  tEcrRpt& clerk = Rpt("tEcrRptTec1350Clerk");
  clerk.SetIntOpt(RptOptArea, 1);
  QByteArray first(224, '\0');
  first[4] = 0x06;
  first.replace(16 + 5, 11, QByteArray::fromHex("00000000500C000001000C"));
  Read(clerk, {FirstPart(), Header1350('A'), Block1350(' ', first), Block1350(' ', QByteArray(224, '\x11')),
               Last1350()});
  EXPECT_EQ(Rows(clerk, {"Number", "Code", "GS Amount", "GS Count"}), (QStringList{"1|6|5|10", "2|6|5|10"}));
  EXPECT_EQ(clerk.GetTableDef().fields.size(), 29);
}

// --- replays that must not store ---

TEST_F(EcrRptTec1350Test, AReplayWithoutItsHeaderIsRefusedAndNeverJoinsTheEarlierPoll) {
  tEcrRpt& plu = Rpt("tEcrRptTec1350PLU");
  const QByteArray records = Records({R({{0, "34"}, {14, "0007"}}), R({{0, "31"}, {5, "00000000100C"}})});
  Read(plu, {FirstPart(), Header1350(), Block1350(' ', records), Last1350()});
  // Block 2, the header, is skipped: it holds no report data.
  QByteArray header = Header1350();
  header[4] = '0';
  EXPECT_THROW(Read(plu, {FirstPart(), header, Block1350(' ', records), Last1350()}), ETec1350NoHeader);
  EXPECT_EQ(Rows(plu, {"Poll Id", "Code"}), QStringList{"1|7"});
  EXPECT_EQ(Polls({"Poll Id"}), QStringList{"1"});
}

TEST_F(EcrRptTec1350Test, AHeaderWhoseDateDoesNotExistRefusesThePollWhole) {
  tEcrRpt& plu = Rpt("tEcrRptTec1350PLU");
  const QByteArray records = Records({R({{0, "34"}, {14, "0007"}}), R({{0, "31"}, {5, "00000000100C"}})});
  for (const char* date : {"261131", "250229"}) {
    try {
      Read(plu, {FirstPart(), Header1350('1', date), Block1350(' ', records), Last1350()});
      ADD_FAILURE() << date;
    } catch (const EConvertError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("does not exist"))) << e.what();
    }
  }
  EXPECT_TRUE(Polls({"Poll Id"}).isEmpty());
  EXPECT_TRUE(Rows(plu, {"Poll Id"}).isEmpty());
}

TEST_F(EcrRptTec1350Test, TheMarkersOfOnePollNeverCarryOverIntoTheNext) {
  struct Case {
    const char* report;
    QByteArray marker;  // the last marker of the first poll
    QByteArray data;    // the first record of the second poll, before any marker
    QStringList columns;
    const char* second;
  };
  const Case cases[] = {
      {"tEcrRptTec1350Dept", R({{0, "34"}, {2, "02"}, {4, "07"}}), R({{0, "31"}, {6, "000009900C"}}),
       {"Data Type", "Code"}, "|"},
      {"tEcrRptTec1350Hourly", R({{0, "34"}, {14, "1330"}}), R({{0, "31"}, {5, "00000000005C"}}), {"Code"},
       "00:00:00"},
      {"tEcrRptTec1350PLU", R({{0, "34"}, {14, "0007"}}), R({{0, "31"}, {5, "00000000100C"}}), {"Code"}, "0"},
  };
  for (const Case& c : cases) {
    tEcrRpt& rpt = Rpt(c.report);
    Read(rpt, {FirstPart(), Header1350(), Block1350(' ', c.marker + c.data), Last1350()});
    Read(rpt, {FirstPart(), Header1350(), Block1350(' ', c.data), Last1350()});
    QStringList columns = QStringList{"Poll Id"} + c.columns;
    const QStringList rows = Rows(rpt, columns);
    ASSERT_FALSE(rows.isEmpty()) << c.report;
    EXPECT_EQ(rows.last(), QString::number(rpt.PollId()) + u'|' + QString::fromLatin1(c.second)) << c.report;
  }
}

TEST_F(EcrRptTec1350Test, ABlockPastWhatTheReportCollectsIsRefusedNeverWrittenPastTheBuffer) {
  tEcrRpt& financial = Rpt("tEcrRptTec1350Financial");
  std::vector<QByteArray> blocks{FirstPart(), Header1350()};
  // Blocks 3 to 29: the slice of block 29 would end at 6048.
  for (int b = 3; b <= 29; ++b) blocks.push_back(Block1350(' ', QByteArray(224, '\x11')));
  blocks.push_back(Last1350());
  try {
    Read(financial, blocks);
    ADD_FAILURE() << "stored";
  } catch (const ERecMismatch& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Report block 29"))) << e.what();
  }
  EXPECT_TRUE(Polls({"Poll Id"}).isEmpty());
  // Block 28 still fits, and a last block that holds nothing past it: the report is stored.
  blocks.erase(blocks.end() - 2);
  Read(financial, blocks);
  EXPECT_EQ(Rows(financial, {"Poll Id"}).size(), 1);
}

}  // namespace
