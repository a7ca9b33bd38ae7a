#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <functional>

#include "platform/serial/ComPort.h"
#include "tools/ptypeer/PtyPeer.h"

// Pumps the event loop until done() holds; false after the time-out.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    TPtyPeer::Pump(2);
  }
  return true;
}

inline QByteArray Hex(const char* hex) {
  return QByteArray::fromHex(hex);
}

// A DLE-escaped frame: DLE STX, the body with every DLE doubled, DLE ETX and
// the exclusive-or of the body and ETX.
inline QByteArray DleFrame(const QByteArray& body) {
  QByteArray out = Hex("1002");
  char check = 0x03;
  for (char c : body) {
    out += c;
    if (c == 0x10) out += c;
    check = static_cast<char>(check ^ c);
  }
  return out + Hex("1003") + check;
}

// A port opened on the slave side of a fresh pseudo-terminal pair.
class PortOnPty : public ::testing::Test {
protected:
  void SetUp() override {
    port.SetDevicePath(peer.SlavePath());
    port.Open();
  }

  TPtyPeer peer;
  TComPort port;
};
