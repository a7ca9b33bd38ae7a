#pragma once

#include <QDialog>

#include "shell/ConsolidatePolls.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "Consolidation Ranges": the dates, stores, machines, poll type (Z to start
// with) and area a consolidation adds up. OK with a range that is no range
// says "Options Not OK" with the ranges that are wrong, and the dialog stays.
class TfrmConsolidate : public QDialog {
  Q_OBJECT

public:
  explicit TfrmConsolidate(QWidget* parent = nullptr);

  QDateEdit* BeginDate() const { return m_begin; }
  QDateEdit* StopDate() const { return m_stop; }
  QLineEdit* edtFirstStore() const { return m_firstStore; }
  QLineEdit* edtLastStore() const { return m_lastStore; }
  QLineEdit* edtFirstMachine() const { return m_firstMachine; }
  QLineEdit* edtLastMachine() const { return m_lastMachine; }
  QComboBox* cbxType() const { return m_type; }
  QComboBox* cbxArea() const { return m_area; }
  QCheckBox* cbxExport() const { return m_export; }
  QPushButton* btnOK() const { return m_ok; }
  QPushButton* btnCancel() const { return m_cancel; }

  // What OK accepted.
  const TConsolidateRanges& Ranges() const { return m_ranges; }

  void btnOKClick();

private:
  QDateEdit *m_begin, *m_stop;
  QLineEdit *m_firstStore, *m_lastStore, *m_firstMachine, *m_lastMachine;
  QComboBox *m_type, *m_area;
  QCheckBox* m_export;
  QPushButton *m_ok, *m_cancel;
  TConsolidateRanges m_ranges;
};
