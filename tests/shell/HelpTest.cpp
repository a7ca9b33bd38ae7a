// The suite's help: every Help of the shell's forms opens its topic, every
// topic has a page whose links lead to pages, and the help window shows a
// topic's page and can be reached from a form that waits for the user.
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "ShellTestSupport.h"
#include "platform/Help.h"
#include "platform/forms/HelpWindow.h"
#include "shell/ScheduleUnit.h"
#include "shell/forms/AutoSchedBrowserFm.h"
#include "shell/forms/AutoScheduleFm.h"
#include "shell/forms/CalendarFm.h"
#include "shell/forms/MainMenuFm.h"
#include "shell/forms/SchedEventMaintU.h"
#include "shell/forms/ScheduleMaintU.h"
#include "shell/forms/ScheduletSelctU.h"
#include "support/ModalDriver.h"
#include "support/RecordingHelp.h"

namespace {

class HelpTest : public ShellTest {
protected:
  HelpTest() { RegisterScheduleUnit(); }
  ~HelpTest() override { FinalizeScheduleUnit(); }

  static void Click(QWidget* form, const char* button) {
    auto* b = form->findChild<QAbstractButton*>(QLatin1StringView(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  TRecordingHelp help;
};

TEST_F(HelpTest, EveryHelpOfTheShellsFormsOpensItsTopic) {
  TfrmMainMenu window;
  Click(&window, "bbtnHelp");
  window.findChild<QAction*>("Contents1")->trigger();
  EXPECT_EQ(help.Take(), (QStringList{"Contents", "Contents"}));

  TfmSchedSelct list(nullptr, 0);
  Click(&list, "btnHelp");
  std::unique_ptr<tSchedule> schedule = NewComponent<tSchedule>(nullptr);
  TfmScheduleMaint editor(nullptr, *schedule, {});
  Click(&editor, "btnHelp");
  auto event = NewComponent<tSchEvent>(nullptr);
  TfmSchedEventMaint eventEditor(nullptr, *event);
  Click(&eventEditor, "btnHelp");
  EXPECT_EQ(help.Take(), QStringList(3, "Communicate__Schedule"));

  TfrmCalendar calendar;
  calendar.Begin({}, {"Alpha"}, {}, {});
  Click(&calendar, "btnHelp");
  Click(&calendar, "btnColorHelp");
  QStringList setLines;
  TfrmAutoSchedule set(setLines);
  Click(&set, "btnHelp");
  TAutoBrowser browser(setLines, set);
  Click(&browser, "btnHelp");
  EXPECT_EQ(help.Take(), (QStringList{"setup__calendar_index", "setup__cal_func_show_browser",
                                      "setup__cal_func_auto_sched_set", "setup__cal_func_auto_sched_set"}));
}

// Every topic a form opens has a page in the suite's words with a title of
// its own, and every link of a page leads to a topic that has one.
TEST(HelpPages, EveryTopicHasAPageAndEveryLinkLeadsToOne) {
  static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
  for (const QString& topic : HelpTopics()) {
    SCOPED_TRACE(topic.toStdString());
    const QString page = HelpPage(topic);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_NE(HelpPageTitle(topic), topic);
    for (auto it = link.globalMatch(page); it.hasNext();) {
      const QString target = it.next().captured(1);
      ASSERT_TRUE(target.endsWith(".html")) << target.toStdString();
      EXPECT_TRUE(HelpTopics().contains(target.chopped(5))) << target.toStdString();
    }
  }
  EXPECT_TRUE(HelpPage("No_Such_Topic").isEmpty());
  EXPECT_TRUE(HelpPage("../Contents").isEmpty());
}

// The help window opens at the topic asked for and follows a link to
// another; an unknown topic gives the contents. Asked from a dialog that
// waits for the user, it is a window of that dialog's, so the user can reach it.
TEST_F(HelpTest, TheWindowShowsTheTopicAskedForAndFollowsItsLinks) {
  THelpWindowHelp windows;
  TScopedHelp install(windows);
  ShowHelpTopic("Communicate__Schedule");
  THelpWindow* window = windows.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->CurrentTopic(), "Communicate__Schedule");
  EXPECT_EQ(window->windowTitle(), "Tillward Help - Schedules");
  EXPECT_TRUE(window->txtPage()->toPlainText().contains("Run Schedule As"));
  EXPECT_EQ(window->lstTopics()->currentItem()->text(), "Schedules");
  EXPECT_EQ(window->lstTopics()->count(), HelpTopics().size());

  QTest::mouseClick(window->btnContents(), Qt::LeftButton);
  EXPECT_EQ(window->CurrentTopic(), "Contents");
  window->txtPage()->setSource(QUrl("Setup__Exports.html"));
  EXPECT_EQ(window->CurrentTopic(), "Setup__Exports");
  EXPECT_TRUE(window->btnBack()->isEnabled());
  QTest::mouseClick(window->btnBack(), Qt::LeftButton);
  EXPECT_EQ(window->CurrentTopic(), "Contents");
  ShowHelpTopic("No_Such_Topic");
  EXPECT_EQ(window->CurrentTopic(), "Contents");

  bool asked = false;
  WhenModalOf<TfmSchedSelct>([&](TfmSchedSelct* list) {
    asked = true;
    QTest::mouseClick(list->findChild<QPushButton*>("btnHelp"), Qt::LeftButton);
    EXPECT_EQ(windows.Window(), window);
    EXPECT_EQ(window->parentWidget(), list);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentTopic(), "Communicate__Schedule");
    list->reject();
  });
  TfmSchedSelct list(nullptr, 1);
  list.exec();
  EXPECT_TRUE(asked);
}

// With no window, the page's words come as a message.
TEST_F(HelpTest, WithoutAWindowThePagesWordsComeAsAMessage) {
  SetCurrentHelp(nullptr);
  ShowHelpTopic("Setup__Exports");
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].caption, "The Inventory Export");
  EXPECT_TRUE(messages.Shown()[0].text.startsWith("The Inventory Export\nSetup > Exports hands the PLU sales"))
      << messages.Shown()[0].text.toStdString();
}

}  // namespace
