/*
 * Turns a register's cashier blocks into table rows, each row built up over eight consecutive
 * blocks. ProcessBlock checks the block, lets ProcessHeader take the header and then uses
 * GroupPlace to open, fill or post the row; ProcessRecord does the reading, guided by the item
 * list for that place. The open row in the table is the state that ties the eight calls together,
 * so the blocks have to come in ascending order. kColumns shapes the table and the SQL lists,
 * while ItemsOf gives the order of the items in the blocks; the two are joined only by item name.
 */
#include "tec/report/EcrRptTecCashier.h"

#include "platform/db/Table.h"
#include "tec/report/EcrRptTecDept.h"

TW_DEFINE_CLASS(tEcrRptTecCashier, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecFS1650Cashier, tEcrRptTecCashier)

namespace {

// None leaves the column out altogether; the other values choose its field type through TypeOf.
enum class TCol { None, Money, Number, Long };

// One item with up to two columns named after it: GS yields GS Amount and GS Count, GST only GST
// Amount, and EX CUS only EX CUS Count.
struct TItemColumns {
  const char* item;
  TCol amount;
  TCol count;
};

// The item columns of the table, in table order.
constexpr TItemColumns kColumns[] = {
    {"GS", TCol::Money, TCol::Number},
    {"Prct1", TCol::Money, TCol::Long},
    {"Prct2", TCol::Money, TCol::Long},
    {"NS", TCol::Money, TCol::Number},
    {"GST", TCol::Money, TCol::None},
    {"Tax01", TCol::Money, TCol::None},
    {"Tax02", TCol::Money, TCol::None},
    {"Tax03", TCol::Money, TCol::None},
    {"Tax04", TCol::Money, TCol::None},
    {"Tax05", TCol::Money, TCol::None},
    {"NS tax", TCol::Money, TCol::Number},
    {"Chg Tip", TCol::Money, TCol::Long},
    {"Hash", TCol::Money, TCol::Number},
    {"Neg Hash", TCol::Money, TCol::Number},
    {"ST01", TCol::Money, TCol::Long},
    {"ST02", TCol::Money, TCol::Long},
    {"Vcpn", TCol::Money, TCol::Long},
    {"DolDisc", TCol::Money, TCol::Long},
    {"BR", TCol::Money, TCol::Long},
    {"Media", TCol::Money, TCol::Long},
    {"Cash", TCol::Money, TCol::Long},
    {"Check", TCol::Money, TCol::Long},
    {"Chg", TCol::Money, TCol::Long},
    {"Misc", TCol::Money, TCol::Long},
    {"CPN", TCol::Money, TCol::Long},
    {"Credit01", TCol::Money, TCol::Long},
    {"Credit02", TCol::Money, TCol::Long},
    {"Credit03", TCol::Money, TCol::Long},
    {"Credit04", TCol::Money, TCol::Long},
    {"FdStmp", TCol::Money, TCol::Long},
    {"RA", TCol::Money, TCol::Long},
    {"PO", TCol::Money, TCol::Long},
    {"Loan", TCol::Money, TCol::None},
    {"Pickup", TCol::Money, TCol::Long},
    {"Cash Id", TCol::Money, TCol::None},
    {"Check Id", TCol::Money, TCol::Long},
    {"Chg Id", TCol::Money, TCol::Long},
    {"Misc Id", TCol::Money, TCol::Long},
    {"CPN Id", TCol::Money, TCol::Long},
    {"Crdt Id01", TCol::Money, TCol::Long},
    {"Crdt Id02", TCol::Money, TCol::Long},
    {"Crdt Id03", TCol::Money, TCol::Long},
    {"Crdt Id04", TCol::Money, TCol::Long},
    {"FdStmp Id", TCol::Money, TCol::Long},
    {"FdStmp Chg", TCol::Money, TCol::Long},
    {"Tip Pd", TCol::Money, TCol::Long},
    {"EatIn", TCol::Money, TCol::Long},
    {"TakeOut", TCol::Money, TCol::Long},
    {"Corr", TCol::Money, TCol::Long},
    {"Void", TCol::Money, TCol::Long},
    {"Misc Vd", TCol::Money, TCol::Long},
    {"All Vd", TCol::Money, TCol::Long},
    {"Prct Itm01", TCol::Money, TCol::Long},
    {"Prct Itm02", TCol::Money, TCol::Long},
    {"Scpn", TCol::Money, TCol::Long},
    {"Rtn", TCol::Money, TCol::Long},
    {"DolDisc Itm", TCol::Money, TCol::Long},
    {"Neg DP", TCol::Money, TCol::Number},
    {"Neg Tax", TCol::Money, TCol::None},
    {"Neg Sales", TCol::Money, TCol::Long},
    {"Reg Minus", TCol::Money, TCol::Long},
    {"GST Tl", TCol::Money, TCol::None},
    {"Trf", TCol::Money, TCol::None},
    {"Trf Neg", TCol::Money, TCol::None},
    {"PB Tl", TCol::Money, TCol::Long},
    {"GST Txbl", TCol::Money, TCol::None},
    {"TXBL01", TCol::Money, TCol::None},
    {"TXBL02", TCol::Money, TCol::None},
    {"TXBL03", TCol::Money, TCol::None},
    {"TXBL04", TCol::Money, TCol::None},
    {"SI1", TCol::Money, TCol::Long},
    {"SI2", TCol::Money, TCol::Long},
    {"EX CUS", TCol::None, TCol::Long},
    {"EX01", TCol::Money, TCol::None},
    {"EX02", TCol::Money, TCol::None},
    {"EX03", TCol::Money, TCol::None},
    {"EX04", TCol::Money, TCol::None},
    {"Fs EX01", TCol::Money, TCol::None},
    {"Fs EX02", TCol::Money, TCol::None},
    {"Fs EX03", TCol::Money, TCol::None},
    {"Fs EX04", TCol::Money, TCol::None},
    {"Gst Ex", TCol::Money, TCol::None},
    {"Cur01", TCol::Money, TCol::Long},
    {"Cur02", TCol::Money, TCol::Long},
    {"Cur03", TCol::Money, TCol::Long},
    {"Cur04", TCol::Money, TCol::Long},
    {"Cur05", TCol::Money, TCol::Long},
    {"SP Round", TCol::Money, TCol::None},
    {"Combo", TCol::Money, TCol::None},
    {"NS Item/Cus", TCol::None, TCol::Number},
    {"NS wo Tax/Cus", TCol::Money, TCol::None},
    {"NS TL", TCol::None, TCol::Long},
    {"VL", TCol::None, TCol::Long},
    {"Tray", TCol::None, TCol::Long},
    {"Trf Tl", TCol::Money, TCol::None},
    {"Trf Gt", TCol::Money, TCol::None},
    {"Trf Neg Gt", TCol::Money, TCol::None},
    {"PB RA", TCol::Money, TCol::None},
    {"PB RO", TCol::Money, TCol::None},
    {"Reset", TCol::None, TCol::Long},
};

// How an item is read: 'A' amount only (flag 1), 'C' count only (flag 2), or
// both with the count divided by 1 or 100.
struct TItemRead {
  // Leads to the item's columns in kColumns; the spelling may differ in case, as with Txbl01 here
  // and TXBL01 there.
  const char* item;
  char kind;  // 'A', 'C' or 'B'
  // With 100 the last two digits of the count are decimals, so a raw 1234 becomes 12.34. The
  // counts kept in Number columns all use 100.
  int countDiv;
};

// By place in the cashier's group (index 0 the last block, 1 the first ...).
const std::vector<TItemRead>& ItemsOf(int place) {
  // The order inside each list is the order of the items in the record, so it can't be rearranged
  // freely. The sizes fit 16 bytes an item: 14 items make the 224 bytes of a middle record, and 12
  // items after the 32 bytes of code and names make the same 224 in the first. The array is built
  // on the first call and shared by the later ones.
  static const std::vector<TItemRead> groups[8] = {
      {{"PB RO", 'A', 1}, {"Reset", 'C', 1}},
      {{"GS", 'B', 100},
       {"Prct1", 'B', 1},
       {"Prct2", 'B', 1},
       {"NS", 'B', 100},
       {"GST", 'A', 1},
       {"Tax01", 'A', 1},
       {"Tax02", 'A', 1},
       {"Tax03", 'A', 1},
       {"Tax04", 'A', 1},
       {"Tax05", 'A', 1},
       {"NS tax", 'B', 100},
       {"Chg Tip", 'B', 1}},
      {{"Hash", 'B', 100},
       {"Neg Hash", 'B', 100},
       {"ST01", 'B', 1},
       {"ST02", 'B', 1},
       {"Vcpn", 'B', 1},
       {"DolDisc", 'B', 1},
       {"BR", 'B', 100},
       {"Media", 'B', 1},
       {"Cash", 'B', 1},
       {"Check", 'B', 1},
       {"Chg", 'B', 1},
       {"Misc", 'B', 1},
       {"CPN", 'B', 1},
       {"Credit01", 'B', 1}},
      {{"Credit02", 'B', 1},
       {"Credit03", 'B', 1},
       {"Credit04", 'B', 1},
       {"FdStmp", 'B', 1},
       {"RA", 'B', 1},
       {"PO", 'B', 1},
       {"Loan", 'A', 1},
       {"Pickup", 'B', 1},
       {"Cash Id", 'A', 1},
       {"Check Id", 'B', 1},
       {"Chg Id", 'B', 1},
       {"Misc Id", 'B', 1},
       {"CPN Id", 'B', 1},
       {"Crdt Id01", 'B', 1}},
      {{"Crdt Id02", 'B', 1},
       {"Crdt Id03", 'B', 1},
       {"Crdt Id04", 'B', 1},
       {"FdStmp Id", 'B', 1},
       {"FdStmp Chg", 'A', 1},
       {"Tip Pd", 'B', 1},
       {"EatIn", 'B', 1},
       {"TakeOut", 'B', 1},
       {"Corr", 'B', 1},
       {"Void", 'B', 1},
       {"Misc Vd", 'B', 1},
       {"All Vd", 'B', 1},
       {"Prct Itm01", 'A', 1},
       {"Prct Itm02", 'A', 1}},
      {{"DolDisc Itm", 'B', 1},
       {"Scpn", 'B', 100},
       {"Neg DP", 'B', 100},
       {"Rtn", 'B', 100},
       {"Neg Tax", 'A', 1},
       {"Neg Sales", 'B', 1},
       {"Reg Minus", 'B', 1},
       {"Trf", 'A', 1},
       {"Trf Neg", 'A', 1},
       {"PB Tl", 'B', 1},
       {"GST Txbl", 'A', 1},
       {"Txbl01", 'A', 1},
       {"Txbl02", 'A', 1},
       {"Txbl03", 'A', 1}},
      {{"Txbl04", 'A', 1},
       {"SI1", 'B', 1},
       {"SI2", 'B', 1},
       {"EX CUS", 'C', 1},
       {"GST Ex", 'A', 1},
       {"Ex01", 'A', 1},
       {"Ex02", 'A', 1},
       {"Ex03", 'A', 1},
       {"Ex04", 'A', 1},
       {"Fs EX01", 'A', 1},
       {"Fs EX02", 'A', 1},
       {"Fs EX03", 'A', 1},
       {"Fs EX04", 'A', 1},
       {"Cur01", 'B', 1}},
      {{"Cur02", 'B', 1},
       {"Cur03", 'B', 1},
       {"Cur04", 'B', 1},
       {"Cur05", 'B', 1},
       {"SP Round", 'A', 1},
       {"NS Item/Cus", 'C', 100},
       {"NS wo Tax/Cus", 'A', 1},
       {"NS TL", 'C', 1},
       {"VL", 'C', 1},
       {"Tray", 'C', 1},
       {"Trf Tl", 'A', 1},
       {"Trf Gt", 'A', 1},
       {"Trf Neg Gt", 'A', 1},
       {"PB RA", 'A', 1}},
  };
  // place has to be 0 to 7, which GroupPlace gives for block numbers from 1 up.
  return groups[place];
}

// Callers test for None first, as it would come out as Long here.
TFieldType TypeOf(TCol col) {
  return col == TCol::Money ? TFieldType::Money : col == TCol::Number ? TFieldType::Number : TFieldType::Long;
}

}  // namespace

// Builds the names with the same loop and suffixes as GetTableDef, so that the SQL lists name
// fields the table has. A changed suffix has to be changed in both.
QStringList tEcrRptTecCashier::ItemColumns() {
  QStringList names;
  for (const TItemColumns& c : kColumns) {
    if (c.amount != TCol::None) names << QString::fromLatin1(c.item) + QStringLiteral(" Amount");
    if (c.count != TCol::None) names << QString::fromLatin1(c.item) + QStringLiteral(" Count");
  }
  return names;
}

// Besides giving the size, sets the count and amount lengths that ProcessRecord hands to
// AmtCntFromBuf, so it has to run before a record is read; ProcessBlock sees to that. The
// const_cast is there because the inherited signature is const while the two lengths are members.
int16_t tEcrRptTecCashier::GetPrgRecSize() const {
  auto* self = const_cast<tEcrRptTecCashier*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  // Block 9 gives (9 - 1) % 8 = 0 and so the short last record; block 10 gives 1 and begins the
  // next cashier with 224 bytes.
  return GroupPlace() == 0 ? LastRecSize() : 224;
}

const TEcrOptionsDialogClass* tEcrRptTecCashier::GetOptFrmClass() const {
  return TecRptModelOptionsDialog(*this);
}

// Groups by the three columns that tell who the cashier is. They are the ones SetSQLSumFieldsList
// leaves out, so each column named in SetSQLFieldsList is either grouped or summed.
void tEcrRptTecCashier::SetSQLGroupList() {
  tEcrRptTec::SetSQLGroupList();
  tEcrRpt::SetSQLGroupList(QStringList{"Code", "Upper Name", "Lower Name"});
}

// A column added here also needs a place in the group list or the sum list, since a grouped SQL
// query takes no plain column that is in neither.
void tEcrRptTecCashier::SetSQLFieldsList() {
  tEcrRptTec::SetSQLFieldsList();
  tEcrRpt::SetSQLFieldsList(QStringList{"Code", "Upper Name", "Lower Name"} + ItemColumns());
}

void tEcrRptTecCashier::SetSQLSumFieldsList() {
  tEcrRptTec::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList(ItemColumns());
}

// Puts the key and name fields first, then the item columns in the order of kColumns. Each half of
// the name has 6 characters, the length ProcessRecord reads.
TTableDef tEcrRptTecCashier::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long).AddField("Number", TFieldType::Long).AddField("Code", TFieldType::Long);
  def.AddField("Upper Name", TFieldType::Alpha, 6).AddField("Lower Name", TFieldType::Alpha, 6);
  for (const TItemColumns& c : kColumns) {
    if (c.amount != TCol::None) def.AddField(QString::fromLatin1(c.item) + " Amount", TypeOf(c.amount));
    if (c.count != TCol::None) def.AddField(QString::fromLatin1(c.item) + " Count", TypeOf(c.count));
  }
  def.AddIndex("", {"Poll Id", "Number"});
  return def;
}

// Handles one block and leaves the row open in the table between calls: place 1 appends it, places
// 2 to 7 add to it and place 0 posts it. A block too short to have a byte 4, or with something
// other than '1' there, is passed over silently, while a length outside the frame and buffer
// limits throws.
void tEcrRptTecCashier::ProcessBlock(TTable& table, const TEcrBlock& block) {
  const int32_t length = BlockLen();
  if (length <= 4 || block[4] != '1') return;
  if (GetIntOpt(RptOptMode) == 1 && GetIntOpt(RptOptZReport) == 1) return;
  const int recSize = GetPrgRecSize();
  if (length < kFrameBytes || length > kEcrBlockSize)
    throw ERecMismatch(
        QStringLiteral("Block Size Mismatch, got: %1  expecting: %2").arg(length - kFrameBytes).arg(recSize));
  BlockMark = QString(QLatin1Char(static_cast<char>(block[12])));
  // Block 1 goes to ProcessHeader by its number, other blocks only when marked E. Block 1 then
  // ends at the next test, but a later E block goes on to its records once the header is done.
  if (BlockNo() == 1 || BlockMark == QLatin1StringView("E")) ProcessHeader(table, block);
  if (BlockNo() < 2 || !HeaderDone()) return;
  const int count = RecsInThisBlock(length - GetBlkExtraBytes(), recSize, GetMaxRecsInBlk());
  const int place = GroupPlace();
  // Either state means a row begun by an earlier block and not yet posted.
  const auto rowOpen = [&table] {
    return table.State() == TDataSetState::Insert || table.State() == TDataSetState::Append;
  };
  for (int i = 0; i < count; ++i) {
    if (place == 1) {
      // A cashier whose blocks did not all come is not stored half.
      if (rowOpen()) table.Cancel();
      table.Append();
    } else if (!rowOpen()) {
      // The first block of this cashier is missing: its other blocks have no row to go to.
      continue;
    }
    int pos = kRecStart + GetRecOffset() + i * recSize;
    try {
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      // Only the last block posts, after its own items PB RO and Reset are in; until then the row
      // just stays open.
      if (place == 0) table.Post();
    } catch (...) {
      // Drops the row whether the reading or the Post failed. With no row open, this cashier's
      // remaining blocks are skipped and the next block at place 1 starts afresh.
      table.Cancel();
      throw;
    }
  }
}

// Writes the items of one block into the row that ProcessBlock holds open. pos comes in at the
// start of the record; the item loop does not move it itself but relies on AmtCntFromBuf, which
// gets it to step from item to item.
void tEcrRptTecCashier::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Each block overwrites this, so the posted row keeps the value of its last block: 9 - 1 = 8 for
  // the first cashier, 17 - 1 = 16 for the second. Together with Poll Id it forms the table's
  // index and keeps the cashiers of one poll apart.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(BlockNo() - 1);
  const int place = GroupPlace();
  if (place == 1) {
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    QString name;
    StrFromBuf(block, pos + 5, 6, name);
    table.FieldByName(QStringLiteral("Upper Name")).SetAsString(name);
    StrFromBuf(block, pos + 21, 6, name);
    table.FieldByName(QStringLiteral("Lower Name")).SetAsString(name);
    // Steps over the 32 bytes of code and names so that pos stands on the GS item; the records at
    // other places begin with an item at once.
    pos += 32;
  }
  for (const TItemRead& item : ItemsOf(place)) {
    // Tells AmtCntFromBuf which column to leave alone: the count for 'A', the amount for 'C',
    // neither for 'B'.
    const uint8_t flags = item.kind == 'A' ? kItemNoCountColumn : item.kind == 'C' ? kItemNoAmountColumn : 0;
    AmtCntFromBuf(table, block, pos, QString::fromLatin1(item.item), flags, CntLen, AmtLen, item.countDiv, 100);
  }
}
