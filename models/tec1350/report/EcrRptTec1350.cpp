/*
 * Turns the report blocks polled from a 1350 into rows of the report tables. TakeBlock looks at a
 * block first: block 2 is the header, from which ProcessHeader adds the poll, and blocks from 3 on
 * carry data and are refused until a poll is open. The base class then reads one row per record
 * through ReadRecords. The financial and clerk reports instead gather the data of several blocks
 * in m_collect and decode it with ReadItems when the deciding block has arrived. Their item lists
 * define both the table columns and the order of the bytes.
 */
#include "models/tec1350/report/EcrRptTec1350.h"

#include <QDateTime>
#include <algorithm>

#include "framework/EcrUnit.h"
#include "framework/ObjPerst.h"
#include "models/tec1350/report/EcrRptTec1350Qr.h"
#include "models/tec1450_1650/report/EcrRptTecFamily.h"
#include "platform/Ansi.h"
#include "platform/db/Table.h"
#include "tec/report/EcrRptTecGroup.h"

TW_DEFINE_CLASS(tEcrRptTec1350, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTec1350Financial, tEcrRptTec1350)
TW_DEFINE_CLASS(tEcrRptTec1350Clerk, tEcrRptTec1350)

namespace {

using EcrRptTecFamily::TCol;
using EcrRptTecFamily::TEntry;

// A total of the financial or clerk record, and whether the periodic area
// holds it too.
struct TItem1350 {
  // The entry's kind decides the columns: 'A' has an amount, 'B' an amount and a count, 'C' a
  // count alone.
  TEntry entry;
  bool periodic;
};

// 'G' is a grand total: a 9-byte amount and a 2-byte count that is not kept.
const TItem1350 kFinancialItems[] = {
    {{"GT", 'G', 1}, false},         {{"Net GT", 'G', 1}, false},     {{"GS", 'B', 100}, true},
    {{"Prct1", 'B', 1}, true},       {{"Prct2", 'B', 1}, true},       {{"NS", 'B', 100}, true},
    {{"GST", 'A', 1}, true},         {{"Tax01", 'A', 1}, true},       {{"Tax02", 'A', 1}, true},
    {{"Tax03", 'A', 1}, true},       {{"Tax04", 'A', 1}, true},       {{"Ex Gst", 'A', 1}, true},
    {{"NS tax", 'B', 100}, true},    {{"Hash", 'B', 100}, true},      {{"ST01", 'B', 1}, true},
    {{"ST02", 'B', 1}, true},        {{"Vcpn", 'B', 1}, true},        {{"DolDisc", 'B', 1}, true},
    {{"Media", 'B', 1}, true},       {{"Cash", 'B', 1}, true},        {{"Check", 'B', 1}, true},
    {{"Chg", 'B', 1}, true},         {{"Misc", 'B', 1}, true},        {{"CPN", 'B', 1}, true},
    {{"FdStmp", 'B', 1}, true},      {{"RA", 'B', 1}, true},          {{"PO", 'B', 1}, true},
    {{"Cash Id", 'A', 1}, true},     {{"Check Id", 'B', 1}, false},   {{"Chg Id", 'B', 1}, false},
    {{"Misc Id", 'B', 1}, false},    {{"CPN Id", 'B', 1}, false},     {{"FS Id", 'B', 1}, false},
    {{"FS Cg", 'A', 1}, false},      {{"Corr", 'B', 1}, true},        {{"Void", 'B', 1}, true},
    {{"Misc Vd", 'B', 1}, true},     {{"Cancel", 'B', 1}, true},      {{"Prct Itm01", 'B', 1}, true},
    {{"Prct Itm02", 'B', 1}, true},  {{"Scpn", 'B', 1}, true},        {{"Neg DP", 'B', 100}, true},
    {{"Rtn", 'B', 100}, true},       {{"Neg Tax", 'A', 1}, true},     {{"Reg Minus", 'B', 1}, true},
    {{"Trf Tl", 'A', 1}, false},     {{"Trf Gt", 'A', 1}, false},     {{"Trf Neg Gt", 'A', 1}, false},
    {{"Trf", 'A', 1}, true},         {{"Trf Neg", 'A', 1}, true},     {{"PB", 'B', 1}, true},
    {{"PB RA", 'A', 1}, true},       {{"PB PO", 'A', 1}, true},       {{"GST NonTxbl", 'A', 1}, true},
    {{"GST Txbl", 'A', 1}, true},    {{"GST incld", 'A', 1}, true},   {{"TXBL01", 'A', 1}, true},
    {{"TXBL02", 'A', 1}, true},      {{"TXBL03", 'A', 1}, true},      {{"EX CUS", 'C', 1}, true},
    {{"GST Ex", 'A', 1}, true},      {{"EX01", 'A', 1}, true},        {{"EX02", 'A', 1}, true},
    {{"EX03", 'A', 1}, true},        {{"Fs EX01", 'A', 1}, true},     {{"Fs EX02", 'A', 1}, true},
    {{"Fs EX03", 'A', 1}, true},     {{"Nns", 'A', 1}, true},         {{"Cur01", 'B', 1}, false},
    {{"Cur02", 'B', 1}, false},      {{"Cur03", 'B', 1}, false},      {{"Cur04", 'B', 1}, false},
    {{"NS Ctr", 'C', 100}, false},   {{"Vali", 'C', 1}, false},
};

// The order is that of the bytes in the record, since ReadItems walks the list from front to back;
// moving an item shifts all that follow it. The six "Id" items are absent from the periodic area.
const TItem1350 kClerkItems[] = {
    {{"GS", 'B', 100}, true},      {{"NS", 'B', 100}, true},      {{"NS Tax", 'B', 100}, true},
    {{"Hash", 'B', 100}, true},    {{"Media", 'B', 1}, true},     {{"Nns", 'A', 1}, true},
    {{"Cash Id", 'A', 1}, false},  {{"Check Id", 'B', 1}, false}, {{"Chg Id", 'B', 1}, false},
    {{"Misc Id", 'B', 1}, false},  {{"CPN Id", 'B', 1}, false},   {{"FS Id", 'B', 1}, false},
    {{"Neg1", 'A', 1}, true},      {{"Neg2", 'A', 1}, true},      {{"PO", 'A', 1}, true},
    {{"Tax", 'A', 1}, true},
};

// The columns of the items in their order: an amount unless the item keeps
// only its count, a count unless it keeps only its amount; the counts named
// in Fractional are numbers, the others whole numbers, and those in
// CountAnyway have a count column that nothing fills.
template <size_t N>
std::vector<EcrRptTecFamily::TColumn> ColumnsOf(const TItem1350 (&items)[N], const QStringList& fractional,
                                                const QStringList& countAnyway = {}) {
  std::vector<EcrRptTecFamily::TColumn> columns;
  for (const TItem1350& item : items) {
    const char kind = item.entry.kind;
    const QString name = QString::fromLatin1(item.entry.item);
    const TCol count = fractional.contains(name) ? TCol::Number : TCol::Long;
    // Three cases from the financial list: "GS" is of kind 'B' and gets an amount and a count, "EX
    // CUS" of kind 'C' only a count, and "PB RA" of kind 'A' an amount plus an unfilled count, as
    // it is named in countAnyway.
    const bool hasCount = kind == 'B' || kind == 'C' || countAnyway.contains(name);
    columns.push_back({item.entry.item, kind == 'C' ? TCol::None : TCol::Money, hasCount ? count : TCol::None});
  }
  return columns;
}

const EcrRptTecFamily::TTableLayout& FinancialLayout() {
  // GetTableDef and CreateRptTable both use this one layout, and its columns come from the list
  // that ReadItems decodes by, so a new item needs adding in one place only.
  static const EcrRptTecFamily::TTableLayout layout{
      {{"Poll Id", TFieldType::Long}}, ColumnsOf(kFinancialItems, {"GS", "Scpn"}, {"PB RA", "PB PO"}), {"Poll Id"},
      {}};
  return layout;
}

const EcrRptTecFamily::TTableLayout& ClerkLayout() {
  static const EcrRptTecFamily::TTableLayout layout{
      {{"Poll Id", TFieldType::Long}, {"Number", TFieldType::Long}, {"Code", TFieldType::Long}},
      ColumnsOf(kClerkItems, {"GS", "NS", "NS Tax", "Hash"}),
      {"Poll Id", "Number"},
      {}};
  return layout;
}

// The items of the area, from Pos of the collected bytes.
template <size_t N>
void ReadItems(tEcrRptTec& rpt, TTable& table, const TEcrBlock& bytes, int pos, const TItem1350 (&items)[N],
               bool periodic) {
  for (const TItem1350& item : items) {
    // The periodic area has no bytes for such an item, so pos must stay where it is. "GS"
    // therefore starts at byte 0 there, but at byte 32 in the daily area, after two grand totals
    // of 16 bytes.
    if (periodic && !item.periodic) continue;
    if (item.entry.kind == 'G') {
      // Of the 16 bytes of a grand total only bytes 5 to 13 are read; the step below passes over
      // the rest as well.
      table.FieldByName(QString::fromLatin1(item.entry.item) + QStringLiteral(" Amount"))
          .SetAsFloat(rpt.HundredthsFromBuf(bytes, pos + 5, 9));
      pos += 16;
      continue;
    }
    EcrRptTecFamily::ReadEntry(rpt, table, bytes, pos, kEcrBlockSize, item.entry);
  }
}

}  // namespace

// --- the base ---

uint16_t tEcrRptTec1350::RecsInThisBlock(int32_t len, int32_t recSize, int32_t maxRecs) {
  // The qualified call goes straight to the counting of tEcrFnct, past any override in a class
  // between.
  return tEcrFnct::RecsInThisBlock(len, recSize, maxRecs);
}

uint16_t tEcrRptTec1350::RecsInDataBlock(int32_t len, int32_t recSize, int32_t maxRecs) {
  // Takes the frame bytes off first, so that only the data part of the block is divided into
  // records.
  return RecsInThisBlock(len - kDataFrame, recSize, maxRecs);
}

const TEcrOptionsDialogClass* tEcrRptTec1350::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1350"));
}

// Returns the size unchanged; its purpose is the side effect of setting AmtLen and CntLen. The
// GetPrgRecSize overrides pass through here, and ProcessBlock calls them before it decodes, so the
// widths are in place when the items are read. Because of the const_cast the report object itself
// must not be a const object.
int16_t tEcrRptTec1350::WithWidths(int16_t size) const {
  auto* self = const_cast<tEcrRptTec1350*>(this);
  self->AmtLen = 6;
  self->CntLen = 5;
  return size;
}

void tEcrRptTec1350::ReadRptFile(QFile& file) {
  // A poll left open by an earlier file would let data blocks without a header through and attach
  // them to that poll.
  m_pollOpen = false;
  BlockFlag.clear();
  ResetMarkers();
  tEcrRptTec::ReadRptFile(file);
}

bool tEcrRptTec1350::TakeBlock(TTable& table, const TEcrBlock& block) {
  const int32_t length = BlockLen();
  // Only the bytes received count: a block too short to say it holds data holds none.
  if (length <= 11 || block[4] != '1') return false;
  // The length test above guarantees that byte 11 was received.
  BlockFlag = QString(QLatin1Char(static_cast<char>(block[11])));
  const bool reset = GetIntOpt(RptOptMode) == 1;
  // A "$" block matters here only when the report is read with reset. It may be a data block too,
  // so after the counter is stored it goes on through the checks below.
  if (BlockNo() == 2 || (BlockFlag == QLatin1StringView("$") && reset)) ProcessHeader(table, block);
  if (BlockNo() < 3) return false;
  // Rows without a poll would join another poll's rows, or none.
  if (!m_pollOpen)
    throw ETec1350NoHeader(QStringLiteral("Report block %1 came without the report's header block; nothing of "
                                          "the report was stored.")
                               .arg(BlockNo()));
  return true;
}

// The plain path for reports whose blocks hold whole records. The financial and clerk reports
// override it, as theirs have to be collected first.
void tEcrRptTec1350::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (TakeBlock(table, block)) ReadRecords(table, block);
}

// The hook for reports that leave out some records; by default every record becomes a row.
bool tEcrRptTec1350::WantsRow(const TEcrBlock&, int) {
  return true;
}

void tEcrRptTec1350::ReadRecords(TTable& table, const TEcrBlock& block) {
  const int recSize = GetPrgRecSize();
  const int count = RecsInDataBlock(BlockLen() - GetBlkExtraBytes(), recSize, GetMaxRecsInBlk());
  for (int i = 0; i < count; ++i) {
    // The start is worked out anew from i, so it does not matter how far ProcessRecord moves pos.
    // With records of 20 bytes the third one, i = 2, starts 40 bytes after the first.
    int pos = kRecStart + GetRecOffset() + i * recSize;
    // Asked before Append, so that an unwanted record leaves no empty row behind.
    if (!WantsRow(block, pos)) continue;
    table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      table.Post();
    } catch (...) {
      // Drops the half-filled row before passing the error on; rows already posted from this block
      // are not touched here.
      table.Cancel();
      throw;
    }
  }
}

// Does two jobs: block 2 opens a new poll, while any other block that gets here only updates the
// counter of the poll already open.
void tEcrRptTec1350::ProcessHeader(TTable&, const TEcrBlock& block) {
  const int32_t length = BlockLen();
  if (BlockNo() != 2) {
    // A "$" block of a reset: the counter the register has reset to.
    if (!m_pollOpen) return;
    TTable& polls = PollRow();
    polls.Edit();
    try {
      // The counter is counted from the end of the block, two BCD bytes starting five before it,
      // in the same place as in the header. It replaces the value stored from the header.
      polls.FieldByName(QStringLiteral("Z Counter")).SetAsInteger(BcdNumFromBuf(block, length - 5, 2, false));
      polls.Post();
    } catch (...) {
      polls.Cancel();
      throw;
    }
    return;
  }
  // Checked before any field is read, because the offsets below are fixed and reach up to byte 39,
  // the last of the 24 text bytes that start at 16.
  if (length < kMinHeaderLen || length > kEcrBlockSize)
    throw ERecMismatch(QStringLiteral("The report's header block is %1 bytes long, too short for its fields; "
                                      "nothing of the report was stored.")
                           .arg(length));
  // Everything the row needs is read before the poll is added: a header that
  // does not read adds nothing.
  const int64_t yy = BcdNumFromBuf(block, 16, 1, false);
  int64_t month = BcdNumFromBuf(block, 17, 1, false);
  int64_t day = BcdNumFromBuf(block, 18, 1, false);
  // A month or day out of range, such as 0, is replaced by 1 instead of refusing the report. Only
  // a pair that passes here but makes no date, such as 31 April, fails the check further down.
  if (month == 0 || month > 12) month = 1;
  if (day == 0 || day > 31) day = 1;
  // Two digits of year, read as the rest of the system reads register years.
  const int year = static_cast<int>(yy < 90 ? 2000 + yy : 1900 + yy);
  // Years 0 to 89 have become 2000 to 2089, and 90 to 99 have become 1990 to 1999.
  const QDate ecrDate(year, static_cast<int>(month), static_cast<int>(day));
  if (!ecrDate.isValid())
    throw EConvertError(QStringLiteral("The register date %1-%2-%3 of the report's header does not exist; nothing "
                                       "of the report was stored.")
                            .arg(year, 4, 10, QLatin1Char('0'))
                            .arg(month, 2, 10, QLatin1Char('0'))
                            .arg(day, 2, 10, QLatin1Char('0')));
  // '1' is X in area 1, '3' is Z in area 1, 'A' is X in area 2 and 'C' is Z in area 2. With any
  // other character both texts stay empty and the poll is still stored.
  const char letter = static_cast<char>(block[9]);
  QString pollType, area;
  if (letter == '1' || letter == '3' || letter == 'A' || letter == 'C') {
    pollType = letter == '1' || letter == 'A' ? QStringLiteral("X") : QStringLiteral("Z");
    area = letter == '1' || letter == '3' ? QStringLiteral("AREA 1") : QStringLiteral("AREA 2");
  }
  const int64_t zCounter = BcdNumFromBuf(block, length - 5, 2, false);
  const int64_t misc1 = BcdNumFromBuf(block, 12, 2, false);
  const int64_t misc3 = BcdNumFromBuf(block, 23, 3, false);
  // These 24 bytes include those of the date and of misc3, which are thus kept both as text and as
  // numbers.
  const QString misc1Data = Ansi::Decode(QByteArrayView(block.data() + 16, 24));

  AddPoll();
  // Set only after AddPoll has returned: if that fails, the data blocks that follow are still
  // refused.
  m_pollOpen = true;
  TTable& polls = PollRow();
  polls.Edit();
  try {
    auto field = [&polls](const char* name) -> TField& { return polls.FieldByName(QLatin1StringView(name)); };
    // The poll date is the computer's time of reading; the register's own date goes into "Ecr
    // Date" with the time set to midnight.
    field("Poll Date").SetAsDateTime(QDateTime::currentDateTime());
    field("Ecr Date").SetAsDateTime(QDateTime(ecrDate, QTime(0, 0)));
    field("Poll Type").SetAsString(pollType);
    field("Polled Area").SetAsString(area);
    field("Z Counter").SetAsInteger(zCounter);
    field("Misc Info 1").SetAsInteger(misc1);
    field("Misc Info 2").SetAsInteger(block[14]);
    field("Misc Info 3").SetAsInteger(misc3);
    field("Misc Data 1").SetAsString(misc1Data);
    field("Misc Data 2").SetAsString(QStringLiteral("Stand Alone Register"));
    polls.Post();
  } catch (...) {
    polls.Cancel();
    throw;
  }
}

TTable* tEcrRptTec1350::ModelTable(const QString& className) const {
  return OwnProgramTable(*this, className);
}

// --- collecting ---

void TTec1350Collect::Take(int blockNo, const TEcrBlock& block, int blockLen) {
  // The block number alone fixes the place: block 3 goes to offset 0, block 4 to kShare, block 5
  // to twice kShare. Header blocks come out negative and are ignored below.
  const int64_t at = int64_t{blockNo - 3} * kShare;
  // A block shorter than its frame counts as empty, and anything beyond one share is cut off.
  const int bytes = std::clamp(blockLen - tEcrRptTec1350::kDataFrame, 0, kShare);
  if (at < 0) return;
  if (at + bytes > kSize)
    throw ERecMismatch(QStringLiteral("Report block %1 reaches past the %2 bytes a report collects; nothing of the "
                                      "report was stored.")
                           .arg(blockNo)
                           .arg(kSize - 1));
  if (at >= kSize) return;
  // The whole share is cleared before copying, so that after a short block the remainder reads as
  // zero and not as bytes of an earlier report. The last share may be cut off by the end of the
  // buffer, hence the minimum.
  std::fill_n(m_bytes.begin() + at, std::min<int64_t>(kShare, kSize - at), 0);
  std::copy_n(block.begin() + tEcrRptTec1350::kRecStart, bytes, m_bytes.begin() + at);
}

// --- financial ---

int16_t tEcrRptTec1350Financial::GetPrgRecSize() const {
  // The whole block counts as one record here, which is why ProcessBlock uses RecsInThisBlock and
  // does not take the frame off.
  return WithWidths(static_cast<int16_t>(BlockLen()));
}

const QStringList& tEcrRptTec1350Financial::FieldList() {
  static const QStringList names = [] {
    QStringList list;
    for (const EcrRptTecFamily::TColumn& c : FinancialLayout().totals)
      if (c.amount != TCol::None) list << QString::fromLatin1(c.item) + QStringLiteral(" Amount");
    std::sort(list.begin(), list.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
  }();
  return names;
}

TTableDef tEcrRptTec1350Financial::GetTableDef() const {
  return FinancialLayout().Def();
}

void tEcrRptTec1350Financial::CreateRptTable(TTblScnRegistrar& registrar) {
  EcrRptTecFamily::RegisterLayout(registrar, FinancialLayout(), TableName());
}

void tEcrRptTec1350Financial::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (!TakeBlock(table, block)) return;
  const int32_t length = BlockLen();
  const bool periodic = GetIntOpt(RptOptArea) == 1;
  // The daily area fills six blocks, 3 to 8, and the periodic area five, 3 to 7. The row can be
  // decoded only when the last of them is in.
  const bool decodes = BlockNo() == (periodic ? 7 : 8);
  const int count = RecsInThisBlock(length, GetPrgRecSize(), GetMaxRecsInBlk());
  for (int i = 0; i < count; ++i) {
    int pos = kRecStart;
    // Earlier blocks only feed the collection, so no row may be opened for them.
    if (decodes) table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      if (decodes) table.Post();
    } catch (...) {
      if (decodes) table.Cancel();
      throw;
    }
  }
}

void tEcrRptTec1350Financial::ProcessRecord(TTable& table, const TEcrBlock& block, int&, int16_t) {
  // Must come before the test below, as the deciding block's own bytes belong to the record too.
  m_collect.Take(BlockNo(), block, BlockLen());
  const bool periodic = GetIntOpt(RptOptArea) == 1;
  // The same condition as decodes in ProcessBlock. The two have to change together, or fields
  // would be set without an appended row.
  if (BlockNo() != (periodic ? 7 : 8)) return;
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  ReadItems(*this, table, m_collect.Bytes(), 0, kFinancialItems, periodic);
}

// --- clerk ---

int16_t tEcrRptTec1350Clerk::GetPrgRecSize() const {
  // The data part of the block is one record. The frame is taken off here because RecsInDataBlock
  // takes it off the length as well, and the maximum keeps a very short block from giving a
  // negative size.
  return WithWidths(static_cast<int16_t>(std::max(0, BlockLen() - kDataFrame)));
}

const TEcrOptionsDialogClass* tEcrRptTec1350Clerk::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1350Clerk"));
}

TTableDef tEcrRptTec1350Clerk::GetTableDef() const {
  return ClerkLayout().Def();
}

void tEcrRptTec1350Clerk::CreateRptTable(TTblScnRegistrar& registrar) {
  EcrRptTecFamily::RegisterLayout(registrar, ClerkLayout(), TableName());
}

void tEcrRptTec1350Clerk::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (!TakeBlock(table, block)) return;
  const int32_t length = BlockLen();
  const bool periodic = GetIntOpt(RptOptArea) == 1;
  // In the daily area blocks 3 and 4 together make one row, so block 3 is only collected and block
  // 4 appends. ProcessRecord repeats this test and has to agree with it.
  const bool appends = periodic || BlockNo() == 4;
  const int count = RecsInDataBlock(length, GetPrgRecSize(), GetMaxRecsInBlk());
  for (int i = 0; i < count; ++i) {
    int pos = kRecStart;
    if (appends) table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      if (appends) table.Post();
    } catch (...) {
      if (appends) table.Cancel();
      throw;
    }
  }
}

void tEcrRptTec1350Clerk::ProcessRecord(TTable& table, const TEcrBlock& block, int&, int16_t) {
  m_collect.Take(BlockNo(), block, BlockLen());
  const bool periodic = GetIntOpt(RptOptArea) == 1;
  if (!periodic && BlockNo() != 4) return;
  const TEcrBlock& bytes = m_collect.Bytes();
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Data blocks start at 3, so block 3 gives number 1 and block 4 gives number 2.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(BlockNo() - 2);
  // The clerk's code is one BCD byte, 0 to 99, at byte 4 of the collected bytes; the totals start
  // at byte 16.
  table.FieldByName(QStringLiteral("Code")).SetAsInteger(BcdNumFromBuf(bytes, 4, 1, false));
  ReadItems(*this, table, bytes, 16, kClerkItems, periodic);
}

void tEcrRptTec1350Clerk::Present(bool print, int32_t pollId) {
  PresentWithNames(print, pollId, QStringLiteral("tEcrPrgTec1350Clerk"));
}

namespace {

// The amount and count columns of the clerk's totals, as the table has them.
QStringList ClerkTotals() {
  // The names have to match the columns that ClerkLayout creates, since the queries use them: "GS"
  // gives "GS Amount" and "GS Count", "Nns" only "Nns Amount". A clerk item given a count through
  // countAnyway would have to be added here too.
  QStringList columns;
  for (const TItem1350& item : kClerkItems) {
    const QString name = QString::fromLatin1(item.entry.item);
    if (item.entry.kind != 'C') columns << name + QStringLiteral(" Amount");
    if (item.entry.kind == 'B' || item.entry.kind == 'C') columns << name + QStringLiteral(" Count");
  }
  return columns;
}

}  // namespace

void tEcrRptTec1350Clerk::SetSQLGroupList() {
  tEcrRpt::SetSQLGroupList(QStringList{"Code"});
}

void tEcrRptTec1350Clerk::SetSQLFieldsList() {
  // The selected columns are the group column plus the summed ones. Keep the three lists in step,
  // as a column that is neither grouped nor summed has no single value in a grouped query.
  tEcrRpt::SetSQLFieldsList(QStringList{"Code"} + ClerkTotals());
}

void tEcrRptTec1350Clerk::SetSQLSumFieldsList() {
  tEcrRpt::SetSQLSumFieldsList(ClerkTotals());
}

// --- registration ---

void RegisterEcrRptTec1350() {
  static bool registered = false;
  // Makes repeated calls harmless, so that each class is registered once. The flag is set before
  // the work starts, so a call that fails midway is not made up for by a later one.
  if (registered) return;
  registered = true;
  RegisterEcrRptTec();
  // The base is never stored.
  RegisterStreamableClass<tEcrRptTec1350Clerk>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTec1350Dept>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTec1350Financial>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTec1350Hourly>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTec1350Media>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTec1350PLU>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTec1350PLUByDept>(ReadEcrRpt, WriteEcrRpt);
  RegisterTec1350Printouts();
}
