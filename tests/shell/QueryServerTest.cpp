// The query service's socket under other programs' misuse: connections that
// send nothing, thousands of them, and a system that refuses to accept one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QueryTestSupport.h"
#include "platform/Places.h"
#include "platform/db/DbAliases.h"
#include "shell/QueryServer.h"
#include "support/LogCapture.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"

namespace {

// This process's limit of open files for one test, put back afterwards.
class TOpenFileLimit {
public:
  explicit TOpenFileLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = soft;
    m_set = soft <= m_old.rlim_max && ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
  }
  ~TOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_old); }
  TOpenFileLimit(const TOpenFileLimit&) = delete;
  TOpenFileLimit& operator=(const TOpenFileLimit&) = delete;
  bool Set() const { return m_set; }
  rlim_t Hard() const { return m_old.rlim_max; }

private:
  rlimit m_old{};
  bool m_set = false;
};

int OpenFiles() {
  return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

// The number the next file opened would get.
int LowestFreeFile() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(fd);
  return fd;
}

class QueryServerTest : public ::testing::Test, protected TQueryGround {
protected:
  QueryServerTest() { RegisterPollRunClasses(); }
  // What the answers opened goes with the test's root.
  ~QueryServerTest() override {
    ReleasePollRunUnits();
    SetAliasFileName(QString());
  }

  void Listen() {
    QString why;
    ASSERT_TRUE(server.Listen(why)) << why.toStdString();
  }
  // A request any service answers: the machines, none here.
  bool Ask(QString& message) {
    return SendThroughSocket(server.SocketPath(), "MachineList\t\t" + out.file(QStringLiteral("answer.txt")) + '\t',
                             message);
  }

  TQueryServer server;
};

// A connection that sends nothing, or half a line, is told so and closed
// once its time is up; the service serves the next.
TEST_F(QueryServerTest, AConnectionThatSendsNoWholeLineIsClosedInTime) {
  server.SetLineTimeout(200);
  Listen();
  QLocalSocket silent, half;
  silent.connectToServer(server.SocketPath());
  half.connectToServer(server.SocketPath());
  half.write("MachineList\t\t");
  QByteArray told[2];
  QLocalSocket* const sockets[] = {&silent, &half};
  for (int i = 0; i < 2; ++i) {
    QLocalSocket* socket = sockets[i];
    QObject::connect(socket, &QLocalSocket::readyRead, [&told, i, socket] { told[i] += socket->readAll(); });
  }
  EXPECT_TRUE(WaitUntil([&] {
    return silent.state() == QLocalSocket::UnconnectedState && half.state() == QLocalSocket::UnconnectedState;
  }));
  for (const QByteArray& line : told)
    EXPECT_EQ(line, QByteArray("ERROR\tNo whole request line came within 0.2 seconds.\n"));
  EXPECT_EQ(server.Waiting(), 0);
  QString message;
  EXPECT_TRUE(Ask(message)) << message.toStdString();
}

// Thousands of connections that send nothing never put the service out: it
// keeps only a few waiting (the oldest make room), so it never runs out of
// files, and a request that comes whole afterwards is answered.
TEST_F(QueryServerTest, TwoThousandIdleConnectionsLeaveItServing) {
  Listen();
  constexpr int kIdle = 2000;
  // Room for the client ends and a little more: a service that kept its end
  // of every connection would run out of files long before the last.
  const TOpenFileLimit limit(static_cast<rlim_t>(OpenFiles() + kIdle + 256));
  ASSERT_TRUE(limit.Set()) << "this process may open at most " << limit.Hard() << " files";
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  int connected = 0;
  int failed = 0;
  // In batches the socket's backlog takes whole, each waited for.
  constexpr int kBatch = 25;
  for (int first = 0; first < kIdle; first += kBatch) {
    for (int i = first; i < first + kBatch; ++i) {
      auto socket = std::make_unique<QLocalSocket>();
      QObject::connect(socket.get(), &QLocalSocket::connected, [&connected] { ++connected; });
      QObject::connect(socket.get(), &QLocalSocket::errorOccurred, [&failed, &connected, s = socket.get()] {
        // The service closing an idle connection is no failure to connect.
        if (s->state() != QLocalSocket::ConnectedState && s->error() != QLocalSocket::PeerClosedError) ++failed;
      });
      socket->connectToServer(server.SocketPath());
      idle.push_back(std::move(socket));
    }
    ASSERT_TRUE(WaitUntil([&] { return connected + failed >= first + kBatch; }))
        << connected << " connected";
    ASSERT_EQ(failed, 0) << "after " << connected << " connections: " << idle.back()->errorString().toStdString();
  }
  EXPECT_LE(server.Waiting(), TQueryServer::kMaxWaiting);
  EXPECT_TRUE(server.Listening());
  QString message;
  EXPECT_TRUE(Ask(message)) << message.toStdString();
}

// When the system refuses to accept a connection (no file can be opened),
// the socket stops listening: the service tells it, in the log too, and
// listens again once it can.
TEST_F(QueryServerTest, AServiceThatStopsListeningTellsItAndListensAgain) {
  const TLogCapture log;
  QStringList notices;
  server.SetNoticeHandler([&notices](const QString& text) { notices << text; });
  Listen();
  const QByteArray path = QFile::encodeName(server.SocketPath());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), static_cast<qsizetype>(sizeof address.sun_path));
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  {
    const TOpenFileLimit full(static_cast<rlim_t>(LowestFreeFile()));
    ASSERT_TRUE(full.Set());
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(WaitUntil([&] { return !server.Listening(); }));
  }
  ::close(client);
  ASSERT_TRUE(WaitUntil([&] { return server.Listening(); })) << notices.join('|').toStdString();
  QString message;
  EXPECT_TRUE(Ask(message)) << message.toStdString();
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_TRUE(notices.first().startsWith("The query service stopped listening")) << notices.first().toStdString();
  EXPECT_EQ(notices.last(), "The query service listens again on " + server.SocketPath() + '.');
  for (const QString& notice : notices)
    EXPECT_TRUE(TLogCapture::Lines().contains(notice)) << notice.toStdString();
}

// Without a runtime folder of the session's, the service listens in
// tillward-<uid> of the temporary folder. Anybody may make that one first,
// or put something else there: then the service tells it and listens in a
// folder of the suite's root, where the client finds it too, and leaves
// what it found alone.
TEST_F(QueryServerTest, WithoutARuntimeFolderItListensWhereOnlyTheUserCanHaveMadeTheFolder) {
  const TEnvVariable noRuntime("XDG_RUNTIME_DIR", QString());
  const TestTempDir temp;
  const TEnvVariable tmp("TMPDIR", temp.path());
  const QString first = temp.file(QStringLiteral("tillward-%1").arg(::geteuid()));
  const QString elsewhere = temp.file(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
  enum class TFound { Nothing, OpenFolder, Link, PlainFile, OtherUsersFolder };
  struct TCase {
    TFound found;
    const char* told;  // empty: the first folder is taken, and nothing is told
  } const cases[] = {
      {TFound::Nothing, ""},
      {TFound::OpenFolder, "is open to other users."},
      {TFound::Link, "is a link, not a folder."},
      {TFound::PlainFile, "is not a folder."},
      {TFound::OtherUsersFolder, "belongs to another user."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.found));
    // Only root can make a folder that another user owns.
    if (c.found == TFound::OtherUsersFolder && ::geteuid() != 0) continue;
    const QByteArray path = QFile::encodeName(first);
    switch (c.found) {
      case TFound::Nothing:
        break;
      case TFound::OpenFolder:
      case TFound::OtherUsersFolder:
        ASSERT_EQ(::mkdir(path.constData(), 0777), 0);
        ::chmod(path.constData(), c.found == TFound::OpenFolder ? 0777 : 0700);
        if (c.found == TFound::OtherUsersFolder) {
          ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
        }
        break;
      case TFound::Link:
        ASSERT_TRUE(QFile::link(elsewhere, first));
        break;
      case TFound::PlainFile:
        ASSERT_TRUE(QFile(first).open(QIODevice::WriteOnly));
        break;
    }
    const QString folder = *c.told ? Places::RunFolder() : first;
    {
      QStringList notices;
      TQueryServer service;
      service.SetNoticeHandler([&notices](const QString& text) { notices << text; });
      ASSERT_TRUE(service.Start()) << notices.join('|').toStdString();
      EXPECT_EQ(QFileInfo(service.SocketPath()).absolutePath(), folder);
      if (*c.told) {
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].startsWith("The runtime folder " + first + ' ' + c.told)) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].endsWith(" The query service listens on " + service.SocketPath() + " instead."))
            << notices[0].toStdString();
      } else {
        EXPECT_EQ(notices, QStringList());
      }
      const TClientRun run = RunClient({"MachineList", "", out.file(QStringLiteral("answer.txt"))}, out.path());
      EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    }
    // What was found is as it was: nothing of the service's went into it.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (c.found == TFound::OpenFolder || c.found == TFound::OtherUsersFolder) {
      EXPECT_EQ(QDir(first).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
    if (QFileInfo(first).isSymLink() || QFileInfo(first).isFile()) QFile::remove(first);
    else QDir(first).removeRecursively();
  }
}

}  // namespace
