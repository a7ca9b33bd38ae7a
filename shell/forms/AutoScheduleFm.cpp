/*
 * Edits one automatic set in a dialog: its members, the kind of rule with its numbers and
 * weekdays, and its first and last date. Prepare loads the controls from a TAutoSetChoice and
 * Choice reads them back into one, so the controls themselves are the only store between the two.
 * SelectKind and SelectDaily show, enable and reset the controls that belong to the chosen rule.
 * OK checks the choice and appends its line to the list shared with the caller; a cancel leaves
 * that list alone. Prepare is to be called before each opening, since the form otherwise keeps
 * what it held last.
 */
#include "shell/forms/AutoScheduleFm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Help.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/CalendarRoutines.h"
#include "shell/CommServices.h"
#include "shell/forms/QVListBox.h"
#include "platform/ShownDates.h"

namespace {

// Hands the widget back with its own type, so that it can be made, named and stored in one
// expression.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1StringView(name));
  return widget;
}

}  // namespace

TfrmAutoSchedule::TfrmAutoSchedule(QStringList& setLines, QWidget* parent) : QDialog(parent), m_setLines(setLines) {
  setObjectName(QStringLiteral("frmAutoSchedule"));
  setWindowTitle(QStringLiteral("Auto Schedule options"));
  auto* layout = new QVBoxLayout(this);

  auto* lists = new QGridLayout;
  layout->addLayout(lists);
  lists->addWidget(new QLabel(QStringLiteral("Available schedules:"), this), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("Current set:"), this), 0, 2);
  m_all = Named(new TQVListBox(this), "lstAllSchedules");
  m_all->setDragEnabled(true);
  m_all->setDragDropMode(QAbstractItemView::DragOnly);
  lists->addWidget(m_all, 1, 0);
  auto* middle = new QVBoxLayout;
  const auto button = [this](const char* name, const QString& caption, void (TfrmAutoSchedule::*handler)()) {
    auto* b = Named(new QPushButton(caption, this), name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  middle->addWidget(button("btnAddSchedule", QStringLiteral(">"), &TfrmAutoSchedule::btnAddScheduleClick));
  middle->addWidget(button("btnRemoveSchedule", QStringLiteral("<"), &TfrmAutoSchedule::btnRemoveScheduleClick));
  middle->addWidget(button("btnClearSchedules", QStringLiteral("Clear"), &TfrmAutoSchedule::btnClearSchedulesClick));
  lists->addLayout(middle, 1, 1);
  m_inSet = Named(new TQVListBox(this), "lstSchedulesInSet");
  m_inSet->setAcceptDrops(true);
  m_inSet->viewport()->setAcceptDrops(true);
  // Drops on an item view are delivered to its viewport, so the filter has to sit there and not on
  // the list itself.
  m_inSet->viewport()->installEventFilter(this);
  m_inSet->setContextMenuPolicy(Qt::CustomContextMenu);
  m_inSetPopup = Named(new QMenu(this), "mnuSchedInSetPopup");
  Named(m_inSetPopup->addAction(QStringLiteral("Delete")), "mniDelete");
  connect(m_inSetPopup->actions().first(), &QAction::triggered, this, &TfrmAutoSchedule::btnRemoveScheduleClick);
  connect(m_inSet, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { m_inSetPopup->popup(m_inSet->viewport()->mapToGlobal(at)); });
  lists->addWidget(m_inSet, 1, 2);

  auto* kinds = new QHBoxLayout;
  layout->addLayout(kinds);
  // All six radio buttons have the dialog as parent, so without the two groups choosing a daily
  // rule would uncheck the kind.
  auto* kindGroup = new QButtonGroup(this);
  m_daily = Named(new QRadioButton(QStringLiteral("Daily"), this), "rgpDaily");
  m_weekly = Named(new QRadioButton(QStringLiteral("Weekly"), this), "rgpWeekly");
  m_monthly = Named(new QRadioButton(QStringLiteral("Monthly"), this), "rgpMonthly");
  int kind = kAutoSetDaily;
  for (QRadioButton* r : {m_daily, m_weekly, m_monthly}) {
    kindGroup->addButton(r);
    kinds->addWidget(r);
    // The lambda copies kind, so each button keeps its own value. This relies on the constants for
    // daily, weekly and monthly being consecutive in that order. The clicked signal comes only
    // from the user, not from setChecked, which is why Prepare calls SelectKind itself.
    connect(r, &QRadioButton::clicked, this, [this, kind] { SelectKind(kind); });
    ++kind;
  }

  auto* rule = new QGridLayout;
  layout->addLayout(rule);
  auto* dailyGroup = new QButtonGroup(this);
  m_everyday = Named(new QRadioButton(QStringLiteral("Everyday"), this), "rgpEveryday");
  m_weekdays = Named(new QRadioButton(QStringLiteral("Weekday"), this), "rgpWeekdays");
  m_everyNDays = Named(new QRadioButton(QStringLiteral("Every"), this), "rgpEveryNDays");
  // Has to stay in the same order as the buttons in the loop below, as both are walked with n.
  const TAutoSetChoice::TDaily subKinds[] = {TAutoSetChoice::Everyday, TAutoSetChoice::Weekday,
                                             TAutoSetChoice::EveryNDays};
  int n = 0;
  for (QRadioButton* r : {m_everyday, m_weekdays, m_everyNDays}) {
    dailyGroup->addButton(r);
    rule->addWidget(r, n, 0);
    connect(r, &QRadioButton::clicked, this, [this, sub = subKinds[n]] { SelectDaily(sub); });
    ++n;
  }
  m_numDays = Named(new QSpinBox(this), "spnNumDays");
  // A spin box pulls a value outside its range to the nearest end, so a choice with 1 day handed
  // to Prepare would show, and be read back, as 2.
  m_numDays->setRange(2, 99);
  m_numDays->setValue(3);
  rule->addWidget(m_numDays, 2, 1);
  m_daysLabel = new QLabel(QStringLiteral("days"), this);
  rule->addWidget(m_daysLabel, 2, 2);
  m_everyLabel = new QLabel(QStringLiteral("Every"), this);
  rule->addWidget(m_everyLabel, 3, 0);
  m_numWeeks = Named(new QSpinBox(this), "spnNumWeeks");
  m_numWeeks->setRange(2, 52);
  m_numWeeks->setValue(2);
  rule->addWidget(m_numWeeks, 3, 1);
  m_weeksLabel = new QLabel(QStringLiteral("weeks"), this);
  rule->addWidget(m_weeksLabel, 3, 2);
  m_dateLabel = new QLabel(QStringLiteral("Date"), this);
  rule->addWidget(m_dateLabel, 4, 0);
  m_dayOfMonth = Named(new QSpinBox(this), "spnDayOfMonth");
  m_dayOfMonth->setRange(1, 31);
  m_dayOfMonth->setValue(1);
  rule->addWidget(m_dayOfMonth, 4, 1);
  // The order fixes the meaning of the index in m_days and in the choice's weekdays: 0 is Sunday
  // and 6 is Saturday.
  const char* const dayNames[7][2] = {
      {"cbxSunday", "Sunday"},     {"cbxMonday", "Monday"}, {"cbxTuesday", "Tuesday"},  {"cbxWednesday", "Wednesday"},
      {"cbxThursday", "Thursday"}, {"cbxFriday", "Friday"}, {"cbxSaturday", "Saturday"}};
  auto* days = new QHBoxLayout;
  for (std::size_t i = 0; i < m_days.size(); ++i) {
    m_days[i] = Named(new QCheckBox(QLatin1StringView(dayNames[i][1]), this), dayNames[i][0]);
    days->addWidget(m_days[i]);
  }
  layout->addLayout(days);

  auto* dates = new QHBoxLayout;
  layout->addLayout(dates);
  dates->addWidget(new QLabel(QStringLiteral("Starting date"), this));
  m_start = Named(new QDateEdit(this), "cbxStartDate");
  m_start->setCalendarPopup(true);
  m_start->setDisplayFormat(kShownDateFormat);
  dates->addWidget(m_start);
  dates->addWidget(new QLabel(QStringLiteral("Ending date"), this));
  m_end = Named(new QDateEdit(this), "cbxEndDate");
  m_end->setCalendarPopup(true);
  m_end->setDisplayFormat(kShownDateFormat);
  dates->addWidget(m_end);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto* ok = button("btnOK", QStringLiteral("OK"), &TfrmAutoSchedule::btnOKClick);
  ok->setDefault(true);
  buttons->addWidget(ok);
  auto* cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel);
  auto* help = Named(new QPushButton(QStringLiteral("Help"), this), "btnHelp");
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kAutoSchedSet)); });
  buttons->addWidget(help);
  // Puts the form into a consistent state at once, with today in both dates and only the controls
  // of one kind in sight.
  Prepare({}, TAutoSetChoice{{}, ClockToday(), ClockToday()});
}

// The order of the steps matters. SelectKind unchecks every weekday box and, for a daily rule,
// goes back to Weekday, so the daily rule and the weekday checks of the choice can only be set
// after it.
void TfrmAutoSchedule::Prepare(const QStringList& allSchedules, const TAutoSetChoice& choice) {
  m_all->clear();
  m_all->addItems(allSchedules);
  m_inSet->clear();
  m_inSet->addItems(choice.members);
  (choice.kind == kAutoSetWeekly ? m_weekly : choice.kind == kAutoSetMonthly ? m_monthly : m_daily)->setChecked(true);
  SelectKind(choice.kind);
  if (choice.kind == kAutoSetDaily) {
    (choice.daily == TAutoSetChoice::Everyday  ? m_everyday
     : choice.daily == TAutoSetChoice::Weekday ? m_weekdays
                                               : m_everyNDays)
        ->setChecked(true);
    // Needed besides setChecked, which does not emit clicked and so would leave the enabling as
    // SelectKind set it.
    SelectDaily(choice.daily);
  }
  m_numDays->setValue(choice.numDays);
  m_numWeeks->setValue(choice.numWeeks);
  m_dayOfMonth->setValue(choice.dayOfMonth);
  for (std::size_t i = 0; i < m_days.size(); ++i) m_days[i]->setChecked(choice.weekdays[i]);
  m_start->setDate(choice.start);
  m_end->setDate(choice.end);
}

// Reads every control, also those hidden or disabled for the present kind: a daily choice still
// carries the number of weeks and the day of the month. The kind tells which of them count. When
// none of the daily buttons is checked, the daily rule comes out as Weekday.
TAutoSetChoice TfrmAutoSchedule::Choice() const {
  TAutoSetChoice choice;
  for (int i = 0; i < m_inSet->count(); ++i) choice.members << m_inSet->item(i)->text();
  choice.start = m_start->date();
  choice.end = m_end->date();
  choice.kind = m_weekly->isChecked() ? kAutoSetWeekly : m_monthly->isChecked() ? kAutoSetMonthly : kAutoSetDaily;
  choice.daily = m_everyday->isChecked()     ? TAutoSetChoice::Everyday
                 : m_everyNDays->isChecked() ? TAutoSetChoice::EveryNDays
                                             : TAutoSetChoice::Weekday;
  choice.numDays = m_numDays->value();
  choice.numWeeks = m_numWeeks->value();
  choice.dayOfMonth = m_dayOfMonth->value();
  for (std::size_t i = 0; i < m_days.size(); ++i) choice.weekdays[i] = m_days[i]->isChecked();
  return choice;
}

// The weekday boxes serve both the weekly rule and the daily Weekday rule, so only the monthly
// kind hides them. They are unchecked and enabled at each call, so days ticked for one kind do not
// carry over to another; a click on the kind already chosen clears them too.
void TfrmAutoSchedule::SelectKind(int kind) {
  const bool daily = kind == kAutoSetDaily;
  const bool weekly = kind == kAutoSetWeekly;
  const bool monthly = kind == kAutoSetMonthly;
  // The element type is spelled out because a braced list of labels and spin boxes has no common
  // type to deduce.
  for (QWidget* w : std::initializer_list<QWidget*>{m_dateLabel, m_dayOfMonth}) w->setVisible(monthly);
  for (QWidget* w : std::initializer_list<QWidget*>{m_everyLabel, m_numWeeks, m_weeksLabel}) w->setVisible(weekly);
  for (QWidget* w : std::initializer_list<QWidget*>{m_everyday, m_weekdays, m_everyNDays, m_numDays, m_daysLabel})
    w->setVisible(daily);
  for (QCheckBox* box : m_days) {
    box->setVisible(!monthly);
    box->setChecked(false);
    box->setEnabled(true);
  }
  if (daily) {
    m_weekdays->setChecked(true);
    SelectDaily(TAutoSetChoice::Weekday);
  }
}

// Only enables and disables; the ticks and the number of days stay as they are, so going to
// Everyday and back to Weekday keeps the days ticked.
void TfrmAutoSchedule::SelectDaily(TAutoSetChoice::TDaily daily) {
  for (QCheckBox* box : m_days) box->setEnabled(daily == TAutoSetChoice::Weekday);
  m_numDays->setEnabled(daily == TAutoSetChoice::EveryNDays);
}

// Serves the button and, through eventFilter, a drop.
void TfrmAutoSchedule::btnAddScheduleClick() {
  QListWidgetItem* item = m_all->currentItem();
  // A list can have a current item that is not selected, so both are tested before the item is
  // used.
  if (!item || !item->isSelected()) {
    CurrentMessages().Error(QStringLiteral("No item selected"));
    return;
  }
  QStringList members = Choice().members;
  // A false result leaves the members on screen as they were. Otherwise the list is filled again
  // from what AddAutoSetMember made of it, which also drops the selection there.
  if (!AddAutoSetMember(members, item->text())) return;
  m_inSet->clear();
  m_inSet->addItems(members);
}

void TfrmAutoSchedule::btnRemoveScheduleClick() {
  QListWidgetItem* item = m_inSet->currentItem();
  if (!item || !item->isSelected()) {
    CurrentMessages().Error(QStringLiteral("No item selected"));
    return;
  }
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete m_inSet->takeItem(m_inSet->row(item));
}

void TfrmAutoSchedule::btnClearSchedulesClick() {
  m_inSet->clear();
}

// A fault is reported and the form stays open with its contents. Otherwise exactly one line is
// appended before accept, so a caller that sees Accepted finds the new set at the end of the list;
// TAutoBrowser counts on this when it edits a set.
void TfrmAutoSchedule::btnOKClick() {
  const TAutoSetChoice choice = Choice();
  if (const QString fault = CheckAutoSetChoice(choice); !fault.isEmpty()) {
    CurrentMessages().Error(fault);
    return;
  }
  m_setLines << BuildAutoSetLine(choice);
  accept();
}

// Handles the drags over the members in place of the list: returning true, for refused drags as
// well, keeps the view's own drag and drop from acting on them.
bool TfrmAutoSchedule::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_inSet->viewport()) {
    const auto type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
      // Enter and move events are derived from the drop event in Qt, so one cast serves all three.
      auto* drop = static_cast<QDropEvent*>(event);
      QString source;
      int row = -1;
      // The members take drags from the available schedules only.
      if (!TQVListBox::DraggedItem(drop->mimeData(), source, row) || source != m_all->objectName()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      if (type == QEvent::Drop) {
        // The dragged row is made current first, because btnAddScheduleClick takes its schedule
        // from the current item. A drop thus goes through the same test as the button.
        m_all->setCurrentRow(row);
        btnAddScheduleClick();
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
