#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFonts.h"

class TReport;
class TReportBand;
class TReportDataSet;

// The controls a band prints: labels, data texts, expressions, system data,
// memos and shapes. Positions and sizes are layout units (1/96 inch) from the
// band's top-left corner. A disabled control is not printed. Band handlers may
// change captions, positions, frames and enabled states; the changes last
// until a handler changes them again.

struct TReportFrame {
  bool top = false;
  bool bottom = false;
  bool left = false;
  bool right = false;
  double width = 1;
  QColor color = Qt::black;

  void SetAll(bool on) { top = bottom = left = right = on; }
  bool Any() const { return top || bottom || left || right; }
};

// Adds the frame lines of box to out.
void AddFrameItems(const TReportFrame& frame, const QRectF& box, std::vector<TReportItem>& out);
// Adds box filled with color, without an outline, to out; nothing for an invalid colour.
void AddFillItem(const QColor& color, const QRectF& box, std::vector<TReportItem>& out);

// What a control reads while it is laid out.
struct TRenderContext {
  const TReport& report;
  const TTextMeasurer& measurer;
};

class TReportControl {
public:
  TReportControl(TReportBand& band, QString name);
  virtual ~TReportControl() = default;
  TReportControl(const TReportControl&) = delete;
  TReportControl& operator=(const TReportControl&) = delete;

  const QString& Name() const { return m_name; }
  TReportBand& Band() const { return m_band; }

  double Left() const { return m_left; }
  double Top() const { return m_top; }
  double Width() const { return m_width; }
  double Height() const { return m_height; }
  void SetLeft(double left) { m_left = left; }
  void SetTop(double top) { m_top = top; }
  void SetWidth(double width) { m_width = width; }
  void SetHeight(double height) { m_height = height; }
  void SetBounds(double left, double top, double width, double height);

  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  TReportFont& Font() { return m_font; }
  const TReportFont& Font() const { return m_font; }
  void SetFont(const TReportFont& font) { m_font = font; }
  TReportFrame& Frame() { return m_frame; }
  const TReportFrame& Frame() const { return m_frame; }
  // Background; an invalid colour leaves it clear.
  QColor Color() const { return m_color; }
  void SetColor(const QColor& color) { m_color = color; }

  // The height the control takes in its band; a stretching memo may need more
  // than Height().
  virtual double LaidOutHeight(const TRenderContext& ctx) const { return m_height; }
  // Whether the control makes its band taller when it needs more room.
  virtual bool Stretches() const { return false; }
  // Adds the control's items to out; called for enabled controls only.
  virtual void Render(const TRenderContext& ctx, TPlacedBand& out) const = 0;

private:
  TReportBand& m_band;
  QString m_name;
  double m_left = 0;
  double m_top = 0;
  double m_width = 0;
  double m_height = 0;
  bool m_enabled = true;
  TReportFont m_font;
  TReportFrame m_frame;
  QColor m_color;
};

// A control that prints one line of text. With AutoSize (the default) the
// text's box is as wide as the text and keeps the control's left edge
// (left-aligned), right edge Left()+Width() (right-aligned) or centre;
// without it the box is the control's bounds and a text that would run past
// them is cut at them, unless it may shrink: then it prints in a smaller
// size that fits, down to MinFontSize, and is cut only below that.
class TReportTextControl : public TReportControl {
public:
  using TReportControl::TReportControl;

  TTextAlign Alignment() const { return m_alignment; }
  void SetAlignment(TTextAlign alignment) { m_alignment = alignment; }
  bool AutoSize() const { return m_autoSize; }
  void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }
  // Zero (the default): a text wider than the bounds keeps its size.
  double MinFontSize() const { return m_minFontSize; }
  void SetMinFontSize(double points) { m_minFontSize = points; }
  // Bounds of left, top and width with AutoSize off, in which the text
  // shrinks down to minFontSize before it is cut.
  void SetRoom(double left, double width, double minFontSize);

  // The text the control prints now.
  virtual QString Text(const TRenderContext& ctx) const = 0;
  void Render(const TRenderContext& ctx, TPlacedBand& out) const override;

private:
  TTextAlign m_alignment = TTextAlign::Left;
  bool m_autoSize = true;
  double m_minFontSize = 0;
};

class TReportLabel : public TReportTextControl {
public:
  TReportLabel(TReportBand& band, QString name, QString caption);
  const QString& Caption() const { return m_caption; }
  void SetCaption(const QString& caption) { m_caption = caption; }
  QString Text(const TRenderContext& ctx) const override { return m_caption; }

private:
  QString m_caption;
};

// A field of the current row of a data set (the report's own when none is
// given). A field the data set does not have prints empty, as does a null
// value. A mask formats numbers as FormatFloat does; otherwise the field's
// default display text prints.
class TReportDataText : public TReportTextControl {
public:
  TReportDataText(TReportBand& band, QString name, QString field, const TReportDataSet* dataSet);
  const QString& DataField() const { return m_field; }
  void SetDataField(const QString& field) { m_field = field; }
  const TReportDataSet* DataSet() const { return m_dataSet; }
  void SetDataSet(const TReportDataSet* dataSet) { m_dataSet = dataSet; }
  const QString& Mask() const { return m_mask; }
  void SetMask(const QString& mask) { m_mask = mask; }
  QString Text(const TRenderContext& ctx) const override;

private:
  QString m_field;
  const TReportDataSet* m_dataSet;
  QString m_mask;
};

// An expression (see TReportExpression) shown with an optional display mask.
// An aggregate accumulates when its master band prints: the report's detail
// band unless another band is set; with EveryRow it takes every row of the
// data set instead, whatever prints (a total of all the rows a printout
// names, hidden lines too). With ResetAfterPrint the aggregate starts
// again after the expression's own band is processed (a group footer's
// subtotal), whether or not that band printed.
class TReportExpr : public TReportTextControl {
public:
  TReportExpr(TReportBand& band, QString name, QString expression, QString mask);
  const QString& Expression() const { return m_expression; }
  void SetExpression(const QString& expression) { m_expression = expression; }
  const QString& Mask() const { return m_mask; }
  void SetMask(const QString& mask) { m_mask = mask; }
  bool ResetAfterPrint() const { return m_resetAfterPrint; }
  void SetResetAfterPrint(bool reset) { m_resetAfterPrint = reset; }
  TReportBand* Master() const { return m_master; }
  void SetMaster(TReportBand* master) { m_master = master; }
  bool EveryRow() const { return m_everyRow; }
  void SetEveryRow(bool everyRow) { m_everyRow = everyRow; }

  // The parsed expression of the current run.
  TReportExpression& Bound() { return m_bound; }
  const TReportExpression& Bound() const { return m_bound; }
  void Bind(const TReport& report) { m_bound = TReportExpression::Parse(m_expression, report); }

  QString Text(const TRenderContext& ctx) const override;

private:
  QString m_expression;
  QString m_mask;
  bool m_resetAfterPrint = false;
  TReportBand* m_master = nullptr;
  bool m_everyRow = false;
  TReportExpression m_bound;
};

enum class TSysDataKind { PageNumber, Date, Time, DateTime, ReportTitle, DetailNumber };

// Page number, print date and time (the same on every page of a run), the
// report's title or the number of the current detail row, after an optional
// leading text.
class TReportSysData : public TReportTextControl {
public:
  TReportSysData(TReportBand& band, QString name, TSysDataKind kind, QString prefix);
  TSysDataKind Kind() const { return m_kind; }
  void SetKind(TSysDataKind kind) { m_kind = kind; }
  const QString& Prefix() const { return m_prefix; }
  void SetPrefix(const QString& prefix) { m_prefix = prefix; }
  QString Text(const TRenderContext& ctx) const override;

private:
  TSysDataKind m_kind;
  QString m_prefix;
};

// Lines of text, one under the other, within the control's bounds. With
// WordWrap a line wider than the control breaks at blanks; with AutoStretch
// the memo (and its band) grows to show every line, otherwise lines below its
// height are left out.
class TReportMemo : public TReportControl {
public:
  TReportMemo(TReportBand& band, QString name);
  QStringList& Lines() { return m_lines; }
  const QStringList& Lines() const { return m_lines; }
  void SetLines(const QStringList& lines) { m_lines = lines; }
  TTextAlign Alignment() const { return m_alignment; }
  void SetAlignment(TTextAlign alignment) { m_alignment = alignment; }
  bool WordWrap() const { return m_wordWrap; }
  void SetWordWrap(bool wrap) { m_wordWrap = wrap; }
  bool AutoStretch() const { return m_autoStretch; }
  void SetAutoStretch(bool stretch) { m_autoStretch = stretch; }

  double LaidOutHeight(const TRenderContext& ctx) const override;
  bool Stretches() const override { return m_autoStretch; }
  void Render(const TRenderContext& ctx, TPlacedBand& out) const override;

private:
  QStringList PrintedLines(const TRenderContext& ctx) const;

  QStringList m_lines;
  TTextAlign m_alignment = TTextAlign::Left;
  bool m_wordWrap = false;
  bool m_autoStretch = false;
};

// Rectangles, circles and rules. A horizontal line runs through the middle of
// the shape's height, a vertical one through the middle of its width.
enum class TShapeKind { Rectangle, Circle, HorLine, VertLine, TopAndBottom, RightAndLeft };

class TReportShape : public TReportControl {
public:
  TReportShape(TReportBand& band, QString name, TShapeKind kind);
  TShapeKind Kind() const { return m_kind; }
  void SetKind(TShapeKind kind) { m_kind = kind; }
  double PenWidth() const { return m_penWidth; }
  void SetPenWidth(double width) { m_penWidth = width; }
  QColor PenColor() const { return m_penColor; }
  void SetPenColor(const QColor& color) { m_penColor = color; }
  // Fill of rectangles and circles; invalid: not filled.
  QColor Brush() const { return m_brush; }
  void SetBrush(const QColor& brush) { m_brush = brush; }
  void Render(const TRenderContext& ctx, TPlacedBand& out) const override;

private:
  TShapeKind m_kind;
  double m_penWidth = 1;
  QColor m_penColor = Qt::black;
  QColor m_brush;
};
