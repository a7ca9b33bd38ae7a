/*
 * Checks the routines that read calendar and automatic-set lines, decide which schedules fall on a
 * date, and load and save the files. Most cases are rows of two tables run through one helper,
 * which asks the calendar first and the sets second and gathers both answers in one list. A set
 * line reads members=start,end,kind,value and, where needed, seven weekday flags. The bad-line
 * table adds fault collectors, which name a skipped line while the others still plan. The
 * remaining tests look at parsing, window expansion, date texts and the bytes on disk.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "shell/CalendarRoutines.h"
#include "support/TempDir.h"

namespace {

// Days planned by both files, as the auto-scheduler asks once per day.
QStringList Planned(const QStringList& calendar, const QStringList& sets, const QStringList& schedules,
                    const QDate& date, TCalendarFaults* calendarFaults = nullptr,
                    TCalendarFaults* setFaults = nullptr) {
  QStringList result;
  CalendarSchedulesOnDate(calendar, result, date, calendarFaults);
  // Appends to the list the calendar has already filled, so the calendar's schedules come first
  // and one that is already there is not added again. The comparison ignores case: with '4=b' in
  // the calendar and a set of B, the result is just 'b'.
  AutoSetSchedulesOnDate(sets, schedules, result, 0, date, setFaults);
  return result;
}

// One row: the lines of both files, the date asked for, and the schedules expected in the order
// they are returned.
struct TPlanCase {
  const char* name;
  QStringList calendar;
  QStringList sets;
  QDate date;
  QStringList expected;
};

// The schedules that exist now. 'Gone' is left out on purpose, so set lines naming it stand for a
// deleted schedule.
const QStringList kSchedules{"A", "B", "Night", "Morning"};

// Kind 1 repeats by days, 2 by weeks and 3 on a day of the month; the weekday flags start at
// Sunday, so 0000100 is Thursday. Every 3 days from 1 June meets 10 June, 9 days on, but not 11
// June, 10 days on. The two-week rhythm carries on over the new year: 15 January 2004 is 379 days
// after the start, in week 54 counted from 0, which is even and so planned, while the weeks before
// and after it are odd.
const TPlanCase kPlanCases[] = {
    // 1 January 2003 is a Wednesday: the first Thursday is in the rule's first
    // week, the next week is skipped, then every other Thursday.
    {"every other Thursday, first week", {}, {"A=1/1/2003,12/31/2003,2,2,0000100"}, QDate(2003, 1, 2), {"A"}},
    {"every other Thursday, skipped week", {}, {"A=1/1/2003,12/31/2003,2,2,0000100"}, QDate(2003, 1, 9), {}},
    {"every other Thursday, third week", {}, {"A=1/1/2003,12/31/2003,2,2,0000100"}, QDate(2003, 1, 16), {"A"}},
    {"every other Thursday, fourth week", {}, {"A=1/1/2003,12/31/2003,2,2,0000100"}, QDate(2003, 1, 23), {}},
    {"every other Thursday, fifth week", {}, {"A=1/1/2003,12/31/2003,2,2,0000100"}, QDate(2003, 1, 30), {"A"}},
    {"every other Thursday, not on the Wednesday", {}, {"A=1/1/2003,12/31/2003,2,2,0000100"}, QDate(2003, 1, 1), {}},
    {"every other Thursday, a year on", {}, {"A=1/1/2003,12/31/2004,2,2,0000100"}, QDate(2004, 1, 15), {"A"}},
    {"every other Thursday, a year on, skipped", {}, {"A=1/1/2003,12/31/2004,2,2,0000100"}, QDate(2004, 1, 22), {}},
    {"every other Thursday, a year on, before", {}, {"A=1/1/2003,12/31/2004,2,2,0000100"}, QDate(2004, 1, 8), {}},
    {"every 3 days from 1 June, on 10 June", {}, {"A=6/1/2003,6/30/2003,1,3"}, QDate(2003, 6, 10), {"A"}},
    {"every 3 days from 1 June, not on 11 June", {}, {"A=6/1/2003,6/30/2003,1,3"}, QDate(2003, 6, 11), {}},
    {"day 31 in a 30-day month", {}, {"A=1/1/2003,12/31/2003,3,31"}, QDate(2003, 6, 30), {}},
    {"day 31 in a 31-day month", {}, {"A=1/1/2003,12/31/2003,3,31"}, QDate(2003, 7, 31), {"A"}},
    {"the first of two day lines wins", {"6/1/2003", "2=A", "2=B"}, {}, QDate(2003, 6, 3), {"A"}},
    {"a base line with a time",
     {"6/1/2003 10:15:00 AM", "0=Night\tMorning"},
     {},
     QDate(2003, 6, 1),
     {"Night", "Morning"}},
    {"the base line alone plans nothing", {"6/1/2003"}, {}, QDate(2003, 6, 1), {}},
    {"a day line without = plans nothing", {"6/1/2003", "0"}, {}, QDate(2003, 6, 1), {}},
    {"a schedule in two sets is returned once",
     {},
     {"A\tB=6/1/2003,6/30/2003,1,1", "B=6/1/2003,6/30/2003,3,5"},
     QDate(2003, 6, 5),
     {"A", "B"}},
    {"in the calendar and a set, once", {"6/1/2003", "4=b"}, {"B=6/1/2003,6/30/2003,3,5"}, QDate(2003, 6, 5), {"b"}},
    {"weekdays of December 2002, a Monday",
     {},
     {"A\tB=12/1/2002,12/31/2002,1,0,0111110"},
     QDate(2002, 12, 2),
     {"A", "B"}},
    {"weekdays of December 2002, a Saturday", {}, {"A\tB=12/1/2002,12/31/2002,1,0,0111110"}, QDate(2002, 12, 7), {}},
    {"before the start", {}, {"A=12/1/2002,12/31/2002,1,1"}, QDate(2002, 11, 30), {}},
    {"after the end", {}, {"A=12/1/2002,12/31/2002,1,1"}, QDate(2003, 1, 1), {}},
    {"start and end on one day", {}, {"A=12/1/2002,12/1/2002,1,1"}, QDate(2002, 12, 1), {"A"}},
    {"a deleted member is ignored", {}, {"Gone\tA=12/1/2002,12/31/2002,1,1"}, QDate(2002, 12, 1), {"A"}},
    {"a set of deleted members plans nothing", {}, {"Gone=12/1/2002,12/31/2002,1,1"}, QDate(2002, 12, 1), {}},
    {"a set line without = has no days", {}, {"A"}, QDate(2002, 12, 1), {}},
    {"an unknown kind has no days", {}, {"A=12/1/2002,12/31/2002,7,1"}, QDate(2002, 12, 1), {}},
    {"every 0 weeks is every week", {}, {"A=1/1/2003,12/31/2003,2,0,0000100"}, QDate(2003, 1, 9), {"A"}},
    {"two-digit years in a set line", {}, {"A=12/1/02,12/31/02,1,1"}, QDate(2002, 12, 31), {"A"}},
};

TEST(CalendarRoutines, PlanTheDaysOfTheCalendarAndTheSets) {
  // Runs without fault collectors, as no row here holds a line that fails to read. The row's name
  // is printed on a mismatch, since all rows share this one check.
  for (const TPlanCase& c : kPlanCases)
    EXPECT_EQ(Planned(c.calendar, c.sets, kSchedules, c.date), c.expected) << c.name;
}

TEST(CalendarRoutines, ParseTheSetLineOfTheExample) {
  const TAutoSetRule rule = ParseAutoSetLine("A\tB=12/1/2002,12/31/2002,1,0,0111110");
  EXPECT_EQ(rule.start, QDate(2002, 12, 1));
  EXPECT_EQ(rule.end, QDate(2002, 12, 31));
  EXPECT_EQ(rule.kind, kAutoSetDaily);
  EXPECT_EQ(rule.value, 0);
  // The flags keep the order of the text, Sunday first, so 0111110 is Monday to Friday.
  EXPECT_EQ(rule.weekdays, (std::array<bool, 7>{false, true, true, true, true, true, false}));
  // The result holds positions in the given list, whatever the order of the names in the line: A
  // is found as 'a' at 2 and B as 'b' at 1.
  EXPECT_EQ(AutoSetMembers({"A\tB=12/1/2002,12/31/2002,1,0,0111110"}, 0, {"x", "b", "a"}), (TScheduleSet{1, 2}));
  // December 2002 from its 1st, a Sunday: the Mondays to Fridays.
  const TDaySet days = ExpandAutoSet(rule, QDate(2002, 12, 1));
  // December 2002 has 31 days, less 5 Sundays and 4 Saturdays, which leaves 22.
  EXPECT_EQ(days.count(), 22u);
  EXPECT_FALSE(days.test(0));
  EXPECT_TRUE(days.test(1));
  // Offset 31 is 1 January 2003, a Wednesday whose flag is set, but it lies after the end of the
  // range.
  EXPECT_FALSE(days.test(31));
}

TEST(CalendarRoutines, AWindowHoldsSixtyOneDaysWhateverTheRange) {
  // The range covers a hundred years and began before the window; only the 61 days from the given
  // first day are filled.
  const TDaySet days = ExpandAutoSet(ParseAutoSetLine("A=1/1/2000,12/31/2099,1,1"), QDate(2003, 1, 1));
  EXPECT_EQ(days.count(), 61u);
  // A range that starts inside the window.
  const TDaySet later = ExpandAutoSet(ParseAutoSetLine("A=1/11/2003,1/20/2003,1,1"), QDate(2003, 1, 1));
  // 11 to 20 January, both ends included, are offsets 10 to 19.
  EXPECT_EQ(later.count(), 10u);
  EXPECT_TRUE(later.test(10));
  EXPECT_TRUE(later.test(19));
}

TEST(CalendarRoutines, SetsAndDaysHoldSchedulesBeyondPosition255) {
  QStringList schedules;
  for (int i = 0; i < 300; ++i) schedules << QStringLiteral("S%1").arg(i);
  // Position 299 does not fit in a byte, so a set of byte-sized positions would lose or change it.
  EXPECT_EQ(AutoSetMembers({"S1\tS299=1/1/2003,1/1/2003,1,1"}, 0, schedules), (TScheduleSet{1, 299}));
  EXPECT_EQ(Planned({}, {"S1\tS299=1/1/2003,1/1/2003,1,1"}, schedules, QDate(2003, 1, 1)), (QStringList{"S1", "S299"}));
}

struct TBadLineCase {
  const char* name;
  QStringList calendar;
  QStringList sets;
  QStringList expected;
  // The exact texts, the calendar's before the sets'. A bad base line gives one fault only, though
  // no day line of that calendar can be placed without it and Night is not planned.
  QStringList faults;
};

// 1 June 2003: one good line of each file still plans beside the bad one.
const TBadLineCase kBadLines[] = {
    {"a negative every-N-days",
     {},
     {"A=6/1/2003,6/30/2003,1,-3", "B=6/1/2003,6/30/2003,1,1"},
     {"B"},
     {"autosets.txt, line 1: Range check error ('-3'). The line is skipped."}},
    {"a negative every-N-weeks",
     {},
     {"A=6/1/2003,6/30/2003,2,-1,1111111", "B=6/1/2003,6/30/2003,1,1"},
     {"B"},
     {"autosets.txt, line 1: Range check error ('-1'). The line is skipped."}},
    {"a day of month beyond a byte",
     {},
     {"B=6/1/2003,6/30/2003,1,1", "A=6/1/2003,6/30/2003,3,256"},
     {"B"},
     {"autosets.txt, line 2: Range check error ('256'). The line is skipped."}},
    {"a date that is none",
     {},
     {"A=6/31/2003,7/30/2003,1,1", "B=6/1/2003,6/30/2003,1,1"},
     {"B"},
     {"autosets.txt, line 1: '6/31/2003' is not a valid date. The line is skipped."}},
    {"a kind that is no number",
     {},
     {"A=6/1/2003,6/30/2003,x,1", "B=6/1/2003,6/30/2003,1,1"},
     {"B"},
     {"autosets.txt, line 1: 'x' is not a valid integer value. The line is skipped."}},
    {"a day offset that is no number",
     {"6/1/2003", "zero=A", "0=Night"},
     {"B=6/1/2003,6/30/2003,1,1"},
     {"Night", "B"},
     {"calendar.txt, line 2: 'zero' is not a valid integer value. The line is skipped."}},
    {"a base line that is no date",
     {"June 1st", "0=Night"},
     {"B=6/1/2003,6/30/2003,1,1"},
     {"B"},
     {"calendar.txt, line 1: 'June 1st' is not a valid date and time. The line is skipped."}},
};

TEST(CalendarRoutines, ABadLineIsSkippedAndNamedAndTheOthersStillPlan) {
  const QStringList schedules{"A", "B", "Night"};
  for (const TBadLineCase& c : kBadLines) {
    // New collectors for each row, so no fault carries over. Each is given its file's name, which
    // starts the texts it produces.
    TCalendarFaults calendarFaults(kCalendarFileName);
    TCalendarFaults setFaults(kAutoSetsFileName);
    EXPECT_EQ(Planned(c.calendar, c.sets, schedules, QDate(2003, 6, 1), &calendarFaults, &setFaults), c.expected)
        << c.name;
    EXPECT_EQ(calendarFaults.Texts() + setFaults.Texts(), c.faults) << c.name;
  }
  // The parser itself throws on a bad line; skipping the line and noting the fault happens in the
  // routines that go through a whole file.
  EXPECT_THROW(ParseAutoSetLine("A=6/1/2003,6/30/2003,1,-3"), ECalendarLineError);
}

TEST(CalendarRoutines, DatesAreWrittenWithFourDigitYears) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"12/1/02", "12/1/2002"}, {"1/5/98", "1/5/1998"},   {"1/5/89", "1/5/2089"},
               {"1/5/90", "1/5/1990"},   {"1/5/2002", "1/5/2002"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(WidenTwoDigitYear(c.in), QString(c.out)) << c.in;
  EXPECT_EQ(CalendarDateText(QDate(2002, 12, 1)), "12/1/2002");
  // A format that asks for a two-digit year still gives four digits, so the text cannot be read
  // back in the wrong century.
  EXPECT_EQ(CalendarDateText(QDate(1998, 3, 4), "M/d/yy"), "3/4/1998");
  EXPECT_EQ(CalendarDateFromText(CalendarDateText(QDate(2031, 10, 9))), QDate(2031, 10, 9));
}

TEST(CalendarRoutines, FilesReadAndWriteTheirLinesWhole) {
  TestTempDir dir;
  const QString path = dir.path() + "/calendar.txt";
  // The file does not exist yet, and that counts as an empty calendar, not as an error.
  EXPECT_TRUE(LoadCalendarFile(path).isEmpty());
  SaveCalendarFile(path, {"6/1/2003", "0=A\tB"});
  QFile file(path);
  // Opened without QIODevice::Text, which would turn each CR LF into a plain line feed and hide
  // the line ends checked next.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("6/1/2003\r\n0=A\tB\r\n"));
  file.close();
  EXPECT_EQ(LoadCalendarFile(path), (QStringList{"6/1/2003", "0=A\tB"}));
  SaveCalendarFile(path, {});
  // No lines means no bytes, not even a line end, so the next load finds no lines either.
  EXPECT_EQ(QFileInfo(path).size(), 0);
  EXPECT_TRUE(LoadCalendarFile(path).isEmpty());
  // A file that is there but cannot be read is not taken for an empty one.
  ASSERT_TRUE(QDir(dir.path()).mkdir("autosets.txt"));
  // A directory now has the file's name: the path exists but cannot be opened as a file. Returning
  // no lines here would make a failed read look like an empty plan, so it throws.
  EXPECT_THROW(LoadCalendarFile(dir.path() + "/autosets.txt"), ECalendarLineError);
}

}  // namespace
