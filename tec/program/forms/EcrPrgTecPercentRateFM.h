#pragma once

#include <QStringList>
#include <vector>

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/forms/EcrPrgTecFieldControls.h"

class QTabWidget;
class QTableWidget;

// "Rate/Tax Table": the percentage, subtotal and exchange rates, the four
// tax tables and the GST rate of the one row, as edits bound to their
// fields, and the 99 break amounts ("Amount1" .. "Amount99") in a grid of
// one column whose row N holds amount N.
//
// OK checks every changed grid cell before it writes one: a cell the
// register cannot take is told, gets the focus and keeps the form open with
// nothing written. A cell holding 0 stores 0; a cleared cell stores 0 too.
class TfrmEcrPrgTecPercentRate : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  static constexpr int kAmounts = 99;
  explicit TfrmEcrPrgTecPercentRate(QWidget* parent = nullptr);

  QTabWidget* TabbedNotebook1() const { return m_pages; }
  QTableWidget* StringGrid1() const { return m_grid; }
  // The text of grid row N (1 to 99): the amount numbered N.
  QString Cell(int n) const;
  void SetCell(int n, const QString& text);

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

protected:
  // A model's own rate pages: its percent rates in Percent, and the GST page
  // only when Gst.
  TfrmEcrPrgTecPercentRate(const QString& caption, const std::vector<TTecControl>& percent, bool gst,
                           QWidget* parent);

private:
  // Puts the changed cells into the row, which is in edit; false, with the
  // row's amounts as they were, after telling the first cell that fails.
  bool StoreGrid();

  QTabWidget* m_pages = nullptr;
  QTableWidget* m_grid = nullptr;
  QStringList m_loaded;
};
