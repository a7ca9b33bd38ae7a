// The Ma1535 program tables: one record a block both ways, the number a
// received row takes from its block, the cashier, department and group
// records, and the identities of the tables.

#include "Ma1535PrgTest.h"
#include "models/ma1535/program/EcrPrgTecMA1535Dm.h"
#include "platform/db/Table.h"

namespace {

class EcrPrgTecMA1535DmTest : public Ma1535PrgTest {};

TEST_F(EcrPrgTecMA1535DmTest, ASendFileHoldsOneRecordABlockOfItsRecordSize) {
  tEcrPrg& groups = Program("tEcrPrgTecMA1535DeptGrp");
  struct Case {
    int rows;
  };
  // No rows is a case of its own: the file must still be written, with its 4 bytes in front and no
  // block.
  for (const Case& c : {Case{0}, Case{1}, Case{3}}) {
    std::vector<TValues> rows;
    for (int n = 1; n <= c.rows; ++n) rows.push_back({{"Group Number", n}, {"Group Name", QStringLiteral("Group %1").arg(n)}});
    Fill(groups, rows);
    // Starts at -1 so that a count of 0 can only have come from the send.
    int32_t count = -1;
    qint64 size = 0;
    const std::vector<QByteArray> blocks = Send(groups, count, &size);
    EXPECT_EQ(count, c.rows);
    // The file has 4 bytes in front and each block 4 more before its 18-byte record, so three rows
    // make 4 + 3 * 22 = 70 bytes.
    EXPECT_EQ(size, 4 + c.rows * (4 + 18)) << c.rows << " rows";
    ASSERT_EQ(blocks.size(), static_cast<size_t>(c.rows));
    for (int n = 1; n <= c.rows; ++n)
      EXPECT_EQ(blocks[static_cast<size_t>(n - 1)], QStringLiteral("Group %1").arg(n).toLatin1().leftJustified(18, ' '));
  }
}

TEST_F(EcrPrgTecMA1535DmTest, AReceivedRowTakesItsBlocksNumber) {
  tEcrPrg& groups = Program("tEcrPrgTecMA1535DeptGrp");
  // The records hold only the name, so the Group Number can come from nothing but the block's
  // place in the transfer, counted from 1.
  Receive(groups, {QByteArray("MEAT").leftJustified(18, ' '), QByteArray("FISH").leftJustified(18, ' '),
                   QByteArray("BREAD").leftJustified(18, ' ')});
  EXPECT_EQ(Rows(groups, {"Group Number", "Group Name"}),
            QStringList({"1|MEAT              ", "2|FISH              ", "3|BREAD             "}));
  // A second receive replaces the rows.
  Receive(groups, {QByteArray("ONLY").leftJustified(18, ' ')});
  // The numbering starts again at 1 with each receive, and rows 2 and 3 of the first one are gone.
  EXPECT_EQ(Rows(groups, {"Group Number"}), QStringList({"1"}));
}

TEST_F(EcrPrgTecMA1535DmTest, CashierAndDepartmentRecordsPackTheirFlagsAndDigitPairs) {
  struct Case {
    const char* what;
    const char* cls;
    QByteArray record;           // as the register holds it
    QStringList columns;
    QString row;                 // as the table holds it
    QByteArray sent = {};        // what the row sends back, when not the record
  };
  const QByteArray name = QByteArray("ANNE").leftJustified(18, ' ');
  const QByteArray dept = QByteArray("MEAT").leftJustified(18, ' ');
  // Digits are packed two to a byte, and byte numbers count from 0. A flags digit adds 1, 2 and 4
  // for its first, second and third flag: cashier byte 24 of 52 sets flags one and three from the
  // 5 and the middle one of the next three from the 2. The department's status is different: its
  // two digits form one decimal number whose bits are the flags, so 21 = 16 + 4 + 1 sets FS, Tax3
  // and Tax1.
  const Case cases[] = {
      {"a cashier with all six prohibitions", "tEcrPrgTecMA1535Cashier", name + QByteArray::fromHex("1234" "45" "2507" "07" "77" "03"),
       {"Cashier Num", "Cashier Code", "HaloLalo", "Comm Rate", "Comm Factor", "ProhibRtn", "ProhibDiscChg",
        "ProhibNegPLUDept", "ProhibTxExVCpSCp", "ProhibLThanZero", "ProhibPaidOut", "Cashier Status"},
       "1|1234|45|25.07|7|True|True|True|True|True|True|3"},
      {"a cashier with byte 24 of 52", "tEcrPrgTecMA1535Cashier", name + QByteArray::fromHex("0001" "00" "0000" "00" "52" "00"),
       {"ProhibRtn", "ProhibDiscChg", "ProhibNegPLUDept", "ProhibTxExVCpSCp", "ProhibLThanZero", "ProhibPaidOut"},
       "True|False|True|False|True|False"},
      {"a cashier whose flags digits are 9 and 8 keeps the bits no flag holds", "tEcrPrgTecMA1535Cashier",
       name + QByteArray::fromHex("0001" "00" "0000" "00" "98" "00"),
       {"ProhibRtn", "ProhibDiscChg", "ProhibNegPLUDept", "ProhibTxExVCpSCp", "ProhibLThanZero", "ProhibPaidOut"},
       "True|False|False|False|False|False"},
      {"a department with status 21", "tEcrPrgTecMA1535Dept", dept + QByteArray::fromHex("00001234" "21" "07" "53" "52" "45" "02"),
       {"Dept Number", "Price1", "Tax1", "Tax2", "Tax3", "Tax4", "FS", "Group No", "Halo", "Lalo", "Single", "Sign",
        "Hash", "Age Restr", "Store Coupon", "Gas", "Scale", "Tare2", "FS Print", "Zero Price Code"},
       "1|12.34|True|False|True|False|True|7|5|3|True|False|True|2|False|False|True|False|True|2",
       // A tens digit of 4 in byte 26 holds no flag: it goes back as 0.
       dept + QByteArray::fromHex("00001234" "21" "07" "53" "52" "05" "02")},
      {"a department whose byte 26 says 32", "tEcrPrgTecMA1535Dept", dept + QByteArray::fromHex("00000000" "00" "00" "00" "00" "32" "00"),
       {"Store Coupon", "Gas", "Scale", "Tare2", "FS Print"}, "True|True|False|True|False"},
  };
  for (const Case& c : cases) {
    tEcrPrg& prg = Program(c.cls);
    // One block is received, so the row's number is 1 where the case reads it.
    Receive(prg, {c.record});
    EXPECT_EQ(Rows(prg, c.columns), QStringList({c.row})) << c.what;
    // Sent back, the row makes the register's record again.
    int32_t count = 0;
    // The send works from the row just stored, so bits that must survive the round trip have to be
    // kept in the table. The cashier's 98 comes back whole this way, although the 8 in each digit
    // belongs to no flag column.
    const std::vector<QByteArray> sent = Send(prg, count);
    ASSERT_EQ(sent.size(), 1u) << c.what;
    // An empty Sent stands for the record itself; only the department whose byte 26 loses its tens
    // digit gives another.
    EXPECT_EQ(sent[0].toHex(' '), (c.sent.isEmpty() ? c.record : c.sent).toHex(' ')) << c.what;
  }
}

TEST_F(EcrPrgTecMA1535DmTest, AFlagsDigitOfEightOrNineSetsNoDepartmentFlag) {
  tEcrPrg& prg = Program("tEcrPrgTecMA1535Dept");
  // The 18 spaces and eight bytes put 90 at byte 25 and 89 at byte 26. The cashier's digit 9 still
  // sets its first flag, but here a digit above 7 clears all three flags it would hold, even
  // though 9 contains the 1.
  Receive(prg, {QByteArray(18, ' ') + QByteArray::fromHex("0000000000000090" "89" "00")});
  EXPECT_EQ(Rows(prg, {"Single", "Sign", "Hash", "Store Coupon", "Gas", "Scale", "Tare2", "FS Print"}),
            QStringList({"False|False|False|False|False|False|False|False"}));
}

TEST_F(EcrPrgTecMA1535DmTest, AValueItsDigitCannotHoldSendsNothing) {
  tEcrPrg& prg = Program("tEcrPrgTecMA1535Dept");
  // Halo shares a byte with Lalo and has one digit of it, so 12 does not fit.
  Fill(prg, {{{"Dept Number", 1}, {"Dept Name", "MEAT"}, {"Halo", 12}}});
  int32_t count = -1;
  EXPECT_THROW(Send(prg, count), EEcrPrgPackError);
  // Reading the work file afterwards shows that the failed send left no block behind, and the
  // count goes from -1 to 0.
  EXPECT_EQ(work.Read(count).size(), 0u);
  EXPECT_EQ(count, 0);
}

TEST_F(EcrPrgTecMA1535DmTest, EveryTableHasItsIdentityAndOnlyTheChainsFollowersAreNotOffered) {
  struct Case {
    const char* cls;
    const char* name;
    uint8_t code;
    int recSize;
    bool offered;  // for sending, receiving and editing
  };
  // The code is compared as a one-character string, so codes given as numbers and those given as
  // letters are the same kind of value. The record size is the data alone, without the block's 4
  // bytes in front.
  const Case cases[] = {
      {"tEcrPrgTecMA1535Cashier", "Cashier", 0x02, 26, true},
      {"tEcrPrgTecMA1535Dept", "Department", 0x03, 28, true},
      {"tEcrPrgTecMA1535DeptGrp", "Department Group Name", 0x13, 18, true},
      {"tEcrPrgTecMa1535PLU", "PLU", 0x04, 47, true},
      {"tEcrPrgTecMa1535FinRptItems", "Financial Report Items", 0x09, 12, true},
      {"tEcrPrgTecMA1535skfc", "Keyboard (SFKC)", 0x07, 2, true},
      {"tEcrPrgTecMA1535EndorseMsg", "Endorsement (or France Check Print) Message", '"', 42, true},
      {"tEcrPrgTecMA1535MiscOpts", "Miscellaneous Options", 'T', 1, true},
      {"tEcrPrgTecMA1535RegNo", "Register Number", 'C', 2, false},
      {"tEcrPrgTecMA1535MgrPassCode", "Manager Pass Code", '9', 2, false},
      {"tEcrPrgTecMA1535PLUPreset", "PLU Preset", '\'', 7, false},
      {"tEcrPrgTecMA1535SysOpt", "System Options", 0x18, 1, true},
  };
  for (const Case& c : cases) {
    // PrgRecSize and TecPrgCode are reached through tEcrPrgTec, so a class listed here has to
    // derive from it; the static cast does not check that.
    auto& prg = static_cast<tEcrPrgTec&>(Program(c.cls));
    EXPECT_EQ(prg.PrgName(), QLatin1StringView(c.name)) << c.cls;
    EXPECT_EQ(prg.TecPrgCode(), QString(QChar(c.code))) << c.cls;
    EXPECT_EQ(prg.PrgRecSize(), c.recSize) << c.cls;
    const tEcrPrgCapSet caps = prg.PrgCapSet();
    // True only when all three capabilities are there together.
    EXPECT_EQ(caps.Contains(tEcrPrgCaps::EcrPrgSend) && caps.Contains(tEcrPrgCaps::EcrPrgReceive) &&
                  caps.Contains(tEcrPrgCaps::EcrPrgMaint),
              c.offered)
        << c.cls;
    if (!c.offered) {
      // The test above would also accept a table that lacks just one of the three, so a follower's
      // set must be wholly empty.
      EXPECT_EQ(caps, tEcrPrgCapSet{}) << c.cls;
    }
  }
  // The chains: the keyboard and the miscellaneous options name their followers.
  EXPECT_EQ(Program("tEcrPrgTecMA1535skfc").GetNextPrgClass()->Name(), QStringLiteral("tEcrPrgTecMA1535PLUPreset"));
  QStringList chain;
  // Each step asks the model for the program of the current class and takes the follower it names,
  // until one names none. The result is used unchecked, so every class in the chain must be in the
  // model, or the loop reads through a null pointer.
  for (const TClass* cls = tEcrPrgTecMA1535MiscOpts::StaticClass(); cls;
       cls = Model().FindPrgByClass(cls->Name())->GetNextPrgClass())
    chain << cls->Name();
  EXPECT_EQ(chain, QStringList({"tEcrPrgTecMA1535MiscOpts", "tEcrPrgTecMA1535RoundOpts", "tEcrPrgTecMA1535RegNo",
                                "tEcrPrgTecMA1535LineFeed", "tEcrPrgTecMA1535GenWtUnit", "tEcrPrgTecMA1535MgrPassCode"}));
}

}  // namespace
