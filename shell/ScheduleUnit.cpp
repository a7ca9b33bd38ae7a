/*
 * Keeps schedules as records of the "Sched" file and carries out their events. A schedule owns its
 * events; the functions that load, rewrite and delete find a record by its id under a shared busy
 * flag and work on copies in memory. For a run the schedule passes into a TScheduleRun, which
 * calls each event's Run: the event loads its machine and script, starts the script, merges the
 * results of its actions and reports its final status through a callback. A replaceable windows
 * object shows runs and prompts, and a headless one stands in when none is set.
 */
#include "shell/ScheduleUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cmath>
#include <vector>

#include "comm/HistoryUnit.h"
#include "comm/ScrptUnit.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/OdbUnitFile.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Waits.h"
#include "shell/ScheduleRun.h"
#include "platform/ShownDates.h"

TW_DEFINE_CLASS(tSchEvent, TComponent)
TW_DEFINE_CLASS(tSchedule, TComponent)
TW_DEFINE_ABSTRACT_CLASS(tSchedFile, TObjectFile)

namespace {

const QString kSchedFileName = QStringLiteral("Sched");
const QString kSchedIdField = QStringLiteral("SchedId");

struct TScheduleUnitState {
  std::unique_ptr<tSchedFile> file;
  bool busy = false;
  TScheduleWindows* windows = nullptr;
  std::vector<std::unique_ptr<TScheduleRun>> headlessRuns;
};

TScheduleUnitState& UnitState() {
  static TScheduleUnitState state;
  return state;
}

uint8_t CompareSchEvent(const TObject*, const TObject*) {
  return kCompareEqual;
}

std::unique_ptr<TArray> NewEventArray() {
  auto events = std::make_unique<TArray>(tSchEvent::StaticClass(), CompareSchEvent, 1, 1);
  events->SetOwnsObjects(true);
  return events;
}

// Keeps the time of day of a day count: 1.25 gives 0.25 and -0.25 gives 0.75. The result is at
// least 0 and below 1.
double DayFraction(double value) {
  const double fraction = value - std::floor(value);
  // A value a hair below a whole number of days gives 1 here: that is the
  // next midnight, so that the time reads back as it is written.
  return fraction < 1 ? fraction : 0;
}

bool FindSchedRecord(tSchedFile& file, const QString& id) {
  auto key = NewComponent<tSchedule>(nullptr);
  key->ScheduleId = id;
  return FindUndecodedRecord(file, kSchedIdField, *key);
}

// Stores Schedule over the record the file stands on.
void UpdateCurrent(tSchedFile& file, const tSchedule& schedule) {
  file.SetObject(&schedule);
  file.Update();
}

class THeadlessScheduleWindows : public TScheduleWindows {};

QString DamagedScheduleText(const QString& id, const QString& why) {
  return QStringLiteral("The stored record of the schedule \"%1\" is damaged and cannot be read (%2).").arg(id, why);
}

}  // namespace

QString SchEventStatusText(int status) {
  switch (status) {
    case kSchPending:
      return QStringLiteral("Pending");
    case kSchInProcess:
      return QStringLiteral("In Process");
    case kSchSuccessful:
      return QStringLiteral("Successfull");
    case kSchPartial:
      return QStringLiteral("Partial");
    case kSchFailed:
      return QStringLiteral("Failed");
    default:
      return QStringLiteral("UNDEFINED");
  }
}

// --- tSchEvent ---

tSchEvent::tSchEvent(TBare) : TComponent(TBare{}), m_link(std::make_shared<tSchEvent*>(this)) {}

tSchEvent::~tSchEvent() {
  if (m_link) *m_link = nullptr;
}

void tSchEvent::SetTime(double value) {
  const double fraction = DayFraction(value);
  if (fraction == m_time) return;
  m_time = fraction;
}

// Rounded to whole milliseconds: a fraction just below 1 can round to 86400000, which is no valid
// QTime, and the remainder turns it into 00:00.
QTime tSchEvent::TimeOfDay() const {
  const int ms = static_cast<int>(std::llround(m_time * 86400000.0));
  return QTime::fromMSecsSinceStartOfDay(ms % 86400000);
}

void tSchEvent::SetTimeOfDay(const QTime& time) {
  SetTime(static_cast<double>(time.msecsSinceStartOfDay()) / 86400000.0);
}

QString tSchEvent::RunLine() const {
  return ShownDate(DueTime.date()) + QStringLiteral("  ") + DueTime.time().toString(QStringLiteral("HH:mm:ss")) +
         QStringLiteral("   ") + MachineId +
         QStringLiteral("  ") + ScriptId + QStringLiteral("  ") + SchEventStatusText(Status);
}

QString tSchEvent::ListLine() const {
  return MachineId.leftJustified(20) + QLatin1Char(' ') + ScriptId.leftJustified(20) + QLatin1Char(' ') +
         TimeOfDay().toString(QStringLiteral("h:mm:ss AP"));
}

// The old link is nulled, so results of a script already started are dropped; the new one lets the
// event be run again.
void tSchEvent::Detach() {
  if (m_link) *m_link = nullptr;
  m_link = std::make_shared<tSchEvent*>(this);
  m_callback = {};
}

// Status is set before the call because the run's callback reads it from the event. The callback
// may also free the event, so neither this method nor its callers may touch it afterwards.
void tSchEvent::Finish(int status) {
  Status = static_cast<uint8_t>(status);
  if (m_callback) {
    // The callback may free this event (a run released with it).
    TDoneCallback callback = m_callback;
    callback(*this, status);
  }
}

// A refusal finishes the event as Failed within this call, while a started script reports through
// ActionDone. The callback is stored first because a refusal already needs it, and a caller must
// expect it to be called before Run returns.
void tSchEvent::Run(bool autoReport, bool autoExport, const QString& schedId, bool startedByCalendar,
                    const QString& fileName, bool append, TDoneCallback callback) {
  m_callback = std::move(callback);
  Notice.clear();
  // Nobody may be there at night: what stops this event is noted in the run
  // and in the history, and the run goes on with the next one.
  const auto refuse = [&](const QString& reason) {
    Notice = reason;
    try {
      RecordRefusedEvent(MachineId, Port, ScriptId, schedId, startedByCalendar, reason);
    } catch (const std::exception&) {
      // The run window still shows it.
    }
    Finish(kSchFailed);
  };
  std::unique_ptr<tMachine> machine;
  try {
    machine = GetMachine(MachineId);
  } catch (const std::exception& e) {
    refuse(QString::fromUtf8(e.what()));
    return;
  }
  if (!machine) {
    refuse(QStringLiteral("Machine ") + MachineId + QStringLiteral(" does not exist"));
    return;
  }
  Port = machine->CommPort();
  if (!m_script) {
    try {
      m_script = LoadScrptFor(ScriptId, MachineId);
    } catch (const std::exception& e) {
      refuse(QString::fromUtf8(e.what()));
      return;
    }
  }
  if (!m_script) {
    refuse(QStringLiteral("Script ") + ScriptId + QStringLiteral(" does not exist"));
    return;
  }
  if (Status == kSchPending) Status = kSchInProcess;
  // In Process counts as no result yet, so MergeScheduleResult takes the first action's result as
  // it is; another run of the event must not merge into the last one's result.
  ResultSoFar = kSchInProcess;
  // The script's callback may outlive the event, so it holds the weak link and not the event's
  // address.
  std::weak_ptr<tSchEvent*> link = m_link;
  m_script->Run(
      *machine, autoReport,
      [link](int32_t result, int32_t count, const QString& outcome) {
        const std::shared_ptr<tSchEvent*> alive = link.lock();
        if (alive && *alive) (*alive)->ActionDone(result, count, outcome);
      },
      autoExport, append, fileName, startedByCalendar, schedId);
}

// Successful and Failed last only while every action agrees, and Partial is final: the results
// Failed, Successful, Failed give Failed, then Partial, then Partial.
uint8_t MergeScheduleResult(uint8_t soFar, int32_t result) {
  switch (soFar) {
    case kSchSuccessful:
      return result == kSchSuccessful ? kSchSuccessful : kSchPartial;
    case kSchFailed:
      return result == kSchFailed ? kSchFailed : kSchPartial;
    case kSchPartial:
      return kSchPartial;
    default:
      return static_cast<uint8_t>(result);
  }
}

// Merges the result, adds each new outcome line to Notice once, and ends the event when Count
// reaches the script's number of actions. With three actions, counts 1 and 2 leave it in process
// and 3 finishes it. Finish has to stay the last act, as the event may be freed by it.
void tSchEvent::ActionDone(int32_t result, int32_t count, const QString& outcome) {
  ResultSoFar = MergeScheduleResult(ResultSoFar, result);
  // Why an action failed, and what the user must know of one that did not
  // (a printout written to a file): the run window shows it with the line.
  for (const QString& line : outcome.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!Notice.split(QLatin1Char('\n')).contains(line)) Notice += (Notice.isEmpty() ? QString() : QStringLiteral("\n")) + line;
  // An empty script reports once with no action counted: it has ended too.
  if (m_script && count >= m_script->ActionCount()) Finish(ResultSoFar);
}

bool tSchEvent::Maintain() {
  return CurrentScheduleWindows().MaintainSchEvent(*this);
}

// --- tSchedule ---

tSchedule::tSchedule(TBare) : TComponent(TBare{}), m_events(NewEventArray()) {}

tSchedule::~tSchedule() {
  try {
    ClearEvents();
  } catch (...) {
    // The schedule goes in any case.
  }
}

// Indexes start at 1. The pointer stays the array's and is invalid after RemoveEvent, ClearEvents
// or the end of the schedule.
tSchEvent* tSchedule::Event(int index) const {
  return static_cast<tSchEvent*>(m_events->GetItem(index));
}

void tSchedule::AddEvent(std::unique_ptr<tSchEvent> event) {
  m_events->Add(event.release());
}

void tSchedule::ClearEvents() {
  m_events->Clear();
}

// The kept events are clones in the same order, so every pointer got from Event before is invalid
// afterwards, not only the removed one's. Events after the hole move down: removing 2 of 3 leaves
// the old third as the second.
void tSchedule::RemoveEvent(int index) {
  // Rebuilt, not Delete: Delete moves the last event into the hole.
  auto kept = NewEventArray();
  for (int i = 1; i <= EventCount(); ++i) {
    if (i == index) continue;
    kept->Add(CloneObjectOf(Event(i)).release());
  }
  m_events = std::move(kept);
}

bool tSchedule::Maintain(const QStringList& ids) {
  return CurrentScheduleWindows().MaintainSchedule(*this, ids);
}

// --- records ---

void ReadSchEvent(tSchEvent& event, TObjectReader& reader) {
  event.MachineId = reader.ReadString();
  event.ScriptId = reader.ReadString();
  const double time = reader.ReadFloat();
  // A time of day that is no number (an infinity, NaN) is damage.
  if (!std::isfinite(time)) throw EReadError(QStringLiteral("Invalid property value: an event's time is no number"));
  event.m_time = DayFraction(time);
}

// Has to write the fields in the order ReadSchEvent reads them, as nothing in the record names
// them. Status, notice and due time belong to a run and are not stored.
void WriteSchEvent(const tSchEvent& event, TObjectWriter& writer) {
  writer.WriteString(event.MachineId);
  writer.WriteString(event.ScriptId);
  writer.WriteFloat(event.GetTime());
}

// The first string tells the two layouts apart: the marker means the one with file name and append
// choice; anything else is itself the schedule's id, and those two are set to empty and 0.
void ReadSchedule(tSchedule& schedule, TObjectReader& reader) {
  const QString first = reader.ReadString();
  const auto readEvents = [&] {
    std::unique_ptr<TArray> events = ReadObjectOf<TArray>(reader);
    schedule.m_events = events ? std::move(events) : NewEventArray();
    schedule.m_events->SetOwnsObjects(true);
    // Only the events of a schedule: anything else in the list (a schedule
    // nested in it) is damage.
    for (int32_t i = 1; i <= schedule.m_events->GetCount(); ++i)
      if (!schedule.m_events->GetItem(i) || !schedule.m_events->GetItem(i)->InheritsFrom(tSchEvent::StaticClass()))
        throw EInvalidObjectType();
  };
  if (first == QLatin1StringView(kScheduleMarker)) {
    schedule.ScheduleId = reader.ReadString();
    schedule.FileName = reader.ReadString();
    schedule.AppendFile = reader.ReadInteger();
    schedule.AutoExport = reader.ReadBoolean();
    schedule.AutoReport = reader.ReadBoolean();
    readEvents();
    schedule.ExportProcId = reader.ReadString();
    return;
  }
  // Written before the export file was kept.
  schedule.ScheduleId = first;
  schedule.FileName.clear();
  schedule.AppendFile = 0;
  schedule.AutoExport = reader.ReadBoolean();
  schedule.AutoReport = reader.ReadBoolean();
  readEvents();
  schedule.ExportProcId = reader.ReadString();
}

// Writes only the marked layout, so a record of the other one changes over when it is next stored.
// RunMode and RunOffsetSecs are not written, so they do not survive a reload.
void WriteSchedule(const tSchedule& schedule, TObjectWriter& writer) {
  writer.WriteString(QLatin1StringView(kScheduleMarker));
  writer.WriteString(schedule.ScheduleId);
  writer.WriteString(schedule.FileName);
  writer.WriteInteger(schedule.AppendFile);
  writer.WriteBoolean(schedule.AutoExport);
  writer.WriteBoolean(schedule.AutoReport);
  WriteObject(writer, &schedule.Events());
  writer.WriteString(schedule.ExportProcId);
}

// --- the file ---

tSchedFile::tSchedFile(TObjectDatabase& database) : TObjectFile(database, tSchedule::StaticClass(), kSchedFileName) {}

// The id is the only field defined beside the stored object, so that a record can be found and
// named without decoding it.
void tSchedFile::ObjectToFields(const TObject& object) {
  FieldByName(kSchedIdField).SetAsString(static_cast<const tSchedule&>(object).ScheduleId);
}

void tSchedFile::FieldsToObject(TObject& object) {
  static_cast<tSchedule&>(object).ScheduleId = FieldByName(kSchedIdField).GetAsString();
}

void tSchedFile::DefineFields() {
  AddField(kSchedIdField, TOdbFieldType::String, 32);
}

void tSchedFile::DefineIndexes() {
  AddIndex(kSchedIdField, kOdbIndexPrimaryUnique, {kSchedIdField});
}

void OpenSchedFile() {
  OpenUnitFile(UnitState().file, FinalizeScheduleUnit);
}

tSchedFile* SchedFile() {
  return UnitState().file.get();
}

bool& SchedBusyFlag() {
  return UnitState().busy;
}

// Returns null when no record has the id, and throws ESchedDamaged when one has it but cannot be
// decoded.
std::unique_ptr<tSchedule> LoadStoredSchedule(const QString& scheduleId) {
  TScheduleUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenSchedFile();
  tSchedFile& file = *state.file;
  std::unique_ptr<tSchedule> schedule;
  QString damage;
  if (FindSchedRecord(file, scheduleId)) {
    try {
      schedule = DecodeStoredObject<tSchedule>(file.RecordData());
    } catch (const std::exception& e) {
      // Noted and not thrown at once, so that the file's object is cleared on this path too.
      damage = DamagedScheduleText(scheduleId, QString::fromUtf8(e.what()));
    }
  }
  file.SetObject(nullptr);
  if (!damage.isEmpty()) throw ESchedDamaged(damage);
  return schedule;
}

// Folds a damaged record into the null of a missing one; a caller that must tell them apart uses
// LoadStoredSchedule. Other errors still pass through.
std::unique_ptr<tSchedule> LoadSchedule(const QString& scheduleId) {
  try {
    return LoadStoredSchedule(scheduleId);
  } catch (const ESchedDamaged&) {
    return nullptr;
  }
}

// Besides listing the ids, this deletes stored events whose machine or script is gone, and whole
// schedules that have no event left. List is cleared first, while the messages are added to what
// unreadableOut already holds; with a null unreadableOut they come up as a warning instead.
void ListSchedules(QStringList& list, QStringList* unreadableOut) {
  TScheduleUnitState& state = UnitState();
  QStringList unreadable;
  const auto tell = [&unreadable](const QString& what) {
    if (!unreadable.contains(what)) unreadable << what;
  };
  {
    std::unique_ptr<TEcrWaitWindow> notice =
        CurrentEcrDialogs().ShowWaitMessage(QStringLiteral("Loading Schedules..."));
    TBusyFlagHold hold(state.busy);
    OpenSchedFile();
    tSchedFile& file = *state.file;
    list.clear();
    file.SetIndexName(kSchedIdField);
    bool found = file.FirstRecord();
    while (found) {
      ProcessMessages();
      ProcessMessages();
      const QString id = file.FieldByName(kSchedIdField).GetAsString();
      std::unique_ptr<tSchedule> schedule;
      try {
        schedule = DecodeStoredObject<tSchedule>(file.RecordData());
      } catch (const std::exception& e) {
        tell(DamagedScheduleText(id, QString::fromUtf8(e.what())));
        if (!list.contains(id)) list << id;
        found = file.NextRecord();
        continue;
      }
      // Only what is really gone drops an event: a record that cannot be
      // read now may well be mended, and the event would be lost for good.
      bool dropped = false;
      // Goes from the last event down, so a removal shifts only events already looked at.
      for (int i = schedule->EventCount(); i >= 1; --i) {
        const tSchEvent& event = *schedule->Event(i);
        bool gone = false;
        try {
          gone = !GetMachine(event.MachineId);
          if (!gone) gone = !LoadScrptFor(event.ScriptId, event.MachineId);
        } catch (const std::exception& e) {
          tell(QString::fromUtf8(e.what()));
          gone = false;
        }
        if (gone) {
          schedule->RemoveEvent(i);
          dropped = true;
        }
      }
      if (list.contains(id)) {
        found = file.NextRecord();
        continue;
      }
      // Also true of a schedule stored without events. With two events of one deleted machine, 2
      // and then 1 are removed, the record goes and the id is not listed.
      if (schedule->EventCount() == 0) {
        file.SetObject(schedule.get());
        file.Delete();
        file.SetObject(nullptr);
        // The file stands on the record that followed, when there is one.
        found = file.FirstRecord();
        while (found && list.contains(file.FieldByName(kSchedIdField).GetAsString())) found = file.NextRecord();
        continue;
      }
      if (dropped) UpdateCurrent(file, *schedule);
      list << id;
      found = file.NextRecord();
    }
    file.SetObject(nullptr);
  }
  if (unreadableOut) {
    *unreadableOut << unreadable;
    return;
  }
  if (!unreadable.isEmpty())
    CurrentMessages().Warning(QStringLiteral("These could not be read; the schedules that use them were kept as "
                                             "they are:\n") +
                              unreadable.join(QLatin1Char('\n')));
}

void InsertSchedule(const tSchedule& schedule) {
  TScheduleUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenSchedFile();
  WriteThroughFile(*state.file, schedule, &TObjectFile::Insert);
}

// StoredId finds the record, while Schedule may bear another id, so this can also rename a
// schedule. False means no record had StoredId and nothing was written.
bool RewriteSchedule(const tSchedule& schedule, const QString& storedId) {
  TScheduleUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenSchedFile();
  tSchedFile& file = *state.file;
  if (!FindSchedRecord(file, storedId)) return false;
  WriteThroughFile(file, schedule, &TObjectFile::Update);
  return true;
}

void DeleteSchedule(const QString& scheduleId) {
  TScheduleUnitState& state = UnitState();
  TBusyFlagHold hold(state.busy);
  OpenSchedFile();
  tSchedFile& file = *state.file;
  if (FindSchedRecord(file, scheduleId)) file.Delete();
  file.SetObject(nullptr);
}

// An event goes when either id given matches it; an empty id matches nothing, so each deletion
// listener can pass just one. The ids are collected first because the second pass changes the file
// it would be walking. Schedules that cannot be decoded are passed over and stay as they are.
void RemoveScheduleEventsOf(const QString& machineId, const QString& scriptId) {
  TScheduleUnitState& state = UnitState();
  QStringList ids;
  {
    TBusyFlagHold hold(state.busy);
    OpenSchedFile();
    tSchedFile& file = *state.file;
    file.SetIndexName(kSchedIdField);
    for (bool found = file.FirstRecord(); found; found = file.NextRecord())
      ids << file.FieldByName(kSchedIdField).GetAsString();
    file.SetObject(nullptr);
  }
  for (const QString& id : ids) {
    std::unique_ptr<tSchedule> schedule = LoadSchedule(id);
    if (!schedule) continue;
    bool dropped = false;
    for (int i = schedule->EventCount(); i >= 1; --i) {
      const tSchEvent& event = *schedule->Event(i);
      if ((!machineId.isEmpty() && event.MachineId == machineId) ||
          (!scriptId.isEmpty() && event.ScriptId == scriptId)) {
        schedule->RemoveEvent(i);
        dropped = true;
      }
    }
    if (!dropped) continue;
    if (schedule->EventCount() == 0)
      DeleteSchedule(id);
    else
      RewriteSchedule(*schedule, id);
  }
}

// Only works out names; the run deletes DeleteFirst, and only when it exports. Choice 1 appends
// and deletes nothing, 2 puts the date and time before the suffix, and any other value writes the
// plain name afresh. With 2 it is still the plain-named file that is deleted.
TScheduleExportFile ScheduleExportFile(const QString& fileName, int appendFile, const QDateTime& now) {
  TScheduleExportFile file;
  file.FileName = fileName;
  switch (appendFile) {
    case 1:
      file.Append = true;
      break;
    case 2: {
      const QFileInfo info(fileName);
      const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
      const QString base = fileName.left(fileName.size() - suffix.size());
      const QDate d = now.date();
      const QTime t = now.time();
      // The order is month-day-year and the numbers are not padded; the time has dots, as Windows
      // file names cannot hold a colon. For polls.txt at 07:08:09 the name ends in " 7.8.9.txt".
      file.FileName = QStringLiteral("%1 %2-%3-%4 %5.%6.%7%8")
                          .arg(base)
                          .arg(d.month())
                          .arg(d.day())
                          .arg(d.year())
                          .arg(t.hour())
                          .arg(t.minute())
                          .arg(t.second())
                          .arg(suffix);
      file.DeleteFirst = fileName;
      break;
    }
    default:
      file.DeleteFirst = fileName;
  }
  return file;
}

// The first step comes later, from the event loop, so the caller can still set the run's callbacks
// or hand it to a window. A null schedule gives a null run.
std::unique_ptr<TScheduleRun> StartScheduleRun(std::unique_ptr<tSchedule> schedule, bool startedByCalendar) {
  if (!schedule) return nullptr;
  auto run = std::make_unique<TScheduleRun>(std::move(schedule), startedByCalendar);
  run->StartTimer();
  return run;
}

TScheduleRun* RunSchedule(std::unique_ptr<tSchedule> schedule, bool startedByCalendar) {
  if (!schedule) return nullptr;
  return CurrentScheduleWindows().ShowRun(StartScheduleRun(std::move(schedule), startedByCalendar));
}

// --- the windows ---

std::unique_ptr<tSchedule> TScheduleWindows::SelectSchedule(int mode) {
  QStringList ids;
  ListSchedules(ids);
  const int chosen = CurrentMessages().Choose(QStringLiteral("Schedule List"), QStringLiteral("Schedule"), ids, 0);
  // Any mode but 0 only shows the list. With mode 0, null means that nothing was chosen or that
  // the chosen schedule could not be loaded.
  if (mode != 0 || chosen < 0 || chosen >= ids.size()) return nullptr;
  return LoadSchedule(ids.at(chosen));
}

bool TScheduleWindows::MaintainSchedule(tSchedule&, const QStringList&) {
  return false;
}

bool TScheduleWindows::MaintainSchEvent(tSchEvent&) {
  return false;
}

// Keeps the run alive so that its timer can go on. Finished runs stay too, until
// FinalizeScheduleUnit clears them, and the returned pointer is good until then.
TScheduleRun* TScheduleWindows::ShowRun(std::unique_ptr<TScheduleRun> run) {
  TScheduleRun* kept = run.get();
  UnitState().headlessRuns.push_back(std::move(run));
  return kept;
}

void TScheduleWindows::ShowOverdue(std::unique_ptr<TOverduePrompt> prompt) {
  // Nobody to refuse it: it runs as the prompt would after its count-down.
  prompt->Run();
}

TScheduleWindows& CurrentScheduleWindows() {
  static THeadlessScheduleWindows headless;
  TScheduleWindows* windows = UnitState().windows;
  return windows ? *windows : headless;
}

TScheduleWindows* SetScheduleWindows(TScheduleWindows* windows) {
  TScheduleWindows* previous = UnitState().windows;
  UnitState().windows = windows;
  return previous;
}

// The hold covers only the opening and ends before the choice, where ListSchedules and
// LoadSchedule take it themselves.
std::unique_ptr<tSchedule> SelectSchedule(int mode) {
  {
    TBusyFlagHold hold(UnitState().busy);
    OpenSchedFile();
  }
  return CurrentScheduleWindows().SelectSchedule(mode);
}

void ShowOverdueSchedule(std::unique_ptr<tSchedule> schedule) {
  CurrentScheduleWindows().ShowOverdue(std::make_unique<TOverduePrompt>(std::move(schedule)));
}

int HeadlessScheduleRuns() {
  return static_cast<int>(UnitState().headlessRuns.size());
}

// The runs go first: their destructors stop the timers, so none of them can start an event once
// the file is closed.
void FinalizeScheduleUnit() {
  TScheduleUnitState& state = UnitState();
  state.headlessRuns.clear();
  CloseUnitFile(state.file);
}

// Calls after a completed one do nothing, so the deletion listeners are not added twice. Each
// listener passes an empty string for the id that is not its concern.
void RegisterScheduleUnit() {
  static bool registered = false;
  if (registered) return;
  RegisterScrptUnit();
  RegisterMachineUnit();
  RegisterOdbLibrary();
  RegisterCompareFunc(QStringLiteral("CompareSchEvent"), CompareSchEvent);
  RegisterStreamableClass<tSchEvent>(ReadSchEvent, WriteSchEvent);
  RegisterStreamableClass<tSchedule>(ReadSchedule, WriteSchedule);
  AddMachineDeletedListener([](const QString& machineId) { RemoveScheduleEventsOf(machineId, QString()); });
  AddScrptDeletedListener([](const QString& scriptId) { RemoveScheduleEventsOf(QString(), scriptId); });
  registered = true;
}
