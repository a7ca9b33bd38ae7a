/*
 * Covers the actions a user can schedule for a machine: sending a program, receiving one and
 * polling a report. An action is built for a model or a machine, given a target, written as a
 * stream record and read back, and the tests compare both ends. The current machine id is shared
 * state: creating or choosing an action for a machine sets it, and reading an action back uses it
 * to find the machine whose model takes the target. Dialog answers are queued before the call that
 * asks for them. The last tests check the texts for communication kinds and results.
 */
#include <QBuffer>
#include <QListWidget>
#include <QTest>

#include "CommTestSupport.h"
#include "comm/forms/ActnSelectU.h"
#include "framework/GlobalValues.h"
#include "platform/db/DbAliases.h"

namespace {

class ActnUnitTest : public CommTest {
protected:
  // The model the dialogs choose from; every action made here is freed before it.
  std::unique_ptr<tCommTestLeaf> model = NewComponent<tCommTestLeaf>(nullptr);
};

// Writes the action as one record and reads it back.
std::unique_ptr<tActn> RoundTrip(const tActn& actn) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::ReadWrite);
  TObjectStream stream(std::move(buffer));
  stream.WriteObject(&actn);
  stream.Rewind();
  std::unique_ptr<TObject> read = stream.ReadObject();
  if (read && !read->InheritsFrom(tActn::StaticClass())) return nullptr;
  return std::unique_ptr<tActn>(static_cast<tActn*>(read.release()));
}

QByteArray RecordOf(const TObject* object) {
  auto buffer = std::make_unique<QBuffer>();
  buffer->open(QIODevice::ReadWrite);
  // Kept because the buffer is moved into the stream. The pointer stays valid until the stream is
  // destroyed at the end of the function, after data() has been copied into the result.
  QBuffer* raw = buffer.get();
  TObjectStream stream(std::move(buffer));
  stream.WriteObject(object);
  return raw->data();
}

// Builds a short string as the record holds it: the byte 6, one length byte, then the text. For
// tActnRpt that is 06 08 and eight letters. With a single length byte the text may have at most
// 255 bytes.
QByteArray Str(const QByteArray& text) {
  return QByteArray(1, '\x06') + static_cast<char>(text.size()) + text;
}

TEST_F(ActnUnitTest, TheRecordIsModelNameClassNameAndTheTarget) {
  auto actn = NewActnOf(tActnRpt::StaticClass(), nullptr, model.get());
  const QByteArray head =
      "TPF0" + Str("tActnRpt") + QByteArray::fromHex("0100") + Str("Comm Leaf") + Str("tCommTestLeaf");
  // An action without a target still writes a nested record, the one for a null object, so a
  // reader finds the same layout in both cases.
  EXPECT_EQ(RecordOf(actn.get()), head + "TPF0" + Str("*NilObject*"));
  static_cast<tActnRpt&>(*actn).SetRpt(*model->Rpt(1));
  // Set only to show that it does not change the record compared on the next line.
  actn->FileName = QStringLiteral("not stored");
  // The target is nested whole, with a header of its own, and equals the record of the model's
  // report it was set from.
  EXPECT_EQ(RecordOf(actn.get()), head + RecordOf(model->Rpt(1)));
}

TEST_F(ActnUnitTest, AProgramThatCannotBeWrittenIsStoredAsNoProgram) {
  struct Case {
    const TClass* cls;
    const char* message;
  };
  const Case cases[] = {{tActnPrgSnd::StaticClass(), "Could not write prog (send action)"},
                        {tActnPrgRec::StaticClass(), "Could not write prog (save)"}};
  for (const Case& c : cases) {
    // Each case must see only its own message, since the texts are compared as a complete list.
    messages.Clear();
    auto bad = NewComponent<tCommBadPrg>(nullptr);
    auto actn = NewActnOf(c.cls, nullptr, model.get());
    // The action takes ownership of a program whose writing fails. The failure is shown as a
    // message, and the rest of the record remains readable: class and model name survive while the
    // program comes back null.
    static_cast<tActnPrgBase&>(*actn).AdoptPrg(std::move(bad));
    std::unique_ptr<tActn> read = RoundTrip(*actn);
    EXPECT_EQ(messages.Texts(), QStringList({c.message}));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ClassType(), c.cls);
    EXPECT_EQ(read->ModelName, "Comm Leaf");
    EXPECT_EQ(static_cast<tActnPrgBase&>(*read).Prg(), nullptr);
  }
}

TEST_F(ActnUnitTest, DispTitleIsTheKindAndTheTargetsName) {
  auto send = NewActnOf(tActnPrgSnd::StaticClass(), nullptr, model.get());
  EXPECT_EQ(send->DispTitle(), "PROGRAM SEND");  // no target yet
  static_cast<tActnPrgSnd&>(*send).SetPrg(*model->Prg(1));
  EXPECT_EQ(send->DispTitle(), "PROGRAM SEND - Department");

  auto receive = NewActnOf(tActnPrgRec::StaticClass(), nullptr, model.get());
  static_cast<tActnPrgRec&>(*receive).SetPrg(*model->Prg(1));
  EXPECT_EQ(receive->DispTitle(), "PROGRAM RECEIVE - Department");

  auto report = NewActnOf(tActnRpt::StaticClass(), nullptr, model.get());
  EXPECT_EQ(report->DispTitle(), "REPORT POLL");
  static_cast<tActnRpt&>(*report).SetRpt(*model->Rpt(1));
  EXPECT_EQ(report->DispTitle(), "REPORT POLL - Financial");

  // The base class has no kind of its own, so it gives a fixed text even with a model present.
  EXPECT_EQ(NewActnOf(tActn::StaticClass(), nullptr, model.get())->DispTitle(), "UNDEFINED");
}

TEST_F(ActnUnitTest, TheBaseLeavesChoosingAndOptionsToTheKinds) {
  auto base = NewActnOf(tActn::StaticClass(), nullptr, model.get());
  EXPECT_THROW(base->Select(model.get()), EActnAbstractError);
  EXPECT_THROW(base->HasTarget(), EActnAbstractError);
  EXPECT_THROW(base->EditOptions(), EActnAbstractError);
  // The class is checked when the action is created: a program class is not an action class and is
  // refused.
  EXPECT_THROW(NewActnOf(tEcrPrg::StaticClass(), nullptr, nullptr), EInvalidObjectType);
}

TEST_F(ActnUnitTest, CreateCopiesTheMachineAndMakesItsIdCurrent) {
  auto machine = NewCommMachine(QStringLiteral("Till 4"));
  auto actn = NewActnOf(tActnPrgSnd::StaticClass(), machine.get(), machine->GetEcr());
  ASSERT_NE(actn->Machine(), nullptr);
  // The action holds a copy of the machine, so the two pointers differ while the id is the same.
  EXPECT_NE(actn->Machine(), machine.get());
  EXPECT_EQ(actn->Machine()->MachineId(), "Till 4");
  EXPECT_EQ(ActnCurrentMachineId(), "Till 4");
  EXPECT_EQ(actn->EcrClass, tCommTestLeaf::StaticClass());
  EXPECT_EQ(actn->ModelName, "Comm Leaf");

  // The target goes into the copy's own model, not the machine's it came from.
  auto& send = static_cast<tActnPrgSnd&>(*actn);
  send.SetPrg(*machine->GetEcr()->Prg(1));
  ASSERT_NE(send.Prg(), nullptr);
  EXPECT_NE(send.Prg(), machine->GetEcr()->Prg(1));
  // Setting the target makes a program owned by the copied machine's model. Were it still owned by
  // the original machine, the action would depend on that machine's lifetime.
  EXPECT_EQ(send.Prg()->Owner(), actn->Machine()->GetEcr());
  EXPECT_TRUE(send.HasTarget());

  // Without a model: no class, no name.
  auto bare = NewActnOf(tActnRpt::StaticClass(), nullptr, nullptr);
  EXPECT_EQ(bare->EcrClass, nullptr);
  EXPECT_TRUE(bare->ModelName.isEmpty());
  // Both questions are answered with false when there is no target, where the base class would
  // throw.
  EXPECT_FALSE(bare->HasTarget());
  EXPECT_FALSE(bare->EditOptions());
}

TEST_F(ActnUnitTest, AReportActionReadBackKeepsModelAndOptionsButNotTheRun) {
  auto actn = NewActnOf(tActnRpt::StaticClass(), nullptr, model.get());
  auto& rpt = static_cast<tActnRpt&>(*actn);
  tEcrRpt& own = *model->Rpt(1);
  // The options are set before SetRpt, so the action's target receives them. They cover the first
  // index, a negative value and a number too large for 32 bits, which would come back changed if
  // it were cut short.
  own.SetIntOpt(0, 7);
  own.SetIntOpt(9, -3);
  own.SetInt64Opt(4, 123456789012LL);
  rpt.SetRpt(own);
  actn->AutoReport = 1;
  actn->AutoExport = 1;
  actn->AppendFile = 2;
  actn->FileName = QStringLiteral("export.csv");

  std::unique_ptr<tActn> read = RoundTrip(*actn);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->ClassType(), tActnRpt::StaticClass());
  EXPECT_EQ(read->ModelName, "Comm Leaf");
  EXPECT_EQ(read->EcrClass, tCommTestLeaf::StaticClass());
  const tEcrRpt* back = static_cast<tActnRpt&>(*read).Rpt();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ClassType(), tCommTestRpt::StaticClass());
  EXPECT_EQ(back->GetIntOpt(0), 7);
  EXPECT_EQ(back->GetIntOpt(9), -3);
  EXPECT_EQ(back->GetInt64Opt(4), 123456789012LL);
  // The export settings and file name belong to one run and are not in the record, so the action
  // read back has their initial values.
  EXPECT_EQ(read->AutoReport, 0);
  EXPECT_EQ(read->AutoExport, 0);
  EXPECT_EQ(read->AppendFile, 0);
  EXPECT_TRUE(read->FileName.isEmpty());
  // No current machine id: the copy has no machine, so its target has no model.
  EXPECT_EQ(read->Machine(), nullptr);
  // The report itself is there, as checked above, but HasTarget also needs it to belong to a
  // model.
  EXPECT_FALSE(read->HasTarget());
}

TEST_F(ActnUnitTest, ProgramActionsCloneWithTheirKindAndTarget) {
  for (const TClass* cls : {tActnPrgSnd::StaticClass(), tActnPrgRec::StaticClass()}) {
    auto actn = NewActnOf(cls, nullptr, model.get());
    tEcrPrg& own = *model->Prg(1);
    // A value set on the model's program first, so that the clone can be told from a newly made
    // program with initial options.
    own.SetIntOpt(3, 42);
    static_cast<tActnPrgBase&>(*actn).SetPrg(own);
    std::unique_ptr<tActn> copy = CloneObjectOf(actn.get());
    ASSERT_EQ(copy->ClassType(), cls);
    const tEcrPrg* prg = static_cast<tActnPrgBase&>(*copy).Prg();
    ASSERT_NE(prg, nullptr);
    // The clone has a program object of its own; sharing one would tie the two actions together.
    EXPECT_NE(prg, static_cast<tActnPrgBase&>(*actn).Prg());
    EXPECT_EQ(prg->GetIntOpt(3), 42);
    EXPECT_EQ(copy->DispTitle(), actn->DispTitle());
  }
}

TEST_F(ActnUnitTest, AnUnregisteredModelClassFailsTheRead) {
  auto other = NewComponent<tCommUnregisteredLeaf>(nullptr);
  // The record names the model's class, so a class that was never registered cannot be resolved
  // when the action is read, even though the action has no target.
  auto actn = NewActnOf(tActnRpt::StaticClass(), nullptr, other.get());
  EXPECT_THROW(RoundTrip(*actn), EClassNotRegistered);
}

TEST_F(ActnUnitTest, ChoosingReportPollAndCancellingItsOptionsLeavesNoAction) {
  std::unique_ptr<tActn> action;
  messages.QueueChoice(2);  // "REPORT POLL"
  messages.QueueChoice(0);  // "Financial"
  // This answers the options question. Refusing it drops the action, although kind and report were
  // already chosen.
  messages.QueueAnswer(TMsgButton::No);
  tActn::SelectActn(nullptr, model.get(), action);
  EXPECT_EQ(action, nullptr);
  ASSERT_GE(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].items, QStringList({"PROGRAM SEND", "PROGRAM RECEIVE", "REPORT POLL"}));
}

TEST_F(ActnUnitTest, SelectActnGivesTheChosenActionAndAgainOffersItsKind) {
  std::unique_ptr<tActn> action;
  // Three answers are used in order: the kind, the report, then the options.
  messages.QueueChoice(2);
  messages.QueueChoice(0);
  messages.QueueAnswer(TMsgButton::Yes);
  tActn::SelectActn(nullptr, model.get(), action);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->DispTitle(), "REPORT POLL - Financial");

  // With an action held, its own choice runs; a cancel clears the variable.
  messages.QueueChoice(0);
  messages.QueueAnswer(TMsgButton::Yes);
  tActn::SelectActn(nullptr, model.get(), action);
  ASSERT_NE(action, nullptr);
  messages.QueueChoice(-1);
  tActn::SelectActn(nullptr, model.get(), action);
  EXPECT_EQ(action, nullptr);

  // Cancelling the dialog itself.
  messages.QueueChoice(-1);
  tActn::SelectActn(nullptr, model.get(), action);
  EXPECT_EQ(action, nullptr);
}

TEST_F(ActnUnitTest, SelectActnSetsTheCurrentMachineId) {
  auto machine = NewCommMachine(QStringLiteral("Till 9"));
  std::unique_ptr<tActn> action;
  messages.QueueChoice(-1);
  tActn::SelectActn(machine.get(), machine->GetEcr(), action);
  // The id is set even though the choice was cancelled and no action was made.
  EXPECT_EQ(ActnCurrentMachineId(), "Till 9");
}

TEST_F(ActnUnitTest, TheSelectActionWindowListsTheKindsAndClosesByTheChoice) {
  // Declared outside the block because the window writes the chosen action through a reference,
  // and the action is used after the window is gone.
  std::unique_ptr<tActn> result;
  const std::vector<const TClass*> classes = {tActnPrgSnd::StaticClass(), tActnPrgRec::StaticClass(),
                                              tActnRpt::StaticClass()};
  {
    TfmActnSelect form(model.get(), classes, result);
    EXPECT_EQ(form.windowTitle(), "Select Action");
    ASSERT_EQ(form.lbActn()->count(), 3);
    EXPECT_EQ(form.lbActn()->item(0)->text(), "PROGRAM SEND");
    EXPECT_EQ(form.lbActn()->item(2)->text(), "REPORT POLL");
    messages.QueueChoice(0);  // "Department"
    // Calls the handler directly with row 0, and the queued choice picks the program it asks for.
    form.lbActnClick(0);
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->DispTitle(), "PROGRAM SEND - Department");
  {
    std::unique_ptr<tActn> none;
    TfmActnSelect form(model.get(), classes, none);
    messages.QueueChoice(-1);
    form.lbActnClick(1);
    // Cancelling the target choice closes the window as rejected and leaves the caller's variable
    // null.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(none, nullptr);
  }
}

TEST_F(ActnUnitTest, TheSelectActionWindowStartsOnItsFirstKindAndTakesEnterAndADoubleClick) {
  const std::vector<const TClass*> classes = {tActnPrgSnd::StaticClass(), tActnPrgRec::StaticClass(),
                                              tActnRpt::StaticClass()};
  for (const bool byEnter : {true, false}) {
    // Names the way of choosing in a failure message, since both passes run the same checks.
    SCOPED_TRACE(byEnter ? "Enter" : "double click");
    std::unique_ptr<tActn> result;
    TfmActnSelect form(model.get(), classes, result);
    form.show();
    // Key presses are sent to the list, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QListWidget* list = form.lbActn();
    EXPECT_EQ(list->currentRow(), 0);
    messages.QueueChoice(0);  // "Department"
    // A double click's first click already chooses; the double click alone
    // must choose too.
    if (byEnter)
      QTest::keyClick(list, Qt::Key_Return);
    else
      emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->DispTitle(), "PROGRAM SEND - Department");
  }
}

// Actions read back for a machine of the "Machine" file.
class ActnMachineFileTest : public ActnUnitTest {
protected:
  ActnMachineFileTest() {
    // The alias file is pointed into the test's directory before the machine file is opened, so
    // the databases are looked up there.
    SetAliasFileName(dir.file(QStringLiteral("Aliases.ini")));
    OpenMachineFile();
    stored = NewCommMachine(QStringLiteral("Till 3"));
    // The file is handed a plain pointer; the fixture keeps ownership through its member.
    MachineFile()->SetObject(stored.get());
    MachineFile()->Insert();
  }
  ~ActnMachineFileTest() override {
    // This body runs before the fixture's members are destroyed, so the machine file is shut down
    // while the stored machine still exists. The alias file name is reset last, after the
    // databases are closed.
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    SetAliasFileName(QString());
  }

  std::unique_ptr<tMachine> stored;
};

TEST_F(ActnMachineFileTest, ACopyReadBackTakesTheCurrentMachineAndMovesItsTargetThere) {
  // Made without a machine, so a machine found on a copy can only come from the current id.
  auto actn = NewActnOf(tActnPrgRec::StaticClass(), nullptr, model.get());
  static_cast<tActnPrgRec&>(*actn).SetPrg(*model->Prg(1));
  EXPECT_EQ(actn->Machine(), nullptr);
  SetActnCurrentMachineId(QStringLiteral("Till 3"));
  std::unique_ptr<tActn> copy = CloneObjectOf(actn.get());
  ASSERT_NE(copy->Machine(), nullptr);
  EXPECT_EQ(copy->Machine()->MachineId(), "Till 3");
  const tEcrPrg* prg = static_cast<tActnPrgRec&>(*copy).Prg();
  ASSERT_NE(prg, nullptr);
  // The target's owner is the model of the machine just looked up, not the model it was chosen
  // from, which is what makes HasTarget true.
  EXPECT_EQ(prg->Owner(), copy->Machine()->GetEcr());
  EXPECT_TRUE(copy->HasTarget());

  // An id no machine has: no machine, and the target stays without a model.
  SetActnCurrentMachineId(QStringLiteral("Nobody"));
  std::unique_ptr<tActn> orphan = CloneObjectOf(actn.get());
  EXPECT_EQ(orphan->Machine(), nullptr);
  EXPECT_FALSE(orphan->HasTarget());

  // A listing reads the action's kind and target without its machine.
  SetActnCurrentMachineId(QStringLiteral("Till 3"));
  {
    // While this object lives, copies are made without looking up the machine, even though the
    // current id is valid. The check after the block shows that the lookup resumes when it is
    // destroyed.
    const TActnListingScope listing;
    std::unique_ptr<tActn> listed = CloneObjectOf(actn.get());
    EXPECT_EQ(listed->Machine(), nullptr);
    EXPECT_EQ(listed->DispTitle(), actn->DispTitle());
  }
  EXPECT_NE(CloneObjectOf(actn.get())->Machine(), nullptr);
}

TEST(ActnTexts, CommunicationKindsAndResults) {
  // A kind is its position in this list: 0 is Initializing and 8 is Script, so 9 is the first
  // value without a text.
  const QStringList kinds = {"Initializing",   "Get Single Prog",   "Get Selected Progs",
                             "Get All Progs",  "Send Single Prog",  "Send Selected Progs",
                             "Send All Progs", "Get Single Report", "Script"};
  for (int kind = 0; kind < kinds.size(); ++kind) {
    QString text;
    CommTypeText(kind, text);
    EXPECT_EQ(text, kinds[kind]) << kind;
  }
  struct Case {
    int value;
    const char* text;
  };
  // The values are listed explicitly because 2 has no text, and 6 and 7 share one.
  const Case results[] = {{0, "Initial"},     {1, "Failed"},      {3, "Successful"}, {4, "Done"}, {5, "Cancelled"},
                          {6, "User Cancel"}, {7, "User Cancel"}, {8, "Timeout"},    {9, "Busy"}, {10, "TAPI CLOSED"}};
  for (const Case& c : results) {
    QString text;
    MpMessageText(c.value, text);
    EXPECT_EQ(text, c.text) << c.value;
  }
  // Values without a text leave what was there.
  for (int kind : {9, -1, 100}) {
    // Text is put in beforehand because an empty variable could not show whether an unknown kind
    // leaves it alone or clears it.
    QString text = QStringLiteral("kept");
    CommTypeText(kind, text);
    EXPECT_EQ(text, "kept") << kind;
  }
  for (int value : {2, 11, 255}) {
    QString text;
    MpMessageText(value, text);
    EXPECT_TRUE(text.isEmpty()) << value;
  }
}

}  // namespace
