#include "installer/DataDivide.h"

#include <dirent.h>

#include <QFile>

namespace DataDivide {

QStringList WithoutDotEntries(const QStringList& listing) {
  QStringList names;
  for (const QString& name : listing)
    if (name != QLatin1StringView(".") && name != QLatin1StringView("..")) names << name;
  return names;
}

QStringList ListFolder(const QString& folder) {
  QStringList listing;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return listing;
  while (const dirent* entry = ::readdir(dir)) listing << QFile::decodeName(entry->d_name);
  ::closedir(dir);
  return WithoutDotEntries(listing);
}

}  // namespace DataDivide
