/*
 * Keeps the lines of the calendar, colour and automatic-set files and works out from them which
 * schedules fall on each day of a window starting at m_firstDay. Each day has two sets: m_planned
 * holds what the calendar lines give, m_shown adds what the automatic sets give. Edits change the
 * day sets, StoreDaySets writes m_planned back into the lines, and RebuildDaySets reads the lines
 * again, so edits not stored before a rebuild are lost. Colours belong to groups of schedules, not
 * to days, and are found by comparing sets. The free functions at the end load and save the three
 * files together.
 */
#include "shell/CalendarPlan.h"

#include <QRandomGenerator>
#include <algorithm>

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/SafeSave.h"

// DayColor hands these out in this order, taking the first that no colour line uses.
const std::array<int, 24> kPredefinedCalendarColors = {
    8421631, 8454143, 8454016, 16744448, 12615935, 255,     12615808, 16711935, 4210816,  4227327,  8421376, 8404992,
    4194432, 8388863, 128,     8388736,  16384,    8388608, 4210688,  8421504,  15317656, 11121112, 9096951, 10661227,
};

bool IsReservedCalendarColor(int color) {
  return color == kSelectedDayColor || color == kEmptyDayColor || color == kReservedColor;
}

// The day sets stay empty until RebuildDaySets runs. Storing before that would drop the calendar
// lines of the window, as the empty sets replace them.
TCalendarPlan::TCalendarPlan(QStringList calendarLines, QStringList schedules, QStringList colorLines,
                             QStringList setLines)
    : m_calendarLines(std::move(calendarLines)),
      m_schedules(std::move(schedules)),
      m_colorLines(std::move(colorLines)),
      m_setLines(std::move(setLines)),
      m_firstDay(ClockToday()) {}

QStringList TCalendarPlan::IdsOf(const TScheduleSet& set) const {
  QStringList ids;
  for (const int k : set)
    if (k >= 0 && k < m_schedules.size()) ids << m_schedules[k];
  return ids;
}

// Splitting an empty text gives one empty id, which is taken out before the lookup.
TScheduleSet TCalendarPlan::SetOfIds(const QString& idText) const {
  QStringList ids = idText.split(u'\t');
  ids.removeAll(QString());
  return ScheduleSetOf(ids, m_schedules);
}

// Each rebuild finds the same faults again, so a text already in m_faults is not added twice.
void TCalendarPlan::NoteFault(const QString& file, int line, const QString& reason) {
  TCalendarFaults faults(file);
  faults.Add(line, reason);
  for (const QString& text : faults.Texts())
    if (!m_faults.contains(text)) m_faults << text;
}

// The first calendar line is the base date and each later one is "offset=ids", the offset in days
// from that base. Both kinds of day set are emptied first, so this can be called again after any
// change of the lines.
void TCalendarPlan::RebuildDaySets() {
  m_baseFault.clear();
  for (auto& s : m_planned) s.clear();
  for (auto& s : m_shown) s.clear();
  if (!m_calendarLines.isEmpty()) {
    try {
      const QDate base = CalendarDateFromText(m_calendarLines[0], true);
      // With a base of 1 June and a window from 8 June, d0 is 7; a line "9=..." gives i = 2, which
      // is 10 June.
      const qint64 d0 = base.daysTo(m_firstDay);
      for (qsizetype n = 1; n < m_calendarLines.size(); ++n) {
        const QString& line = m_calendarLines[n];
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        qint64 i = 0;
        try {
          i = CalendarIntegerFromText(line.left(eq)) - d0;
        } catch (const ECalendarLineError& e) {
          NoteFault(kCalendarFileName, static_cast<int>(n), e.Message());
          continue;
        }
        // Days outside the window stay in m_calendarLines only; StoreDaySets carries them along.
        if (i < 0 || i >= kCalendarWindowDays) continue;
        for (const int k : SetOfIds(line.mid(eq + 1))) {
          m_planned[static_cast<std::size_t>(i)].insert(k);
          m_shown[static_cast<std::size_t>(i)].insert(k);
        }
      }
    } catch (const ECalendarLineError& e) {
      NoteFault(kCalendarFileName, 0, e.Message());
      TCalendarFaults base(kCalendarFileName);
      base.Add(0, e.Message());
      // A base that does not read leaves no day to place. MoveWindow looks at this text to leave
      // the lines alone; the automatic sets below are still expanded.
      m_baseFault = base.Texts().value(0);
    }
  }
  for (qsizetype i = 0; i < m_colorLines.size(); ++i) {
    // A colour line that does not read colours nothing and goes at the next
    // purge: the user hears of it first.
    const QString& line = m_colorLines[i];
    const qsizetype eq = line.indexOf(u'=');
    try {
      if (eq < 0) throw ECalendarLineError(QStringLiteral("'%1' has no \"=\" before its colour").arg(line));
      CalendarIntegerFromText(line.mid(eq + 1));
    } catch (const ECalendarLineError& e) {
      NoteFault(kColorsFileName, static_cast<int>(i), e.Message());
    }
  }
  for (qsizetype j = 0; j < m_setLines.size(); ++j) {
    TAutoSetRule rule;
    try {
      rule = ParseAutoSetLine(m_setLines[j]);
    } catch (const ECalendarLineError& e) {
      NoteFault(kAutoSetsFileName, static_cast<int>(j), e.Message());
      continue;
    }
    // Rules whose date range does not touch the window are skipped before the costlier expansion.
    if (rule.kind == 0 || rule.end < m_firstDay || m_firstDay.addDays(kCalendarWindowDays - 1) < rule.start) continue;
    const TDaySet days = ExpandAutoSet(rule, m_firstDay);
    const TScheduleSet members = AutoSetMembers(m_setLines, static_cast<int>(j), m_schedules);
    // Only m_shown takes these. In m_planned they would be written to the calendar lines at the
    // next store and outlive the automatic set.
    for (std::size_t i = 0; i < days.size(); ++i)
      if (days.test(i)) m_shown[i].insert(members.begin(), members.end());
  }
}

// Writes the planned days back and counts every readable offset anew from today. With a base of 1
// June and today 3 June, "9=..." for 10 June becomes "7=..." if that day lies outside the window.
void TCalendarPlan::StoreDaySets() {
  const QDate today = ClockToday();
  if (m_calendarLines.isEmpty()) m_calendarLines << CalendarDateText(today);
  std::optional<QDate> base;
  try {
    base = CalendarDateFromText(m_calendarLines[0], true);
  } catch (const ECalendarLineError&) {
    // The days of a base that does not read cannot be placed: a new base
    // would move every one of them, so the lines stay as they are.
    return;
  }
  const QDate last = m_firstDay.addDays(kCalendarWindowDays - 1);
  for (qsizetype n = m_calendarLines.size() - 1; n >= 1 && base; --n) {
    const QString line = m_calendarLines[n];
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    int offset = 0;
    try {
      offset = CalendarIntegerFromText(line.left(eq));
    } catch (const ECalendarLineError&) {
      continue;
    }
    const QDate day = base->addDays(offset);
    // Days before today are dropped as past, and days of the window because the loop at the end
    // writes them from m_planned. Keeping the latter would double them and bring back what the
    // user removed.
    if (day < today || (day >= m_firstDay && day <= last))
      m_calendarLines.removeAt(n);
    else
      m_calendarLines[n] = QString::number(today.daysTo(day)) + u'=' + line.mid(eq + 1);
  }
  // The new base belongs with the offsets just recounted; one without the other would shift every
  // day.
  m_calendarLines[0] = CalendarDateText(today);
  for (int i = 0; i < kCalendarWindowDays; ++i)
    if (!m_planned[static_cast<std::size_t>(i)].empty())
      m_calendarLines << QString::number(today.daysTo(m_firstDay) + i) + u'=' +
                             IdsOf(m_planned[static_cast<std::size_t>(i)]).join(u'\t');
}

// A lone base date plans nothing, so it is dropped and the calendar lines end up empty.
void TCalendarPlan::FinishCalendarLines() {
  StoreDaySets();
  if (m_calendarLines.size() == 1) m_calendarLines.clear();
}

void TCalendarPlan::MoveWindow(int days) {
  // The sets still belong to the old window, so they must be stored before m_firstDay moves;
  // otherwise they would be written under the wrong dates.
  StoreDaySets();
  m_firstDay = m_firstDay.addDays(days);
  RebuildDaySets();
  if (!m_baseFault.isEmpty()) return;
  m_calendarLines[0] = CalendarDateText(ClockToday());
  if (m_calendarLines.size() == 1) m_calendarLines.clear();
}

// Both sets change, so the day shows the schedule at once and the next store keeps it.
void TCalendarPlan::AddToDay(int day, int scheduleIndex) {
  m_planned.at(static_cast<std::size_t>(day)).insert(scheduleIndex);
  m_shown.at(static_cast<std::size_t>(day)).insert(scheduleIndex);
}

// The automatic sets are not touched: a schedule that one of them gives this day returns to
// m_shown at the next rebuild.
void TCalendarPlan::RemoveFromDay(int day, int scheduleIndex) {
  m_planned.at(static_cast<std::size_t>(day)).erase(scheduleIndex);
  m_shown.at(static_cast<std::size_t>(day)).erase(scheduleIndex);
}

void TCalendarPlan::JoinIntoDay(int day, const TScheduleSet& set) {
  m_planned.at(static_cast<std::size_t>(day)).insert(set.begin(), set.end());
  m_shown.at(static_cast<std::size_t>(day)).insert(set.begin(), set.end());
}

void TCalendarPlan::ClearDay(int day) {
  m_planned.at(static_cast<std::size_t>(day)).clear();
  m_shown.at(static_cast<std::size_t>(day)).clear();
}

// The colour and automatic-set lines stay, so a rebuild still shows the days of the automatic
// sets.
void TCalendarPlan::ClearAll() {
  m_calendarLines.clear();
  for (auto& s : m_planned) s.clear();
  for (auto& s : m_shown) s.clear();
}

// Reads "ids=colour". The result is empty for an index out of range, a missing "=" or a colour
// that is no whole number, so callers can walk all lines without checking them first.
std::optional<std::pair<TScheduleSet, int>> TCalendarPlan::ColorLine(int index) const {
  if (index < 0 || index >= m_colorLines.size()) return std::nullopt;
  const QString& line = m_colorLines[index];
  const qsizetype eq = line.indexOf(u'=');
  if (eq < 0) return std::nullopt;
  bool ok = false;
  const int color = line.mid(eq + 1).trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return std::make_pair(SetOfIds(line.left(eq)), color);
}

// Compares sets, so the order of the ids in the line does not matter; the first matching line
// wins.
std::optional<int> TCalendarPlan::ColorOfSet(const TScheduleSet& set) const {
  for (int i = 0; i < m_colorLines.size(); ++i)
    if (const auto line = ColorLine(i); line && line->first == set) return line->second;
  return std::nullopt;
}

QString TCalendarPlan::ColorLineText(const TScheduleSet& set, int color) const {
  return IdsOf(set).join(u'\t') + u'=' + QString::number(color);
}

// Asking for a colour may add a colour line: a group seen for the first time gets one here and
// keeps it for later calls. An empty day gets its fixed colour and no line.
int TCalendarPlan::DayColor(int day) {
  const TScheduleSet& set = Shown(day);
  if (set.empty()) return kEmptyDayColor;
  if (const std::optional<int> color = ColorOfSet(set)) return *color;
  const auto used = [this](int color) {
    for (int i = 0; i < m_colorLines.size(); ++i)
      if (const auto line = ColorLine(i); line && line->second == color) return true;
    return false;
  };
  std::optional<int> color;
  for (const int c : kPredefinedCalendarColors)
    if (!used(c)) {
      color = c;
      break;
    }
  // Past the 24, any colour serves that no group has and the window does
  // not keep for itself.
  while (!color || used(*color) || IsReservedCalendarColor(*color))
    color = static_cast<int>(QRandomGenerator::global()->bounded(16000000));
  m_colorLines << ColorLineText(set, *color);
  if (m_browserIndex < 0) m_browserIndex = 0;
  return *color;
}

// Drops the colour lines whose group serves nowhere: on no calendar line, in no automatic set and
// on no shown day.
void TCalendarPlan::PurgeColorSets() {
  std::vector<TScheduleSet> serving;
  for (qsizetype n = 1; n < m_calendarLines.size(); ++n) {
    const qsizetype eq = m_calendarLines[n].indexOf(u'=');
    if (eq >= 0) serving.push_back(SetOfIds(m_calendarLines[n].mid(eq + 1)));
  }
  for (int j = 0; j < m_setLines.size(); ++j) serving.push_back(AutoSetMembers(m_setLines, j, m_schedules));
  // A shown day can hold a group that no line has: A planned by hand and B from an automatic set
  // make {A, B}. Without this its colour would be lost.
  for (const auto& s : m_shown) serving.push_back(s);
  for (qsizetype i = m_colorLines.size() - 1; i >= 0; --i) {
    const auto line = ColorLine(static_cast<int>(i));
    // A group with no schedule left colours no day: empty days are white.
    const bool keep =
        line && !line->first.empty() && std::find(serving.begin(), serving.end(), line->first) != serving.end();
    if (!keep) m_colorLines.removeAt(i);
  }
  // Keeps the index inside the shortened list; it becomes -1 when no line is left and 0 when lines
  // exist but none was chosen.
  if (m_browserIndex >= m_colorLines.size()) m_browserIndex = static_cast<int>(m_colorLines.size()) - 1;
  if (m_browserIndex < 0 && !m_colorLines.isEmpty()) m_browserIndex = 0;
}

// Tells the user the reason itself, so callers just give up on false. The line about to be changed
// counts too, so a group's present colour is refused as already in use.
bool TCalendarPlan::CheckColor(int color) const {
  if (IsReservedCalendarColor(color)) {
    CurrentMessages().Error(QStringLiteral("This color is reserved by the system!"));
    return false;
  }
  for (int i = 0; i < m_colorLines.size(); ++i)
    if (const auto line = ColorLine(i); line && line->second == color) {
      CurrentMessages().Error(QStringLiteral("Color already in use"));
      return false;
    }
  return true;
}

// The colour goes to the day's whole group, so every day showing the same set changes with it. A
// group without a line gets a new one.
bool TCalendarPlan::SetDayColor(int day, int color) {
  if (!CheckColor(color)) return false;
  const TScheduleSet& set = Shown(day);
  const QString text = ColorLineText(set, color);
  for (int i = 0; i < m_colorLines.size(); ++i)
    if (const auto line = ColorLine(i); line && line->first == set) {
      m_colorLines[i] = text;
      return true;
    }
  m_colorLines << text;
  return true;
}

bool TCalendarPlan::ChangeColor(int index, int color) {
  const auto line = ColorLine(index);
  if (!line || !CheckColor(color)) return false;
  m_colorLines[index] = ColorLineText(line->first, color);
  return true;
}

// Deletes the group along with its colour: calendar lines and automatic sets whose members are
// exactly this group go too, while those that hold it among others stay. A colour line that does
// not read is just removed.
void TCalendarPlan::DeleteColorSet(int index) {
  const auto line = ColorLine(index);
  if (index < 0 || index >= m_colorLines.size()) return;
  // Brings edits of the day sets into the lines first, so that the search below finds them and the
  // rebuild does not lose them.
  StoreDaySets();
  bool deleted = false;
  if (line) {
    for (qsizetype n = m_calendarLines.size() - 1; n >= 1; --n) {
      const qsizetype eq = m_calendarLines[n].indexOf(u'=');
      if (eq >= 0 && SetOfIds(m_calendarLines[n].mid(eq + 1)) == line->first) {
        m_calendarLines.removeAt(n);
        deleted = true;
      }
    }
    for (qsizetype j = m_setLines.size() - 1; j >= 0; --j)
      if (AutoSetMembers(m_setLines, static_cast<int>(j), m_schedules) == line->first) {
        m_setLines.removeAt(j);
        deleted = true;
      }
  }
  // Without this the day sets would still hold the deleted group, and the next store would write
  // it back.
  if (deleted) RebuildDaySets();
  m_colorLines.removeAt(index);
  if (m_browserIndex >= m_colorLines.size()) m_browserIndex = static_cast<int>(m_colorLines.size()) - 1;
  if (m_browserIndex < 0) m_browserIndex = 0;
}

namespace {

// The journal of a save of the three files (see SafeSaveSet).
const QString kCalendarSetJournal = QStringLiteral("calendar.set");

}  // namespace

TCalendarFileSet LoadCalendarFiles(const QString& dataDir) {
  // Done before reading, so that a set save left unfinished is completed and the three files match
  // each other.
  try {
    TidyCalendarFiles(dataDir);
  } catch (const ESafeSaveError&) {
    // A folder that may not be written: the files are read as they are.
  }
  return {LoadCalendarFile(dataDir + kCalendarFileName), LoadCalendarFile(dataDir + kColorsFileName),
          LoadCalendarFile(dataDir + kAutoSetsFileName)};
}

// All three files go through one journal, so they are saved as a set. TidyCalendarFiles names the
// same journal and files; a file added here has to be added there.
void SaveCalendarFiles(const QString& dataDir, const TCalendarFileSet& files) {
  SafeSaveSet(dataDir + kCalendarSetJournal, {{dataDir + kCalendarFileName, CalendarFileBytes(files.calendarLines)},
                                              {dataDir + kColorsFileName, CalendarFileBytes(files.colorLines)},
                                              {dataDir + kAutoSetsFileName, CalendarFileBytes(files.setLines)}});
}

void TidyCalendarFiles(const QString& dataDir) {
  CompleteSetSave(dataDir + kCalendarSetJournal,
                  {dataDir + kCalendarFileName, dataDir + kColorsFileName, dataDir + kAutoSetsFileName});
}

// A line stays as long as one schedule id still occurs in it. Empty ids are passed over because
// every text contains the empty text, and one such id would keep all lines.
void DropSetLinesWithoutSchedules(QStringList& setLines, const QStringList& schedules) {
  for (qsizetype j = setLines.size() - 1; j >= 0; --j) {
    const bool kept = std::any_of(schedules.begin(), schedules.end(),
                                  [&](const QString& id) { return !id.isEmpty() && setLines[j].contains(id); });
    if (!kept) setLines.removeAt(j);
  }
}
