#pragma once

#include <QDialog>
#include <QHash>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class TTable;

// TfrmEcrPrgTecFs2600FillPLU ("User Defined Defaults"): the values with
// which the Fs2600 PLU grid's "&Fill Blanks" fills the blank fields of every
// PLU. OK refuses a number the register cannot take and keeps the dialog
// open on the first one refused.
class TfrmEcrPrgTecFs2600FillPLU : public QDialog {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600FillPLU(QWidget* parent = nullptr);

  // A control by its name ("edtDept", "chkIn1" ...); null for none.
  QLineEdit* Edit(const QString& name) const { return m_edits.value(name); }
  QCheckBox* Check(const QString& name) const { return m_checks.value(name); }
  QComboBox* cbUnitWeightCode() const { return m_unitWeight; }
  QPushButton* btnOK() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }

  void btnOKClick();

  // What a blank field of the current PLU row gets: a text, a flag or a
  // number; invalid for a field the dialog does not fill.
  QVariant ValueFor(const QString& field, TTable& row) const;

private:
  QLineEdit* AddEdit(QFormLayout* form, const QString& name, const QString& caption, const char* text, int length);
  QCheckBox* AddCheck(QLayout* layout, QWidget* box, const QString& name, const QString& caption);

  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
  QComboBox* m_unitWeight = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
