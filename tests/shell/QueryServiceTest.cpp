// The query service end to end: the service in this process, each request
// sent by the client program tillward-query, against machines stored and
// polled from the simulated register with pollrun.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

#include "PollRunTestSupport.h"
#include "QueryTestSupport.h"
#include "comm/CommTec.h"
#include "framework/GlobalValues.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Places.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/report/FormatFloat.h"
#include "shell/QueryServer.h"
#include "shell/QueryService.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

class QueryServiceTest : public ::testing::Test, protected TQueryGround {
protected:
  QueryServiceTest() {
    RegisterPollRunClasses();
    TdmCommTec::SetTimeScale(0.1);
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_SHELL_TBLSCN_LIBRARY)).absolutePath());
    sim::Serve(tecsim, TTecSimModel::Fs1450);
  }
  ~QueryServiceTest() override {
    ReleasePollRunUnits();
    TdmCommTec::SetTimeScale(1);
    SetAliasFileName(QString());
  }

  void Listen() {
    QString why;
    ASSERT_TRUE(server.Listen(why)) << why.toStdString();
  }

  int Pollrun(QStringList args, QString* output = nullptr) {
    const int result = RunPollRunOn(dir.path(), std::move(args), last, output);
    // The service opens what it needs itself, as it does in the program.
    ReleasePollRunUnits();
    return result;
  }

  // tillward-query with Args (or "-" and Input), the service answering in
  // this process meanwhile.
  TClientRun Client(const QStringList& args, const QByteArray& input = {}) { return RunClient(args, out.path(), input); }

  // One request straight to the socket, the service answering meanwhile.
  bool SendThroughSocket(const QString& line, QString& message) {
    return ::SendThroughSocket(server.SocketPath(), line, message);
  }

  QString Answer() const { return file(QStringLiteral("answer.txt")); }
  QString file(const QString& name) const { return out.file(name); }
  static QByteArray Read(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static void Write(const QString& name, const QByteArray& data) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // The names in a folder, for comparing.
  static std::string Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
  }
  static QStringList Lines(const QByteArray& data) {
    QStringList lines = QString::fromLocal8Bit(data).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }

  void AddMachine(const QString& id) {
    ASSERT_EQ(Pollrun({"machine", "add", id, "--model", "Fs1450", "--port", tecsim.DevicePath(), "--baud", "9600"}),
              0)
        << last.toStdString();
  }

  TShortSessionWaits waits;
  TTecSim tecsim;
  TQueryServer server;
  ScriptedMessages messages;
  QString last;
};

// The edge cases before any poll: no machines, no polls, a poll argument
// without TAB, an unknown machine, a command in the wrong letter case.
TEST_F(QueryServiceTest, EdgeCasesGiveEmptyFilesOrTheirOneLine) {
  Listen();
  TClientRun run = Client({"MachineList", "", Answer()});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(Read(Answer()), QByteArray());

  AddMachine(QStringLiteral("T1"));
  run = Client({"MachineList", "", Answer()});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(Read(Answer()).startsWith("T1\t")) << Read(Answer()).toStdString();

  struct TCase {
    const char* name;
    QStringList args;
    int exitCode;
    QByteArray answer;
    const char* error;  // part of the client's message
  } const cases[] = {
      {"no polls of the kind", {"PollList", "T1", "", "1"}, 0, "0\r\n", ""},
      {"a kind outside 0 to 3", {"PollList", "T1", "", "7"}, 0, "0\r\n", ""},
      {"Available with a kind outside", {"Available", "T1", "", "9"}, 0, "\r\n", ""},
      {"Available financial", {"Available", "T1", "", "1"}, 0, "tEcrRptTec1450Financial\r\n", ""},
      // The empty poll id names no poll: the financial answer's count alone.
      {"Poll without TAB: the kind, and an empty poll id", {"Poll", "T1", "", "1"}, 0, "0\r\n", ""},
      {"Poll without TAB, a kind outside 0 to 3", {"Poll", "T1", "", "5"}, 0, "", ""},
      {"Poll with a poll id that is no number", {"Poll", "T1", "", "x\t1"}, 1, "", "'x' is not a valid integer value"},
      {"a kind that is no number", {"PollList", "T1", "", "x"}, 1, "", "'x' is not a valid integer value"},
      {"an unknown machine", {"PollList", "NOPE", "", "1"}, 1, "", "Machine not found"},
      {"an unknown machine, another command", {"PLUList", "NOPE", ""}, 1, "", "Machine not found"},
      {"lower case", {"machinelist", "", ""}, 1, "", "Unknown command \"machinelist\""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An old answer is there: it never survives.
    Write(Answer(), "old answer\r\n");
    QStringList args = c.args;
    args[2] = Answer();
    run = Client(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    EXPECT_EQ(Read(Answer()), c.answer);
    EXPECT_TRUE(run.errors.contains(QLatin1StringView(c.error))) << run.errors.toStdString();
  }
  EXPECT_EQ(server.Handled(), 2 + static_cast<int>(std::size(cases)));
  // Nobody was asked to click anything meanwhile.
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('|').toStdString();
}

// After an X and a Z read of the financial report, PollList names both polls
// and Poll gives what the register sent; the request may come whole on
// standard input, its argument holding the TAB.
TEST_F(QueryServiceTest, PollListAndPollGiveTheStoredPolls) {
  AddMachine(QStringLiteral("T1"));
  QString printed;
  ASSERT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "x"}, &printed), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"poll", "T1", "Financial", "--mode", "z"}, &printed), 0) << last.toStdString();
  const int32_t pollId = printed.mid(printed.indexOf(QStringLiteral("poll id: ")) + 9).section(u'\n', 0, 0).toInt();
  ASSERT_GT(pollId, 1) << printed.toStdString();
  Listen();

  TClientRun run = Client({"PollList", "T1", Answer(), "1"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QStringList polls = Lines(Read(Answer()));
  ASSERT_EQ(polls.size(), 9) << polls.join('|').toStdString();
  EXPECT_EQ(polls[0], QStringLiteral("2"));
  EXPECT_EQ(polls[1], QString::number(pollId - 1));
  EXPECT_EQ(polls[3], QStringLiteral("X"));
  EXPECT_EQ(polls[5], QString::number(pollId));
  EXPECT_EQ(polls[7], QStringLiteral("Z"));
  // M/d/yyyy and the time.
  EXPECT_TRUE(polls[6].contains(u'/')) << polls[6].toStdString();

  const QByteArray request = "Poll\tT1\tanswer2.txt\t" + QByteArray::number(pollId) + "\t1\n";
  run = Client({"-"}, request);
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  // A path the client names in its own folder.
  const QStringList data = Lines(Read(file(QStringLiteral("answer2.txt"))));
  ASSERT_GT(data.size(), 3);
  EXPECT_EQ(data[0].toInt() * 2 + 1, data.size());
  const qsizetype gs = data.indexOf(QStringLiteral("GS Amount"));
  ASSERT_GT(gs, 0) << data.join('|').toStdString();
  EXPECT_EQ(data[gs + 1], FloatToStr(static_cast<double>(sim::Amount(0, 2)) / 100));
}

// The answer file must be a plain file of this user, named by its full path,
// in a folder that exists: a link is never followed nor written.
TEST_F(QueryServiceTest, AnAnswerFileThatIsNoPlainFileIsRefusedAndLeftAlone) {
  Listen();
  const QString target = file(QStringLiteral("precious.txt"));
  Write(target, "keep me\r\n");
  const QString link = file(QStringLiteral("link.txt"));
  ASSERT_TRUE(QFile::link(target, link));
  const QString hard = file(QStringLiteral("hard.txt"));
  ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(hard).constData()), 0);
  const QString folder = file(QStringLiteral("a-folder"));
  QDir().mkpath(folder);

  struct TCase {
    QString request;
    const char* error;
  } const cases[] = {
      {"MachineList\t\t" + link + "\t", "symbolic link"},
      {"MachineList\t\t" + hard + "\t", "hard links"},
      {"MachineList\t\t" + folder + "\t", "not a plain file"},
      {"MachineList\t\t" + file("no-such-folder/answer.txt") + "\t", "folder that does not exist"},
      {"MachineList\t\trelative.txt\t", "full path"},
      {"MachineList\t\t\t", "names no answer file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.request.toStdString());
    QString message;
    // Straight to the socket: the client would make a relative name whole.
    EXPECT_FALSE(SendThroughSocket(c.request, message));
    EXPECT_TRUE(message.contains(QLatin1StringView(c.error))) << message.toStdString();
  }
  EXPECT_EQ(Read(target), QByteArray("keep me\r\n"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A number of a request is an optional sign and decimal digits, the whole
// text: nothing before or after them, a NUL byte neither.
TEST(QueryServiceNumbers, ANumberIsASignAndDigitsAndNothingElse) {
  const struct {
    QString text;
    int value;
  } kNumbers[] = {{"12", 12}, {"-3", -3}, {"+4", 4}, {"0", 0}};
  for (const auto& c : kNumbers) EXPECT_EQ(TQBServer::StrToInt(c.text), c.value) << c.text.toStdString();
  const QString kRefused[] = {QStringLiteral("12") + QChar(u'\0') + QStringLiteral("zz"),
                              QStringLiteral("1") + QChar(u'\0'),
                              " 12",
                              "12 ",
                              "",
                              "x",
                              "1.5",
                              "99999999999"};
  for (const QString& text : kRefused) EXPECT_THROW(TQBServer::StrToInt(text), EConvertError) << text.size();
}

// A line that is not a whole request is refused before anything is written:
// fewer than three TABs (the rest of the line is no output file), or a
// control character in a field, which would cut the path the system is
// handed short of the one named.
TEST_F(QueryServiceTest, ARequestThatIsNotWholeIsRefusedBeforeAnythingIsWritten) {
  Listen();
  const QString target = file(QStringLiteral("answer.txt"));
  const QString nul(QChar(u'\0'));
  struct TCase {
    QString request;
    const char* error;
  } const cases[] = {
      {"MachineList\t\t" + target, "fewer than three TABs"},
      {"MachineList\t" + target, "fewer than three TABs"},
      {"MachineList\t\t" + target + nul + "zz\t", "control character (code 0) in its output file"},
      {"MachineList\t\t" + target + "\rzz\t", "control character (code 13) in its output file"},
      {"Machine\x1bList\t\t" + target + "\t", "control character (code 27) in its command"},
      {"PLUList\tT\x7f\t" + target + "\t", "control character (code 127) in its machine id"},
      {"Poll\tT1\t" + target + "\t1\t1" + nul, "control character (code 0) in its argument"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString(c.request).replace(nul, "<NUL>").toStdString());
    Write(target, "keep me\r\n");
    QString message;
    EXPECT_FALSE(SendThroughSocket(c.request, message));
    EXPECT_TRUE(message.contains(QLatin1StringView(c.error))) << message.toStdString();
    EXPECT_EQ(Read(target), QByteArray("keep me\r\n"));
  }
  // The client refuses such a line itself.
  const TClientRun run = Client({"-"}, "MachineList\t\t" + target.toUtf8() + "\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains(QLatin1StringView("fewer than three TABs"))) << run.errors.toStdString();
  EXPECT_EQ(Read(target), QByteArray("keep me\r\n"));
}

// No request writes over a file of the suite: the open database and its
// log, anything in a data folder or under the suite's root, the settings
// file; nor through a link to one of their folders. Each is refused before
// anything is written, and the data stays whole.
TEST_F(QueryServiceTest, NoFileOfTheSuiteIsEverWritten) {
  AddMachine(QStringLiteral("T1"));
  Listen();
  // The service opens the data folder, as the program has it open.
  ASSERT_EQ(Client({"PLUList", "T1", Answer()}).exitCode, 0);
  const QString data = GetAliasPath(GetAliasName());
  const QString database = QDir(data).filePath(QStringLiteral("tables.sqlite"));
  ASSERT_TRUE(QFileInfo::exists(database + "-wal"));
  const QString settings = BrandSettingsFileName();
  Write(settings, "[Reports]\r\nZero Skip=1\r\n");
  const QString link = file(QStringLiteral("data-link"));
  ASSERT_TRUE(QFile::link(data, link));
  // A database the program opens on a folder of no alias.
  const QString scratchFolder = file(QStringLiteral("scratch"));
  TDatabase scratch(scratchFolder);

  struct TCase {
    QString target;
    const char* error;
  } const cases[] = {
      {database, "lies in the data folder"},
      {database + "-wal", "lies in the data folder"},
      {QDir(data).filePath(QStringLiteral("new.txt")), "lies in the data folder"},
      {QDir(link).filePath(QStringLiteral("tables.sqlite")), "lies in the data folder"},
      {QDir(scratchFolder).filePath(QStringLiteral("tables.sqlite")), "lies in the folder of an open database"},
      {settings, "is the settings file"},
      {QDir(Places::ProgramFolder()).filePath(QStringLiteral("answer.txt")), "lies in the suite's folder"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    const std::string before = Entries(QFileInfo(c.target).absolutePath());
    const QByteArray bytes = Read(c.target);
    QString message;
    EXPECT_FALSE(SendThroughSocket("MachineList\t\t" + c.target + "\t", message));
    EXPECT_TRUE(message.contains(QLatin1StringView(c.error))) << message.toStdString();
    EXPECT_EQ(Read(c.target), bytes);
    EXPECT_EQ(Entries(QFileInfo(c.target).absolutePath()), before);
  }
  // The data is whole: the machine is still there, in a sound file.
  TClientRun run = Client({"MachineList", "", Answer()});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(Read(Answer()).startsWith("T1\t")) << Read(Answer()).toStdString();
  TDatabase check(data);
  EXPECT_EQ(check.ScalarValue(QStringLiteral("PRAGMA integrity_check"), {}, QStringLiteral("Checking")).toString(),
            QStringLiteral("ok"));
}

// The answer takes the place of the caller's file by a rename: the file the
// caller had is never cut or written in place, so whoever holds it open
// still reads what it held.
TEST_F(QueryServiceTest, TheAnswerTakesTheFilesPlaceByARename) {
  Listen();
  Write(Answer(), "old answer\r\n");
  QFile held(Answer());
  ASSERT_TRUE(held.open(QIODevice::ReadOnly));
  AddMachine(QStringLiteral("T1"));
  const TClientRun run = Client({"MachineList", "", Answer()});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_TRUE(Read(Answer()).startsWith("T1\t"));
  EXPECT_EQ(held.readAll(), QByteArray("old answer\r\n"));
  // No temporary file is left beside it.
  EXPECT_EQ(Entries(out.path()), "answer.txt");
}

}  // namespace
