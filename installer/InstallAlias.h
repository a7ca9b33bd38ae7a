#pragma once

#include <QStringList>
#include <functional>

#include "installer/InstallContainer.h"

// The install object that adds a database alias to the alias file Tillward
// reads, pointing at a folder the install has just made, and records it for
// the uninstaller.

TW_EXCEPTION_CLASS(IEInstallAlias, IException)
TW_EXCEPTION_CLASS(IEAliasBDEOpenError, IEInstallAlias)
TW_EXCEPTION_CLASS(IEAliasBDEDuplicate, IEInstallAlias)
TW_EXCEPTION_CLASS(IEAliasBDEIsContainer, IEInstallAlias)

enum class TAliasOption { aoRaiseExceptions, aoRaiseOnDuplicate };

class TCustomInstallAlias;
using TAliasExistsEvent =
    std::function<void(TCustomInstallAlias& alias, const QString& path, const QStringList& parameters)>;
// Continue false asks for the step to run again; true goes on without the alias.
using TContinueEvent = std::function<void(TCustomInstallAlias& alias, bool& continueOn)>;

class TCustomInstallAlias : public TInstallObject {
public:
  TCustomInstallAlias(TInstallScript& script, const QString& name);
  QString ClassName() const override { return QStringLiteral("TInstallAlias"); }
  int RegisteredType() const override { return RegisteredTypes::kAlias; }

  QString AliasName = QStringLiteral("NewAlias");
  QString Driver = QStringLiteral("DBase");
  bool RaiseExceptions = true;
  bool RaiseOnDuplicate = false;
  bool ReplaceExisting = false;
  TAliasExistsEvent OnAliasExists;
  TContinueEvent OnCannotOpenBDE;

  const QStringList& Params() const { return m_params; }
  // Lines that are quite empty are dropped.
  void SetParams(const QStringList& params);
  // The parameter lines joined by ";", their meta variables expanded.
  QString ParameterText() const;

  // A database engine's component cannot hold an alias.
  void SetContainer(TInstallContainer* container) override;
  void WriteUninstallInfo(const QString& uninstallKey) override;

  // What the alias file holds for the alias: false when it has none.
  bool ReadAliasInfo(const QString& aliasName, QString& path, QString& driverType, QStringList& parameters) const;

protected:
  void InstallObjects() override;

private:
  // One pass of the step; false when the alias was replaced and the pass must run again.
  bool AddAlias();

  QStringList m_params{QStringLiteral("Path:ChangeThis")};
};

using TInstallAlias = TCustomInstallAlias;
