#include "framework/EcrUnitDialogs.h"

#include "platform/Messages.h"
#include "platform/db/Table.h"

namespace {

class TNoProgressWindow : public TEcrProgressWindow {
public:
  void SetPercent(int) override {}
};

TEcrDialogs& HeadlessDialogs() {
  static TEcrDialogs dialogs;
  return dialogs;
}

TEcrDialogs* g_dialogs = nullptr;

}  // namespace

TEcrPrintout::~TEcrPrintout() = default;

const TEcrOptionsDialogClass* TfmEcrRptOptNone() {
  static const TEcrOptionsDialogClass none{QStringLiteral("TfmEcrRptOptNone"), nullptr};
  return &none;
}

std::unique_ptr<TEcrProgressWindow> TEcrDialogs::ShowSaveProgress(TComponent*) {
  return std::make_unique<TNoProgressWindow>();
}

std::unique_ptr<TEcrWaitWindow> TEcrDialogs::ShowWaitMessage(const QString&) {
  return std::make_unique<TEcrWaitWindow>();
}

bool TEcrDialogs::ChoosePrograms(const QString& caption, const QStringList& names, QStringList& chosen) {
  chosen.clear();
  const int index = CurrentMessages().Choose(caption, QStringLiteral("Select a program or cancel"), names);
  if (index < 0 || index >= names.size()) return false;
  chosen << names.at(index);
  return true;
}

void TEcrDialogs::EditProgramIds(tEcr&, const QString&) {}

QString TEcrDialogs::SelectMachine(const QStringList& machineIds, bool) {
  const int index = CurrentMessages().Choose(QStringLiteral("Machine List"), QString(), machineIds);
  return index >= 0 && index < machineIds.size() ? machineIds.at(index) : QString();
}

bool TEcrDialogs::MaintainMachine(tMachine&, int, const QStringList&) {
  return false;
}

TEcrDialogs& CurrentEcrDialogs() {
  return g_dialogs ? *g_dialogs : HeadlessDialogs();
}

TEcrDialogs* SetCurrentEcrDialogs(TEcrDialogs* dialogs) {
  TEcrDialogs* previous = g_dialogs;
  g_dialogs = dialogs;
  return previous;
}
