/*
 * Keeps each message also as UTF-8, whose buffer what() returns.
 */
#include "platform/Exception.h"

#include <utility>

Exception::Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
