#pragma once

#include <QObject>
#include <QString>

#include "platform/Exception.h"

class QLocalServer;
class QLocalSocket;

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
class TQueryServer : public QObject {
  Q_OBJECT

public:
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

signals:
  void RequestHandled(const QString& line, bool answered, const QString& message);

private:
  void OnConnection();
  void OnReadable(QLocalSocket* socket);

  QLocalServer* m_server;
  int m_handled = 0;
};
