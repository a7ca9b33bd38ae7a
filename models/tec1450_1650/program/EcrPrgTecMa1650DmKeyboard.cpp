// The Ma1650 keyboard and its PLU preset codes.

#include <QFile>
#include <algorithm>
#include <array>

#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"
#include "platform/Waits.h"
#include "platform/db/Table.h"

// The class record names tEcrPrgTecMa1650 as the parent, although the C++ base is the template
// T1650PresetTable laid over it.
TW_DEFINE_CLASS(tEcrPrgTecMa1650PLUPreset, tEcrPrgTecMa1650)
TW_DEFINE_CLASS(tEcrPrgTecMa1650Sfkc, tEcrPrgTecMa1650)

namespace {

const QString kCode = QStringLiteral("Code");

// The first block takes 213 codes, the second the other 42.
constexpr int kFirstBlockCodes = 213;
constexpr int kSecondBlockCodes = tEcrPrgTecMa1650Sfkc::kPositions - kFirstBlockCodes;

// The cells of the default layout: the keys of two cells take the place of
// the cell after them, and the nine keys 146 to 154 stand on fixed cells.
const std::array<int, 256>& DefaultKeys() {
  // A running counter hands out the cells. Positions 1 to 99 get the cell of their own number;
  // position 100 gets 101, which leaves cell 100 to position 146, the first of the fixed nine.
  // Position 139 jumps to cell 148, so position 145 ends on 154 and, with the counter at 155,
  // positions 155 to 255 are on the cell of their own number again.
  static const std::array<int, 256> keys = [] {
    std::array<int, 256> k{};
    constexpr std::array<int, 9> fixed = {100, 104, 108, 130, 132, 144, 145, 146, 147};
    int counter = 1;
    for (int row = 1; row <= tEcrPrgTecMa1650Sfkc::kPositions; ++row) {
      if (row == 100 || row == 103 || row == 106 || row == 127 || row == 128 || row == 130) {
        k[row] = counter + 1;
        counter += 2;
      } else if (row == 139) {
        k[row] = 148;
        counter = 149;
      } else if (row >= 146 && row <= 154) {
        k[row] = fixed[static_cast<size_t>(row - 146)];
      } else {
        k[row] = counter++;
      }
    }
    return k;
  }();
  return keys;
}

}  // namespace

// --- the keyboard ---

const TTecTableDesc& tEcrPrgTecMa1650Sfkc::TableDesc() {
  static const TTecTableDesc desc = Tec1650KeyboardDesc(true, QStringLiteral("TfrmEcrPrgTecMa1650Keyboard"));
  return desc;
}

const TClass* tEcrPrgTecMa1650Sfkc::GetNextPrgClass() const {
  return tEcrPrgTecMa1650PLUPreset::StaticClass();
}

int tEcrPrgTecMa1650Sfkc::DefaultKey(int position) {
  // Position 0 or 256 gives cell 0; the check also keeps the index inside the 256 entries.
  return position >= 1 && position <= kPositions ? DefaultKeys()[static_cast<size_t>(position)] : 0;
}

int32_t tEcrPrgTecMa1650Sfkc::GetRecCount() {
  // Matches PackBlock, whose two blocks hold 213 + 42 = 255 codes: a table of 300 rows counts as
  // 255.
  return std::min(tEcrPrgTec::GetRecCount(), static_cast<int32_t>(kPositions));
}

void tEcrPrgTecMa1650Sfkc::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo == 0) {
    // Key positions go in "Number" order, whichever order an editor left.
    if (!table.IndexName().isEmpty()) table.SetIndexName(QString());
    table.First();
  }
  // A length of 0 tells that nothing was packed. The second block goes on from the cursor the
  // first one left, so the table must not be moved between calls; with 213 rows or fewer the
  // second call already finds the end.
  if (table.Eof() || blockNo >= 2) {
    blockLen = 0;
    return;
  }
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    const int room = blockNo == 0 ? kFirstBlockCodes : kSecondBlockCodes;
    int written = 0;
    for (; !table.Eof() && written < room; table.Next()) {
      const qint64 code = table.FieldByName(kCode).AsLargeInt();
      // Checked in 64 bits before the cast to one byte, which would turn 256 into 0.
      if (code < 0 || code > 255)
        throw EConvertError(QStringLiteral("The key code %1 of key position %2 is outside 0 to 255.")
                                .arg(code)
                                .arg(table.FieldByName(QStringLiteral("Number")).AsInteger()));
      buffer[static_cast<size_t>(blockLen + written)] = static_cast<uint8_t>(code);
      ++written;
    }
    ++blockNo;
    blockLen += written;
  } catch (const std::exception& e) {
    // The block number has not been advanced at this point, and the length is cleared so that a
    // partly filled buffer does not count as a block.
    blockLen = 0;
    throw Tec1650PackError(e);
  }
}

void tEcrPrgTecMa1650Sfkc::UnpackBlock(TTable& table, const TEcrBlock& block) {
  int first = 0;
  const int count = Tec1650RecordsInBlock(*this, first);
  if (count < 0) return;
  // The position runs on from block to block and starts again at 1 only with the first, so blocks
  // must be unpacked in order.
  if (BlockNo() == 1) m_position = 1;
  for (int i = 0; i < count; ++i, ++m_position) {
    ProcessMessages();
    Update1650KeyCode(table, m_position, block[static_cast<size_t>(first + i)]);
  }
}

void tEcrPrgTecMa1650Sfkc::FillDefaults(TTable& table) {
  Fill1650KeyRows(table, kPositions,
                  [](TTable& row, int n) { row.FieldByName(QStringLiteral("Key")).SetAsInteger(DefaultKey(n)); });
}

void tEcrPrgTecMa1650Sfkc::ReadRcvdFile(QFile& file) {
  ReplayRcvdFile(file, tEcrRcvdMode::InPlace);
}

// --- the PLU preset codes ---

const TTecTableDesc& tEcrPrgTecMa1650PLUPreset::TableDesc() {
  static const TTecTableDesc desc = Tec1650PresetDesc(QStringLiteral("TfrmEcrPrgTecMa1650Keyboard"));
  return desc;
}

void tEcrPrgTecMa1650PLUPreset::FillDefaults(TTable& table) {
  // 284 rows are the 154 key positions and the 130 keys of the PK-2.
  Fill1650KeyRows(table, 284);
}
