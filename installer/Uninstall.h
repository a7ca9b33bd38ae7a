#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "installer/InstallContainer.h"

// The uninstall manifest: every file an install wrote (with the SHA-256 of
// what it wrote) and every folder it made. Uninstalling removes those files
// whose contents are still the installed ones, then the folders it made
// that are empty by then, deepest first; anything else stays.

TW_EXCEPTION_CLASS(IEUninstall, IException)

class TUninstallManifest {
public:
  struct TEntry {
    bool folder = false;
    QString path;
    QByteArray sha256;  // hex, files only
    bool operator==(const TEntry&) const = default;
  };

  // Notes a file as it now is on disk.
  void AddFile(const QString& path);
  // Notes a folder the install made (one that was there before is not noted).
  void AddFolder(const QString& path);
  // Notes every folder from Path up that does not exist yet, then makes them.
  void MakeFolders(const QString& path);
  const QList<TEntry>& Entries() const { return m_entries; }

  void Save(const QString& fileName) const;
  static TUninstallManifest Load(const QString& fileName);

  // Removes what the manifest names; the paths that stayed, each with why.
  QStringList Uninstall() const;

  static QByteArray Sha256Of(const QString& path);

private:
  QList<TEntry> m_entries;
};
