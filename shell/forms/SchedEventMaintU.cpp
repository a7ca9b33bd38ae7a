/*
 * Lets the user pick a machine, a script and a time for one schedule event. The machine comes
 * first: the script box lists what belongs to the chosen machine's model, so it is refilled when
 * the machine changes. The dialog keeps a reference to the caller's event, which must outlive it,
 * and btnAcceptClick writes the three values back together once both boxes hold a choice. Failures
 * behind the two edit buttons are shown as messages and leave the dialog open.
 */
#include "shell/forms/SchedEventMaintU.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "platform/Help.h"
#include "comm/ScrptUnit.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"
#include "shell/ScheduleUnit.h"

namespace {

// Push buttons in a dialog are auto-default unless told otherwise, and then Enter in a field could
// press one of them.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1StringView(name));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TfmSchedEventMaint::TfmSchedEventMaint(QWidget* owner, tSchEvent& event)
    : QDialog(owner), m_event(event), m_machines(new QComboBox(this)), m_scripts(new QComboBox(this)),
      m_time(new QTimeEdit(this)) {
  setObjectName(QStringLiteral("fmSchedEventMaint"));
  setWindowTitle(QStringLiteral("Scheduled Event"));
  m_machines->setObjectName(QStringLiteral("cbMachId"));
  m_scripts->setObjectName(QStringLiteral("cbScrptId"));
  m_time->setObjectName(QStringLiteral("DateTimePicker1"));
  m_time->setDisplayFormat(QStringLiteral("h:mm:ss AP"));
  QPushButton* machines = NewButton(this, "btnEdtMachs", QStringLiteral("Edit &Machines"));
  QPushButton* scripts = NewButton(this, "btnEdtScrpts", QStringLiteral("Edit &Scripts"));
  QPushButton* accept = NewButton(this, "btnAccept", QStringLiteral("Accep&t"));
  QPushButton* cancel = NewButton(this, "btnCancel", QStringLiteral("&Cancel"));
  QPushButton* help = NewButton(this, "btnHelp", QStringLiteral("&Help"));
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1StringView(HelpTopic::kSchedule)); });
  auto* machineRow = new QHBoxLayout;
  machineRow->addWidget(m_machines, 1);
  machineRow->addWidget(machines);
  auto* scriptRow = new QHBoxLayout;
  scriptRow->addWidget(m_scripts, 1);
  scriptRow->addWidget(scripts);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Machine to Poll"), machineRow);
  form->addRow(QStringLiteral("Script to Use"), scriptRow);
  form->addRow(QStringLiteral("Time to Poll"), m_time);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {accept, cancel, help}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  // activated fires only for a choice made by the user. The setCurrentIndex calls in this class do
  // not trigger it, so code that changes the machine calls FillScripts itself.
  connect(m_machines, &QComboBox::activated, this, [this](int) { cbMachIdChange(); });
  connect(machines, &QPushButton::clicked, this, &TfmSchedEventMaint::btnEdtMachsClick);
  connect(scripts, &QPushButton::clicked, this, &TfmSchedEventMaint::btnEdtScrptsClick);
  connect(accept, &QPushButton::clicked, this, &TfmSchedEventMaint::btnAcceptClick);
  connect(cancel, &QPushButton::clicked, this, &TfmSchedEventMaint::btnCancelClick);

  m_time->setTime(event.TimeOfDay());
  FillMachines(QString());
  if (!event.MachineId.isEmpty()) {
    // findText gives -1 for a machine that is no longer listed. The box then stays without a
    // choice, and Accept refuses until the user picks one.
    if (m_machines->findText(event.MachineId) < 0) {
      CurrentMessages().Information(event.MachineId + QStringLiteral(" was deleted, select a new machine."));
      event.MachineId.clear();
    } else {
      m_machines->setCurrentIndex(m_machines->findText(event.MachineId));
    }
  }
  // Without a machine there is no model to list scripts for, so the event's script is looked up
  // only when its machine was found.
  if (m_machines->currentIndex() >= 0) {
    FillScripts(QString());
    if (!event.ScriptId.isEmpty()) {
      if (m_scripts->findText(event.ScriptId) < 0)
        CurrentMessages().Information(event.ScriptId + QStringLiteral(" was deleted, select a new Script."));
      else
        m_scripts->setCurrentIndex(m_scripts->findText(event.ScriptId));
    }
  }
}

TfmSchedEventMaint::~TfmSchedEventMaint() = default;

void TfmSchedEventMaint::FillMachines(const QString& select) {
  QStringList ids;
  GetMachineIdList(ids);
  m_machines->clear();
  m_machines->addItems(ids);
  // addItems on an empty box makes the first entry current, so the index is set even when nothing
  // is to be chosen; otherwise a machine nobody picked would look chosen. An id that is not in the
  // list also ends at -1.
  m_machines->setCurrentIndex(select.isEmpty() ? -1 : m_machines->findText(select));
}

void TfmSchedEventMaint::FillScripts(const QString& select) {
  m_scripts->clear();
  const QString machineId = m_machines->currentText();
  // The box is already cleared, so an early return leaves it empty and Accept asks for a script.
  if (m_machines->currentIndex() < 0 || machineId.isEmpty()) return;
  std::unique_ptr<tMachine> machine;
  try {
    machine = GetMachine(machineId);
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
    return;
  }
  if (!machine || !machine->GetEcr()) return;
  QStringList ids;
  GetScrptList(ids, machine->GetEcr());
  ids.sort(Qt::CaseInsensitive);
  m_scripts->addItems(ids);
  m_scripts->setCurrentIndex(select.isEmpty() ? -1 : m_scripts->findText(select));
}

void TfmSchedEventMaint::cbMachIdChange() {
  FillScripts(QString());
}

void TfmSchedEventMaint::btnEdtMachsClick() {
  try {
    std::unique_ptr<tMachine> chosen = SelectMachine(false);
    // When no machine comes back, the current one is kept. The script choice is dropped either way
    // and must be made again.
    const QString keep = chosen ? chosen->MachineId() : m_machines->currentText();
    FillMachines(keep);
    FillScripts(QString());
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

void TfmSchedEventMaint::btnEdtScrptsClick() {
  // The script list needs a machine.
  if (m_machines->currentIndex() < 0) return;
  try {
    std::unique_ptr<tMachine> machine = GetMachine(m_machines->currentText());
    if (!machine) return;
    std::unique_ptr<tScrpt> chosen = SelectScrpt(*machine, machine->GetEcr(), false);
    // A script of another model would not be in this machine's list, so the earlier choice is
    // tried instead. The conditional below makes its own copy of the text before FillScripts
    // clears the box.
    const bool sameModel = chosen && machine->GetEcr() && chosen->EcrClass == machine->GetEcr()->ClassType();
    FillScripts(sameModel ? chosen->ScrptID : m_scripts->currentText());
  } catch (const std::exception& e) {
    CurrentMessages().Error(QString::fromUtf8(e.what()));
  }
}

void TfmSchedEventMaint::btnAcceptClick() {
  if (m_machines->currentIndex() < 0) {
    CurrentMessages().Information(QStringLiteral("Machine must be specified"));
    return;
  }
  if (m_scripts->currentIndex() < 0) {
    CurrentMessages().Information(QStringLiteral("Script must be specified"));
    return;
  }
  m_event.SetTimeOfDay(m_time->time());
  m_event.MachineId = m_machines->currentText();
  m_event.ScriptId = m_scripts->currentText();
  accept();
}

void TfmSchedEventMaint::btnCancelClick() {
  reject();
}
