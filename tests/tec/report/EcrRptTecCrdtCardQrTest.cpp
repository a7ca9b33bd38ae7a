// The credit card printout: a line per card company named from the credit
// card names, and a total of the lines that printed.

#include "TecPrintoutTest.h"

namespace {

TEST_F(TecPrintoutTest, CreditCardLinesAndTheirTotal) {
  MakeReport("tEcrRptTecCrdtCard");
  MakeNames({{"Number", TFieldType::Long}, {"Name", TFieldType::Alpha}}, {{1, "VISA"}, {4, "AMEX"}, {0, "NONE"}});
  AddPoll(1, "AREA 1", 2);
  const QList<QList<std::pair<const char*, QVariant>>> rows = {
      {{"Number", 0}, {"Code", 1}, {"GS Amt", 25.5}, {"GS Ctr", 4}, {"Data Type", 1}},
      // an amount without a count
      {{"Number", 1}, {"Code", 2}, {"GS Amt", 40}, {"GS Ctr", 0}, {"Data Type", 1}},
      {{"Number", 2}, {"Code", 3}, {"GS Amt", 0}, {"GS Ctr", 0}, {"Data Type", 1}},
      // code 0 is no card, whatever it holds
      {{"Number", 3}, {"Code", 0}, {"GS Amt", 99}, {"GS Ctr", 9}, {"Data Type", 1}},
      // the reset row
      {{"Number", 4}, {"Reset Cnt", 12}, {"Reg No", 2}, {"Data Type", 0}},
      {{"Number", 5}, {"Code", 4}, {"GS Amt", 0}, {"GS Ctr", 2}, {"Data Type", 1}},
  };
  for (const auto& row : rows) AddRow(1, row);
  const struct {
    bool zeroSkip;
    QStringList lines;
  } cases[] = {
      {false,
       {"DetailBand1: 1 | VISA | $25.50 | 4", "DetailBand1: 2 | Undefined | $40.00 | 0",
        "DetailBand1: 3 | Undefined | $0.00 | 0", "DetailBand1: 4 | AMEX | $0.00 | 2",
        "SummaryBand1: Total | $65.50 | 6"}},
      {true,
       {"DetailBand1: 1 | VISA | $25.50 | 4", "DetailBand1: 4 | AMEX | $0.00 | 2", "SummaryBand1: Total | $25.50 | 6"}},
  };
  for (const auto& c : cases) {
    ZeroSkip = c.zeroSkip;
    const QStringList lines = Lines(Print(1));
    EXPECT_EQ(lines.mid(1), QStringList{"ColumnHeaderBand1: Code | GS Amount | GS Counter"} + c.lines) << c.zeroSkip;
  }
}

}  // namespace
