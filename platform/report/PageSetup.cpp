/*
 * Converts between the report's units, layout units and the units a paper is defined in. Margins
 * are stored in layout units, so SetMargins depends on the units set before it, and a later change
 * of units alters only the numbers read back. Page size, content rectangle and printer layout are
 * worked out afresh on each call from the stored paper, orientation and margins.
 */
#include "platform/report/PageSetup.h"

#include "platform/report/ReportError.h"

namespace {

constexpr double kLayoutPerInch = 96;
constexpr double kMmPerInch = 25.4;

double LayoutPerUnit(TReportUnits units) {
  switch (units) {
    case TReportUnits::Millimetres:
      return kLayoutPerInch / kMmPerInch;
    case TReportUnits::Inches:
      return kLayoutPerInch;
    case TReportUnits::Pixels:
      break;
  }
  return 1;
}

}  // namespace

TReportPageSetup::TReportPageSetup() {
  // 10 * 96 / 25.4 is about 37.8 layout units for each side.
  const double tenMm = 10 * LayoutPerUnit(TReportUnits::Millimetres);
  m_margins = QMarginsF(tenMm, tenMm, tenMm, tenMm);
}

void TReportPageSetup::SetMargins(double left, double top, double right, double bottom) {
  if (left < 0 || top < 0 || right < 0 || bottom < 0)
    throw EReportError(QStringLiteral("Page margins cannot be negative"));
  m_margins = QMarginsF(ToLayout(left), ToLayout(top), ToLayout(right), ToLayout(bottom));
}

void TReportPageSetup::SetCustomPaper(const QSizeF& inches) {
  // The negated comparisons refuse NaN as well as zero and negative sizes. The check comes first,
  // so a refused size leaves the former paper in place.
  if (!(inches.width() > 0) || !(inches.height() > 0))
    throw EReportError(QStringLiteral("The paper must be wider and higher than 0"));
  m_paper = QPageSize::Custom;
  m_custom = inches;
}

QPageSize TReportPageSetup::PaperSize() const {
  // A valid m_custom decides here and in PageSize(), whatever m_paper holds; that is why
  // SetPaper() has to reset it.
  return m_custom.isValid() ? QPageSize(m_custom, QPageSize::Inch, QString(), QPageSize::ExactMatch)
                            : QPageSize(m_paper);
}

QSizeF TReportPageSetup::PageSize() const {
  if (m_custom.isValid()) {
    QSizeF size(m_custom.width() * kLayoutPerInch, m_custom.height() * kLayoutPerInch);
    if (m_orientation == TPageOrientation::Landscape) size.transpose();
    return size;
  }
  // The paper's own definition (millimetres for A4, inches for Letter):
  // QPageSize's sizes in other units are rounded.
  const QPageSize paper(m_paper);
  const QSizeF defined = paper.definitionSize();
  // Points are the starting case, 96 / 72 or about 1.33 layout units each; the other units replace
  // the factor below.
  double perUnit = kLayoutPerInch / 72;  // points
  switch (paper.definitionUnits()) {
    case QPageSize::Millimeter:
      perUnit = kLayoutPerInch / kMmPerInch;
      break;
    case QPageSize::Inch:
      perUnit = kLayoutPerInch;
      break;
    case QPageSize::Cicero:
      perUnit = kLayoutPerInch / 72 * 12.84;
      break;
    case QPageSize::Didot:
      perUnit = kLayoutPerInch / 72 * 1.07;
      break;
    case QPageSize::Pica:
      perUnit = kLayoutPerInch / 6;
      break;
    case QPageSize::Point:
      break;
  }
  // Letter, 8.5 by 11 inches, gives 816 by 1056, and landscape swaps that to 1056 by 816. A4's 210
  // mm gives about 793.7.
  QSizeF size(defined.width() * perUnit, defined.height() * perUnit);
  if (m_orientation == TPageOrientation::Landscape) size.transpose();
  return size;
}

QRectF TReportPageSetup::ContentRect() const {
  const QSizeF size = PageSize();
  // The margins stay with their sides when the page is turned. Upright Letter with the default
  // margins leaves about 740.4 by 980.4; margins wider than the page give a negative size, which
  // is not clamped here.
  return QRectF(m_margins.left(), m_margins.top(), size.width() - m_margins.left() - m_margins.right(),
                size.height() - m_margins.top() - m_margins.bottom());
}

double TReportPageSetup::ToLayout(double value) const {
  return value * LayoutPerUnit(m_units);
}

double TReportPageSetup::FromLayout(double layout) const {
  return layout / LayoutPerUnit(m_units);
}

QPageLayout TReportPageSetup::PageLayout() const {
  // The paper goes in unturned because QPageLayout applies the orientation itself; a size from
  // PageSize() would be turned twice.
  return QPageLayout(PaperSize(),
                     m_orientation == TPageOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}
