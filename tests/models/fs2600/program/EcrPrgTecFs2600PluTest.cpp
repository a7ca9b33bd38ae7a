// The Fs2600's PLU file: its record both ways, its blocks, and the sale
// price that stands in for "Price 1" with the stamp it leaves.
#include "Fs2600PrgTest.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

const QDateTime kMorning(QDate(2024, 5, 6), QTime(10, 58, 41));

// Both tables share one model because a PLU row's send looks for its sale price in the sale lists.
// The clock is replaced by the member now, so a test moves time by assigning to it.
class Fs2600Plu : public Fs2600PrgTest {
protected:
  Fs2600Plu() {
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
    MakeModel<tEcrPrgTecFs2600PLUSale, tEcrPrgTecFs2600PLU>();
  }
  // The clock is shared by the whole program, and the lambda set in the constructor holds this
  // fixture's address. Putting the real clock back keeps later calls from reading a destroyed
  // object.
  ~Fs2600Plu() override { tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); }; }

  tEcrPrgTecFs2600PLU& Plu() { return Prg<tEcrPrgTecFs2600PLU>(); }
  void AddList(int number, const QDateTime& begin, const QDateTime& end, const QByteArray& items) {
    TTable& lists = Prg<tEcrPrgTecFs2600PLUSale>().OpenTable();
    lists.Append();
    lists.FieldByName("List Num").SetAsInteger(number);
    lists.FieldByName("List Begin Date").SetAsDateTime(begin);
    lists.FieldByName("List End Date").SetAsDateTime(end);
    // A null byte array leaves the field unset, which is how a test makes a list without items.
    if (!items.isNull()) lists.FieldByName("List Items").SetAsBytes(items);
    lists.Post();
  }
  static QByteArray Items(const QList<TSaleItem>& items) { return WriteSaleItems(items); }
  void AddPlu(int code, double price, const QDateTime& modified) {
    AddRow(Plu(), {{"PLU Code", code}, {"Price 1", price}, {"DtModified", modified}});
  }
  // "Price 1" of every sent record, in cents, in row order.
  std::vector<int64_t> SentPrices() {
    std::vector<int64_t> prices;
    for (const QByteArray& block : Send(Plu()))
      for (int at = 0; at + 67 <= block.size(); at += 67) {
        // Price 1 begins at byte 24 of the 67, after 7 bytes of code, 16 of name and 1 of
        // department. Its three BCD bytes are moved to the front of an empty block and read from
        // there: 00 02 50 gives 250.
        TEcrBlock buffer{};
        for (int i = 0; i < 3; ++i) buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(block.at(at + 24 + i));
        prices.push_back(Plu().BcdNumFromBuf(buffer, 0, 3, false));
      }
    return prices;
  }
  QDateTime Modified(int code) {
    TTable& table = Plu().OpenTable();
    EXPECT_TRUE(table.FindKey({code}));
    return table.FieldByName("DtModified").AsDateTime();
  }

  QDateTime now = kMorning;
};

TEST_F(Fs2600Plu, ARowGoesOutAsTheRegistersRecord) {
  const QByteArray record = FirstRecord(
      Plu(), {{"PLU Code", 1234567}, {"PLU Name", "COFFEE"}, {"Link Dept", 12}, {"Price 1", 2.5}, {"Price 2", 4.5},
              {"Price 5", 9999.99}, {"Menu Table1", 3}, {"Menu Table5", 99}, {"Stock", true}, {"Lock", true},
              {"Scale Entry", true}, {"Code Shift", true}, {"Preset 2", true}, {"Status 1 Tax 1", true},
              {"Status 2 Tax 4", true}, {"PLU Group", 7}, {"Set Menu", 8}, {"Tare", 9}, {"Unit Wght", 10},
              {"Stock Qty", -12.5}, {"Min. Stock", 3.25}});
  // Prices go out in cents, 2.5 as 000250. The two quantities at the end carry two decimals and
  // close with a sign digit, D for minus and C for plus: -12.5 is 0001250D and 3.25 is 0000325C.
  EXPECT_EQ(record, Spaced("00000001234567"
                           "434F4646454520202020202020202020"
                           "12"
                           "000250" "000450" "000000" "000000" "999999"
                           "0300000099"
                           "41" "11" "02" "01" "08"
                           "07" "00" "08" "0000000000" "09" "10"
                           "0001250D" "0000325C"));
}

TEST_F(Fs2600Plu, AReceivedRecordFillsEveryFieldAndStampsTheRow) {
  // This is the record of the send test, except that the byte after the PLU group and the five
  // after the set menu hold FF instead of zeros. They must not disturb the fields around them.
  const QByteArray record = QByteArray::fromHex(
      "00000001234567" "434F4646454520202020202020202020" "12" "000250" "000450" "000000" "000000" "999999"
      "0300000099" "41" "11" "02" "01" "08" "07" "FF" "08" "FFFFFFFFFF" "09" "10" "0001250D" "0000325C");
  Receive(Plu(), {Received(true, record)});
  EXPECT_EQ(Rows(Plu(), {"PLU Code", "PLU Name", "Link Dept", "Price 1", "Price 2", "Price 5", "Menu Table1",
                         "Menu Table5", "Stock", "SI 1", "Lock", "Scale Entry", "Code Shift", "Preset 2",
                         "Status 1 Tax 1", "Status 2 Tax 4", "PLU Group", "Set Menu", "Tare", "Unit Wght", "Stock Qty",
                         "Min. Stock"}),
            QStringList{"1234567|COFFEE          |12|2.5|4.5|9999.99|3|99|True|False|True|True|True|True|True|True|7|8|9|10|-12.5|3.25"});
  TTable& table = Plu().OpenTable();
  table.First();
  EXPECT_EQ(table.FieldByName("DtModified").AsDateTime(), now);
  EXPECT_EQ(table.FieldByName("DtAdded").AsDateTime(), now);
  EXPECT_EQ(table.FieldByName("DtDeleted").AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_F(Fs2600Plu, SevenRowsGoOutInBlocksOfTwoThreeAndTwo) {
  for (int code = 1; code <= 7; ++code) AddPlu(code, 1, kMorning);
  // The first block takes one record less than the full block after it, and the last takes the
  // rest.
  EXPECT_EQ(SendLengths(Plu()), (std::vector<int>{2 * 67, 3 * 67, 2 * 67}));
}

TEST_F(Fs2600Plu, ThePriceOfTheFirstActiveListStandsInAndTheRowIsStamped) {
  const QDateTime before = kMorning.addDays(-3);
  AddList(2, kMorning.addDays(-1), kMorning, Items({{"5", "Tea", "$1.00", "$0.50"}}));  // ends just now
  AddList(1, kMorning.addDays(-1), kMorning.addDays(1),
          Items({{"1", "Cake", "$3.00", "$1.999"}, {"5", "Tea", "$1.00", "$0.70"}}));
  AddList(3, kMorning.addDays(-2), kMorning.addSecs(-1), Items({{"2", "Bun", "$1.00", "$0.10"}}));  // ended
  AddList(4, kMorning.addSecs(1), kMorning.addDays(1), Items({{"2", "Bun", "$1.00", "$0.20"}}));   // not begun
  AddList(5, kMorning.addDays(-1), kMorning.addDays(1), QByteArray());                             // no items
  AddList(6, kMorning.addDays(-1), kMorning.addDays(1), Items({{"6", "Jam", "$1.00", "$0.30"}}));
  for (int code : {1, 2, 5, 6, 7}) AddPlu(code, 2.5, before);
  // Code 1 sends 199 because 1.999 is cut, not rounded to 200. Code 5 takes 70 from list 1, not 50
  // from list 2. Code 6 is found in list 6 although list 5 has no items, and codes 2 and 7 send
  // their own 2.50.
  EXPECT_EQ(SentPrices(), (std::vector<int64_t>{199, 250, 70, 30, 250}));
  // 10:58:41 plus five minutes is 11:03:41, and the seconds are dropped. Just the rows that sent a
  // sale price get this stamp.
  const QDateTime stamp(kMorning.date(), QTime(11, 3));
  for (int code : {1, 5, 6}) EXPECT_EQ(Modified(code), stamp) << code;
  for (int code : {2, 7}) EXPECT_EQ(Modified(code), before) << code;
  TTable& table = Plu().OpenTable();
  table.FindKey({1});
  EXPECT_DOUBLE_EQ(table.FieldByName("Price 1").AsFloat(), 2.5) << "the stored price stays";
}

TEST_F(Fs2600Plu, TheSaleStampIsTheMinuteFiveMinutesOn) {
  // The later cases cross midnight and the turn of the year: 23:56:10.500 becomes 00:01 of the
  // next day, without seconds or milliseconds.
  struct {
    QDateTime now;
    QDateTime stamp;
  } const cases[] = {
      {kMorning, QDateTime(kMorning.date(), QTime(11, 3))},
      {QDateTime(QDate(2024, 5, 6), QTime(23, 56, 10, 500)), QDateTime(QDate(2024, 5, 7), QTime(0, 1))},
      {QDateTime(QDate(2024, 12, 31), QTime(23, 57)), QDateTime(QDate(2025, 1, 1), QTime(0, 2))},
  };
  for (const auto& c : cases) EXPECT_EQ(tEcrPrgTecFs2600PLU::SaleStamp(c.now), c.stamp) << c.now.toString().toStdString();
  // The clock reads this member at each call, so the send below stamps its row across midnight
  // too.
  now = QDateTime(QDate(2024, 5, 6), QTime(23, 56, 10));
  AddList(1, now.addDays(-1), now.addDays(1), Items({{"4", "Tea", "$1.00", "$0.50"}}));
  AddPlu(4, 1, kMorning);
  EXPECT_EQ(SentPrices(), (std::vector<int64_t>{50}));
  EXPECT_EQ(Modified(4), QDateTime(QDate(2024, 5, 7), QTime(0, 1)));
}

TEST_F(Fs2600Plu, ASalePriceThatIsNoNumberEndsTheSend) {
  AddList(1, kMorning.addDays(-1), kMorning.addDays(1), Items({{"4", "Tea", "$1.00", "$half"}}));
  AddPlu(4, 1, kMorning);
  // The dollar sign is taken off first, which is why the message quotes 'half'. The failed
  // conversion must arrive as a pack error that carries the reason in its text; an exception of an
  // unrelated type would escape the catch and fail the test.
  try {
    Plu().WriteSendFile(work.File(), true);
    FAIL() << "the send file was written";
  } catch (const EEcrPrgPackError& e) {
    EXPECT_TRUE(e.Message().startsWith("Got Exception Converting Data, Aborting")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("'half' is not a valid floating point value")) << e.Message().toStdString();
  }
  // A send that breaks off must leave the row's old stamp, though its code was found in an active
  // list.
  EXPECT_EQ(Modified(4), kMorning);
}

}  // namespace
