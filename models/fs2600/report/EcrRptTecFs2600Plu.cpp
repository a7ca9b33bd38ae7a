/*
 * Turns the blocks of the PLU, PLU group, stock, combo and check reports into table rows. The PLU
 * reader gathers several records into one row and handles appending and posting itself, and the
 * department variant adds a lookup in the PLU program table. The other readers only fill columns
 * and leave the rows to their base class. Price level, last combo code and name half are carried
 * from record to record, even across blocks, so blocks must arrive in order; block 1 resets all
 * three.
 */
#include "models/fs2600/report/EcrRptTecFs2600Plu.h"

#include "framework/EcrUnit.h"
#include "platform/db/Table.h"
#include "tec/report/EcrRptTecGroup.h"

TW_DEFINE_CLASS(tEcrRptTecFs2600PLU, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600PLUByDept, tEcrRptTecFs2600PLU)
TW_DEFINE_CLASS(tEcrRptTecFs2600PluGrp, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600PLUStck, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600ComboDtl, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600ComboHr, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600ComboTL, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600ChkwithSales, tEcrRptTecFs2600)
TW_DEFINE_CLASS(tEcrRptTecFs2600ChkwoSales, tEcrRptTecFs2600ChkwithSales)

namespace {

char Kind(const TEcrBlock& block, int pos) {
  return static_cast<char>(block[static_cast<size_t>(pos)]);
}

void SetNumber(TTable& table, int32_t number) {
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(number);
}

void AddPluLevels(TTableDef& def) {
  // The column names must match those that tEcrRptTecFs2600PLU::ProcessRecord() builds from
  // PriceLevelNo. They run from "GS Amt1" and "GS Item1" to "GS Amt5" and "GS Item5"; a level
  // outside 1 to 5 has no column.
  for (int n = 1; n <= 5; ++n)
    def.AddField(QStringLiteral("GS Amt%1").arg(n), TFieldType::Money)
        .AddField(QStringLiteral("GS Item%1").arg(n), TFieldType::Number);
}

}  // namespace

// --- PLU ---

const TEcrOptionsDialogClass* tEcrRptTecFs2600PLU::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecPLU"));
}

TTableDef tEcrRptTecFs2600PLU::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("LinkDp", TFieldType::Long);
  AddPluLevels(def);
  def.AddIndex("", {"Poll Id", "Number", "Code", "LinkDp"});
  return def;
}

void tEcrRptTecFs2600PLU::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // Reset before TakeDataBlock(), so that it happens even when block 1 is not taken as data.
  if (BlockNo() == 1) PriceLevelNo = 0;
  if (!TakeDataBlock(table, block)) return;
  const int count = RecordCount(16, GetMaxRecsInBlk());
  try {
    for (int i = 0; i < count; ++i) {
      int pos = RecPos(16, i);
      const char kind = Kind(block, pos);
      // The first record of block 2 starts the poll's first row whatever its kind. A row still
      // open at this point is left over and is dropped, not posted.
      if (BlockNo() == 2 && i == 0) {
        if (Editing(table)) table.Cancel();
        table.Append();
      } else if (kind == '4') {
        // A new PLU ends the row before it, which may have stayed open across a block boundary
        // when no '6' record closed it.
        if (Editing(table)) table.Post();
        table.Append();
        PriceLevelNo = 0;
      } else if (kind == '6' && PriceLevelNo == -1) {
        // A further end record takes the last PLU's row up again.
        if (table.Locate(QStringList{"Poll Id", "Number"}, {PollId(), m_lastPosted})) table.Edit();
        PriceLevelNo = 0;
      }
      ProcessRecord(table, block, pos, static_cast<int16_t>(i));
      // Counting after the decode makes the '4' record level 0 and the '1' records behind it
      // levels 1, 2 and so on. For '4', '1', '1' the sales land in "GS Amt1" and "GS Amt2".
      ++PriceLevelNo;
      if (kind == '6') {
        // The number is read while the row is still open, as it is the key by which a further '6'
        // finds the row again. Each such '6' renumbers the row, so the remembered value has to
        // follow.
        m_lastPosted = table.FieldByName(QStringLiteral("Number")).AsInteger();
        table.Post();
        // -1 says that the last row is posted; it is what lets the next '6' reopen that row
        // instead of writing to none.
        PriceLevelNo = -1;
      }
    }
  } catch (...) {
    // Drops the half-filled row before the error is passed on, so that a later block does not
    // carry on with it.
    if (Editing(table)) table.Cancel();
    throw;
  }
}

void tEcrRptTecFs2600PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // Written for every record, so a row ends up with the number of its last one: '4', '1', '6' at
  // the start of block 2 write 1, 2 and 3, and the row is posted as 3.
  SetNumber(table, (BlockNo() - 2) * 14 + index + 1);
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  const char kind = Kind(block, pos);
  if (kind == '4') {
    // Kind '4' names the PLU: its department link is one BCD byte at +4, its code the last seven
    // bytes of the record.
    table.FieldByName(QStringLiteral("LinkDp")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(BcdNumFromBuf(block, pos + 9, 7, false));
  } else if (kind == '1') {
    // Kind '1' has the sales of one price level. The level is not in the record but comes from the
    // count kept by ProcessBlock(), so a lost or repeated record would shift the levels after it.
    table.FieldByName(QStringLiteral("GS Amt%1").arg(PriceLevelNo)).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
    table.FieldByName(QStringLiteral("GS Item%1").arg(PriceLevelNo))
        .SetAsFloat(HundredthsFromBuf(block, pos + 11, 5));
  }
}

// --- PLU by department ---

TTableDef tEcrRptTecFs2600PLUByDept::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Department", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("LinkDp", TFieldType::Long);
  AddPluLevels(def);
  def.AddIndex("", {"Poll Id", "Number", "Department", "Code"});
  // The printout's order: a poll's rows department by department.
  def.AddIndex(QString::fromLatin1(kByDepartment), {"Poll Id", "Department", "Number", "Code"});
  return def;
}

void tEcrRptTecFs2600PLUByDept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // The PLU table is looked up once per reader. m_looked keeps "none found" apart from "not yet
  // asked", so a model without the table does not repeat the search for each record.
  if (!m_looked) {
    m_pluTable = OwnProgramTable(*this, QStringLiteral("tEcrPrgTecFs2600PLU"));
    m_looked = true;
  }
  // The base class goes first because it writes "Code", which the lookup below reads back.
  tEcrRptTecFs2600PLU::ProcessRecord(table, block, pos, index);
  // Only a '4' record brings a code; the others belong to the same row, whose department is
  // already set.
  if (Kind(block, pos) != '4') return;
  // A PLU the table does not know, or a model without a PLU table, gives department 0.
  int64_t department = 0;
  if (m_pluTable && m_pluTable->Active()) {
    m_pluTable->SetIndexName(QString());
    if (m_pluTable->FindKey({table.FieldByName(QStringLiteral("Code")).AsString()})) {
      const TField& link = m_pluTable->FieldByName(QStringLiteral("Link Dept"));
      // A PLU whose link is null keeps department 0, like one that is not found.
      if (!link.IsNull()) department = link.AsLargeInt();
    }
  }
  table.FieldByName(QStringLiteral("Department")).SetAsInteger(department);
}

// --- PLU group ---

int16_t tEcrRptTecFs2600PluGrp::GetPrgRecSize() const {
  // The lengths set here are what ProcessRecord() passes to AmtCntFromBuf(), so the record size
  // must be asked for before the first record is decoded. The method is const, hence the cast.
  auto* self = const_cast<tEcrRptTecFs2600PluGrp*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return 16;
}

const TEcrOptionsDialogClass* tEcrRptTecFs2600PluGrp::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec"));
}

void tEcrRptTecFs2600PluGrp::SetSQLGroupList() {
  // Each selected column is either grouped here or summed in SetSQLSumFieldsList(); a new one has
  // to be added to the field list and to one of these.
  tEcrRpt::SetSQLGroupList(QStringList{"Number", "Code", "Data Type"});
}

void tEcrRptTecFs2600PluGrp::SetSQLFieldsList() {
  tEcrRpt::SetSQLFieldsList(
      QStringList{"Number", "Code", "Data Type", "GS Amount", "GS Count", "Grp Tl Amount", "Grp Tl Count"});
}

void tEcrRptTecFs2600PluGrp::SetSQLSumFieldsList() {
  tEcrRpt::SetSQLSumFieldsList(QStringList{"GS Amount", "GS Count", "Grp Tl Amount", "Grp Tl Count"});
}

TTableDef tEcrRptTecFs2600PluGrp::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("GS Amount", TFieldType::Money)
      .AddField("GS Count", TFieldType::Number)
      .AddField("Grp Tl Amount", TFieldType::Money)
      .AddField("Grp Tl Count", TFieldType::Number)
      .AddField("Data Type", TFieldType::Short)
      .AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecFs2600PluGrp::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Each block starts 14 above the one before, so numbers stay distinct as long as a block has no
  // more than 14 records.
  SetNumber(table, (BlockNo() - 2) * 14 + index - 1);
  const char kind = Kind(block, pos);
  int at = pos;
  // A '3' record is one group with its code, a '1' record the total over the groups, which goes
  // into columns of its own and leaves "Code" unset. Other kinds keep only their place and type 2.
  if (kind == '3') {
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    AmtCntFromBuf(table, block, at, QStringLiteral("GS"), 0, CntLen, AmtLen, 100, 100);
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(0);
  } else if (kind == '1') {
    AmtCntFromBuf(table, block, at, QStringLiteral("Grp Tl"), 0, CntLen, AmtLen, 100, 100);
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(1);
  } else {
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(2);
  }
}

// --- PLU stock ---

const TEcrOptionsDialogClass* tEcrRptTecFs2600PLUStck::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecDaily"));
}

TTableDef tEcrRptTecFs2600PLUStck::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("Stock Qty", TFieldType::Long)
      .AddField("Reg No", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Code"});
  return def;
}

void tEcrRptTecFs2600PLUStck::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Stock records have no kind byte: the code starts at the record's first byte and takes six, and
  // the quantity follows in the next five. The row has no number, so the code tells it apart
  // within the poll.
  table.FieldByName(QStringLiteral("Code")).SetAsInteger(BcdNumFromBuf(block, pos, 6, true));
  table.FieldByName(QStringLiteral("Stock Qty")).SetAsInteger(BcdNumFromBuf(block, pos + 6, 5, true));
}

// --- combo detail ---

int16_t tEcrRptTecFs2600ComboDtl::GetPrgRecSize() const {
  // Sets the count and amount lengths for ProcessRecord() as a side effect, as the PLU group
  // reader does.
  auto* self = const_cast<tEcrRptTecFs2600ComboDtl*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return 16;
}

const TEcrOptionsDialogClass* tEcrRptTecFs2600ComboDtl::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecDaily"));
}

TTableDef tEcrRptTecFs2600ComboDtl::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("Detail Amount", TFieldType::Money)
      .AddField("Detail Count", TFieldType::Long)
      .AddField("Detail Disc Amount", TFieldType::Money)
      .AddField("Data Type", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecFs2600ComboDtl::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // A poll's discount before its first combo belongs to no combo of another poll.
  if (BlockNo() == 1) LastComboCode = 0;
  tEcrRptTecFs2600::ProcessBlock(table, block);
}

void tEcrRptTecFs2600ComboDtl::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  SetNumber(table, 14 * (BlockNo() - 2) + index - 1);
  const char kind = Kind(block, pos);
  int at = pos;
  if (kind == '3') {
    // Remembered because the '1' record with the discount has no code of its own. A '3' with code
    // 7 and the '1' after it both give rows with code 7, even when a block ends between them.
    LastComboCode = static_cast<double>(BcdNumFromBuf(block, pos + 4, 1, false));
    AmtCntFromBuf(table, block, at, QStringLiteral("Detail"), 0, CntLen, AmtLen, 1, 100);
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(0);
    // Sales and discount come in separate rows. Each sets the other's columns to 0, so that none
    // of the money and count columns is left null.
    table.FieldByName(QStringLiteral("Detail Disc Amount")).SetAsFloat(0);
  } else if (kind == '1') {
    // The table has a "Detail Disc Amount" but no count beside it, so kItemNoCountColumn is passed
    // where the sales pass 0.
    AmtCntFromBuf(table, block, at, QStringLiteral("Detail Disc"), kItemNoCountColumn, CntLen, AmtLen, 1, 100);
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(0);
    table.FieldByName(QStringLiteral("Detail Amount")).SetAsFloat(0);
    table.FieldByName(QStringLiteral("Detail Count")).SetAsInteger(0);
  }
  // Written for every kind of record; before the first combo of a poll the code is 0.
  table.FieldByName(QStringLiteral("Code")).SetAsFloat(LastComboCode);
}

// --- combo hourly ---

const TEcrOptionsDialogClass* tEcrRptTecFs2600ComboHr::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec"));
}

TTableDef tEcrRptTecFs2600ComboHr::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Hour", TFieldType::Time)
      .AddField("Amount", TFieldType::Long)
      .AddField("Counter", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

void tEcrRptTecFs2600ComboHr::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // The step is 13 here, not 14: with indexes from 0, block 2 gives 1 to 13 and block 3 goes on at
  // 14 without a gap.
  SetNumber(table, 13 * (BlockNo() - 2) + index + 1);
  if (index == 0) table.FieldByName(QStringLiteral("Hour")).SetAsTime(TimeFromBuf(block, pos + 3, 2));
  // The amount goes into a Long column undivided, so it stays in the register's units.
  table.FieldByName(QStringLiteral("Amount")).SetAsInteger(BcdNumFromBuf(block, pos + 6, 5, true));
  table.FieldByName(QStringLiteral("Counter")).SetAsInteger(BcdNumFromBuf(block, pos + 12, 4, true));
}

// --- combo total ---

const TEcrOptionsDialogClass* tEcrRptTecFs2600ComboTL::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec"));
}

TTableDef tEcrRptTecFs2600ComboTL::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Amount", TFieldType::Money)
      .AddField("Counter", TFieldType::Long)
      .AddField("Combo Disc", TFieldType::Money)
      .AddField("Reg No", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

void tEcrRptTecFs2600ComboTL::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Every record has its place, one of no known kind too, so no two rows share a key.
  SetNumber(table, (BlockNo() - 1) * 14 + index - 1);
  const char kind = Kind(block, pos);
  // Two sorts of '1' record differ only in the byte at +4: 'Q' brings the total's amount and
  // count, 'R' the discount, of which only the amount is read.
  const char sub = Kind(block, pos + 4);
  // The register's units, as they come.
  if (kind == '1' && sub == 'Q') {
    table.FieldByName(QStringLiteral("Amount")).SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 5, 6, true)));
    table.FieldByName(QStringLiteral("Counter")).SetAsInteger(BcdNumFromBuf(block, pos + 11, 5, true));
  } else if (kind == '1' && sub == 'R') {
    table.FieldByName(QStringLiteral("Combo Disc"))
        .SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 5, 6, true)));
  } else if (kind == '6') {
    // Three BCD bytes, so up to six digits. The money columns stay unset in this row.
    table.FieldByName(QStringLiteral("Reg No")).SetAsInteger(BcdNumFromBuf(block, pos + 13, 3, true));
  }
}

// --- check track ---

const TEcrOptionsDialogClass* tEcrRptTecFs2600ChkwithSales::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTecDaily"));
}

TTableDef tEcrRptTecFs2600ChkwithSales::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("Upper Name", TFieldType::Alpha, 6)
      .AddField("Lower Name", TFieldType::Alpha, 6)
      .AddField("GS", TFieldType::Money)
      .AddField("Reset Ctr", TFieldType::Long)
      .AddField("Data Type", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

TTableDef tEcrRptTecFs2600ChkwoSales::GetTableDef() const {
  TTableDef def;
  // This layout has no "Reset Ctr", so the shared ProcessRecord() may write that column only
  // behind its WithReset() test.
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("Upper Name", TFieldType::Alpha, 6)
      .AddField("Lower Name", TFieldType::Alpha, 6)
      .AddField("GS", TFieldType::Money)
      .AddField("Data Type", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

void tEcrRptTecFs2600ChkwithSales::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // A poll that ended after an upper half would otherwise make the next one start with a lower
  // half. Later blocks must not reset it, as the two halves of a name can fall on either side of a
  // block boundary.
  if (BlockNo() == 1) m_lowerHalf = false;
  tEcrRptTecFs2600::ProcessBlock(table, block);
}

void tEcrRptTecFs2600ChkwithSales::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Every record has its place, one of no known kind too, so no two rows share a key.
  SetNumber(table, (BlockNo() - 1) * 14 + index - 1);
  const char kind = Kind(block, pos);
  if (kind == '5') {
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    QString half;
    // Six characters, the width of both name columns; a wider half needs both table layouts
    // changed.
    StrFromBuf(block, pos + 5, 6, half);
    table.FieldByName(m_lowerHalf ? QStringLiteral("Lower Name") : QStringLiteral("Upper Name")).SetAsString(half);
    // Only '5' records turn the half over, so sales or reset records in between do not upset the
    // order: the first '5' is an upper half, the second a lower, the third an upper again.
    m_lowerHalf = !m_lowerHalf;
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(0);
  } else if (kind == '1') {
    // Stored without dividing by 100, unlike the PLU and group amounts.
    table.FieldByName(QStringLiteral("GS")).SetAsFloat(static_cast<double>(BcdNumFromBuf(block, pos + 6, 5, true)));
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(1);
  } else if (kind == '6' && WithReset()) {
    // Without WithReset() a '6' record is treated like an unknown kind and sets only the poll and
    // its number, with no "Data Type".
    table.FieldByName(QStringLiteral("Reset Ctr")).SetAsInteger(BcdNumFromBuf(block, pos + 9, 2, true));
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(2);
  }
}
