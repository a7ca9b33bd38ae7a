/*
 * Gathers the PLU listing as lines of text while walking the table, then encodes them all at the
 * end. Layout 3 goes by the table's own fields, less the hidden ones; the other layouts look up
 * fields by the names in the shape. The walk moves the table's cursor, so the row the caller stood
 * on is not kept.
 */
#include "tec/program/EcrPrgTecPluListing.h"

#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/Ansi.h"
#include "platform/db/Table.h"

namespace {

QString CodeText(const TField& field) {
  const double value = field.AsFloat();
  // Whole numbers below 1e15 are exact in a double and fit the cast, so 4011.0 is written as 4011.
  // Fractions, larger values and those not finite take the other way.
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<qlonglong>(value));
  return QString::number(value, 'g', 15);
}

QString PriceText(const TField& field) {
  // Whole cents, as the register holds the price: no binary fraction rounds it.
  const qint64 cents = std::llround(field.AsFloat() * 100);
  const qint64 whole = cents / 100;
  const qint64 part = std::llabs(cents % 100);
  // Dividing -5 cents by 100 gives 0 and loses the minus, so it is put back for -0.05; at -1.05
  // the whole part -1 carries its own.
  const QString sign = cents < 0 && whole == 0 ? QStringLiteral("-") : QString();
  return sign + QString::number(whole) + u'.' + QStringLiteral("%1").arg(part, 2, 10, QLatin1Char('0'));
}

QString Quoted(const QString& text) {
  return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

QByteArray TecPluListingText(TTable& table, int layout, bool headers, const TTecPluListingShape& shape) {
  if (layout < 0 || layout > 3) return {};
  QStringList lines;
  std::vector<int> fields;  // those of layout 3
  for (int i = 0; i < table.FieldCount(); ++i)
    if (!shape.hidden.contains(table.Fields(i).FieldName(), Qt::CaseInsensitive)) fields.push_back(i);
  if (layout == 3) {
    QStringList names;
    for (int i : fields) names << Quoted(table.Fields(i).FieldName());
    lines << names.join(u',');
  } else if (headers) {
    static const char* const kHeaders[] = {R"("AutoNum","PLU Num","PLU Name","Price 1")",
                                           R"("PLU Num","PLU Name","Price 1")",
                                           R"("PLU Num","PLU Name","Price 1","Dept Num")"};
    // The model's headers count only when there are exactly three, one for each of layouts 0 to 2,
    // which keeps the index in range.
    QString header = shape.headers.size() == 3 ? shape.headers.at(layout) : QString(QLatin1StringView(kHeaders[layout]));
    // Puts the second heading right after the code's, the place its value takes in each row below.
    if (!shape.upc.isEmpty()) header.replace(QStringLiteral(R"("PLU Num",)"), QStringLiteral(R"("PLU Num","UPC Num",)"));
    lines << header;
  }
  int number = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    // Counts the rows walked, so layout 0 numbers them in the table's present order.
    ++number;
    if (layout == 3) {
      QStringList values;
      for (int i : fields) values << table.Fields(i).AsString();
      lines << values.join(u',');
      continue;
    }
    QStringList values;
    if (layout == 0) values << QString::number(number);
    values << CodeText(table.FieldByName(shape.code));
    if (!shape.upc.isEmpty()) values << CodeText(table.FieldByName(shape.upc));
    values << Quoted(table.FieldByName(shape.name).AsString())
           << PriceText(table.FieldByName(shape.price));
    if (layout == 2) values << QString::number(table.FieldByName(shape.dept).AsLargeInt());
    lines << values.join(u',');
  }
  table.First();
  QByteArray text;
  for (const QString& line : lines) text += Ansi::Encode(line, QStringLiteral("the PLU listing")) + "\r\n";
  return text;
}
