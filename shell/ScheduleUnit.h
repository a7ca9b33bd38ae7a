#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/Component.h"
#include "framework/ObjArray.h"
#include "framework/Odb.h"
#include "platform/Exception.h"

class tScrpt;
class TObjectReader;
class TObjectWriter;
class TOverduePrompt;
class TScheduleRun;

// A stored schedule record that does not read back as a schedule.
TW_EXCEPTION_CLASS(ESchedDamaged, Exception)

// The statuses of a schedule event in a run.
enum : uint8_t { kSchPending = 0, kSchInProcess = 1, kSchSuccessful = 2, kSchPartial = 3, kSchFailed = 4 };

// "Pending", "In Process", "Successfull", "Partial", "Failed"; "UNDEFINED" else.
QString SchEventStatusText(int status);

// The result of a script's actions so far with one more action's result
// merged in (1 being the start): all alike stays, a mix is Partial.
uint8_t MergeScheduleResult(uint8_t soFar, int32_t result);

// The marker at the head of every schedule record written since the export
// file's name and handling were kept.
inline constexpr const char* kScheduleMarker = "VERSION2(9-27-2001)";

// One event of a schedule: a script run on a machine at a time of day.
class tSchEvent : public TComponent {
  TW_DECLARE_CLASS(tSchEvent)

public:
  explicit tSchEvent(TBare);
  ~tSchEvent() override;

  QString MachineId;
  QString ScriptId;
  // The time of day as a fraction of a day.
  double GetTime() const { return m_time; }
  // Keeps only the fraction of a day of Value.
  void SetTime(double value);
  QTime TimeOfDay() const;
  void SetTimeOfDay(const QTime& time);

  // Not stored: the current run's.
  QDateTime DueTime;
  uint8_t Status = kSchPending;
  uint8_t ResultSoFar = kSchPending;
  QString Port;
  // Why the event ended without running (its machine or script is missing or
  // cannot be read), why its actions failed, and what the user must read of
  // those that did not: one a line; shown by the run window.
  QString Notice;
  tScrpt* Script() const { return m_script.get(); }

  // "9/27/2001  14:05:09   MACHINE  SCRIPT  Pending": the due time in the
  // form every window shows dates in.
  QString RunLine() const;
  // The machine and script ids padded to 20, then the time of day.
  QString ListLine() const;

  // Told once, with the final status, when the event of a run has ended.
  using TDoneCallback = std::function<void(tSchEvent& event, int status)>;

  // Queues the event's script on its machine (see tScrpt::Run). A machine or
  // script that is gone, or cannot be read, ends the event Failed at once:
  // the reason goes to Notice and to the history, Callback is told, and
  // nothing waits on a box.
  void Run(bool autoReport, bool autoExport, const QString& schedId, bool startedByCalendar, const QString& fileName,
           bool append, TDoneCallback callback);
  // The script's result callback: merges the result of one action and
  // keeps what it has to tell in Notice; once Count reaches the script's
  // number of actions, Status takes the merged result and the done callback
  // is told.
  void ActionDone(int32_t result, int32_t count, const QString& outcome = QString());
  // Results of this event's queued actions that arrive later touch nothing.
  void Detach();

  // The event editor; true when accepted.
  bool Maintain();

private:
  friend void ReadSchEvent(tSchEvent& event, TObjectReader& reader);
  void Finish(int status);

  double m_time = 0;
  std::unique_ptr<tScrpt> m_script;
  TDoneCallback m_callback;
  // The queued actions report through a weak handle of this: once it is
  // reset (Detach, or the event is freed) their results go nowhere.
  std::shared_ptr<tSchEvent*> m_link;
};

// A named list of events with the export options of every poll of its runs.
class tSchedule : public TComponent {
  TW_DECLARE_CLASS(tSchedule)

public:
  explicit tSchedule(TBare);
  ~tSchedule() override;

  QString ScheduleId;
  bool AutoExport = false;
  bool AutoReport = false;
  // 0 overwrite, 1 append, 2 a new file per run with the date and time in its name.
  int32_t AppendFile = 0;
  QString FileName;
  QString ExportProcId;

  // Not stored. 0 as scheduled, 1 as a list now, 2 as a list after the
  // offset, 3 with the scheduled intervals after the offset.
  int RunMode = 0;
  int64_t RunOffsetSecs = 0;
  bool StartedByCalendar = false;

  TArray& Events() const { return *m_events; }
  int EventCount() const { return m_events->GetCount(); }
  // Index from 1.
  // Index runs from 1 to EventCount(), as in every container of the store.
  tSchEvent* Event(int index) const;
  void AddEvent(std::unique_ptr<tSchEvent> event);
  void ClearEvents();
  // Takes the events out (index from 1), the others keep their order.
  void RemoveEvent(int index);

  // The schedule editor; Ids the ids in use. True when accepted.
  bool Maintain(const QStringList& ids);

private:
  friend void ReadSchedule(tSchedule& schedule, TObjectReader& reader);
  std::unique_ptr<TArray> m_events;
};

void ReadSchEvent(tSchEvent& event, TObjectReader& reader);
void WriteSchEvent(const tSchEvent& event, TObjectWriter& writer);
// Reads the marker form and the older form (no marker: no file name, append 0).
void ReadSchedule(tSchedule& schedule, TObjectReader& reader);
// Always the marker form.
void WriteSchedule(const tSchedule& schedule, TObjectWriter& writer);

// The object file "Sched": key field "SchedId" (string, 32), primary unique index "SchedId".
class tSchedFile : public TObjectFile {
  TW_DECLARE_CLASS(tSchedFile)

public:
  explicit tSchedFile(TObjectDatabase& database);
  void ObjectToFields(const TObject& object) override;
  void FieldsToObject(TObject& object) override;
  void DefineFields() override;
  void DefineIndexes() override;
};

void OpenSchedFile();
tSchedFile* SchedFile();
bool& SchedBusyFlag();

// A copy of the stored schedule, or nullptr (also for a record that cannot be read).
std::unique_ptr<tSchedule> LoadSchedule(const QString& scheduleId);
// A copy of the stored schedule, or nullptr when none of that id is stored;
// ESchedDamaged, naming it and saying why, for a record that cannot be read.
std::unique_ptr<tSchedule> LoadStoredSchedule(const QString& scheduleId);
// Replaces List by the ids of every stored schedule in id order, cleaning the
// file on the way: an event whose machine, or whose script, is no longer
// stored is dropped, and a schedule left without events is deleted. A machine,
// script or schedule that is stored but cannot be read keeps everything;
// what could not be read is told once, at the end, in one box, or, with
// Unreadable given (a caller with nobody to answer a box), added there.
void ListSchedules(QStringList& list, QStringList* unreadable = nullptr);
void InsertSchedule(const tSchedule& schedule);
// Over the record of StoredId; false, nothing written, when there is none.
bool RewriteSchedule(const tSchedule& schedule, const QString& storedId);
void DeleteSchedule(const QString& scheduleId);
// Drops from every stored schedule the events of the machine (MachineId not
// empty) or of the script (ScriptId not empty), deleting schedules left
// without events. The machine and script deletes call it.
void RemoveScheduleEventsOf(const QString& machineId, const QString& scriptId);

// The export file of one run, by AppendFile: the name the polls are exported
// to, whether they append to it, and the file to delete before the run
// (empty for none).
struct TScheduleExportFile {
  QString FileName;
  bool Append = false;
  QString DeleteFirst;
};
// "polls.txt" at 14:05:09 on 27 September 2001 with AppendFile 2 gives
// "polls 9-27-2001 14.5.9.txt".
TScheduleExportFile ScheduleExportFile(const QString& fileName, int appendFile, const QDateTime& now);

// Starts a run of the schedule (owned from now on by the run) without
// showing it: the run's own timer drives it while the event loop runs.
std::unique_ptr<TScheduleRun> StartScheduleRun(std::unique_ptr<tSchedule> schedule, bool startedByCalendar);
// tSchedule.Run: starts the run and hands it to its run window (headless,
// the run is kept and driven without one). The run, which lives until its
// window closes.
TScheduleRun* RunSchedule(std::unique_ptr<tSchedule> schedule, bool startedByCalendar);

// The schedule windows as a seam; the program installs them (shell/forms).
// Headless: the list is one Choose (run mode 0), the editors answer false,
// a run is kept without a window, and the overdue prompt runs the schedule.
class TScheduleWindows {
public:
  virtual ~TScheduleWindows() = default;
  virtual std::unique_ptr<tSchedule> SelectSchedule(int mode);
  virtual bool MaintainSchedule(tSchedule& schedule, const QStringList& ids);
  virtual bool MaintainSchEvent(tSchEvent& event);
  virtual TScheduleRun* ShowRun(std::unique_ptr<TScheduleRun> run);
  virtual void ShowOverdue(std::unique_ptr<TOverduePrompt> prompt);
};
TScheduleWindows& CurrentScheduleWindows();
TScheduleWindows* SetScheduleWindows(TScheduleWindows* windows);

// The schedule list: mode 0 selects (with its run mode), 1 maintains.
std::unique_ptr<tSchedule> SelectSchedule(int mode);
// The overdue prompt for a schedule the calendar found late (see TOverduePrompt).
void ShowOverdueSchedule(std::unique_ptr<tSchedule> schedule);

// The runs kept without a window, and their release (the end of the run, or a test).
int HeadlessScheduleRuns();
void FinalizeScheduleUnit();

// Registers the two classes and "CompareSchEvent", and lets the machine and
// script deletes drop their schedule events; does nothing the second time.
void RegisterScheduleUnit();
