#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/ReportControls.h"
#include "platform/report/ReportDocument.h"

class TReport;

// One band of a report: a strip across the page, as wide as the space
// between the margins, holding controls. Bands are made by TReport::AddBand
// and its siblings and belong to their report.
//
// Before a band prints its BeforePrint handler runs with the print flag true;
// clearing the flag leaves the band out this time. A band may have one child
// band, printed after it; a chain of children is processed link by link for
// every row, each child by its own handler, whether or not the band before it
// printed.
class TReportBand {
public:
  using TBeforePrint = std::function<void(TReportBand& band, bool& printBand)>;
  using TAfterPrint = std::function<void(TReportBand& band, bool printed)>;

  TReportBand(TReport& report, TBandType type, QString name, double height);
  TReportBand(const TReportBand&) = delete;
  TReportBand& operator=(const TReportBand&) = delete;

  TReport& Report() const { return m_report; }
  TBandType Type() const { return m_type; }
  const QString& Name() const { return m_name; }

  double Height() const { return m_height; }
  void SetHeight(double height) { m_height = height; }
  // A disabled band is never printed and its handlers do not run; its child
  // chain goes on.
  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  // Starts a new page before the band unless the page is still empty.
  bool ForceNewPage() const { return m_forceNewPage; }
  void SetForceNewPage(bool force) { m_forceNewPage = force; }
  TReportFrame& Frame() { return m_frame; }
  const TReportFrame& Frame() const { return m_frame; }
  QColor Color() const { return m_color; }
  void SetColor(const QColor& color) { m_color = color; }

  TReportBand* ChildBand() const { return m_child; }
  TReportBand* ParentBand() const { return m_parent; }
  // A detail band's continuation band (see TReport::AddContinuationBand);
  // null when it has none.
  TReportBand* ContinuationBand() const { return m_continuation; }

  // Group headers: the expression whose change starts a new group, the footer
  // printed at the end of each group, and whether the header is printed again
  // at the top of each new page within its group.
  const QString& Expression() const { return m_expression; }
  void SetExpression(const QString& expression) { m_expression = expression; }
  TReportBand* FooterBand() const { return m_footer; }
  bool ReprintOnNewPage() const { return m_reprintOnNewPage; }
  void SetReprintOnNewPage(bool reprint) { m_reprintOnNewPage = reprint; }

  void SetBeforePrint(TBeforePrint handler) { m_beforePrint = std::move(handler); }
  void SetAfterPrint(TAfterPrint handler) { m_afterPrint = std::move(handler); }
  const TBeforePrint& BeforePrint() const { return m_beforePrint; }
  const TAfterPrint& AfterPrint() const { return m_afterPrint; }

  // Controls. Names, when given, are unique within the report without regard
  // to case (EReportError otherwise).
  TReportLabel* AddLabel(const QString& name, double left, double top, const QString& caption);
  // dataSet: the report's own data set when null.
  TReportDataText* AddDataText(const QString& name, double left, double top, const QString& field,
                               const TReportDataSet* dataSet = nullptr);
  TReportExpr* AddExpr(const QString& name, double left, double top, const QString& expression,
                       const QString& mask = {});
  TReportSysData* AddSysData(const QString& name, double left, double top, TSysDataKind kind,
                             const QString& prefix = {});
  TReportMemo* AddMemo(const QString& name, double left, double top, double width, double height);
  TReportShape* AddShape(const QString& name, TShapeKind kind, double left, double top, double width, double height);

  const std::vector<std::unique_ptr<TReportControl>>& Controls() const { return m_controls; }
  TReportControl* FindControl(const QString& name) const;

  // The height the band takes now: its own, or more when a stretching control
  // needs it.
  double LaidOutHeight(const TRenderContext& ctx) const;
  // The band laid out at top (from the top margin), with every enabled control.
  TPlacedBand Render(const TRenderContext& ctx, double top, double width) const;

private:
  friend class TReport;
  template <class T>
  T* Adopt(std::unique_ptr<T> control);

  TReport& m_report;
  TBandType m_type;
  QString m_name;
  double m_height;
  bool m_enabled = true;
  bool m_forceNewPage = false;
  TReportFrame m_frame;
  QColor m_color;
  TReportBand* m_child = nullptr;
  TReportBand* m_parent = nullptr;
  TReportBand* m_continuation = nullptr;
  QString m_expression;
  TReportBand* m_footer = nullptr;
  bool m_reprintOnNewPage = false;
  TBeforePrint m_beforePrint;
  TAfterPrint m_afterPrint;
  std::vector<std::unique_ptr<TReportControl>> m_controls;
};
