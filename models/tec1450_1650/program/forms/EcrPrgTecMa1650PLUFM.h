#pragma once

#include <optional>

#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyDtlFM.h"

class QPushButton;
class QRadioButton;
class QGroupBox;

// TfrmEcrPrgTecMa1650PLU ("PLU Table"): one Ma1650 PLU at a time. Beside the
// family's PLU editor it expands a UPC-E code to the code the register
// scans, and edits the one field "Unit Weight Code" either as a unit weight
// (the list) or as a dollar discount or extra charge code.
class TfrmEcrPrgTecMa1650PLU : public TfrmEcrPrgTecFamilyPLU {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1650PLU(QWidget* parent = nullptr);

  QPushButton* btnExpand() const { return m_expand; }
  QGroupBox* rgUnitDollar() const { return m_unitDollar; }
  // 0 "Unit Weight Code", 1 "Dollar Discount/Extra Charge Code".
  QRadioButton* UnitDollarItem(int index) const { return index == 0 ? m_byWeight : m_byDollar; }
  QLineEdit* edtDollar() const { return m_dollar; }

  void FormActivate() override;
  void tblToUseNewRecord(TTable& table) override;
  void rgUnitDollarClick();
  void btnExpandClick();

  // The code a UPC-E code of 5 or 6 digits stands for, without leading
  // zeros (12345 gives 123400005); nothing for any other code.
  static std::optional<qlonglong> ExpandUpcE(double code);

protected:
  bool CheckFields() override;
  void StoreUnitWeight() override;
  void ShowUnitWeight() override;

private:
  QPushButton* m_expand = nullptr;
  QGroupBox* m_unitDollar = nullptr;
  QRadioButton* m_byWeight = nullptr;
  QRadioButton* m_byDollar = nullptr;
  QLineEdit* m_dollar = nullptr;
  bool m_checksPassed = false;
};
