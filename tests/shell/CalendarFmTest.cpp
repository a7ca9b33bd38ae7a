/*
 * Tests the schedule calendar window, the form and browser for repeating sets, and the setup menu
 * that loads and saves their files. Most tests fill a window through Begin, act on it by drops,
 * menu actions and button handlers, then look at the day colours, the lists and what End gives
 * back. The setup tests go the whole way from files on disk through the modal window to the files
 * again. Handlers for modal windows and answers to questions are queued before the call that needs
 * them, because that call does not return until the window is closed. Today is fixed by a manual
 * clock.
 */
#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>

#include "ShellTestSupport.h"
#include "platform/Clock.h"
#include "shell/CalendarPlan.h"
#include "shell/CalendarSchedules.h"
#include "shell/Effector.h"
#include "shell/MainMenu.h"
#include "shell/forms/AutoSchedBrowserFm.h"
#include "shell/forms/AutoScheduleFm.h"
#include "shell/forms/CalendarFm.h"
#include "shell/forms/QVListBox.h"
#include "shell/forms/SetupMenuFm.h"
#include "shell/AutoScheduler.h"
#include "support/WholeText.h"
#include <QTest>

namespace {

// Wednesday 11 June 2003.
const QDate kToday(2003, 6, 11);

class CalendarFmTest : public ShellTest {
protected:
  TManualClock clock{QDateTime(kToday, QTime(9, 0))};
  TScopedClock installClock{clock};
  // The tests pick schedules by row: 0 is Alpha, 1 is Beta and 2 is Gamma.
  QStringList schedules{"Alpha", "Beta", "Gamma"};

  // Drags the item of the list onto the cell of the window day, as the
  // mouse would: the list's own drag payload, then enter and drop on the grid.
  static bool Drop(TfrmCalendar& window, TQVListBox* list, int itemRow, int day) {
    // The cell is a point with the column in x and the row in y, while the grid's own calls take
    // the row first; hence y comes before x below.
    const std::optional<QPoint> cell = window.CellOfDay(day);
    if (!cell) return false;
    QTableWidget* grid = window.grdCalendarDays();
    const QPoint at = grid->visualRect(grid->model()->index(cell->y(), cell->x())).center();
    // The caller owns the data that mimeData returns, and both events hold only a pointer to it,
    // so it has to live until the drop is done.
    std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->model()->index(itemRow, 0)}));
    // The events go to the viewport, where an item view takes its drags, and the enter comes
    // first, as it would in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &drop);
    // Whether the grid took the drop; callers assert this before they look at the result.
    return drop.isAccepted();
  }
  // The day must have a cell in the window, as the result of CellOfDay is used unchecked.
  static int ColorOfDay(TfrmCalendar& window, int day) {
    const std::optional<QPoint> cell = window.CellOfDay(day);
    return window.CellColor(cell->y(), cell->x());
  }
  static QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }
};

TEST_F(CalendarFmTest, ShowsSixtyOneDaysFromTodayAsAMonthCalendar) {
  TfrmCalendar window;
  window.Begin({}, schedules, {}, {});
  QTableWidget* grid = window.grdCalendarDays();
  EXPECT_EQ(window.windowTitle(), "Schedule Calendar");
  EXPECT_EQ(grid->item(0, 0)->text(), "Sun");
  EXPECT_EQ(grid->item(1, 0)->text(), "June 2003");
  // Wednesday 11 June in the first week row; July's header after 30 June.
  EXPECT_EQ(window.CellOfDay(0), QPoint(3, 2));
  EXPECT_EQ(grid->item(2, 3)->text(), "11");
  // Day 19 is Monday 30 June. 11 June stands in row 2, and the Sundays 15, 22 and 29 June open
  // rows 3, 4 and 5, which puts the 30th in column 1 of row 5. Row 6 is July's header, so Tuesday
  // 1 July, day 20, lands in column 2 of row 7.
  EXPECT_EQ(window.CellOfDay(19), QPoint(1, 5));
  EXPECT_EQ(grid->item(6, 0)->text(), "July 2003");
  EXPECT_EQ(window.CellOfDay(20), QPoint(2, 7));
  // The weekday names in the top row belong to no day.
  EXPECT_EQ(window.DayOfCell(0, 0), TfrmCalendar::kNoDay);
  EXPECT_EQ(ColorOfDay(window, 0), kEmptyDayColor);
  EXPECT_FALSE(window.Button("btnPrev")->isEnabled());
}

TEST_F(CalendarFmTest, DropCutAndPasteSchedulesOnDaysColouredByTheirGroup) {
  TfrmCalendar window;
  window.Begin({}, schedules, {}, {});
  window.show();
  // Alpha on day 1 and Beta on day 2: two groups, two colours.
  ASSERT_TRUE(Drop(window, window.lstSchedules(), 0, 1));
  ASSERT_TRUE(Drop(window, window.lstSchedules(), 1, 2));
  // A colour belongs to the exact group of schedules on a day, not to the day or to a single
  // schedule.
  EXPECT_EQ(ColorOfDay(window, 1), 8421631);
  EXPECT_EQ(ColorOfDay(window, 2), 8454143);
  // Alpha joins Beta on day 2: a third group.
  ASSERT_TRUE(Drop(window, window.lstSchedules(), 0, 2));
  EXPECT_EQ(ColorOfDay(window, 2), 8454016);
  // Beta no longer stands alone on any day, so its group is gone from the colour lines and 8454143
  // is free again.
  EXPECT_EQ(window.Plan().ColorLines(), (QStringList{"Alpha=8421631", "Alpha\tBeta=8454016"}));
  // A row of the grid without a day takes no drop.
  EXPECT_FALSE(Drop(window, window.lstSchedules(), 0, TfrmCalendar::kNoDay));

  // Cut day 2 and paste it on day 5: the group and its colour move.
  const QPoint day2 = *window.CellOfDay(2);
  // The menu is opened on the cell first, since that sets which day the actions work on and which
  // are enabled: Cut is on for a planned day and off for an empty one.
  ASSERT_TRUE(window.GridContextMenu(day2.y(), day2.x()));
  EXPECT_TRUE(window.Action("mniGridCut")->isEnabled());
  window.Action("mniGridCut")->trigger();
  EXPECT_EQ(ColorOfDay(window, 2), kEmptyDayColor);
  const QPoint day5 = *window.CellOfDay(5);
  ASSERT_TRUE(window.GridContextMenu(day5.y(), day5.x()));
  EXPECT_FALSE(window.Action("mniGridCut")->isEnabled());
  window.Action("mniGridPaste")->trigger();
  // The cut group lost its colour meanwhile; it gets the first one free.
  EXPECT_EQ(ColorOfDay(window, 5), 8454143);
  EXPECT_EQ(window.Plan().ColorLines(), (QStringList{"Alpha=8421631", "Alpha\tBeta=8454143"}));

  // Clicking a day shows its schedules; one dragged from there moves.
  window.SelectDay(day5.y(), day5.x());
  EXPECT_TRUE(window.lstSchedulesOnDay()->isVisible());
  // The selected day is shown in the selection colour, which hides the colour of its group until
  // another day is selected.
  EXPECT_EQ(ColorOfDay(window, 5), kSelectedDayColor);
  EXPECT_EQ(Items(window.lstSchedulesOnDay()), (QStringList{"Alpha", "Beta"}));
  window.lstSchedulesOnDay()->setCurrentRow(1);
  ASSERT_TRUE(Drop(window, window.lstSchedulesOnDay(), 1, 1));
  // The list still reads Alpha and Beta, but it now shows day 1: the selection followed the
  // dropped schedule. Day 5 kept only Alpha and so takes the colour of that group.
  EXPECT_EQ(Items(window.lstSchedulesOnDay()), (QStringList{"Alpha", "Beta"}));
  EXPECT_EQ(ColorOfDay(window, 5), 8421631);

  QStringList calendar, list, colors, sets;
  window.End(calendar, list, colors, sets);
  // The first line is today as the base, and each following line gives a day as its distance from
  // that date.
  EXPECT_EQ(calendar, (QStringList{"6/11/2003", "1=Alpha\tBeta", "5=Alpha"}));
  EXPECT_EQ(colors, (QStringList{"Alpha=8421631", "Alpha\tBeta=8454143"}));
  window.close();
}

TEST_F(CalendarFmTest, TheDayListCutsCopiesPastesAndDeletes) {
  TfrmCalendar window;
  window.Begin({"6/11/2003", "0=Alpha\tGamma"}, schedules, {}, {});
  const QPoint day0 = *window.CellOfDay(0);
  window.SelectDay(day0.y(), day0.x());
  // With no row chosen, Copy only tells the user so and leaves the day as it was.
  window.Action("mniDayCopy")->trigger();
  EXPECT_EQ(messages.Texts(), QStringList{"No item selected!"});
  window.lstSchedulesOnDay()->setCurrentRow(1);
  // Row 1 is Gamma. Cut keeps it for pasting, and the second paste below must not put it on the
  // day twice.
  window.Action("mniDayCut")->trigger();
  EXPECT_EQ(Items(window.lstSchedulesOnDay()), QStringList{"Alpha"});
  // Pasting what the day already shows changes nothing; Gamma comes back.
  window.Action("mniDayPaste")->trigger();
  window.Action("mniDayPaste")->trigger();
  EXPECT_EQ(Items(window.lstSchedulesOnDay()), (QStringList{"Alpha", "Gamma"}));
  window.lstSchedulesOnDay()->setCurrentRow(0);
  window.Action("mniDayDelete")->trigger();
  QStringList calendar, list, colors, sets;
  window.End(calendar, list, colors, sets);
  EXPECT_EQ(calendar, (QStringList{"6/11/2003", "0=Gamma"}));
}

TEST_F(CalendarFmTest, ColourCommandsCheckTheChosenColour) {
  TfrmCalendar window;
  window.Begin({"6/11/2003", "0=Alpha", "1=Beta"}, schedules, {}, {});
  // No colour lines were given, so the two groups got their colours on loading and can be browsed
  // at once.
  EXPECT_EQ(window.pnlColorScheme()->text(), "Set 1 of 2");
  const QPoint day0 = *window.CellOfDay(0);
  ASSERT_TRUE(window.GridContextMenu(day0.y(), day0.x()));
  // Queues the handler for the next colour dialog, so it is called before each trigger. The number
  // holds red in its lowest byte: 255 gives red 255, green 0 and blue 0.
  const auto choose = [&window](int rgb) {
    WhenModal(
        [rgb](QWidget* modal) {
          auto* dialog = qobject_cast<QColorDialog*>(modal);
          ASSERT_NE(dialog, nullptr);
          dialog->setCurrentColor(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
          dialog->accept();
        },
        &window);
  };
  choose(kEmptyDayColor);
  window.Action("mniGridSetColor")->trigger();
  // This is the colour Beta's group holds. With the empty day's colour before it, two of the three
  // choices are turned down, and only 255 is taken.
  choose(8454143);
  window.Action("mniGridSetColor")->trigger();
  choose(255);
  window.Action("mniGridSetColor")->trigger();
  EXPECT_EQ(messages.Texts(), (QStringList{"This color is reserved by the system!", "Color already in use"}));
  EXPECT_EQ(ColorOfDay(window, 0), 255);
  // The browser: the second set, deleted, takes Beta off its day.
  window.btnColorNextClick();
  EXPECT_EQ(window.pnlColorScheme()->text(), "Set 2 of 2");
  EXPECT_EQ(Items(window.lstColorsSchedules()), QStringList{"Beta"});
  messages.QueueAnswer(TMsgButton::Ok);
  window.btnColorDeleteClick();
  EXPECT_EQ(window.pnlColorScheme()->text(), "Set 1 of 1");
  // Deleting a colour set clears the days that carry its group, so Beta leaves the plan along with
  // its colour.
  EXPECT_EQ(ColorOfDay(window, 1), kEmptyDayColor);
  EXPECT_EQ(window.Plan().ColorLines(), QStringList{"Alpha=255"});
}

TEST_F(CalendarFmTest, TheSetFormChecksItsChoiceAndAppendsTheLine) {
  QStringList setLines;
  TfrmAutoSchedule form(setLines);
  form.Prepare(schedules, TAutoSetChoice{{}, kToday, kToday});
  // Nothing is chosen yet, so this OK gives the first message. The next comes from an end date one
  // day before the start, and the last two from weekly sets with no weekday checked, the second
  // after a change to monthly and back.
  form.btnOKClick();
  form.lstAllSchedules()->setCurrentRow(1);
  form.btnAddScheduleClick();
  form.findChild<QDateEdit*>("cbxEndDate")->setDate(kToday.addDays(-1));
  form.btnOKClick();
  form.findChild<QDateEdit*>("cbxEndDate")->setDate(kToday.addDays(30));
  form.btnOKClick();
  form.findChild<QRadioButton*>("rgpMonthly")->click();
  // Weekdays have no part in a monthly set, so their boxes are hidden and OK would not ask for
  // them.
  EXPECT_TRUE(form.findChild<QCheckBox*>("cbxMonday")->isHidden());
  form.findChild<QRadioButton*>("rgpWeekly")->click();
  form.btnOKClick();
  form.findChild<QCheckBox*>("cbxThursday")->setChecked(true);
  // Adding "beta" again in another case does nothing; "alpha" goes first.
  form.Prepare(QStringList{"beta", "alpha"} + schedules, form.Choice());
  form.lstAllSchedules()->setCurrentRow(0);
  form.btnAddScheduleClick();
  form.lstAllSchedules()->setCurrentRow(1);
  form.btnAddScheduleClick();
  // The members are sorted without regard to case, which puts alpha ahead of Beta although a plain
  // comparison would put capitals first.
  EXPECT_EQ(form.Choice().members, (QStringList{"alpha", "Beta"}));
  form.btnOKClick();
  EXPECT_EQ(messages.Texts(),
            (QStringList{"Empty set!", "Illegal date range!", "No weekdays selected!", "No weekdays selected!"}));
  // The last field has one digit for each weekday, Sunday first: in 0000100 the fifth digit stands
  // for Thursday. The end date is 30 days after 11 June, which is 11 July.
  EXPECT_EQ(setLines, QStringList{"alpha\tBeta=6/11/2003,7/11/2003,2,2,0000100"});
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(CalendarFmTest, TheBrowserDescribesEditsAndDeletesSets) {
  QStringList setLines{"Alpha=6/1/2003,6/30/2003,3,22", "Beta=6/1/2003,6/30/2003,1,0,0111110",
                       "Gamma=6/1/2003,6/30/2003,2,3,1000001"};
  TfrmAutoSchedule form(setLines);
  // The browser and the form work on the same list of lines, so an edit in the form can be read
  // back from setLines.
  TAutoBrowser browser(setLines, form);
  browser.SetSchedules(schedules);
  browser.FormActivate();
  EXPECT_EQ(browser.edtCurrentSet()->text(), "Set 1 of 3");
  EXPECT_EQ(browser.mmoDescription()->toPlainText(),
            "Date range for this set: 6/1/2003 to 6/30/2003.\nPerformed every 22-nd day of the month.");
  browser.btnNextClick();
  EXPECT_EQ(browser.mmoDescription()->toPlainText(),
            "Date range for this set: 6/1/2003 to 6/30/2003.\nPerformed every week on the following days:\n"
            "Monday, Tuesday, Wednesday, Thursday, Friday.");
  // Cancel leaves the order as it was; OK moves the edited set to the end.
  WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  browser.btnEditClick();
  EXPECT_EQ(setLines.value(1), "Beta=6/1/2003,6/30/2003,1,0,0111110");
  EXPECT_EQ(browser.edtCurrentSet()->text(), "Set 2 of 3");
  WhenModal([](QWidget* modal) {
    auto* f = static_cast<TfrmAutoSchedule*>(modal);
    f->findChild<QCheckBox*>("cbxSaturday")->setChecked(true);
    f->btnOKClick();
  });
  browser.btnEditClick();
  EXPECT_EQ(browser.edtCurrentSet()->text(), "Set 3 of 3");
  // Saturday is the last of the seven digits, so 0111110 becomes 0111111. The order is now Alpha,
  // Gamma, Beta.
  EXPECT_EQ(setLines.value(2), "Beta=6/1/2003,6/30/2003,1,0,0111111");
  // Steps back to Gamma, which moved up to second place; its 1000001 reads as Sunday and Saturday.
  browser.btnPrevClick();
  EXPECT_EQ(browser.mmoDescription()->toPlainText(),
            "Date range for this set: 6/1/2003 to 6/30/2003.\nPerformed every 3 weeks on the following days:\n"
            "Sunday, Saturday.");
  // Deleting the last of three shows set 2 of 2; the only one, 0 of 0.
  browser.btnNextClick();
  // Each delete asks first, so an answer is queued before every one of them.
  messages.QueueAnswer(TMsgButton::Yes);
  browser.btnDeleteClick();
  EXPECT_EQ(browser.edtCurrentSet()->text(), "Set 2 of 2");
  messages.QueueAnswer(TMsgButton::Yes);
  browser.btnDeleteClick();
  messages.QueueAnswer(TMsgButton::Yes);
  browser.btnDeleteClick();
  EXPECT_EQ(browser.edtCurrentSet()->text(), "Set 0 of 0");
  EXPECT_FALSE(browser.findChild<QPushButton*>("btnDelete")->isEnabled());
  // The handler is called directly and has to cope with an empty list itself, here by telling the
  // user.
  browser.btnEditClick();
  EXPECT_EQ(messages.Texts().last(), "No sets available!");
}

// Gives the setup menu a list of schedule names and nothing more; event times are left to the base
// class.
class TListedSchedules : public TCalendarSchedules {
public:
  QStringList ids;
  QStringList ListSchedules() override { return ids; }
};

TEST_F(CalendarFmTest, TheSetupMenuLoadsRunsAndSavesTheThreeCalendarFiles) {
  TListedSchedules stored;
  stored.ids = schedules;
  TScopedCalendarSchedules installSchedules(stored);
  const QString dataDir = DataDirOfAlias();
  // Gone is not among the stored schedules, so its set has to be missing from the file after
  // saving.
  SaveCalendarFile(dataDir + kAutoSetsFileName, {"Gone=6/1/2003,6/30/2003,1,1", "Gamma=6/1/2003,6/30/2003,3,12"});
  TdmEffector effector;
  TfmSetup setup(effector, dataDir);
  EXPECT_EQ(setup.windowTitle(), "Setup Menu");
  WhenModal([this](QWidget* modal) {
    auto* calendar = qobject_cast<TfrmCalendar*>(modal);
    ASSERT_NE(calendar, nullptr);
    // While the calendar is open its button in the menu is disabled, so it cannot be opened twice;
    // it is enabled again once the window is closed.
    EXPECT_FALSE(static_cast<QWidget*>(calendar->parent())->findChild<QPushButton*>("btnCal")->isEnabled());
    ASSERT_TRUE(Drop(*calendar, calendar->lstSchedules(), 1, 3));
    calendar->edtLoadTime()->setTime(QTime(6, 30));
    calendar->Button("btnExit")->click();
  });
  setup.btnCalClick();
  EXPECT_TRUE(setup.Button("btnCal")->isEnabled());
  EXPECT_EQ(LoadCalendarFile(dataDir + kCalendarFileName), (QStringList{"6/11/2003", "3=Beta"}));
  // Gamma's set puts it on 12 June as soon as the window opens, so it gets the first colour and
  // Beta, dropped later, the second. The set's days are not written to calendar.txt, which holds
  // only Beta.
  EXPECT_EQ(LoadCalendarFile(dataDir + kColorsFileName), (QStringList{"Gamma=8421631", "Beta=8454143"}));
  EXPECT_EQ(LoadCalendarFile(dataDir + kAutoSetsFileName), QStringList{"Gamma=6/1/2003,6/30/2003,3,12"});
  // The time is kept as a fraction of a day, so 06:30 is 6.5 of 24 hours.
  EXPECT_DOUBLE_EQ(ReadCalendarSettings().StartTime, 6.5 / 24);

  // Nothing planned: the three files are written empty.
  QFile::remove(dataDir + kAutoSetsFileName);
  messages.QueueAnswer(TMsgButton::Ok);
  WhenModal([](QWidget* modal) {
    auto* calendar = static_cast<TfrmCalendar*>(modal);
    // Clearing asks for confirmation, which the queued Ok gives.
    calendar->btnClearClick();
    calendar->close();
  });
  setup.btnCalClick();
  for (const QString& name : {kCalendarFileName, kColorsFileName, kAutoSetsFileName}) {
    EXPECT_TRUE(QFileInfo::exists(dataDir + name)) << name.toStdString();
    // An empty plan leaves files of zero bytes, so not even the base date is written to
    // calendar.txt.
    EXPECT_EQ(QFileInfo(dataDir + name).size(), 0) << name.toStdString();
  }
}

}  // namespace

namespace {

// Leaving the calendar keeps every planned day on its date; a base line that
// does not read places no day, so the window does not open and the file
// stays as it was last saved.
struct TBaseCase {
  const char* name;
  QStringList before;
  QStringList after;
  QStringList told;
};
// Day 12 counted from 1 June is 13 June, which is day 2 counted from 11 June; the saved line
// changes its number so that the date can stay. A time in the base does not shift the day.
const TBaseCase kBases[] = {
    {"a base in the past", {"6/1/2003", "12=Beta"}, {"6/11/2003", "2=Beta"}, {}},
    {"a base with a time", {"6/1/2003 10:00:00", "12=Beta"}, {"6/11/2003", "2=Beta"}, {}},
    {"a base that does not read",
     {"2003-06-01", "12=Beta"},
     {"2003-06-01", "12=Beta"},
     {"calendar.txt, line 1: '2003-06-01' is not a valid date and time. The line is skipped.\n"
      "The calendar is not opened, so that no planned day moves; calendar.txt stays as it was last saved. Correct "
      "or remove that line, then open the calendar again."}},
};

TEST_F(CalendarFmTest, LeavingTheCalendarKeepsEveryPlannedDayOnItsDate) {
  TListedSchedules stored;
  stored.ids = schedules;
  TScopedCalendarSchedules installSchedules(stored);
  const QString dataDir = DataDirOfAlias();
  TdmEffector effector;
  TfmSetup setup(effector, dataDir);
  for (const TBaseCase& c : kBases) {
    messages.Clear();
    SaveCalendarFile(dataDir + kCalendarFileName, c.before);
    bool opened = false;
    // Queued only where the window is expected to open. In the remaining case no window comes, and
    // a handler left waiting could be met by a later one.
    if (c.told.isEmpty())
      WhenModal([&opened](QWidget* modal) {
        opened = true;
        static_cast<TfrmCalendar*>(modal)->Button("btnExit")->click();
      });
    setup.btnCalClick();
    EXPECT_EQ(opened, c.told.isEmpty()) << c.name;
    EXPECT_EQ(LoadCalendarFile(dataDir + kCalendarFileName), c.after) << c.name;
    EXPECT_EQ(messages.Texts(), c.told) << c.name;
  }
}

TEST_F(CalendarFmTest, AColourLineThatDoesNotReadIsTold) {
  TfrmCalendar window;
  window.Begin({"6/11/2003", "0=Alpha"}, schedules, {"Alpha=red", "Beta", "Gamma=255"}, {});
  // Both bad lines are told in one message, joined by a line break, and Gamma's readable line is
  // not mentioned.
  EXPECT_EQ(messages.Texts(),
            QStringList{"colors.txt, line 1: 'red' is not a valid integer value. The line is skipped.\n"
                        "colors.txt, line 2: 'Beta' has no \"=\" before its colour. The line is skipped."});
}

TEST_F(CalendarFmTest, TheWindowSaysWhenTheCalendarIsOffWhileItPlansSchedules) {
  struct TCase {
    bool active;
    QStringList calendar;
    QStringList sets;
    bool told;
  };
  // The words appear only if the calendar is off and something is planned from today on. In the
  // third case the base of 1 June puts day 2 on 3 June and the set ended on 30 May, so all of it
  // is past and nothing is said.
  const TCase cases[] = {
      {false, {"6/11/2003", "3=Alpha"}, {}, true},
      {false, {}, {"Beta=6/1/2003,6/30/2003,1,1"}, true},
      {false, {"6/1/2003", "2=Alpha"}, {"Beta=5/1/2003,5/30/2003,1,1"}, false},
      {true, {"6/11/2003", "3=Alpha"}, {}, false},
  };
  for (const TCase& c : cases) {
    // Written before the window is made and filled, so that the window meets the setting of its
    // own case.
    OpenSettingsSection("CalendarFiles")->WriteBool("Active", c.active);
    TfrmCalendar window;
    window.Begin(c.calendar, schedules, {}, c.sets);
    window.show();
    EXPECT_EQ(window.lblCalendarOff()->isVisible(), c.told) << c.calendar.join(',').toStdString();
  }
  // Planning a day while it is off brings the words up at once.
  OpenSettingsSection("CalendarFiles")->WriteBool("Active", false);
  TfrmCalendar window;
  window.Begin({}, schedules, {}, {});
  window.show();
  EXPECT_FALSE(window.lblCalendarOff()->isVisible());
  // Day 4 is the first thing planned in this window, and the label has to follow without the
  // window being opened again.
  ASSERT_TRUE(Drop(window, window.lstSchedules(), 0, 4));
  EXPECT_TRUE(window.lblCalendarOff()->isVisible());
  EXPECT_EQ(window.lblCalendarOff()->text(), CalendarOffText());
}

TEST_F(CalendarFmTest, TheWindowShowsItsDayNamesMonthsAndCaptionsWhole) {
  // September is the longest English month name, so the month header needs its full width here.
  clock.Set(QDateTime(QDate(2003, 9, 1), QTime(9, 0)));
  OpenSettingsSection("CalendarFiles")->WriteBool("Active", false);
  TfrmCalendar window;
  // The base is the clock's new date, so Alpha lies three days ahead; with the calendar off, the
  // notice label is then on view and is checked too. The long schedule name goes into the list for
  // the same check.
  window.Begin({"9/1/2003", "3=Alpha"}, QStringList{"A schedule with a long name"} + schedules, {}, {});
  window.show();
  // Sizes are final only when the window is really on screen, so the test waits for that before it
  // looks for cut-off text.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(AllWhole(window));
}

}  // namespace
