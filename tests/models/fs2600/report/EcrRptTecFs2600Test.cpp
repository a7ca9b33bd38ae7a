// The Fs2600 cashier, financial, department and media readers, and what
// every Fs2600 reader shares.

#include "Fs2600ReportTest.h"
#include "framework/EcrUnit.h"
#include "platform/db/Table.h"

namespace {

// A 224-byte record whose entry K (from 0) carries the amount (K + 1) * 100 +
// Salt cents and the count K + 1, every third amount negative.
QByteArray Share(int salt) {
  // Fourteen entries of 16 bytes fill the record. With salt 5, entry 2 is -305 cents and a count
  // of 3. Using another salt for each block makes a stored value show which block it was taken
  // from.
  QByteArray r(224, '\0');
  for (int k = 0; k < 14; ++k) PutEntry(r, 16 * k, ((k + 1) * 100 + salt) * (k % 3 == 2 ? -1 : 1), k + 1);
  return r;
}

class EcrRptTecFs2600Test : public Fs2600ReportTest {};

// Being known and being created are different things: all 22 classes can be found by name, but the
// model makes reports for 17 and leaves out the five listed last.
TEST_F(EcrRptTecFs2600Test, TheModelCreatesSeventeenReportsAndTwentyTwoAreKnown) {
  const QStringList known = {
      "tEcrRptTecFs2600AllMedia", "tEcrRptTecFs2600Cashier",   "tEcrRptTecFs2600ChkwithSales",
      "tEcrRptTecFs2600ChkwoSales", "tEcrRptTecFs2600ClkDaily", "tEcrRptTecFs2600ClkPrdc",
      "tEcrRptTecFs2600ClkWkly",  "tEcrRptTecFs2600ComboDtl",  "tEcrRptTecFs2600ComboHr",
      "tEcrRptTecFs2600ComboTL",  "tEcrRptTecFs2600CrdtCard",  "tEcrRptTecFs2600Customer",
      "tEcrRptTecFs2600DayPart",  "tEcrRptTecFs2600Dept",      "tEcrRptTecFs2600Financial",
      "tEcrRptTecFs2600Media",    "tEcrRptTecFs2600PLU",       "tEcrRptTecFs2600PLUByDept",
      "tEcrRptTecFs2600PluGrp",   "tEcrRptTecFs2600PLUStck",   "tEcrRptTecGroup",
      "tEcrRptTecHourly"};
  for (const QString& cls : known) EXPECT_TRUE(FindStreamableClass(cls)) << cls.toStdString();
  EXPECT_ANY_THROW(FindStreamableClass(QStringLiteral("tEcrRptTecFs2600")));
  const tEcr& ecr = *machine->GetEcr();
  ASSERT_EQ(ecr.RptCount(), 17);
  for (const char* offered : {"tEcrRptTecFs2600PLUStck", "tEcrRptTecFs2600ComboHr", "tEcrRptTecFs2600ComboTL",
                              "tEcrRptTecFs2600ChkwithSales", "tEcrRptTecFs2600ChkwoSales"})
    EXPECT_FALSE(ecr.FindRptByClass(QLatin1StringView(offered))) << offered;
}

// What a reader must say of itself. The order of the members is the order of the initialisers in
// the table below.
struct TIdentity {
  const char* cls;
  const char* name;
  // Not a unique key: the PLU readers share 7, and two of the clock readers share a small l, which
  // is not the capital L of the check-track reader.
  const char* code;
  // Often the class name, but not for some readers, such as CrdtCard, whose table ends in Credit.
  // Reading rows back takes this name, not the class.
  const char* table;
  const char* dialog;
  const char* printout;
};
// The five readers that the model does not create are listed too, while the shared group and
// hourly readers are not.
const TIdentity kIdentities[] = {
    {"tEcrRptTecFs2600AllMedia", "All Media Sales", "B", "tEcrRptTecFs2600AllMedia", "TfmEcrRptOptTecDailyX",
     "TQrEcrRptTecAllMedia"},
    {"tEcrRptTecFs2600Cashier", "Cashier", "D", "tEcrRptTecFs2600Cashier", "TfmEcrRptOptTecCash",
     "TQrEcrRptTecFs2600Cashier"},
    {"tEcrRptTecFs2600ChkwithSales", "Check Track with Sales", "K", "tEcrRptTecFs2600ChkwithSales",
     "TfmEcrRptOptTecDaily", "TQrEcrRptTecFs2600ChkwithSales"},
    {"tEcrRptTecFs2600ChkwoSales", "Check Track without Sales", "L", "tEcrRptTecFs2600ChkwoSales",
     "TfmEcrRptOptTecDaily", "TQrEcrRptTecFs2600ChkwoSales"},
    {"tEcrRptTecFs2600ClkDaily", "Emp Clock In/Out Daily", "l", "tEcrRptTecFs2600ClkDay",
     "TfmEcrRptOptTecDailyMaster", "TQrEcrRptTecFs2600ClkDaily"},
    {"tEcrRptTecFs2600ClkPrdc", "Emp Clock In/Out Monthly", "n", "tEcrRptTecFs2600ClkPrdc", "TfmEcrRptOptTecGTMaster",
     "TQrEcrRptTecFs2600ClkPrdc"},
    {"tEcrRptTecFs2600ClkWkly", "Emp Clock In/Out Weekly", "l", "tEcrRptTecFs2600ClkWkly", "TfmEcrRptOptTecGTMaster",
     "TQrEcrRptTecFs2600ClkWkly"},
    {"tEcrRptTecFs2600ComboDtl", "Combo Detail", "U", "tEcrRptTecFs2600CmbDtl", "TfmEcrRptOptTecDaily",
     "TQrEcrRptTecFs2600ComboDtl"},
    {"tEcrRptTecFs2600ComboHr", "Combo Hourly Range", "s", "tEcrRptTecFs2600ComboHr", "TfmEcrRptOptTec",
     "TQrEcrRptTecFs2600ComboHr"},
    {"tEcrRptTecFs2600ComboTL", "Combo Total", "T", "tEcrRptTecFs2600ComboTL", "TfmEcrRptOptTec",
     "TQrEcrRptTecFs2600ComboTL"},
    {"tEcrRptTecFs2600CrdtCard", "Credit", "F", "tEcrRptTecFs2600Credit", "TfmEcrRptOptTec", "TQrEcrRptTecCrdtCard"},
    {"tEcrRptTecFs2600Customer", "Customer", "W", "tEcrRptTecFs2600Cstmr", "TfmEcrRptOptTecCustomer",
     "TQrEcrRptTecFs2600Customer"},
    {"tEcrRptTecFs2600DayPart", "Day Part", "M", "tEcrRptTecFs2600DayPart", "TfmEcrRptOptTecDaily",
     "TQrEcrRptTecFs2600DayPart"},
    {"tEcrRptTecFs2600Dept", "Department", "5", "tEcrRptTecFs2600Dept", "TfmEcrRptOptTec", "TQrEcrRptTecDept"},
    {"tEcrRptTecFs2600Financial", "Financial", "A", "tEcrRptTecFs2600Financ", "TfmEcrRptOptTec",
     "TQrEcrRptTecFs2600Financial"},
    {"tEcrRptTecFs2600Media", "Media", "G", "tEcrRptTecFs2600Media", "TfmEcrRptOptTecDailyX",
     "TQrEcrRptTecFs2600Media"},
    {"tEcrRptTecFs2600PLU", "PLU", "7", "tEcrRptTecFs2600PLU", "TfmEcrRptOptTecPLU", "TQrEcrRptTecFs2600PLU"},
    {"tEcrRptTecFs2600PLUByDept", "PLU By Dept", "7", "tEcrRptTecFs2600PLUByDept", "TfmEcrRptOptTecPLU",
     "TQrEcrRptTecFs2600PLUByDept"},
    {"tEcrRptTecFs2600PluGrp", "PLU Group", "J", "tEcrRptTecFs2600PluGrp", "TfmEcrRptOptTec",
     "TQrEcrRptTecFs2600PLUGrp"},
    {"tEcrRptTecFs2600PLUStck", "PLU Stock", "N", "tEcrRptTecFs2600PLUStck", "TfmEcrRptOptTecDaily",
     "TQrEcrRptTecFs2600PLUStock"},
};

TEST_F(EcrRptTecFs2600Test, EveryReaderHasItsNameCodeTableDialogAndPrintout) {
  for (const TIdentity& id : kIdentities) {
    SCOPED_TRACE(id.cls);
    // The cast is unchecked, so an entry in the table must be a class derived from tEcrRptTec.
    auto& rpt = static_cast<tEcrRptTec&>(Report(QLatin1StringView(id.cls)));
    EXPECT_EQ(rpt.RptName(), QLatin1StringView(id.name));
    EXPECT_EQ(rpt.TecRptCode(), QLatin1StringView(id.code));
    EXPECT_EQ(rpt.TableName(), QLatin1StringView(id.table));
    EXPECT_EQ(rpt.GetRptCode(), 42);
    // The dialog and printout classes are pointers, so both are asserted before their names are
    // read.
    ASSERT_TRUE(rpt.GetOptFrmClass());
    EXPECT_EQ(rpt.GetOptFrmClass()->name, QLatin1StringView(id.dialog));
    ASSERT_TRUE(rpt.GetQrClass());
    EXPECT_EQ(rpt.GetQrClass()->name, QLatin1StringView(id.printout));
  }
}

// --- cashier ---

// The seven blocks of cashier N: code 10 + N, names "UPPERn" and "lowern",
// every entry from Share(N).
std::vector<QByteArray> CashierBlocks(int n) {
  std::vector<QByteArray> blocks;
  for (int part = 1; part <= 7; ++part) {
    QByteArray r = Share(n);
    if (part == 1) {
      // The first block gives up its first 32 bytes to the code and the names, which leaves room
      // for twelve entries, 192 bytes. Entry 0 therefore starts at byte 32 here and at byte 0 in
      // the other six blocks.
      r = QByteArray(32, '\0') + Share(n).left(192);
      PutBcd(r, 4, 1, static_cast<uint64_t>(10 + n));
      // Each text is six bytes for a one-digit n and replaces six, so the record keeps its 224
      // bytes.
      r.replace(5, 6, QByteArray("UPPER") + QByteArray::number(n));
      r.replace(21, 6, QByteArray("lower") + QByteArray::number(n));
    }
    blocks.push_back(Blk("    M", r));
  }
  return blocks;
}

TEST_F(EcrRptTecFs2600Test, ACashierIsOneRowOfSevenBlocksNumberedSevenTimesItsPlace) {
  std::vector<QByteArray> blocks = {Head()};
  for (int n : {1, 2}) {
    const std::vector<QByteArray> b = CashierBlocks(n);
    blocks.insert(blocks.end(), b.begin(), b.end());
  }
  // One head and twice seven blocks. A wrong count here would shift the second cashier's blocks
  // and blur what the row check shows.
  ASSERT_EQ(blocks.size(), 15u);
  Read("tEcrRptTecFs2600Cashier", blocks);
  // GS is entry 0 of a cashier's first block (count in hundredths), Neg Hash
  // entry 0 of its second, Guest (a count only) entry 0 and Srvc Adjt (an
  // amount only) entry 12 of its seventh.
  EXPECT_EQ(Rows("tEcrRptTecFs2600Cashier", {"Number", "Code", "Upper Name", "Lower Name", "GS Amount", "GS Count",
                                             "Tax01 Amount", "Neg Hash Count", "Guest Count", "Srvc Adjt Amount",
                                             "Reset Count"}),
            (QStringList{"7|11|UPPER1|lower1|1.01|0.01|5.01|0.01|1|13.01|0",
                         "14|12|UPPER2|lower2|1.02|0.01|5.02|0.01|1|13.02|"}));
}

// The head alone still stores a row, numbered 0, with zeros in the name columns as well.
TEST_F(EcrRptTecFs2600Test, ACashierReportWithNoCashierIsOneRowOfZeros) {
  Read("tEcrRptTecFs2600Cashier", {Head()});
  EXPECT_EQ(Rows("tEcrRptTecFs2600Cashier", {"Poll Id", "Number", "Code", "Upper Name", "Lower Name", "GS Amount",
                                             "NSwoTx/Cus Amount", "Reset Count"}),
            QStringList{"1|0|0|0|0|0|0|0"});
  // The table is opened straight from the data store to count its columns, a check on the layout
  // that the reader created.
  TTable table(DataDb(), QStringLiteral("tEcrRptTecFs2600Cashier"));
  table.Open();
  EXPECT_EQ(table.FieldCount(), 171);
}

TEST_F(EcrRptTecFs2600Test, ACashierBlockHoldsNoRecordOrOneOf224Bytes) {
  struct TCase {
    int dataBytes;
    bool refused;
  } const cases[] = {{0, false}, {224, false}, {16, true}, {240, true}};
  // Both wrong sizes are multiples of the 16-byte entry: 16 is one entry and 240 is a record with
  // one too many. A check on whole entries alone would accept them.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.dataBytes);
    std::vector<QByteArray> blocks = {Head()};
    const QByteArray odd = Blk("    M", QByteArray(c.dataBytes, '\0'));
    // The frame around the data takes 33 bytes, which proves that the odd size is in the data
    // itself.
    EXPECT_EQ(odd.size(), 33 + c.dataBytes);
    blocks.push_back(odd);
    if (c.refused)
      EXPECT_THROW(Read("tEcrRptTecFs2600Cashier", blocks), ERecMismatch);
    else
      EXPECT_NO_THROW(Read("tEcrRptTecFs2600Cashier", blocks));
  }
}

// --- financial ---

// The seven data blocks of a financial report; block 2 begins with the two
// 9-byte grand totals.
std::vector<QByteArray> FinancialBlocks(int salt, int64_t grand) {
  std::vector<QByteArray> blocks = {Head()};
  for (int b = 2; b <= 8; ++b) {
    // The block number is added to the salt, so with salt 0 entry 0 of block 8 is 1.08.
    QByteArray r = Share(salt + b);
    if (b == 2) {
      // The grand totals take the place of the first two entries, so these are cleared first. Each
      // total starts 5 bytes into its entry, at 5 and 21, and the second is negated to tell them
      // apart. The entries from byte 32 on stay as Share made them.
      r.replace(0, 32, QByteArray(32, '\0'));
      PutSigned(r, 5, 9, grand);
      PutSigned(r, 21, 9, -grand);
    }
    blocks.push_back(Blk("    M", r));
  }
  return blocks;
}

// Columns picked from both ends of the blocks, where an entry read one place too early or too late
// would show.
const QStringList kFinancialSpots = {"GT Amount",    "Net GT Amount", "GS Amount",    "GS Count",   "Hash Count",
                                     "Neg Hash Count", "Corr Amount", "Guest Count", "Reset Count", "Tray Count"};

TEST_F(EcrRptTecFs2600Test, EightFinancialBlocksAreOneRowWithNineByteGrandTotals) {
  // The grand total of twelve digits comes back to the cent. GS follows the two totals as entry 2
  // of block 2: -(300 + 2) cents is -3.02, and its count of 3 is 0.03. The Hash count of 14
  // hundredths is kept whole and so becomes 0.
  Read("tEcrRptTecFs2600Financial", FinancialBlocks(0, 123456789012));
  // Hash is entry 13 of block 2 (count in hundredths, kept whole), Neg Hash
  // entry 0 of block 3, Corr the last of block 5, Guest the last of block 7,
  // Tray and Reset entries 10 and 11 of block 8.
  EXPECT_EQ(Rows("tEcrRptTecFs2600Financ", kFinancialSpots),
            QStringList{"1234567890.12|-1234567890.12|-3.02|0.03|0|0|14.05|14|12|11"});
  TTable table(DataDb(), QStringLiteral("tEcrRptTecFs2600Financ"));
  table.Open();
  EXPECT_EQ(table.FieldCount(), 166);
}

TEST_F(EcrRptTecFs2600Test, AFinancialPollDecodesNothingOfThePollBefore) {
  Read("tEcrRptTecFs2600Financial", FinancialBlocks(0, 500));
  // The second poll's blocks 5 and 7 come without a record, and its block 8
  // short: what they do not hold is zero, not what the first poll left.
  std::vector<QByteArray> blocks = FinancialBlocks(50, 700);
  // The vector counts from 0 and the blocks from 1, so index 4 is block 5, which holds Corr, and
  // index 6 is block 7, which holds Guest.
  blocks[4] = Blk("    M");
  blocks[6] = Blk("    M");
  // 160 bytes are ten entries, 0 to 9. Entry 0 still gives Cur01 as 1.58, while Tray and Reset,
  // entries 10 and 11, are cut off and must read as zero.
  blocks[7] = Blk("    E", Share(58).left(160));
  Read("tEcrRptTecFs2600Financial", blocks);
  EXPECT_EQ(Rows("tEcrRptTecFs2600Financ", {"Poll Id", "GT Amount", "Corr Amount", "Guest Count", "Cur01 Amount",
                                            "Tray Count", "Reset Count"}),
            (QStringList{"1|5|14.05|14|1.08|11|12", "2|7|0|0|1.58|0|0"}));
}

TEST_F(EcrRptTecFs2600Test, AFinancialBlockBeyondTheBufferIsRefusedBeforeItIsCopied) {
  std::vector<QByteArray> blocks = FinancialBlocks(0, 100);
  while (blocks.size() < 27) blocks.push_back(Blk("    M", Share(0)));
  // The head and 26 data blocks are accepted, although the report itself uses seven data blocks.
  // The next block must throw.
  EXPECT_NO_THROW(Read("tEcrRptTecFs2600Financial", blocks));
  blocks.push_back(Blk("    M", Share(0)));
  EXPECT_THROW(Read("tEcrRptTecFs2600Financial", blocks), ERangeError);
}

TEST_F(EcrRptTecFs2600Test, TheFinancialFieldMapNamesTheAmountColumnsAndTheDollarDiscountCount) {
  // Builds numbered column names with two digits, so Cur from 1 to 5 gives Cur01 Amount to Cur05
  // Amount. Names with a single digit, such as SI1 Amount, are written out in the lists instead.
  const auto range = [](const char* stem, int from, int to, const char* tail = " Amount") {
    QStringList names;
    for (int i = from; i <= to; ++i)
      names << QStringLiteral("%1%2%3").arg(QLatin1StringView(stem)).arg(i, 2, 10, QLatin1Char('0')).arg(tail);
    return names;
  };
  QStringList expected = {"All Vd Amount", "Cash Amount", "Cash Id Amount", "Check Amount", "Check Id Amount",
                          "Chg Amount", "Chg Id Amount", "Chg Tip Amount", "Combo Amount", "Combo Disc Amount",
                          "Corr Amount", "CPN Amount", "CPN Id Amount"};
  expected << range("Crdt Id", 1, 5) << range("Credit", 1, 5) << range("Cur", 1, 5);
  // DolDisc Count is the one count among the amounts.
  expected << QStringList{"DolDisc Amount", "DolDisc Count", "DolDisc Itm Amount", "EatIn Amount"} << range("EX", 1, 4);
  expected << QStringList{"Grat Amount", "GS Amount", "GT Amount", "Hash Amount", "Loan Amount", "Media Amount",
                          "Misc Amount", "Misc Id Amount", "Misc Vd Amount", "Neg DP Amount", "Neg Hash Amount",
                          "Neg Sales Amount", "Neg Tax Amount", "Net GT Amount", "NS Amount", "NS tax Amount",
                          "NSwoTx/Cus Amount", "Open Tbl Amount", "Pickup Amount", "PO Amount"};
  expected << range("Prct Itm", 1, 8);
  expected << QStringList{"Prct1 Amount", "Prct2 Amount", "RA Amount", "Reg Minus Amount", "SI1 Amount", "SI2 Amount",
                          "SP Round Amount"};
  expected << range("ST", 1, 8) << QStringList{"TakeOut Amount"} << range("Tax", 1, 5) << QStringList{"Tip Pd Amount"};
  expected << range("TXBL", 1, 4) << QStringList{"Void Amount"};
  // Checks the list built here before it is compared, so a slip in the ranges is not mistaken for
  // a fault in the map.
  ASSERT_EQ(expected.size(), 91);

  TEcrFnclRptFields map;
  machine->GetEcr()->GetFnclRptFields(map);
  EXPECT_EQ(map.rptClass, QStringLiteral("tEcrRptTecFs2600Financial"));
  EXPECT_FALSE(map.paired);
  EXPECT_EQ(map.fieldCount, 91);
  // The order counts as well as the names, since the lists are compared by position.
  EXPECT_EQ(map.fieldNames, expected);
  // Every name is a column of the report's table.
  Read("tEcrRptTecFs2600Financial", {Head()});
  TTable table(DataDb(), QStringLiteral("tEcrRptTecFs2600Financ"));
  table.Open();
  // The read of a head alone has created the table, so a name that is no column throws here.
  for (const QString& name : expected) EXPECT_NO_THROW(table.FieldByName(name)) << name.toStdString();
  QStringList list;
  machine->GetEcr()->GetFnclList(list);
  ASSERT_GE(list.size(), 2);
  // The list begins with the number of fields, 91, and then a 0.
  EXPECT_EQ(list.mid(0, 2), (QStringList{"91", "0"}));
}

// --- department ---

TEST_F(EcrRptTecFs2600Test, DepartmentRecordsAreNumberedByBlockAndKeepTheirKinds) {
  // Byte 2 divides the records of kind 3: 03 is a department's sales and 02 a group, whose code
  // and amount go to the GP columns. Kind 6 is the reset record.
  const QByteArray gs = Rec('3', {{2, "03"}, {4, "25"}, {5, "00000001234C"}, {11, "000000150C"}});
  const QByteArray group = Rec('3', {{2, "02"}, {4, "07"}, {5, "00000000100C"}});
  const QByteArray reset = Rec('6', {{5, "00000012345C"}, {11, "000000042C"}});
  const QByteArray unknown = Rec('9', {{2, "03"}, {4, "11"}});
  Read("tEcrRptTecFs2600Dept",
       {Head(), Blk("    M", gs + group + unknown + unknown), Blk("    E", reset)});
  // Records of no known kind are left out, each with a line in the read's log.
  EXPECT_EQ(Rows("tEcrRptTecFs2600Dept", {"Number", "Code", "GS Amount", "GS Count", "GP Code", "GP GS Amount",
                                          "Reset Amount", "Reset Count", "Data Type"}),
            (QStringList{"13|25|12.34|1.5|||||0", "14||||7|1|||9", "27||||||123|42|13"}));
  const auto& rpt = static_cast<const tEcrRptTec&>(Report(QStringLiteral("tEcrRptTecFs2600Dept")));
  // Two equal entries, one for each unknown record. The note gives the block's number and the
  // record's first five bytes in hex: kind 39, then 00 03 00 11.
  EXPECT_EQ(rpt.ReadNotes(),
            QStringList(2, QStringLiteral("Department report block 2 holds a record of no known kind (39 00 03 00 11); "
                                          "it is left out.")));
}

TEST_F(EcrRptTecFs2600Test, TheDepartmentConsolidationNamesOnlyColumnsOfItsTable) {
  auto& rpt = static_cast<tEcrRptTecFs2600Dept&>(Report(QStringLiteral("tEcrRptTecFs2600Dept")));
  // The accessors are tested for null below, so the three lists are built first.
  rpt.SetSQLGroupList();
  rpt.SetSQLFieldsList();
  rpt.SetSQLSumFieldsList();
  ASSERT_TRUE(rpt.SQLGroupList() && rpt.SQLFieldsList() && rpt.SQLSumFieldsList());
  EXPECT_EQ(*rpt.SQLGroupList(), (QStringList{"Code", "Number", "Data Type"}));
  EXPECT_EQ(rpt.SQLSumFieldsList()->size(), 29);
  // The field list is as long as the 3 grouping columns and the 29 sums together. The table has 33
  // columns, one more than it names.
  EXPECT_EQ(rpt.SQLFieldsList()->size(), 32);
  Read("tEcrRptTecFs2600Dept", {Head()});
  TTable table(DataDb(), QStringLiteral("tEcrRptTecFs2600Dept"));
  table.Open();
  EXPECT_EQ(table.FieldCount(), 33);
  for (const QStringList* list : {rpt.SQLGroupList(), rpt.SQLFieldsList(), rpt.SQLSumFieldsList()})
    for (const QString& name : *list) {
      // The lists are used as column names, so each one is looked up in the real table, which the
      // read of a head alone has created.
      const TField* field = table.FindField(name);
      ASSERT_TRUE(field) << name.toStdString();
      EXPECT_EQ(field->FieldName(), name) << "spelled as the table spells it";
    }
}

// --- media ---

TEST_F(EcrRptTecFs2600Test, ThreeMediaBlocksAreOneRowTheLastCurrencyFromTheThirdBlock) {
  QByteArray third = Share(0);
  // Byte 176 is entry 11. Share gives that entry -12.00 in both data blocks, so without a value of
  // its own the test could not tell which block Cur05 came from.
  PutEntry(third, 176, -98765, 4321);
  Read("tEcrRptTecFs2600Media", {Head(), Blk("    M", Share(0)), Blk("    E", third)});
  // The amount lies 5 bytes into the entry, as packed digits that end in the sign: 98765 and D for
  // minus.
  EXPECT_EQ(third.mid(181, 6).toHex(' ').toUpper(), QByteArray("00 00 00 98 76 5D"));
  EXPECT_EQ(Rows("tEcrRptTecFs2600Media",
                 {"Poll Id", "Media Amount", "Cash Id Amount", "Chg Id Count", "Misc Id Amount", "Cur05 Amount",
                  "Cur05 Count"}),
            QStringList{"1|1|-12|14|1|-987.65|4321"});
}

TEST_F(EcrRptTecFs2600Test, AMediaPollDecodesNothingOfThePollBefore) {
  Read("tEcrRptTecFs2600Media", {Head(), Blk("    M", Share(0)), Blk("    M", Share(0))});
  // Block 2 comes without data and block 3 with 100 bytes, which is six whole entries and four
  // bytes more. Misc Id, entry 0, is 1.07 with this salt. Cur05 at byte 176 is missing and must be
  // 0, not the -12 of the first poll.
  Read("tEcrRptTecFs2600Media", {Head(), Blk("    M"), Blk("    E", Share(7).left(100))});
  EXPECT_EQ(Rows("tEcrRptTecFs2600Media", {"Poll Id", "Media Amount", "Misc Id Amount", "Cur05 Amount"}),
            (QStringList{"1|1|1|-12", "2|0|1.07|0"}));
}

TEST_F(EcrRptTecFs2600Test, AMediaBlockOfSingleByteUnitsIsStillOneRowOfThePoll) {
  // A third block of kind "D"..."S" carries units of one byte: together they
  // are the start of the block's share, and the poll keeps one row.
  QByteArray units = Share(0).left(21);
  // The 21 units hold entry 0 of the third block in full and five bytes of the next. Were each
  // unit taken as a record, one poll would store many rows.
  Read("tEcrRptTecFs2600Media", {Head(), Blk("    M", Share(0)), Blk("D   S", units)});
  EXPECT_EQ(Rows("tEcrRptTecFs2600Media", {"Poll Id", "Media Amount", "Misc Id Amount", "Misc Id Count"}),
            QStringList{"1|1|1|1"});
  // Units of one byte do not lift the size limit: 21 are accepted above, and 26 are refused.
  EXPECT_THROW(Read("tEcrRptTecFs2600Media", {Head(), Blk("    M"), Blk("D   S", QByteArray(26, '\0'))}),
               ERecMismatch);
}

TEST_F(EcrRptTecFs2600Test, AResetThatOnlyClearsStoresNothing) {
  // Six readers that store in different ways take the same block, so the rule cannot depend on how
  // one of them decodes its records.
  for (const char* cls : {"tEcrRptTecFs2600Cashier", "tEcrRptTecFs2600Financial", "tEcrRptTecFs2600Media",
                          "tEcrRptTecFs2600Dept", "tEcrRptTecFs2600PLU", "tEcrRptTecFs2600Customer"}) {
    SCOPED_TRACE(cls);
    tEcrRpt& rpt = Report(QLatin1StringView(cls));
    // The two options together ask for a reset that only clears. They are set on the report before
    // the read, because the reader consults them while it handles the blocks.
    rpt.SetIntOpt(RptOptMode, 1);
    rpt.SetIntOpt(RptOptZReport, 1);
    Read(QLatin1StringView(cls), {Head(), Blk("    E", Share(0))});
    // The table name is asked of the reader because it differs from the class for some of these,
    // such as the financial report. There is not even the row of zeros that a cashier report
    // without cashiers stores.
    EXPECT_EQ(Rows(rpt.TableName(), {"Poll Id"}), QStringList{});
  }
}

}  // namespace
