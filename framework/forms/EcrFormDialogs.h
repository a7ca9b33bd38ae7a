#pragma once

#include "framework/EcrUnitDialogs.h"
#include "platform/forms/GuiMessages.h"

// The windows of the register framework for the running program: installed
// into the framework's dialog seam, they put the real selectors, the
// program-id grid, the machine list and editor, the save meter and the wait
// notice in place of the headless defaults.
class TEcrFormDialogs : public TEcrDialogs {
public:
  std::unique_ptr<TEcrProgressWindow> ShowSaveProgress(TComponent* owner) override;
  std::unique_ptr<TEcrWaitWindow> ShowWaitMessage(const QString& text) override;
  bool ChoosePrograms(const QString& caption, const QStringList& names, QStringList& chosen) override;
  void EditProgramIds(tEcr& model, const QString& defaultId) override;
  QString SelectMachine(const QStringList& machineIds, bool selectDisabled) override;
  bool MaintainMachine(tMachine& machine, int mode, const QStringList& machineIds) override;
};

// The program's messages with the framework's own choosers: the register
// model asks for a maker, model or ROM version, a single program and a
// report through Choose, which opens TfmEcrGet, TfmEcrPrgSlct and
// TfmEcrRptSlct for those prompts; every other prompt is a plain message box
// or list.
class TEcrFormMessages : public GuiMessages {
public:
  int Choose(const QString& caption, const QString& prompt, const QStringList& items, int current = 0) override;
};
