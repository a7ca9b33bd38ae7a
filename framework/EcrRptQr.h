#pragma once

#include <memory>
#include <vector>

#include "framework/EcrUnitDialogs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFonts.h"

class TCursorDataSet;
class TDatabase;
class TMemoryDataSet;
class TReportDataText;
class TReportLabel;
class TTable;
class tEcrRpt;

// TQrEcrRpt: the base printout of a polled report. Its heading shows the
// poll's row of AllPolls.DB; its detail rows are the report table's rows of
// that poll (TheTable, opened and linked by the report before it prints).
// Descendants add their column headings to ColumnHeaderBand1 and their
// fields to DetailBand1 (and bands of their own) in their constructors. A
// data field that a descendant adds to TitleBand1 (or its child bands)
// without a data set of its own shows that field of the poll's AllPolls row
// when the row has it ("Misc Data 2", "Misc Info 3"...).
class TQrEcrRpt : public TEcrPrintout {
public:
  explicit TQrEcrRpt(tEcrRpt* owner = nullptr);
  ~TQrEcrRpt() override;

  // The class reference of a printout of class T.
  template <class T>
  static TEcrPrintoutClass ClassOf(const QString& name) {
    return {name, [](tEcrRpt& owner) -> std::unique_ptr<TEcrPrintout> { return std::make_unique<T>(&owner); }};
  }

  tEcrRpt* Owner() const { return m_owner; }
  TReport& Report() { return m_report; }
  TReportBand* TitleBand1() const { return m_titleBand; }
  TReportBand* ColumnHeaderBand1() const { return m_columnHeaderBand; }
  TReportBand* DetailBand1() const { return m_detailBand; }
  // The AllPolls row the heading shows (the polled-data module's table, or
  // the one a test gives); never null once the data is bound.
  const TReportDataSet* AllPollsData() const;
  // Reads the heading from this table's current row instead of the polled-data module's.
  void SetAllPollsTable(TTable* table);

  // The page's margins, the same on all four sides, in millimetres (10 unless
  // a printout sets its own); the heading spans the room between them.
  void SetMargins(double millimetres);
  // The financial printouts' margins: 0.39 inch.
  static constexpr double kFinancMargins = 9.906;

  // Lays the printout out over TheTable and the AllPolls row.
  TReportDocument Prepare();
  void Print() override;
  void PrintAtOnce() override;
  void Preview() override;
  void SaveAsPdf(const QString& path) override;

  // Relabels the heading for a consolidated poll ("Misc Info 3" = -1).
  // Descendants that override it call it first.
  virtual void TitleBand1BeforePrint(TReportBand& band, bool& printBand);

  // Keeps the texts of each line of band apart, whatever the row's values:
  // a value starts no nearer its caption than kTextGap and ends that far
  // before the next text, printing smaller (down to kMinTextSize) or cut
  // when it is longer; a centred text (the title) gives way to the texts
  // beside it and centres between them. The heading runs it after
  // TitleBand1BeforePrint, before every page; a band of captions and values
  // whose values vary in length runs it from its own handler.
  void FitLines(TReportBand& band);
  // A band handler that runs handler, then fits the band's lines when it
  // prints.
  TReportBand::TBeforePrint Fitting(TReportBand::TBeforePrint handler);
  // The least room between two texts of a line, and the smallest size a
  // text that has too little room prints in.
  static constexpr double kTextGap = 6;
  static constexpr double kMinTextSize = 6;
  // Gives text the room from its left edge to right, less the gap: a longer
  // one prints smaller, or cut (names, descriptions).
  static void GiveRoom(TReportTextControl* text, double right);

protected:
  // The databases a layout reads, each read in one snapshot from its start
  // to its end: the report table's, and those of the tables a descendant
  // reads as it lays out (null entries are passed over).
  virtual std::vector<TDatabase*> RunDatabases();

private:
  void BindData();

  tEcrRpt* m_owner;
  TReport m_report;
  TReportBand* m_titleBand;
  TReportBand* m_columnHeaderBand;
  TReportBand* m_detailBand;
  TTable* m_allPollsTable = nullptr;
  std::unique_ptr<TCursorDataSet> m_detailData;
  std::unique_ptr<TCursorDataSet> m_allPollsData;
  std::unique_ptr<TMemoryDataSet> m_noAllPolls;
  std::vector<TReportDataText*> m_headingFields;
  std::unique_ptr<TTextMeasurer> m_measurer;
};
