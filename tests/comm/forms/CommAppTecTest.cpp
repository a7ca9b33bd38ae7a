// A session with its window over the TEC link, against the simulated register
// on a pseudo-terminal.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "CommFormsTestSupport.h"
#include "CommTecTestModels.h"
#include "comm/CommLog.h"
#include "comm/CommTec.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "models/tec1350/EcrTec1350.h"
#include "platform/db/Table.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Reports.h"
#include "tools/tecsim/TecSimTec1350Reports.h"

namespace {

// Joins a session to the simulated register: COM3 resolves to the simulator's device, and machine
// T1, stored with that port, is what the queued events name. Tests either let a session run to its
// end or hand a machine id and a report picker to CancelWhileAReportIsSaved, which loads the
// machine by id, so it must be stored first.
class CommunicateTecTest : public CommFormsTest {
protected:
  CommunicateTecTest() {
    RegisterTecTestModels();
    // The time scale is static state that outlives the fixture, so the destructor puts 1 back for
    // the tests that follow.
    TdmCommTec::SetTimeScale(0.1);
    // The resolver reads the device path from this fixture's simulator when it is called; a number
    // other than 3 gives an empty path.
    TComPort::SetDefaultComResolver([this](int number) { return number == 3 ? sim.DevicePath() : QString(); });
    std::unique_ptr<tMachine> machine = NewTecMachine(QStringLiteral("T1"));
    machine->SetCommPort(QStringLiteral("Direct to COM3"));
    StoreMachine(*machine);
  }
  ~CommunicateTecTest() override { TdmCommTec::SetTimeScale(1); }

  // Two reads and resets of the report Report picks in machine Id, with Cancel
  // pressed once while the first is being saved: the cancel waits for the save,
  // and each read is answered once, resets once and ends as what it was.
  void CancelWhileAReportIsSaved(const QString& id, const std::function<tEcrRpt*(tEcr&)>& report) {
    std::unique_ptr<tMachine> machine = GetMachine(id);
    ASSERT_TRUE(machine);
    tEcrRpt* own = report(*machine->GetEcr());
    ASSERT_TRUE(own);
    for (const char* script : {"first", "second"}) {
      std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), machine->GetEcr());
      std::unique_ptr<tEcrRpt> rpt = CloneObjectOf(own);
      // Set on a clone, so the report held by the machine's register keeps its own options for the
      // second round.
      rpt->SetIntOpt(RptOptMode, 1);
      static_cast<tActnRpt&>(*action).SetRpt(*rpt);
      std::unique_ptr<tHistoryEvent> event =
          tHistoryEvent::New(nullptr, {}, nullptr, action.get(), machine->CommPort(), machine->MachineId(),
                             QLatin1StringView(script), QStringLiteral("Sched"), false);
      History().AddPending(*event);
    }
    // Taken after both events are queued and before the port starts, so the difference at the end
    // counts this run alone.
    const int counterBefore = sim.ZCounter();
    // Cancel is pressed once, while the first report is being saved: as soon
    // as the window's log says so.
    bool pressed = false;
    // The window hooked last. Without it each tick of the timer would wrap OnChange round itself
    // once more; a second window, should one come, is still hooked.
    TCommWindow* hooked = nullptr;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
      TPollSession* session = ComCtrl().Session(1);
      TCommWindow* form = session ? session->Form() : nullptr;
      if (!form || form == hooked) return;
      hooked = form;
      TCommLogMemo& memo = form->ProgressMemo();
      // The old handler is captured by value because this assignment replaces it, and it runs
      // first so that whatever it did on a change still happens.
      memo.OnChange = [previous = memo.OnChange, form, &memo, &pressed] {
        if (previous) previous();
        if (pressed || memo.Lines().isEmpty() || !memo.Lines().last().contains(QStringLiteral("Saving Report to Database")))
          return;
        // Set before the click: a line the click adds to the memo would run this handler again and
        // press Cancel a second time.
        pressed = true;
        form->btnCancelClick();
      };
    });
    presser.start(1);
    History().StartNextPending(QStringLiteral("Direct to COM3"));
    ASSERT_TRUE(RunQueue(30000));
    presser.stop();
    ASSERT_TRUE(pressed);
    // The reads, less the closing passes a 1350 makes after each.
    std::vector<TTecSim::TAnswer> reads;
    for (const TTecSim::TAnswer& answer : sim.Answers())
      if (!answer.Request.Second) reads.push_back(answer);
    ASSERT_EQ(reads.size(), 2u);
    for (const TTecSim::TAnswer& answer : reads) {
      EXPECT_TRUE(answer.Delivered);
      EXPECT_TRUE(answer.Reset);
    }
    // From a counter of 5 the run must end at 7: 6 would mean a lost reset, 8 a report reset
    // twice.
    EXPECT_EQ(sim.ZCounter(), counterBefore + 2);
    ASSERT_TRUE(Finished(QStringLiteral("first")));
    ASSERT_TRUE(Finished(QStringLiteral("second")));
    EXPECT_EQ(Finished(QStringLiteral("first"))->Status, kHisSuccessful);
    EXPECT_EQ(Finished(QStringLiteral("second"))->Status, kHisSuccessful);
    EXPECT_EQ(HistoryRecords().size(), 2u);
    QFile log(Places::CommErrorFile());
    // The log must show the cancel that waits and no line of a cancel carried out, which proves
    // the press arrived during the save and did not stop the event.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains(" Cancel waits until the save ends")) << text.toStdString();
    EXPECT_FALSE(text.contains("Cancelling"));
  }

  TTecSim sim;
};

TEST_F(CommunicateTecTest, AReportReadShowsTheLinksProgressInTheWindowAndEndsInItsRow) {
  // What the window last showed while the session ran.
  QString shownWhileRunning;
  Queue(QStringLiteral("T1"), QStringLiteral("read"), 2);
  History().StartNextPending(QStringLiteral("Direct to COM3"));
  // Each pass takes the text before it tests for the end of the session, and takes it only while
  // exactly one window exists, so the last text seen survives the session.
  ASSERT_TRUE(PumpUntil([&] {
    const QList<TfrmCommunicate*> forms = CommunicateForms();
    if (forms.size() == 1) shownWhileRunning = forms[0]->mmoProgress()->toPlainText();
    return ComCtrl().LiveSessions() == 0;
  }, 30000));
  ASSERT_TRUE(RunQueue());
  EXPECT_EQ(Finished(QStringLiteral("read"))->Status, kHisSuccessful);
  EXPECT_TRUE(shownWhileRunning.contains(QStringLiteral(" Using Direct to COM3"))) << shownWhileRunning.toStdString();
  std::unique_ptr<TTable> table = OpenCommLogTable();
  table->First();
  ASSERT_FALSE(table->Eof());
  EXPECT_EQ(table->FieldByName(QStringLiteral("Result")).AsString(), "Successful");
  EXPECT_EQ(table->FieldByName(QStringLiteral("MachineID")).AsString(), "T1");
  // Only the first line shown is compared with the start of the entry, because the last sample may
  // have been taken before the log was complete.
  const QString entry = table->FieldByName(QStringLiteral("LogEntry")).AsString();
  EXPECT_TRUE(entry.contains(QStringLiteral("Terminating Communications")));
  // The window showed the log as it grew, the same lines the row keeps.
  EXPECT_TRUE(entry.startsWith(shownWhileRunning.split(QLatin1Char('\n')).first()));
  EXPECT_FALSE(sim.Answers().empty());
  // Runs the pending deferred deletes at once; until then a window already let go could still be
  // counted.
  DeleteLater();
  EXPECT_TRUE(CommunicateForms().isEmpty());
}

TEST_F(CommunicateTecTest, CancelWhileAReportIsSavedWaitsForTheSaveAndEveryReadIsStoredOnce) {
  CancelWhileAReportIsSaved(QStringLiteral("T1"), [](tEcr& ecr) { return ecr.Rpt(1); });
}

TEST_F(CommunicateTecTest, CancelWhileAnFs2600ReportIsSavedWaitsForTheSaveAndEveryReadIsStoredOnce) {
  RegisterTecFs2600();
  TecSimFs2600::Serve(sim);
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("F1"));
  machine->SetBaudRate(9600);
  machine->SetCommPort(QStringLiteral("Direct to COM3"));
  machine->SetEcr(NewComponent<tEcrTecFs2600>(nullptr));
  StoreMachine(*machine);
  CancelWhileAReportIsSaved(QStringLiteral("F1"), [](tEcr& ecr) {
    return ecr.FindRptByClass(QStringLiteral("tEcrRptTecFs2600Financial"));
  });
}

// The case that needs the filter on Request.Second in the helper: the closing passes of a 1350 are
// answers too, and counting them would give more than two reads.
TEST_F(CommunicateTecTest, CancelWhileA1350ReportIsSavedWaitsForTheSaveAndEveryReadIsStoredOnce) {
  RegisterTec1350();
  sim.Set1350(true);
  TecSimTec1350Reports::Serve(sim);
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("N1"));
  machine->SetBaudRate(9600);
  machine->SetCommPort(QStringLiteral("Direct to COM3"));
  machine->SetEcr(NewComponent<tEcrTec1350>(nullptr));
  StoreMachine(*machine);
  CancelWhileAReportIsSaved(QStringLiteral("N1"), [](tEcr& ecr) {
    return ecr.FindRptByClass(QStringLiteral("tEcrRptTec1350Financial"));
  });
}

}  // namespace
