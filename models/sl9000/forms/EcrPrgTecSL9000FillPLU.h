#pragma once

#include <QVariant>

#include "models/sl9000/forms/EcrPrgTecSL9000PluCodes.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyFillPLU.h"

class QComboBox;
class TTable;

// TfrmEcrPrgTecSL9000FillPLU ("User Defined Defaults"): the values with
// which a scale's PLU grid fills the blank fields of every PLU, one dialog
// a ROM. It opens with its initial values every time; OK checks the numbers
// of its ROM in their order and keeps the dialog open on the first refused,
// its entry focused.
class TfrmEcrPrgTecSL9000FillPLU : public TfrmEcrPrgTecFillPLUBase {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000FillPLU(TSL9000Rom rom, QWidget* parent = nullptr);

  TSL9000Rom Rom() const { return m_rom; }
  QComboBox* cbxMode() const { return m_mode; }
  QComboBox* cbxFlag() const { return m_flag; }
  // Null below ROM 2.8.
  QComboBox* cbxDiscountType() const { return m_discountType; }

  void btnOKClick() override;

  // What blank Field of Row gets; invalid for a field the dialog does not
  // fill ("PLU_Number", "UPC_Number", the stamps).
  QVariant ValueFor(const QString& field, TTable& row) const;

private:
  TSL9000Rom m_rom;
  QComboBox* m_mode = nullptr;
  QComboBox* m_flag = nullptr;
  QComboBox* m_discountType = nullptr;
};
