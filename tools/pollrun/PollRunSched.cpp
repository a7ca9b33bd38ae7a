/*
 * Builds scripts and schedules from the command line, stores them, and runs stored ones to their
 * end without a window. Adding checks each name against what is stored before inserting anything.
 * Running first settles what an ended run left behind, then queues its own events, pumps messages
 * until the sessions are over and only then judges the results. Names that are not found and wrong
 * options throw TUsage; a damaged schedule record is told as a status and answered with 1.
 */
#include "tools/pollrun/PollRunSched.h"

#include <QTime>
#include <algorithm>
#include <memory>

#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "comm/ScrptUnit.h"
#include "comm/UnstoredAnswers.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/Waits.h"
#include "shell/ScheduleRun.h"
#include "shell/ScheduleUnit.h"
#include "tools/pollrun/PollRun.h"
#include "tools/pollrun/PollRunArgs.h"

namespace {

bool Is(const QString& text, const char* word) {
  return text == QLatin1StringView(word);
}

// The caller owns the machine. An unknown id is treated as a wrong command line, so no caller has
// to test for null.
std::unique_ptr<tMachine> StoredMachine(const QString& id) {
  OpenMachineFile();
  std::unique_ptr<tMachine> machine = GetMachine(id);
  if (!machine) throw TUsage{QStringLiteral("no machine ") + id};
  return machine;
}

// As the program's start does: answers an ended run acknowledged but did not
// store are stored, and what it left pending is failed, never run unasked.
void StartUp(QTextStream& out) {
  // Must run before the command queues events of its own, since FailAllPending would fail those as
  // well. Recovery comes first, and each recovered answer is told in a line.
  for (const TRecoveredAnswer& answer : RecoverUnstoredAnswers()) out << answer.Message << '\n';
  History().FailAllPending();
}

// Both counts must be zero: a session that was released but is not gone yet still counts as
// running.
bool SessionsOver() {
  return ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0;
}

void WaitForSessions() {
  WaitForPollRunSessions();
}

// Knows two outcomes only: whatever is not kEventSucceeded reads as failed.
QString ResultText(int32_t result) {
  return tHistory::StatusText(result == kEventSucceeded ? kHisSuccessful : kHisFailed);
}

// Actions are added in the order of the options, which becomes the order they run in. The script
// is inserted as the last step, so a wrong option anywhere leaves nothing stored.
int AddScript(TArgs& args, QTextStream& out) {
  const QString name = args.Next("script name");
  if (name.isEmpty() || name.size() > 32) throw TUsage{"a script name has 1 to 32 characters"};
  if (!OpenObjectDatabase()) return 1;
  // The script is made with the machine's model, so it is declared after the machine and destroyed
  // before it.
  std::unique_ptr<tMachine> machine;
  std::unique_ptr<tScrpt> script;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    if (Is(option, "--machine")) {
      if (machine) throw TUsage{"one --machine only"};
      machine = StoredMachine(args.Next("machine id"));
      script = tScrpt::New(nullptr, machine->GetEcr());
      script->ScrptID = name;
      continue;
    }
    // Reports and programs are looked up by name in the machine's model, so the model has to be
    // known before the first action.
    if (!machine) throw TUsage{"--machine comes before the actions"};
    tEcr* model = machine->GetEcr();
    if (Is(option, "--poll")) {
      const QString report = args.Next("report");
      // The action adopts this copy of the report, so the options set on it here and by a later
      // --mode belong to this action and leave the model's report alone.
      std::unique_ptr<tEcrRpt> rpt = model->CopyRptByName(report);
      if (!rpt) throw TUsage{QStringLiteral("the model has no report ") + report};
      rpt->SetIntOpt(TdmCommTec::RptOptTermMask, 2);
      std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), model);
      static_cast<tActnRpt&>(*action).AdoptRpt(std::move(rpt));
      script->AddAction(std::move(action));
    } else if (Is(option, "--mode")) {
      const QString mode = args.Next("mode").toLower();
      if (!Is(mode, "x") && !Is(mode, "z")) throw TUsage{"--mode is x or z"};
      // Actions count from 1, so the one at ActionCount() is the last added. The cast gives null
      // for a send or a receive, and an empty script is not asked at all; both end in the usage
      // error below.
      auto* last = script->ActionCount() ? dynamic_cast<tActnRpt*>(script->Action(script->ActionCount())) : nullptr;
      if (!last) throw TUsage{"--mode follows a --poll"};
      last->Rpt()->SetIntOpt(TdmCommTec::RptOptMode, Is(mode, "z") ? 1 : 0);
    } else if (Is(option, "--send") || Is(option, "--receive")) {
      const QString program = args.Next("program");
      std::unique_ptr<tEcrPrg> prg = model->CopyPrgByName(program);
      if (!prg) throw TUsage{QStringLiteral("the model has no program ") + program};
      std::unique_ptr<tActn> action = NewActnOf(
          Is(option, "--send") ? tActnPrgSnd::StaticClass() : tActnPrgRec::StaticClass(), machine.get(), model);
      static_cast<tActnPrgBase&>(*action).SetPrg(*prg);
      script->AddAction(std::move(action));
    } else {
      throw TUsage{QStringLiteral("unknown option ") + option};
    }
  }
  if (!script) throw TUsage{"--machine is needed"};
  if (script->ActionCount() == 0) throw TUsage{"a script needs --poll, --send or --receive"};
  // A name already in use for this machine is refused, so adding never replaces a stored script.
  if (LoadScrptFor(name, machine->MachineId())) throw TUsage{QStringLiteral("a script ") + name + " is stored already"};
  InsertScrpt(*script);
  out << "script " << name << " with " << script->ActionCount() << " actions\n";
  return 0;
}

int RunScript(TArgs& args, QTextStream& out) {
  const QString name = args.Next("script name");
  const QString id = args.Next("machine id");
  if (!args.AtEnd()) throw TUsage{QStringLiteral("unknown option ") + args.Next("option")};
  if (!OpenObjectDatabase()) return 1;
  std::unique_ptr<tMachine> machine = StoredMachine(id);
  std::unique_ptr<tScrpt> script = LoadScrptFor(name, id);
  if (!script) throw TUsage{QStringLiteral("no script ") + name};
  // Comes after the machine and the script are found, so a mistyped name does not fail events left
  // pending.
  StartUp(out);
  uint8_t merged = kSchInProcess;
  int reported = 0;
  // The queue runs one port's events in order: they end in action order.
  script->Run(
      *machine, false,
      [&](int32_t result, int32_t count, const QString&) {
        // Keeps the highest count told so far, not the number of calls. A call with count 0 still
        // has its result merged but prints no line.
        reported = std::max(reported, static_cast<int>(count));
        merged = MergeScheduleResult(merged, result);
        if (count > 0) out << "status: " << ResultText(result) << '\n';
      },
      false, false, QString(), false, QStringLiteral("User"));
  // The callback above writes to locals of this function, and results come in while the sessions
  // run, so merged and reported may be read only after this wait.
  WaitForSessions();
  // An action that never reported must not pass as success: with three actions and a highest count
  // of 2, a failure is merged in although both results were good.
  if (reported < script->ActionCount()) merged = MergeScheduleResult(merged, kEventFailed);
  out << "result: " << SchEventStatusText(merged) << '\n';
  return merged == kSchSuccessful ? 0 : 1;
}

// Takes hours 0 to 23, so 7:05 passes and 24:00 is refused.
QTime TimeArg(const QString& text, const char* what) {
  const QTime time = QTime::fromString(text, QStringLiteral("H:mm"));
  if (!time.isValid()) throw TUsage{QLatin1StringView(what) + QStringLiteral(" is HH:MM: ") + text};
  return time;
}

int AddSchedule(TArgs& args, QTextStream& out) {
  const QString name = args.Next("schedule name");
  if (name.isEmpty() || name.size() > 32) throw TUsage{"a schedule name has 1 to 32 characters"};
  auto schedule = NewComponent<tSchedule>(nullptr);
  schedule->ScheduleId = name;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    if (Is(option, "--event")) {
      const QStringList parts = args.Next("event").split(QLatin1Char(','));
      // "07:30,12,DAY" gives the time, machine 12 and script DAY. Exactly three parts are needed,
      // so an id with a comma in it cannot be given.
      if (parts.size() != 3) throw TUsage{"--event is HH:MM,MACHINE,SCRIPT"};
      auto event = NewComponent<tSchEvent>(nullptr);
      event->SetTimeOfDay(TimeArg(parts[0], "the event's time"));
      event->MachineId = parts[1];
      event->ScriptId = parts[2];
      schedule->AddEvent(std::move(event));
    } else if (Is(option, "--auto-export")) {
      schedule->AutoExport = true;
      schedule->FileName = args.Next("export file");
    } else if (Is(option, "--append")) {
      const int append = args.NextInt("append");
      if (append < 0 || append > 2) throw TUsage{"--append is 0, 1 or 2"};
      schedule->AppendFile = append;
    } else if (Is(option, "--auto-report")) {
      schedule->AutoReport = true;
    } else {
      throw TUsage{QStringLiteral("unknown option ") + option};
    }
  }
  if (schedule->EventCount() == 0) throw TUsage{"a schedule needs an --event"};
  if (!OpenObjectDatabase()) return 1;
  // Events count from 1. Each must name a stored machine and a script stored for it; the machine
  // is loaded for this check alone and dropped at once. This runs before the insert, so a schedule
  // with an unknown name is not stored.
  for (int i = 1; i <= schedule->EventCount(); ++i) {
    const tSchEvent& event = *schedule->Event(i);
    StoredMachine(event.MachineId);
    if (!LoadScrptFor(event.ScriptId, event.MachineId)) throw TUsage{QStringLiteral("no script ") + event.ScriptId};
  }
  // A record that is there but cannot be read still occupies the name. The TUsage thrown inside
  // passes this catch, which takes damaged records only.
  try {
    if (LoadStoredSchedule(name)) throw TUsage{QStringLiteral("a schedule ") + name + " is stored already"};
  } catch (const ESchedDamaged& e) {
    out << "status: A schedule " << name << " is stored already: " << e.Message() << '\n'
        << "pollrun schedule delete " << name << " deletes it.\n";
    return 1;
  }
  InsertSchedule(*schedule);
  out << "schedule " << name << " with " << schedule->EventCount() << " events\n";
  return 0;
}

int RunScheduleNamed(TArgs& args, QTextStream& out) {
  const QString name = args.Next("schedule name");
  int mode = 0;
  int64_t offset = 0;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    if (Is(option, "--mode")) {
      mode = args.NextInt("mode");
      if (mode < 0 || mode > 3) throw TUsage{"--mode is 0, 1, 2 or 3"};
    } else if (Is(option, "--offset")) {
      // The offset is held in seconds: 01:30 is 5400000 milliseconds and becomes 5400.
      offset = TimeArg(args.Next("offset"), "--offset").msecsSinceStartOfDay() / 1000;
    } else {
      throw TUsage{QStringLiteral("unknown option ") + option};
    }
  }
  if (!OpenObjectDatabase()) return 1;
  std::unique_ptr<tSchedule> schedule;
  try {
    schedule = LoadStoredSchedule(name);
  } catch (const ESchedDamaged& e) {
    out << "status: " << e.Message() << '\n' << "pollrun schedule delete " << name << " deletes it.\n";
    return 1;
  }
  if (!schedule) throw TUsage{QStringLiteral("no schedule ") + name};
  // Set before the schedule is moved into the run below; afterwards this pointer is empty.
  schedule->RunMode = mode;
  schedule->RunOffsetSecs = offset;
  StartUp(out);
  // The window's steps, taken here: a step is cheap and a look too early
  // changes nothing, so the waits are cut short to end soon after the last
  // result.
  TScheduleRun run(std::move(schedule), false);
  int idle = 0;
  for (;;) {
    // A negative answer means the run is finished; otherwise it is the wait until the next step,
    // cut to at most 50 milliseconds.
    const int next = run.Step();
    if (next < 0) break;
    // Every event started, no session left and nothing queued: a result
    // that has not come by now never will (an event left for a later retry).
    const bool stalled = run.NextIndex() >= run.LineCount() && SessionsOver() && History().PendingIds().isEmpty();
    // One look that is not stalled starts the count again. The loop gives up at the 101st stalled
    // look in a row, after 100 waits of up to 50 milliseconds, about five seconds, which leaves a
    // late result time to arrive.
    idle = stalled ? idle + 1 : 0;
    if (idle > 100) break;
    WaitWithMessages(std::min(next, 50));
  }
  // The loop may end while sessions are still closing, so the final statuses are read after this
  // wait.
  WaitForSessions();
  const std::vector<int> statuses = run.FinalStatuses();
  for (int i = 0; i < run.LineCount(); ++i) out << "event: " << run.LineText(i) << '\n';
  for (const QString& notice : run.Notices()) out << "notice: " << notice << '\n';
  // One event that ended in anything but success makes the whole command answer 1.
  const bool all = std::all_of(statuses.begin(), statuses.end(), [](int s) { return s == kSchSuccessful; });
  return all ? 0 : 1;
}

// Deletes a stored schedule, also one whose record cannot be read.
int DeleteScheduleNamed(TArgs& args, QTextStream& out) {
  const QString name = args.Next("schedule name");
  if (!args.AtEnd()) throw TUsage{QStringLiteral("unknown option ") + args.Next("option")};
  if (!OpenObjectDatabase()) return 1;
  bool stored = false;
  try {
    // Loaded only to learn whether the name exists. Damage proves that a record is there, and
    // deleting goes by name, so the record need not be readable.
    stored = LoadStoredSchedule(name) != nullptr;
  } catch (const ESchedDamaged&) {
    stored = true;
  }
  if (!stored) throw TUsage{QStringLiteral("no schedule ") + name};
  DeleteSchedule(name);
  out << "schedule " << name << " deleted\n";
  return 0;
}

}  // namespace

int RunScriptCommand(TArgs& args, QTextStream& out) {
  RegisterScheduleUnit();
  const QString command = args.Next("script command");
  if (Is(command, "add")) return AddScript(args, out);
  if (Is(command, "run")) return RunScript(args, out);
  throw TUsage{"script add and script run are the script commands"};
}

// Takes the start-up steps alone: it tells the answers it recovered, fails what was pending and
// queues no event of its own.
int RunStartCommand(TArgs& args, QTextStream& out) {
  if (!args.AtEnd()) throw TUsage{QStringLiteral("unknown option ") + args.Next("option")};
  RegisterScheduleUnit();
  if (!OpenObjectDatabase()) return 1;
  OpenMachineFile();
  StartUp(out);
  return 0;
}

// An unknown word after schedule is a usage error, thrown before any database is opened.
int RunScheduleCommand(TArgs& args, QTextStream& out) {
  RegisterScheduleUnit();
  const QString command = args.Next("schedule command");
  if (Is(command, "add")) return AddSchedule(args, out);
  if (Is(command, "run")) return RunScheduleNamed(args, out);
  if (Is(command, "delete")) return DeleteScheduleNamed(args, out);
  throw TUsage{"schedule add, schedule run and schedule delete are the schedule commands"};
}
