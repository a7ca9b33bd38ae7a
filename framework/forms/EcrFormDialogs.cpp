/*
 * Answers the framework's dialog calls with real windows. Each choosing or editing method builds
 * its dialog for the one call, runs it modally and turns the outcome into a plain value, so a
 * cancelled choice comes back as -1, an empty string or false. The two notice methods instead
 * return a window that is already showing, and the caller owns it from then on.
 */
#include "framework/forms/EcrFormDialogs.h"

#include <QApplication>
#include <QLabel>

#include "framework/MachineUnit.h"
#include "framework/forms/EcrGetUnit.h"
#include "framework/forms/EcrPrgOptsU.h"
#include "framework/forms/EcrPrgSlctFmU.h"
#include "framework/forms/EcrRptSlctFmU.h"
#include "framework/forms/MachSlctUnit.h"
#include "framework/forms/MachineMaint.h"
#include "framework/forms/PrgSavProgressFm.h"
#include "framework/forms/WaitMessage.h"
#include "platform/forms/GuiMessages.h"

std::unique_ptr<TEcrProgressWindow> TEcrFormDialogs::ShowSaveProgress(TComponent*) {
  auto window = std::make_unique<TfmSaveProgress>();
  window->show();
  return window;
}

std::unique_ptr<TEcrWaitWindow> TEcrFormDialogs::ShowWaitMessage(const QString& text) {
  auto window = std::make_unique<TfrmWaitMessage>();
  window->OpenMessage()->setText(text);
  window->ShowNow();
  return window;
}

int TEcrFormDialogs::ChooseModel(const QString& level, const QStringList& texts) {
  TfmEcrGet dialog(level, QApplication::activeWindow());
  // The position in texts travels with the entry because the list sorts itself: for "B", "A" the
  // user sees A first, yet picking it answers 1.
  for (int i = 0; i < texts.size(); ++i) dialog.AddItem(texts.at(i), i);
  return ExecDialog(dialog) == QDialog::Accepted ? dialog.Chosen() : -1;
}

QString TEcrFormDialogs::ChooseProgram(const QStringList& names) {
  TfmEcrPrgSlct dialog(names, QApplication::activeWindow());
  return ExecDialog(dialog) == QDialog::Accepted ? dialog.ChosenPrg() : QString();
}

QString TEcrFormDialogs::ChooseReport(const QStringList& names) {
  TfmEcrRptSlct dialog(names, QApplication::activeWindow());
  return ExecDialog(dialog) == QDialog::Accepted ? dialog.ChosenRpt() : QString();
}

// The output list is emptied before the dialog runs, so after a cancel the caller holds no names
// from an earlier choice.
bool TEcrFormDialogs::ChoosePrograms(const QString& caption, const QStringList& names, QStringList& chosen) {
  chosen.clear();
  TfmEcrPrgSlct dialog(names, caption, QApplication::activeWindow());
  if (ExecDialog(dialog) != QDialog::Accepted) return false;
  chosen = dialog.Result();
  return true;
}

void TEcrFormDialogs::EditProgramIds(tEcr& model, const QString& defaultId) {
  TfmEcrPrgOpts dialog(model, defaultId, QApplication::activeWindow());
  dialog.exec();
}

QString TEcrFormDialogs::SelectMachine(const QStringList&, bool selectDisabled) {
  // The list reads the machine file itself, so it shows what add, edit and
  // delete left there.
  TfmMachSelct list(nullptr, selectDisabled);
  // An accepted list without a chosen machine counts as a cancel, which also keeps the next line
  // from using a null pointer.
  if (list.exec() != QDialog::Accepted || !list.Chosen()) return QString();
  return list.Chosen()->MachineId();
}

bool TEcrFormDialogs::MaintainMachine(tMachine& machine, int mode, const QStringList& machineIds) {
  // Only mode 1 passes true here; every other mode value gives false.
  TfmMachineMaint editor(machine, mode == 1, machineIds, QApplication::activeWindow());
  return editor.exec() == QDialog::Accepted;
}
