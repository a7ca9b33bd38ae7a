#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>

// Paper, orientation and margins of a report. Bands and controls are laid out
// in layout units of 1/96 inch (the pixels of the forms the layouts were
// drawn on); the report's units only say how its margins are given.
enum class TReportUnits { Millimetres, Inches, Pixels };  // Pixels: 1/96 inch
enum class TPageOrientation { Portrait, Landscape };

class TReportPageSetup {
public:
  TReportPageSetup();

  QPageSize::PageSizeId Paper() const { return m_paper; }
  void SetPaper(QPageSize::PageSizeId paper) {
    m_paper = paper;
    m_custom = QSizeF();
  }
  // Paper of a size of its own (label stock), in inches, before the
  // orientation turns it; Paper() is then QPageSize::Custom.
  void SetCustomPaper(const QSizeF& inches);
  bool IsCustomPaper() const { return m_custom.isValid(); }
  TPageOrientation Orientation() const { return m_orientation; }
  void SetOrientation(TPageOrientation orientation) { m_orientation = orientation; }
  TReportUnits Units() const { return m_units; }
  void SetUnits(TReportUnits units) { m_units = units; }

  // Margins in the report's units. A negative margin is refused (EReportError).
  void SetMargins(double left, double top, double right, double bottom);
  double LeftMargin() const { return FromLayout(m_margins.left()); }
  double TopMargin() const { return FromLayout(m_margins.top()); }
  double RightMargin() const { return FromLayout(m_margins.right()); }
  double BottomMargin() const { return FromLayout(m_margins.bottom()); }

  // In layout units, turned by the orientation.
  QSizeF PageSize() const;
  double PageWidth() const { return PageSize().width(); }
  double PageHeight() const { return PageSize().height(); }
  // The part of the page inside the margins; bands span its width.
  QRectF ContentRect() const;

  // Conversions between the report's units and layout units.
  double ToLayout(double value) const;
  double FromLayout(double layout) const;

  // The page for a printer or PDF writer: paper and orientation, no margins
  // (the layout places everything itself).
  QPageLayout PageLayout() const;
  // The paper as QPageSize gives it.
  QPageSize PaperSize() const;

private:
  QPageSize::PageSizeId m_paper = QPageSize::Letter;
  TPageOrientation m_orientation = TPageOrientation::Portrait;
  TReportUnits m_units = TReportUnits::Millimetres;
  QMarginsF m_margins;  // layout units
  QSizeF m_custom;      // inches; invalid for a paper of QPageSize's list
};
