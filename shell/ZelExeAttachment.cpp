/*
 * Packs files into a named session meant to stand at the end of a program file, and reads such a
 * session back. SessionBytes lays out a header and deflated data for each item and closes with a
 * trailer that records where the session starts. ExtractSession goes the other way: from the end
 * of the file it steps from trailer to trailer until the name matches, then reads that session's
 * items forwards. Both directions share the field offsets, the markers and ZelChecksum, so a
 * change to any of them makes sessions already written unreadable.
 */
#include "shell/ZelExeAttachment.h"

#include <QCoreApplication>
#include <QFile>
#include <zlib.h>

#include <cstring>

namespace {

// Trailer fields.
constexpr int kTrailerStart = 62;
constexpr int kTrailerCount = 70;
constexpr int kTrailerTotal = 78;
constexpr int kTrailerName = 146;
// The width includes the length byte, so 63 characters fit.
constexpr int kTrailerNameWidth = 64;
// The sum covers every byte before it, so a field placed after it would go unchecked.
constexpr int kTrailerSum = 270;
constexpr int kTrailerEnd = 274;
// Item header fields.
constexpr int kItemName = 4;
constexpr int kItemDir = 260;
constexpr int kItemStringWidth = 256;
constexpr int kItemSize = 516;
constexpr int kItemPacked = 520;
// Eight bytes, low half first, which is why the level follows at 532.
constexpr int kItemTime = 524;
constexpr int kItemLevel = 532;
constexpr int kItemSum = 536;
constexpr int kItemEnd = 540;

// Built byte by byte, lowest first, so neither the byte order nor the alignment rules of the
// machine matter: bytes 1, 2, 0, 0 give 513. The caller makes sure that four bytes exist at the
// offset.
uint32_t Get32(const QByteArray& b, int at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put32(QByteArray& b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A short string: its length byte and the characters, in a field of Width.
bool GetShortString(const QByteArray& b, int at, int width, QString& text) {
  // Without the cast a length above 127 could come out negative and pass the check below.
  const int length = static_cast<unsigned char>(b.at(at));
  if (length >= width) return false;
  text = QString::fromLatin1(b.constData() + at + 1, length);
  return true;
}

void PutShortString(QByteArray& b, int at, int width, const QString& text) {
  // Longer text is cut to leave room for the length byte, so GetShortString accepts whatever is
  // written here. The rest of the field keeps the zeros the caller filled it with.
  const QByteArray bytes = text.toLatin1().left(width - 1);
  b[at] = static_cast<char>(bytes.size());
  std::memcpy(b.data() + at + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

class TSource {
public:
  explicit TSource(const QString& fileName) : m_file(fileName), m_name(fileName) {}
  bool Open() { return m_file.open(QIODevice::ReadOnly); }
  int64_t Size() const { return m_file.size(); }
  const QString& Name() const { return m_name; }
  // Exactly Size bytes at Offset, which the caller has checked to lie in the file.
  QByteArray Read(int64_t offset, int64_t size) {
    QByteArray bytes;
    // A short read counts as a failure too, so callers can index the whole block without checking
    // its size.
    if (!m_file.seek(offset) || (bytes = m_file.read(size)).size() != size)
      throw EZelAttachmentDamaged(QStringLiteral("The attachment cannot be read from ") + m_name);
    return bytes;
  }

private:
  QFile m_file;
  QString m_name;
};

// Unpacks into a buffer of exactly the size the header promises; the caller limits that size
// beforehand, since it is allocated here in full.
QByteArray Inflate(const QByteArray& packed, uint32_t size, const QString& where) {
  QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
  z_stream z {};
  if (inflateInit(&z) != Z_OK) throw EZelExtractError(QStringLiteral("Extract error on ") + where);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = size;
  // A stream that inflates to more than it says stops short of its end.
  const int result = inflate(&z, Z_FINISH);
  // Both tests are needed: a stream that ends early also reports its end, but with fewer bytes
  // than promised.
  const bool whole = result == Z_STREAM_END && z.total_out == size;
  // Released before the throw, or a damaged item would leak the zlib state.
  inflateEnd(&z);
  if (!whole) throw EZelExtractError(QStringLiteral("Extract error on ") + where);
  return out;
}

QByteArray Deflate(const QByteArray& data) {
  // Holds the worst case on entry; compress2 replaces it with the length really used, to which the
  // buffer is then cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
            static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
  out.resize(static_cast<qsizetype>(size));
  return out;
}

}  // namespace

// Each step triples the value and adds the next byte, wrapping at 32 bits, so the order of the
// bytes counts: 1, 2, 3 gives 1, 5, 18, while 3, 2, 1 gives 3, 11, 34.
uint32_t ZelChecksum(const char* data, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value = value * 3u + static_cast<unsigned char>(data[i]);
  return value;
}

// An empty name selects the running program, the same as SetUseCurrentExeOnExtract(true).
void TZelExeAttachment::SetExeFile(const QString& fileName) {
  m_exeFile = fileName;
  m_useCurrentExe = fileName.isEmpty();
}

void TZelExeAttachment::SetUseCurrentExeOnExtract(bool use) {
  m_useCurrentExe = use;
  if (use) m_exeFile.clear();
}

QString TZelExeAttachment::SourceFile() const {
  return m_useCurrentExe ? QCoreApplication::applicationFilePath() : m_exeFile;
}

// Names match without regard to case, and of several sessions with the same name the one nearest
// the file's end wins. Any failure throws, so the caller gets all items of the session or none.
std::vector<TZelItem> TZelExeAttachment::ExtractSession(const QString& sessionName) const {
  if (sessionName.size() > kMaxSessionName) throw EZelSessionNameTooLong(QStringLiteral("Session name too long"));
  TSource source(SourceFile());
  const QString notFound = QStringLiteral("Session not found on extract from ") + source.Name();
  if (!source.Open()) throw EZelSessionNotFound(notFound);
  auto damaged = [&](const QString& why) {
    return EZelAttachmentDamaged(QStringLiteral("Damaged attachment (%1) on extract from %2").arg(why, source.Name()));
  };

  // Walk back from the end, trailer by trailer. Each session must start
  // before its own trailer, so every step moves towards the file's start
  // and the walk ends.
  int64_t trailerEnd = source.Size();
  QByteArray trailer;
  int64_t start = 0;
  int64_t trailerAt = 0;
  for (;;) {
    if (trailerEnd < kTrailerSize) throw EZelSessionNotFound(notFound);
    trailerAt = trailerEnd - kTrailerSize;
    trailer = source.Read(trailerAt, kTrailerSize);
    // Bytes that form no valid trailer mean that the chain of sessions has ended and the plain
    // program begins, so this is reported as not found and not as damage.
    if (Get32(trailer, 0) != kMagicStart || Get32(trailer, kTrailerEnd) != kMagicEnd ||
        Get32(trailer, kTrailerSum) != ZelChecksum(trailer.constData(), kTrailerSum))
      throw EZelSessionNotFound(notFound);
    start = Get32(trailer, kTrailerStart);
    // Equality is allowed: a session without items starts right at its trailer.
    if (start > trailerAt) throw damaged(QStringLiteral("a trailer points into itself or past the file"));
    QString name;
    if (!GetShortString(trailer, kTrailerName, kTrailerNameWidth, name))
      throw damaged(QStringLiteral("a session name overruns its field"));
    if (name.compare(sessionName, Qt::CaseInsensitive) == 0) break;
    // The session before this one must end exactly where this one starts; a gap between them would
    // end the walk.
    trailerEnd = start;
  }

  const uint32_t count = Get32(trailer, kTrailerCount);
  // Every item needs at least a header, which bounds the count before the loop trusts it.
  if (count > (trailerAt - start) / kItemHeaderSize) throw damaged(QStringLiteral("more items than the session holds"));
  std::vector<TZelItem> items;
  int64_t at = start;
  for (uint32_t i = 0; i < count; ++i) {
    if (trailerAt - at < kItemHeaderSize) throw damaged(QStringLiteral("an item header overruns its session"));
    const QByteArray header = source.Read(at, kItemHeaderSize);
    if (Get32(header, 0) != kMagicStart || Get32(header, kItemEnd) != kMagicEnd ||
        Get32(header, kItemSum) != ZelChecksum(header.constData(), kItemSum))
      throw EZelItemPrefixFormat(QStringLiteral("File prefix format error on extract from ") + source.Name());
    TZelItem item;
    item.Info.UncompressedSize = Get32(header, kItemSize);
    item.Info.CompressedSize = Get32(header, kItemPacked);
    item.Info.FileTime = uint64_t(Get32(header, kItemTime)) | uint64_t(Get32(header, kItemTime + 4)) << 32;
    item.Info.CompressionLevel = Get32(header, kItemLevel);
    // Levels 0 to 3 are accepted and unpacked alike; the level does not choose a method.
    if (item.Info.CompressionLevel > 3)
      throw EZelUnsupportedCompression(QStringLiteral("Unsupported compression error on extract from ") +
                                       source.Name());
    if (!GetShortString(header, kItemName, kItemStringWidth, item.Name) ||
        !GetShortString(header, kItemDir, kItemStringWidth, item.Directory))
      throw EZelItemPrefixFormat(QStringLiteral("File prefix format error on extract from ") + source.Name());
    at += kItemHeaderSize;
    // The offset is already past the header here, so the data may reach up to the trailer but not
    // into it.
    if (item.Info.CompressedSize > trailerAt - at) throw damaged(QStringLiteral("an item's data overruns its session"));
    // Checked before Inflate allocates that many bytes.
    if (item.Info.UncompressedSize > kMaxItemSize) throw damaged(QStringLiteral("an item is too large"));
    const QByteArray packed = source.Read(at, item.Info.CompressedSize);
    item.Data = Inflate(packed, item.Info.UncompressedSize, item.Directory + item.Name + QStringLiteral(" from ") +
                                                                source.Name());
    at += item.Info.CompressedSize;
    items.push_back(std::move(item));
  }
  return items;
}

// The offset is the position in the file at which the returned bytes will be placed, and it is
// stored in 32 bits. For a program of 5000 bytes it is 5000; if the file then ends at 7000, the
// next session takes 7000, and the walk back goes from there to 5000.
QByteArray TZelExeAttachment::SessionBytes(const QString& sessionName, const std::vector<TZelItem>& items,
                                           int64_t offset) {
  if (sessionName.size() > kMaxSessionName) throw EZelSessionNameTooLong(QStringLiteral("Session name too long"));
  QByteArray bytes;
  uint32_t total = 0;
  for (const TZelItem& item : items) {
    const QByteArray packed = Deflate(item.Data);
    // Zero filling gives the unused bytes a fixed value, which matters because the checksum covers
    // them.
    QByteArray header(kItemHeaderSize, '\0');
    Put32(header, 0, kMagicStart);
    PutShortString(header, kItemName, kItemStringWidth, item.Name);
    PutShortString(header, kItemDir, kItemStringWidth, item.Directory);
    // The sizes come from the data itself; those in the item's Info are ignored.
    Put32(header, kItemSize, static_cast<uint32_t>(item.Data.size()));
    Put32(header, kItemPacked, static_cast<uint32_t>(packed.size()));
    Put32(header, kItemTime, static_cast<uint32_t>(item.Info.FileTime));
    Put32(header, kItemTime + 4, static_cast<uint32_t>(item.Info.FileTime >> 32));
    // Written whatever level the item's Info holds, and within the range ExtractSession accepts.
    Put32(header, kItemLevel, 2);
    // Has to follow the fields above, since it sums them; the end marker lies outside the sum.
    Put32(header, kItemSum, ZelChecksum(header.constData(), kItemSum));
    Put32(header, kItemEnd, kMagicEnd);
    bytes += header + packed;
    // Counts bytes before packing: items of 100 and 50 bytes add up to 150, however small they
    // deflate.
    total += static_cast<uint32_t>(item.Data.size());
  }
  QByteArray trailer(kTrailerSize, '\0');
  Put32(trailer, 0, kMagicStart);
  Put32(trailer, kTrailerStart, static_cast<uint32_t>(offset));
  Put32(trailer, kTrailerCount, static_cast<uint32_t>(items.size()));
  Put32(trailer, kTrailerTotal, total);
  PutShortString(trailer, kTrailerName, kTrailerNameWidth, sessionName);
  Put32(trailer, kTrailerSum, ZelChecksum(trailer.constData(), kTrailerSum));
  Put32(trailer, kTrailerEnd, kMagicEnd);
  // The trailer goes last because the reader looks for it at the very end.
  return bytes + trailer;
}
