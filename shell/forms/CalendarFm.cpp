/*
 * Shows a window of days as a grid of weeks and lets schedules be put on days by drag and drop,
 * cut and paste, or automatic sets. The plan object holds all data; the grid, the day list and the
 * colour browser are only views of it, tied to it by a map from cell to day number. Begin loads
 * the caller's lists into the plan and End hands them back after the dialog has run. A change made
 * here goes to the plan first, then StoreDaySets and PurgeColorSets are called, or RebuildDaySets
 * after work on the automatic sets, and the cells are painted. The selected cell belongs to the
 * floating day list, the context cell to the grid's menu, and each of the two has a clipboard of
 * its own.
 */
#include "shell/forms/CalendarFm.h"

#include <QColorDialog>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/Help.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "shell/AutoScheduler.h"
#include "shell/CommServices.h"
#include "shell/MainMenu.h"
#include "shell/forms/AutoSchedBrowserFm.h"
#include "shell/forms/AutoScheduleFm.h"
#include "shell/forms/QVListBox.h"

namespace {

constexpr int kCellWidth = 30;
constexpr int kCellHeight = 25;
const QColor kMonthColor(Qt::yellow);

// Red is in the lowest byte, then green, then blue: 65535 (0x00FFFF) gives red 255, green 255 and
// blue 0, which is yellow. RgbValueOf is the exact reverse, and the plan's colours are in this
// form.
QColor FromRgbValue(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int RgbValueOf(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace

// Starts with an empty plan so that the two set forms have a list of set lines to refer to. Begin
// loads the real data for each opening.
TfrmCalendar::TfrmCalendar(QWidget* parent)
    : QDialog(parent),
      m_plan(std::make_unique<TCalendarPlan>(QStringList(), QStringList(), QStringList(), QStringList())) {
  setObjectName(QStringLiteral("frmCalendar"));
  setWindowTitle(QStringLiteral("Schedule Calendar"));
  auto* layout = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  layout->addLayout(left);
  m_calendarOff = new QLabel(CalendarOffText(), this);
  m_calendarOff->setObjectName(QStringLiteral("lblCalendarOff"));
  m_calendarOff->setWordWrap(true);
  m_calendarOff->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
  m_calendarOff->hide();
  left->addWidget(m_calendarOff);
  m_grid = new QTableWidget(kRows, kColumns, this);
  m_grid->setObjectName(QStringLiteral("grdCalendarDays"));
  m_grid->horizontalHeader()->hide();
  m_grid->verticalHeader()->hide();
  // A cell is as wide as its longest day name needs, at least 30 pixels.
  const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1);
  int cellWidth = kCellWidth;
  for (const char* name : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"})
    cellWidth = std::max(cellWidth, m_grid->fontMetrics().horizontalAdvance(QLatin1StringView(name)) + margin + 2);
  const int cellHeight = std::max(kCellHeight, m_grid->fontMetrics().height() + 6);
  m_grid->horizontalHeader()->setDefaultSectionSize(cellWidth);
  m_grid->verticalHeader()->setDefaultSectionSize(cellHeight);
  m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid->setSelectionMode(QAbstractItemView::NoSelection);
  m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The grid is sized to hold every row and column plus its frame, since its scroll bars are
  // switched off.
  const int frame = 2 * m_grid->frameWidth();
  m_grid->setFixedSize(kColumns * cellWidth + frame, kRows * cellHeight + frame);
  m_grid->setAcceptDrops(true);
  m_grid->viewport()->setAcceptDrops(true);
  m_grid->viewport()->installEventFilter(this);
  m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // Day names, month titles and blank cells have no day and cannot be selected.
  connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (DayOfCell(row, column) != kNoDay) SelectDay(row, column);
  });
  connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = m_grid->indexAt(at);
    if (index.isValid() && GridContextMenu(index.row(), index.column()))
      m_gridPopup->popup(m_grid->viewport()->mapToGlobal(at));
  });
  left->addWidget(m_grid);
  auto* loadRow = new QHBoxLayout;
  loadRow->addWidget(new QLabel(QStringLiteral("Time For Calendar To Load Schedules:"), this));
  m_loadTime = new QTimeEdit(this);
  m_loadTime->setObjectName(QStringLiteral("edtLoadTime"));
  m_loadTime->setDisplayFormat(QStringLiteral("h:mm:ss AP"));
  // The setting is a fraction of a day: 0.25 becomes 21600000 milliseconds, shown as 6:00:00 AM.
  // The remainder turns a value that rounds up to a full day into midnight, as QTime has no 24:00.
  m_loadTime->setTime(QTime::fromMSecsSinceStartOfDay(
      static_cast<int>(std::llround(ReadCalendarSettings().StartTime * 86400000.0)) % 86400000));
  loadRow->addWidget(m_loadTime);
  left->addLayout(loadRow);

  auto* right = new QVBoxLayout;
  layout->addLayout(right);
  right->addWidget(new QLabel(QStringLiteral("Schedule List"), this));
  m_schedules = new TQVListBox(this);
  m_schedules->setObjectName(QStringLiteral("lstSchedules"));
  m_schedules->setDragEnabled(true);
  m_schedules->setDragDropMode(QAbstractItemView::DragOnly);
  // Watched only for mouse presses, so that the day list gets out of the way before a drag to the
  // grid begins.
  m_schedules->viewport()->installEventFilter(this);
  right->addWidget(m_schedules);

  const auto button = [this](QBoxLayout* box, const char* name, const QString& caption,
                             void (TfrmCalendar::*handler)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1StringView(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    box->addWidget(b);
    return b;
  };
  auto* moves = new QHBoxLayout;
  right->addLayout(moves);
  m_prev = button(moves, "btnPrev", QStringLiteral("<< &Prev"), &TfrmCalendar::btnPrevClick);
  button(moves, "btnNext", QStringLiteral("&Next >>"), &TfrmCalendar::btnNextClick);
  auto* commands = new QHBoxLayout;
  right->addLayout(commands);
  button(commands, "btnClear", QStringLiteral("&Clear"), &TfrmCalendar::btnClearClick);
  auto* exit = new QPushButton(QStringLiteral("E&xit"), this);
  exit->setObjectName(QStringLiteral("btnExit"));
  exit->setAutoDefault(false);
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  commands->addWidget(exit);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  help->setObjectName(QStringLiteral("btnHelp"));
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kCalendar)); });
  commands->addWidget(help);
  m_showBrowser =
      button(right, "btnShowColorBrowser", QStringLiteral("Show &browser"), &TfrmCalendar::btnShowColorBrowserClick);
  button(right, "btnAutoScheduleSets", QStringLiteral("&Auto scheduled sets"), &TfrmCalendar::btnAutoScheduleSetsClick);
  BuildColorBrowser(this);
  right->addWidget(m_colorBrowser);

  // The day's schedules show over the grid, next to the day.
  m_dayList = new TQVListBox(this);
  m_dayList->setObjectName(QStringLiteral("lstSchedulesOnDay"));
  m_dayList->setDragEnabled(true);
  m_dayList->setDragDropMode(QAbstractItemView::DragOnly);
  m_dayList->setContextMenuPolicy(Qt::CustomContextMenu);
  // The list is in no layout, so it needs a size here and a place from SelectDay.
  m_dayList->resize(120, 100);
  m_dayList->hide();
  m_dayPopup = new QMenu(this);
  m_dayPopup->setObjectName(QStringLiteral("mnuDaySchedPopup"));
  const auto entry = [this](QMenu* menu, const char* name, const QString& caption, void (TfrmCalendar::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1StringView(name));
    connect(a, &QAction::triggered, this, handler);
  };
  entry(m_dayPopup, "mniDayCut", QStringLiteral("Cut"), &TfrmCalendar::DayCut);
  entry(m_dayPopup, "mniDayCopy", QStringLiteral("Copy"), &TfrmCalendar::DayCopy);
  entry(m_dayPopup, "mniDayPaste", QStringLiteral("Paste"), &TfrmCalendar::DayPaste);
  entry(m_dayPopup, "mniDayDelete", QStringLiteral("Delete"), &TfrmCalendar::DayDelete);
  entry(m_dayPopup, "mniDayAutoSchedule", QStringLiteral("Auto schedule this set"), &TfrmCalendar::DayAutoSchedule);
  connect(m_dayList, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    DayListContextMenu();
    m_dayPopup->popup(m_dayList->viewport()->mapToGlobal(at));
  });
  m_gridPopup = new QMenu(this);
  m_gridPopup->setObjectName(QStringLiteral("mnuGridPopup"));
  entry(m_gridPopup, "mniGridCut", QStringLiteral("Cut"), &TfrmCalendar::GridCut);
  entry(m_gridPopup, "mniGridCopy", QStringLiteral("Copy"), &TfrmCalendar::GridCopy);
  entry(m_gridPopup, "mniGridPaste", QStringLiteral("Paste"), &TfrmCalendar::GridPaste);
  entry(m_gridPopup, "mniGridSetColor", QStringLiteral("Set color scheme"), &TfrmCalendar::GridSetColorScheme);

  m_colorDialog = new QColorDialog(this);
  m_colorDialog->setObjectName(QStringLiteral("dlgColorSelect"));
  m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);
  // Both forms keep a reference to the set lines inside this plan object, so it has to stay the
  // same object for as long as they live. The browser also drives the set form and is made after
  // it.
  m_setForm = std::make_unique<TfrmAutoSchedule>(m_plan->SetLines(), this);
  m_browser = std::make_unique<TAutoBrowser>(m_plan->SetLines(), *m_setForm, this);
  // Lets DayOfCell answer kNoDay for every cell until ShowDays has filled the map.
  for (auto& row : m_cellMap) row.fill(kNoDay);
}

// Defined here because a unique_ptr needs the complete types of the set forms to delete them.
TfrmCalendar::~TfrmCalendar() = default;

void TfrmCalendar::BuildColorBrowser(QWidget* parent) {
  m_colorBrowser = new QFrame(parent);
  m_colorBrowser->setObjectName(QStringLiteral("bvlColorScheme"));
  m_colorBrowser->setFrameShape(QFrame::Box);
  auto* box = new QGridLayout(m_colorBrowser);
  auto* title = new QLabel(QStringLiteral("Color scheme browser"), m_colorBrowser);
  title->setObjectName(QStringLiteral("lblColorScheme"));
  box->addWidget(title, 0, 0, 1, 3);
  m_colorScheme = new QLabel(m_colorBrowser);
  m_colorScheme->setObjectName(QStringLiteral("pnlColorScheme"));
  box->addWidget(m_colorScheme, 1, 0, 1, 3);
  m_colorSchedules = new TQVListBox(m_colorBrowser);
  m_colorSchedules->setObjectName(QStringLiteral("lstColorsSchedules"));
  box->addWidget(m_colorSchedules, 2, 0, 1, 2);
  m_shape = new QLabel(m_colorBrowser);
  m_shape->setObjectName(QStringLiteral("shpColor"));
  m_shape->setMinimumSize(30, 30);
  m_shape->setAutoFillBackground(true);
  box->addWidget(m_shape, 2, 2);
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    void (TfrmCalendar::*handler)();
  } buttons[] = {
      {"btnColorPrev", "<", "Previous set", &TfrmCalendar::btnColorPrevClick},
      {"btnColorNext", ">", "Next set", &TfrmCalendar::btnColorNextClick},
      {"btnColorDelete", "Delete", "Delete set", &TfrmCalendar::btnColorDeleteClick},
      {"btnColorSelect", "Color", "Change color", &TfrmCalendar::btnColorSelectClick},
  };
  int column = 0;
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QLatin1StringView(b.caption), m_colorBrowser);
    button->setObjectName(QLatin1StringView(b.name));
    button->setToolTip(QLatin1StringView(b.hint));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, b.handler);
    // Three buttons to a row: numbers 0 to 2 fill row 3, number 3 goes to row 4, column 0, and
    // Help takes the cell beside it.
    box->addWidget(button, 3 + column / 3, column % 3);
    ++column;
  }
  auto* help = new QPushButton(QStringLiteral("&Help"), m_colorBrowser);
  help->setObjectName(QStringLiteral("btnColorHelp"));
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kColorBrowser)); });
  box->addWidget(help, 4, 1);
  m_colorBrowser->hide();
}

// Looks the entry up by object name through all children, so the menus' own actions are found too.
// An unknown name gives nullptr, which the callers do not test for; the names used must match
// those given in the constructor.
QAction* TfrmCalendar::Action(const char* name) const {
  return findChild<QAction*>(QLatin1StringView(name));
}

// The search goes into the child dialogs as well, and the set browser has a btnPrev and a btnNext
// of its own, so a name looked up here should be unique among them all.
QPushButton* TfrmCalendar::Button(const char* name) const {
  return findChild<QPushButton*>(QLatin1StringView(name));
}

// Returns false, with the caller's lists unchanged, when the plan reports a base fault. Otherwise
// the changes are handed back however the dialog was closed, as the result of exec is not looked
// at: there is no cancel.
bool TfrmCalendar::Execute(QStringList& calendarLines, QStringList& schedules, QStringList& colorLines,
                           QStringList& setLines) {
  Begin(calendarLines, schedules, colorLines, setLines);
  if (!m_plan->BaseFault().isEmpty()) return false;
  exec();
  End(calendarLines, schedules, colorLines, setLines);
  return true;
}

// Also clears what an earlier opening left behind: both clipboards, the selection and the context
// cell. The day sets are rebuilt before ShowDays, which colours the cells by them.
void TfrmCalendar::Begin(const QStringList& calendarLines, const QStringList& schedules, const QStringList& colorLines,
                         const QStringList& setLines) {
  // The set forms keep working on the plan's own set lines.
  *m_plan = TCalendarPlan(calendarLines, schedules, colorLines, setLines);
  m_schedules->clear();
  m_schedules->addItems(schedules);
  m_plan->RebuildDaySets();
  m_gridClipboard.clear();
  m_dayClipboard.clear();
  m_selected.reset();
  m_context.reset();
  ShowDays();
  m_prev->setEnabled(false);
  m_plan->SetBrowserIndex(0);
  m_colorBrowser->hide();
  m_showBrowser->setText(QStringLiteral("Show &browser"));
  RefreshColorBrowser();
  if (!m_plan->BaseFault().isEmpty()) {
    // A new base would move every planned day off its date.
    CurrentMessages().Error(m_plan->BaseFault() +
                            QStringLiteral("\nThe calendar is not opened, so that no planned day moves; %1 stays as "
                                           "it was last saved. Correct or remove that line, then open the calendar "
                                           "again.")
                                .arg(kCalendarFileName));
    return;
  }
  if (!m_plan->Faults().isEmpty()) CurrentMessages().Warning(m_plan->Faults().join(u'\n'));
}

// FinishCalendarLines has to come before the lines are read out. The time goes back as a fraction
// of a day, the reverse of the constructor: 6:00 AM is written as 0.25.
void TfrmCalendar::End(QStringList& calendarLines, QStringList& schedules, QStringList& colorLines,
                       QStringList& setLines) {
  m_plan->FinishCalendarLines();
  calendarLines = m_plan->CalendarLines();
  schedules = m_plan->Schedules();
  colorLines = m_plan->ColorLines();
  setLines = m_plan->SetLines();
  WriteCalendarStartTime(m_loadTime->time().msecsSinceStartOfDay() / 86400000.0);
}

// The day is its number within the window, 0 for the first day shown, not a date. Cells outside
// the grid give kNoDay just like blank ones, so callers need a single test.
int TfrmCalendar::DayOfCell(int row, int column) const {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return kNoDay;
  return m_cellMap[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// The point holds the column as x and the row as y, as do m_selected and m_context. Days that
// found no room in the grid give nullopt. kNoDay must not be passed, because it would match the
// first cell without a day.
std::optional<QPoint> TfrmCalendar::CellOfDay(int day) const {
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      if (DayOfCell(row, column) == day) return QPoint(column, row);
  return std::nullopt;
}

int TfrmCalendar::CellColor(int row, int column) const {
  const QTableWidgetItem* item = m_grid->item(row, column);
  return item ? RgbValueOf(item->background().color()) : kEmptyDayColor;
}

// Lays the window out anew: day names in row 0, the first month's title in row 1, days from row 2
// on. The old spans have to go first, since the month titles fall on other rows after a move.
void TfrmCalendar::ShowDays() {
  HideDayList();
  m_grid->clearSpans();
  m_grid->clearContents();
  for (auto& row : m_cellMap) row.fill(kNoDay);
  const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int column = 0; column < kColumns; ++column) {
    auto* item = new QTableWidgetItem(QLatin1StringView(names[column]));
    if (column == 0) item->setForeground(Qt::red);
    m_grid->setItem(0, column, item);
  }
  const QLocale english(QLocale::English);
  const auto monthRow = [&](int row, const QDate& day) {
    auto* item = new QTableWidgetItem(english.standaloneMonthName(day.month()) + u' ' + QString::number(day.year()));
    item->setBackground(kMonthColor);
    item->setTextAlignment(Qt::AlignCenter);
    m_grid->setItem(row, 0, item);
    m_grid->setSpan(row, 0, 1, kColumns);
  };
  const QDate first = m_plan->FirstDay();
  monthRow(1, first);
  int row = 2;
  for (int i = 0; i < kCalendarWindowDays && row < kRows; ++i) {
    const QDate day = first.addDays(i);
    // Qt counts Monday as 1 and Sunday as 7, so the remainder makes Sunday column 0 and leaves
    // Saturday at 6.
    const int column = day.dayOfWeek() % 7;
    // A new month starts below a title row of its own. If the 31st is a Wednesday (column 3), the
    // row moves on, the title takes the next one and the 1st goes to column 4 in the row after
    // that. If the 1st is a Sunday, the Saturday before has already moved the row on, so no extra
    // step is taken.
    if (i > 0 && day.day() == 1) {
      if (column != 0) ++row;
      monthRow(row, day);
      ++row;
    }
    m_grid->setItem(row, column, new QTableWidgetItem(QString::number(day.day())));
    m_cellMap[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = i;
    if (column == 6) ++row;
  }
  PaintDayCells();
}

// Makes the item when the cell has none, as blank cells hold nothing after clearContents.
void TfrmCalendar::PaintCell(int row, int column, int color) {
  QTableWidgetItem* item = m_grid->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    m_grid->setItem(row, column, item);
  }
  item->setBackground(FromRgbValue(color));
}

// Does nothing for a day without a cell. It paints the day's own colour even when the day is
// selected, so the selection has to be painted again afterwards.
void TfrmCalendar::PaintDay(int day) {
  if (const auto cell = CellOfDay(day)) PaintCell(cell->y(), cell->x(), m_plan->DayColor(day));
}

// The notice shows only when the calendar is switched off in the settings and CalendarPlansFrom
// also answers true for today onwards. The settings are read afresh on each call.
void TfrmCalendar::ShowCalendarState() {
  const bool off = !ReadCalendarSettings().Active &&
                   CalendarPlansFrom(m_plan->CalendarLines(), m_plan->SetLines(), ClockToday());
  m_calendarOff->setVisible(off);
}

void TfrmCalendar::PaintDayCells() {
  // Starts below the day names and the first month title, which keep their look.
  for (int row = 2; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const int day = DayOfCell(row, column);
      if (day == kNoDay) {
        // A later month title also has no day, but its cells report the span over the whole row;
        // that is how it is told from a blank cell and keeps its yellow.
        if (m_grid->columnSpan(row, column) == 1) PaintCell(row, column, kEmptyDayColor);
        continue;
      }
      PaintCell(row, column, m_plan->DayColor(day));
    }
  // Comes after the loop, which has just painted the selected day in its own colour.
  if (m_selected && m_dayList->isVisible()) PaintCell(m_selected->y(), m_selected->x(), kSelectedDayColor);
  m_plan->PurgeColorSets();
  RefreshColorBrowser();
}

// The selection's colour marks the day whose list is showing; a selected
// day without its list shows its own colour.
void TfrmCalendar::RepaintSelected() {
  // Nothing is selected after an opening or a move of the window, until a day is clicked or takes
  // a drop.
  if (!m_selected) return;
  const int day = SelectedDay();
  PaintCell(m_selected->y(), m_selected->x(), m_dayList->isVisible() ? kSelectedDayColor : m_plan->DayColor(day));
}

int TfrmCalendar::SelectedDay() const {
  return m_selected ? DayOfCell(m_selected->y(), m_selected->x()) : kNoDay;
}

int TfrmCalendar::ContextDay() const {
  return m_context ? DayOfCell(m_context->y(), m_context->x()) : kNoDay;
}

void TfrmCalendar::FillDayList() {
  m_dayList->clear();
  const int day = SelectedDay();
  if (day != kNoDay) m_dayList->addItems(m_plan->IdsOf(m_plan->Shown(day)));
}

void TfrmCalendar::HideDayList() {
  // The list must be hidden before the repaint, because RepaintSelected picks the colour by
  // whether the list is visible. The selection itself stays, so the day can still be asked for.
  m_dayList->hide();
  RepaintSelected();
}

// The caller makes sure that the cell shows a day. The previous cell is remembered before
// m_selected changes, so that it can get its own colour back.
void TfrmCalendar::SelectDay(int row, int column) {
  const std::optional<QPoint> previous = m_selected;
  m_selected = QPoint(column, row);
  FillDayList();
  const QPoint gridAt = m_grid->pos();
  const int cellHeight = m_grid->rowHeight(0);
  // In the upper rows the list opens just under the cell; from row 14 on it starts four rows
  // higher so as to stay near the grid. With rows of 25 pixels, row 5 puts it 152 below the grid's
  // top and row 14 puts it 255 below.
  const int y = row < 14 ? gridAt.y() + (row + 1) * cellHeight + 2 : gridAt.y() + (row - 4) * cellHeight + 5;
  m_dayList->move(gridAt.x() + column * m_grid->columnWidth(0) + 2, y);
  m_dayList->show();
  m_dayList->raise();
  // A second click on the same day skips this, as the cell keeps the selection's colour.
  if (previous && *previous != *m_selected) {
    const int day = DayOfCell(previous->y(), previous->x());
    if (day != kNoDay) PaintCell(previous->y(), previous->x(), m_plan->DayColor(day));
  }
  PaintCell(row, column, kSelectedDayColor);
}

// A drag from the schedule list adds to the day; one from the day list moves the schedule from the
// selected day to this one.
void TfrmCalendar::DropOnCell(const QString& source, int itemRow, int row, int column) {
  const int day = DayOfCell(row, column);
  if (day == kNoDay) return;
  if (source == m_schedules->objectName()) {
    if (itemRow < 0 || itemRow >= m_schedules->count()) return;
    // The row in the schedule list is the number by which the plan knows the schedule.
    m_plan->AddToDay(day, itemRow);
    PaintCell(row, column, m_plan->DayColor(day));
    m_plan->StoreDaySets();
    m_plan->PurgeColorSets();
    RefreshColorBrowser();
    // The target becomes the selected day; its list stays hidden.
    m_dayList->hide();
    m_selected = QPoint(column, row);
    return;
  }
  if (source == m_dayList->objectName()) {
    const int from = SelectedDay();
    QListWidgetItem* item = m_dayList->currentItem();
    if (!item || from == kNoDay) return;
    // The day list has an order of its own, so the schedule's number is found through its text in
    // the full list.
    const QList<QListWidgetItem*> found =
        m_schedules->findItems(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty()) return;
    const int k = m_schedules->row(found.first());
    // Removing comes before adding, so a drop back on the same day leaves the schedule there; the
    // other way round it would be lost.
    m_plan->RemoveFromDay(from, k);
    m_plan->AddToDay(day, k);
    m_plan->StoreDaySets();
    m_plan->PurgeColorSets();
    m_dayList->hide();
    // The day left behind was still in the selection's colour. SelectDay then opens the list at
    // the target and marks its cell.
    PaintDay(from);
    PaintDay(day);
  }
  SelectDay(row, column);
}

// Remembers the cell for the menu's commands, which run later and take their day from m_context.
// False means there is no day and no menu is to open.
bool TfrmCalendar::GridContextMenu(int row, int column) {
  HideDayList();
  const int day = DayOfCell(row, column);
  if (day == kNoDay) return false;
  m_context = QPoint(column, row);
  const bool any = !m_plan->Shown(day).empty();
  for (const char* name : {"mniGridCut", "mniGridCopy", "mniGridSetColor"}) Action(name)->setEnabled(any);
  return true;
}

// Copies the whole set of the day's schedules, unlike DayCopy, which keeps the text of one.
void TfrmCalendar::GridCopy() {
  if (const int day = ContextDay(); day != kNoDay) m_gridClipboard = m_plan->Shown(day);
}

void TfrmCalendar::GridCut() {
  const int day = ContextDay();
  if (day == kNoDay) return;
  m_gridClipboard = m_plan->Shown(day);
  m_plan->ClearDay(day);
  m_plan->StoreDaySets();
  m_plan->PurgeColorSets();
  RefreshColorBrowser();
  PaintCell(m_context->y(), m_context->x(), kEmptyDayColor);
  // The day may also be the selected one, whose list is only hidden; it is filled again so that it
  // does not keep schedules just cut.
  if (m_selected == m_context) {
    FillDayList();
    RepaintSelected();
  }
}

void TfrmCalendar::GridPaste() {
  const int day = ContextDay();
  if (day == kNoDay) return;
  // The clipboard is not emptied, so the same set can be pasted on several days. An empty
  // clipboard brings no schedules with it.
  m_plan->JoinIntoDay(day, m_gridClipboard);
  PaintDay(day);
  m_plan->StoreDaySets();
  m_plan->PurgeColorSets();
  RefreshColorBrowser();
  if (m_selected == m_context) {
    FillDayList();
    RepaintSelected();
  }
}

// The result is nullopt when the dialog is cancelled, which callers must keep apart from 0, the
// value for black.
std::optional<int> TfrmCalendar::ChooseColor() {
  if (m_colorDialog->exec() != QDialog::Accepted) return std::nullopt;
  return RgbValueOf(m_colorDialog->currentColor());
}

void TfrmCalendar::GridSetColorScheme() {
  const int day = ContextDay();
  if (day == kNoDay || m_plan->Shown(day).empty()) return;
  const std::optional<int> color = ChooseColor();
  if (!color || !m_plan->SetDayColor(day, *color)) return;
  // A colour line belongs to a set of schedules and not to one day, so the whole grid is painted
  // again and not just this cell.
  PaintDayCells();
}

void TfrmCalendar::DayListContextMenu() {
  const bool any = m_dayList->count() > 0;
  for (const char* name : {"mniDayCut", "mniDayCopy", "mniDayDelete", "mniDayAutoSchedule"})
    Action(name)->setEnabled(any);
}

void TfrmCalendar::DayCopy() {
  QListWidgetItem* item = m_dayList->currentItem();
  if (!item || !item->isSelected()) {
    CurrentMessages().Information(QStringLiteral("No item selected!"));
    return;
  }
  m_dayClipboard = item->text();
}

// With nothing selected the clipboard keeps its text, and DayDelete gives the message.
void TfrmCalendar::DayCut() {
  QListWidgetItem* item = m_dayList->currentItem();
  if (item && item->isSelected()) m_dayClipboard = item->text();
  DayDelete();
}

// The cell is not painted here: while the list shows, it wears the selection's colour, and
// HideDayList gives it the day's new colour later.
void TfrmCalendar::DayDelete() {
  QListWidgetItem* item = m_dayList->currentItem();
  const int day = SelectedDay();
  if (!item || !item->isSelected() || day == kNoDay) {
    CurrentMessages().Information(QStringLiteral("No item selected!"));
    return;
  }
  const QList<QListWidgetItem*> found = m_schedules->findItems(item->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (!found.isEmpty()) m_plan->RemoveFromDay(day, m_schedules->row(found.first()));
  m_plan->StoreDaySets();
  m_plan->PurgeColorSets();
  RefreshColorBrowser();
  // Taken out last, as its text was needed for the lookup. takeItem gives up ownership, hence the
  // delete.
  delete m_dayList->takeItem(m_dayList->row(item));
}

void TfrmCalendar::DayPaste() {
  const int day = SelectedDay();
  if (m_dayClipboard.isEmpty() || day == kNoDay) return;
  const QList<QListWidgetItem*> found =
      m_schedules->findItems(m_dayClipboard, Qt::MatchExactly | Qt::MatchCaseSensitive);
  // The clipboard holds text, so a schedule no longer in the list is silently not pasted.
  if (found.isEmpty()) return;
  const int k = m_schedules->row(found.first());
  // A schedule stands at most once on a day, so a repeated paste adds no second row to the list.
  if (m_plan->Shown(day).count(k)) return;
  m_plan->AddToDay(day, k);
  m_dayList->addItem(m_dayClipboard);
  PaintDay(day);
  // PaintDay has just put the day's own colour on the cell, so the selection's colour is restored
  // while the list is open.
  if (m_dayList->isVisible()) RepaintSelected();
  m_plan->StoreDaySets();
  m_plan->PurgeColorSets();
  RefreshColorBrowser();
}

// Opens the set form with the list's schedules as members and an everyday rule from today to
// today, for the user to change. OK adds the line straight to the plan's set lines, so the day
// sets only have to be rebuilt; after a cancel that changes nothing in the lines.
void TfrmCalendar::DayAutoSchedule() {
  TAutoSetChoice choice{{}, ClockToday(), ClockToday()};
  for (int i = 0; i < m_dayList->count(); ++i) choice.members << m_dayList->item(i)->text();
  choice.kind = kAutoSetDaily;
  choice.daily = TAutoSetChoice::Everyday;
  m_setForm->Prepare(m_plan->Schedules(), choice);
  m_setForm->exec();
  m_plan->RebuildDaySets();
  PaintDayCells();
}

// The browser works on the plan's own set lines, so there is no result to fetch. Its New, Edit and
// Delete take effect at once and closing it does not undo them, so the days are always rebuilt.
void TfrmCalendar::btnAutoScheduleSetsClick() {
  m_browser->SetSchedules(m_plan->Schedules());
  m_browser->exec();
  m_plan->RebuildDaySets();
  PaintDayCells();
}

void TfrmCalendar::btnNextClick() {
  m_plan->MoveWindow(kCalendarWindowDays);
  // The same cell stands for another day once the window has moved, so the selection must be
  // dropped before ShowDays hides the list and repaints it.
  m_selected.reset();
  ShowDays();
  m_prev->setEnabled(true);
}

void TfrmCalendar::btnPrevClick() {
  m_plan->MoveWindow(-kCalendarWindowDays);
  m_selected.reset();
  ShowDays();
  // Another step back is offered only while the window still begins after today, so paging ends
  // once its first day is today or earlier.
  m_prev->setEnabled(m_plan->FirstDay() > ClockToday());
}

void TfrmCalendar::btnClearClick() {
  if (CurrentMessages().Ask(TMsgKind::Confirmation,
                            QStringLiteral("Are you sure you want To clear the contents of the calendar?"),
                            TMsgButton::Ok | TMsgButton::Cancel) != TMsgButton::Ok)
    return;
  // Hidden first, so that no list is left open with schedules of a day that has been cleared.
  HideDayList();
  m_plan->ClearAll();
  m_plan->StoreDaySets();
  m_plan->RebuildDaySets();
  PaintDayCells();
}

void TfrmCalendar::btnShowColorBrowserClick() {
  // isHidden tells whether the frame itself was hidden, whatever the state of the dialog. The
  // caption names what the next click will do.
  const bool show = m_colorBrowser->isHidden();
  m_colorBrowser->setVisible(show);
  m_showBrowser->setText(show ? QStringLiteral("Hide &browser") : QStringLiteral("Show &browser"));
}

// Brings the browser in line with the colour lines, whose number can shrink with any purge.
void TfrmCalendar::RefreshColorBrowser() {
  const int count = static_cast<int>(m_plan->ColorLines().size());
  // Keeps the index on an existing line: index 2 with only two lines left becomes 1. With no lines
  // it is set to -1, and the text then says that there are none.
  if (m_plan->BrowserIndex() >= count) m_plan->SetBrowserIndex(count - 1);
  const int index = m_plan->BrowserIndex();
  m_colorSchedules->clear();
  const auto line = m_plan->ColorLine(index);
  m_shapeColor = line ? line->second : 12632256;
  if (line) m_colorSchedules->addItems(m_plan->IdsOf(line->first));
  QPalette palette = m_shape->palette();
  palette.setColor(QPalette::Window, FromRgbValue(m_shapeColor));
  m_shape->setPalette(palette);
  m_colorScheme->setText(count > 0 ? QStringLiteral("Set %1 of %2").arg(index + 1).arg(count)
                                   : QStringLiteral("No sets available"));
  Button("btnColorDelete")->setEnabled(count > 0);
  Button("btnColorSelect")->setEnabled(count > 0);
  // With three sets, index 0 allows only Next and index 2 only Prev. The text counts from 1, so
  // index 0 reads as set 1 of 3.
  Button("btnColorPrev")->setEnabled(line && index > 0);
  Button("btnColorNext")->setEnabled(line && index < count - 1);
  // Every change of the days ends here, after the colours were purged.
  ShowCalendarState();
}

void TfrmCalendar::btnColorPrevClick() {
  if (m_plan->BrowserIndex() > 0) m_plan->SetBrowserIndex(m_plan->BrowserIndex() - 1);
  RefreshColorBrowser();
}

void TfrmCalendar::btnColorNextClick() {
  // The size is signed, so with no lines the limit is -1 and the index does not move.
  if (m_plan->BrowserIndex() < m_plan->ColorLines().size() - 1) m_plan->SetBrowserIndex(m_plan->BrowserIndex() + 1);
  RefreshColorBrowser();
}

void TfrmCalendar::btnColorDeleteClick() {
  if (m_plan->ColorLines().isEmpty()) return;
  if (CurrentMessages().Ask(TMsgKind::Confirmation, QStringLiteral("Are you sure you want To delete this set?"),
                            TMsgButton::Ok | TMsgButton::Cancel) != TMsgButton::Ok)
    return;
  m_plan->DeleteColorSet(m_plan->BrowserIndex());
  RefreshColorBrowser();
  // Days that had this colour must lose it, and which ones they are is not known here, so all are
  // painted.
  PaintDayCells();
}

void TfrmCalendar::btnColorSelectClick() {
  // Without a set at the index the colour dialog does not open at all.
  if (!m_plan->ColorLine(m_plan->BrowserIndex())) return;
  const std::optional<int> color = ChooseColor();
  if (!color || !m_plan->ChangeColor(m_plan->BrowserIndex(), *color)) return;
  PaintDayCells();
}

// Takes over drags on the grid and watches for presses in the schedule list. Handled drags return
// true so that the table does not act on them as well.
bool TfrmCalendar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_grid->viewport()) {
    const auto type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      QString source;
      int itemRow = -1;
      const QModelIndex index = m_grid->indexAt(drop->position().toPoint());
      const bool fromUs = TQVListBox::DraggedItem(drop->mimeData(), source, itemRow) &&
                          (source == m_schedules->objectName() || source == m_dayList->objectName());
      // Only a cell that shows a day takes a drop.
      if (type == QEvent::DragEnter ? !fromUs
                                    : !fromUs || !index.isValid() || DayOfCell(index.row(), index.column()) == kNoDay) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      if (type == QEvent::Drop) DropOnCell(source, itemRow, index.row(), index.column());
      return true;
    }
  }
  // The press is not consumed, so the schedule list can still select the row and start its drag.
  if (watched == m_schedules->viewport() && event->type() == QEvent::MouseButtonPress) HideDayList();
  return QDialog::eventFilter(watched, event);
}

// A press on the bare dialog beside the controls closes the day list, which has no button of its
// own for that.
void TfrmCalendar::mousePressEvent(QMouseEvent* event) {
  HideDayList();
  QDialog::mousePressEvent(event);
}
