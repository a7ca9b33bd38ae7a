#include "barcoding/LabelSymbol.h"

#include <zint.h>

#include <memory>

#include "barcoding/BarcodePrint.h"
#include "barcoding/LabelLayout.h"

namespace {

struct TZintDelete {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// The modules of a UPC-E symbol (number system 0) of six digits and a check
// digit: the guard 101, each digit in the odd or even set its place in the
// check digit's pattern names, the guard 010101.
}  // namespace

QString TLabelSymbol::UpcEModules(const QString& code) {
  static const char* const kParity[10] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                          "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};
  static const char* const kOdd[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
  static const char* const kEven[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                        "0111001", "0000101", "0010001", "0001001", "0010111"};
  QString modules = QStringLiteral("101");
  const char* parity = kParity[code[6].digitValue()];
  for (int i = 0; i < 6; ++i) {
    const int digit = code[i].digitValue();
    modules += QLatin1StringView(parity[i] == 'O' ? kOdd[digit] : kEven[digit]);
  }
  return modules + QStringLiteral("010101");
}

namespace {

// A UPC-E code whose check digit is right but whose six digits are not in the
// form zint holds to (a PLU 1004 padded to 001004): scanners read it all the same.
bool UpcEOutsideZint(const QString& code) {
  if (code.size() != 7) return false;
  for (QChar c : code)
    if (!c.isDigit() || c.unicode() > 0x7f) return false;
  return TBarcodePrint::CheckBitText(code, btUpcE) == QLatin1StringView("Yes");
}

// The scanners' quiet zone, for the symbologies whose zint drawing has none
// of its own (EAN and UPC carry theirs).
constexpr int kQuietModules = 10;

}  // namespace

TLabelSymbol::TLabelSymbol(int type, const QString& code, double heightModules, bool humanReadable) {
  std::unique_ptr<zint_symbol, TZintDelete> symbol(ZBarcode_Create());
  if (!symbol) throw ESymbolError(QStringLiteral("Out of memory for the barcode"));
  symbol->symbology = LabelSymbology(type);
  symbol->show_hrt = humanReadable ? 1 : 0;
  // Half a unit per module: zint's vectors then count in modules.
  symbol->scale = 0.5f;
  if (heightModules > 0) symbol->height = float(heightModules);
  const bool ownQuietZone = type >= btEan13 && type <= btUpcE;
  if (!ownQuietZone) symbol->whitespace_width = kQuietModules;
  QByteArray data = code.toLatin1();
  // The table keeps a UPC-E code without its number system, which is 0.
  if (type == btUpcE) data.prepend('0');
  if (data.isEmpty()) throw ESymbolError(QStringLiteral("The code is empty"));
  const auto encode = [&] {
    const int encoded =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    if (encoded >= ZINT_ERROR)
      throw ESymbolError(QStringLiteral("%1: %2").arg(code, QString::fromLatin1(symbol->errtxt)));
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
      throw ESymbolError(QStringLiteral("%1: %2").arg(code, QString::fromLatin1(symbol->errtxt)));
  };
  bool byHand = false;
  try {
    encode();
  } catch (const ESymbolError&) {
    if (type != btUpcE || !UpcEOutsideZint(code)) throw;
    // zint lays out a code of the same kind; its bars are then drawn here.
    ZBarcode_Clear(symbol.get());
    data = QByteArrayLiteral("01234565");
    encode();
    byHand = true;
  }
  // A height given for the barcode holds its digits too: the bars give way to them.
  const double digitsHeight = symbol->vector->height - symbol->height;
  if (heightModules > 0 && humanReadable && digitsHeight > 0 && heightModules - digitsHeight >= 1) {
    ZBarcode_Clear(symbol.get());
    symbol->height = float(heightModules - digitsHeight);
    encode();
  }
  const zint_vector* vector = symbol->vector;
  m_width = vector->width;
  m_height = vector->height;
  for (const zint_vector_rect* r = vector->rectangles; r; r = r->next) m_bars.push_back({r->x, r->y, r->width, r->height});
  for (const zint_vector_string* s = vector->strings; s; s = s->next)
    m_digits.push_back({s->x, s->y, s->fsize, s->width, s->halign,
                        QString::fromUtf8(reinterpret_cast<const char*>(s->text))});
  m_text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
  if (byHand) {
    double left = 1e9, guard = 0, bar = 1e9, top = 0;
    for (const TBar& b : m_bars) {
      left = std::min(left, b.x);
      guard = std::max(guard, b.height);
      bar = std::min(bar, b.height);
      top = b.y;
    }
    m_bars.clear();
    const QString modules = UpcEModules(code);
    for (int m = 0; m < modules.size();) {
      if (modules[m] != u'1') {
        ++m;
        continue;
      }
      int end = m;
      while (end < modules.size() && modules[end] == u'1') ++end;
      const bool guardBar = m < 3 || m >= 45;
      m_bars.push_back({left + m, top, double(end - m), guardBar ? guard : bar});
      m = end;
    }
    const QString texts[3] = {QStringLiteral("0"), code.left(6), code.right(1)};
    for (std::size_t i = 0; i < m_digits.size() && i < 3; ++i) m_digits[i].text = texts[i];
    m_text = u'0' + code;
  }
}

std::vector<TReportItem> TLabelSymbol::Items(QPointF origin, double module) const {
  std::vector<TReportItem> items;
  items.reserve(m_bars.size() + m_digits.size());
  for (const TBar& bar : m_bars) {
    TReportItem item;
    item.kind = TReportItem::Kind::Rect;
    item.box = QRectF(origin.x() + bar.x * module, origin.y() + bar.y * module, bar.width * module,
                      bar.height * module);
    item.pen = QColor();
    item.penWidth = 0;
    item.brush = Qt::black;
    items.push_back(item);
  }
  for (const TDigits& digits : m_digits) {
    TReportItem item;
    item.kind = TReportItem::Kind::Text;
    item.text = digits.text;
    item.font.family = QStringLiteral("Verdana");
    // zint gives the height of its font; a point is 96/72 layout units.
    item.font.size = digits.size * module * 0.75;
    const double width = std::max(digits.width, 1.0) * module;
    const double height = digits.size * module;
    const double top = origin.y() + digits.baseline * module - height * 0.8;
    double left = origin.x() + digits.x * module;
    item.align = TTextAlign::Center;
    if (digits.align == 1) item.align = TTextAlign::Left;
    if (digits.align == 2) {
      item.align = TTextAlign::Right;
      left -= width;
    } else if (digits.align == 0) {
      left -= width / 2;
    }
    item.box = QRectF(left, top, width, height * 1.2);
    items.push_back(item);
  }
  return items;
}
