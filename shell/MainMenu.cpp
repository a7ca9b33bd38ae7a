#include "shell/MainMenu.h"

#include <QDir>
#include <cmath>

#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/db/DbAliases.h"
#include "shell/CommServices.h"

TCalendarSettings ReadCalendarSettings() {
  const std::unique_ptr<TSettingsSection> ini = OpenSettingsSection(QStringLiteral("CalendarFiles"));
  TCalendarSettings settings;
  settings.Active = ini->ReadBool(QStringLiteral("Active"), false);
  const double start = ini->ReadFloat(QStringLiteral("Start Time"), 0);
  settings.StartTime = start - std::trunc(start);
  settings.LastTimeRan = ini->ReadFloat(QStringLiteral("Last Time Ran"), 0);
  return settings;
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
  EnsureMachineFile();
  TShellComm& comm = CurrentShellComm();
  comm.EnsureHistory();
  if (!comm.PendingIds().isEmpty()) comm.FailAllPending();
  return true;
}
