// The program-file attachment reader: the input is a whole file. Every
// session asked for either comes out whole, with items no larger than the
// cap, or raises the reader's own error; nothing hangs or runs away.

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "shell/ZelExeAttachment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString file = QDir(TFuzzProcess::Get().Folder()).filePath(QStringLiteral("program"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return 0;
    out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  TZelExeAttachment attachment;
  attachment.SetExeFile(file);
  for (const char* name : {"PreReleaseData", "First", ""}) {
    try {
      for (const TZelItem& item : attachment.ExtractSession(QLatin1StringView(name))) {
        if (item.Data.size() != static_cast<qsizetype>(item.Info.UncompressedSize) ||
            item.Info.UncompressedSize > TZelExeAttachment::kMaxItemSize) {
          std::fprintf(stderr, "an item came out with the wrong size\n");
          std::abort();
        }
      }
    } catch (const EZelError&) {
    }
  }
  return 0;
}
