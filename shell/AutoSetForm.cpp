/*
 * Turns the choices of an automatic-set form into one line of text and back, and puts such a line
 * into words. CheckAutoSetChoice comes before BuildAutoSetLine, which writes whatever it is given
 * without testing it. The way back goes through ParseAutoSetLine, so a line that does not read
 * raises its error out of AutoSetChoiceOfLine and DescribeAutoSet alike. The functions share no
 * state.
 */
#include "shell/AutoSetForm.h"

#include <algorithm>

#include "shell/CalendarRoutines.h"

namespace {

const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Seven digits, Sunday first: Monday and Friday alone give "0100010".
QString Flags(const std::array<bool, 7>& weekdays) {
  QString flags;
  for (const bool on : weekdays) flags += on ? u'1' : u'0';
  return flags;
}

QString DayNames(const std::array<bool, 7>& weekdays) {
  QStringList names;
  for (std::size_t i = 0; i < weekdays.size(); ++i)
    if (weekdays[i]) names << QLatin1StringView(kDayNames[i]);
  return names.join(QStringLiteral(", ")) + u'.';
}

// 11, 12 and 13 fall through to "-th" because only the listed days are special.
QString OrdinalSuffix(int day) {
  if (day == 1 || day == 21 || day == 31) return QStringLiteral("-st");
  if (day == 2 || day == 22) return QStringLiteral("-nd");
  if (day == 3 || day == 23) return QStringLiteral("-rd");
  return QStringLiteral("-th");
}

}  // namespace

QString CheckAutoSetChoice(const TAutoSetChoice& choice) {
  if (choice.members.isEmpty()) return QStringLiteral("Empty set!");
  if (choice.end < choice.start) return QStringLiteral("Illegal date range!");
  // The weekdays matter only to weekly sets and to daily sets by weekday; for other kinds they may
  // all be off.
  const bool needsDays =
      (choice.kind == kAutoSetDaily && choice.daily == TAutoSetChoice::Weekday) || choice.kind == kAutoSetWeekly;
  if (needsDays && std::none_of(choice.weekdays.begin(), choice.weekdays.end(), [](bool b) { return b; }))
    return QStringLiteral("No weekdays selected!");
  return {};
}

// Weekly members A and B, every 2 weeks on Monday, end in "2,2,0100000" after the ids (parted by a
// tab), "=" and the two dates.
QString BuildAutoSetLine(const TAutoSetChoice& choice) {
  QString line =
      choice.members.join(u'\t') + u'=' + CalendarDateText(choice.start) + u',' + CalendarDateText(choice.end) + u',';
  switch (choice.kind) {
    case kAutoSetWeekly:
      return line + QStringLiteral("2,%1,").arg(choice.numWeeks) + Flags(choice.weekdays);
    case kAutoSetMonthly:
      return line + QStringLiteral("3,%1").arg(choice.dayOfMonth);
    default:
      // The number after "1," tells the daily forms apart: 1 is every day, 0 is by weekday with
      // the flags behind it, and a larger one is the interval. An interval of 1 therefore reads
      // back as Everyday.
      switch (choice.daily) {
        case TAutoSetChoice::Everyday:
          return line + QStringLiteral("1,1");
        case TAutoSetChoice::Weekday:
          return line + QStringLiteral("1,0,") + Flags(choice.weekdays);
        case TAutoSetChoice::EveryNDays:
          return line + QStringLiteral("1,%1").arg(choice.numDays);
      }
  }
  return line;
}

TAutoSetChoice AutoSetChoiceOfLine(const QString& line, const QStringList& schedules) {
  const TAutoSetRule rule = ParseAutoSetLine(line);
  TAutoSetChoice choice;
  for (const int k : ScheduleSetOf(AutoSetMemberIds(line), schedules)) choice.members << schedules[k];
  choice.start = rule.start;
  choice.end = rule.end;
  // A line without a rule (kind 0) opens as daily. The branches below test rule.kind, so its other
  // fields keep their defaults.
  choice.kind = rule.kind == 0 ? kAutoSetDaily : rule.kind;
  choice.weekdays = rule.weekdays;
  if (rule.kind == kAutoSetDaily) {
    choice.daily = rule.value == 1   ? TAutoSetChoice::Everyday
                   : rule.value == 0 ? TAutoSetChoice::Weekday
                                     : TAutoSetChoice::EveryNDays;
    // For 0 and 1 the value is no interval, so numDays keeps its default of 3.
    if (rule.value >= 2) choice.numDays = rule.value;
  } else if (rule.kind == kAutoSetWeekly) {
    choice.numWeeks = rule.value;
  } else if (rule.kind == kAutoSetMonthly) {
    choice.dayOfMonth = rule.value;
  }
  return choice;
}

QStringList DescribeAutoSet(const QString& line) {
  const TAutoSetRule rule = ParseAutoSetLine(line);
  if (rule.kind == 0) return {};
  QStringList text{QStringLiteral("Date range for this set: %1 to %2.")
                       .arg(CalendarDateText(rule.start), CalendarDateText(rule.end))};
  switch (rule.kind) {
    case kAutoSetDaily:
      if (rule.value == 0)
        text << QStringLiteral("Performed every week on the following days:") << DayNames(rule.weekdays);
      else if (rule.value == 1)
        text << QStringLiteral("Performed every day.");
      else
        text << QStringLiteral("Performed on every %1 days.").arg(rule.value);
      break;
    case kAutoSetWeekly:
      text << QStringLiteral("Performed every %1 weeks on the following days:").arg(rule.value)
           << DayNames(rule.weekdays);
      break;
    case kAutoSetMonthly:
      text << QStringLiteral("Performed every %1%2 day of the month.").arg(rule.value).arg(OrdinalSuffix(rule.value));
      break;
  }
  return text;
}

bool AddAutoSetMember(QStringList& members, const QString& id) {
  const QString upper = id.toUpper();
  // The size stands for "no place found yet" and is also the right place when no member sorts
  // after the id. Adding "Beta" to "Alpha", "gamma" stops at index 1.
  qsizetype at = members.size();
  for (qsizetype i = 0; i < members.size(); ++i) {
    const QString member = members[i].toUpper();
    if (member == upper) return false;
    // The loop runs on after the place is found, so that a duplicate further down is still
    // refused.
    if (at == members.size() && member >= upper) at = i;
  }
  members.insert(at, id);
  return true;
}
