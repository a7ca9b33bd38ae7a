#pragma once

#include <QEvent>
#include <cstdint>

class QObject;

// How a session step ended, as link modules and session windows report it to
// the session manager. The values travel in the session message and are
// stored in the communication log, so they never change.
enum tMpMessage : uint8_t {
  MpmInitial = 0,
  MpmFailed = 1,
  MpmPollStart = 2,
  MpmSuccessfull = 3,
  MpmDone = 4,
  MpmCancelled = 5,
  MpmUserCancel = 6,
  MpmUserCancelAll = 7,
  MpmBusyTimeOut = 8,
  MpmTapiBusy = 9,
  MpmTapiClosed = 10,
};

// The session message: always posted, never sent, so the poster's handler
// has returned before the manager acts on it. Its event type is the message
// number itself.
inline constexpr int WM_POLLMSG = 1424;

class TPollMsgEvent : public QEvent {
public:
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(WM_POLLMSG);

  TPollMsgEvent(uint8_t sessionIndex, tMpMessage message)
      : QEvent(kType), m_sessionIndex(sessionIndex), m_message(message) {}

  // wParam: the session, 1 to 128.
  uint8_t SessionIndex() const { return m_sessionIndex; }
  // lParam: what happened.
  tMpMessage Message() const { return m_message; }

private:
  uint8_t m_sessionIndex;
  tMpMessage m_message;
};

// Queues the session message to Receiver; nothing without a receiver.
void PostPollMsg(QObject* receiver, uint8_t sessionIndex, tMpMessage message);
