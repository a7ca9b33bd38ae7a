#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QTimeEdit;

// "Date and Time": the clock setting sent to the register, beside the
// computer's clock for reference, and whether the register is sent the
// computer's time of the moment of sending or the time set here.
class TfrmEcrPrgTecDateTime : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecDateTime(QWidget* parent = nullptr);

  QDateEdit* dtpRegDate() const { return m_regDate; }
  QTimeEdit* dtpRegTime() const { return m_regTime; }
  QComboBox* cbxRegDay() const { return m_regDay; }
  QDateEdit* dtpCompDate() const { return m_compDate; }
  QTimeEdit* dtpCompTime() const { return m_compTime; }
  QComboBox* cbxCompDay() const { return m_compDay; }
  // 0 "Current Computer Time", 1 "Register/User Modified Time".
  QButtonGroup* rgSend() const { return m_send; }

  static QStringList DayNames();
  // 0 Sunday to 6 Saturday.
  static int DayOfWeek(QDate date);

  void FormActivate() override;
  void dtpRegDateChange();
  void btnOKClick(QAbstractButton* sender) override;

private:
  QDateEdit* m_regDate = nullptr;
  QTimeEdit* m_regTime = nullptr;
  QComboBox* m_regDay = nullptr;
  QDateEdit* m_compDate = nullptr;
  QTimeEdit* m_compTime = nullptr;
  QComboBox* m_compDay = nullptr;
  QButtonGroup* m_send = nullptr;
  bool m_loading = false;
};
