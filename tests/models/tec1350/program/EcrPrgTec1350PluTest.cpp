// The 1350's PLU file with its sale prices, the price change list built
// before each send, and the preset keys' PLU codes.
#include "Tec1350PrgTest.h"

namespace {

// The tests move now, which serves as the current time both for deciding which sale lists are
// active and for the "DtModified" stamps.
class Tec1350Plu : public Tec1350PrgTest {
protected:
  Tec1350Plu() { MakeModel<tEcrPrgTec1350PLUSale, tEcrPrgTec1350PLU, tEcrPrgTec1350PLUPrice, tEcrPrgTec1350PLUPreset>(); }

  tEcrPrgTec1350PLU& Plu() { return Prg<tEcrPrgTec1350PLU>(); }
  tEcrPrgTec1350PLUPrice& Changes() { return Prg<tEcrPrgTec1350PLUPrice>(); }
  // The list counts as active between begin and end. Its items are packed into a single byte
  // field, with their prices as text such as "$1.99".
  void AddList(int number, const QDateTime& begin, const QDateTime& end, const QList<TSaleItem>& items) {
    TTable& lists = Prg<tEcrPrgTec1350PLUSale>().OpenTable();
    lists.Append();
    lists.FieldByName("List Num").SetAsInteger(number);
    lists.FieldByName("List Begin Date").SetAsDateTime(begin);
    lists.FieldByName("List End Date").SetAsDateTime(end);
    lists.FieldByName("List Items").SetAsBytes(WriteSaleItems(items));
    lists.Post();
  }
  // The caller gives "DtModified" because the change list picks its PLUs by it.
  void AddPlu(int code, double price, const QDateTime& modified) {
    AddRow(Plu(), {{"Code", code}, {"Name", "ITEM"}, {"Price", price}, {"DtModified", modified}});
  }
  // A missing code is reported without stopping the test, since a fatal assertion cannot be used
  // in a function that returns a value.
  QDateTime Modified(int code) {
    TTable& table = Plu().OpenTable();
    EXPECT_TRUE(table.FindKey({code}));
    return table.FieldByName("DtModified").AsDateTime();
  }
};

TEST_F(Tec1350Plu, ARowGoesOutAsTheRegistersRecordAndComesBackAsChanged) {
  Empty(Plu());
  AddRow(Plu(), {{"Code", 1234}, {"Link Dept", 12}, {"Name", "COFFEE"}, {"Preset", true}, {"Split Price", true},
                 {"Price", 9999.99}, {"Split Price Qn", 3}});
  // The flag byte C0 is 80 for Preset plus 40 for Split Price, and 9999.99 uses all six price
  // digits.
  const QByteArray record = "12 34 12 0D 19 10 10 0F 0F A9 A9 A9 A9 A9 A9 C0 99 99 99 03";
  EXPECT_EQ(SentRecords(Plu()), record);
  // Three days on, a stamp equal to now can only come from the receive, although PLU 1234 was in
  // the table before it.
  now = now.addDays(3);
  Receive(Plu(), {Received1350(QByteArray::fromHex(record))});
  EXPECT_EQ(Rows(Plu(), {"Code", "Name", "Price", "Split Price", "Preset"}), QStringList{"1234|COFFEE      |9999.99|True|True"});
  EXPECT_EQ(Modified(1234), now);
  EXPECT_EQ(Plu().OpenTable().FieldByName("DtAdded").AsDateTime(), now);
  EXPECT_EQ(SentRecords(Plu()), record);
}

TEST_F(Tec1350Plu, APluOnAnActiveSaleListGoesOutAtItsSalePrice) {
  struct Case {
    const char* what;
    QDateTime at;
    std::vector<std::pair<int, const char*>> lists;  // number and sale price of PLU 12, active
    const char* price;
    QDateTime stamp;  // "DtModified" after the send
  };
  const QDateTime before(QDate(2024, 5, 1), QTime(9, 0));
  const QDate day(2024, 5, 6);
  // A sale price stamps the PLU five minutes ahead with the seconds dropped: 14:07:31 gives 14:12,
  // and 23:57:10 gives 00:02 the next day. Without a sale the stamp stays as it was.
  const Case cases[] = {
      {"on sale", {day, QTime(14, 7, 31)}, {{1, "$1.99"}}, "00 01 99", {day, QTime(14, 12)}},
      {"built just before midnight", {day, QTime(23, 57, 10)}, {{1, "$1.99"}}, "00 01 99",
       {day.addDays(1), QTime(0, 2)}},
      {"the lower list number wins", {day, QTime(10, 0)}, {{2, "$0.99"}, {1, "$1.49"}}, "00 01 49", {day, QTime(10, 5)}},
      {"no active list", {day, QTime(10, 0)}, {}, "00 02 50", before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now = c.at;
    Empty(Prg<tEcrPrgTec1350PLUSale>());
    // These lists run from a day before now to a day after, so they are active. The ended list
    // added next has number 0 and would win as the lowest if its end date were not checked.
    for (const auto& [number, price] : c.lists)
      AddList(number, now.addDays(-1), now.addDays(1), {{"12", "COLA", "$2.50", price}});
    // A list that has ended gives no price.
    AddList(0, now.addDays(-9), now.addDays(-2), {{"12", "COLA", "$2.50", "$0.01"}});
    Empty(Plu());
    AddPlu(12, 2.5, before);
    // The price follows two bytes of code, one of department, twelve of name and one of flags, so
    // it starts at byte 16.
    EXPECT_EQ(SentRecords(Plu()).mid(3 * 16, 3 * 3 - 1), c.price);
    EXPECT_EQ(Modified(12), c.stamp);
  }
}

TEST_F(Tec1350Plu, ThePriceChangeListHoldsThePlusChangedSinceBothSendsAndThoseOnSale) {
  const QDateTime pluSent = now.addDays(-2), listSent = now.addDays(-1);
  Empty(Plu());
  AddPlu(1, 1.00, pluSent.addSecs(-60));   // before both sends
  AddPlu(2, 2.00, listSent.addSecs(-60));  // after the PLU file, before the list
  AddPlu(3, 3.00, listSent);               // at the last send: taken
  AddPlu(4, 4.00, now);                    // after both
  AddPlu(5, 5.00, pluSent.addSecs(-60));   // unchanged, but on sale
  AddList(1, now.addDays(-1), now.addDays(1), {{"5", "ITEM", "$5.00", "$4.25"}});

  // A list never sent, of a PLU file never sent, takes every PLU.
  Changes().BuildChangeList();
  EXPECT_EQ(Rows(Changes(), {"Code", "Price"}), (QStringList{"1|1", "2|2", "3|3", "4|4", "5|4.25"}));

  // With both times set, the later one is the cutoff. PLU 2 changed after the PLU file went out
  // but before the list did, so it drops out, while PLU 3, changed exactly at the list's send,
  // stays in.
  Plu().SetLastSnt(EcrClock::FromQt(pluSent));
  Changes().SetLastSnt(EcrClock::FromQt(listSent));
  now = now.addSecs(30);
  Changes().BuildChangeList();
  EXPECT_EQ(Rows(Changes(), {"Code", "Price"}), (QStringList{"3|3", "4|4", "5|4.25"}));
  // A change record is five bytes, two of code and three of price, so PLU 5 at 4.25 is 00 05 00 04
  // 25.
  EXPECT_EQ(SentRecords(Changes()), "00 03 00 03 00 00 04 00 04 00 00 05 00 04 25");
  // The PLU on sale counts as changed five minutes past the build's minute.
  EXPECT_EQ(Modified(5), QDateTime(now.date(), QTime(14, 13)));
  // Once sent, the list counts from when it was built.
  Changes().MarkSent();
  // A millisecond either way is allowed because the time has been through EcrClock's conversion.
  EXPECT_LE(std::abs(EcrClock::ToQt(Changes().LastSnt()).msecsTo(now)), 1);
}

// --- the preset keys' PLU codes ---

std::vector<QByteArray> PresetBlocks(const std::vector<int>& counts, int first = 1) {
  std::vector<QByteArray> blocks;
  int code = first;
  for (int count : counts) {
    QByteArray records;
    // The code runs on from block to block. It takes two bytes of two decimal digits each, 1258 as
    // 12 58, so it must stay below 10000.
    for (int i = 0; i < count; ++i, ++code)
      records += char(((code / 1000) << 4) | (code / 100 % 10)) + QByteArray(1, char(((code / 10 % 10) << 4) | code % 10));
    blocks.push_back(Tec1350PrgTest::Received1350(records));
  }
  return blocks;
}

TEST_F(Tec1350Plu, PresetCodesFillTheRowsInArrivalOrderAndKeepTheKeysLooks) {
  auto& preset = Prg<tEcrPrgTec1350PLUPreset>();
  TTable& table = preset.OpenTable();
  ASSERT_EQ(table.RecordCount(), 258);
  ASSERT_TRUE(table.FindKey({5}));
  table.Edit();
  table.FieldByName("Title").SetAsString("COLA");
  table.FieldByName("Color").SetAsInteger(255);
  table.Post();

  // The 258 codes arrive as 116, 116 and 26. Starting at 1001 keeps code and number apart, so key
  // 5 getting 1005 shows that a code is matched by its place.
  Receive(preset, PresetBlocks({116, 116, 26}, 1001));
  const QStringList rows = Rows(preset, {"Number", "Code", "Title", "Color", "FontName", "FontSize"});
  ASSERT_EQ(rows.size(), 258);
  EXPECT_EQ(rows.at(0), "1|1001||16777215|Arial|8");
  EXPECT_EQ(rows.at(4), "5|1005|COLA|255|Arial|8");
  EXPECT_EQ(rows.at(257), "258|1258||16777215|Arial|8");
  // Sent back 111 a block.
  std::vector<QByteArray> sent;
  EXPECT_EQ(SendLengths(preset, &sent), (std::vector<int>{222, 222, 72}));
  QByteArray records;
  // The loop runs once, over a single block of all 258 codes, and strips the 25 bytes in front and
  // the 3 behind to leave the bare records.
  for (const QByteArray& b : PresetBlocks({258}, 1001)) records = b.mid(25, b.size() - 28);
  EXPECT_EQ(sent[0] + sent[1] + sent[2], records);
}

TEST_F(Tec1350Plu, APresetCodeWithNoRowOfItsNumberMakesThatRow) {
  auto& preset = Prg<tEcrPrgTec1350PLUPreset>();
  TTable& table = preset.OpenTable();
  // Rows 100 to 258 gone; the cursor stays on a row the codes must not touch.
  while (table.RecordCount() > 99) {
    // Deleting from the end leaves exactly numbers 1 to 99.
    table.Last();
    table.Delete();
  }
  ASSERT_EQ(table.RecordCount(), 99);
  table.First();
  Receive(preset, PresetBlocks({116, 116, 26}, 2001));
  const QStringList rows = Rows(preset, {"Number", "Code", "Color", "FontName", "FontSize"});
  ASSERT_EQ(rows.size(), 258);
  EXPECT_EQ(rows.at(0), "1|2001|16777215|Arial|8");
  EXPECT_EQ(rows.at(98), "99|2099|16777215|Arial|8");
  // Number 100 is the first row the receive had to make, and it gets the same default looks as the
  // rows that were there.
  EXPECT_EQ(rows.at(99), "100|2100|16777215|Arial|8");
  EXPECT_EQ(rows.at(257), "258|2258|16777215|Arial|8");
}

}  // namespace
