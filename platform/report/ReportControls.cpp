/*
 * Turns the controls of a band into drawing items appended to a TPlacedBand. The one-line text
 * controls share a single Render, which asks the concrete class for its text through the virtual
 * Text and then settles size, box and clipping; memos and shapes have a Render of their own. Text
 * controls and memos add background, text and frame in that order, so drawing the items in
 * sequence keeps the background underneath. Values come from the report in the context at the
 * moment of the call, so a band has to be rendered while the data set still stands on its row.
 */
#include "platform/report/ReportControls.h"

#include <algorithm>
#include <cmath>

#include "platform/report/FormatFloat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"

namespace {

// The two ends are kept as the top-left and bottom-right corners of the box. A horizontal or
// vertical line therefore has a box without height or width, which QRectF::isEmpty reports as
// empty, so that test must not be used to drop items.
TReportItem LineItem(QPointF from, QPointF to, double width, const QColor& color) {
  TReportItem item;
  item.kind = TReportItem::Kind::Line;
  item.box = QRectF(from, to);
  item.penWidth = width;
  item.pen = color;
  return item;
}

// The mask applies to whatever FieldNumber can read, text such as "12.5" included. When the value
// is not a number the mask is ignored and the default display text for kind is used.
QString MaskedNumber(const QVariant& value, const QString& mask, TFieldKind kind) {
  if (IsNullValue(value)) return {};
  if (!mask.isEmpty()) {
    bool ok = false;
    const double number = FieldNumber(value, &ok);
    if (ok) return FormatFloat(mask, number);
  }
  return FieldDisplayText(value, kind);
}

// Greedy breaking at blanks; a word wider than the whole width stays on a
// line of its own.
QStringList WrapLine(const QString& line, double width, const TReportFont& font, const TTextMeasurer& measurer) {
  // A width of zero or less means no limit. A line that fits is returned untouched, with its
  // blanks.
  if (width <= 0 || measurer.TextWidth(font, line) <= width) return {line};
  QStringList out;
  QString current;
  for (const QString& word : line.split(u' ')) {
    const QString candidate = current.isEmpty() ? word : current + u' ' + word;
    // Testing current first lets an overlong word start a line without an empty line before it.
    // With 10 units per character and a width of 50, "ab cdefgh ij" gives "ab", "cdefgh" and "ij",
    // the second one 60 wide.
    if (!current.isEmpty() && measurer.TextWidth(font, candidate) > width) {
      out << current;
      current = word;
    } else {
      current = candidate;
    }
  }
  // The last piece is still pending when the words run out; without this it would be lost.
  out << current;
  return out;
}

}  // namespace

void AddFrameItems(const TReportFrame& frame, const QRectF& box, std::vector<TReportItem>& out) {
  if (frame.top) out.push_back(LineItem(box.topLeft(), box.topRight(), frame.width, frame.color));
  if (frame.bottom) out.push_back(LineItem(box.bottomLeft(), box.bottomRight(), frame.width, frame.color));
  if (frame.left) out.push_back(LineItem(box.topLeft(), box.bottomLeft(), frame.width, frame.color));
  if (frame.right) out.push_back(LineItem(box.topRight(), box.bottomRight(), frame.width, frame.color));
}

void AddFillItem(const QColor& color, const QRectF& box, std::vector<TReportItem>& out) {
  if (!color.isValid()) return;
  TReportItem item;
  item.kind = TReportItem::Kind::Rect;
  item.box = box;
  item.penWidth = 0;
  item.pen = QColor();
  item.brush = color;
  out.push_back(item);
}

// ---- TReportControl ----

TReportControl::TReportControl(TReportBand& band, QString name) : m_band(band), m_name(std::move(name)) {
  // The report's font is taken over once, at construction. Changing the report's font later does
  // not reach controls that already exist.
  m_font = band.Report().Font();
}

void TReportControl::SetBounds(double left, double top, double width, double height) {
  m_left = left;
  m_top = top;
  m_width = width;
  m_height = height;
}

// ---- TReportTextControl ----

void TReportTextControl::Render(const TRenderContext& ctx, TPlacedBand& out) const {
  TReportItem item;
  item.kind = TReportItem::Kind::Text;
  item.text = Text(ctx);
  item.align = m_alignment;
  item.font = Font();
  const double lineHeight = ctx.measurer.LineHeight(Font());
  // Shrinking needs fixed bounds and a minimum size; with AutoSize on, the minimum has no effect.
  if (!m_autoSize && m_minFontSize > 0 && Width() > 0 && !item.text.isEmpty()) {
    // Widths grow with the size nearly in proportion: a step or two finds
    // the largest half point that fits.
    for (int step = 0; step < 4; ++step) {
      const double width = ctx.measurer.TextWidth(item.font, item.text);
      if (width <= Width() || item.font.size <= m_minFontSize) break;
      // At size 10, a text 100 wide in a width of 80 gives floor(16) / 2 = 8 points. The small
      // addend keeps a product meant to be 16 from falling to 15 through rounding. The size never
      // grows here, because the loop has already ended for a font at or below the minimum. If four
      // steps are not enough, the clip below takes care of the rest.
      item.font.size = std::max(m_minFontSize, std::floor(2 * item.font.size * Width() / width + 1e-9) / 2);
    }
  }
  QRectF box;
  // Here box carries background and frame while item.box carries the text; they differ only when
  // the text was shrunk. With AutoSize, Width() serves just as an anchor: right-aligned at Left
  // 100 and Width 50, a text 30 wide starts at 120, and one 70 wide starts at 80, left of the
  // control.
  if (m_autoSize) {
    const double textWidth = ctx.measurer.TextWidth(Font(), item.text);
    double left = Left();
    if (m_alignment == TTextAlign::Right) left = Left() + Width() - textWidth;
    if (m_alignment == TTextAlign::Center) left = Left() + (Width() - textWidth) / 2;
    box = item.box = QRectF(left, Top(), textWidth, lineHeight);
  } else {
    box = QRectF(Left(), Top(), Width(), Height() > 0 ? Height() : lineHeight);
    // A text printed smaller keeps the baseline of its size.
    const double lower = ctx.measurer.Ascent(Font()) - ctx.measurer.Ascent(item.font);
    // Only the top edge moves. With ascents of 12 and 9 it goes down by 3, and the bottom stays
    // where it was.
    item.box = box.adjusted(0, lower, 0, 0);
    // Only a text wider than its box is cut at its edges: a clip drawn for
    // every text that fits would only weigh the output down.
    item.clip = !item.text.isEmpty() && (item.box.height() < ctx.measurer.LineHeight(item.font) ||
                                         ctx.measurer.TextWidth(item.font, item.text) > item.box.width());
  }
  AddFillItem(Color(), box, out.items);
  // An empty text still gets its background and frame. The item is moved away here, so nothing
  // after this may read it.
  if (!item.text.isEmpty()) out.items.push_back(std::move(item));
  AddFrameItems(Frame(), box, out.items);
}

// AutoSize must go off, since Render ignores both the minimum size and the bounds' width as a
// limit while it is on. Top and height stay as they were.
void TReportTextControl::SetRoom(double left, double width, double minFontSize) {
  SetLeft(left);
  SetWidth(std::max(0.0, width));
  m_autoSize = false;
  m_minFontSize = minFontSize;
}

// ---- the text controls ----

TReportLabel::TReportLabel(TReportBand& band, QString name, QString caption)
    : TReportTextControl(band, std::move(name)), m_caption(std::move(caption)) {}

TReportDataText::TReportDataText(TReportBand& band, QString name, QString field, const TReportDataSet* dataSet)
    : TReportTextControl(band, std::move(name)), m_field(std::move(field)), m_dataSet(dataSet) {}

// The field is looked up by name on each call, so a handler that changes the field or the data set
// affects the very next rendering.
QString TReportDataText::Text(const TRenderContext& ctx) const {
  const TReportDataSet* set = m_dataSet ? m_dataSet : ctx.report.DataSet();
  if (!set) return {};
  const int index = set->FieldIndex(m_field);
  if (index < 0) return {};
  return MaskedNumber(set->Value(index), m_mask, set->Field(index).kind);
}

TReportExpr::TReportExpr(TReportBand& band, QString name, QString expression, QString mask)
    : TReportTextControl(band, std::move(name)), m_expression(std::move(expression)), m_mask(std::move(mask)) {}

// Reads the expression parsed by the last Bind; a later SetExpression does not show until Bind
// runs again.
QString TReportExpr::Text(const TRenderContext& ctx) const {
  return MaskedNumber(m_bound.Value(), m_mask, m_bound.Kind());
}

TReportSysData::TReportSysData(TReportBand& band, QString name, TSysDataKind kind, QString prefix)
    : TReportTextControl(band, std::move(name)), m_kind(kind), m_prefix(std::move(prefix)) {}

QString TReportSysData::Text(const TRenderContext& ctx) const {
  const QDateTime stamp = ctx.report.PrintDateTime();
  QString value;
  switch (m_kind) {
    case TSysDataKind::PageNumber:
      value = QString::number(ctx.report.PageNumber());
      break;
    case TSysDataKind::Date:
      value = FieldDisplayText(stamp.date(), TFieldKind::Date);
      break;
    case TSysDataKind::Time:
      value = FieldDisplayText(stamp.time(), TFieldKind::Time);
      break;
    case TSysDataKind::DateTime:
      // Date and time are formatted separately because the DateTime kind drops the time at
      // midnight. This way midnight prints as "12:00:00 AM" after the date.
      value =
          FieldDisplayText(stamp.date(), TFieldKind::Date) + u' ' + FieldDisplayText(stamp.time(), TFieldKind::Time);
      break;
    case TSysDataKind::ReportTitle:
      value = ctx.report.Title();
      break;
    case TSysDataKind::DetailNumber:
      value = QString::number(ctx.report.RecordNumber());
      break;
  }
  return m_prefix + value;
}

// ---- TReportMemo ----

TReportMemo::TReportMemo(TReportBand& band, QString name) : TReportControl(band, std::move(name)) {}

QStringList TReportMemo::PrintedLines(const TRenderContext& ctx) const {
  if (!m_wordWrap) return m_lines;
  QStringList out;
  for (const QString& line : m_lines) out << WrapLine(line, Width(), Font(), ctx.measurer);
  return out;
}

// Counts one spacing between neighbouring lines plus one full line height: three lines with
// spacing 15 and height 13 need 43. A Height() of 50 would stay 50, as the memo only grows.
double TReportMemo::LaidOutHeight(const TRenderContext& ctx) const {
  if (!m_autoStretch) return Height();
  const int count = int(PrintedLines(ctx).size());
  if (count == 0) return Height();
  const double needed = (count - 1) * ctx.measurer.LineSpacing(Font()) + ctx.measurer.LineHeight(Font());
  return std::max(Height(), needed);
}

void TReportMemo::Render(const TRenderContext& ctx, TPlacedBand& out) const {
  const double spacing = ctx.measurer.LineSpacing(Font());
  const double lineHeight = ctx.measurer.LineHeight(Font());
  const double height = LaidOutHeight(ctx);
  const QRectF bounds(Left(), Top(), Width(), height);
  AddFillItem(Color(), bounds, out.items);
  const QStringList lines = PrintedLines(ctx);
  for (int i = 0; i < lines.size(); ++i) {
    const double top = Top() + i * spacing;
    // Lines that would start below the memo are left out; a memo of no
    // height shows them all.
    if (height > 0 && i > 0 && top + lineHeight > Top() + height + 0.5) break;
    // A blank line adds no item but keeps its place, because top is computed from the index.
    if (lines[i].isEmpty()) continue;
    TReportItem item;
    item.kind = TReportItem::Kind::Text;
    item.text = lines[i];
    item.align = m_alignment;
    item.font = Font();
    const double width = Width() > 0 ? Width() : ctx.measurer.TextWidth(Font(), lines[i]);
    item.box = QRectF(Left(), top, width, lineHeight);
    item.clip = Width() > 0;
    out.items.push_back(item);
  }
  AddFrameItems(Frame(), bounds, out.items);
}

// ---- TReportShape ----

TReportShape::TReportShape(TReportBand& band, QString name, TShapeKind kind)
    : TReportControl(band, std::move(name)), m_kind(kind) {}

// Rectangles and circles become one item with pen and brush; the other kinds become one or two
// lines that use the pen alone. A new TShapeKind needs its own case, or nothing but its frame is
// printed.
void TReportShape::Render(const TRenderContext& ctx, TPlacedBand& out) const {
  const QRectF r(Left(), Top(), Width(), Height());
  auto line = [&](QPointF a, QPointF b) { out.items.push_back(LineItem(a, b, m_penWidth, m_penColor)); };
  switch (m_kind) {
    case TShapeKind::Rectangle:
    case TShapeKind::Circle: {
      TReportItem item;
      item.kind = m_kind == TShapeKind::Rectangle ? TReportItem::Kind::Rect : TReportItem::Kind::Ellipse;
      item.box = r;
      item.penWidth = m_penWidth;
      item.pen = m_penColor;
      item.brush = m_brush;
      out.items.push_back(item);
      break;
    }
    case TShapeKind::HorLine:
      line(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
      break;
    case TShapeKind::VertLine:
      line(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
      break;
    case TShapeKind::TopAndBottom:
      line(r.topLeft(), r.topRight());
      line(r.bottomLeft(), r.bottomRight());
      break;
    case TShapeKind::RightAndLeft:
      line(r.topLeft(), r.bottomLeft());
      line(r.topRight(), r.bottomRight());
      break;
  }
  AddFrameItems(Frame(), r, out.items);
}
