#pragma once

#include <QVariant>
#include <vector>

#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyFillPLU.h"

class TTable;

// The numbers of a Fs2600 PLU the register refuses, by the names of the
// entries that give the department, the group, the set menu, the stock and
// the minimum stock; the menu links and prices are "edtLink1".."edtLink5"
// and "edtPrice1".."edtPrice5" in every form.
std::vector<TTecEntryRange> Fs2600PluRanges(const QString& dept, const QString& group, const QString& setMenu,
                                            const QString& stock, const QString& minStock);

// TfrmEcrPrgTecFs2600FillPLU ("User Defined Defaults"): the values with
// which the Fs2600 PLU grid's "&Fill Blanks" fills the blank fields of every
// PLU. OK refuses a number the register cannot take and keeps the dialog
// open on the first one refused.
class TfrmEcrPrgTecFs2600FillPLU : public TfrmEcrPrgTecFillPLUBase {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600FillPLU(QWidget* parent = nullptr);

  // Controls such as "edtDept", "chkIn1" (Edit, Check).
  QComboBox* cbUnitWeightCode() const { return m_unitWeight; }

  void btnOKClick() override;

  // What a blank field of the current PLU row gets: a text, a flag or a
  // number; invalid for a field the dialog does not fill.
  QVariant ValueFor(const QString& field, TTable& row) const;
};
