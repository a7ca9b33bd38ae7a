// The hourly printout: a line per hour; Zero Skip tests the items alone.

#include "TecPrintoutTest.h"

namespace {

TEST_F(TecPrintoutTest, HourlyLinesAndZeroSkip) {
  MakeReport("tEcrRptTecHourly");
  AddPoll(1, "AREA 1", 2);
  const QList<QList<std::pair<const char*, QVariant>>> rows = {
      {{"Number", 15}, {"Code", "09:00"}, {"GS Amt", 120.5}, {"GS Item", 7.25}, {"GS Ctr", 3}},
      // sales but no items
      {{"Number", 16}, {"Code", "10:00"}, {"GS Amt", 30}, {"GS Item", 0}, {"GS Ctr", 2}},
      {{"Number", 17}, {"Code", "00:00"}, {"GS Amt", 0}, {"GS Item", 0.5}, {"GS Ctr", 0}},
      {{"Number", 18}, {"Code", "11:00"}, {"GS Amt", 0}, {"GS Item", 0}, {"GS Ctr", 0}},
  };
  for (const auto& row : rows) AddRow(1, row);
  const struct {
    bool zeroSkip;
    QStringList lines;
  } cases[] = {
      // The hour prints in the data layer's form for a time.
      {false,
       {"DetailBand1: 9:00:00 AM | $120.50 | 7.25 | 3", "DetailBand1: 10:00:00 AM | $30.00 | 0 | 2",
        "DetailBand1: 12:00:00 AM | $0.00 | 0.5 | 0", "DetailBand1: 11:00:00 AM | $0.00 | 0 | 0"}},
      {true, {"DetailBand1: 9:00:00 AM | $120.50 | 7.25 | 3", "DetailBand1: 12:00:00 AM | $0.00 | 0.5 | 0"}},
  };
  for (const auto& c : cases) {
    ZeroSkip = c.zeroSkip;
    const QStringList lines = Lines(Print(1));
    EXPECT_EQ(lines.mid(1), QStringList{"ColumnHeaderBand1: GS Amount | GS Item | GS Counter"} + c.lines) << c.zeroSkip;
  }
}

}  // namespace
