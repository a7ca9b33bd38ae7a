/*
 * Works out where the barcode and texts of a label go, and turns those places from edit texts into
 * numbers. A tab starts from Defaults, AutoSizeLabel may overwrite its texts from the label's
 * size, and PlaceLabel parses them for printing. The tab holds text throughout, so computed values
 * are formatted like typed ones and pass through the same parsing. The type number selects the
 * symbology, caption, warning and fit rule.
 */
#include "barcoding/LabelLayout.h"

#include <QLocale>
#include <zint.h>

#include "barcoding/LabelDefinition.h"
#include "platform/Exception.h"

namespace {

QString Fixed(double value) {
  return QLocale().toString(value, 'f', 4);
}

// "0" in a font edit becomes 8 points once its item prints.
void FontAtLeast(QString& font) {
  // Only the text "0" is replaced; any other size, however small, stays as typed.
  if (font.trimmed() == QLatin1StringView("0")) font = QStringLiteral("8");
}

// An empty text fails like any other non-number, and the message quotes the text as typed, before
// trimming.
double LayoutNumber(const QString& text) {
  bool ok = false;
  const double value = LabelNumber(text, &ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return value;
}

// Font sizes must be whole: "8.5" is refused here, although LayoutNumber would take it.
int LayoutInteger(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

// The barcode part of "Auto Size" for the types whose bars have a fixed height.
void FixedHeightBars(TLabelTab& tab, double W, double H, double L, double T, const QString& barWidth) {
  // ManHeight makes PlaceLabel use BarHeight instead of the symbology's own height.
  tab.ManHeight = true;
  tab.BarWidth = barWidth;
  // Low labels give up 0.3 of their height: H 0.7 gives bars 0.4 high and a top of T + 0.1 + 0.15.
  // Both branches meet at 0.5 when H is 0.8. Writing 15 digits hides the rounding error of the
  // subtraction.
  const double height = H <= 0.8 ? H - 0.3 : 0.5;
  tab.BarHeight = QLocale().toString(height, 'g', 15);
  tab.BarLeft = Fixed(L + 0.05);
  tab.BarTop = Fixed(T + 0.1 + (H - height) / 2);
  (void)W;
}

// The large pair is the smallest label that gets wide bars, the min pair the smallest that gets
// normal ones. Each box is the space the symbol is taken to fill, used to centre it on the label.
struct TFitRule {
  double largeH, largeW, largeBoxW, largeBoxH;  // largeH 0: no large path
  double minH, minW, boxW, boxH;
  bool needsPortrait;
};

}  // namespace

TLabelTab TLabelTab::Defaults(int type) {
  TLabelTab tab;
  // The range test needs these four types to be numbered one after another. Their zero fonts
  // become 8 in AutoSizeLabel once the item is printed.
  const bool ean = type >= btEan13 && type <= btUpcE;
  tab.PriceFont = tab.DescFont = ean ? QStringLiteral("0") : QStringLiteral("8");
  tab.PriceTop = tab.DescTop = ean ? QStringLiteral("0") : QLocale().toString(0.05);
  tab.PriceLeft = ean ? QStringLiteral("0") : QLocale().toString(2.09);
  tab.DescLeft = ean ? QStringLiteral("0") : QLocale().toString(0.34);
  tab.BarTop = ean ? QStringLiteral("0") : QLocale().toString(0.25);
  tab.BarLeft = ean ? QStringLiteral("0") : QLocale().toString(0.44);
  tab.BarWidth = QLocale().toString(0.0075);
  tab.BarHeight = QLocale().toString(0.5);
  tab.DateFont = tab.MiscFont = tab.DateTop = tab.MiscTop = tab.DateLeft = tab.MiscLeft = QStringLiteral("0");
  for (int i = 0; i < 3; ++i) tab.ClassTop[i] = tab.ClassLeft[i] = tab.ClassFont[i] = QStringLiteral("0");
  return tab;
}

// EAN 13 and EAN 8 share one symbology because zint tells them apart by the number of digits. The
// CHK variants expect the check digit in the data and verify it. An unknown type falls back to
// Code 39.
int LabelSymbology(int type) {
  switch (type) {
    case btEan13:
    case btEan8:
      return BARCODE_EANX_CHK;
    case btUpcA:
      return BARCODE_UPCA_CHK;
    case btUpcE:
      return BARCODE_UPCE_CHK;
    case btCode128:
      return BARCODE_CODE128;
    case btMsi:
      return BARCODE_MSI_PLESSEY;
    case btInterleaved:
      return BARCODE_C25INTER;
    default:
      return BARCODE_CODE39;
  }
}

// The table is indexed by type, so its order must follow the type numbers; an unknown type gives
// an empty text.
QString LabelTabCaption(int type) {
  static const char* const kCaptions[] = {"Code 39",     "EAN 13 Codes", "EAN 8 Codes", "UPC A Codes",
                                          "UPC E Codes", "Code 128",     "MSI Plessey", "Interleaved 2 of 5"};
  return type >= 0 && type < kBarcodeTypeCount ? QLatin1StringView(kCaptions[type]) : QString();
}

QString LabelFitWarning(int type) {
  // A null name marks a type without a warning; these are the types AutoSizeLabel sends to
  // FixedHeightBars, which reports no misfit.
  static const char* const kNames[] = {nullptr, "EAN 13", "EAN 8", "UPC A", "UPC E", "Code 128", nullptr, nullptr};
  if (type < 0 || type >= kBarcodeTypeCount || !kNames[type]) return QString();
  return QStringLiteral(
             "%1 barcodes don't fit on the selected size of label! You can \r\nattempt to change the bar width "
             "and/or bar height, but that may \r\nrender your barcodes unscannable.")
      .arg(QLatin1StringView(kNames[type]));
}

QString AutoSizeLabel(int type, TLabelTab& tab, const TLabelOptions& options, double W, double H, double L, double T,
                      double miscWidth) {
  QString warning;
  if (options.PrintBarcodes) {
    if (type == btCode39 || type == btMsi) {
      FixedHeightBars(tab, W, H, L, T, u'0' + QLocale().decimalPoint() + QStringLiteral("010"));
    } else if (type == btInterleaved) {
      FixedHeightBars(tab, W, H, L, T, u'0' + QLocale().decimalPoint() + QStringLiteral("015"));
    } else {
      // PlaceLabel then passes a bar height of 0, which stands for the symbology's own height.
      tab.ManHeight = false;
      TFitRule rule{};
      switch (type) {
        case btUpcA:
          rule = {1.3, 1.2, 1.2, 1.0, 0.75, 1.15, 1.15, 0.65, true};
          break;
        case btUpcE:
          rule = {1.2, 0.8, 0.8, 1.05, 0.7, 0.75, 0.75, 0.6, true};
          break;
        case btEan13:
          rule = {0, 0, 0, 0, 1.0, 1.1, 1.1, 0.85, false};
          break;
        case btEan8:
          rule = {0, 0, 0, 0, 0.8, 0.8, 0.8, 0.7, true};
          break;
        default:  // Code 128: only the height counts, and the bars start at the left
          rule = {0, 0, 0, 0, 0.4, 0, 0, 0.35, false};
          break;
      }
      // Types that do not need portrait count as portrait here, so EAN 13 and Code 128 are also
      // placed on landscape labels.
      const bool portrait = options.Portrait || !rule.needsPortrait;
      // UPC A with W 2, H 1.5 and L and T 0 takes this path: left (2 - 1.2) / 2 = 0.4, top (1.5 -
      // 1.0) / 2 = 0.25. With H 1 it takes the normal path below, at left 0.425 and top 0.175. A
      // largeH of 0 rules this path out.
      if (rule.largeH > 0 && H >= rule.largeH && W >= rule.largeW && options.Portrait) {
        tab.BarWidth = QStringLiteral("0.013");
        tab.BarLeft = Fixed(L + (W - rule.largeBoxW) / 2);
        tab.BarTop = Fixed(T + (H - rule.largeBoxH) / 2);
      } else if (H < rule.minH || W < rule.minW || !portrait) {
        warning = LabelFitWarning(type);
      } else {
        tab.BarWidth = QLocale().toString(0.0075);
        tab.BarLeft = Fixed(type == btCode128 ? L + 0.05 : L + (W - rule.boxW) / 2);
        tab.BarTop = Fixed(T + (H - rule.boxH) / 2);
      }
    }
  }
  if (options.PrintDesc) {
    FontAtLeast(tab.DescFont);
    tab.DescLeft = Fixed(L + 0.05);
    tab.DescTop = QLocale().toString(0.0, 'f', 2);
  }
  if (options.PrintPrice) {
    FontAtLeast(tab.PriceFont);
    tab.PriceLeft = Fixed(L + 0.05);
    tab.PriceTop = QLocale().toString(0.0, 'f', 2);
  }
  if (options.PrintDate) {
    FontAtLeast(tab.DateFont);
    tab.DateLeft = Fixed(L + 0.05);
    tab.DateTop = Fixed(T + H - 0.2);
  }
  if (options.PrintMisc) {
    FontAtLeast(tab.MiscFont);
    // The text is right-aligned by its width: W 2 and miscWidth 0.6 put its left at 1.25, so it
    // ends 0.15 before W.
    tab.MiscLeft = Fixed((W - 0.15) - miscWidth);
    tab.MiscTop = Fixed(T + H - 0.2);
  }
  const bool textLefts = type >= btEan13 && type <= btUpcE;
  // Distances up from the label's bottom: with H 1 and T 0 the classes stand at 0.2, 0.4 and 0.6.
  // This loop must follow the price block, because most types copy PriceLeft, which keeps its
  // earlier value when no price is printed.
  const double classTops[3] = {0.8, 0.6, 0.4};
  for (int i = 0; i < 3; ++i) {
    if (!options.PrintClass[i]) continue;
    FontAtLeast(tab.ClassFont[i]);
    // The other types line the classes up under the price.
    tab.ClassLeft[i] = textLefts ? Fixed(L + 0.05) : tab.PriceLeft;
    tab.ClassTop[i] = Fixed(T + H - classTops[i]);
  }
  return warning;
}

// Every position and font is read whether or not its item prints, so a bad date text throws even
// with the date switched off. The first bad text ends the call and no placement is returned.
TLabelPlacement PlaceLabel(const TLabelTab& tab) {
  TLabelPlacement p;
  p.BarTop = LayoutNumber(tab.BarTop);
  p.BarLeft = LayoutNumber(tab.BarLeft);
  p.BarWidth = LayoutNumber(tab.BarWidth);
  if (!(p.BarWidth > 0)) throw EConvertError(QStringLiteral("The bar width must be more than 0"));
  // BarHeight is parsed only when it is used, so a bad text there does no harm while ManHeight is
  // off.
  p.BarHeight = tab.ManHeight ? LayoutNumber(tab.BarHeight) : 0;
  p.DescTop = LayoutNumber(tab.DescTop);
  p.DescLeft = LayoutNumber(tab.DescLeft);
  p.DescFont = LayoutInteger(tab.DescFont);
  p.PriceTop = LayoutNumber(tab.PriceTop);
  p.PriceLeft = LayoutNumber(tab.PriceLeft);
  p.PriceFont = LayoutInteger(tab.PriceFont);
  p.DateTop = LayoutNumber(tab.DateTop);
  p.DateLeft = LayoutNumber(tab.DateLeft);
  p.DateFont = LayoutInteger(tab.DateFont);
  p.MiscTop = LayoutNumber(tab.MiscTop);
  p.MiscLeft = LayoutNumber(tab.MiscLeft);
  p.MiscFont = LayoutInteger(tab.MiscFont);
  for (int i = 0; i < 3; ++i) {
    p.ClassTop[i] = LayoutNumber(tab.ClassTop[i]);
    p.ClassLeft[i] = LayoutNumber(tab.ClassLeft[i]);
    p.ClassFont[i] = LayoutInteger(tab.ClassFont[i]);
  }
  return p;
}
