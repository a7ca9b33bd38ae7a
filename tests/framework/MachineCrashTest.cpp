// Machines stay whole when the program storing them is killed at any moment,
// and two programs editing machines on one data folder lose nothing.

#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <sys/types.h>

#include "EcrTestSupport.h"
#include "platform/Waits.h"
#include "platform/db/Query.h"

namespace {

class MachineProcesses : public EcrTest {
protected:
  static QString PeerProgram() { return QString::fromLocal8Bit(TW_ECR_MACHINE_PEER); }

  // As the second program's "churn" leaves a machine after round Round.
  static bool IsWholeRound(const tMachine& m, int32_t round) {
    bool whole = m.MachineNumber() == round && m.City() == QStringLiteral("City %1").arg(round) &&
                 m.Address().endsWith(QString::number(round));
    for (int i = 1; i <= m.GetEcr()->PrgCount(); ++i)
      whole = whole && m.GetEcr()->Prg(i)->GetPrgId() == QStringLiteral("Set %1").arg(round);
    return whole;
  }

  QString IntegrityCheck() {
    TQuery check(DataDb(), QStringLiteral("PRAGMA integrity_check"));
    check.Open();
    return check.Fields(0).AsString();
  }
};

TEST_F(MachineProcesses, AWriterKilledAtAnyMomentLeavesEveryMachineOldOrNew) {
  constexpr int kMachines = 3;
  constexpr int kKills = 30;
  for (int i = 1; i <= kMachines; ++i) {
    auto machine = NewMachine(QStringLiteral("M%1").arg(i), 0);
    machine->SetMachineNumber(0);
    machine->SetCity(QStringLiteral("City 0"));
    machine->SetAddress(QStringLiteral("0"));
    for (int p = 1; p <= machine->GetEcr()->PrgCount(); ++p) machine->GetEcr()->Prg(p)->SetPrgId("Set 0");
    StoreMachine(*machine);
  }
  FinalizeMachineUnit();
  // A fixed seed, so a failing run can be repeated kill for kill.
  QRandomGenerator random(20261217);
  int32_t rounds = 0;
  for (int kill = 1; kill <= kKills; ++kill) {
    SCOPED_TRACE(kill);
    QProcess child;
    child.start(PeerProgram(), {dir.path(), QStringLiteral("churn"), QString::number(kMachines)});
    ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
    ASSERT_EQ(child.readLine().trimmed(), "ready");
    // Anywhere from before its first store to some dozens of stores into its run.
    SleepWithoutMessages(static_cast<int>(random.bounded(60)));
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));

    EXPECT_EQ(IntegrityCheck(), "ok");
    for (int i = 1; i <= kMachines; ++i) {
      std::unique_ptr<tMachine> machine = GetMachine(QStringLiteral("M%1").arg(i));
      ASSERT_NE(machine, nullptr) << i;
      EXPECT_TRUE(IsWholeRound(*machine, machine->StoreNumber()))
          << "M" << i << " is a mix: store " << machine->StoreNumber() << ", " << machine->City().toStdString();
      rounds = std::max(rounds, machine->StoreNumber());
    }
    FinalizeMachineUnit();
  }
  // The writer did get to store machines, so the kills met it at work.
  EXPECT_GT(rounds, 0);
}

TEST_F(MachineProcesses, TwoProgramsChangingOneMachineLoseNoUpdate) {
  constexpr int kTimes = 20;
  StoreMachine(*NewMachine("Shared", 0));
  FinalizeMachineUnit();
  QProcess first, second;
  for (QProcess* p : {&first, &second})
    p->start(PeerProgram(), {dir.path(), QStringLiteral("bump"), QStringLiteral("Shared"), QString::number(kTimes)});
  for (QProcess* p : {&first, &second}) {
    ASSERT_TRUE(p->waitForFinished(60000));
    // A conflict is refused and tried again; "database is locked" or any other failure ends the program.
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    EXPECT_TRUE(p->readAllStandardOutput().startsWith("bumped "));
  }
  EXPECT_EQ(GetMachine("Shared")->StoreNumber(), 2 * kTimes);
}

}  // namespace
