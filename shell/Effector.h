#pragma once

#include <QObject>
#include <memory>

class tMachine;

// The windows the dispatcher opens without waiting, as a seam: the program
// installs the window versions; headless there are none.
class TEffectorWindows {
public:
  virtual ~TEffectorWindows() = default;
  // The communications set-up form "Communications Setup".
  virtual void ShowCommSetup() {}
  // "View Comm Log", the browser of the sessions' log; headless it is not
  // available.
  virtual void ShowCommLog();
  // The preferences "Preferences", modally; headless they are not available.
  virtual void ShowPreferences();
  // "All Polls", the polled-data browser, modal; headless it is not
  // available.
  virtual void ShowPolledData();
  // "Q Seven Interface To Q Six Inventory", the inventory update, without
  // waiting; headless it is pollrun's inventory command.
  virtual void ShowExports();
};

// TdmEffector: the one place where the user's commands become work. Every
// menu entry and button of the main window and of the communications menu
// calls one of its operations. It keeps only the machine chosen by the
// operation in hand. Its operations catch nothing: failures reach the
// application's exception handler; a cancelled choice ends an operation
// quietly.
class TdmEffector : public QObject {
  Q_OBJECT

public:
  explicit TdmEffector(QObject* parent = nullptr);
  ~TdmEffector() override;

  // The machine list, then the program list of the machine's model again and
  // again, each chosen program in its editor, until the user cancels.
  void TestFm();
  void PromptedPoll();
  void SaveAPrg();
  void SaveSelectedPrgs();
  void SaveAllPrg();
  void SendAPrg();
  void SendSelectedPrgs();
  void SendAllPrg();
  void PollASchedule();
  void PollAScript();
  // The machine list in maintenance mode.
  void DoMachineMaint();
  void ScriptMaint();
  void DoSchedMaint();
  void DoReports();
  void DoFileNames();
  void DoExports();
  void SetupCommPort();
  void ShowLog();

  // Returns the windows it replaces; the caller keeps ownership.
  static TEffectorWindows* SetWindows(TEffectorWindows* windows);

private:
  std::unique_ptr<tMachine> m_machine;
};

// The dispatcher the program block created; nullptr before.
TdmEffector* dmEffector();
