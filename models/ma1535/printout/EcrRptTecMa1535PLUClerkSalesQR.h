#pragma once

#include <memory>
#include <vector>

#include "models/ma1535/printout/EcrRptTecMa1535Qr.h"

class TReportLabel;
class TTable;

// The PLU sales of each clerk: the clerk's name once before the clerk's
// forty PLU lines, each line with the PLU's code, name, total and count.
// The names come from the model's cashier and PLU tables; one they lack
// prints empty.
class TQrEcrRptTecMa1535PLUClerkSales : public TQrEcrRptTecMa1535 {
public:
  explicit TQrEcrRptTecMa1535PLUClerkSales(tEcrRpt* owner = nullptr);
  ~TQrEcrRptTecMa1535PLUClerkSales() override;

  // The look-up tables: the cashiers ("Cashier Num", "Cashier Name") and the
  // PLUs ("PLU Code", "PLU Name").
  std::unique_ptr<TTable>& tblCashier() { return m_tblCashier; }
  std::unique_ptr<TTable>& tblPLU() { return m_tblPLU; }

protected:
  // The look-up tables' databases as well, read in the layout's snapshot.
  std::vector<TDatabase*> RunDatabases() override;

private:
  std::unique_ptr<TTable> m_tblCashier;
  std::unique_ptr<TTable> m_tblPLU;
  TReportLabel* m_lblClerkName = nullptr;
  TReportLabel* m_lblDescription = nullptr;
  // Set while the next PLU line is a clerk's first: its header prints first.
  bool m_clerkHeader = true;
};
