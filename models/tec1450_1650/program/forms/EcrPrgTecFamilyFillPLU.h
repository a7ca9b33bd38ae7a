#pragma once

#include <QDialog>
#include <QHash>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TTable;

// The register models of the family whose PLU editors differ.
enum class TTecPluModel { Fs1450, Ma1450, Fs1650, Ma1650 };
// "Fs1450", "Ma1450", "Fs1650", "Ma1650".
QString TecPluModelName(TTecPluModel model);

// The twelve unit weight items, "Default" first: a PLU's "Unit Weight Code"
// is the number of its item.
const QStringList& TecUnitWeightItems();

// "User Defined Defaults": the values with which a PLU grid's "&Fill Blanks"
// fills the blank fields of every PLU. Its entries and boxes are the
// model's; OK checks the numbers the register cannot take and keeps the
// form open on the first one refused.
class TfrmEcrPrgTecFamilyFillPLU : public QDialog {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFamilyFillPLU(TTecPluModel model, QWidget* parent = nullptr);

  TTecPluModel Model() const { return m_model; }
  // A control by its name ("edtDescriptor", "chkTax1", "cbUnitWeight" ...); null when the model has none.
  QLineEdit* Edit(const QString& name) const { return m_edits.value(name); }
  QCheckBox* Check(const QString& name) const { return m_checks.value(name); }
  QComboBox* UnitWeight() const { return m_unitWeight; }
  QPushButton* btnOK() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }

  void btnOKClick();

  // What a blank field of the current PLU row gets from the form: a text,
  // a flag or a number; an invalid QVariant for a field the form does not
  // fill. A blank "Number" gets Record, the row's place in the table.
  QVariant ValueFor(const QString& field, TTable& row, int record) const;

private:
  QLineEdit* AddEdit(class QFormLayout* form, const char* name, const char* caption, const char* text, int length);
  QCheckBox* AddCheck(class QLayout* layout, QWidget* box, const char* name, const char* caption);

  TTecPluModel m_model;
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
  QComboBox* m_unitWeight = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

// The forms by the names the grids know them by.
class TfrmEcrPrgTecfs1450FillPLU : public TfrmEcrPrgTecFamilyFillPLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecfs1450FillPLU(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyFillPLU(TTecPluModel::Fs1450, parent) {}
};
class TfrmEcrPrgTecMa1450FillPLU : public TfrmEcrPrgTecFamilyFillPLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecMa1450FillPLU(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyFillPLU(TTecPluModel::Ma1450, parent) {}
};
class TfrmEcrPrgTecFs1650FillPLU : public TfrmEcrPrgTecFamilyFillPLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1650FillPLU(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyFillPLU(TTecPluModel::Fs1650, parent) {}
};
class TfrmEcrPrgTecMa1650FillPLU : public TfrmEcrPrgTecFamilyFillPLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecMa1650FillPLU(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyFillPLU(TTecPluModel::Ma1650, parent) {}
};
