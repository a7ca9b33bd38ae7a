#pragma once

#include <QHash>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyFillPLU.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TKorvaneEdit;

// The one-record editors of the family's departments and PLUs, beside their
// grids ("&Detail"). OK, and Next and Prev through it, refuse a value the
// register cannot take with the field's message, focus its entry and leave
// the row as it is.

// The checks of a department's entries (by field name), as every model's
// department editor makes them: as they are left and at OK, in this order.
void SetTecDeptRanges(TFrmEcrPrgMnt& form, const QHash<QString, QLineEdit*>& edits);

// A department of the Fs1450, Ma1450 or Fs1650 ("Department").
class TfrmEcrPrgTecFamilyDept : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  TfrmEcrPrgTecFamilyDept(TTecPluModel model, QWidget* parent = nullptr);

  // The entry of a field ("Code", "HALO" ...) and the check box of a flag ("Tax1", "RKP 2" ...).
  QLineEdit* Edit(const QString& fieldName) const { return m_edits.value(fieldName); }
  QCheckBox* Check(const QString& fieldName) const { return m_checks.value(fieldName); }

  void btnOKClick(QAbstractButton* sender) override;

private:
  TTecPluModel m_model;
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
};

class TfrmEcrPrgTecFs1450Dept : public TfrmEcrPrgTecFamilyDept {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1450Dept(QWidget* parent = nullptr) : TfrmEcrPrgTecFamilyDept(TTecPluModel::Fs1450, parent) {}
};
class TfrmEcrPrgTecMa1450Dept : public TfrmEcrPrgTecFamilyDept {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecMa1450Dept(QWidget* parent = nullptr) : TfrmEcrPrgTecFamilyDept(TTecPluModel::Ma1450, parent) {}
};
class TfrmEcrPrgTecFs1650Dept : public TfrmEcrPrgTecFamilyDept {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1650Dept(QWidget* parent = nullptr) : TfrmEcrPrgTecFamilyDept(TTecPluModel::Fs1650, parent) {}
};

// The PLU record editor ("PLU Table") of every model of the family. Its
// code entry goes to the PLU typed or starts it: the row being edited is
// posted when its code is above 0 and given up otherwise.
class TfrmEcrPrgTecFamilyPLU : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  TfrmEcrPrgTecFamilyPLU(TTecPluModel model, QWidget* parent = nullptr);

  TTecPluModel Model() const { return m_model; }
  TKorvaneEdit* edtPluCode() const { return m_code; }
  QLineEdit* Edit(const QString& fieldName) const { return m_edits.value(fieldName); }
  QCheckBox* Check(const QString& fieldName) const { return m_checks.value(fieldName); }
  // The unit weight list (Fs1650, Ma1650); null on the 1450s.
  QComboBox* UnitWeight() const { return m_unitWeight; }

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void tblToUseNewRecord(TTable& table) override;
  // The code entry on leaving it or on Enter, when its text was changed.
  void edtPluCodeExit();

protected:
  // The checks of OK in their order; false at the first refused.
  virtual bool CheckFields();
  // The entries' ranges, checked as they are left and by CheckFields.
  void SetRanges();
  // After the checks, passed or not.
  virtual void StoreUnitWeight();
  virtual void ShowUnitWeight();
  void ShowCurrentCode();
  QLineEdit* AddEdit(class QFormLayout* form, const char* caption, const char* field, int length);
  QCheckBox* AddCheck(class QLayout* layout, QWidget* box, const char* caption, const char* field);

  TTecPluModel m_model;
  TKorvaneEdit* m_code = nullptr;
  QComboBox* m_unitWeight = nullptr;
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
  class QFormLayout* m_entries = nullptr;
  class QVBoxLayout* m_status = nullptr;
  QWidget* m_statusBox = nullptr;

private:
  THookConnection m_dataChanged;
  QString m_shownCode;
  bool m_listening = true;
};

class TfrmEcrPrgTecFs1450PLU : public TfrmEcrPrgTecFamilyPLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1450PLU(QWidget* parent = nullptr) : TfrmEcrPrgTecFamilyPLU(TTecPluModel::Fs1450, parent) {}
};
class TfrmEcrPrgTecMa1450PLU : public TfrmEcrPrgTecFamilyPLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecMa1450PLU(QWidget* parent = nullptr) : TfrmEcrPrgTecFamilyPLU(TTecPluModel::Ma1450, parent) {}
};
class TfrmEcrPrgTecFs1650PLU : public TfrmEcrPrgTecFamilyPLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1650PLU(QWidget* parent = nullptr) : TfrmEcrPrgTecFamilyPLU(TTecPluModel::Fs1650, parent) {}
};
