#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "platform/report/Report.h"

class QWidget;
class TTable;

// The two printouts of the scale's one-row tables, printed from their
// editors' "P&rint": a title and one band of captions and values, portrait
// on Letter.
class TrptEcrPrgTecSL9000OneRow {
public:
  TrptEcrPrgTecSL9000OneRow(const QString& name, const QString& title,
                            const std::vector<std::pair<QString, QString>>& lines);
  TReport& Report() { return m_report; }
  TReportDocument Prepare() { return m_report.Prepare(); }
  void Preview(QWidget* parent = nullptr);

private:
  TReport m_report;
  bool m_printed = false;
};

// TrptEcrPrgTecSL9000DateTime ("Date And Time"): the computer's time of
// printing, the clock stored for the scale (its year as stored) and which
// of the two is sent.
class TrptEcrPrgTecSL9000DateTime : public TrptEcrPrgTecSL9000OneRow {
public:
  // The stored row of Table; EConvertError when it is no date and time.
  explicit TrptEcrPrgTecSL9000DateTime(TTable& table);
  static std::vector<std::pair<QString, QString>> Lines(TTable& table);
};

// TrptEcrPrgTecSL9000NumOfPLU ("Number Of PLU"): the counts the scale reported.
class TrptEcrPrgTecSL9000NumOfPLU : public TrptEcrPrgTecSL9000OneRow {
public:
  explicit TrptEcrPrgTecSL9000NumOfPLU(TTable& table);
};
