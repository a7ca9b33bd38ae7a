/*
 * Prints department and group totals through one detail band whose controls are switched for each
 * row. The constructor places headings and figures on shared column positions and hooks up the
 * handler, which picks the row's section from "Data Type", decides whether the line prints, and
 * sets its name and heading. Department names come through the base class's lookup, group names
 * from a second table that has to be open before the run.
 */
#include "models/tec1350/report/EcrRptTec1350DeptQr.h"

#include "models/tec1350/report/EcrRptTec1350Qr.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

constexpr double kDeptTypeLeft = 16;
constexpr double kDeptCodeLeft = 96;
constexpr double kDeptNameLeft = 150;
// The three End positions serve both a heading and the figures under it, so changing one moves the
// whole column.
constexpr double kDeptAmountEnd = 440;
constexpr double kDeptItemsEnd = 580;
constexpr double kDeptCustomersEnd = 720;

}  // namespace

TQrEcrRptTec1350Dept::TQrEcrRptTec1350Dept(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Department Report"), QStringLiteral("Reg. No:")) {
  using namespace Tec1350Qr;
  AddColumnHeading(QStringLiteral("lblCodeHeading"), kDeptCodeLeft, QStringLiteral("Code"));
  AddColumnHeading(QStringLiteral("lblNameHeading"), kDeptNameLeft, QStringLiteral("Name"));
  AddHeading(*this, QStringLiteral("lblAmount"), kDeptAmountEnd, QStringLiteral("Amount"));
  AddHeading(*this, QStringLiteral("lblItems"), kDeptItemsEnd, QStringLiteral("Number of Items"));
  AddHeading(*this, QStringLiteral("lblCustomers"), kDeptCustomersEnd, QStringLiteral("Customer Count"));

  TReportBand* detail = DetailBand1();
  detail->SetHeight(kLineHeight);
  m_lblType = detail->AddLabel(QStringLiteral("lblType"), kDeptTypeLeft, 2, QString());
  m_lblType->Font().bold = true;
  m_lblType->SetEnabled(false);
  detail->AddDataText(QStringLiteral("dbCode"), kDeptCodeLeft, 2, QStringLiteral("Code"));
  m_lblName = detail->AddLabel(QStringLiteral("lblName"), kDeptNameLeft, 2, QString());
  GiveRoom(m_lblName, kDeptAmountEnd - kFigureWidth);
  AddFigure(detail, QStringLiteral("dbDPAmount"), kDeptAmountEnd, QStringLiteral("DP Amount"));
  AddFigure(detail, QStringLiteral("dbDPCount"), kDeptItemsEnd, QStringLiteral("DP Count"));
  m_lblGSCount = AddFigure(detail, QStringLiteral("lblGSCount"), kDeptCustomersEnd, QStringLiteral("GS Count"));
  detail->SetBeforePrint([this](TReportBand& band, bool& printBand) { DetailBand1BeforePrint(band, printBand); });
}

TQrEcrRptTec1350Dept::~TQrEcrRptTec1350Dept() = default;

// Adds the group table's database to the base class's list, but only while that table exists and
// is open.
std::vector<TDatabase*> TQrEcrRptTec1350Dept::RunDatabases() {
  std::vector<TDatabase*> databases = TQrEcrRptTec::RunDatabases();
  if (m_tblDesc2 && m_tblDesc2->Active()) databases.push_back(m_tblDesc2->Database());
  return databases;
}

// A table that is absent or closed and a code that is not found all give the same "Undefined".
QString TQrEcrRptTec1350Dept::GroupName(const QVariant& code) {
  QString name;
  if (!m_tblDesc2 || !m_tblDesc2->Active() || !m_tblDesc2->FindKeyString({code}, QStringLiteral("Name"), name))
    return QStringLiteral("Undefined");
  return name;
}

// With no current row the type stays empty, so the band is suppressed like any other type than "1"
// or "2".
void TQrEcrRptTec1350Dept::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  const TReportDataSet* row = Report().DataSet();
  const QString type = row ? row->FieldText(QStringLiteral("Data Type")).trimmed() : QString();
  const QVariant code = row ? row->FieldValue(QStringLiteral("Code")) : QVariant();
  bool ok = false;
  const bool first = !IsNullValue(code) && FieldNumber(code, &ok) == 1 && ok;
  // The label is shared by all rows, so a heading switched on for the previous row must be
  // switched off before any return.
  m_lblType->SetEnabled(false);
  if (type != QLatin1StringView("1") && type != QLatin1StringView("2")) {
    printBand = false;
    return;
  }
  const bool department = type == QLatin1StringView("1");
  printBand = LinePrints({QStringLiteral("DP Amount"), QStringLiteral("DP Count")});
  // Names are looked up only for lines that can print: department 7 without figures to show costs
  // no lookup, while code 1 gets its name regardless.
  if (printBand || first) {
    // Set both ways, since a department row may follow a group row: the customer count shows for
    // "1" and is hidden for "2".
    m_lblGSCount->SetEnabled(department);
    m_lblName->SetCaption(department ? LookupName({code}, QStringLiteral("Name")) : GroupName(code));
  }
  // Each section's first code prints with the section's heading, sold or not.
  if (first) {
    m_lblType->SetCaption(department ? QStringLiteral("Department") : QStringLiteral("Group"));
    m_lblType->SetEnabled(true);
    printBand = true;
  }
}
