/*
 * Turns the text lines of the calendar files into dates, rules and schedule indices, and answers
 * which schedules are planned on a day. Day lines are offsets from the base date in the first
 * line; a set line is parsed into a TAutoSetRule, which ExpandAutoSet spreads over a window of
 * days. The parsers throw ECalendarLineError for text that does not read, and the queries catch it
 * line by line, so a bad day or set line does not stop the others, while a bad base line rules out
 * the day lines alone.
 */
#include "shell/CalendarRoutines.h"

#include <QFile>
#include <QTime>
#include <algorithm>

#include "platform/Ansi.h"
#include "platform/SafeSave.h"

// The whole notice passes through PrintableText because the reason may quote raw text from the
// file.
void TCalendarFaults::Add(int lineIndex, const QString& reason) {
  m_texts << PrintableText(
      QStringLiteral("%1, line %2: %3. The line is skipped.").arg(m_fileName).arg(lineIndex + 1).arg(reason));
}

// Characters are replaced one for one, so the length stays; a character held as a surrogate pair
// becomes two "?".
QString PrintableText(const QString& text) {
  QString printable = text;
  for (QChar& c : printable)
    if (!c.isPrint() && c != u' ') c = u'?';
  return printable;
}

QString WidenTwoDigitYear(const QString& shortDate) {
  const qsizetype n = shortDate.size();
  if (n < 2 || !shortDate[n - 1].isDigit() || !shortDate[n - 2].isDigit()) return shortDate;
  // A third digit before the pair means the year is already longer, as in "1/5/2024". Otherwise
  // "1/5/98" becomes "1/5/1998" and "1/5/07" becomes "1/5/2007".
  if (n > 2 && shortDate[n - 3].isDigit()) return shortDate;
  QString text = shortDate;
  text.insert(n - 2, shortDate[n - 2] == u'9' ? QStringLiteral("19") : QStringLiteral("20"));
  return text;
}

QString CalendarDateText(const QDate& date, const QString& format) {
  return WidenTwoDigitYear(date.toString(format));
}

namespace {

// A number too large for int fails like text that is no number; value is then 0.
bool ReadNumber(QStringView text, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok, 10);
  return ok;
}

[[noreturn]] void NotADate(const QString& text, bool withTime) {
  throw ECalendarLineError(withTime ? QStringLiteral("'%1' is not a valid date and time").arg(text)
                                    : QStringLiteral("'%1' is not a valid date").arg(text));
}

}  // namespace

QDate CalendarDateFromText(const QString& text, bool withTime) {
  QString datePart = text.trimmed();
  if (withTime) {
    const qsizetype blank = datePart.indexOf(u' ');
    if (blank >= 0) {
      QString timePart = datePart.mid(blank + 1).trimmed();
      datePart.truncate(blank);
      QString upper = timePart.toUpper();
      bool pm = false;
      if (upper.endsWith(QStringLiteral("AM")) || upper.endsWith(QStringLiteral("PM"))) {
        pm = upper.endsWith(QStringLiteral("PM"));
        upper.chop(2);
      }
      const QStringList hms = upper.trimmed().split(u':');
      int h = 0, m = 0, s = 0;
      const bool ok = hms.size() >= 2 && hms.size() <= 3 && ReadNumber(hms[0], h) && ReadNumber(hms[1], m) &&
                      (hms.size() < 3 || ReadNumber(hms[2], s));
      // The time is checked although only the date is returned. 1:30 PM is tested as 13:30; 12
      // stays 12 under AM and PM alike, which cannot change the date.
      if (!ok || !QTime::isValid(pm && h < 12 ? h + 12 : h, m, s)) NotADate(text, withTime);
    }
  }
  const QStringList parts = datePart.split(u'/');
  int month = 0, day = 0, year = 0;
  if (parts.size() != 3 || !ReadNumber(parts[0], month) || !ReadNumber(parts[1], day)) NotADate(text, withTime);
  const QString yearText = WidenTwoDigitYear(parts[2].trimmed());
  // "24" is four digits by now, while "024" is not widened and fails. Without withTime a trailing
  // time is still in this part and fails here too.
  if (yearText.size() != 4 || !ReadNumber(yearText, year)) NotADate(text, withTime);
  const QDate date(year, month, day);
  if (!date.isValid()) NotADate(text, withTime);
  return date;
}

int CalendarIntegerFromText(const QString& text) {
  int value = 0;
  if (!ReadNumber(text, value)) throw ECalendarLineError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

namespace {

// A field of the rule that the register-era reader kept in one byte.
int ByteField(const QString& text) {
  const int value = CalendarIntegerFromText(text);
  if (value < 0 || value > 255) throw ECalendarLineError(QStringLiteral("Range check error ('%1')").arg(text));
  return value;
}

// Walks the rule part of a set line field by field.
class TFieldReader {
public:
  // Only a view is kept, so the string behind it must outlive the reader.
  explicit TFieldReader(QStringView text) : m_text(text) {}
  // After the last field the position rests at the end and further calls give empty text, which
  // the date and number parsers reject.
  QString Next() {
    const qsizetype comma = m_text.indexOf(u',', m_pos);
    const qsizetype end = comma < 0 ? m_text.size() : comma;
    QString field = m_text.mid(m_pos, end - m_pos).toString();
    m_pos = comma < 0 ? m_text.size() : comma + 1;
    return field;
  }
  QString Rest() {
    QString rest = m_text.mid(m_pos).toString();
    m_pos = m_text.size();
    return rest;
  }
  // The seven flag characters after the last comma read; a line cut short
  // leaves the missing days unticked.
  std::array<bool, 7> Flags() {
    // The position does not move. For "1/1/2024,12/31/2024,1,0,0111110" four calls of Next leave
    // it at the first flag, and Monday to Friday are set.
    std::array<bool, 7> flags{};
    for (std::size_t i = 0; i < flags.size(); ++i) {
      const qsizetype at = m_pos + static_cast<qsizetype>(i);
      flags[i] = at < m_text.size() && m_text[at] != u'0';
    }
    return flags;
  }

private:
  QStringView m_text;
  qsizetype m_pos = 0;
};

int WeekdayIndex(const QDate& date) {
  // Qt numbers Monday 1 to Sunday 7, so the remainder moves only Sunday, to 0.
  return date.dayOfWeek() % 7;  // Sunday 0
}

}  // namespace

TAutoSetRule ParseAutoSetLine(const QString& line) {
  TAutoSetRule rule;
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0) return rule;
  TFieldReader fields(QStringView(line).mid(eq + 1));
  // The reader only moves forward, so the fields must be taken in file order: start, end, kind,
  // value, flags.
  rule.start = CalendarDateFromText(fields.Next());
  rule.end = CalendarDateFromText(fields.Next());
  rule.kind = CalendarIntegerFromText(fields.Next());
  switch (rule.kind) {
    case kAutoSetDaily:
      rule.value = ByteField(fields.Next());
      if (rule.value == 0) rule.weekdays = fields.Flags();
      break;
    case kAutoSetWeekly:
      rule.value = ByteField(fields.Next());
      rule.weekdays = fields.Flags();
      break;
    case kAutoSetMonthly:
      // Rest takes everything left, so text after the day number makes the line fail.
      rule.value = ByteField(fields.Rest());
      break;
    default:
      // Unknown kinds become 0, the one value the queries test for a rule without days.
      rule.kind = 0;
      break;
  }
  return rule;
}

qsizetype IndexOfId(const QStringList& list, const QString& id) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (list[i].compare(id, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QStringList AutoSetMemberIds(const QString& line) {
  const qsizetype eq = line.indexOf(u'=');
  QStringList ids = (eq < 0 ? line : line.left(eq)).split(u'\t');
  ids.removeAll(QString());
  return ids;
}

// Repeated ids collapse into one index, and the result follows the schedule list, not the order in
// the line.
TScheduleSet ScheduleSetOf(const QStringList& ids, const QStringList& schedules) {
  TScheduleSet set;
  for (const QString& id : ids)
    if (const qsizetype k = IndexOfId(schedules, id); k >= 0) set.insert(static_cast<int>(k));
  return set;
}

TScheduleSet AutoSetMembers(const QStringList& setLines, int lineIndex, const QStringList& schedules) {
  if (lineIndex < 0 || lineIndex >= setLines.size()) return {};
  return ScheduleSetOf(AutoSetMemberIds(setLines[lineIndex]), schedules);
}

TDaySet ExpandAutoSet(const TAutoSetRule& rule, const QDate& firstDay) {
  TDaySet days;
  if (!rule.start.isValid() || !rule.end.isValid() || !firstDay.isValid()) return days;
  // Clamps the rule's range to the window: a start 10 days before firstDay gives 0. A range wholly
  // outside gives first > last and no days.
  const qint64 first = std::max<qint64>(0, firstDay.daysTo(rule.start));
  const qint64 last = std::min<qint64>(kCalendarWindowDays - 1, firstDay.daysTo(rule.end));
  if (first > last) return days;
  const auto set = [&days](qint64 offset) { days.set(static_cast<std::size_t>(offset)); };
  switch (rule.kind) {
    case kAutoSetDaily:
      // 1 and 0 are handled before the remainder, so it never divides by 0. With value 3, start
      // January 1 and firstDay January 5, offsets 2, 5, 8 and so on are set: January 7, 10, 13.
      for (qint64 i = first; i <= last; ++i) {
        if (rule.value == 1)
          set(i);
        else if (rule.value == 0) {
          if (rule.weekdays[static_cast<std::size_t>(WeekdayIndex(firstDay.addDays(i)))]) set(i);
        } else if (rule.start.daysTo(firstDay.addDays(i)) % rule.value == 0) {
          // Every N days counts from the set's start, not from the window.
          set(i);
        }
      }
      break;
    case kAutoSetWeekly: {
      // Days skipped between active weeks: 7 for every second week, none for 1; 0 counts as 1.
      const qint64 skip = (std::max(rule.value, 1) - 1) * 7;
      const QDate windowEnd = firstDay.addDays(last);
      // The week that holds the start date, whole or not, is the rule's first;
      // weeks end on Saturday.
      QDate d = rule.start;
      // Whole cycles of active and skipped weeks before the window are
      // stepped over at once: the active weeks after the first begin on the
      // Sundays one cycle apart.
      const QDate secondActive = rule.start.addDays(7 - WeekdayIndex(rule.start) + skip);
      // With skip 7 a cycle is 14 days. If firstDay lies 30 days after secondActive, 30 / 14 gives
      // 2 cycles, and d starts 28 days on, two days before the window.
      if (const qint64 ahead = secondActive.daysTo(firstDay); ahead > 0)
        d = secondActive.addDays(ahead / (skip + 7) * (skip + 7));
      for (; d <= rule.end && d <= windowEnd;) {
        const qint64 offset = firstDay.daysTo(d);
        // d may still be before the window; the test against first keeps a negative offset out of
        // the bitset.
        if (offset >= first && rule.weekdays[static_cast<std::size_t>(WeekdayIndex(d))]) set(offset);
        // From Saturday the step lands on the Sunday of the next active week, 8 days on when skip
        // is 7.
        d = WeekdayIndex(d) == 6 ? d.addDays(skip + 1) : d.addDays(1);
      }
      break;
    }
    case kAutoSetMonthly:
      // A month without that day has no match: 31 passes over April, and 0 never matches.
      for (qint64 i = first; i <= last; ++i)
        if (firstDay.addDays(i).day() == rule.value) set(i);
      break;
    default:
      break;
  }
  return days;
}

void CalendarSchedulesOnDate(const QStringList& calendarLines, QStringList& result, const QDate& date,
                             TCalendarFaults* faults) {
  if (calendarLines.size() < 2) return;
  QDate base;
  try {
    base = CalendarDateFromText(calendarLines[0], true);
  } catch (const ECalendarLineError& e) {
    if (faults) faults->Add(0, e.Message());
    return;
  }
  for (qsizetype i = 1; i < calendarLines.size(); ++i) {
    const QString& line = calendarLines[i];
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    int offset = 0;
    try {
      offset = CalendarIntegerFromText(line.left(eq));
    } catch (const ECalendarLineError& e) {
      if (faults) faults->Add(static_cast<int>(i), e.Message());
      continue;
    }
    // With base 3/1/2024 the line "5=A" plans 3/6/2024.
    if (base.addDays(offset) != date) continue;
    // The first line of the day wins; later ones of the same day are not read.
    for (const QString& id : line.mid(eq + 1).split(u'\t'))
      if (!id.isEmpty()) result << id;
    // Returns even when the line held no ids, so an empty first line still hides later ones for
    // that day.
    return;
  }
}

void AutoSetSchedulesOnDate(const QStringList& setLines, const QStringList& schedules, QStringList& result,
                            int dayOffset, const QDate& date, TCalendarFaults* faults) {
  if (dayOffset < 0 || dayOffset >= kCalendarWindowDays) return;
  for (qsizetype i = 0; i < setLines.size(); ++i) {
    TAutoSetRule rule;
    try {
      rule = ParseAutoSetLine(setLines[i]);
    } catch (const ECalendarLineError& e) {
      if (faults) faults->Add(static_cast<int>(i), e.Message());
      continue;
    }
    if (rule.kind == 0 || date < rule.start || date > rule.end) continue;
    // The window starts at date itself, so dayOffset 0 asks whether the rule falls on that date.
    if (!ExpandAutoSet(rule, date).test(static_cast<std::size_t>(dayOffset))) continue;
    // result may already hold ids from the caller; those are not added again, whatever their
    // letter case.
    for (const int k : AutoSetMembers(setLines, static_cast<int>(i), schedules))
      if (IndexOfId(result, schedules[k]) < 0) result << schedules[k];
  }
}

bool CalendarPlansFrom(const QStringList& calendarLines, const QStringList& setLines, const QDate& day) {
  if (calendarLines.size() >= 2) {
    try {
      const QDate base = CalendarDateFromText(calendarLines[0], true);
      for (qsizetype i = 1; i < calendarLines.size(); ++i) {
        const qsizetype eq = calendarLines[i].indexOf(u'=');
        // A day line holding nothing but TABs after "=" plans no schedule.
        if (eq < 0 || calendarLines[i].mid(eq + 1).remove(u'\t').isEmpty()) continue;
        try {
          if (base.addDays(CalendarIntegerFromText(calendarLines[i].left(eq))) >= day) return true;
        } catch (const ECalendarLineError&) {
        }
      }
    } catch (const ECalendarLineError&) {
    }
  }
  for (const QString& line : setLines) {
    try {
      const TAutoSetRule rule = ParseAutoSetLine(line);
      // The end date decides here; the rule is not expanded and the ids are not looked up in the
      // schedule list.
      if (rule.kind != 0 && rule.end >= day && !AutoSetMemberIds(line).isEmpty()) return true;
    } catch (const ECalendarLineError&) {
    }
  }
  return false;
}

QStringList LoadCalendarFile(const QString& path) {
  QFile file(path);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly))
    throw ECalendarLineError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : Ansi::Decode(bytes);
  // CR LF must go first, or the next step would turn each pair into two line ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  // Splitting an empty text would give one empty line instead of none.
  if (text.isEmpty()) return {};
  // Only the final line end is dropped, so blank lines before it survive a load and save.
  if (text.endsWith(u'\n')) text.chop(1);
  return text.split(u'\n');
}

QByteArray CalendarFileBytes(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  // The mark is what LoadCalendarFile looks for to choose UTF-8 over ANSI.
  return Ansi::CanEncode(text) ? Ansi::Encode(text) : QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void SaveCalendarFile(const QString& path, const QStringList& lines) {
  SafeSave(path, CalendarFileBytes(lines));
}
