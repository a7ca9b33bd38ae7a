#pragma once

#include <QString>
#include <array>
#include <optional>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QTableWidget;
class TKorvaneEdit;

// "Tax Table": the 1350's three taxes, one at a time. Each is a plain
// percentage, a table of A breaks followed by the percentage, or A breaks
// followed by a repeating cycle of B breaks. The register keeps the break
// amounts of all three in one pool of 64 entries with start and end
// positions per tax; OK packs them into it. Every check tells what is
// wrong and keeps the form open: nothing is written before OK's checks pass.
class TfrmEcrPrgTec1350Tax : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  static constexpr int kPool = 64;
  static constexpr int kTaxes = 3;
  // 0 "% Rate Only", 1 "A Break and % Rate", 2 "Full Breaks (A && B)".
  enum TTaxType { RateOnly = 0, ABreaks = 1, FullBreaks = 2 };

  explicit TfrmEcrPrgTec1350Tax(QWidget* parent = nullptr);

  QComboBox* cbxTaxTable() const { return m_tax; }
  QButtonGroup* rgpTaxType() const { return m_type; }
  TKorvaneEdit* edtPercentRate() const { return m_rate; }
  TKorvaneEdit* edtNumARows() const { return m_rowsA; }
  TKorvaneEdit* edtNumBRows() const { return m_rowsB; }
  QTableWidget* grdTableA() const { return m_gridA; }
  QTableWidget* grdTableB() const { return m_gridB; }

  // "$01.50": the integer part at least two digits, two decimals.
  static QString AmountText(double amount);
  // The amount of a break cell: blanks read as 0, a leading "$" dropped; nothing when it is no number.
  static std::optional<double> ReadAmount(const QString& text);
  // "$0.09": Cents as the "Tax Levied" column shows them.
  static QString LeviedText(int cents);

  void FormActivate() override;
  void rgpTaxTypeClick();
  void cbxTaxTableChange();
  void ovcNumARowsChange();
  void OvcNumBRowsChange();
  // Leaving a grid: its order, its cells, and for B the junction with A.
  bool grdTableAExit();
  bool grdTableBExit();
  void btnOKClick(QAbstractButton* sender) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct TTax {
    double rate = 0;
    std::array<double, kPool + 1> a{}, b{};  // from 1
    int countA = 0, countB = 0;
    int type = RateOnly;
    int rowsA = 1, rowsB = 1;
  };
  void ApplyVisibility();
  void ShowTax(int t);
  void SetRows(QTableWidget* grid, int rows, bool isA);
  void SetTaxLevied();
  // The grid's cells into the shown tax's breaks, as far as they read.
  void KeepCells(QTableWidget* grid, bool isA);
  bool GridInOrder(QTableWidget* grid, bool isA);
  bool JunctionHolds();
  int RowsIn(TKorvaneEdit* box) const;
  void KeepRate();

  std::array<TTax, kTaxes> m_taxes{};
  int m_shown = 0;
  bool m_loading = false;
  QComboBox* m_tax = nullptr;
  QButtonGroup* m_type = nullptr;
  TKorvaneEdit* m_rate = nullptr;
  TKorvaneEdit* m_rowsA = nullptr;
  TKorvaneEdit* m_rowsB = nullptr;
  QLabel* m_lblPercent = nullptr;
  QLabel* m_lblPercentSign = nullptr;
  QLabel* m_lblARows = nullptr;
  QLabel* m_lblBRows = nullptr;
  QTableWidget* m_gridA = nullptr;
  QTableWidget* m_gridB = nullptr;
};
