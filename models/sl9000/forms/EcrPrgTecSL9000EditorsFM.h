#pragma once

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"

class QButtonGroup;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

// The editors of the scale's clock, PLU count, vendors and nutrition panels.

// TfrmEcrPrgTecSL9000DateTime ("Date/Time"): the clock the scale is sent,
// beside the computer's for reference, and which of the two goes ("Send To
// Register"). The scale keeps two digits of the year: 71 to 99 are shown as
// 1971 to 1999, 0 to 70 as 2000 to 2070; OK stores the year in full.
class TfrmEcrPrgTecSL9000DateTime : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000DateTime(QWidget* parent = nullptr);

  QDateEdit* dtpCompDate() const { return m_compDate; }
  QTimeEdit* dtpCompTime() const { return m_compTime; }
  QDateEdit* dtpRegDate() const { return m_regDate; }
  QTimeEdit* dtpRegTime() const { return m_regTime; }
  // 0 "Current Computer Time", 1 "Register/User Modified Time".
  QButtonGroup* rgpSendTo() const { return m_send; }

  // A stored year in full.
  static int FullYear(int stored);

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  // Previews "Date And Time" of the stored row.
  void btnPrintClick() override;

private:
  QDateEdit* m_compDate = nullptr;
  QTimeEdit* m_compTime = nullptr;
  QDateEdit* m_regDate = nullptr;
  QTimeEdit* m_regTime = nullptr;
  QButtonGroup* m_send = nullptr;
};

// TfrmEcrPrgTecSL9000NumOfPLU ("Number of PLUs"): what the scale reported, read only.
class TfrmEcrPrgTecSL9000NumOfPLU : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000NumOfPLU(QWidget* parent = nullptr);
  // Previews "Number Of PLU".
  void btnPrintClick() override;
};

// TfrmEcrPrgTecSL9000Vendor ("Vendor"): one vendor, numbered 0 to 39.
class TfrmEcrPrgTecSL9000Vendor : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000Vendor(QWidget* parent = nullptr);
  QLineEdit* edtVendorNumber() const { return m_number; }
  QLineEdit* edtVendorName() const { return m_name; }
  void btnOKClick(QAbstractButton* sender) override;

private:
  QLineEdit* m_number = nullptr;
  QLineEdit* m_name = nullptr;
};

// TfrmEcrPrgTecSL9000Nutrition ("Nutrition"): the nutrition facts of one
// PLU, each amount with the unit the panel prints it in.
class TfrmEcrPrgTecSL9000Nutrition : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000Nutrition(QWidget* parent = nullptr);
  // The entry of a field ("Sodium"); null for none.
  QLineEdit* EditOf(const QString& field) const;
  // The unit shown after a field's entry ("mg"); empty for none.
  QString UnitOf(const QString& field) const;
};
