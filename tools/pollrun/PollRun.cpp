/*
 * Runs one pollrun command, from its argument list to an exit code. RunPollRun picks the root
 * folder, sets up the units, dispatches on the command word and turns exceptions into messages and
 * codes. A poll, send or receive becomes a pending history event; the communication sessions work
 * on it while WaitForPollRunSessions pumps messages, and the result is read back from the stored
 * event. An end request and the session outcomes are shared through EndRequest and g_watch, and
 * the units are released when the run's scope closes.
 */
#include "tools/pollrun/PollRun.h"

#include "tools/pollrun/PollRunArgs.h"
#include "tools/pollrun/PollRunExport.h"
#include "tools/pollrun/PollRunSched.h"
#include "tools/pollrun/PollRunPolls.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "comm/ActnUnit.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommApp.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "comm/KeptZReplay.h"
#include "comm/PollingSessionU.h"
#include "comm/UnstoredAnswers.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "framework/TblScn.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "models/ma1535/EcrTecMA1535.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "models/tec1350/EcrTec1350.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/report/EcrTec1450.h"
#include "platform/CommandLine.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/report/ReportFilePresenter.h"
#include "platform/serial/ComPorts.h"
#include "shell/PollExport.h"
#include "platform/serial/ModemList.h"
#include "shell/ScheduleUnit.h"
#include "comm/ScrptUnit.h"
#include "tec/program/EcrPrgTecDefault.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/EcrRptTecQr.h"
#include "tec/report/EcrTecUnit.h"

namespace {

// Every question answered with no (or cancel), every choice cancelled; what
// is shown goes to the error output.
class TRefusingMessages : public TMessages {
public:
  explicit TRefusingMessages(QTextStream& err) : m_err(err) {}
  void Show(TMsgKind kind, const QString& text, const QString& caption) override {
    m_err << KindName(kind) << ": " << text << '\n';
    m_err.flush();
    // Kept besides being printed: PrintPoll compares the length of this list before and after
    // presenting, to find the message that explains an empty printout.
    m_shown << text;
  }
  // What was shown, in order.
  const QStringList& Shown() const { return m_shown; }
  // The question itself goes through Show, so it lands in the error output and in Shown as well.
  // No is preferred where it is offered; otherwise, as with an OK and Cancel pair, CancelAnswer
  // picks from the buttons given.
  TMsgButton Ask(TMsgKind kind, const QString& text, TMsgButtons buttons, const QString& caption) override {
    Show(kind, text, caption);
    return buttons.testFlag(TMsgButton::No) ? TMsgButton::No : CancelAnswer(buttons);
  }
  int Choose(const QString& caption, const QString& prompt, const QStringList& items, int current) override {
    return -1;
  }
  bool AskText(const QString& caption, const QString& prompt, QString& value) override { return false; }

private:
  QTextStream& m_err;
  QStringList m_shown;
};

// Releases what a run opened, whatever way it ends.
struct TRunScope {
  ~TRunScope() { ReleasePollRunUnits(); }
};

// The program's end, asked for where nobody can stay ("Can not find DB.
// Program will terminate."): the sessions are cancelled from the wait for
// them, never from inside the step that asked.
struct TEndRequest {
  // The terminate handler sets asked and does nothing else. WaitForPollRunSessions sets cancelled
  // when it acts on the request, so that its later passes do not cancel the sessions a second
  // time.
  bool asked = false;
  bool cancelled = false;
};
TEndRequest& EndRequest() {
  static TEndRequest request;
  return request;
}

// While a run lasts, an end asked for is noted, and the outcome of every
// session (the status line of the main window) kept.
class TRunWatch {
public:
  // Both setters hand back what was installed before, which is kept for the destructor. The
  // outcome listener also forwards to the earlier one, so a listener set outside the run still
  // hears the sessions. It captures this, which is why the watch cannot be copied.
  TRunWatch()
      : m_terminate(SetTerminateHandler([] { EndRequest().asked = true; })),
        m_outcomes(SetSessionOutcomeListener([this](const QString& text) {
          m_texts << text;
          if (m_outcomes) m_outcomes(text);
        })) {
    // The request is a static that outlives the run. Without this reset, a second run in the same
    // process would begin with the end of the first still asked for.
    EndRequest() = {};
    ForgetAnswersKept();
  }
  ~TRunWatch() {
    SetTerminateHandler(std::move(m_terminate));
    SetSessionOutcomeListener(std::move(m_outcomes));
  }
  TRunWatch(const TRunWatch&) = delete;
  TRunWatch& operator=(const TRunWatch&) = delete;
  const QStringList& Outcomes() const { return m_texts; }

private:
  TTerminateHandler m_terminate;
  TSessionOutcomeListener m_outcomes;
  QStringList m_texts;
};

TRunWatch* g_watch = nullptr;

// Every answer of a read and reset kept unstored, this run's or an earlier
// one's it could not store at its start, named on the error output with a
// line "kept: FILE" each; the run then answers 3.
int TellKeptAnswers(QTextStream& out, QTextStream& err, int result) {
  // The order of the checks decides the exit code. A kept answer gives 3 even when the command
  // returned 0 or an end was asked for. With nothing kept, an asked end turns a 0 into kFailure
  // but leaves a usage error as it is. Otherwise the command's own result stands.
  const std::vector<TKeptAnswer>& kept = AnswersKeptThisRun();
  for (const TKeptAnswer& answer : kept) {
    out << "kept: " << answer.File << '\n';
    err << "pollrun: " << answer.Text << '\n';
  }
  out.flush();
  err.flush();
  if (!kept.empty()) return 3;
  if (EndRequest().asked) {
    err << "pollrun: the run ended as it was told to; nothing further was done\n";
    err.flush();
    return result == CommandLine::kUsageError ? CommandLine::kUsageError : CommandLine::kFailure;
  }
  return result;
}

// The COM number of Device in the port table, given one in "serial.ini"
// when it has none.
int ComNumberFor(const QString& device) {
  const TComPorts table = TComPorts::Current();
  // Both sides are compared as cleaned paths, so "/dev//ttyS0" finds an entry for "/dev/ttyS0".
  // The comparison is textual: a symbolic link to the same device counts as another device and
  // gets a number of its own.
  const QString wanted = QDir::cleanPath(device);
  for (int n : table.ComNumbers())
    if (QDir::cleanPath(table.DevicePath(n)) == wanted) return n;
  // Takes the lowest number the table does not have. The folder is made first because the settings
  // file may be the first thing written there. The entry keeps the device as typed, not its
  // cleaned form.
  for (int n = TComPorts::kFirstComNumber; n <= TComPorts::kLastComNumber; ++n) {
    if (table.Exists(n)) continue;
    QDir().mkpath(QFileInfo(TComPorts::SettingsFile()).absolutePath());
    TIniFile ini(TComPorts::SettingsFile());
    ini.WriteString(QLatin1StringView(TComPorts::kSettingsSection), QStringLiteral("COM%1").arg(n), device);
    return n;
  }
  throw TUsage{QStringLiteral("no free COM number for ") + device};
}

// A class does not tell its model name, so an instance of each candidate is made and asked. The
// first match is handed to the caller as a ready model; null means that no class in the list bears
// the name.
std::unique_ptr<tEcr> ModelNamed(const QString& name, const std::vector<const TClass*>& models) {
  for (const TClass* cls : models) {
    std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(cls, nullptr);
    if (model && model->ModelName() == name) return model;
  }
  return nullptr;
}

int AddMachine(TArgs& args, const std::vector<const TClass*>& models, QTextStream& out) {
  const QString id = args.Next("machine id");
  QString modelName, device, modem, dial, rom;
  int baud = 9600, store = 0, number = 0;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    if (option == QLatin1StringView("--model"))
      modelName = args.Next("model");
    else if (option == QLatin1StringView("--rom"))
      rom = args.Next("ROM version");
    else if (option == QLatin1StringView("--port"))
      device = args.Next("port");
    else if (option == QLatin1StringView("--modem"))
      modem = args.Next("modem");
    else if (option == QLatin1StringView("--dial"))
      dial = args.Next("phone number");
    else if (option == QLatin1StringView("--baud"))
      baud = args.NextInt("baud rate");
    else if (option == QLatin1StringView("--store"))
      store = args.NextInt("store number");
    else if (option == QLatin1StringView("--number"))
      number = args.NextInt("machine number");
    else
      throw TUsage{QStringLiteral("unknown option ") + option};
  }
  // Comparing the two isEmpty results demands exactly one of them. With neither given it is true
  // == true, with both it is false == false, and either way the command is refused; with one given
  // the sides differ and it goes on.
  if (modelName.isEmpty() || device.isEmpty() == modem.isEmpty())
    throw TUsage{QStringLiteral("--model and one of --port and --modem are needed")};
  std::unique_ptr<tEcr> model = ModelNamed(modelName, models);
  if (!model) throw TUsage{QStringLiteral("no model named ") + modelName};
  // A model with ROM versions is stored as one of them, as the chooser's
  // "ROM Version" step makes it.
  TEcrClassList roms(tEcr::kChooserHigh + 1, nullptr);
  // The list has one slot for each index from 0 to kChooserHigh, preset to null. A null first slot
  // after the call means the model has no ROM versions, and the first null further on ends the
  // list.
  model->GetModelClasses(roms, tEcr::kChooserHigh);
  if (roms.front()) {
    std::unique_ptr<tEcr> chosen;
    QStringList names;
    for (const TClass* cls : roms) {
      if (!cls) break;
      std::unique_ptr<tEcr> candidate = NewComponentOf<tEcr>(cls, nullptr);
      names << candidate->RomName();
      // The name is added to the list before the candidate may be moved away. When --rom is
      // missing or matches nothing, chosen stays null and the error offers the collected names,
      // joined by "|".
      if (candidate->RomName() == rom) chosen = std::move(candidate);
    }
    if (!chosen) throw TUsage{QStringLiteral("the model %1 asks for --rom %2").arg(modelName, names.join(QLatin1Char('|')))};
    model = std::move(chosen);
  } else if (!rom.isEmpty()) {
    throw TUsage{QStringLiteral("the model %1 has no ROM versions").arg(modelName)};
  }
  if (!OpenObjectDatabase()) return 1;
  OpenMachineFile();
  // Checked before ComNumberFor, which may write a new entry to "serial.ini": an add refused for
  // its id leaves the port table unchanged.
  if (GetMachine(id)) throw TUsage{QStringLiteral("a machine ") + id + QStringLiteral(" is stored already")};
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(id);
  // A modem is stored under its own name as the port, while a device path is first turned into its
  // COM name. RunEvent later uses this same text to start the pending event on the right line.
  machine->SetCommPort(modem.isEmpty() ? TComPorts::DeviceName(ComNumberFor(device)) : modem);
  machine->SetDialStr(dial);
  machine->SetBaudRate(baud);
  machine->SetStoreNumber(store);
  machine->SetMachineNumber(number);
  machine->SetProgramID(tEcrPrg::kDefaultPrgId);
  machine->SetEcr(std::move(model));
  // The machine file takes its values from the object set here, so the machine has to be filled in
  // completely, model included, before Insert.
  MachineFile()->SetObject(machine.get());
  MachineFile()->Insert();
  out << "machine " << id << " on " << machine->CommPort() << '\n';
  return 0;
}

// The newest poll of the machine's report.
int32_t LastPollId(const QString& machineId, const QString& report) {
  TDatabase& db = EcrDatabase(GetAliasName());
  const QString table = db.FindTable(QStringLiteral("AllPolls"));
  // Without the table nothing has been polled yet, and 0 stands for that. The two names are bound
  // as parameters, so a quote in a machine id or report name cannot break the statement; the
  // column names hold spaces and need quoting.
  if (table.isEmpty()) return 0;
  TQuery query(db, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :Machine AND %4 = :Report")
                       .arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(table),
                            DbSql::Quote(QStringLiteral("Machine Id")), DbSql::Quote(QStringLiteral("Report Name"))));
  query.BindValue(QStringLiteral("Machine"), machineId);
  query.BindValue(QStringLiteral("Report"), report);
  query.Open();
  return query.Eof() ? 0 : query.Fields(0).AsInteger();
}

// The status of the machine's newest finished event, and why it failed. A
// record that cannot be read is named on the error output and skipped, as
// the history window lists it.
int32_t LastStatus(const QString& machineId, QString* reason, QString* notes, QTextStream& err) {
  // Starts as failed, so a machine without a readable finished event reports failure, with reason
  // and notes left as the caller had them.
  int32_t status = kHisFailed;
  QString newest;
  for (const tListedEvent& listed : LoadFinishedEvents()) {
    if (!listed.Event) {
      err << "pollrun: the history record " << listed.Id << " cannot be read and is skipped: " << listed.Error
          << '\n';
      continue;
    }
    const tHistoryEvent& event = *listed.Event;
    // The ids are compared by their numbers, not as text, which would put 10 before 9. With >= the
    // later listed of two equal numbers wins.
    if (event.MachineId == machineId && EventIdNumber(event.HisEvId) >= EventIdNumber(newest)) {
      newest = event.HisEvId;
      status = event.Status;
      *reason = event.Reason;
      *notes = event.Notes;
    }
  }
  return status;
}

int RunEvent(const QString& command, TArgs& args, QTextStream& out, QTextStream& err) {
  const QString id = args.Next("machine id");
  const QString name = args.Next(command == QLatin1StringView("poll") ? "report" : "program");
  if (!OpenObjectDatabase()) return 1;
  OpenMachineFile();
  std::unique_ptr<tMachine> machine = GetMachine(id);
  if (!machine) throw TUsage{QStringLiteral("no machine ") + id};
  // Borrowed from the machine, which therefore has to live until the sessions are over. The report
  // or program is fetched as an object of this function's own, so the options below are set on
  // that one.
  tEcr* model = machine->GetEcr();
  std::unique_ptr<tActn> action;
  QString scriptId;
  if (command == QLatin1StringView("poll")) {
    std::unique_ptr<tEcrRpt> rpt = model->CopyRptByName(name);
    if (!rpt) throw TUsage{QStringLiteral("the model has no report ") + name};
    // A default, set before the options are read so that --termmask can replace it. Options take
    // effect in the order typed: where --option N=V names the same option number as an earlier
    // switch, the later one wins.
    rpt->SetIntOpt(TdmCommTec::RptOptTermMask, 2);
    bool autoReport = false;
    QString autoExport;
    while (!args.AtEnd()) {
      const QString option = args.Next("option");
      if (option == QLatin1StringView("--mode")) {
        const QString mode = args.Next("mode").toLower();
        if (mode != QLatin1StringView("x") && mode != QLatin1StringView("z")) throw TUsage{"--mode is x or z"};
        rpt->SetIntOpt(TdmCommTec::RptOptMode, mode == QLatin1StringView("z") ? 1 : 0);
      } else if (option == QLatin1StringView("--area")) {
        const QString area = args.Next("area").toLower();
        if (area != QLatin1StringView("daily") && area != QLatin1StringView("periodic"))
          throw TUsage{"--area is daily or periodic"};
        rpt->SetIntOpt(TdmCommTec::RptOptArea, area == QLatin1StringView("periodic") ? 1 : 0);
      } else if (option == QLatin1StringView("--auto-report")) {
        autoReport = true;
      } else if (option == QLatin1StringView("--auto-export")) {
        autoExport = args.Next("export file");
      } else if (option == QLatin1StringView("--select") || option == QLatin1StringView("--range")) {
        // One code (a clerk, a cashier) or a range of codes (PLUs); --range
        // always names both ends.
        const bool range = option == QLatin1StringView("--range");
        const QString codes = args.Next(range ? "range FROM-TO" : "codes FROM[-TO]");
        const bool both = codes.contains(QLatin1Char('-'));
        // okTo starts out false just for a --range without a dash, which is how "--range 5" is
        // refused. "--select 5" passes with from 5 and to 0, and "--range 10-20" gives 10 and 20.
        // A leading dash, as in "-5", leaves the first part empty, so okFrom turns false.
        bool okFrom = false, okTo = !range || both;
        const qlonglong from = codes.section(QLatin1Char('-'), 0, 0).toLongLong(&okFrom);
        const qlonglong to = both ? codes.section(QLatin1Char('-'), 1).toLongLong(&okTo) : 0;
        // The order of the two ends is checked for --range alone; --select passes a descending
        // pair on as typed. In "5--3" the second part reads as -3 and is refused here as negative.
        if (!okFrom || !okTo || from < 0 || to < 0 || (range && to < from))
          throw TUsage{option + (range ? QStringLiteral(" wants FROM-TO: ") : QStringLiteral(" wants FROM[-TO]: ")) +
                       codes};
        rpt->SetInt64Opt(RptOptSelOn, 1);
        rpt->SetInt64Opt(RptOptSelFrom, from);
        rpt->SetInt64Opt(RptOptSelTo, to);
      } else if (option == QLatin1StringView("--termmask")) {
        rpt->SetIntOpt(TdmCommTec::RptOptTermMask, args.NextInt("terminal mask"));
      } else if (option == QLatin1StringView("--option")) {
        const QString pair = args.Next("option N=V");
        bool okN = false, okV = false;
        // "3=7" gives option 3 the value 7. The value is everything behind the first equals sign,
        // so "3=4=5" leaves "4=5", which is no number and is refused. The bound on n keeps the
        // index inside the kOptionCount options.
        const int n = pair.section(QLatin1Char('='), 0, 0).toInt(&okN);
        const int v = pair.section(QLatin1Char('='), 1).toInt(&okV);
        if (!okN || !okV || !pair.contains(QLatin1Char('=')) || n < 0 || n >= tEcrFnct::kOptionCount)
          throw TUsage{QStringLiteral("--option wants N=V with N from 0 to 9: ") + pair};
        rpt->SetIntOpt(n, v);
      } else {
        throw TUsage{QStringLiteral("unknown option ") + option};
      }
    }
    action = NewActnOf(tActnRpt::StaticClass(), machine.get(), model);
    action->AutoReport = autoReport ? 1 : 0;
    action->AutoExport = autoExport.isEmpty() ? 0 : 1;
    action->FileName = autoExport;
    // The cast holds because the action was just made from the class of tActnRpt. The report moves
    // into the action here, so its options must be complete; rpt is empty from now on.
    static_cast<tActnRpt&>(*action).AdoptRpt(std::move(rpt));
    scriptId = QStringLiteral("Prompted");
  } else {
    if (!args.AtEnd()) throw TUsage{QStringLiteral("unknown option ") + args.Next("option")};
    std::unique_ptr<tEcrPrg> prg = model->CopyPrgByName(name);
    if (!prg) throw TUsage{QStringLiteral("the model has no program ") + name};
    const bool send = command == QLatin1StringView("send");
    action = NewActnOf(send ? tActnPrgSnd::StaticClass() : tActnPrgRec::StaticClass(), machine.get(), model);
    static_cast<tActnPrgBase&>(*action).SetPrg(*prg);
    scriptId = send ? QStringLiteral("Send a Prog") : QStringLiteral("Save a Prog");
  }

  // As the program's start does: the answers an ended run acknowledged but
  // did not store are stored, and what it left pending is failed, never run
  // unasked (a read-and-reset would reset the register again).
  for (const TRecoveredAnswer& answer : RecoverUnstoredAnswers()) out << answer.Message << '\n';
  // Comes after the recovery above and before this run's own event is added. Done later, it would
  // fail that event along with the leftovers.
  History().FailAllPending();
  // Read after the recovery, which may itself have stored polls. The highest id from before this
  // exchange is what tells a poll made by it from an older one.
  const int32_t pollBefore = command == QLatin1StringView("poll") ? LastPollId(id, name) : 0;
  std::unique_ptr<tHistoryEvent> event = tHistoryEvent::New(nullptr, {}, nullptr, action.get(), machine->CommPort(),
                                                            id, scriptId, QString(), false);
  // The id is what finds the record again once the sessions are over, whether it is still pending
  // or has moved on.
  const QString pendingId = event->HisEvId;
  // The event has to be among the pending ones before the line is told to start its next, since
  // that call is given a port and no event.
  History().AddPending(*event);
  History().StartNextPending(machine->CommPort());
  // Until every session is over: the event has then ended in "History", or
  // waits in "Pending" for a later retry. A line that stalls is ended by the
  // session's own no-activity check.
  WaitForPollRunSessions();
  // An event whose move to the history failed is still in "Pending" as last
  // stored, even when this run has let it go: that is its status, not the
  // machine's last finished event's.
  int32_t status = kHisFailed;
  QString reason, notes;
  if (std::unique_ptr<tHistoryEvent> waiting = LoadHistoryEvent(pendingId)) {
    status = waiting->Status;
    reason = waiting->Reason;
    notes = waiting->Notes;
    // Its record still says it runs or waits, yet every session is over:
    // its end could not be stored, or the run was told to end first. It is
    // not finished, and the next start fails it in the history.
    if (status == kHisActive || status == kHisPending) {
      status = kHisFailed;
      reason = QStringLiteral("The event did not finish in this run (its end could not be stored, or the run was "
                              "told to end); the next start fails it");
      // g_watch is set only while RunPollRun is at work, hence the null check. The last session
      // outcome is added because the stored record has no reason for an end that was not stored.
      if (g_watch && !g_watch->Outcomes().isEmpty()) reason += QStringLiteral(": ") + g_watch->Outcomes().last();
    }
  } else {
    // Nothing is left under the pending id, so the event has moved to the history and the
    // machine's newest finished event is taken as this one.
    status = LastStatus(id, &reason, &notes, err);
  }
  out << "status: " << tHistory::StatusText(status) << '\n';
  if (!reason.isEmpty() && status != kHisSuccessful) out << "reason: " << reason << '\n';
  // Notes are stored as one text with line breaks and printed one "note:" line each. Empty lines
  // are dropped, as is a line that equals the reason, which would otherwise appear twice.
  for (const QString& note : notes.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (note != reason) out << "note: " << note << '\n';
  if (command == QLatin1StringView("poll")) {
    const int32_t pollId = LastPollId(id, name);
    // Only an id above the earlier maximum counts as new. With 41 before, a stored poll prints 42;
    // if the maximum is still 41 the line says 0, so a caller does not take an old poll for this
    // one.
    out << "poll id: " << (pollId > pollBefore ? pollId : 0) << '\n';
  }
  return status == kHisSuccessful || status == kHisSuccessWithRetry ? 0 : 1;
}

// Stores a kept Z answer as one poll of the machine's report.
int Replay(TArgs& args, QTextStream& out) {
  const QString id = args.Next("machine id");
  const QString file = args.Next("kept file");
  QString report;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    if (option != QLatin1StringView("--report")) throw TUsage{QStringLiteral("unknown option ") + option};
    report = args.Next("report");
  }
  // A missing file is a mistake in the command line and ends with the usage text, while a file
  // that cannot be replayed is reported in the "status:" line and ends with 1. Without --report
  // the report name goes on empty.
  if (!QFileInfo::exists(file)) throw TUsage{QStringLiteral("no file ") + file};
  const TKeptZReplay result = ReplayKeptZ(id, file, report);
  out << result.Message << '\n'
      << "status: " << (result.Stored ? "Successful" : "Failed") << '\n'
      << "poll id: " << (result.Stored ? result.PollId : 0) << '\n';
  return result.Stored ? 0 : 1;
}

// Prints a stored poll into a file through its report's own Present and
// printout, as the polled-data browser's Print does.
int PrintPoll(TArgs& args, const TRefusingMessages& messages, QTextStream& out) {
  const int pollId = args.NextInt("poll id");
  QString path, format;
  // Whether the switch was typed is remembered apart from its value, since without it the stored
  // "Zero Skip" setting decides and not the default here.
  bool zeroSkipGiven = false, zeroSkip = true;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    if (option == QLatin1StringView("--zero-skip")) {
      const QString value = args.Next("zero skip").toLower();
      if (value != QLatin1StringView("on") && value != QLatin1StringView("off"))
        throw TUsage{"--zero-skip is on or off"};
      zeroSkipGiven = true;
      zeroSkip = value == QLatin1StringView("on");
    } else if (option == QLatin1StringView("--pdf") || option == QLatin1StringView("--text") ||
               option == QLatin1StringView("--html") || option == QLatin1StringView("--xlsx")) {
      // A filled path shows that an output option came before, whichever format it had. The format
      // is the option without its two dashes, "--pdf" giving "pdf", except that "--text" becomes
      // "txt".
      if (!path.isEmpty()) throw TUsage{"one output file only"};
      path = args.Next("output file");
      // The format is the option's, whatever the file is called.
      format = option == QLatin1StringView("--text") ? QStringLiteral("txt") : option.mid(2);
    } else {
      throw TUsage{QStringLiteral("unknown option ") + option};
    }
  }
  if (path.isEmpty()) throw TUsage{"--pdf, --text, --html or --xlsx FILE is needed"};
  if (!OpenObjectDatabase()) return 1;
  OpenMachineFile();

  // The poll names its machine and report.
  TDatabase& db = EcrDatabase(GetAliasName());
  const QString polls = db.FindTable(QStringLiteral("AllPolls"));
  QString machineId, reportName, ecrClass;
  if (!polls.isEmpty()) {
    TQuery query(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :PollId")
                         .arg(DbSql::Quote(QStringLiteral("Machine Id")), DbSql::Quote(QStringLiteral("Report Name")),
                              DbSql::Quote(QStringLiteral("EcrClass")), DbSql::Quote(polls),
                              DbSql::Quote(QStringLiteral("Poll Id"))));
    query.BindValue(QStringLiteral("PollId"), pollId);
    query.Open();
    if (!query.Eof()) {
      machineId = query.Fields(0).AsString();
      reportName = query.Fields(1).AsString();
      ecrClass = query.Fields(2).AsString();
    }
  }
  // Reached both when the AllPolls table does not exist and when no row has this id, for the names
  // stay empty in either case. It is an ordinary failure with a status line, not a usage error.
  if (reportName.isEmpty()) {
    out << "status: There is no poll " << pollId << '\n';
    return 1;
  }
  // The machine's own model, whose programs hold the names; a poll of a
  // machine since removed prints with a model of the class it was read by.
  std::unique_ptr<tMachine> machine = GetMachine(machineId);
  // Owns the substitute model until the printing is done; model itself is a plain pointer to
  // either this one or the machine's. When the class cannot be found both stay null, the search
  // below finds no report, and the poll is reported as having an unknown one.
  std::unique_ptr<tEcr> ownModel;
  tEcr* model = machine ? machine->GetEcr() : nullptr;
  if (!model && !ecrClass.isEmpty()) {
    try {
      ownModel = NewComponentOf<tEcr>(FindStreamableClass(ecrClass), nullptr);
    } catch (const std::exception&) {
      // No such model in this build.
    }
    model = ownModel.get();
  }
  tEcrRpt* rpt = nullptr;
  // Reports are numbered from 1 up to and including RptCount. The loop stops at the first name
  // that matches and does not run at all without a model.
  for (int i = 1; model && i <= model->RptCount() && !rpt; ++i)
    if (model->Rpt(i)->RptName() == reportName) rpt = model->Rpt(i);
  if (!rpt) {
    out << "status: The poll's report " << reportName << " is not known\n";
    return 1;
  }

  // ZeroSkip is shared beyond this function, so it is set before Present runs. A typed switch goes
  // first, then the setting in "Reports", then true.
  ZeroSkip = zeroSkipGiven ? zeroSkip
                           : OpenSettingsSection(QStringLiteral("Reports"))->ReadBool(QStringLiteral("Zero Skip"), true);
  TFileReportPresenter file(path, format);
  TScopedReportPresenter toFile(file);
  // Opening the database or the machine may have shown messages already. Counting them here lets a
  // later failure quote only a message that came up during Present.
  const qsizetype shownBefore = messages.Shown().size();
  rpt->Present(true, pollId);
  if (file.Written() == 0) {
    const QString why = messages.Shown().size() > shownBefore ? messages.Shown().last()
                                                               : QStringLiteral("Nothing was printed");
    out << "status: " << why << '\n';
    return 1;
  }
  out << "status: Printed\n" << "pages: " << file.Pages() << '\n';
  return 0;
}

}  // namespace

// Sessions advance through messages, so the wait has to keep handling them and cannot simply
// block. An end request is looked at between two waits, outside the session step that raised it.
void WaitForPollRunSessions() {
  for (;;) {
    WaitWithMessages(5);
    TEndRequest& end = EndRequest();
    if (end.asked && !end.cancelled) {
      // Each session ends as the session window's Cancel ends it: a report
      // the register has sent in full is stored first.
      end.cancelled = true;
      // New sessions are refused before the running ones are cancelled; otherwise a waiting event
      // could start on a line that has just become free and keep the loop going.
      ComCtrl().RefuseNewSessions();
      // The machine ids are gathered first and cancelled afterwards, so the slots are not walked
      // while sessions are ending. A machine found in two slots is cancelled once, as
      // CancelSessionsOf goes by machine.
      QStringList machines;
      for (int i = 1; i <= TfmComCtrl::kSlots; ++i)
        if (TPollSession* session = ComCtrl().Session(i); session && session->Machine())
          machines << session->Machine()->MachineId();
      machines.removeDuplicates();
      for (const QString& machine : machines) ComCtrl().CancelSessionsOf(machine);
    }
    // Sessions already released but not yet gone count too. The check is repeated after one more
    // round of messages because handling them may bring up another session; only when both counts
    // are still zero is the wait over.
    if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0) {
      ProcessMessages();
      if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0) return;
    }
  }
}

// Printed behind the reason of a usage error. The text is written by hand, so a command or option
// added to the parsing code has to be added here too, and the exit codes at its end have to match
// what RunPollRun returns.
QString PollRunUsage() {
  return QStringLiteral(
      "usage: pollrun [--root DIR] COMMAND ...\n"
      "       pollrun --help | --version\n"
      "\n"
      "Machines and exchanges with their registers:\n"
      "  machine add ID --model MODEL [--rom ROM] (--port DEVICE | --modem NAME --dial NUMBER)\n"
      "              [--baud N] [--store N] [--number N]\n"
      "  poll ID REPORT [--mode x|z] [--area daily|periodic] [--termmask N] [--option N=V]...\n"
      "              [--select FROM[-TO]] [--range FROM-TO] [--auto-report] [--auto-export FILE]\n"
      "  receive ID PROGRAM\n"
      "  send ID PROGRAM\n"
      "  replay ID FILE [--report REPORT]\n"
      "Stored polls:\n"
      "  print POLLID [--zero-skip on|off] (--pdf FILE | --text FILE | --html FILE | --xlsx FILE)\n"
      "  export POLLID [--type N] --file FILE\n"
      "  polls\n"
      "  consolidate POLLID --from YYYY-MM-DD --to YYYY-MM-DD [--stores A-B] [--machines A-B]\n"
      "              [--type ALL|X|Z (Z)] [--area ALL|\"AREA n\"] (--pdf FILE | --text FILE)\n"
      "              [--export FILE [--type N]]\n"
      "  delete POLLID\n"
      "  inventory (POLLID | all) [--file FILE]\n"
      "  inventory list\n"
      "  inventory file FILE\n"
      "Scripts, schedules and the start-up work:\n"
      "  script add NAME --machine ID (--poll REPORT [--mode x|z] | --send PROGRAM | --receive PROGRAM)...\n"
      "  script run NAME ID\n"
      "  schedule add NAME --event HH:MM,MACHINE,SCRIPT... [--auto-export FILE] [--append 0|1|2]\n"
      "              [--auto-report]\n"
      "  schedule run NAME [--mode 0|1|2|3] [--offset HH:MM]\n"
      "  schedule delete NAME\n"
      "  start\n"
      "\n"
      "--root DIR works on the root folder DIR in place of $TILLWARD_ROOT (else\n"
      "~/.local/share/Tillward). Every question is answered with no and every choice cancelled.\n"
      "Ends with 0 when the command succeeded, 1 when it failed (the reason on standard error,\n"
      "or in its \"status:\" line), 2 on a command line that cannot be run as typed, 3 when the\n"
      "answer of a read and reset is kept unstored (named in its \"kept:\" line and on standard error).\n");
}

// The order matters: communications end first, and the messages they leave behind are handled
// while history, machines and databases are still there. The databases close after the units that
// store through them, and the table-definition library is unloaded last.
void ReleasePollRunUnits() {
  FinalizeComCtrl();
  ProcessMessages();
  FinalizeScheduleUnit();
  FinalizeScrptUnit();
  FinalizeHistoryUnit();
  FinalizeMachineUnit();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
}

std::vector<const TClass*> RegisteredTecModels() {
  std::vector<const TClass*> models;
  // FindStreamableClass knows a class by its registration, so RegisterPollRunClasses has to run
  // before this. A name that is not registered throws and is left out, and the result keeps the
  // order of ModelClassNames.
  for (const char* name : tEcrTec::ModelClassNames()) {
    try {
      models.push_back(FindStreamableClass(QLatin1StringView(name)));
    } catch (const std::exception&) {
      // Not in this build yet.
    }
  }
  return models;
}

void RegisterPollRunClasses() {
  // The program's own start-up order.
  RegisterMachineUnit();
  // RunPollRun calls this again for each run, so the registration has to bear being repeated.
  RegisterActnUnit();
  RegisterEcrPrgTec1650Tables();
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTec1650Dm();
  RegisterEcrRptTec();
  RegisterTecReportPrintouts();
  RegisterTec1450Family();
  RegisterTecFs2600();
  RegisterTecMa1535();
  RegisterTec1350();
  RegisterTecSL9000();
  // The opening-communications program of the TEC link.
  RegisterEcrPrgTecDefault();
  RegisterScheduleUnit();
}

int RunPollRun(const QStringList& list, const std::vector<const TClass*>& models, QTextStream& out,
               QTextStream& err) {
  TRefusingMessages messages(err);
  TScopedMessages scope(messages);
  // Used for usage errors alone: the reason goes first and the full usage text after it, both on
  // the error output, so that the normal output holds results only.
  const auto usage = [&err](const QString& why) {
    err << "pollrun: " << why << '\n' << PollRunUsage();
    err.flush();
    return CommandLine::kUsageError;
  };
  try {
    TArgs args(list);
    QString first = args.Next("command");
    // Recognised only as the first argument; further on, the word would reach a command's own
    // option loop. The folder is made and the variable set before the units below start up, since
    // they find their files through the root.
    if (first == QLatin1StringView("--root")) {
      const QString root = args.Next("root folder");
      QDir().mkpath(root);
      qputenv(Places::kRootVariable, QFile::encodeName(QDir(root).absolutePath()));
      // The aliases are the root's own, also for a second run in one process.
      SetAliasFileName(QString());
      first = args.Next("command");
    }
    // Locals are destroyed in reverse order: g_watch is cleared first, then the earlier handlers
    // are put back, and the units are released last. Their release therefore no longer reaches the
    // watch, whose listener points into a local object.
    TRunScope run;
    TRunWatch watch;
    g_watch = &watch;
    struct TWatchEnd {
      ~TWatchEnd() { g_watch = nullptr; }
    } watchEnd;
    RegisterActnUnit();
    RegisterHistoryUnit();
    RegisterCommTec();
    TComPorts::InstallDefaultResolver();
    PollExport::InstallPollExportServices();
    // The modem list is handed over before a command runs, since a machine's port may be the name
    // of a modem instead of a COM port.
    SetCommModems(ModemList::Read());
    int result = 2;
    if (first == QLatin1StringView("machine")) {
      if (args.Next("machine command") != QLatin1StringView("add")) throw TUsage{"machine add is the one machine command"};
      result = AddMachine(args, models, out);
    } else if (first == QLatin1StringView("poll") || first == QLatin1StringView("receive") ||
               first == QLatin1StringView("send")) {
      result = RunEvent(first, args, out, err);
    } else if (first == QLatin1StringView("replay")) {
      result = Replay(args, out);
    } else if (first == QLatin1StringView("print")) {
      result = PrintPoll(args, messages, out);
    } else if (first == QLatin1StringView("export")) {
      result = ExportPollCommand(args, out);
    } else if (first == QLatin1StringView("script")) {
      result = RunScriptCommand(args, out);
    } else if (first == QLatin1StringView("schedule")) {
      result = RunScheduleCommand(args, out);
    } else if (first == QLatin1StringView("start")) {
      // RunPollsCommand is asked last and answers with a negative number when the word is not one
      // of its commands. Its result is assigned inside the condition, so 0 or more is already the
      // exit code, and a negative one leads to the error below.
      result = RunStartCommand(args, out);
    } else if ((result = RunPollsCommand(first, args, out)) >= 0) {
      // A command on the stored polls.
    } else {
      throw TUsage{QStringLiteral("unknown command ") + first};
    }
    return TellKeptAnswers(out, err, result);
  } catch (const TUsage& u) {
    // Command-line mistakes found deep inside a command arrive here as TUsage, so the parsers need
    // no return path of their own.
    return usage(u.text);
  } catch (const std::exception& e) {
    err << "pollrun: " << e.what() << '\n';
    err.flush();
    // The run's locals are already gone here, but the end request is a static and can still be
    // read. A failed command also names the answers it kept, which turns its exit code into 3.
    return TellKeptAnswers(out, err, CommandLine::kFailure);
  }
}
