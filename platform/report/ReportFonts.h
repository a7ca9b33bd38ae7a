#pragma once

#include <QColor>
#include <QHash>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

// Fonts of report controls. Layouts name the Windows faces they were drawn
// with ("Arial" above all); they print in a metric-compatible face where one
// is installed, so texts keep the widths their columns were laid out for.
struct TReportFont {
  QString family = QStringLiteral("Arial");
  double size = 10;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  QColor color = Qt::black;

  bool operator==(const TReportFont&) const = default;
};

// The installed family a layout's family prints in: the family itself when it
// is installed, else its metric-compatible stand-in ("Arial" -> "Liberation
// Sans", "Times New Roman" -> "Liberation Serif", "Courier New" -> "Liberation
// Mono"), else a DejaVu face of the same kind. Needs a QGuiApplication.
QString ResolveFontFamily(const QString& family);

// The QFont that draws f, sized in points (the paint device turns points into
// its own pixels).
QFont ToQFont(const TReportFont& f);

// QFonts of report fonts, each resolved once.
class TFontCache {
public:
  const QFont& Font(const TReportFont& font);

private:
  std::vector<std::pair<TReportFont, QFont>> m_fonts;
};

struct TFigureWidths;
struct TTextWidths;

// Measures texts in layout units (1/96 inch) the same way for every output:
// on a fine reference grid, unhinted.
class TTextMeasurer {
public:
  TTextMeasurer();
  double TextWidth(const TReportFont& font, const QString& text) const;
  // Height of one line of text (ascent + descent).
  double LineHeight(const TReportFont& font) const;
  // Height above the baseline.
  double Ascent(const TReportFont& font) const;
  // Distance from one line to the next.
  double LineSpacing(const TReportFont& font) const;

private:
  struct TMeasured {
    TReportFont font;
    QFontMetricsF metrics;
    // Widths of the texts measured in this font: a printout measures the
    // same captions on line after line, and each printout of a report again.
    TTextWidths* texts = nullptr;
    // The advances of the figures when the font sets them side by side
    // without kerning or ligatures: a number is then measured by adding.
    const TFigureWidths* figures = nullptr;
  };
  TMeasured& Measured(const TReportFont& font) const;
  const QFontMetricsF& Metrics(const TReportFont& font) const { return Measured(font).metrics; }

  QImage m_device;
  // A report uses a handful of fonts; each is resolved and measured once.
  mutable std::vector<TMeasured> m_metrics;
};
