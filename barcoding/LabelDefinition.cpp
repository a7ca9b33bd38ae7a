/*
 * Turns measures typed by the user into a label definition and works out where its labels stand on
 * a sheet. ReadCustomArea reads each text through LabelNumber and fills the definition, whose
 * columns SheetPlaces then takes through ReportColumns. Measures stay in the definition's own
 * unit, and PerInch scales only the fit tolerance.
 */
#include "barcoding/LabelDefinition.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// A tenth of a thousandth of an inch: measures summed from a catalogue's
// decimals come out a hair over or under.
constexpr double kFitSlack = 1e-4;

}  // namespace

// The system's format is tried first and the "." format second, so "1.5" still reads where the
// comma is the decimal separator. Infinity and NaN count as no number.
double LabelNumber(const QString& text, bool* ok) {
  const QString trimmed = text.trimmed();
  double value = QLocale().toDouble(trimmed, ok);
  if (!*ok) value = QLocale::c().toDouble(trimmed, ok);
  if (*ok && !std::isfinite(value)) *ok = false;
  return value;
}

QString LabelMeasureText(double value) {
  return QLocale().toString(value, 'g', 7);
}

bool ReadCustomArea(const TCustomArea& area, TLabelDefinition& def) {
  bool ok = true;
  // Once ok is false the later calls do nothing, which keeps the first failure and leaves the
  // remaining fields alone. Negative measures fail too.
  const auto read = [&](const QString& text, double& field) {
    if (!ok) return;
    const double value = LabelNumber(text, &ok);
    if (ok && value < 0) ok = false;
    if (ok) field = value;
  };
  read(area.Width, def.Width);
  read(area.Height, def.Height);
  read(area.PageWidth, def.PageWidth);
  read(area.PageHeight, def.PageHeight);
  read(area.MarginTop, def.MarginTop);
  read(area.MarginBottom, def.MarginBottom);
  read(area.MarginLeft, def.MarginLeft);
  read(area.MarginRight, def.MarginRight);
  read(area.RowSpacing, def.RowSpacing);
  if (!ok) return false;
  def.Units = area.Units == 0 ? 1 : 2;
  const int columns = area.Columns.trimmed().toInt(&ok);
  if (!ok || columns < 0 || columns > int(def.ColumnPositions.size())) return false;
  def.Columns = columns;
  def.ColumnPositions.fill(0);
  QString rest = area.ColumnPos;
  // "1;2;" gives two positions, since an empty rest ends the loop, but "1;;2" fails on its empty
  // middle part.
  for (std::size_t slot = 0; !rest.isEmpty(); ++slot) {
    const int at = rest.indexOf(u';');
    const QString part = at < 0 ? rest : rest.left(at);
    rest = at < 0 ? QString() : rest.mid(at + 1);
    if (slot >= def.ColumnPositions.size()) return false;
    const double position = LabelNumber(part, &ok);
    if (!ok) return false;
    def.ColumnPositions[slot] = position;
  }
  def.LabelType = QStringLiteral("Custom");
  return true;
}

QString LabelPageSizeText(const TLabelDefinition& def, const QString& paperName) {
  if (paperName.compare(QLatin1StringView("Custom"), Qt::CaseInsensitive) != 0) return paperName;
  return QStringLiteral("(%1 X %2)").arg(LabelMeasureText(def.PageWidth), LabelMeasureText(def.PageHeight));
}

std::vector<double> TLabelDefinition::ReportColumns() const {
  std::vector<double> columns;
  if (Columns > 1)
    for (int i = 0; i < Columns && i < int(ColumnPositions.size()); ++i) columns.push_back(ColumnPositions[i]);
  return columns;
}

std::vector<QRectF> TLabelDefinition::SheetPlaces() const {
  std::vector<QRectF> places;
  if (!(Width > 0) || !(Height > 0)) return places;
  std::vector<double> lefts = ReportColumns();
  // Positions that are all 0 count as not given: three columns 2.5 wide with a left margin of 0.25
  // then start at 0.25, 2.75 and 5.25.
  bool positioned = false;
  for (double left : lefts) positioned = positioned || left > 0;
  if (lefts.empty() || !positioned) {
    // No positions given: the columns stand side by side from the left margin.
    lefts.clear();
    for (int i = 0; i < std::max(Columns, 1); ++i) lefts.push_back(MarginLeft + i * Width);
  }
  // With 10 usable, height 3 and spacing 0.5, adding one spacing gives 10.5 / 3.5 = 3 rows;
  // without it the result would be 2.
  const double usable = PageHeight - MarginTop - MarginBottom;
  // The space below a row is not needed after the last one.
  const int rows = int(std::floor((usable + RowSpacing + kFitSlack * PerInch()) / (Height + RowSpacing)));
  for (double left : lefts) {
    if (left + Width > PageWidth + kFitSlack * PerInch()) continue;
    for (int row = 0; row < rows; ++row)
      places.emplace_back(left, MarginTop + row * (Height + RowSpacing), Width, Height);
  }
  return places;
}
