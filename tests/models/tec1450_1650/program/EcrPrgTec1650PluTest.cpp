// The PLU tables of the Fs1650 and Ma1650: records byte for byte, the sale
// price and its stamp, the received rows.

#include "Tec1650Test.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"

namespace {

// Measures what the PLU tables of both models put into a send and store from a receive, against
// the fixture's clock, now. Each test first makes a model or a single table, fills in rows and
// sale lists, then sends or receives and compares bytes and rows. A send looks each PLU up in the
// sale lists active at now; a match replaces the preset price in the record and moves the row's
// DtModified ahead of now. So the lists must be in place before the send, and the stamp is read
// after it.
class EcrPrgTec1650Plu : public Tec1650Test {
public:
  // A sale list of the model, from Begin to End, with the blob Items.
  void AddSaleList(int number, const QDateTime& begin, const QDateTime& end, const QByteArray& items) {
    // The list goes into the sale table of the current model, so MakeModel must have been given
    // tEcrPrgTecPLUSale before this is called.
    TTable& lists = Prg<tEcrPrgTecPLUSale>().OpenTable();
    lists.Append();
    lists.FieldByName("List Num").SetAsInteger(number);
    lists.FieldByName("List Name").SetAsString(QStringLiteral("LIST %1").arg(number));
    lists.FieldByName("List Begin Date").SetAsDateTime(begin);
    lists.FieldByName("List End Date").SetAsDateTime(end);
    lists.FieldByName("List Items").SetAsBytes(items);
    lists.Post();
  }
  // Makes a blob of one item. Name and ordinary price are fixed, as the tests using it vary only
  // the code to be matched and the sale price.
  static QByteArray Items(const QString& code, const QString& salePrice) {
    return WriteSaleItems({{code, QStringLiteral("BANANAS"), QStringLiteral("$0.59"), salePrice}});
  }
  QDateTime Stamp(tEcrPrg& plu) {
    TTable& table = plu.OpenTable();
    TField& stamp = table.FieldByName("DtModified");
    // An empty DtModified is returned as a null QDateTime, so a row without a stamp is not
    // mistaken for one with a date.
    return stamp.IsNull() ? QDateTime() : stamp.AsDateTime();
  }
};

// 47 bytes: seven of BCD code, sixteen of name padded with spaces, one of department, three of
// price in cents, then flags and the rest. The price therefore starts at byte 24, and 1.99 is 00
// 01 99. Five flags share 42 and 86, and Tax 1 with Tax 3 gives 05, bits 0 and 2.
const char kFsRecord[] =
    "00000000004011" "42414E414E4153202020202020202020" "12" "000199" "42" "86" "05" "000000" "02" "12" "0000" "03"
    "05" "0000000000000000";
// The same length and the same place for the price, but the Unit Price (00 12 34), Link-PLU (07)
// and MandM (C8) stand where the Fs1650 record has zeros. The C8 before the tax byte is a flag
// byte and has nothing to do with MandM.
const char kMaRecord[] =
    "00000000004011" "42414E414E4153202020202020202020" "12" "000199" "81" "C8" "02" "001234" "02" "12" "07" "C8" "03"
    "11" "0000000000000000";

// The code is given as a double because seven BCD bytes hold up to 14 digits, too many for an int,
// while a double still keeps them exact.
const TValues kFsValues = {{"PLU Code", 4011.0},    {"PLU Name", "BANANAS"},  {"Link-Dept", 12},
                           {"Preset Price", 1.99},  {"SI 1", true},           {"Lock", true},
                           {"Modifier PLU", true},  {"Comp Mod Entry", true}, {"Price Status", true},
                           {"Tax 1", true},         {"Tax 3", true},          {"Whole Pkg Qty", 2},
                           {"PLU Grp", 12},         {"Tare No", 3},           {"Unit Weight Code", 5}};
// Number has no bytes in kMaRecord. It is part of the row only; on a receive it comes from the
// record's place.
const TValues kMaValues = {{"PLU Code", 4011.0},   {"PLU Name", "BANANAS"}, {"Link-Dept", 12},
                           {"Preset Price", 1.99}, {"Quantity Entry", true}, {"Delete", true},
                           {"Tax Symbol", true},   {"Age Limit 1", true},    {"Price Status", true},
                           {"Tax 2", true},        {"Unit Price", 12.34},    {"Whole Pkg Qty", 2},
                           {"PLU Grp", 12},        {"Link-PLU", 7},          {"MandM", 200},
                           {"Tare No", 3},         {"Unit Weight Code", 11}, {"Number", 1}};

}  // namespace

TEST_F(EcrPrgTec1650Plu, RecordsAreWrittenByteForByte) {
  MakeModel<tEcrPrgTecFs1650PLU, tEcrPrgTecMa1650PLU>();
  EXPECT_EQ(Record(Prg<tEcrPrgTecFs1650PLU>(), kFsValues), Spaced(kFsRecord));
  // MandM is one binary byte (200 is C8), PLU Grp BCD (12 is 12).
  EXPECT_EQ(Record(Prg<tEcrPrgTecMa1650PLU>(), kMaValues), Spaced(kMaRecord));
}

TEST_F(EcrPrgTec1650Plu, ReceivedRecordsReadBackEveryField) {
  MakeModel<tEcrPrgTecFs1650PLU, tEcrPrgTecMa1650PLU>();
  auto& fs = Prg<tEcrPrgTecFs1650PLU>();
  Receive(fs, {Received(true, QByteArray::fromHex(kFsRecord))});
  // The name comes back with its padding, sixteen characters in all. SI 2 is listed although the
  // record leaves it clear, to show that an unset bit reads as False and does not follow its
  // neighbour.
  EXPECT_EQ(Rows(fs, {"PLU Code", "PLU Name", "Link-Dept", "Preset Price", "SI 1", "SI 2", "Lock", "Modifier PLU",
                      "Comp Mod Entry", "Price Status", "Tax 1", "Tax 3", "PLU Grp", "Unit Weight Code"}),
            QStringList{"4011|BANANAS         |12|1.99|True|False|True|True|True|True|True|True|12|5"});
  auto& ma = Prg<tEcrPrgTecMa1650PLU>();
  Receive(ma, {Received(true, QByteArray::fromHex(kMaRecord))});
  EXPECT_EQ(Rows(ma, {"PLU Code", "Number", "Preset Price", "Unit Price", "MandM", "Link-PLU", "Delete", "Age Limit 1",
                      "Age Limit 2", "Tax 2", "Unit Weight Code"}),
            QStringList{"4011|1|1.99|12.34|200|7|True|True|False|True|11"});
  TTable& table = ma.OpenTable();
  EXPECT_EQ(table.FieldByName("DtModified").AsDateTime(), now);
  EXPECT_EQ(table.FieldByName("DtAdded").AsDateTime(), now);
  // DtDeleted reads as midnight of 30 December 1899, day zero of OLE dates, so a received row
  // carries no real deletion time.
  EXPECT_EQ(table.FieldByName("DtDeleted").AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST_F(EcrPrgTec1650Plu, MaRowsAreNumberedByTheirPlaceInTheRegistersFile) {
  auto& ma = Make<tEcrPrgTecMa1650PLU>();
  // Builds count blank records with consecutive codes. The code goes into the last of the seven
  // BCD bytes as a plain number, so it must stay below 10: a 10 would be written as 0A, which is
  // no BCD digit pair.
  auto records = [](int first, int count) {
    QByteArray bytes;
    for (int code = first; code < first + count; ++code) {
      QByteArray record(47, '\0');
      record[6] = char(code);
      record.replace(7, 16, QByteArray(16, ' '));
      bytes += record;
    }
    return bytes;
  };
  // Block 1 is full with five records, so block 2 starts at place 6 and its third record is at 5 +
  // 3 = 8. Code and Number agree only because the codes were given out in file order.
  Receive(ma, {Received(true, records(1, 5)), Received(false, records(6, 3))});
  EXPECT_EQ(Rows(ma, {"PLU Code", "Number"}), (QStringList{"1|1", "2|2", "3|3", "4|4", "5|5", "6|6", "7|7", "8|8"}))
      << "the third record of block 2 is PLU 8";
}

TEST_F(EcrPrgTec1650Plu, APluOnAnActiveSaleListGoesAtItsSalePriceExactToTheCent) {
  // Each case runs on both models against the same list. The pairs of preset and sale price
  // differ, so the price bytes alone tell which of the two was sent.
  struct TCase {
    double preset;
    QByteArray items;  // of one list active now; empty for none
    const char* price;
    bool stamped;
  };
  const TCase cases[] = {
      {0.59, Items("4011", "$1.99"), "00 01 99", true},
      {9999.99, {}, "99 99 99", false},
      {0.59, Items("4011", "$9,999.99"), "99 99 99", true},
      // A fraction of a cent is cut, not rounded.
      {0.59, Items("4011", "$1.999"), "00 01 99", true},
      // An item cut short has no sale price: no match.
      {1.50, QByteArray("1\r\n4011\r\nBANANAS\r\n$0.59\r\n"), "00 01 50", false},
      {1.50, Items("4012", "$1.99"), "00 01 50", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.items.constData());
    MakeModel<tEcrPrgTecPLUSale, tEcrPrgTecFs1650PLU, tEcrPrgTecMa1650PLU>();
    // Lists left from the case before would still be active at the same now and could give this
    // case a price, so the table is emptied each time round.
    Empty(Prg<tEcrPrgTecPLUSale>());
    if (!c.items.isEmpty()) AddSaleList(1, now.addDays(-1), now.addDays(1), c.items);
    for (tEcrPrgTec* plu : {static_cast<tEcrPrgTec*>(&Prg<tEcrPrgTecFs1650PLU>()),
                            static_cast<tEcrPrgTec*>(&Prg<tEcrPrgTecMa1650PLU>())}) {
      Empty(*plu);
      // Record returns hex text with a space between bytes, three characters to a byte. Byte 24 is
      // thus at 72, and three bytes take 8 characters.
      EXPECT_EQ(Record(*plu, {{"PLU Code", 4011.0}, {"PLU Name", "BANANAS"}, {"Preset Price", c.preset}}).mid(72, 8),
                QByteArray(c.price))
          << plu->ClassName().toStdString();
      // Every post stamps the row now; only a sale price stamps it ahead.
      EXPECT_EQ(Stamp(*plu) > now, c.stamped) << plu->ClassName().toStdString();
      EXPECT_GE(Stamp(*plu), now);
    }
  }
}

TEST_F(EcrPrgTec1650Plu, TheSaleStampIsFiveMinutesOnToTheMinuteOnTheFs1650) {
  struct TCase {
    bool fs;
    QDateTime at;
    QDateTime stamp;
  };
  const QDate day(2026, 3, 10);
  // 23:57 plus five minutes is 00:02 on the next day, so the date must move too. From 10:55:30 the
  // Fs1650 drops the seconds and gives 11:00:00, whereas the Ma1650 keeps them and gives 11:00:30.
  const TCase cases[] = {
      {true, QDateTime(day, QTime(23, 57)), QDateTime(day.addDays(1), QTime(0, 2))},
      {true, QDateTime(day, QTime(10, 55, 30)), QDateTime(day, QTime(11, 0))},
      {false, QDateTime(day, QTime(10, 55, 30)), QDateTime(day, QTime(11, 0, 30))},
  };
  for (const TCase& c : cases) {
    // The clock is set before the list and the row are made, as the list's begin and end are
    // counted from it and must enclose the moment of the send.
    now = c.at;
    MakeModel<tEcrPrgTecPLUSale, tEcrPrgTecFs1650PLU, tEcrPrgTecMa1650PLU>();
    Empty(Prg<tEcrPrgTecPLUSale>());
    AddSaleList(1, now.addDays(-1), now.addDays(1), Items("4011", "$1.99"));
    tEcrPrgTec& plu = c.fs ? static_cast<tEcrPrgTec&>(Prg<tEcrPrgTecFs1650PLU>())
                           : static_cast<tEcrPrgTec&>(Prg<tEcrPrgTecMa1650PLU>());
    Empty(plu);
    AddRow(plu, {{"PLU Code", 4011.0}, {"PLU Name", "BANANAS"}, {"Preset Price", 0.59}});
    const std::vector<QByteArray> blocks = Send(plu);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Spaced(blocks[0].mid(24, 3)), "00 01 99");
    EXPECT_EQ(Stamp(plu), c.stamp) << c.at.toString().toStdString();
  }
}

TEST_F(EcrPrgTec1650Plu, ListsCountAsActiveAtBothEndsAndTheFirstListInItsOrderGivesThePrice) {
  MakeModel<tEcrPrgTecPLUSale, tEcrPrgTecFs1650PLU>();
  auto& sale = Prg<tEcrPrgTecPLUSale>();
  Empty(sale);
  // The lists are added in the order 3, 2, 1, so the price of list 1 shows that the number decides
  // and not the order of entry. List 2 begins exactly at now and list 1 ends exactly at now; both
  // still count.
  AddSaleList(3, now.addDays(-1), now.addSecs(-1), Items("4011", "$0.10"));  // over
  AddSaleList(2, now, now.addDays(1), Items("4011", "$2.49"));
  AddSaleList(1, now.addDays(-1), now, Items("4011", "$1.99"));
  EXPECT_EQ(Record(Prg<tEcrPrgTecFs1650PLU>(), {{"PLU Code", 4011.0}}).mid(72, 8), "00 01 99");
  sale.OpenTable().First();
  sale.OpenTable().Delete();  // list 1
  // With list 1 gone the price is that of list 2, begun this very moment. List 3, which ended one
  // second ago, gives nothing.
  EXPECT_EQ(Record(Prg<tEcrPrgTecFs1650PLU>(), {{"PLU Code", 4011.0}}).mid(72, 8), "00 02 49");
}

TEST_F(EcrPrgTec1650Plu, AValueThatDoesNotConvertEndsTheSendWithNothingSent) {
  // The Ma1650 does as the Fs1650: no half-written PLU goes to the register.
  // A price the register cannot hold is named with its PLU and its limit.
  struct TCase {
    // Makes the table afresh for each case, so that neither rows nor the LastSnt of an earlier
    // case can affect the checks.
    std::function<tEcrPrgTec&(EcrPrgTec1650Plu&)> make;
    TValues good, bad;
    // Left empty where the test asks only for the start of the message and not for a named field
    // and limit.
    QString named = {};
  };
  // Each bad value lies just or well outside its bytes: a department of 150 needs three digits
  // where one BCD byte has two, MandM 256 is one above a byte's 255, and 10000.00 is 1000000
  // cents, seven digits for three BCD bytes.
  const TCase cases[] = {
      {[](EcrPrgTec1650Plu& t) -> tEcrPrgTec& { return t.Make<tEcrPrgTecFs1650PLU>(); },
       {{"PLU Code", 1.0}},
       {{"PLU Code", 2.0}, {"Link-Dept", 150}}},
      {[](EcrPrgTec1650Plu& t) -> tEcrPrgTec& { return t.Make<tEcrPrgTecMa1650PLU>(); },
       {{"PLU Code", 1.0}, {"Number", 1}},
       {{"PLU Code", 2.0}, {"Number", 2}, {"MandM", 256}}},
      {[](EcrPrgTec1650Plu& t) -> tEcrPrgTec& { return t.Make<tEcrPrgTecMa1650PLU>(); },
       {{"PLU Code", 1.0}, {"Number", 1}},
       {{"PLU Code", 2.0}, {"Number", 2}, {"Unit Price", 10000.0}}},
      {[](EcrPrgTec1650Plu& t) -> tEcrPrgTec& { return t.Make<tEcrPrgTecFs1650PLU>(); },
       {{"PLU Code", 1.0}},
       {{"PLU Code", 2.0}, {"Preset Price", 12345.67}},
       "Preset Price of PLU 2 must be 9999.99 or less"},
      {[](EcrPrgTec1650Plu& t) -> tEcrPrgTec& { return t.Make<tEcrPrgTecMa1650PLU>(); },
       {{"PLU Code", 1.0}, {"Number", 1}},
       {{"PLU Code", 2.0}, {"Number", 2}, {"Preset Price", -1.0}},
       "Preset Price of PLU 2 must be 0.00 or more"},
  };
  for (const TCase& c : cases) {
    tEcrPrgTec& plu = c.make(*this);
    SCOPED_TRACE(plu.ClassName().toStdString());
    Empty(plu);
    // The good row is stored first, so it converts before the bad one fails. An empty file
    // afterwards then proves that records already converted are dropped as well.
    AddRow(plu, c.good);
    AddRow(plu, c.bad);
    try {
      plu.WriteSendFile(work.File(), true);
      ADD_FAILURE() << "the send went on";
    } catch (const EEcrPrgPackError& e) {
      EXPECT_TRUE(e.Message().startsWith("Got Exception Converting Data, Aborting")) << e.Message().toStdString();
      if (!c.named.isEmpty()) {
        EXPECT_TRUE(e.Message().endsWith(c.named)) << e.Message().toStdString();
      }
    }
    // Starts at -1 so that the zero below must come from the file's own count and not from the
    // variable's initial value.
    int32_t count = -1;
    EXPECT_TRUE(work.Read(count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(plu.LastSnt(), 0);
  }
}

// Stamping posts the row in the middle of the send's walk. If that moved the cursor, a PLU would
// be skipped or sent twice, which the list of all nine codes would show.
TEST_F(EcrPrgTec1650Plu, StampingAPluOnSaleKeepsTheSendsWalkThroughTheTable) {
  MakeModel<tEcrPrgTecPLUSale, tEcrPrgTecMa1650PLU>();
  Empty(Prg<tEcrPrgTecPLUSale>());
  // The PLUs on sale fall in different blocks: 2 in the first, which holds 1 to 3, and 7 in the
  // second, which holds 4 to 8. Each has a row after it that must still be sent.
  AddSaleList(1, now.addDays(-1), now.addDays(1),
              WriteSaleItems({{"2", "ITEM", "$1.00", "$9.99"}, {"7", "ITEM", "$1.00", "$0.07"}}));
  auto& plu = Prg<tEcrPrgTecMa1650PLU>();
  for (int code = 1; code <= 9; ++code)
    AddRow(plu, {{"PLU Code", double(code)}, {"PLU Name", "ITEM"}, {"Number", code}, {"Preset Price", 1.0}});
  const std::vector<QByteArray> blocks = Send(plu);
  // Three records in the first block, five in each later one.
  ASSERT_EQ(Lengths(blocks), (std::vector<int>{3 * 47, 5 * 47, 47}));
  QStringList sent;
  for (const QByteArray& block : blocks)
    for (int at = 0; at < block.size(); at += 47)
      sent << QString::number(uint8_t(block.at(at + 6)), 16) + u':' + Spaced(block.mid(at + 24, 3));
  EXPECT_EQ(sent, (QStringList{"1:00 01 00", "2:00 09 99", "3:00 01 00", "4:00 01 00", "5:00 01 00", "6:00 01 00",
                               "7:00 00 07", "8:00 01 00", "9:00 01 00"}));
  int stamped = 0;
  TTable& table = plu.OpenTable();
  for (table.First(); !table.Eof(); table.Next()) stamped += table.FieldByName("DtModified").AsDateTime() > now ? 1 : 0;
  EXPECT_EQ(stamped, 2) << "the two on sale are stamped ahead";
}
