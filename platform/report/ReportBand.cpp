/*
 * Creates the controls of a band and turns the band into placed items for a page. Each Add method
 * builds a control, passes it through Adopt, which registers its name with the report and stores
 * it, and then sets its bounds. Render first settles the height, which stretching controls may
 * increase, and then collects the items of the background, the controls and the frame.
 */
#include "platform/report/ReportBand.h"

#include <algorithm>

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

TReportBand::TReportBand(TReport& report, TBandType type, QString name, double height)
    : m_report(report), m_type(type), m_name(std::move(name)), m_height(height) {}

template <class T>
T* TReportBand::Adopt(std::unique_ptr<T> control) {
  // The name is registered before the control is stored. On a clash the control is destroyed with
  // its unique_ptr, and neither the band nor the report's index has changed.
  if (!m_report.NameControl(control.get()))
    throw EReportError(QStringLiteral("The report already has a control named \"%1\"").arg(control->Name()));
  // The report's index and the caller both hold this raw pointer; it lasts as long as m_controls
  // keeps the control.
  T* raw = control.get();
  m_controls.push_back(std::move(control));
  return raw;
}

TReportLabel* TReportBand::AddLabel(const QString& name, double left, double top, const QString& caption) {
  auto* label = Adopt(std::make_unique<TReportLabel>(*this, name, caption));
  label->SetBounds(left, top, 0, 0);
  return label;
}

TReportDataText* TReportBand::AddDataText(const QString& name, double left, double top, const QString& field,
                                          const TReportDataSet* dataSet) {
  auto* text = Adopt(std::make_unique<TReportDataText>(*this, name, field, dataSet));
  text->SetBounds(left, top, 0, 0);
  return text;
}

TReportExpr* TReportBand::AddExpr(const QString& name, double left, double top, const QString& expression,
                                  const QString& mask) {
  auto* expr = Adopt(std::make_unique<TReportExpr>(*this, name, expression, mask));
  expr->SetBounds(left, top, 0, 0);
  return expr;
}

TReportSysData* TReportBand::AddSysData(const QString& name, double left, double top, TSysDataKind kind,
                                        const QString& prefix) {
  auto* data = Adopt(std::make_unique<TReportSysData>(*this, name, kind, prefix));
  data->SetBounds(left, top, 0, 0);
  return data;
}

TReportMemo* TReportBand::AddMemo(const QString& name, double left, double top, double width, double height) {
  auto* memo = Adopt(std::make_unique<TReportMemo>(*this, name));
  memo->SetBounds(left, top, width, height);
  return memo;
}

TReportShape* TReportBand::AddShape(const QString& name, TShapeKind kind, double left, double top, double width,
                                    double height) {
  auto* shape = Adopt(std::make_unique<TReportShape>(*this, name, kind));
  shape->SetBounds(left, top, width, height);
  return shape;
}

TReportControl* TReportBand::FindControl(const QString& name) const {
  // Searches this band alone, one control after another, while TReport::FindControl looks through
  // all bands by hash. Unnamed controls are skipped, so an empty name finds nothing.
  for (const auto& c : m_controls)
    if (!c->Name().isEmpty() && c->Name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

double TReportBand::LaidOutHeight(const TRenderContext& ctx) const {
  // The set height is the least the band can have. With a height of 20, a stretching control at
  // top 4 that lays out 30 high makes it 34, while one 10 high leaves it at 20. Controls that are
  // disabled or do not stretch have no say, even if they reach below the band.
  double height = m_height;
  for (const auto& c : m_controls)
    if (c->Enabled() && c->Stretches()) height = std::max(height, c->Top() + c->LaidOutHeight(ctx));
  return height;
}

TPlacedBand TReportBand::Render(const TRenderContext& ctx, double top, double width) const {
  TPlacedBand out;
  out.name = m_name;
  out.type = m_type;
  out.top = top;
  // Must come before the box is made, so that fill and frame cover the stretched height too.
  out.height = LaidOutHeight(ctx);
  // The box starts at 0, 0 because it is relative to the band; the place on the page is carried by
  // out.top.
  const QRectF box(0, 0, width, out.height);
  // The fill is added before the controls and the frame after them, so that drawing the items in
  // list order puts the background underneath and the frame on top.
  AddFillItem(m_color, box, out.items);
  // Skips disabled controls just as LaidOutHeight does; if the two differed, the band could leave
  // room for something it does not print. Controls are rendered in the order they were added.
  for (const auto& c : m_controls)
    if (c->Enabled()) c->Render(ctx, out);
  AddFrameItems(m_frame, box, out.items);
  return out;
}
