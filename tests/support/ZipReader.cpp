/*
 * Reads a zip archive held in memory, starting from its end. The constructor finds the end record,
 * follows it to the central directory and collects the entries; Member later goes from an entry to
 * its local header and unpacks the data with zlib.
 */
#include "support/ZipReader.h"

#include <zlib.h>

namespace {

// Little-endian, whatever the host. The caller must have checked that the bytes lie inside the
// array; the quint8 cast keeps bytes above 0x7f from becoming negative.
quint32 U16(const QByteArray& b, qsizetype at) {
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8;
}

quint32 U32(const QByteArray& b, qsizetype at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;

}  // namespace

TZipReader::TZipReader(const QByteArray& archive) : m_archive(archive) {
  const qsizetype n = m_archive.size();
  qsizetype end = -1;
  // The end record is at least 22 bytes long and may be followed by a comment of up to 0xffff
  // bytes, so the search runs backwards over that span.
  for (qsizetype at = n - 22; at >= 0 && at >= n - 22 - 0xffff; --at)
    if (U32(m_archive, at) == kEndOfDirectory) {
      end = at;
      break;
    }
  if (end < 0) return;
  const quint32 count = U16(m_archive, end + 10);
  qsizetype at = U32(m_archive, end + 16);
  for (quint32 i = 0; i < count; ++i) {
    if (at + 46 > n || U32(m_archive, at) != kDirectoryEntry) return;
    TEntry e;
    e.method = int(U16(m_archive, at + 10));
    e.packedSize = U32(m_archive, at + 20);
    e.size = U32(m_archive, at + 24);
    const quint32 nameLength = U16(m_archive, at + 28);
    const quint32 extraLength = U16(m_archive, at + 30);
    const quint32 commentLength = U16(m_archive, at + 32);
    e.localOffset = U32(m_archive, at + 42);
    if (at + 46 + nameLength > n) return;
    e.name = QString::fromUtf8(m_archive.mid(at + 46, nameLength));
    m_entries.push_back(e);
    at += 46 + nameLength + extraLength + commentLength;
  }
  // Reached only when every entry the end record counts has been read.
  m_valid = true;
}

QStringList TZipReader::Names() const {
  QStringList names;
  for (const TEntry& e : m_entries) names << e.name;
  return names;
}

bool TZipReader::Has(const QString& name) const {
  return Names().contains(name);
}

QByteArray TZipReader::Member(const QString& name) const {
  for (const TEntry& e : m_entries) {
    if (e.name != name) continue;
    const qsizetype local = e.localOffset;
    if (local + 30 > m_archive.size() || U32(m_archive, local) != kLocalHeader) return {};
    // The name and extra lengths come from the local header, as its extra field may differ in
    // length from the one in the directory.
    const qsizetype data = local + 30 + U16(m_archive, local + 26) + U16(m_archive, local + 28);
    if (data + qsizetype(e.packedSize) > m_archive.size()) return {};
    const QByteArray packed = m_archive.mid(data, e.packedSize);
    if (e.method == 0) return packed;
    if (e.method != 8) return {};
    QByteArray out(qsizetype(e.size), '\0');
    z_stream z{};
    // Negative window bits tell zlib to expect raw deflate data without a zlib header, which is
    // how zip stores it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // The stream must end and fill exactly the size the directory gave.
    if (rc != Z_STREAM_END || z.total_out != e.size) return {};
    return out;
  }
  return {};
}
