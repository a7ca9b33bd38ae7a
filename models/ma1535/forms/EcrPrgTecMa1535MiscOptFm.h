#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QComboBox;
class QLineEdit;
class TTable;
class tEcrPrg;

// "Miscellaneous Options": the register number, the general unit weight,
// the food stamp type, the rounding, the endorsement's line feeds and the
// two manager pass codes, six tables of the option chain at once. Each value
// is checked as it is left after typing; OK checks them all before it writes
// anything, so a refused value leaves the tables as they were and Cancel
// writes nothing.
class TFrmEcrPrgTecMa1535MiscOpt : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TFrmEcrPrgTecMa1535MiscOpt(QWidget* parent = nullptr);

  QLineEdit* edtRegNo() const { return m_regNo; }
  QComboBox* cboGenWt() const { return m_genWt; }
  QComboBox* cboFS() const { return m_fs; }
  QComboBox* cboRound() const { return m_round; }
  QComboBox* cboLines() const { return m_lines; }
  QLineEdit* edtZPass() const { return m_zPass; }
  QLineEdit* edtSetPass() const { return m_setPass; }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

  // The message a register number or pass code is refused with; empty when it is taken.
  static QString RegNoRefusal(const QString& text);
  static QString PassCodeRefusal(const QString& text);

private:
  // The table of the chain's program Cls, opened; null when the model lacks it.
  TTable* ChainTable(const char* cls);
  bool CheckEntry(QLineEdit* entry);
  void WriteTables();

  QLineEdit* m_regNo = nullptr;
  QComboBox* m_genWt = nullptr;
  QComboBox* m_fs = nullptr;
  QComboBox* m_round = nullptr;
  QComboBox* m_lines = nullptr;
  QLineEdit* m_zPass = nullptr;
  QLineEdit* m_setPass = nullptr;
  bool m_checking = false;
};
