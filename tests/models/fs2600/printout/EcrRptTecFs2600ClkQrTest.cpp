// The Fs2600 employee clock printouts: each row on the line of its kind,
// the employee's name looked up, and Zero Skip over the hour texts.

#include "Fs2600PrintoutTest.h"

namespace {

using TRow = QList<std::pair<const char*, QVariant>>;

// One poll and the lines it must print. The rows name just the fields that matter to the case; a
// field left out prints no text, so the hours row without "Overwrk" ends at its caption "Overtime
// Hours". "Number" is left out too, since Check adds it.
struct TClkCase {
  const char* what;
  bool zeroSkip;
  QList<TRow> rows;
  QStringList lines;  // the printed lines under both headings
};

class Fs2600ClkPrintoutTest : public Fs2600PrintoutTest {
protected:
  // Prints the cases one after another through one report of cls, each as a poll of its own, so
  // that rows added for earlier cases stay out of the lines compared. The names are made only
  // while namesTable is empty, because the periodic test calls this twice on the same fixture.
  void Check(const char* cls, const TClkCase* cases, size_t count) {
    MakeReport(cls);
    if (namesTable.isEmpty())
      MakeNames({{"Employee Code", TFieldType::Long}, {"Name", TFieldType::Alpha}}, {{5, "ANNE"}, {6, "BOB"}});
    for (size_t i = 0; i < count; ++i) {
      const TClkCase& c = cases[i];
      SCOPED_TRACE(c.what);
      AddPoll(++pollId, "AREA 1", 2);
      int number = 0;
      // The row is copied because the case table is const and the number has to be put in front of
      // its fields.
      for (TRow row : c.rows) {
        row.prepend({"Number", ++number});
        AddRow(pollId, row);
      }
      const QStringList lines = PrintLines(pollId, c.zeroSkip);
      // mid(2) drops the two heading lines. When nothing follows them it gives an empty list,
      // which is what the cases with no expected lines compare against.
      EXPECT_EQ(lines.mid(2), c.lines) << lines.join('\n').toStdString();
    }
  }

  // Id of the last poll added. It is raised before use and runs on across calls of Check, so two
  // report classes tested in one test don't share a poll.
  int pollId = 0;
};

// Employee 5 with no hours. Data Type 0 and Data Type 10 both print this line; they differ only
// under Zero Skip, where the first stays and the second goes.
const char* const kAnne = "DetailBand1: Employee Code | 5 | Employee Name | ANNE | Regular Hours | 0:00 hrs | "
                          "Overtime Hours | 0:00 hrs";

// "Data Type" picks the band: 0 and 10 the employee line, 4 the clock-out, 5 the totals, 6 the job
// code, and 7 none. Clock-ins use 1 and 3 for those slots, but 4 to 6 are taken, so later slots
// come with 100 added: 104 prints as Time Slot 4 and 106 as Time Slot 6. Zero Skip compares hour
// texts exactly with "0:00 hrs", so "00:00 hrs" and "0:00" count as hours and keep their line.
const TClkCase kDaily[] = {
    {"an employee's heading prints with no hours",
     true,
     {{{"Data Type", 0}, {"Code", 5}, {"WrkHrs", "0:00 hrs"}, {"Overwrk", "0:00 hrs"}}},
     {kAnne}},
    {"the day's hours line goes when it has none",
     true,
     {{{"Data Type", 10}, {"Code", 5}, {"WrkHrs", "0:00 hrs"}, {"Overwrk", "0:00 hrs"}}},
     {}},
    {"and stays without Zero Skip",
     false,
     {{{"Data Type", 10}, {"Code", 5}, {"WrkHrs", "0:00 hrs"}, {"Overwrk", "0:00 hrs"}}},
     {kAnne}},
    {"one hour field is enough",
     true,
     {{{"Data Type", 10}, {"Code", 6}, {"WrkHrs", "0:00 hrs"}, {"Overwrk", "1:30 hrs"}}},
     {"DetailBand1: Employee Code | 6 | Employee Name | BOB | Regular Hours | 0:00 hrs | Overtime Hours | 1:30 hrs"}},
    {"an unknown employee",
     true,
     {{{"Data Type", 0}, {"Code", 9}, {"WrkHrs", "2:00 hrs"}}},
     {"DetailBand1: Employee Code | 9 | Employee Name | Undefined | Regular Hours | 2:00 hrs | Overtime Hours"}},
    {"the clock-ins name their slots, the fourth and on too",
     true,
     {{{"Data Type", 1}, {"JobCode", 3}, {"Status", "No"}},
      {{"Data Type", 3}, {"JobCode", 4}, {"Status", "Yes"}},
      {{"Data Type", 104}, {"JobCode", 5}, {"Time", QTime(19, 21)}, {"Status", "No"}},
      {{"Data Type", 106}, {"JobCode", 6}, {"Status", "No"}}},
     {"ChildBand1: Time Slot 1 | Job Code | 3 | Clock In | Date | Time | Time Edited | No",
      "ChildBand1: Time Slot 3 | Job Code | 4 | Clock In | Date | Time | Time Edited | Yes",
      "ChildBand1: Time Slot 4 | Job Code | 5 | Clock In | Date | Time | 7:21:00 PM | Time Edited | No",
      "ChildBand1: Time Slot 6 | Job Code | 6 | Clock In | Date | Time | Time Edited | No"}},
    {"a clock-out shows its date and time",
     true,
     {{{"Data Type", 4}, {"Date", QDate(2026, 12, 17)}, {"Time", QTime(17, 5)}, {"Status", "Yes"}}},
     {"ChildBand2: Clock Out | Date | 12/17/2026 | Time | 5:05:00 PM | Time Edited | Yes"}},
    {"a clock-out with no date shows no date and time",
     true,
     {{{"Data Type", 4}, {"Status", "No"}}},
     {"ChildBand2: Clock Out | Date | Time | Time Edited | No"}},
    {"no break, but hours worked: the totals stay under Zero Skip",
     true,
     {{{"Data Type", 5}, {"BrkTimeTl", "0:00 hrs"}, {"WrkTl", "8:00 hrs"}, {"Status", "No"}}},
     {"ChildBand3: Total Break | 0:00 hrs | Total Hours | 8:00 hrs | Time Edited | No"}},
    {"neither break nor hours: the totals go under Zero Skip",
     true,
     {{{"Data Type", 5}, {"BrkTimeTl", "0:00 hrs"}, {"WrkTl", "0:00 hrs"}, {"Status", "No"}}},
     {}},
    {"and stay without it",
     false,
     {{{"Data Type", 5}, {"BrkTimeTl", "0:00 hrs"}, {"WrkTl", "8:00 hrs"}, {"Status", "No"}}},
     {"ChildBand3: Total Break | 0:00 hrs | Total Hours | 8:00 hrs | Time Edited | No"}},
    {"only the exact zero text is zero",
     true,
     {{{"Data Type", 5}, {"BrkTimeTl", "00:00 hrs"}}, {{"Data Type", 5}, {"BrkTimeTl", "0:00"}}},
     {"ChildBand3: Total Break | 00:00 hrs | Total Hours | Time Edited",
      "ChildBand3: Total Break | 0:00 | Total Hours | Time Edited"}},
    {"hours by job code",
     true,
     {{{"Data Type", 6}, {"JobCode", 2}, {"WrkHrs", "3:15 hrs"}, {"Overwrk", "0:45 hrs"}}},
     {"ChildBand4: Time By Job Code | 2 | Regular Hours | 3:15 hrs | Overtime Hours | 0:45 hrs"}},
    {"a kind of its own prints nothing", false, {{{"Data Type", 7}, {"Code", 5}, {"WrkHrs", "1:00 hrs"}}}, {}},
};

TEST_F(Fs2600ClkPrintoutTest, DailyRowsPrintOnTheLineOfTheirKind) {
  Check("tEcrRptTecFs2600ClkDaily", kDaily, std::size(kDaily));
}

// The kinds mean something else here than in the daily report. Data Type 0 is the employee line
// and goes under Zero Skip when it has no hours; Data Type 1 is a job code line and stays even at
// "0:00 hrs". Types 2 and 10 print nothing, the latter even with "1:00 hrs", so the four rows of
// the first case leave one line.
const TClkCase kPeriodic[] = {
    {"an employee with no hours keeps the job code lines",
     true,
     {{{"Data Type", 0}, {"Code", 5}, {"WrkHrs", "0:00 hrs"}, {"Overwrk", "0:00 hrs"}},
      {{"Data Type", 1}, {"JobCode", 2}, {"WrkHrs", "0:00 hrs"}, {"Overwrk", "0:00 hrs"}},
      {{"Data Type", 2}, {"JobCode", 3}},
      {{"Data Type", 10}, {"Code", 5}, {"WrkHrs", "1:00 hrs"}}},
     {"ChildBand1: Job Code | 2 | Regular Hours | 0:00 hrs | Overtime Hours | 0:00 hrs"}},
    {"without Zero Skip the employee line prints",
     false,
     {{{"Data Type", 0}, {"Code", 6}, {"WrkHrs", "0:00 hrs"}, {"Overwrk", "0:00 hrs"}}},
     {"DetailBand1: Employee Code | 6 | Employee Name | BOB | Regular Hours | 0:00 hrs | Overtime Hours | 0:00 hrs"}},
};

TEST_F(Fs2600ClkPrintoutTest, PeriodicRowsAreEmployeesAndTheirJobCodes) {
  // Both classes must give the same lines for the same rows; they differ in their heading, which
  // the next test checks.
  for (const char* cls : {"tEcrRptTecFs2600ClkPrdc", "tEcrRptTecFs2600ClkWkly"}) {
    SCOPED_TRACE(cls);
    Check(cls, kPeriodic, std::size(kPeriodic));
  }
}

TEST_F(Fs2600ClkPrintoutTest, EachNamesItsReport) {
  const struct {
    const char* cls;
    const char* heading;
  } cases[] = {{"tEcrRptTecFs2600ClkDaily", "Emp Clock In/Out Daily"},
               {"tEcrRptTecFs2600ClkPrdc", "Emp Clock In/Out Monthly"},
               {"tEcrRptTecFs2600ClkWkly", "Emp Clock In/Out Weekly"}};
  // This local counter hides the fixture's pollId, which Check alone uses; the three polls here
  // get the ids 1 to 3.
  int pollId = 0;
  for (const auto& c : cases) {
    MakeReport(c.cls);
    AddPoll(++pollId, "AREA 1", 2);
    AddRow(pollId, {{"Number", 1}, {"Data Type", 0}});
    const QStringList texts = Print(pollId).Texts(0);
    // contains matches a whole text, not a part of one, so the heading must be printed exactly as
    // listed.
    EXPECT_TRUE(texts.contains(QLatin1StringView(c.heading))) << c.cls;
    EXPECT_TRUE(texts.contains("Reg. No:")) << c.cls;
  }
}

}  // namespace
