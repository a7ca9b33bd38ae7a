#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "shell/CalendarRoutines.h"

// The colours the calendar window keeps for itself: the selected day (and
// the lists' background), days without schedules, and one more.
inline constexpr int kSelectedDayColor = 14084567;  // $D6E9D7
inline constexpr int kEmptyDayColor = 16777215;     // $FFFFFF
inline constexpr int kReservedColor = 16776960;     // $FFFF00
bool IsReservedCalendarColor(int color);
// The colours handed out to new groups of schedules, in order.
extern const std::array<int, 24> kPredefinedCalendarColors;

// What the calendar window plans on, without the window: the working copies
// of the three calendar files, the schedule list, and the 61 days from the
// first day with the schedules planned on each ("calendar.txt") and shown on
// each (the planned ones and those of every automatic set that falls on the
// day). Today is the clock's (platform/Clock.h).
class TCalendarPlan {
public:
  TCalendarPlan(QStringList calendarLines, QStringList schedules, QStringList colorLines, QStringList setLines);

  QStringList& CalendarLines() { return m_calendarLines; }
  QStringList& ColorLines() { return m_colorLines; }
  QStringList& SetLines() { return m_setLines; }
  const QStringList& Schedules() const { return m_schedules; }

  const QDate& FirstDay() const { return m_firstDay; }
  void SetFirstDay(const QDate& day) { m_firstDay = day; }
  const TScheduleSet& Planned(int day) const { return m_planned.at(static_cast<std::size_t>(day)); }
  const TScheduleSet& Shown(int day) const { return m_shown.at(static_cast<std::size_t>(day)); }
  // The ids of a set in schedule-list order.
  QStringList IdsOf(const TScheduleSet& set) const;

  // The day sets anew from the working lines. Lines that do not read are
  // left out and noted in Faults().
  void RebuildDaySets();
  // The planned days into the calendar lines: today's date first, days past
  // dropped, days beyond the window kept relative to today.
  void StoreDaySets();
  // The calendar lines as they are saved: stored, or none when no day is
  // planned.
  void FinishCalendarLines();
  // Moves the window by days (61 forward or back), storing first.
  void MoveWindow(int days);

  void AddToDay(int day, int scheduleIndex);
  void RemoveFromDay(int day, int scheduleIndex);
  void JoinIntoDay(int day, const TScheduleSet& set);
  void ClearDay(int day);
  // Every planned day emptied; the automatic sets stay.
  void ClearAll();

  // --- colour sets ---
  // The colour of a colour line's set equal to the set, if any.
  std::optional<int> ColorOfSet(const TScheduleSet& set) const;
  // The colour of a day as the cell shows it: white for none; else its
  // group's colour, a line being made for a new group.
  int DayColor(int day);
  // Drops the colour lines that serve no calendar line, set line or day.
  void PurgeColorSets();
  // The set and colour of a colour line; nullopt for a line that does not read.
  std::optional<std::pair<TScheduleSet, int>> ColorLine(int index) const;
  // A colour the user chose for a day's group ("Set color scheme") or for a
  // browser line ("Change color"): false, with the user told, when reserved
  // or already in use.
  bool SetDayColor(int day, int color);
  bool ChangeColor(int index, int color);
  // Removes the group of colour line index from every day and automatic set
  // that carries exactly that group, and the line itself (no question asked).
  void DeleteColorSet(int index);
  int BrowserIndex() const { return m_browserIndex; }
  void SetBrowserIndex(int index) { m_browserIndex = index; }

  // Lines left out, told once by the window.
  const QStringList& Faults() const { return m_faults; }
  // Why the base line of "calendar.txt" does not read; empty when it reads.
  // Without a base no day can be placed, so nothing of the calendar lines
  // is rewritten.
  const QString& BaseFault() const { return m_baseFault; }

private:
  TScheduleSet SetOfIds(const QString& idText) const;
  bool CheckColor(int color) const;
  QString ColorLineText(const TScheduleSet& set, int color) const;
  void NoteFault(const QString& file, int line, const QString& reason);

  QStringList m_calendarLines;
  QStringList m_schedules;
  QStringList m_colorLines;
  QStringList m_setLines;
  QDate m_firstDay;
  std::array<TScheduleSet, kCalendarWindowDays> m_planned;
  std::array<TScheduleSet, kCalendarWindowDays> m_shown;
  int m_browserIndex = 0;
  QStringList m_faults;
  QString m_baseFault;
};

// --- the setup menu's calendar flow ---

struct TCalendarFileSet {
  QStringList calendarLines;
  QStringList colorLines;
  QStringList setLines;
};
// The three files of the data folder (ending in a separator); missing ones
// have no lines.
TCalendarFileSet LoadCalendarFiles(const QString& dataDir);
// All three written as one set: a crash leaves the three as they were or all
// three new (see SafeSaveSet); an empty list gives an empty file.
void SaveCalendarFiles(const QString& dataDir, const TCalendarFileSet& files);
// Finishes a save of the three that a crash cut short and removes the
// temporary files killed saves left beside them: at start, and before the
// set is read.
void TidyCalendarFiles(const QString& dataDir);
// Drops the set lines in which no id of the schedule list occurs anywhere.
void DropSetLinesWithoutSchedules(QStringList& setLines, const QStringList& schedules);
