// The 1350's tables: the register's character code both ways, its block
// framing, and the records of the item, name, option and tax tables.
#include "Tec1350PrgTest.h"
#include "platform/Ansi.h"

namespace {

// --- the character code ---

TEST(Tec1350Code, TextsGoOutInTheRegistersCodeAndComeBack) {
  // The text sent and the text read differ where characters share a byte or the field pads or cuts
  // the text. "F/P" goes out as 10 68 1A, and 68 reads back as a backslash.
  struct Case {
    const char* what;
    QString text;
    int width;
    const char* sent;
    QString read;
  };
  const Case cases[] = {
      {"F, a slash and P", "F/P", 3, "10 68 1A", "F\\P"},
      {"e acute", QStringLiteral("\u00E9"), 1, "A3", QStringLiteral("\u00E9")},
      {"Z caron has no byte", QStringLiteral("A\u017DB"), 3, "0B 0C A9", "AB "},
      {"an empty field is register spaces", "", 4, "A9 A9 A9 A9", "    "},
      {"the apostrophe", "it's", 4, "77 82 67 81", QStringLiteral("it\u2019s")},
      {"digits and plus", "1+1", 3, "01 31 01", "1+1"},
      {"tildes of a group name", "~G~P01", 8, "E0 11 E0 1A 00 01 A9 A9", "~G~P01  "},
      {"a text wider than its field is cut", "ABCDE", 3, "0B 0C 0D", "ABC"},
      {"small letters and signs", "a-z:%", 5, "6F 63 88 66 93", "a-z:%"},
  };
  auto clerk = NewComponent<tEcrPrgTec1350Clerk>(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The block starts as zeros while a short text is padded with A9, so a pad or text byte
    // written just outside the field shows up in the two neighbour checks. Offset 10 leaves room
    // for the check in front.
    TEcrBlock block{};
    clerk->StrToBuf(block, 10, static_cast<uint8_t>(c.width), c.text);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()) + 10, c.width).toHex(' ').toUpper(), c.sent);
    EXPECT_EQ(block[9], 0) << "nothing before the field";
    EXPECT_EQ(block[static_cast<size_t>(10 + c.width)], 0) << "nothing after it";
    QString read;
    clerk->StrFromBuf(block, 10, static_cast<uint8_t>(c.width), read);
    EXPECT_EQ(read, c.read);
  }
}

// Both directions are walked separately because the code is not one to one. 5A, 68 and 89 decode
// to characters that encode to other bytes, 67, 40 and 31, so the byte loop has to leave them out.
TEST(Tec1350Code, ThreeCharactersReadBackOtherwiseAndEveryOtherPairRoundTrips) {
  using namespace Tec1350Code;
  // The apostrophe is written as the byte of the right quotation mark; "/"
  // as the second backslash; "+" as the first of its two bytes.
  EXPECT_EQ(Decode(0x5A), QChar(u'\''));
  EXPECT_EQ(Encode(u'\''), 0x67);
  EXPECT_EQ(Decode(0x67), QChar(0x2019));
  EXPECT_EQ(Encode(u'/'), 0x68);
  EXPECT_EQ(Decode(0x68), QChar(u'\\'));
  EXPECT_EQ(Encode(u'\\'), 0x40);
  EXPECT_EQ(Decode(0x89), QChar(u'+'));
  EXPECT_EQ(Encode(u'+'), 0x31);

  int bytes = 0;
  for (int b = 0; b < 256; ++b) {
    const QChar c = Decode(static_cast<uint8_t>(b));
    if (b == 0x5A || b == 0x68 || b == 0x89) continue;
    // A byte that stands for no character also decodes to a space, so it cannot be told from
    // kSpace by its character. Sent again, it turns into kSpace.
    if (c == u' ' && b != kSpace) {
      EXPECT_EQ(Encode(c), kSpace) << "byte " << b << " has no character: it reads as a space";
      continue;
    }
    ++bytes;
    EXPECT_EQ(Encode(c), static_cast<uint8_t>(b)) << "byte " << b;
  }
  // With the three bytes left out above, 143 bytes stand for a character, and the other 113 of the
  // 256 read as a space.
  EXPECT_EQ(bytes, 140);
  // Every character of the suite's code page that has a byte reads back as itself.
  int characters = 0;
  for (int code = 0x20; code < 0x100; ++code) {
    const QString c = Ansi::Decode(QByteArray(1, static_cast<char>(code)));
    const std::optional<uint8_t> byte = Encode(c.at(0));
    if (!byte) continue;
    ++characters;
    // These two have a byte but read back as the right quotation mark and the backslash. They are
    // counted before being skipped, so the 142 below is the 140 round trips plus these two.
    if (c == u"'" || c == u"/") continue;
    EXPECT_EQ(Decode(*byte), c.at(0)) << "character " << code;
  }
  EXPECT_EQ(characters, 142);
  // Encode answers with an empty optional here, not with a space. StrToBuf then leaves the
  // character out and closes the gap, which is why A, Z caron, B goes out above as 0B 0C A9.
  for (const QChar none : {QChar(0x017D), QChar(0x20AC), QChar(u'\t'), QChar(0x00A4)})
    EXPECT_FALSE(Encode(none)) << int(none.unicode());
}

// --- blocks ---

class Tec1350Blocks : public Tec1350PrgTest {
protected:
  Tec1350Blocks() {
    // A PLU on an active sale list goes out at its sale price, so the sale table belongs in the
    // model although no test of this class fills it.
    MakeModel<tEcrPrgTec1350PLU, tEcrPrgTec1350Financial, tEcrPrgTec1350PLUPreset, tEcrPrgTec1350Tax,
              tEcrPrgTec1350PLUSale>();
  }
  // The rows replace what the table held: AddPlus(10) after AddPlus(25) leaves ten rows, and
  // AddPlus(0) leaves none.
  void AddPlus(int count) {
    Empty(Prg<tEcrPrgTec1350PLU>());
    for (int n = 1; n <= count; ++n) AddRow(Prg<tEcrPrgTec1350PLU>(), {{"Code", n}, {"Name", "ITEM"}});
  }
  // Count PLU records of the register, Code N from First on.
  static QByteArray PluRecords(int first, int count) {
    // A record is 20 bytes: two of code, one of department, twelve of name, one of flags, three of
    // price and one of split quantity. Only the second code byte is filled, one decimal digit a
    // nibble, so 25 becomes hex 25 and codes must stay below 100.
    QByteArray records;
    for (int n = first; n < first + count; ++n)
      records += QByteArray::fromHex("00") + char(((n / 10) << 4) | n % 10) +
                 QByteArray::fromHex("01 0C13150F A9A9A9A9A9A9A9A9 80 000123 00");
    return records;
  }
};

TEST_F(Tec1350Blocks, EveryBlockTakesTheFullCountTheFirstIncluded) {
  AddPlus(25);
  // Ten records of 20 bytes fill a block, so 25 rows go as 10, 10 and 5.
  EXPECT_EQ(SendLengths(Prg<tEcrPrgTec1350PLU>()), (std::vector<int>{200, 200, 100}));
  AddPlus(10);
  // Rows that fill a block exactly must not be followed by an empty one.
  EXPECT_EQ(SendLengths(Prg<tEcrPrgTec1350PLU>()), (std::vector<int>{200}));
  AddPlus(0);
  EXPECT_TRUE(SendLengths(Prg<tEcrPrgTec1350PLU>()).empty());
  // The default tables: 77 report names 28 a block, 258 preset codes 111 a
  // block, the one tax record.
  EXPECT_EQ(SendLengths(Prg<tEcrPrgTec1350Financial>()), (std::vector<int>{28 * 8, 28 * 8, 21 * 8}));
  EXPECT_EQ(SendLengths(Prg<tEcrPrgTec1350PLUPreset>()), (std::vector<int>{111 * 2, 111 * 2, 36 * 2}));
  EXPECT_EQ(SendLengths(Prg<tEcrPrgTec1350Tax>()), (std::vector<int>{160}));
}

TEST_F(Tec1350Blocks, ReceivedRecordsStartAtOffset25InEveryBlock) {
  auto& plu = Prg<tEcrPrgTec1350PLU>();
  // The register packs eleven PLUs into a block where a send packs ten, so 25 records arrive as
  // 11, 11 and 3. Codes 12 and up come out right only if the later blocks are read from the same
  // offset as the first.
  Receive(plu, {Received1350(PluRecords(1, 11)), Received1350(PluRecords(12, 11)), Received1350(PluRecords(23, 3))});
  const QStringList rows = Rows(plu, {"Code", "Link Dept", "Name", "Preset", "Price"});
  ASSERT_EQ(rows.size(), 25);
  // The name keeps its padding to twelve characters, the flag byte 80 reads as Preset, and the
  // price digits 000123 read as 1.23.
  EXPECT_EQ(rows.at(0), "1|1|BIKE        |True|1.23");
  EXPECT_EQ(rows.at(24), "25|1|BIKE        |True|1.23");
  // Sent again ten a block, record for record.
  EXPECT_EQ(SentRecords(plu), Spaced(PluRecords(1, 25)));

  // Report names, 29 a block, take their numbers by their place.
  auto& names = Prg<tEcrPrgTec1350Financial>();
  // Each name is eight bytes of 0B, the letter A. The record carries no number, so the receive has
  // to work it out.
  const auto block = [](int count) { return Received1350(QByteArray(count * 8, '\x0B')); };
  Receive(names, {block(29), block(29), block(19)});
  QStringList numbers = Rows(names, {"Number"});
  ASSERT_EQ(numbers.size(), 77);
  EXPECT_EQ(numbers.at(29), "30");
  EXPECT_EQ(numbers.last(), "77");
  EXPECT_EQ(Rows(names, {"Name"}).first(), "AAAAAAAA");
  // A short first block leaves a gap: the numbers count every block full.
  Receive(names, {block(20), block(29)});
  numbers = Rows(names, {"Number"});
  EXPECT_EQ(numbers.at(19), "20");
  // The second block starts at 29 + 1 = 30 although only 20 names came before it, so numbers 21 to
  // 29 have no row.
  EXPECT_EQ(numbers.at(20), "30");
}

// A good block goes ahead of each bad one. A receive that stored block by block would leave that
// first block's eleven PLUs in the table, so this also checks that nothing is written until every
// block has passed.
TEST_F(Tec1350Blocks, ABlockThatIsNotWholeRecordsIsRefusedAndTheTableKeepsItsRows) {
  auto& plu = Prg<tEcrPrgTec1350PLU>();
  AddPlus(3);
  const QStringList before = Rows(plu, {"Code", "Name"});
  // The limit is 11 records of 20 bytes, 220. 39 bytes are not whole records, and 240 are whole
  // records but too many. A block of six bytes is shorter than its framing of 25 bytes in front
  // and 3 behind, so its size comes out as 6 - 28 = -22. The last block fails on its total size
  // before its records are measured.
  struct {
    QByteArray block;
    const char* message;
  } const bad[] = {
      {Received1350(PluRecords(1, 2).left(39)), "Block Size Mismatch, got: 39  expecting: 220"},
      {Received1350(PluRecords(1, 12)), "Block Size Mismatch, got: 240  expecting: 220"},
      {QByteArray::fromHex("100201021003"), "Block Size Mismatch, got: -22  expecting: 220"},
      {QByteArray(kEcrBlockSize + 1, '\0'), "The work file holds a block of 6002 bytes; a block holds at most 6001 bytes."},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.message);
    try {
      Receive(plu, {Received1350(PluRecords(1, 11)), c.block});
      ADD_FAILURE() << "taken";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().startsWith(QLatin1StringView(c.message))) << e.Message().toStdString();
    }
    // The good block holds codes 1 to 3 too, under the name BIKE instead of ITEM, so comparing
    // names catches an overwritten row as well as an added one.
    EXPECT_EQ(Rows(plu, {"Code", "Name"}), before);
  }
}

// --- records ---

class Tec1350Records : public Tec1350PrgTest {
protected:
  Tec1350Records() {
    MakeModel<tEcrPrgTec1350Cash, tEcrPrgTec1350CaTax, tEcrPrgTec1350Clerk, tEcrPrgTec1350DateTime,
              tEcrPrgTec1350DP, tEcrPrgTec1350FrCur, tEcrPrgTec1350GP, tEcrPrgTec1350HrRange, tEcrPrgTec1350Other,
              tEcrPrgTec1350PrctRate, tEcrPrgTec1350PrtLine, tEcrPrgTec1350StrComMsg, tEcrPrgTec1350SystemOpt,
              tEcrPrgTec1350Tax>();
  }
  // The cast checks nothing, so cls must be one of the classes the constructor put in the model.
  tEcrPrgTec& Table(const char* cls) { return *static_cast<tEcrPrgTec*>(model->FindPrgByClass(cls)); }
  // The record a row of Values alone makes (every other field at its zero).
  QByteArray FirstRecord(const char* cls, const TValues& values) {
    tEcrPrgTec& prg = Table(cls);
    Empty(prg);
    AddRow(prg, values);
    return First(prg);
  }
  // The first record of the table as it stands.
  QByteArray First(tEcrPrgTec& prg) {
    const std::vector<QByteArray> blocks = Send(prg);
    // An empty table sends no block and gives words instead of hex, which a case can expect like
    // any record. Spaced hex takes three characters a byte, less the last space, and the tax
    // test's offsets such as 3 * 13 - 1 count on that.
    return blocks.empty() ? "no block" : Spaced(blocks[0].left(prg.PrgRecSize()));
  }
};

TEST_F(Tec1350Records, ARowGoesOutAsTheRegistersRecord) {
  struct Case {
    const char* cls;
    TValues values;
    const char* hex;
  };
  const QString none;
  // Numbers go out as decimal digits, two a byte, with the decimals fixed by the field: 12.5 is 12
  // 50 as a taxable amount but 12 50 00 as a percentage rate. An hour range that is not active
  // goes out as FF 00 even when its row holds a time.
  const Case cases[] = {
      {"tEcrPrgTec1350Cash", {{"Cash 1", 1.23}, {"Cash 2", 4567.89}}, "00 01 23 45 67 89 00 00 00"},
      {"tEcrPrgTec1350CaTax", {{"Taxable Amount", 12.5}}, "12 50"},
      {"tEcrPrgTec1350Clerk", {{"Number", 8}, {"Name", "ANN"}}, "00 08 0B 18 18 A9 A9 A9 A9 A9"},
      {"tEcrPrgTec1350HrRange", {}, "FF 00"},
      {"tEcrPrgTec1350HrRange", {{"Active", true}, {"Time", QTime(13, 30)}}, "13 30"},
      {"tEcrPrgTec1350HrRange", {{"Active", false}, {"Time", QTime(13, 30)}}, "FF 00"},
      {"tEcrPrgTec1350DP",
       {{"Code", 12}, {"Name", "MEAT"}, {"Price", 12.34}, {"Profit Rate", 25.5}, {"LC", 3}, {"GP", 15},
        {"TXBL1 DP", true}, {"Single Item", true}, {"HASH DP", true}},
       "12 89 03 15 00 25 50 00 12 34 17 0F 0B 1E A9 A9 A9 A9"},
      {"tEcrPrgTec1350DP", {{"Negative DP", true}, {"Food Stampable/GST TXBL", true}, {"Preset DP", true}},
       "00 70 00 00 00 00 00 00 00 00 A9 A9 A9 A9 A9 A9 A9 A9"},
      {"tEcrPrgTec1350FrCur", {{"Rate", 1.234567}}, "00 01 23 45 67"},
      {"tEcrPrgTec1350PrctRate", {{"Rate", 12.5}}, "12 50 00"},
      {"tEcrPrgTec1350Other",
       {{"ALDP", 1}, {"Food Stamp", 7}, {"Reg No", 123456}, {"VCPN", 1.5}, {"GST Rate", 1.5}},
       "01 00 00 00 00 00 07 12 34 56 01 50 00 01 50"},
      {"tEcrPrgTec1350SystemOpt", {{"Bit1", true}, {"Bit8", true}}, "81"},
      {"tEcrPrgTec1350PrtLine", {{"Name", "F/P"}}, "10 68 1A A9 A9 A9 A9 A9"},
      {"tEcrPrgTec1350DateTime",
       {{"Computer", 1}, {"Year", 2001}, {"Month", 2}, {"Day", 3}, {"Hour", 4}, {"Minute", 5}},
       "20 01 02 03 04 05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(FirstRecord(c.cls, c.values), c.hex);
  }
}

TEST_F(Tec1350Records, NewTablesHoldTheirDefaultRows) {
  struct Case {
    const char* cls;
    int rows;
    const char* first;  // the first record
  };
  // The clerk's A9 0D 16 01 is a space, C, L and 1, so the default names start with a space.
  const Case cases[] = {
      {"tEcrPrgTec1350Cash", 1, "00 00 00 00 00 00 00 00 00"},
      {"tEcrPrgTec1350Clerk", 8, "00 01 A9 0D 16 01 A9 A9 A9 A9"},
      {"tEcrPrgTec1350GP", 15, "01 E0 11 E0 1A 00 01 A9 A9"},
      {"tEcrPrgTec1350HrRange", 24, "FF 00"},
      {"tEcrPrgTec1350FrCur", 4, "00 00 00 00 00"},
      {"tEcrPrgTec1350Other", 1, "00 00 00 00 00 00 00 00 00 00 00 00 15 00 00"},
      {"tEcrPrgTec1350PrctRate", 2, "00 00 00"},
      {"tEcrPrgTec1350PrtLine", 25, "A9 A9 A9 A9 A9 A9 A9 A9"},
      {"tEcrPrgTec1350StrComMsg", 7, "A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9 A9"},
      {"tEcrPrgTec1350SystemOpt", 30, "00"},
      {"tEcrPrgTec1350DP", 0, "no block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    EXPECT_EQ(Table(c.cls).OpenTable().RecordCount(), c.rows);
    // First sends the table as it stands. FirstRecord would empty it and lose the default rows
    // under test.
    EXPECT_EQ(First(Table(c.cls)), c.first);
  }
  EXPECT_EQ(Rows(Table("tEcrPrgTec1350Clerk"), {"Number", "Name"}).last(), "8| CL8");
  EXPECT_EQ(Rows(Table("tEcrPrgTec1350GP"), {"Code", "Name"}).last(), "15|~G~P15");
}

TEST_F(Tec1350Records, TheClockGoesOutAsTheComputersUnlessTheRowSaysOtherwise) {
  // No seconds are sent, and 59 of them would show up as minute 06 if the time were rounded
  // instead of cut.
  now = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 59));
  // A new row takes the date it was made; "Computer" is left empty.
  TTable& clock = Table("tEcrPrgTec1350DateTime").OpenTable();
  EXPECT_EQ(clock.FieldByName("Year").AsInteger(), 2001);
  EXPECT_TRUE(clock.FieldByName("Computer").IsNull());
  // After this move, a date kept from when the table was made would show as 2001 instead of 2021.
  now = now.addYears(20);
  // An empty "Computer" and a 0 both send the computer's time, and the row's 1999 is ignored.
  for (const QVariant& computer : {QVariant(), QVariant(0)}) {
    EXPECT_EQ(FirstRecord("tEcrPrgTec1350DateTime", {{"Computer", computer}, {"Year", 1999}}), "20 21 02 03 04 05");
  }
  EXPECT_EQ(FirstRecord("tEcrPrgTec1350DateTime", {{"Computer", 1}, {"Year", 1999}, {"Month", 12}, {"Day", 31},
                                                  {"Hour", 23}, {"Minute", 59}}),
            "19 99 12 31 23 59");
}

TEST_F(Tec1350Records, TheTaxBracketsGoOutAsFarAsATaxReachesAndFFFFBeyond) {
  // The tax record is 32 bytes of settings followed by 64 brackets of two bytes, 160 in all.
  const QByteArray unreached = Spaced(QByteArray(128, '\xFF'));
  // The new table: no tax reaches a bracket.
  EXPECT_EQ(First(Table("tEcrPrgTec1350Tax")), Spaced(QByteArray(32, '\0')) + ' ' + unreached);
  EXPECT_EQ(Rows(Table("tEcrPrgTec1350Tax"), {"Data1", "Data64", "Tax 1A"}), QStringList{"255|255|False"});
  // A tax reaches (End - 30) / 2 + Increase brackets, and the largest of the three taxes decides.
  // Here that is (50 - 30) / 2 + 3 = 13, while the new table's zero ends give a negative reach and
  // so no bracket.
  TValues tax1{{"Tax 1A", true}, {"Tax 1A End", 50}, {"Tax 1B Increase", 3}, {"Tax 1B Cycle", 0.25},
               {"Tax 1 % Rate", 8.25}};
  // Bracket k holds k cents, so the bytes sent name their bracket. All 64 are filled, so an FF FF
  // can only come from the reach and not from an empty field.
  for (int k = 1; k <= 64; ++k) tax1.emplace_back(QStringLiteral("Data%1").arg(k), k / 100.0);
  const QByteArray record = FirstRecord("tEcrPrgTec1350Tax", tax1);
  // The end 50 goes out in binary, as hex 32, behind the 24 of a tax that is on. Cycle, increase
  // and rate follow as decimal digits: 00 25, 00 03 and 08 25 00.
  EXPECT_EQ(record.left(3 * 13 - 1), "00 00 00 00 24 32 00 25 00 03 08 25 00");
  // Brackets 1 to 13, then FF FF.
  EXPECT_EQ(record.mid(3 * 32, 3 * 4 - 1), "00 01 00 02");
  // Bracket 13 starts at byte 32 + 2 * 12 = 56.
  EXPECT_EQ(record.mid(3 * (32 + 24), 3 * 4 - 1), "00 13 FF FF");
  EXPECT_EQ(tEcrPrgTec1350Tax::BracketLimit(Table("tEcrPrgTec1350Tax").OpenTable(), 1), 13);

  // Tax 2A off sends nothing of its start and end; tax 3's reach counts too.
  const QByteArray two = FirstRecord("tEcrPrgTec1350Tax", {{"Tax 2A", false}, {"Tax 2A Start", 9}, {"Tax 2A End", 99},
                                                           {"Tax 3A", true}, {"Tax 3A Start", 300}, {"Tax 3A End", 40},
                                                           {"Tax 3B Increase", 20}, {"Tax 3 % Rate", 12.5}});
  EXPECT_EQ(two.left(3 * 4 - 1), "00 00 24 2C") << "a start past a byte goes as its low 8 bits";
  EXPECT_EQ(two.mid(3 * 13, 3 * 2 - 1), "00 00");
  // Tax 3's end 40 is hex 28. Its reach is (40 - 30) / 2 + 20 = 25 brackets, fewer than tax 2's
  // 34, so tax 2 sets the limit checked last.
  EXPECT_EQ(two.mid(3 * 22, 3 * 2 - 1), "24 28");
  EXPECT_EQ(two.mid(3 * 28, 3 * 3 - 1), "12 50 00");
  // Tax 2's end reaches (99 - 30) / 2 = 34 brackets although it is off.
  EXPECT_EQ(two.mid(3 * (32 + 2 * 33), 3 * 4 - 1), "00 00 FF FF");
}

TEST_F(Tec1350Records, ReceivedRecordsFillTheirRowsAndGoBackAsTheyCame) {
  struct Case {
    const char* cls;
    QByteArray record;
    const char* field;
    const char* value;
  };
  // Taxes 1 to 3 reach 7, 8 and 9 - 30 over 2 plus 10, 20 and 30: 20 brackets.
  QByteArray brackets;
  for (int k = 1; k <= 20; ++k) brackets += QByteArray::fromHex("00") + char(((k / 10) << 4) | k % 10);
  // 44 unreached brackets complete the 128 bytes. Read as nibbles, FF is 15 * 10 + 15 = 165, so FF
  // FF is 165 * 100 + 165 = 16665 cents, the 166.65 expected of Data21.
  brackets += QByteArray(88, '\xFF');
  // The clerk's backslash arrives as 40 because the other backslash byte, 68, would go back as 40
  // and break the comparison.
  const Case cases[] = {
      {"tEcrPrgTec1350Cash", QByteArray::fromHex("000123456789999999"), "Cash 3", "9999.99"},
      {"tEcrPrgTec1350Clerk", QByteArray::fromHex("00071017102340A3A9A9"), "Name", "FMFY\\\u00E9  "},
      {"tEcrPrgTec1350Clerk", QByteArray::fromHex("0007A9A9A9A9A9A9A9A9"), "Name", "        "},
      {"tEcrPrgTec1350GP", QByteArray::fromHex("10100B0C0D0E0F1011"), "Code", "10"},
      {"tEcrPrgTec1350HrRange", QByteArray::fromHex("FF00"), "Active", "False"},
      {"tEcrPrgTec1350HrRange", QByteArray::fromHex("1330"), "Time", "13:30:00"},
      {"tEcrPrgTec1350DP", QByteArray::fromHex("99FF99990099999999990B0C0D0E0F101112"), "HASH DP", "True"},
      {"tEcrPrgTec1350Other", QByteArray::fromHex("010203040506071234560150150150"), "GST Rate", "1.5"},
      {"tEcrPrgTec1350SystemOpt", QByteArray::fromHex("A5"), "Bit6", "True"},
      {"tEcrPrgTec1350Tax", QByteArray::fromHex("2405240624070010001008250024080020002012500024090030003099999900") + brackets,
       "Tax 2A End", "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    tEcrPrgTec& prg = Table(c.cls);
    Receive(prg, {Received1350(c.record)});
    EXPECT_EQ(Rows(prg, {c.field}), QStringList{QString::fromUtf8(c.value)});
    // Only one field is read above, so sending the whole record again is what covers the others.
    EXPECT_EQ(SentRecords(prg), Spaced(c.record));
  }
  // An FF FF bracket reads as its nibbles do, and goes back as FF FF while no tax reaches it.
  EXPECT_EQ(Rows(Table("tEcrPrgTec1350Tax"), {"Data3", "Data21", "Tax 1A", "Tax 1B Increase", "Tax 3 % Rate"}),
            QStringList{"0.03|166.65|True|10|99.9999"});
}

}  // namespace
