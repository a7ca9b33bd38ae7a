// The Fs1650 keyboard and its PLU preset codes.

#include <QFile>
#include <array>

#include "models/tec1450_1650/program/EcrPrgTec1650Common.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "platform/Waits.h"
#include "platform/db/Table.h"

namespace {

const QString kNumber = QStringLiteral("Number");
const QString kCode = QStringLiteral("Code");
const QString kBtnType = QStringLiteral("BtnType");

// The first block takes 213 positions, the second the other 42.
constexpr int kFirstBlockCodes = 213;
constexpr int kSecondBlockCodes = 255 - kFirstBlockCodes;

bool IsCoveredOrMoved(int cell) {
  switch (cell) {
    case 101: case 105: case 108: case 131: case 133:
    case 144: case 145: case 146: case 147:
      return true;
    default:
      return false;
  }
}

// The key positions of the level-1 cells, as the send walks a complete
// table: a cell whose key covers the one below it is sent at that cell's
// place (108 at 115, 144 to 147 at 151 to 154), covered cells are left out.
const std::array<int, 256>& PositionCells() {
  static const std::array<int, 256> cells = [] {
    std::array<int, 256> c{};
    int position = 1;
    for (int cell = 1; cell <= tEcrPrgTecFs1650Sfkc::kCells;) {
      if (IsCoveredOrMoved(cell)) {
        ++cell;
      } else if (cell == 115) {
        c[position++] = 108;
        cell = 116;
      } else if (cell >= 151 && cell <= 154) {
        c[position++] = 144 + (cell - 151);
        ++cell;
      } else {
        c[position++] = cell++;
      }
    }
    return c;
  }();
  return cells;
}

uint8_t CodeByte(TTable& table) {
  const qint64 code = table.FieldByName(kCode).AsLargeInt();
  if (code < 0 || code > 255)
    throw EConvertError(QStringLiteral("The key code %1 of cell %2 is outside 0 to 255.")
                            .arg(code)
                            .arg(table.FieldByName(kNumber).AsInteger()));
  return static_cast<uint8_t>(code);
}

void GoToCell(TTable& table, int cell) {
  if (!table.FindKey({cell}))
    throw EConvertError(QStringLiteral("The keyboard has no cell %1, which the register's layout needs.").arg(cell));
}

}  // namespace

// --- the keyboard ---

const TTecTableDesc& tEcrPrgTecFs1650Sfkc::TableDesc() {
  static const TTecTableDesc desc = Tec1650KeyboardDesc(false, QStringLiteral("TfrmEcrPrgTecFs1650Keyboard"));
  return desc;
}

const TClass* tEcrPrgTecFs1650Sfkc::GetNextPrgClass() const {
  return tEcrPrgTecFs1650PLUPreset::StaticClass();
}

int tEcrPrgTecFs1650Sfkc::CellOfPosition(int position) {
  return position >= 1 && position <= 255 ? PositionCells()[static_cast<size_t>(position)] : 0;
}

int tEcrPrgTecFs1650Sfkc::LayoutButtonType(int cell) {
  switch (cell) {
    case 108: case 144: case 145: case 146: case 147:
      return 1;
    case 100: case 104: case 130: case 132:
      return 2;
    case 101: case 105: case 115: case 131: case 133: case 151: case 152: case 153: case 154:
      return -1;
    default:
      return 0;
  }
}

// Only the level-1 cells (rows 1 to 255) are sent; once they are, the rows
// after them stand for the empty positions 247 to 255.
void tEcrPrgTecFs1650Sfkc::PackBlock(TEcrBlock& buffer, int32_t& blockNo, int32_t& blockLen, TTable& table) {
  if (blockNo == 0) table.First();
  if (table.Eof() || blockNo >= 2) {
    blockLen = 0;
    return;
  }
  try {
    blockLen = GetRecOffset();
    TecSending = true;
    const int room = blockNo == 0 ? kFirstBlockCodes : kSecondBlockCodes;
    int written = 0;
    while (!table.Eof() && written < room) {
      const int cell = table.FieldByName(kNumber).AsInteger();
      uint8_t code = 0;
      if (cell > kCells) {
        // The walk stays here: every position left is 0.
        code = 0;
      } else if (IsCoveredOrMoved(cell)) {
        table.Next();
        continue;
      } else if (cell == 115 || (cell >= 151 && cell <= 154)) {
        const int moved = cell == 115 ? 108 : 144 + (cell - 151);
        GoToCell(table, moved);
        code = CodeByte(table);
        GoToCell(table, cell + 1);
      } else {
        code = CodeByte(table);
        table.Next();
      }
      buffer[static_cast<size_t>(blockLen + written)] = code;
      ++written;
    }
    ++blockNo;
    blockLen += written;
  } catch (const std::exception& e) {
    blockLen = 0;
    throw Tec1650PackError(e);
  }
}

void tEcrPrgTecFs1650Sfkc::UnpackBlock(TTable& table, const TEcrBlock& block) {
  int first = 0;
  const int count = Tec1650RecordsInBlock(*this, first);
  if (count < 0) return;
  if (BlockNo() == 1) {
    m_position = 1;
    // The two-cell keys of the register's layout, on every level.
    for (int cell = 1; cell <= kCells; ++cell) {
      const int type = LayoutButtonType(cell);
      if (type == 0) continue;
      for (int level = 0; level < kLevels; ++level) {
        if (!table.FindKey({cell + level * kCells})) continue;
        TField& field = table.FieldByName(kBtnType);
        if (!field.IsNull() && field.AsInteger() == type) continue;
        table.Edit();
        field.SetAsInteger(type);
        table.Post();
      }
    }
  }
  for (int i = 0; i < count; ++i, ++m_position) {
    ProcessMessages();
    const int cell = CellOfPosition(m_position);
    if (cell == 0) continue;
    const int code = block[static_cast<size_t>(first + i)];
    for (int level = 0; level < kLevels; ++level) Update1650KeyCode(table, cell + level * kCells, code);
  }
}

void tEcrPrgTecFs1650Sfkc::FillDefaults(TTable& table) {
  Fill1650KeyRows(table, kLevels * kCells, [](TTable& row, int n) {
    if (const int type = LayoutButtonType(n % kCells)) row.FieldByName(kBtnType).SetAsInteger(type);
  });
}

void tEcrPrgTecFs1650Sfkc::ReadRcvdFile(QFile& file) {
  ReplayRcvdFile(file, tEcrRcvdMode::InPlace);
}

// --- the PLU preset codes ---

// "Code" holds a 14-digit PLU code, which 32 bits cannot.
const TTecTableDesc& tEcrPrgTecFs1650PLUPreset::TableDesc() {
  static const TTecTableDesc desc = Tec1650PresetDesc(QStringLiteral("TfrmEcrPrgTecFs1650Keyboard"));
  return desc;
}

void tEcrPrgTecFs1650PLUPreset::FillDefaults(TTable& table) {
  Fill1650KeyRows(table, 592);
}
