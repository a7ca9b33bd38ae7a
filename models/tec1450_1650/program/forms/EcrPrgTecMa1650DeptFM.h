#pragma once

#include <QHash>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

class QCheckBox;
class QLineEdit;

// TfrmEcrPrgTecMa1650Dept ("Department"): one department of the Ma1650 at a
// time, beside the department grid. OK, and Next and Prev through it, refuse
// a code, link, price or amount limit the register cannot take, with the
// field's message, and leave the row as it is.
class TfrmEcrPrgTecMa1650Dept : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1650Dept(QWidget* parent = nullptr);

  // The entry of a field ("Code", "Unit Price", "HALO" ...) and the check box of a flag ("Tax1", "Gasoline" ...).
  QLineEdit* Edit(const QString& fieldName) const { return m_edits.value(fieldName); }
  QCheckBox* Check(const QString& fieldName) const { return m_checks.value(fieldName); }

  void btnOKClick(QAbstractButton* sender) override;

private:
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
};
