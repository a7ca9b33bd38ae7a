#pragma once

#include <QDialog>
#include <QHash>
#include <QVariant>

#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLayout;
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

// A number an entry must hold, Low to High, and the message that refuses any other.
struct TTecEntryRange {
  QString entry;
  double low, high;
  QString message;
};

// What every "User Defined Defaults" form has: its entries and boxes by
// name, the unit weight list, the OK and Cancel row, and the check of the
// numbers that OK makes before it closes the form.
class TfrmEcrPrgTecFillPLUBase : public QDialog {
  Q_OBJECT

public:
  // A control by its name; null when the form has none.
  QLineEdit* Edit(const QString& name) const { return m_edits.value(name); }
  QCheckBox* Check(const QString& name) const { return m_checks.value(name); }
  QPushButton* btnOK() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }

  virtual void btnOKClick() = 0;

protected:
  explicit TfrmEcrPrgTecFillPLUBase(QWidget* parent) : QDialog(parent) {}

  // An entry with its caption in Form; no length limit when Length is 0.
  QLineEdit* AddEdit(QFormLayout* form, const QString& name, const QString& caption, const char* text, int length);
  QCheckBox* AddCheck(QLayout* layout, QWidget* box, const QString& name, const QString& caption);
  // The "Unit Weight Code" list, "Default" chosen.
  void AddUnitWeight(QFormLayout* form, const QString& name);
  // OK and Cancel at the right of a row of their own.
  void AddButtons(QBoxLayout* layout);
  // Closes the form when every entry of Ranges that the form has holds a
  // number in its range; else shows the first refused one's message and
  // gives that entry the focus.
  void AcceptInRange(const std::vector<TTecEntryRange>& ranges);
  // The name entry's text, and the row's PLU code after it when "chkAddNum" is checked.
  QString NameFor(const QString& entry, TTable& row) const;

  QComboBox* m_unitWeight = nullptr;

private:
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

// "User Defined Defaults": the values with which a PLU grid's "&Fill Blanks"
// fills the blank fields of every PLU. Its entries and boxes are the
// model's; OK checks the numbers the register cannot take and keeps the
// form open on the first one refused.
class TfrmEcrPrgTecFamilyFillPLU : public TfrmEcrPrgTecFillPLUBase {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFamilyFillPLU(TTecPluModel model, QWidget* parent = nullptr);

  TTecPluModel Model() const { return m_model; }
  // Controls such as "edtDescriptor", "chkTax1" (Edit, Check); the list is
  // "cbUnitWeight" or "cbUnitWeightCode", null when the model has none.
  QComboBox* UnitWeight() const { return m_unitWeight; }

  void btnOKClick() override;

  // What a blank field of the current PLU row gets from the form: a text,
  // a flag or a number; an invalid QVariant for a field the form does not
  // fill. A blank "Number" gets Record, the row's place in the table.
  QVariant ValueFor(const QString& field, TTable& row, int record) const;

private:
  TTecPluModel m_model;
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
