#pragma once

// What the tests of pollrun share: the session's pauses cut short, one
// command of pollrun on a root, run in this process, and the ground of a
// fixture that polls the simulated register through it.

#include <gtest/gtest.h>

#include <QDate>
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
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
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

  // Stores machine T1 of Model on the simulated register's line (or on
  // Device), Options after.
  void AddMachine(const QString& model, const QStringList& options = {}, const QString& device = {}) {
    const QString port = device.isEmpty() ? tecsim.DevicePath() : device;
    ASSERT_EQ(Pollrun(QStringList{"machine", "add", "T1", "--model", model, "--port", port} + options), 0)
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

  // A stored row as a test expects it: the value of each column named (a
  // number as a double, a date, a time or a text as such, an invalid QVariant
  // for an empty column).
  using TRow = std::map<QString, QVariant>;

  // The stored rows of one poll of a report, in key order, each holding the columns of Like.
  std::vector<TRow> StoredRows(const QString& report, int32_t pollId, const TRow& like) {
    std::vector<TRow> rows;
    WithModel([&](tEcr& model) {
      std::unique_ptr<tEcrRpt> rpt = model.CopyRptByName(report);
      ASSERT_TRUE(rpt) << report.toStdString();
      std::unique_ptr<TTable> table;
      rpt->OpenRptTable(table);
      for (table->First(); !table->Eof(); table->Next()) {
        if (table->FieldByName(QStringLiteral("Poll Id")).AsInteger() != pollId) continue;
        TRow row;
        for (const auto& [column, expected] : like) {
          const TField& field = table->FieldByName(column);
          if (field.IsNull())
            row[column] = QVariant();
          else if (expected.typeId() == QMetaType::QString)
            row[column] = field.AsString();
          else if (expected.typeId() == QMetaType::QDate)
            row[column] = field.AsDate();
          else if (expected.typeId() == QMetaType::QTime)
            row[column] = field.AsTime();
          else
            row[column] = field.AsFloat();
        }
        rows.push_back(row);
      }
    });
    return rows;
  }

  // Every column the expected rows name, with a value of its kind.
  static TRow Columns(const std::vector<TRow>& rows) {
    TRow like;
    for (const TRow& row : rows)
      for (const auto& [column, value] : row)
        if (!like.count(column) || !like[column].isValid()) like[column] = value;
    return like;
  }

  static void ExpectRows(const std::vector<TRow>& stored, const std::vector<TRow>& expected) {
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t r = 0; r < stored.size(); ++r) {
      SCOPED_TRACE(r);
      for (const auto& [column, want] : expected[r]) {
        SCOPED_TRACE(column.toStdString());
        const QVariant got = stored[r].at(column);
        if (!want.isValid()) {
          EXPECT_FALSE(got.isValid()) << got.toString().toStdString();
        } else if (want.typeId() == QMetaType::Double) {
          ASSERT_TRUE(got.isValid());
          EXPECT_NEAR(got.toDouble(), want.toDouble(), 0.005);
        } else {
          EXPECT_EQ(got, want);
        }
      }
    }
  }

  // The poll's row of AllPolls: its counter and its type.
  struct TStoredPoll {
    int zCounter = 0;
    QString type;
  };
  TStoredPoll StoredPoll(int32_t pollId) {
    TStoredPoll poll;
    WithModel([&](tEcr&) {
      TDatabase& db = EcrDatabase(GetAliasName());
      TQuery query(db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :Poll")
                           .arg(DbSql::Quote(QStringLiteral("Z Counter")), DbSql::Quote(QStringLiteral("Poll Type")),
                                DbSql::Quote(db.FindTable(QStringLiteral("AllPolls"))),
                                DbSql::Quote(QStringLiteral("Poll Id"))));
      query.BindValue(QStringLiteral("Poll"), pollId);
      query.Open();
      ASSERT_FALSE(query.Eof());
      poll.zCounter = query.Fields(0).AsInteger();
      poll.type = query.Fields(1).AsString();
    });
    return poll;
  }

  // The polls stored, of every machine and report.
  int StoredPolls() {
    int stored = 0;
    WithModel([&](tEcr&) {
      TDatabase& db = EcrDatabase(GetAliasName());
      TQuery query(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(DbSql::Quote(db.FindTable(QStringLiteral("AllPolls")))));
      query.Open();
      stored = query.Fields(0).AsInteger();
    });
    return stored;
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
