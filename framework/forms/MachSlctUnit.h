#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class QListWidget;
class QPushButton;
class tMachine;
class EMachineDamaged;

// TfmMachSelct ("Machine List"): the stored machines by id, to choose one or
// to add, duplicate, edit, delete and list them.
class TfmMachSelct : public QDialog {
  Q_OBJECT

public:
  // With SelectDisabled (machine maintenance) the Select button is off.
  explicit TfmMachSelct(QWidget* owner = nullptr, bool selectDisabled = false);
  ~TfmMachSelct() override;

  // The machine chosen with Select, handed to the caller; null when none.
  std::unique_ptr<tMachine> TakeChosen();
  const tMachine* Chosen() const { return m_chosen.get(); }
  // The ids in the list, in its order.
  QStringList MachineIds() const;
  // The highlighted id; empty when none is.
  QString Highlighted() const;

  QListWidget* MachineList() const { return m_list; }
  QPushButton* btnSelect() const { return m_select; }
  QPushButton* btnDup() const { return m_dup; }
  QPushButton* btnEdit() const { return m_edit; }
  QPushButton* btnAddMachine() const { return m_add; }
  QPushButton* btnListing() const { return m_listing; }
  QPushButton* btnDeleteMachine() const { return m_delete; }
  QPushButton* btnHelp() const { return m_help; }
  QPushButton* btnCancel() const { return m_cancel; }

  void btnSelectClick();
  void btnCancelClick();
  void btnAddMachineClick();
  void btnDupClick();
  void btnEditClick();
  void btnDeleteMachineClick();
  void btnListingClick();

protected:
  void reject() override;

private:
  // Stores a new machine and lists it; false when the file refused it.
  bool StoreNew(tMachine& machine);
  // Runs an action of a button; a failure of the machine file reaches the user.
  // Runs a button's work; what it raises is shown, and a machine whose record
  // is damaged is offered for deletion.
  template <class F>
  void Guarded(F&& action);
  void OfferDelete(const EMachineDamaged& damage);

  std::unique_ptr<tMachine> m_chosen;
  QListWidget* m_list;
  QPushButton* m_select;
  QPushButton* m_dup;
  QPushButton* m_edit;
  QPushButton* m_add;
  QPushButton* m_listing;
  QPushButton* m_delete;
  QPushButton* m_help;
  QPushButton* m_cancel;
};
