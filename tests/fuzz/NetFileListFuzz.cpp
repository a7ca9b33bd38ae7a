// The reader of the net file list: a list either reads whole, each record's
// texts within their fields, or raises the installer's own error; a count
// larger than the bytes behind it allocates nothing.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "installer/Install.h"
#include "installer/NetArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const QList<NetArchive::TFileListRecord> records = NetArchive::ParseFileList(bytes, QStringLiteral("list"));
    for (const NetArchive::TFileListRecord& record : records) {
      if (record.Name.size() > 39 || record.Version.size() > 19) {
        std::fprintf(stderr, "a text came out longer than its field\n");
        std::abort();
      }
    }
    if (4 + records.size() * NetArchive::TFileListRecord::kSize > bytes.size()) {
      std::fprintf(stderr, "more records than bytes\n");
      std::abort();
    }
  } catch (const IEInstall&) {
  }
  return 0;
}
