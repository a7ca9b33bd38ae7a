#pragma once

// The places root a benchmark runs in.

#include <QFileInfo>
#include <QString>

#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"

// Points the places root at Root, keeps the database aliases in its
// "Aliases.ini", and names the folder of the table-definition library Library
// in the registry's "DLLPath".
inline void PrepareBenchRoot(const QString& root, const char* library) {
  qputenv(Places::kRootVariable, root.toLocal8Bit());
  SetAliasFileName(root + QStringLiteral("/Aliases.ini"));
  TRegistry registry(TRegRoot::LocalMachine);
  if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
    registry.WriteString(QStringLiteral("DLLPath"), QFileInfo(QString::fromLocal8Bit(library)).absolutePath());
}
