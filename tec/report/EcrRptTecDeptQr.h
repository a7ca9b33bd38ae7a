#pragma once

#include <array>

#include "tec/report/EcrRptTecQr.h"

class TReportDataText;
class TReportLabel;

// The department printout: per department its gross sales line with code
// and name, its return line, its total and its negative total; the report's
// other kinds of rows are not printed. One amount and one count show on a
// line, those of the line's kind.
class TQrEcrRptTecDept : public TQrEcrRptTec {
public:
  explicit TQrEcrRptTecDept(tEcrRpt* owner = nullptr);

  void QrEcrRptTecDeptBeforePrint(bool& printReport);
  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

  // The department's name as tblDesc gives it: located on "Dept Code" when
  // the table has that column, else on "Code"; "Undefined" when there is
  // none or it is empty.
  QString DeptName(const QVariant& code);

private:
  // The amount and count fields of one kind of line.
  struct TPair {
    TReportDataText* amount = nullptr;
    TReportDataText* count = nullptr;
  };
  enum TPairIndex { kGS, kDP, kNegDP, kRTN };

  void ShowPair(TPairIndex shown);

  TReportDataText* m_lblCode = nullptr;
  TReportLabel* m_lblName = nullptr;
  TReportLabel* m_lblDataType = nullptr;
  std::array<TPair, 4> m_pairs;
};

void RegisterTecDeptPrintouts();
