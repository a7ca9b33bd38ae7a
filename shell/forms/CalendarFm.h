#pragma once

#include <QDialog>
#include <QPoint>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "shell/CalendarPlan.h"

class QAction;
class QColorDialog;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class TAutoBrowser;
class TfrmAutoSchedule;
class TQVListBox;

// TfrmCalendar ("Schedule Calendar"): 61 days as a month calendar on which
// the user plans schedules: drops them on days, moves, cuts, copies, pastes
// and deletes them, opens the automatic sets, and sees every group of
// schedules a day carries in a colour of its own. It works on the lines of
// the three calendar files that the caller loaded and saves.
class TfrmCalendar : public QDialog {
  Q_OBJECT

public:
  static constexpr int kRows = 18;
  static constexpr int kColumns = 7;
  static constexpr int kNoDay = kCalendarWindowDays;

  explicit TfrmCalendar(QWidget* parent = nullptr);
  ~TfrmCalendar() override;

  // Shows the window modally on the lists and writes them back when it
  // closes: Begin, the window, End. A "calendar.txt" whose base line does
  // not read places no day: the user is told, the window does not open and
  // the lists stay as they were (false: nothing to save).
  bool Execute(QStringList& calendarLines, QStringList& schedules, QStringList& colorLines, QStringList& setLines);
  // The window set up from the lists, the days from today shown.
  void Begin(const QStringList& calendarLines, const QStringList& schedules, const QStringList& colorLines,
             const QStringList& setLines);
  // The working lists into the caller's, the days stored first; the start
  // time into the settings.
  void End(QStringList& calendarLines, QStringList& schedules, QStringList& colorLines, QStringList& setLines);

  TCalendarPlan& Plan() { return *m_plan; }
  // The window day a grid cell shows, kNoDay for none; and the cell of a day.
  int DayOfCell(int row, int column) const;
  std::optional<QPoint> CellOfDay(int day) const;  // x column, y row
  // The colour a cell is painted in, as 0x00BBGGRR.
  int CellColor(int row, int column) const;

  // Drop of a dragged item (the list's name and its row) on a cell.
  void DropOnCell(const QString& source, int itemRow, int row, int column);
  void SelectDay(int row, int column);
  void HideDayList();
  // The right button on a cell: true when the grid's popup applies.
  bool GridContextMenu(int row, int column);
  void GridCopy();
  void GridCut();
  void GridPaste();
  void GridSetColorScheme();
  // The right button in the day list.
  void DayListContextMenu();
  void DayCopy();
  void DayCut();
  void DayPaste();
  void DayDelete();
  void DayAutoSchedule();
  void btnNextClick();
  void btnPrevClick();
  void btnClearClick();
  void btnAutoScheduleSetsClick();
  void btnShowColorBrowserClick();
  void btnColorPrevClick();
  void btnColorNextClick();
  void btnColorDeleteClick();
  void btnColorSelectClick();

  void ShowDays();
  void PaintDayCells();
  // Says, over the days, when the calendar is off while it plans schedules.
  void ShowCalendarState();
  QLabel* lblCalendarOff() const { return m_calendarOff; }
  void RefreshColorBrowser();

  QTableWidget* grdCalendarDays() const { return m_grid; }
  TQVListBox* lstSchedules() const { return m_schedules; }
  TQVListBox* lstSchedulesOnDay() const { return m_dayList; }
  QTimeEdit* edtLoadTime() const { return m_loadTime; }
  TfrmAutoSchedule& AutoScheduleForm() { return *m_setForm; }
  TAutoBrowser& AutoBrowser() { return *m_browser; }
  QColorDialog* dlgColorSelect() const { return m_colorDialog; }
  QAction* Action(const char* name) const;
  QPushButton* Button(const char* name) const;
  QLabel* pnlColorScheme() const { return m_colorScheme; }
  TQVListBox* lstColorsSchedules() const { return m_colorSchedules; }
  int shpColor() const { return m_shapeColor; }
  const TScheduleSet& GridClipboard() const { return m_gridClipboard; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void BuildColorBrowser(QWidget* parent);
  void PaintCell(int row, int column, int color);
  void PaintDay(int day);
  // The day's own colour, or the selection's while the day list shows it.
  void RepaintSelected();
  void FillDayList();
  std::optional<int> ChooseColor();
  int ContextDay() const;
  int SelectedDay() const;

  std::unique_ptr<TCalendarPlan> m_plan;
  std::array<std::array<int, kColumns>, kRows> m_cellMap{};
  std::optional<QPoint> m_selected;
  std::optional<QPoint> m_context;
  QString m_dayClipboard;
  TScheduleSet m_gridClipboard;

  QTableWidget* m_grid;
  QLabel* m_calendarOff;
  TQVListBox* m_schedules;
  TQVListBox* m_dayList;
  QMenu* m_dayPopup;
  QMenu* m_gridPopup;
  QTimeEdit* m_loadTime;
  QPushButton* m_prev;
  QPushButton* m_showBrowser;
  QFrame* m_colorBrowser;
  QLabel* m_colorScheme;
  TQVListBox* m_colorSchedules;
  QLabel* m_shape;
  int m_shapeColor = 12632256;
  QColorDialog* m_colorDialog;
  std::unique_ptr<TfrmAutoSchedule> m_setForm;
  std::unique_ptr<TAutoBrowser> m_browser;
};
