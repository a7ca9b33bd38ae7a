#include "platform/report/ReportFonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <array>
#include <cmath>
#include <memory>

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

namespace {

// The characters numbers, amounts, dates and times print in.
constexpr char16_t kFigures[] = u"0123456789.,-+$%()/: ";
constexpr int kFigureCount = int(std::size(kFigures)) - 1;

int FigureIndex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  for (int i = 10; i < kFigureCount; ++i)
    if (kFigures[i] == c) return i;
  return -1;
}

}  // namespace

struct TFigureWidths {
  bool additive = false;
  std::array<double, kFigureCount> width{};
};

namespace {

// Whether the figures of a font add up: every pair of them as wide as its two
// advances. Decided once per face and size for the whole program, since the
// check shapes some hundreds of pairs.
// What sets a text's width: the face, size, weight and slant.
QString WidthKey(const TReportFont& font) {
  return QStringLiteral("%1|%2|%3|%4")
      .arg(ResolveFontFamily(font.family))
      .arg(font.size)
      .arg(int(font.bold))
      .arg(int(font.italic));
}

const TFigureWidths& FigureWidths(const QFontMetricsF& metrics, const TReportFont& font) {
  static QMutex lock;
  static QHash<QString, std::shared_ptr<const TFigureWidths>> known;
  const QString key = WidthKey(font);
  const QMutexLocker hold(&lock);
  if (const auto it = known.constFind(key); it != known.cend()) return **it;
  auto widths = std::make_shared<TFigureWidths>();
  for (int i = 0; i < kFigureCount; ++i) widths->width[size_t(i)] = metrics.horizontalAdvance(QChar(kFigures[i]));
  bool additive = true;
  for (int i = 0; i < kFigureCount && additive; ++i)
    for (int j = 0; j < kFigureCount && additive; ++j) {
      const QChar chars[] = {QChar(kFigures[i]), QChar(kFigures[j])};
      const QString pair(chars, 2);
      additive = std::abs(metrics.horizontalAdvance(pair) - widths->width[size_t(i)] - widths->width[size_t(j)]) < 1e-6;
    }
  widths->additive = additive;
  known.insert(key, widths);
  return *widths;
}

}  // namespace

// The widths of the texts measured in one font, kept for the whole program:
// every printout of a report measures the same captions again.
struct TTextWidths {
  QMutex lock;
  QHash<QString, double> widths;
};

namespace {

TTextWidths& TextWidths(const TReportFont& font) {
  static QMutex lock;
  static QHash<QString, std::shared_ptr<TTextWidths>> known;
  const QString key = WidthKey(font);
  const QMutexLocker hold(&lock);
  std::shared_ptr<TTextWidths>& widths = known[key];
  if (!widths) widths = std::make_shared<TTextWidths>();
  return *widths;
}

}  // namespace

TTextMeasurer::TTextMeasurer() : m_device(1, 1, QImage::Format_RGB32) {
  const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
  m_device.setDotsPerMeterX(dotsPerMeter);
  m_device.setDotsPerMeterY(dotsPerMeter);
}

TTextMeasurer::TMeasured& TTextMeasurer::Measured(const TReportFont& font) const {
  for (TMeasured& known : m_metrics)
    if (known.font == font) return known;
  m_metrics.push_back({font, QFontMetricsF(ToQFont(font), &m_device)});
  return m_metrics.back();
}

double TTextMeasurer::TextWidth(const TReportFont& font, const QString& text) const {
  TMeasured& measured = Measured(font);
  if (!measured.figures) measured.figures = &FigureWidths(measured.metrics, font);
  if (measured.figures->additive) {
    // Most texts of a printout are figures, each one new: adding their
    // advances spares shaping every one of them.
    double width = 0;
    bool figures = true;
    for (const QChar c : text) {
      const int i = FigureIndex(c.unicode());
      if (i < 0) {
        figures = false;
        break;
      }
      width += measured.figures->width[size_t(i)];
    }
    if (figures) return width / kMeasureScale;
  }
  if (!measured.texts) measured.texts = &TextWidths(font);
  TTextWidths& known = *measured.texts;
  {
    const QMutexLocker hold(&known.lock);
    if (const auto it = known.widths.constFind(text); it != known.widths.cend()) return *it;
  }
  const double width = measured.metrics.horizontalAdvance(text) / kMeasureScale;
  const QMutexLocker hold(&known.lock);
  // Bounded: a long report of ever new texts must not grow without end.
  constexpr qsizetype kMaxKept = 8192;
  if (known.widths.size() >= kMaxKept) known.widths.clear();
  known.widths.insert(text, width);
  return width;
}

double TTextMeasurer::LineHeight(const TReportFont& font) const {
  return Metrics(font).height() / kMeasureScale;
}

double TTextMeasurer::Ascent(const TReportFont& font) const {
  return Metrics(font).ascent() / kMeasureScale;
}

double TTextMeasurer::LineSpacing(const TReportFont& font) const {
  return Metrics(font).lineSpacing() / kMeasureScale;
}
