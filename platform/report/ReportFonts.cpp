#include "platform/report/ReportFonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>

namespace {

// The measuring grid: ten times the layout's 96 dots per inch.
constexpr double kMeasureScale = 10;
constexpr int kMeasureDpi = int(96 * kMeasureScale);

enum class TFaceKind { Sans, Serif, Mono };

struct TStandIn {
  const char* family;
  const char* standIn;
  TFaceKind kind;
};

const TStandIn kStandIns[] = {
    {"Arial", "Liberation Sans", TFaceKind::Sans},
    {"Helvetica", "Liberation Sans", TFaceKind::Sans},
    {"MS Sans Serif", "Liberation Sans", TFaceKind::Sans},
    {"Microsoft Sans Serif", "Liberation Sans", TFaceKind::Sans},
    {"Tahoma", "Liberation Sans", TFaceKind::Sans},
    {"Arial Narrow", "Liberation Sans Narrow", TFaceKind::Sans},
    {"Times New Roman", "Liberation Serif", TFaceKind::Serif},
    {"Times", "Liberation Serif", TFaceKind::Serif},
    {"MS Serif", "Liberation Serif", TFaceKind::Serif},
    {"Courier New", "Liberation Mono", TFaceKind::Mono},
    {"Courier", "Liberation Mono", TFaceKind::Mono},
};

QString LastResort(TFaceKind kind) {
  switch (kind) {
    case TFaceKind::Serif:
      return QStringLiteral("DejaVu Serif");
    case TFaceKind::Mono:
      return QStringLiteral("DejaVu Sans Mono");
    case TFaceKind::Sans:
      break;
  }
  return QStringLiteral("DejaVu Sans");
}

bool Installed(const QString& family) {
  return QFontDatabase::hasFamily(family);
}

}  // namespace

namespace {

QString ResolveUncached(const QString& family) {
  if (!family.isEmpty() && Installed(family)) return family;
  TFaceKind kind = TFaceKind::Sans;
  for (const TStandIn& s : kStandIns) {
    if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) != 0) continue;
    kind = s.kind;
    if (Installed(QLatin1String(s.standIn))) return QLatin1String(s.standIn);
    break;
  }
  const QString last = LastResort(kind);
  return Installed(last) ? last : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

QString ResolveFontFamily(const QString& family) {
  // Asking the font database is slow and every printout asks for the same
  // few families; the fonts installed do not change while the program runs.
  static QMutex lock;
  static QHash<QString, QString> resolved;
  const QMutexLocker hold(&lock);
  if (const auto it = resolved.constFind(family); it != resolved.cend()) return *it;
  QString name = ResolveUncached(family);
  resolved.insert(family, name);
  return name;
}

QFont ToQFont(const TReportFont& f) {
  QFont font(ResolveFontFamily(f.family));
  font.setPointSizeF(f.size > 0 ? f.size : 10);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

const QFont& TFontCache::Font(const TReportFont& font) {
  for (const auto& [known, resolved] : m_fonts)
    if (known == font) return resolved;
  m_fonts.emplace_back(font, ToQFont(font));
  return m_fonts.back().second;
}

TTextMeasurer::TTextMeasurer() : m_device(1, 1, QImage::Format_RGB32) {
  const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
  m_device.setDotsPerMeterX(dotsPerMeter);
  m_device.setDotsPerMeterY(dotsPerMeter);
}

TTextMeasurer::TMeasured& TTextMeasurer::Measured(const TReportFont& font) const {
  for (TMeasured& known : m_metrics)
    if (known.font == font) return known;
  m_metrics.push_back({font, QFontMetricsF(ToQFont(font), &m_device), {}});
  return m_metrics.back();
}

double TTextMeasurer::TextWidth(const TReportFont& font, const QString& text) const {
  TMeasured& measured = Measured(font);
  if (const auto it = measured.widths.constFind(text); it != measured.widths.cend()) return *it;
  // Bounded: a long report of ever new texts must not grow without end.
  constexpr qsizetype kMaxKept = 8192;
  if (measured.widths.size() >= kMaxKept) measured.widths.clear();
  const double width = measured.metrics.horizontalAdvance(text) / kMeasureScale;
  measured.widths.insert(text, width);
  return width;
}

double TTextMeasurer::LineHeight(const TReportFont& font) const {
  return Metrics(font).height() / kMeasureScale;
}

double TTextMeasurer::LineSpacing(const TReportFont& font) const {
  return Metrics(font).lineSpacing() / kMeasureScale;
}
