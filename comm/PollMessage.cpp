/*
 * Wraps a session result in a heap event, which Qt deletes after delivery.
 */
#include "comm/PollMessage.h"

#include <QCoreApplication>

void PostPollMsg(QObject* receiver, uint8_t sessionIndex, tMpMessage message) {
  if (receiver) QCoreApplication::postEvent(receiver, new TPollMsgEvent(sessionIndex, message));
}
