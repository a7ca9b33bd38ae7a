// The main window over the real event queue and session manager: commands
// chosen from its menus run against the simulated register on a
// pseudo-terminal, the first activation fails what an earlier (killed) run
// left pending, and Exit ends running sessions before the window goes.
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "CommTecTestModels.h"
#include "FormsTestSupport.h"
#include "HistoryRecords.h"
#include "comm/ActnUnit.h"
#include "comm/CommApp.h"
#include "comm/CommBase.h"
#include "comm/ComCtrlFmU.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "comm/PollingSessionU.h"
#include "comm/forms/ActnSelectU.h"
#include "comm/forms/CommForms.h"
#include "comm/forms/HistoryEventMaint.h"
#include "comm/forms/HistoryMaint.h"
#include "framework/EcrFnct.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "framework/forms/KorvaneEdit.h"
#include "framework/forms/MachSlctUnit.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Waits.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/serial/ComPort.h"
#include "shell/CommServices.h"
#include "shell/CommSetup.h"
#include "shell/Effector.h"
#include "shell/forms/CommSetupFm.h"
#include "shell/forms/MainMenuFm.h"
#include "models/tec1450_1650/report/EcrTec1450.h"
#include "models/tec1450_1650/report/EcrTecFs1450.h"
#include "tec/program/EcrPrgTecDefault.h"
#include "tec/report/forms/EcrRptOptTec.h"
#include "tec/report/forms/EcrRptOptTec1450.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

const QString kMachineId = QStringLiteral("Till 1");

class ShellCommTest : public FormsTest {
protected:
  // With StandIn the TEC stand-in models of the comm tests, otherwise the
  // real models of the 1450/1650 family (one stand-in class carries the
  // name of a real table, so a process has one set or the other).
  explicit ShellCommTest(bool standIn = true) {
    if (standIn) {
      RegisterTecTestModels();
    } else {
      RegisterEcrUnit();
      RegisterEcrPrgTecDefault();
      RegisterTec1450Family();
    }
    RegisterHistoryUnit();
    RegisterCommTec();
    RegisterTecReportDialogs();
    // The stand-in model's reports name the base dialog; here they get the
    // full TEC one, as the reports of the real models do.
    if (standIn)
      RegisterTecRptOptionsDialog(QStringLiteral("TfmEcrRptOpt"),
                                  [](tEcrFnct& o) -> std::unique_ptr<TEcrOptionsDialog> {
                                    return TfmEcrRptOpt::Make<TfmEcrRptOptTec>(o);
                                  });
    InstallActnSelectForm();
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_SHELL_TBLSCN_LIBRARY)).absolutePath());
    TdmCommTec::SetTimeScale(0.1);
    m_waits = SessionWaits();
    tSessionWaits& w = SessionWaits();
    w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.BeforeEnd = 1;
    w.SwitchBoxGap = w.ModemConnect = w.CancelAll = w.NoActivityStep = 1;
    TComPort::SetDefaultComResolver([this](int) { return sim.DevicePath(); });
  }
  ~ShellCommTest() override {
    FinalizeComCtrl();
    ProcessMessages();
    FinalizeHistoryUnit();
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    UnloadTblScnDll();
    TComPort::SetDefaultComResolver({});
    SetActnSelectDialog({});
    SessionWaits() = m_waits;
    TdmCommTec::SetTimeScale(1);
  }

  void StoreTill() {
    std::unique_ptr<tMachine> machine = NewTecMachine(kMachineId);
    machine->SetCommPort(QStringLiteral("Direct to COM1"));
    machine->SetProgramID(tEcrPrg::kDefaultPrgId);
    StoreMachine(*machine);
  }

  // A Fs1450 register on the same port.
  void StoreFs1450Till() {
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(kMachineId);
    machine->SetCommPort(QStringLiteral("Direct to COM1"));
    machine->SetBaudRate(9600);
    machine->SetProgramID(tEcrPrg::kDefaultPrgId);
    machine->SetEcr(NewComponent<tEcrTecFs1450>(nullptr));
    StoreMachine(*machine);
  }

  // Communicate > Prompted, answered as a user would: the machine from the
  // list, "REPORT POLL" in "Select Action", Financial, and in its option
  // dialog Mode (0 X, 1 Z) for the master terminal.
  void PromptedFinancial(TfrmMainMenu& window, int mode) {
    messages.QueueChoice(1);  // Cashier, Financial, PLU
    PromptedReport(window, [mode](QWidget* options) {
      auto* dialog = qobject_cast<TfmEcrRptOptTec*>(options);
      ASSERT_NE(dialog, nullptr);
      dialog->rgMode()->SetItemIndex(mode);
      dialog->Box(1)->setChecked(true);
      dialog->btnAccept()->click();
    });
  }

  // The same up to the report, whose option dialog Answer answers.
  void PromptedReport(TfrmMainMenu& window, std::function<void(QWidget*)> answer) {
    WhenModal([answer](QWidget* form) {
      auto* list = qobject_cast<TfmMachSelct*>(form);
      ASSERT_NE(list, nullptr);
      list->MachineList()->setCurrentRow(0);
      list->btnSelectClick();
      WhenModal([answer](QWidget* select) {
        auto* actions = qobject_cast<TfmActnSelect*>(select);
        ASSERT_NE(actions, nullptr);
        const QList<QListWidgetItem*> found = actions->lbActn()->findItems("REPORT POLL", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        WhenModal(answer, actions);
        actions->lbActnClick(actions->lbActn()->row(found.front()));
      });
    });
    window.findChild<QAction*>("Prompted1")->trigger();
  }

  // Pumps until every session has ended and been freed.
  static bool RunQueue(int timeoutMs = 60000) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
      WaitWithMessages(5);
      if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0) {
        ProcessMessages();
        if (ComCtrl().LiveSessions() == 0 && ComCtrl().ReleasedSessions() == 0) return true;
      }
      if (deadline.hasExpired()) return false;
    }
  }
  template <class Cond>
  static bool PumpUntil(Cond cond, int timeoutMs = 30000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
      if (deadline.hasExpired()) return false;
      WaitWithMessages(5);
    }
    return true;
  }

  // The newest poll of the machine's financial report, 0 for none.
  static int32_t LastFinancialPoll() {
    TDatabase& db = EcrDatabase(GetAliasName());
    const QString table = db.FindTable(QStringLiteral("AllPolls"));
    if (table.isEmpty()) return 0;
    TQuery query(db, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :Machine AND %4 = :Report")
                         .arg(DbSql::Quote(QStringLiteral("Poll Id")), DbSql::Quote(table),
                              DbSql::Quote(QStringLiteral("Machine Id")), DbSql::Quote(QStringLiteral("Report Name"))));
    query.BindValue(QStringLiteral("Machine"), kMachineId);
    query.BindValue(QStringLiteral("Report"), QStringLiteral("Financial"));
    query.Open();
    return query.Eof() ? 0 : query.Fields(0).AsInteger();
  }
  static std::vector<QByteArray> StoredFinancial(int32_t pollId) {
    std::unique_ptr<tMachine> machine = GetMachine(kMachineId);
    return static_cast<tTecTestRpt*>(machine->GetEcr()->FindRptByClass(QStringLiteral("tTecTestRpt")))
        ->StoredFrames(pollId);
  }

  // The port can be had again: no session holds it.
  bool PortIsFree() {
    TComPort port;
    port.SetDevicePath(sim.DevicePath());
    try {
      port.Open();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return false;
    }
    port.Close();
    return true;
  }

  TTecSim sim;
  TScopedShellComm installComm{HistoryQueueComm()};
  TdmEffector effector;

private:
  tSessionWaits m_waits;
};

TEST_F(ShellCommTest, PromptedFinancialInXIsStoredAndEndsSuccessfulThenASilentRegisterEndsFailed) {
  StoreTill();
  TfrmMainMenu window;
  window.show();
  window.FormActivate();
  ASSERT_TRUE(HistoryExists());

  PromptedFinancial(window, 0);
  // After the poll the session offers the machine's next report: none.
  messages.QueueChoice(-1);
  ASSERT_TRUE(RunQueue());
  auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]->Status, kHisSuccessful) << tHistory::StatusText(history[0]->Status).toStdString();
  EXPECT_EQ(history[0]->MachineId, kMachineId);
  EXPECT_EQ(history[0]->ScriptId, "Prompted");
  EXPECT_EQ(history[0]->SchedId, "User");
  ASSERT_EQ(sim.Answers().size(), 1u);
  EXPECT_EQ(sim.Answers()[0].Request.Mode, 'X');
  EXPECT_FALSE(sim.Answers()[0].Reset);
  const int32_t pollId = LastFinancialPoll();
  ASSERT_GT(pollId, 0);
  EXPECT_EQ(StoredFinancial(pollId), sim.Answers()[0].Frames);
  EXPECT_TRUE(PendingRecords().empty());

  // The communications set-up gives the queue two initial and two deferred
  // attempts a second apart; the register then answers nothing.
  // (The form frees itself when it closes.)
  auto* setup = new TfmCommSetup;
  setup->edtInitRetry()->setText("2");
  setup->edtDefRetry()->setText("2");
  setup->edtTime()->setText("1");
  setup->btnAcceptClick();
  EXPECT_EQ(History().InitRetry(), 2);
  EXPECT_EQ(History().DefRetry(), 2);
  EXPECT_EQ(History().WaitTime(), 1);
  sim.SilenceAfterFrames(0);
  PromptedFinancial(window, 0);
  ASSERT_TRUE(RunQueue(120000));
  history = HistoryRecords();
  ASSERT_EQ(history.size(), 2u);
  const tHistoryEvent& failed = *history[1];
  EXPECT_EQ(failed.Status, kHisFailed) << tHistory::StatusText(failed.Status).toStdString();
  // The last attempt: the second initial one of the second deferred round.
  EXPECT_EQ(failed.InitRetryCount, 1);
  EXPECT_EQ(failed.DefRetryCount, 1);
  EXPECT_EQ(LastFinancialPoll(), pollId);
  EXPECT_TRUE(PendingRecords().empty());
  EXPECT_TRUE(PortIsFree());
}

// A Fs1450 polled from the menu: its own financial option dialog, the
// register's financial answer stored as its Financial row, and the event
// Successful in the history.
class ShellFs1450Test : public ShellCommTest {
protected:
  ShellFs1450Test() : ShellCommTest(false) {}
};

TEST_F(ShellFs1450Test, PromptedFinancialOfAFs1450IsStoredAsTheRegisterSentIt) {
  StoreFs1450Till();
  TecSimModels::Serve(sim, TTecSimModel::Fs1450);
  TfrmMainMenu window;
  window.show();
  window.FormActivate();
  ASSERT_TRUE(HistoryExists());

  QStringList reports;
  GetMachine(kMachineId)->GetEcr()->MakeRptLstBx(reports);
  std::stable_sort(reports.begin(), reports.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  ASSERT_TRUE(reports.contains(QStringLiteral("Financial")));
  messages.QueueChoice(static_cast<int>(reports.indexOf(QStringLiteral("Financial"))));
  PromptedReport(window, [](QWidget* options) {
    auto* dialog = qobject_cast<TfmEcrRptOptTec1450*>(options);
    ASSERT_NE(dialog, nullptr);
    dialog->rgMode()->SetItemIndex(0);  // X
    dialog->btnAccept()->click();
  });
  messages.QueueChoice(-1);  // no further report
  ASSERT_TRUE(RunQueue());

  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]->Status, kHisSuccessful) << tHistory::StatusText(history[0]->Status).toStdString();
  ASSERT_EQ(sim.Answers().size(), 1u);
  EXPECT_EQ(sim.Answers()[0].Request.Code, QByteArray("A"));
  EXPECT_EQ(sim.Answers()[0].Request.Mode, 'X');
  EXPECT_FALSE(sim.Answers()[0].Reset);
  const int32_t pollId = LastFinancialPoll();
  ASSERT_GT(pollId, 0);

  std::unique_ptr<tMachine> machine = GetMachine(kMachineId);
  std::unique_ptr<tEcrRpt> financial = machine->GetEcr()->CopyRptByName(QStringLiteral("Financial"));
  ASSERT_TRUE(financial);
  std::unique_ptr<TTable> table;
  financial->OpenRptTable(table);
  int rows = 0;
  for (table->First(); !table->Eof(); table->Next()) {
    if (table->FieldByName(QStringLiteral("Poll Id")).AsInteger() != pollId) continue;
    ++rows;
    EXPECT_DOUBLE_EQ(table->FieldByName(QStringLiteral("GT Amount")).AsFloat(),
                     static_cast<double>(TecSimModels::GrandTotal(0)) / 100);
    EXPECT_DOUBLE_EQ(table->FieldByName(QStringLiteral("GS Amount")).AsFloat(),
                     static_cast<double>(TecSimModels::Amount(0, 2)) / 100);
    EXPECT_DOUBLE_EQ(table->FieldByName(QStringLiteral("Prct1 Count")).AsFloat(),
                     static_cast<double>(TecSimModels::Count(3)));
  }
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(PendingRecords().empty());
  EXPECT_TRUE(PortIsFree());
}

// The link state of the one running session, or PollInit with none.
PollState LinkState() {
  for (int index = 1; index <= TfmComCtrl::kSlots; ++index)
    if (const TPollSession* session = ComCtrl().Session(index))
      if (const TCommWindow* window = session->Form(); window && window->LinkModule())
        return window->LinkModule()->CurrentState();
  return PollInit;
}

// Exit in the middle of a read and reset, and once the register has sent
// its last block: either the register kept its totals or the poll holds all
// it sent. The sessions have ended and the port is free before the window
// goes.
TEST_F(ShellCommTest, ExitDuringAReadAndResetAsksThenEndsTheSessionWithNothingLost) {
  struct {
    const char* when;
    bool afterLastBlock;
  } const cases[] = {{"between blocks", false}, {"after the last block", true}};
  StoreTill();
  sim.SetBaud(4800);
  sim.SetReportAnswer([](const TTecSim::TRequest& request, int zCounter) {
    return TTecSim::DefaultReport(request, zCounter, 12);
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    TfrmMainMenu window;
    window.show();
    window.FormActivate();
    sim.ClearRecord();
    const int counterBefore = sim.ZCounter();
    const int32_t pollBefore = LastFinancialPoll();
    PromptedFinancial(window, 1);
    // A machine under load may see the read end before it looks: the
    // checks below hold either way.
    const auto delivered = [&] { return !sim.Answers().empty() && sim.Answers().back().Delivered; };
    if (c.afterLastBlock)
      ASSERT_TRUE(PumpUntil(delivered));
    else
      ASSERT_TRUE(PumpUntil([&] { return (!sim.Answers().empty() && LinkState() == PollNextBlk) || delivered(); }));

    messages.Clear();
    messages.QueueAnswer(TMsgButton::Yes);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(ComCtrl().LiveSessions(), 0);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(sim.Answers().size(), 1u);
    const TTecSim::TAnswer answer = sim.Answers()[0];
    const auto history = HistoryRecords();
    ASSERT_FALSE(history.empty());
    if (answer.Reset) {
      EXPECT_EQ(sim.ZCounter(), counterBefore + 1);
      const int32_t pollId = LastFinancialPoll();
      ASSERT_GT(pollId, pollBefore) << "the register reset its totals and the poll is not stored";
      EXPECT_EQ(StoredFinancial(pollId), answer.Frames);
      EXPECT_EQ(history.back()->Status, kHisSuccessful);
    } else {
      EXPECT_FALSE(c.afterLastBlock);
      EXPECT_EQ(sim.ZCounter(), counterBefore);
      EXPECT_EQ(history.back()->Status, kHisUserCancel);
    }
    EXPECT_TRUE(PendingRecords().empty());
    ASSERT_TRUE(RunQueue());
    EXPECT_TRUE(PortIsFree());
    // The next window is the next run's.
    FinalizeComCtrl();
    FinalizeHistoryUnit();
  }
}

// A poll that fails ends without a box: the main window's status line says
// what failed and why, and the history's Properties give the reason and the
// log of the session that ran it.
TEST_F(ShellCommTest, AFailedPollIsToldOnTheStatusLineAndItsPropertiesGiveTheReasonAndTheLog) {
  StoreTill();
  InstallCommWindows();
  TfrmMainMenu window;
  window.show();
  window.FormActivate();
  History().SetInitRetry(0);
  History().SetDefRetry(0);
  sim.SilenceAfterFrames(0);
  PromptedFinancial(window, 0);
  ASSERT_TRUE(RunQueue());
  const QString reason =
      QStringLiteral("The register did not answer on serial port %1 (COM1)").arg(sim.DevicePath());
  EXPECT_EQ(window.StatusText(), kMachineId + QStringLiteral(": Financial Failed: ") + reason);

  window.findChild<QAction*>("Pending1")->trigger();
  QPointer<TfmHistoryMaint> history;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* h = qobject_cast<TfmHistoryMaint*>(w); h && h->isVisible()) history = h;
  ASSERT_NE(history, nullptr);
  history->SelectRows({0});
  QString shownStatus, shownReason, shownLog;
  WhenModal([&](QWidget* modal) {
    if (auto* view = qobject_cast<TfmHistoryEventMaint*>(modal)) {
      shownStatus = view->Text(QStringLiteral("Successful"));
      shownReason = view->Text(QStringLiteral("Reason"));
      shownLog = view->LogText();
    }
    static_cast<QDialog*>(modal)->accept();
  });
  history->bntViewClick();
  EXPECT_EQ(shownStatus, QStringLiteral("Failed"));
  EXPECT_EQ(shownReason, reason);
  for (const QString& line : {QStringLiteral("Initiating Communications"), QStringLiteral("Logon Failed: ") + reason,
                              QStringLiteral("Terminating Communications")})
    EXPECT_TRUE(shownLog.contains(line)) << line.toStdString() << "\n" << shownLog.toStdString();
  history->close();
  UninstallCommWindows();
}

// Exit with no session running: the history window goes with the main
// window, and nothing the user does after Exit starts a session.
TEST_F(ShellCommTest, ExitClosesTheHistoryWindowAndNoSessionStartsAfterIt) {
  StoreTill();
  InstallCommWindows();
  TfrmMainMenu window;
  window.show();
  window.FormActivate();
  window.findChild<QAction*>("Pending1")->trigger();
  QPointer<TfmHistoryMaint> history;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* h = qobject_cast<TfmHistoryMaint*>(w); h && h->isVisible()) history = h;
  ASSERT_NE(history, nullptr);

  EXPECT_TRUE(window.close());
  EXPECT_TRUE(!history || !history->isVisible());
  // A command still reaching the queue leaves its event waiting.
  PromptedFinancial(window, 0);
  ProcessMessages();
  EXPECT_EQ(ComCtrl().LiveSessions(), 0);
  EXPECT_EQ(PendingRecords().size(), 1u);
  EXPECT_TRUE(sim.Answers().empty());
  UninstallCommWindows();
}

// An earlier run (another program) is killed while its session tries a
// register that does not answer; the next start finds the event pending and
// ends it as Failed, and nothing is sent for it any more.
TEST_F(ShellCommTest, AnEventAKilledRunLeftPendingIsFailedAtTheNextStart) {
  const auto run = [this](QProcess& process, const QStringList& args) {
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QString::fromLocal8Bit(TW_SHELL_POLLRUN_HELPER), QStringList{"--root", dir.path()} + args);
    return process.waitForStarted(20000);
  };
  QProcess add;
  ASSERT_TRUE(run(add, {"machine", "add", kMachineId, "--model", "TecTest", "--port", sim.DevicePath()}));
  ASSERT_TRUE(add.waitForFinished(60000));
  ASSERT_EQ(add.exitCode(), 0);
  {
    std::unique_ptr<TSettingsSection> history = OpenSettingsSection(QStringLiteral("History"));
    history->WriteInteger(QStringLiteral("InitRetry"), 99);
    history->WriteInteger(QStringLiteral("DefRetry"), 99);
  }
  sim.SilenceAfterFrames(0);
  QProcess earlier;
  ASSERT_TRUE(run(earlier, {"poll", kMachineId, "Financial", "--mode", "z"}));
  // Its session is on the line.
  ASSERT_TRUE(PumpUntil([&] { return !sim.Peer().Received().isEmpty(); }, 60000));
  earlier.kill();
  ASSERT_TRUE(earlier.waitForFinished(20000));
  const qsizetype sent = sim.Peer().Received().size();

  TfrmMainMenu window;
  window.show();
  window.FormActivate();
  EXPECT_TRUE(History().PendingIds().isEmpty());
  EXPECT_TRUE(PendingRecords().empty());
  const auto history = HistoryRecords();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]->MachineId, kMachineId);
  EXPECT_EQ(history[0]->Status, kHisFailed) << tHistory::StatusText(history[0]->Status).toStdString();
  WaitWithMessages(300);
  EXPECT_EQ(ComCtrl().LiveSessions(), 0);
  EXPECT_EQ(sim.Peer().Received().size(), sent);
}

TEST_F(ShellCommTest, TheCommunicationsSetupSetsTheRunningQueueAndCancelKeepsIt) {
  // The form frees itself when it closes.
  QPointer<TfmCommSetup> setup = new TfmCommSetup;
  EXPECT_EQ(setup->edtInitRetry()->text(), "1");
  EXPECT_EQ(setup->edtDefRetry()->text(), "1");
  EXPECT_EQ(setup->edtTime()->text(), "30");
  setup->edtInitRetry()->setText("3");
  setup->edtDefRetry()->setText("2");
  setup->edtTime()->setText("45");
  setup->btnAcceptClick();
  QFile file(HistoryTxtPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("3\r\n2\r\n45\r\n100\r\n0\r\n2\r\n"));
  file.close();
  EXPECT_EQ(History().InitRetry(), 3);
  EXPECT_EQ(History().DefRetry(), 2);
  EXPECT_EQ(History().WaitTime(), 45);

  QPointer<TfmCommSetup> again = new TfmCommSetup;
  EXPECT_EQ(again->edtTime()->text(), "45");
  again->edtTime()->setText("5");
  again->btnCancel()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(setup, nullptr);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(History().WaitTime(), 45);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("3\r\n2\r\n45\r\n100\r\n0\r\n2\r\n"));
}

}  // namespace
