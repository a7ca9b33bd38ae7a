// The Ma1535's tables record by record: the register's bytes into rows and
// back, the flags and option digits, the stock, keyboard and message
// formats, the option blocks, the tax tables, the report items' defaults,
// and values no record can hold.

#include <QDateTime>

#include "Ma1535PrgTest.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

class EcrPrgTecMA1535TablesTest : public Ma1535PrgTest {
protected:
  // The count is not handed on; callers compare the blocks themselves, which settles their number
  // too.
  std::vector<QByteArray> SendRows(const char* cls, const std::vector<TValues>& rows) {
    tEcrPrg& prg = Program(cls);
    Fill(prg, rows);
    int32_t count = 0;
    return Send(prg, count);
  }
  static QStringList Hex(const std::vector<QByteArray>& blocks) {
    QStringList hex;
    for (const QByteArray& b : blocks) hex << QString::fromLatin1(b.toHex(' '));
    return hex;
  }
};

QByteArray H(const char* hex) { return QByteArray::fromHex(hex); }
// Pads with spaces on the right but does not cut: a text longer than the width would make the
// record too long.
QByteArray Padded(const char* text, int width) { return QByteArray(text).leftJustified(width, ' '); }

// A record received, the row it makes, and what that row sends back (the
// record itself unless given).
struct TRecordCase {
  const char* what;
  const char* cls;
  QByteArray record;
  QStringList columns;
  QString row;
  QByteArray sent = {};
};

// One record makes one row, so the columns that number the rows read 1, and the row must then send
// the same bytes. Flags digits add 1, 2 and 4 for three flags: a coupon status of 60 is 4 + 2 in
// the first digit, Tax3 and Tax2, while the second digit holds Tax4. A digit may also carry
// something no column shows, as the 3 in the EFT byte 31 or the 30 before flag code 21, and that
// must come back as well.
TEST_F(EcrPrgTecMA1535TablesTest, RecordsBecomeRowsAndGoBackAsTheyCame) {
  // Numbers are digit pairs with an implied decimal point: 1250 is a rate of 12.5, and the
  // exchange rate 012345 is read with the 4 decimal places given in the byte before it, 1.2345. A
  // stock's first digit is its sign, 1 for minus, and the other seven are thousandths, so 10012500
  // is -12.5. The PLU's byte 37 is a decimal number whose bits are flags, 19 = 16 + 2 + 1 for Food
  // Stamp, Tax2 and Tax1, while its byte 40 is two flags digits: 45 gives MandM from the 4, and FS
  // Print and Scale from the 5.
  const TRecordCase cases[] = {
      {"a charge preset whose Halo is 25", "tEcrPrgTecMA1535ChgDiscPreset", H("00012345" "25" "71"),
       {"Key Number", "Price", "Halo", "Tax1", "Tax2", "Tax3", "Tax4"}, "1|123.45|25|True|True|True|True"},
      {"a coupon status of 71", "tEcrPrgTecMA1535CouponStatus", H("71"), {"Tax1", "Tax2", "Tax3", "Tax4"},
       "True|True|True|True"},
      {"a coupon status of 60", "tEcrPrgTecMA1535CouponStatus", H("60"), {"Tax1", "Tax2", "Tax3", "Tax4"},
       "False|True|True|False"},
      {"an age limit", "tEcrPrgTecMA1535AgeLimit", H("21"), {"Age Number", "AgeLimit"}, "1|21"},
      {"EFT timers and the receipt switches", "tEcrPrgTecMA1535EFT", H("05" "00" "0120" "0030" "9999" "02"),
       {"Timer1", "Timer2", "Timer3", "Timer4", "NoPrntOnRcpt", "NoPrntOnRcptJrnl"}, "5|120|30|9999|False|True"},
      {"an EFT byte 8 whose tens digit holds something of the register's", "tEcrPrgTecMA1535EFT",
       H("00" "00" "0000" "0000" "0000" "31"), {"NoPrntOnRcpt", "NoPrntOnRcptJrnl"}, "True|False"},
      {"a bar code of flag code 21", "tEcrPrgTecMa1535InStoreBarCode", H("3021" "05" "04" "01" "02"),
       {"Flag Code", "Fld1Digit", "Fld2Data", "PriceChkDigit", "FC Conv"}, "21|5|4|1|2"},
      {"a bar code of no flag code", "tEcrPrgTecMa1535InStoreBarCode", H("0000" "00" "00" "00" "00"), {"Flag Code"},
       "0"},
      {"a media key whose Halo and Lalo are 5 and 3", "tEcrPrgTecMa1535MediaTenderKey", Padded("CHECK", 12) + H("53" "52"),
       {"Caption", "Halo", "Lalo", "NoOverTend", "NoShortTend", "NoDrawerOpen", "NonAddReq", "STBfFinalReq",
        "PriceTendReq"},
       "CHECK       |5|3|True|False|True|False|True|False"},
      {"an EFT media key of 00 has every switch", "tEcrPrgTecMa1535MediaTenderKey2", H("03" "00"),
       {"EFTStatus", "ManCardNoEntryOK", "AuthOffLineOK", "SignColPrnt", "StoreRcptIssued", "TenderOpOK"},
       "3|True|True|True|True|True"},
      {"a percent rate", "tEcrPrgTecMa1535PercentPresetRate", H("1250" "41"), {"Rate", "Tax1", "Tax2", "Tax3", "Tax4"},
       "12.5|False|False|True|True"},
      {"an exchange rate of 1.2345", "tEcrPrgTecMa1535FCXChange", Padded("EURO", 12) + H("42" "012345"),
       {"Caption", "RateDecPt", "AmtDecPt", "Rate"}, "EURO        |4|2|1.2345"},
      {"a stock of -12.5", "tEcrPrgTecMa1535PLUStock", H("00000000000123" "10012500"), {"PLU Code", "PLU Stock"},
       "123|-12.5"},
      {"a PLU code of fourteen digits starting with 1", "tEcrPrgTecMA1535PLUCshrRpt", H("12345678901234"),
       {"Line Number", "PLU Code"}, "1|12345678901234"},
      {"a PLU link", "tEcrPrgTecMA1535PLULink", H("00000000004711"), {"PLU Table", "PLU Number"}, "1|4711"},
      {"a tare", "tEcrPrgTecMa1535TareTable", H("0250"), {"Tare Table No", "Tare Wt"}, "1|250"},
      {"a PLU group", "tEcrPrgTecMA1535PLUGrp", Padded("DAIRY", 18), {"PLU Group Num", "PLU Group Name"},
       "1|DAIRY             "},
      {"a display message", "tEcrPrgTecMA1535DisplayMsg", Padded("WELCOME", 10), {"Line Number", "Line Text"},
       "1|WELCOME   "},
      {"a register number of 1234", "tEcrPrgTecMA1535RegNo", H("1234"), {"Line Number", "RegNo"}, "1|1234"},
      {"a PLU of byte 40 45 and byte 37 19", "tEcrPrgTecMa1535PLU",
       H("00000000000123") + Padded("MILK", 18) + H("00000199" "00000299" "00000000" "19" "02" "07" "45" "53" "01" "00" "00" "02" "01"),
       {"PLU Code", "Number", "PLU Name", "Price1", "Price2", "Tax1", "Tax2", "Tax3", "Tax4", "Food Stamp", "Group No",
        "Link Dept No", "Negative", "HiCone", "MandM", "Scale", "Manual Tare", "FS Print", "Halo", "Lalo", "Link PLU1",
        "Tare Table", "Wt Code"},
       "123|1|MILK              |1.99|2.99|True|True|False|False|True|2|7|False|False|True|True|False|True|5|3|1|2|1"},
      {"a PLU of byte 40 50", "tEcrPrgTecMa1535PLU", H("00000000000001") + QByteArray(18, ' ') + QByteArray(12, '\0') + H("00" "00" "00" "50") + QByteArray(6, '\0'),
       {"Negative", "HiCone", "MandM", "Scale", "Manual Tare", "FS Print"}, "True|False|True|False|False|False"},
  };
  for (const TRecordCase& c : cases) {
    tEcrPrg& prg = Program(c.cls);
    // Checks the case itself first: a record typed with a byte too few or too many stops here
    // instead of showing up as wrong columns.
    ASSERT_EQ(c.record.size(), static_cast<tEcrPrgTec&>(prg).PrgRecSize()) << c.what;
    Receive(prg, {c.record});
    EXPECT_EQ(Rows(prg, c.columns), QStringList({c.row})) << c.what;
    int32_t count = 0;
    const std::vector<QByteArray> sent = Send(prg, count);
    // An assertion that stops the test, because the next line reads the first block.
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(sent[0].toHex(' '), (c.sent.isEmpty() ? c.record : c.sent).toHex(' ')) << c.what;
  }
}

// Rows typed on the PC and the blocks they send.
struct TSendCase {
  const char* what;
  const char* cls;
  // Columns a case leaves out are sent at whatever the table gives them, so the expected blocks
  // cover those values too.
  std::vector<TValues> rows;
  // One string a block, its bytes in hex with a space between, in the order sent; an empty list
  // means that no block goes out.
  QStringList blocks;
};

TEST_F(EcrPrgTecMA1535TablesTest, RowsSendTheRegistersBytes) {
  // The text goes out 24 bytes wide: five letters, the tilde as 0e, and 18 spaces. The last space
  // is added apart so that the string does not end in a separator, as toHex puts none there.
  const QString hello = QStringLiteral("48 45 4c 4c 4f 0e ") + QStringLiteral("20 ").repeated(17) + QStringLiteral("20");
  // Stock 25 is 25000 thousandths, 00 02 50 00, and -0.001 has the sign digit 1 in front, 10 00 00
  // 01. Some switches are kept inverted: an EFT media key with none on sends 73, 7 for three
  // switches off and 3 for two. The first two report option blocks are inverted too, 77 for off
  // and 00 for on, while the third goes from 00 to 10. EURounding adds a tens digit of 1 to system
  // block 11, 05 to 15, and leaves the other eleven blocks alone. Pass codes go out by line
  // number, not in the order typed.
  const TSendCase cases[] = {
      {"stock of 25 and of -0.001", "tEcrPrgTecMa1535PLUStock",
       {{{"PLU Code", 1}, {"PLU Stock", 25}}, {{"PLU Code", 2}, {"PLU Stock", -0.001}}},
       {"00 00 00 00 00 00 01 00 02 50 00", "00 00 00 00 00 00 02 10 00 00 01"}},
      {"a store message with a tilde", "tEcrPrgTecMA1535StoreMsg", {{{"Line Number", 1}, {"Line Text", "HELLO~"}}},
       {hello}},
      {"a dual horizontal key goes after the dummy code", "tEcrPrgTecMA1535skfc",
       {{{"Number", 1}, {"Code", 1068}, {"BtnType", 1}}}, {"99 99", "10 68"}},
      {"the feed keys and the cells of no key of their own are left out", "tEcrPrgTecMA1535skfc",
       {{{"Number", 1}, {"Code", 9393}, {"BtnType", 0}},
        {{"Number", 2}, {"Code", 1068}, {"BtnType", -1}},
        {{"Number", 3}, {"Code", 9494}, {"BtnType", 0}},
        {{"Number", 4}, {"Code", 12}, {"BtnType", 0}}},
       {"00 12"}},
      {"a keyboard of feed keys only", "tEcrPrgTecMA1535skfc",
       {{{"Number", 5}, {"Code", 9393}}, {{"Number", 6}, {"Code", 9494}}}, {}},
      {"food stamp type 2", "tEcrPrgTecMA1535MiscOpts", {{{"Line Number", 1}, {"FoodStamp", 2}}}, {"02"}},
      {"two pass codes, the first first", "tEcrPrgTecMA1535MgrPassCode",
       {{{"Line Number", 2}, {"PassCode", 4321}}, {{"Line Number", 1}, {"PassCode", 1234}}}, {"12 34", "43 21"}},
      {"an EFT media key of no switch", "tEcrPrgTecMa1535MediaTenderKey2", {{{"Media Key", 1}, {"EFTStatus", 0}}},
       {"00 73"}},
      // first, second and third flag true, false, true: 5 in the register's
      // own sense, 2 where it keeps the flags inverted.
      {"flags 1 0 1 in a digit", "tEcrPrgTecMA1535CouponStatus",
       {{{"Coupon Number", 1}, {"Tax1", true}, {"Tax3", true}}}, {"50"}},
      {"inverted flags 1 0 1 in a digit", "tEcrPrgTecMa1535MediaTenderKey2",
       {{{"Media Key", 1}, {"ManCardNoEntryOK", true}, {"SignColPrnt", true}, {"StoreRcptIssued", true}, {"TenderOpOK", true}}},
       {"00 20"}},
      {"every report option off", "tEcrPrgTecMA1535RptOpt", {{{"Line Number", 1}}}, {"77", "77", "00"}},
      {"every report option on", "tEcrPrgTecMA1535RptOpt",
       {{{"Line Number", 1}, {"GTPrnt", true}, {"RTNPrnt", true}, {"VOIDPrnt", true}, {"ReadResetCtPrnt", true},
         {"TaxRatePrnt", true}, {"NoSaleCtPrnt", true}, {"DailyFinCtPrnt", true}, {"CKeyCtPrnt", true},
         {"DeptPLURatioPrnt", true}, {"ZeroDeptPLUPrnt", true}, {"ZeroNonDeptPLU", true}, {"NotStockQTYPrnt", true}}},
       {"00", "00", "10"}},
      {"system options: block 4 of all off, block 11 of three", "tEcrPrgTecMA1535SysOpt",
       {{{"System Number", 1}, {"NoCshrLogRcpt", true}, {"InitCtIsRptOutput", true}}},
       {"77", "77", "00", "64", "00", "77", "00", "07", "01", "70", "05", "70"}},
      {"system block 11 with EURounding", "tEcrPrgTecMA1535SysOpt",
       {{{"System Number", 1}, {"NoCshrLogRcpt", true}, {"InitCtIsRptOutput", true}, {"EURounding", true}}},
       {"77", "77", "00", "64", "00", "77", "00", "07", "01", "70", "15", "70"}},
  };
  // Comparing whole lists also catches a block too many, such as a feed key that should have been
  // left out.
  for (const TSendCase& c : cases) EXPECT_EQ(Hex(SendRows(c.cls, c.rows)), c.blocks) << c.what;
}

TEST_F(EcrPrgTecMA1535TablesTest, OptionBlocksMakeOneRowAndTheirOwnDigitsGoBackAsTheRegisterReadsThem) {
  tEcrPrg& report = Program("tEcrPrgTecMA1535RptOpt");
  // A fourth block is none of the row's.
  Receive(report, {H("00"), H("77"), H("00"), H("77")});
  // The four blocks still make a single row. The first, 00, turns its options on because they are
  // stored inverted.
  EXPECT_EQ(Rows(report, {"Line Number", "GTPrnt", "RTNPrnt", "VOIDPrnt", "ReadResetCtPrnt", "TaxRatePrnt", "NoSaleCtPrnt"}),
            QStringList({"1|True|True|True|True|True|False"}));
  // A transfer that ends early stores no row.
  Receive(report, {H("00"), H("77")});
  // Two of the three blocks are not enough, and the row of the receive before is gone as well, so
  // a broken transfer leaves the table empty.
  EXPECT_TRUE(Rows(report, {"Line Number"}).isEmpty());

  tEcrPrg& system = Program("tEcrPrgTecMA1535SysOpt");
  // The system options take twelve blocks for one row. Indexes count from 0 and block numbers from
  // 1, so blocks[5] is block 6.
  std::vector<QByteArray> blocks(12, H("00"));
  blocks[5] = H("20");  // block 6: the "all time" switches of digit 2
  blocks[8] = H("05");  // block 9: second digit 5
  Receive(system, blocks);
  // The first three columns are read from block 6.
  EXPECT_EQ(Rows(system, {"ForCurrSBTLAllPrnt", "ForCurrChgAllPrnt", "ForCurrRateAllPrnt", "DateAndRegNoPrnt",
                          "PwrOnOffPrnt", "CKeyCountPrnt"}),
            QStringList({"True|False|True|False|False|True"}));
  int32_t count = 0;
  const std::vector<QByteArray> sent = Send(system, count);
  ASSERT_EQ(sent.size(), 12u);
  // Block 6 came as 20 and goes back as 60, while block 9 returns unchanged: receiving and sending
  // are not mirror images for every block here.
  EXPECT_EQ(sent[5].toHex(), QByteArray("60"));
  EXPECT_EQ(sent[8].toHex(), QByteArray("05"));
}

TEST_F(EcrPrgTecMA1535TablesTest, TheKeyboardKeepsTheFeedKeysAndSendsTheRegistersCodesBack) {
  tEcrPrg& keys = Program("tEcrPrgTecMA1535skfc");
  std::vector<QByteArray> codes;
  // Ten different codes, 1001 to 1010, so that a code's place shows how far it was moved.
  for (int n = 1; n <= 10; ++n) codes.push_back(H(QByteArray::number(1000 + n).constData()));
  Receive(keys, codes);
  const QStringList rows = Rows(keys, {"Number", "Code", "Color", "FontSize", "FontName"});
  // Ten received codes and the two feed keys. The assertion stops the test here if any is missing,
  // since the rows are indexed up to 11 below.
  ASSERT_EQ(rows.size(), 12);
  EXPECT_EQ(rows[0], QStringLiteral("1|1001|16777215|8|Arial"));
  // The received records are two bytes of code only; colour, font size and font name are filled in
  // by the table.
  EXPECT_EQ(rows[4], QStringLiteral("5|9393|16777215|8|Arial"));
  EXPECT_EQ(rows[5], QStringLiteral("6|9494|16777215|8|Arial"));
  // The fifth code received, 1005, lands at number 7, because the feed keys hold 5 and 6; from
  // there on every code sits two places further, up to 1010 at 12.
  EXPECT_EQ(rows[6], QStringLiteral("7|1005|16777215|8|Arial"));
  EXPECT_EQ(rows[11], QStringLiteral("12|1010|16777215|8|Arial"));
  int32_t count = 0;
  // The feed keys are left out again on the way back, so the register gets its own ten codes in
  // their old order and not twelve.
  EXPECT_EQ(Send(keys, count), codes);
  // The presets that follow number their keys from 0.
  tEcrPrg& presets = Program("tEcrPrgTecMA1535PLUPreset");
  Receive(presets, {H("00000000000011"), H("00000000000022"), H("00000000000033")});
  // Other tables here count their rows from 1; a preset row numbered that way would belong to the
  // next key.
  EXPECT_EQ(Rows(presets, {"PLU Key", "PLU Code"}), QStringList({"0|11", "1|22", "2|33"}));
}

TEST_F(EcrPrgTecMA1535TablesTest, TaxTablesOfAHundredAndOneBlocksEachBecomeOneRowEach) {
  // No model lists the tax tables: one is made for the machine here.
  tEcrPrg& taxes = *Model().AddPrg(NewComponent<tEcrPrgTecMa1535TaxTable>(nullptr));
  std::vector<QByteArray> blocks;
  // Each table is a block for the rate, one for the limit and 99 for the break points, 101 in all.
  // Nothing in the blocks marks where the second table begins, so the split rests on the count
  // alone.
  for (int table = 1; table <= 2; ++table) {
    blocks.push_back(H(table == 1 ? "00000825" : "00000700"));
    blocks.push_back(H(table == 1 ? "00001000" : "00002000"));
    // The number is padded to four digits before it is turned into bytes: 7 becomes 0007 and, with
    // the two zero bytes in front, the block 00000007.
    for (int bp = 1; bp <= 99; ++bp) blocks.push_back(H("0000") + H(QByteArray::number(bp).rightJustified(4, '0').constData()));
  }
  Receive(taxes, blocks);
  // The rate has four implied decimal places, 00000825 for 0.0825, while the limit is taken as it
  // stands, 1000. BP1 and BP99 are the ends of the run, so a split one block off would show in
  // them.
  EXPECT_EQ(Rows(taxes, {"Tax No", "Tax Rate", "Limit Amt", "BP1", "BP99"}),
            QStringList({"1|0.0825|1000|1|99", "2|0.07|2000|1|99"}));
}

TEST_F(EcrPrgTecMA1535TablesTest, ANewReportItemTableHoldsTheNinetyNineCaptionsAndAReceiveReplacesThem) {
  tEcrPrg& items = Program("tEcrPrgTecMa1535FinRptItems");
  // Read before anything is received or filled, so these rows are the table's own defaults.
  const QStringList rows = Rows(items, {"ItemNumber", "Caption"});
  ASSERT_EQ(rows.size(), 99);
  EXPECT_EQ(rows[0], QStringLiteral("1|GT"));
  EXPECT_EQ(rows[30], QStringLiteral("31|CREDIT - 1 I"));
  // Item 66 has a caption of one space: it is a row like the others and is not left out of the 99.
  EXPECT_EQ(rows[65], QStringLiteral("66| "));
  EXPECT_EQ(rows[93], QStringLiteral("94|COMMISSION"));
  // A received caption drops the register's marks of 128 and above.
  Receive(items, {Padded("NET SALES", 12), QByteArray("\x85GROSS").leftJustified(12, ' ')});
  // The mark is removed, not replaced, so the second caption is one character shorter than its
  // 12-byte record. In the literal, the G ends the hex escape of the mark; a letter from A to F
  // there would be read as part of it.
  EXPECT_EQ(Rows(items, {"ItemNumber", "Caption"}), QStringList({"1|NET SALES   ", "2|GROSS      "}));
}

struct TRefusedCase {
  const char* what;
  const char* cls;
  TValues row;
  // Only a part of the message is given; the exception's text may hold more around it.
  const char* message;
};

TEST_F(EcrPrgTecMA1535TablesTest, AValueNoRecordHoldsFailsTheSendNamingTableRowFieldAndLimit) {
  // The limits follow from the digits a record has. A price is eight digits of cents, so 999999.99
  // is the most; a stock is seven digits of thousandths after its sign, 9999.999; a register
  // number or key code is four digits, 9999; Lalo is a single digit. A negative price is refused
  // as well, as the record has no place for a sign. The number in the message is the row's key
  // value, not its position: the only PLU row is called PLU 5 by its PLU Code, although its Number
  // is 1.
  const TRefusedCase cases[] = {
      {"a preset price of a million", "tEcrPrgTecMA1535ChgDiscPreset", {{"Key Number", 3}, {"Price", 1000000}},
       "Price of + (Amount Charge) and - (Amount Discount) Preset 3 must be 999999.99 or less"},
      {"a negative preset price", "tEcrPrgTecMA1535ChgDiscPreset", {{"Key Number", 3}, {"Price", -1}},
       "Price of + (Amount Charge) and - (Amount Discount) Preset 3 must be 0.00 or more"},
      {"a media key's Lalo of 10", "tEcrPrgTecMa1535MediaTenderKey", {{"Media Number", 2}, {"Lalo", 10}},
       "Lalo of Media Tender Key 2 must be 9 or less"},
      {"a stock of ten thousand", "tEcrPrgTecMa1535PLUStock", {{"PLU Code", 7}, {"PLU Stock", 10000}},
       "PLU Stock of PLU Stock 7 must be 9999.999 or less"},
      {"a register number of five digits", "tEcrPrgTecMA1535RegNo", {{"Line Number", 1}, {"RegNo", 10000}},
       "RegNo of Register Number 1 must be 9999 or less"},
      {"a key code of five digits", "tEcrPrgTecMA1535skfc", {{"Number", 1}, {"Code", 12345}},
       "Code of Keyboard (SFKC) 1 must be 9999 or less"},
      {"a PLU's price", "tEcrPrgTecMa1535PLU", {{"PLU Code", 5}, {"Number", 1}, {"Price1", 1000000}},
       "Price1 of PLU 5 must be 999999.99 or less"},
  };
  for (const TRefusedCase& c : cases) {
    tEcrPrg& prg = Program(c.cls);
    // A good row before the bad one: nothing of either goes out.
    Fill(prg, {c.row});
    try {
      int32_t count = -1;
      Send(prg, count);
      // Reached only when the send did not throw. The failure is recorded and the loop goes on to
      // the next case.
      ADD_FAILURE() << c.what << ": sent";
    } catch (const EEcrPrgPackError& e) {
      // Any other exception type is not caught here and ends the test as a failure, so the kind of
      // error is checked along with its text.
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1StringView(c.message))) << c.what << ": " << e.what();
    }
  }
  // The same limit holds while the value is typed.
  tEcrPrg& preset = Program("tEcrPrgTecMA1535ChgDiscPreset");
  // CheckValue is given an open table, so a row with a valid key is stored first.
  Fill(preset, {{{"Key Number", 1}}});
  TTable& table = preset.OpenTable();
  // Typing raises a different exception than sending, EEcrPrgValueError instead of
  // EEcrPrgPackError, so callers have to handle each in its place.
  EXPECT_THROW(preset.CheckValue(table, QStringLiteral("Price"), 99999999), EEcrPrgValueError);
  // Exactly the limit is still allowed: 999999.99 fills all eight digits.
  EXPECT_NO_THROW(preset.CheckValue(table, QStringLiteral("Price"), 999999.99));
  table.Close();
}

}  // namespace
