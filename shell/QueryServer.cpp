/*
 * Carries one-line requests between programs of the same user over a local socket, with the
 * client's end in QueryChannel and the service's in TQueryServer. Both ends walk the same
 * candidate folders in the same order and use one only if it passes CheckPrivateFolder. Listen
 * binds the socket and starts a timer that binds it again should it stop listening. A connection
 * waits in m_waiting until its line is whole, is then marked "answered", run through TQBServer on
 * the same thread, replied to and closed. That "answered" property is shared by the timeout, the
 * read handler and Close, so a connection gets one reply at the most.
 */
#include "shell/QueryServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Places.h"
#include "shell/QueryService.h"

Q_DECLARE_LOGGING_CATEGORY(lcQuery)

namespace {

QString UserName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

// The folder must be a real folder of this user that nobody else may enter.
void CheckPrivateFolder(const QString& folder) {
  struct stat info {};
  const QByteArray path = QFile::encodeName(folder);
  // lstat looks at the name itself; stat would follow a link, and the link test below could not
  // hit.
  if (::lstat(path.constData(), &info) != 0)
    throw EQueryChannelError(QStringLiteral("The runtime folder %1 cannot be looked at: %2")
                                 .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
  if (S_ISLNK(info.st_mode))
    throw EQueryChannelError(QStringLiteral("The runtime folder %1 is a link, not a folder.").arg(folder));
  if (!S_ISDIR(info.st_mode))
    throw EQueryChannelError(QStringLiteral("The runtime folder %1 is not a folder.").arg(folder));
  if (info.st_uid != ::geteuid())
    throw EQueryChannelError(QStringLiteral("The runtime folder %1 belongs to another user.").arg(folder));
  // No group or other bit may be set: 0700 passes, while 0750 leaves 0050 and is refused.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    throw EQueryChannelError(QStringLiteral("The runtime folder %1 is open to other users.").arg(folder));
}

bool IsPrivateFolder(const QString& folder) {
  try {
    CheckPrivateFolder(folder);
    return true;
  } catch (const EQueryChannelError&) {
    return false;
  }
}

void MakePrivateFolder(const QString& folder) {
  QDir().mkpath(QFileInfo(folder).absolutePath());
  // An existing folder is no failure here, whoever made it, because RuntimeFolder has
  // CheckPrivateFolder judge it next. A failed mkpath shows up as a failing mkdir.
  if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
    throw EQueryChannelError(QStringLiteral("The runtime folder %1 cannot be made: %2")
                                 .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
}

QString SocketIn(const QString& folder) {
  return QDir(folder).filePath(QLatin1StringView(QueryChannel::kServiceName));
}

// Whether a program answers on the socket.
bool Serves(const QString& socketPath) {
  if (!QFile::exists(socketPath)) return false;
  QLocalSocket probe;
  probe.connectToServer(socketPath);
  const bool serves = probe.waitForConnected(1000);
  probe.abort();
  return serves;
}

// The user id at the other end of a connection, or -1.
long PeerUid(const QLocalSocket& socket) {
  ucred cred {};
  socklen_t size = sizeof cred;
  // The kernel recorded these credentials when the connection was made; the client does not state
  // them itself. -1 matches no user id, so a failed lookup is refused like another user.
  if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
    return -1;
  return static_cast<long>(cred.uid);
}

}  // namespace

QStringList QueryChannel::RuntimeFolders() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return {QFile::decodeName(runtime)};
  return {QDir(QDir::tempPath()).filePath(QStringLiteral("tillward-%1").arg(::geteuid())), Places::RunFolder()};
}

QString QueryChannel::RuntimeFolder(bool create, QStringList* passedOver) {
  QStringList why;
  for (const QString& folder : RuntimeFolders()) {
    // An exception only moves the search on to the next folder; its text is kept. If no folder
    // passes, the joined texts become the error and passedOver stays untouched.
    try {
      if (create) MakePrivateFolder(folder);
      CheckPrivateFolder(folder);
      if (passedOver) *passedOver = why;
      return folder;
    } catch (const EQueryChannelError& e) {
      why << e.Message();
    }
  }
  throw EQueryChannelError(why.join(u' '));
}

QString QueryChannel::SocketPath(bool create, QStringList* passedOver) {
  return SocketIn(RuntimeFolder(create, passedOver));
}

bool QueryChannel::Send(const QString& requestLine, QString& message) {
  // The first folder of the user's own that holds a socket a program serves.
  QStringList tried;
  QLocalSocket socket;
  for (const QString& folder : RuntimeFolders()) {
    const QString path = SocketIn(folder);
    try {
      CheckPrivateFolder(folder);
    } catch (const EQueryChannelError& e) {
      tried << e.Message();
      continue;
    }
    if (!QFile::exists(path)) {
      tried << QStringLiteral("%1 does not exist.").arg(path);
      continue;
    }
    socket.connectToServer(path);
    if (socket.waitForConnected(-1)) break;
    // The error text is read before abort, which frees the socket for the next folder and leaves
    // it unconnected if this was the last.
    tried << QStringLiteral("%1: %2.").arg(path, socket.errorString());
    socket.abort();
  }
  if (socket.state() != QLocalSocket::ConnectedState) {
    message = QStringLiteral("No Tillward program serves the user %1 (%2)").arg(UserName(), tried.join(u' '));
    return false;
  }
  QByteArray line = requestLine.toUtf8();
  // An LF inside the request would end it early at the service.
  line.replace('\n', ' ');
  socket.write(line + '\n');
  socket.flush();
  // The service answers once the file is written, however long that takes
  // (a modal window in Tillward delays it); it closes the line afterwards.
  QByteArray reply;
  while (!reply.contains('\n')) {
    // Buffered bytes are asked for first, because they raise no new signal and waiting for more
    // could then block for good.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(-1)) break;
    reply += socket.readAll();
  }
  reply += socket.readAll();
  const QString answer = QString::fromUtf8(reply.left(reply.indexOf('\n')));
  if (answer == QLatin1StringView("OK")) return true;
  if (answer.startsWith(QLatin1StringView("ERROR\t"))) {
    message = answer.mid(6);
    return false;
  }
  message = QStringLiteral("The Tillward program ended the request without an answer.");
  return false;
}

TQueryServer::TQueryServer(QObject* parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_watch(new QTimer(this)) {
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &TQueryServer::OnConnection);
  m_watch->setInterval(kWatchIntervalMs);
  connect(m_watch, &QTimer::timeout, this, &TQueryServer::Watch);
}

TQueryServer::~TQueryServer() {
  m_server->close();
}

bool TQueryServer::Listen(QString& why) {
  QStringList passedOver;
  QString path;
  try {
    path = QueryChannel::SocketPath(true, &passedOver);
  } catch (const EQueryChannelError& e) {
    why = QStringLiteral("The query service cannot start: ") + e.Message();
    return false;
  }
  // All candidates are probed, not just the chosen one: a program started earlier may have had to
  // settle for another folder.
  for (const QString& folder : QueryChannel::RuntimeFolders()) {
    if (!IsPrivateFolder(folder) || !Serves(SocketIn(folder))) continue;
    // Watch recognises this case by the opening words "Another program", so the two texts must
    // change together.
    why = QStringLiteral("Another program serves the queries of this user already (%1).").arg(SocketIn(folder));
    return false;
  }
  // Left behind by a program that ended.
  if (QFile::exists(path)) QLocalServer::removeServer(path);
  if (!m_server->listen(path)) {
    why = QStringLiteral("The query service cannot listen on %1: %2").arg(path, m_server->errorString());
    return false;
  }
  m_watch->start();
  if (!passedOver.isEmpty())
    Notice(passedOver.join(u' ') + QStringLiteral(" The query service listens on %1 instead.").arg(path));
  return true;
}

bool TQueryServer::Start() {
  QString why;
  if (Listen(why)) return true;
  Notice(why);
  return false;
}

bool TQueryServer::Listening() const {
  return m_server->isListening();
}

QString TQueryServer::SocketPath() const {
  return m_server->fullServerName();
}

void TQueryServer::Notice(const QString& text) {
  qCWarning(lcQuery).noquote() << text;
  if (m_notice) m_notice(text);
}

void TQueryServer::Watch() {
  if (m_server->isListening()) return;
  // The socket closes itself when the system refuses to accept a connection
  // (too many files open), and removes its name: nobody would reach the
  // service any more.
  if (m_relistenFailure.isEmpty())
    Notice(QStringLiteral("The query service stopped listening (%1); it listens again.").arg(m_server->errorString()));
  QString why;
  if (Listen(why)) {
    m_relistenFailure.clear();
    Notice(QStringLiteral("The query service listens again on %1.").arg(SocketPath()));
    return;
  }
  // With a tick each second, a lasting failure is told only when its text changes. The stored text
  // also keeps the "stopped listening" notice above from being repeated.
  if (why != m_relistenFailure) Notice(why + QStringLiteral(" It tries again."));
  m_relistenFailure = why;
  // Another program took the socket: it serves this user now.
  if (why.startsWith(QLatin1StringView("Another program"))) m_watch->stop();
}

void TQueryServer::Close(QLocalSocket* socket, const QString& why) {
  m_waiting.removeOne(socket);
  // Marked before the write and the abort, so that signals they raise find the connection settled.
  // The deletion is deferred because this can run inside one of the socket's own signals.
  socket->setProperty("answered", true);
  socket->write("ERROR\t" + why.toUtf8() + '\n');
  // The line goes into the client's buffer; the connection ends now, not
  // once a client that reads nothing has taken it.
  socket->flush();
  socket->abort();
  socket->deleteLater();
}

void TQueryServer::OnConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (PeerUid(*socket) != static_cast<long>(::geteuid())) {
      qCWarning(lcQuery) << "A query from another user was refused.";
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Room is made before the new socket is added, so the list stays within 32: a 33rd waiting
    // connection closes the first.
    if (m_waiting.size() >= kMaxWaiting)
      Close(m_waiting.first(), QStringLiteral("Too many connections wait for their request line; the oldest is closed."));
    m_waiting << socket;
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { m_waiting.removeOne(socket); });
    // The timer is the socket's child and dies with it. Partial data does not restart it, so the
    // limit covers the whole line.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, socket] {
      if (!socket->property("answered").toBool())
        Close(socket, QStringLiteral("No whole request line came within %1 seconds.").arg(m_lineTimeoutMs / 1000.0));
    });
    timer->start(m_lineTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    // Bytes that came before readyRead was connected would otherwise go unnoticed until more
    // arrived.
    if (socket->bytesAvailable() > 0) OnReadable(socket);
  }
}

void TQueryServer::OnReadable(QLocalSocket* socket) {
  if (socket->property("answered").toBool()) {
    socket->readAll();
    return;
  }
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > QueryChannel::kMaxRequestBytes)
      Close(socket, QStringLiteral("The request line is too long."));
    return;
  }
  // Taken off the list and marked before Execute, so that neither the timeout nor the making of
  // room can close a request that is being worked on.
  m_waiting.removeOne(socket);
  socket->setProperty("answered", true);
  const QString line = QString::fromUtf8(socket->readLine());
  bool answered = false;
  QString message;
  // Becomes null if the socket is deleted while Execute runs. Then there is nobody to reply to and
  // RequestHandled is not emitted, though the request still counts in m_handled.
  const QPointer<QLocalSocket> guard(socket);
  try {
    TQBServer::Execute(line);
    answered = true;
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = QString::fromLocal8Bit(e.what());
  }
  if (!answered) qCWarning(lcQuery).noquote() << "A query was not answered:" << message;
  ++m_handled;
  message.replace(u'\n', u' ');
  if (!guard) return;
  socket->write(answered ? QByteArray("OK\n") : "ERROR\t" + message.toUtf8() + '\n');
  // Unlike abort, this lets pending reply bytes go out before the connection ends.
  socket->disconnectFromServer();
  emit RequestHandled(line.trimmed(), answered, message);
}
