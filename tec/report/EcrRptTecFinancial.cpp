/*
 * Turns a register report that is one long record, cut over several blocks, into a single table
 * row. ProcessBlock checks a block, takes the header where one is due and hands the record part to
 * ProcessRecord, which copies it into m_area. When the block numbered CompletingBlock arrives,
 * DecodeArea walks the class's line list over the area and fills the row. The same list builds the
 * table definition, so columns and decoding change together. Block 1 has to come first, because it
 * clears the area, and the completing block last, because it writes the row.
 */
#include "tec/report/EcrRptTecFinancial.h"

#include <algorithm>
#include <cstring>

#include "framework/EcrUnit.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrRptTecAssembled, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecFinancial, tEcrRptTecAssembled)
TW_DEFINE_CLASS(tEcrRptTecMedia, tEcrRptTecAssembled)

namespace {

using C = TTecLineCol;
constexpr uint8_t kNoCount = kItemNoCountColumn;
constexpr uint8_t kNoAmount = kItemNoAmountColumn;

// An amount with its count.
constexpr TTecRptLine Both(const char* name, C count, int cntDiv) {
  // A cntDiv of 100 is for counts sent in hundredths: a raw 250 becomes 2.50 for "GS", while
  // "Prct1" with a divisor of 1 keeps 250.
  return {name, C::Money, count, cntDiv};
}
// An amount alone; the count bytes are passed over.
constexpr TTecRptLine AmountOnly(const char* name) {
  // The lengths stay at their defaults, so the line still spans 5 + 6 + 5 = 16 bytes and the next
  // one is found in its place although no count is stored.
  return {name, C::Money, C::None, 1, kNoCount};
}
// A count alone; the amount bytes are passed over.
constexpr TTecRptLine CountOnly(const char* name, C count, int cntDiv) {
  return {name, C::None, count, cntDiv, kNoAmount};
}

// The order is that of the lines in the record. Entry n, counted from 0, is read at n x 16: "GS"
// (n = 2) at 32, "Reset" (n = 99) at 1584. Adding, removing or moving an entry shifts the lines
// after it without any error. The first two have a 9-byte amount and a 2-byte count, which with
// the 5-byte lead is again 16 bytes.
constexpr TTecRptLine kFinancialLines[] = {
    {"GT", C::Money, C::None, 1, kNoCount, 9, 2},
    {"Net GT", C::Money, C::None, 1, kNoCount, 9, 2},
    Both("GS", C::Number, 100),
    Both("Prct1", C::Long, 1),
    Both("Prct2", C::Long, 1),
    Both("NS", C::Number, 100),
    AmountOnly("GST"),
    AmountOnly("Tax01"),
    AmountOnly("Tax02"),
    AmountOnly("Tax03"),
    AmountOnly("Tax04"),
    AmountOnly("Tax05"),
    Both("NS tax", C::Number, 100),
    Both("Chg Tip", C::Long, 1),
    // Counts in hundredths kept in whole-number columns, as the register's
    // other tools read them.
    Both("Hash", C::Long, 100),
    Both("Neg Hash", C::Long, 100),
    Both("ST01", C::Long, 1),
    Both("ST02", C::Long, 1),
    Both("Vcpn", C::Long, 1),
    Both("DolDisc", C::Long, 1),
    Both("BR", C::Number, 100),
    Both("Media", C::Long, 1),
    Both("Cash", C::Long, 1),
    Both("Check", C::Long, 1),
    Both("Chg", C::Long, 1),
    Both("Misc", C::Long, 1),
    Both("CPN", C::Long, 1),
    Both("Credit01", C::Long, 1),
    Both("Credit02", C::Long, 1),
    Both("Credit03", C::Long, 1),
    Both("Credit04", C::Long, 1),
    Both("FdStmp", C::Long, 1),
    Both("RA", C::Long, 1),
    Both("PO", C::Long, 1),
    AmountOnly("Loan"),
    Both("Pickup", C::Long, 1),
    AmountOnly("Cash Id"),
    Both("Check Id", C::Long, 1),
    Both("Chg Id", C::Long, 1),
    Both("Misc Id", C::Long, 1),
    Both("CPN Id", C::Long, 1),
    Both("Crdt Id01", C::Long, 1),
    Both("Crdt Id02", C::Long, 1),
    Both("Crdt Id03", C::Long, 1),
    Both("Crdt Id04", C::Long, 1),
    Both("FdStmp Id", C::Long, 1),
    AmountOnly("FdStmp Chg"),
    Both("Tip Pd", C::Long, 1),
    Both("EatIn", C::Long, 1),
    Both("TakeOut", C::Long, 1),
    Both("Corr", C::Long, 1),
    Both("Void", C::Long, 1),
    Both("Misc Vd", C::Long, 1),
    Both("All Vd", C::Long, 1),
    Both("Prct Itm01", C::Long, 1),
    Both("Prct Itm02", C::Long, 1),
    Both("DolDisc Itm", C::Long, 1),
    Both("Scpn", C::Number, 100),
    Both("Neg DP", C::Number, 100),
    Both("Rtn", C::Number, 100),
    AmountOnly("Neg Tax"),
    Both("Neg Sales", C::Long, 1),
    Both("Reg Minus", C::Long, 1),
    AmountOnly("Trf"),
    AmountOnly("Trf Neg"),
    Both("PBtl", C::Long, 1),
    AmountOnly("GST Txbl"),
    AmountOnly("TXBL01"),
    AmountOnly("TXBL02"),
    AmountOnly("TXBL03"),
    AmountOnly("TXBL04"),
    Both("SI1", C::Long, 1),
    Both("SI2", C::Long, 1),
    CountOnly("EX CUS", C::Long, 1),
    AmountOnly("GST Ex"),
    AmountOnly("EX01"),
    AmountOnly("EX02"),
    AmountOnly("EX03"),
    AmountOnly("EX04"),
    AmountOnly("Fs EX01"),
    AmountOnly("Fs EX02"),
    AmountOnly("Fs EX03"),
    AmountOnly("Fs EX04"),
    // The currency counts have their columns, which the register leaves empty.
    {"Cur01", C::Money, C::Long, 1, kNoCount},
    {"Cur02", C::Money, C::Long, 1, kNoCount},
    {"Cur03", C::Money, C::Long, 1, kNoCount},
    {"Cur04", C::Money, C::Long, 1, kNoCount},
    {"Cur05", C::Money, C::Long, 1, kNoCount},
    AmountOnly("SP Round"),
    CountOnly("NS Item/Cus", C::Number, 100),
    AmountOnly("NSwoTx/Cus"),
    CountOnly("NS TL", C::Long, 1),
    CountOnly("VL", C::Long, 1),
    CountOnly("Tray", C::Long, 1),
    AmountOnly("TRF Tl"),
    AmountOnly("TRF Gt"),
    AmountOnly("TRF Gt Neg"),
    AmountOnly("PB RA"),
    AmountOnly("PB PO"),
    CountOnly("Reset", C::Long, 1),
};
// 100 lines take 1600 of the 1792 bytes that blocks 2 to 9 can bring. Block 9 is placed at 1568
// and so supplies just the last two lines.
static_assert(std::size(kFinancialLines) == 100);

// Positional like the financial list, but here the currency lines do carry their counts, so they
// use Both without the no-count flag.
constexpr TTecRptLine kMediaLines[] = {
    Both("Media", C::Long, 1),     Both("Cash", C::Long, 1),      Both("Check", C::Long, 1),
    Both("Chg", C::Long, 1),       Both("Misc", C::Long, 1),      Both("CPN", C::Long, 1),
    Both("Credit01", C::Long, 1),  Both("Credit02", C::Long, 1),  Both("Credit03", C::Long, 1),
    Both("Credit04", C::Long, 1),  Both("FdStmp", C::Long, 1),    AmountOnly("Cash Id"),
    Both("Check Id", C::Long, 1),  Both("Chg Id", C::Long, 1),    Both("Misc Id", C::Long, 1),
    Both("CPN Id", C::Long, 1),    Both("Crdt Id01", C::Long, 1), Both("Crdt Id02", C::Long, 1),
    Both("Crdt Id03", C::Long, 1), Both("Crdt Id04", C::Long, 1), Both("FdStmp Id", C::Long, 1),
    AmountOnly("FdStmp Chg"),      Both("PB tl", C::Long, 1),     Both("Cur01", C::Long, 1),
    Both("Cur02", C::Long, 1),     Both("Cur03", C::Long, 1),     Both("Cur04", C::Long, 1),
    Both("Cur05", C::Long, 1),
};
// 28 lines of 16 bytes are 448 bytes, exactly two full parts of 224, so there is no spare room in
// the data blocks for a further line.
static_assert(std::size(kMediaLines) == 28);

// C::None would fall to Number through the default, so callers test for None before they ask for a
// type.
TFieldType FieldTypeOf(C col) {
  switch (col) {
    case C::Money:
      return TFieldType::Money;
    case C::Long:
      return TFieldType::Long;
    default:
      return TFieldType::Number;
  }
}

}  // namespace

// "GS" gives "GS Amount" (Money) and "GS Count" (Number), while "GST" gives "GST Amount" alone.
// The names have to match what AmtCntFromBuf writes for the same line, so the two suffixes cannot
// be changed here alone.
TTableDef TecLineTableDef(std::span<const TTecRptLine> lines) {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long);
  for (const TTecRptLine& line : lines) {
    const QString name = QString::fromLatin1(line.name);
    if (line.amount != C::None) def.AddField(name + QStringLiteral(" Amount"), FieldTypeOf(line.amount));
    if (line.count != C::None) def.AddField(name + QStringLiteral(" Count"), FieldTypeOf(line.count));
  }
  def.AddIndex("", {"Poll Id"});
  return def;
}

// --- the assembly ---

int16_t tEcrRptTecAssembled::GetPrgRecSize() const {
  auto* self = const_cast<tEcrRptTecAssembled*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return static_cast<int16_t>(std::clamp(BlockLen() - kFrameBytes, 0, kEcrBlockSize));
}

int tEcrRptTecAssembled::PartBytes() const {
  // A block with 100 record bytes gives 100 and one with 300 gives 224, so a part cannot run into
  // the place of the next block's part.
  return std::min<int>(kPartSize, GetPrgRecSize());
}

void tEcrRptTecAssembled::ProcessBlock(TTable& table, const TEcrBlock& block) {
  const int32_t length = BlockLen();
  // A poll's record is made of its own blocks only.
  if (BlockNo() == 1) m_area.fill(0);
  // The length is tested first so that byte 4 is read only when the block has it. Other kinds of
  // block are passed over without an error; a block 1 passed over here has already cleared the
  // area.
  if (length <= 4 || block[4] != '1') return;
  // With both options at 1 nothing is stored: neither the header nor a row is written.
  if (GetIntOpt(RptOptMode) == 1 && GetIntOpt(RptOptZReport) == 1) return;
  // Unlike the quiet returns above, a length outside the frame or the buffer stops the read with
  // an exception, before the mark or the record part is used.
  if (length < kFrameBytes || length > kEcrBlockSize)
    throw ERecMismatch(QStringLiteral("Block Size Mismatch, got: %1  expecting: %2")
                           .arg(length - kFrameBytes)
                           .arg(GetPrgRecSize()));
  BlockMark = QString(QLatin1Char(static_cast<char>(block[12])));
  // A block marked "E" can run the header again and then still goes on to deliver its record part
  // like other data blocks.
  if (BlockNo() == 1 || (BlockMark == QLatin1StringView("E") && HeaderOnLastBlock())) ProcessHeader(table, block);
  // Blocks of a read whose header was not taken belong to no poll of this read.
  if (BlockNo() < 2 || !HeaderDone()) return;
  // The count serves just as a test for an empty block, because a block makes one ProcessRecord
  // call here.
  const int count = RecsInThisBlock(length - GetBlkExtraBytes(), GetPrgRecSize(), GetMaxRecsInBlk());
  if (count == 0) return;
  const bool completes = BlockNo() == CompletingBlock();
  int pos = kRecStart + GetRecOffset();
  // Earlier blocks touch m_area and not the table, so a poll that breaks off leaves no row. For
  // the media report, block 2 is copied only; block 3 appends, copies, decodes and posts.
  if (completes) table.Append();
  try {
    ProcessRecord(table, block, pos, 0);
    if (completes) table.Post();
  } catch (...) {
    // Drops the half-filled row before the error travels on; otherwise the table would stay in the
    // middle of an append.
    if (completes) table.Cancel();
    throw;
  }
}

void tEcrRptTecAssembled::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  Q_UNUSED(index);
  // Block k's part lies at (k - 2) x 224; a part reaching past the area is
  // cut at its end, one starting past it is not kept.
  const int64_t at = int64_t{BlockNo() - 2} * kPartSize;
  if (at >= 0 && at < kEcrBlockSize && pos >= 0 && pos < kEcrBlockSize) {
    // The smallest of three limits wins: the part, the room left in the area and the bytes left in
    // the block buffer after pos. For block 9 the area offset is 7 x 224 = 1568.
    const int bytes = std::min({PartBytes(), static_cast<int>(kEcrBlockSize - at), kEcrBlockSize - pos});
    if (bytes > 0) std::memcpy(m_area.data() + at, block.data() + pos, static_cast<size_t>(bytes));
  }
  // The test comes after the copy because the completing block carries the last lines itself;
  // decoding first would read zeros for them.
  if (BlockNo() != CompletingBlock()) return;
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  DecodeArea(table);
}

// AmtCntFromBuf moves pos over a whole line, including an amount or count that is not stored, so
// the lines are read back to back. "GT" has its amount at 5 to 13 and its count at 14 and 15, and
// "Net GT" starts at 16.
void tEcrRptTecAssembled::DecodeArea(TTable& table) {
  int pos = 0;
  for (const TTecRptLine& line : Lines())
    AmtCntFromBuf(table, m_area, pos, QString::fromLatin1(line.name), line.flags, line.cntLen, line.amtLen,
                  line.cntDiv, 100);
}

// --- financial ---

std::span<const TTecRptLine> tEcrRptTecFinancial::FinancialLines() {
  return kFinancialLines;
}

const TEcrOptionsDialogClass* tEcrRptTecFinancial::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec"));
}

// Only the definition changes; the line list keeps the plain name, under which the value is
// decoded. The text before the semicolon therefore has to stay the line's name plus " Amount". If
// the line is renamed in kFinancialLines alone, this loop finds nothing and the label is lost
// silently.
TTableDef tEcrRptTecFinancial::GetTableDef() const {
  TTableDef def = tEcrRptTecAssembled::GetTableDef();
  // The definition carries the column's label after its name.
  for (TFieldDef& field : def.fields)
    if (field.name == QLatin1StringView("NSwoTx/Cus Amount"))
      field.name = QStringLiteral("NSwoTx/Cus Amount;NS wo Tax/Cus Amount");
  return def;
}

// --- media ---

std::span<const TTecRptLine> tEcrRptTecMedia::MediaLines() {
  return kMediaLines;
}

const TEcrOptionsDialogClass* tEcrRptTecMedia::GetOptFrmClass() const {
  return TecRptOptionsDialog(TecRptOn1450(*this) ? QStringLiteral("TfmEcrRptOptTec1450")
                                           : QStringLiteral("TfmEcrRptOptTecDailyX"));
}
