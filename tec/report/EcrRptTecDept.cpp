/*
 * Turns the fixed-size records of a TEC department report into table rows and tells the
 * consolidation which columns to group and sum. ProcessRecord compares a few bytes of a record
 * with kKinds; the entry that fits names the columns to fill and the row's Data Type. Few kinds
 * have a code read from them, so CurrentCode carries the last one on to the records that follow,
 * which makes their order matter. ProcessRecord also relies on the field widths that GetPrgRecSize
 * sets.
 */
#include "tec/report/EcrRptTecDept.h"

#include "framework/EcrUnit.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrRptTecDept, tEcrRptTec)

const TEcrOptionsDialogClass* TecRptModelOptionsDialog(const tEcrRpt& rpt) {
  return TecRptOptionsDialog(TecRptOn1450(rpt) ? QStringLiteral("TfmEcrRptOptTec1450")
                                 : QStringLiteral("TfmEcrRptOptTec"));
}

namespace {

struct TDeptKind {
  char kind;   // byte +0
  // Byte +2 tells apart records that agree elsewhere: '1' with 'Q' at +4 is GP TL when this is
  // 0x02 and Mgptl when it is 0x01.
  int atTwo;   // byte +2, or -1 when not tested
  int atFour;  // byte +4, or -1 when not tested
  const char* item;
  int countDiv;
  uint8_t flags;
  // Stored as the row's Data Type. ProcessRecord branches on 0, 9 and 11 and the printout on 0, 3,
  // 7 and 8, so a number changed here has to change there too.
  int16_t dataType;
};

// Tried in this order; the tests exclude one another.
constexpr TDeptKind kKinds[] = {
    {'3', 0x03, -1, "GS", 100, 0, 0},      {'1', -1, 'R', "GS2", 1, kItemNoAmountColumn, 1},
    {'1', -1, 0x10, "Disc", 100, 0, 2},    {'1', -1, 'c', "Rtn", 100, 0, 3},
    {'1', -1, 'Z', "SCPN", 100, 0, 4},     {'1', -1, 'g', "VD/Cor", 1, 0, 5},
    {'1', -1, 'a', "Reg Neg", 100, 0, 6},  {'1', -1, 0x02, "DP", 100, 0, 7},
    {'1', -1, 0x0F, "Neg DP", 100, 0, 8},  {'3', 0x02, -1, "GP GS", 100, 0, 9},
    {'1', 0x02, 'Q', "GP TL", 100, 0, 10}, {'3', 0x01, -1, "MGP GS", 100, 0, 11},
    {'1', 0x01, 'Q', "Mgptl", 100, 0, 12}, {'6', -1, -1, "Reset", 1, 0, 13},
};

}  // namespace

// Sets the count and amount widths as a side effect, hence the cast in a const method;
// ProcessRecord passes both to AmtCntFromBuf.
int16_t tEcrRptTecDept::GetPrgRecSize() const {
  auto* self = const_cast<tEcrRptTecDept*>(this);
  self->CntLen = 5;
  self->AmtLen = 6;
  return kRecSize;
}

const TEcrOptionsDialogClass* tEcrRptTecDept::GetOptFrmClass() const {
  return TecRptModelOptionsDialog(*this);
}

QString tEcrRptTecDept::DeptProgramClass() const {
  const QString modelName = TecRptModelName(*this);
  if (modelName == QLatin1StringView("Ma1650")) return QStringLiteral("tEcrPrgTecMa1650Dept");
  if (modelName == QLatin1StringView("Ma1450")) return QStringLiteral("tEcrPrgTecMa1450Dept");
  if (modelName == QLatin1StringView("Fs1650")) return QStringLiteral("tEcrPrgTecFs1650Dept");
  // A model name not tested above ends here as well, so a new model takes its names from the
  // Fs1450 table until it gets a line of its own.
  return QStringLiteral("tEcrPrgTecFs1450Dept");
}

void tEcrRptTecDept::Present(bool print, int32_t pollId) {
  PresentWithNames(print, pollId, DeptProgramClass());
}

QStringList tEcrRptTecDept::SumFields() {
  // Spelled as the table's own columns: a name the table lacks is never summed.
  return {"GS Amount",      "GS Count",      "GS2 Count",     "Disc Amount",  "Disc Count",   "RTN Amount",
          "RTN Count",      "SCPN Amount",   "SCPN Count",    "Vd/Cor Amount", "Vd/Cor Count", "Reg Neg Amount",
          "Reg Neg Count",  "DP Amount",     "DP Count",      "Neg DP Amount", "Neg DP Count", "GP GS Amount",
          "GP GS Count",    "GP TL Amount",  "GP TL Count",   "MGP GS Amount", "MGP GS Count", "Mgptl Amount",
          "Mgptl Count",    "Reset Amount",  "Reset Count"};
}

void tEcrRptTecDept::SetSQLGroupList() {
  tEcrRptTec::SetSQLGroupList();
  // The qualified call reaches the overload that takes a list, which this class's override hides.
  // Grouping by Data Type as well as Code keeps a department's gross sales, return and total rows
  // apart, as the printout needs them.
  tEcrRpt::SetSQLGroupList(QStringList{"Code", "Data Type"});
}

void tEcrRptTecDept::SetSQLFieldsList() {
  tEcrRptTec::SetSQLFieldsList();
  // The group codes are no column of the consolidated rows: a group row
  // carries its group in "Code" (1000 and the group).
  tEcrRpt::SetSQLFieldsList(QStringList{"Code", "Data Type"} + SumFields());
}

void tEcrRptTecDept::SetSQLSumFieldsList() {
  tEcrRptTec::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList(SumFields());
}

TTableDef tEcrRptTecDept::DeptTableDef() {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long).AddField("Number", TFieldType::Long).AddField("Code", TFieldType::Long);
  def.AddField("GS Amount", TFieldType::Money).AddField("GS Count", TFieldType::Number);
  def.AddField("GS2 Count", TFieldType::Long);
  def.AddField("Disc Amount", TFieldType::Money).AddField("Disc Count", TFieldType::Long);
  for (const char* item : {"RTN", "SCPN"})
    def.AddField(QString::fromLatin1(item) + " Amount", TFieldType::Money)
        .AddField(QString::fromLatin1(item) + " Count", TFieldType::Number);
  def.AddField("Vd/Cor Amount", TFieldType::Money).AddField("Vd/Cor Count", TFieldType::Long);
  for (const char* item : {"Reg Neg", "DP", "Neg DP"})
    def.AddField(QString::fromLatin1(item) + " Amount", TFieldType::Money)
        .AddField(QString::fromLatin1(item) + " Count", TFieldType::Number);
  def.AddField("GP Code", TFieldType::Long);
  for (const char* item : {"GP GS", "GP TL"})
    def.AddField(QString::fromLatin1(item) + " Amount", TFieldType::Money)
        .AddField(QString::fromLatin1(item) + " Count", TFieldType::Number);
  def.AddField("MGP Code", TFieldType::Long);
  for (const char* item : {"MGP GS", "Mgptl"})
    def.AddField(QString::fromLatin1(item) + " Amount", TFieldType::Money)
        .AddField(QString::fromLatin1(item) + " Count", TFieldType::Number);
  def.AddField("Reset Amount", TFieldType::Long).AddField("Reset Count", TFieldType::Long);
  def.AddField("Data Type", TFieldType::Short);
  def.AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

TTableDef tEcrRptTecDept::GetTableDef() const {
  return DeptTableDef();
}

// From block 2 on CurrentCode is kept, so a total at the start of a block still gets the code of
// the department whose gross sales stood at the end of the block before.
void tEcrRptTecDept::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // Totals follow their department within one poll, never across two.
  if (BlockNo() == 1) CurrentCode = 0;
  tEcrRptTec::ProcessBlock(table, block);
}

// Fills one row from one record. A record that fits no kind leaves the loop with just Poll Id and
// Number set here, and its empty Data Type keeps it off the printout. Number runs on through the
// poll: index 3 in block 2 gives 14 * 1 + 3 - 1 = 16.
void tEcrRptTecDept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Every row gets its place, a record of no known kind too: two such rows
  // would otherwise share an empty key and the second would cost the poll.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(kMaxRecs * (BlockNo() - 1) + index - 1);
  const auto at = [&block, pos](int offset) { return static_cast<int>(block[static_cast<size_t>(pos + offset)]); };
  for (const TDeptKind& kind : kKinds) {
    if (at(0) != kind.kind || (kind.atTwo >= 0 && at(2) != kind.atTwo) || (kind.atFour >= 0 && at(4) != kind.atFour))
      continue;
    if (kind.dataType == 0) {
      // A gross sales record opens a department: code 5 read here becomes the Code of the return,
      // discount and total rows after it.
      CurrentCode = static_cast<double>(BcdNumFromBuf(block, pos + 4, 1, false));
    } else if (kind.dataType == 9) {
      // 1000 is added to the group below, so that group 5 becomes 1005 and does not merge with
      // department 5 when rows are grouped by Code.
      const int64_t group = BcdNumFromBuf(block, pos + 4, 1, false);
      table.FieldByName(QStringLiteral("GP Code")).SetAsInteger(group);
      CurrentCode = static_cast<double>(group + 1000);
    } else if (kind.dataType == 11) {
      table.FieldByName(QStringLiteral("MGP Code")).SetAsInteger(BcdNumFromBuf(block, pos + 4, 1, false));
    }
    // The position is handed over as a copy, so pos still marks the start of this record for the
    // caller.
    int itemPos = pos;
    AmtCntFromBuf(table, block, itemPos, QString::fromLatin1(kind.item), kind.flags, CntLen, AmtLen, kind.countDiv,
                  100);
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(kind.dataType);
    table.FieldByName(QStringLiteral("Code")).SetAsFloat(CurrentCode);
    return;
  }
}
