/*
 * Builds the department and PLU listings of the Fs1450 and Ma1450, which differ only in their
 * title and their list of columns. The constructor turns the page, moves the title and page number
 * to suit, and adds every column at the left edge. The columns get their real places later, when
 * Arrange measures the widest text of each field against the table to be printed. Both steps walk
 * the same stored list, so the measured texts and the printed columns stay in the same order.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTec1450Qr.h"

#include <algorithm>

#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportFonts.h"

namespace {

using TColumns = QList<std::pair<QString, QString>>;

// Each pair is the printed heading and the table field under it. They often differ: "Preset"
// prints the field "Price", "Negative" prints "PosNeg", and "Tax 1" prints "Tax1", without the
// space that the PLU tables have.
const TColumns kDeptColumns = {
    {"Number", "Number"},         {"Code", "Code"},       {"LinkMGP", "LinkMGP"},   {"LinkGP", "LinkGP"},
    {"Name", "Name"},             {"Unit Price", "Unit Price"}, {"Preset", "Price"}, {"Single", "Single"},
    {"Income", "Income"},         {"Negative", "PosNeg"}, {"Food Stamp", "Food Stamp"}, {"Validation", "Validation"},
    {"SI 1", "SI 1"},             {"SI 2", "SI 2"},       {"Tax 1", "Tax1"},        {"Tax 2", "Tax2"},
    {"Tax 3", "Tax3"},            {"Tax 4", "Tax4"},      {"HALO", "HALO"},         {"LALO", "LALO"}};

}  // namespace

// The four listings below all come through here: a 14 point title, landscape, and columns that
// start at 8 points.
TFrmEcrPrgTec1450LineQr::TFrmEcrPrgTec1450LineQr(const QString& title, const TColumns& columns)
    : TFrmEcrPrgTec1450LineQr(title, 14, QStringLiteral("Page:"), true, 8, columns) {}

TFrmEcrPrgTec1450LineQr::TFrmEcrPrgTec1450LineQr(const QString& title, double titleSize, const QString& pageCaption,
                                                 bool landscape, double fontSize, const TColumns& columns)
    : TFrmEcrPrgTec1650Qr(title, titleSize, pageCaption), m_columns(columns), m_fontSize(fontSize) {
  TReport& report = QuickRep();
  // The orientation must be set before the width is read. The base constructor placed the title
  // and page number before this point, so both are placed again: the title is centred on half the
  // width, the number ends at the right edge.
  report.Page().SetOrientation(landscape ? TPageOrientation::Landscape : TPageOrientation::Portrait);
  const double width = report.Page().ContentRect().width();
  report.Control<TReportLabel>(QStringLiteral("qrTitle"))->SetLeft(width / 2);
  report.Control<TReportSysData>(QStringLiteral("qrPageNumber"))->SetLeft(width);
  for (const auto& [heading, field] : columns) AddColumn(heading, field, 0);
}

void TFrmEcrPrgTec1450LineQr::Arrange(TTable& table) {
  QStringList widest;
  // One text per column, in the order the columns were added, as the fitting can match them only
  // by position.
  for (const auto& column : m_columns) widest << WidestText(table, column.second);
  FitColumnsToWidest(widest, m_fontSize);
}

TFrmEcrPrgTecFs1450DeptQr::TFrmEcrPrgTecFs1450DeptQr() : TFrmEcrPrgTec1450LineQr(QStringLiteral("Department"), kDeptColumns) {}

// The sum is a new list, so the shared columns stay as they are for the Fs1450: 20 columns there,
// 22 here.
TFrmEcrPrgTecMa1450DeptQr::TFrmEcrPrgTecMa1450DeptQr()
    : TFrmEcrPrgTec1450LineQr(QStringLiteral("Department"),
                              kDeptColumns + TColumns{{"Sub Link", "Sub Link"}, {"Gasoline", "Gasoline"}}) {}

TFrmEcrPrgTecFs1450PLUQr::TFrmEcrPrgTecFs1450PLUQr()
    : TFrmEcrPrgTec1450LineQr(QStringLiteral("PLU"),
                              {{"PLU Code", "PLU Code"},         {"PLU Name", "PLU Name"},   {"Link-Dept", "Link-Dept"},
                               {"Preset Price", "Preset Price"}, {"SI 1", "SI 1"},           {"SI 2", "SI 2"},
                               {"Food Stamp", "Food Stamp"},     {"Set Menu", "Set Menu"},   {"Lock", "Lock"},
                               {"Price Status", "Price Status"}, {"Tax 1", "Tax 1"},         {"Tax 2", "Tax 2"},
                               {"Tax 3", "Tax 3"},               {"Tax 4", "Tax 4"},         {"Whole Pkg Qty", "Whole Pkg Qty"},
                               {"PLU Grp", "PLU Grp"}}) {}

// Against the Fs1450 listing, "Set Menu" gives way to "Hi Cone", and the unit price, the linked
// PLU and the "MandM" field are added: 19 columns in place of 16.
TFrmEcrPrgTecMa1450PLUQr::TFrmEcrPrgTecMa1450PLUQr()
    : TFrmEcrPrgTec1450LineQr(QStringLiteral("PLU"),
                              {{"PLU Code", "PLU Code"},
                               {"PLU Name", "PLU Name"},
                               {"Link-Dept", "Link-Dept"},
                               {"Preset Price", "Preset Price"},
                               {"SI 1", "SI 1"},
                               {"SI 2", "SI 2"},
                               {"Food Stamp", "Food Stamp"},
                               {"HI-CONE", "Hi Cone"},
                               {"Lock", "Lock"},
                               {"Unit Price of Indiv", "Unit Price"},
                               {"Price Status", "Price Status"},
                               {"Tax 1", "Tax 1"},
                               {"Tax 2", "Tax 2"},
                               {"Tax 3", "Tax 3"},
                               {"Tax 4", "Tax 4"},
                               {"Whole Pkg Qty", "Whole Pkg Qty"},
                               {"PLU Grp", "PLU Grp"},
                               {"Link-PLU No.", "Link-PLU"},
                               {"M and M Table No.", "MandM"}}) {}
