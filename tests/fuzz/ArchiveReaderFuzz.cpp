// The installer's archive reader: the input is an archive file. Its headers
// are read and checked, then every file is unpacked below a folder of its
// own. Bad bytes must end in the archive's own exception, and nothing may be
// written outside that folder.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "installer/ArchiveTree.h"
#include "installer/BrdlCompress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString folder = TFuzzProcess::Get().Folder();
  const QString archivePath = folder + QStringLiteral("/files.1");
  const QString target = folder + QStringLiteral("/out");
  QDir(target).removeRecursively();
  {
    QFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  try {
    TBrdlCompress archive;
    ArchiveTree::Extract(archive, archivePath, 0, target);
  } catch (const EBrdlCompress&) {
    // The archive's own refusal.
  }
  // Only the archive and what was unpacked below the target may be there.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path != archivePath && path != target && !path.startsWith(target + u'/')) {
      std::fprintf(stderr, "written outside the target: %s\n", qPrintable(path));
      std::abort();
    }
  }
  return 0;
}
