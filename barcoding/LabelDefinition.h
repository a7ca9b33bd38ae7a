#pragma once

#include <QRectF>
#include <QString>
#include <array>
#include <vector>

// The label definition the template dialog hands the report: the size of one
// label, the paper, its margins and the columns of labels across it. All
// measures are in the definition's unit (1 inches, 2 millimetres).
struct TLabelDefinition {
  QString SetName;
  quint8 DotMatrix = 0;
  QString LabelType;
  QString Name;
  double Width = 0;
  double Height = 0;
  double PageWidth = 0;
  double PageHeight = 0;
  double MarginTop = 0;
  double MarginBottom = 0;
  double MarginLeft = 0;
  double MarginRight = 0;
  quint8 Orientation = 0;
  double RowSpacing = 0;
  quint8 Units = 1;
  qint32 Columns = 0;
  std::array<double, 11> ColumnPositions{};

  // Inches in the definition's unit.
  double PerInch() const { return Units == 2 ? 25.4 : 1.0; }
  // The places of the labels on one sheet, in the order they fill (down each
  // column, then the next column), in the definition's unit from the page's
  // top-left corner. Empty when no label fits.
  std::vector<QRectF> SheetPlaces() const;
  // The column positions the report gets: the first Columns of them, none for one column.
  std::vector<double> ReportColumns() const;
};

// The texts of the custom area, as the user typed them (the system's decimal separator).
struct TCustomArea {
  int Units = 0;  // 0 "Inches", 1 "Millimeters"
  QString PageWidth = QStringLiteral("0");
  QString PageHeight = QStringLiteral("0");
  QString Width = QStringLiteral("0");
  QString Height = QStringLiteral("0");
  QString Columns = QStringLiteral("0");
  QString MarginTop = QStringLiteral("0");
  QString MarginBottom = QStringLiteral("0");
  QString MarginLeft = QStringLiteral("0");
  QString MarginRight = QStringLiteral("0");
  QString RowSpacing = QStringLiteral("0");
  QString ColumnPos = QStringLiteral("0");  // positions separated by ";"
};

// Carries the custom area into the definition. A text that is no number
// stops it with false: the fields read before keep their new values, the rest
// (LabelType among them) stay. More than 11 column positions, or more
// columns than 11, are refused the same way.
bool ReadCustomArea(const TCustomArea& area, TLabelDefinition& def);
inline const char kInvalidCustomArea[] = "There is an invalid value in the Custom Area";

// "Paper:" of the template dialog: the paper's name, or "(8.5 X 11)" for a
// paper named "Custom".
QString LabelPageSizeText(const TLabelDefinition& def, const QString& paperName);
// The general decimal text of a measure (at most 7 significant digits), and
// the shortest decimal text the custom area is filled with.
QString LabelMeasureText(double value);
// A decimal typed with the system's separator; ok false when it is none.
double LabelNumber(const QString& text, bool* ok);
