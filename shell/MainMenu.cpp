#include "shell/MainMenu.h"

#include <QDebug>
#include <QDir>
#include <cmath>
#include <functional>

#include "framework/EcrFnct.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"
#include "shell/CalendarPlan.h"
#include "shell/CommServices.h"
#include "shell/ConsolidatePolls.h"

TCalendarSettings ReadCalendarSettings() {
  const std::unique_ptr<TSettingsSection> ini = OpenSettingsSection(QStringLiteral("CalendarFiles"));
  TCalendarSettings settings;
  settings.Active = ini->ReadBool(QStringLiteral("Active"), false);
  const double start = ini->ReadFloat(QStringLiteral("Start Time"), 0);
  // Before day zero the fraction still counts forward from midnight.
  settings.StartTime = std::fabs(start - std::trunc(start));
  settings.LastTimeRan = ini->ReadFloat(QStringLiteral("Last Time Ran"), 0);
  return settings;
}

void WriteCalendarStartTime(double timeOfDay) {
  OpenSettingsSection(QStringLiteral("CalendarFiles"))->WriteFloat(QStringLiteral("Start Time"), timeOfDay);
}

void WriteCalendarLastTimeRan(double dateTime) {
  OpenSettingsSection(QStringLiteral("CalendarFiles"))->WriteFloat(QStringLiteral("Last Time Ran"), dateTime);
}

QString ExceptionHandlerText(const QString& message) {
  return QStringLiteral("This program has generated an error - ") + message;
}

QString DataDirOfAlias() {
  EnsureDataAlias();
  QString dir = QDir::fromNativeSeparators(GetAliasPath(GetAliasName()));
  if (!dir.endsWith(u'/')) dir += u'/';
  return dir;
}

bool RunStartUp() {
  const std::unique_ptr<TEcrWaitWindow> wait =
      CurrentEcrDialogs().ShowWaitMessage(QStringLiteral("Initializing Variables... Please Wait"));
  if (!OpenObjectDatabase()) return false;
  TShellComm& comm = CurrentShellComm();
  const TDatabase& data = EcrDatabase(GetAliasName());
  if (data.ReadOnly()) {
    // The user may look at what is there; what this start would make or change stays as it is,
    // and events an earlier run left pending stay pending.
    CurrentMessages().Warning(data.ReadOnlyText());
    for (const auto& open : {std::function<void()>(EnsureMachineFile), std::function<void()>([&comm] {
                               comm.EnsureHistory();
                             })}) {
      try {
        open();
      } catch (const EDbReadOnly&) {
        // A file the folder lacks stays missing; its users say so when they reach for it.
      }
    }
    return true;
  }
  EnsureMachineFile();
  comm.EnsureHistory();
  comm.RecoverUnstoredAnswers();
  try {
    TidyCalendarFiles(DataDirOfAlias());
  } catch (const std::exception& e) {
    // The calendar says so again when it reads its files.
    qWarning().noquote() << e.what();
  }
  // The temporary polls of consolidations that were killed are no polls of a register.
  try {
    RemoveConsolidationLeftovers(EcrDatabase(GetAliasName()));
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
  if (!comm.PendingIds().isEmpty()) comm.FailAllPending();
  return true;
}
