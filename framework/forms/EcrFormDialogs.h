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
  int ChooseModel(const QString& level, const QStringList& texts) override;
  QString ChooseProgram(const QStringList& names) override;
  QString ChooseReport(const QStringList& names) override;
  bool ChoosePrograms(const QString& caption, const QStringList& names, QStringList& chosen) override;
  void EditProgramIds(tEcr& model, const QString& defaultId) override;
  QString SelectMachine(const QStringList& machineIds, bool selectDisabled) override;
  bool MaintainMachine(tMachine& machine, int mode, const QStringList& machineIds) override;
};
