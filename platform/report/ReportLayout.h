#pragma once

#include <QVariant>
#include <functional>
#include <vector>

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportFonts.h"

class TReport;
class TReportBand;
class TReportExpr;

// One run of a report: walks the rows, asks the band handlers, and places the
// bands that print onto pages. Used by TReport::Prepare.
class TReportLayout {
public:
  explicit TReportLayout(TReport& report);
  ~TReportLayout();
  TReportLayout(const TReportLayout&) = delete;
  TReportLayout& operator=(const TReportLayout&) = delete;

  // Each finished page goes to Sink as a document of that one page, and is
  // then let go: a long report holds one page at a time. Run's document
  // then holds no pages.
  using TPageSink = std::function<void(const TReportDocument& onePage)>;
  void SetPageSink(TPageSink sink) { m_sink = std::move(sink); }
  // The pages laid out by the last run.
  int PageCount() const { return m_pageCount; }

  TReportDocument Run();

private:
  struct TGroup {
    TReportBand* header = nullptr;
    TReportExpression key;
    QVariant value;
    bool open = false;
  };

  void BeginRun();
  void EndRun();
  // Moves to the first row (first) or the next one; false when there is none. A report fed by
  // its callback asks the callback either way.
  bool Fetch(bool first);

  void StartPage();
  void FinishPage(bool lastPage);
  void NewPage();
  void HandOff();
  double Bottom() const;

  void ProcessChain(TReportBand* band);
  void ProcessBand(TReportBand& band);
  void Place(TReportBand& band);
  void AfterBand(TReportBand& band, bool printed);

  void OpenGroups();
  void CloseGroupsEndingHere();
  void CloseGroupsFrom(int level);

  TReport& m_report;
  TTextMeasurer m_measurer;
  TReportDocument m_doc;
  std::vector<TGroup> m_groups;
  std::vector<TReportExpr*> m_exprs;
  TReportBand* m_detail = nullptr;
  bool m_lookAhead = false;
  double m_y = 0;
  double m_bodyTop = 0;
  // The page's room inside its margins, figured once a run: every band asks.
  QRectF m_content;
  bool m_inPageFrame = false;
  // The detail band whose chain is being laid out, and whether any band of
  // it is on a page yet: a page the chain goes on to starts with the
  // detail band's continuation band.
  TReportBand* m_chain = nullptr;
  bool m_chainPlaced = false;
  TPageSink m_sink;
  int m_pageCount = 0;
};
