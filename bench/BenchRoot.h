#pragma once

// The places root a benchmark runs in.

#include <QFileInfo>
#include <QString>
#include <QtGlobal>
#include <cstdio>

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

// Keeps what the offscreen platform cannot do for a window (raise it, ...)
// and the toolkit's runtime-folder notice out of a benchmark's output; other
// warnings pass.
inline void QuietBenchNotices() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg && !text.startsWith(QLatin1StringView("This plugin does not support")) &&
        !text.startsWith(QLatin1StringView("QStandardPaths: ")))
      std::fprintf(stderr, "%s\n", qPrintable(text));
  });
}
