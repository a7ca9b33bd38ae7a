#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/Exception.h"

class QLocalServer;
class QLocalSocket;
class QTimer;

// The folder or the socket of the query service cannot be had.
TW_EXCEPTION_CLASS(EQueryChannelError, Exception)

// Where the query service listens: the local socket "Tillward" in a folder
// that only the user can have made and nobody else may enter. A folder that
// another user owns, that others may enter, or that is a link is passed
// over, so only the same user ever reaches the service.
//
// The exchange: the client connects, sends one request line ("command TAB
// machine TAB output file TAB argument", ended by LF) and waits; the service
// answers one line, "OK" once the answer file is written, or "ERROR", a TAB
// and why (the answer file then empty, or untouched when it could not be
// written at all), and closes the connection.
namespace QueryChannel {
inline constexpr char kServiceName[] = "Tillward";
// The longest request line taken; a longer one is refused.
inline constexpr int kMaxRequestBytes = 1 << 20;

// The folders the socket may lie in, in the order they are tried: the
// user's runtime folder when the session names one ($XDG_RUNTIME_DIR); else
// "tillward-<uid>" in the temporary folder ($TMPDIR, else /tmp), and, as
// anybody may make that one first, "Run" in the suite's root folder.
QStringList RuntimeFolders();
// The first of them that is the user's own, made when Create and missing;
// EQueryChannelError when none is. PassedOver gets why each one before it
// would not do.
QString RuntimeFolder(bool create, QStringList* passedOver = nullptr);
QString SocketPath(bool create = false, QStringList* passedOver = nullptr);

// Sends one request line and waits for the service's answer: true when the
// answer file is written; else false with Message saying why (no program
// serves this user, or the request failed).
bool Send(const QString& requestLine, QString& message);
}  // namespace QueryChannel

// The service's end of the socket, on the thread that makes it (the user
// interface's): each request is answered by TQBServer in turn, between the
// window messages, and nothing waits on a box.
//
// No other program can put it out of service: a connection that sends no
// whole line in LineTimeout is closed; at most MaxWaiting connections wait
// for their line at once, the oldest closed to make room for a new one, so
// a request that comes whole is always served; and when the socket stops
// listening (the system refused an accept, and the socket went) the service
// tells it and listens again.
class TQueryServer : public QObject {
  Q_OBJECT

public:
  static constexpr int kLineTimeoutMs = 5000;
  static constexpr int kMaxWaiting = 32;
  // How often it looks whether the socket still listens.
  static constexpr int kWatchIntervalMs = 1000;

  explicit TQueryServer(QObject* parent = nullptr);
  ~TQueryServer() override;

  // Starts listening; false, with Why, when no folder is safe or another
  // program serves this user already. A socket a program that ended left
  // behind is taken over. A folder passed over for a safe one is told.
  bool Listen(QString& why);
  // Listen, telling why it cannot.
  bool Start();
  bool Listening() const;
  QString SocketPath() const;
  // The number of requests answered or refused so far.
  int Handled() const { return m_handled; }
  // The connections that wait for their request line now.
  int Waiting() const { return static_cast<int>(m_waiting.size()); }
  void SetLineTimeout(int ms) { m_lineTimeoutMs = ms; }

  // What the service must tell while it runs unattended (it stopped
  // listening, it listens again) goes to the log and to Handler.
  using TNoticeHandler = std::function<void(const QString& text)>;
  void SetNoticeHandler(TNoticeHandler handler) { m_notice = std::move(handler); }

signals:
  void RequestHandled(const QString& line, bool answered, const QString& message);

private:
  void OnConnection();
  void OnReadable(QLocalSocket* socket);
  // Tells the client Why (an ERROR line) and closes the connection at once.
  void Close(QLocalSocket* socket, const QString& why);
  void Watch();
  void Notice(const QString& text);

  QLocalServer* m_server;
  QTimer* m_watch;
  // In the order they came.
  QList<QLocalSocket*> m_waiting;
  int m_lineTimeoutMs = kLineTimeoutMs;
  int m_handled = 0;
  // Why listening again failed last, told once.
  QString m_relistenFailure;
  TNoticeHandler m_notice;
};
