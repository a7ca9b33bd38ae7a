// The cashier report reader: eight blocks to a cashier, one row each.

#include "TecTest.h"
#include "framework/ObjPerst.h"
#include "tec/report/EcrRptTecCashier.h"

namespace {

// Writes v as packed decimal over len bytes: two digits a byte, highest first, the last byte
// pairing the units digit with a sign nibble, 0xD for negative and 0xC otherwise. So -1234 in 3
// bytes becomes 01 23 4D. Digits beyond 2 * len - 1 are dropped without notice.
void PutSigned(QByteArray& b, int pos, int len, int64_t v) {
  const bool negative = v < 0;
  uint64_t m = negative ? -v : v;
  b[pos + len - 1] = static_cast<char>((m % 10) << 4 | (negative ? 0xD : 0xC));
  // The units digit is already stored beside the sign, so from here each byte to the left takes
  // two digits.
  m /= 10;
  for (int i = pos + len - 2; i >= pos; --i, m /= 100) b[i] = static_cast<char>((m % 100 / 10) << 4 | m % 10);
}

// An item of 16 bytes at Pos of a record: lead, amount in cents, count.
void PutItem(QByteArray& record, int pos, int64_t cents, int64_t count) {
  // Bytes 0 to 4 of the item stay untouched; the amount fills 5 to 10 and the count 11 to 15,
  // which ends the 16 bytes.
  PutSigned(record, pos + 5, 6, cents);
  PutSigned(record, pos + 11, 5, count);
}

// The eight blocks of one cashier; its last record is LastSize bytes and the
// last block carries the reset counter Z at offset 55.
std::vector<QByteArray> Cashier(int code, const char* upper, const char* lower, int64_t base, int lastSize,
                                char lastMark = 'M', int z = 0) {
  std::vector<QByteArray> blocks;
  QByteArray first(224, '\0');
  // The code is one BCD byte, 12 giving 0x12, so it must stay within 0 to 99.
  first[4] = static_cast<char>((code / 10) << 4 | code % 10);
  first.replace(5, 6, QByteArray(upper).leftJustified(6, ' '));
  first.replace(21, 6, QByteArray(lower).leftJustified(6, ' '));
  // The count of 250 reads back as 2.5, while the Chg Tip count of 6 below reads back as 6: the
  // counts are not all scaled alike.
  PutItem(first, 32, base + 12345, 250);  // GS
  PutItem(first, 32 + 4 * 16, 77, 999);   // GST, amount only
  PutItem(first, 32 + 11 * 16, 5, 6);     // Chg Tip
  blocks.push_back(DataBlock('M', first));
  // Blocks 2 to 7 each carry their own number as count and in the amount, so a value in the row
  // tells its block: Credit02 Count 3 comes from the third, Txbl04 Amount 0.06 from the sixth.
  for (int g = 2; g <= 7; ++g) {
    QByteArray r(224, '\0');
    PutItem(r, 0, base + g, g);
    blocks.push_back(DataBlock('M', r));
  }
  QByteArray last(lastSize, '\0');
  PutItem(last, 0, 4200, 1);   // PB RO, amount only
  PutItem(last, 16, 999, 31);  // Reset, count only
  QByteArray end = DataBlock(lastMark, last);
  if (z) {
    // This must come before the counter. A 48-byte record makes an 81-byte block and the byte
    // lands at 71; a 32-byte record makes 65 bytes and it lands at 55, where the next line
    // overwrites it.
    end[end.size() - 10] = 0x77;  // where the other cashier class does not look
    // Four BCD digits, high pair first: 1234 is stored as 0x12 0x34.
    end[55] = static_cast<char>((z % 10000 / 1000) << 4 | z % 1000 / 100);
    end[56] = static_cast<char>((z % 100 / 10) << 4 | z % 10);
  }
  blocks.push_back(end);
  return blocks;
}

class EcrRptTecCashierTest : public TecTest {
protected:
  EcrRptTecCashierTest() {
    RegisterEcrRptTec();
    // The order here fixes the numbers the tests use: Rpt(1) is the cashier report and Rpt(2) the
    // FS1650 one.
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecCashier>(), MakerOf<tEcrRptTecFS1650Cashier>()};
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrg>()};
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
  }
  tEcrRptTec& Rpt(int i) { return *static_cast<tEcrRptTec*>(machine->GetEcr()->Rpt(i)); }
  // The blocks are taken by value, so putting the header in front leaves the caller's vector as it
  // was.
  void Read(tEcrRptTec& rpt, std::vector<QByteArray> blocks) {
    blocks.insert(blocks.begin(), HeaderBlock());
    work.Write(blocks);
    rpt.ReadRptFile(work.File());
  }
  QStringList Rows(const QString& table, const QStringList& columns) { return TableRows(DataDb(), table, columns); }
  int ZCounter() {
    TTable t(DataDb(), QStringLiteral("AllPolls"));
    t.Open();
    t.Last();
    return t.FieldByName("Z Counter").AsInteger();
  }

  std::unique_ptr<tMachine> machine;
  TWorkFile work;
};

TEST_F(EcrRptTecCashierTest, EightBlocksMakeOneCashierRow) {
  std::vector<QByteArray> blocks = Cashier(12, "ANNA", "SMITH", 0, 48);
  // The base of 100 cents lifts the second cashier's amounts by 1.00 (123.45 to 124.45), so values
  // carried over from the first would show.
  const std::vector<QByteArray> second = Cashier(7, "BOB", "JONES", 100, 48, 'E', 1234);
  blocks.insert(blocks.end(), second.begin(), second.end());
  Read(Rpt(1), blocks);
  // Number counts blocks, so the rows get 8 and 16. The last two columns had no item written and
  // read as empty, not as 0.
  EXPECT_EQ(Rows("tEcrRptTecCashier", {"Poll Id", "Number", "Code", "Upper Name", "Lower Name", "GS Amount", "GS Count",
                                       "GST Amount", "Chg Tip Count", "Hash Amount", "Credit02 Count", "Txbl04 Amount",
                                       "Cur02 Count", "PB RO Amount", "Reset Count", "GST Tl Amount", "Combo Amount"}),
            (QStringList{"1|8|12|ANNA  |SMITH |123.45|2.5|0.77|6|0.02|3|0.06|7|42|31||",
                         "1|16|7|BOB   |JONES |124.45|2.5|0.77|6|1.02|3|1.06|7|42|31||"}));
  EXPECT_EQ(ZCounter(), 1234);  // from length - 26
  // These 160 and the five other columns named in the query above, Poll Id to Lower Name, make the
  // 165 of the table.
  EXPECT_EQ(tEcrRptTecCashier::ItemColumns().size(), 160);
  EXPECT_EQ(Rpt(1).SQLFieldsList()->size(), 163);
  TTable t(DataDb(), QStringLiteral("tEcrRptTecCashier"));
  t.Open();
  EXPECT_EQ(t.FieldCount(), 165);
}

TEST_F(EcrRptTecCashierTest, TheFs1650ReportHasAShorterLastRecordAndItsCounterAtTheEnd) {
  std::vector<QByteArray> blocks = Cashier(3, "CARL", "", 0, 32, 'E', 1234);
  Read(Rpt(2), blocks);
  EXPECT_EQ(Rows("tEcrRptTecFS1650Cashier", {"Number", "Code", "Reset Count"}), QStringList{"8|3|31"});
  EXPECT_EQ(ZCounter(), 1234);  // 65 - 10 is 55 as well
  // The 48-byte last record of the other class is the wrong size here.
  EXPECT_THROW(Read(Rpt(2), Cashier(3, "CARL", "", 0, 48)), ERecMismatch);
}

TEST_F(EcrRptTecCashierTest, WrongSizesAreRefusedAndEmptyBlocksAddNothing) {
  std::vector<QByteArray> blocks = Cashier(1, "A", "B", 0, 48);
  // Index 3 is the fourth block. Its Crdt Id02 Count stays empty, yet the third block's value is
  // kept and Number still reaches 8.
  blocks[3] = DataBlock('M', QByteArray());  // 33 bytes: no record, the row goes on
  Read(Rpt(1), blocks);
  EXPECT_EQ(Rows("tEcrRptTecCashier", {"Number", "Code", "Credit02 Count", "Crdt Id02 Count"}), QStringList{"8|1|3|"});
  std::vector<QByteArray> bad = Cashier(1, "A", "B", 0, 48);
  bad[4] = DataBlock('M', QByteArray(200, '\0'));
  EXPECT_THROW(Read(Rpt(1), bad), ERecMismatch);
  // A cashier cut short is not stored.
  std::vector<QByteArray> cut = Cashier(5, "A", "B", 0, 48);
  cut.resize(5);
  Read(Rpt(1), cut);
  // The one row is from the first read, so neither the refused poll nor the cut one left any.
  EXPECT_EQ(Rows("tEcrRptTecCashier", {"Number"}).size(), 1);
}

TEST_F(EcrRptTecCashierTest, BothClassesStreamInsideAMachineRecordWithTheirOptions) {
  Rpt(1).SetIntOpt(RptOptArea, 1);
  Rpt(2).SetInt64Opt(RptOptSelFrom, 77);
  // A quarter is exact in binary, so the copy can be compared for equality.
  Rpt(2).SetLastRead(45001.25);
  const std::unique_ptr<tMachine> copy = CloneObjectOf(machine.get());
  ASSERT_EQ(copy->GetEcr()->RptCount(), 2);
  EXPECT_EQ(copy->GetEcr()->Rpt(1)->ClassName(), QStringLiteral("tEcrRptTecCashier"));
  EXPECT_EQ(copy->GetEcr()->Rpt(2)->ClassName(), QStringLiteral("tEcrRptTecFS1650Cashier"));
  EXPECT_EQ(copy->GetEcr()->Rpt(1)->GetIntOpt(RptOptArea), 1);
  EXPECT_EQ(copy->GetEcr()->Rpt(2)->GetInt64Opt(RptOptSelFrom), 77);
  EXPECT_EQ(copy->GetEcr()->Rpt(2)->LastRead(), 45001.25);
  EXPECT_EQ(static_cast<tEcrRptTec*>(copy->GetEcr()->Rpt(1))->TecRptCode(), QStringLiteral("D"));
}

}  // namespace
