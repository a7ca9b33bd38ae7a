/*
 * Converts text between Unicode and the register's one-byte codes, and gives the table classes
 * their shared handling of blocks and rows. Both directions come from one pair of lookup tables,
 * built on first use from the runs and exceptions listed below. Text fields pass through
 * StrFromBuf and StrToBuf, which check the field's bounds before touching the block. A received
 * block either becomes appended rows through UnpackBlock or, in the classes that override it,
 * changes existing rows through UpdateNumberedRow. The registration at the end has to run before a
 * program record naming these classes can be streamed.
 */
#include "models/tec1350/program/EcrPrgTec1350Dm.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>

#include "framework/ObjPerst.h"
#include "platform/Ansi.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecPluStamps.h"

TW_DEFINE_ABSTRACT_CLASS(tEcrPrgTec1350, tEcrPrgTecTable)

// --- the character code ---

namespace {

// The register's bytes that stand for a character of their own, by the
// character's byte in the code page of the suite's texts. Digits and
// letters run in ranges; everything else is listed.
struct TCodeRun {
  // CodeTables adds the character's index to this and casts the sum to a byte, so a run must end
  // by 0xFF or it would wrap round to 0x00.
  uint8_t firstByte;
  const char* chars;  // code page bytes, one a register byte from FirstByte on
};

// Register byte -> character.
const TCodeRun kDecodeRuns[] = {
    {0x00, "0123456789"},
    {0x0A, "@ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {0x6F, "abcdefghijklmnopqrstuvwxyz"},
    {0x25, "$\xA3\xA5<>{|}"},
    {0x31, "+\xC4\xCB\xD6\xC9\xEB\xEF\xEE\xF4\xFB\xE0\xEC\xD8\xA2\xF7\\"},
    {0x43, "\xAF"},
    {0x48, "\xBD\xBC"},
    {0x4E, "[]"},
    {0x51, "\xD7"},
    {0x55, ";^_`\xB0'\""},
    {0x63, "-,.:\x92\\#*"},
    {0x6C, "&!"},
    {0x89, "+\xF8="},
    {0x8E, "\xDC\xC6\x8C\xC5\xD1%"},
    {0x95, "?\xE4\xF6\xFC\xE6\x9C\xE5\xF1\xDF\xD0\xF0\xE2\xEA\xC7\xE9\xE8\xFA\xE1\xED\xF3 ()"},
    {0xE0, "~"},
};

// Character -> register byte where no byte reads back as the character.
struct TCodePair {
  char character;
  uint8_t byte;
};
const TCodePair kEncodeOnly[] = {{'\'', 0x67}, {'/', 0x68}};
// Bytes whose character is written as another byte: the apostrophe (0x67),
// the backslash (0x40) and "+" (0x31).
const uint8_t kReadOnly[] = {0x5A, 0x68, 0x89};

struct TCodeTables {
  std::array<QChar, 256> decode;
  QHash<char16_t, uint8_t> encode;
};

// The tables are a function-local static: the first call builds them, and later calls share the
// same constant object.
const TCodeTables& CodeTables() {
  static const TCodeTables tables = [] {
    TCodeTables t;
    // Only the decoding side gets this filler. Encoding a space still finds the single byte that a
    // run lists for it.
    t.decode.fill(QChar(u' '));
    for (const TCodeRun& run : kDecodeRuns) {
      // The index below serves both as character position and as byte offset, which holds as long
      // as the code page yields one QChar a byte. The length comes from strlen, so a run cannot
      // contain a zero byte.
      const QString chars = Ansi::Decode(QByteArrayView(run.chars, static_cast<qsizetype>(std::strlen(run.chars))));
      for (qsizetype i = 0; i < chars.size(); ++i) {
        const auto byte = static_cast<uint8_t>(run.firstByte + i);
        t.decode[byte] = chars.at(i);
        // QHash::insert replaces an earlier entry. Without this test "+" would first get 0x31 and
        // then be overwritten with 0x89 by the later run.
        if (std::find(std::begin(kReadOnly), std::end(kReadOnly), byte) == std::end(kReadOnly))
          t.encode.insert(chars.at(i).unicode(), byte);
      }
    }
    for (const TCodePair& pair : kEncodeOnly) t.encode.insert(static_cast<char16_t>(pair.character), pair.byte);
    return t;
  }();
  return tables;
}

}  // namespace

namespace Tec1350Code {

QChar Decode(uint8_t byte) {
  return CodeTables().decode[byte];
}

std::optional<uint8_t> Encode(QChar c) {
  const auto& encode = CodeTables().encode;
  const auto it = encode.constFind(c.unicode());
  if (it == encode.constEnd()) return std::nullopt;
  return it.value();
}

// Characters are dropped rather than replaced, so the result can be shorter than the text, and a
// caller must take the length from the bytes.
QByteArray EncodeText(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar c : text)
    if (const std::optional<uint8_t> byte = Encode(c)) bytes.append(static_cast<char>(*byte));
  return bytes;
}

QString DecodeText(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char b : bytes) text.append(Decode(static_cast<uint8_t>(b)));
  return text;
}

}  // namespace Tec1350Code

// --- the base of the tables ---

namespace {

// The position is tested first, so the subtraction cannot go negative. A field of 4 bytes starting
// 4 before the block's end passes and one of 5 throws; a position at the very end throws even for
// length 0.
void CheckTextField(int pos, int len) {
  if (pos < 0 || pos >= kEcrBlockSize || len > kEcrBlockSize - pos) throw ERangeError();
}

}  // namespace

void tEcrPrgTec1350::StrFromBuf(const TEcrBlock& buf, int pos, uint8_t len, QString& s) {
  CheckTextField(pos, len);
  s = Tec1350Code::DecodeText(QByteArray(reinterpret_cast<const char*>(buf.data() + pos), len));
}

void tEcrPrgTec1350::StrToBuf(TEcrBlock& buf, int pos, uint8_t len, const QString& s) {
  CheckTextField(pos, len);
  // Encoding comes before the cut to the field's length, so characters without a byte use up no
  // room. "ABC" in a 12-byte field leaves 9 bytes of filler, while a longer text loses its tail.
  const QByteArray bytes = Tec1350Code::EncodeText(s);
  std::memset(buf.data() + pos, Tec1350Code::kSpace, len);
  std::memcpy(buf.data() + pos, bytes.constData(), static_cast<size_t>(std::min<qsizetype>(bytes.size(), len)));
}

void tEcrPrgTec1350::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (BeginPackBlock(blockNo, blockLen, table)) PackRows(buffer, blockNo, blockLen, table, 0, 0);
}

void tEcrPrgTec1350::UnpackBlock(TTable& table, const TEcrBlock& block) {
  // Blocks outside the data range are passed over before the table or the sending flag is touched.
  if (BlockNo() < GetFirstDataBlk() || BlockNo() > GetLastDataBlk()) return;
  TecSending = false;
  int first = 0;
  const int count = ReceivedRecordsAt(kRcvdRecOffset, first);
  AppendRecords(table, block, first, count);
}

void tEcrPrgTec1350::UpdateNumberedRow(TTable& table, int number, const std::function<void(bool)>& fill) {
  // FindKey searches the index in force. Under a secondary index such as the keyboard's "Key", the
  // number would be compared with the wrong column. The table is left on its primary index
  // afterwards.
  if (!table.IndexName().isEmpty()) table.SetIndexName(QString());
  const bool found = table.FindKey({number});
  if (found)
    table.Edit();
  else
    AppendDefaultRow(table, number);
  // Post is inside the try as well, so a row that fails to post is also cancelled and the table
  // does not stay in edit state. The exception goes on to the caller; rows posted by earlier calls
  // remain.
  try {
    fill(found);
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
}

// --- the unit's classes ---

void RegisterEcrPrgTec1350() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterEcrPrgTecCommon();
  RegisterStreamableClass<tEcrPrgTec1350Cash>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350CaTax>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350Clerk>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350DateTime>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350DP>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350Financial>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350FrCur>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350GP>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350HrRange>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350Other>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350PLU>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350PLUPreset>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350PLUPrice>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350PrctRate>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350PLUSale>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350PrtLine>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350Sfkc>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350StrComMsg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350SystemOpt>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrPrgTec1350Tax>(ReadEcrPrg, WriteEcrPrg);
  // The class is named by text here and again where the price change list looks up its PLU file,
  // so renaming it means changing both strings by hand.
  AddTecPluStampRule(QStringLiteral("tEcrPrgTec1350PLU"));
}
