/*
 * Shows the stored machine ids in a list and runs the work of the buttons. A handler takes the
 * highlighted id, loads the machine by it, lets DoMaint edit it where needed, and changes the list
 * after the machine file has taken the change. The file work of the handlers runs inside Guarded,
 * which turns exceptions into messages or an offer to delete the record. Selecting keeps the
 * loaded machine in m_chosen until the caller takes it, while leaving by reject drops it.
 */
#include "framework/forms/MachSlctUnit.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/Help.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/forms/ListChoice.h"
#include "framework/forms/ListWindow.h"
#include "framework/forms/MachineQr.h"
#include "platform/Messages.h"

namespace {

const QString kMachineIdIndex = QStringLiteral("MachineId");

tMachineFile& OpenFile() {
  OpenMachineFile();
  return *MachineFile();
}

}  // namespace

TfmMachSelct::TfmMachSelct(QWidget* owner, bool selectDisabled)
    : QDialog(owner),
      m_list(new QListWidget(this)),
      m_select(
          NewListButton(this, "btnSelect", QStringLiteral("&Select"), QStringLiteral("Select the Highlighted Machine"))),
      m_dup(NewListButton(this, "btnDup", QStringLiteral("D&uplicate"),
                      QStringLiteral("Create a copy of the selected machine"))),
      m_edit(NewListButton(this, "btnEdit", QStringLiteral("&Edit"), QStringLiteral("Edit The highlighted Machine"))),
      m_add(NewListButton(this, "btnAddMachine", QStringLiteral("&Add Machine"), QStringLiteral("Add a new Machine "))),
      m_listing(NewListButton(this, "btnListing", QStringLiteral("&Print Listing"))),
      m_delete(NewListButton(this, "btnDeleteMachine", QStringLiteral("&Delete Machine"),
                         QStringLiteral("Delete the highlighted Machine"))),
      m_help(NewListButton(this, "btnHelp", QStringLiteral("&Help"))),
      m_cancel(NewListButton(this, "btnCancel", QStringLiteral("&Cancel"))) {
  setObjectName(QStringLiteral("fmMachSelct"));
  setWindowTitle(QStringLiteral("Machine List"));
  m_list->setObjectName(QStringLiteral("MachineList"));
  m_select->setEnabled(!selectDisabled);
  LayOutListWindow(*this, m_list, {m_select, m_dup, m_edit, m_add}, {m_listing, m_delete, m_help, m_cancel});

  connect(m_select, &QPushButton::clicked, this, &TfmMachSelct::btnSelectClick);
  // Enter follows the Select button; a double click chooses even while Select
  // is disabled, so machine maintenance can still hand a machine back.
  TListChoice::Install(
      m_list,
      [this](QListWidgetItem*) {
        if (m_select->isEnabled()) btnSelectClick();
      },
      [this](QListWidgetItem*) { btnSelectClick(); });
  connect(m_cancel, &QPushButton::clicked, this, &TfmMachSelct::btnCancelClick);
  connect(m_add, &QPushButton::clicked, this, &TfmMachSelct::btnAddMachineClick);
  connect(m_dup, &QPushButton::clicked, this, &TfmMachSelct::btnDupClick);
  connect(m_edit, &QPushButton::clicked, this, &TfmMachSelct::btnEditClick);
  connect(m_delete, &QPushButton::clicked, this, &TfmMachSelct::btnDeleteMachineClick);
  connect(m_listing, &QPushButton::clicked, this, &TfmMachSelct::btnListingClick);
  connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kMachines)); });

  QStringList ids;
  GetMachineIdList(ids);
  m_list->addItems(ids);
  // With a first row current, Enter and the buttons have an entry to work on; an empty list leaves
  // none, and the handlers that need one then return on the empty id.
  if (m_list->count() > 0) m_list->setCurrentRow(0);
}

// Defined here because the header only forward-declares tMachine, and destroying m_chosen needs
// the complete type.
TfmMachSelct::~TfmMachSelct() = default;

std::unique_ptr<tMachine> TfmMachSelct::TakeChosen() {
  // Moving empties m_chosen, so a second call and Chosen() give null afterwards.
  return std::move(m_chosen);
}

QStringList TfmMachSelct::MachineIds() const {
  QStringList ids;
  for (int i = 0; i < m_list->count(); ++i) ids << m_list->item(i)->text();
  return ids;
}

QString TfmMachSelct::Highlighted() const {
  const QListWidgetItem* item = m_list->currentItem();
  return item ? item->text() : QString();
}

template <class F>
void TfmMachSelct::Guarded(F&& action) {
  // Handlers are tried in order, so the two specific ones stand ahead of std::exception, which
  // would take any exception derived from it.
  try {
    action();
  } catch (const EUserAbort&) {
    // The user declined the model of a new machine: nothing to say.
  } catch (const EMachineDamaged& e) {
    OfferDelete(e);
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

void TfmMachSelct::OfferDelete(const EMachineDamaged& damage) {
  // The healthy machines stay within reach; the damaged one can only go.
  OfferToDeleteDamaged(m_list, damage.Message(), "machine", Highlighted(), [](const QString& id) { DeleteMachine(id); });
}

void TfmMachSelct::btnSelectClick() {
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    // Loaded before accept(), so a record that throws while loading leaves the window open with no
    // new choice made.
    m_chosen = GetMachine(id);
    accept();
  });
}

void TfmMachSelct::btnCancelClick() {
  reject();
}

// QDialog brings Escape and the close box here as well as Cancel, so none of them leaves a machine
// for TakeChosen.
void TfmMachSelct::reject() {
  m_chosen.reset();
  QDialog::reject();
}

bool TfmMachSelct::StoreNew(tMachine& machine) {
  tMachineFile& file = OpenFile();
  file.SetObject(&machine);
  file.Insert();
  QStringList ids = MachineIds();
  ids << machine.MachineId();
  // The listed ids and the new one are sorted without regard to case, then the new one is found by
  // its exact text: "till 2" added to "Till 1" and "Till 3" lands in, and highlights, row 1.
  ids.sort(Qt::CaseInsensitive);
  m_list->clear();
  m_list->addItems(ids);
  m_list->setCurrentRow(static_cast<int>(ids.indexOf(machine.MachineId())));
  return true;
}

void TfmMachSelct::btnAddMachineClick() {
  Guarded([&] {
    auto machine = NewComponent<tMachine>(nullptr);
    if (machine->DoMaint(1, MachineIds())) StoreNew(*machine);
  });
}

void TfmMachSelct::btnDupClick() {
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    std::unique_ptr<tMachine> original = GetMachine(id);
    if (!original) return;
    std::unique_ptr<tMachine> copy = CloneObjectOf(original.get());
    // The copy starts without an id, since the original's is already in the list passed to
    // DoMaint.
    copy->SetMachineId(QString());
    if (copy->DoMaint(1, MachineIds())) StoreNew(*copy);
  });
}

void TfmMachSelct::btnEditClick() {
  const int row = m_list->currentRow();
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    std::unique_ptr<tMachine> machine = GetMachine(id);
    if (!machine) return;
    // Taken before DoMaint, which may change the id; RewriteMachine is given the old one to find
    // the record.
    const QString oldId = machine->MachineId();
    if (!machine->DoMaint(0, MachineIds())) return;
    // Stored only over its own record, and only while that is still the one
    // the edit began from (EMachineChanged otherwise).
    if (!RewriteMachine(*machine, oldId)) {
      CurrentMessages().Error(QStringLiteral("Machine ") + oldId + QStringLiteral(" does not exist"));
      return;
    }
    // The entry is renamed in place; the list is sorted again when StoreNew rebuilds it.
    m_list->item(row)->setText(machine->MachineId());
  });
}

void TfmMachSelct::btnDeleteMachineClick() {
  const int row = m_list->currentRow();
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  if (CurrentMessages().Ask(TMsgKind::Warning,
                            QStringLiteral("Deleting this machine will also delete its events from every schedule"),
                            TMsgButton::Ok | TMsgButton::Cancel) != TMsgButton::Ok)
    return;
  Guarded([&] {
    DeleteMachine(id);
    // Reached only when DeleteMachine did not throw, so a failed deletion leaves the entry listed.
    delete m_list->takeItem(row);
  });
}

void TfmMachSelct::btnListingClick() {
  Guarded([&] {
    TQrMachine listing(MachineIds());
    listing.Preview(this);
  });
}
