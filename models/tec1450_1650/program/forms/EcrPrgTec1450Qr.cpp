#include "models/tec1450_1650/program/forms/EcrPrgTec1450Qr.h"

#include <algorithm>

#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportFonts.h"

namespace {

using TColumns = QList<std::pair<QString, QString>>;

// The widest text a field of this kind shows: a flag's "False", money to
// $99,999.99, whole numbers of six digits, dates and times as the listing
// shows them, codes of fourteen, names in capitals.
QString WidestValue(TTable& table, const QString& fieldName) {
  const TField* field = table.FindField(fieldName);
  if (!field) return {};
  switch (field->DataType()) {
    case TFieldType::Logical:
      return QStringLiteral("False");
    case TFieldType::Money:
      return QStringLiteral("$99,999.99");
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return QStringLiteral("999999");
    case TFieldType::Alpha:
      return QString(std::max(field->Size(), 1), u'X');
    case TFieldType::Date:
      return QStringLiteral("12/28/2026");
    case TFieldType::Time:
      return QStringLiteral("12:00:00 AM");
    case TFieldType::Timestamp:
      return QStringLiteral("12/28/2026 12:00:00 AM");
    default:
      return fieldName == QLatin1StringView("PLU Code") ? QStringLiteral("99999999999999")
                                                         : QStringLiteral("99999.99");
  }
}

QString ControlName(const QString& field) {
  return QStringLiteral("qr") + QString(field).remove(u' ');
}

const TColumns kDeptColumns = {
    {"Number", "Number"},         {"Code", "Code"},       {"LinkMGP", "LinkMGP"},   {"LinkGP", "LinkGP"},
    {"Name", "Name"},             {"Unit Price", "Unit Price"}, {"Preset", "Price"}, {"Single", "Single"},
    {"Income", "Income"},         {"Negative", "PosNeg"}, {"Food Stamp", "Food Stamp"}, {"Validation", "Validation"},
    {"SI 1", "SI 1"},             {"SI 2", "SI 2"},       {"Tax 1", "Tax1"},        {"Tax 2", "Tax2"},
    {"Tax 3", "Tax3"},            {"Tax 4", "Tax4"},      {"HALO", "HALO"},         {"LALO", "LALO"}};

}  // namespace

TFrmEcrPrgTec1450LineQr::TFrmEcrPrgTec1450LineQr(const QString& title, const TColumns& columns)
    : TFrmEcrPrgTec1450LineQr(title, 14, QStringLiteral("Page:"), true, 8, columns) {}

TFrmEcrPrgTec1450LineQr::TFrmEcrPrgTec1450LineQr(const QString& title, double titleSize, const QString& pageCaption,
                                                 bool landscape, double fontSize, const TColumns& columns)
    : TFrmEcrPrgTec1650Qr(title, titleSize, pageCaption), m_columns(columns), m_fontSize(fontSize) {
  TReport& report = QuickRep();
  report.Page().SetOrientation(landscape ? TPageOrientation::Landscape : TPageOrientation::Portrait);
  const double width = report.Page().ContentRect().width();
  report.Control<TReportLabel>(QStringLiteral("qrTitle"))->SetLeft(width / 2);
  report.Control<TReportSysData>(QStringLiteral("qrPageNumber"))->SetLeft(width);
  for (const auto& [heading, field] : columns) AddColumn(heading, field, 0);
}

void TFrmEcrPrgTec1450LineQr::Arrange(TTable& table) {
  constexpr double kGap = 6;
  TReport& report = QuickRep();
  const double printable = report.Page().ContentRect().width();
  const TTextMeasurer measurer;
  struct TCell {
    TReportTextControl* heading;
    TReportTextControl* value;
    double need;
  };
  std::vector<TCell> cells;
  double size = m_fontSize;
  for (const auto& [heading, field] : m_columns) {
    auto* h = report.Control<TReportLabel>(QStringLiteral("h") + ControlName(field));
    auto* v = report.Control<TReportDataText>(ControlName(field));
    h->Font().size = size;
    v->Font().size = size;
    const double need = std::max(measurer.TextWidth(h->Font(), heading), measurer.TextWidth(v->Font(), WidestValue(table, field)));
    cells.push_back({h, v, need});
  }
  double total = kGap * (cells.size() - 1);
  for (const TCell& c : cells) total += c.need + 1;
  // Too wide at this size: a smaller type for every column, measured again.
  if (total > printable) {
    size = std::max(4.0, size * (printable - kGap * (cells.size() - 1)) / (total - kGap * (cells.size() - 1)) - 0.25);
    total = kGap * (cells.size() - 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      TCell& c = cells[i];
      c.heading->Font().size = size;
      c.value->Font().size = size;
      c.need = std::max(measurer.TextWidth(c.heading->Font(), m_columns[qsizetype(i)].first),
                        measurer.TextWidth(c.value->Font(), WidestValue(table, m_columns[qsizetype(i)].second)));
      total += c.need + 1;
    }
  }
  // What is left over spreads the columns evenly.
  const double spread = std::max(0.0, (printable - total) / double(cells.size()));
  double left = 0;
  for (const TCell& c : cells) {
    const double width = std::min(c.need + 1 + spread, std::max(0.0, printable - left));
    for (TReportTextControl* control : {c.heading, c.value}) {
      control->SetLeft(left);
      control->SetWidth(width);
      control->SetAutoSize(false);
    }
    left += width + kGap;
  }
}

TFrmEcrPrgTecFs1450DeptQr::TFrmEcrPrgTecFs1450DeptQr() : TFrmEcrPrgTec1450LineQr(QStringLiteral("Department"), kDeptColumns) {}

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
