/*
 * Hands exceptions that escape Qt event delivery to one replaceable handler, so the event loop
 * goes on; with no handler set, events pass straight through QApplication.
 */
#include "platform/forms/Application.h"

#include <utility>

#include "platform/Exception.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication* TApplication::Instance() {
  // Null before the application object exists, and also when a plain QApplication is running.
  return qobject_cast<TApplication*>(QCoreApplication::instance());
}

TApplication::TExceptionHandler TApplication::SetExceptionHandler(TExceptionHandler handler) {
  return std::exchange(m_handler, std::move(handler));
}

bool TApplication::HandleException(const std::exception& error) {
  if (!m_handler) return false;
  // The handler may show a window; a second failure in it must not recurse.
  TExceptionHandler handler = m_handler;
  // The local copy stays alive even if the handler installs another one while it runs.
  handler(error);
  return true;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  if (!m_handler) return QApplication::notify(receiver, event);
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    HandleException(error);
  } catch (...) {
    HandleException(Exception(QStringLiteral("Unknown exception")));
  }
  // Reached only after an exception: the event counts as handled.
  return true;
}
