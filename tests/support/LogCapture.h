#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The messages of one kind (warnings unless told) that the program logs while
// it lives, in place of the console.
class TLogCapture {
public:
  explicit TLogCapture(QtMsgType type = QtWarningMsg) : m_old(qInstallMessageHandler(&TLogCapture::Handle)) {
    Type() = type;
    Lines().clear();
  }
  ~TLogCapture() { qInstallMessageHandler(m_old); }
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;
  static QStringList& Lines() {
    static QStringList lines;
    return lines;
  }

private:
  static QtMsgType& Type() {
    static QtMsgType type = QtWarningMsg;
    return type;
  }
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == Type()) Lines().append(text);
  }
  QtMessageHandler m_old;
};
