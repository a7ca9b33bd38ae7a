#pragma once

#include <QHash>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PluCodes.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class TKorvaneEdit;

// TfrmEcrPrgTecSL9000PLU ("PLU"): one PLU of a scale of one ROM at a time,
// beside the PLU grid. Its number entry goes to the PLU typed or starts
// it; the mode, flag and (2.8) discount type lists stand for their codes;
// "Pieces" is open only for a PLU sold "By Amount". Each number is checked
// as the user leaves its entry and again at OK (and Next and Prev through
// it), in the scale's units and with its message; the first refused keeps
// the row in edit with its entry focused.
class TfrmEcrPrgTecSL9000PLU : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000PLU(TSL9000Rom rom = TSL9000Rom::V10, QWidget* parent = nullptr);

  TSL9000Rom Rom() const { return m_rom; }
  TKorvaneEdit* edtPLUNumber() const { return m_plu; }
  // An entry or box by its name ("edtUnitPrice", "cbxBold1"); null for none.
  QLineEdit* Edit(const QString& name) const { return m_edits.value(name); }
  QCheckBox* Check(const QString& name) const { return m_checks.value(name); }
  QComboBox* cbxMode() const { return m_mode; }
  QComboBox* cbxFlag() const { return m_flag; }
  QComboBox* cbxDiscountType() const { return m_discountType; }

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void tblToUseNewRecord(TTable& table) override;
  void edtPLUNumberExit();
  void cbxModeChange();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool CheckFields();
  // The discount against the range of the type chosen; true with no type.
  bool CheckDiscount();
  void StoreCodes();
  void ShowCodes();
  void ShowCurrentPlu();
  QLineEdit* AddEdit(QFormLayout* form, const QString& name, const QString& caption, const QString& field, int length);

  TSL9000Rom m_rom;
  TKorvaneEdit* m_plu = nullptr;
  QComboBox* m_mode = nullptr;
  QComboBox* m_flag = nullptr;
  QComboBox* m_discountType = nullptr;
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
  THookConnection m_dataChanged;
  QString m_shownPlu;
  bool m_listening = true;
  bool m_discountTyped = false;
};

// The editors by the names the PLU tables give them.
class TfrmEcrPrgTecSL9000PLUV23 : public TfrmEcrPrgTecSL9000PLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecSL9000PLUV23(QWidget* parent = nullptr) : TfrmEcrPrgTecSL9000PLU(TSL9000Rom::V23, parent) {}
};
class TfrmEcrPrgTecSL9000PLUV28 : public TfrmEcrPrgTecSL9000PLU {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecSL9000PLUV28(QWidget* parent = nullptr) : TfrmEcrPrgTecSL9000PLU(TSL9000Rom::V28, parent) {}
};
