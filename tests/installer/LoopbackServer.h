/*
 * Serves canned HTTP answers to the download tests from the thread that runs them, so it replies
 * only while that thread's event loop runs. A test fills Answers, reads the port for its location,
 * and afterwards compares Asked with the paths it expected, in order.
 */
#pragma once

#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// An HTTP server on the loopback address that answers each path with its
// canned answer, and notes the paths asked for.
class TLoopbackServer {
public:
  TLoopbackServer() {
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          m_requests[socket] += socket->readAll();
          // A request may arrive in pieces, so nothing is answered until the blank line that ends
          // its headers.
          if (!m_requests[socket].contains("\r\n\r\n")) return;
          // "GET /pub/setup/files.1 HTTP/1.1" split at spaces has the path at index 1.
          const QByteArray path = m_requests[socket].split(' ').value(1);
          Asked << QString::fromLatin1(path);
          socket->write(Answers.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
          // Qt sends the bytes still waiting to be written before it closes the connection.
          socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  quint16 Port() const { return m_server.serverPort(); }
  static QByteArray Answer(const QByteArray& status, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  }

  QHash<QByteArray, QByteArray> Answers;
  QStringList Asked;

private:
  QTcpServer m_server;
  QHash<QTcpSocket*, QByteArray> m_requests;
};
