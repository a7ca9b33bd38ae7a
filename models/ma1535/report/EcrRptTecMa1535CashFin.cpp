// The Ma1535's cashier and financial reports. Every block of these reports
// carries one report line: an amount, often with a count, and on the media
// lines also the media's in-drawer amount and its difference. The values
// always stand at the same places of the data part, so a report is the list
// of what each of its blocks carries, which is also its table's columns in
// order.

#include <vector>

#include "framework/ObjPerst.h"
#include "models/ma1535/report/EcrRptTecMa1535.h"
#include "platform/db/Table.h"

TW_DEFINE_CLASS(tEcrRptTecMa1535Cashier, tEcrRptTecMa1535)
TW_DEFINE_CLASS(tEcrRptTecMa1535CashierAcc, tEcrRptTecMa1535Cashier)
TW_DEFINE_CLASS(tEcrRptTecMa1535Financial, tEcrRptTecMa1535)
TW_DEFINE_CLASS(tEcrRptTecMa1535FinancialAcc, tEcrRptTecMa1535Financial)

namespace {

// Where a value stands in the data part.
enum class TMark {
  A,   // bytes 1 to 8, signed (sign in byte 0), ten-thousandths
  A9,  // bytes 1 to 9, signed (sign in byte 0), ten-thousandths
  C,   // bytes 16 and 17, unsigned, hundredths
  C4,  // bytes 21 to 24, unsigned, tenths
  D,   // bytes 28 to 35, signed (sign in byte 27), ten-thousandths
  // Bytes 37 to 44, signed (sign in byte 36), ten-thousandths. The financial
  // report reads its media differences at the same place: one byte later,
  // their last byte would be the packet's check byte.
  F,
};

struct TLineValue {
  TMark mark;
  QString field;
  TFieldType type;
};
using TReportLine = std::vector<TLineValue>;

constexpr TFieldType kMoney = TFieldType::Money;
constexpr TFieldType kLong = TFieldType::Long;
constexpr TFieldType kNumber = TFieldType::Number;

// "Name Amount" alone, with a count of its own ("Name Count"), or a value
// under a name of its own.
TReportLine Amount(const QString& name) {
  return {{TMark::A, name + QStringLiteral(" Amount"), kMoney}};
}
TReportLine AmountCount(const QString& name, TMark count = TMark::C, TFieldType countType = kLong) {
  return {{TMark::A, name + QStringLiteral(" Amount"), kMoney}, {count, name + QStringLiteral(" Count"), countType}};
}
TReportLine Named(TMark mark, const QString& field, TFieldType type = kMoney) {
  return {{mark, field, type}};
}
// A media line: the media's amount and count, then what its key took in and
// the difference.
TReportLine MediaLine(int media, const QString& id) {
  return {{TMark::A, QStringLiteral("Media%1 Amount").arg(media), kMoney},
          {TMark::C, QStringLiteral("Media%1 Count").arg(media), kLong},
          {TMark::D, id + QStringLiteral(" Amount"), kMoney},
          {TMark::F, id + QStringLiteral(" Dif"), kMoney}};
}

void Append(std::vector<TReportLine>& lines, std::initializer_list<TReportLine> more) {
  lines.insert(lines.end(), more);
}

// The lines both reports open with: the grand totals to the media total.
void OpeningLines(std::vector<TReportLine>& lines, TFieldType negStPrctCount) {
  Append(lines, {Named(TMark::A9, QStringLiteral("GT Amount")), Named(TMark::A9, QStringLiteral("Net GT Amount")),
                 Named(TMark::A9, QStringLiteral("Neg GT Amount")),
                 AmountCount(QStringLiteral("GS"), TMark::C4, kNumber), AmountCount(QStringLiteral("StPrct")),
                 AmountCount(QStringLiteral("St")), Amount(QStringLiteral("NSwoTax")),
                 AmountCount(QStringLiteral("NSwTax"), TMark::C4, kNumber),
                 AmountCount(QStringLiteral("Hash"), TMark::C4), AmountCount(QStringLiteral("Neg Hash"), TMark::C4),
                 AmountCount(QStringLiteral("MVoid")), AmountCount(QStringLiteral("NegStPrct"), TMark::C, negStPrctCount),
                 AmountCount(QStringLiteral("Vcpn")), AmountCount(QStringLiteral("Neg St")),
                 AmountCount(QStringLiteral("BR"), TMark::C, kNumber), Named(TMark::A, QStringLiteral("Adjustment")),
                 AmountCount(QStringLiteral("Media"))});
}

// From the food stamps to the register minus line.
void MiddleLines(std::vector<TReportLine>& lines, TFieldType negDeptCount) {
  Append(lines, {AmountCount(QStringLiteral("FdStmp")), AmountCount(QStringLiteral("RA")),
                 AmountCount(QStringLiteral("PO")), AmountCount(QStringLiteral("Loan")),
                 AmountCount(QStringLiteral("Pickup")), Amount(QStringLiteral("FdStmp Id")),
                 Amount(QStringLiteral("FdStmp Chg")), AmountCount(QStringLiteral("ItemPrct")),
                 AmountCount(QStringLiteral("Item")), AmountCount(QStringLiteral("Void")),
                 AmountCount(QStringLiteral("All Vd")), AmountCount(QStringLiteral("Scpn"), TMark::C4, kNumber),
                 {{TMark::A, QStringLiteral("NegDept Total"), kMoney},
                  {TMark::C4, QStringLiteral("NegDept Count"), negDeptCount}},
                 AmountCount(QStringLiteral("Rtn"), TMark::C4, kNumber), AmountCount(QStringLiteral("NegItemPrc")),
                 AmountCount(QStringLiteral("NegItem")), Amount(QStringLiteral("Neg Tax")),
                 AmountCount(QStringLiteral("Reg Minus"))});
}

void CountLines(std::vector<TReportLine>& lines) {
  for (const char* count : {"Customer Count", "Clear Count", "Non Sale Count", "Valid Count", "Pwr Off On Count"})
    lines.push_back(Named(TMark::C, QLatin1StringView(count), kLong));
}

// The nine media lines and the four foreign currencies.
void ClosingLines(std::vector<TReportLine>& lines) {
  const char* ids[] = {"CID", "CHKID", "CHGID", "CPNID", "Credit1ID", "Credit2ID", "Credit3ID", "Credit4ID", "Credit5ID"};
  for (int media = 1; media <= 9; ++media) lines.push_back(MediaLine(media, QLatin1StringView(ids[media - 1])));
  for (int fc = 1; fc <= 4; ++fc) lines.push_back(AmountCount(QStringLiteral("FC%1").arg(fc)));
}

// Block N (from 1) of a cashier's run carries line N - 1.
const std::vector<TReportLine>& CashierLines() {
  static const std::vector<TReportLine> lines = [] {
    std::vector<TReportLine> l;
    OpeningLines(l, kMoney);
    l.push_back(Named(TMark::A, QStringLiteral("Commission")));
    MiddleLines(l, kLong);
    CountLines(l);
    ClosingLines(l);
    return l;
  }();
  return lines;
}

const std::vector<TReportLine>& FinancialLines() {
  static const std::vector<TReportLine> lines = [] {
    std::vector<TReportLine> l;
    OpeningLines(l, kLong);
    MiddleLines(l, kNumber);
    l.push_back(Named(TMark::C, QStringLiteral("EX CUS Count"), kLong));
    CountLines(l);
    for (int tax = 1; tax <= 4; ++tax) {
      l.push_back(Named(TMark::A, QStringLiteral("Txbl%1wTax Amount").arg(tax)));
      l.push_back(Named(TMark::A, QStringLiteral("Txbl%1woTax Amount").arg(tax)));
      l.push_back(Named(TMark::A, QStringLiteral("Tax%1 Amount").arg(tax)));
      l.push_back(Named(TMark::A, QStringLiteral("Tax%1 Exempt").arg(tax)));
    }
    ClosingLines(l);
    return l;
  }();
  return lines;
}

void AddLineFields(TTableDef& def, const std::vector<TReportLine>& lines) {
  for (const TReportLine& line : lines)
    for (const TLineValue& v : line) def.AddField(v.field, v.type);
}

// The values of the block's line into the row.
void ReadLine(tEcrRptTecMa1535& rpt, TTable& table, const TEcrBlock& block, const TReportLine& line) {
  for (const TLineValue& v : line) {
    double value = 0;
    switch (v.mark) {
      case TMark::A:
        value = rpt.Scaled(block, 1, 8, true, 10000);
        break;
      case TMark::A9:
        value = rpt.Scaled(block, 1, 9, true, 10000);
        break;
      case TMark::C:
        value = rpt.Scaled(block, 16, 2, false, 100);
        break;
      case TMark::C4:
        value = rpt.Scaled(block, 21, 4, false, 10);
        break;
      case TMark::D:
        value = rpt.Scaled(block, 28, 8, true, 10000);
        break;
      case TMark::F:
        value = rpt.Scaled(block, 37, 8, true, 10000);
        break;
    }
    TField& field = table.FieldByName(v.field);
    if (v.type == kLong)
      field.SetAsInteger(static_cast<qint64>(std::nearbyint(value)));
    else
      field.SetAsFloat(value);
  }
}

}  // namespace

// --- cashier ---

TTableDef tEcrRptTecMa1535Cashier::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Poll Id"), TFieldType::Long)
      .AddField(QStringLiteral("Cashier Number"), TFieldType::Long)
      .AddField(QStringLiteral("Cashier Name"), TFieldType::Alpha, 18);
  AddLineFields(def, CashierLines());
  def.AddIndex(QString(), {QStringLiteral("Poll Id"), QStringLiteral("Cashier Number")});
  return def;
}

void tEcrRptTecMa1535Cashier::ReadRptFile(QFile& file) {
  m_headerDone = false;
  m_cashierNo = 0;
  tEcrRptTecMa1535::ReadRptFile(file);
}

void tEcrRptTecMa1535Cashier::ProcessBlock(TTable& table, const TEcrBlock& block) {
  CheckBlockLength();
  if (!m_headerDone && BlockNo() == 1) ProcessHeader(table, block);
  // The row appended with a cashier's first block is still being inserted
  // with the later ones; a report that ends within a cashier's run leaves it
  // unposted, and so not stored.
  if (BlockNo() == 1) table.Append();
  try {
    int pos = 0;
    ProcessRecord(table, block, pos, 0);
    if (BlockNo() == kBlocksPerRow) {
      table.Post();
      m_blockNo = 0;
      m_headerDone = true;
    }
  } catch (...) {
    table.Cancel();
    throw;
  }
}

void tEcrRptTecMa1535Cashier::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  pos = 0;
  if (BlockNo() == 1) {
    ++m_cashierNo;
    table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
    table.FieldByName(QStringLiteral("Cashier Number")).SetAsInteger(m_cashierNo);
    table.FieldByName(QStringLiteral("Cashier Name"))
        .SetAsString(LookUpName(QStringLiteral("tEcrPrgTecMA1535Cashier"), QStringLiteral("Cashier Num"), m_cashierNo,
                                QStringLiteral("Cashier Name")));
  }
  const std::vector<TReportLine>& lines = CashierLines();
  if (BlockNo() >= 1 && BlockNo() <= static_cast<int>(lines.size()))
    ReadLine(*this, table, block, lines[static_cast<size_t>(BlockNo() - 1)]);
}

// --- financial ---

QStringList tEcrRptTecMa1535Financial::FieldList() {
  QStringList fields;
  for (const TReportLine& line : FinancialLines())
    for (const TLineValue& v : line) fields << v.field;
  return fields;
}

TTableDef tEcrRptTecMa1535Financial::GetTableDef() const {
  TTableDef def;
  def.AddField(QStringLiteral("Poll Id"), TFieldType::Long);
  AddLineFields(def, FinancialLines());
  def.AddIndex(QString(), {QStringLiteral("Poll Id")});
  return def;
}

void tEcrRptTecMa1535Financial::ProcessBlock(TTable& table, const TEcrBlock& block) {
  CheckBlockLength();
  // Blocks after the last line change nothing.
  if (BlockNo() > kBlocks) return;
  if (BlockNo() == 1) {
    ProcessHeader(table, block);
    table.Append();
  }
  try {
    int pos = 0;
    ProcessRecord(table, block, pos, 0);
    if (BlockNo() == kBlocks) table.Post();
  } catch (...) {
    table.Cancel();
    throw;
  }
}

void tEcrRptTecMa1535Financial::ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) {
  pos = 0;
  if (BlockNo() == 1) table.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(PollId());
  ReadLine(*this, table, block, FinancialLines()[static_cast<size_t>(BlockNo() - 1)]);
}
