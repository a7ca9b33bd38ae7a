// The inventory file as another program may have left it: the input is the
// existing file. Appending a block either refuses with EInvtFileError or
// gives a file of whole records that ends in an end record pointing at the
// new header, with everything before the new block's place unchanged but the
// previous header's "next" index.

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "shell/InvtUpdate.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzProcess::Get();
  const QByteArray existing(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  InvtFile::THeader header;
  header.storeNumber = 1;
  header.machineNumber = 2;
  header.machineId = QStringLiteral("M1");
  header.pollDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
  QByteArray file;
  try {
    file = InvtFile::AppendBlock(existing, header, {{5, 1, 1}, {6, 0, 0}});
  } catch (const EInvtFileError&) {
    return 0;
  }
  if (file.size() % InvtFile::kRecordSize != 0) Fail("no whole number of records");
  const qsizetype records = file.size() / InvtFile::kRecordSize;
  const QByteArray before = existing.isEmpty() ? InvtFile::StartRecord() : existing;
  const qsizetype headerAt = before.size() / InvtFile::kRecordSize - 1;
  if (records != headerAt + 3) Fail("the block is not a header, one PLU and the end record");
  const char* end = file.constData() + (records - 1) * InvtFile::kRecordSize;
  if (end[0] != 1 || end[9] != 1 || qFromLittleEndian<qint32>(end + 38) != headerAt)
    Fail("the end record does not point at the new header");
  const int32_t previous = qFromLittleEndian<qint32>(file.constData() + headerAt * InvtFile::kRecordSize + 38);
  for (qsizetype i = 0; i < headerAt * InvtFile::kRecordSize; ++i) {
    const qsizetype next = qsizetype(previous) * InvtFile::kRecordSize + 42;
    if (i >= next && i < next + 4) continue;
    if (file.at(i) != before.at(i)) Fail("a byte before the new block changed");
  }
  return 0;
}
