#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The application object of the suite's programs. A window can install the
// application-wide exception handler: an exception that leaves any event
// handler (a button, a menu entry, a timer) then reaches it, and the program
// goes on. Without a handler exceptions pass as they would through
// QApplication.
class TApplication : public QApplication {
  Q_OBJECT

public:
  using TExceptionHandler = std::function<void(const std::exception& error)>;

  TApplication(int& argc, char** argv);

  // The running application object when it is a TApplication, else nullptr.
  static TApplication* Instance();

  // Returns the handler it replaces.
  TExceptionHandler SetExceptionHandler(TExceptionHandler handler);
  bool HasExceptionHandler() const { return static_cast<bool>(m_handler); }
  // Hands the exception to the handler; false when there is none.
  bool HandleException(const std::exception& error);

  bool notify(QObject* receiver, QEvent* event) override;

private:
  TExceptionHandler m_handler;
};
