#pragma once

#include <QDialog>
#include <QStringList>
#include <array>

#include "shell/AutoSetForm.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TQVListBox;

// TfrmAutoSchedule ("Auto Schedule options"): one automatic set, its members
// and its rule; OK appends the set's line to the set lines it works on.
class TfrmAutoSchedule : public QDialog {
  Q_OBJECT

public:
  // setLines: the calendar window's working set lines, which outlive the form.
  explicit TfrmAutoSchedule(QStringList& setLines, QWidget* parent = nullptr);

  // Sets the form up for one opening: the schedules offered and the choice shown.
  void Prepare(const QStringList& allSchedules, const TAutoSetChoice& choice);
  // What the controls hold.
  TAutoSetChoice Choice() const;

  void btnAddScheduleClick();
  void btnRemoveScheduleClick();
  void btnClearSchedulesClick();
  void btnOKClick();
  void SelectKind(int kind);

  TQVListBox* lstAllSchedules() const { return m_all; }
  TQVListBox* lstSchedulesInSet() const { return m_inSet; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void SelectDaily(TAutoSetChoice::TDaily daily);

  QStringList& m_setLines;
  TQVListBox* m_all;
  TQVListBox* m_inSet;
  QMenu* m_inSetPopup;
  QRadioButton* m_daily;
  QRadioButton* m_weekly;
  QRadioButton* m_monthly;
  QRadioButton* m_everyday;
  QRadioButton* m_weekdays;
  QRadioButton* m_everyNDays;
  QSpinBox* m_numDays;
  QLabel* m_daysLabel;
  QSpinBox* m_numWeeks;
  QLabel* m_everyLabel;
  QLabel* m_weeksLabel;
  QSpinBox* m_dayOfMonth;
  QLabel* m_dateLabel;
  std::array<QCheckBox*, 7> m_days{};
  QDateEdit* m_start;
  QDateEdit* m_end;
};
