/*
 * Lets the user rename a script and add, edit, delete and reorder its actions, leaving the script
 * untouched until Accept. The constructor copies the script's actions into m_actions and shows
 * their titles in m_list. Row i of the list stands for m_actions[i], so a handler that changes one
 * must change the other to match. Accept checks the input, then ApplyEdit writes the id and fresh
 * copies back; Cancel just closes. The script and machine are held by reference and must outlive
 * the dialog.
 */
#include "comm/forms/ScrptMaintU.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Help.h"
#include "comm/ActnUnit.h"
#include "comm/ScrptUnit.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"

namespace {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1StringView(name));
  button->setToolTip(hint);
  // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in the
  // id field could press one of them.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfrmScrptMaint::TfrmScrptMaint(QWidget* owner, tScrpt& script, const tMachine& machine)
    : QDialog(owner),
      m_script(script),
      m_machine(machine),
      m_id(new QLineEdit(this)),
      m_ecrType(new QLineEdit(this)),
      m_list(new QListWidget(this)),
      m_up(new QToolButton(this)),
      m_down(new QToolButton(this)),
      m_add(NewButton(this, "btnAdd", QStringLiteral("&Add Action"),
                      QStringLiteral("Add a new action after the selected Action"))),
      m_editActn(NewButton(this, "btnEdtActn", QStringLiteral("&Edit Action"),
                           QStringLiteral("Edit the currently selected Action"))),
      m_del(NewButton(this, "btnDel", QStringLiteral("&Delete Action"),
                      QStringLiteral("Delete the currently selected Action"))),
      m_accept(NewButton(this, "btnAcpt", QStringLiteral("Accep&t"),
                         QStringLiteral("Accept the Script Changes and post them"))),
      m_help(NewButton(this, "btnHelp", QStringLiteral("&Help"))),
      m_cancel(NewButton(this, "btnCncl", QStringLiteral("&Cancel"), QStringLiteral("Ignore any changes"))) {
  setObjectName(QStringLiteral("frmScrptMaint"));
  setWindowTitle(QStringLiteral("Script Maintenance"));
  m_id->setObjectName(QStringLiteral("edScrptId"));
  m_id->setToolTip(QStringLiteral("Unique Identification for this Script"));
  m_id->setMaxLength(32);
  m_ecrType->setObjectName(QStringLiteral("edEcrType"));
  m_ecrType->setReadOnly(true);
  m_list->setObjectName(QStringLiteral("lbActns"));
  m_list->setToolTip(QStringLiteral("The list of actions to perform in order of performance."));
  m_up->setObjectName(QStringLiteral("UpDown1Up"));
  m_up->setArrowType(Qt::UpArrow);
  m_down->setObjectName(QStringLiteral("UpDown1Down"));
  m_down->setArrowType(Qt::DownArrow);
  for (QToolButton* arrow : {m_up, m_down}) arrow->setToolTip(QStringLiteral("Move the selected Action Up or down"));

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Script ID"), m_id);
  fields->addRow(QStringLiteral("ECR Type"), m_ecrType);
  auto* arrows = new QVBoxLayout;
  arrows->addWidget(m_up);
  arrows->addWidget(m_down);
  arrows->addStretch();
  auto* actions = new QGridLayout;
  actions->addWidget(new QLabel(QStringLiteral("Actions"), this), 0, 0);
  actions->addWidget(m_list, 1, 0);
  actions->addLayout(arrows, 1, 1);
  auto* buttons = new QGridLayout;
  QPushButton* const all[] = {m_add, m_editActn, m_del, m_accept, m_help, m_cancel};
  for (int i = 0; i < 6; ++i) buttons->addWidget(all[i], i / 3, i % 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(actions, 1);
  layout->addLayout(buttons);
  resize(460, 420);

  connect(m_add, &QPushButton::clicked, this, &TfrmScrptMaint::btnAddClick);
  connect(m_editActn, &QPushButton::clicked, this, &TfrmScrptMaint::btnEdtActnClick);
  connect(m_del, &QPushButton::clicked, this, &TfrmScrptMaint::btnDelClick);
  connect(m_up, &QToolButton::clicked, this, [this] { UpDown1Click(true); });
  connect(m_down, &QToolButton::clicked, this, [this] { UpDown1Click(false); });
  connect(m_accept, &QPushButton::clicked, this, &TfrmScrptMaint::btnAcptClick);
  connect(m_cancel, &QPushButton::clicked, this, &TfrmScrptMaint::btnCnclClick);
  connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kScript)); });

  GetScrptList(m_ids, nullptr);
  // With no owner, the model belongs to m_model alone. A script without an EcrClass leaves m_model
  // null and the ECR Type field empty.
  if (script.EcrClass) m_model = NewComponentOf<tEcr>(script.EcrClass, nullptr);
  if (m_model)
    m_ecrType->setText(QStringList{m_model->MfgName(), m_model->ModelName(), m_model->RomName()}.join(", "));
  m_id->setText(script.ScrptID);
  // Script actions count from 1 and list rows from 0, so action 1 becomes row 0.
  for (int i = 1; i <= script.ActionCount(); ++i) {
    m_actions.push_back(CopyActnFor(*script.Action(i), machine.MachineId()));
    m_list->addItem(m_actions.back()->DispTitle());
  }
}

// Defined here because the header only forward-declares tActn and tEcr, and unique_ptr needs the
// complete types to delete them.
TfrmScrptMaint::~TfrmScrptMaint() = default;

QStringList TfrmScrptMaint::Entries() const {
  QStringList entries;
  for (int i = 0; i < m_list->count(); ++i) entries << m_list->item(i)->text();
  return entries;
}

// Takes ownership of the action and puts it at the same position in m_actions and m_list.
// Appending selects the new row, so repeated adds at the end keep their order: with row 2 of 3
// selected, the new action becomes row 3 and is selected.
void TfrmScrptMaint::Insert(std::unique_ptr<tActn> action) {
  const int count = m_list->count();
  // A current row can outlive its selection, as after clearSelection, so an unselected current row
  // counts as none.
  const int row = m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentRow() : -1;
  const QString title = action->DispTitle();
  if (count == 0 || row == count - 1) {
    m_actions.push_back(std::move(action));
    m_list->addItem(title);
    m_list->setCurrentRow(count);
    return;
  }
  // After the selection, which stays; with none, in front of everything.
  const int at = row < 0 ? 0 : row + 1;
  m_actions.insert(m_actions.begin() + at, std::move(action));
  m_list->insertItem(at, title);
  if (row >= 0)
    m_list->setCurrentRow(row);
  else
    m_list->clearSelection();
}

void TfrmScrptMaint::btnAddClick() {
  // The machine's own model when it is the script's: its programs and
  // reports are the ones the register holds.
  tEcr* model = m_machine.GetEcr();
  // Falls back to the script's model when the machine has none or its class differs. With m_model
  // null, the machine's model stays in use.
  if (!model || (m_model && model->ClassType() != m_model->ClassType())) model = m_model.get();
  std::unique_ptr<tActn> action;
  // Each round adds one action, until SelectActn leaves action null. The copy is made before
  // Insert takes the action, because the next round hands that copy to SelectActn.
  for (;;) {
    tActn::SelectActn(&m_machine, model, action);
    if (!action) return;
    std::unique_ptr<tActn> again = CopyActnFor(*action, m_machine.MachineId());
    Insert(std::move(action));
    action = std::move(again);
  }
}

void TfrmScrptMaint::btnEdtActnClick() {
  const int row = m_list->currentRow();
  if (row < 0 || !m_list->currentItem()->isSelected()) return;
  tActn& action = *m_actions.at(static_cast<size_t>(row));
  action.EditOptions();
  // The row holds its own text, so it must be set again after the options were edited.
  m_list->item(row)->setText(action.DispTitle());
}

void TfrmScrptMaint::btnDelClick() {
  const int row = m_list->currentRow();
  if (row < 0 || !m_list->currentItem()->isSelected()) return;
  m_actions.erase(m_actions.begin() + row);
  delete m_list->takeItem(row);
  const int count = m_list->count();
  if (count == 0) {
    m_list->clearSelection();
    m_list->setCurrentRow(-1);
    return;
  }
  // Selects the entry that moved into the gap, or else the new last one: deleting row 2 of 3
  // leaves count 2, so row 1 is chosen.
  m_list->setCurrentRow(row < count ? row : count - 1);
}

// Swaps the action with its neighbour and exchanges the two texts, leaving the list items in
// place. At either end nothing happens: Up on row 0 gives other = -1. The current row follows the
// action, so repeated clicks carry it further.
void TfrmScrptMaint::UpDown1Click(bool up) {
  const int row = m_list->currentRow();
  if (row < 0) return;
  const int other = up ? row - 1 : row + 1;
  if (other < 0 || other >= m_list->count()) return;
  std::swap(m_actions[static_cast<size_t>(row)], m_actions[static_cast<size_t>(other)]);
  const QString text = m_list->item(row)->text();
  m_list->item(row)->setText(m_list->item(other)->text());
  m_list->item(other)->setText(text);
  m_list->setCurrentRow(other);
}

bool TfrmScrptMaint::ApplyEdit() {
  const QString id = m_id->text();
  // An unchanged id passes even when m_ids holds it. The test precedes the first write, so a
  // refusal leaves the script as it was.
  if (id != m_script.ScrptID && m_ids.contains(id)) {
    CurrentMessages().Warning(QStringLiteral("This Script Id is already in use."));
    return false;
  }
  m_script.ScrptID = id;
  // Without this the new copies would land behind the old actions.
  m_script.ClearActions();
  for (const auto& action : m_actions) m_script.AddAction(CopyActnFor(*action, m_machine.MachineId()));
  return true;
}

void TfrmScrptMaint::btnAcptClick() {
  if (m_list->count() == 0) {
    CurrentMessages().Information(
        QStringLiteral("This script contains no actions.  You can not save a script with no actions.  If you wish "
                       "to delete this script, please click Cancel and delete the script from the script list "
                       "window."));
    return;
  }
  if (m_id->text().isEmpty()) {
    CurrentMessages().Warning(QStringLiteral("Script ID required"));
    return;
  }
  if (ApplyEdit()) accept();
}

void TfrmScrptMaint::btnCnclClick() {
  reject();
}
