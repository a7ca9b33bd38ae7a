/*
 * Drives the main window, the communications menu and the communications setup form with no real
 * session and nobody at the screen. The comm object of the fixture logs the calls that reach it,
 * and its messages record what is shown and hand out queued answers. Tests trigger actions by
 * object name, click buttons or send keys, then compare those two records. Answers, choices and
 * WhenModal handlers must be set before the click that opens a dialog, because that click returns
 * only when the dialog has closed. Hooks shared by the whole process, such as the folder opener,
 * are put back before the test that replaced them ends.
 */
#include <QAction>
#include <QDialog>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>
#include <unistd.h>

#include "ShellTestSupport.h"
#include "platform/Clock.h"
#include "shell/AutoScheduler.h"
#include "shell/CalendarRoutines.h"
#include "shell/MainMenu.h"
#include "support/WholeText.h"
#include "framework/forms/MachSlctUnit.h"
#include "shell/ScheduleUnit.h"
#include "support/LogCapture.h"
#include "support/ModalDriver.h"
#include "support/RecordingHelp.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "framework/forms/KorvaneEdit.h"
#include "platform/SafeSave.h"
#include "platform/forms/Application.h"
#include "shell/CommSetup.h"
#include "shell/Effector.h"
#include "shell/forms/CommMenu.h"
#include "shell/forms/CommSetupFm.h"
#include "shell/QueryServer.h"
#include "shell/forms/MainMenuFm.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"

namespace {

QString NotAvailable(const QString& function) {
  return "\"" + function + "\" is not available in this version yet.";
}

// Every entry of a menu as "Menu > Entry" (submenus one level deeper).
void Entries(const QMenu* menu, const QString& path, QStringList& out) {
  // Only entries that can be chosen are added; a submenu appears just as part of their path. A
  // separator would show up as a path with an empty name, so the expected lists also prove there
  // is none.
  for (QAction* action : menu->actions()) {
    const QString name = path + " > " + action->text();
    if (action->menu())
      Entries(action->menu(), name, out);
    else
      out << name;
  }
}

// Counts the "QSevenOpen" broadcasts a top-level window receives.
class TBroadcastProbe : public QWidget {
public:
  int received = 0;

protected:
  // Counts the event and still hands it to QWidget, so the probe behaves like any other window. It
  // has no parent, which makes it a top-level window that the broadcast can reach.
  bool event(QEvent* e) override {
    if (e->type() == TfrmMainMenu::QSevenOpenMessage()) ++received;
    return QWidget::event(e);
  }
};

class MainMenuTest : public ShellTest {
protected:
  // Constructed with the fixture, so it is there before the test body makes a window and is
  // destroyed after that window.
  TdmEffector effector;
};

// Another window of the program (the history, a port's queue): notes in the
// queue's log when it closes.
class TOtherWindow : public QWidget {
public:
  TOtherWindow(QStringList& log, const QString& name) : m_log(log), m_name(name) {}

protected:
  // The tests pass in the log of comm itself, so closed windows and ended sessions stand in one
  // list and their order can be compared.
  void closeEvent(QCloseEvent* e) override {
    m_log << "closed " + m_name;
    QWidget::closeEvent(e);
  }

private:
  // A reference, not a copy: the log has to outlive the window.
  QStringList& m_log;
  QString m_name;
};

}  // namespace

TEST_F(MainMenuTest, MenuTreeButtonsAndShortcuts) {
  TfrmMainMenu window;
  EXPECT_EQ(window.windowTitle(), "Korvane Systems");
  QStringList entries;
  // The menu of each top entry is followed without a check, so an entry of the menu bar without a
  // menu would crash here instead of failing a comparison.
  for (QAction* top : window.menuBar()->actions()) Entries(top->menu(), top->text(), entries);
  EXPECT_EQ(entries, (QStringList{"Co&mmunicate > Prompted",
                                  "Co&mmunicate > Scripted",
                                  "Co&mmunicate > Scheduled",
                                  "Co&mmunicate > Save Programs > A Program",
                                  "Co&mmunicate > Save Programs > Programs",
                                  "Co&mmunicate > Save Programs > All Programs",
                                  "Co&mmunicate > Send Programs > A Program",
                                  "Co&mmunicate > Send Programs > Programs",
                                  "Co&mmunicate > Send Programs > All Programs",
                                  "&Data > Polled Data",
                                  "&Data > Polling Logs",
                                  "&Data > Open Data Directory",
                                  "&Data > History",
                                  "&Data > Replay Kept Report...",
                                  "Maintai&n > Maintain Programs",
                                  "&Setup > Schedules",
                                  "&Setup > Scripts",
                                  "&Setup > Machines",
                                  "&Setup > Preferences",
                                  "E&xit > Exit Korvane",
                                  "&Help > Contents",
                                  "&Help > About"}));
  const QToolButton* const buttons[] = {window.bbtnComm(), window.bbtnMaint(), window.bbtnHelp(),
                                        window.bbtnData(), window.bbtnSetup(), window.BBtnClose()};
  QStringList captions;
  for (const QToolButton* b : buttons) captions << b->text();
  EXPECT_EQ(captions, (QStringList{"Communicate", "Maintain", "Help", "Data", "Setup", "Exit"}));
  EXPECT_EQ(window.bbtnComm()->toolTip(), "Send and Save Information ");
  EXPECT_EQ(window.bbtnData()->toolTip(), "Display and Print Polled Reports");
  EXPECT_EQ(window.bbtnMaint()->toolTip(), "Maintain ECR Programs");

  // The hidden shortcuts press the buttons.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Qt delivers a shortcut only within the active window, so activation is forced and checked
  // before any key is sent.
  QApplication::setActiveWindow(&window);
  ASSERT_EQ(QApplication::activeWindow(), &window);
  TRecordingHelp help;
  QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
  // One message in all: Ctrl+D pressed the Data button, while Ctrl+H went to the recorded help and
  // showed nothing here.
  EXPECT_EQ(messages.Texts(), QStringList{NotAvailable("Polled Data")});
  EXPECT_EQ(help.topics, QStringList{"Contents"});
  QTest::keyClick(&window, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(window.isVisible());
}

namespace {

// The Alt letter of a caption ("Co&mmunicate" gives M), none for "&&".
QChar AltLetter(const QString& caption) {
  // Stopping one short of the end means a trailing & has no letter. A doubled one is stepped over
  // as a pair, so "Save && E&xit" gives X.
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption.at(i) != u'&') continue;
    if (caption.at(i + 1) == u'&') {
      ++i;
      continue;
    }
    return caption.at(i + 1).toUpper();
  }
  return {};
}

}  // namespace

TEST_F(MainMenuTest, EveryAltLetterOfTheMainWindowBelongsToOneCommand) {
  TfrmMainMenu window;
  // Menus and buttons go into the same map, because Qt gives a letter owned by two of them to
  // neither without a further key press.
  QMap<QChar, QStringList> owners;
  for (QAction* top : window.menuBar()->actions())
    if (const QChar letter = AltLetter(top->text()); !letter.isNull()) owners[letter] << "menu " + top->text();
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (const QChar letter = AltLetter(button->text()); !letter.isNull())
      owners[letter] << "button " + button->text();
  // The six are M, D, N, S, X and H from the menu bar. With one owner each, this also means that
  // no button claims a letter.
  EXPECT_EQ(owners.size(), 6);
  for (auto it = owners.cbegin(); it != owners.cend(); ++it)
    EXPECT_EQ(it.value().size(), 1) << "Alt+" << it.key().toLatin1() << ": " << it.value().join(", ").toStdString();

  // Alt+S is the Setup menu's: the Setup button does not take the focus.
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::setActiveWindow(&window);
  // The focus starts on another button, so finding it on the Setup button later could only be the
  // work of Alt+S.
  window.bbtnComm()->setFocus();
  QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
  EXPECT_FALSE(window.bbtnSetup()->hasFocus());
  // An open menu takes keyboard and mouse for itself, so it is closed before the test ends. There
  // may be none, hence the check for null.
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(MainMenuTest, EntriesOfLaterReleasesSayTheyAreNotAvailable) {
  TfrmMainMenu window;
  const struct {
    const char* entry;
    const char* function;
  } later[] = {
      {"PolledData1", "Polled Data"}, {"PollingLogs1", "Polling Logs"},
  };
  for (const auto& l : later) {
    messages.Clear();
    window.findChild<QAction*>(QLatin1StringView(l.entry))->trigger();
    EXPECT_EQ(messages.Texts(), QStringList{NotAvailable(QLatin1StringView(l.function))}) << l.entry;
  }
  // The script entries begin with the machine list, the schedule entries with the schedule list.
  for (const char* entry : {"Scripted1", "Scripts1"}) {
    bool machineList = false;
    // Set before the trigger, which blocks while the machine list is open. The handler notes the
    // kind of form and then rejects it, so the command goes no further than its first question.
    WhenModal([&](QWidget* form) {
      machineList = qobject_cast<TfmMachSelct*>(form) != nullptr;
      static_cast<QDialog*>(form)->reject();
    });
    window.findChild<QAction*>(QLatin1StringView(entry))->trigger();
    EXPECT_TRUE(machineList) << entry;
  }
  for (const char* entry : {"Scheduled1", "Schedules3"}) {
    messages.Clear();
    // A choice of -1 cancels the schedule list, so nothing is opened behind it.
    messages.QueueChoice(-1);
    window.findChild<QAction*>(QLatin1StringView(entry))->trigger();
    ASSERT_EQ(messages.Shown().size(), 1u) << entry;
    EXPECT_EQ(messages.Shown()[0].caption, "Schedule List") << entry;
  }
  FinalizeScheduleUnit();
  // Scheduled made sure the queue exists.
  EXPECT_EQ(comm.log, QStringList{"EnsureHistory"});
  comm.log.clear();
  messages.Clear();
  QString setupTitle;
  // Only the title is noted and the menu closed at once; the click further down returns after
  // that.
  WhenModal([&setupTitle](QWidget* modal) {
    setupTitle = modal->windowTitle();
    modal->close();
  });
  window.bbtnSetup()->click();
  EXPECT_EQ(setupTitle, "Setup Menu");
  EXPECT_TRUE(messages.Texts().isEmpty());
  // The activation runs again when the setup menu has closed.
  EXPECT_FALSE(window.FirstActivation());
  // Drops what the activation logged, so that the list compared below holds only the three
  // commands that follow.
  comm.log.clear();

  // What is there goes where it should.
  window.findChild<QAction*>("Prompted1")->trigger();
  window.findChild<QAction*>("SendAllPrograms")->trigger();
  window.findChild<QAction*>("Pending1")->trigger();
  // The order of the log ties each entry to its command, with Pending1 opening the window of the
  // History queue.
  EXPECT_EQ(comm.log, (QStringList{"EnsureHistory", "PromptedPoll", "SendAllPrg", "ShowQueue History"}));
  QString opened;
  bool fileManager = true;
  // The opener is shared by the whole process and this one refers to local variables, so the old
  // one has to be put back before they go out of scope. Its result tells the window whether a file
  // manager started.
  const auto oldOpener = TfrmMainMenu::SetFolderOpener([&](const QString& folder) {
    opened = folder;
    return fileManager;
  });
  window.findChild<QAction*>("OpenDataDirectory1")->trigger();
  EXPECT_EQ(opened, dir.path() + "/Q7_TEC_DATA");
  EXPECT_TRUE(messages.Texts().isEmpty());
  // With no file manager to show it, the folder is named.
  fileManager = false;
  window.findChild<QAction*>("OpenDataDirectory1")->trigger();
  TfrmMainMenu::SetFolderOpener(oldOpener);
  EXPECT_EQ(messages.Texts(), QStringList{"No file manager could be started to show the data folder. The data folder "
                                          "is:\n" + dir.path() + "/Q7_TEC_DATA"});
  // DataDir ends in a slash so that file names can be added to it directly, while the folder
  // handed to the opener above comes without one.
  EXPECT_EQ(window.DataDir(), dir.path() + "/Q7_TEC_DATA/");
}

TEST_F(MainMenuTest, TheDataMenuHasAnEntryPerQueueWithWaitingEventsThatOpensItsWindow) {
  TfrmMainMenu window;
  QMenu* data = window.findChild<QMenu*>("Data1");
  ASSERT_NE(data, nullptr);
  // Finds the queue entries by their object name and reads the name of the queue from the action's
  // data, so the fixed entries of the menu do not count.
  const auto queueEntries = [data] {
    QStringList captions;
    for (QAction* action : data->actions())
      if (action->objectName() == "QueueItem") captions << action->data().toString();
    return captions;
  };
  comm.queues = {"Direct to COM1", "Office Modem"};
  // The signal is sent by hand because the menu is never shown. The entries are rebuilt in answer
  // to it, so a change of comm.queues has no effect until it is sent again.
  emit data->aboutToShow();
  EXPECT_EQ(queueEntries(), (QStringList{"Direct to COM1", "Office Modem"}));
  for (QAction* action : data->actions())
    if (action->data().toString() == "Office Modem") action->trigger();
  EXPECT_EQ(comm.log, QStringList{"ShowQueue Office Modem"});

  // Read again each time the menu opens: a queue run empty has no entry.
  comm.queues = {"Office Modem"};
  emit data->aboutToShow();
  EXPECT_EQ(queueEntries(), QStringList{"Office Modem"});
  comm.queues.clear();
  emit data->aboutToShow();
  // With no queue waiting, the menu must be back to exactly its five fixed entries; a leftover
  // from the earlier rounds would show here.
  QStringList entries;
  Entries(data, "&Data", entries);
  EXPECT_EQ(entries, (QStringList{"&Data > Polled Data", "&Data > Polling Logs", "&Data > Open Data Directory",
                                  "&Data > History", "&Data > Replay Kept Report..."}));
}

TEST_F(MainMenuTest, AnExceptionInAHandlerIsShownAndTheProgramGoesOn) {
  TfrmMainMenu window;
  QPushButton failing("Fail");
  QObject::connect(&failing, &QPushButton::clicked, [] { throw Exception("The disk is full"); });
  failing.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&failing));
  // Through the event loop, as a click the user makes reaches its handler
  // (a synthesised mouse event that unwinds leaves Qt's copy of it behind).
  for (int i = 0; i < 2; ++i) QMetaObject::invokeMethod(&failing, &QPushButton::click, Qt::QueuedConnection);
  // Delivers both queued clicks now, without running an event loop. The second one shows that the
  // first exception did not stop the program from handling further events.
  QCoreApplication::sendPostedEvents(&failing, QEvent::MetaCall);
  EXPECT_EQ(messages.Texts(), (QStringList{"This program has generated an error - The disk is full",
                                           "This program has generated an error - The disk is full"}));
  EXPECT_TRUE(failing.isVisible());
}

TEST_F(MainMenuTest, FirstActivationStartsUpOnceAndEveryActivationBroadcasts) {
  // One event left over from an earlier run, which the start has to fail, as the log below shows.
  comm.pending = {"000007"};
  TBroadcastProbe probe;
  TfrmMainMenu window;
  EXPECT_TRUE(window.FirstActivation());
  // Called directly on a window that is not shown, so activations by the window system cannot
  // disturb the counts: two calls, two broadcasts, but one start-up.
  window.FormActivate();
  window.FormActivate();
  EXPECT_FALSE(window.FirstActivation());
  EXPECT_EQ(comm.log, (QStringList{"EnsureHistory", "FailAllPending"}));
  EXPECT_EQ(shellDialogs.waits, QStringList{"Initializing Variables... Please Wait"});
  EXPECT_NE(MachineFile(), nullptr);
  EXPECT_EQ(probe.received, 2);
}

TEST_F(MainMenuTest, ExitWhileASessionRunsAsksAndEndsTheSessionsFirst) {
  TfrmMainMenu window;
  window.show();
  comm.live = 1;
  // Queued before close(), which asks its question and returns only with the answer. After a No
  // nothing may have been ended, so the log must still be empty.
  messages.QueueAnswer(TMsgButton::No);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(comm.log, QStringList{});
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].text, "A communication session is still running.\nEnd every session and exit?");

  messages.QueueAnswer(TMsgButton::Yes);
  window.BBtnCloseClick();
  EXPECT_EQ(comm.log, QStringList{"EndAllSessions"});
  EXPECT_FALSE(window.isVisible());

  // Nothing running: no question.
  messages.Clear();
  // The same window is shown again. The test does not touch comm.live after the Yes, so the
  // missing question also shows that ending the sessions left none running.
  window.show();
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(messages.Shown().empty());
}

// Exit ends the program: the windows it leaves open would keep it running,
// and a Retry from the history would start a session after Exit's check.
TEST_F(MainMenuTest, ExitClosesEveryWindowOfTheProgramAfterTheSessionsEnded) {
  TfrmMainMenu window;
  window.show();
  TOtherWindow history(comm.log, "History");
  TOtherWindow queue(comm.log, "COM1");
  // Never shown, so it must not be closed either; the final comparison has no entry for it.
  TOtherWindow hidden(comm.log, "hidden");
  history.show();
  queue.show();
  comm.live = 1;
  messages.QueueAnswer(TMsgButton::No);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(history.isVisible());
  EXPECT_TRUE(queue.isVisible());
  EXPECT_EQ(comm.log, QStringList{});

  // The Yes goes to the Exit button this time, not to close(): both ways have to ask the same
  // question.
  messages.QueueAnswer(TMsgButton::Yes);
  window.BBtnCloseClick();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(history.isVisible());
  EXPECT_FALSE(queue.isVisible());
  // The sessions first; the windows in no particular order.
  ASSERT_FALSE(comm.log.isEmpty());
  // Taken off first because its place matters, while the rest is sorted since the order of the
  // windows does not. The assertion above keeps takeFirst from running on an empty list.
  EXPECT_EQ(comm.log.takeFirst(), "EndAllSessions");
  comm.log.sort();
  EXPECT_EQ(comm.log, (QStringList{"closed COM1", "closed History"}));
}

// The data folder, or its machines, missing and not started afresh: the
// start says why and ends, rather than the error escaping the window.
TEST_F(MainMenuTest, AMissingDataFolderOrTableAnsweredNoEndsTheStartWithTheMessage) {
  int terminations = 0;
  // Counts the calls instead of ending the test process. The handler refers to a local variable,
  // so the old one is put back at the end.
  const TTerminateHandler oldTerminate = SetTerminateHandler([&terminations] { ++terminations; });
  const QString folder = QDir(dir.path()).absolutePath() + "/shop";
  const QString shown = QDir::toNativeSeparators(folder);
  const struct {
    const char* what;
    bool machinesOnly;
    QString refused;
  } cases[] = {
      {"the data folder", false,
       "The data folder \"" + shown + "\" of the database alias \"Q7_TEC_DATA\" is missing"},
      {"the machines' table", true, "The table Machine is missing from the data folder \"" + shown + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(folder).removeRecursively();
    // For this case the folder exists and holds a History table with a row, so what is missing is
    // the Machine table alone and not the data folder.
    if (c.machinesOnly) {
      TDatabase db(folder);
      TTableDef def;
      def.name = "History";
      def.AddField("Key", TFieldType::Long);
      CreateTable(db, def);
      TTable table(db, "History");
      table.Open();
      table.AppendRecord({1});
    }
    TDbAliases(AliasFileName()).SetPath(GetAliasName(), folder);
    FinalizeGlobalValues();  // a new run
    messages.Clear();
    comm.log.clear();
    terminations = 0;
    // The No answers the question whether to start afresh; it must wait in the queue because the
    // constructor itself asks it.
    messages.QueueAnswer(TMsgButton::No);
    // Declared outside the macro so that the window made inside it lives on for the checks that
    // follow.
    std::unique_ptr<TfrmMainMenu> window;
    ASSERT_NO_THROW(window = std::make_unique<TfrmMainMenu>());
    EXPECT_EQ(messages.Texts().last(), "Got Error: " + c.refused + ".   Can not find DB.  Program will terminate.");
    EXPECT_EQ(terminations, 1);
    EXPECT_TRUE(window->Terminating());
    // Nothing more is asked or started.
    const size_t told = messages.Shown().size();
    // Activation would otherwise run the start-up. On a window that is terminating it must add no
    // message and no call to comm, and no Program Data folder may appear.
    window->FormActivate();
    EXPECT_EQ(messages.Shown().size(), told);
    EXPECT_EQ(comm.log, QStringList{});
    EXPECT_FALSE(QFileInfo::exists(folder + "/Program Data"));
  }
  // Put back after the last window of the loop is gone, so none of them could reach the real
  // handler.
  SetTerminateHandler(oldTerminate);
}

TEST_F(MainMenuTest, CommunicationsMenuStaysOpenAfterACommandAndClosesOnAltX) {
  TfrmCommMenu menu(effector);
  menu.show();
  EXPECT_EQ(menu.windowTitle(), "Communications Menu");
  const struct {
    const char* button;
    const char* caption;
    const char* queued;
  } buttons[] = {
      {"btnPrompted", "&Prompted", "PromptedPoll"},
      {"btnSaveAPrg", "S&ave a Program", "SaveAPrg"},
      {"BitBtnSavePrgs", "Sa&ve Programs", "SaveSelectedPrgs"},
      {"BitBtnSaveAll", "Save A&ll Programs", "SaveAllPrg"},
      {"btnSndAPrg", "S&end a Program", "SendAPrg"},
      {"BitBtnSendPrgs", "Sen&d Programs", "SendSelectedPrgs"},
      {"BitBtnSendAll", "Send All P&rograms", "SendAllPrg"},
  };
  for (const auto& b : buttons) {
    comm.log.clear();
    QPushButton* button = menu.Button(b.button);
    ASSERT_NE(button, nullptr) << b.button;
    EXPECT_EQ(button->text(), QLatin1StringView(b.caption));
    button->click();
    // Only the last entry is compared, since a command may log other calls before its own.
    EXPECT_EQ(comm.log.last(), QLatin1StringView(b.queued));
    EXPECT_TRUE(menu.isVisible());
  }
  // Script opens the machine list, Schedule the schedule list; both cancelled.
  bool machineList = false;
  // Has to be in place before the click on Script, which does not return while the machine list is
  // open.
  WhenModal([&](QWidget* form) {
    machineList = qobject_cast<TfmMachSelct*>(form) != nullptr;
    static_cast<QDialog*>(form)->reject();
  });
  menu.Button("btnScript")->click();
  EXPECT_TRUE(machineList);
  messages.QueueChoice(-1);
  menu.Button("btnSchedule")->click();
  ASSERT_FALSE(messages.Shown().empty());
  EXPECT_EQ(messages.Shown().back().caption, "Schedule List");
  FinalizeScheduleUnit();

  // The key goes to a button and not to the form, so the form has to notice keys of its children.
  // It reacts when the key is released, and X without Alt must leave it open.
  QTest::keyRelease(menu.Button("btnPrompted"), Qt::Key_X);
  EXPECT_TRUE(menu.isVisible());
  QTest::keyRelease(menu.Button("btnPrompted"), Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(menu.isVisible());
}

// A caption is whole when its text and glyph fit the button they stand on.
static void ExpectWhole(const QAbstractButton* button, bool textBesideIcon) {
  // The & that marks the Alt letter is not drawn, so it is taken out before the text is measured.
  const QString text = QString(button->text()).remove(u'&');
  // An icon beside the text takes up part of the same width and is added to it. With 60 for the
  // text and an iconSize 32 wide, the button needs at least 92; for a glyph that is not beside the
  // text only the 60 count.
  const int needed = button->fontMetrics().horizontalAdvance(text) +
                     (textBesideIcon && !button->icon().isNull() ? button->iconSize().width() : 0);
  EXPECT_LE(needed, button->width()) << text.toStdString();
  // The size hint also covers margins and frame, which the sum above leaves out.
  EXPECT_GE(button->width(), button->sizeHint().width()) << text.toStdString();
}

TEST_F(MainMenuTest, EveryButtonCaptionOfTheMainWindowAndTheCommunicationsMenuIsWhole) {
  TfrmMainMenu window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const QToolButton* b : window.findChildren<QToolButton*>()) ExpectWhole(b, false);
  TfrmCommMenu menu(effector);
  menu.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  const QList<QPushButton*> buttons = menu.findChildren<QPushButton*>();
  // The seven commands that queue something, plus Script and Schedule. A new button changes this
  // number and is then measured by the loop as well.
  EXPECT_EQ(buttons.size(), 9);
  for (const QPushButton* b : buttons) {
    ExpectWhole(b, true);
    EXPECT_GE(b->width(), 100);
    EXPECT_GE(b->height(), 75);
  }
  EXPECT_EQ(menu.Button("btnSaveAPrg")->text(), "S&ave a Program");
}

TEST_F(MainMenuTest, TheStatusLineShowsTheLatestNoticeWholeWithTheCountAndTheHistoryKeepsEvery) {
  // Fixed to a day that the calendar names and that lies within the range of set A, so the result
  // does not depend on the day the test runs.
  TManualClock clock(QDateTime(QDate(2003, 6, 11), QTime(10, 0)));
  TScopedClock useClock(clock);
  // Written before the window and its scheduler exist, so the setting is in place when the files
  // are looked at.
  OpenSettingsSection("CalendarFiles")->WriteBool("Active", true);
  const QString dataDir = DataDirOfAlias();
  SaveCalendarFile(dataDir + kCalendarFileName, {"6/11/2003", "one\x07=A"});
  SaveCalendarFile(dataDir + kAutoSetsFileName, {"A=6/1/2003,6/30/2003,1,-2,a long line that goes on and on"});
  TfrmMainMenu window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Both files are told at one tick: neither notice hides the other.
  window.AutoScheduler()->Tick();
  ASSERT_EQ(window.Notices().size(), 2);
  EXPECT_EQ(window.Notices()[0],
            "calendar.txt, line 2: 'one?' is not a valid integer value. The line is skipped.");
  // The latest notice comes first and whole, and the count follows it. So the first notice, no
  // longer visible, is still announced by the number 2.
  EXPECT_TRUE(window.StatusText().startsWith(window.Notices()[1])) << window.StatusText().toStdString();
  EXPECT_TRUE(window.StatusText().endsWith("(2 notices so far; Data > History keeps them)"));
  EXPECT_FALSE(window.StatusText().contains(QChar(7)));
  // Lets the pending layout work finish first; otherwise the widths measured next could still be
  // those from before the long text.
  QApplication::processEvents();
  EXPECT_TRUE(AllWhole(window));
  // The log also holds other calls to comm, so only the notices are picked out. value(0) gives an
  // empty text on an empty list, and the comparison then fails without a crash.
  QStringList kept = comm.log.filter("RecordNotice");
  EXPECT_EQ(kept.size(), 2);
  EXPECT_EQ(kept.value(0), "RecordNotice : " + window.Notices()[0]);
}

TEST_F(MainMenuTest, CommunicationsSetupWritesHistoryTxtOnOkAndNothingOnCancel) {
  comm.retries = {1, 1, 30};
  TShellFormWindows windows;
  // Returns the windows used before. They are put back at the end because the new ones are a local
  // object.
  TEffectorWindows* oldWindows = TdmEffector::SetWindows(&windows);
  effector.SetupCommPort();
  // A QPointer turns null when the form is deleted, which is how the checks below know that the
  // form has really gone.
  QPointer<TfmCommSetup> form = fmCommSetup();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Communications Setup");
  EXPECT_EQ(form->edtInitRetry()->text(), "1");
  EXPECT_EQ(form->edtTime()->text(), "30");
  // The modem list opens over the form and closes again.
  QString modemTitle;
  WhenModal([&modemTitle](QWidget* modal) {
    modemTitle = modal->windowTitle();
    modal->close();
  });
  form->btnModemSetup()->click();
  EXPECT_EQ(modemTitle, "Modem Setup");
  EXPECT_TRUE(messages.Texts().isEmpty());

  form->edtInitRetry()->setText("3");
  form->edtDefRetry()->setText("2");
  form->edtTime()->setText("45");
  form->btnAccept()->click();
  // The form is deleted later, through an event. No event loop runs here, so that event has to be
  // sent by hand before the pointer can be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form, nullptr);
  QFile file(HistoryTxtPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  file.close();
  // The first three lines are the values typed above; the other three are written along although
  // nobody touched them here.
  EXPECT_EQ(written, QByteArray("3\r\n2\r\n45\r\n100\r\n0\r\n2\r\n"));
  EXPECT_EQ(comm.retries.initRetry, 3);
  EXPECT_EQ(comm.retries.defRetry, 2);
  EXPECT_EQ(comm.retries.waitTime, 45);

  // A new form has to start from the accepted values: the 3 shown can only come from the first
  // round.
  effector.SetupCommPort();
  form = fmCommSetup();
  EXPECT_EQ(form->edtInitRetry()->text(), "3");
  // The 9 must vanish with Cancel, which the unchanged bytes of the file and the 3 still held by
  // comm both prove.
  form->edtInitRetry()->setText("9");
  form->btnCancel()->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form, nullptr);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), written);
  EXPECT_EQ(comm.retries.initRetry, 3);
  TdmEffector::SetWindows(oldWindows);
}

TEST_F(MainMenuTest, AHistoryTxtThatCannotBeWrittenChangesNothingAndTheFormStays) {
  // A folder where the file should be: it cannot be replaced.
  ASSERT_TRUE(QDir().mkpath(HistoryTxtPath()));
  TfmCommSetup form;
  form.show();
  form.edtInitRetry()->setText("3");
  // Called directly, so the exception reaches the test. It must leave before the new values are
  // handed to comm: the retry count is still 1 afterwards, not the 3 in the field.
  EXPECT_THROW(form.btnAcceptClick(), ESafeSaveError);
  EXPECT_EQ(comm.retries.initRetry, 1);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MainMenuTest, ReplayKeptReportSaysWhenThereIsNothingToReplay) {
  TfrmMainMenu window;
  messages.Clear();
  // The test puts no kept answer in the data folder beforehand, so the entry has nothing to offer
  // and must say so.
  window.findChild<QAction*>("ReplayKeptReport1")->trigger();
  EXPECT_EQ(messages.Texts(), QStringList{"There is no kept answer to replay."});
}

// The window carries the query service: where no runtime folder of the
// user's own can be had, the service says on the status line, and in the
// log, where it listens instead.
TEST_F(MainMenuTest, TheQueryServiceTellsOnTheStatusLineWhereItListens) {
  // Both variables are set before the service starts and picks its folder, and the objects live
  // until the test ends.
  const TEnvVariable noRuntime("XDG_RUNTIME_DIR", QString());
  const TestTempDir temp;
  const TEnvVariable tmp("TMPDIR", temp.path());
  // The folder name ends in the effective user id, the same name that the message below has to
  // show. chmod sets the open mode explicitly, because the mode that mkpath gives depends on the
  // umask.
  const QString taken = temp.file(QStringLiteral("tillward-%1").arg(::geteuid()));
  ASSERT_TRUE(QDir().mkpath(taken));
  ::chmod(QFile::encodeName(taken).constData(), 0777);
  // Starts before the window is made, so a line logged during its construction is captured as
  // well.
  const TLogCapture log;
  TfrmMainMenu window;
  window.StartQueryService();
  // Both parts are needed further on, as the socket path of the running service goes into the
  // expected text. The test cannot know that path in advance.
  ASSERT_TRUE(window.QueryServer() && window.QueryServer()->Listening());
  const QString told = "The runtime folder " + taken + " is open to other users. The query service listens on " +
                       window.QueryServer()->SocketPath() + " instead.";
  // The status line is compared as a whole, so no other notice may have replaced it; the log only
  // has to contain the same sentence among its lines.
  EXPECT_EQ(window.statusBar()->currentMessage(), told);
  EXPECT_TRUE(TLogCapture::Lines().contains(told)) << TLogCapture::Lines().join('|').toStdString();
}
