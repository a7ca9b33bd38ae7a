#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <sys/stat.h>

#include "support/RootVariable.h"
#include "support/TempDir.h"

// The runtime folder of one test alone, so parallel tests never share a socket.
class TRuntimeFolder {
public:
  explicit TRuntimeFolder(const QString& path) : m_variable("XDG_RUNTIME_DIR", Made(path)) {}

private:
  static QString Made(const QString& path) {
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return path;
  }
  TEnvVariable m_variable;
};

// A root, a folder for answers and a runtime folder of one test's own.
struct TQueryGround {
  TestTempDir dir;
  TestTempDir out;
  TestTempDir runtime;
  TRootVariable root{dir.path()};
  TRuntimeFolder runtimeFolder{runtime.file(QStringLiteral("run"))};
};

// Lets the event loop run until Done holds, or Ms have gone by (false then);
// it returns as soon as Done holds, with no pause of its own.
template <class F>
bool WaitUntil(F done, int ms = 60000) {
  const QDeadlineTimer deadline(ms);
  // Wakes the loop now and then to look at the clock.
  QTimer tick;
  tick.start(20);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// One request line straight to the service's socket, the service (in this
// process) answering meanwhile: true on "OK"; Message holds the answer.
inline bool SendThroughSocket(const QString& socketPath, const QString& line, QString& message) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  // A backlog that is full takes the connection only once the service has
  // accepted those before it.
  WaitUntil([&socket] { return socket.state() != QLocalSocket::ConnectingState; });
  socket.write(line.toUtf8() + '\n');
  QByteArray reply;
  while (socket.state() != QLocalSocket::UnconnectedState) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    socket.waitForReadyRead(10);
    reply += socket.readAll();
  }
  reply += socket.readAll();
  message = QString::fromUtf8(reply).trimmed();
  return message == QLatin1StringView("OK");
}

struct TClientRun {
  int exitCode = -1;
  QString errors;
};

// The client program tillward-query with Args (or "-" and Input) in Folder,
// the service (in this process) answering meanwhile.
inline TClientRun RunClient(const QStringList& args, const QString& folder, const QByteArray& input = {}) {
  QProcess client;
  client.setProgram(QString::fromLocal8Bit(TW_TILLWARD_QUERY));
  client.setArguments(args);
  client.setWorkingDirectory(folder);
  client.start();
  if (!input.isNull()) client.write(input);
  client.closeWriteChannel();
  WaitUntil([&client] { return client.state() == QProcess::NotRunning; });
  return {client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1,
          QString::fromLocal8Bit(client.readAllStandardError())};
}
