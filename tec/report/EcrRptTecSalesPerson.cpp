/*
 * Turns the register's salesperson records into table rows and names the fields the report's SQL
 * groups, reads and sums. Only a header record carries the salesperson's code, so CurrentCode
 * hands it on to the records that follow, over block borders too, until ProcessBlock clears it.
 * Records therefore have to be processed in the order they arrived.
 */
#include "tec/report/EcrRptTecSalesPerson.h"

#include "framework/EcrUnit.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrRptTecSalesPerson, tEcrRptTec)

namespace {

// The position here is the number stored in "Data Type", and the text is the start of the field
// names, as in "NS tax Amt". The table definition, ProcessRecord and the printout's line kinds all
// depend on this order and spelling.
const char* const kGroups[] = {"GS", "NS", "NS tax", "RTN"};

}  // namespace

const TEcrOptionsDialogClass* tEcrRptTecSalesPerson::GetOptFrmClass() const {
  return TecRptOptionsDialog(TecRptOn1450(*this) ? QStringLiteral("TfmEcrRptOptTec1450")
                                 : QStringLiteral("TfmEcrRptOptTecDaily"));
}

void tEcrRptTecSalesPerson::SetSQLGroupList() {
  tEcrRptTec::SetSQLGroupList();
  tEcrRpt::SetSQLGroupList(QStringList{"Code", "Data Type"});
}

void tEcrRptTecSalesPerson::SetSQLFieldsList() {
  tEcrRptTec::SetSQLFieldsList();
  tEcrRpt::SetSQLFieldsList(QStringList{"Code", "Data Type", "GS Amt", "GS Item", "NS Amt", "NS Item", "NS tax Amt",
                                        "NS tax Item", "RTN Amt", "RTN Item"});
}

void tEcrRptTecSalesPerson::SetSQLSumFieldsList() {
  tEcrRptTec::SetSQLSumFieldsList();
  tEcrRpt::SetSQLSumFieldsList(
      QStringList{"GS Amt", "GS Item", "NS Amt", "NS Item", "NS tax Amt", "NS tax Item", "RTN Amt", "RTN Item"});
}

TTableDef tEcrRptTecSalesPerson::GetTableDef() const {
  TTableDef def;
  def.AddField("Poll Id", TFieldType::Long).AddField("Number", TFieldType::Long).AddField("Code", TFieldType::Long);
  for (const char* group : kGroups)
    def.AddField(QString::fromLatin1(group) + " Amt", TFieldType::Money)
        .AddField(QString::fromLatin1(group) + " Item", TFieldType::Number);
  def.AddField("Reset Ctr", TFieldType::Long)
      .AddField("Reg No", TFieldType::Long)
      .AddField("Data Type", TFieldType::Long);
  def.AddIndex("", {"Poll Id", "Number", "Code"});
  return def;
}

void tEcrRptTecSalesPerson::ProcessBlock(TTable& table, const TEcrBlock& block) {
  // A poll whose first record is no header must not take the last poll's salesperson.
  if (BlockNo() == 1) CurrentCode = 0;
  tEcrRptTec::ProcessBlock(table, block);
}

void tEcrRptTecSalesPerson::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  // At 14 records a block the numbers run on without a gap: block 2, index 0 gives 1, and block 3,
  // index 2 gives 14 + 2 + 1 = 17. The 14 has to agree with GetMaxRecsInBlk.
  table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  // Every row has its place, one of no known kind too, so two such rows never share a key.
  table.FieldByName(QStringLiteral("Number")).SetAsInteger(14 * (BlockNo() - 2) + index + 1);
  const uint8_t kind = block[static_cast<size_t>(pos)];
  const uint8_t sub = block[static_cast<size_t>(pos + 4)];
  // A record that matches no kind below keeps -1 and gets no more than its poll id and number; its
  // code and "Data Type" are not set.
  int group = -1;
  if (kind == '3')
    group = 0;
  else if (kind == '1')
    group = sub == 0x84 ? 1 : sub == 0x86 ? 2 : sub == 0x63 ? 3 : -1;
  if (group >= 0) {
    // The byte at pos + 4 is the code in a header but selects the group in a record of kind '1',
    // so CurrentCode may change for group 0 alone.
    if (group == 0) CurrentCode = static_cast<int32_t>(BcdNumFromBuf(block, pos + 4, 1, false));
    for (int g = 0; g < 4; ++g) {
      const QString name = QString::fromLatin1(kGroups[g]);
      // The last two digits are decimals: 12345 becomes 123.45. The three other groups are written
      // as 0, so each figure counts once when the rows are summed.
      const double amount = g == group ? static_cast<double>(BcdNumFromBuf(block, pos + 5, 6, true)) / 100 : 0;
      const double items = g == group ? static_cast<double>(BcdNumFromBuf(block, pos + 11, 5, true)) / 100 : 0;
      table.FieldByName(name + QStringLiteral(" Amt")).SetAsFloat(amount);
      table.FieldByName(name + QStringLiteral(" Item")).SetAsFloat(items);
    }
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(group);
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(CurrentCode);
  } else if (kind == '6') {
    table.FieldByName(QStringLiteral("Reset Ctr")).SetAsInteger(BcdNumFromBuf(block, pos + 9, 2, true));
    table.FieldByName(QStringLiteral("Reg No")).SetAsInteger(BcdNumFromBuf(block, pos + 13, 3, true));
    // Kind 4 lies past the four groups, so no band of the salesperson printout accepts this row.
    table.FieldByName(QStringLiteral("Data Type")).SetAsInteger(4);
    table.FieldByName(QStringLiteral("Code")).SetAsInteger(CurrentCode);
  }
}
