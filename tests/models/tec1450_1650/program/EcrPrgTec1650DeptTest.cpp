// The department tables of the Fs1650 and Ma1650.

#include "Tec1650Test.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"

namespace {

// Checks the 32-byte department record in both directions: Record and Send turn table rows into
// bytes, Receive turns bytes into rows. Both lets a test loop over the two models wherever they
// agree; tests of model-specific bits pick one program by type. Several tests feed the output of
// Record back into Receive, so a value must survive the round trip and not just look right as
// bytes.
class EcrPrgTec1650Dept : public Tec1650Test {
public:
  // The pointers are borrowed from the model just made, which holds both department programs.
  std::vector<tEcrPrgTec*> Both() {
    MakeModel<tEcrPrgTecFs1650Dept, tEcrPrgTecMa1650Dept>();
    return {&Prg<tEcrPrgTecFs1650Dept>(), &Prg<tEcrPrgTecMa1650Dept>()};
  }
};

}  // namespace

TEST_F(EcrPrgTec1650Dept, ANewTableHoldsNinetyNineDepartmentsNumberedByTheirCodes) {
  for (tEcrPrgTec* dept : Both()) {
    SCOPED_TRACE(dept->ClassName().toStdString());
    const QStringList rows = Rows(*dept, {"Number", "Code", "Name", "Unit Price", "HALO", "Single", "Tax4"});
    ASSERT_EQ(rows.size(), 99);
    EXPECT_EQ(rows.first(), "1|1||0|0|False|False");
    EXPECT_EQ(rows.last(), "99|99||0|0|False|False");
    // Sending it writes 16 spaces for every name: 5 rows in the first block, then 7.
    const std::vector<QByteArray> blocks = Send(*dept);
    // 99 rows make 5 in the first block, 13 blocks of 7 and a last one of 3: 5 + 91 + 3 = 99.
    ASSERT_EQ(blocks.size(), 15u);
    EXPECT_EQ(blocks[0].size(), 5 * 32);
    EXPECT_EQ(blocks[1].size(), 7 * 32);
    // One byte of code, two of links, 16 of name, three of price and ten of flags and limits make
    // up the 32.
    EXPECT_EQ(Spaced(blocks[0].left(32)),
              Spaced("010000" "20202020202020202020202020202020" "000000" "00000000000000000000"));
    ASSERT_EQ(blocks[14].size(), 3 * 32);
    // Codes are packed decimal, so the first row of the last block, department 97, starts with
    // 0x97.
    EXPECT_EQ(blocks[14].at(0), char(0x97));
  }
}

TEST_F(EcrPrgTec1650Dept, RecordsAreWrittenByteForByte) {
  MakeModel<tEcrPrgTecFs1650Dept, tEcrPrgTecMa1650Dept>();
  auto& fs = Prg<tEcrPrgTecFs1650Dept>();
  auto& ma = Prg<tEcrPrgTecMa1650Dept>();
  // The fields both models share. They fix the code and links (12 03 25), the padded name, the
  // price in cents and the two limit bytes 43 and 06, which come out the same in both records.
  const TValues common = {{"Code", 12},         {"LinkMGP", 3},       {"LinkGP", 25},    {"Name", "PRODUCE"},
                          {"Unit Price", 12.34}, {"Single", true},     {"Validation", true}, {"SI 2", true},
                          {"Price", true},       {"Tax1", true},       {"Tax4", true},    {"HALO", 5.0},
                          {"LALO", 1234.56}};
  TValues fsValues = common;
  fsValues.insert(fsValues.end(), {{"RKP 1", true}, {"RKP 4", true}});
  EXPECT_EQ(Record(fs, fsValues), Spaced("120325" "50524F44554345202020202020202020" "001234" "41" "92" "80" "09"
                                         "43" "06" "00000000"));
  TValues maValues = common;
  // "Sub Link" goes into the last byte as packed decimal, 42 as 0x42; the Fs1650 record ends in
  // zeros there.
  maValues.insert(maValues.end(), {{"Gasoline", true}, {"Tare 3", true}, {"Tax Symbol", true}, {"Canada", true},
                                   {"Age 2", true}, {"Age 1", true}, {"Sub Link", 42}});
  EXPECT_EQ(Record(ma, maValues), Spaced("120325" "50524F44554345202020202020202020" "001234" "61" "7E" "80" "09"
                                         "43" "06" "000000" "42"));
}

TEST_F(EcrPrgTec1650Dept, AmountLimitsKeepOneDigitAndPricesGoInCents) {
  struct TCase {
    double value;
    const char* limitByte;
    const char* readBack;
  };
  // In the nonzero cases the high half of the byte is the leading digit less one and the low half
  // the number of digits in cents. 5.00 is 500 cents, giving 4 and 3; 1234.56 is 123456 cents,
  // giving 0 and 6, so it reads back as 1000.
  const TCase limits[] = {{5.00, "43", "5"}, {1234.56, "06", "1000"}, {99999.99, "87", "90000"}, {0.0, "00", "0"}};
  for (tEcrPrgTec* dept : Both()) {
    for (const TCase& c : limits) {
      SCOPED_TRACE(c.value);
      const QByteArray record = Record(*dept, {{"HALO", c.value}, {"LALO", c.value}});
      // HALO and LALO are the neighbouring bytes 26 and 27, five characters of hex text with the
      // blank between them.
      EXPECT_EQ(record.mid(26 * 3, 5), QByteArray(c.limitByte) + ' ' + c.limitByte);
      // Record returns spaced hex text, so the blanks are removed and the text turned back into
      // bytes before it is received.
      Receive(*dept, {Received(true, QByteArray::fromHex(QByteArray(record).replace(' ', "")))});
      EXPECT_EQ(Rows(*dept, {"HALO", "LALO"}), QStringList{QStringLiteral("%1|%1").arg(c.readBack)});
    }
    // Prices keep all their digits, unlike the limits. 9999.99 fills the three bytes completely.
    for (const auto& [price, bytes] : {std::pair{12.34, "00 12 34"}, std::pair{9999.99, "99 99 99"}}) {
      const QByteArray record = Record(*dept, {{"Unit Price", price}});
      EXPECT_EQ(record.mid(19 * 3, 8), bytes);
      Receive(*dept, {Received(true, QByteArray::fromHex(QByteArray(record).replace(' ', "")))});
      EXPECT_EQ(Rows(*dept, {"Unit Price"}), QStringList{QString::number(price)});
    }
  }
}

TEST_F(EcrPrgTec1650Dept, ReceivedRowsAreNumberedByTheirPlace) {
  for (tEcrPrgTec* dept : Both()) {
    QByteArray records;
    for (int i = 0; i < 7; ++i) {
      QByteArray record(32, '\0');
      // The step of 6 skips the hex digits A to F that packed decimal cannot hold: for i = 1, 0x90
      // - 7 is 0x89, and for i = 6, 0x90 - 12 is 0x84.
      record[0] = char(0x90 - (i ? 6 + i : 0));  // codes 90, 89 ... 84, whatever their place
      record.replace(3, 16, QByteArray(16, ' '));
      records += record;
    }
    // The second block repeats the codes of the first. Its rows are still added, numbered 8 to 14,
    // so neither the number nor the row is chosen by code.
    Receive(*dept, {Received(true, records), Received(false, records)});
    const QStringList rows = Rows(*dept, {"Number", "Code"});
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows.mid(0, 2), (QStringList{"1|90", "2|89"}));
    EXPECT_EQ(rows.mid(7, 2), (QStringList{"8|90", "9|89"}));
    EXPECT_EQ(rows.last(), "14|84");
    // A record area that is not whole records is refused; the table keeps its rows.
    try {
      // Seven records are 224 bytes; the extra character makes 225.
      Receive(*dept, {Received(true, records + "x")});
      ADD_FAILURE() << "a broken block was taken";
    } catch (const ERecMismatch& e) {
      EXPECT_EQ(e.Message(), "Block Size Mismatch, got: 225  expecting: 224");
    }
    // The refused block has removed nothing: the 14 rows of the receive before it are still there.
    EXPECT_EQ(Rows(*dept, {"Number"}).size(), 14);
  }
}

TEST_F(EcrPrgTec1650Dept, TheModelsKeepTheirOwnBits) {
  MakeModel<tEcrPrgTecFs1650Dept, tEcrPrgTecMa1650Dept>();
  // The Fs1650 has no Gasoline, Tare 3 or Tax Symbol; the Ma1650 no RKP 4.
  const QByteArray fs = Record(Prg<tEcrPrgTecFs1650Dept>(), {{"RKP 4", true}});
  // Bytes 22 and 23; "RKP 4" is the top bit of the second.
  EXPECT_EQ(fs.mid(22 * 3, 5), "00 80");
  EXPECT_EQ(fs.mid(28 * 3), "00 00 00 00");
  const QByteArray ma = Record(Prg<tEcrPrgTecMa1650Dept>(), {{"Age 1", true}, {"Sub Link", 7}});
  EXPECT_EQ(ma.mid(23 * 3, 2), "40");
  EXPECT_EQ(ma.mid(28 * 3), "00 00 00 07");
  Receive(Prg<tEcrPrgTecMa1650Dept>(),
          {Received(true, QByteArray::fromHex(QByteArray(ma).replace(' ', "")))});
  // "Age 1" comes back set and "Age 2" clear, which shows that the two have bits of their own.
  EXPECT_EQ(Rows(Prg<tEcrPrgTecMa1650Dept>(), {"Sub Link", "Age 1", "Age 2"}), QStringList{"7|True|False"});
}
