#pragma once

// What the tests of pollrun share: the session's pauses cut short, one
// command of pollrun on a root, run in this process, and the ground of a
// fixture that polls the simulated register through it.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <map>
#include <memory>
#include <vector>

#include "comm/ComCtrlFmU.h"
#include "comm/CommTec.h"
#include "comm/HistoryUnit.h"
#include "comm/PollingSessionU.h"
#include "framework/EcrFnct.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Registry.h"
#include "platform/Waits.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "platform/report/CursorDataSet.h"
#include "shell/ScheduleRun.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"

// The session's pauses cut to a millisecond while it lives, put back after.
class TShortSessionWaits {
public:
  TShortSessionWaits() : m_saved(SessionWaits()) {
    tSessionWaits& w = SessionWaits();
    w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.BeforeEnd = 1;
    w.SwitchBoxGap = w.ModemConnect = w.CancelAll = w.NoActivityStep = 1;
  }
  ~TShortSessionWaits() { SessionWaits() = m_saved; }
  TShortSessionWaits(const TShortSessionWaits&) = delete;
  TShortSessionWaits& operator=(const TShortSessionWaits&) = delete;

private:
  tSessionWaits m_saved;
};

// pollrun's Args on Root: its exit code; Last gets what it printed and its
// errors, Output (when given) what it printed.
inline int RunPollRunOn(const QString& root, QStringList args, QString& last, QString* output = nullptr) {
  args.prepend(root);
  args.prepend(QStringLiteral("--root"));
  QString text, errors;
  QTextStream out(&text), err(&errors);
  const int result = RunPollRun(args, RegisteredTecModels(), out, err);
  if (output) *output = text;
  last = text + errors;
  return result;
}

// Steps a schedule run as its window would, the clock standing where the
// test put it, until every event has ended; false when the run waited for
// nothing a long while (no session, nothing pending).
inline bool RunScheduleToTheEnd(TScheduleRun& run) {
  for (int idle = 0;;) {
    const int next = run.Step();
    if (next < 0 || run.Finished()) return true;
    const bool stalled = run.NextIndex() >= run.LineCount() && ComCtrl().LiveSessions() == 0 &&
                         ComCtrl().ReleasedSessions() == 0 && History().PendingIds().isEmpty();
    idle = stalled ? idle + 1 : 0;
    if (idle > 100) return false;
    WaitWithMessages(std::min(next, 50));
  }
}

// The "Poll Id" a poll printed, -1 when it printed none.
inline int32_t PrintedPollId(const QString& out) {
  const qsizetype at = out.indexOf(QStringLiteral("poll id: "));
  return at < 0 ? -1 : out.mid(at + 9).section(QLatin1Char('\n'), 0, 0).toInt();
}

// A fixture's ground for pollrun end to end: a root of its own, the
// simulated register on a pty (what it serves is the fixture's to say), the
// session's pauses cut short, the link's time scaled down and the table
// library TblScnLibrary (its file) where the engine looks for it.
class TPollRunFixture {
protected:
  explicit TPollRunFixture(const char* tblScnLibrary) {
    RegisterPollRunClasses();
    TdmCommTec::SetTimeScale(0.1);
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(tblScnLibrary)).absolutePath());
  }
  ~TPollRunFixture() {
    TdmCommTec::SetTimeScale(1);
    SetAliasFileName(QString());
  }
  TPollRunFixture(const TPollRunFixture&) = delete;
  TPollRunFixture& operator=(const TPollRunFixture&) = delete;

  int Pollrun(QStringList args, QString* output = nullptr) {
    return RunPollRunOn(dir.path(), std::move(args), last, output);
  }

  // Stores machine T1 of Model on the simulated register's line, Options after.
  void AddMachine(const QString& model, const QStringList& options = {}) {
    ASSERT_EQ(Pollrun(QStringList{"machine", "add", "T1", "--model", model, "--port", tecsim.DevicePath()} + options),
              0)
        << last.toStdString();
  }

  // Runs Body with the stored machine's model open, then releases what it opened.
  template <typename F>
  void WithModel(F body) {
    ASSERT_TRUE(OpenObjectDatabase());
    OpenMachineFile();
    std::unique_ptr<tMachine> machine = GetMachine(QStringLiteral("T1"));
    ASSERT_TRUE(machine);
    body(*machine->GetEcr());
    machine.reset();
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    UnloadTblScnDll();
  }

  // Runs Body on the stored machine's own program of that name, then releases what it opened.
  template <typename F>
  void WithProgram(const QString& name, F body) {
    WithModel([&](tEcr& model) {
      QString cls;
      if (std::unique_ptr<tEcrPrg> copy = model.CopyPrgByName(name)) cls = copy->ClassName();
      ASSERT_FALSE(cls.isEmpty()) << name.toStdString();
      tEcrPrg* own = model.FindPrgByClass(cls);
      ASSERT_TRUE(own);
      body(*own);
    });
  }

  // The printed form of each column of the poll's rows, row by row, as the
  // printouts show a stored value.
  std::vector<std::map<QString, QString>> StoredTexts(const QString& report, int32_t pollId,
                                                      const QStringList& columns) {
    std::vector<std::map<QString, QString>> rows;
    EXPECT_TRUE(OpenObjectDatabase());
    OpenMachineFile();
    {
      std::unique_ptr<tMachine> machine = GetMachine(QStringLiteral("T1"));
      std::unique_ptr<tEcrRpt> rpt = machine ? machine->GetEcr()->CopyRptByName(report) : nullptr;
      EXPECT_TRUE(rpt) << report.toStdString();
      if (rpt) {
        std::unique_ptr<TTable> table;
        rpt->OpenRptTable(table);
        TCursorDataSet data(*table);
        for (table->First(); !table->Eof(); table->Next()) {
          if (table->FieldByName(QStringLiteral("Poll Id")).AsInteger() != pollId) continue;
          std::map<QString, QString> row;
          for (const QString& column : columns) row[column] = data.FieldText(column);
          rows.push_back(row);
        }
      }
    }
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    UnloadTblScnDll();
    return rows;
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TTecSim tecsim;
  QString last;
  TShortSessionWaits m_waits;
};
