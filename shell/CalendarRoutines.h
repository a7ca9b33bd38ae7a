#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <set>

#include "platform/Exception.h"

// The calendar files of the data folder and the routines that read them:
// "calendar.txt" plans schedules on single days, "autosets.txt" holds the
// automatic sets (a group of schedules with a rule repeated over a date range)
// and "colors.txt" gives every group of schedules shown in the calendar window
// a colour. Schedules stand in all three by their ids, TAB-separated.

// A line of a calendar file that does not read: its date, number or rule.
TW_EXCEPTION_CLASS(ECalendarLineError, EConvertError)

inline constexpr int kCalendarWindowDays = 61;

// Schedule indices (positions in the schedule list), ascending. There is no
// upper limit: a set or a day holds as many schedules as there are.
using TScheduleSet = std::set<int>;
// Day offsets 0 to 60 from the first day of a window.
using TDaySet = std::bitset<kCalendarWindowDays>;

inline const QString kCalendarFileName = QStringLiteral("calendar.txt");
inline const QString kAutoSetsFileName = QStringLiteral("autosets.txt");
inline const QString kColorsFileName = QStringLiteral("colors.txt");

// The lines of a calendar file that were skipped, each with the reason, in a
// form the user reads: the file and the line are named.
class TCalendarFaults {
public:
  explicit TCalendarFaults(QString fileName = QString()) : m_fileName(std::move(fileName)) {}
  const QString& FileName() const { return m_fileName; }
  // lineIndex counts from 0; the text counts lines from 1, as an editor does.
  void Add(int lineIndex, const QString& reason);
  const QStringList& Texts() const { return m_texts; }
  bool IsEmpty() const { return m_texts.isEmpty(); }

private:
  QString m_fileName;
  QStringList m_texts;
};

// --- dates ---

// The form the calendar files keep dates in: month/day/year.
inline const QString kCalendarDateFormat = QStringLiteral("M/d/yyyy");
// A short date text whose last two characters are the digits of a two-digit
// year gets the century put before them: "19" when the first is "9", else "20".
QString WidenTwoDigitYear(const QString& shortDate);
// A date as the calendar files keep it; the format may give a two-digit year,
// which is widened.
QString CalendarDateText(const QDate& date, const QString& format = kCalendarDateFormat);
// "M/d/yyyy" (a two-digit year is widened by the same rule); with withTime a
// time part after a blank is accepted and dropped. ECalendarLineError "'…' is
// not a valid date" (or "… date and time").
QDate CalendarDateFromText(const QString& text, bool withTime = false);
// "'…' is not a valid integer value" for anything but a signed decimal number.
int CalendarIntegerFromText(const QString& text);

// --- automatic sets ---

// Kinds of an automatic set; any other kind has no days.
enum : int { kAutoSetDaily = 1, kAutoSetWeekly = 2, kAutoSetMonthly = 3 };

struct TAutoSetRule {
  QDate start;
  QDate end;
  int kind = 0;
  // Daily: 1 every day, 0 on the flagged weekdays, 2 or more every N days.
  // Weekly: every N weeks. Monthly: the day of the month.
  int value = 0;
  // Sunday first.
  std::array<bool, 7> weekdays{};
};

// The rule of an "autosets.txt" line. A line without "=", or of an unknown
// kind, has no days. ECalendarLineError for a date or number that does not
// read, and for an N or D outside 0 to 255; a negative N or D is such a number
// too, so a hand-made line with one is named and skipped rather than planning
// nothing without a word.
TAutoSetRule ParseAutoSetLine(const QString& line);
// The member ids of a set (or colour) line: the text before the first "=",
// split at each TAB; empty pieces are no ids.
QStringList AutoSetMemberIds(const QString& line);
// The positions in the schedule list of the line's member ids (looked up
// without regard to letter case); ids not in the list are no members.
TScheduleSet AutoSetMembers(const QStringList& setLines, int lineIndex, const QStringList& schedules);
TScheduleSet ScheduleSetOf(const QStringList& ids, const QStringList& schedules);
// The days of the window of 61 days from firstDay on which the rule falls.
TDaySet ExpandAutoSet(const TAutoSetRule& rule, const QDate& firstDay);

// --- the queries of the auto-scheduler ---

// Adds the ids planned on the date by the first day line of that date.
// A base line that does not read plans nothing; a day line that does not read
// is skipped; both are noted in faults (when given), and the other lines plan.
void CalendarSchedulesOnDate(const QStringList& calendarLines, QStringList& result, const QDate& date,
                             TCalendarFaults* faults = nullptr);
// Adds, once each, the ids of every set whose range holds the date and whose
// rule, expanded from the date, has dayOffset. A set line that does not read
// is skipped and noted.
void AutoSetSchedulesOnDate(const QStringList& setLines, const QStringList& schedules, QStringList& result,
                            int dayOffset, const QDate& date, TCalendarFaults* faults = nullptr);

// Whether the calendar lines or the set lines plan any schedule on the day
// or after it (lines that do not read plan nothing).
bool CalendarPlansFrom(const QStringList& calendarLines, const QStringList& setLines, const QDate& day);

// --- the files ---

// The lines of a calendar file, its line ends dropped; a missing file has
// none. ECalendarLineError when it exists but cannot be read.
QStringList LoadCalendarFile(const QString& path);
// Writes the lines whole (a crash leaves the old file or the new), each ended
// by CR LF; no lines give an empty file.
void SaveCalendarFile(const QString& path, const QStringList& lines);
// The bytes SaveCalendarFile writes: ANSI, or UTF-8 with its mark for a text
// ANSI cannot hold.
QByteArray CalendarFileBytes(const QStringList& lines);

// The text with every character that does not print (a control character
// out of a file) shown as "?", so that a notice never carries raw bytes.
QString PrintableText(const QString& text);

// Case-insensitive position in a list, as the schedule list is searched; -1
// when absent.
qsizetype IndexOfId(const QStringList& list, const QString& id);
