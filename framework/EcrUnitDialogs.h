#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The windows the register framework opens, as a seam: the core library asks
// for them here and never touches a widget. The program installs the window
// versions (forms/); tests install their own; without either the headless
// defaults below answer through the platform's message interface
// (CurrentMessages), so every choice can be scripted.
//
// Window classes that a program table or report names (its options dialog,
// its maintenance form, its printout) are descriptors with a factory, the
// counterpart of the class references the original kept: a class answers a
// descriptor, or none, and the framework makes the window from it.

class TComponent;
class TTable;
class tEcr;
class tEcrFnct;
class tEcrPrg;
class tEcrPrgMaint;
class tEcrRpt;
class tMachine;

// TfmSaveProgress: shown without waiting while a work file of several blocks
// is replayed; the replay sets the meter per block and frees the window.
class TEcrProgressWindow {
public:
  virtual ~TEcrProgressWindow() = default;
  virtual void SetPercent(int percent) = 0;
  // The queue's bulk changes name what they do ("Cancelling History List").
  virtual void SetCaption(const QString& caption) { Q_UNUSED(caption); }
};

// TfrmWaitMessage: a notice that stays up while the object lives.
class TEcrWaitWindow {
public:
  virtual ~TEcrWaitWindow() = default;
};

// An options dialog (TfmEcrRptOpt and its descendants). It loads the owner's
// options when it is made and stores them when it is accepted.
class TEcrOptionsDialog {
public:
  virtual ~TEcrOptionsDialog() = default;
  virtual void SetCaption(const QString& caption) = 0;
  // True when it ended with OK.
  virtual bool ShowModal() = 0;
};

struct TEcrOptionsDialogClass {
  QString name;
  std::function<std::unique_ptr<TEcrOptionsDialog>(tEcrFnct& owner)> create;
};

// TfmEcrRptOptNone: the answer of objects without options; no dialog is shown for it.
const TEcrOptionsDialogClass* TfmEcrRptOptNone();

// The maintenance form of a program table (the program editor base).
class TEcrMaintenanceForm {
public:
  virtual ~TEcrMaintenanceForm() = default;
  virtual void SetCaption(const QString& caption) = 0;
  virtual void ShowModal() = 0;
};

struct TEcrMaintenanceFormClass {
  QString name;
  std::function<std::unique_ptr<TEcrMaintenanceForm>(tEcrPrgMaint& source, TTable& dataSet, tEcrPrg& prg)> create;
};

// A report printout (TQrEcrRpt and its descendants). Its report table is
// opened by the report (tEcrRpt::OpenRptTable) into TheTable and linked to
// the current AllPolls row on "Poll Id" before it prints.
class TEcrPrintout {
public:
  virtual ~TEcrPrintout();
  std::unique_ptr<TTable>& TheTable() { return m_theTable; }
  // Prints with the printout's progress window, after the print dialog.
  virtual void Print() = 0;
  // Prints at once on the default printer with the progress window and no
  // dialog: the automatic print after an unattended poll. Raises a clear
  // error when there is no printer.
  virtual void PrintAtOnce() = 0;
  // Shows the preview and returns when it is closed.
  virtual void Preview() = 0;
  // Writes what Print would print into a PDF file at Path (nothing for a
  // printout with no page); the print of an unattended poll that has no
  // printer to go to.
  virtual void SaveAsPdf(const QString& path) = 0;

private:
  std::unique_ptr<TTable> m_theTable;
};

struct TEcrPrintoutClass {
  QString name;
  std::function<std::unique_ptr<TEcrPrintout>(tEcrRpt& owner)> create;
};

// The listing and detail forms of the program editors: named here, made by
// the editor base.
struct TEcrFormClass {
  QString name;
};

class TEcrDialogs {
public:
  virtual ~TEcrDialogs() = default;

  // Headless: a window that shows nothing.
  virtual std::unique_ptr<TEcrProgressWindow> ShowSaveProgress(TComponent* owner);
  virtual std::unique_ptr<TEcrWaitWindow> ShowWaitMessage(const QString& text);
  // TfmEcrGet ("Select " + Level): one step of the model chooser over the
  // candidates' texts, sorted, the first one starting selected. Answers the
  // index picked, -1 on Cancel. Headless: one Choose.
  virtual int ChooseModel(const QString& level, const QStringList& texts);
  // TfmEcrPrgSlct in single choice ("Program Selector"): the name picked,
  // empty on Cancel. Headless: one Choose.
  virtual QString ChooseProgram(const QStringList& names);
  // TfmEcrRptSlct ("Report Selection"): the name picked, empty on Cancel.
  // Headless: one Choose.
  virtual QString ChooseReport(const QStringList& names);
  // TfmEcrPrgSlct in multiple choice: fills Chosen with the names picked, in
  // list order; false when it ends with Cancel. Headless: one Choose.
  virtual bool ChoosePrograms(const QString& caption, const QStringList& names, QStringList& chosen);
  // TfmEcrPrgOpts ("Edit Ecr - Program ID's") for the model. Headless: nothing.
  virtual void EditProgramIds(tEcr& model, const QString& defaultId);
  // TfmMachSelct ("Machine List"): the id of the machine chosen, empty on
  // Cancel. Headless: one Choose over the ids.
  virtual QString SelectMachine(const QStringList& machineIds, bool selectDisabled);
  // TfmMachineMaint ("Machine Maintenance") on the machine; Mode 1 is a new
  // machine. True when the user saved. Headless: false.
  virtual bool MaintainMachine(tMachine& machine, int mode, const QStringList& machineIds);
};

// The implementation in force; never null.
TEcrDialogs& CurrentEcrDialogs();
// Installs one (nullptr puts back the headless defaults) and returns the one
// it replaces; the caller keeps ownership.
TEcrDialogs* SetCurrentEcrDialogs(TEcrDialogs* dialogs);

class TScopedEcrDialogs {
public:
  explicit TScopedEcrDialogs(TEcrDialogs& dialogs) : m_previous(SetCurrentEcrDialogs(&dialogs)) {}
  ~TScopedEcrDialogs() { SetCurrentEcrDialogs(m_previous); }
  TScopedEcrDialogs(const TScopedEcrDialogs&) = delete;
  TScopedEcrDialogs& operator=(const TScopedEcrDialogs&) = delete;

private:
  TEcrDialogs* m_previous;
};
