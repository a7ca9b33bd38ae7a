/*
 * Adds a database alias to the alias file as one step of the install and records it for the
 * uninstaller. InstallObjects repeats AddAlias until a pass reports that it is finished or a
 * handler says to go on; replacing an existing alias takes two passes, one to remove it and one to
 * add. Errors of the IEInstallAlias family can be answered by OnCannotOpenBDE, while a plain
 * IException leaves the step at once.
 */
#include "installer/InstallAlias.h"

#include "installer/InstallScript.h"
#include "installer/PathSpecifier.h"
#include "installer/RegistryRoutines.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"

TCustomInstallAlias::TCustomInstallAlias(TInstallScript& script, const QString& name) : TInstallObject(script, name) {
  SetInstallable(true);
}

void TCustomInstallAlias::SetParams(const QStringList& params) {
  m_params.clear();
  for (const QString& line : params)
    if (!line.isEmpty()) m_params << line;
}

QString TCustomInstallAlias::ParameterText() const {
  // Expansion comes after the join and AddAlias splits afterwards, so a semicolon in an expanded
  // value starts a new parameter.
  return ExpandMetaVariables(m_params.join(u';'), this, m_script);
}

void TCustomInstallAlias::SetContainer(TInstallContainer* container) {
  // Tested before the base call, so a refused container leaves the alias where it was.
  if (container && container->ClassName().toUpper() == QLatin1StringView("TINSTALLBDE"))
    throw IEAliasBDEIsContainer(QStringLiteral("Cannot have the BDE as the container for an alias"));
  TInstallObject::SetContainer(container);
}

bool TCustomInstallAlias::ReadAliasInfo(const QString& aliasName, QString& path, QString& driverType,
                                        QStringList& parameters) const {
  TDbAliases::TAliasInfo info;
  if (!TDbAliases(m_script.AliasFile()).Info(aliasName, info)) return false;
  path = info.folder;
  driverType = info.driver;
  parameters = QStringList{QStringLiteral("PATH:") + info.folder} + info.parameters;
  return true;
}

bool TCustomInstallAlias::AddAlias() {
  TDbAliases aliases(m_script.AliasFile());
  bool exists = false;
  try {
    exists = aliases.Contains(AliasName);
  } catch (const Exception&) {
    throw IEAliasBDEOpenError(QStringLiteral("Cannot open Borland Database Engine"));
  }
  // The engine takes its names in upper case. A folder keeps its letters:
  // here a file name's case is part of the name.
  TDbAliases::TAliasInfo info;
  info.driver = Driver.toUpper();
  for (const QString& parameter : ParameterText().split(u';', Qt::SkipEmptyParts)) {
    // Only the first colon splits. "Path: /data/Shop;type:paradox" gives the folder /data/Shop and
    // the parameter TYPE:PARADOX; a piece without a colon becomes a name with an empty value.
    const qsizetype colon = parameter.indexOf(u':');
    const QString name = parameter.left(colon).trimmed().toUpper();
    const QString value = colon < 0 ? QString() : parameter.mid(colon + 1).trimmed();
    if (name == QLatin1StringView("PATH"))
      info.folder = value;
    else
      info.parameters << name + u':' + value.toUpper();
  }
  if (exists) {
    QString path, driverType;
    QStringList parameters;
    ReadAliasInfo(AliasName, path, driverType, parameters);
    // The handler runs before the two flags are read and gets the alias itself, so it can still
    // change ReplaceExisting or RaiseOnDuplicate for this case.
    if (OnAliasExists) OnAliasExists(*this, path, parameters);
    if (ReplaceExisting) {
      try {
        aliases.Remove(AliasName);
      } catch (const Exception&) {
        throw IException(QStringLiteral("Cannot delete the following duplicate alias %1").arg(AliasName));
      }
      return false;
    }
    if (RaiseOnDuplicate)
      throw IEAliasBDEDuplicate(QStringLiteral("An alias with the name %1 already exists in the Borland Database "
                                               "Engine. To overwrite aliases, set the Overwrite property of the "
                                               "TInstallAlias component to True")
                                    .arg(AliasName));
    // The alias already in the file is kept as it is, and the step counts as done.
    return true;
  }
  try {
    aliases.SetAlias(AliasName.toUpper(), info);
  } catch (const EDbError& e) {
    const bool written = e.Message().startsWith(QLatin1StringView("Cannot write"));
    if (written) throw IException(QStringLiteral("Cannot save the Borland Database Engine configuration file"));
    throw IException(QStringLiteral("Unknown result when trying to add the following alias to the BDE: %1. The "
                                    "following result was returned from the AddAlias function: %2. This is probably "
                                    "due to an invalid parameter in the Params property")
                         .arg(AliasName, e.Message()));
  }
  return true;
}

void TCustomInstallAlias::InstallObjects() {
  for (bool continueOn = false; !continueOn;) {
    // Set anew on each pass, because a throwing AddAlias assigns nothing: a handler that leaves
    // the flag alone ends the loop, and so does an error with neither a handler nor
    // RaiseExceptions.
    continueOn = true;
    try {
      continueOn = AddAlias();
    } catch (const IEInstallAlias&) {
      if (OnCannotOpenBDE)
        OnCannotOpenBDE(*this, continueOn);
      else if (RaiseExceptions)
        throw;
    }
  }
  // The base step runs the alias's own members, after the alias has been dealt with.
  TInstallObject::InstallObjects();
}

void TCustomInstallAlias::WriteUninstallInfo(const QString& uninstallKey) {
  WriteRegistryString(rkLocalMachine, uninstallKey + QStringLiteral("\\Aliases\\") + AliasName, QStringLiteral("Name"),
                      AliasName);
}
