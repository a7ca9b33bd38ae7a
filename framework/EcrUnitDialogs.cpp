/*
 * Answers the register framework's requests for windows without a widget. The choices become one
 * Choose call on CurrentMessages(), while progress, waiting and editing requests get objects or
 * answers that do nothing. CurrentEcrDialogs() hands out the installed implementation, or one
 * shared default object when none is installed.
 */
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

// Not owned: whoever installs an implementation must put the previous one back before destroying
// it. Null selects the headless defaults.
TEcrDialogs* g_dialogs = nullptr;

// One Choose over Names: the index picked, -1 on Cancel or an answer outside the list.
int ChooseIndex(const QString& caption, const QString& prompt, const QStringList& names) {
  const int index = CurrentMessages().Choose(caption, prompt, names);
  // The range check keeps the callers' names.at(index) valid; with an empty list it leaves only
  // -1.
  return index >= 0 && index < names.size() ? index : -1;
}

QString ChooseName(const QString& caption, const QString& prompt, const QStringList& names) {
  const int index = ChooseIndex(caption, prompt, names);
  // An empty name in the list could not be told from Cancel.
  return index < 0 ? QString() : names.at(index);
}

}  // namespace

TEcrPrintout::~TEcrPrintout() = default;

const TEcrOptionsDialogClass* TfmEcrRptOptNone() {
  // The factory is empty, and calling an empty std::function throws, so test for this descriptor
  // before making a dialog. The static object keeps its address, so pointers to it can be
  // compared.
  static const TEcrOptionsDialogClass none{QStringLiteral("TfmEcrRptOptNone"), nullptr};
  return &none;
}

std::unique_ptr<TEcrProgressWindow> TEcrDialogs::ShowSaveProgress(TComponent*) {
  return std::make_unique<TNoProgressWindow>();
}

std::unique_ptr<TEcrWaitWindow> TEcrDialogs::ShowWaitMessage(const QString&) {
  return std::make_unique<TEcrWaitWindow>();
}

int TEcrDialogs::ChooseModel(const QString& level, const QStringList& texts) {
  return CurrentMessages().Choose(QStringLiteral("Select ") + level, level, texts, 0);
}

QString TEcrDialogs::ChooseProgram(const QStringList& names) {
  return ChooseName(QStringLiteral("Program Selector"), QStringLiteral("Select a program or cancel"), names);
}

QString TEcrDialogs::ChooseReport(const QStringList& names) {
  return ChooseName(QStringLiteral("Report Selection"), QStringLiteral("Select a report  or cancel"), names);
}

bool TEcrDialogs::ChoosePrograms(const QString& caption, const QStringList& names, QStringList& chosen) {
  // Cleared before asking, so Cancel leaves no names from an earlier call.
  chosen.clear();
  const int index = ChooseIndex(caption, QStringLiteral("Select a program or cancel"), names);
  if (index < 0) return false;
  chosen << names.at(index);
  return true;
}

void TEcrDialogs::EditProgramIds(tEcr&, const QString&) {}

QString TEcrDialogs::SelectMachine(const QStringList& machineIds, bool) {
  return ChooseName(QStringLiteral("Machine List"), QString(), machineIds);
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
