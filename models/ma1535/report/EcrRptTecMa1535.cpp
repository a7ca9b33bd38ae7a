/*
 * Turns the blocks of a Ma1535 report into table rows. A block first has its length checked; block
 * 1 of a read then adds the poll row, and after that a row is appended, or reopened for the second
 * half of a pair, filled by the report's ProcessRecord and posted. Amounts and counts are decoded
 * from packed BCD at fixed byte positions, divided by a fixed scale and rounded where the column
 * holds whole numbers. Names are not taken from the block but looked up in the owning model's
 * program tables and cached for one read. The poll row must exist before the first record, whose
 * key starts with the poll id.
 */
#include "models/ma1535/report/EcrRptTecMa1535.h"

#include <cmath>
#include <limits>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/ObjPerst.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

// The second argument repeats the direct base from the class declaration, so the two must be
// changed together. The common base is abstract because it leaves ProcessRecord to the reports.
TW_DEFINE_ABSTRACT_CLASS(tEcrRptTecMa1535, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecMa1535Dept, tEcrRptTecMa1535)
TW_DEFINE_CLASS(tEcrRptTecMa1535DeptAcc, tEcrRptTecMa1535Dept)
TW_DEFINE_CLASS(tEcrRptTecMa1535Hourly, tEcrRptTecMa1535)
TW_DEFINE_CLASS(tEcrRptTecMa1535InDrawer, tEcrRptTecMa1535)
TW_DEFINE_CLASS(tEcrRptTecMa1535PLU, tEcrRptTecMa1535)
TW_DEFINE_CLASS(tEcrRptTecMa1535PLUAcc, tEcrRptTecMa1535PLU)
TW_DEFINE_CLASS(tEcrRptTecMa1535PLUByGroup, tEcrRptTecMa1535PLU)
TW_DEFINE_CLASS(tEcrRptTecMa1535PLUClerkSales, tEcrRptTecMa1535)

namespace {

// Held unsigned so that the overflow test in BcdNumFromBuf compares and subtracts without mixing
// signed and unsigned values.
constexpr uint64_t kMa1535MaxInt64 = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());

// Stands in for a name that is missing or blank, and is cached like a found one.
const QString kUndefined = QStringLiteral("Undefined");
const QString kPollId = QStringLiteral("Poll Id");
// These class names are handed to FindPrgByClass as they stand, and their capitals differ (MA1535
// and Ma1535), so do not even them out.
const QString kDeptPrg = QStringLiteral("tEcrPrgTecMA1535Dept");
const QString kDeptGrpPrg = QStringLiteral("tEcrPrgTecMA1535DeptGrp");
const QString kPluPrg = QStringLiteral("tEcrPrgTecMa1535PLU");

// Comparing len with the space left, instead of adding pos and len, keeps the test free of
// overflow; pos is checked first, so the space left is at least 1.
void CheckMa1535Field(int pos, int len) {
  if (pos < 0 || pos >= kEcrBlockSize || len > kEcrBlockSize - pos) throw ERangeError();
}

// A PLU table: keyed on the code and the group, or on the group and the
// code; with the stock or (the accumulative table) without.
TTableDef PluTableDef(bool byGroup, bool stock) {
  // The choice of byGroup changes both the column order and the index order; stock must agree with
  // HasStock() of the report that uses the table, since ReadPluRecord writes that column only when
  // HasStock() is true.
  const QString code = QStringLiteral("PLU Code"), group = QStringLiteral("Group");
  TTableDef def;
  def.AddField(kPollId, TFieldType::Long);
  if (byGroup)
    def.AddField(group, TFieldType::Short).AddField(code, TFieldType::Number);
  else
    def.AddField(code, TFieldType::Number).AddField(group, TFieldType::Short);
  def.AddField(QStringLiteral("PLU Name"), TFieldType::Alpha, 18).AddField(QStringLiteral("Group Name"), TFieldType::Alpha, 18);
  for (int price = 1; price <= 3; ++price)
    def.AddField(QStringLiteral("Price%1 Total").arg(price), TFieldType::Number)
        .AddField(QStringLiteral("Price%1 Count").arg(price), TFieldType::Number);
  if (stock) def.AddField(QStringLiteral("Stock Count"), TFieldType::Number);
  // Poll, code and group together make the key, so the same PLU can appear in several polls, and
  // under two groups within one poll.
  def.AddIndex(QString(), byGroup ? QStringList{kPollId, group, code} : QStringList{kPollId, code, group});
  return def;
}

}  // namespace

// --- the base ---

int64_t tEcrRptTecMa1535::BcdNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len, bool isSigned) {
  CheckMa1535Field(pos, len);
  // The sign sits in the byte before the number, so a signed field cannot start at byte 0:
  // position -1 is refused here before it is read below.
  if (isSigned) CheckMa1535Field(pos - 1, 1);
  const uint8_t* b = buf.data() + pos;
  // Tested before any digit or sign is read. Taken as plain nibbles, FF FF would give 15 * 1111 =
  // 16665 instead.
  if (len == 2 && b[0] == 0xFF && b[1] == 0xFF) return 65535;
  uint64_t value = 0;
  const auto add = [&value, len, pos](unsigned digit) {
    // The limit is tested before multiplying, so value * 10 + digit cannot pass the int64 maximum.
    // Leading zeros do not count against it, which lets long fields with small numbers through.
    if (value > (kMa1535MaxInt64 - digit) / 10)
      throw EConvertError(
          QStringLiteral("The %1-byte number at position %2 is too large to be read.").arg(len).arg(pos));
    value = value * 10 + digit;
  };
  // Example: unsigned bytes 12 34 give 1234, while the same bytes in a signed field give 234,
  // because the leading 1 is dropped. A nibble above 9 carries over: 1A gives 1 * 10 + 10 = 20.
  for (int i = 0; i < len; ++i) {
    // Nibbles above 9 count at their value, as the register's own reading does.
    if (isSigned && i == 0 && b[0] >> 4 == 1) {
      add(b[0] & 0x0F);
      continue;
    }
    add(b[i] >> 4);
    add(b[i] & 0x0F);
  }
  // Only a low nibble of exactly 1 makes the number negative; the high nibble of that byte is
  // ignored. The value is at most the int64 maximum, so negating it cannot overflow.
  const bool negative = isSigned && (buf[static_cast<size_t>(pos - 1)] & 0x0F) == 1;
  const auto result = static_cast<int64_t>(value);
  return negative ? -result : result;
}

int64_t tEcrRptTecMa1535::BinNumFromBuf(const TEcrBlock& buf, int pos, uint8_t len) {
  CheckMa1535Field(pos, len);
  int64_t value = 0;
  for (int i = 0; i < len; ++i) {
    const uint8_t c = buf[static_cast<size_t>(pos + i)];
    // The test allows for the largest digit, 9, whatever the next character is, so it may refuse a
    // number at the very top of the range but never overflows.
    if (value > (std::numeric_limits<int64_t>::max() - 9) / 10)
      throw EConvertError(QStringLiteral("The %1 digits at position %2 are too many to be read.").arg(len).arg(pos));
    // A character that is no digit still takes up a place: "1A2" reads 102, not 12.
    value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return value;
}

const TEcrOptionsDialogClass* tEcrRptTecMa1535::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1535"));
}

// The decision hangs on the exact report name, not on the class. A paired report whose name is not
// in this list would append a second row for its even block instead of completing the first.
bool tEcrRptTecMa1535::PairedBlocks() const {
  const QString name = RptName();
  return name == QLatin1StringView("PLU") || name == QLatin1StringView("PLU By Group") ||
         name == QLatin1StringView("PLU (Accumulative)");
}

void tEcrRptTecMa1535::CheckBlockLength() const {
  // The link stores the whole packet; a shorter block would be read from
  // what an earlier block left in the buffer.
  if (BlockLen() < kDataBytes)
    throw ERecMismatch(QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(BlockLen()).arg(kDataBytes));
}

void tEcrRptTecMa1535::ReadRptFile(QFile& file) {
  // Emptied before the blocks are read, so names edited in the program tables since the last read
  // are picked up.
  m_names.clear();
  tEcrRptTec::ReadRptFile(file);
}

void tEcrRptTecMa1535::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // Comes before the header, so a short first block is refused without leaving a poll row behind.
  CheckBlockLength();
  if (BlockNo() == 1) ProcessHeader(table, block);
  // The even block edits the row the table still stands on, the one its odd block has just posted;
  // nothing searches for it by key. The cursor must therefore not be moved between the two blocks
  // of a pair.
  if (PairedBlocks() && BlockNo() % 2 == 0)
    table.Edit();
  else
    table.Append();
  // The row is already open for editing here, so a decoding error or a failed Post has to cancel
  // it before the error goes on to the caller; otherwise a half-filled record would stay pending.
  try {
    int pos = 0;
    ProcessRecord(table, block, pos, 0);
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
}

void tEcrRptTecMa1535::ProcessHeader(TTable& table, const TEcrBlock& block) {
  Q_UNUSED(table);
  Q_UNUSED(block);
  // The row must be added first: the code below only edits the one PollRow() returns.
  AddPoll();
  TTable& allPolls = PollRow();
  allPolls.Edit();
  try {
    // The time is this computer's clock while the block is processed, not a time sent by the
    // register.
    allPolls.FieldByName(QStringLiteral("Poll Date")).SetAsDateTime(QDateTime::currentDateTime());
    allPolls.FieldByName(QStringLiteral("Poll Type"))
        .SetAsString(GetIntOpt(RptOptMode) == 1 ? QStringLiteral("Z") : QStringLiteral("X"));
    allPolls.FieldByName(QStringLiteral("Polled Area")).SetAsString(QStringLiteral("AREA 1"));
    allPolls.Post();
  } catch (...) {
    allPolls.Cancel();
    throw;
  }
}

QString tEcrRptTecMa1535::LookUpName(const QString& prgClass, const QString& keyField, int64_t key,
                                     const QString& nameField) {
  // The slot holds the program class and the key but not the field names, so all calls for one
  // class must ask for the same name field; a second field would get the first one's cached text.
  const QString slot = prgClass + QLatin1Char('\n') + QString::number(key);
  const auto found = m_names.constFind(slot);
  if (found != m_names.constEnd()) return found.value();
  QString name;
  // An owner that is not a tEcr, or has no such program, leaves the name empty and so ends in
  // kUndefined rather than in an error.
  const auto* model = dynamic_cast<const tEcr*>(Owner());
  const tEcrPrg* prg = model ? model->FindPrgByClass(prgClass) : nullptr;
  // A table of its own cursor: an editor may stand on a row of the program's.
  if (prg && !prg->GetTableDef().fields.isEmpty()) {
    TDatabase& db = prg->Database();
    const QString stored = db.FindTable(prg->PrgTableName());
    if (!stored.isEmpty()) {
      // Table and column names cannot be bound as parameters, so they are quoted into the text;
      // only the key is bound. The first row found decides.
      TQuery query(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Key")
                           .arg(DbSql::Quote(nameField), DbSql::Quote(stored), DbSql::Quote(keyField)));
      query.BindValue(QStringLiteral("Key"), static_cast<qlonglong>(key));
      query.Open();
      if (!query.Eof()) name = query.Fields(0).AsString();
    }
  }
  // Trimming serves only the test for blanks: a stored name is returned with its spaces. Failed
  // lookups are cached too, so a missing name costs one query a read.
  if (name.trimmed().isEmpty()) name = kUndefined;
  m_names.insert(slot, name);
  return name;
}

void tEcrRptTecMa1535::SetValue(TTable& table, const QString& field, double value) {
  TField& f = table.FieldByName(field);
  // A plain cast would cut 2.99 down to 2. In the default rounding mode nearbyint takes halves to
  // the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  if (f.DataType() == TFieldType::Long || f.DataType() == TFieldType::Short)
    f.SetAsInteger(static_cast<qint64>(std::nearbyint(value)));
  else
    f.SetAsFloat(value);
}

// --- department ---

TTableDef tEcrRptTecMa1535Dept::GetTableDef() const {
  TTableDef def;
  def.AddField(kPollId, TFieldType::Long)
      .AddField(QStringLiteral("Dept Number"), TFieldType::Long)
      .AddField(QStringLiteral("Dept Name"), TFieldType::Alpha, 18)
      .AddField(QStringLiteral("Group Name"), TFieldType::Alpha, 18)
      .AddField(QStringLiteral("Total"), TFieldType::Number)
      .AddField(QStringLiteral("Count"), TFieldType::Long)
      .AddField(QStringLiteral("Qty"), TFieldType::Number)
      .AddField(QStringLiteral("Group"), TFieldType::Short)
      .AddIndex(QString(), {kPollId, QStringLiteral("Dept Number")});
  return def;
}

void tEcrRptTecMa1535Dept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  pos = 0;
  // The block carries no department number that is read here; the number is the block's place in
  // the report, so a lost block would shift all later departments.
  const int32_t dept = BlockNo();
  const int64_t group = BcdNumFromBuf(block, 35, 1, false);
  table.FieldByName(QStringLiteral("Dept Number")).SetAsInteger(dept);
  table.FieldByName(QStringLiteral("Dept Name"))
      .SetAsString(LookUpName(kDeptPrg, QStringLiteral("Dept Number"), dept, QStringLiteral("Dept Name")));
  table.FieldByName(QStringLiteral("Group Name"))
      .SetAsString(LookUpName(kDeptGrpPrg, QStringLiteral("Group Number"), group, QStringLiteral("Group Name")));
  table.FieldByName(kPollId).SetAsInteger(PollId());
  // Eight bytes hold 16 digits with the sign in byte 0: the digits 0000000000123450 over 10000
  // give 12.345.
  SetValue(table, QStringLiteral("Total"), Scaled(block, 1, 8, true, 10000));
  // The stored count has two decimals, which SetValue rounds away. FF FF reads 65535, so it
  // becomes 655.35 and is stored as 655.
  SetValue(table, QStringLiteral("Count"), Scaled(block, 16, 2, true, 100));
  SetValue(table, QStringLiteral("Qty"), Scaled(block, 19, 7, true, 1000));
  table.FieldByName(QStringLiteral("Group")).SetAsInteger(group);
}

void tEcrRptTecMa1535Dept::SetSQLGroupList() {
  tEcrRptTecMa1535::SetSQLGroupList();
  // The list version has to be called with its class name, because the version without arguments
  // declared in this class hides it.
  tEcrRpt::SetSQLGroupList({QStringLiteral("Dept Number"), QStringLiteral("Dept Name"), QStringLiteral("Group Name"),
                            QStringLiteral("Group")});
}

void tEcrRptTecMa1535Dept::SetSQLFieldsList() {
  tEcrRptTecMa1535::SetSQLFieldsList();
  // Holds the grouping columns and the summed columns together; a column added to the table for
  // consolidation needs a place here and in one of the other two lists.
  tEcrRpt::SetSQLFieldsList({QStringLiteral("Dept Number"), QStringLiteral("Dept Name"), QStringLiteral("Group Name"),
                             QStringLiteral("Total"), QStringLiteral("Count"), QStringLiteral("Qty"),
                             QStringLiteral("Group")});
}

void tEcrRptTecMa1535Dept::SetSQLSumFieldsList() {
  tEcrRptTecMa1535::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList({QStringLiteral("Total"), QStringLiteral("Count"), QStringLiteral("Qty")});
}

// --- hourly and in-drawer ---

TTableDef tEcrRptTecMa1535Hourly::GetTableDef() const {
  TTableDef def;
  def.AddField(kPollId, TFieldType::Long)
      .AddField(QStringLiteral("Hourly Id"), TFieldType::Long)
      .AddField(QStringLiteral("Total"), TFieldType::Number)
      .AddField(QStringLiteral("Count"), TFieldType::Long)
      .AddIndex(QString(), {kPollId, QStringLiteral("Hourly Id")});
  return def;
}

void tEcrRptTecMa1535Hourly::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  pos = 0;
  table.FieldByName(kPollId).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("Hourly Id")).SetAsInteger(BlockNo());
  SetValue(table, QStringLiteral("Total"), Scaled(block, 1, 8, true, 10000));
  // Read unsigned, unlike the department's count, so a leading 1 is an ordinary digit: 12 34 gives
  // 12.34, stored as 12, where the signed reading would give 2.34.
  SetValue(table, QStringLiteral("Count"), Scaled(block, 16, 2, false, 100));
}

TTableDef tEcrRptTecMa1535InDrawer::GetTableDef() const {
  TTableDef def;
  def.AddField(kPollId, TFieldType::Long)
      .AddField(QStringLiteral("InDrawer Id"), TFieldType::Long)
      .AddField(QStringLiteral("Total"), TFieldType::Number)
      .AddIndex(QString(), {kPollId, QStringLiteral("InDrawer Id")});
  return def;
}

void tEcrRptTecMa1535InDrawer::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  pos = 0;
  table.FieldByName(kPollId).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("InDrawer Id")).SetAsInteger(BlockNo());
  // The amount starts at byte 28, so its sign is in byte 27; the earlier bytes of the block are
  // not read.
  SetValue(table, QStringLiteral("Total"), Scaled(block, 28, 8, true, 10000));
}

// --- PLU ---

TTableDef tEcrRptTecMa1535PLU::GetTableDef() const {
  return PluTableDef(false, true);
}

TTableDef tEcrRptTecMa1535PLUAcc::GetTableDef() const {
  return PluTableDef(false, false);
}

TTableDef tEcrRptTecMa1535PLUByGroup::GetTableDef() const {
  return PluTableDef(true, true);
}

void tEcrRptTecMa1535PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  pos = 0;
  ReadPluRecord(table, block);
}

void tEcrRptTecMa1535PLU::ReadPluRecord(TTable& table, const TEcrBlock& block) {
  // The even block brings no key of its own. It fills only the second and third price into the row
  // ProcessBlock has reopened, and leaves before the key columns could be overwritten.
  if (BlockNo() % 2 == 0) {
    SetValue(table, QStringLiteral("Price2 Total"), Scaled(block, 1, 8, true, 10000));
    SetValue(table, QStringLiteral("Price3 Total"), Scaled(block, 10, 8, true, 10000));
    SetValue(table, QStringLiteral("Price2 Count"), Scaled(block, 19, 7, true, 1000));
    SetValue(table, QStringLiteral("Price3 Count"), Scaled(block, 28, 7, true, 1000));
    return;
  }
  // Example: bytes 12 34 56 78 90 12 34 give the code 12345678901234, and the short key, which
  // skips the first byte, is 345678901234.
  const int64_t code = BcdNumFromBuf(block, 11, 7, false);
  // The accumulative report knows its PLUs by their last 12 digits.
  const int64_t nameKey = ShortNameKey() ? BcdNumFromBuf(block, 12, 6, false) : code;
  const int64_t group = BcdNumFromBuf(block, 35, 1, false);
  table.FieldByName(kPollId).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("PLU Name"))
      .SetAsString(LookUpName(kPluPrg, QStringLiteral("PLU Code"), nameKey, QStringLiteral("PLU Name")));
  table.FieldByName(QStringLiteral("Group Name"))
      .SetAsString(LookUpName(kDeptGrpPrg, QStringLiteral("Group Number"), group, QStringLiteral("Group Name")));
  SetValue(table, QStringLiteral("Price1 Total"), Scaled(block, 1, 8, true, 10000));
  // The full code is stored even when the name was looked up by the short key. Seven bytes give at
  // most 14 digits, which a double holds exactly.
  table.FieldByName(QStringLiteral("PLU Code")).SetAsFloat(static_cast<double>(code));
  SetValue(table, QStringLiteral("Price1 Count"), Scaled(block, 19, 7, true, 1000));
  table.FieldByName(QStringLiteral("Group")).SetAsInteger(group);
  if (HasStock()) SetValue(table, QStringLiteral("Stock Count"), Scaled(block, 37, 7, true, 1000));
}

// --- PLU clerk sales ---

TTableDef tEcrRptTecMa1535PLUClerkSales::GetTableDef() const {
  TTableDef def;
  def.AddField(kPollId, TFieldType::Long)
      .AddField(QStringLiteral("Clerk Id"), TFieldType::Long)
      .AddField(QStringLiteral("PLU Id"), TFieldType::Long)
      .AddField(QStringLiteral("PLU Code"), TFieldType::Number)
      .AddField(QStringLiteral("PLU Total"), TFieldType::Number)
      .AddField(QStringLiteral("PLU Count"), TFieldType::Number)
      .AddIndex(QString(), {kPollId, QStringLiteral("Clerk Id"), QStringLiteral("PLU Id")});
  return def;
}

void tEcrRptTecMa1535PLUClerkSales::SetSQLGroupList() {
  tEcrRptTecMa1535::SetSQLGroupList();
  tEcrRpt::SetSQLGroupList({QStringLiteral("Clerk Id"), QStringLiteral("PLU Id"), QStringLiteral("PLU Code")});
}

void tEcrRptTecMa1535PLUClerkSales::SetSQLFieldsList() {
  tEcrRptTecMa1535::SetSQLFieldsList();
  tEcrRpt::SetSQLFieldsList({QStringLiteral("Clerk Id"), QStringLiteral("PLU Id"), QStringLiteral("PLU Code"),
                             QStringLiteral("PLU Total"), QStringLiteral("PLU Count")});
}

void tEcrRptTecMa1535PLUClerkSales::SetSQLSumFieldsList() {
  tEcrRptTecMa1535::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList({QStringLiteral("PLU Total"), QStringLiteral("PLU Count")});
}

void tEcrRptTecMa1535PLUClerkSales::ReadRptFile(QFile& file) {
  // Without this reset a second read with the same object would add no poll row and go on counting
  // from the last clerk.
  m_headerDone = false;
  m_clerkNo = 0;
  tEcrRptTecMa1535::ReadRptFile(file);
}

void tEcrRptTecMa1535PLUClerkSales::ProcessBlock(TTable& table, const TEcrBlock& block) {
  CheckBlockLength();
  // BlockNo() is 1 again for each new clerk, so the block number alone cannot tell the start of
  // the read; the flag keeps later clerks from adding further poll rows.
  if (!m_headerDone) {
    m_clerkNo = 1;
    if (BlockNo() == 1) ProcessHeader(table, block);
  }
  table.Append();
  try {
    int pos = 0;
    ProcessRecord(table, block, pos, 0);
    table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
  if (BlockNo() == kBlocksPerClerk) {
    // The next block is line 1 of the next clerk.
    m_blockNo = 0;
    ++m_clerkNo;
  }
  m_headerDone = true;
}

void tEcrRptTecMa1535PLUClerkSales::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  pos = 0;
  table.FieldByName(kPollId).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("Clerk Id")).SetAsInteger(m_clerkNo);
  // The line number, not the PLU code, completes the key, so a clerk may have the same code on two
  // lines.
  table.FieldByName(QStringLiteral("PLU Id")).SetAsInteger(BlockNo());
  SetValue(table, QStringLiteral("PLU Total"), Scaled(block, 1, 8, true, 10000));
  table.FieldByName(QStringLiteral("PLU Code")).SetAsFloat(static_cast<double>(BcdNumFromBuf(block, 11, 7, false)));
  SetValue(table, QStringLiteral("PLU Count"), Scaled(block, 19, 7, true, 1000));
}

void RegisterEcrRptTecMa1535() {
  static bool registered = false;
  // Repeated calls return here, so the classes are registered a single time.
  if (registered) return;
  registered = true;
  RegisterEcrRptTec();
  // The base is never stored.
  RegisterStreamableClass<tEcrRptTecMa1535Cashier>(ReadEcrRpt, WriteEcrRpt);
  // A report class that is to be stored needs its own line here; registering its base class does
  // not cover it.
  RegisterStreamableClass<tEcrRptTecMa1535CashierAcc>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535PLU>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535PLUAcc>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535PLUByGroup>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535PLUClerkSales>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535Dept>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535DeptAcc>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535Financial>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535FinancialAcc>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535Hourly>(ReadEcrRpt, WriteEcrRpt);
  RegisterStreamableClass<tEcrRptTecMa1535InDrawer>(ReadEcrRpt, WriteEcrRpt);
}
