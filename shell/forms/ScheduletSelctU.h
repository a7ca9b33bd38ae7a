#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class tSchedule;
class ESchedDamaged;

// TfmSchedSelct ("Schedule List"): mode 0 picks a schedule and how to run
// it, mode 1 maintains the schedules only.
class TfmSchedSelct : public QDialog {
  Q_OBJECT

public:
  TfmSchedSelct(QWidget* owner, int mode);
  ~TfmSchedSelct() override;

  std::unique_ptr<tSchedule> TakeChosen();
  QStringList ScheduleIds() const;
  QString Highlighted() const;

  QListWidget* SchedList() const { return m_list; }
  QPushButton* btnSelect() const { return m_select; }
  QPushButton* btnEdit() const { return m_edit; }
  QPushButton* btnDup() const { return m_dup; }
  QPushButton* btnHelp() const { return m_help; }
  QGroupBox* rgMode() const { return m_modeBox; }
  QRadioButton* ModeItem(int index) const { return m_modes[index]; }
  QLineEdit* edtListTime() const { return m_listTime; }
  QLineEdit* edtSchedTime() const { return m_schedTime; }
  int ModeIndex() const;

  void btnSelectClick();
  void btnAddClick();
  void btnEditClick();
  void btnDupClick();
  void btnDeleteClick();
  void btnListingClick();
  void btnCancelClick();
  // Entering a time field selects its run mode.
  void TimeFieldEntered(QLineEdit* field);
  void rgModeClick();

private:
  void Fill(const QStringList& ids, const QString& current);
  void InsertNew(tSchedule& schedule);
  template <class F>
  void Guarded(F&& action);
  // A schedule whose record cannot be read: says so and why, and offers to delete it.
  void OfferDelete(const ESchedDamaged& damage);

  int m_mode;
  std::unique_ptr<tSchedule> m_chosen;
  QListWidget* m_list;
  QPushButton* m_select;
  QPushButton* m_add;
  QPushButton* m_edit;
  QPushButton* m_delete;
  QPushButton* m_dup;
  QPushButton* m_listing;
  QPushButton* m_help;
  QPushButton* m_cancel;
  QGroupBox* m_modeBox;
  QButtonGroup* m_modeGroup;
  QRadioButton* m_modes[4];
  QLineEdit* m_listTime;
  QLineEdit* m_schedTime;
};
