#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

// What the automatic-set form holds, without the form: the members and the
// rule as the user set them.
struct TAutoSetChoice {
  enum TDaily { Weekday, Everyday, EveryNDays };
  QStringList members;
  QDate start;
  QDate end;
  int kind = 1;  // 1 daily, 2 weekly, 3 monthly
  TDaily daily = Weekday;
  int numDays = 3;
  int numWeeks = 2;
  int dayOfMonth = 1;
  std::array<bool, 7> weekdays{};  // Sunday first
};

// The first fault that keeps the choice from being a set ("Empty set!",
// "Illegal date range!", "No weekdays selected!"), or an empty text.
QString CheckAutoSetChoice(const TAutoSetChoice& choice);
// The "autosets.txt" line of the choice.
QString BuildAutoSetLine(const TAutoSetChoice& choice);
// The choice a set line holds, its members in schedule-list order (ids not in
// the list are left out). ECalendarLineError for a line that does not read.
TAutoSetChoice AutoSetChoiceOfLine(const QString& line, const QStringList& schedules);
// The rule of a set line in words, line by line, as the set browser shows it.
QStringList DescribeAutoSet(const QString& line);
// Puts the id among the members in alphabetical order without regard to
// case; false, and nothing changed, when a member has the id in any case.
bool AddAutoSetMember(QStringList& members, const QString& id);
