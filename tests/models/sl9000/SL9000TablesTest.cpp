// The scale's frames, codec, program-table base, report readers and models,
// by the worked examples.
#include <gtest/gtest.h>

#include <QFile>

#include "TecTest.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/ObjPerst.h"
#include "models/sl9000/CommTecSL9000.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "models/sl9000/EcrRptTecSL9000.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "models/sl9000/EcrTecSL9000Codec.h"
#include "platform/db/Table.h"
#include "support/WorkFile.h"

namespace {

// Checks the scale's protocol from the bytes up: frame building and check bytes, number and text
// fields, the program tables, the report readers and the model classes. Helpers build reply frames
// and records by hand, so that the expected bytes do not come from the code under test, except for
// the check byte, which WithCheck adds. The table and report tests write such frames to a work
// file, let a program or report read it, and compare the rows in the database. Two fixtures share
// the model registration, and the report fixture adds one work file that its reads overwrite.
TEcrBlock BlockOf(const QByteArray& bytes) {
  TEcrBlock block{};
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return block;
}

// A reply frame of the scale holding Records after its 21-byte header, EM
// before ETX when Last.
QByteArray Reply(const QByteArray& code, const QByteArray& records, bool last, char letter = '3') {
  // The literal is split after \x01 because the digits that follow would otherwise be taken as
  // part of the hex escape. Seven bytes here, the letter, seven zeros, the code and three more
  // zeros make the 21.
  QByteArray f = QByteArray("\x01" "01000\x02", 7) + letter + QByteArray("0000000") + code + QByteArray("000");
  f += records;
  if (last) f += '\x19';
  f += '\x03';
  return TdmCommTecSL9000::WithCheck(f);
}

TEST(SL9000Frames, CommandRequestAndDataFramesAreByteExact) {
  // The last byte is the check: 51 is the exclusive-or of the bytes after the leading 01, up to
  // and including the 03.
  EXPECT_EQ(TdmCommTecSL9000::BuildCommand("840").toHex(' '), QByteArray("01 30 31 30 30 30 02 44 38 34 30 19 03 51"));
  const QByteArray ranged = TdmCommTecSL9000::BuildRequest("812", '3', true, 5, 150);
  // 21 header bytes, 20 of selection and 2 that close the frame.
  ASSERT_EQ(ranged.size(), 43);
  EXPECT_EQ(ranged.mid(7, 1), "3");
  // After the code come three digits with the length of the data, 020 for the 20 selection digits.
  // The data frames below carry 010 for a record of ten.
  EXPECT_EQ(ranged.mid(15, 6), "812020");
  // From and to take ten digits apiece, 0000000005 and 0000000150.
  EXPECT_EQ(ranged.mid(21, 20), "00000000050000000150");
  EXPECT_TRUE(TdmCommTecSL9000::CheckHolds(ranged));
  // Without a range the numbers passed are ignored and the selection is all zeros.
  const QByteArray whole = TdmCommTecSL9000::BuildRequest("912", '4', false, 5, 150);
  EXPECT_EQ(whole.mid(7, 1), "4");
  EXPECT_EQ(whole.mid(21, 20), QByteArray(20, '0'));
  // A selection the scale's six digits cannot hold is never sent cut.
  EXPECT_THROW(TdmCommTecSL9000::BuildRequest("812", '3', true, 5, 1000000), EConvertError);

  struct TDataCase {
    int number, total;
    QByteArray sequence;
    bool em;
  };
  // The sequence is the frame number less one, in three digits that wrap: frame 1000 sends 999 and
  // frame 1001 starts again at 000. Only the frame whose number equals the total carries the EM.
  const TDataCase kData[] = {{1, 3, "000", false}, {3, 3, "002", true}, {1000, 1200, "999", false},
                             {1001, 1200, "000", false}, {1200, 1200, "199", true}};
  for (const TDataCase& c : kData) {
    const QByteArray frame = TdmCommTecSL9000::BuildDataFrame(c.number, c.total, "791", "0003000007");
    SCOPED_TRACE(c.number);
    EXPECT_EQ(frame.mid(3, 3), c.sequence);
    EXPECT_EQ(frame.mid(15, 6), "791010");
    EXPECT_EQ(frame.mid(21, 10), "0003000007");
    // In a last frame the closing bytes are EM, ETX and check, so EM is third from the end. In the
    // others that place holds the record's final character.
    EXPECT_EQ(frame.at(frame.size() - 3) == '\x19', c.em);
    EXPECT_TRUE(TdmCommTecSL9000::CheckHolds(frame));
  }
  QByteArray bad = TdmCommTecSL9000::BuildCommand("840");
  // Byte 9 is the 4 of "840". The check byte still belongs to the old text, so the frame must be
  // refused.
  bad[9] = '5';
  EXPECT_FALSE(TdmCommTecSL9000::CheckHolds(bad));
}

TEST(SL9000Codec, DigitsScalesAndText) {
  struct TNumCase {
    QByteArray field;
    int64_t value;
  };
  // A letter counts by its hex value but in a decimal place: "00012A" is 12 times 10 plus 10, so
  // 130. Lower case reads the same, and a leading space counts as nothing.
  const TNumCase kRead[] = {{"000123", 123}, {"00012A", 130}, {" 12", 12}, {"00012a", 130}, {"00001500", 1500}};
  for (const TNumCase& c : kRead) EXPECT_EQ(SL9000Codec::NumFromBuf(BlockOf(c.field), 0, c.field.size()), c.value) << c.field.constData();
  TEcrBlock block{};
  // Money goes in cents and is rounded: 12.345 becomes 1235.
  SL9000Codec::ScaledToBuf(block, 0, 8, SL9000Codec::kMoney, 12.345);
  // Weights go in thousandths, so 1.5 fills the eight digits as 00001500. The percentage after it
  // goes in tenths, 7.5 as 075.
  SL9000Codec::ScaledToBuf(block, 8, 8, SL9000Codec::kWeight, 1.5);
  SL9000Codec::ScaledToBuf(block, 16, 3, SL9000Codec::kPercent, 7.5);
  SL9000Codec::TextToBuf(block, 19, 6, QStringLiteral("A~B"));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()), 25), QByteArray("0000123500001500075A\x0E" "B   "));
  EXPECT_DOUBLE_EQ(SL9000Codec::ScaledFromBuf(block, 8, 8, SL9000Codec::kWeight), 1.5);
  // The 0E byte comes back as a tilde, while the padding stays: the reader does not trim trailing
  // spaces.
  EXPECT_EQ(SL9000Codec::TextFromBuf(block, 19, 6), QStringLiteral("A~B   "));
  // Cut, it would be another value on the scale.
  EXPECT_THROW(SL9000Codec::NumToBuf(block, 0, 2, 123), EConvertError);
  // The field has no place for a sign, so a negative number is refused even where its digits would
  // fit.
  EXPECT_THROW(SL9000Codec::NumToBuf(block, 0, 2, -1), EConvertError);
  EXPECT_THROW(SL9000Codec::TextToBuf(block, 0, 2, QStringLiteral("ABC")), EConvertError);
  // An ETX would end the frame inside the record; the line has seven bits.
  for (const QString& text : {QStringLiteral("A\x03" "B"), QStringLiteral("\x01"), QString::fromUtf8("caf\xc3\xa9")})
    EXPECT_THROW(SL9000Codec::TextToBuf(block, 0, 6, text), EConvertError) << text.toStdString();
  // An offset outside the block is an error of its own, apart from the conversion errors above.
  EXPECT_THROW(SL9000Codec::NumFromBuf(block, 6000, 2), ERangeError);
}

class SL9000Test : public TecTest {
protected:
  // Registration must come before a model is asked for by its class name, as the tests do through
  // machines or FindStreamableClass.
  SL9000Test() { RegisterTecSL9000(); }
  TModelMachines machines;
};

TEST_F(SL9000Test, ProgramCodesFollowOptionZeroAndFramesCountTheirRecords) {
  tEcr& model = machines.Model("tEcrTecSL9000V10");
  auto* plu = static_cast<tEcrPrgTecSL9000*>(model.FindPrgByClass("tEcrPrgTecSL9000PLU"));
  ASSERT_TRUE(plu);
  // Option 0 chooses the direction, and with it the code: 721 to send the table, 880 to ask for
  // it.
  plu->SetIntOpt(0, 1);
  EXPECT_EQ(plu->TecPrgCode(), QStringLiteral("721"));
  plu->SetIntOpt(0, 0);
  EXPECT_EQ(plu->TecPrgCode(), QStringLiteral("880"));
  // 170 bytes is one whole record of this ROM's PLU table.
  const QByteArray record(170, '1');
  struct TFrameCase {
    QByteArray frame;
    int records;
  };
  // The same record count must come out with and without the EM, though it makes the frame one
  // byte longer. Empty frames are 23 or 24 bytes, and one record adds 170.
  const TFrameCase kFrames[] = {{Reply("880", {}, true), 0},       {Reply("880", {}, false), 0},
                                {Reply("880", record, false), 1},  {Reply("880", record, true), 1}};
  EXPECT_EQ(kFrames[0].frame.size(), 24);
  EXPECT_EQ(kFrames[1].frame.size(), 23);
  EXPECT_EQ(kFrames[2].frame.size(), 193);
  EXPECT_EQ(kFrames[3].frame.size(), 194);
  for (const TFrameCase& c : kFrames)
    EXPECT_EQ(plu->RecordsInFrame(BlockOf(c.frame), c.frame.size()), c.records) << c.frame.size();
  // Two whole records are still an error, because a PLU frame may hold only one; the message gives
  // 340 bytes against 170.
  const QByteArray two = Reply("880", record + record, false);
  try {
    plu->RecordsInFrame(BlockOf(two), two.size());
    ADD_FAILURE() << "two records in a frame of one";
  } catch (const ERecMismatch& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Block Size Mismatch, got: 340  expecting: 170"));
  }
}

TEST_F(SL9000Test, TheClockTravelsAsTwoDigitGroups) {
  tEcr& model = machines.Model("tEcrTecSL9000V28");
  auto* clock = model.FindPrgByClass("tEcrPrgTecSL9000DateTime");
  ASSERT_TRUE(clock);
  // The time source is a replaceable function shared by the whole class, so the test puts the real
  // clock back further down.
  tEcrPrgTecSL9000DateTime::Clock() = [] { return QDateTime(QDate(2031, 12, 24), QTime(7, 8, 9)); };
  TTable& rows = clock->OpenTable();
  ASSERT_EQ(rows.RecordCount(), 1);  // the default row, the PC's clock
  EXPECT_EQ(rows.FieldByName("Year").AsInteger(), 2031);
  struct TClockCase {
    QVariantList row;
    QByteArray record;
  };
  // The last value is "Computer". With 1 the row's own time is sent; with 0 or no value the PC's
  // clock goes instead, here 2031-12-24 07:08:09. The year is cut to two digits, so 1999 travels
  // as 99.
  const TClockCase kRows[] = {{{2026, 3, 7, 14, 5, 9, 1}, "260307140509"},
                              {{1999, 3, 7, 14, 5, 9, 1}, "990307140509"},
                              {{2026, 3, 7, 14, 5, 9, 0}, "311224070809"},
                              {{2026, 3, 7, 14, 5, 9, QVariant()}, "311224070809"}};
  for (const TClockCase& c : kRows) {
    while (!rows.IsEmpty()) {
      rows.First();
      rows.Delete();
    }
    rows.AppendRecord(c.row);
    TWorkFile work;
    clock->SetIntOpt(0, 1);
    clock->WriteSendFile(work.File(), true);
    int32_t count = 0;
    const std::vector<QByteArray> blocks = ReadWorkBlocks(work.File(), count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(blocks.at(0), c.record);
    // The next pass deletes and appends rows, which needs the table open again after the send.
    rows.Open();
  }
  rows.Close();
  tEcrPrgTecSL9000DateTime::Clock() = [] { return QDateTime::currentDateTime(); };
  // Received: the groups as they came, "Computer" empty.
  TWorkFile work;
  // Only two digits of the year arrive, so the row holds 26 where the default row held 2031.
  WriteWorkBlocks(work.File(), {Reply("840", "260307140509", true)});
  clock->ReadRcvdFile(work.File());
  EXPECT_EQ(TableRows(ProgDb(), clock->PrgTableName(), {"Year", "Month", "Day", "Hour", "Minute", "Second", "Computer"}),
            QStringList{"26|3|7|14|5|9|"});
}

TEST_F(SL9000Test, TheDeleteQueueGoesOnePluABlockInPluOrderAndEmptiesWhenSent) {
  tEcr& model = machines.Model("tEcrTecSL9000V23");
  auto* queue = model.FindPrgByClass("tEcrPrgTecSL9000PLUDeleteIndiv");
  ASSERT_TRUE(queue);
  TTable& rows = queue->OpenTable();
  EXPECT_TRUE(rows.IsEmpty());
  // Queued out of order on purpose: the blocks must come out by PLU number. The row gives the PLU
  // first and the department second, while the block puts the department in front.
  for (int plu : {120, 7, 500000, 45}) rows.AppendRecord({plu, 3});
  rows.Close();
  TWorkFile work;
  queue->WriteSendFile(work.File(), true);
  int32_t count = 0;
  EXPECT_EQ(ReadWorkBlocks(work.File(), count),
            (std::vector<QByteArray>{"0003000007", "0003000045", "0003000120", "0003500000"}));
  EXPECT_EQ(queue->GetNextPrgClass(), nullptr);
  // Option 1 makes the queue name its own class as the next to run; while it is off no program
  // follows.
  queue->SetIntOpt(1, 1);
  EXPECT_EQ(queue->GetNextPrgClass(), tEcrPrgTecSL9000PLUDeleteIndiv::StaticClass());
  // Clearing the queue belongs to MarkSent, so a delete is not queued again once the send is
  // confirmed.
  static_cast<tEcrPrgTec*>(queue)->MarkSent();
  EXPECT_TRUE(queue->OpenTable().IsEmpty());
  queue->Table()->Close();
  // The delete-all command: one block of 13 zero bytes.
  auto* all = model.FindPrgByClass("tEcrPrgTecSL9000PLUDeleteAll");
  all->WriteSendFile(work.File(), true);
  EXPECT_EQ(ReadWorkBlocks(work.File(), count), (std::vector<QByteArray>{QByteArray(13, '\0')}));
  // Counts from the scale.
  auto* counts = model.FindPrgByClass("tEcrPrgTecSL9000NumOfPLU");
  // The comma expression opens the table before its name is used, so the default row is there to
  // be read. The table stays open and is closed on the next statement.
  EXPECT_EQ(TableRows(ProgDb(), (counts->OpenTable(), counts->PrgTableName()), {"Status", "NumOfPLUExisting", "NumOfPLULeft"}),
            QStringList{"0|0|0"});
  counts->Table()->Close();
  // One status digit and two counts of six digits: 1, 000250 and 009750.
  WriteWorkBlocks(work.File(), {Reply("894", "1000250009750", true)});
  counts->ReadRcvdFile(work.File());
  EXPECT_EQ(TableRows(ProgDb(), counts->PrgTableName(), {"Status", "NumOfPLUExisting", "NumOfPLULeft"}),
            QStringList{"1|250|9750"});
}

// --- reports ---

QByteArray HourRecord(int hour) {
  // 24 bytes: the hour, six digits of packages, eight of weight in thousandths (1.5) and eight of
  // amount in cents (123.45).
  return QByteArray::number(hour).rightJustified(2, '0') + "000012" + "00001500" + "00012345";
}
QByteArray PluRecord(int plu) {
  // 32 bytes: department, PLU number, packages, weight and an amount that ends in a letter digit.
  return QByteArray("0003") + QByteArray::number(plu).rightJustified(6, '0') + "000004" + "00000250" + "0000199A";
}
QByteArray VendorRecord(int vendor) {
  // 22 bytes: vendor number, customers, packages and an amount of 10.00.
  return QByteArray::number(vendor).rightJustified(2, '0') + "000007" + "000003" + "00001000";
}

class SL9000ReportTest : public SL9000Test {
protected:
  // Blocks read by the report of Class of a 2.3 machine; the message of a failure.
  QString Read(const char* cls, const std::vector<QByteArray>& blocks, int mode = 0) {
    tEcr& model = machines.Model("tEcrTecSL9000V23");
    tEcrRpt* rpt = model.FindRptByClass(QLatin1StringView(cls));
    // The mode is only what is asked for. Which kind of poll gets stored depends on the code in
    // the reply.
    rpt->SetIntOpt(RptOptMode, mode);
    WriteWorkBlocks(work.File(), blocks);
    try {
      rpt->ReadRptFile(work.File());
    } catch (const Exception& e) {
      // Returning the message lets a test compare a failure directly; an empty string means that
      // the read went through.
      return e.Message();
    }
    return {};
  }
  QStringList Rows(const char* table, const QStringList& columns) { return TableRows(DataDb(), QLatin1StringView(table), columns); }
  QStringList Polls() { return TableRows(DataDb(), "AllPolls", {"Poll Id", "Report Name", "Poll Type", "Polled Area", "Z Counter"}); }
  TWorkFile work;
};

TEST_F(SL9000ReportTest, BlocksBecomeRowsAndThePollFollowsTheAnsweredCode) {
  QByteArray hours;
  for (int h = 0; h < 8; ++h) hours += HourRecord(h);
  const QByteArray eight = Reply("831", hours, false);
  // Eight records of 24 bytes are 192, plus the 21-byte header and two closing bytes.
  ASSERT_EQ(eight.size(), 215);
  EXPECT_EQ(Read("tEcrRptTecSL9000Hourly", {eight, Reply("831", HourRecord(8), true)}), QString());
  const QStringList hourly = Rows("tEcrRptTecSL9000Hourly", {"Poll Id", "Period", "Package", "Weight", "Amount"});
  ASSERT_EQ(hourly.size(), 9);
  EXPECT_EQ(hourly.first(), "1|0|12|1.5|123.45");
  // "0000199A" reads 2000: the A counts 10.
  QByteArray plus = PluRecord(9) + PluRecord(10) + PluRecord(11);
  const QByteArray last = Reply("912", plus, true, '4');
  // Three records of 32 bytes are 96, plus the header and three closing bytes, as this frame has
  // the EM.
  ASSERT_EQ(last.size(), 120);
  EXPECT_EQ(Read("tEcrRptTecSL9000PLU", {last}, 1), QString());
  EXPECT_EQ(Rows("tEcrRptTecSL9000PLU", {"Poll Id", "PLU_Number", "Dept_Number", "Package", "Weight", "Amount"}),
            (QStringList{"2|9|3|4|0.25|20", "2|10|3|4|0.25|20", "2|11|3|4|0.25|20"}));
  // The poll is what the scale answered: an unexpected code is a read.
  EXPECT_EQ(Read("tEcrRptTecSL9000MkDown", {Reply("000", {}, true)}, 1), QString());
  EXPECT_EQ(Polls(), (QStringList{"1|Hourly|X|AREA 1|", "2|PLU|Z|AREA 3|", "3|PLU Mark Down|X|AREA 1|"}));
}

TEST_F(SL9000ReportTest, VendorRowsCountOnAcrossBlocks) {
  QByteArray ten;
  for (int v = 1; v <= 10; ++v) ten += VendorRecord(v);
  // The first two blocks are the same ten vendors. Their rows are not merged, so the count runs 1
  // to 10, 11 to 20 and then 21.
  EXPECT_EQ(Read("tEcrRptTecSL9000Vendor", {Reply("832", ten, false), Reply("832", ten, false),
                                             Reply("832", VendorRecord(30), true)}),
            QString());
  const QStringList rows = Rows("tEcrRptTecSL9000Vendor", {"Count", "Vendor_Number", "Customer", "Package", "Amount"});
  ASSERT_EQ(rows.size(), 21);
  EXPECT_EQ(rows.last(), "21|30|7|3|10");
}

TEST_F(SL9000ReportTest, ABlockThatIsNotWholeRecordsStoresNothingOfThePoll) {
  QByteArray hours;
  for (int h = 0; h < 8; ++h) hours += HourRecord(h);
  struct TBadCase {
    std::vector<QByteArray> blocks;
    QString message;
  };
  // A full block is eight records, 192 bytes. One stray byte gives 193 and a ninth record 216. In
  // the second case a good block comes first, and its rows must not stay behind. A frame too short
  // to hold its header is reported with 9999 as its size.
  const TBadCase kBad[] = {
      {{Reply("831", hours + "1", false)}, "Block Size Mismatch, got: 193  expecting: 192"},
      {{Reply("831", hours, false), Reply("831", hours + HourRecord(9), true)}, "Block Size Mismatch, got: 216  expecting: 192"},
      {{QByteArray("\x01" "0100", 5)}, "Block Size Mismatch, got: 9999  expecting: 192"},
  };
  for (const TBadCase& c : kBad) EXPECT_EQ(Read("tEcrRptTecSL9000Hourly", c.blocks), c.message);
  // Checked once after all the cases, so a poll or row left by any of them would show.
  EXPECT_TRUE(Polls().isEmpty());
  EXPECT_TRUE(Rows("tEcrRptTecSL9000Hourly", {"Poll Id"}).isEmpty());
}

TEST_F(SL9000Test, ThePluReportsLookNamesUpInTheirRomsTable) {
  // The report classes are the same for the three ROMs, while the table they take PLU names from
  // must be the one that the ROM itself fills.
  const std::pair<const char*, const char*> kRoms[] = {{"tEcrTecSL9000V10", "tEcrPrgTecSL9000PLU"},
                                                       {"tEcrTecSL9000V23", "tEcrPrgTecSL9000PLUV23"},
                                                       {"tEcrTecSL9000V28", "tEcrPrgTecSL9000PLUV28"}};
  for (const auto& [rom, names] : kRoms)
    for (const char* report : {"tEcrRptTecSL9000PLU", "tEcrRptTecSL9000MkDown", "tEcrRptTecSL9000Rewrap"})
      EXPECT_EQ(static_cast<tEcrRptTecSL9000PLU*>(machines.Model(rom).FindRptByClass(report))->NamesClass(), names)
          << rom << ' ' << report;
}

// --- models ---

TEST_F(SL9000Test, EachRomListsItsProgramsAndReportsInOrderAndStreamsWhole) {
  const QStringList common = {"tEcrPrgTecSL9000DateTime", "tEcrPrgTecSL9000Ingredient", "tEcrPrgTecSL9000NumOfPLU",
                              "tEcrPrgTecSL9000Nutrition"};
  const QStringList tail = {"tEcrPrgTecSL9000SpeedKey", "tEcrPrgTecSL9000Vendor"};
  const QStringList deletes = {"tEcrPrgTecSL9000PLUDeleteAll", "tEcrPrgTecSL9000PLUDeleteIndiv", "tEcrPrgTecSL9000PLUSale"};
  // The lists run in alphabetical order of class name. That is why the plain PLU tables of the
  // first ROM stand before the delete commands, while the V23 and V28 ones come after the sale
  // table.
  const std::pair<const char*, QStringList> kRoms[] = {
      {"tEcrTecSL9000V10", common + QStringList{"tEcrPrgTecSL9000PLU", "tEcrPrgTecSL9000PLUChange"} + deletes + tail},
      {"tEcrTecSL9000V23", common + deletes + QStringList{"tEcrPrgTecSL9000PLUV23", "tEcrPrgTecSL9000PLUV23Change"} + tail},
      {"tEcrTecSL9000V28", common + deletes + QStringList{"tEcrPrgTecSL9000PLUV28", "tEcrPrgTecSL9000PLUV28Change"} + tail}};
  const QStringList reports = {"tEcrRptTecSL9000Hourly", "tEcrRptTecSL9000MkDown", "tEcrRptTecSL9000PLU",
                               "tEcrRptTecSL9000Rewrap", "tEcrRptTecSL9000Vendor"};
  for (const auto& [cls, programs] : kRoms) {
    SCOPED_TRACE(cls);
    // Created apart from the fixture's machines, since the test changes its options and copies it.
    auto model = NewComponentOf<tEcr>(FindStreamableClass(QLatin1StringView(cls)), nullptr);
    // Programs and reports are numbered from 1, so the loops include the count itself.
    auto names = [](const tEcr& m) {
      QStringList prgs, rpts;
      for (int i = 1; i <= m.PrgCount(); ++i) prgs << m.Prg(i)->ClassName();
      for (int i = 1; i <= m.RptCount(); ++i) rpts << m.Rpt(i)->ClassName();
      return std::make_pair(prgs, rpts);
    };
    EXPECT_EQ(names(*model), std::make_pair(programs, reports));
    EXPECT_EQ(model->ComModToUse(), TdmCommTecSL9000::StaticClass());
    // Streamed and read back (a stored machine) it is the same model, its
    // options with it.
    model->Rpt(3)->SetInt64Opt(RptOptSelTo, 150);
    model->Prg(1)->SetPrgId(QStringLiteral("Shop2"));
    std::unique_ptr<tEcr> copy = CloneObjectOf(model.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ClassName(), QLatin1StringView(cls));
    EXPECT_EQ(names(*copy), names(*model));
    EXPECT_EQ(copy->Rpt(3)->GetInt64Opt(RptOptSelTo), 150);
    EXPECT_EQ(copy->Prg(1)->GetPrgId(), QStringLiteral("Shop2"));
  }
  auto level = NewComponentOf<tEcr>(tEcrTecSL9000::StaticClass(), nullptr);
  // The common base class lists nothing itself; the programs and reports come with the ROM
  // classes.
  EXPECT_EQ(level->PrgCount() + level->RptCount(), 0);
  TEcrClassList roms(5, nullptr);
  // The second argument is the highest index of the list. The three classes fill it from the front
  // and the two spare places stay null.
  level->GetModelClasses(roms, 4);
  EXPECT_EQ(roms, (TEcrClassList{tEcrTecSL9000V10::StaticClass(), tEcrTecSL9000V23::StaticClass(),
                                  tEcrTecSL9000V28::StaticClass(), nullptr, nullptr}));
  TEcrClassList tooShort(2, nullptr);
  // A list whose last index is 1 has two places for three classes, so the call fails instead of
  // giving part of them.
  EXPECT_THROW(level->GetModelClasses(tooShort, 1), ERangeError);
}

TEST_F(SL9000Test, FieldMapsAreTheModelLevelsAndTheGroupPollIsEmpty) {
  tEcr& model = machines.Model("tEcrTecSL9000V28");
  TEcrPLUPrgFields plu;
  model.GetPLUPrgFields(plu);
  // Even on the V28 model the field map names the base PLU class, not the class of that ROM's own
  // table.
  EXPECT_EQ(plu.prgClass, QStringLiteral("tEcrPrgTecSL9000PLU"));
  EXPECT_EQ(plu.priceFields, QStringList{"Unit_Price"});
  EXPECT_EQ(plu.codeSize, 6);
  EXPECT_TRUE(plu.scaleFlagType.isEmpty());
  TEcrFnclRptFields fncl;
  model.GetFnclRptFields(fncl);
  EXPECT_EQ(fncl.fieldCount, 0);
  // No fields are counted, but the name list still holds one empty string.
  EXPECT_EQ(fncl.fieldNames, QStringList{QString()});
  TEcrPLURptFields rpt;
  model.GetPLURptFields(rpt);
  // Three fields joined into one comparison: the report class, then Package as the count field and
  // Amount as the amount field.
  EXPECT_EQ(rpt.rptClass + rpt.countField + rpt.amountField, QStringLiteral("tEcrRptTecSL9000PLUPackageAmount"));
  // The old entry must be gone afterwards: the call replaces the list and, with no group poll to
  // be found, leaves a single 0.
  QStringList list{"stale"};
  // The poll id comes from outside; it is bound, never pasted.
  model.GetGroupPoll(list, 1);
  EXPECT_EQ(list, QStringList{"0"});
}

}  // namespace
