/*
 * Decodes three kinds of register report into table rows: a single media summary, the credit card
 * lines, and customer lines built from two records each. For each report GetTableDef names the
 * fields and ProcessRecord copies digits from fixed offsets into the open row. The media and
 * credit reports leave the handling of rows to tEcrRptTec, while the customer report appends and
 * posts its own. Credit and customer also fill the SQL lists by which stored rows are grouped and
 * summed.
 */
#include "tec/report/EcrRptTecMedia.h"

#include "framework/EcrUnit.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrRptTecAllMedia, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecCrdtCard, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecCustomer, tEcrRptTec)

namespace {

// True while an appended row is neither posted nor cancelled; the customer reader needs this
// because its row stays open across two records.
bool RowOpen(const TTable& table) {
  return table.State() == TDataSetState::Insert || table.State() == TDataSetState::Append;
}

}  // namespace

// --- all media ---

int16_t tEcrRptTecAllMedia::GetPrgRecSize() const {
  // The record is the whole block less its framing. The clamp keeps a block shorter than the frame
  // from giving a negative size, and ProcessRecord uses the result to tell which fields are
  // present.
  return static_cast<int16_t>(std::clamp(BlockLen() - kFrameBytes, 0, kEcrBlockSize));
}

const TEcrOptionsDialogClass* tEcrRptTecAllMedia::GetOptFrmClass() const {
  return TecRptOptionsDialog(TecRptOn1450(*this) ? QStringLiteral("TfmEcrRptOptTec1450")
                                           : QStringLiteral("TfmEcrRptOptTecDailyX"));
}

TTableDef tEcrRptTecAllMedia::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Media Amount", TFieldType::Money)
      .AddField("Media Count", TFieldType::Number)
      .AddField("CashId Amount", TFieldType::Money)
      .AddField("Reg No", TFieldType::Long)
      .AddIndex("", {"Poll Id"});
  return def;
}

void tEcrRptTecAllMedia::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // Block 1 starts a new poll, so the flag left by the last one is cleared here.
  if (BlockNo() == 1) m_stored = false;
  // A second summary of one poll would repeat its key and cost the poll.
  if (BlockNo() > 1 && m_stored) return;
  tEcrRptTec::ProcessBlock(table, block);
}

void tEcrRptTecAllMedia::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Each test below is the field's offset plus its length: the amount takes bytes 5 to 10 and
  // needs 11, the register number bytes 45 to 47 and needs 48. A shorter record leaves the later
  // fields unset.
  const int size = GetPrgRecSize();
  // The fields as far as the record holds them.
  if (size >= 11) table.FieldByName(QStringLiteral("Media Amount")).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
  if (size >= 16)
    table.FieldByName(QStringLiteral("Media Count"))
        .SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 11, 5, true)));
  if (size >= 27) table.FieldByName(QStringLiteral("CashId Amount")).SetAsFloat(HundredthsFromBuf(block, pos + 21, 6));
  if (size >= 48) table.FieldByName(QStringLiteral("Reg No")).SetAsInteger(BcdNumFromBuf(block, pos + 45, 3, true));
  m_stored = true;
}

// --- credit ---

const TEcrOptionsDialogClass* tEcrRptTecCrdtCard::GetOptFrmClass() const {
  return TecRptOptionsDialog(TecRptOn1450(*this) ? QStringLiteral("TfmEcrRptOptTec1450") : QStringLiteral("TfmEcrRptOptTec"));
}

int16_t tEcrRptTecCrdtCard::GetMaxRecsInBlk() const {
  // Whole 16-byte records only: 50 bytes past the frame give 3, and a block shorter than the frame
  // gives 0.
  return static_cast<int16_t>(std::max(0, (BlockLen() - kFrameBytes) / 16));
}

// This override hides the overload that takes a list, hence the explicit tEcrRpt:: call. Code and
// Data Type are not summed, so they are grouped, which also keeps the counter row apart from the
// card rows.
void tEcrRptTecCrdtCard::SetSQLGroupList() {
  tEcrRptTec::SetSQLGroupList();
  tEcrRpt::SetSQLGroupList(QStringList{"Code", "Data Type"});
}

void tEcrRptTecCrdtCard::SetSQLFieldsList() {
  tEcrRptTec::SetSQLFieldsList();
  tEcrRpt::SetSQLFieldsList(QStringList{"Code", "Data Type", "GS Amt", "GS Ctr"});
}

void tEcrRptTecCrdtCard::SetSQLSumFieldsList() {
  tEcrRptTec::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList(QStringList{"GS Amt", "GS Ctr"});
}

TTableDef tEcrRptTecCrdtCard::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("GS Amt", TFieldType::Money)
      .AddField("GS Ctr", TFieldType::Long)
      .AddField("Reset Cnt", TFieldType::Long)
      .AddField("Reg No", TFieldType::Long)
      .AddField("Data Type", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecCrdtCard::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(GetMaxRecsInBlk() * (BlockNo() - 1) + index - 1);
  // A '6' record carries the reset counter and register number but no sales, and Data Type 0 marks
  // it; 1 marks a card line.
  if (block[static_cast<size_t>(pos)] == '6') {
    table.FieldByName(QStringLiteral("Reset Cnt")).SetAsInteger(BcdNumFromBuf(block, pos + 11, 2, true));
    table.FieldByName(QStringLiteral("Reg No")).SetAsInteger(BcdNumFromBuf(block, pos + 13, 3, true));
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(0);
  } else {
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    table.FieldByName(QStringLiteral("GS Amt")).SetAsFloat(HundredthsFromBuf(block, pos + 6, 5));
    table.FieldByName(QStringLiteral("GS Ctr")).SetAsInteger(BcdNumFromBuf(block, pos + 12, 4, true));
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(1);
  }
}

// --- customer ---

const TEcrOptionsDialogClass* tEcrRptTecCustomer::GetOptFrmClass() const {
  return TecRptOptionsDialog(TecRptModelName(*this) == QLatin1StringView("Ma1450")
                                 ? QStringLiteral("TfmEcrRptOptTec1450Cust")
                                 : QStringLiteral("TfmEcrRptOptTecCustomer"));
}

void tEcrRptTecCustomer::SetSQLGroupList() {
  tEcrRptTec::SetSQLGroupList();
  tEcrRpt::SetSQLGroupList(QStringList{"Code", "Data Type", "Number"});
}

void tEcrRptTecCustomer::SetSQLFieldsList() {
  tEcrRptTec::SetSQLFieldsList();
  tEcrRpt::SetSQLFieldsList(QStringList{"Number", "Code", "GS Amt", "Data Type"});
}

void tEcrRptTecCustomer::SetSQLSumFieldsList() {
  tEcrRptTec::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList(QStringList{"GS Amt"});
}

TTableDef tEcrRptTecCustomer::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Number)
      .AddField("GS Amt", TFieldType::Money)
      .AddField("Data Type", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecCustomer::ProcessBlock(TTable& table, const TEcrBlock& block) {
  const int32_t length = BlockLen();
  // Blocks without '1' at offset 4 are passed over, as is every block when RptOptMode and
  // RptOptZReport are both 1. The size check comes after, so such blocks raise no mismatch.
  if (length <= 4 || block[4] != '1') return;
  if (GetIntOpt(RptOptMode) == 1 && GetIntOpt(RptOptZReport) == 1) return;
  if (length < kFrameBytes || length > kEcrBlockSize)
    throw ERecMismatch(
        QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(length - kFrameBytes).arg(224));
  BlockMark = QString(QLatin1Char(static_cast<char>(block[12])));
  if (BlockNo() == 1 || BlockMark == QLatin1StringView("E")) ProcessHeader(table, block);
  if (BlockNo() < 2 || !HeaderDone()) return;
  const int count = RecsInThisBlock(length - GetBlkExtraBytes(), 16, GetMaxRecsInBlk());
  try {
    for (int i = 0; i < count; ++i) {
      // The code record and the sales record after it fill one row.
      if (i % 2 == 0) table.Append();
      int pos = kRecStart + GetRecOffset() + 16 * i;
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      if (i % 2 == 1) table.Post();
    }
    // A code record without its sales record is kept as it came.
    if (RowOpen(table)) table.Post();
  } catch (...) {
    // The failure may come from Append or Post themselves, so Cancel is called only when a row is
    // still open; the error then goes on to the caller.
    if (RowOpen(table)) table.Cancel();
    throw;
  }
}

// The second record of a pair writes Number over the first: in block 2, index 0 writes 13 and
// index 1 writes 14, so the row is stored under 14. A lone code record at index 2 keeps 15, an odd
// number that no full pair gets.
void tEcrRptTecCustomer::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Every row has its place, one of no known kind too, so two such rows never share a key.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(14 * (BlockNo() - 1) + index - 1);
  // A '4' record leaves Data Type alone, so a code record without its sales record is stored with
  // that field unset.
  switch (block[static_cast<size_t>(pos)]) {
    case '4':
      table.FieldByName(QStringLiteral("Code"))
          .SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 10, 6, false)));
      break;
    case '1':
      table.FieldByName(QStringLiteral("GS Amt")).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
      table.FieldByName(QStringLiteral("Data Type")).SetAsFloat(1);
      break;
    default:
      table.FieldByName(QStringLiteral("Data Type")).SetAsFloat(0);
      break;
  }
}
