// The archive's headers, its dates and versions, and the overwrite rule.
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <cstring>

#include "installer/BrdlCompress.h"

namespace {

// Day 0 of the archive's dates is 1899-12-30; the Unix epoch is day 25569.
constexpr qint64 kEpochDay = 25569;
constexpr qint64 kDayMs = 86400000;
// The dates a header may carry: the years 100 to 9999.
constexpr double kFirstDay = -657434.0;
// 2958465 is 9999-12-31. The bound is a day later so that a time of day on that last day, such as
// 2958465.75, still passes.
constexpr double kLastDay = 2958466.0;

const QString kReadFault =
    QStringLiteral("Could not read the file headers for the compressed file. The Archive file could possible be corrupt");

[[noreturn]] void Damaged(const QString& detail) {
  throw EBrdlCompress(kReadFault + QStringLiteral(": ") + detail);
}

// Works on the unsigned value, so that shifting a negative number is defined, and writes the
// lowest byte first on any machine: 172 becomes AC 00 00 00.
void PutInt(QByteArray& bytes, int at, qint32 value) {
  const auto u = static_cast<quint32>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

qint32 GetInt(const QByteArray& bytes, int at) {
  quint32 u = 0;
  // Without the step through quint8, a byte of 0x80 or more would widen as a negative number where
  // char is signed, and AC 00 00 00 would read as -84 instead of 172.
  for (int i = 0; i < 4; ++i) u |= quint32(static_cast<quint8>(bytes[at + i])) << (8 * i);
  return static_cast<qint32>(u);
}

// A length-prefixed text of at most Max bytes at At, zero bytes after it.
void PutText(QByteArray& bytes, int at, int max, const QByteArray& text) {
  // Neither the limit nor the zero bytes are seen to here: the caller cuts the text with CutUtf8
  // first and passes an array already filled with zeros.
  bytes[at] = static_cast<char>(text.size());
  std::memcpy(bytes.data() + at + 1, text.constData(), static_cast<size_t>(text.size()));
  (void)max;
}

// The UTF-8 bytes of Text, cut to Max bytes without splitting a letter.
QByteArray CutUtf8(const QString& text, int max) {
  QByteArray utf8 = text.toUtf8();
  if (utf8.size() <= max) return utf8;
  // A byte of the form 10xxxxxx continues a letter, so the cut moves back to the byte that starts
  // it. With max 100 and a two-byte letter in bytes 99 and 100, end goes from 100 to 99 and the
  // whole letter is dropped.
  int end = max;
  while (end > 0 && (static_cast<quint8>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.left(end);
}

// The range leaves out To. An empty range counts as zero, which is what a text filling its whole
// slot gives in GetText.
bool AllZero(const QByteArray& bytes, int from, int to) {
  for (int i = from; i < to; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

QString GetText(const QByteArray& bytes, int at, int max, const char* what) {
  const int length = static_cast<quint8>(bytes[at]);
  if (length > max) Damaged(QStringLiteral("a header holds a %1 of %2 bytes (at most %3)").arg(what).arg(length).arg(max));
  if (!AllZero(bytes, at + 1 + length, at + 1 + max))
    Damaged(QStringLiteral("a header holds bytes after its %1 that must be zero").arg(what));
  // Stateless makes a letter cut off at the end of the text an error; otherwise the decoder would
  // hold it back, waiting for more bytes.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(QByteArrayView(bytes.constData() + at + 1, length));
  if (decoder.hasError() || text.contains(QChar(u'\0')))
    Damaged(QStringLiteral("a header holds a %1 that is not text").arg(what));
  return text;
}

}  // namespace

double DateTimeToDouble(const QDateTime& when) {
  const QDateTime local = when.toLocalTime();
  // Adding the zone's offset makes the number count wall-clock time: 06:00 local time on
  // 1970-01-02 is 1.25 days after the epoch day and gives 25570.25 in any zone.
  const qint64 ms = local.toMSecsSinceEpoch() + qint64(local.offsetFromUtc()) * 1000;
  return static_cast<double>(ms) / kDayMs + kEpochDay;
}

qint64 DateMilliseconds(double days) {
  return std::llround((days - kEpochDay) * kDayMs);
}

QDateTime DoubleToDateTime(double days) {
  // The local wall-clock time the number names, read in the local zone.
  const QDateTime wall = QDateTime::fromMSecsSinceEpoch(DateMilliseconds(days), Qt::UTC);
  return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

bool FileDateOf(const QString& fileName, double& days) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
  if (!modified.isValid()) return false;
  days = DateTimeToDouble(modified);
  return true;
}

QString FileVersionOf(const QString& fileName) {
  // The literal macro takes the length from the literal, so the leading NUL is kept; built from a
  // plain char pointer, the mark would end at its first byte.
  static const QByteArray kMark = QByteArrayLiteral("\0FileVersion=");
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Read in blocks that overlap by the mark and the longest version, so a mark across two blocks is seen.
  constexpr qint64 kBlock = 1 << 20;
  // 13 bytes of mark, 20 of version and the closing NUL make 34, so a mark whose 20-character text
  // still waits for its NUL is carried over whole into the next window.
  const qsizetype keep = kMark.size() + TFileHeader::kMaxVersion + 1;
  QByteArray window;
  for (;;) {
    const QByteArray block = file.read(kBlock);
    const bool last = block.size() < kBlock;
    window += block;
    for (qsizetype at = window.indexOf(kMark); at >= 0; at = window.indexOf(kMark, at + 1)) {
      const qsizetype start = at + kMark.size();
      const qsizetype end = window.indexOf('\0', start);
      // The text may go on in the next block, so the search waits for it. In the last block the
      // end of the file closes the text instead.
      if (end < 0 && !last) break;
      const QByteArray text = window.mid(start, (end < 0 ? window.size() : end) - start);
      // A mark followed by nothing, or by bytes that are not printable ASCII, is passed over and
      // the search goes on. A program that merely holds the bare mark as a constant is such a
      // case.
      bool printable = !text.isEmpty();
      for (char c : text) printable = printable && c >= 0x20 && c < 0x7F;
      if (printable) return QString::fromLatin1(text.left(TFileHeader::kMaxVersion));
    }
    if (last) return {};
    window = window.right(keep);
  }
}

int CompareVersions(const QString& a, const QString& b) {
  // Splitting an empty text would give one empty part. As no parts at all, a missing version is
  // older than any version present: "" against "1.0" is 0 parts against 2, so -1.
  const QStringList left = a.isEmpty() ? QStringList() : a.split(u'.');
  const QStringList right = b.isEmpty() ? QStringList() : b.split(u'.');
  for (qsizetype i = 0; i < left.size() && i < right.size(); ++i) {
    // Number parts make "1.10" newer than "1.9", where text order would say the reverse. A part
    // too big for 64 bits fails to convert and is compared as text.
    bool leftNumber = false, rightNumber = false;
    const qlonglong l = left[i].toLongLong(&leftNumber);
    const qlonglong r = right[i].toLongLong(&rightNumber);
    if (leftNumber && rightNumber) {
      if (l != r) return l < r ? -1 : 1;
    } else if (const int c = left[i].compare(right[i], Qt::CaseSensitive); c != 0) {
      return c < 0 ? -1 : 1;
    }
  }
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

TOverwriteDecision DecideOverwrite(TOverwriteType rule, const QString& newVersion, double newDate,
                                   const QString& existing) {
  // Only a strictly newer date replaces, so equal dates keep the existing file. When that file
  // cannot be opened or has no date, the caller gets Undecidable rather than a guess.
  const auto byDate = [&] {
    double oldDate = 0;
    if (!FileDateOf(existing, oldDate)) return TOverwriteDecision::Undecidable;
    return DateMilliseconds(newDate) > DateMilliseconds(oldDate) ? TOverwriteDecision::Replace
                                                                 : TOverwriteDecision::Keep;
  };
  switch (rule) {
    case TOverwriteType::owAlways:
      return TOverwriteDecision::Replace;
    case TOverwriteType::owNever:
      return TOverwriteDecision::Keep;
    case TOverwriteType::owVersion:
      return CompareVersions(newVersion, FileVersionOf(existing)) > 0 ? TOverwriteDecision::Replace
                                                                       : TOverwriteDecision::Keep;
    case TOverwriteType::owDate:
      return byDate();
    // The versions decide first. The date is asked only when they are equal, which includes two
    // files without a version.
    case TOverwriteType::owVersionDate: {
      const int c = CompareVersions(newVersion, FileVersionOf(existing));
      if (c != 0) return c > 0 ? TOverwriteDecision::Replace : TOverwriteDecision::Keep;
      return byDate();
    }
  }
  return TOverwriteDecision::Undecidable;
}

int RoundedPercent(qint64 part, qint64 whole) {
  if (whole == 0) return 0;
  // In the default rounding mode nearbyint takes halves to the even neighbour: 1 of 8 is 12.5 and
  // gives 12, 3 of 8 is 37.5 and gives 38.
  return static_cast<int>(std::nearbyint(static_cast<double>(part) * 100.0 / static_cast<double>(whole)));
}

QByteArray TFileHeader::ToBytes() const {
  // Filling with zeros first gives the texts their padding and leaves the gaps at 13, 121, 141 and
  // 169 zero, three bytes each; FromBytes refuses a header where they are not.
  QByteArray bytes(kSize, '\0');
  PutInt(bytes, 0, Sequence);
  std::memcpy(bytes.data() + 4, &FileDate, 8);
  bytes[12] = static_cast<char>(EndVolume);
  PutInt(bytes, 16, EndPosition);
  PutText(bytes, 20, kMaxName, CutUtf8(FileName, kMaxName));
  PutInt(bytes, 124, NextHeader);
  PutInt(bytes, 128, FileSize);
  PutInt(bytes, 132, DataStart);
  PutInt(bytes, 136, CompressedSize);
  bytes[140] = static_cast<char>(StartVolume);
  PutInt(bytes, 144, UniqueID);
  PutText(bytes, 148, kMaxVersion, CutUtf8(Version, kMaxVersion));
  return bytes;
}

TFileHeader TFileHeader::FromBytes(const QByteArray& bytes) {
  // Comes first because the reads below use fixed offsets up to byte 171 without a check of their
  // own.
  if (bytes.size() != kSize) Damaged(QStringLiteral("a header is cut short"));
  TFileHeader h;
  h.Sequence = GetInt(bytes, 0);
  std::memcpy(&h.FileDate, bytes.constData() + 4, 8);
  h.EndVolume = static_cast<quint8>(bytes[12]);
  h.EndPosition = GetInt(bytes, 16);
  h.FileName = GetText(bytes, 20, kMaxName, "name");
  h.NextHeader = GetInt(bytes, 124);
  h.FileSize = GetInt(bytes, 128);
  h.DataStart = GetInt(bytes, 132);
  h.CompressedSize = GetInt(bytes, 136);
  h.StartVolume = static_cast<quint8>(bytes[140]);
  h.UniqueID = GetInt(bytes, 144);
  h.Version = GetText(bytes, 148, kMaxVersion, "version");
  if (!AllZero(bytes, 13, 16) || !AllZero(bytes, 121, 124) || !AllZero(bytes, 141, 144) ||
      !AllZero(bytes, 169, 172))
    Damaged(QStringLiteral("the header of %1 has bytes set that must be zero").arg(h.FileName));
  if (h.FileName.trimmed().isEmpty()) Damaged(QStringLiteral("a header has no name"));
  // An empty file is allowed, but its compressed size must still be above 0, because a zlib stream
  // has bytes even when it holds no data.
  if (h.FileSize < 0 || h.CompressedSize <= 0 || h.DataStart < 0 || h.NextHeader < 0 || h.EndPosition < 0)
    Damaged(QStringLiteral("the header of %1 has a size or position that cannot be").arg(h.FileName));
  // NaN compares false with both bounds and would slip past them, hence the separate test for a
  // finite number.
  if (!std::isfinite(h.FileDate) || h.FileDate < kFirstDay || h.FileDate > kLastDay)
    Damaged(QStringLiteral("the header of %1 has no valid date").arg(h.FileName));
  h.Loaded = true;
  return h;
}

TFileHeader& TFileHeaders::GetFileHeaders(int index) {
  if (index < 0 || index >= Count())
    throw EBrdlCompress(QStringLiteral("%1 is an invalid TFileHeader index in TFileHeaders.GetFileHeaders").arg(index));
  return m_headers[index];
}

const TFileHeader& TFileHeaders::GetFileHeaders(int index) const {
  return const_cast<TFileHeaders*>(this)->GetFileHeaders(index);
}

void TFileHeaders::Add(TFileHeader header) {
  if (header.FileName.trimmed().isEmpty()) throw EBrdlCompress(QStringLiteral("Tried to add an invalid file header"));
  m_headers.push_back(std::move(header));
}

namespace {

QString EntryName(const QString& entry) {
  const qsizetype semicolon = entry.indexOf(u';');
  return semicolon < 0 ? entry : entry.left(semicolon);
}

}  // namespace

// Sizes, date and version are filled in here, while the positions and the compressed size stay 0
// until the file is packed. If an entry throws, the headers added before it remain in the list.
void TFileHeaders::AddFiles(const QStringList& list, bool keep, const QString& folder) {
  if (!keep) Clear();
  int sequence = 0;
  for (const QString& entry : list) {
    TFileHeader header;
    header.FileName = QString::fromUtf8(CutUtf8(EntryName(entry), TFileHeader::kMaxName));
    const QString path =
        folder.isEmpty() || QFileInfo(header.FileName).isAbsolute() ? header.FileName : folder + u'/' + header.FileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || QFileInfo(path).isDir())
      throw EBrdlCompress(QStringLiteral("Cannot open the file %1").arg(header.FileName));
    // FileSize is a signed 32-bit field, so the limit is 2147483647 bytes and has to be tested
    // before the cast below.
    if (file.size() > std::numeric_limits<qint32>::max())
      throw EBrdlCompress(QStringLiteral("The file %1 is too large for the archive, which takes files up to 2 GB")
                              .arg(header.FileName));
    header.FileDate = DateTimeToDouble(file.fileTime(QFileDevice::FileModificationTime));
    header.FileSize = static_cast<qint32>(file.size());
    file.close();
    header.Version = FileVersionOf(path);
    header.Sequence = ++sequence;
    Add(std::move(header));
  }
}

int TFileHeaders::IndexOfName(const QString& entry) const {
  const QString name = EntryName(entry);
  for (int i = 0; i < Count(); ++i)
    if (m_headers[i].FileName.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TFileHeaders::ReadFromStream(QIODevice& stream, qint64 offset) {
  Clear();
  // Positions in the headers count from the start of the archive, not of the file it stands in;
  // hence the size without the offset, and the offset added at each seek.
  const qint64 size = stream.size() - offset;
  QByteArray start;
  if (size >= 5 && stream.seek(offset)) start = stream.read(5);
  if (start.size() != 5) throw EBrdlCompress(QStringLiteral("Could not read the file header count for the compressed file"));
  const qint32 count = GetInt(start, 0);
  const int layout = static_cast<quint8>(start[4]);
  if (layout > 1) Damaged(QStringLiteral("its layout flag is %1, which is neither 0 nor 1").arg(layout));
  // A file takes at least its header and, in a single archive, two bytes of
  // data; the first volume of a set may hold nothing but the headers.
  const qint64 perFile = TFileHeader::kSize + (layout == 0 ? 2 : 0);
  // Bounds the loop before a header is read. With layout 0 and 1000 bytes, 995 / 174 allows at
  // most 5 files.
  if (count < 0 || count > (size - 5) / perFile)
    Damaged(QStringLiteral("it claims %1 files, which its %2 bytes cannot hold").arg(count).arg(size));
  m_layout = layout;
  // Layout 1: the data of the first file follows the header table on volume 1, and each
  // file's data follows on from the one before.
  qint64 position = 5;
  qint64 nextData = 5 + qint64(count) * TFileHeader::kSize;
  int nextVolume = 1;
  for (qint32 i = 0; i < count; ++i) {
    if (position + TFileHeader::kSize > size || !stream.seek(offset + position)) Damaged(QStringLiteral("it ends inside a header"));
    const QByteArray bytes = stream.read(TFileHeader::kSize);
    if (bytes.size() != TFileHeader::kSize) throw EBrdlCompress(kReadFault);
    TFileHeader h = TFileHeader::FromBytes(bytes);
    const QString name = h.FileName;
    if (layout == 0) {
      if (h.StartVolume != 0 || h.EndVolume != 0)
        Damaged(QStringLiteral("the header of %1 names volumes in an archive that has none").arg(name));
      if (h.DataStart != position + TFileHeader::kSize)
        Damaged(QStringLiteral("the data of %1 does not start right after its header").arg(name));
      // EndPosition is the last byte of the data, not the one after it: a first file with 50
      // compressed bytes starts at 177, ends at 226 and has its next header at 227. The sums are
      // 64-bit so that large fields cannot overflow.
      if (qint64(h.DataStart) + h.CompressedSize != h.NextHeader || qint64(h.NextHeader) - 1 != h.EndPosition)
        Damaged(QStringLiteral("the start, size and end of the data of %1 do not add up").arg(name));
      if (h.NextHeader > size) Damaged(QStringLiteral("the data of %1 runs past the end of the file").arg(name));
      position = h.NextHeader;
    } else {
      if (h.NextHeader != position + TFileHeader::kSize)
        Damaged(QStringLiteral("the header of %1 does not point to the header after it").arg(name));
      if (h.StartVolume != nextVolume || h.DataStart != nextData || h.EndVolume < h.StartVolume)
        Damaged(QStringLiteral("the data of %1 does not follow on from the file before it").arg(name));
      // On one volume the inclusive start and end must give the exact size. Across volumes only
      // the share on the last one is known, and it cannot exceed the whole.
      if (h.StartVolume == h.EndVolume ? qint64(h.EndPosition) - h.DataStart + 1 != h.CompressedSize
                                       : qint64(h.EndPosition) + 1 > h.CompressedSize)
        Damaged(QStringLiteral("the start, size and end of the data of %1 do not add up").arg(name));
      // The stream is volume 1, so only positions on it can be held against its size. A DataStart
      // equal to the size is valid: the file before may have filled the volume to its last byte.
      if (h.StartVolume == 1 && (h.DataStart > size || (h.EndVolume == 1 && h.EndPosition >= size)))
        Damaged(QStringLiteral("the data of %1 runs past the end of the file").arg(name));
      position = h.NextHeader;
      nextVolume = h.EndVolume;
      nextData = qint64(h.EndPosition) + 1;
    }
    Add(std::move(h));
  }
}

QByteArray TFileHeaders::StartBytes(int count, int layout) {
  QByteArray start(5, '\0');
  PutInt(start, 0, count);
  start[4] = static_cast<char>(layout);
  return start;
}

void TFileHeaders::WriteToStream(QIODevice& stream) {
  const auto fail = [] { throw EBrdlCompress(QStringLiteral("Could not write the file headers for the compressed file")); };
  const QByteArray start = StartBytes(Count(), m_layout);
  if (!stream.seek(0) || stream.write(start) != start.size()) fail();
  // In layout 0 the headers stand between the data and are left alone; only the five bytes at the
  // start are rewritten.
  if (m_layout != 1) return;
  for (TFileHeader& h : m_headers) {
    // Taken from the place where the header is about to be written: the first stands at 5 and
    // points to 177, the second to 349, the chain that ReadFromStream checks.
    h.NextHeader = static_cast<qint32>(stream.pos() + TFileHeader::kSize);
    const QByteArray bytes = h.ToBytes();
    if (stream.write(bytes) != bytes.size()) fail();
  }
}
