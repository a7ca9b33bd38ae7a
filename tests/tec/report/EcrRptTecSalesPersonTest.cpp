// The salesperson report reader.

#include "TecTest.h"
#include "tec/report/EcrRptTecSalesPerson.h"

namespace {

// The byte at 4 has two uses: in a kind 3 record it is the salesperson's code, and in a kind 1
// record it selects the group of columns.
QByteArray Record(char kind, int four, int64_t cents, int64_t items) {
  QByteArray r(16, '\0');
  r[0] = kind, r[4] = static_cast<char>(four);
  PutSignedBcd(r, 5, 6, cents);
  PutSignedBcd(r, 11, 5, items);
  return r;
}

class EcrRptTecSalesPersonTest : public TecRptTest {
protected:
  EcrRptTecSalesPersonTest() {
    RegisterEcrRptTec();
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecSalesPerson>()};
    MakeMachine();
  }
  void Read(const std::vector<QByteArray>& blocks) { TecRptTest::Read(1, blocks); }
  QStringList Rows() {
    return TableRows(DataDb(), QStringLiteral("tEcrRptTecSalesPerson"),
                     {"Poll Id", "Number", "Code", "Data Type", "GS Amt", "NS Amt", "NS tax Amt", "RTN Item",
                      "Reset Ctr", "Reg No"});
  }
};

TEST_F(EcrRptTecSalesPersonTest, RowsCarryTheirSalespersonsCodeAndZerosInTheOtherGroups) {
  QByteArray reg = Record('6', 0, 0, 0);
  // Overwrites parts of the zero amounts: 01 2C is read as reset counter 12, and 00 00 3C as
  // register number 3.
  reg[9] = 0x01, reg[10] = 0x2C, reg[13] = 0x00, reg[14] = 0x00, reg[15] = 0x3C;
  // The kind 3 record sets code 5 for the rows after it. Then 0x84, 0x86 and 0x63 give data types
  // 1, 2 and 3. Selector 0x99 and kind 7 are not known and leave just a numbered row.
  Read({XBlock('F'),
        XBlock('M', {Record('3', 0x05, 12345, 200), Record('1', 0x84, 1000, 100), Record('1', 0x86, 80, 100),
                     Record('1', 0x63, -500, -300)}),
        XBlock('E', {reg, Record('1', 0x99, 1, 1), Record('7', 0, 1, 1)})});
  EXPECT_EQ(Rows(), (QStringList{"1|1|5|0|123.45|0|0|0||", "1|2|5|1|0|10|0|0||", "1|3|5|2|0|0|0.8|0||",
                                 "1|4|5|3|0|0|0|-3||", "1|15|5|4|||||12|3", "1|16||||||||", "1|17||||||||"}));
  // The next poll starts without a header: its rows belong to no salesperson yet.
  Read({XBlock('F'), XBlock('E', {Record('1', 0x84, 1, 1)})});
  // Code 0 shows that the 5 of the poll before is not carried over.
  EXPECT_EQ(Rows().last(), QStringLiteral("2|1|0|1|0|0.01|0|0||"));
}

}  // namespace
