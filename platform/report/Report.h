#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/PageSetup.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFonts.h"

// A banded report: page setup, bands with their controls, the rows to print
// and the handlers that decide, row by row, what prints. Prepare() lays the
// report out into pages (TReportDocument) that the preview, the printer and
// the exports take.
//
// One run, in order:
//   - the report's BeforePrint handler (print flag true on entry; clearing it
//     prints nothing), then the first row is fetched: nothing prints when
//     there is none, unless PrintIfEmpty is set;
//   - each page starts with the page header (on the first page too unless
//     FirstPageHeader is cleared), on the first page the title band, then the
//     column header;
//   - for every row: group headers whose expression changed, the detail band
//     and its child chain, then the footers of the groups that end with this
//     row (the data set's look-ahead tells; with rows from a NeedData handler
//     a footer prints when the next row shows the change, or at the end);
//   - after the last row the summary band and its children; the page footer
//     closes every page (the last one too unless LastPageFooter is cleared).
// A band that no longer fits above the page footer starts a new page; a band
// taller than a whole page is printed cut at the page's end.
class TReport {
public:
  using TBeforePrint = std::function<void(TReport& report, bool& print)>;
  using TNeedData = std::function<void(TReport& report, bool& moreData)>;

  explicit TReport(QString name = {});
  ~TReport();
  TReport(const TReport&) = delete;
  TReport& operator=(const TReport&) = delete;

  const QString& Name() const { return m_name; }
  const QString& Title() const { return m_title; }
  void SetTitle(const QString& title) { m_title = title; }

  TReportPageSetup& Page() { return m_page; }
  const TReportPageSetup& Page() const { return m_page; }
  // The font new controls start with (Arial 10 points).
  TReportFont& Font() { return m_font; }
  const TReportFont& Font() const { return m_font; }

  bool FirstPageHeader() const { return m_firstPageHeader; }
  void SetFirstPageHeader(bool on) { m_firstPageHeader = on; }
  bool LastPageFooter() const { return m_lastPageFooter; }
  void SetLastPageFooter(bool on) { m_lastPageFooter = on; }
  bool PrintIfEmpty() const { return m_printIfEmpty; }
  void SetPrintIfEmpty(bool on) { m_printIfEmpty = on; }

  // The rows of the detail band. name is how expressions may call the set
  // ("TheTable.GS Amt"). The report does not own a set given by pointer.
  void SetDataSet(TReportDataSet* dataSet, const QString& name = QStringLiteral("TheTable"));
  void SetDataSet(std::unique_ptr<TReportDataSet> dataSet, const QString& name = QStringLiteral("TheTable"));
  TReportDataSet* DataSet() const { return m_dataSet; }
  // Another data set that expressions name ("tblAllPolls.Poll Id"); not owned.
  void AddDataSet(const QString& name, const TReportDataSet* dataSet);
  // The set known by name, compared without regard to case; null when none.
  const TReportDataSet* FindDataSet(const QString& name) const;

  // With a NeedData handler the rows come from it, not from the data set: it
  // is called before each row and clears moreData when there are no more.
  void SetNeedData(TNeedData handler) { m_needData = std::move(handler); }
  bool HasNeedData() const { return bool(m_needData); }
  // Runs at the start of every run, before anything is printed.
  void SetBeforePrint(TBeforePrint handler) { m_beforePrint = std::move(handler); }
  // Made when a layout starts and let go when it ends, however it ends: what
  // the rows are read under for the whole of one layout (one snapshot of the
  // data), never while a window shows the pages.
  using TRunScope = std::function<std::shared_ptr<void>()>;
  void SetRunScope(TRunScope scope) { m_runScope = std::move(scope); }

  // Bands. Title, page header, column header, detail, summary and page footer
  // exist at most once each; names, when given, are unique without regard to
  // case. EReportError otherwise.
  TReportBand* AddBand(TBandType type, const QString& name, double height);
  // A child printed after parent; a band has at most one child.
  TReportBand* AddChildBand(TReportBand* parent, const QString& name, double height);
  // A band printed at the top of each page, under the column header, that a
  // row's chain of child bands runs on to from the page before: it says
  // whose lines go on there ("Cashier 3 (continued)"). Its handler runs
  // each time, with that row current. The detail band has at most one.
  TReportBand* AddContinuationBand(TReportBand* detail, const QString& name, double height);
  // Groups nest in the order they are added, the first outermost.
  TReportBand* AddGroupHeader(const QString& name, const QString& expression, double height);
  TReportBand* AddGroupFooter(TReportBand* header, const QString& name, double height);

  // The band of a kind that exists once (null when none).
  TReportBand* Band(TBandType type) const;
  TReportBand* FindBand(const QString& name) const;
  const std::vector<std::unique_ptr<TReportBand>>& Bands() const { return m_bands; }
  std::vector<TReportBand*> GroupHeaders() const;

  TReportControl* FindControl(const QString& name) const;
  template <class T>
  T* Control(const QString& name) const {
    return dynamic_cast<T*>(FindControl(name));
  }

  // Lays the report out. EReportError for a bad expression or a page with no
  // room inside its margins; exceptions of handlers pass through.
  TReportDocument Prepare();
  // Lays the report out a page at a time: each page goes to sink as a
  // document of that page alone and is let go before the next is laid out.
  // Answers the number of pages.
  int PrepareInto(const std::function<void(const TReportDocument& onePage)>& sink);

  // The state of the run, for handlers.
  bool Running() const { return m_running; }
  int PageNumber() const { return m_pageNumber; }
  // Number of the current row, from 1.
  int RecordNumber() const { return m_recordNumber; }
  // When the run started (the stamp set by SetPrintDateTime when there is one).
  QDateTime PrintDateTime() const { return m_runStamp; }
  // A fixed print stamp for every run (tests); an invalid one means "now".
  void SetPrintDateTime(const QDateTime& stamp) { m_fixedStamp = stamp; }
  // Size of the paper in layout units (1/96 inch), turned by the orientation.
  double PageWidth() const { return m_page.PageWidth(); }
  double PageHeight() const { return m_page.PageHeight(); }

private:
  friend class TReportLayout;
  friend class TReportBand;

  TReportBand* Adopt(std::unique_ptr<TReportBand> band);
  // A band's new control, by its name; false when the report has one of that name.
  bool NameControl(TReportControl* control);

  QString m_name;
  QString m_title;
  TReportPageSetup m_page;
  TReportFont m_font;
  bool m_firstPageHeader = true;
  bool m_lastPageFooter = true;
  bool m_printIfEmpty = false;

  TReportDataSet* m_dataSet = nullptr;
  std::unique_ptr<TReportDataSet> m_ownedDataSet;
  QString m_dataSetName;
  std::vector<std::pair<QString, const TReportDataSet*>> m_otherDataSets;
  TNeedData m_needData;
  TBeforePrint m_beforePrint;
  TRunScope m_runScope;

  std::vector<std::unique_ptr<TReportBand>> m_bands;
  // The named controls of every band, by their names folded: printouts make
  // hundreds of controls and look many of them up.
  QHash<QString, TReportControl*> m_controlsByName;
  // The named bands by their names folded: a printout of a hundred bands
  // checks each new one against all the others.
  QHash<QString, TReportBand*> m_bandsByName;

  bool m_running = false;
  int m_pageNumber = 0;
  int m_recordNumber = 0;
  QDateTime m_runStamp;
  QDateTime m_fixedStamp;
};
