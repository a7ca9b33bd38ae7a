#pragma once

#include <QStringList>
#include <QVariant>

#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyFillPLU.h"

class QComboBox;
class TTable;

// The Ma1535's lists whose item numbers its tables store.
// "Halo": "No Limit", "0 - 9" up to "0 - 9999999".
const QStringList& Ma1535HaloItems();
// "Lalo": "No Limit", "1 - 9999999" up to "1000000 - 9999999".
const QStringList& Ma1535LaloItems();
// "Weight Code": "---", the pounds and kilograms, "1/2 LB / 100 g", "1/4 LB / ---" and an empty last item.
const QStringList& Ma1535WeightItems();
// A drop-down of Items, its first chosen.
QComboBox* Ma1535ComboBox(QWidget* parent, const QString& name, const QStringList& items);

// TfrmEcrPrgTecMa1535FillPLU ("User Defined Defaults"): the values with
// which the Ma1535 PLU grid's "Fill Blanks" fills the blank fields of every
// PLU. OK refuses a price, department or group the register cannot take and
// keeps the dialog open on the first one refused.
class TfrmEcrPrgTecMa1535FillPLU : public TfrmEcrPrgTecFillPLUBase {
  Q_OBJECT

public:
  // The most a price may be: what the messages name.
  static constexpr double kPriceLimit = 9999.99;

  explicit TfrmEcrPrgTecMa1535FillPLU(QWidget* parent = nullptr);

  QComboBox* cboGenWt() const { return m_genWt; }
  QComboBox* cboLalo() const { return m_lalo; }
  QComboBox* cboHalo() const { return m_halo; }

  void btnOKClick() override;

  // What a blank field of the current PLU row gets: a text, a flag or a
  // number; invalid for a field the dialog does not fill.
  QVariant ValueFor(const QString& field, TTable& row) const;

private:
  QComboBox* m_genWt = nullptr;
  QComboBox* m_lalo = nullptr;
  QComboBox* m_halo = nullptr;
};
