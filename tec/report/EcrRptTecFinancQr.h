#pragma once

#include <span>
#include <vector>

#include "tec/report/EcrRptTecQr.h"

// One line of a financial printout: its caption and the fields it shows in
// the Counter, Amount and Item columns (null: the column stays empty there).
struct TFinancLine {
  // The line's band; null for "ChildBand<n>", n its place after the detail band.
  const char* band;
  const char* caption;
  const char* counter;
  const char* amount;
  const char* item;
  // The fields Zero Skip tests, "|" between them, where they are not the
  // ones shown; kNeverUnderZeroSkip for a line that Zero Skip always hides.
  const char* tested = nullptr;
  // The register's financial report item whose programmed name the line
  // takes in place of its caption; 0 for none.
  int itemNo = 0;
};

// A line's test that no value passes.
inline constexpr char kNeverUnderZeroSkip[] = "";

// Where the three columns stand: the values begin at (or, right-aligned,
// end at) Counter, Amount and Item; the headings likewise.
struct TFinancColumns {
  double counter, amount, item;
  double headingCounter, headingAmount, headingItem;
  bool rightAligned;
  double lineHeight;
};

// The column headings over Counter, Amount and Item; a null one leaves its
// column without a heading.
struct TFinancHeadings {
  const char* counter = "Counter";
  const char* amount = "Amount";
  const char* item = "Item";
};

// What the financial printouts of every TEC model share: the heading
// "Financial Report", the column heading "Counter", "Amount", "Item", and one
// band a line (the first the detail band, each other a child of the line
// before), each deciding alone whether it prints. A line with an item
// number takes the name that the register's financial report item program
// (tblDesc, keyed by "Number", its "Name") gives that item, when it has one.
class TQrEcrRptTecFinancLines : public TQrEcrRptTec {
public:
  TQrEcrRptTecFinancLines(tEcrRpt* owner, const QString& regNoCaption, TRegNoPlace place,
                          std::span<const TFinancLine> lines, const TFinancColumns& columns);
  // The same frame under a heading and column headings of its own: the
  // line lists of a model whose other reports print the same way.
  TQrEcrRptTecFinancLines(tEcrRpt* owner, const QString& heading, const QString& regNoCaption, TRegNoPlace place,
                          std::span<const TFinancLine> lines, const TFinancColumns& columns,
                          const TFinancHeadings& headings);

  // The caption label of line n, counting from 1.
  TReportLabel* LineLabel(int n) const { return m_labels.at(static_cast<size_t>(n - 1)); }
  int LineCount() const { return static_cast<int>(m_labels.size()); }

private:
  void NameLine(TReportLabel& label, int itemNo);

  std::vector<TReportLabel*> m_labels;
};

// The TEC financial report printout: one hundred lines a row.
class TQrEcrRptTecFinanc : public TQrEcrRptTecFinancLines {
public:
  explicit TQrEcrRptTecFinanc(tEcrRpt* owner = nullptr);

  static std::span<const TFinancLine> Lines();
};

// The column places of the printouts whose values end under their headings.
extern const TFinancColumns kFinancRightColumns;

void RegisterTecFinancPrintouts();
