#pragma once

#include <array>
#include <cstdint>

#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

class TReportExpr;
class TReportLabel;

// The Fs2600 PLU printout: per PLU a heading line with its name from the
// model's PLU table, then a line for each of the five price levels; after
// the last PLU a total per level. The register's row of code 0 is no PLU:
// its heading never prints, its level lines do.
//
// Under Zero Skip a level line goes only when it sold nothing at all: no
// amount and no whole item (a weighed item's fraction of one still counts as
// none, halves to even). A total line goes only when its own sums would be
// such a line. The totals sum every row of the poll, printed or hidden.
class TQrEcrRptTecFs2600PLU : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600PLU(tEcrRpt* owner = nullptr);

  static constexpr int kLevels = 5;

  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);
  void QRChildBandBeforePrint(TReportBand& band, bool& printBand);

  TReportLabel* qrtName() const { return m_qrtName; }

  // Whether an amount and an items value together are nothing sold.
  static bool NothingSold(const std::optional<double>& amount, const std::optional<double>& items);

protected:
  // Each level of the current row, its line printed or hidden (level from 0).
  virtual void LevelOfRow(int level) { (void)level; }

private:
  TReportLabel* m_qrtName = nullptr;
  std::array<TReportBand*, kLevels> m_levelBands{};
  std::array<TReportBand*, kLevels> m_totalBands{};
  std::array<TReportExpr*, kLevels> m_totalAmounts{};
  std::array<TReportExpr*, kLevels> m_totalItems{};
};

// The PLU printout grouped by department (the rows in department order),
// each department closed by the subtotals of all its rows, printed or
// hidden. The subtotals belong to the run: every run, and every
// department, starts them from nothing.
class TQrEcrRptTecFs2600PLUByDept : public TQrEcrRptTecFs2600PLU {
public:
  explicit TQrEcrRptTecFs2600PLUByDept(tEcrRpt* owner = nullptr);

  void qrGroupFooterBeforePrint(TReportBand& band, bool& printBand);

  TReportLabel* qlblSubAmt() const { return m_qlblSubAmt; }
  TReportLabel* qlblSubQty() const { return m_qlblSubQty; }

protected:
  void LevelOfRow(int level) override;

private:
  void ClearSubtotals();

  TReportLabel* m_qlblSubAmt = nullptr;
  TReportLabel* m_qlblSubQty = nullptr;
  // The department's amount and items so far in ten-thousandths, so that
  // any number of lines sums exactly.
  int64_t m_subAmount = 0;
  int64_t m_subItems = 0;
};

// The PLU group printout: a line per group with its name from the model's
// PLU group table, and the register's totals row under a rule. Each row
// sets the layout of its own kind, so a group after the totals row prints
// as a group again.
class TQrEcrRptTecFs2600PLUGrp : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600PLUGrp(tEcrRpt* owner = nullptr);

  void QrEcrRptTecFs2600PLUGrpBeforePrint(TReport& report, bool& print);
  void DetailBand1BeforePrint(TReportBand& band, bool& printBand);

private:
  void ShowTotals(bool totals);

  TReportDataText* m_lblCode = nullptr;
  TReportLabel* m_lblName = nullptr;
  TReportDataText* m_lblGSAmt = nullptr;
  TReportDataText* m_lblGSCount = nullptr;
  TReportDataText* m_lblGrpTLAmt = nullptr;
  TReportDataText* m_lblGrpTLCount = nullptr;
};

// The PLU stock printout: every row a line of code, stock and register.
class TQrEcrRptTecFs2600PLUStock : public TQrEcrRptTecFs2600 {
public:
  explicit TQrEcrRptTecFs2600PLUStock(tEcrRpt* owner = nullptr);
};

void RegisterTecFs2600PluPrintouts();
