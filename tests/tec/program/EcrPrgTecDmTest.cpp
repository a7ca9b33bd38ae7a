// The TEC program-table base: its codecs, the send blocks it packs, the
// received blocks it unpacks and the send file it writes.

#include <QFile>

#include "TecTest.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/db/TableDef.h"
#include "tec/program/EcrPrgTecDm.h"

namespace {

// A numbered table like the customer file: 12-byte records (name 8, limit in
// 3 BCD bytes, a flag byte), 7 records to a send block and 8 to a received one.
class tTecNumberedTest : public tEcrPrgTec {
  TW_DECLARE_CLASS(tTecNumberedTest)

public:
  // A bare object has no owner and no table. That is enough for the codecs, which work on the
  // block alone, and Received below uses it so.
  explicit tTecNumberedTest(TBare) : tEcrPrgTec(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("Numbered"); }
  QString GetTecPrgCode() const override { return QStringLiteral("Q1"); }
  int16_t GetPrgRecSize() const override { return 12; }
  // The count depends on the global TecSending at the moment of the call, so the base has to set
  // the direction before it asks for the count.
  int16_t GetMaxRecsInBlk() const override { return TecSending ? 7 : 8; }
  // Number is the index, so rows are read and sent in that order. It is not part of the 12-byte
  // record and has to be worked out again on receipt.
  TTableDef GetTableDef() const override {
    TTableDef def;
    def.AddField("Number", TFieldType::Long)
        .AddField("Name", TFieldType::Alpha, 8)
        .AddField("Limit", TFieldType::Long)
        .AddIndex("", {"Number"});
    return def;
  }
  // Writes one row at pos and leaves pos alone: moving on by the record size is up to the caller.
  // The three unsigned BCD bytes hold 0 to 999999, and a larger limit throws, which the tests of
  // failing sends rely on.
  void WriteRecord(TEcrBlock& block, TTable& table, int& pos, int rowIndex) override {
    StrToBuf(block, pos, 8, table.FieldByName("Name").AsString());
    BcdNumToBuf(block, pos + 8, 3, false, table.FieldByName("Limit").AsInteger());
    // Bit 0 of the last byte is set for a limit above zero. For zero nothing is cleared, so the
    // byte has to be zero beforehand.
    BoolToBuf(block, pos + 11, 0, table.FieldByName("Limit").AsInteger() > 0);
  }
  // Fills the fields of the row the caller has prepared; appending and posting it are not done
  // here. The flag byte is not read, as it follows from the limit.
  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override {
    QString name;
    StrFromBuf(block, pos, 8, name);
    // The row number comes from the current block and the index inside it, not from the record.
    table.FieldByName("Number").SetAsInteger(RecordNumber(index));
    // The field arrives with all eight characters, so the padding is trimmed off.
    table.FieldByName("Name").SetAsString(name.trimmed());
    table.FieldByName("Limit").SetAsInteger(BcdNumFromBuf(block, pos + 8, 3, false));
  }
  // Sets the block number and length that reading a file would normally set, so that a test can
  // call UnpackBlock with a length of its choice.
  void SetBlock(int32_t no, int32_t len) {
    m_blockNo = no;
    m_blockLen = len;
  }
};
TW_DEFINE_CLASS(tTecNumberedTest, tEcrPrgTec)

class EcrPrgTec : public TecTest {
protected:
  EcrPrgTec() {
    // Replaces the static list of makers, whatever an earlier test left in it, before the model is
    // made from it.
    tTecTestModel::PrgMakers() = {MakerOf<tTecNumberedTest>()};
    model = NewComponent<tTecTestModel>(nullptr);
    // The model owns the program; prg is only a shortcut to it and is valid as long as the model
    // is.
    prg = static_cast<tTecNumberedTest*>(model->Prg(1));
  }

  // Adds rows 1 to count named C1, C2 and so on, each with its number as limit except the last,
  // which gets limitOfLast. FillRows(2) gives limits 1 and 5. The table is closed at the end, as
  // the send and the receive open it themselves.
  void FillRows(int count, int64_t limitOfLast = 5) {
    TTable& table = prg->OpenTable();
    for (int i = 1; i <= count; ++i)
      table.AppendRecord({i, QStringLiteral("C%1").arg(i), qlonglong{i == count ? limitOfLast : int64_t{i}}});
    table.Close();
  }
  // Gives the rows in each block of the send file and, in count, the number of blocks that the
  // file states, which a test can compare with the blocks found.
  std::vector<int> SentBlockRows(int32_t& count) {
    std::vector<int> rows;
    for (const QByteArray& block : work.Read(count)) rows.push_back(static_cast<int>(block.size() / 12));
    return rows;
  }
  QStringList StoredRows() {
    // Reads through a table object of its own, so the result is what is stored and not what the
    // program's table happens to show.
    TTable table(ProgDb(), QStringLiteral("Default.tTecNumberedTest"));
    table.Open();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next())
      rows << table.FieldByName("Number").AsString() + u' ' + table.FieldByName("Name").AsString() + u' ' +
                  table.FieldByName("Limit").AsString();
    return rows;
  }
  // A received block: DLE STX, the link header, the records (name, limit),
  // DLE ETX and a check byte.
  static QByteArray Received(bool first, const std::vector<std::pair<QString, int>>& records, int extra = 0) {
    tTecNumberedTest codec{TBare{}};
    TEcrBlock block{};
    block[0] = 0x10;
    block[1] = 0x02;
    block[12] = first ? 'F' : 'M';
    // The first block has a longer header, so its records start at byte 29 and those of later
    // blocks at 23.
    int pos = first ? 29 : 23;
    for (const auto& [name, limit] : records) {
      codec.StrToBuf(block, pos, 8, name);
      codec.BcdNumToBuf(block, pos + 8, 3, false, limit);
      pos += 12;
    }
    // The extra bytes stay zero and lie before the closing DLE, so they count as record data and
    // make the length wrong by that much.
    pos += extra;
    block[static_cast<size_t>(pos)] = 0x10;
    block[static_cast<size_t>(pos) + 1] = 0x03;
    // Two closing bytes and one check byte, which is left at zero, come after the records. The
    // frame is thus 29 + 3 = 32 bytes in a first block and 23 + 3 = 26 in a later one.
    return QByteArray(reinterpret_cast<const char*>(block.data()), pos + 3);
  }

  std::unique_ptr<tTecTestModel> model;
  tTecNumberedTest* prg;
  TWorkFile work;
};

// --- codecs ---

struct TBcdCase {
  int64_t value;
  uint8_t width;
  bool isSigned;
  const char* bytes;
};
// Two digits go into a byte. A signed field gives its last half byte to the sign, C for plus and D
// for minus, so a width of n bytes holds 2n - 1 digits: -1234 in three bytes is 01 23 4D. Eighteen
// nines are the largest unsigned value of nine bytes and still fit 64 bits.
const TBcdCase kBcdCases[] = {
    {1234, 3, false, "00 12 34"},  {-1234, 3, true, "01 23 4D"},
    {-5, 1, true, "5D"},           {0, 1, true, "0C"},
    {99, 1, false, "99"},          {-123, 4, true, "00 00 12 3D"},
    {123, 4, true, "00 00 12 3C"}, {999999999999999999, 9, false, "99 99 99 99 99 99 99 99 99"},
};

TEST(EcrPrgTecCodec, BcdFieldsWriteTheRegistersBytesAndReadThemBack) {
  tEcrPrgTec codec{TBare{}};
  for (const TBcdCase& c : kBcdCases) {
    TEcrBlock block{};
    // The buffer is filled with EE so that a write past either end of the field shows in the bytes
    // next to it.
    block.fill(0xEE);
    codec.BcdNumToBuf(block, 100, c.width, c.isSigned, c.value);
    EXPECT_EQ(Hex(block, 100, c.width), QByteArray(c.bytes)) << c.value;
    EXPECT_EQ(block[99], 0xEE);
    EXPECT_EQ(block[100 + c.width], 0xEE);
    EXPECT_EQ(codec.BcdNumFromBuf(block, 100, c.width, c.isSigned), c.value) << c.bytes;
  }
}

struct TRefusedCase {
  const char* what;
  // Gets the codec and a prepared block, and is expected to throw without having changed the
  // block.
  std::function<void(tEcrPrgTec&, TEcrBlock&)> write;
};

TEST(EcrPrgTecCodec, AValueItsFieldCannotHoldIsAConversionErrorAndWritesNothing) {
  // One signed byte has room for a single digit, so 10 is already too much. The lowest 64-bit
  // number has no positive counterpart to take the digits from. The last case sets bit 2 in the
  // stored number 96, and 96 + 4 = 100 no longer fits two digits.
  const TRefusedCase cases[] = {
      {"100 unsigned in one byte", [](tEcrPrgTec& c, TEcrBlock& b) { c.BcdNumToBuf(b, 0, 1, false, 100); }},
      {"10 signed in one byte", [](tEcrPrgTec& c, TEcrBlock& b) { c.BcdNumToBuf(b, 0, 1, true, 10); }},
      {"-1 unsigned", [](tEcrPrgTec& c, TEcrBlock& b) { c.BcdNumToBuf(b, 0, 3, false, -1); }},
      {"lowest 64-bit signed in 9 bytes",
       [](tEcrPrgTec& c, TEcrBlock& b) { c.BcdNumToBuf(b, 0, 9, true, std::numeric_limits<int64_t>::min()); }},
      {"100 in two digits", [](tEcrPrgTec& c, TEcrBlock& b) { c.BinNumToBuf(b, 0, 2, 100); }},
      {"-1 in digits", [](tEcrPrgTec& c, TEcrBlock& b) { c.BinNumToBuf(b, 0, 4, -1); }},
      {"limit of ten digits", [](tEcrPrgTec& c, TEcrBlock& b) { c.ExpNumToBuf(b, 0, 1'000'000'000); }},
      {"negative limit", [](tEcrPrgTec& c, TEcrBlock& b) { c.ExpNumToBuf(b, 0, -1); }},
      {"bits making 100 of 96", [](tEcrPrgTec& c, TEcrBlock& b) { c.BitsToBuf(b, 0, 2, 1, 1); }}};
  tEcrPrgTec codec{TBare{}};
  for (const TRefusedCase& c : cases) {
    TEcrBlock block{};
    // The digits 96 are there for the last case; for the others they are contents that must
    // survive.
    block[0] = '9', block[1] = '6';
    const TEcrBlock before = block;
    EXPECT_THROW(c.write(codec, block), EConvertError) << c.what;
    // Compares the whole buffer, so a codec has to check the value before it writes the first
    // byte.
    EXPECT_TRUE(block == before) << c.what;
  }
}

// Twenty nines are more than a 64-bit number can hold, while eighteen still fit. The overflow has
// to be noticed while the digits are added up, not returned as a wrapped number. 255 is the
// largest width the one-byte parameter can take.
TEST(EcrPrgTecCodec, ReadsThatOverflowSixtyFourBitsAreConversionErrors) {
  tEcrPrgTec codec{TBare{}};
  TEcrBlock block{};
  block.fill(0x99);
  EXPECT_THROW(codec.BcdNumFromBuf(block, 0, 10, false), EConvertError);
  EXPECT_THROW(codec.BcdNumFromBuf(block, 0, 255, true), EConvertError);
  block.fill('9');
  EXPECT_EQ(codec.BinNumFromBuf(block, 0, 18), 999999999999999999);
  EXPECT_THROW(codec.BinNumFromBuf(block, 0, 20), EConvertError);
}

// Writing gives decimal digits padded with zeros: 5 in two places is 05. Reading takes each
// character as a hexadecimal digit but multiplies by ten per place, so 1f is 1 * 10 + 15 = 25, and
// a character that is no digit, such as the blank or the x, counts as 0.
TEST(EcrPrgTecCodec, DigitFieldsAreDecimalOutAndHexadecimalDigitsIn) {
  tEcrPrgTec codec{TBare{}};
  TEcrBlock block{};
  codec.BinNumToBuf(block, 0, 2, 5);
  codec.BinNumToBuf(block, 2, 4, 123);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()), 6), QByteArray("050123"));
  const struct {
    const char* chars;
    int64_t value;
  } reads[] = {{"05", 5}, {"0A", 10}, {"1f", 25}, {" 7", 7}, {"x9", 9}};
  for (const auto& r : reads) {
    std::memcpy(block.data(), r.chars, 2);
    EXPECT_EQ(codec.BinNumFromBuf(block, 0, 2), r.value) << r.chars;
  }
}

// The low half byte is the number of digits and the high one the leading digit less one. 500 has
// three digits and leads with 5, so 43. All digits after the first are lost: 99 becomes 82 and
// reads back as 90.
TEST(EcrPrgTecCodec, AmountLimitBytesFollowTheLeadingDigitAndDigitCount) {
  tEcrPrgTec codec{TBare{}};
  const struct {
    int64_t value;
    uint8_t byte;
    int64_t readBack;
  } cases[] = {{500, 0x43, 500}, {1000, 0x04, 1000}, {99, 0x82, 90}, {0, 0x00, 0}, {999'999'999, 0x89, 900'000'000}};
  for (const auto& c : cases) {
    TEcrBlock block{};
    codec.ExpNumToBuf(block, 7, c.value);
    EXPECT_EQ(block[7], c.byte) << c.value;
    EXPECT_EQ(codec.ExpNumFromBuf(block, 7), c.readBack) << c.value;
  }
  // A low nibble 0 gives tenths, rounded half to even.
  const struct {
    uint8_t byte;
    // The value is (high + 1) * 10 to the power (low - 1). 40 is therefore 0.5 and rounds to 0,
    // while E0 is 1.5 and rounds to 2; 50 is 0.6 and gives 1.
    int64_t value;
  } tenths[] = {{0x40, 0}, {0x50, 1}, {0xE0, 2}, {0xF0, 2}, {0x00, 0}};
  for (const auto& t : tenths) {
    TEcrBlock block{};
    block[0] = t.byte;
    EXPECT_EQ(codec.ExpNumFromBuf(block, 0), t.value) << int(t.byte);
  }
}

TEST(EcrPrgTecCodec, TextIsBlankPaddedWithTildeAsByte0E) {
  tEcrPrgTec codec{TBare{}};
  TEcrBlock block{};
  codec.StrToBuf(block, 0, 5, QStringLiteral("A~B"));
  EXPECT_EQ(Hex(block, 0, 5), QByteArray("41 0E 42 20 20"));
  QString s;
  codec.StrFromBuf(block, 0, 5, s);
  EXPECT_EQ(s, QStringLiteral("A~B  "));
  // Text longer than the field is cut to its width. The fourth byte is looked at to show that
  // nothing is written behind the field.
  codec.StrToBuf(block, 10, 3, QStringLiteral("ABCDEF"));
  EXPECT_EQ(Hex(block, 10, 4), QByteArray("41 42 43 00"));
  block[20] = 0;  // zero bytes stay in the text
  codec.StrFromBuf(block, 19, 2, s);
  EXPECT_EQ(s, QString(QChar(0)) + QChar(0));
  // Windows ANSI text: the euro sign is 0x80; a character the code page lacks is refused.
  codec.StrToBuf(block, 30, 3, QString::fromUtf8("\u20ac1"));
  EXPECT_EQ(Hex(block, 30, 3), QByteArray("80 31 20"));
  codec.StrFromBuf(block, 30, 3, s);
  EXPECT_EQ(s, QString::fromUtf8("\u20ac1 "));
  EXPECT_THROW(codec.StrToBuf(block, 30, 3, QString::fromUtf8("\u03a9")), EAnsiError);
  // The refused character must leave the earlier bytes in place, blank padding included.
  EXPECT_EQ(Hex(block, 30, 3), QByteArray("80 31 20"));
}

TEST(EcrPrgTecCodec, BitFieldsShareTwoAsciiDigits) {
  tEcrPrgTec codec{TBare{}};
  TEcrBlock block{};
  block[0] = '0', block[1] = '1';
  // The arguments after the position are start bit, number of bits and value. The digits 01 are
  // the number 1; adding 3 shifted left by 2 is 12, so the field becomes 13.
  codec.BitsToBuf(block, 0, 2, 2, 3);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()), 2), QByteArray("13"));
  EXPECT_EQ(codec.BitsFromBuf(block, 0, 2, 2), 3);
  EXPECT_EQ(codec.BitsFromBuf(block, 0, 0, 1), 1);
  codec.BitsToBuf(block, 0, 2, 2, 0);  // clears only its own bits
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()), 2), QByteArray("01"));
  // Shifted by the start bit the value must stay inside a byte.
  EXPECT_THROW(codec.BitsToBuf(block, 0, 7, 1, 2), ERangeError);
  // The value 1 would still fit, but three bits from bit 6 on reach past bit 7, so the field
  // itself is refused.
  EXPECT_THROW(codec.BitsToBuf(block, 0, 6, 3, 1), ERangeError);
}

// Writing false does not clear a bit: bit 4 stays set after the second call and with bit 0 gives
// 11 hex. Several flags can share a byte this way, but the block has to be zeroed before a record
// is packed.
TEST(EcrPrgTecCodec, FlagBitsAreOnlyEverSet) {
  tEcrPrgTec codec{TBare{}};
  TEcrBlock block{};
  codec.BoolToBuf(block, 3, 4, true);
  codec.BoolToBuf(block, 3, 4, false);
  codec.BoolToBuf(block, 3, 0, true);
  EXPECT_EQ(block[3], 0x11);
  EXPECT_TRUE(codec.BoolFromBuf(block, 3, 4));
  EXPECT_FALSE(codec.BoolFromBuf(block, 3, 1));
  EXPECT_THROW(codec.BoolToBuf(block, 3, 8, true), ERangeError);
}

TEST(EcrPrgTecCodec, EveryFieldMustLieInsideTheBlockBuffer) {
  tEcrPrgTec codec{TBare{}};
  TEcrBlock block{};
  QString s;
  // Byte 6000 is the last one of the buffer. A field is refused as soon as its final byte lies
  // beyond it, e.g. twelve characters from 5990 reach 6001, and a bit field at 6000 needs two
  // digits. The width of the field counts, not the length of the text.
  const std::function<void()> outside[] = {[&] { codec.BcdNumToBuf(block, 6000, 2, false, 1); },
                                           [&] { codec.BcdNumFromBuf(block, -1, 1, false); },
                                           [&] { codec.BinNumFromBuf(block, 5999, 3); },
                                           [&] { codec.BinNumToBuf(block, 6001, 1, 1); },
                                           [&] { codec.BitsFromBuf(block, 6000, 0, 1); },
                                           [&] { codec.ExpNumToBuf(block, 6001, 5); },
                                           [&] { codec.StrFromBuf(block, 5990, 12, s); },
                                           [&] { codec.StrToBuf(block, 5990, 255, s); },
                                           [&] { codec.BoolFromBuf(block, 6001, 0); }};
  for (const auto& call : outside) EXPECT_THROW(call(), ERangeError);
  // The last byte itself can still be used.
  codec.BcdNumToBuf(block, 6000, 1, false, 42);
  EXPECT_EQ(block[6000], 0x42);
}

// --- send ---

TEST_F(EcrPrgTec, SendBlocksCarryOneRowLessFirstAndOneMoreLater) {
  // With a count of 7 the first block takes 6 rows and each later one up to 8. So 22 rows are 6 +
  // 8 + 8, and the 23rd opens a fourth block. Without rows there is no block at all.
  const struct {
    int rows;
    std::vector<int> blocks;
  } cases[] = {{0, {}}, {6, {6}}, {7, {6, 1}}, {20, {6, 8, 6}}, {22, {6, 8, 8}}, {23, {6, 8, 8, 1}}};
  for (const auto& c : cases) {
    // Opened once and closed again, so that there is a table to empty and it is not in use while
    // that happens.
    prg->OpenTable().Close();
    ProgDb().EmptyTable(prg->PrgTableName());
    FillRows(c.rows);
    prg->WriteSendFile(work.File(), true);
    int32_t count = -1;
    EXPECT_EQ(SentBlockRows(count), c.blocks) << c.rows;
    EXPECT_EQ(count, static_cast<int32_t>(c.blocks.size())) << c.rows;
    // The file is a 4-byte block count followed by each block behind a 4-byte length. For 20 rows
    // that is 4 + 3 * 4 + 240 = 256 bytes.
    EXPECT_EQ(work.File().size(), 4 + 4 * static_cast<qint64>(c.blocks.size()) + 12 * c.rows) << c.rows;
  }
  // The direction is global and is left at sending afterwards; the next receive has to turn it
  // round.
  EXPECT_TRUE(TecSending);
  EXPECT_FALSE(prg->Table()->Active());
}

TEST_F(EcrPrgTec, SentRecordsAreTheRowsInOrderAndTheFileKeepsNoOldTail) {
  // The old contents are longer than the new file, so without truncation their tail would remain.
  work.Write({QByteArray(500, 'x'), QByteArray(500, 'y')});
  FillRows(7);
  prg->WriteSendFile(work.File(), true);
  int32_t count = 0;
  const std::vector<QByteArray> blocks = work.Read(count);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].left(12).toHex(' ').toUpper(), QByteArray("43 31 20 20 20 20 20 20 00 00 01 01"));
  // The whole second block is compared: row 7 alone, with the limit 5 that FillRows gives the last
  // row and the flag byte 01.
  EXPECT_EQ(blocks[1].toHex(' ').toUpper(), QByteArray("43 37 20 20 20 20 20 20 00 00 05 01"));
}

TEST_F(EcrPrgTec, WritingTheSendFileLeavesLastSntToTheLinkWhichMarksItSent) {
  FillRows(3);
  // Zero stands for never sent, so a time found later can only come from MarkSent.
  prg->SetLastSnt(0);
  {
    // Never packed: marked with the time of the mark.
    TManualClock clock(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    TScopedClock use(clock);
    prg->MarkSent();
    EXPECT_EQ(EcrClock::ToQt(prg->LastSnt()), clock.Now());
  }
  prg->SetLastSnt(0);
  TManualClock clock(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
  TScopedClock use(clock);
  prg->WriteSendFile(work.File(), true);
  // Packing only remembers its time; the stored mark does not change until MarkSent is called.
  EXPECT_EQ(prg->LastSnt(), 0);
  // The send runs for minutes; a row changed meanwhile is later than the
  // stamp, so it still counts as changed after the send.
  clock.Advance(300);
  prg->MarkSent();
  // The mark is the time of packing, 10:00, although the clock has moved on since.
  EXPECT_EQ(EcrClock::ToQt(prg->LastSnt()), QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
}

TEST_F(EcrPrgTec, ARowThatDoesNotPackFailsTheWholeSendFile) {
  // The eleventh row's limit needs seven digits: the first block packs, the second does not.
  TTable& table = prg->OpenTable();
  // 1'000'000 is one more than three BCD bytes can hold. Six rows go into the first block, so row
  // 11 falls into the second, and the failure comes when one block is already packed.
  for (int i = 1; i <= 11; ++i) table.AppendRecord({i, QStringLiteral("C%1").arg(i), i == 11 ? 1'000'000 : i});
  table.Close();
  prg->SetLastSnt(0);
  try {
    prg->WriteSendFile(work.File(), true);
    FAIL() << "no error";
  } catch (const EEcrPrgPackError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Got Exception Converting Data, Aborting\n"))) << e.what();
  }
  int32_t count = -1;
  // The block that did pack must not stay in the file either, or part of the table would be sent.
  EXPECT_TRUE(work.Read(count).empty());
  EXPECT_EQ(count, 0);
  // A failed send also leaves the mark and the closed table as they were and shows no message; the
  // caller learns of it by the exception alone.
  EXPECT_EQ(prg->LastSnt(), 0);
  EXPECT_FALSE(prg->Table()->Active());
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(EcrPrgTec, ContinuingAFileReplacesItsLastBlockAndKeepsTheOthers) {
  work.Write({QByteArray(30, 'a'), QByteArray(20, 'b')});
  FillRows(2);
  // With false as the second argument the file is carried on: its last block, the b bytes, gives
  // way to the new one, so the count stays 2.
  prg->WriteSendFile(work.File(), false);
  int32_t count = 0;
  const std::vector<QByteArray> blocks = work.Read(count);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], QByteArray(30, 'a'));
  EXPECT_EQ(blocks[1].size(), 24);

  // A failure puts the file back as it was.
  work.Write({QByteArray(30, 'a')});
  TTable& table = prg->OpenTable();
  // This row comes after the two good ones in the same block and needs seven digits, so the
  // packing fails after the file has been chosen to be continued.
  table.AppendRecord({9, QStringLiteral("Big"), 5'000'000});
  table.Close();
  const QByteArray before = [&] {
    // Reading starts at the current position, so the file is wound back before each full read.
    work.File().seek(0);
    return work.File().readAll();
  }();
  EXPECT_THROW(prg->WriteSendFile(work.File(), false), EEcrPrgPackError);
  // The comparison covers the count and the lengths too, so the last block has to be back in its
  // old place.
  work.File().seek(0);
  EXPECT_EQ(work.File().readAll(), before);
}

// --- receive ---

TEST_F(EcrPrgTec, ReceivedBlocksNumberTheirRowsByBlockAndPlace) {
  std::vector<std::pair<QString, int>> eight;
  for (int i = 1; i <= 8; ++i) eight.emplace_back(QStringLiteral("R%1").arg(i), i * 10);
  work.Write({Received(true, eight), Received(false, {{"S1", 1}, {"S2", 2}, {"S3", 3}})});
  int32_t count = 0;
  // The frame of a later block is 26 bytes and each record adds 12, which checks the test's own
  // blocks before they are used.
  EXPECT_EQ(work.Read(count)[1].size(), 26 + 12 * 3);
  prg->ReadRcvdFile(work.File());
  const QStringList rows = StoredRows();
  ASSERT_EQ(rows.size(), 11);
  EXPECT_EQ(rows.first(), QStringLiteral("1 R1 10"));
  EXPECT_EQ(rows.at(7), QStringLiteral("8 R8 80"));
  EXPECT_EQ(rows.at(8), QStringLiteral("9 S1 1"));
  EXPECT_EQ(rows.last(), QStringLiteral("11 S3 3"));
  // Receiving turns the global direction to false, which is also what makes the count 8 and not 7.
  EXPECT_FALSE(TecSending);
  EXPECT_EQ(prg->GetRecCount(), 11);
}

// The length left after taking off the frame must be whole records and no more than 8 * 12 = 96
// bytes. Three records and five bytes give 41; nine records give 108. A block shorter than its
// frame gives a negative length, 2 - 32 = -30, which must be caught as well.
TEST_F(EcrPrgTec, ABlockOfTheWrongSizeIsABlockSizeErrorAndTheTableKeepsItsRows) {
  FillRows(2);
  const struct {
    const char* what;
    std::vector<QByteArray> blocks;
    const char* text;
  } cases[] = {
      {"five bytes over",
       {Received(true, {}), Received(false, {{"A", 1}, {"B", 2}, {"C", 3}}, 5)},
       "Block Size Mismatch, got: 41  expecting: 96"},
      {"nine records",
       {Received(true, std::vector<std::pair<QString, int>>(9, {"N", 1}))},
       "Block Size Mismatch, got: 108  expecting: 96"},
      {"shorter than its frame",
       {QByteArray::fromHex("1002"), QByteArray::fromHex("10021003")},
       "Block Size Mismatch, got: -30  expecting: 96"},
      {"first block too short", {QByteArray(20, '\0')}, "Block Size Mismatch, got: -12  expecting: 96"},
  };
  for (const auto& c : cases) {
    work.Write(c.blocks);
    try {
      prg->ReadRcvdFile(work.File());
      ADD_FAILURE() << c.what;
    } catch (const ERecMismatch& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.text)) << c.what;
    }
    // The rows from before are still there, even in the first case, where the first block was
    // accepted before the second failed.
    EXPECT_EQ(StoredRows(), (QStringList{"1 C1 1", "2 C2 5"})) << c.what;
  }
}

TEST_F(EcrPrgTec, ALengthPastTheBufferIsRefusedBeforeAnyByteIsRead) {
  TTable& table = prg->OpenTable();
  auto block = std::make_unique<TEcrBlock>();
  // The length is larger than the buffer and would send the records' reads past its end.
  // UnpackBlock has to refuse it on the length alone, before a row is added.
  prg->SetBlock(2, kEcrBlockSize + 12);
  EXPECT_THROW(prg->UnpackBlock(table, *block), ERecMismatch);
  EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(EcrPrgTec, TheRowCountOpensAClosedTableAndIsZeroWithoutOne) {
  // No table has been made yet, and asking for the count gives 0 instead of an error.
  EXPECT_EQ(prg->GetRecCount(), 0);
  FillRows(4);
  EXPECT_FALSE(prg->Table()->Active());
  EXPECT_EQ(prg->GetRecCount(), 4);
  // The count opens the closed table for itself and closes it again, so asking does not change its
  // state.
  EXPECT_FALSE(prg->Table()->Active());
  EXPECT_EQ(prg->TecPrgCode(), QStringLiteral("Q1"));
}

TEST_F(EcrPrgTec, TheBaseCountDerivesFromTheModelsByteBudget) {
  tEcrPrgTec onTec{TBare{}};
  // The base takes its count from the model that owns it, so it needs one: with no owner the call
  // ends in EInvalidCast. A base program on a model has a count of 0 and an empty program code
  // until a derived class supplies them.
  onTec.Create(model.get());
  EXPECT_EQ(onTec.GetMaxRecsInBlk(), 0);
  tEcrPrgTec alone{TBare{}};
  alone.Create(nullptr);
  EXPECT_THROW(alone.GetMaxRecsInBlk(), EInvalidCast);
  EXPECT_EQ(onTec.TecPrgCode(), QString());
}

}  // namespace
