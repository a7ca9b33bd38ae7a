/*
 * Turns register blocks whose entries are pairs of 16-byte units into table rows, for the hourly,
 * PLU and PLU-by-department reports. Each ProcessBlock ends in the shared ProcessPairBlock, which
 * filters the block, has the header read, opens a row per pair and calls the report's own
 * ProcessRecord to fill it. The hourly report first notes the block's kind, because its unit size
 * and count depend on it. The department variant adds a lookup in the model's PLU program, kept
 * for one poll.
 */
#include "tec/report/EcrRptTecPLU.h"

#include "framework/EcrUnit.h"
#include "platform/db/Table.h"
#include "tec/report/EcrRptTecDept.h"
#include "tec/report/EcrRptTecGroup.h"

TW_DEFINE_CLASS(tEcrRptTecHourly, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecPLU, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecPLUByDept, tEcrRptTecPLU)

namespace {

constexpr int kPairSize = 32;
// Rows are numbered as if a block held 14, though 14 units make only 7 pairs. Block 3 therefore
// starts at 29, however few rows block 2 stored.
constexpr int kNumbersPerBlock = 14;

}  // namespace

// The unit size and count come from the virtual GetPrgRecSize and GetMaxRecsInBlk, so whatever
// those depend on must be set before the call. unitsEnd is written only when the block gets as far
// as its records, and before the first ProcessRecord, which may check against it.
void tEcrRptTec::ProcessPairBlock(TTable& table, const TEcrBlock& block, char mark, int& unitsEnd) {
  const int32_t length = BlockLen();
  if (length <= 4 || block[4] != '1') return;
  if (GetIntOpt(RptOptMode) == 1 && GetIntOpt(RptOptZReport) == 1) return;
  if (length < kFrameBytes || length > kEcrBlockSize)
    throw ERecMismatch(QStringLiteral("Block Size Mismatch, got: %1  expecting: %2")
                           .arg(length - kFrameBytes)
                           .arg(GetPrgRecSize() * GetMaxRecsInBlk()));
  if (BlockNo() == 1 || mark == 'E') ProcessHeader(table, block);
  if (BlockNo() < 2 || !HeaderDone()) return;
  const int unitSize = GetPrgRecSize();
  const int units = RecsInThisBlock(length - GetBlkExtraBytes(), unitSize, GetMaxRecsInBlk());
  const int first = kRecStart + GetRecOffset();
  unitsEnd = first + units * unitSize;
  // The integer division makes no row for a unit left without a partner: 5 units give 2 rows.
  for (int i = 0; i < units / 2; ++i) {
    int pos = first + kPairSize * i;
    table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      table.Post();
    } catch (...) {
      // Gives up the half-filled row; rows posted from earlier pairs are not undone here.
      table.Cancel();
      throw;
    }
  }
}

// --- hourly ---

int16_t tEcrRptTecHourly::GetPrgRecSize() const {
  return m_blockKind.size() == 5 && m_blockKind[0] == 'D' && m_blockKind[4] == 'S' ? 25 : 16;
}

int16_t tEcrRptTecHourly::GetMaxRecsInBlk() const {
  // The fifth character is tested first, so a kind D...M gives 14 and not 1. An E block is
  // measured by its length: 50 bytes past the frame give 3 units.
  const char fifth = m_blockKind.size() == 5 ? m_blockKind[4] : 0;
  if (fifth == 'E') return static_cast<int16_t>(std::max(0, (BlockLen() - kFrameBytes) / 16));
  if (fifth == 'M') return 14;
  if (m_blockKind.size() == 5 && m_blockKind[0] == 'D') return 1;
  return 13;
}

const TEcrOptionsDialogClass* tEcrRptTecHourly::GetOptFrmClass() const {
  return TecRptOptionsDialog(TecRptOn1450(*this) ? QStringLiteral("TfmEcrRptOptTec1450")
                                           : QStringLiteral("TfmEcrRptOptTecDaily"));
}

TTableDef tEcrRptTecHourly::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Time)
      .AddField("GS Amt", TFieldType::Money)
      .AddField("GS Item", TFieldType::Number)
      .AddField("GS Ctr", TFieldType::Long)
      .AddField("Reset Cnt", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecHourly::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // Bytes 8 to 12 are there only when the block is longer than 12; otherwise the kind stays empty,
  // which means 16-byte units, at most 13. It has to be set before ProcessPairBlock asks for the
  // sizes.
  m_blockKind = BlockLen() > 12 ? QByteArray(reinterpret_cast<const char*>(block.data()) + 8, 5) : QByteArray();
  m_unitsEnd = 0;
  ProcessPairBlock(table, block, m_blockKind.size() == 5 ? m_blockKind[4] : 0, m_unitsEnd);
}

void tEcrRptTecHourly::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(kNumbersPerBlock * (BlockNo() - 1) + index + 1);
  // A '6' pair holds no sales, so its row gets only the poll, its number and perhaps the counter.
  // Counting from the first pair, 3 units end at 48 and bytes 41 and 42 can be read; 2 units end
  // at 32 and the counter is left out.
  if (block[static_cast<size_t>(pos)] == '6') {
    // The counter lies in the unit after the pair: read it only when the block holds that unit.
    if (pos + 43 <= m_unitsEnd)
      table.FieldByName(QStringLiteral("Reset Cnt")).SetAsInteger(BcdNumFromBuf(block, pos + 41, 2, true));
    return;
  }
  // A '$' in place of the time is stored as midnight and not decoded.
  const QTime time = block[static_cast<size_t>(pos + 3)] == '$' ? QTime(0, 0) : TimeFromBuf(block, pos + 3, 2);
  table.FieldByName(QStringLiteral("Code")).SetAsTime(time);
  table.FieldByName(QStringLiteral("GS Amt")).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
  table.FieldByName(QStringLiteral("GS Item")).SetAsFloat(HundredthsFromBuf(block, pos + 11, 5));
  table.FieldByName(QStringLiteral("GS Ctr")).SetAsInteger(BcdNumFromBuf(block, pos + 27, 5, true));
}

// --- PLU ---

const TEcrOptionsDialogClass* tEcrRptTecPLU::GetOptFrmClass() const {
  return TecRptOptionsDialog(TecRptOn1450(*this) ? QStringLiteral("TfmEcrRptOptTec1450PLU")
                                           : QStringLiteral("TfmEcrRptOptTecPLU"));
}

TTableDef tEcrRptTecPLU::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Number)
      .AddField("LinkDp", TFieldType::Long)
      .AddField("GS Amt", TFieldType::Money)
      .AddField("GS Item", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Number", "Code", "LinkDp"});
  return def;
}

void tEcrRptTecPLU::ProcessBlock(TTable& table, const TEcrBlock& block) {
  const char mark = BlockLen() > 12 ? static_cast<char>(block[12]) : 0;
  int unitsEnd = 0;
  ProcessPairBlock(table, block, mark, unitsEnd);
}

// Fills what the plain and the department report have in common; a row must be open, and the
// caller adds amount and items.
void tEcrRptTecPLU::ReadPlu(TTable& table, const TEcrBlock& block, int pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(kNumbersPerBlock * (BlockNo() - 1) + index + 1);
  table.FieldByName(QStringLiteral("LinkDp")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
  table.FieldByName(QStringLiteral("Code")).SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 9, 7, false)));
}

void tEcrRptTecPLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  ReadPlu(table, block, pos, index);
  // These offsets lie in the pair's second unit: the amount takes its bytes 5 to 10, the items its
  // bytes 11 to 15.
  table.FieldByName(QStringLiteral("GS Amt")).SetAsFloat(HundredthsFromBuf(block, pos + 21, 6));
  table.FieldByName(QStringLiteral("GS Item")).SetAsFloat(HundredthsFromBuf(block, pos + 27, 5));
}

void tEcrRptTecPLU::Present(bool print, int32_t pollId) {
  PresentWithNames(print, pollId, PluProgramClass());
}

QString tEcrRptTecPLU::PluProgramClass() const {
  // Serves both the names for Present and the department lookup; a model other than the three
  // tested gets the Fs1650 class.
  const QString model = TecRptModelName(*this);
  if (model == QLatin1StringView("Ma1650")) return QStringLiteral("tEcrPrgTecMa1650PLU");
  if (model == QLatin1StringView("Ma1450")) return QStringLiteral("tEcrPrgTecMa1450PLU");
  if (model == QLatin1StringView("Fs1450")) return QStringLiteral("tEcrPrgTecFs1450PLU");
  return QStringLiteral("tEcrPrgTecFs1650PLU");
}

// --- PLU by department ---

TTableDef tEcrRptTecPLUByDept::PluByDeptTableDef() {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Department", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Number)
      .AddField("LinkDp", TFieldType::Long)
      .AddField("GS Amt", TFieldType::Money)
      .AddField("GS Item", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Department", "Number", "Code"});
  return def;
}

TTableDef tEcrRptTecPLUByDept::GetTableDef() const {
  return PluByDeptTableDef();
}

void tEcrRptTecPLUByDept::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // Block 1 begins a poll, so the program table is looked up afresh and the last poll's pointer is
  // not used again.
  if (BlockNo() == 1) m_looked = false;
  tEcrRptTecPLU::ProcessBlock(table, block);
}

void tEcrRptTecPLUByDept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  if (!m_looked) {
    m_pluTable = OwnProgramTable(*this, PluProgramClass());
    // Set even when no table was found, so the lookup is not repeated for each record.
    m_looked = true;
  }
  ReadPlu(table, block, pos, index);
  // Stays 0 when there is no program table or it lacks the PLU, so the sale is still stored, under
  // department 0.
  int64_t department = 0;
  if (m_pluTable) {
    // The program keys PLUs by their code's plain digits, every one of them kept.
    const QString key = QString::number(BcdNumFromBuf(block, pos + 9, 7, false));
    m_pluTable->SetIndexName(QString());
    if (m_pluTable->FindKey({key})) department = m_pluTable->FieldByName(QStringLiteral("Link-Dept")).AsLargeInt();
  }
  table.FieldByName(QStringLiteral("Department")).SetAsInteger(department);
  table.FieldByName(QStringLiteral("GS Amt"))
      .SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 21, 6, true)) / 100);
  table.FieldByName(QStringLiteral("GS Item"))
      .SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 27, 5, true)) / 100);
}
