/*
 * Builds calendar plans from text lines, edits them day by day and reads the result back as lines.
 * A plan is given the calendar lines, the schedule names, the colour lines and the automatic-set
 * lines, in that order, and RebuildDaySets turns them into days before anything is asked. Days are
 * offsets from the start of the window, which opens on the date of the fixture's clock, so 0 is 11
 * June 2003. Schedules are added by their position in the name list, while the lines hold their
 * names. The last test checks a free function and needs neither clock nor messages.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/CalendarPlan.h"

namespace {

// Wednesday 11 June 2003.
const QDate kToday(2003, 6, 11);

class CalendarPlanTest : public ::testing::Test {
protected:
  TManualClock clock{QDateTime(kToday, QTime(9, 0))};
  // Holds on to the clock above, so it must be declared after it: members are destroyed in reverse
  // order, and the clock has to outlive its installation.
  TScopedClock installClock{clock};
  ScriptedMessages messages;
  QStringList schedules{"A", "B", "C"};
};

TEST_F(CalendarPlanTest, StoringKeepsDaysBeyondTheWindowAndDropsThosePast) {
  // Written ten days ago: a day now past, one inside the window, one beyond.
  TCalendarPlan plan({"6/1/2003", "3=A", "15=B", "100=C"}, schedules, {}, {});
  plan.RebuildDaySets();
  EXPECT_EQ(plan.IdsOf(plan.Planned(5)), QStringList{"B"});
  plan.StoreDaySets();
  // The offsets are rewritten against the new base date. 15 days after 1 June is 16 June, now
  // offset 5; 100 days after is 9 September, now offset 90; 4 June is past and goes. The line
  // beyond the window comes before those inside it.
  EXPECT_EQ(plan.CalendarLines(), (QStringList{"6/11/2003", "90=C", "5=B"}));
  // Forward a window and back: every planned day is still there.
  plan.MoveWindow(61);
  // The window now starts 61 days later, on 11 August, so the day at offset 90 is found at 90 - 61
  // = 29.
  EXPECT_EQ(plan.IdsOf(plan.Planned(29)), QStringList{"C"});
  plan.MoveWindow(-61);
  plan.FinishCalendarLines();
  EXPECT_EQ(plan.CalendarLines(), (QStringList{"6/11/2003", "90=C", "5=B"}));
  // Nothing planned: no lines at all.
  plan.ClearAll();
  plan.FinishCalendarLines();
  EXPECT_TRUE(plan.CalendarLines().isEmpty());
}

TEST_F(CalendarPlanTest, ADayHoldsSchedulesBeyondPosition255) {
  QStringList many;
  for (int i = 0; i < 300; ++i) many << QStringLiteral("S%1").arg(i);
  TCalendarPlan plan({}, many, {}, {});
  plan.RebuildDaySets();
  plan.AddToDay(0, 299);
  // Added after 299 but written before it: a day's line lists its schedules by position, not in
  // the order they were added.
  plan.AddToDay(0, 3);
  plan.StoreDaySets();
  EXPECT_EQ(plan.CalendarLines(), (QStringList{"6/11/2003", "0=S3\tS299"}));
  TCalendarPlan again(plan.CalendarLines(), many, {}, {});
  again.RebuildDaySets();
  EXPECT_EQ(again.Planned(0), (TScheduleSet{3, 299}));
}

TEST_F(CalendarPlanTest, AutomaticSetsShowButAreNotPlanned) {
  TCalendarPlan plan({}, schedules, {}, {"B=6/1/2003,6/30/2003,1,1"});
  plan.RebuildDaySets();
  EXPECT_TRUE(plan.Planned(0).empty());
  EXPECT_EQ(plan.IdsOf(plan.Shown(19)), QStringList{"B"});
  // Offset 19 is 30 June, the last day of the range, which is included; offset 20 is 1 July.
  EXPECT_TRUE(plan.Shown(20).empty());
  // Cut from a day, it comes back at the next rebuild; the set is unchanged.
  plan.ClearDay(5);
  plan.RebuildDaySets();
  EXPECT_EQ(plan.IdsOf(plan.Shown(5)), QStringList{"B"});
}

TEST_F(CalendarPlanTest, GroupsGetThePredefinedColoursInTurnAndShareThem) {
  TCalendarPlan plan({}, schedules, {}, {});
  plan.RebuildDaySets();
  plan.AddToDay(0, 0);
  plan.AddToDay(1, 1);
  // Day 2 holds the same group as day 0, so it shares that colour instead of taking a third one.
  plan.AddToDay(2, 0);
  EXPECT_EQ(plan.DayColor(0), 8421631);
  EXPECT_EQ(plan.DayColor(1), 8454143);
  EXPECT_EQ(plan.DayColor(2), 8421631);
  EXPECT_EQ(plan.DayColor(3), kEmptyDayColor);
  EXPECT_EQ(plan.ColorLines(), (QStringList{"A=8421631", "B=8454143"}));
  // A group on no day any more loses its colour, which goes to the next new one.
  plan.ClearDay(0);
  plan.ClearDay(2);
  plan.PurgeColorSets();
  EXPECT_EQ(plan.ColorLines(), QStringList{"B=8454143"});
  plan.AddToDay(4, 2);
  EXPECT_EQ(plan.DayColor(4), 8421631);
}

TEST_F(CalendarPlanTest, AfterTwentyFourGroupsColoursAreDrawnAtRandom) {
  QStringList many;
  for (int i = 0; i < 30; ++i) many << QStringLiteral("S%1").arg(i);
  TCalendarPlan plan({}, many, {}, {});
  plan.RebuildDaySets();
  QList<int> colors;
  for (int i = 0; i < 30; ++i) {
    plan.AddToDay(i, i);
    colors << plan.DayColor(i);
  }
  // The first 24 groups take the table's colours in table order.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(colors[i], kPredefinedCalendarColors[static_cast<std::size_t>(i)]);
  for (int i = 24; i < 30; ++i) {
    EXPECT_GE(colors[i], 0);
    EXPECT_LT(colors[i], 16000000);
    EXPECT_FALSE(IsReservedCalendarColor(colors[i]));
    // Random colours can only be checked by their properties: in range, not reserved, and given to
    // no other of the 30 groups.
    EXPECT_EQ(colors.count(colors[i]), 1);
  }
}

TEST_F(CalendarPlanTest, AChosenColourMustBeFreeAndNotTheWindowsOwn) {
  TCalendarPlan plan({}, schedules, {}, {});
  plan.RebuildDaySets();
  plan.AddToDay(0, 0);
  plan.AddToDay(1, 1);
  // Called for its effect: asking for a day's colour is what gives its group one, so A and B hold
  // the first two predefined colours before any is changed.
  plan.DayColor(0);
  plan.DayColor(1);
  EXPECT_FALSE(plan.SetDayColor(0, kSelectedDayColor));
  EXPECT_FALSE(plan.SetDayColor(0, kReservedColor));
  // 8421631 is the colour A already has, and it is still refused as in use.
  EXPECT_FALSE(plan.ChangeColor(0, 8421631));
  EXPECT_TRUE(plan.SetDayColor(0, 255));
  EXPECT_TRUE(plan.ChangeColor(1, 128));
  EXPECT_EQ(messages.Texts(), (QStringList{"This color is reserved by the system!",
                                           "This color is reserved by the system!", "Color already in use"}));
  EXPECT_EQ(plan.ColorLines(), (QStringList{"A=255", "B=128"}));
}

TEST_F(CalendarPlanTest, DeletingAColourSetRemovesItsGroupFromDaysAndSets) {
  // The group A and B appears in both orders, in the calendar and in a set. Order does not matter,
  // so all of these go with colour set 0, while the lines of A alone stay.
  TCalendarPlan plan({"6/11/2003", "0=A\tB", "1=A", "2=B\tA"}, schedules, {"A\tB=255", "A=128"},
                     {"B\tA=6/1/2003,6/30/2003,3,20", "A=6/1/2003,6/30/2003,3,21"});
  plan.RebuildDaySets();
  plan.DeleteColorSet(0);
  EXPECT_EQ(plan.CalendarLines(), (QStringList{"6/11/2003", "1=A"}));
  EXPECT_EQ(plan.SetLines(), QStringList{"A=6/1/2003,6/30/2003,3,21"});
  EXPECT_EQ(plan.ColorLines(), QStringList{"A=128"});
  EXPECT_TRUE(plan.Shown(0).empty());
  // Offset 9 is 20 June, the day of month on which the deleted set would have fallen.
  EXPECT_TRUE(plan.Shown(9).empty());
}

TEST_F(CalendarPlanTest, ALineThatDoesNotReadIsNamedKeptAndTheOthersPlan) {
  TCalendarPlan plan({"6/11/2003", "x=A", "1=B"}, schedules, {},
                     {"C=6/1/2003,6/30/2003,1,-4", "A=6/1/2003,6/30/2003,1,1"});
  plan.RebuildDaySets();
  EXPECT_EQ(plan.Faults(), (QStringList{"calendar.txt, line 2: 'x' is not a valid integer value. The line is skipped.",
                                        "autosets.txt, line 1: Range check error ('-4'). The line is skipped."}));
  EXPECT_EQ(plan.IdsOf(plan.Shown(1)), (QStringList{"A", "B"}));
  plan.FinishCalendarLines();
  EXPECT_EQ(plan.CalendarLines(), (QStringList{"6/11/2003", "x=A", "1=B"}));
}

TEST(CalendarFlow, SetLinesWithoutACurrentScheduleAreDropped) {
  QStringList lines{"Gone=6/1/2003,6/30/2003,1,1", "Gone\tA=6/1/2003,6/30/2003,1,1", "XAX=6/1/2003,6/30/2003,1,1"};
  // One current member is enough to keep a line whole, so the second line stays and still names
  // the missing schedule.
  DropSetLinesWithoutSchedules(lines, {"A", "B"});
  // "A" occurs inside the third line's text, so it stays too.
  EXPECT_EQ(lines, (QStringList{"Gone\tA=6/1/2003,6/30/2003,1,1", "XAX=6/1/2003,6/30/2003,1,1"}));
}

}  // namespace
