/*
 * Turns the blocks of a polled report into table rows. A block must pass Accepted and then
 * TakeKind before anything else, because the end test and some record sizes read the kind left in
 * BlockKind. The cashier reader keeps a row open in the table across seven blocks; the financial
 * and media readers gather their blocks in m_buffer and decode them when the closing block comes;
 * the department reader uses the brand's loop and writes a row per known record. Entry lists drive
 * both the columns made and the bytes read, so their order is the layout of the data.
 */
#include "models/fs2600/report/EcrRptTecFs2600.h"

#include <QDateTime>
#include <algorithm>

#include "framework/EcrFnct.h"
#include "framework/EcrUnit.h"
#include "platform/db/Table.h"
#include "tec/report/EcrRptTecDept.h"

TW_DEFINE_CLASS(tEcrRptTecFs2600, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecFs2600AllMedia, tEcrRptTecAllMedia)
TW_DEFINE_CLASS(tEcrRptTecFs2600Cashier, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600Financial, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600Dept, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600Media, tEcrRptTecFs2600)

using EcrRptTecFs2600::TEntry;

namespace EcrRptTecFs2600 {

// The kind letter decides which columns exist: 'B' gets both, 'A' and 'G' the amount alone, 'C'
// the count alone. ReadEntry builds the same names, so one entry list has to serve both the
// definition and the decoding.
void AddEntryColumns(TTableDef& def, const std::vector<TEntry>& entries) {
  for (const TEntry& e : entries) {
    const QString item = QString::fromLatin1(e.item);
    if (e.kind != 'C') def.AddField(item + QStringLiteral(" Amount"), TFieldType::Money);
    // A divided count needs a Number column to keep its fraction: 250 hundredths are 2.5, which a
    // Long column could not hold.
    if (e.kind == 'B' || e.kind == 'C')
      def.AddField(item + QStringLiteral(" Count"), e.fractional ? TFieldType::Number : TFieldType::Long);
  }
}

// Each kind takes 16 bytes, so a caller walks a list by handing the same pos on from entry to
// entry.
void ReadEntry(tEcrRptTec& rpt, TTable& table, const TEcrBlock& buf, int& pos, const TEntry& entry) {
  if (entry.kind == 'G') {
    // Bytes 5 to 13 of the entry hold the signed amount in hundredths, so 123456 becomes 1234.56;
    // bytes 14 and 15 are passed over by the step of 16.
    const double amount = static_cast<double>(rpt.BcdNumFromBuf(buf, pos + 5, 9, true)) / 100;
    table.FieldByName(QString::fromLatin1(entry.item) + QStringLiteral(" Amount")).SetAsFloat(amount);
    pos += 16;
    return;
  }
  // AddEntryColumns makes no count column for 'A' and no amount column for 'C'; the flag tells
  // AmtCntFromBuf which of the two has no field.
  const uint8_t flags = entry.kind == 'A' ? kItemNoCountColumn : entry.kind == 'C' ? kItemNoAmountColumn : 0;
  rpt.AmtCntFromBuf(table, buf, pos, QString::fromLatin1(entry.item), flags, 5, 6, entry.countDiv, 100);
}

}  // namespace EcrRptTecFs2600

namespace {

QString BlockSizeMismatch(int64_t got, int64_t expecting) {
  return QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(got).arg(expecting);
}

// Item, kind, count divisor, fractional count column.
constexpr TEntry B(const char* item) { return {item, 'B', 1, false}; }
constexpr TEntry B100(const char* item) { return {item, 'B', 100, true}; }
constexpr TEntry A(const char* item) { return {item, 'A', 1, false}; }
constexpr TEntry C(const char* item) { return {item, 'C', 1, false}; }

// The lists end in nullptr instead of carrying a length; without that last element the loop would
// run past the array.
void Numbered(std::vector<TEntry>& to, const char* const* items, char kind) {
  for (const char* const* i = items; *i; ++i) to.push_back({*i, kind, 1, false});
}

const char* const kST[] = {"ST01", "ST02", "ST03", "ST04", "ST05", "ST06", "ST07", "ST08", nullptr};
const char* const kTax[] = {"Tax01", "Tax02", "Tax03", "Tax04", "Tax05", nullptr};
const char* const kCredit[] = {"Credit01", "Credit02", "Credit03", "Credit04", "Credit05", nullptr};
const char* const kCrdtId[] = {"Crdt Id01", "Crdt Id02", "Crdt Id03", "Crdt Id04", "Crdt Id05", nullptr};
const char* const kPrctItm[] = {"Prct Itm01", "Prct Itm02", "Prct Itm03", "Prct Itm04",
                                "Prct Itm05", "Prct Itm06", "Prct Itm07", "Prct Itm08", nullptr};
const char* const kTxbl[] = {"TXBL01", "TXBL02", "TXBL03", "TXBL04", nullptr};
const char* const kEx[] = {"EX01", "EX02", "EX03", "EX04", nullptr};
const char* const kCur[] = {"Cur01", "Cur02", "Cur03", "Cur04", "Cur05", nullptr};

// Keeps the parts in the order given, which matters because an entry's place in the joined list
// decides which 16 bytes it is read from.
std::vector<TEntry> Entries(std::initializer_list<std::vector<TEntry>> parts) {
  std::vector<TEntry> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<TEntry> Run(const char* const* items, char kind) {
  std::vector<TEntry> v;
  Numbered(v, items, kind);
  return v;
}

// The cashier's entries by part: index 1 to 6 the first six blocks of a
// cashier, index 0 the seventh.
const std::vector<TEntry>& CashierPart(int part) {
  // Parts 2 to 6 have 14 entries, which fill the 224 bytes exactly. Part 1 has 12, since 32 bytes
  // of code and names come first: 32 + 12 * 16 = 224. Part 0 has 13, so the last 16 bytes of the
  // seventh block are not read.
  static const std::vector<TEntry> parts[7] = {
      Entries({{C("Guest")}, Run(kCur, 'B'),
               {A("SP Round"), B("Combo"), {"NS Item/Cus", 'C', 100, true}, A("NSwoTx/Cus"), C("NS TL"), C("Tray"),
                A("Srvc Adjt")}}),
      Entries({{B100("GS"), B("Prct1"), B("Prct2"), B100("NS")}, Run(kTax, 'A'),
               {B100("NS tax"), B("Chg Tip"), B100("Hash")}}),
      Entries({{B100("Neg Hash")}, Run(kST, 'B'), {B("DolDisc"), A("Combo Disc"), B("Grat"), B("Media"), B("Clk Chg")}}),
      Entries({{B("Open Tbl"), B("Cash"), B("Check"), B("Chg"), B("Misc"), B("CPN")}, Run(kCredit, 'B'),
               {B("RA"), B("PO"), A("Loan")}}),
      Entries({{B("Pickup"), A("Cash Id"), B("Check Id"), B("Chg Id"), B("Misc Id"), B("CPN Id")}, Run(kCrdtId, 'B'),
               {B("Tip Pd"), B("EatIn"), B("TakeOut")}}),
      Entries({{B("Corr"), B("Void"), B("Misc Vd"), B("All Vd")}, Run(kPrctItm, 'B'), {B("DolDisc Itm"), B100("Neg DP")}}),
      Entries({{A("Neg Tax"), B("Neg Sales"), B("Reg Minus")}, Run(kTxbl, 'A'), {B("SI1"), B("SI2"), C("EX CUS")},
               Run(kEx, 'A')}),
  };
  return parts[part];
}

// The financial report's 96 entries, 14 to a block.
const std::vector<TEntry>& FinancialEntries() {
  // The 96 entries take 1536 of the 1568 bytes in seven shares. "Neg Hash" is the fifteenth and so
  // opens the second share at byte 224. Adding or dropping an entry shifts the decoding of all
  // that follow it.
  static const std::vector<TEntry> entries = Entries({
      {{"GT", 'G', 1, false}, {"Net GT", 'G', 1, false}, B100("GS"), B("Prct1"), B("Prct2"), B100("NS")},
      Run(kTax, 'A'),
      // The hash counts come in hundredths but are kept whole in this table.
      {B100("NS tax"), B("Chg Tip"), {"Hash", 'B', 100, false}},
      {{"Neg Hash", 'B', 100, false}},
      Run(kST, 'B'),
      {B("DolDisc"), A("Combo Disc"), B("Grat"), B("Media"), B("Open Tbl")},
      {B("Cash"), B("Check"), B("Chg"), B("Misc"), B("CPN")},
      Run(kCredit, 'B'),
      {B("RA"), B("PO"), A("Loan"), B("Pickup")},
      {A("Cash Id"), B("Check Id"), B("Chg Id"), B("Misc Id"), B("CPN Id")},
      Run(kCrdtId, 'B'),
      {B("Tip Pd"), B("EatIn"), B("TakeOut"), B("Corr")},
      {B("Void"), B("Misc Vd"), B("All Vd")},
      Run(kPrctItm, 'B'),
      {B("DolDisc Itm"), B100("Neg DP"), A("Neg Tax")},
      {B("Neg Sales"), B("Reg Minus")},
      Run(kTxbl, 'A'),
      {B("SI1"), B("SI2"), C("EX CUS")},
      Run(kEx, 'A'),
      {C("Guest")},
      Run(kCur, 'B'),
      {A("SP Round"), B("Combo"), {"NS Item/Cus", 'C', 100, true}, A("NSwoTx/Cus"), C("NS TL"), C("Tray"), C("Reset")},
  });
  return entries;
}

// The media report's 26 entries, 14 in the first block.
const std::vector<TEntry>& MediaEntries() {
  // "Chg Id" is the fourteenth entry and closes the first share; the 12 from "Misc Id" on take 192
  // of the second share's 224 bytes.
  static const std::vector<TEntry> entries =
      Entries({{B("Media"), B("Cash"), B("Check"), B("Chg"), B("Misc"), B("CPN")}, Run(kCredit, 'B'),
               {A("Cash Id"), B("Check Id"), B("Chg Id"), B("Misc Id"), B("CPN Id")}, Run(kCrdtId, 'B'),
               Run(kCur, 'B')});
  return entries;
}

// The column older tables knew by another name; the definition hands it on.
void RegisterWithFormerName(TTblScnRegistrar& registrar, TTableDef def, const QString& tableName) {
  // The definition is a copy, so the joined name goes to the registered table alone. GetTableDef
  // keeps the plain name, which ReadEntry and the cashier's row of zeros pass to FieldByName.
  for (TFieldDef& field : def.fields)
    if (field.name == QLatin1StringView("NSwoTx/Cus Amount"))
      field.name = QStringLiteral("NSwoTx/Cus Amount;NS wo Tax/Cus Amount");
  RegisterClassTable(registrar, std::move(def), tableName);
}

// Copies the share of a record into Buffer at At: only the bytes the block
// holds, zeros for the rest, and nothing past the buffer.
void CopyShare(TEcrBlock& buffer, int at, const TEcrBlock& block, int pos, int present, int share) {
  // Checked before any byte moves, so a block number that puts the share outside the buffer throws
  // instead of writing there.
  if (at < 0 || at + share > kEcrBlockSize) throw ERangeError();
  // With 192 bytes present of a 224-byte share, 192 are copied and 32 zeroed. The second bound
  // keeps the read inside the block; pos must not exceed kEcrBlockSize, since clamp needs an upper
  // bound of at least 0.
  const int bytes = std::clamp(present, 0, std::min(share, kEcrBlockSize - pos));
  std::copy_n(block.begin() + pos, bytes, buffer.begin() + at);
  std::fill(buffer.begin() + at + bytes, buffer.begin() + at + share, 0);
}

}  // namespace

// --- the base ---

void tEcrRptTecFs2600::TakeKind(const TEcrBlock& block) {
  // The explicit length of 5 keeps zero bytes in the string, so a wide kind has five characters
  // whatever the block holds.
  if (WideKind())
    BlockKind = QString::fromLatin1(reinterpret_cast<const char*>(block.data()) + 8, 5);
  else
    BlockKind = QString(QLatin1Char(static_cast<char>(block[12])));
  BlockMark = QString(QLatin1Char(static_cast<char>(block[12])));
}

// TakeKind reads up to offset 12, so a block of 12 bytes or fewer has to be refused before it. A
// block without '1' at offset 4 is dropped too, and so is any block while the mode and Z report
// options are both 1.
bool tEcrRptTecFs2600::Accepted(const TEcrBlock& block) const {
  if (BlockLen() <= 12 || block[4] != '1') return false;
  return !(GetIntOpt(RptOptMode) == 1 && GetIntOpt(RptOptZReport) == 1);
}

// The size test comes first because a narrow kind holds one character and at(4) would lie outside
// it; for such a reader the answer is false.
bool tEcrRptTecFs2600::KindIs(char first, char fifth) const {
  return BlockKind.size() == 5 && BlockKind.at(0) == QLatin1Char(first) && BlockKind.at(4) == QLatin1Char(fifth);
}

// Both forms of the kind end in the character from offset 12, so back() serves both. The kind is
// empty until TakeKind has run, and back() needs a character.
bool tEcrRptTecFs2600::EndBlock() const {
  return !BlockKind.isEmpty() && BlockKind.back() == QLatin1Char('E');
}

// TakeKind must have run for this block, or EndBlock would answer for the one before.
void tEcrRptTecFs2600::HeaderStep(TTable& table, const TEcrBlock& block) {
  if (BlockNo() == 1 || EndBlock()) ProcessHeader(table, block);
}

// The division drops a record cut short: 40 data bytes give 2 records. A length below the frame
// gives 0, not a negative count.
int16_t tEcrRptTecFs2600::RecordsOfBlock() const {
  return static_cast<int16_t>(std::max(0, DataLen()) / 16);
}

int tEcrRptTecFs2600::RecordCount(int recSize, int maxRecs) {
  const int32_t length = BlockLen();
  // The length is checked before a count is made of it. The message compares the data bytes, frame
  // taken off, with a full block of the reader, such as 224 * 1.
  if (length < kFrameBytes || length > kEcrBlockSize)
    throw ERecMismatch(BlockSizeMismatch(length - kFrameBytes, int64_t{recSize} * maxRecs));
  return RecsInThisBlock(length - GetBlkExtraBytes(), recSize, maxRecs);
}

// True while a row is open and not yet posted, which is how the readers notice a row carried over
// from an earlier block.
bool tEcrRptTecFs2600::Editing(const TTable& table) {
  const TDataSetState s = table.State();
  return s == TDataSetState::Insert || s == TDataSetState::Append || s == TDataSetState::Edit;
}

void tEcrRptTecFs2600::Zero(TTable& table, const QStringList& fields) {
  for (const QString& f : fields) {
    TField& field = table.FieldByName(f);
    if (field.DataType() == TFieldType::Alpha)
      field.SetAsString(QStringLiteral("0"));
    else if (field.DataType() == TFieldType::Time)
      field.SetAsTime(QTime(0, 0));
    else
      field.SetAsInteger(0);
  }
}

// Answers false for block 1 even when its header step succeeds, and for a later block as long as
// the header is not done.
bool tEcrRptTecFs2600::TakeDataBlock(TTable& table, const TEcrBlock& block) {
  if (!Accepted(block)) return false;
  TakeKind(block);
  HeaderStep(table, block);
  return BlockNo() >= 2 && HeaderDone();
}

// The open row is kept in the table between calls: an even record opens it and the odd one after
// it posts it. Of 5 records, 0 and 1 make a row, 2 and 3 the next, and record 4 stays open until
// the next block starts a row or the end block posts it.
void tEcrRptTecFs2600::ProcessPairedRecords(TTable& table, const TEcrBlock& block, const QStringList& zeroFields,
                                            const char* firstRowMissing) {
  if (!Accepted(block)) return;
  TakeKind(block);
  HeaderStep(table, block);
  if (!HeaderDone()) return;
  try {
    if (BlockNo() == 1) {
      table.Append();
      table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
      Zero(table, zeroFields);
      table.Post();
      return;
    }
    const int recSize = GetPrgRecSize();
    const int count = RecordCount(recSize, GetMaxRecsInBlk());
    for (int i = 0; i < count; ++i) {
      int pos = RecPos(recSize, i);
      if (i % 2 == 0) {
        // Within a block the odd record has already posted its row, so this meets a row left open
        // by an odd count in an earlier block.
        if (Editing(table)) table.Post();
        // The first pair fills the row made by block 1, so no row of zeros stays beside it. The
        // lookup by Number 0 relies on zeroFields naming "Number".
        if (firstRowMissing && BlockNo() == 2 && i == 0) {
          if (!table.Locate(QStringList{"Poll Id", "Number"}, {PollId(), 0}))
            throw ERecMismatch(QString::fromLatin1(firstRowMissing).arg(PollId()));
          table.Edit();
        } else {
          table.Append();
        }
      }
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      if (i % 2 == 1) table.Post();
    }
    // A record without its partner at the end of the report is kept all the same.
    if (EndBlock() && Editing(table)) table.Post();
  } catch (...) {
    // The open row is dropped before the exception goes on, so a later call does not post a
    // half-read pair.
    if (Editing(table)) table.Cancel();
    throw;
  }
}

// The kind is taken before the inherited loop, so that overrides called from there see this
// block's kind and not the last one's.
void tEcrRptTecFs2600::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (!Accepted(block)) return;
  TakeKind(block);
  tEcrRptTec::ProcessBlock(table, block);
}

// --- cashier ---

int16_t tEcrRptTecFs2600Cashier::GetPrgRecSize() const {
  // The getter is const but also sets the field widths, hence the cast. The 224 bytes are 14
  // entries of 16.
  auto* self = const_cast<tEcrRptTecFs2600Cashier*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return 224;
}

const TEcrOptionsDialogClass* tEcrRptTecFs2600Cashier::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecCash"));
}

TTableDef tEcrRptTecFs2600Cashier::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long).AddField("Number", TFieldType::Long).AddField("Code", TFieldType::Long);
  def.AddField("Upper Name", TFieldType::Alpha, 6).AddField("Lower Name", TFieldType::Alpha, 6);
  // Part 0 is a cashier's seventh block, so it goes last to keep the columns in the order the
  // blocks come.
  for (int part : {1, 2, 3, 4, 5, 6, 0}) EcrRptTecFs2600::AddEntryColumns(def, CashierPart(part));
  def.AddField("Reset Count", TFieldType::Long);
  def.AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecFs2600Cashier::CreateRptTable(TTblScnRegistrar& registrar) {
  RegisterWithFormerName(registrar, GetTableDef(), TableName());
}

// A cashier's row stays open across seven calls. Blocks 2 to 8 fill the row made by block 1;
// blocks 9 to 15 are the second cashier, whose row is appended at block 9 and posted at block 15.
void tEcrRptTecFs2600Cashier::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (!Accepted(block)) return;
  TakeKind(block);
  HeaderStep(table, block);
  if (!HeaderDone()) return;
  if (BlockNo() == 1) {
    // The first row stands from the header on: a report of no cashier is one row of zeros.
    table.Append();
    try {
      QStringList others;
      const TTableDef def = GetTableDef();
      for (const TFieldDef& f : def.fields)
        if (f.name != QLatin1StringView("Poll Id")) others << f.name;
      table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
      Zero(table, others);
      table.Post();
    } catch (...) {
      table.Cancel();
      throw;
    }
    return;
  }
  const int count = RecordCount(GetPrgRecSize(), GetMaxRecsInBlk());
  for (int i = 0; i < count; ++i) {
    // Block 2 is also a part 1, so it is tested first: it has to edit the header's row, where the
    // next branch would append another.
    if (BlockNo() == 2) {
      if (Editing(table)) table.Cancel();
      if (!table.Locate(QStringLiteral("Poll Id"), PollId())) return;
      table.Edit();
    } else if (Part() == 1) {
      // A cashier whose blocks did not all come is not stored half.
      if (Editing(table)) table.Cancel();
      table.Append();
    } else if (!Editing(table)) {
      // No row is open when the cashier's first part did not come or an error cancelled the row;
      // the rest of its parts are then passed over.
      continue;
    }
    int pos = RecPos(224, i);
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      // The seventh part completes the cashier; until then the row is left open for the next call.
      if (Part() == 0) table.Post();
    } catch (...) {
      table.Cancel();
      throw;
    }
  }
}

void tEcrRptTecFs2600Cashier::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Each part writes Number again, so a stored row holds the value of its seventh block: 7 for the
  // first cashier (block 8), 14 for the second (block 15).
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(BlockNo() - 1);
  const int part = Part();
  if (part == 1) {
    // Two 16-byte pieces come before the totals: code at offset 4 and upper name at 5 in the
    // first, lower name at 16 + 5 = 21 in the second. The step of 32 then puts pos on the first
    // entry.
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    QString name;
    StrFromBuf(block, pos + 5, 6, name);
    table.FieldByName(QStringLiteral("Upper Name")).SetAsString(name);
    StrFromBuf(block, pos + 21, 6, name);
    table.FieldByName(QStringLiteral("Lower Name")).SetAsString(name);
    pos += 32;
  }
  for (const TEntry& e : CashierPart(part)) EcrRptTecFs2600::ReadEntry(*this, table, block, pos, e);
}

// --- financial ---

int16_t tEcrRptTecFs2600Financial::GetPrgRecSize() const {
  auto* self = const_cast<tEcrRptTecFs2600Financial*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  // The last record may be shorter than a share, so on the end block its size is taken from the
  // data. This reads BlockKind, so TakeKind has to come first.
  if (EndBlock()) return static_cast<int16_t>(std::max(0, DataLen()));
  return kShare;
}

const TEcrOptionsDialogClass* tEcrRptTecFs2600Financial::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec"));
}

TTableDef tEcrRptTecFs2600Financial::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long);
  EcrRptTecFs2600::AddEntryColumns(def, FinancialEntries());
  def.AddIndex("", {"Poll Id"});
  return def;
}

void tEcrRptTecFs2600Financial::CreateRptTable(TTblScnRegistrar& registrar) {
  RegisterWithFormerName(registrar, GetTableDef(), TableName());
}

// Built and sorted once, on the first call. The order ignores case, so a search that relies on it
// must compare the same way.
const QStringList& tEcrRptTecFs2600Financial::FieldList() {
  static const QStringList list = [] {
    QStringList names;
    for (const TEntry& e : FinancialEntries())
      if (e.kind != 'C') names << QString::fromLatin1(e.item) + QStringLiteral(" Amount");
    names << QStringLiteral("DolDisc Count");
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
  }();
  return list;
}

void tEcrRptTecFs2600Financial::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (!Accepted(block)) return;
  TakeKind(block);
  // Every poll starts from an empty buffer: nothing of an earlier poll, or
  // of a block that did not come, is decoded as this one's.
  if (BlockNo() == 1) m_buffer.fill(0);
  HeaderStep(table, block);
  if (BlockNo() < 2 || !HeaderDone()) return;
  const int recSize = GetPrgRecSize();
  const int count = RecordCount(recSize, GetMaxRecsInBlk());
  // A row is opened on block 8 alone, so a poll cut short stores nothing, and its shares are
  // cleared by the next block 1.
  const bool last = BlockNo() == kLastBlock;
  for (int i = 0; i < count; ++i) {
    int pos = RecPos(recSize, i);
    // ProcessRecord has no parameter for the record's length, so the length is handed over in this
    // member before the call.
    m_recordSize = recSize;
    if (last) table.Append();
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      if (last) table.Post();
    } catch (...) {
      if (last) table.Cancel();
      throw;
    }
  }
}

void tEcrRptTecFs2600Financial::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  // Block 2 lands at 0, block 3 at 224 and block 8 at 224 * 6 = 1344. The fixed places mean that a
  // block that did not come leaves zeros and does not shift the others.
  CopyShare(m_buffer, kShare * (BlockNo() - 2), block, pos, m_recordSize, kShare);
  if (BlockNo() != kLastBlock) return;
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  int at = 0;
  for (const TEntry& e : FinancialEntries()) EcrRptTecFs2600::ReadEntry(*this, table, m_buffer, at, e);
}

// --- department ---

namespace {

// A record matches when its byte at +0 is the kind and the tested bytes at +2 and +4 agree; -1 is
// no byte value, so it can mark a byte left untested. For example '3' with 0x02 at +2 is "GP GS":
// Data Type 9, with the byte at +4 going to "GP Code".
struct TDeptKind {
  char kind;   // byte +0
  int atTwo;   // byte +2, or -1 when not tested
  int atFour;  // byte +4, or -1 when not tested
  const char* item;
  int countDiv;
  uint8_t flags;
  int16_t dataType;
  const char* codeField;  // the field the code byte at +4 goes to, if any
};

// Tried in this order; the tests exclude one another.
constexpr TDeptKind kKinds[] = {
    {'3', 0x03, -1, "GS", 100, 0, 0, "Code"},
    {'1', -1, 'R', "GS2", 1, kItemNoAmountColumn, 1, nullptr},
    {'1', -1, 0x10, "Disc", 100, 0, 2, nullptr},
    {'1', -1, 'c', "RTN", 100, 0, 3, nullptr},
    {'1', -1, 'Z', "SCPN", 100, 0, 4, nullptr},
    {'1', -1, 'g', "Vd/Cor", 1, 0, 5, nullptr},
    {'1', -1, 'a', "Reg Neg", 100, 0, 6, nullptr},
    {'1', -1, 0x02, "DP", 100, 0, 7, nullptr},
    {'1', -1, 0x0F, "Neg DP", 100, 0, 8, nullptr},
    {'3', 0x02, -1, "GP GS", 100, 0, 9, "GP Code"},
    {'1', 0x02, 'Q', "GP TL", 100, 0, 10, nullptr},
    {'3', 0x01, -1, "MGP GS", 100, 0, 11, "MGP Code"},
    {'1', 0x01, 'Q', "Mgptl", 100, 0, 12, nullptr},
    {'6', -1, -1, "Reset", 1, 0, 13, nullptr},
};

}  // namespace

int16_t tEcrRptTecFs2600Dept::GetPrgRecSize() const {
  // ProcessRecord hands these widths to AmtCntFromBuf, so this must have run on the reader before
  // a record is decoded.
  auto* self = const_cast<tEcrRptTecFs2600Dept*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return 16;
}

const TEcrOptionsDialogClass* tEcrRptTecFs2600Dept::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec"));
}

// Used for both the field list and the sum list, so the two name the same columns in the same
// order.
QStringList tEcrRptTecFs2600Dept::SumFields() {
  return {"GS Amount",     "GS Count",      "GS2 Count",    "Disc Amount",    "Disc Count",   "RTN Amount",
          "RTN Count",     "SCPN Amount",   "SCPN Count",   "Vd/Cor Amount",  "Vd/Cor Count", "Reg Neg Amount",
          "Reg Neg Count", "DP Amount",     "DP Count",     "Neg DP Amount",  "Neg DP Count", "GP Code",
          "GP GS Amount",  "GP GS Count",   "GP TL Amount", "GP TL Count",    "MGP Code",     "MGP GS Amount",
          "MGP GS Count",  "Mgptl Amount",  "Mgptl Count",  "Reset Amount",   "Reset Count"};
}

// The inherited setup runs first, then the department's own list. The call names tEcrRpt because
// the override without parameters hides the overload that takes a list; the next two setters do
// the same.
void tEcrRptTecFs2600Dept::SetSQLGroupList() {
  tEcrRptTecFs2600::SetSQLGroupList();
  tEcrRpt::SetSQLGroupList(QStringList{"Code", "Number", "Data Type"});
}

void tEcrRptTecFs2600Dept::SetSQLFieldsList() {
  tEcrRptTecFs2600::SetSQLFieldsList();
  tEcrRpt::SetSQLFieldsList(QStringList{"Number", "Code"} + SumFields() + QStringList{"Data Type"});
}

void tEcrRptTecFs2600Dept::SetSQLSumFieldsList() {
  tEcrRptTecFs2600::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList(SumFields());
}

TTableDef tEcrRptTecFs2600Dept::GetTableDef() const {
  return tEcrRptTecDept::DeptTableDef();
}

void tEcrRptTecFs2600Dept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Runs on through the report at 14 records a block: index 13 of block 1 gives 12, index 0 of
  // block 2 gives 13. A block of more than 14 records would share numbers with the next.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger((BlockNo() - 1) * 14 + index - 1);
  const auto at = [&block, pos](int offset) { return static_cast<int>(block[static_cast<size_t>(pos + offset)]); };
  for (const TDeptKind& kind : kKinds) {
    if (at(0) != kind.kind || (kind.atTwo >= 0 && at(2) != kind.atTwo) || (kind.atFour >= 0 && at(4) != kind.atFour))
      continue;
    // The three '3' kinds leave the byte at +4 untested because it holds their code in BCD: 0x12
    // gives 12.
    if (kind.codeField)
      table.FieldByName(QLatin1StringView(kind.codeField)).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    // AmtCntFromBuf takes its position by reference, so it gets a copy and pos stays at the start
    // of the record, where the note below also needs it.
    int itemPos = pos;
    AmtCntFromBuf(table, block, itemPos, QString::fromLatin1(kind.item), kind.flags, CntLen, AmtLen, kind.countDiv,
                  100);
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(kind.dataType);
    return;
  }
  // A row of no kind would hold nothing but its key, and a consolidation
  // would sum it as a row of nulls: the record is left out, and the read's
  // log says so.
  SkipRecord();
  AddReadNote(QStringLiteral("Department report block %1 holds a record of no known kind (%2); it is left out.")
                  .arg(BlockNo())
                  .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(block.data()) + pos, 5).toHex(' '))));
}

// --- media ---

int16_t tEcrRptTecFs2600Media::GetPrgRecSize() const {
  auto* self = const_cast<tEcrRptTecFs2600Media*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  // With 'D' first and 'S' fifth in the kind, the data counts as records of one byte, which
  // ProcessBlock joins again into one run.
  if (KindIs('D', 'S')) return 1;
  if (EndBlock()) return static_cast<int16_t>(std::max(0, DataLen()));
  return kShare;
}

// Goes together with GetPrgRecSize: one-byte records come up to 25 to a block, a share is a single
// record. Changing one without the other gives RecordCount a wrong expected length.
int16_t tEcrRptTecFs2600Media::GetMaxRecsInBlk() const {
  return KindIs('D', 'S') ? 25 : 1;
}

const TEcrOptionsDialogClass* tEcrRptTecFs2600Media::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecDailyX"));
}

TTableDef tEcrRptTecFs2600Media::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long);
  EcrRptTecFs2600::AddEntryColumns(def, MediaEntries());
  def.AddIndex("", {"Poll Id"});
  return def;
}

// Block 1 clears the buffer, block 2 fills bytes 0 to 223, block 3 bytes 224 to 447, and then the
// row is written. A third block that is refused or holds no record leaves the poll without a row.
void tEcrRptTecFs2600Media::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (!Accepted(block)) return;
  TakeKind(block);
  if (BlockNo() == 1) m_buffer.fill(0);
  // The end block brings nothing for the poll's row: no header step again.
  if (BlockNo() == 1) ProcessHeader(table, block);
  if (BlockNo() < 2 || !HeaderDone()) return;
  const int recSize = GetPrgRecSize();
  const int count = RecordCount(recSize, GetMaxRecsInBlk());
  if (count == 0) return;
  // The block's records are its bytes one after the other: they are taken
  // as one share, and the third block makes the poll's one row.
  m_recordSize = recSize * count;
  int pos = RecPos(recSize, 0);
  if (BlockNo() != 3) {
    ProcessRecord(table, block, pos, 0);
    return;
  }
  table.Append();
  try {
    ProcessRecord(table, block, pos, 0);
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
}

// The first 14 entries are read from block 2's share, the other 12 from bytes 224 to 415. Behind
// the data of a short block the buffer holds zeros, not bytes of an earlier poll.
void tEcrRptTecFs2600Media::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  CopyShare(m_buffer, kShare * (BlockNo() - 2), block, pos, m_recordSize, kShare);
  if (BlockNo() != 3) return;
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  int at = 0;
  for (const TEntry& e : MediaEntries()) EcrRptTecFs2600::ReadEntry(*this, table, m_buffer, at, e);
}
