#pragma once

#include <QHash>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLayout;
class QLineEdit;
class TKorvaneEdit;

// TfrmEcrPrgTecFs2600PLU ("PLU"): one Fs2600 PLU at a time, beside the PLU
// grid. Its code entry goes to the PLU typed or starts it. OK, and Next and
// Prev through it, refuse a value the register cannot take with the
// field's message, focus its entry and leave the row as it is.
class TfrmEcrPrgTecFs2600PLU : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600PLU(QWidget* parent = nullptr);

  TKorvaneEdit* edtPLUCode() const { return m_code; }
  // A control by its name ("edtLinkDpt", "chkIn1" ...); null for none.
  QLineEdit* Edit(const QString& name) const { return m_edits.value(name); }
  QCheckBox* Check(const QString& name) const { return m_checks.value(name); }
  QComboBox* edtUnitWeightCode() const { return m_unitWeight; }

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void tblToUseNewRecord(TTable& table) override;
  // The code entry on leaving it or on Enter, when its text was changed.
  void edtPLUCodeExit();

private:
  bool CheckFields();
  void StoreUnitWeight();
  void ShowCurrent();
  void ShowCurrentCode();
  void ShowUnitWeight();
  QLineEdit* AddEdit(QFormLayout* form, const QString& name, const QString& caption, const QString& field, int length);
  QCheckBox* AddCheck(QLayout* layout, QWidget* box, const QString& name, const QString& caption, const QString& field);

  TKorvaneEdit* m_code = nullptr;
  QComboBox* m_unitWeight = nullptr;
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
  THookConnection m_dataChanged;
  QString m_shownCode;
  bool m_listening = true;
};
