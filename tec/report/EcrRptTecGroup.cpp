/*
 * Reads two reports made of 16-byte records, the group totals and the PLU-group totals, into one
 * row per record. In both, ProcessBlock prepares the state of the read and passes the block to the
 * base class, and ProcessRecord numbers the row and branches on the record's first byte. That byte
 * decides which columns are filled and which "Data Type" the printouts later select by. Names come
 * from program tables of the same model, found through OwnProgramTable at the first record and
 * kept until the next block 1.
 */
#include "tec/report/EcrRptTecGroup.h"

#include <algorithm>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/db/Table.h"
#include "tec/report/EcrRptTecDept.h"

TW_DEFINE_CLASS(tEcrRptTecGroup, tEcrRptTec)
TW_DEFINE_CLASS(tEcrRptTecPluGrp, tEcrRptTec)

TTable* OwnProgramTable(const tEcrRpt& rpt, const QString& className) {
  // The result is nullptr when the owner is not a tEcr, the class name is empty or the model has
  // no such program; callers then go on without names. The table stays the program's own, so the
  // caller must not delete it.
  const auto* model = dynamic_cast<const tEcr*>(rpt.Owner());
  tEcrPrg* prg = model && !className.isEmpty() ? model->FindPrgByClass(className) : nullptr;
  return prg ? &prg->OpenTable() : nullptr;
}

// --- group ---

int16_t tEcrRptTecGroup::GetPrgRecSize() const {
  // ProcessRecord passes CntLen and AmtLen on to AmtCntFromBuf, so they have to be set before the
  // first record. With the 5-byte lead they make up the record: 5 + 6 + 5 = 16.
  auto* self = const_cast<tEcrRptTecGroup*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return kRecSize;
}

const TEcrOptionsDialogClass* tEcrRptTecGroup::GetOptFrmClass() const {
  return TecRptOptionsDialog(TecRptOn1450(*this) ? QStringLiteral("TfmEcrRptOptTec1450")
                                 : QStringLiteral("TfmEcrRptOptTecX"));
}

// The call names tEcrRpt because the override without parameters hides the overload that takes a
// list. Grouping by "Data Type" as well keeps code 5 of type 0 apart from code 5 of type 1.
void tEcrRptTecGroup::SetSQLGroupList() {
  tEcrRptTec::SetSQLGroupList();
  tEcrRpt::SetSQLGroupList(QStringList{"GP Code", "Data Type"});
}

// These are the grouping columns plus the summed ones, so a column added to either of those lists
// belongs here too.
void tEcrRptTecGroup::SetSQLFieldsList() {
  tEcrRptTec::SetSQLFieldsList();
  tEcrRpt::SetSQLFieldsList(QStringList{"GP Code", "GP TL Amount", "GP GS Amount", "GP GS Count", "Data Type"});
}

void tEcrRptTecGroup::SetSQLSumFieldsList() {
  tEcrRptTec::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList(QStringList{"GP TL Amount", "GP GS Amount", "GP GS Count"});
}

// "Number" is in the key because group codes do not tell rows apart: a code can occur under two
// data types, and the total and register rows set none.
TTableDef tEcrRptTecGroup::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Description", TFieldType::Alpha, 16)
      .AddField("GP Code", TFieldType::Long)
      .AddField("GP TL Amount", TFieldType::Money)
      .AddField("GP TL Count", TFieldType::Number)
      .AddField("GP GS Amount", TFieldType::Money)
      .AddField("GP GS Count", TFieldType::Number)
      .AddField("Data Type", TFieldType::Long)
      .AddField("Reg Num", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number", "Description"});
  return def;
}

// 224 record bytes give 14 and 320 give 20. The division drops an incomplete record at the end,
// and a block shorter than its frame gives 0.
int16_t tEcrRptTecGroup::GetMaxRecsInBlk() const {
  return static_cast<int16_t>(std::max(0, (BlockLen() - kFrameBytes) / kRecSize));
}

void tEcrRptTecGroup::ProcessBlock(TTable& table, const TEcrBlock& block) {
  if (BlockNo() == 1) {
    // Block 1 starts a new read: table pointers of the read before are not used again, and the
    // numbering starts afresh.
    m_looked = false;
    m_lastNumber = 0;
  }
  // A block numbers its rows from where a full 14-record block would, or
  // after the last row of a longer block before it, so no number repeats.
  m_blockBase = std::max(kMaxRecs * (BlockNo() - 1), m_lastNumber);
  tEcrRptTec::ProcessBlock(table, block);
}

void tEcrRptTecGroup::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // Waiting for the first record means that a read without records opens no program table.
  if (!m_looked) {
    const QString model = TecRptModelName(*this);
    const bool fs2600 = model.contains(QLatin1StringView("2600"));
    m_minorTable = OwnProgramTable(
        *this, fs2600 ? QStringLiteral("tEcrPrgTecFs2600MinorGrp") : QStringLiteral("tEcrPrgTecMinorGrp"));
    // Models other than these two pass an empty class name, for which OwnProgramTable returns
    // nullptr.
    m_majorTable = OwnProgramTable(*this, model == QLatin1StringView("Ma1650") ? QStringLiteral("tEcrPrgTecMajorGrp")
                                          : fs2600 ? QStringLiteral("tEcrPrgTecFs2600MajorGrp")
                                                   : QString());
    m_looked = true;
  }
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Every row has its place, one of no known kind too, so that two such
  // rows never share a key.
  const int32_t number = m_blockBase + index + 1;
  m_lastNumber = std::max(m_lastNumber, number);
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(number);
  // The code is read back from the row, not passed in. Without a table or a matching entry, code 7
  // becomes "Minor Group 7". The cut at 16 is the width of the "Description" column.
  auto describe = [&table](TTable* names, const QString& fallback) {
    const TField& code = table.FieldByName(QStringLiteral("GP Code"));
    QString text = fallback + code.AsString();
    if (names && !code.IsNull() && names->Locate(QStringLiteral("Number"), code.AsInteger()))
      text = names->FieldByName(QStringLiteral("Name")).AsString();
    table.FieldByName(QStringLiteral("Description")).SetAsString(text.left(16));
  };
  // AmtCntFromBuf moves the position it is given, so it gets a copy and the caller's pos stays at
  // the start of the record.
  int itemPos = pos;
  switch (block[static_cast<size_t>(pos)]) {
    case '3':
      // A 0x02 at offset 2 gives type 0 and any other value type 1; the printout captions the two
      // differently.
      table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(block[static_cast<size_t>(pos + 2)] == 0x02 ? 0 : 1);
      // Has to come before describe, which takes the code from this column.
      table.FieldByName(QStringLiteral("GP Code")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
      describe(m_minorTable, QStringLiteral("Minor Group "));
      AmtCntFromBuf(table, block, itemPos, QStringLiteral("GP GS"), 0, CntLen, AmtLen, 100, 100);
      break;
    case '1':
      // These totals have columns of their own, so they do not enter the sums of the "GP GS"
      // columns.
      AmtCntFromBuf(table, block, itemPos, QStringLiteral("GP TL"), 0, CntLen, AmtLen, 100, 100);
      describe(m_majorTable, QStringLiteral("Major Group "));
      table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(2);
      break;
    case '6':
      // The number is in the record's last three bytes, offsets 13 to 15, where the other kinds
      // have the end of their count.
      table.FieldByName(QStringLiteral("Reg Num")).SetAsInteger(BcdNumFromBuf(block, pos + 13, 3, false));
      table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(3);
      break;
    // A record of another kind still gets its row, with just "Poll Id" and "Number" set here.
    default:
      break;
  }
}

// --- PLU group ---

int16_t tEcrRptTecPluGrp::GetPrgRecSize() const {
  auto* self = const_cast<tEcrRptTecPluGrp*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return kRecSize;
}

const TEcrOptionsDialogClass* tEcrRptTecPluGrp::GetOptFrmClass() const {
  return TecRptModelOptionsDialog(*this);
}

void tEcrRptTecPluGrp::SetSQLGroupList() {
  tEcrRptTec::SetSQLGroupList();
  tEcrRpt::SetSQLGroupList(QStringList{"Code", "Name", "Data Type"});
}

// "Grp Amt", "Grp Item" and "Reset Cnt" are absent from all three lists, so the query works on the
// single groups' figures and not on the register's own total.
void tEcrRptTecPluGrp::SetSQLFieldsList() {
  tEcrRptTec::SetSQLFieldsList();
  tEcrRpt::SetSQLFieldsList(QStringList{"Code", "Name", "Amount", "Item", "Data Type"});
}

void tEcrRptTecPluGrp::SetSQLSumFieldsList() {
  tEcrRptTec::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList(QStringList{"Amount", "Item"});
}

TTableDef tEcrRptTecPluGrp::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("Name", TFieldType::Alpha, 16)
      .AddField("Amount", TFieldType::Money)
      .AddField("Item", TFieldType::Number)
      .AddField("Grp Amt", TFieldType::Money)
      .AddField("Grp Item", TFieldType::Number)
      .AddField("Reset Cnt", TFieldType::Long)
      .AddField("Data Type", TFieldType::Short)
      .AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecPluGrp::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // Makes the first record of the new read look up the group table again.
  if (BlockNo() == 1) m_looked = false;
  tEcrRptTec::ProcessBlock(table, block);
}

void tEcrRptTecPluGrp::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  if (!m_looked) {
    m_groupTable = OwnProgramTable(*this, QStringLiteral("tEcrPrgTecPLUGrp"));
    m_looked = true;
  }
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // The fixed step of 14 cannot give a number twice, since GetMaxRecsInBlk limits a block to 14
  // records: block 2 starts at 15 and block 3 at 29. Raising that limit would need the running
  // base the group report uses.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(kMaxRecs * (BlockNo() - 1) + index + 1);
  switch (block[static_cast<size_t>(pos)]) {
    case '1':
      // The amount is at 5 to 10 and the count at 11 to 15. The register's total goes to the "Grp"
      // columns, so a sum over "Amount" does not count the sales twice.
      table.FieldByName(QStringLiteral("Grp Amt")).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
      table.FieldByName(QStringLiteral("Grp Item")).SetAsFloat(HundredthsFromBuf(block, pos + 11, 5));
      table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(0);
      break;
    case '6':
      table.FieldByName(QStringLiteral("Reset Cnt")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
      table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(1);
      break;
    // A code missing from the program table, or a model without that program, still gives a row,
    // named "Undefined". The name is cut to the column's 16 characters.
    case '3': {
      const int64_t code = BcdNumFromBuf(block, pos + 4, 1, false);
      table.FieldByName(QStringLiteral("Code")).SetAsInteger(code);
      QString name = QStringLiteral("Undefined");
      if (m_groupTable) {
        m_groupTable->SetIndexName(QString());
        if (m_groupTable->FindKey({QVariant::fromValue<qlonglong>(code)}))
          name = m_groupTable->FieldByName(QStringLiteral("Name")).AsString();
      }
      table.FieldByName(QStringLiteral("Name")).SetAsString(name.left(16));
      table.FieldByName(QStringLiteral("Amount")).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
      table.FieldByName(QStringLiteral("Item")).SetAsFloat(HundredthsFromBuf(block, pos + 11, 5));
      table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(2);
      break;
    }
    default:
      break;
  }
}
