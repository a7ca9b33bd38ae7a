// A session with its window over the TEC link, against the simulated register
// on a pseudo-terminal.
#include <QPlainTextEdit>
#include <QPushButton>

#include "CommFormsTestSupport.h"
#include "CommTecTestModels.h"
#include "comm/CommLog.h"
#include "comm/CommTec.h"
#include "platform/db/Table.h"
#include "tools/tecsim/TecSim.h"

namespace {

class CommunicateTecTest : public CommFormsTest {
protected:
  CommunicateTecTest() {
    RegisterTecTestModels();
    TdmCommTec::SetTimeScale(0.1);
    TComPort::SetDefaultComResolver([this](int number) { return number == 3 ? sim.DevicePath() : QString(); });
    std::unique_ptr<tMachine> machine = NewTecMachine(QStringLiteral("T1"));
    machine->SetCommPort(QStringLiteral("Direct to COM3"));
    StoreMachine(*machine);
  }
  ~CommunicateTecTest() override { TdmCommTec::SetTimeScale(1); }

  TTecSim sim;
};

TEST_F(CommunicateTecTest, AReportReadShowsTheLinksProgressInTheWindowAndEndsInItsRow) {
  // What the window last showed while the session ran.
  QString shownWhileRunning;
  Queue(QStringLiteral("T1"), QStringLiteral("read"), 2);
  History().StartNextPending(QStringLiteral("Direct to COM3"));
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
  const QString entry = table->FieldByName(QStringLiteral("LogEntry")).AsString();
  EXPECT_TRUE(entry.contains(QStringLiteral("Terminating Communications")));
  // The window showed the log as it grew, the same lines the row keeps.
  EXPECT_TRUE(entry.startsWith(shownWhileRunning.split(QLatin1Char('\n')).first()));
  EXPECT_FALSE(sim.Answers().empty());
  DeleteLater();
  EXPECT_TRUE(CommunicateForms().isEmpty());
}

}  // namespace
