// The program tables common to the TEC models: records byte for byte, default
// rows, received blocks, send blocks and the registration.

#include "TecPrgTest.h"
#include "framework/ObjPerst.h"
#include "tec/program/EcrPrgTecDefault.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecDmTables.h"

namespace {

// Checks the program tables by what goes over the line: a test makes a one-program model with
// Make, stores values in a row and compares the packed bytes, or feeds received blocks in and
// compares the rows that result. Record works on a single record, while SendLengths and
// WriteSendFile run the whole packing. The loops over cases make a fresh program for each case.
// Model makers and the packing clock are static and outlive a test, so a test that replaces them
// sets them up, or puts them back, itself.
class EcrPrgTecTables : public TecPrgTest {
public:
  // Runs once per test, since gtest constructs the fixture anew each time, so both registrations
  // have to stand being repeated in one process. The cloning test at the end streams these
  // classes.
  EcrPrgTecTables() {
    RegisterEcrPrgTecCommon();
    RegisterEcrPrgTec1650Dm();
  }

  // A model holding one program of class T; the program.
  template <class T>
  T& Make() {
    // The model has a single maker, so the program wanted is number 1; Prg counts from 1. The cast
    // is unchecked and holds because the maker is that of the same T. The program belongs to the
    // model, so the reference must not be used once the model has been replaced.
    MakeModelOf({MakerOf<T>()});
    return *static_cast<T*>(model->Prg(1));
  }
  // The record of the table's first row (a new one when the table is empty)
  // after setting Values, as the packer writes it.
  static QByteArray Record(tEcrPrgTec& prg, const TValues& values) {
    // The values are stored in the table first and the record is packed from the stored row. A
    // later WriteSendFile in the same test therefore meets the same row, even when WriteRecord
    // threw here.
    SetFirstRow(prg, values);
    TTable& table = prg.OpenTable();
    auto block = std::make_unique<TEcrBlock>();
    // The block starts as zeros because flag bits are only ever set, never cleared, and so that
    // bytes no field writes show as 00.
    block->fill(0);
    int pos = 0;
    prg.WriteRecord(*block, table, pos, -1);
    // Hex puts a space between bytes, so byte n starts at character 3 * n. The tests below cut
    // their pieces out by that rule.
    return Hex(*block, 0, prg.PrgRecSize());
  }
};

}  // namespace

// The bits of a byte that no field holds go back as the register sent them:
// a cashier's status byte keeps all it had, its one flag as the table says.
TEST_F(EcrPrgTecTables, TheBitsNoFieldHoldsGoBackAsTheRegisterSentThem) {
  // The status byte A5 is 1010 0101. Bit 0 is the flag and reads as True; the other bits, A4, are
  // kept as text in the hidden column, so that packing can put the two together again.
  auto& cashiers = Make<tEcrPrgTecCashierName>();
  EXPECT_EQ(cashiers.GetHiddenFields(), QStringList{QLatin1StringView(tEcrPrgTecTable::kRegisterBits)});
  QByteArray record = QByteArray::fromHex("07000000A500") + QByteArray("SMITH       ");
  Receive(cashiers, {Received(true, record)});
  EXPECT_EQ(Rows(cashiers, {"Cashier Code", "Status Code", "Register Bits"}), QStringList{"7|True|A4"});
  // With no values to set, the received row is packed untouched and has to give all 18 bytes back.
  EXPECT_EQ(Record(cashiers, {}), Spaced(record));
  // Changed by the user, the flag goes as set and the other bits stay.
  EXPECT_EQ(Record(cashiers, {{"Status Code", false}}).mid(12, 2), "A4");
  // A new row has none of the register's bits.
  Empty(cashiers);
  // The table was emptied, so the row is new and its hidden column has nothing to add: the byte is
  // the flag alone, 01. Character 12 is byte 4, the status byte after the four code bytes.
  EXPECT_EQ(Record(cashiers, {{"Status Code", true}}).mid(12, 2), "01");
  // A table whose flags fill their bytes keeps nothing besides.
  EXPECT_TRUE(Make<tEcrPrgTecKeyStatus>().GetHiddenFields().isEmpty());
}

// Each case names only the piece of the record it is about, by byte offset and hex text, so a long
// record need not be spelled out. Amounts are packed as hundredths: -12.34 becomes 1234 with the
// sign D in the last half byte, and a code of 12.6 is rounded to 13.
TEST_F(EcrPrgTecTables, RecordsAreWrittenByteForByte) {
  struct TCase {
    // Makes the program when the loop reaches the case, not when the list is built, because each
    // Make works on the fixture's one model.
    std::function<tEcrPrgTec&(EcrPrgTecTables&)> make;
    TValues values;
    int offset;
    const char* hex;
  };
// A lambda without captures that takes the fixture as its argument, so the case lists can be
// constant data. The macro is undefined after the list because other tests define it with another
// return type.
#define MAKE(T) [](EcrPrgTecTables& t) -> tEcrPrgTec& { return t.Make<T>(); }
  // The limit bytes of HALO and LALO hold a leading digit less one and a digit count: 99.99 is
  // 9999 hundredths, 9 - 1 = 8 and four digits, so 84; 500.00 is 50000, so 45. An hour range that
  // is not active goes out as FFFF whatever its time. The tare code follows nine weights of two
  // bytes, hence offset 18, and is 01 by default.
  const TCase cases[] = {
      {MAKE(tEcrPrgTecCashierName),
       {{"Cashier Code", 7}, {"Status Code", true}, {"Cashier Name", "SMITH"}},
       0,
       "070000000100534D49544820202020202020"},
      {MAKE(tEcrPrgTecCstmrFile), {{"Code", 123456789012.0}, {"Amount", -12.34}}, 0, "123456789012"},
      {MAKE(tEcrPrgTecCstmrFile), {{"Amount", -12.34}}, 22, "00000001234D"},
      {MAKE(tEcrPrgTecCstmrFile), {{"Code", 12.6}, {"Amount", -0.05}}, 22, "00000000005D"},
      {MAKE(tEcrPrgTecCstmrFile), {{"Code", 12.6}}, 0, "000000000013"},
      {MAKE(tEcrPrgTecEndorsmt), {{"Name 1", "THANK YOU"}}, 90, "14"},
      {MAKE(tEcrPrgTecKeyStatus), {{"Bit1", true}, {"Bit8", true}}, 0, "81"},
      {MAKE(tEcrPrgTecSystemOpt), {{"Bit1", true}, {"Bit8", true}}, 0, "81"},
      {MAKE(tEcrPrgTecLimitFunc), {{"AT/TL", 1234.56}, {"HALO", 0.0}, {"LALO", 99.99}}, 0, "00123456"},
      {MAKE(tEcrPrgTecLimitFunc), {{"HALO", 0.0}, {"LALO", 99.99}}, 40, "0084"},
      {MAKE(tEcrPrgTecLimitFunc), {{"HALO", 500.0}}, 40, "45"},
      {MAKE(tEcrPrgTecDptPrstPrc), {{"Code", 12}, {"Unit Price", 3.5}, {"Price", true}}, 0, "1200035080"},
      {MAKE(tEcrPrgTecHrRange), {{"Active", false}, {"Time", QTime(8, 30)}}, 0, "FFFF"},
      {MAKE(tEcrPrgTecHrRange), {{"Active", true}, {"Time", QTime(8, 30)}}, 0, "0830"},
      {MAKE(tEcrPrgTecFrCurRd1), {{"Max 3", 12}, {"Rounding Value 3", 10}, {"Rounding Value 1", 5}}, 0, "00050000FFFF"},
      {MAKE(tEcrPrgTecTareWght), {{"Weight 1", 1.25}}, 0, "0125"},
      {MAKE(tEcrPrgTecTareWght), {}, 18, "01"},
      {MAKE(tEcrPrgTecMediaWarng), {{"Amount", 150.0}}, 0, "00015000"},
      {MAKE(tEcrPrgTecFuncKey), {{"Key1", 255}, {"Key10", 7}}, 0, "FF000000000000000007"},
      {MAKE(tEcrPrgTecSalesPerson), {{"Code", 42}, {"Name", "A~B"}}, 0, "42410E42202020202020202020"},
      {MAKE(tEcrPrgTecTermConct), {{"InLine Add", 5}, {"Register No", 1234}}, 0, "05001234"},
      {MAKE(tEcrPrgTecPLUPrstPrc),
       {{"Code", 123.0}, {"Preset Price", 1.99}, {"Price Status", true}, {"Whole Pkg Qty", 2}},
       0,
       "000000000001230001998002"},
      {MAKE(tEcrPrgTec1650ErrorMsg), {{"Message", "NO~PAPER"}}, 0, "4E4F0E504150455220202020202020"},
  };
#undef MAKE
  for (const TCase& c : cases) {
    tEcrPrgTec& prg = c.make(*this);
    const QByteArray expected = Spaced(c.hex);
    const QByteArray record = Record(prg, c.values);
    // Compares just as many characters as the case gives, starting at its byte. The class name is
    // printed because the cases share this one line.
    EXPECT_EQ(record.mid(c.offset * 3, expected.size()), expected) << prg.ClassName().toStdString();
  }
}

// The row has a Computer field that decides whose clock is sent. With 0 the year 1999 typed by the
// user is replaced by 2024 from the clock at packing; with 1 the typed year stays and the other
// fields keep the values of the default row.
TEST_F(EcrPrgTecTables, TheClockRowSendsTheClockOfPackingUnlessTheUserSetIt) {
  tEcrPrgTecDateTime::Clock() = [] { return QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7)); };  // a Saturday
  auto& prg = Make<tEcrPrgTecDateTime>();
  // The default row takes its values from the clock too. Qt counts the days of the week from
  // Monday as 1, which makes Saturday 6.
  EXPECT_EQ(Rows(prg, {"Era", "Year", "Month", "Day", "Day of Week", "Hour", "Computer"}),
            QStringList{"0|2024|3|9|6|14|0"});
  EXPECT_EQ(Record(prg, {{"Year", 1999}, {"Computer", 0}}), Spaced("00002024030906140507"));
  EXPECT_EQ(Record(prg, {{"Year", 1999}, {"Computer", 1}}), Spaced("00001999030906140507"));
  // The clock is static, so the real one has to be put back for the tests that follow.
  tEcrPrgTecDateTime::Clock() = [] { return QDateTime::currentDateTime(); };

  // The bytes are year 2025, 12-31, weekday 3 and 23:59:59. The weekday is stored as the register
  // sent it. Computer has no place in the record, so it stays empty in a received row.
  work.Write({Received(true, QByteArray::fromHex("00002025123103235959"))});
  prg.ReadRcvdFile(work.File());
  EXPECT_EQ(Rows(prg, {"Year", "Day of Week", "Second", "Computer"}), QStringList{"2025|3|59|"});
}

// Numbered tables open with their full set of rows, and tables whose rows the user adds open
// empty. Only the first row's values are compared, so the row count is what shows that the set is
// complete.
TEST_F(EcrPrgTecTables, AFreshTableHoldsItsDefaultRows) {
  struct TCase {
    std::function<tEcrPrg&(EcrPrgTecTables&)> make;
    // The number of rows expected right after the table is first opened. With 0 the fields and the
    // first row are left empty and not looked at.
    int rows;
    QStringList fields;  // the first row's
    QString first;
  };
// Returns the wider tEcrPrg, which is enough here: the loop needs only the table, its definition
// and the class name, and no record codec.
#define MAKE(T) [](EcrPrgTecTables& t) -> tEcrPrg& { return t.Make<T>(); }
  const TCase cases[] = {
      {MAKE(tEcrPrgTecCashierName), 0, {}, {}},
      {MAKE(tEcrPrgTecCrdtCrdName), 12, {"Number", "Name"}, "1|"},
      {MAKE(tEcrPrgTecFinRptItem), 120, {"Number"}, "1"},
      {MAKE(tEcrPrgTecEndorsmt), 1, {"Name 1"}, ""},
      {MAKE(tEcrPrgTecCstmrFile), 0, {}, {}},
      {MAKE(tEcrPrgTecHrRange), 24, {"Number", "Time", "Active"}, "1|00:00:00|False"},
      {MAKE(tEcrPrgTecDrwrWarng), 1, {"Time"}, "0"},
      {MAKE(tEcrPrgTecInlineTrans), 8, {"Number", "RTV"}, "1|0"},
      {MAKE(tEcrPrgTecComboRpt), 3, {"Number", "Rpt5"}, "1|0"},
      {MAKE(tEcrPrgTecFrCurRd1), 5, {"Number", "Max 10", "Rounding Value 10"}, "1|0|0"},
      {MAKE(tEcrPrgTecFrCurRd2), 5, {"Number"}, "1"},
      {MAKE(tEcrPrgTecFuncKey), 20, {"Number", "Key10"}, "1|0"},
      {MAKE(tEcrPrgTecKeyStatus), 50, {"Number", "Bit8"}, "1|False"},
      {MAKE(tEcrPrgTecLimitFunc), 1, {"AT/TL", "LALO"}, "0|0"},
      {MAKE(tEcrPrgTecDptPrstPrc), 0, {}, {}},
      {MAKE(tEcrPrgTecMajorGrp), 10, {"Number"}, "1"},
      {MAKE(tEcrPrgTecMinorGrp), 30, {"Number"}, "1"},
      {MAKE(tEcrPrgTecPLUGrp), 99, {"Number"}, "1"},
      {MAKE(tEcrPrgTecPrtLineItem), 100, {"Number"}, "1"},
      {MAKE(tEcrPrgTecReadResetRpt), 99, {"Number"}, "1"},
      {MAKE(tEcrPrgTecStrComMsg), 7, {"Number", "Message"}, "1|"},
      {MAKE(tEcrPrgTecSalesPerson), 99, {"Number", "Code", "Name"}, "1|0|"},
      {MAKE(tEcrPrgTecLinkPLU), 0, {}, {}},
      {MAKE(tEcrPrgTecMediaWarng), 10, {"Number", "Amount"}, "1|0"},
      {MAKE(tEcrPrgTecNegAmtLimit), 6, {"Number", "Negative Amt"}, "1|0"},
      {MAKE(tEcrPrgTecNonTaxQty), 1, {"Amount"}, "0"},
      {MAKE(tEcrPrgTecRptPrtItem), 120, {"Number", "Status"}, "1|False"},
      {MAKE(tEcrPrgTecSetMenu), 30, {"Number", "PLU Code8"}, "1|0"},
      {MAKE(tEcrPrgTecSlipPrt), 1, {"Feed Lines", "Max Print"}, "0|0"},
      {MAKE(tEcrPrgTecSystemOpt), 50, {"Number", "Bit1"}, "1|False"},
      {MAKE(tEcrPrgTecTareWght), 1, {"Weight 9", "Code"}, "0|1"},
      {MAKE(tEcrPrgTecPercentRate), 1, {"PosPrct", "Aamt4", "Amount99", "GST Rate"}, "0|0|0|0"},
      {MAKE(tEcrPrgTecTermConct), 16, {"Number", "InLine Add", "Register No"}, "1|0|0"},
      {MAKE(tEcrPrgTecPLUSale), 0, {}, {}},
      {MAKE(tEcrPrgTecPLUPrstPrc), 0, {}, {}},
      {MAKE(tEcrPrgTec1650DsplyMsg), 4, {"Number", "Message"}, "1|"},
      {MAKE(tEcrPrgTec1650DsplyUpRow), 100, {"Number"}, "1"},
      {MAKE(tEcrPrgTec1650ErrorMsg), 50, {"Number"}, "1"},
  };
#undef MAKE
  for (const TCase& c : cases) {
    tEcrPrg& prg = c.make(*this);
    const std::string name = prg.ClassName().toStdString();
    TTable& table = prg.OpenTable();
    EXPECT_EQ(table.RecordCount(), c.rows) << name;
    // An empty table has no first row, and first() on an empty list is not allowed.
    if (c.rows > 0) {
      EXPECT_EQ(Rows(prg, c.fields).first(), c.first) << name;
    }
    // The table as created must have exactly the columns of its definition.
    EXPECT_EQ(table.FieldCount(), prg.GetTableDef().fields.size()) << name;
  }
}

// A received record carries no row number, so the number comes from the block's position, the
// records a full received block holds and the place inside the block. A block shorter than full
// therefore leaves a gap in the numbers instead of moving the later rows up.
TEST_F(EcrPrgTecTables, ReceivedBlocksNumberTheirRecordsByTheirPlace) {
  // Builds count text records N1, N2 and so on, blank-padded to the record width. The names start
  // at N1 again in every block, so only the Number column can tell the rows of different blocks
  // apart.
  auto names = [](int count, int width) {
    QByteArray records;
    for (int i = 0; i < count; ++i) records += QStringLiteral("N%1").arg(i + 1).toLatin1().leftJustified(width, ' ');
    return records;
  };
  // 120 report item names, 19 to a received block.
  auto& items = Make<tEcrPrgTecFinRptItem>();
  std::vector<QByteArray> blocks;
  // Six blocks of 19 make 114 records and the last block brings the remaining 6, which gives 120.
  for (int b = 0; b < 7; ++b) blocks.push_back(Received(b == 0, names(b < 6 ? 19 : 6, 12)));
  work.Write(blocks);
  items.ReadRcvdFile(work.File());
  const QStringList rows = Rows(items, {"Number"});
  ASSERT_EQ(rows.size(), 120);
  EXPECT_EQ(rows.last(), "120");

  auto& sales = Make<tEcrPrgTecSalesPerson>();
  // The first block has one record where 18 would fit, so the one record of the second block is
  // number 18 + 1 = 19. Trailing blanks of the name are kept.
  work.Write({Received(true, QByteArray::fromHex("01") + QByteArray("ANN         ")),
              Received(false, QByteArray::fromHex("02") + QByteArray("BOB~        "))});
  sales.ReadRcvdFile(work.File());
  EXPECT_EQ(Rows(sales, {"Number", "Code", "Name"}), (QStringList{"1|1|ANN         ", "19|2|BOB~        "}));

  // Seven upper-row messages, then thirteen: 14 are received to a block.
  auto& upRow = Make<tEcrPrgTec1650DsplyUpRow>();
  work.Write({Received(true, names(7, 16)), Received(false, names(13, 16))});
  upRow.ReadRcvdFile(work.File());
  const QStringList numbers = Rows(upRow, {"Number"});
  // Rows 1 to 7 come from the short first block. The second starts at 14 + 1 = 15, and its
  // thirteen rows end at 27.
  EXPECT_EQ(numbers.mid(6, 2), (QStringList{"7", "15"}));
  EXPECT_EQ(numbers.last(), "27");

  auto& terminals = Make<tEcrPrgTecTermConct>();
  QByteArray sixteen;
  // Only the fifth of the sixteen 4-byte records is filled: 05 is InLine Add and 001234 the
  // register number. It has to arrive in row 5, with zeros in the rows around it.
  for (int n = 1; n <= 16; ++n) sixteen += QByteArray::fromHex(n == 5 ? "05001234" : "00000000");
  work.Write({Received(true, sixteen)});
  terminals.ReadRcvdFile(work.File());
  const QStringList positions = Rows(terminals, {"Number", "InLine Add", "Register No"});
  ASSERT_EQ(positions.size(), 16);
  EXPECT_EQ(positions.at(4), "5|5|1234");
  EXPECT_EQ(positions.last(), "16|0|0");

  auto& ranges = Make<tEcrPrgTecHrRange>();
  // FFFF is the mark for a range that is not active and must not be read as a time, so the row
  // gets 00:00:00 and False. The second record is an ordinary 09:30.
  work.Write({Received(true, QByteArray::fromHex("FFFF0930"))});
  ranges.ReadRcvdFile(work.File());
  EXPECT_EQ(Rows(ranges, {"Number", "Time", "Active"}),
            (QStringList{"1|00:00:00|False", "2|09:30:00|True"}));

  auto& customers = Make<tEcrPrgTecCstmrFile>();
  // A 28-byte record: six bytes of code, sixteen of name and six of amount, whose last half byte D
  // makes it negative.
  work.Write({Received(true, QByteArray::fromHex("000000001234") + QByteArray("SMITH").leftJustified(16, ' ') +
                                 QByteArray::fromHex("00000001234D"))});
  customers.ReadRcvdFile(work.File());
  EXPECT_EQ(Rows(customers, {"Code", "Amount"}), QStringList{"1234|-12.34"});

  auto& links = Make<tEcrPrgTecLinkPLU>();
  QByteArray codes;
  // Fourteen decimal digits read as hex give the seven BCD bytes of a PLU code, so code i stands
  // in record i.
  for (int i = 1; i <= 40; ++i) codes += QByteArray::fromHex(QByteArray::number(i).rightJustified(14, '0'));
  // 33 codes fill a received block, while a send block of this table takes 30, as the next test
  // shows. The two directions have their own counts.
  work.Write({Received(true, codes.left(33 * 7)), Received(false, codes.mid(33 * 7))});
  links.ReadRcvdFile(work.File());
  const QStringList linked = Rows(links, {"Number", "Code"});
  ASSERT_EQ(linked.size(), 40);
  // Index 33 is the first record of the second block. Number and code are both 34 only if the
  // first block counted as 33 records.
  EXPECT_EQ(linked.at(33), "34|34");
}

// The customer file sends 6, 8 and 6 rows: one fewer than its count of 7 in the first block and
// one more in the later ones. The other tables here fill each block to the same count and leave
// the rest to the last.
TEST_F(EcrPrgTecTables, SendBlocksCarryTheirTablesCounts) {
  struct TCase {
    std::function<tEcrPrg&(EcrPrgTecTables&)> make;
    int rows;  // rows to have, appended after the defaults are removed
    std::vector<int> records;
  };
#define MAKE(T) [](EcrPrgTecTables& t) -> tEcrPrg& { return t.Make<T>(); }
  const TCase cases[] = {
      {MAKE(tEcrPrgTec1650DsplyUpRow), 100, {13, 13, 13, 13, 13, 13, 13, 9}},
      {MAKE(tEcrPrgTec1650DsplyMsg), 4, {4}},
      {MAKE(tEcrPrgTec1650DsplyMsg), 5, {4, 1}},
      {MAKE(tEcrPrgTecLinkPLU), 40, {30, 10}},
      {MAKE(tEcrPrgTecCstmrFile), 20, {6, 8, 6}},
  };
#undef MAKE
  for (const TCase& c : cases) {
    tEcrPrg& prg = c.make(*this);
    TTable& table = prg.OpenTable();
    // The rows are removed behind the back of the open table, so it has to be refreshed before
    // rows are appended.
    prg.Database().EmptyTable(prg.PrgTableName());
    table.Refresh();
    for (int i = 1; i <= c.rows; ++i) {
      table.Append();
      // A different value in the first field for every row, the other fields being left alone; the
      // test counts records and does not look at their contents.
      table.Fields(0).SetAsInteger(i);
      table.Post();
    }
    std::vector<int> records;
    // Turns block lengths in bytes into records, e.g. 9 upper-row records of 16 bytes are a length
    // of 144.
    for (int length : SendLengths(prg)) records.push_back(length / prg.PrgRecSize());
    EXPECT_EQ(records, c.records) << prg.ClassName().toStdString();
  }
}

// A function key is one plain byte, so 255 is the most it can hold and 300 must not be cut down to
// fit. Packing one record throws the value error; the whole send reports it as a pack error.
TEST_F(EcrPrgTecTables, AKeyValueTheByteCannotHoldStopsTheSend) {
  auto& keys = Make<tEcrPrgTecFuncKey>();
  EXPECT_THROW(Record(keys, {{"Key1", 300}}), EEcrPrgValueError);
  EXPECT_THROW(keys.WriteSendFile(work.File(), true), EEcrPrgPackError);
  // Starts at -1 so that the 0 below is known to have been read from the file: a failed send
  // leaves a file that states no blocks.
  int32_t count = -1;
  EXPECT_TRUE(work.Read(count).empty());
  EXPECT_EQ(count, 0);
}

// A value the register's field cannot hold is told as the user would put it
// right: the table, the row's key, the field and its limit in typed units.
TEST_F(EcrPrgTecTables, AValueTheFieldCannotHoldNamesTheRowTheFieldAndItsLimit) {
  struct TCase {
    std::function<tEcrPrgTec&(EcrPrgTecTables&)> make;
    TValues values;
    const char* message;
  };
#define MAKE(T) [](EcrPrgTecTables& t) -> tEcrPrgTec& { return t.Make<T>(); }
  // The limits follow from the field widths. A price has three BCD bytes, six digits, so 9999.99;
  // a quantity has one byte, so 99; a signed amount of six bytes has eleven digits and a sign, so
  // 999999999.99 either way. The long PLU code also shows that a key is written out in full and
  // not with an exponent.
  const TCase cases[] = {
      {MAKE(tEcrPrgTecPLUPrstPrc),
       {{"Code", 123.0}, {"Preset Price", 10000.0}},
       "Preset Price of PLU Price Change 123 must be 9999.99 or less"},
      {MAKE(tEcrPrgTecPLUPrstPrc),
       {{"Code", 20000800000.0}, {"Preset Price", -0.01}},
       "Preset Price of PLU Price Change 20000800000 must be 0.00 or more"},
      {MAKE(tEcrPrgTecPLUPrstPrc),
       {{"Code", 123.0}, {"Preset Price", 1.0}, {"Whole Pkg Qty", 100}},
       "Whole Pkg Qty of PLU Price Change 123 must be 99 or less"},
      {MAKE(tEcrPrgTecCstmrFile),
       {{"Code", 5.0}, {"Amount", -1e10}},
       "Amount of Customer 5 must be -999999999.99 or more"},
      {MAKE(tEcrPrgTecFuncKey), {{"Number", 1}, {"Key3", 256}}, "Key3 of Function Key 1 must be 255 or less"},
  };
#undef MAKE
  for (const TCase& c : cases) {
    tEcrPrgTec& prg = c.make(*this);
    // Catches the error by hand because its text is compared as well. ADD_FAILURE lets the
    // remaining cases run when nothing is thrown.
    try {
      Record(prg, c.values);
      ADD_FAILURE() << c.message << ": nothing refused";
    } catch (const EEcrPrgValueError& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
    // The refused row is still stored, so the full send meets the same value and must give the
    // same text after its own first line.
    try {
      prg.WriteSendFile(work.File(), true);
      ADD_FAILURE() << c.message << ": the send file was written";
    } catch (const EEcrPrgPackError& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Got Exception Converting Data, Aborting\n") + QString::fromLatin1(c.message));
    }
  }
}

// One row is split over two blocks with different record sizes: 81 bytes holding all rates as one
// record, then 200 bytes of tax amounts two bytes each. Both are zeros for a fresh row.
TEST_F(EcrPrgTecTables, TheRateAndTaxTableTravelsAsARatesAndATaxBlock) {
  auto& rates = Make<tEcrPrgTecPercentRate>();
  std::vector<QByteArray> blocks;
  EXPECT_EQ(SendLengths(rates, &blocks), (std::vector<int>{81, 200}));
  EXPECT_EQ(blocks.at(0), QByteArray(81, '\0'));
  EXPECT_EQ(blocks.at(1), QByteArray(200, '\0'));
  // One record in the first block and 200 / 2 = 100 in the second.
  EXPECT_EQ(rates.GetRecCount(), 101);

  // Called only to store the values in the row; the returned text is not used.
  Record(rates, {{"PosPrct", 12.5}, {"Exchange1", 1.25}, {"Acntr2", 7}, {"Prct4", 2.5}, {"Amount99", 0.99},
                 {"GST Rate", 7.25}});
  SendLengths(rates, &blocks);
  // The number of decimals differs by field: 12.5 is packed with four as 12 50 00, the exchange
  // rate 1.25 with six as 00 01 25 00 00, and the amounts and GST rate with two. Offsets 78 and
  // 196 are the last fields of their blocks, so a shift anywhere before them would show.
  EXPECT_EQ(blocks.at(0).left(3).toHex(' ').toUpper(), Spaced("125000"));
  EXPECT_EQ(blocks.at(0).mid(12, 5).toHex(' ').toUpper(), Spaced("0001250000"));
  EXPECT_EQ(blocks.at(0).at(37 + 11), 7);
  EXPECT_EQ(blocks.at(0).mid(45 + 33, 3).toHex(' ').toUpper(), Spaced("025000"));
  EXPECT_EQ(blocks.at(1).mid(196, 4).toHex(' ').toUpper(), Spaced("00990725"));

  // Each block's record size follows from the block, however often it is asked.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(rates.GetBlockRecSize(0), 81);
    EXPECT_EQ(rates.GetBlockRecSize(1), 2);
    EXPECT_EQ(rates.PrgRecSize(), rates.PrgRecSize());
  }

  // Received: the rates block starts the row, the tax block ends it.
  work.Write({Received(true, blocks.at(0)), Received(false, blocks.at(1))});
  rates.ReadRcvdFile(work.File());
  EXPECT_EQ(Rows(rates, {"PosPrct", "Exchange1", "Acntr2", "Prct4", "Amount99", "GST Rate"}),
            QStringList{"12.5|1.25|7|2.5|0.99|7.25"});
  // One byte too many, 82 instead of 81, is refused and not cut off.
  work.Write({Received(true, blocks.at(0) + "x")});
  EXPECT_THROW(rates.ReadRcvdFile(work.File()), ERecMismatch);
}

TEST_F(EcrPrgTecTables, TheCommonClassesRegisterInOrderAndStreamInsideAModel) {
  QStringList names;
  for (const TClass* cls : EcrPrgTecCommonClasses()) names << cls->Name();
  // The order is part of what is checked and is not strictly alphabetical, e.g. FuncKey stands
  // before FrCurRd1, so a new class needs its place here too and the list must not simply be
  // sorted.
  const QStringList expected = {
      "tEcrPrgTec1350Default", "tEcrPrgTecCashierName", "tEcrPrgTecComboRpt",    "tEcrPrgTecCrdtCrdName",
      "tEcrPrgTecCstmrFile",   "tEcrPrgTecDateTime",    "tEcrPrgTecDefault",     "tEcrPrgTecDptPrstPrc",
      "tEcrPrgTecDrwrWarng",   "tEcrPrgTecEndorsmt",    "tEcrPrgTecFinRptItem",  "tEcrPrgTecFuncKey",
      "tEcrPrgTecFrCurRd1",    "tEcrPrgTecFrCurRd2",    "tEcrPrgTecHrRange",     "tEcrPrgTecInlineTrans",
      "tEcrPrgTecKeyStatus",   "tEcrPrgTecLimitFunc",   "tEcrPrgTecLinkPLU",     "tEcrPrgTecMajorGrp",
      "tEcrPrgTecMediaWarng",  "tEcrPrgTecMinorGrp",    "tEcrPrgTecNegAmtLimit", "tEcrPrgTecNonTaxQty",
      "tEcrPrgTecPercentRate", "tEcrPrgTecPLUGrp",      "tEcrPrgTecPLUPrstPrc",  "tEcrPrgTecPLUSale",
      "tEcrPrgTecPrtLineItem", "tEcrPrgTecReadResetRpt", "tEcrPrgTecRptPrtItem", "tEcrPrgTecSalesPerson",
      "tEcrPrgTecSetMenu",     "tEcrPrgTecSlipPrt",     "tEcrPrgTecStrComMsg",   "tEcrPrgTecSystemOpt",
      "tEcrPrgTecTareWght",    "tEcrPrgTecTermConct"};
  EXPECT_EQ(names, expected);
  RegisterEcrPrgTecDefault();  // the opening programs' own registration is covered, not repeated

  // The list of makers is static and may still hold those of an earlier test. It has to be
  // complete before the model is made, because the model makes its programs from it.
  tTecTestModel::PrgMakers().clear();
  for (const TClass* cls : EcrPrgTecCommonClasses())
    tTecTestModel::PrgMakers().push_back([cls](tTecTestModel* owner) -> std::unique_ptr<TComponent> {
      // CreateBare gives an object whose Create has not run, so Create is called with the model as
      // owner before the object is handed over. The cast relies on every class in the list
      // deriving from tEcrPrg.
      std::unique_ptr<TObject> object(cls->CreateBare());
      auto* prg = static_cast<tEcrPrg*>(object.release());
      prg->Create(owner);
      return std::unique_ptr<TComponent>(prg);
    });
  // The three 1650 classes are not in the common list and bring the model from 38 programs to 41.
  for (const TClass* cls : {tEcrPrgTec1650DsplyMsg::StaticClass(), tEcrPrgTec1650DsplyUpRow::StaticClass(),
                            tEcrPrgTec1650ErrorMsg::StaticClass()})
    tTecTestModel::PrgMakers().push_back([cls](tTecTestModel* owner) -> std::unique_ptr<TComponent> {
      auto* prg = static_cast<tEcrPrg*>(cls->CreateBare());
      prg->Create(owner);
      return std::unique_ptr<TComponent>(prg);
    });
  model = NewComponent<tTecTestModel>(nullptr);
  ASSERT_EQ(model->PrgCount(), 41);
  // Two values that differ from a new program's show that the clone carries data and not only
  // classes. 1234.5 is exact in binary, so comparing for equality is sound.
  model->Prg(5)->SetPrgId("Shop");
  model->Prg(5)->SetLastSnt(1234.5);
  std::unique_ptr<tTecTestModel> copy = CloneObjectOf(model.get());
  ASSERT_NE(copy, nullptr);
  // Stops the test here on a wrong count, as the loop below asks for programs up to 41.
  ASSERT_EQ(copy->PrgCount(), 41);
  for (int i = 1; i <= 41; ++i) EXPECT_EQ(copy->Prg(i)->ClassName(), model->Prg(i)->ClassName()) << i;
  EXPECT_EQ(copy->Prg(5)->GetPrgId(), "Shop");
  EXPECT_EQ(copy->Prg(5)->LastSnt(), 1234.5);
}

TEST_F(EcrPrgTecTables, ASendLeavesTheCursorOfAnOpenEditorAlone) {
  auto& names = Make<tEcrPrgTecMajorGrp>();
  TTable& table = names.OpenTable();
  // Holds the table as an open editor would until the end of the test. Sending is still allowed
  // while it is held; receiving, which would replace the rows, is not.
  const TEcrPrgEditorLock editing(names);
  // MoveTo counts from 0, so this is the row with Number 3, and its record lies at byte 2 * 12 =
  // 24 of the send block.
  table.MoveTo(2);
  table.Edit();
  table.FieldByName("Name").SetAsString("UNSAVED");
  std::vector<QByteArray> blocks;
  EXPECT_EQ(SendLengths(names, &blocks), (std::vector<int>{10 * 12}));
  // State, position and the unsaved edit must survive the send, which therefore cannot read its
  // rows by moving this table's cursor.
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(table.State(), TDataSetState::Edit);
  EXPECT_EQ(table.FieldByName("Number").AsInteger(), 3);
  EXPECT_EQ(blocks.at(0).mid(24, 12), QByteArray(12, ' ')) << "the send takes the stored rows";
  work.Write({Received(true, QByteArray(12, 'A'))});
  EXPECT_THROW(names.ReadRcvdFile(work.File()), EEcrPrgInEditor);
  // Drops the unposted change so that the row is not left in edit state when the fixture is taken
  // down.
  table.Cancel();
}
