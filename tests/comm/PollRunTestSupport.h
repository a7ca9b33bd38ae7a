#pragma once

// What the tests of pollrun share: the session's pauses cut short, and one
// command of pollrun on a root, run in this process.

#include <QString>
#include <QStringList>
#include <QTextStream>

#include "comm/PollingSessionU.h"
#include "tools/pollrun/PollRun.h"

// The session's pauses cut to a millisecond while it lives, put back after.
class TShortSessionWaits {
public:
  TShortSessionWaits() : m_saved(SessionWaits()) {
    tSessionWaits& w = SessionWaits();
    w.AfterFailedLogon = w.AfterFailedAction = w.AfterCancel = w.BeforeEnd = 1;
    w.SwitchBoxGap = w.ModemConnect = w.CancelAll = w.NoActivityStep = 1;
  }
  ~TShortSessionWaits() { SessionWaits() = m_saved; }
  TShortSessionWaits(const TShortSessionWaits&) = delete;
  TShortSessionWaits& operator=(const TShortSessionWaits&) = delete;

private:
  tSessionWaits m_saved;
};

// pollrun's Args on Root: its exit code; Last gets what it printed and its
// errors, Output (when given) what it printed.
inline int RunPollRunOn(const QString& root, QStringList args, QString& last, QString* output = nullptr) {
  args.prepend(root);
  args.prepend(QStringLiteral("--root"));
  QString text, errors;
  QTextStream out(&text), err(&errors);
  const int result = RunPollRun(args, RegisteredTecModels(), out, err);
  if (output) *output = text;
  last = text + errors;
  return result;
}
