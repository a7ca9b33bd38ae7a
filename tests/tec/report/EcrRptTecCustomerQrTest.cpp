// The customer printout: the sales rows (kind 1), named from the customer file.

#include "TecPrintoutTest.h"

namespace {

TEST_F(TecPrintoutTest, CustomerLinesAreTheSalesRowsNamedByCode) {
  MakeReport("tEcrRptTecCustomer");
  // The twelve-digit code does not fit in 32 bits, hence a Number column. Codes 333 and 444 have
  // names although their rows must not print, so only the kind can keep them out.
  MakeNames({{"Code", TFieldType::Number}, {"Name", TFieldType::Alpha}},
            {{123456789012.0, "ACME"}, {333, "OTHER"}, {444, "THIRD"}});
  AddPoll(1, "AREA 1", 2);
  // The last row has neither code nor kind and must not print either.
  const QList<QList<std::pair<const char*, QVariant>>> rows = {
      {{"Number", 1}, {"Code", 123456789012.0}, {"GS Amt", 100.25}, {"Data Type", 1}},
      {{"Number", 3}, {"Code", 222}, {"GS Amt", 0}, {"Data Type", 1}},
      {{"Number", 5}, {"Code", 333}, {"GS Amt", 55}, {"Data Type", 0}},
      {{"Number", 7}, {"Code", 444}, {"GS Amt", 12}, {"Data Type", 2}},
      {{"Number", 9}, {"GS Amt", 7}},
  };
  for (const auto& row : rows) AddRow(1, row);
  const struct {
    bool zeroSkip;
    QStringList lines;
  } cases[] = {
      {false, {"DetailBand1: 123456789012 | ACME | $100.25", "DetailBand1: 222 | Undefined | $0.00"}},
      {true, {"DetailBand1: 123456789012 | ACME | $100.25"}},
  };
  // Both runs print the same stored rows; only 222, with its zero amount, drops out under Zero
  // Skip.
  for (const auto& c : cases) {
    ZeroSkip = c.zeroSkip;
    const QStringList lines = Lines(Print(1));
    EXPECT_EQ(lines.mid(1), QStringList{"ColumnHeaderBand1: Customer | GS Amount"} + c.lines) << c.zeroSkip;
  }
}

}  // namespace
