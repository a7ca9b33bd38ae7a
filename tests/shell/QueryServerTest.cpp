// The query service's socket under other programs' misuse: connections that
// send nothing, thousands of them, and a system that refuses to accept one.
#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "QueryTestSupport.h"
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

class QueryServerTest : public ::testing::Test {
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

  TestTempDir dir;
  TestTempDir out;
  TestTempDir runtime;
  TRootVariable root{dir.path()};
  TRuntimeFolder runtimeFolder{runtime.file(QStringLiteral("run"))};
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

}  // namespace
