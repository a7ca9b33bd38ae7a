// The 1350 reports whose data blocks hold 16-byte records (department,
// hourly, PLU and PLU by department) or one media record.

#include "framework/EcrUnit.h"
#include "models/tec1350/report/EcrRptTec1350.h"
#include "models/tec1350/report/EcrRptTec1350DeptQr.h"
#include "platform/db/Table.h"

// The second name in each line is the base class. The by-department report derives from the PLU
// report, which is where it gets its marker handling and the writing of keys and totals.
TW_DEFINE_CLASS(tEcrRptTec1350Dept, tEcrRptTec1350)
TW_DEFINE_CLASS(tEcrRptTec1350Hourly, tEcrRptTec1350)
TW_DEFINE_CLASS(tEcrRptTec1350Media, tEcrRptTec1350)
TW_DEFINE_CLASS(tEcrRptTec1350PLU, tEcrRptTec1350)
TW_DEFINE_CLASS(tEcrRptTec1350PLUByDept, tEcrRptTec1350PLU)

namespace {

// Records a data block of the marker reports holds; their rows are numbered by it.
constexpr int kRecordsPerBlock = 14;

uint8_t At(const TEcrBlock& block, int pos) {
  return block[static_cast<size_t>(pos)];
}

}  // namespace

// --- department ---

void tEcrRptTec1350Dept::ResetMarkers() {
  // Section, code and pending value carry over from record to record, so they must be cleared
  // before another replay begins. Section 0 matches none of the section rules.
  Section = 0;
  CurrentCode = 0;
  Pending = 0;
}

void tEcrRptTec1350Dept::SetSQLGroupList() {
  // The same code can occur in all three sections, so the data type is part of the group; by code
  // alone their figures would be summed together.
  tEcrRpt::SetSQLGroupList(QStringList{"Data Type", "Code"});
}

void tEcrRptTec1350Dept::SetSQLFieldsList() {
  tEcrRpt::SetSQLFieldsList(QStringList{"Code", "GS Count", "DP Amount", "DP Count", "Data Type"});
}

void tEcrRptTec1350Dept::SetSQLSumFieldsList() {
  tEcrRpt::SetSQLSumFieldsList(QStringList{"GS Count", "DP Amount", "DP Count"});
}

TTableDef tEcrRptTec1350Dept::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("GS Count", TFieldType::Long)
      .AddField("DP Amount", TFieldType::Money)
      .AddField("DP Count", TFieldType::Long)
      .AddField("Data Type", TFieldType::Alpha, 6)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

// Works as a small state machine. A marker record of kind '4' chooses section 1, 2 or 3 and the
// code, and the '1' records after it are read by that section's layout. Marker records and those
// that only fill Pending get data type "0", while rows with figures get "1", "2" or "3". A record
// that fits no rule sets only the key fields.
void tEcrRptTec1350Dept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // BlockNo() 2 and index 3 give 14 * 1 + 3 - 1 = 16, so the numbers run on from block to block.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(kRecordsPerBlock * (BlockNo() - 1) + index - 1);
  const uint8_t kind = At(block, pos);
  const uint8_t second = At(block, pos + 1);
  const uint8_t third = At(block, pos + 2);
  const uint8_t fifth = At(block, pos + 4);
  auto dataType = [&table](const char* type) {
    table.FieldByName(QStringLiteral("Data Type")).SetAsString(QString::fromLatin1(type));
  };
  auto marker = [&](int section) {
    Section = section;
    CurrentCode = BcdNumFromBuf(block, pos + 4, 1, false);
    dataType("0");
  };
  // The rules in this order; the first that matches applies.
  if (kind == '4' && third == 0x03) {
    marker(1);
  } else if (kind == '1' && second == 0xFE) {
    // The customer count of the department that follows, in any section.
    Pending = BcdNumFromBuf(block, pos + 12, 4, true);
    dataType("0");
  } else if (kind == '1' && Section == 1) {
    // The 0xFE test above has to come first: in section 1 such a record would otherwise be taken
    // for figures.
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(CurrentCode);
    table.FieldByName(QStringLiteral("GS Count")).SetAsInteger(Pending);
    table.FieldByName(QStringLiteral("DP Amount")).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
    table.FieldByName(QStringLiteral("DP Count")).SetAsFloat(HundredthsFromBuf(block, pos + 11, 5));
    dataType("1");
  } else if (kind == '4' && third == 0x02) {
    marker(2);
  } else if (kind == '1' && Section == 2) {
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(CurrentCode);
    table.FieldByName(QStringLiteral("DP Amount")).SetAsFloat(HundredthsFromBuf(block, pos + 6, 5));
    table.FieldByName(QStringLiteral("DP Count")).SetAsFloat(HundredthsFromBuf(block, pos + 11, 5));
    dataType("2");
  } else if (kind == '4' && third == 0x70) {
    marker(3);
  } else if (kind == '1' && Section == 3 && fifth == 0x8D) {
    // Section 3 spreads one code over two records: 0x8D brings the amount, held in Pending, and
    // 0x8E the count, and only the second fills in code and figures. Section 1 uses Pending for
    // the customer count, so its meaning depends on the section.
    Pending = BcdNumFromBuf(block, pos + 6, 5, true);
    dataType("0");
  } else if (kind == '1' && Section == 3 && fifth == 0x8E) {
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(CurrentCode);
    // The third section's amount is kept as the register counts it.
    table.FieldByName(QStringLiteral("DP Amount")).SetAsFloat(static_cast<double>(Pending));
    table.FieldByName(QStringLiteral("DP Count")).SetAsFloat(HundredthsFromBuf(block, pos + 11, 5));
    dataType("3");
  }
}

void tEcrRptTec1350Dept::Present(bool print, int32_t pollId) {
  PresentWith(print, pollId, [this](TEcrPrintout& printout) {
    auto* qr = dynamic_cast<TQrEcrRptTec1350Dept*>(&printout);
    if (!qr) return;
    // Cursors of their own: the lookups leave the programs' tables where they are.
    auto open = [](TTable* program, std::unique_ptr<TTable>& names) {
      // Without the program's table no cursor is made, and the printout's pointer stays as it was.
      if (!program) return;
      names = std::make_unique<TTable>(*program->Database(), program->TableName());
      names->Open();
    };
    open(ModelTable(QStringLiteral("tEcrPrgTec1350DP")), qr->tblDesc());
    open(ModelTable(QStringLiteral("tEcrPrgTec1350GP")), qr->tblDesc2());
  });
}

// --- hourly ---

void tEcrRptTec1350Hourly::SetSQLGroupList() {
  tEcrRpt::SetSQLGroupList(QStringList{"Code"});
}

void tEcrRptTec1350Hourly::SetSQLFieldsList() {
  tEcrRpt::SetSQLFieldsList(QStringList{"Code", "Amt", "Cust Cnt"});
}

void tEcrRptTec1350Hourly::SetSQLSumFieldsList() {
  tEcrRpt::SetSQLSumFieldsList(QStringList{"Amt", "Cust Cnt"});
}

TTableDef tEcrRptTec1350Hourly::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Time)
      .AddField("Amt", TFieldType::Money)
      .AddField("Cust Cnt", TFieldType::Long)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

// Records of kind '4' give the time and yield no row; '1' records yield a row that takes the time
// last seen. So this must see the records in order, and must run before ProcessRecord does for the
// same record.
bool tEcrRptTec1350Hourly::WantsRow(const TEcrBlock& block, int pos) {
  const uint8_t kind = At(block, pos);
  // EConvertError for an hour or minute that does not exist: the replay ends.
  if (kind == '4') CurrentTime = TimeFromBuf(block, pos + 14, 2);
  return kind == '1';
}

void tEcrRptTec1350Hourly::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(kRecordsPerBlock * (BlockNo() - 3) + index + 1);
  table.FieldByName(QStringLiteral("Code")).SetAsTime(CurrentTime);
  table.FieldByName(QStringLiteral("Amt")).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
  // The count takes the last four bytes of the 16-byte record, 12 to 15; the amount takes bytes 5
  // to 10, and byte 11 is not read.
  table.FieldByName(QStringLiteral("Cust Cnt")).SetAsInteger(BcdNumFromBuf(block, pos + 12, 4, true));
}

// --- media ---

namespace {

struct TMediaItem {
  const char* name;
  bool count;
};
// One list serves both the table definition and the reading, so the columns and the data stay in
// step. Each name is also the prefix of the field names the media printout uses.
const TMediaItem kMediaItems[] = {{"Media", true},  {"Cash Id", false}, {"Check Id", true}, {"Chg Id", true},
                                  {"Misc Id", true}, {"CPN Id", true},   {"FS Id", true},    {"Cur1", true},
                                  {"Cur2", true},    {"Cur3", true},     {"Cur4", true}};

}  // namespace

TTableDef tEcrRptTec1350Media::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long);
  for (const TMediaItem& item : kMediaItems) {
    def.AddField(QString::fromLatin1(item.name) + QStringLiteral(" Amount"), TFieldType::Money);
    // The cash item gets no count column, and ProcessRecord passes kItemNoCountColumn for it. Both
    // must follow the same flag, or a field would be asked for that the table lacks.
    if (item.count) def.AddField(QString::fromLatin1(item.name) + QStringLiteral(" Count"), TFieldType::Long);
  }
  return def;
}

void tEcrRptTec1350Media::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  for (const TMediaItem& item : kMediaItems)
    AmtCntFromBuf(table, block, pos, QString::fromLatin1(item.name), item.count ? 0 : kItemNoCountColumn, CntLen,
                  AmtLen, 1, 100);
}

// --- PLU ---

QString tEcrRptTec1350PLU::GetRptName() const {
  // The by-department class inherits this method, so the class name decides which title is given.
  return ClassName() == QLatin1StringView("tEcrRptTec1350PLUByDept") ? QStringLiteral("PLU By Dept")
                                                                      : QStringLiteral("PLU");
}

const TEcrOptionsDialogClass* tEcrRptTec1350PLU::GetOptFrmClass() const {
  return TecRptOptionsDialog(QStringLiteral("TfmEcrRptOptTec1350PLU"));
}

void tEcrRptTec1350PLU::SetSQLGroupList() {
  tEcrRpt::SetSQLGroupList(QStringList{"Code"});
}

void tEcrRptTec1350PLU::SetSQLFieldsList() {
  tEcrRpt::SetSQLFieldsList(QStringList{"Code", "Amt", "Item"});
}

void tEcrRptTec1350PLU::SetSQLSumFieldsList() {
  tEcrRpt::SetSQLSumFieldsList(QStringList{"Amt", "Item"});
}

TTableDef tEcrRptTec1350PLU::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("Amt", TFieldType::Money)
      .AddField("Item", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Number"});
  return def;
}

// The code sits in bytes 14 and 15 of a '4' record and holds for the '1' records that follow,
// until the next '4' replaces it.
bool tEcrRptTec1350PLU::WantsRow(const TEcrBlock& block, int pos) {
  const uint8_t kind = At(block, pos);
  if (kind == '4') CurrentCode = BcdNumFromBuf(block, pos + 14, 2, false);
  return kind == '1';
}

// Kept apart from WriteTotals so that the by-department report can set its own field between the
// two.
void tEcrRptTec1350PLU::WriteKey(TTable& table, int16_t index) {
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(kRecordsPerBlock * (BlockNo() - 3) + index + 1);
  table.FieldByName(QStringLiteral("Code")).SetAsInteger(CurrentCode);
}

void tEcrRptTec1350PLU::WriteTotals(TTable& table, const TEcrBlock& block, int pos) {
  table.FieldByName(QStringLiteral("Amt")).SetAsFloat(HundredthsFromBuf(block, pos + 5, 6));
  table.FieldByName(QStringLiteral("Item")).SetAsFloat(HundredthsFromBuf(block, pos + 11, 5));
}

void tEcrRptTec1350PLU::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  WriteKey(table, index);
  WriteTotals(table, block, pos);
}

void tEcrRptTec1350PLU::Present(bool print, int32_t pollId) {
  PresentWithNames(print, pollId, QStringLiteral("tEcrPrgTec1350PLU"));
}

// --- PLU by department ---

TTableDef tEcrRptTec1350PLUByDept::GetTableDef() const {
  // The kByDepartment index brings the rows of a department together within a poll and keeps them
  // in order of Number inside it; the printout selects it before a run.
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long)
      .AddField("Link Dept", TFieldType::Long)
      .AddField("Number", TFieldType::Long)
      .AddField("Code", TFieldType::Long)
      .AddField("Amt", TFieldType::Money)
      .AddField("Item", TFieldType::Number)
      .AddIndex("", {"Poll Id", "Number"})
      .AddIndex(QString::fromLatin1(kByDepartment), {"Poll Id", "Link Dept", "Number"});
  return def;
}

void tEcrRptTec1350PLUByDept::SetSQLGroupList() {
  tEcrRpt::SetSQLGroupList(QStringList{"Link Dept", "Code"});
}

void tEcrRptTec1350PLUByDept::SetSQLFieldsList() {
  tEcrRpt::SetSQLFieldsList(QStringList{"Link Dept", "Code", "Amt", "Item"});
}

void tEcrRptTec1350PLUByDept::ResetMarkers() {
  tEcrRptTec1350PLU::ResetMarkers();
  // Looked up again: the table may have been closed or replaced since.
  m_looked = false;
  m_pluTable = nullptr;
}

// The department is not read from the record: it comes from the PLU program's table, searched by
// the code of the last '4' record. Department 0 stands for both cases without an answer, no such
// table and a code it does not hold.
void tEcrRptTec1350PLUByDept::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // The flag is separate because a null table is a possible result: testing the pointer instead
  // would repeat the search for every record.
  if (!m_looked) {
    m_pluTable = ModelTable(QStringLiteral("tEcrPrgTec1350PLU"));
    m_looked = true;
  }
  WriteKey(table, index);
  int64_t department = 0;
  if (m_pluTable) {
    // The index is set before every search, so the result does not depend on the index the table
    // was left with.
    m_pluTable->SetIndexName(QString());
    if (m_pluTable->FindKey({QVariant::fromValue<qlonglong>(CurrentCode)}))
      department = m_pluTable->FieldByName(QStringLiteral("Link Dept")).AsLargeInt();
  }
  table.FieldByName(QStringLiteral("Link Dept")).SetAsInteger(department);
  WriteTotals(table, block, pos);
}
