#include "barcoding/LabelSheet.h"

#include <QLocale>
#include <QSet>
#include <map>
#include <memory>

#include "barcoding/LabelSymbol.h"
#include "platform/report/ReportFonts.h"

namespace {

constexpr double kLayoutPerInch = 96;
// What a text keeps clear of the label's edge and of its neighbour on the line.
constexpr double kTextGap = 4;
// The turn of a landscape label's items, counter-clockwise.
constexpr double kTurnedAngle = 270;

struct TSymbolKey {
  int type;
  QString code;
  double height;
  bool human;
  bool operator<(const TSymbolKey& o) const {
    return std::tie(type, code, height, human) < std::tie(o.type, o.code, o.height, o.human);
  }
};

TReportItem LabelText(const QString& text, double left, double top, int points, bool bold, const TTextMeasurer& m) {
  TReportItem item;
  item.kind = TReportItem::Kind::Text;
  item.text = text;
  item.font.family = QStringLiteral("Verdana");
  item.font.size = points > 0 ? points : 8;
  item.font.bold = bold;
  item.box = QRectF(left, top, m.TextWidth(item.font, text) + 1, m.LineHeight(item.font));
  item.clip = true;
  return item;
}

// Texts stay inside their label and stop short of the next text on their
// line, so a long description never runs into the price beside it.
void KeepTextsApart(std::vector<TReportItem>& texts, double labelWidth, const TTextMeasurer& m) {
  for (TReportItem& text : texts) text.box.setRight(std::min(text.box.right(), labelWidth - kTextGap));
  for (TReportItem& a : texts) {
    for (const TReportItem& b : texts) {
      if (&a == &b) continue;
      const double across = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
      if (across <= 0) continue;
      const double bLeft = b.align == TTextAlign::Right ? b.box.right() - m.TextWidth(b.font, b.text) : b.box.left();
      if (a.align != TTextAlign::Right && bLeft > a.box.left() && a.box.right() > bLeft - kTextGap)
        a.box.setRight(std::max(a.box.left(), bLeft - kTextGap));
    }
  }
}

}  // namespace

TLabelSheetJob::TLabelSheetJob() {
  for (int type = 0; type < kBarcodeTypeCount; ++type) Tabs[type] = TLabelTab::Defaults(type);
}

QStringList AutoSizeAll(TLabelSheetJob& job) {
  QStringList warnings;
  const TLabelDefinition& def = job.Definition;
  const TTextMeasurer measurer;
  TReportFont misc;
  misc.family = QStringLiteral("Verdana");
  misc.size = 8;
  const double miscWidth = measurer.TextWidth(misc, job.Options.MiscText) / kLayoutPerInch * def.PerInch();
  std::array<bool, kBarcodeTypeCount> present{};
  for (const TCodeRow& row : job.Labels)
    if (row.Type >= 0 && row.Type < kBarcodeTypeCount) present[row.Type] = true;
  for (int type = 0; type < kBarcodeTypeCount; ++type) {
    if (!present[type]) continue;
    const QString warning = AutoSizeLabel(type, job.Tabs[type], job.Options, def.Width, def.Height, 0, 0, miscWidth);
    if (!warning.isEmpty()) warnings << warning;
  }
  return warnings;
}

TReportDocument BuildLabelSheets(const TLabelSheetJob& job, QStringList* notes) {
  const TLabelDefinition& def = job.Definition;
  const double k = kLayoutPerInch / def.PerInch();
  TReportDocument doc;
  doc.title = QStringLiteral("Barcode Labels");
  doc.setup.SetUnits(TReportUnits::Inches);
  doc.setup.SetCustomPaper(QSizeF(def.PageWidth / def.PerInch(), def.PageHeight / def.PerInch()));
  doc.setup.SetMargins(0, 0, 0, 0);
  const std::vector<QRectF> places = def.SheetPlaces();
  if (places.empty() || job.Labels.empty()) return doc;

  std::array<std::unique_ptr<TLabelPlacement>, kBarcodeTypeCount> placements;
  const auto placement = [&](int type) -> const TLabelPlacement& {
    if (!placements[type]) placements[type] = std::make_unique<TLabelPlacement>(PlaceLabel(job.Tabs[type]));
    return *placements[type];
  };
  const TTextMeasurer measurer;
  std::map<TSymbolKey, std::unique_ptr<TLabelSymbol>> symbols;
  QSet<QString> refused;
  const TLabelOptions& o = job.Options;
  const QLocale locale;
  const QString date = locale.toString(o.Date.isValid() ? o.Date : QDate::currentDate(), QLocale::ShortFormat);

  for (std::size_t i = 0; i < job.Labels.size(); ++i) {
    const std::size_t pageIndex = i / places.size();
    if (pageIndex >= doc.pages.size()) doc.pages.push_back({int(pageIndex + 1), {}});
    const QRectF place = places[i % places.size()];
    TPlacedBand band;
    band.name = QStringLiteral("Label %1").arg(i % places.size() + 1);
    band.type = TBandType::Detail;
    band.top = place.top() * k;
    band.height = place.height() * k;
    const double x0 = place.left() * k;
    if (int(i) >= job.LabelsToSkip) {
      const TCodeRow& row = job.Labels[i];
      const int type = o.PrintBarcodes && row.Type >= 0 && row.Type < kBarcodeTypeCount ? row.Type : job.ActiveType;
      const TLabelPlacement& p = placement(type);
      // A landscape custom label that prints barcodes: the barcode runs top to bottom and the
      // texts are turned to 270 degrees, each as long as the label is high.
      // Its texts are laid out along their turned lines, with the across and
      // the along of each place swapped, and stood in their places after.
      const bool turned = !o.Portrait && o.PrintBarcodes;
      const double lineLength = (turned ? def.Height : def.Width) * k;
      const auto makeText = [&](const QString& t, double left, double top, int points, bool bold) {
        return turned ? LabelText(t, top * k, left * k, points, bold, measurer)
                      : LabelText(t, left * k, top * k, points, bold, measurer);
      };
      std::vector<TReportItem> texts;
      if (o.PrintDesc) texts.push_back(makeText(row.Description, p.DescLeft, p.DescTop, p.DescFont, true));
      if (o.PrintPrice) {
        TReportItem price = makeText(locale.toCurrencyString(row.Price1, locale.currencySymbol(), 2), p.PriceLeft,
                                     p.PriceTop, p.PriceFont, true);
        // The price stands at the end of its line, clear of the description
        // that starts at the same corner.
        price.align = TTextAlign::Right;
        price.box.setRight(lineLength - kTextGap);
        price.box.setLeft(std::min(price.box.left(), price.box.right()));
        texts.push_back(price);
      }
      if (o.PrintDate) texts.push_back(makeText(date, p.DateLeft, p.DateTop, p.DateFont, false));
      if (o.PrintMisc) texts.push_back(makeText(o.MiscText, p.MiscLeft, p.MiscTop, p.MiscFont, false));
      if (job.V3Format) {
        const QString classes[3] = {row.Class1, row.Class2, row.Class3};
        for (int c = 0; c < 3; ++c)
          if (o.PrintClass[c])
            texts.push_back(makeText(classes[c], p.ClassLeft[c], p.ClassTop[c], p.ClassFont[c], false));
      }
      KeepTextsApart(texts, lineLength, measurer);
      if (o.PrintBarcodes) {
        const double module = p.BarWidth * k;
        const double heightModules = p.BarHeight > 0 ? p.BarHeight / p.BarWidth : 0;
        const TSymbolKey key{row.Type, row.StrPLUCode, heightModules, o.PrintHumanReadable};
        auto found = symbols.find(key);
        if (found == symbols.end()) {
          std::unique_ptr<TLabelSymbol> symbol;
          try {
            symbol = std::make_unique<TLabelSymbol>(row.Type, row.StrPLUCode, heightModules, o.PrintHumanReadable);
          } catch (const ESymbolError& e) {
            if (notes && !refused.contains(row.StrPLUCode)) *notes << e.Message();
            refused.insert(row.StrPLUCode);
          }
          found = symbols.emplace(key, std::move(symbol)).first;
        }
        if (found->second) {
          std::vector<TReportItem> bars = found->second->Items(QPointF(p.BarLeft * k, p.BarTop * k), module);
          if (turned) TurnItems(bars, kTurnedAngle, QPointF(p.BarLeft * k, p.BarTop * k));
          band.items.insert(band.items.end(), bars.begin(), bars.end());
        }
      }
      for (TReportItem& text : texts) {
        if (text.text.isEmpty()) continue;
        // Only a text too long for its place is cut.
        text.clip = measurer.TextWidth(text.font, text.text) > text.box.width();
        if (turned) {
          // Back from its line to its place: the turned text starts at the
          // place's corner and runs down.
          text.box.moveTopLeft(QPointF(text.box.top(), text.box.left()));
          std::vector<TReportItem> one{text};
          TurnItems(one, kTurnedAngle);
          text = one.front();
        }
        band.items.push_back(text);
      }
      for (TReportItem& item : band.items) item.Translate(x0, 0);
    }
    doc.pages[pageIndex].bands.push_back(std::move(band));
  }
  return doc;
}
