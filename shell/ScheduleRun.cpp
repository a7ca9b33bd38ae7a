/*
 * Runs one schedule's events in due-time order from a timer, and counts down an overdue schedule
 * before it runs. The constructor fixes the due times and the line order; after that Step starts
 * one due event per call, or updates the count-down, and returns how long to wait before the next
 * call. Results come back through EventDone, and once no event is pending or in process Step
 * releases the schedule. The lines outlive it, so texts, reasons and last statuses are copied out
 * of the events before these are freed.
 */
#include "shell/ScheduleRun.h"

#include <QFile>
#include <algorithm>
#include <utility>

#include "comm/ScrptUnit.h"
#include "platform/Clock.h"
#include "shell/PollExport.h"

namespace {

// The wait before the first step and after each event started: events due together start in
// separate timer steps.
constexpr int kStartGapMs = 100;
constexpr int kResultWaitMs = 10000;
constexpr int kLongestWaitMs = 20000;

}  // namespace

// From 60 s on the seconds are left out: 3725 s gives "One hour and 2 minutes.", 59 s gives "59
// seconds."; a negative time counts as 0.
QString CountDownText(int64_t secondsLeft) {
  if (secondsLeft < 0) secondsLeft = 0;
  const int64_t h = secondsLeft / 3600;
  const int64_t m = secondsLeft % 3600 / 60;
  const int64_t s = secondsLeft % 60;
  QString text;
  if (h == 1)
    text = QStringLiteral("One hour and ");
  else if (h > 1)
    text = QString::number(h) + QStringLiteral(" hours and ");
  if (m == 1)
    text += QStringLiteral("One minute.");
  else if (m != 0 || h != 0)
    text += QString::number(m) + QStringLiteral(" minutes.");
  else
    text += QString::number(s) + QStringLiteral(" seconds.");
  return text;
}

// With 60 s or more left, the wait at 12:00:45 is 15 s, and at 12:00:10 it is cut from 50 s to 20
// s, so it cannot run past the due time.
int CountDownInterval(int64_t secondsLeft, const QTime& now) {
  if (secondsLeft < 60) return 1000;
  return std::min((60 - now.second()) * 1000, kLongestWaitMs);
}

// Mode 3 keeps the spacing between events: with now 12:00, an offset of 60 s and reference 14:00,
// the 14:00 event is due at 12:01 and a 14:30 one at 12:31. A mode other than 1 to 3 takes the
// next time the clock shows T; a T equal to now goes to tomorrow.
QDateTime DueTimeOf(int mode, const QDateTime& now, int64_t offsetSecs, const QTime& t, const QTime& r) {
  switch (mode) {
    case 1:
      return now;
    case 2:
      return now.addSecs(offsetSecs);
    case 3:
      return now.addSecs(offsetSecs).addMSecs(t.msecsSinceStartOfDay() - r.msecsSinceStartOfDay());
    default: {
      const QDate day = now.time() < t ? now.date() : now.date().addDays(1);
      return QDateTime(day, t);
    }
  }
}

// An event exactly at now is not later: of 08:00, 10:00 and 14:00, now 10:00 gives 14:00 and now
// 15:00 gives 08:00. No times give an invalid QTime.
QTime ReferenceTime(const std::vector<QTime>& times, const QTime& now) {
  QTime later, earliest;
  for (const QTime& t : times) {
    if (!earliest.isValid() || t < earliest) earliest = t;
    if (t > now && (!later.isValid() || t < later)) later = t;
  }
  return later.isValid() ? later : earliest;
}

// --- TScheduleRun ---

TScheduleRun::TScheduleRun(std::unique_ptr<tSchedule> schedule, bool startedByCalendar)
    : m_schedule(std::move(schedule)), m_self(std::make_shared<TScheduleRun*>(this)) {
  tSchedule& s = *m_schedule;
  s.StartedByCalendar = m_startedByCalendar = startedByCalendar;
  // Copied out because they are still asked for after the schedule is released.
  m_scheduleId = s.ScheduleId;
  m_autoReport = s.AutoReport;
  m_autoExport = s.AutoExport;
  const QDateTime now = ClockNow();
  std::vector<QTime> times;
  for (int i = 1; i <= s.EventCount(); ++i) times.push_back(s.Event(i)->TimeOfDay());
  // Worked out once, at the first event.
  const QTime reference = ReferenceTime(times, now.time());
  for (int i = 1; i <= s.EventCount(); ++i) {
    tSchEvent& event = *s.Event(i);
    event.Status = kSchPending;
    event.Notice.clear();
    event.DueTime = DueTimeOf(s.RunMode, now, s.RunOffsetSecs, event.TimeOfDay(), reference);
    m_lines.push_back({event.RunLine(), &event, kSchPending});
  }
  // In due-time order; lines due at once by their text.
  std::stable_sort(m_lines.begin(), m_lines.end(), [](const TLine& a, const TLine& b) {
    return a.event->DueTime != b.event->DueTime ? a.event->DueTime < b.event->DueTime : a.text < b.text;
  });
  // The name is resolved once, as the export resolves it: the file deleted
  // is the file the export then writes, never one elsewhere of that name.
  m_export = ScheduleExportFile(s.FileName.trimmed().isEmpty() ? s.FileName : PollExport::ResolveExportPath(s.FileName),
                                s.AppendFile, now);
  // A schedule that exports nothing leaves the user's files alone.
  if (m_autoExport && !m_export.DeleteFirst.isEmpty() && QFile::exists(m_export.DeleteFirst))
    QFile::remove(m_export.DeleteFirst);
  m_timer.setSingleShot(true);
  QObject::connect(&m_timer, &QTimer::timeout, [this] {
    const int next = Step();
    if (next >= 0) m_timer.start(next);
  });
}

TScheduleRun::~TScheduleRun() {
  m_timer.stop();
  *m_self = nullptr;
  Release();
}

void TScheduleRun::StartTimer() {
  m_timer.start(kStartGapMs);
}

void TScheduleRun::StopTimer() {
  m_timer.stop();
}

void TScheduleRun::Changed() {
  if (OnChanged) OnChanged();
}

int TScheduleRun::Step() {
  const int count = LineCount();
  if (!Held()) return -1;
  if (m_next >= count) {
    for (const TLine& line : m_lines)
      if (line.event->Status == kSchPending || line.event->Status == kSchInProcess) return kResultWaitMs;
    Release();
    Changed();
    return -1;
  }
  TLine& line = m_lines[static_cast<size_t>(m_next)];
  tSchEvent& event = *line.event;
  const QDateTime now = ClockNow();
  if (now >= event.DueTime) {
    ++m_next;
    if (OnFirstStart) std::exchange(OnFirstStart, {})();
    // The callback holds only a weak link to the run, which the destructor nulls: a result
    // arriving after the run is gone is dropped.
    std::weak_ptr<TScheduleRun*> self = m_self;
    event.Run(m_autoReport, m_autoExport, m_scheduleId, m_startedByCalendar, m_export.FileName, m_export.Append,
              [self](tSchEvent& done, int) {
                const std::shared_ptr<TScheduleRun*> alive = self.lock();
                if (alive && *alive) (*alive)->EventDone(done);
              });
    // A refused event reports inside Run, and whoever hears OnChanged may release the schedule;
    // the event is then freed and must not be read.
    if (!Held()) return -1;
    line.text = event.RunLine();
    line.lastStatus = event.Status;
    line.reason = event.Notice;
    if (!event.Notice.isEmpty() && !m_notices.contains(event.Notice)) m_notices << event.Notice;
    Changed();
    return kStartGapMs;
  }
  const int64_t secondsLeft = now.msecsTo(event.DueTime) / 1000;
  m_countDown = CountDownText(secondsLeft);
  m_selected = m_next;
  Changed();
  return CountDownInterval(secondsLeft, now.time());
}

void TScheduleRun::EventDone(tSchEvent& event) {
  for (TLine& line : m_lines) {
    if (line.event != &event) continue;
    line.text = event.RunLine();
    line.lastStatus = event.Status;
    line.reason = event.Notice;
  }
  if (!event.Notice.isEmpty() && !m_notices.contains(event.Notice)) m_notices << event.Notice;
  Changed();
}

// The order matters: statuses and notices are saved, Detach cuts off late results, and the line
// pointers are cleared before the schedule frees its events. A second call does nothing.
void TScheduleRun::Release() {
  if (!m_schedule) return;
  for (TLine& line : m_lines) {
    line.lastStatus = line.event->Status;
    line.reason = line.event->Notice;
    line.event->Detach();
    line.event = nullptr;
  }
  try {
    m_schedule.reset();
  } catch (...) {
    // Released in any case.
  }
}

bool TScheduleRun::Finished() const {
  return !Held();
}

QString TScheduleRun::LineText(int index) const {
  return m_lines.at(static_cast<size_t>(index)).text;
}

int TScheduleRun::LineStatus(int index) const {
  const TLine& line = m_lines.at(static_cast<size_t>(index));
  return line.event ? line.event->Status : kSchPending;
}

QString TScheduleRun::LineReason(int index) const {
  const TLine& line = m_lines.at(static_cast<size_t>(index));
  return line.event ? line.event->Notice : line.reason;
}

const tSchEvent* TScheduleRun::LineEvent(int index) const {
  return m_lines.at(static_cast<size_t>(index)).event;
}

std::vector<int> TScheduleRun::FinalStatuses() const {
  std::vector<int> statuses;
  for (const TLine& line : m_lines) statuses.push_back(line.event ? line.event->Status : line.lastStatus);
  return statuses;
}

// --- TOverduePrompt ---

TOverduePrompt::TOverduePrompt(std::unique_ptr<tSchedule> schedule)
    : m_schedule(std::move(schedule)), m_scheduleId(m_schedule ? m_schedule->ScheduleId : QString()) {}

TOverduePrompt::~TOverduePrompt() = default;

// The hundredth call runs the schedule; later calls return false at once, the schedule being gone.
bool TOverduePrompt::Tick() {
  if (!m_schedule) return false;
  --m_countDown;
  if (m_countDown > 0) return true;
  m_countDown = 0;
  Run();
  return false;
}

// Moves the schedule and Settled into the run, so the prompt is done afterwards and a second call
// returns null; Settled then waits for the run's first event.
TScheduleRun* TOverduePrompt::Run() {
  if (!m_schedule) return nullptr;
  // The calendar moved the late events ahead; they run at their times.
  m_schedule->RunMode = 0;
  std::unique_ptr<TScheduleRun> run = StartScheduleRun(std::move(m_schedule), true);
  run->OnFirstStart = std::exchange(Settled, {});
  return CurrentScheduleWindows().ShowRun(std::move(run));
}

void TOverduePrompt::Refuse() {
  if (!m_schedule) return;
  m_schedule.reset();
  if (Settled) std::exchange(Settled, {})();
}
