/*
 * Lays out the printout of clerk totals as a fixed list of lines taken from a table of bands,
 * captions and field names. The base class gets that table and the column set; the constructor
 * then adds the clerk's code and name to the first line. While printing, the detail band's handler
 * fills in the name from the current row before the line's own print test runs.
 */
#include "models/tec1350/report/EcrRptTec1350ClerkQr.h"

#include "models/tec1350/report/EcrRptTec1350Qr.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"

namespace {

// band, caption, count, amount, item, and the field a line tests when it
// is not every figure it shows. The register keeps the sales' counts to
// two places: items, not customers.
const TFinancLine kClerkLines[] = {
    {"DetailBand1", "Gross Sale", nullptr, "GS Amount", "GS Count", "GS Amount"},
    {"ChildBand1", "Net Sale (without tax)", nullptr, "NS Amount", "NS Count", "NS Amount"},
    {"ChildBand2", "Net Sale (with tax)", nullptr, "NS Tax Amount", "NS Tax Count", "NS Tax Amount"},
    {"ChildBand3", "Total of Other Income Depts.", nullptr, "Hash Amount", "Hash Count", "Hash Amount"},
    {"ChildBand4", "Media Total", "Media Count", "Media Amount", nullptr},
    {"ChildBand5", "New Net Sales", nullptr, "Nns Amount", nullptr},
    {"ChildBand6", "Cash-in-drawer", nullptr, "Cash Id Amount", nullptr},
    {"ChildBand7", "Check-in-drawer", "Check Id Count", "Check Id Amount", nullptr},
    {"ChildBand8", "Charge-in-drawer", "Chg Id Count", "Chg Id Amount", nullptr},
    {"ChildBand9", "Misc. Media-in-drawer", "Misc Id Count", "Misc Id Amount", nullptr},
    {"ChildBand10", "Media-coupon-in-drawer", "CPN Id Count", "CPN Id Amount", nullptr},
    {"ChildBand11", "Food Stamp-in-drawer", "FS Id Count", "FS Id Amount", nullptr},
    {"ChildBand12", "NEG 1 Data", nullptr, "Neg1 Amount", nullptr},
    {"ChildBand13", "NEG 2 Data", nullptr, "Neg2 Amount", nullptr},
    {"ChildBand14", "Paid Out", nullptr, "PO Amount", nullptr},
    {"ChildBand15", "Tax", nullptr, "Tax Amount", nullptr},
};

// Where the first line's code, name and caption stand.
constexpr double kClerkCodeLeft = 16;
constexpr double kClerkNameLeft = 44;
constexpr double kClerkCaptionLeft = 136;

// Gives 0 when there is no row, the field is null or its value does not read as a number, so the
// name lookup gets a number in each case.
double ClerkRowCode(const TReportDataSet* row) {
  if (!row) return 0;
  const QVariant value = row->FieldValue(QStringLiteral("Code"));
  bool ok = false;
  const double code = IsNullValue(value) ? 0 : FieldNumber(value, &ok);
  return ok ? code : 0;
}

}  // namespace

TQrEcrRptTec1350Clerk::TQrEcrRptTec1350Clerk(tEcrRpt* owner)
    : TQrEcrRptTecFinancLines(owner, QStringLiteral("Clerk Report"), QStringLiteral("Reg No:"), TRegNoPlace::Totalizer,
                              kClerkLines, Tec1350Qr::kColumns, {"Count", "Amount", "Item"}) {
  TReportBand* detail = DetailBand1();
  // Moves the first line's caption right, clearing the space where the code and name go.
  LineLabel(1)->SetLeft(kClerkCaptionLeft);
  detail->AddDataText(QStringLiteral("dbCode"), kClerkCodeLeft, 1, QStringLiteral("Code"));
  m_lblName = detail->AddLabel(QStringLiteral("lblName"), kClerkNameLeft, 1, QString());
  // The name's room ends where the caption begins: 136 - 44 = 92 units from its left edge.
  GiveRoom(m_lblName, kClerkCaptionLeft);
  // Keep the handler already on the band before replacing it; without the call to it below, the
  // first line would lose its own print test.
  const TReportBand::TBeforePrint zeroTest = detail->BeforePrint();
  detail->SetBeforePrint([this, zeroTest](TReportBand& band, bool& printBand) {
    m_lblName->SetCaption(LookupName({ClerkRowCode(Report().DataSet())}, QStringLiteral("Name")));
    zeroTest(band, printBand);
  });
}
