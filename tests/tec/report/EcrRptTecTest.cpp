// TEC report blocks: the generic block loop, the poll's AllPolls row from the
// header block, the item reader and the number and date readers.

#include "TecTest.h"
#include "framework/PolledDataServices.h"
#include "platform/db/TableDef.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Records of 16 bytes, one item each: the code in the first two bytes of the
// item's lead, then a 6-byte amount in cents and a 5-byte count.
class tTecItemRptTest : public tEcrRptTec {
  TW_DECLARE_CLASS(tTecItemRptTest)

public:
  explicit tTecItemRptTest(TBare) : tEcrRptTec(TBare{}) {}
  // This text is what the poll's row must show under "Report Name".
  QString GetRptName() const override { return QStringLiteral("Items"); }
  // With the ten records allowed per block this gives 160 bytes, the size quoted in the block size
  // errors.
  int16_t GetPrgRecSize() const override { return 16; }
  int16_t GetMaxRecsInBlk() const override { return 10; }
  TTableDef GetTableDef() const override {
    TTableDef def;
    def.AddField("Poll Id", TFieldType::Long)
        .AddField("Code", TFieldType::Long)
        .AddField("GS Amount", TFieldType::Number)
        .AddField("GS Count", TFieldType::Number)
        .AddIndex("", {"Poll Id", "Code"});
    return def;
  }
  // The position is shared with the caller. The code is read from the item's lead without moving
  // it; the amount and count call then moves it by 16, to the next record.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override {
    table.FieldByName("Poll Id").SetAsInteger(PollId());
    table.FieldByName("Code").SetAsInteger(BcdNumFromBuf(block, pos, 2, false));
    // The amount is divided by 100 and the count is left whole, so 12345 cents and 3 are stored as
    // 123.45 and 3.
    AmtCntFromBuf(table, block, pos, QStringLiteral("GS"), 0, 5, 6, 1, 100);
  }
};
TW_DEFINE_CLASS(tTecItemRptTest, tEcrRptTec)

// A PLU-like report: its class name holds "PLU".
class tTecPLURptTest : public tTecItemRptTest {
  // Adds nothing but the class name, so what differs from the plain item report comes from that
  // name.
  TW_DECLARE_CLASS(tTecPLURptTest)

public:
  explicit tTecPLURptTest(TBare) : tTecItemRptTest(TBare{}) {}
};
TW_DEFINE_CLASS(tTecPLURptTest, tTecItemRptTest)

struct THeader {
  // The mode letter the register echoes. A known letter decides poll type and area ahead of the
  // report's options.
  char echo = 'X';
  QByteArray date = QByteArray::fromHex("20261216");  // year, month, day in BCD
  int registerNo = 7;
  // Written ten bytes before the end of the block, so its place moves with the block's length.
  int zCounter = 42;
  // F marks the first block of a report, M a middle one and E the last. A header marked E is a
  // whole report by itself.
  char mark = 'F';
};

// Builds the blocks byte by byte with its own packing code, so the readers are not tested against
// their own inverse.
class TBlockBuilder {
public:
  // The first block of a report.
  static QByteArray Header(const THeader& h, int length = 60) {
    tEcrRptTec codec{TBare{}};
    TEcrBlock b = Frame(h.echo, h.mark);
    // The text fills bytes 16 to 39 and has to go in first, because the date at 20 and the
    // register number at 27 are written over parts of it.
    std::memcpy(b.data() + 16, "MISC-DATA-ONE-0123456789", 24);
    std::memcpy(b.data() + 20, h.date.constData(), 4);
    BcdTo(b, 27, 3, h.registerNo);
    // Comes back as 33, the decimal value of 0x21, in "Misc Info 2".
    b[14] = 0x21;
    // In the usual 60-byte header this is offset 50. In a 45-byte one it is 35, inside the text,
    // so it too must follow the text.
    BcdTo(b, length - 10, 2, h.zCounter);
    return End(b, length);
  }
  // A later block with items (code, cents, count).
  static QByteArray Items(const std::vector<std::tuple<int, int64_t, int64_t>>& items, char mark = 'M',
                          int zCounter = 0, int extra = 0) {
    TEcrBlock b = Frame('X', mark);
    // Items start behind the 30-byte frame, and each takes 16 bytes: five of lead, six of amount
    // and five of count.
    int pos = 30;
    for (const auto& [code, cents, count] : items) {
      BcdTo(b, pos, 2, code);
      SignedTo(b, pos + 5, 6, cents);
      SignedTo(b, pos + 11, 5, count);
      pos += 16;
    }
    // The extra bytes lie between the last item and the three closing bytes, which gives a block
    // that is not a whole number of records.
    const int length = pos + extra + 3;
    // Ten bytes before the end falls within the last item's amount when there are items. The tests
    // that set a counter therefore pass an empty list.
    if (zCounter) BcdTo(b, length - 10, 2, zCounter);
    return End(b, length);
  }

private:
  static TEcrBlock Frame(char echo, char mark) {
    TEcrBlock b{};
    b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[6] = '3', b[7] = 'A', b[9] = static_cast<uint8_t>(echo);
    b[12] = static_cast<uint8_t>(mark);
    return b;
  }
  // Packs from the right, two digits to a byte, and fills the front with zeros: 1234 in two bytes
  // is 12 34.
  static void BcdTo(TEcrBlock& b, int pos, int len, int64_t v) {
    for (int i = len - 1; i >= 0; --i, v /= 100)
      b[static_cast<size_t>(pos + i)] = static_cast<uint8_t>((v % 100 / 10) << 4 | v % 10);
  }
  static void SignedTo(TEcrBlock& b, int pos, int len, int64_t v) {
    const bool negative = v < 0;
    uint64_t m = negative ? -v : v;
    // The last digit shares its byte with the sign, D for minus and C for plus. For -123 this byte
    // is 3D, and the remaining 12 goes into the bytes before it.
    b[static_cast<size_t>(pos + len - 1)] = static_cast<uint8_t>((m % 10) << 4 | (negative ? 0xD : 0xC));
    BcdTo(b, pos, len - 1, static_cast<int64_t>(m / 10));
  }
  // Cuts the large buffer down to the given length. The closing pair takes the third and second
  // bytes from the end, and the last byte stays as it was.
  static QByteArray End(TEcrBlock& b, int length) {
    b[static_cast<size_t>(length - 3)] = 0x10, b[static_cast<size_t>(length - 2)] = 0x03;
    return QByteArray(reinterpret_cast<const char*>(b.data()), length);
  }
};

class EcrRptTec : public TecTest {
protected:
  EcrRptTec() {
    RegisterEcrRptTec();
    // The static limits the registration to the first test's constructor; later tests in the
    // process reuse it.
    static const bool registered = [] {
      RegisterStreamableClass<tTecItemRptTest>(ReadEcrRpt, WriteEcrRpt);
      RegisterStreamableClass<tTecPLURptTest>(ReadEcrRpt, WriteEcrRpt);
      return true;
    }();
    Q_UNUSED(registered);
    // The item report is number 1, which UseModel keeps in rpt, and the PLU-named one is number 2.
    tTecTestModel::RptMakers() = {MakerOf<tTecItemRptTest>(), MakerOf<tTecPLURptTest>()};
    UseModel(NewComponent<tTecTestModel>(nullptr));
  }

  // Replaces the whole machine and takes over the model. The old reports go with the old machine,
  // so rpt is fetched again here, and options set before this call do not reach the new report.
  void UseModel(std::unique_ptr<tEcr> model) {
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetStoreNumber(3);
    machine->SetMachineNumber(4);
    machine->SetProgramID(QStringLiteral("ShopA"));
    machine->SetEcr(std::move(model));
    rpt = static_cast<tEcrRptTec*>(machine->GetEcr()->Rpt(1));
  }
  tEcrRptTec& PluRpt() { return *static_cast<tEcrRptTec*>(machine->GetEcr()->Rpt(2)); }

  // Writes the blocks to the work file and has the report read that file. Without a report given,
  // the fixture's first one reads it.
  void Read(const std::vector<QByteArray>& blocks, tEcrRptTec* report = nullptr) {
    work.Write(blocks);
    (report ? report : rpt)->ReadRptFile(work.File());
  }
  QStringList Polls(const QStringList& columns) {
    // A table that was not created yet counts as no rows, so tests can check that nothing was
    // stored.
    if (!DataDb().TableExists(QStringLiteral("AllPolls"))) return {};
    TTable table(DataDb(), QStringLiteral("AllPolls"));
    table.Open();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next()) {
      QStringList values;
      for (const QString& c : columns)
        values << (table.FieldByName(c).DataType() == TFieldType::Timestamp
                       ? table.FieldByName(c).AsDateTime().date().toString(Qt::ISODate)
                       : table.FieldByName(c).AsString());
      rows << values.join(u'|');
    }
    return rows;
  }
  QStringList Items() {
    if (!DataDb().TableExists(QStringLiteral("tTecItemRptTest"))) return {};
    TTable table(DataDb(), QStringLiteral("tTecItemRptTest"));
    table.Open();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next())
      rows << QStringLiteral("%1 %2 %3 %4")
                  .arg(table.FieldByName("Poll Id").AsString(), table.FieldByName("Code").AsString(),
                       table.FieldByName("GS Amount").AsString(), table.FieldByName("GS Count").AsString());
    return rows;
  }
  void StoreTerminals(const QString& programId, const std::vector<std::pair<int, int>>& numberAndRegister) {
    TTableDef def;
    // The program id in front has to be the machine's, here ShopA, for the report to find the
    // table.
    def.name = programId + QStringLiteral(".tEcrPrgTecTermConct");
    def.AddField("Number", TFieldType::Long).AddField("Register No", TFieldType::Long).AddIndex("", {"Number"});
    CreateTable(ProgDb(), def);
    TTable table(ProgDb(), def.name);
    table.Open();
    for (const auto& [number, registerNo] : numberAndRegister) table.AppendRecord({number, registerNo});
  }

  std::unique_ptr<tMachine> machine;
  // Borrowed from the machine, and valid until UseModel builds another.
  tEcrRptTec* rpt = nullptr;
  TWorkFile work;
};

// --- readers ---

TEST(EcrRptTecCodec, SignedBcdEndsWithTheSignNibble) {
  tEcrRptTec codec{TBare{}};
  // A final D makes the value negative, while both C and A leave it positive. Nibbles above 9 are
  // not refused: FFFF counts as 15000 + 1500 + 150 + 15 = 16665.
  const struct {
    const char* hex;
    bool isSigned;
    int64_t value;
  } cases[] = {{"0000123D", true, -123}, {"0000123C", true, 123}, {"0000123A", true, 123},
               {"5D", true, -5},         {"1234", false, 1234},   {"FFFF", false, 16665}};
  for (const auto& c : cases) {
    TEcrBlock block{};
    const QByteArray bytes = QByteArray::fromHex(c.hex);
    std::memcpy(block.data() + 40, bytes.constData(), static_cast<size_t>(bytes.size()));
    EXPECT_EQ(codec.BcdNumFromBuf(block, 40, static_cast<uint8_t>(bytes.size()), c.isSigned), c.value) << c.hex;
  }
  TEcrBlock wide{};
  wide.fill(0x99);
  // Ten bytes hold twenty nines, more than a 64-bit integer can take.
  EXPECT_THROW(codec.BcdNumFromBuf(wide, 0, 10, false), EConvertError);
  // 999999 would fit easily, so here it is the position that is refused, with an error of its own.
  EXPECT_THROW(codec.BcdNumFromBuf(wide, 5999, 3, false), ERangeError);
}

TEST(EcrRptTecCodec, DatesTakeTheYearAsReadAndZeroIsNoDate) {
  tEcrRptTec codec{TBare{}};
  // A one-byte year gets no century: 26 stays the year 26. Only the four-byte form carries the
  // full year.
  const struct {
    const char* hex;
    uint8_t order;
    QDate date;
  } cases[] = {{"20261216", kEcrDateYYMMDD, QDate(2026, 12, 16)},
               {"121626", kEcrDateMMDDYY, QDate(26, 12, 16)},
               {"161226", kEcrDateDDMMYY, QDate(26, 12, 16)},
               {"00000000", kEcrDateYYMMDD, QDate()}};
  for (const auto& c : cases) {
    TEcrBlock block{};
    const QByteArray bytes = QByteArray::fromHex(c.hex);
    std::memcpy(block.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    EXPECT_EQ(codec.DateFromBuf(block, 0, static_cast<uint8_t>(bytes.size()), c.order), c.date) << c.hex;
  }
  TEcrBlock april{};
  std::memcpy(april.data(), QByteArray::fromHex("20260431").constData(), 4);
  // The strict reader throws for 31 April. The poll's own date is treated more gently in a later
  // test.
  EXPECT_THROW(codec.DateFromBuf(april, 0, 4, kEcrDateYYMMDD), EConvertError);
  EXPECT_THROW(codec.DateFromBuf(april, 0, 4, 7), EConvertError);
}

TEST(EcrRptTecCodec, TextAndBitsAreReadAsTheyStand) {
  tEcrRptTec codec{TBare{}};
  TEcrBlock block{};
  block[0] = 'A', block[1] = 0x0E, block[2] = ' ', block[3] = 0x80;
  QString s;
  codec.StrFromBuf(block, 0, 4, s);
  EXPECT_EQ(s, QString::fromUtf8("A\x0E \u20ac"));  // Windows ANSI text: 0x80 is the euro sign
  EXPECT_TRUE(codec.BoolFromBuf(block, 3, 7));
  EXPECT_TRUE(codec.BoolFromBuf(block, 3, 39));  // modulo 32
  // Byte value 0x80 has bit 7 alone set, so bit 8 reads as false.
  EXPECT_FALSE(codec.BoolFromBuf(block, 3, 8));
}

TEST_F(EcrRptTec, ItemFlagsLeaveOutColumnsOrBytes) {
  // Flags 1 and 2 leave the count or amount column empty but still step over its bytes. Flags 4
  // and 8 mean the bytes are not there: 4 advances 5 + 6 = 11 and 8 advances 5 + 5 = 10. With 8
  // the count is read from the amount's place, where 00 00 00 00 12 gives 1, its last nibble being
  // the sign.
  const struct {
    uint8_t flags;
    const char* amount;
    const char* count;
    int advance;
  } cases[] = {{0, "-1.23", "45", 16}, {1, "-1.23", "", 16}, {2, "", "45", 16},   {4, "-1.23", "", 11},
               {8, "", "1", 10},       {10, "", "1", 10},    {5, "-1.23", "", 11}};
  TTable table(DataDb());
  TTableDef def;
  def.name = QStringLiteral("Items");
  def.AddField("GS Amount", TFieldType::Number).AddField("GS Count", TFieldType::Number);
  CreateTable(DataDb(), def);
  table.SetTableName(def.name);
  table.Open();
  TEcrBlock block{};
  // Lead, amount -123 cents, count 45, then the next item's lead (its first byte a 1).
  std::memcpy(block.data() + 100,
              QByteArray::fromHex("0000000000"
                                  "00000000123D"
                                  "000000045C"
                                  "01")
                  .constData(),
              17);
  for (const auto& c : cases) {
    // Each case gets a fresh record that is cancelled at the end, so no value from the case before
    // can show through.
    table.Append();
    int pos = 100;
    rpt->AmtCntFromBuf(table, block, pos, QStringLiteral("GS"), c.flags, 5, 6, 1, 100);
    EXPECT_EQ(table.FieldByName("GS Amount").AsString(), QString::fromLatin1(c.amount)) << int(c.flags);
    EXPECT_EQ(table.FieldByName("GS Count").AsString(), QString::fromLatin1(c.count)) << int(c.flags);
    EXPECT_EQ(pos, 100 + c.advance) << int(c.flags);
    table.Cancel();
  }
}

// --- the block loop and the poll's row ---

TEST_F(EcrRptTec, TheHeaderFillsThePollsRowAndLaterBlocksGiveRows) {
  const QByteArray header = TBlockBuilder::Header({});
  // The header says counter 42 and the last block 77. The row must end up with 77, so the closing
  // block's counter replaces the first.
  Read({header, TBlockBuilder::Items({{1, 12345, 3}, {2, -123, 1}}), TBlockBuilder::Items({{3, 50, 100}}),
        TBlockBuilder::Items({}, 'E', 77)});
  EXPECT_EQ(Polls({"Poll Id", "EcrRptClass", "Report Name", "EcrClass", "Machine Id", "Store Number", "Machine Number",
                   "Ecr Date", "Poll Type", "Polled Area", "Misc Info 3", "Z Counter", "Misc Info 2", "Misc Data 2",
                   "Misc Data 3"}),
            QStringList{"1|tTecItemRptTest|Items|tTecTestModel|Front|3|4|2026-12-16|X|AREA 1|7|77|33|"
                        "Stand Alone Register|"});
  // The 24 bytes from 16 as they came, the date and register number among them.
  EXPECT_EQ(Polls({"Misc Data 1"}), QStringList{QString::fromLatin1(header.mid(16, 24))});
  EXPECT_EQ(Items(), (QStringList{"1 1 123.45 3", "1 2 -1.23 1", "1 3 0.5 100"}));
  EXPECT_TRUE(rpt->ReadNotes().isEmpty());
  EXPECT_EQ(rpt->BlockMark, QStringLiteral("E"));
}

TEST_F(EcrRptTec, TheEchoedModeLetterGivesPollTypeAndArea) {
  // The options contradict the letter in the first two cases, and the letter wins. An unknown
  // letter falls back on them: mode 0 is X and 1 is Z. The area then repeats that letter, or with
  // a terminal mask becomes AREA 3 or 4.
  const struct {
    char echo;
    int mode;
    int area;
    int mask;
    const char* expected;
  } cases[] = {{'R', 1, 0, 0, "X|AREA 2"}, {'V', 0, 0, 0, "Z|AREA 2"}, {'X', 1, 1, 0, "X|AREA 1"},
               {'Z', 0, 0, 0, "Z|AREA 1"}, {'?', 0, 0, 0, "X|X"},      {'?', 1, 0, 0, "Z|Z"},
               {'?', 0, 0, 1, "X|AREA 3"}, {'?', 1, 1, 1, "Z|AREA 4"}};
  for (const auto& c : cases) {
    rpt->SetIntOpt(RptOptMode, c.mode);
    rpt->SetIntOpt(RptOptArea, c.area);
    rpt->SetIntOpt(RptOptTermMask, c.mask);
    THeader h;
    h.echo = c.echo;
    // Marked as last, so that each case is a complete report of one block.
    h.mark = 'E';
    Read({TBlockBuilder::Header(h)});
    EXPECT_EQ(Polls({"Poll Type", "Polled Area"}).last(), QString::fromLatin1(c.expected)) << c.echo;
  }
}

TEST_F(EcrRptTec, RegisterDatesAreClampedAndADayThatDoesNotExistCostsOnlyTheDate) {
  // A month or day out of range becomes 1, not the nearest limit: month 13 gives January and day
  // 32 the first. 31 April and 29 February 2025 pass those ranges but do not exist, so the date
  // stays empty and a note is made.
  const struct {
    const char* bytes;
    const char* date;
    bool noted;
  } cases[] = {{"00000000", "0001-01-01", false},
               {"20261305", "2026-01-05", false},
               {"20260232", "2026-02-01", false},
               {"20260431", "", true},
               {"20250229", "", true}};
  for (const auto& c : cases) {
    THeader h;
    h.date = QByteArray::fromHex(c.bytes);
    h.mark = 'E';
    Read({TBlockBuilder::Header(h)});
    EXPECT_EQ(Polls({"Ecr Date"}).last(), QString::fromLatin1(c.date)) << c.bytes;
    // A count of one in the fifth case, after a noted fourth, shows that the notes start afresh
    // with each read.
    EXPECT_EQ(rpt->ReadNotes().size(), c.noted ? 1 : 0) << c.bytes;
  }
  EXPECT_EQ(rpt->ReadNotes().value(0),
            QStringLiteral("The register date 2025-02-29 does not exist; the poll is kept without its date."));
  // All five polls are kept, the two without a date included.
  EXPECT_EQ(Polls({"Poll Id"}).size(), 5);
}

TEST_F(EcrRptTec, BlocksWithoutDataAndResetsWithoutReportStoreNothing) {
  QByteArray noData = TBlockBuilder::Header({});
  // A 0 at this byte says the register had no data. The later blocks still carry 1 there, but the
  // header decides for the whole file.
  noData[4] = '0';
  Read({noData, TBlockBuilder::Items({{1, 1, 1}}), TBlockBuilder::Items({}, 'E', 99)});
  EXPECT_TRUE(Polls({"Poll Id"}).isEmpty());
  EXPECT_TRUE(Items().isEmpty());

  // Nor does it touch the poll read before it.
  Read({TBlockBuilder::Header({}), TBlockBuilder::Items({{1, 1, 1}}), TBlockBuilder::Items({}, 'E', 12)});
  Read({noData, TBlockBuilder::Items({{2, 2, 2}}), TBlockBuilder::Items({}, 'E', 99)});
  // The counter must still be 12; a 99 would mean the empty report had updated the earlier poll.
  EXPECT_EQ(Polls({"Poll Id", "Z Counter"}), QStringList{"1|12"});
  EXPECT_EQ(Items(), QStringList{"1 1 0.01 1"});
  // Both tables are emptied so that the last check cannot be met or spoiled by the poll just kept.
  DataDb().EmptyTable(QStringLiteral("tTecItemRptTest"));
  DataDb().EmptyTable(QStringLiteral("AllPolls"));

  // Both options are needed for this case: mode 1, a resetting read, together with the option that
  // keeps its report from being stored.
  rpt->SetIntOpt(RptOptMode, 1);
  rpt->SetIntOpt(RptOptZReport, 1);
  Read({TBlockBuilder::Header({}), TBlockBuilder::Items({{1, 1, 1}}, 'E')});
  EXPECT_TRUE(Polls({"Poll Id"}).isEmpty());
  EXPECT_TRUE(Items().isEmpty());
}

TEST_F(EcrRptTec, AOneBlockReportGetsItsRowOnceWithTheCounterFromItsEnd) {
  THeader h;
  h.mark = 'E';
  h.zCounter = 1234;
  // With 45 bytes the counter lies at 35. Since the only block is first and last at once, the test
  // also guards against a second row.
  Read({TBlockBuilder::Header(h, 45)});
  EXPECT_EQ(Polls({"Poll Id", "Z Counter"}), QStringList{"1|1234"});
}

TEST_F(EcrRptTec, ABlockOfTheWrongSizeIsABlockSizeError) {
  // The reported size leaves out the 33 framing bytes: 54 - 33 = 21, 11 * 16 = 176, and 20 - 33 =
  // -13. The last shows that the difference must be worked out as a signed number.
  const struct {
    const char* what;
    QByteArray block;
    const char* text;
  } cases[] = {
      {"five bytes over", TBlockBuilder::Items({{1, 1, 1}}, 'M', 0, 5), "Block Size Mismatch, got: 21  expecting: 160"},
      {"eleven records", TBlockBuilder::Items(std::vector<std::tuple<int, int64_t, int64_t>>(11, {1, 1, 1})),
       "Block Size Mismatch, got: 176  expecting: 160"},
      {"shorter than a frame", TBlockBuilder::Header({}, 20), "Block Size Mismatch, got: -13  expecting: 160"},
  };
  for (const auto& c : cases) {
    try {
      Read({TBlockBuilder::Header({}), c.block});
      // Reached when nothing was thrown. The exception is caught by hand because its text is
      // checked too.
      ADD_FAILURE() << c.what;
    } catch (const ERecMismatch& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.text)) << c.what;
    }
  }
}

// --- terminal names ---

class tTecTestFs1650 : public tTecTestModel {
  // Differs from its base by class name alone, which is enough to bring in the terminal names
  // tested below.
  TW_DECLARE_CLASS(tTecTestFs1650)

public:
  explicit tTecTestFs1650(TBare) : tTecTestModel(TBare{}) {}
};
TW_DEFINE_CLASS(tTecTestFs1650, tTecTestModel)

class EcrRptTec1650 : public EcrRptTec {
protected:
  EcrRptTec1650() {
    static const bool registered = [] {
      RegisterStreamableClass<tTecTestFs1650>(ReadEcr, WriteEcr);
      return true;
    }();
    Q_UNUSED(registered);
    // The base constructor has already built a machine with the plain model. This one replaces it,
    // and the option below must come after, since it belongs to the new report.
    UseModel(NewComponent<tTecTestFs1650>(nullptr));
    rpt->SetIntOpt(RptOptRegType, 1);
  }
  QString NamesOf(tEcrRptTec& report, int registerNo) {
    THeader h;
    h.mark = 'E';
    h.registerNo = registerNo;
    // A report of one block, so each call adds one poll, and the last row is the one just read.
    Read({TBlockBuilder::Header(h)}, &report);
    return Polls({"Misc Info 3", "Misc Data 2", "Misc Data 3"}).last();
  }
};

TEST_F(EcrRptTec1650, TerminalNamesComeFromTheTerminalTableOrTheMask) {
  StoreTerminals(QStringLiteral("ShopA"), {{1, 11}, {2, 12}, {3, 13}});
  // Register 11 belongs to terminal 1 and 12 to terminal 2, which have names of their own. From
  // terminal 3 on the name is the number.
  EXPECT_EQ(NamesOf(*rpt, 11), QStringLiteral("11|Master|"));
  EXPECT_EQ(NamesOf(*rpt, 12), QStringLiteral("12|Backup Master|"));
  EXPECT_EQ(NamesOf(*rpt, 13), QStringLiteral("13|3|"));
  EXPECT_EQ(NamesOf(*rpt, 99), QStringLiteral("99|Master|"));  // no match: the first row
  rpt->SetIntOpt(RptOptTermMask, 1 << 1 | 1 << 2 | 1 << 5);
  // Bit n stands for terminal n, so these bits name 1, 2 and 5. The register number becomes 11,
  // from the table's first row, instead of the header's 0.
  EXPECT_EQ(NamesOf(*rpt, 0), QStringLiteral("11|Master   Backup Master   5   |"));
  PluRpt().SetIntOpt(RptOptRegType, 1);
  // Bits 1 to 16 are set. The joined names are split after 32 characters into the two columns and
  // cut after 64, which is why the second ends in the 1 of 12.
  PluRpt().SetIntOpt(RptOptTermMask, 0x1FFFE);
  EXPECT_EQ(NamesOf(PluRpt(), 12),
            QStringLiteral("11|Master   Backup Master   3   4  | 5   6   7   8   9   10   11   1"));
  // Register type 0 takes precedence over the mask, which is still set, and the header's register
  // number is kept.
  rpt->SetIntOpt(RptOptRegType, 0);
  EXPECT_EQ(NamesOf(*rpt, 12), QStringLiteral("12|Stand Alone Register|"));
  EXPECT_TRUE(rpt->ReadNotes().isEmpty());
}

TEST_F(EcrRptTec1650, AMissingTerminalTableKeepsThePollWithoutNames) {
  // No terminal table was stored here, so the names stay empty, but the register number from the
  // header remains.
  EXPECT_EQ(NamesOf(*rpt, 12), QStringLiteral("12||"));
  EXPECT_EQ(rpt->ReadNotes(),
            QStringList{"The terminal connection table \"ShopA.tEcrPrgTecTermConct\" cannot be read; the poll is kept "
                        "without terminal names."});
  rpt->SetIntOpt(RptOptRegType, 0);
  EXPECT_EQ(NamesOf(*rpt, 12), QStringLiteral("12|Stand Alone Register|"));
  // The stand-alone type does not need the table, so its absence is not noted, and the earlier
  // note is gone.
  EXPECT_TRUE(rpt->ReadNotes().isEmpty());
  EXPECT_EQ(Polls({"Poll Id"}).size(), 2);
}

}  // namespace
