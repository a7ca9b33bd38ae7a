// The remote kitchen printer table of the Fs1650 and the option tables of
// the Ma1650.

#include "Tec1650Test.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"

namespace {

// Needs no helpers of its own. The tests here are driven by tables: a case names a program through
// MAKE together with its input and expected result, and the loop creates the program, runs it and
// adds the class name to a failure. Between them they check single records, default rows, the
// numbering of received rows, reading back, and empty values that stop a send.
class EcrPrgTec1650Options : public Tec1650Test {};

// Wraps the creation in a lambda, so that one array can hold programs of different types and a
// program is made when its case runs. The stated return type hands back a reference to the base
// class.
#define MAKE(T) [](Tec1650Test& t) -> tEcrPrgTec& { return t.Make<T>(); }

}  // namespace

TEST_F(EcrPrgTec1650Options, RecordsAreWrittenByteForByte) {
  struct TCase {
    std::function<tEcrPrgTec&(Tec1650Test&)> make;
    TValues values;
    const char* hex;
  };
  // Numbers are packed decimal: card 987 with status 5 ends in 09 87 05, and 12.50 with quantity 3
  // becomes 1250 and 03. The age limit sets no value, so its 18 comes from the default row. An
  // empty hex text is a marker that the loop below interprets.
  const TCase cases[] = {
      {MAKE(tEcrPrgTecFs1650RKP), {{"RKP 1", true}, {"RKP 4", true}}, "90"},
      {MAKE(tEcrPrgTecFs1650RKP), {{"RKP 1", false}, {"RKP 2", true}, {"RKP 3", true}, {"RKP 4", false}}, "60"},
      {MAKE(tEcrPrgTecMa1650AgeLimit), {}, "18"},
      {MAKE(tEcrPrgTecMa1650BarcdFlag), {{"Flag", 12}}, "12"},
      {MAKE(tEcrPrgTecMa1650ComtMsg), {{"Message", "THANK YOU"}}, "5448414E4B20594F55202020202020202020202020202020"},
      {MAKE(tEcrPrgTecMa1650NegCrdChk), {{"Card No", 987.0}, {"Error Status", 5}}, "0000000000000000098705"},
      {MAKE(tEcrPrgTecMa1650NonTaxQty), {{"Amount", 12.50}, {"Qty", 3}}, "125003"},
      {MAKE(tEcrPrgTecMa1650PluUnitPrc), {{"Number", 1}, {"Amount", 1234567}}, "01234567"},
      {MAKE(tEcrPrgTecMa1650RamAlloc), {{"Number", 1}, {"Message", "ANY"}}, ""},
  };
  for (const TCase& c : cases) {
    tEcrPrgTec& prg = c.make(*this);
    SCOPED_TRACE(prg.ClassName().toStdString());
    // The marker stands for 73 zero bytes: the message "ANY" given in that case must not appear in
    // the record.
    const QByteArray expected = QByteArray(c.hex).isEmpty() ? QByteArray(73, '\0') : QByteArray::fromHex(c.hex);
    EXPECT_EQ(Record(prg, c.values), Spaced(expected));
  }
}

TEST_F(EcrPrgTec1650Options, NewTablesHoldTheirDefaultRows) {
  struct TCase {
    std::function<tEcrPrgTec&(Tec1650Test&)> make;
    QStringList fields;
    QStringList rows;
  };
  // The last two tables start without rows, which the empty lists require.
  const TCase cases[] = {
      {MAKE(tEcrPrgTecFs1650RKP),
       {"Number", "RKP 1", "RKP 4"},
       {"1|False|False", "2|False|False", "3|False|False", "4|False|False", "5|False|False", "6|False|False",
        "7|False|False", "8|False|False"}},
      {MAKE(tEcrPrgTecMa1650AgeLimit), {"Number", "Limit"}, {"1|18", "2|21"}},
      {MAKE(tEcrPrgTecMa1650NonTaxQty), {"Amount", "Qty"}, {"0|0"}},
      {MAKE(tEcrPrgTecMa1650BarcdFlag), {"Number"}, {}},
      {MAKE(tEcrPrgTecMa1650RamAlloc), {"Number"}, {}},
  };
  for (const TCase& c : cases) {
    tEcrPrgTec& prg = c.make(*this);
    EXPECT_EQ(Rows(prg, c.fields), c.rows) << prg.ClassName().toStdString();
  }
  // The age limits go as 18 and 21.
  auto& ages = Make<tEcrPrgTecMa1650AgeLimit>();
  const std::vector<QByteArray> blocks = Send(ages);
  ASSERT_EQ(blocks.size(), 1u);
  // The limits are packed decimal, so 21 goes as the byte 0x21.
  EXPECT_EQ(Spaced(blocks[0]), "18 21");
}

TEST_F(EcrPrgTec1650Options, ReceivedRowsAreNumberedAsEachTableCounts) {
  struct TCase {
    std::function<tEcrPrgTec&(Tec1650Test&)> make;
    int perBlock;
    // Shows where a table starts counting: with 30 records to a block, "30" means from 0; with 9
    // to a block, "10" means from 1.
    QString firstOfSecond;  // "Number" of the first record of the second block
  };
  const TCase cases[] = {
      {MAKE(tEcrPrgTecMa1650BarcdFlag), 30, "30"},
      {MAKE(tEcrPrgTecFs1650RKP), 9, "10"},
      {MAKE(tEcrPrgTecMa1650ComtMsg), 9, "10"},
      {MAKE(tEcrPrgTecMa1650AgeLimit), 3, "4"},
      {MAKE(tEcrPrgTecMa1650PluUnitPrc), 57, "58"},
  };
  for (const TCase& c : cases) {
    tEcrPrgTec& prg = c.make(*this);
    SCOPED_TRACE(prg.ClassName().toStdString());
    // The 24-byte record is the message text and is filled with spaces; the others are filled with
    // zero bytes, which read as the number 0.
    const QByteArray records(c.perBlock * prg.PrgRecSize(), prg.PrgRecSize() == 24 ? ' ' : '\0');
    Receive(prg, {Received(true, records), Received(false, records)});
    const QStringList numbers = Rows(prg, {"Number"});
    ASSERT_EQ(numbers.size(), 2 * c.perBlock);
    // The index counts from 0, so perBlock is the first row of the second block.
    EXPECT_EQ(numbers.at(c.perBlock), c.firstOfSecond);
  }
  // Barcode flags count from 0: 0 to 29, then 30 to 59.
  auto& flags = Make<tEcrPrgTecMa1650BarcdFlag>();
  QByteArray records(30, '\0');
  // The last flag of either block is 45, which must turn up in the rows 29 and 59.
  records[29] = 0x45;
  Receive(flags, {Received(true, records), Received(false, records)});
  const QStringList rows = Rows(flags, {"Number", "Flag"});
  EXPECT_EQ(rows.first(), "0|0");
  EXPECT_EQ(rows.at(29), "29|45");
  EXPECT_EQ(rows.last(), "59|45");
}

TEST_F(EcrPrgTec1650Options, TheOtherTablesReadTheirRecordsBack) {
  auto& cards = Make<tEcrPrgTecMa1650NegCrdChk>();
  // Two records of 11 bytes, ten for the card number and one for the status.
  Receive(cards, {Received(true, QByteArray::fromHex("0000000000000000098705" "0000000000000012345601"))});
  EXPECT_EQ(Rows(cards, {"Card No", "Error Status"}), (QStringList{"987|5", "123456|1"}));
  auto& limit = Make<tEcrPrgTecMa1650NonTaxQty>();
  Receive(limit, {Received(true, QByteArray::fromHex("125003"))});
  EXPECT_EQ(Rows(limit, {"Amount", "Qty"}), QStringList{"12.5|3"});
  auto& rkp = Make<tEcrPrgTecFs1650RKP>();
  // The two bytes the record test expects, read in the other direction: 90 sets printers 1 and 4,
  // 60 sets 2 and 3.
  Receive(rkp, {Received(true, QByteArray::fromHex("9060"))});
  EXPECT_EQ(Rows(rkp, {"Number", "RKP 1", "RKP 2", "RKP 3", "RKP 4"}),
            (QStringList{"1|True|False|False|True", "2|False|True|True|False"}));
  auto& messages = Make<tEcrPrgTecMa1650ComtMsg>();
  Receive(messages, {Received(true, QByteArray("THANK YOU").leftJustified(24, ' '))});
  // The record is padded to 24 bytes, so the comparison ignores blanks around the text.
  EXPECT_EQ(Rows(messages, {"Message"}).first().trimmed(), "THANK YOU");
}

TEST_F(EcrPrgTec1650Options, AnEmptyValueThatMustConvertEndsTheSend) {
  struct TCase {
    std::function<tEcrPrgTec&(Tec1650Test&)> make;
    TValues row;
  };
  // An invalid QVariant stands for an empty field. For the non-tax limit the quantity alone is
  // emptied, because its amount may be empty, as the end of this test shows.
  const TCase cases[] = {
      {MAKE(tEcrPrgTecMa1650BarcdFlag), {{"Number", 1}, {"Flag", QVariant()}}},
      {MAKE(tEcrPrgTecMa1650AgeLimit), {{"Limit", QVariant()}}},
      {MAKE(tEcrPrgTecMa1650NegCrdChk), {{"Card No", 5.0}, {"Error Status", QVariant()}}},
      {MAKE(tEcrPrgTecMa1650NonTaxQty), {{"Qty", QVariant()}}},
      {MAKE(tEcrPrgTecMa1650PluUnitPrc), {{"Number", 1}, {"Amount", QVariant()}}},
  };
  for (const TCase& c : cases) {
    tEcrPrgTec& prg = c.make(*this);
    SCOPED_TRACE(prg.ClassName().toStdString());
    // The bad value goes into the first row, so the send meets it in its first record.
    SetFirstRow(prg, c.row);
    try {
      prg.WriteSendFile(work.File(), true);
      ADD_FAILURE() << "the send went on";
    } catch (const EEcrPrgPackError& e) {
      EXPECT_TRUE(e.Message().startsWith("Got Exception Converting Data, Aborting")) << e.Message().toStdString();
    }
  }
  // An empty amount reads as 0.
  auto& limit = Make<tEcrPrgTecMa1650NonTaxQty>();
  SetFirstRow(limit, {{"Amount", QVariant()}, {"Qty", 2}});
  // The amount and quantity still fill the usual three bytes, where an empty quantity would have
  // ended the send.
  EXPECT_EQ(Lengths(Send(limit)), std::vector<int>{3});
}
