/*
 * Tests the message interface as callers reach it, through CurrentMessages. With the scripted
 * version a test queues answers first, the prompts use them up, and the record of what was shown
 * is checked afterwards. A prompt without a fitting answer is reported to the failure handler and
 * answered as if cancelled. The remaining tests cover the fallback used when nothing is installed
 * and the rule that picks the cancelling button.
 */
#include <gtest/gtest.h>

#include "platform/Messages.h"

namespace {

using TPrompt = TShownMessage::TPrompt;

// A scripted interface whose surprises fail the test, unless the test wants
// to look at them itself.
struct MessagesTest : ::testing::Test {
  ScriptedMessages messages;
  QStringList failures;
  void SetUp() override {
    // Failures are collected here instead of failing the test at once, so a test can provoke them
    // and count them.
    messages.SetFailureHandler([this](const QString& f) { failures.append(f); });
  }
};

TEST_F(MessagesTest, RecordsEveryTextInOrderAndReturnsTheQueuedAnswers) {
  messages.QueueAnswer(TMsgButton::Yes);
  messages.QueueAnswer(TMsgButton::Cancel);
  messages.QueueChoice(2);
  messages.QueueText("Weekly");
  messages.QueueTextCancel();

  // The script was installed by its own construction, so no further setup is needed to reach it
  // here.
  TMessages& m = CurrentMessages();
  // A plain notice takes nothing from the queue, so the Yes is still there for the Confirm that
  // follows.
  m.Information("Successful", "Poll");
  EXPECT_TRUE(m.Confirm("Are you sure you want to Import from file?"));
  m.Warning("Schedule ID required");
  EXPECT_EQ(m.ConfirmCancel("Save changes?", "Programs"), TMsgButton::Cancel);
  EXPECT_EQ(m.Choose("Select Action", "Report:", {"Financial", "PLU", "Financial"}), 2);
  QString name = "Daily";
  EXPECT_TRUE(m.AskText("ColCount", "Number of cols:", name));
  EXPECT_EQ(name, "Weekly");
  EXPECT_FALSE(m.AskText("ColCount", "Number of cols:", name));
  // Cancelling leaves the variable as it was, here with the text from the prompt before.
  EXPECT_EQ(name, "Weekly");
  m.Error("User Abort");

  // The texts hold the prompt's own line, not the title: Choose adds "Report:", not "Select
  // Action".
  EXPECT_EQ(messages.Texts(),
            QStringList({"Successful", "Are you sure you want to Import from file?", "Schedule ID required",
                         "Save changes?", "Report:", "Number of cols:", "Number of cols:", "User Abort"}));
  const auto& shown = messages.Shown();
  // Asserted, because the checks below index up to 7.
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[0].kind, TMsgKind::Information);
  EXPECT_EQ(shown[0].caption, "Poll");
  EXPECT_EQ(shown[1].prompt, TPrompt::Ask);
  EXPECT_EQ(shown[1].kind, TMsgKind::Confirmation);
  EXPECT_EQ(shown[1].buttons, TMsgButton::Yes | TMsgButton::No);
  EXPECT_EQ(shown[1].answer, TMsgButton::Yes);
  EXPECT_EQ(shown[2].kind, TMsgKind::Warning);
  EXPECT_EQ(shown[3].caption, "Programs");
  EXPECT_EQ(shown[4].items, QStringList({"Financial", "PLU", "Financial"}));
  EXPECT_EQ(shown[4].choice, 2);
  EXPECT_EQ(shown[5].answerText, "Weekly");
  EXPECT_EQ(shown[7].kind, TMsgKind::Error);
  for (const auto& s : shown) EXPECT_FALSE(s.unexpected) << s.text.toStdString();
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
  EXPECT_EQ(messages.QueuedAnswers(), 0u);
}

TEST_F(MessagesTest, APromptWithoutAFittingAnswerFailsAndIsAnsweredWithCancel) {
  TMessages& m = CurrentMessages();
  EXPECT_FALSE(m.Confirm("Delete?"));
  EXPECT_EQ(m.ConfirmCancel("Save?"), TMsgButton::Cancel);
  EXPECT_EQ(m.Ask(TMsgKind::Confirmation, "Please insert disk 2", TMsgButton::Ok | TMsgButton::Cancel),
            TMsgButton::Cancel);
  EXPECT_EQ(m.Choose("Select", "Machine:", {"A", "B"}), -1);
  QString value = "kept";
  EXPECT_FALSE(m.AskText("Name", "Name:", value));
  EXPECT_EQ(value, "kept");
  // Five prompts with nothing queued give one failure each.
  EXPECT_EQ(failures.size(), 5);

  // An answer of the wrong kind stays queued for the prompt it was meant for.
  failures.clear();
  messages.QueueAnswer(TMsgButton::Yes);
  // A button is no answer to a list, so this prompt fails and the Yes is left for the Confirm
  // below.
  EXPECT_EQ(m.Choose("Select", "Machine:", {"A", "B"}), -1);
  EXPECT_TRUE(m.Confirm("Replace?"));
  EXPECT_EQ(failures.size(), 1);

  // An answer the question does not offer, or a choice past the list.
  failures.clear();
  // Confirm offers only Yes and No, and two items allow only the choices 0 and 1.
  messages.QueueAnswer(TMsgButton::YesToAll);
  messages.QueueChoice(2);
  EXPECT_FALSE(m.Confirm("Replace?"));
  EXPECT_EQ(m.Choose("Select", "Machine:", {"A", "B"}), -1);
  EXPECT_EQ(failures.size(), 2);
  int unexpected = 0;
  for (const auto& s : messages.Shown()) unexpected += s.unexpected;
  // Five, one and two unexpected prompts from the three parts make 8. Clearing the fixture's list
  // does not touch the record kept by messages itself.
  EXPECT_EQ(unexpected, 8);
  EXPECT_EQ(messages.Failures().size(), 8);
}

TEST(ScriptedMessages, AnswersLeftOverAreReportedAndTheOldMessagesComeBack) {
  QStringList failures;
  TMessages* before = &CurrentMessages();
  {
    ScriptedMessages messages;
    messages.SetFailureHandler([&](const QString& f) { failures.append(f); });
    EXPECT_EQ(&CurrentMessages(), &messages);
    // These two are never used, so the end of this block has to report them.
    messages.QueueAnswer(TMsgButton::No);
    messages.QueueChoice(1);
  }
  // One report covers all leftovers, whatever their kind.
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains("No, choice 1")) << failures[0].toStdString();
  EXPECT_EQ(&CurrentMessages(), before);
}

TEST(HeadlessMessages, AnswerCancelWithoutCrashing) {
  // With nothing installed, CurrentMessages must still give a usable object. The previous one is
  // kept and put back at the end because it is shared by the whole process.
  TMessages* previous = SetCurrentMessages(nullptr);
  TMessages& m = CurrentMessages();
  m.Error("Got Error: x.   Can not find DB.  Program will terminate.");
  EXPECT_FALSE(m.Confirm("Delete?"));
  EXPECT_EQ(m.ConfirmCancel("Save?"), TMsgButton::Cancel);
  EXPECT_EQ(m.Choose("Select", "Machine:", {"A"}), -1);
  QString value = "v";
  EXPECT_FALSE(m.AskText("Name", "Name:", value));
  EXPECT_EQ(value, "v");
  SetCurrentMessages(previous);
}

TEST(CancelAnswer, PrefersCancelThenNoThenAbortThenIgnoreThenOk) {
  // The case without No, Cancel, Abort, Ignore or Ok falls back to the button that is offered,
  // Yes. An empty set gives None.
  const struct {
    TMsgButtons offered;
    TMsgButton cancel;
  } kCases[] = {
      {TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel, TMsgButton::Cancel},
      {TMsgButton::Yes | TMsgButton::No | TMsgButton::YesToAll, TMsgButton::No},
      {TMsgButton::Abort | TMsgButton::Retry | TMsgButton::Ignore, TMsgButton::Abort},
      {TMsgButton::Retry | TMsgButton::Ignore, TMsgButton::Ignore},
      {TMsgButton::Ok, TMsgButton::Ok},
      {TMsgButton::Yes | TMsgButton::YesToAll, TMsgButton::Yes},
      {TMsgButtons(), TMsgButton::None},
  };
  for (const auto& c : kCases) EXPECT_EQ(CancelAnswer(c.offered), c.cancel) << ButtonName(c.cancel).toStdString();
}

}  // namespace
