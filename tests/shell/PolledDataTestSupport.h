/*
 * Each test gets a temporary root, a simulated register and scripted messages, and everything it
 * does through pollrun or directly on the database meets in that root. Machines have to be added
 * before they can be polled; a poll then yields the number by which its rows are found, re-dated
 * or counted. Settings that hold for the whole process are made in the constructor, and the time
 * scale is put back in the destructor.
 */
#pragma once

// What the tests of the polled-data browser share: a root of their own, and
// polls read from the simulated register through pollrun in this process.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <tuple>
#include <vector>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "shell/AllPollsDmU.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

// Table and column names go through here because many, such as "Poll Id", contain a space.
inline QString Q(const QString& name) { return DbSql::Quote(name); }

class PolledDataFixture : public ::testing::Test {
protected:
  PolledDataFixture() {
    RegisterPollRunClasses();
    InstallAllPollsModule();
    TdmCommTec::SetTimeScale(0.1);
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_SHELL_TBLSCN_LIBRARY)).absolutePath());
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  }
  // The units are released in the body, while the members, the directory and the register among
  // them, still exist.
  ~PolledDataFixture() override {
    ReleasePollRunUnits();
    TdmCommTec::SetTimeScale(1);
    SetAliasFileName(QString());
  }

  int Pollrun(QStringList args, QString* output = nullptr) { return RunPollRunOn(dir.path(), std::move(args), last, output); }

  // Machines on the one simulated register: their id, store and number.
  void AddMachines(const std::vector<std::tuple<const char*, int, int>>& machines) {
    // All machines share the register's one device path and differ only in id, store and number.
    TecSimModels::Serve(tecsim, TTecSimModel::Fs1450);
    for (const auto& [id, store, number] : machines)
      ASSERT_EQ(Pollrun({"machine", "add", id, "--model", "Fs1450", "--port", tecsim.DevicePath(), "--store",
                         QString::number(store), "--number", QString::number(number)}),
                0)
          << last.toStdString();
  }

  // Returns 0 when the output names no poll, so callers can test the number itself. The 9 is the
  // length of the label: "poll id: 12" gives 12.
  int32_t Poll(const QString& machine, const QString& report) {
    QString out;
    Pollrun({"poll", machine, report}, &out);
    const qsizetype at = out.indexOf(QStringLiteral("poll id: "));
    return at < 0 ? 0 : out.mid(at + 9).section(QLatin1Char('\n'), 0, 0).toInt();
  }

  TDatabase& Db() { return EcrDatabase(GetAliasName()); }

  // pollrun with the build's models on this root in a child process that
  // kills (TW_KILL_AT) or stops (TW_STOP_AT) itself at a named moment.
  void StartChild(QProcess& child, const char* moment, const QString& when, const QStringList& args) {
    // Starts from the inherited environment, since the child would otherwise see nothing but the
    // two variables set here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1StringView(moment), when);
    env.insert(QStringLiteral("TW_MODELS"), QStringLiteral("build"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(TW_SHELL_ZKILL_HELPER), QStringList{"--root", dir.path()} + args);
    ASSERT_TRUE(child.waitForStarted(20000));
  }

  void SetPollDate(int32_t pollId, const QString& stamp) {
    TQuery update(Db(), QStringLiteral("UPDATE %1 SET %2 = :Stamp WHERE %3 = :PollId")
                            .arg(Q("AllPolls"), Q("Poll Date"), Q("Poll Id")));
    update.BindValue(QStringLiteral("Stamp"), stamp);
    update.BindValue(QStringLiteral("PollId"), pollId);
    update.ExecSql();
  }

  qint64 Count(const QString& table) {
    return Db().ScalarValue(QStringLiteral("SELECT count(*) FROM %1").arg(Q(table)), {}, QStringLiteral("count")).toLongLong();
  }

  // Every row of the query as text, row by row.
  QStringList Rows(const QString& sql, const QVariantList& ids = {}) {
    TQuery query(Db(), sql);
    // A statement that contains :Ids needs at least one number, as an empty list binds nothing.
    if (!ids.isEmpty()) query.BindList(QStringLiteral("Ids"), ids);
    query.Open();
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next()) {
      QStringList values;
      for (int i = 0; i < query.FieldCount(); ++i) {
        // Fractions get four decimals, so 20.5 becomes 20.5000 and tiny rounding differences
        // between two sums vanish. A null becomes empty text.
        const QVariant& v = query.StoredValue(i);
        values << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4) : v.toString());
      }
      rows << values.join(u'|');
    }
    return rows;
  }

  // Declared before the root variable, which is built from its path; destruction runs the other
  // way round.
  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
  TTecSim tecsim;
  QString last;
};
