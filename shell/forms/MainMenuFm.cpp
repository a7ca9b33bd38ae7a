/*
 * Builds the main window and turns its menu entries and buttons into calls, mostly on the one
 * TdmEffector. The constructor runs in a fixed order: buttons, menus, status line, then
 * FormCreate, which finds the data folder and makes the calendar scheduler. If that fails,
 * m_terminating is set and the activation that would do the start-up work returns at once. Notices
 * from sessions and from the calendar meet in TellNotice, which also keeps the window high enough
 * for their text. Closing goes through MayClose, which ends the sessions before the other windows
 * and the scheduler go.
 */
#include "shell/forms/MainMenuFm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QtDebug>
#include <algorithm>
#include <QVBoxLayout>
#include <utility>

#include "platform/Help.h"
#include "comm/KeptZReplay.h"
#include "comm/PollingSessionU.h"
#include "framework/GlobalValues.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/db/DbAliases.h"
#include "platform/forms/Application.h"
#include "shell/AutoScheduler.h"
#include "shell/CalendarRoutines.h"
#include "shell/CommServices.h"
#include "shell/Effector.h"
#include "shell/MainMenu.h"
#include "shell/QueryServer.h"
#include "shell/forms/AboutFm.h"
#include "shell/forms/CommMenu.h"
#include "shell/forms/SetupMenuFm.h"

namespace {

// Returns a reference so that the constructor and the destructor can assign the slot through it.
// The first window made takes the slot; a second one leaves it alone.
TfrmMainMenu*& TheMainMenu() {
  static TfrmMainMenu* window = nullptr;
  return window;
}

// An empty opener means the desktop's own file manager, which OpenDataDirectory1Click falls back
// to.
TfrmMainMenu::TFolderOpener& FolderOpener() {
  static TfrmMainMenu::TFolderOpener opener;
  return opener;
}

TdmEffector& Effector() {
  // The program block makes the dispatcher; a window without one (a test)
  // gets one that lives as long as the application.
  if (!dmEffector()) new TdmEffector(qApp);
  // The pointer from new is not kept, so this line counts on the new dispatcher being what
  // dmEffector() returns from then on.
  return *dmEffector();
}

}  // namespace

TfrmMainMenu* frmMainMenu() {
  return TheMainMenu();
}

// The static is set on the first call, so senders and receivers that ask here get the same number
// for the whole run.
int TfrmMainMenu::QSevenOpenMessage() {
  static const int type = QEvent::registerEventType();
  return type;
}

// Returns the former opener so that the caller can put it back afterwards.
TfrmMainMenu::TFolderOpener TfrmMainMenu::SetFolderOpener(TFolderOpener opener) {
  return std::exchange(FolderOpener(), std::move(opener));
}

TfrmMainMenu::TfrmMainMenu(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMainMenu"));
  setWindowTitle(QStringLiteral("Korvane Systems"));
  // The buttons come before the menus because the shortcut table in BuildMenus copies the six
  // button pointers; the other way round it would copy nulls.
  BuildButtons();
  BuildMenus();
  // The menu bar's height is added on top of 277 so that it takes nothing from the buttons;
  // ShowSessionOutcomes adds the status bar's height in the same way.
  resize(419, 277 + menuBar()->sizeHint().height());
  // Must come before ShowSessionOutcomes, which registers the session listener only for the window
  // in this slot.
  if (!TheMainMenu()) TheMainMenu() = this;
  ShowSessionOutcomes();
  FormCreate();
}

void TfrmMainMenu::ShowSessionOutcomes() {
  // A session ends unattended: what became of it stays on the status line
  // until the next one ends, with no box to answer.
  statusBar()->setObjectName(QStringLiteral("stbStatus"));
  statusBar()->setSizeGripEnabled(false);
  m_status = new QLabel(statusBar());
  m_status->setObjectName(QStringLiteral("lblStatus"));
  m_status->setWordWrap(true);
  // Plain text keeps angle brackets in a notice as characters; the label would otherwise take them
  // for markup.
  m_status->setTextFormat(Qt::PlainText);
  m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(m_status, 1);
  resize(width(), height() + statusBar()->sizeHint().height());
  // A second window has its own status line but does not take the session listener away from the
  // first.
  if (TheMainMenu() != this) return;
  // The listener is held outside the window, so it carries a guarded pointer: once the window is
  // gone the pointer is null and an outcome is dropped.
  QPointer<TfrmMainMenu> window(this);
  SetSessionOutcomeListener([window](const QString& text) {
    if (window) window->TellNotice(text);
  });
}

void TfrmMainMenu::TellNotice(const QString& text) {
  // simplified() folds line breaks and runs of blanks into single spaces, so each notice is one
  // line of the tool tip below.
  m_notices << PrintableText(text.simplified());
  // The history keeps every notice; the line names the latest and how many
  // came before it, so that none goes by unseen.
  QString shown = m_notices.last();
  // The count includes the notice shown: the third one ends in "(3 notices so far; ...". A single
  // notice has no count.
  if (m_notices.size() > 1)
    shown += QStringLiteral("  (%1 notices so far; Data > History keeps them)").arg(m_notices.size());
  m_status->setText(shown);
  // The tool tip lists the last ten, oldest first: with 12 notices it starts at index 2, with 4
  // the max() keeps the start at 0.
  m_status->setToolTip(m_notices.mid(std::max<qsizetype>(0, m_notices.size() - 10)).join(u'\n'));
  FitStatusLine();
}

QString TfrmMainMenu::StatusText() const {
  return m_status->text();
}

// Works out how high the wrapped text is at the present width, makes that the label's minimum
// height, and enlarges the window if its layout now needs more. The window is never made smaller
// here, and its width stays.
void TfrmMainMenu::FitStatusLine() {
  const QMargins margins = statusBar()->contentsMargins();
  const int width = std::max(50, this->width() - margins.left() - margins.right() - 12);
  const int needed = m_status->text().isEmpty() ? 0 : m_status->heightForWidth(width);
  // This also ends the recursion: the resize below brings another resizeEvent, which finds the
  // same height and stops here.
  if (needed == m_status->minimumHeight()) return;
  m_status->setMinimumHeight(needed);
  const int wanted = minimumSizeHint().height();
  if (height() < wanted) resize(this->width(), wanted);
}

void TfrmMainMenu::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The label is made late in the constructor; before that there is nothing to fit.
  if (m_status) FitStatusLine();
}

TfrmMainMenu::~TfrmMainMenu() {
  // A window that is not in the slot leaves the listener and the slot as they are. The slot is
  // emptied last because the tests before it compare against it.
  if (TheMainMenu() == this) SetSessionOutcomeListener({});
  if (TApplication* app = TApplication::Instance(); app && TheMainMenu() == this) app->SetExceptionHandler({});
  if (TheMainMenu() == this) TheMainMenu() = nullptr;
}

void TfrmMainMenu::BuildButtons() {
  auto* pnlBitButtons = new QWidget(this);
  pnlBitButtons->setObjectName(QStringLiteral("pnlBitButtons"));
  auto* outer = new QVBoxLayout(pnlBitButtons);
  outer->setContentsMargins(0, 0, 0, 0);
  // The tool bar of the window; it holds nothing.
  auto* pnlSpeedButtons = new QWidget(pnlBitButtons);
  pnlSpeedButtons->setObjectName(QStringLiteral("pnlSpeedButtons"));
  pnlSpeedButtons->setFixedHeight(32);
  outer->addWidget(pnlSpeedButtons);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(24, 8, 24, 16);
  grid->setSpacing(24);
  outer->addLayout(grid);

  // Makes one button and ties its click to a member function. The object names given here are how
  // the buttons can be found from outside.
  const auto button = [this, pnlBitButtons](const char* name, const QString& caption, const QString& hint,
                                            QStyle::StandardPixmap glyph, void (TfrmMainMenu::*handler)()) {
    auto* b = new QToolButton(pnlBitButtons);
    b->setObjectName(QLatin1StringView(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(style()->standardIcon(glyph));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // About 96 by 87, and never so small that the caption is cut.
    b->setFixedSize(QSize(96, 87).expandedTo(b->sizeHint()));
    // Works on a copy of the button's palette, so only the caption colour changes and the other
    // roles stay as the style set them.
    QPalette palette = b->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Highlight));
    b->setPalette(palette);
    connect(b, &QToolButton::clicked, this, handler);
    return b;
  };
  // The menus of the same names own the Alt letters; the buttons answer the
  // Ctrl keys of the hidden shortcut menu, so each key does one thing.
  m_comm = button("bbtnComm", QStringLiteral("Communicate"), QStringLiteral("Send and Save Information "),
                  QStyle::SP_BrowserReload, &TfrmMainMenu::bbtnCommClick);
  m_data = button("bbtnData", QStringLiteral("Data"), QStringLiteral("Display and Print Polled Reports"),
                  QStyle::SP_FileDialogDetailedView, &TfrmMainMenu::bbtnDataClick);
  m_maint = button("bbtnMaint", QStringLiteral("Maintain"), QStringLiteral("Maintain ECR Programs"),
                   QStyle::SP_FileDialogContentsView, &TfrmMainMenu::MaintClick);
  m_setup = button("bbtnSetup", QStringLiteral("Setup"), QString(), QStyle::SP_FileDialogListView,
                   &TfrmMainMenu::bbtnSetupClick);
  m_help =
      button("bbtnHelp", QStringLiteral("Help"), QString(), QStyle::SP_DialogHelpButton, &TfrmMainMenu::bbtnHelpClick);
  m_close = button("BBtnClose", QStringLiteral("Exit"), QString(), QStyle::SP_DialogCloseButton,
                   &TfrmMainMenu::BBtnCloseClick);
  grid->addWidget(m_comm, 0, 0);
  grid->addWidget(m_maint, 0, 1);
  grid->addWidget(m_help, 0, 2);
  grid->addWidget(m_data, 1, 0);
  grid->addWidget(m_setup, 1, 1);
  grid->addWidget(m_close, 1, 2);
  setCentralWidget(pnlBitButtons);
}

// Wraps a member function into a lambda for the template below. A call with a member pointer picks
// this overload because a plain function is preferred to an equally good template.
QAction* TfrmMainMenu::AddEntry(QMenu* menu, const char* name, const QString& caption,
                                void (TfrmMainMenu::*handler)()) {
  return AddEntry(menu, name, caption, [this, handler] { (this->*handler)(); });
}

// The window is the context object of the connection, so a handler is no longer called once the
// window is destroyed. The template is private and its callers are in this file, so its definition
// need not be in the header.
template <class F>
QAction* TfrmMainMenu::AddEntry(QMenu* menu, const char* name, const QString& caption, F handler) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1StringView(name));
  connect(action, &QAction::triggered, this, std::move(handler));
  return action;
}

void TfrmMainMenu::BuildMenus() {
  QMenuBar* mnuMain = menuBar();
  mnuMain->setObjectName(QStringLiteral("mnuMain"));
  // Turns a dispatcher operation into a menu handler. Effector() is called when the entry is
  // chosen, not while the menu is built, so building the menus makes no dispatcher. The inner
  // lambda copies the member pointer because the parameter is gone by then.
  const auto effector = [](void (TdmEffector::*operation)()) { return [operation] { (Effector().*operation)(); }; };

  QMenu* comm = mnuMain->addMenu(QStringLiteral("Co&mmunicate"));
  comm->setObjectName(QStringLiteral("Communicate1"));
  AddEntry(comm, "Prompted1", QStringLiteral("Prompted"), effector(&TdmEffector::PromptedPoll));
  AddEntry(comm, "Scripted1", QStringLiteral("Scripted"), effector(&TdmEffector::PollAScript));
  AddEntry(comm, "Scheduled1", QStringLiteral("Scheduled"), effector(&TdmEffector::PollASchedule));
  QMenu* save = comm->addMenu(QStringLiteral("Save Programs"));
  save->setObjectName(QStringLiteral("SavePrograms1"));
  AddEntry(save, "SaveAProgram", QStringLiteral("A Program"), effector(&TdmEffector::SaveAPrg));
  AddEntry(save, "SavePrograms", QStringLiteral("Programs"), effector(&TdmEffector::SaveSelectedPrgs));
  AddEntry(save, "SaveAllPrograms", QStringLiteral("All Programs"), effector(&TdmEffector::SaveAllPrg));
  QMenu* send = comm->addMenu(QStringLiteral("Send Programs"));
  send->setObjectName(QStringLiteral("SendPrograms1"));
  AddEntry(send, "SendAProgram", QStringLiteral("A Program"), effector(&TdmEffector::SendAPrg));
  AddEntry(send, "SendPrograms", QStringLiteral("Programs"), effector(&TdmEffector::SendSelectedPrgs));
  AddEntry(send, "SendAllPrograms", QStringLiteral("All Programs"), effector(&TdmEffector::SendAllPrg));

  QMenu* data = mnuMain->addMenu(QStringLiteral("&Data"));
  data->setObjectName(QStringLiteral("Data1"));
  AddEntry(data, "PolledData1", QStringLiteral("Polled Data"), effector(&TdmEffector::DoReports));
  AddEntry(data, "PollingLogs1", QStringLiteral("Polling Logs"), effector(&TdmEffector::ShowLog));
  AddEntry(data, "OpenDataDirectory1", QStringLiteral("Open Data Directory"), &TfrmMainMenu::OpenDataDirectory1Click);
  AddEntry(data, "Pending1", QStringLiteral("History"),
           [] { CurrentShellComm().ShowQueue(QStringLiteral("History")); });
  AddEntry(data, "ReplayKeptReport1", QStringLiteral("Replay Kept Report..."),
           [] { ReplayKeptZPrompted(CurrentMessages()); });
  // aboutToShow comes just before the menu appears, so the queue entries match the queues of that
  // moment.
  connect(data, &QMenu::aboutToShow, this, [this, data] { FillQueueItems(data); });

  QMenu* maint = mnuMain->addMenu(QStringLiteral("Maintai&n"));
  maint->setObjectName(QStringLiteral("Maintain1"));
  AddEntry(maint, "MaintainPrograms1", QStringLiteral("Maintain Programs"), effector(&TdmEffector::TestFm));

  QMenu* setup = mnuMain->addMenu(QStringLiteral("&Setup"));
  setup->setObjectName(QStringLiteral("Setup1"));
  AddEntry(setup, "Schedules3", QStringLiteral("Schedules"), effector(&TdmEffector::DoSchedMaint));
  AddEntry(setup, "Scripts1", QStringLiteral("Scripts"), effector(&TdmEffector::ScriptMaint));
  AddEntry(setup, "Machines2", QStringLiteral("Machines"), effector(&TdmEffector::DoMachineMaint));
  AddEntry(setup, "Preferences1", QStringLiteral("Preferences"), effector(&TdmEffector::DoFileNames));

  QMenu* exit = mnuMain->addMenu(QStringLiteral("E&xit"));
  exit->setObjectName(QStringLiteral("Exit1"));
  AddEntry(exit, "mniExit", QStringLiteral("Exit Korvane"), [this] { close(); });

  QMenu* help = mnuMain->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("Help1"));
  AddEntry(help, "Contents1", QStringLiteral("Contents"), &TfrmMainMenu::bbtnHelpClick);
  AddEntry(help, "About1", QStringLiteral("About"), &TfrmMainMenu::About1Click);

  // The six buttons' keyboard shortcuts live in a menu that is never shown.
  auto* shortCuts = new QMenu(QStringLiteral("ShortCuts"), this);
  shortCuts->setObjectName(QStringLiteral("ShortCuts1"));
  const struct {
    const char* name;
    const char* caption;
    const char* keys;
    QToolButton* button;
  } keys[] = {
      {"Communicate2", "Communicate", "Ctrl+M", m_comm},
      {"Data2", "Data", "Ctrl+D", m_data},
      {"Maintain2", "Maintain", "Ctrl+N", m_maint},
      {"Setup2", "Setup", "Ctrl+S", m_setup},
      {"Help2", "Help", "Ctrl+H", m_help},
      {"Exit2", "Exit", "Ctrl+X", m_close},
  };
  for (const auto& k : keys) {
    // The handler copies the button pointer, since the table is local to this function. Going
    // through click() gives the key the same path as the mouse, and a disabled button ignores
    // both.
    QAction* action = AddEntry(shortCuts, k.name, QLatin1StringView(k.caption), [b = k.button] { b->click(); });
    action->setShortcut(QKeySequence(QLatin1StringView(k.keys)));
    // A shortcut works only through a widget that carries its action. The menu is never shown, so
    // the window itself must carry it.
    addAction(action);
  }
}

void TfrmMainMenu::FillQueueItems(QMenu* data) {
  // The member is emptied before the old actions are deleted, so it holds no dangling pointers
  // even if PendingQueues throws below. The old separator goes with them, and without waiting
  // queues the menu ends up without either.
  for (QAction* item : std::exchange(m_queueItems, {})) {
    data->removeAction(item);
    delete item;
  }
  const QStringList queues = CurrentShellComm().PendingQueues();
  if (queues.isEmpty()) return;
  m_queueItems << data->addSeparator();
  for (const QString& queue : queues) {
    // A port's name is shown as it is: "&" in it is no accelerator.
    QString caption = queue;
    // A queue named "A&B" gets the caption "A&&B", which the menu draws as "A&B".
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The name is captured by value because the list it comes from ends with this function.
    QAction* item = AddEntry(data, "QueueItem", caption, [queue] { CurrentShellComm().ShowQueue(queue); });
    // Keeps the name without the doubled "&", so the entry can be matched to its queue.
    item->setData(queue);
    m_queueItems << item;
  }
}

// Called at the end of the constructor, when the status line can already take notices. A failure
// does not leave through an exception: it is reported and remembered in m_terminating.
void TfrmMainMenu::FormCreate() {
  if (TApplication* app = TApplication::Instance())
    app->SetExceptionHandler([this](const std::exception& error) { ExceptionHandler(error); });
  m_firstActivation = true;
  // Dropped before the folder is looked up, so that a failed lookup leaves no scheduler behind.
  m_autoScheduler.reset();
  // A data folder or table that is missing and not to be started afresh
  // ends the program before it starts up.
  try {
    m_dataDir = DataDirOfAlias();
    m_autoScheduler = std::make_unique<TCalendarAutoScheduler>(m_dataDir);
    // The calendar runs unattended: what it must tell stays on the status
    // line and in the history.
    m_autoScheduler->SetNoticeHandler([this](const QString& text, const QString& scheduleId) {
      // The status line comes first, so the notice is seen even when the history cannot take it;
      // that failure goes to the log and does not stop the calendar.
      TellNotice(text);
      try {
        CurrentShellComm().RecordNotice(scheduleId, text);
      } catch (const std::exception& e) {
        qWarning().noquote() << "calendar: the notice could not be kept in the history:" << e.what();
      }
    });
  } catch (const Exception& e) {
    // Set before the message is shown, so that an activation during or after it does no start-up
    // work.
    m_terminating = true;
    ReportCanNotFindDb(e.Message());
  } catch (const std::exception& e) {
    m_terminating = true;
    ReportCanNotFindDb(QString::fromUtf8(e.what()));
  }
}

void TfrmMainMenu::StartQueryService() {
  m_queryServer = std::make_unique<TQueryServer>();
  // The handler is in place before Start, so that what Start itself has to tell is shown. These
  // texts bypass TellNotice and are not counted among the notices.
  m_queryServer->SetNoticeHandler([this](const QString& text) { statusBar()->showMessage(text); });
  m_queryServer->Start();
}

void TfrmMainMenu::ExceptionHandler(const std::exception& error) {
  CurrentMessages().Show(TMsgKind::Plain, ExceptionHandlerText(QString::fromUtf8(error.what())));
}

bool TfrmMainMenu::event(QEvent* e) {
  // The base class handles the event first, so the start-up work meets a window that already knows
  // it is active; its answer is returned unchanged.
  const bool handled = QMainWindow::event(e);
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return handled;
}

void TfrmMainMenu::FormActivate() {
  if (m_terminating || QCoreApplication::closingDown()) return;
  if (m_firstActivation) {
    // Cleared before the start-up runs: if a window opened there hands the focus back, this method
    // is entered again and must not start up twice.
    m_firstActivation = false;
    if (!RunStartUp()) {
      // The user has been told; the program ends.
      m_terminating = true;
      return;
    }
  }
  // Announces the suite to any program that waits for it; none of ours does.
  const auto type = static_cast<QEvent::Type>(QSevenOpenMessage());
  // The main window is in this list as well. sendEvent delivers before it returns, so an event on
  // the stack is enough, and each window gets a fresh one.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    QEvent broadcast(type);
    QCoreApplication::sendEvent(window, &broadcast);
  }
}

bool TfrmMainMenu::MayClose() {
  // A second Exit while the sessions are being ended waits for the first.
  if (m_endingSessions) return false;
  TShellComm& comm = CurrentShellComm();
  if (comm.LiveSessions() == 0) {
    // No session starts any more, from a Retry of the history either.
    comm.EndAllSessions();
    return comm.LiveSessions() == 0;
  }
  // Freeing a session in the middle of a read would lose what the register
  // has already sent (a Z report is then gone for good).
  if (CurrentMessages().Ask(TMsgKind::Confirmation,
                            QStringLiteral("A communication session is still running.\n"
                                           "End every session and exit?"),
                            TMsgButton::Yes | TMsgButton::No) != TMsgButton::Yes)
    return false;
  // Set while the sessions are ended, because a further close request may arrive before
  // EndAllSessions returns.
  m_endingSessions = true;
  try {
    comm.EndAllSessions();
  } catch (...) {
    // Without this a failure would leave the flag set, and every later Exit would be refused.
    m_endingSessions = false;
    throw;
  }
  m_endingSessions = false;
  return comm.LiveSessions() == 0;
}

void TfrmMainMenu::closeEvent(QCloseEvent* e) {
  if (!MayClose()) {
    e->ignore();
    return;
  }
  // Reached only when the close is settled. A refused close leaves the other windows open and the
  // calendar running.
  CloseOtherWindows();
  m_autoScheduler.reset();
  QMainWindow::closeEvent(e);
}

void TfrmMainMenu::CloseOtherWindows() {
  // Any window left open (the history, a port's queue) would keep the
  // program running without its main window.
  QList<QPointer<QWidget>> windows;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isWindow() && window->isVisible()) windows << window;
  for (const QPointer<QWidget>& window : windows)
    if (window && window->isVisible()) window->close();
}

void TfrmMainMenu::bbtnCommClick() {
  TfrmCommMenu menu(Effector(), this);
  menu.exec();
}

void TfrmMainMenu::bbtnDataClick() {
  Effector().DoReports();
}

void TfrmMainMenu::MaintClick() {
  Effector().TestFm();
}

void TfrmMainMenu::bbtnSetupClick() {
  {
    // The inner block destroys the dialog before FormActivate runs, so it is no longer among the
    // top-level windows that get the announcement.
    TfmSetup setup(Effector(), m_dataDir, this);
    setup.exec();
  }
  // Once the first activation is past, this only sends the announcement again.
  FormActivate();
}

void TfrmMainMenu::bbtnHelpClick() {
  ShowHelpTopic(QLatin1StringView(HelpTopic::kContents));
}

void TfrmMainMenu::BBtnCloseClick() {
  close();
}

void TfrmMainMenu::About1Click() {
  ShowAboutBox(this);
}

void TfrmMainMenu::OpenDataDirectory1Click() {
  // Comes first because the next line asks for the path of that alias.
  EnsureDataAlias();
  const QString folder = GetAliasPath(GetAliasName());
  // An opener that was set replaces the desktop altogether; it is not tried first with the desktop
  // as a second choice.
  const bool shown = FolderOpener() ? FolderOpener()(folder) : QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  // Without a file manager the user still learns where the data is.
  if (!shown)
    CurrentMessages().Information(
        QStringLiteral("No file manager could be started to show the data folder. The data folder is:\n%1")
            .arg(QDir::toNativeSeparators(folder)));
}
