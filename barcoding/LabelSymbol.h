#pragma once

#include <QPointF>
#include <QString>
#include <vector>

#include "platform/Exception.h"
#include "platform/report/ReportDocument.h"

// A code the symbology cannot carry (a wrong check digit, a letter in a
// numeric symbology), with zint's reason.
TW_EXCEPTION_CLASS(ESymbolError, Exception)

// One barcode encoded by zint, ready to be placed: its bars (and the digits
// under them) in modules, the narrowest bar being one module wide.
class TLabelSymbol {
public:
  struct TBar {
    double x, y, width, height;
  };
  struct TDigits {
    double x, baseline, size, width;  // size: the font height in modules
    int align;                        // 0 centred on x, 1 starting at x, 2 ending at x
    QString text;
  };

  // The code in the barcode type of the scratch table (0 Code 39 ... 7
  // Interleaved 2 of 5). heightModules 0: the symbology's own height.
  // EAN and UPC codes carry their check digit, which must be right.
  TLabelSymbol(int type, const QString& code, double heightModules, bool humanReadable);

  const std::vector<TBar>& Bars() const { return m_bars; }
  const std::vector<TDigits>& Digits() const { return m_digits; }
  double Width() const { return m_width; }
  double Height() const { return m_height; }
  // The digits zint put under the bars, the check digit among them.
  const QString& Text() const { return m_text; }

  // The modules of a UPC-E code of six digits and its check digit (number
  // system 0), "1" for a bar: what is drawn for a code zint leaves alone.
  static QString UpcEModules(const QString& code);

  // The symbol's items in layout units with its top-left corner at origin
  // and a module `module` layout units wide.
  std::vector<TReportItem> Items(QPointF origin, double module) const;

private:
  std::vector<TBar> m_bars;
  std::vector<TDigits> m_digits;
  double m_width = 0;
  double m_height = 0;
  QString m_text;
};
