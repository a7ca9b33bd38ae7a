/*
 * Turns table rows into the register's byte records and back, and carries whole programs through
 * blocks. On a send, WriteSendFile calls PackBlock until the length comes back 0; BeginPackBlock
 * decides whether rows go into the block, and PackRows fills it through WriteRecord. On a receive,
 * UnpackBlock gets the count and first offset from ReceivedRecords, and AppendRecords posts a row
 * per record through ProcessRecord. Both directions set TecSending before they ask
 * GetMaxRecsInBlk, whose answer may depend on it. Between packed blocks the table's cursor marks
 * the next row to send, so nothing else may move it.
 */
#include "tec/program/EcrPrgTecDm.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/ObjPerst.h"
#include "platform/Ansi.h"
#include "platform/db/Table.h"
#include "tec/report/EcrTecUnit.h"

TW_DEFINE_CLASS(tEcrPrgTec, tEcrPrg)

bool TecSending = false;

namespace {

constexpr uint8_t kTildeByte = 0x0E;
constexpr int64_t kMaxInt64 = std::numeric_limits<int64_t>::max();

// A field of Len bytes at Pos must lie wholly inside the block buffer.
void CheckField(int pos, int len) {
  // Compared by subtraction, after Pos is known to be in range, so a large Len cannot overflow the
  // sum. With 6001 bytes, Pos 6000 takes a field of 1 byte but not of 2.
  if (pos < 0 || pos >= kEcrBlockSize || len > kEcrBlockSize - pos) throw ERangeError();
}

// Keeps a bit field within one byte: start 6 with count 2 passes, start 6 with count 3 is a range
// error.
void CheckBits(int startBit, int count) {
  if (startBit + count > 8) throw ERangeError();
}

// Value := Value x Factor + Add, refusing what 64 bits cannot hold.
void Accumulate(uint64_t& value, uint64_t factor, uint64_t add, int pos, int len) {
  // The limit is divided instead of the value multiplied, so the test itself cannot overflow. It
  // is the signed maximum, which lets callers cast the result to int64_t without changing it.
  if (value > (static_cast<uint64_t>(kMaxInt64) - add) / factor)
    throw EConvertError(QStringLiteral("The %1-byte number at position %2 is too large to be read.").arg(len).arg(pos));
  value = value * factor + add;
}

QString BlockSizeMismatch(int64_t got, int64_t expecting) {
  return QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(got).arg(expecting);
}

// A character that is no hex digit counts as 0, so blank-padded and zeroed fields read as numbers.
// BinNumFromBuf still weights the places by ten: "A5" reads as 10 x 10 + 5 = 105.
int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

uint16_t tEcrPrgTec::RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs) {
  const int32_t area = len - (kLaterRcvdRecOffset + 3);
  // The base would count a negative area as a large block; a block too short
  // for its own frame holds no records at all.
  if (area < 0) throw ERecMismatch(BlockSizeMismatch(area, int64_t{recSize} * maxRecs));
  return tEcrPrg::RecsInThisBlock(area, recSize, maxRecs);
}

// 01 23 4D signed builds up as 1, 123, then 1234 from the high nibble of the last byte, whose low
// nibble makes it negative. Any sign nibble but 0xD reads as positive. Nibbles above 9 are not
// refused: the byte 1A adds 10 + 10 = 20.
int64_t tEcrPrgTec::BcdNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned) {
  CheckField(pos, len);
  const uint8_t* b = buf.data() + pos;
  uint64_t value = 0;
  bool negative = false;
  for (int i = 0; i < len; ++i) {
    const uint8_t high = b[i] >> 4;
    const uint8_t low = b[i] & 0x0F;
    if (isSigned && i == len - 1) {
      Accumulate(value, 10, high, pos, len);
      negative = low == 0x0D;
    } else {
      Accumulate(value, 100, high * 10u + low, pos, len);
    }
  }
  // The magnitude is at most the largest int64_t, so negating it cannot overflow.
  const auto result = static_cast<int64_t>(value);
  return negative ? -result : result;
}

void tEcrPrgTec::BcdNumToBuf(TEcrBlock& buf, int pos, uint8_t len, bool isSigned, int64_t value) {
  CheckField(pos, len);
  if (value < 0 && !isSigned)
    throw EConvertError(QStringLiteral("The value %1 cannot be sent in an unsigned field.").arg(value));
  // The sign nibble costs a signed field one digit: 3 bytes hold 5 digits signed and 6 unsigned.
  const int digits = isSigned ? std::max(0, 2 * len - 1) : 2 * len;
  // Negated as unsigned, because the lowest int64_t has no positive counterpart to negate to.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // 10 to the 19th still fits 64 unsigned bits and 10 to the 20th does not. A field of 20 digits
  // or more needs no test, as no int64_t has more than 19.
  if (digits < 20) {
    uint64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    if (magnitude >= limit)
      throw EConvertError(QStringLiteral("The value %1 does not fit a field of %2 digits.").arg(value).arg(digits));
  }
  // An empty field passes the digit test only with value 0; leaving here keeps the index below
  // from becoming -1.
  if (len == 0) return;
  uint8_t* b = buf.data() + pos;
  int last = len - 1;
  if (isSigned) {
    // The last digit shares its byte with the sign, so it is taken off first and the digits left
    // over pair up evenly in the loop below.
    b[last] = static_cast<uint8_t>((magnitude % 10) << 4 | (value < 0 ? 0x0D : 0x0C));
    magnitude /= 10;
    --last;
  }
  for (int i = last; i >= 0; --i) {
    const uint64_t pair = magnitude % 100;
    b[i] = static_cast<uint8_t>((pair / 10) << 4 | (pair % 10));
    magnitude /= 100;
  }
}

int64_t tEcrPrgTec::BinNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len) {
  CheckField(pos, len);
  uint64_t value = 0;
  for (int i = 0; i < len; ++i)
    Accumulate(value, 10, static_cast<uint64_t>(HexDigit(buf[static_cast<size_t>(pos + i)])), pos, len);
  return static_cast<int64_t>(value);
}

void tEcrPrgTec::BinNumToBuf(TEcrBlock& buf, int pos, uint8_t len, int64_t value) {
  CheckField(pos, len);
  // The size test works on the decimal text, so the value 7 in 3 bytes becomes "007", and 1000 is
  // refused there.
  const QByteArray digits = QByteArray::number(static_cast<qlonglong>(value));
  if (value < 0 || digits.size() > len)
    throw EConvertError(QStringLiteral("The value %1 does not fit a field of %2 digits.").arg(value).arg(len));
  uint8_t* b = buf.data() + pos;
  std::memset(b, '0', len);
  std::memcpy(b + len - digits.size(), digits.constData(), static_cast<size_t>(digits.size()));
}

// The two digits are first read as a number and the bits taken from that, not from the characters:
// "13" is binary 1101, so 2 bits from bit 2 give 3.
int32_t tEcrPrgTec::BitsFromBuf(const TEcrBlock& buf, int pos, uint8_t startBit, uint8_t count) {
  CheckBits(startBit, count);
  const int64_t field = BinNumFromBuf(buf, pos, 2);
  return static_cast<int32_t>((field >> startBit) & ((1 << count) - 1));
}

void tEcrPrgTec::BitsToBuf(TEcrBlock& buf, int pos, uint8_t startBit, uint8_t count, int32_t value) {
  CheckBits(startBit, count);
  // Value is tested after the shift, so it may have more than Count bits as long as it stays
  // within a byte; the mask below then drops the surplus bits.
  if (value < 0 || (int64_t{value} << startBit) > 0xFF) throw ERangeError();
  // Zero bytes read as 0 here, so the first bits written into a cleared buffer need no
  // preparation. With the field at "05", setting bit 3 gives 5 + 8 and writes "13".
  const int64_t field = BinNumFromBuf(buf, pos, 2);
  const int64_t mask = ((int64_t{1} << count) - 1) << startBit;
  const int64_t result = (field & ~mask) | ((int64_t{value} << startBit) & mask);
  // The field is two decimal digits on the register.
  if (result > 99)
    throw EConvertError(QStringLiteral("The bit value %1 at bit %2 makes the field %3, which two digits cannot hold.")
                            .arg(value)
                            .arg(startBit)
                            .arg(result));
  BinNumToBuf(buf, pos, 2, result);
}

// Tests the raw byte, unlike BitsFromBuf, which goes through the number two ASCII digits hold.
bool tEcrPrgTec::BoolFromBuf(const TEcrBlock& buf, int pos, uint8_t bit) {
  CheckField(pos, 1);
  CheckBits(bit, 1);
  return (buf[static_cast<size_t>(pos)] >> bit) & 1;
}

void tEcrPrgTec::BoolToBuf(TEcrBlock& buf, int pos, uint8_t bit, bool value) {
  CheckField(pos, 1);
  CheckBits(bit, 1);
  if (value) buf[static_cast<size_t>(pos)] = static_cast<uint8_t>(buf[static_cast<size_t>(pos)] | (1u << bit));
}

// The byte 0x43 reads as (4 + 1) x 100 = 500. A low nibble of 0 means tenths: the high nibble 4 is
// 0.5 and rounds to 0, while 14 is 1.5 and rounds to 2.
int64_t tEcrPrgTec::ExpNumFromBuf(const TEcrBlock& buf, int pos) {
  CheckField(pos, 1);
  const int64_t mantissa = (buf[static_cast<size_t>(pos)] >> 4) + 1;
  const int exponent = buf[static_cast<size_t>(pos)] & 0x0F;
  if (exponent == 0) {
    // Tenths, rounded half to even.
    int64_t whole = mantissa / 10;
    const int64_t tenths = mantissa % 10;
    if (tenths > 5 || (tenths == 5 && whole % 2 == 1)) ++whole;
    return whole;
  }
  int64_t value = mantissa;
  // The largest case, 16 x 10 to the 14th, is well within 64 bits.
  for (int i = 1; i < exponent; ++i) value *= 10;
  return value;
}

void tEcrPrgTec::ExpNumToBuf(TEcrBlock& buf, int pos, int64_t value) {
  CheckField(pos, 1);
  if (value < 0 || value > kMaxAmountLimit)
    throw EConvertError(QStringLiteral("The amount limit %1 is outside 0 to 999999999.").arg(value));
  if (value == 0) {
    // Zero has no leading digit to encode. The byte 0 reads back as one tenth, which rounds to 0,
    // so zero survives the round trip.
    buf[static_cast<size_t>(pos)] = 0;
    return;
  }
  int digits = 0;
  int64_t leading = value;
  for (int64_t v = value; v > 0; v /= 10) ++digits;
  while (leading >= 10) leading /= 10;
  // 2500 has 4 digits and leads with 2, giving 1 x 16 + 4 = 0x14, which reads back as 2000. The
  // limit of nine digits keeps the count within the low nibble.
  buf[static_cast<size_t>(pos)] = static_cast<uint8_t>((leading - 1) * 16 + digits);
}

void tEcrPrgTec::StrFromBuf(const TEcrBlock& buf, int pos, uint8_t len, QString& s) {
  CheckField(pos, len);
  QByteArray bytes(reinterpret_cast<const char*>(buf.data() + pos), len);
  // Replaced while still raw bytes, before decoding, mirroring StrToBuf, which replaces after
  // encoding.
  bytes.replace(static_cast<char>(kTildeByte), '~');
  s = Ansi::Decode(bytes);
}

void tEcrPrgTec::StrToBuf(TEcrBlock& buf, int pos, uint8_t len, const QString& s) {
  CheckField(pos, len);
  QByteArray bytes = Ansi::Encode(s);
  uint8_t* b = buf.data() + pos;
  std::memset(b, ' ', len);
  bytes.replace('~', static_cast<char>(kTildeByte));
  // Len limits the encoded bytes; a longer text is cut without an error.
  std::memcpy(b, bytes.constData(), static_cast<size_t>(std::min<qsizetype>(bytes.size(), len)));
}

int16_t tEcrPrgTec::GetMaxRecsInBlk() const {
  const TComponent* owner = Owner();
  if (!owner || !owner->InheritsFrom(tEcrTec::StaticClass())) throw EInvalidCast();
  const int16_t recSize = GetPrgRecSize();
  // A record size of 0 answers 0 instead of dividing by it.
  return recSize == 0 ? 0 : static_cast<int16_t>(static_cast<const tEcrTec*>(owner)->BlkMaxBytes() / recSize);
}

EEcrPrgPackError TecPackError(const std::exception& cause) {
  const auto* own = dynamic_cast<const Exception*>(&cause);
  return EEcrPrgPackError(QStringLiteral("Got Exception Converting Data, Aborting\n") +
                          (own ? own->Message() : QString::fromLocal8Bit(cause.what())));
}

bool tEcrPrgTec::BeginPackBlock(int32_t& blockNo, int32_t& blockLen, TTable& table) {
  const int32_t firstDataBlk = GetFirstDataBlk();
  // BlockNo counts from 0 while packing but GetFirstDataBlk from 1, hence the - 1. With first data
  // block 1, the very first call already rewinds the table.
  if (blockNo < firstDataBlk - 1) {
    ++blockNo;
    return false;
  }
  if (blockNo == firstDataBlk - 1) table.First();
  // Later blocks go on from the row where PackRows left the cursor; an empty table ends here on
  // its first data block.
  if (table.Eof()) {
    blockLen = 0;
    return false;
  }
  return true;
}

void tEcrPrgTec::PackRows(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table, int firstExtra,
                          int laterExtra) {
  try {
    blockLen = GetRecOffset();
    // Must come before GetMaxRecsInBlk is asked, since tables may answer differently by direction.
    TecSending = true;
    const int recSize = GetPrgRecSize();
    const int rowsInBlock = GetMaxRecsInBlk() + (blockNo == 0 ? firstExtra : laterExtra);
    int row = 0;
    do {
      // BlockLen still holds the offset of the first record inside the loop; the records' bytes
      // are added only after it. The row index passed on runs one behind, -1 for the first record
      // of a block.
      int pos = recSize * row + blockLen;
      WriteRecord(buffer, table, pos, row - 1);
      ++row;
      table.Next();
    } while (!table.Eof() && row < rowsInBlock);
    ++blockNo;
    blockLen += recSize * row;
  } catch (const std::exception& e) {
    blockLen = 0;
    throw TecPackError(e);
  }
}

void tEcrPrgTec::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  // The register takes one record less in the first block, whose header
  // is longer, and one more in every later block.
  if (BeginPackBlock(blockNo, blockLen, table)) PackRows(buffer, blockNo, blockLen, table, -1, +1);
}

void tEcrPrgTec::UnpackBlock(TTable& table, const TEcrBlock& block) {
  const int32_t blockNo = BlockNo();
  if (blockNo < GetFirstDataBlk() || blockNo > GetLastDataBlk()) return;
  // Set before ReceivedRecords, which checks the length against the receive count of
  // GetMaxRecsInBlk.
  TecSending = false;
  int first = 0;
  const int count = ReceivedRecords(first);
  AppendRecords(table, block, first, count);
}

void tEcrPrgTec::AppendRecords(TTable& table, const TEcrBlock& block, int first, int count) {
  const int recSize = GetPrgRecSize();
  for (int i = 0; i < count; ++i) {
    // Worked out afresh from the index, so however far ProcessRecord moves pos, the next record
    // starts in its place.
    int pos = recSize * i + first;
    table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      table.Post();
    } catch (...) {
      // Only the row being filled is dropped; rows posted from earlier records of the block stay.
      table.Cancel();
      throw;
    }
  }
}

int tEcrPrgTec::ReceivedRecords(int& first) {
  const int32_t length = BlockLen();
  const int recSize = GetPrgRecSize();
  const int maxRecs = GetMaxRecsInBlk();
  const bool firstBlock = BlockNo() == 1;
  // GetRecOffset moves the first record but is not taken off the length below, so the end of the
  // last record is checked separately.
  first = (firstBlock ? kFirstRcvdRecOffset : kLaterRcvdRecOffset) + GetRecOffset();
  // A length is only trusted as far as the buffer reaches.
  if (length > kEcrBlockSize) throw ERecMismatch(BlockSizeMismatch(length, int64_t{recSize} * maxRecs));
  // The front of the first block is 6 bytes longer, and RecsInThisBlock only knows the later one.
  // Without extra bytes, a first block of 52 bytes is passed as 46, less 26 leaves 20: two records
  // of 10.
  const int extra = GetBlkExtraBytes();
  const int count = RecsInThisBlock(firstBlock ? length - 6 - extra : length - extra, recSize, maxRecs);
  if (first + count * recSize > length) throw ERecMismatch(BlockSizeMismatch(length, int64_t{recSize} * maxRecs));
  return count;
}

// For front 25 the length is passed 2 shorter, so RecsInThisBlock takes off 28 in all: the 25 in
// front and the 3 behind.
int tEcrPrgTec::ReceivedRecordsAt(int front, int& first) {
  const int32_t length = BlockLen();
  const int recSize = GetPrgRecSize();
  const int maxRecs = GetMaxRecsInBlk();
  first = front + GetRecOffset();
  if (length > kEcrBlockSize) throw ERecMismatch(BlockSizeMismatch(length, int64_t{recSize} * maxRecs));
  // RecsInThisBlock takes the 23-byte front and 3 behind off what it is given.
  const int count = RecsInThisBlock(length - (front - kLaterRcvdRecOffset) - GetBlkExtraBytes(), recSize, maxRecs);
  if (first + count * recSize > length) throw ERecMismatch(BlockSizeMismatch(length, int64_t{recSize} * maxRecs));
  return count;
}

void tEcrPrgTec::WriteSendFile(QFile& file, bool rewrite) {
  // Taken before a row is read: a row changed while the send runs is later
  // than this, and so still counts as changed once the send is marked.
  m_packedAt = EcrClock::Now();
  auto buffer = std::make_unique<TEcrBlock>();
  // BoolToBuf only ever sets bits, so the buffer must be zero before a block is packed; it is
  // cleared again after each block written.
  buffer->fill(0);
  QByteArray before;
  int32_t oldCount = 0;
  int32_t kept = 0;
  if (rewrite) {
    if (!file.resize(0) || !file.seek(0)) throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
    m_blockNo = 0;
    EcrWorkFile::WriteInt32(file, 0);
    m_blockLen = 0;
  } else {
    file.seek(0);
    // The whole old content is held in memory, so a failed pack can put it back byte for byte.
    before = file.readAll();
    file.seek(0);
    const int32_t count = EcrWorkFile::ReadInt32(file);
    if (count < 0) throw EEcrWorkFileError(QStringLiteral("The work file counts %1 blocks.").arg(count));
    m_blockNo = 0;
    m_blockLen = 0;
    qint64 lastStart = file.pos();
    for (int32_t i = 0; i < count; ++i) {
      lastStart = file.pos();
      if (file.atEnd()) throw EEcrWorkFileError(QStringLiteral("The work file holds fewer blocks than it counts."));
      m_blockLen = EcrWorkFile::ReadBlock(file, *buffer);
    }
    if (count > 0) {
      // The first block packed replaces the file's last one, whose bytes are in the buffer.
      file.seek(lastStart);
      oldCount = count;
      kept = count - 1;
      // With 3 blocks in the file, 2 are kept and packing resumes at block index 2, over the
      // third.
      m_blockNo = count - 1;
    }
  }
  // An editor's cursor is left where the user has it: the send reads the
  // stored rows through a cursor of its own.
  std::unique_ptr<TTable> ownCursor;
  if (InEditor()) {
    ownCursor = std::make_unique<TTable>(Database(), PrgTableName());
    ownCursor->Open();
  }
  TTable& table = ownCursor ? *ownCursor : OpenTable();
  int32_t written = 0;
  // One read of the table for the whole send (and any stamps the writers
  // post stand only with the send file); no messages run while it packs.
  TTransaction packing(*table.Database());
  try {
    do {
      PackBlock(*buffer, m_blockNo, m_blockLen, table);
      if (m_blockLen > 0) {
        EcrWorkFile::WriteBlock(file, *buffer, m_blockLen);
        buffer->fill(0);
        ++written;
      }
    } while (m_blockLen > 0);
  } catch (...) {
    // A program the register would get only in part is not sent at all.
    table.Close();
    file.resize(0);
    file.seek(0);
    if (rewrite)
      EcrWorkFile::WriteInt32(file, 0);
    else
      file.write(before);
    file.flush();
    throw;
  }
  packing.Commit();
  // The replacement may be shorter than the block it overwrote; whatever lies behind the last
  // written block is cut off.
  if (written > 0) file.resize(file.pos());
  const qint64 end = written > 0 ? file.pos() : file.size();
  file.seek(0);
  // The count stands at the head of the file but is known only now. If nothing was packed, the old
  // last block was not touched and the old count holds.
  EcrWorkFile::WriteInt32(file, written > 0 ? kept + written : oldCount);
  // Leaves the file positioned behind the last block rather than behind the count.
  file.seek(end);
  file.flush();
  table.Close();
}

int32_t tEcrPrgTec::GetRecCount() {
  TTable* table = Table();
  if (!table) return 0;
  if (table->Active()) return table->RecordCount();
  table->Open();
  const int32_t count = table->RecordCount();
  table->Close();
  return count;
}

void tEcrPrgTec::MarkSent() {
  SetLastSnt(m_packedAt > 0 ? m_packedAt : EcrClock::Now());
}

int32_t tEcrPrgTec::RecordNumber(int index) {
  // Block 3 with 14 records to a block starts at 2 x 14 + 0 + 1 = 29. This needs TecSending false,
  // as UnpackBlock leaves it, so that the receive count is used.
  return (BlockNo() - 1) * GetMaxRecsInBlk() + index + 1;
}

void RegisterEcrPrgTecDm() {
  static bool registered = false;
  if (registered) return;
  RegisterEcrTecUnit();
  RegisterStreamableClass<tEcrPrgTec>(ReadEcrPrg, WriteEcrPrg);
  // Set last, so a registration that throws is tried again on the next call.
  registered = true;
}
