#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QTimeEdit;
class tSchEvent;

// TfmSchedEventMaint ("Scheduled Event"): the machine, script and time of
// one schedule event.
class TfmSchedEventMaint : public QDialog {
  Q_OBJECT

public:
  TfmSchedEventMaint(QWidget* owner, tSchEvent& event);
  ~TfmSchedEventMaint() override;

  QComboBox* cbMachId() const { return m_machines; }
  QComboBox* cbScrptId() const { return m_scripts; }
  QTimeEdit* DateTimePicker1() const { return m_time; }

  // The scripts of the chosen machine's model.
  void cbMachIdChange();
  void btnEdtMachsClick();
  void btnEdtScrptsClick();
  void btnAcceptClick();
  void btnCancelClick();

private:
  void FillMachines(const QString& select);
  void FillScripts(const QString& select);

  tSchEvent& m_event;
  QComboBox* m_machines;
  QComboBox* m_scripts;
  QTimeEdit* m_time;
};
