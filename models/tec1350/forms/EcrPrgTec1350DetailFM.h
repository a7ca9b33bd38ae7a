#pragma once

#include <QList>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "platform/db/DbHooks.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TKorvaneEdit;

// The 1350's group and clerk names: rows 1 to N by their key, one edit of
// at most 8 characters each ("edtName1" ..), all written at OK.
class TfrmEcrPrgTec1350Names : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  QLineEdit* edtName(int n) const { return m_edits.at(n - 1); }
  int Count() const { return static_cast<int>(m_edits.size()); }
  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

protected:
  // Row N's label is Label with N in place of %1.
  TfrmEcrPrgTec1350Names(const QString& caption, int count, const QString& label, QWidget* parent);

private:
  QList<QLineEdit*> m_edits;
};

// "Group": groups 1 to 15 by "Code".
class TfrmEcrPrgTec1350GP : public TfrmEcrPrgTec1350Names {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350GP(QWidget* parent = nullptr);
};

// "Clerk": cashiers 1 to 8 by "Number".
class TfrmEcrPrgTec1350Clerk : public TfrmEcrPrgTec1350Names {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350Clerk(QWidget* parent = nullptr);
};

// "Department": one department of the grid's table. The listing capacity
// shows the largest amount it allows as the user leaves it; OK checks the
// code, the price, the group and the profit rate in that order.
class TfrmEcrPrgTec1350DP : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350DP(QWidget* parent = nullptr);
  QLineEdit* Entry(const char* name) const;
  QLineEdit* edtValue() const { return m_value; }
  // Shows the amount of "LC"; false, told and focused, when it stands for none.
  bool edtLCExit(bool tell = true);
  void btnOKClick(QAbstractButton* sender) override;

protected:
  void ControlsLoaded() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool Checks();
  QLineEdit* m_value = nullptr;
};

// "PLU": one PLU of the grid's table. Typing a code and leaving it goes to
// that PLU, or starts it with the register's defaults.
class TfrmEcrPrgTec1350PLU : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350PLU(QWidget* parent = nullptr);
  TKorvaneEdit* edtPLUCode() const { return m_code; }
  QLineEdit* Entry(const char* name) const;
  QCheckBox* chkPreset() const { return m_preset; }
  QComboBox* cbSplitPrice() const { return m_splitPrice; }

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void FormActivate() override;
  void tblToUseNewRecord(TTable& table) override;
  void edtPLUCodeExit();
  void btnOKClick(QAbstractButton* sender) override;

private:
  bool Checks();
  void ShowCurrentCode();

  TKorvaneEdit* m_code = nullptr;
  QCheckBox* m_preset = nullptr;
  QComboBox* m_splitPrice = nullptr;
  THookConnection m_dataChanged;
  QString m_shownCode;
  QString m_typedCode;  // the code a new row is started with
  bool m_listening = true;
};
