/*
 * Shows the stored scripts as a sorted list and runs the operations on the highlighted one. The
 * list rows are the working set of ids: after an add or edit they are read back through ScriptIds,
 * adjusted and sorted again by Fill, without another query. Handlers that load or store scripts do
 * so inside Guarded, which turns exceptions into messages or an offer to delete. A selected script
 * waits in m_chosen until TakeChosen moves it out. TScrptForms puts this dialog and the editor
 * behind the TScrptWindows interface.
 */
#include "comm/forms/ScrptSelctU.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/Help.h"
#include "comm/ScrptUnit.h"
#include "comm/forms/ScriptQr.h"
#include "comm/forms/ScrptMaintU.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/OdbMisc.h"
#include "framework/forms/ListChoice.h"
#include "framework/forms/ListWindow.h"
#include "platform/Messages.h"
#include "platform/db/DbErrors.h"

namespace {

class TScrptForms : public TScrptWindows {
public:
  std::unique_ptr<tScrpt> SelectScrpt(const tMachine& machine, const tEcr* model, bool maintenance) override {
    TfmScrptSelct list(nullptr, machine, model, maintenance);
    if (list.exec() != QDialog::Accepted) return nullptr;
    // Moves the script out before the dialog, a local here, is destroyed.
    return list.TakeChosen();
  }
  bool MaintainScrpt(tScrpt& script, const tMachine& machine) override {
    TfrmScrptMaint editor(nullptr, script, machine);
    return editor.exec() == QDialog::Accepted;
  }
};

// A function-local static, built on first use, so the pointer handed to SetScrptWindows stays
// valid after InstallScrptForms returns.
TScrptForms& Forms() {
  static TScrptForms forms;
  return forms;
}

}  // namespace

TfmScrptSelct::TfmScrptSelct(QWidget* owner, const tMachine& machine, const tEcr* model, bool maintenance)
    : QDialog(owner),
      m_machine(machine),
      m_model(model),
      m_list(new QListWidget(this)),
      m_select(NewListButton(this, "btnSelect", QStringLiteral("&Select"), QStringLiteral("Select the highlighted Script"))),
      m_edit(NewListButton(this, "btnEdit", QStringLiteral("&Edit"), QStringLiteral("Edit the highlighted script"))),
      m_listing(NewListButton(this, "btnListing", QStringLiteral("&Listing"), QStringLiteral("Print the listings"))),
      m_dup(NewListButton(this, "btnDup", QStringLiteral("D&uplicate"),
                      QStringLiteral("Duplicate the highlighted script"))),
      m_add(NewListButton(this, "btnAddScrpt", QStringLiteral("&Add Script"), QStringLiteral("Add a new script"))),
      m_delete(NewListButton(this, "btnDeleteScrpt", QStringLiteral("&Delete Script"),
                         QStringLiteral("Delete the highlighted script"))),
      m_help(NewListButton(this, "btnHelp", QStringLiteral("&Help"))),
      m_cancel(NewListButton(this, "Button1", QStringLiteral("&Cancel"))) {
  setObjectName(QStringLiteral("fmScrptSelct"));
  setWindowTitle(QStringLiteral("Script List"));
  m_list->setObjectName(QStringLiteral("ScrptList"));
  m_select->setEnabled(!maintenance);
  LayOutListWindow(*this, m_list, {m_select, m_edit, m_listing, m_dup}, {m_add, m_delete, m_help, m_cancel});

  connect(m_select, &QPushButton::clicked, this, &TfmScrptSelct::btnSelectClick);
  // Choosing a row runs the same handler as the Select button, also in maintenance mode, where
  // that button is disabled and the handler goes on to edit.
  TListChoice::Install(m_list, [this](QListWidgetItem*) { btnSelectClick(); });
  connect(m_edit, &QPushButton::clicked, this, &TfmScrptSelct::btnEditClick);
  connect(m_listing, &QPushButton::clicked, this, &TfmScrptSelct::btnListingClick);
  connect(m_dup, &QPushButton::clicked, this, &TfmScrptSelct::btnDupClick);
  connect(m_add, &QPushButton::clicked, this, &TfmScrptSelct::btnAddScrptClick);
  connect(m_delete, &QPushButton::clicked, this, &TfmScrptSelct::btnDeleteScrptClick);
  connect(m_cancel, &QPushButton::clicked, this, &TfmScrptSelct::Button1Click);
  connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kScript)); });

  QStringList ids;
  QStringList damaged;
  GetScrptList(ids, model, &damaged);
  Fill(ids, QString());
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  // A script that cannot be read is named at once; acting on it offers its deletion.
  if (!damaged.isEmpty())
    CurrentMessages().Warning(QStringLiteral("These scripts are damaged and cannot be read: ") +
                              damaged.join(QStringLiteral(", ")) +
                              QStringLiteral(". Select one and choose Edit to delete it."));
}

TfmScrptSelct::~TfmScrptSelct() = default;

std::unique_ptr<tScrpt> TfmScrptSelct::TakeChosen() {
  return std::move(m_chosen);
}

QStringList TfmScrptSelct::ScriptIds() const {
  QStringList ids;
  for (int i = 0; i < m_list->count(); ++i) ids << m_list->item(i)->text();
  return ids;
}

// Returns an empty string when no row is selected, even if one is still current. The handlers take
// that as nothing to act on.
QString TfmScrptSelct::Highlighted() const {
  const QListWidgetItem* item = m_list->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// Sorts without regard to case but looks up current by exact text. For ids "b" and "A" with
// current "A", the order is "A", "b" and row 0 is selected. An empty current selects nothing here.
void TfmScrptSelct::Fill(const QStringList& ids, const QString& current) {
  QStringList sorted = ids;
  sorted.sort(Qt::CaseInsensitive);
  m_list->clear();
  m_list->addItems(sorted);
  if (!current.isEmpty()) m_list->setCurrentRow(static_cast<int>(sorted.indexOf(current)));
}

// Runs a handler's body and deals with what it throws. The specific handlers must stay ahead of
// std::exception, or it would catch any of them derived from it.
template <class F>
void TfmScrptSelct::Guarded(F&& action) {
  try {
    action();
  } catch (const EUserAbort&) {
    // The user declined the model of a new script: nothing to say.
  } catch (const EScrptDamaged& e) {
    OfferDelete(e);
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

void TfmScrptSelct::OfferDelete(const EScrptDamaged& damage) {
  OfferToDeleteDamaged(m_list, damage.Message(), "script", Highlighted(), [](const QString& id) { DeleteScrpt(id); });
}

void TfmScrptSelct::btnSelectClick() {
  if (!m_select->isEnabled()) {
    btnEditClick();
    return;
  }
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    // Stored before accept, because SelectScrpt takes it once exec returns. If nothing was loaded,
    // the dialog stays open.
    m_chosen = LoadScrptFor(id, m_machine.MachineId());
    if (m_chosen) accept();
  });
}

// Repeats edit and insert until the script is stored or the editor is cancelled. An id already
// taken is reported and the same object goes back to the editor, so the other changes survive.
// Other exceptions pass to the caller; the button handlers here call this inside Guarded.
void TfmScrptSelct::AddScrpt(tScrpt& script) {
  for (;;) {
    if (!script.Maint(m_machine)) return;
    try {
      InsertScrpt(script);
    } catch (const EOdbKeyViolation&) {
      CurrentMessages().Warning(QStringLiteral("Script ID Already In Use, Please Use A Different ID"));
      continue;
    } catch (const EDbKeyViolation&) {
      CurrentMessages().Warning(QStringLiteral("Script ID Already In Use, Please Use A Different ID"));
      continue;
    }
    QStringList ids = ScriptIds();
    ids << script.ScrptID;
    Fill(ids, script.ScrptID);
    return;
  }
}

void TfmScrptSelct::btnAddScrptClick() {
  Guarded([&] {
    std::unique_ptr<tScrpt> script = tScrpt::New(nullptr, m_model);
    AddScrpt(*script);
  });
}

void TfmScrptSelct::btnEditClick() {
  const int row = m_list->currentRow();
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    std::unique_ptr<tScrpt> script = LoadScrptFor(id, m_machine.MachineId());
    if (!script) return;
    if (!script->Maint(m_machine)) return;
    // The editor may have changed ScrptID, so the id read before editing tells which stored script
    // to replace.
    if (!RewriteScrpt(*script, id)) {
      CurrentMessages().Error(QStringLiteral("Script ") + id + QStringLiteral(" does not exist"));
      return;
    }
    m_list->item(row)->setText(script->ScrptID);
    // Sorts the rows again, since a new id may belong elsewhere: "Alpha" renamed to "Zeta" moves
    // towards the end.
    Fill(ScriptIds(), QString());
    m_list->clearSelection();
  });
}

void TfmScrptSelct::btnDupClick() {
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  Guarded([&] {
    std::unique_ptr<tScrpt> script = LoadScrptFor(id, m_machine.MachineId());
    if (!script) return;
    // Makes the copy start without an id. TfrmScrptMaint refuses an empty one, and would let an
    // unchanged one through as the script's own.
    script->ScrptID.clear();
    AddScrpt(*script);
  });
}

void TfmScrptSelct::btnDeleteScrptClick() {
  const int row = m_list->currentRow();
  const QString id = Highlighted();
  if (id.isEmpty()) return;
  if (CurrentMessages().Ask(TMsgKind::Warning,
                            QStringLiteral("Deleting this script will also delete its events from every schedule"),
                            TMsgButton::Ok | TMsgButton::Cancel) != TMsgButton::Ok)
    return;
  Guarded([&] {
    // Deletes the stored script first: if that throws, the row stays in the list.
    DeleteScrpt(id);
    delete m_list->takeItem(row);
    // Removing a row can leave a neighbour selected. With the selection cleared, a second click on
    // Delete finds nothing highlighted and does nothing.
    m_list->clearSelection();
  });
}

// Lists all scripts shown, in list order, whatever is highlighted.
void TfmScrptSelct::btnListingClick() {
  Guarded([&] {
    TQrScript listing(ScriptIds(), m_machine.MachineId());
    listing.Preview(this);
  });
}

void TfmScrptSelct::Button1Click() {
  m_chosen.reset();
  reject();
}

void InstallScrptForms() {
  SetScrptWindows(&Forms());
}

void UninstallScrptForms() {
  SetScrptWindows(nullptr);
}
