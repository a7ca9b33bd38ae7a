/*
 * Converts between the fixed 6001-byte register blocks and typed values, and supplies what a
 * transfer needs around that: block files, day-count date-times, open databases and table
 * definitions. The field codecs check position and length first; dates and times then go through
 * the virtual packed-BCD pair, so an override of that pair reaches them too. In a replay, each
 * block is read from the file into one buffer, the transfer state is updated, and the buffer goes
 * to a callback that decodes it. Databases are kept in one map per cleaned folder path and live
 * until they are closed together. Option values are stored and read back in a fixed order, the
 * 64-bit ones first.
 */
#include "framework/EcrFnct.h"

#include <QCoreApplication>
#include <QDir>
#include <QIODevice>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "framework/EcrUnitDialogs.h"
#include "framework/ExtendedFloat.h"
#include "framework/GlobalValues.h"
#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "framework/TblScn.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Waits.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"

TW_DEFINE_CLASS(tEcrFnct, TComponent)

namespace {

void CheckIndex(int index) {
  if (index < 0 || index >= tEcrFnct::kOptionCount) throw ERangeError();
}

// A field of Len bytes at Pos must lie inside the block buffer.
void CheckField(int pos, int len) {
  // The position is tested before the sum, so the sum cannot overflow. Position 6000 with length 1
  // is the last field that passes; position 6001 is refused even with length 0.
  if (pos < 0 || pos >= kEcrBlockSize || pos + len > kEcrBlockSize) throw ERangeError();
}

// Bit numbers come from unsigned bytes or from loops that start at one, so only the upper end
// needs a test.
void CheckBit(int bit) {
  if (bit > 7) throw ERangeError();
}

// Two-digit years: the registers count 90 to 99 as the 1900s.
int64_t FullYear(int64_t yy) {
  // 89 gives 2089 and 90 gives 1990. A number of 100 or more counts as a full year already and is
  // returned unchanged.
  return yy < 90 ? 2000 + yy : yy < 100 ? 1900 + yy : yy;
}

QString TwoDigits(int64_t n) {
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

constexpr uint8_t kTildeByte = 0xFD;

}  // namespace

int32_t tEcrFnct::GetIntOpt(int index) const {
  CheckIndex(index);
  return m_intOpts[static_cast<size_t>(index)];
}

void tEcrFnct::SetIntOpt(int index, int32_t value) {
  CheckIndex(index);
  if (m_intOpts[static_cast<size_t>(index)] != value) m_intOpts[static_cast<size_t>(index)] = value;
}

int64_t tEcrFnct::GetInt64Opt(int index) const {
  CheckIndex(index);
  return m_int64Opts[static_cast<size_t>(index)];
}

void tEcrFnct::SetInt64Opt(int index, int64_t value) {
  CheckIndex(index);
  if (m_int64Opts[static_cast<size_t>(index)] != value) m_int64Opts[static_cast<size_t>(index)] = value;
}

uint16_t tEcrFnct::RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs) {
  const int64_t got = len < 0 ? 9999 : len;
  // A record size of 0 gives 0 records instead of a division by zero; the test below then accepts
  // only an empty block.
  const int64_t n = recSize == 0 ? 0 : got / recSize;
  if (n < 0 || n > 65535) throw ERangeError();
  // With 40-byte records and at most 3 of them, 120 bytes give 3. 100 bytes give 2, and 2 x 40 is
  // not 100, so the block is refused with "expecting: 120".
  if (n <= maxRecs && n * recSize == got) return static_cast<uint16_t>(n);
  throw ERecMismatch(
      QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(got).arg(int64_t{recSize} * int64_t{maxRecs}));
}

int64_t tEcrFnct::BcdNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned) {
  CheckField(pos, len);
  const uint8_t* b = buf.data() + pos;
  // This marker must be caught before the digit loop, which would take each nibble as 15 and
  // arrive at 16665. It applies to signed fields as well.
  if (len == 2 && b[0] == 0xFF && b[1] == 0xFF) return 65535;
  // A long field (a damaged one, or one of a register that counts further)
  // can hold more digits than 64 bits: that is a conversion error, never a
  // wrapped number that might pass for a time or an amount.
  uint64_t value = 0;
  bool tooLarge = false;
  auto take = [&value, &tooLarge](uint8_t digit) {
    // The limit is tested before the multiplication, because an unsigned overflow would wrap
    // without any sign of it. Once the flag is set, the byte loop ends and the check after it
    // throws.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
      tooLarge = true;
    else
      value = value * 10 + digit;
  };
  bool negative = false;
  for (int i = 0; i < len && !tooLarge; ++i) {
    const uint8_t high = b[i] >> 4;
    const uint8_t low = b[i] & 0x0F;
    take(high);
    // The low nibble of the last byte is the sign, not a digit: the signed bytes 12 3D give the
    // digits 1, 2, 3 and a minus, so -123.
    if (isSigned && i == len - 1)
      negative = low == 0x0D;
    else
      take(low);
  }
  constexpr uint64_t kMinMagnitude = uint64_t{1} << 63;  // of the most negative 64-bit number
  // The negative range reaches one further than the positive one, so the magnitude 2^63 passes
  // only with a minus sign.
  if (tooLarge || value > (negative ? kMinMagnitude : kMinMagnitude - 1))
    throw EConvertError(QStringLiteral("The BCD field of %1 bytes at position %2 holds a number beyond 64 bits: %3")
                            .arg(len)
                            .arg(pos)
                            .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(b), len).toHex())));
  // The negation is done unsigned, since 2^63 has no positive signed counterpart to negate.
  return negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
}

void tEcrFnct::BcdNumToBuf(TEcrBlock& buf, int pos, uint8_t len, bool isSigned, int64_t value) {
  CheckField(pos, len);
  uint8_t* b = buf.data() + pos;
  // 65535 has five digits and two bytes hold four at most, so this case must come before the size
  // check, which would refuse it. The reader turns the same two bytes back into 65535.
  if (value == 65535 && len == 2) {
    b[0] = b[1] = 0xFF;
    return;
  }
  const bool negative = value < 0;
  // Negating after the cast to unsigned also works for the most negative 64-bit number, whose
  // signed negation would overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // A number the field cannot hold is refused before a byte is written: cut
  // to its low digits, or stripped of its sign, it would reach the register
  // as another number.
  const int digits = 2 * len - (isSigned ? 1 : 0);
  uint64_t limit = 1;
  bool fits = !negative || isSigned;
  // The limit grows to the first power of ten above the number, but by no more steps than the
  // field has digits. Three unsigned bytes stop at 1000000, so 999999 fits and 1234567 does not.
  // The magnitude is at most 2^63, so the limit ends at 10^19 at the latest and cannot overflow.
  for (int i = 0; i < digits && limit <= magnitude; ++i) limit *= 10;
  if (magnitude >= limit) fits = false;
  if (!fits)
    throw EConvertError(QStringLiteral("The number %1 does not fit a%2 BCD field of %3 bytes.")
                            .arg(value)
                            .arg(isSigned ? QStringLiteral(" signed") : QStringLiteral("n unsigned"))
                            .arg(len));
  auto nextDigit = [&magnitude]() {
    const auto digit = static_cast<uint8_t>(magnitude % 10);
    magnitude /= 10;
    return digit;
  };
  // Digits come off the low end, so the field is filled from its last byte backwards and leading
  // positions become zeros. -123 in two signed bytes writes 3D first and then 12.
  for (int i = len - 1; i >= 0; --i) {
    if (isSigned && i == len - 1) {
      b[i] = static_cast<uint8_t>(nextDigit() << 4 | (negative ? 0x0D : 0x0C));
    } else {
      // The right digit is taken in a statement of its own because each call consumes a digit, and
      // C++ does not fix the order of two calls within one expression.
      const uint8_t right = nextDigit();
      b[i] = static_cast<uint8_t>(nextDigit() << 4 | right);
    }
  }
}

// The digits are cut apart by value, so a leading zero lost in the number does no harm: 31524 as
// MMDDYY gives month 3, day 15, year 24. Surplus digits stay in the leading part: 20240315 as
// YYMMDD gives the year 2024.
tEcrFnct::TDateDigits tEcrFnct::SplitDate(int64_t v, uint8_t format) {
  switch (format) {
    case kEcrDateYYMMDD:
      return {v / 10000, v % 10000 / 100, v % 100};
    case kEcrDateMMDDYY:
      return {v % 100, v / 10000, v % 10000 / 100};
    case kEcrDateDDMMYY:
      return {v % 100, v % 10000 / 100, v / 10000};
    default:
      // Month 0 and day 0 make no valid date, so an unknown layout ends as the conversion error of
      // CheckedDate.
      return {};
  }
}

QDate tEcrFnct::CheckedDate(int64_t fullYear, const TDateDigits& d) {
  // The year is limited before it is narrowed to int; otherwise a huge number from a long field
  // could be cut down to a believable year.
  const QDate date = fullYear <= 9999
                         ? QDate(static_cast<int>(fullYear), static_cast<int>(d.Month), static_cast<int>(d.Day))
                         : QDate();
  if (!date.isValid())
    throw EConvertError(QStringLiteral("Invalid date: year %1, month %2, day %3").arg(d.Year).arg(d.Month).arg(d.Day));
  return date;
}

QDate tEcrFnct::DateFromBuf(const TEcrBlock& buf, int pos, uint8_t len, uint8_t format) {
  const int64_t v = BcdNumFromBuf(buf, pos, len, false);
  if (v == 0) return {};
  const TDateDigits digits = SplitDate(v, format);
  return CheckedDate(FullYear(digits.Year), digits);
}

void tEcrFnct::DateToBuf(TEcrBlock& buf, int pos, uint8_t len, uint8_t format, QDate date) {
  // The empty date stands for day 0 of the date arithmetic the registers'
  // peers have always used.
  if (!date.isValid()) date = QDate(1899, 12, 30);
  const int64_t yy = date.year() % 100;
  const int64_t mm = date.month();
  const int64_t dd = date.day();
  int64_t v = 0;
  switch (format) {
    case kEcrDateYYMMDD:
      v = yy * 10000 + mm * 100 + dd;
      break;
    case kEcrDateMMDDYY:
      v = mm * 10000 + dd * 100 + yy;
      break;
    case kEcrDateDDMMYY:
      v = dd * 10000 + mm * 100 + yy;
      break;
    default:
      return;
  }
  BcdNumToBuf(buf, pos, len, false, v);
}

QTime tEcrFnct::TimeFromBuf(const TEcrBlock& buf, int pos, uint8_t len) {
  // 1430 splits into 14 and 30. A two-byte field of FF FF reads as 65535, which gives hour 655 and
  // is refused below.
  const int64_t v = BcdNumFromBuf(buf, pos, len, false);
  const int64_t hours = v / 100;
  const int64_t minutes = v % 100;
  if (hours > 23 || minutes > 59)
    throw EConvertError(QStringLiteral("Invalid time: %1:%2").arg(TwoDigits(hours), TwoDigits(minutes)));
  return QTime(static_cast<int>(hours), static_cast<int>(minutes));
}

void tEcrFnct::TimeToBuf(TEcrBlock& buf, int pos, uint8_t len, QTime time) {
  // An invalid time is written as 0, which reads back as midnight: unlike dates, times have no
  // separate empty value in the block.
  const int64_t v = time.isValid() ? time.hour() * 100 + time.minute() : 0;
  BcdNumToBuf(buf, pos, len, false, v);
}

int32_t tEcrFnct::BitsFromBuf(const TEcrBlock& buf, int pos, uint8_t startBit, uint8_t count) {
  CheckField(pos, 1);
  int32_t value = 0;
  // The highest bit is taken first and doubled along: from byte B4, start bit 2 and count 3 pick
  // bits 4, 3, 2 as 1, 0, 1, which is 5. A count of 0 gives 0.
  for (int bit = startBit + count - 1; bit >= startBit; --bit) {
    CheckBit(bit);
    value = value * 2 + ((buf[static_cast<size_t>(pos)] >> bit) & 1);
  }
  return value;
}

void tEcrFnct::BitsToBuf(TEcrBlock& buf, int pos, uint8_t startBit, uint8_t count, int32_t value) {
  CheckField(pos, 1);
  // The value is measured against the byte, not against the count: 5 at start bit 0 with a count
  // of 2 passes, and only its low two bits, 01, are stored. Start bits above 7 are ruled out
  // before the shift, which would be undefined for large ones.
  if (value < 0 || (value != 0 && (startBit > 7 || (int64_t{value} << startBit) > 0xFF))) throw ERangeError();
  const int32_t shifted = value == 0 ? 0 : value << startBit;
  // The bits are set in a copy that is stored after the loop, so a range error on the way leaves
  // the block untouched.
  uint8_t byte = buf[static_cast<size_t>(pos)];
  for (int bit = startBit; bit < startBit + count; ++bit) {
    CheckBit(bit);
    if (shifted & (1 << bit))
      byte = static_cast<uint8_t>(byte | (1 << bit));
    else
      byte = static_cast<uint8_t>(byte & ~(1 << bit));
  }
  buf[static_cast<size_t>(pos)] = byte;
}

bool tEcrFnct::BoolFromBuf(const TEcrBlock& buf, int pos, uint8_t bit) {
  CheckField(pos, 1);
  CheckBit(bit);
  return (buf[static_cast<size_t>(pos)] >> bit) & 1;
}

void tEcrFnct::BoolToBuf(TEcrBlock& buf, int pos, uint8_t bit, bool value) {
  CheckField(pos, 1);
  CheckBit(bit);
  uint8_t& byte = buf[static_cast<size_t>(pos)];
  byte = static_cast<uint8_t>(value ? byte | (1 << bit) : byte & ~(1 << bit));
}

void tEcrFnct::StrFromBuf(const TEcrBlock& buf, int pos, uint8_t len, QString& s) {
  CheckField(pos, len);
  const auto* b = reinterpret_cast<const char*>(buf.data() + pos);
  QByteArray bytes(b, static_cast<qsizetype>(strnlen(b, len)));
  // The swap is done on the raw bytes, before decoding, because 0xFD is a byte code of the
  // register and not a character of the text. StrToBuf mirrors this by swapping after encoding.
  bytes.replace(static_cast<char>(kTildeByte), '~');
  s = Ansi::Decode(bytes);
}

void tEcrFnct::StrToBuf(TEcrBlock& buf, int pos, uint8_t len, const QString& s) {
  CheckField(pos, len);
  QByteArray bytes = Ansi::Encode(s);
  uint8_t* b = buf.data() + pos;
  // The whole field is cleared first, so nothing of a longer earlier text remains behind a shorter
  // one. The length is counted in encoded bytes.
  std::memset(b, 0, len);
  bytes.replace('~', static_cast<char>(kTildeByte));
  std::memcpy(b, bytes.constData(), static_cast<size_t>(std::min<qsizetype>(bytes.size(), len)));
}

void tEcrFnct::WriteOptions(TObjectWriter& writer) const {
  // Written as extended floats by hand: the 64-bit mantissa keeps every
  // 64-bit option exactly, which a double would not.
  for (int64_t option : m_int64Opts) {
    // The tag byte goes in front because ReadOptions looks at it to tell a 64-bit option from the
    // integers that follow.
    const char tag = static_cast<char>(TValueTag::Extended);
    writer.Write(&tag, 1);
    const TExtendedBytes bytes = ExtendedFromInt64(option);
    writer.Write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  for (int32_t option : m_intOpts) writer.WriteInteger(option);
}

void tEcrFnct::ReadOptions(TObjectReader& reader) {
  for (int64_t& option : m_int64Opts) {
    // NextValue only looks at the tag and consumes nothing. In a record that starts with the
    // integers, all ten passes skip here, the 64-bit options keep their values, and the integer
    // loop finds its data untouched.
    if (reader.NextValue() != TValueTag::Extended) continue;
    char tag;
    reader.Read(&tag, 1);
    TExtendedBytes bytes{};
    reader.Read(bytes.data(), static_cast<qint64>(bytes.size()));
    // Written from a whole 64-bit number: anything else is damage, refused
    // rather than cut down to some other number.
    const std::optional<int64_t> value = ExtendedToWholeInt64(bytes);
    if (!value)
      throw EReadError(QStringLiteral("Invalid property value: a 64-bit option holds %1, which is no whole number "
                                      "of 64 bits")
                           .arg(static_cast<double>(ExtendedToLongDouble(bytes))));
    option = *value;
  }
  for (int32_t& option : m_intOpts) option = reader.ReadInteger();
}

// --- clock, work file, databases, definitions ---

namespace EcrClock {

namespace {
const QDateTime& DayZero() {
  static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
  return zero;
}
}  // namespace

double Now() {
  return FromQt(ClockNow());
}

double FromQt(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return 0;
  // Only the date and clock time as shown are taken over; the zone of the source is dropped, as
  // the stored number has no place for one.
  const QDateTime local(dateTime.date(), dateTime.time());
  const qint64 days = DayZero().date().daysTo(local.date());
  // A day has 86400000 milliseconds, so 06:00 is 21600000 / 86400000 = 0.25, and 1 January 1900 at
  // 06:00 becomes 2.25.
  const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
  // Before day zero the fraction still counts forward from midnight, as the
  // stored form has it: -1.25 is 29 December 1899, 06:00.
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime ToQt(double dateTime) {
  // About 2,958,465 days lie between day zero and the end of the year 9999.
  constexpr double kMaxDays = 3.0e6;
  // The comparison is written negated so that NaN, for which every comparison is false, is refused
  // together with infinite and oversized values.
  if (dateTime == 0 || !(std::fabs(dateTime) < kMaxDays)) return {};
  // The whole days are cut towards zero, matching FromQt: -1.25 splits into day -1 and the
  // fraction 0.25, not into -2 and 0.75.
  const double whole = dateTime >= 0 ? std::floor(dateTime) : std::ceil(dateTime);
  const double fraction = std::fabs(dateTime - whole);
  // A binary fraction seldom hits a millisecond exactly, so it is rounded. It may round up to the
  // full 86400000, which addMSecs carries into the next day.
  const auto ms = static_cast<int>(std::llround(fraction * 86400000.0));
  return QDateTime(DayZero().date().addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(ms);
}

}  // namespace EcrClock

namespace EcrWorkFile {

int32_t ReadInt32(QIODevice& file) {
  char bytes[4];
  if (file.read(bytes, 4) != 4) throw EEcrWorkFileError(QStringLiteral("The work file ends inside a block."));
  uint32_t v = 0;
  // Shifting makes the result independent of the machine's byte order: 10 27 00 00 gives 10000.
  // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher
  // bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
  return static_cast<int32_t>(v);
}

void WriteInt32(QIODevice& file, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                         static_cast<char>(v >> 24)};
  if (file.write(bytes, 4) != 4) throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
}

int32_t ReadBlock(QIODevice& file, TEcrBlock& block) {
  // A stored block of length 0 returns 0 too, so a caller that must tell it from the end of the
  // file has to ask atEnd itself, as ReplayBlocks does.
  if (file.atEnd()) return 0;
  const int32_t length = ReadInt32(file);
  // The length comes from the file and must be checked before the read, which writes straight into
  // the fixed-size buffer. Bytes of the buffer beyond the length keep what they held.
  if (length < 0 || length > kEcrBlockSize)
    throw EEcrWorkFileError(QStringLiteral("The work file holds a block of %1 bytes; a block holds at most %2 bytes.")
                                .arg(length)
                                .arg(kEcrBlockSize));
  if (file.read(reinterpret_cast<char*>(block.data()), length) != length)
    throw EEcrWorkFileError(QStringLiteral("The work file ends inside a block."));
  return length;
}

void WriteBlock(QIODevice& file, const TEcrBlock& block, int32_t length) {
  if (length < 0 || length > kEcrBlockSize)
    throw EEcrWorkFileError(QStringLiteral("A block of %1 bytes does not fit the block buffer.").arg(length));
  // Only the block's own length goes in front of it; the block count at the start of the file is
  // left for the caller to keep.
  WriteInt32(file, length);
  if (file.write(reinterpret_cast<const char*>(block.data()), length) != length)
    throw EEcrWorkFileError(QStringLiteral("The work file cannot be written."));
}

}  // namespace EcrWorkFile

namespace {

// The map holds pointers, so a database keeps its address while others are added, and references
// from EcrDatabase stay valid until CloseEcrDatabases.
std::map<QString, std::unique_ptr<TDatabase>>& OpenDatabases() {
  static std::map<QString, std::unique_ptr<TDatabase>> databases;
  return databases;
}

int TypeCode(const TFieldDef& field, const QString& table) {
  switch (field.type) {
    case TFieldType::Alpha:
      return kTblScnAlpha;
    case TFieldType::Number:
      return kTblScnNumber;
    case TFieldType::Money:
      return kTblScnMoney;
    case TFieldType::Date:
      return kTblScnDate;
    case TFieldType::Short:
      return kTblScnShort;
    case TFieldType::Long:
      return kTblScnLong;
    case TFieldType::Time:
      return kTblScnTime;
    case TFieldType::Timestamp:
      return kTblScnTimestamp;
    case TFieldType::Logical:
      return kTblScnLogical;
    case TFieldType::AutoInc:
      return kTblScnAutoInc;
    case TFieldType::Memo:
      return kTblScnMemo;
    case TFieldType::Binary:
      return kTblScnBinary;
    case TFieldType::Bytes:
      // This type has no code in the library, so it leaves the switch for the throw below.
      // TypeCode is called from the registered callback, so the error appears when that callback
      // runs, not at registration.
      break;
  }
  throw ETblScnError(QStringLiteral("The field \"%1\" of table \"%2\" is of a type the table-definition library "
                                    "does not take.")
                         .arg(field.name, table));
}

}  // namespace

TDatabase& EcrDatabase(const QString& databaseName) {
  if (databaseName == GetProgDatabaseName()) {
    OpenProgDatabase();
    if (TDatabase* db = ProgDatabase()) return *db;
    throw EDbError(QStringLiteral("The database \"%1\" is not open.").arg(databaseName));
  }
  // The static initialiser runs once, on the first request for a database other than the
  // program's. Qt then calls the routine when the application object is destroyed, before this
  // map's own static destruction.
  static const bool closeAtEnd = [] {
    qAddPostRoutine(CloseEcrDatabases);
    return true;
  }();
  Q_UNUSED(closeAtEnd);
  // The data alias has to be in place before its path is looked up on the next line.
  if (databaseName == GetAliasName()) EnsureDataAlias();
  const QString folder = QDir::cleanPath(GetAliasPath(databaseName));
  // Cleaned paths make different spellings of one folder, such as "data/" and "data/.", share one
  // entry. If opening throws, the slot stays empty and the next call tries again.
  std::unique_ptr<TDatabase>& db = OpenDatabases()[folder];
  if (!db) db = std::make_unique<TDatabase>(folder);
  return *db;
}

void CloseEcrDatabases() {
  // The polled-data module goes first, because its table must not outlive the database it is on.
  // References handed out by EcrDatabase are dead after the next line.
  FreeAllPollsModule();
  OpenDatabases().clear();
}

// The name comes from a virtual method, so a derived class picks its database by overriding
// GetDataBaseName; tEcrPrg gets the program database this way.
TDatabase& tEcrFnct::Database() const {
  return EcrDatabase(DataBaseName());
}

QString tEcrFnct::GetDataBaseName() const {
  OpenObjectDatabase();
  return GetAliasName();
}

void RegisterClassTable(TTblScnRegistrar& registrar, TTableDef def, const QString& tableName) {
  if (def.fields.isEmpty()) return;
  // The definition was passed by value, so the caller's copy keeps its name.
  def.name = tableName + QStringLiteral(".DB");
  RegisterTableDefinition(registrar, def, def.name);
}

void tEcrFnct::ReplayBlocks(QIODevice& file, int32_t count, TEcrProgressWindow* progress,
                            const std::function<void(const TEcrBlock&)>& take, bool pause) {
  auto buffer = std::make_unique<TEcrBlock>();
  while (!file.atEnd()) {
    ProcessMessages();
    // ReadBlock overwrites only the bytes a block has, so without this a short block would be
    // followed by remains of the one before it.
    buffer->fill(0);
    m_blockLen = EcrWorkFile::ReadBlock(file, *buffer);
    // The number is raised before the callback runs, so the callback sees the number of its own
    // block: 1 for the first if the caller reset it to 0.
    ++m_blockNo;
    // The product is formed in 64 bits so that high block numbers cannot overflow. The count is
    // the divisor, so a caller that passes a progress window must pass a count other than 0; the
    // loop itself ends at the end of the file, not at the count.
    if (progress) progress->SetPercent(static_cast<int>(int64_t{m_blockNo} * 100 / count));
    if (m_blockLen > 0) take(*buffer);
    if (pause)
      RandomPauseWithMessages();
    else
      ProcessMessages();
  }
}

void RegisterTableDefinition(TTblScnRegistrar& registrar, const TTableDef& def, const QString& tableFileName) {
  RegisterTableDefinition(registrar, def, tableFileName, {});
}

void RegisterTableDefinition(TTblScnRegistrar& registrar, const TTableDef& def, const QString& tableFileName,
                             const QList<int>& namedIndexIds) {
  // Everything is captured by copy, so the callback does not depend on the caller's definition
  // still existing when it is run.
  registrar.Register(
      [def, tableFileName, namedIndexIds](TTblScnRecords& records) {
        records.Table(tableFileName, static_cast<int>(def.fields.size()), static_cast<int>(def.indexes.size()));
        for (const TFieldDef& field : def.fields)
          records.Field(field.name, TypeCode(field, tableFileName), field.type == TFieldType::Alpha ? field.size : 1);
        int nextNamedId = kTblScnFirstNamedIndexId;
        int named = 0;
        for (const TIndexDef& index : def.indexes) {
          // Only named indexes advance the position in the list of given numbers. QList::value
          // returns 0 beyond the end, so a short or empty list means "choose a number".
          const int givenId = index.IsPrimary() ? 0 : namedIndexIds.value(named++);
          QList<int> keys;
          for (const QString& name : index.fields) {
            int number = 0;
            // The library gets fields by number, counted from 1 in the order of the definition,
            // and names are matched without regard to case.
            for (int i = 0; i < def.fields.size(); ++i)
              if (def.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) number = i + 1;
            keys << number;
          }
          if (index.IsPrimary()) {
            records.Index(QString(), keys, 0, kTblScnPrimary);
          } else if (givenId > 0) {
            records.Index(index.name, keys, givenId, index.caseInsensitive ? kTblScnCaseInsensitive : 0);
          } else if (keys.size() == 1 && !index.caseInsensitive) {
            // A case-sensitive index on a single field takes that field's number as its own: one
            // on the third field gets 3.
            records.Index(index.name, keys, keys.front(), 0);
          } else {
            // Indexes on several fields, or without regard to case, are numbered upwards from the
            // first named id. Given numbers and field numbers do not advance this counter.
            records.Index(index.name, keys, nextNamedId++, index.caseInsensitive ? kTblScnCaseInsensitive : 0);
          }
        }
      },
      tableFileName);
}
