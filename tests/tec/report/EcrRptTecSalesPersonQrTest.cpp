// The salesperson printout: a block per salesperson from its rows of kinds
// 0 to 3, named from the salesperson program by the salesperson's code.

#include "TecPrintoutTest.h"

namespace {

TEST_F(TecPrintoutTest, SalespersonBlocksAndZeroSkip) {
  MakeReport("tEcrRptTecSalesPerson");
  // Rows are numbered as they came; the code is the salesperson's own, so
  // a lookup by "Number" would name 5 "BOB" and 9 "CAROL".
  MakeNames({{"Number", TFieldType::Long}, {"Code", TFieldType::Long}, {"Name", TFieldType::Alpha}},
            {{1, 5, "ALICE"}, {5, 3, "BOB"}, {9, 0, "CAROL"}});
  AddPoll(1, "AREA 1", 2);
  const QList<QList<std::pair<const char*, QVariant>>> rows = {
      {{"Number", 1}, {"Code", 5}, {"Data Type", 0}, {"GS Amt", 12.5}, {"GS Item", 3}},
      {{"Number", 2}, {"Code", 5}, {"Data Type", 1}, {"NS Amt", 10}, {"NS Item", 2}},
      {{"Number", 3}, {"Code", 5}, {"Data Type", 2}, {"NS tax Amt", 0}, {"NS tax Item", 0}},
      {{"Number", 4}, {"Code", 5}, {"Data Type", 3}, {"RTN Amt", -1.5}, {"RTN Item", 0}},
      // the register's row
      {{"Number", 5}, {"Code", 5}, {"Data Type", 4}, {"Reset Ctr", 8}, {"Reg No", 2}},
      {{"Number", 6}, {"Code", 9}, {"Data Type", 0}, {"GS Amt", 0}, {"GS Item", 0}},
      {{"Number", 7}, {"Code", 9}, {"Data Type", 1}, {"NS Amt", 0}, {"NS Item", 0}},
      {{"Number", 8}, {"Code", 9}, {"Data Type", 2}},
      {{"Number", 9}, {"Code", 9}, {"Data Type", 3}, {"RTN Amt", 0}, {"RTN Item", 0}},
      // a record the reader did not know: no kind, no salesperson
      {{"Number", 10}},
  };
  for (const auto& row : rows) AddRow(1, row);
  const struct {
    bool zeroSkip;
    QStringList lines;
  } cases[] = {
      {false,
       {"DetailBand1: 5 | ALICE", "ChildBand1: GS | $12.50 | 3", "ChildBand2: NS | $10.00 | 2",
        "ChildBand3: NS with Tax | $0.00 | 0", "ChildBand4: RTN | ($1.50) | 0", "DetailBand1: 9 | Undefined",
        "ChildBand1: GS | $0.00 | 0", "ChildBand2: NS | $0.00 | 0", "ChildBand3: NS with Tax",
        "ChildBand4: RTN | $0.00 | 0"}},
      // the line of code and name stays when every line under it goes
      {true,
       {"DetailBand1: 5 | ALICE", "ChildBand1: GS | $12.50 | 3", "ChildBand2: NS | $10.00 | 2",
        "ChildBand4: RTN | ($1.50) | 0", "DetailBand1: 9 | Undefined"}},
  };
  for (const auto& c : cases) {
    ZeroSkip = c.zeroSkip;
    const QStringList lines = Lines(Print(1));
    EXPECT_EQ(lines.mid(1), QStringList{"ColumnHeaderBand1: Amount | Item"} + c.lines) << c.zeroSkip;
  }
}

}  // namespace
