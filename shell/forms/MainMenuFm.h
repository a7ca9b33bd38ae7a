#pragma once

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class TCalendarAutoScheduler;
class TQueryServer;
class QMenu;
class QToolButton;

// TfrmMainMenu ("Korvane Systems"): the main window. Its menus and six big
// buttons lead to the dispatcher (TdmEffector); its first activation does
// the start-up work, and every activation sends "QSevenOpen" to the
// top-level windows.
class TfrmMainMenu : public QMainWindow {
  Q_OBJECT

public:
  explicit TfrmMainMenu(QWidget* parent = nullptr);
  ~TfrmMainMenu() override;

  // The event type "QSevenOpen" is sent as, registered once.
  static int QSevenOpenMessage();

  const QString& DataDir() const { return m_dataDir; }
  bool FirstActivation() const { return m_firstActivation; }
  // The data could not be found and the user has been told: the program
  // ends without starting up.
  bool Terminating() const { return m_terminating; }

  void FormCreate();
  void FormActivate();
  void ExceptionHandler(const std::exception& error);
  // The calendar auto-scheduler; none when the data folder was not found.
  TCalendarAutoScheduler* AutoScheduler() const { return m_autoScheduler.get(); }
  // The query service of other programs of this user, which the window
  // carries from here on: what it must tell (it cannot start, it listens
  // elsewhere, it stopped listening) goes to the status line and the log.
  void StartQueryService();
  TQueryServer* QueryServer() const { return m_queryServer.get(); }

  // The status line: how every session ended and what the calendar had to
  // say. The latest notice shows whole, with the count of all of them; the
  // history keeps them.
  void TellNotice(const QString& text);
  QLabel* lblStatus() const { return m_status; }
  QString StatusText() const;
  const QStringList& Notices() const { return m_notices; }

  QToolButton* bbtnComm() const { return m_comm; }
  QToolButton* bbtnData() const { return m_data; }
  QToolButton* bbtnMaint() const { return m_maint; }
  QToolButton* bbtnSetup() const { return m_setup; }
  QToolButton* bbtnHelp() const { return m_help; }
  QToolButton* BBtnClose() const { return m_close; }

  void bbtnCommClick();
  void bbtnDataClick();
  void MaintClick();
  void bbtnSetupClick();
  void bbtnHelpClick();
  void BBtnCloseClick();
  void OpenDataDirectory1Click();
  void About1Click();

  // How Open Data Directory shows a folder (the desktop's file manager),
  // true when it did; returns the opener it replaces. Tests record the
  // folder instead.
  using TFolderOpener = std::function<bool(const QString& folder)>;
  static TFolderOpener SetFolderOpener(TFolderOpener opener);

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void BuildMenus();
  void BuildButtons();
  // The status line tells how every session ended.
  void ShowSessionOutcomes();
  // The window as high as the status line's text needs.
  void FitStatusLine();
  QAction* AddEntry(QMenu* menu, const char* name, const QString& caption, void (TfrmMainMenu::*handler)());
  template <class F>
  QAction* AddEntry(QMenu* menu, const char* name, const QString& caption, F handler);
  // Asks before a running session is cut off, and ends the sessions; true
  // when the window may go.
  bool MayClose();
  // Exit: every other window of the program goes with the main window.
  void CloseOtherWindows();
  // The Data menu's entries of the queues with waiting events, one per port
  // queue, opening that queue's window; made anew each time the menu opens.
  void FillQueueItems(QMenu* data);

  bool m_firstActivation = true;
  bool m_terminating = false;
  bool m_endingSessions = false;
  QString m_dataDir;
  // The calendar auto-scheduler on the window's timer.
  std::unique_ptr<TCalendarAutoScheduler> m_autoScheduler;
  std::unique_ptr<TQueryServer> m_queryServer;
  // The per-queue entries of the Data menu and the separator before them.
  QList<QAction*> m_queueItems;
  QToolButton* m_comm = nullptr;
  QToolButton* m_data = nullptr;
  QToolButton* m_maint = nullptr;
  QToolButton* m_setup = nullptr;
  QToolButton* m_help = nullptr;
  QToolButton* m_close = nullptr;
  QLabel* m_status = nullptr;
  QStringList m_notices;
};

// The main window the program block made; nullptr before and after.
TfrmMainMenu* frmMainMenu();
