#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/Exception.h"

class QLocalServer;
class QLocalSocket;
class QTimer;

// The folder or the socket of the query service cannot be had.
TW_EXCEPTION_CLASS(EQueryChannelError, Exception)

// Where the query service listens: the local socket "Tillward" in the user's
// runtime folder ($XDG_RUNTIME_DIR, else /tmp/tillward-<uid>, made for the
// user alone). A folder that another user owns, or that others may enter, is
// refused, so only the same user ever reaches the service.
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

// The runtime folder, made when Create and missing; EQueryChannelError when
// it is not the user's own.
QString RuntimeFolder(bool create);
QString SocketPath(bool create = false);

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

  // Starts listening; false, with Why, when the folder is not safe or another
  // program serves this user already. A socket a program that ended left
  // behind is taken over.
  bool Listen(QString& why);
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
