/*
 * Builds four PLU printouts: price levels per PLU, the same grouped by department, PLU groups, and
 * stock. The constructors place the controls and hook up before-print handlers; during a run these
 * handlers read the current row, fill in the names and decide which bands print. The department
 * variant reuses the level printout and collects its subtotals through LevelOfRow, which is called
 * as the level bands come up. Those sums are cleared at the start of a run, at a group header and
 * after a footer.
 */
#include "models/fs2600/printout/EcrRptTecFs2600PluQr.h"

#include <cmath>

#include "framework/PolledDataServices.h"
#include "models/fs2600/report/EcrRptTecFs2600Plu.h"
#include "platform/db/Table.h"
#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

constexpr double kLineHeight = 18;
// Subtotals are integers in units of 1/10000, which keeps repeated additions from piling up binary
// fraction errors.
constexpr double kScale = 10000;
// Enough digits that no subtotal a register keeps ever leaves the fixed form.
constexpr int kSubtotalPrecision = 15;

// Levels count from 0 in the code but from 1 in the field names: "GS Amt" with level 0 gives "GS
// Amt1".
QString Field(const char* stem, int level) { return QString::fromLatin1(stem) + QString::number(level + 1); }

// Keeps a null result apart from a number; NothingSold takes the empty optional as nothing.
std::optional<double> ExprNumber(const TReportExpr* expr) {
  const QVariant value = expr->Bound().Value();
  if (IsNullValue(value)) return std::nullopt;
  return FieldNumber(value);
}

// Rounds to the nearest ten-thousandth while adding: 12.34 onto a subtotal of 50000 gives 123400 +
// 50000 = 173400. A null value leaves the subtotal as it was.
int64_t AddScaled(int64_t subtotal, const std::optional<double>& value) {
  return value ? std::llround(*value * kScale + static_cast<double>(subtotal)) : subtotal;
}

// Scales back and shows two decimals: 173400 becomes 17.34.
QString Subtotal(int64_t scaled) {
  return FloatToStrF(static_cast<double>(scaled) / kScale, TFloatFormat::ffFixed, kSubtotalPrecision, 2);
}

TReportLabel* BoldLabel(TReportBand* band, const QString& name, double left, const QString& caption) {
  TReportLabel* label = band->AddLabel(name, left, 2, caption);
  label->Font().bold = true;
  return label;
}

}  // namespace

// ---- PLU ----

TQrEcrRptTecFs2600PLU::TQrEcrRptTecFs2600PLU(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("PLU Report"), QStringLiteral("Reg. No:")) {
  TReport& r = Report();
  // The heading alone: the level lines caption their own columns.
  ColumnHeaderBand1()->SetHeight(0);
  ColumnHeaderBand1()->SetEnabled(false);

  TReportBand* heading = DetailBand1();
  heading->SetHeight(27);
  // Starts empty because the name depends on the row; DetailBand1BeforePrint fills it in. Its room
  // is limited by the left edge of the PLU Code label, so moving that label changes the space for
  // names.
  m_qrtName = heading->AddLabel(QStringLiteral("qrtName"), 16, 2, QString());
  GiveRoom(m_qrtName, heading->AddLabel(QStringLiteral("lblPluCode"), 190, 2, QStringLiteral("PLU Code"))->Left());
  heading->AddDataText(QStringLiteral("dbCode"), 358, 2, QStringLiteral("Code"));
  heading->AddLabel(QStringLiteral("lblLinkDept"), 441, 2, QStringLiteral("Link Dept"));
  AlignRight(heading->AddDataText(QStringLiteral("dbLinkDp"), 0, 2, QStringLiteral("LinkDp")), 631);
  heading->SetBeforePrint([this](TReportBand& band, bool& print) { DetailBand1BeforePrint(band, print); });

  TReportBand* summary = r.AddBand(TBandType::Summary, QStringLiteral("SummaryBand1"), 26);
  summary->Frame().top = true;
  summary->AddLabel(QStringLiteral("lblTotal"), 16, 2, QStringLiteral("Total"));

  // Two chains grow side by side in the loop: level lines hang under the heading, total lines
  // under the summary. Each new band is the child of the one before it, so the loop order is the
  // printing order.
  TReportBand* level = heading;
  TReportBand* total = summary;
  const auto handler = [this](TReportBand& band, bool& print) { QRChildBandBeforePrint(band, print); };
  for (int i = 0; i < kLevels; ++i) {
    const QString n = QString::number(i + 1);
    const QString caption = QStringLiteral("Price Level ") + n;
    level = m_levelBands[i] = r.AddChildBand(level, QStringLiteral("QRChildBand") + n, kLineHeight);
    level->AddLabel(QStringLiteral("lblLevel") + n, 54, 2, caption);
    level->AddLabel(QStringLiteral("lblLevelAmount") + n, 222, 2, QStringLiteral("Amount"));
    AlignRight(level->AddDataText(QStringLiteral("dbGSAmt") + n, 0, 2, Field("GS Amt", i)), 422);
    level->AddLabel(QStringLiteral("lblLevelItems") + n, 473, 2, QStringLiteral("Number of Items"));
    AlignRight(level->AddDataText(QStringLiteral("dbGSItem") + n, 0, 2, Field("GS Item", i)), 663);
    level->SetBeforePrint(handler);

    // The totals continue the numbering of the level bands: levels take QRChildBand1 to 5, totals
    // QRChildBand6 to 10.
    total = m_totalBands[i] = r.AddChildBand(total, QStringLiteral("QRChildBand%1").arg(i + 6), kLineHeight);
    total->AddLabel(QStringLiteral("lblTotalLevel") + n, 54, 2, caption);
    total->AddLabel(QStringLiteral("lblTotalAmount") + n, 222, 2, QStringLiteral("Amount"));
    // The left edge is given here, so the box spans 275 to 420 instead of the 160 units AlignRight
    // uses by default.
    m_totalAmounts[i] = AlignRight(total->AddExpr(QStringLiteral("qrTotalAmt") + n, 0, 2,
                                                  QStringLiteral("SUM(TheTable.%1)").arg(Field("GS Amt", i)),
                                                  TotalMask()),
                                   420, 275);
    // Without this the sum could depend on which lines Zero Skip let through.
    m_totalAmounts[i]->SetEveryRow(true);
    total->AddLabel(QStringLiteral("lblTotalItems") + n, 473, 2, QStringLiteral("Number of Items"));
    m_totalItems[i] = AlignRight(total->AddExpr(QStringLiteral("qrTotalItem") + n, 0, 2,
                                                QStringLiteral("SUM(TheTable.%1)").arg(Field("GS Item", i))),
                                 670, 584);
    m_totalItems[i]->SetEveryRow(true);
    total->SetBeforePrint(handler);
  }
}

bool TQrEcrRptTecFs2600PLU::NothingSold(const std::optional<double>& amount, const std::optional<double>& items) {
  // The register counts whole items: a weighed fraction under a half (a half
  // itself rounding to the even 0) is no item sold.
  const bool noItems = !items || std::nearbyint(*items) == 0;
  // The amount has to be exactly 0 or null. So 0.4 items without an amount is nothing sold, while
  // 0 items with an amount of 0.01 still counts as a sale.
  const bool noAmount = !amount || *amount == 0;
  return noItems && noAmount;
}

void TQrEcrRptTecFs2600PLU::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // A null code is taken as 0 and so drops the heading as well.
  const double code = RowNumber(QStringLiteral("Code")).value_or(0);
  m_qrtName->SetCaption(LookupName({code}, QStringLiteral("PLU Name")));
  printBand = code != 0;
}

// One handler serves ten bands and tells them apart by address. A level band tests the fields of
// the current row, a total band the values of its two sum expressions. With Zero Skip off, both
// kinds print whatever their values.
void TQrEcrRptTecFs2600PLU::QRChildBandBeforePrint(TReportBand& band, bool& printBand) {
  for (int i = 0; i < kLevels; ++i) {
    if (&band == m_levelBands[i]) {
      printBand = !ZeroSkip || !NothingSold(RowNumber(Field("GS Amt", i)), RowNumber(Field("GS Item", i)));
      // Called after the print decision and whatever its outcome, so hidden lines reach the
      // subtotals too. Total bands return without this call, which keeps the grand totals out of
      // the last department.
      LevelOfRow(i);
      return;
    }
    if (&band == m_totalBands[i]) {
      printBand = !ZeroSkip || !NothingSold(ExprNumber(m_totalAmounts[i]), ExprNumber(m_totalItems[i]));
      return;
    }
  }
}

// ---- PLU by department ----

TQrEcrRptTecFs2600PLUByDept::TQrEcrRptTecFs2600PLUByDept(tEcrRpt* owner) : TQrEcrRptTecFs2600PLU(owner) {
  // The base constructor has already built the heading, level and total bands by now; the group is
  // added to that finished layout.
  TReport& r = Report();
  TReportBand* group = r.AddGroupHeader(QStringLiteral("QRGroup1"), QStringLiteral("TheTable.Department"), 24);
  group->Frame().bottom = true;
  BoldLabel(group, QStringLiteral("lblDept"), 14, QStringLiteral("Dept:"));
  group->AddDataText(QStringLiteral("dbDepartment"), 72, 2, QStringLiteral("Department"));
  group->SetBeforePrint([this](TReportBand&, bool&) { ClearSubtotals(); });

  TReportBand* footer = r.AddGroupFooter(group, QStringLiteral("qrGroupFooter"), 23);
  footer->Frame().top = true;
  m_qlblSubAmt = AlignRight(footer->AddLabel(QStringLiteral("qlblSubAmt"), 0, 2, QString()), 268);
  m_qlblSubQty = AlignRight(footer->AddLabel(QStringLiteral("qlblSubQty"), 0, 2, QString()), 569);
  footer->SetBeforePrint([this](TReportBand& band, bool& print) { qrGroupFooterBeforePrint(band, print); });

  r.SetBeforePrint([this](TReport&, bool&) {
    // Drops what a run broken off before its last footer may have left in the sums.
    ClearSubtotals();
    // The register sends its PLUs in its own order: a department is one
    // group only with the rows in department order.
    TTable* table = TheTable().get();
    // A closed table, or one without the department index, keeps the row order it has.
    if (!table || !table->Active()) return;
    for (const TIndexDef& index : table->Indexes())
      if (index.name == QLatin1StringView(tEcrRptTecFs2600PLUByDept::kByDepartment)) table->SetIndexName(index.name);
  });
}

void TQrEcrRptTecFs2600PLUByDept::ClearSubtotals() {
  m_subAmount = 0;
  m_subItems = 0;
}

// Runs once per price level as that level's band comes up, so five calls add one whole row. The
// footer therefore shows the sum over the levels, not a figure per level.
void TQrEcrRptTecFs2600PLUByDept::LevelOfRow(int level) {
  m_subAmount = AddScaled(m_subAmount, RowNumber(Field("GS Amt", level)));
  m_subItems = AddScaled(m_subItems, RowNumber(Field("GS Item", level)));
}

// The captions are set before the sums are cleared; the other way round the footer would show
// zeros.
void TQrEcrRptTecFs2600PLUByDept::qrGroupFooterBeforePrint(TReportBand&, bool&) {
  m_qlblSubAmt->SetCaption(Subtotal(m_subAmount));
  m_qlblSubQty->SetCaption(Subtotal(m_subItems));
  ClearSubtotals();
}

// ---- PLU group ----

TQrEcrRptTecFs2600PLUGrp::TQrEcrRptTecFs2600PLUGrp(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("PLU Group Report"), QStringLiteral("Reg No:")) {
  ColumnHeaderBand1()->SetHeight(27);
  // The headings end where the figures under them end.
  AlignRight(AddColumnHeading(QStringLiteral("lblAmountHeading"), 286, QStringLiteral("Amount")), 336);
  // AlignRight replaces the left position given here: the box runs from 568 - 160 = 408 to 568.
  AlignRight(AddColumnHeading(QStringLiteral("lblItemsHeading"), 497, QStringLiteral("Number of Items")), 568);

  TReportBand* line = DetailBand1();
  line->SetHeight(24);
  m_lblCode = line->AddDataText(QStringLiteral("lblCode"), 22, 2, QStringLiteral("Code"));
  m_lblCode->Font().bold = true;
  m_lblName = line->AddLabel(QStringLiteral("lblName"), 72, 2, QString());
  GiveRoom(m_lblName, 336 - kLongestAmount);
  // The group fields and the totals fields lie on the same spots, so just one pair may be enabled
  // at a time, or the figures would print over each other. ShowTotals sees to that.
  m_lblGSAmt = AlignRight(line->AddDataText(QStringLiteral("lblGSAmt"), 0, 2, QStringLiteral("GS Amount")), 336);
  m_lblGrpTLAmt =
      AlignRight(line->AddDataText(QStringLiteral("lblGrpTLAmt"), 0, 2, QStringLiteral("Grp Tl Amount")), 336);
  m_lblGSCount = AlignRight(line->AddDataText(QStringLiteral("lblGSCount"), 0, 2, QStringLiteral("GS Count")), 568);
  m_lblGrpTLCount =
      AlignRight(line->AddDataText(QStringLiteral("lblGrpTLCount"), 0, 2, QStringLiteral("Grp Tl Count")), 568);
  line->SetBeforePrint([this](TReportBand& band, bool& print) { DetailBand1BeforePrint(band, print); });
  Report().SetBeforePrint([this](TReport& report, bool& print) { QrEcrRptTecFs2600PLUGrpBeforePrint(report, print); });
  ShowTotals(false);
}

// Switches the two pairs of figures against each other; the code shows with the group pair, the
// rule above the band with the totals. The name label stays on in both layouts, and the caller
// sets its caption.
void TQrEcrRptTecFs2600PLUGrp::ShowTotals(bool totals) {
  m_lblCode->SetEnabled(!totals);
  m_lblGSAmt->SetEnabled(!totals);
  m_lblGSCount->SetEnabled(!totals);
  m_lblGrpTLAmt->SetEnabled(totals);
  m_lblGrpTLCount->SetEnabled(totals);
  DetailBand1()->Frame().top = totals;
}

// An earlier run may have ended on a totals row and left that layout switched on.
void TQrEcrRptTecFs2600PLUGrp::QrEcrRptTecFs2600PLUGrpBeforePrint(TReport&, bool&) { ShowTotals(false); }

void TQrEcrRptTecFs2600PLUGrp::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // A null Data Type equals neither 0 nor 1, so its row is dropped like one of an unknown kind.
  const std::optional<double> kind = RowNumber(QStringLiteral("Data Type"));
  if (kind == 0.0) {
    ShowTotals(false);
    // Cuts off a fraction before the lookup: 12.7 looks up 12, and a null code looks up 0.
    const double code = std::trunc(RowNumber(QStringLiteral("Code")).value_or(0));
    m_lblName->SetCaption(LookupName({code}, QStringLiteral("Name")));
    // Names the fields this layout shows, so values in the disabled pair have no say in whether
    // the line prints.
    printBand = LinePrints({QStringLiteral("GS Amount"), QStringLiteral("GS Count")});
  } else if (kind == 1.0) {
    ShowTotals(true);
    m_lblName->SetCaption(QStringLiteral("Totals"));
    printBand = LinePrints({QStringLiteral("Grp Tl Amount"), QStringLiteral("Grp Tl Count")});
  } else {
    printBand = false;
  }
}

// ---- PLU stock ----

TQrEcrRptTecFs2600PLUStock::TQrEcrRptTecFs2600PLUStock(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("PLU Stock Report"), QStringLiteral("Totalizer:"),
                         QStringLiteral("Data Type")) {
  // The caption "Totalizer:" passed above is what makes the Fs2600 base class choose
  // KeepTotalizer. No zero test is hooked to the detail band here, unlike in the other PLU
  // printouts.
  ColumnHeaderBand1()->SetHeight(43);
  AddColumnHeading(QStringLiteral("lblCodeHeading"), 40, QStringLiteral("Code"));
  AddColumnHeading(QStringLiteral("lblStockHeading"), 224, QStringLiteral("Stock Qty"));
  AddColumnHeading(QStringLiteral("lblRegHeading"), 416, QStringLiteral("Register No"));
  TReportBand* line = DetailBand1();
  line->SetHeight(50);
  line->AddDataText(QStringLiteral("dbCode"), 40, 2, QStringLiteral("Code"));
  line->AddDataText(QStringLiteral("dbStockQty"), 224, 2, QStringLiteral("Stock Qty"));
  line->AddDataText(QStringLiteral("dbRegNo"), 416, 2, QStringLiteral("Reg No"));
}

void RegisterTecFs2600PluPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600PLU>(QStringLiteral("TQrEcrRptTecFs2600PLU"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600PLUByDept>(QStringLiteral("TQrEcrRptTecFs2600PLUByDept"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600PLUGrp>(QStringLiteral("TQrEcrRptTecFs2600PLUGrp"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600PLUStock>(QStringLiteral("TQrEcrRptTecFs2600PLUStock"));
}
