// Every program run as a user runs it: --help and --version answer and end
// before anything of the toolkit starts, a wrong command line is answered
// with the usage and 2, and no toolkit notice reaches the output.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

struct TRun {
  int code = -1;
  QString out;
  QString err;
};

struct TProgram {
  const char* name;
  const char* path;
};

const TProgram kPrograms[] = {{"Tillward", TW_TILLWARD},
                              {"pollrun", TW_POLLRUN},
                              {"tillward-query", TW_TILLWARD_QUERY},
                              {"Barcoding", TW_BARCODING},
                              {"Tillsetup", TW_TILLSETUP}};

class ProgramsTest : public ::testing::Test {
protected:
  // Runs the program on a root folder of its own, with no display and no
  // runtime folder named; Platform is the window platform it is given (one
  // that needs a display: a program that started its toolkit would fail).
  TRun Run(const char* path, const QStringList& args, const QString& platform = QStringLiteral("xcb"),
           const QString& runtime = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"}) env.remove(name);
    if (!platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!runtime.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("TILLWARD_ROOT"), root.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromLocal8Bit(path), args);
    TRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
      process.kill();
      process.waitForFinished();
      return run;
    }
    run.code = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
  }

  QTemporaryDir root;
};

TEST_F(ProgramsTest, EveryProgramAnswersHelpAndVersionAndEndsBeforeItsToolkitStarts) {
  for (const TProgram& p : kPrograms) {
    const QString name = QLatin1StringView(p.name);
    for (const char* help : {"--help", "-h"}) {
      const TRun run = Run(p.path, {QLatin1StringView(help)});
      EXPECT_EQ(run.code, 0) << p.name << ' ' << help << ": " << run.err.toStdString();
      EXPECT_TRUE(run.out.startsWith(QStringLiteral("usage: ") + name + u' ')) << run.out.toStdString();
      EXPECT_TRUE(run.out.contains(QStringLiteral("--version"))) << p.name;
      EXPECT_EQ(run.err, QString()) << p.name;
    }
    const TRun version = Run(p.path, {QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0) << p.name << ": " << version.err.toStdString();
    EXPECT_EQ(version.out, name + QStringLiteral(" " TW_VERSION "\n"));
    EXPECT_EQ(version.err, QString()) << p.name;
  }
  // Nothing was made: no data folder, no settings.
  EXPECT_TRUE(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

TEST_F(ProgramsTest, AWrongCommandLineIsAnsweredWithTheUsageOfEveryCommandAndTwo) {
  const TRun none = Run(TW_POLLRUN, {}, QString());
  EXPECT_EQ(none.code, 2);
  EXPECT_EQ(none.out, QString());
  EXPECT_TRUE(none.err.startsWith(QStringLiteral("pollrun: missing command\nusage: pollrun"))) << none.err.toStdString();
  for (const char* command : {"machine add ID", "poll ID REPORT", "receive ID PROGRAM", "send ID PROGRAM",
                              "replay ID FILE", "print POLLID", "export POLLID", "  polls", "consolidate POLLID",
                              "delete POLLID", "script add NAME", "script run NAME ID", "schedule add NAME",
                              "schedule run NAME"})
    EXPECT_TRUE(none.err.contains(QLatin1StringView(command))) << command;
  // The toolkit's notice of a missing runtime folder stays out of it.
  EXPECT_FALSE(none.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << none.err.toStdString();

  const TRun unknown = Run(TW_POLLRUN, {QStringLiteral("bogus")}, QString());
  EXPECT_EQ(unknown.code, 2);
  EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("pollrun: unknown command bogus\nusage: pollrun")));

  const TRun window = Run(TW_TILLWARD, {QStringLiteral("--bogus")}, QStringLiteral("offscreen"));
  EXPECT_EQ(window.code, 2);
  EXPECT_TRUE(window.err.contains(QStringLiteral("Tillward: unknown argument --bogus\nusage: Tillward")))
      << window.err.toStdString();

  const TRun labels = Run(TW_BARCODING, {QStringLiteral("--bogus")}, QStringLiteral("offscreen"));
  EXPECT_EQ(labels.code, 2);
  EXPECT_TRUE(labels.err.contains(QStringLiteral("usage: Barcoding"))) << labels.err.toStdString();
  const TRun type = Run(TW_BARCODING, {QStringLiteral("--pdf"), root.filePath(QStringLiteral("l.pdf")),
                                       QStringLiteral("--type"), QStringLiteral("9")},
                        QString());
  EXPECT_EQ(type.code, 2);
  EXPECT_EQ(type.err, QStringLiteral("Barcoding: --type takes a whole number from 0 to 7\n"));

  const TRun query = Run(TW_TILLWARD_QUERY, {QStringLiteral("MachineList")}, QString());
  EXPECT_EQ(query.code, 2);
  EXPECT_TRUE(query.err.startsWith(QStringLiteral("usage: tillward-query"))) << query.err.toStdString();
}

TEST_F(ProgramsTest, AFailureIsNamedOnStandardErrorWithOne) {
  // No Tillward serves this user (in a runtime folder of the test's own):
  // the request fails and says so.
  QTemporaryDir runtime;
  const TRun query =
      Run(TW_TILLWARD_QUERY, {QStringLiteral("MachineList"), QStringLiteral("M1"), root.filePath(QStringLiteral("out.txt"))},
          QString(), runtime.path());
  EXPECT_EQ(query.code, 1);
  EXPECT_TRUE(query.err.startsWith(QStringLiteral("tillward-query: No Tillward program serves the user")))
      << query.err.toStdString();
  EXPECT_EQ(query.out, QString());

  // A command that fails says so in its status line and on standard error.
  const TRun print = Run(TW_POLLRUN,
                         {QStringLiteral("--root"), root.path(), QStringLiteral("print"), QStringLiteral("1"),
                          QStringLiteral("--pdf"), root.filePath(QStringLiteral("poll.pdf"))},
                         QString());
  EXPECT_EQ(print.code, 1);
  EXPECT_EQ(print.out, QStringLiteral("status: There is no poll 1\n"));
  EXPECT_EQ(print.err, QStringLiteral("pollrun: There is no poll 1\n"));
}

}  // namespace
