/*
 * Works on the items of laid-out pages: turns them, and lists them as text. Both TurnItems
 * overloads measure the bounds of a group of items and hand them to TurnPiece, which gives the
 * items one angle and one pivot. Turn and TurnedRect then derive the drawn place from those two
 * values, while the stored box stays upright. Dump walks pages, bands and items in stored order
 * and prints the upright box first, with the turn after it.
 */
#include "platform/report/ReportDocument.h"

#include <cmath>

namespace {

QString Num(double v) {
  if (std::abs(v - std::round(v)) < 0.005) return QString::number(qint64(std::llround(v)));
  return QString::number(v, 'f', 2);
}

QString Quoted(const QString& text) {
  QString s = text;
  // The backslash goes first; replaced later, it would double the ones put in front of quotes and
  // line ends.
  s.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")).replace(u'\n', QStringLiteral("\\n"));
  return u'"' + s + u'"';
}

QString StyleWords(const TReportFont& f) {
  QString s;
  if (f.bold) s += QStringLiteral(" bold");
  if (f.italic) s += QStringLiteral(" italic");
  if (f.underline) s += QStringLiteral(" underline");
  if (f.size != 10) s += QStringLiteral(" size=") + Num(f.size);
  return s;
}

QString UprightItemLine(const TReportItem& item) {
  const QRectF& b = item.box;
  switch (item.kind) {
    case TReportItem::Kind::Text: {
      QString where;
      switch (item.align) {
        case TTextAlign::Left:
          where = QStringLiteral("left=") + Num(b.left());
          break;
        case TTextAlign::Right:
          where = QStringLiteral("right=") + Num(b.right());
          break;
        case TTextAlign::Center:
          where = QStringLiteral("center=") + Num(b.center().x());
          break;
      }
      // The arguments are filled in one pass, so a "%1" inside the printed text stays as it is.
      return QStringLiteral("text %1 top=%2%3 %4").arg(where, Num(b.top()), StyleWords(item.font), Quoted(item.text));
    }
    case TReportItem::Kind::Line:
      return QStringLiteral("line %1,%2 %3,%4 width=%5")
          .arg(Num(b.left()), Num(b.top()), Num(b.right()), Num(b.bottom()), Num(item.penWidth));
    case TReportItem::Kind::Rect:
    case TReportItem::Kind::Ellipse:
      return QStringLiteral("%1 %2,%3 %4x%5 width=%6%7")
          .arg(item.kind == TReportItem::Kind::Rect ? QStringLiteral("rect") : QStringLiteral("ellipse"), Num(b.left()),
               Num(b.top()), Num(b.width()), Num(b.height()), Num(item.penWidth),
               item.brush.isValid() ? QStringLiteral(" filled") : QString());
  }
  return {};
}

QString ItemLine(const TReportItem& item) {
  const QString line = UprightItemLine(item);
  if (!item.Turned()) return line;
  return line + QStringLiteral(" turned=%1 about %2,%3").arg(Num(item.angle), Num(item.pivot.x()), Num(item.pivot.y()));
}

}  // namespace

// The calls apply to a point in reverse order: pivot to the origin, turn, pivot back. With angle
// 90 and pivot 10,10 the point 20,10 lands on 10,0.
QTransform TReportItem::Turn() const {
  QTransform t;
  if (!Turned()) return t;
  // QTransform turns clockwise on a page whose y runs down.
  t.translate(pivot.x(), pivot.y());
  t.rotate(-angle);
  t.translate(-pivot.x(), -pivot.y());
  return t;
}

QRectF TReportItem::TurnedRect(const QRectF& r) const {
  // A line's box may have negative width or height, so it is normalized before mapping; an upright
  // rectangle comes back unchanged.
  return Turned() ? Turn().mapRect(r.normalized()) : r;
}

namespace {

void TurnPiece(std::vector<TReportItem>& items, double angle, QRectF bounds) {
  TReportItem turn;
  turn.angle = angle;
  turn.pivot = bounds.topLeft();
  // Turning 100x20 bounds at 0,0 by 270 degrees covers x from -20 to 0 and y from 0 to 100, so the
  // shift is 20,0.
  const QPointF shift = bounds.topLeft() - turn.TurnedRect(bounds).topLeft();
  for (TReportItem& item : items) {
    item.angle = angle;
    item.pivot = bounds.topLeft();
    // The pivot must be set before this, since Translate moves box and pivot together and so
    // carries the turned picture along unchanged.
    item.Translate(shift.x(), shift.y());
  }
}

QRectF PieceBounds(const std::vector<TReportItem>& items) {
  // Needs at least one item; both TurnItems overloads return early on an empty list.
  QRectF bounds = items.front().box.normalized();
  for (const TReportItem& item : items) bounds = bounds.united(item.box.normalized());
  return bounds;
}

}  // namespace

void TurnItems(std::vector<TReportItem>& items, double angle) {
  if (items.empty() || angle == 0) return;
  TurnPiece(items, angle, PieceBounds(items));
}

void TurnItems(std::vector<TReportItem>& items, double angle, const QPointF& corner) {
  if (items.empty() || angle == 0) return;
  const QRectF bounds = PieceBounds(items);
  // The corner can widen the bounds but not shrink them: bounds from 10,5 to 60,25 with corner 0,0
  // become 0,0 to 60,25.
  TurnPiece(items, angle, bounds.united(QRectF(corner, bounds.bottomRight()).normalized()));
}

QString BandTypeName(TBandType type) {
  switch (type) {
    case TBandType::Title:
      return QStringLiteral("title");
    case TBandType::PageHeader:
      return QStringLiteral("pageheader");
    case TBandType::ColumnHeader:
      return QStringLiteral("columnheader");
    case TBandType::Detail:
      return QStringLiteral("detail");
    case TBandType::GroupHeader:
      return QStringLiteral("groupheader");
    case TBandType::GroupFooter:
      return QStringLiteral("groupfooter");
    case TBandType::Summary:
      return QStringLiteral("summary");
    case TBandType::PageFooter:
      return QStringLiteral("pagefooter");
    case TBandType::Child:
      return QStringLiteral("child");
  }
  return {};
}

QStringList TReportDocument::Texts(int pageIndex) const {
  QStringList texts;
  for (int i = 0; i < PageCount(); ++i) {
    // A negative index takes every page; one past the end matches none and gives an empty list.
    if (pageIndex >= 0 && i != pageIndex) continue;
    for (const TPlacedBand& band : pages[i].bands)
      for (const TReportItem& item : band.items)
        if (item.kind == TReportItem::Kind::Text) texts << item.text;
  }
  return texts;
}

QStringList TReportDocument::BandNames(int pageIndex) const {
  QStringList names;
  // Unlike in Texts, a negative index gives an empty list here.
  if (pageIndex < 0 || pageIndex >= PageCount()) return names;
  for (const TPlacedBand& band : pages[pageIndex].bands) names << band.name;
  return names;
}

QString TReportDocument::Dump() const {
  QString out;
  for (const TReportPage& page : pages) {
    out += QStringLiteral("page %1\n").arg(page.number);
    for (const TPlacedBand& band : page.bands) {
      out += QStringLiteral("  band %1 %2 top=%3 height=%4\n")
                 .arg(band.name, BandTypeName(band.type), Num(band.top), Num(band.height));
      for (const TReportItem& item : band.items) out += QStringLiteral("    ") + ItemLine(item) + u'\n';
    }
  }
  return out;
}
