// The 1350's keyboard: one function code a key, and the layout the editor
// keeps around it.

#include <QFile>

#include "models/tec1350/program/EcrPrgTec1350Dm.h"
#include "models/tec1350/program/EcrPrgTec1350Fields.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrPrgTec1350Sfkc, tEcrPrgTec1350)

using namespace Tec1350Fields;

namespace {

const QString kCode = QStringLiteral("Code");

// The editor's cell of the keys 1 to 129 of a new table.
constexpr int kDefaultKeys[tEcrPrgTec1350Sfkc::kDefaultRows] = {
    129, 1,   9,   23,  30,  36,  44,  51,  57,  72,  79,  86,  93,  99,  106, 77,   // 1-16
    87,  8,   15,  22,  29,  40,  43,  50,  64,  71,  78,  85,  92,  109, 110, 111,  // 17-32
    112, 7,   14,  21,  28,  35,  42,  56,  63,  70,  76,  84,  91,  113, 105, 114,  // 33-48
    115, 2,   16,  24,  31,  37,  45,  52,  58,  65,  73,  80,  94,  100, 107, 116,  // 49-64
    117, 3,   10,  17,  25,  38,  46,  53,  59,  66,  74,  88,  95,  101, 108, 118,  // 65-80
    119, 4,   11,  18,  32,  39,  47,  54,  60,  67,  81,  89,  96,  120, 102, 121,  // 81-96
    122, 6,   13,  20,  27,  34,  41,  49,  62,  69,  123, 83,  90,  98,  104, 124,  // 97-112
    125, 5,   12,  19,  26,  33,  48,  55,  61,  68,  75,  82,  97,  126, 103, 127,  // 113-128
    128,                                                                             // 129
};

}  // namespace

const TTecTableDesc& tEcrPrgTec1350Sfkc::TableDesc() {
  static const TTecTableDesc desc = [] {
    TTecTableDesc s = Tec1350Desc("Keyboard", '^', 1, kDefaultRows, kDefaultRows, false);
    s.table = TecTableDef(std::vector<TFieldDef>{TecLong("Number"), TecLong("Key"), TecLong("Code")} + KeyLookFields());
    // This index orders the rows by editor cell instead of key number. Sending and receiving both
    // go by "Number", which is why they drop any index set on the table.
    s.table.AddIndex(QStringLiteral("Key"), {QStringLiteral("Key")});
    s.defaultRows = kDefaultRows;
    s.defaultValues = KeyLookDefaults();
    s.mntForm = "TfrmEcrPrgTec1350Keyboard";
    return s;
  }();
  return desc;
}

// The table is indexed from 0, so key 2 reads entry 1 and gets cell 1, and key 16 gets cell 77.
// Key 130 is outside the table and gets 130.
int tEcrPrgTec1350Sfkc::DefaultKey(int number) {
  // Keys past the new table's have no cell of their own: their number stands in.
  return number >= 1 && number <= kDefaultRows ? kDefaultKeys[number - 1] : number;
}

// The empty result matters to the callers: for key 1 DefaultRow turns it into type 0, while a
// receive leaves the row's existing type alone. Key 43 gets type 2 in both.
std::optional<int> tEcrPrgTec1350Sfkc::FixedBtnType(int number) {
  switch (number) {
    case 43:
      return 2;
    case 47:
    case 60:
    case 95:
    case 111:
    case 127:
      return 1;
    case 16:
    case 17:
    case 30:
    case 31:
    case 32:
    case 33:
      return -1;
    default:
      return std::nullopt;
  }
}

void tEcrPrgTec1350Sfkc::DefaultRow(TTable& table, int n) {
  table.FieldByName(QStringLiteral("Key")).SetAsInteger(DefaultKey(n));
  table.FieldByName(QStringLiteral("BtnType")).SetAsInteger(FixedBtnType(n).value_or(0));
}

const TClass* tEcrPrgTec1350Sfkc::GetNextPrgClass() const {
  return tEcrPrgTec1350PLUPreset::StaticClass();
}

// The table's cursor carries the position from one call to the next, so between blocks the caller
// must neither move it nor change the index. Only a call with block number 0 rewinds.
void tEcrPrgTec1350Sfkc::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo == 0) {
    if (!table.IndexName().isEmpty()) table.SetIndexName(QString());
    table.First();
  }
  // Two blocks at most: the register has 129 + 42 keys.
  if (table.Eof() || blockNo >= 2) {
    // With exactly 129 rows the second call finds the end of the table and stops here. With more
    // than 171, the third call stops here and the remaining rows stay unsent.
    blockLen = 0;
    return;
  }
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    // A table of 171 rows goes out as 129 codes and then 42. The smaller limit applies to the
    // second block even when more rows follow.
    const int room = blockNo == 0 ? GetMaxRecsInBlk() : kSecondBlockKeys;
    int written = 0;
    while (!table.Eof() && written < room) {
      const qint64 code = table.FieldByName(kCode).AsLargeInt();
      // The range is tested before the cast to a byte, which would otherwise turn 256 into 0 and
      // send a different function without notice.
      if (code < 0 || code > 255)
        throw EConvertError(QStringLiteral("The key code %1 of key %2 is outside 0 to 255.")
                                .arg(code)
                                .arg(table.FieldByName(QStringLiteral("Number")).AsInteger()));
      buffer[static_cast<size_t>(blockLen + written)] = static_cast<uint8_t>(code);
      ++written;
      table.Next();
    }
    // The block number advances once all the block's codes have been accepted; a bad code leaves
    // it as it was, with the length set to 0.
    ++blockNo;
    blockLen += written;
  } catch (const std::exception& e) {
    blockLen = 0;
    throw TecPackError(e);
  }
}

void tEcrPrgTec1350Sfkc::UnpackBlock(TTable& table, const TEcrBlock& block) {
  if (BlockNo() < GetFirstDataBlk() || BlockNo() > GetLastDataBlk()) return;
  // Records carry no key number, so the row is counted across blocks, which must therefore arrive
  // in order from block 1. After a first block of 129 codes, the second continues at row 130.
  if (BlockNo() == 1) m_row = 1;
  TecSending = false;
  int first = 0;
  const int count = ReceivedRecordsAt(kRcvdRecOffset, first);
  for (int i = 0; i < count; ++i, ++m_row) {
    const int code = block[static_cast<size_t>(first + i)];
    UpdateNumberedRow(table, m_row, [&](bool) {
      TField& field = table.FieldByName(kCode);
      // The null test makes an empty code count as changed whatever it reads as, so a received 0
      // is stored too. An unchanged code keeps its legend.
      if (field.IsNull() || field.AsLargeInt() != code) {
        field.SetAsInteger(code);
        // The legend of the old function no longer fits.
        table.FieldByName(QStringLiteral("Title")).SetAsString(QString());
      }
      // Applied even when the code is the same, so a fixed key whose type was altered in the
      // editor is put right by any receive.
      if (const std::optional<int> fixed = FixedBtnType(m_row))
        table.FieldByName(QStringLiteral("BtnType")).SetAsInteger(*fixed);
    });
  }
}

// Replaying in place keeps the rows, and with them each key's cell and looks, which the received
// codes could not restore.
void tEcrPrgTec1350Sfkc::ReadRcvdFile(QFile& file) {
  ReplayRcvdFile(file, tEcrRcvdMode::InPlace);
}
