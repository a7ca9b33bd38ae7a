/*
 * Drives the machine list, the machine editor, the serial device chooser and the printed machine
 * listing as a user would, then checks both what they show and what reaches the stored machine
 * records. Calls that open a modal dialog return only once it closes, so a test hands its action
 * to WhenModal, and queues answers on the fixture's messages object, before it makes the click.
 * The action then works on the open dialog and has to close it. Afterwards the tests read the
 * machine back with GetMachine or StoredIds, so that a change held only in a window does not pass
 * for a stored one.
 */
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "FormsTestSupport.h"
#include "framework/AllPolls.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/ObjPerst.h"
#include "framework/OdbBde.h"
#include "framework/forms/GetCommPortU.h"
#include "framework/forms/MachSlctUnit.h"
#include "framework/forms/MachineMaint.h"
#include "framework/forms/MachineQr.h"
#include "platform/db/Database.h"
#include "platform/db/DbValue.h"
#include "platform/db/TableDef.h"
#include "platform/db/Table.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/forms/ReportPreview.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/ComPorts.h"
#include "support/RecordingHelp.h"
#include "support/ReportFit.h"
#include "support/WholeText.h"
#include "platform/IniFile.h"
#include <QTest>

namespace {

// What a test types into the machine editor; empty entries leave a field as it opened.
struct TEntry {
  QString machineId;
  QString programId;
  QString commPort;
  QString baud;
  QString storeNumber;
};

// Null and empty differ here: {} gives a null QString and leaves the field alone, while "" is
// empty but not null and clears it. The form arrives as a plain QWidget, so the cast also checks
// that the expected editor opened. ASSERT_NE can only return from a void function, and it ends
// Fill alone, not the calling test.
void Fill(QWidget* form, const TEntry& e) {
  auto* editor = qobject_cast<TfmMachineMaint*>(form);
  ASSERT_NE(editor, nullptr);
  if (!e.machineId.isNull()) editor->edMachineId()->setText(e.machineId);
  if (!e.programId.isNull()) editor->edProgramId()->setText(e.programId);
  if (!e.commPort.isNull()) editor->edCommPort()->setText(e.commPort);
  if (!e.baud.isNull()) editor->cbBaudRate()->setCurrentText(e.baud);
  if (!e.storeNumber.isNull()) editor->edStoreNumber()->setText(e.storeNumber);
}

// Types the entry, presses Save, and presses Cancel when the editor is still open.
void SaveOrCancel(const TEntry& e, QStringList* seen = nullptr) {
  // The action runs later, when the editor opens, so the entry is captured by value. The list
  // behind seen is only pointed to and must outlive the click that opens the editor. It receives
  // the id and model as the editor opened, before Fill changes them.
  WhenModal([e, seen](QWidget* form) {
    auto* editor = qobject_cast<TfmMachineMaint*>(form);
    if (seen) *seen << editor->edMachineId()->text() << editor->edModel()->text();
    Fill(form, e);
    editor->btnSave()->click();
    // A refused save leaves the editor open. Without this Cancel the modal call would not return
    // and the test would hang.
    if (editor->isVisible()) editor->btnCancel()->click();
  });
}

// Fixture for the list window. Its helpers fill the machine file and can alter it behind the
// list's back.
class MachineListTest : public FormsTest {
protected:
  // Store numbers follow the order of the ids: Store({"Alpha", "Broken", "Zulu"}) gives Alpha 1,
  // Broken 2 and Zulu 3. Tests use these numbers to tell which record they got back.
  void Store(std::initializer_list<const char*> ids) {
    int store = 1;
    for (const char* id : ids) StoreMachine(*NewMachine(QLatin1StringView(id), store++));
  }
  // Rewrites the stored record of Id as another program would: over a
  // connection of its own.
  static void StoreElsewhere(const QString& id, const QByteArray& record) {
    // The file has to be open first, because the next line takes its folder from the open
    // connection.
    OpenMachineFile();
    // A second database object on the same folder makes the write bypass the connection that the
    // tested windows use, as a separate program's write would.
    TDatabase other(static_cast<TBdeOdbDriver&>(MachineFile()->Database()->Driver()).Connection()->Folder());
    TTable table(other, "Machine");
    table.Open();
    ASSERT_TRUE(table.Locate("MachineId", id));
    table.Edit();
    // Only the Object field is replaced and MachineId stays as it was, so the row can still be
    // found and listed even when the bytes are not a readable record.
    table.FieldByName("Object").SetAsBytes(record);
    table.Post();
  }
  // Gives the bytes that the object stream writes for a machine, in the form StoreElsewhere puts
  // into the Object field.
  static QByteArray RecordOf(const tMachine& machine) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->open(QIODevice::ReadWrite);
    // The stream takes over the buffer with the move below, so a plain pointer is kept to reach
    // the bytes. It is valid only while the stream lives, which is why the data is returned from
    // inside this scope.
    QBuffer* bytes = buffer.get();
    TObjectStream stream(std::move(buffer));
    stream.WriteObject(&machine);
    return bytes->data();
  }
};

}  // namespace

// Covers the whole path of adding: two choosers, the editor, the stored record and the refreshed
// list. The new id has to land between its neighbours and become the highlighted one, not merely
// be appended.
TEST_F(MachineListTest, AddStoresTheNewMachineAndListsItInOrder) {
  Store({"Beta", "delta"});
  TfmMachSelct list(nullptr, true);
  EXPECT_FALSE(list.btnSelect()->isEnabled());
  EXPECT_EQ(list.Highlighted(), "Beta");
  // Both choices have to be queued before the click, in the order the choosers appear. 0 takes the
  // first entry of each.
  messages.QueueChoice(0);  // maker
  messages.QueueChoice(0);  // model
  SaveOrCancel({"Charlie", "Main", "Direct to COM2", "19200", "7"});
  list.btnAddMachineClick();

  EXPECT_EQ(list.MachineIds(), (QStringList{"Beta", "Charlie", "delta"}));
  EXPECT_EQ(list.Highlighted(), "Charlie");
  std::unique_ptr<tMachine> stored = GetMachine("Charlie");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->CommPort(), "Direct to COM2");
  EXPECT_EQ(stored->BaudRate(), 19200);
  EXPECT_EQ(stored->StoreNumber(), 7);
  EXPECT_EQ(stored->ProgramID(), "Main");
  EXPECT_EQ(stored->SwitchType(), "None");
  ASSERT_NE(stored->GetEcr(), nullptr);
  EXPECT_EQ(stored->GetEcr()->ModelName(), "Forms Model");
  // The program id typed in the editor also reaches the model's own programs, not just the
  // machine's ProgramID.
  EXPECT_EQ(stored->GetEcr()->Prg(1)->GetPrgId(), "Main");
}

// Ids are compared without regard to case, so "FRONT" collides with the stored "Front". The editor
// stays open after the refusal, and SaveOrCancel then cancels it.
TEST_F(MachineListTest, AddRefusesAnIdThatDiffersOnlyInCase) {
  Store({"Front"});
  TfmMachSelct list;
  messages.QueueChoice(0);
  messages.QueueChoice(0);
  SaveOrCancel({"FRONT", "Main", "Direct to COM1", "9600", {}});
  list.btnAddMachineClick();
  // Three messages: the maker chooser, the model chooser and the refusal. The refusal is therefore
  // the last one.
  ASSERT_EQ(messages.Shown().size(), 3u);
  EXPECT_EQ(messages.Shown().back().text, "This Machine ID is already being used");
  EXPECT_EQ(messages.Shown().back().kind, TMsgKind::Error);
  EXPECT_EQ(StoredIds(), QStringList{"Front"});
}

TEST_F(MachineListTest, DecliningTheModelEndsAddQuietly) {
  TfmMachSelct list;
  // -1 stands for closing the chooser without a choice. No WhenModal action is set, since Add has
  // to end before an editor opens.
  messages.QueueChoice(-1);
  list.btnAddMachineClick();
  EXPECT_EQ(messages.Shown().size(), 1u);  // the maker chooser only
  EXPECT_TRUE(StoredIds().isEmpty());
  EXPECT_EQ(list.MachineList()->count(), 0);
}

// A duplicate takes over everything but the id, which has to be typed anew. The action tries to
// save without one first, to show that the refusal keeps the editor open for a second attempt.
TEST_F(MachineListTest, DuplicateOpensWithoutIdAndKeepsTheModel) {
  Store({"Front"});
  TfmMachSelct list;
  QStringList seen;
  // First without an id (refused), then with one.
  WhenModal([&seen](QWidget* form) {
    auto* editor = qobject_cast<TfmMachineMaint*>(form);
    seen << editor->edMachineId()->text() << editor->edModel()->text() << editor->edProgramId()->text();
    editor->btnSave()->click();
    // The flag is stored as text, so "1" in the expected list means that the editor was still
    // visible after the refused save.
    seen << QString::number(editor->isVisible());
    editor->edMachineId()->setText("Back");
    editor->btnSave()->click();
  });
  list.btnDupClick();
  EXPECT_EQ(seen, (QStringList{"", "Forms Model", "ShopFront", "1"}));
  EXPECT_EQ(messages.Texts(), QStringList{"Please enter a Machine ID"});
  EXPECT_EQ(list.MachineIds(), (QStringList{"Back", "Front"}));
  std::unique_ptr<tMachine> copy = GetMachine("Back");
  ASSERT_NE(copy, nullptr);
  // 1 is the number Store gave to "Front", so the copy carried it over. The two programs of the
  // model came along as well.
  EXPECT_EQ(copy->StoreNumber(), 1);
  EXPECT_EQ(copy->GetEcr()->PrgCount(), 2);
}

// Three edits of one row, each building on the state the last one left: a refused change of case,
// a save under the same id, and a real rename.
TEST_F(MachineListTest, EditRenamesInPlaceButNotToTheOwnIdInAnotherCase) {
  Store({"Alpha", "Front", "Zulu"});
  TfmMachSelct list;
  // Row 1 is "Front", with a neighbour on each side, so a renamed machine that moved to either end
  // would be noticed.
  list.MachineList()->setCurrentRow(1);
  // The own id in another case is taken by the machine itself.
  SaveOrCancel({"front", {}, {}, {}, {}});
  list.btnEditClick();
  EXPECT_EQ(messages.Texts(), QStringList{"This Machine ID is already being used"});
  // Unchanged, it saves.
  messages.Clear();
  // Only the store number is typed and the id field keeps "Front". An unchanged id must not count
  // as a duplicate of itself.
  SaveOrCancel({{}, {}, {}, {}, "42"});
  list.btnEditClick();
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_EQ(GetMachine("Front")->StoreNumber(), 42);
  // A new id replaces the old at the same place.
  SaveOrCancel({"Middle", {}, {}, {}, {}});
  list.btnEditClick();
  EXPECT_EQ(list.MachineIds(), (QStringList{"Alpha", "Middle", "Zulu"}));
  EXPECT_EQ(StoredIds(), (QStringList{"Alpha", "Middle", "Zulu"}));
  // The 42 from the edit before has to survive the rename, and the old id must no longer lead to a
  // record.
  EXPECT_EQ(GetMachine("Middle")->StoreNumber(), 42);
  EXPECT_EQ(GetMachine("Front"), nullptr);
}

// Asks twice about the same machine. Cancel has to leave the file as it was, and only Ok removes
// the record.
TEST_F(MachineListTest, DeleteAsksAndRemovesOnlyThatMachine) {
  Store({"Alpha", "Front"});
  // Reading the machine beforehand matters for the last check: GetMachine has to return null after
  // the delete even though it handed out this machine earlier.
  ASSERT_NE(GetMachine("Front"), nullptr);  // now cached
  TfmMachSelct list;
  list.MachineList()->setCurrentRow(1);
  messages.QueueAnswer(TMsgButton::Cancel);
  list.btnDeleteMachineClick();
  EXPECT_EQ(StoredIds(), (QStringList{"Alpha", "Front"}));
  messages.QueueAnswer(TMsgButton::Ok);
  list.btnDeleteMachineClick();
  ASSERT_EQ(messages.Shown().size(), 2u);
  EXPECT_EQ(messages.Shown()[1].text, "Deleting this machine will also delete its events from every schedule");
  EXPECT_EQ(messages.Shown()[1].kind, TMsgKind::Warning);
  EXPECT_EQ(messages.Shown()[1].buttons, TMsgButton::Ok | TMsgButton::Cancel);
  EXPECT_EQ(StoredIds(), QStringList{"Alpha"});
  EXPECT_EQ(list.MachineIds(), QStringList{"Alpha"});
  EXPECT_EQ(GetMachine("Front"), nullptr);
}

// The list shows ids without needing a readable record, so one damaged machine does not hide the
// others. The damage comes up only when the machine is opened, by Edit as well as by Select.
TEST_F(MachineListTest, ADamagedMachineIsListedAndOpeningItOffersToDeleteIt) {
  Store({"Alpha", "Broken", "Zulu"});
  StoreElsewhere("Broken", "not a record");
  TfmMachSelct list;
  EXPECT_EQ(list.MachineIds(), (QStringList{"Alpha", "Broken", "Zulu"}));
  list.MachineList()->setCurrentRow(1);
  const QString offer = QStringLiteral(
      "The stored record of the machine \"Broken\" is damaged and cannot be read (Invalid stream format).\n\n"
      "Delete the machine \"Broken\"?");
  // No keeps the record, so that the same offer can be made again through Select below.
  messages.QueueAnswer(TMsgButton::No);
  list.btnEditClick();
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].text, offer);
  EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);
  EXPECT_EQ(messages.Shown()[0].buttons, TMsgButton::Yes | TMsgButton::No);
  EXPECT_EQ(StoredIds(), (QStringList{"Alpha", "Broken", "Zulu"}));
  messages.QueueAnswer(TMsgButton::Yes);
  list.btnSelectClick();
  EXPECT_EQ(messages.Texts(), (QStringList{offer, offer}));
  // Deleting the damaged machine is not a selection: the list must not close as accepted with
  // nothing to hand over.
  EXPECT_EQ(list.result(), QDialog::Rejected);
  EXPECT_EQ(list.MachineIds(), (QStringList{"Alpha", "Zulu"}));
  EXPECT_EQ(StoredIds(), (QStringList{"Alpha", "Zulu"}));
  // Zulu was stored third and so has store number 3. Reading it back shows that the delete took
  // the right row and left its neighbour readable.
  EXPECT_EQ(GetMachine("Zulu")->StoreNumber(), 3);
}

// The order is the point: the editor has already read store 1 when the other connection writes 55,
// and only then is 77 saved. The save has to notice that the record is no longer the one it read,
// and 55 stays.
TEST_F(MachineListTest, AnEditDoesNotUndoWhatAnotherProgramSavedMeanwhile) {
  Store({"Front"});
  TfmMachSelct list;
  list.MachineList()->setCurrentRow(0);
  WhenModal([](QWidget* form) {
    // The other program's window saves store 55 while this one is open.
    StoreElsewhere("Front", RecordOf(*NewMachine("Front", 55)));
    Fill(form, {{}, {}, {}, {}, "77"});
    qobject_cast<TfmMachineMaint*>(form)->btnSave()->click();
  });
  list.btnEditClick();
  EXPECT_EQ(messages.Texts(), QStringList{"The machine \"Front\" was changed by another program after it was read "
                                          "here. Your changes were not stored, so the other program's are kept; open "
                                          "the machine again to see them."});
  EXPECT_EQ(GetMachine("Front")->StoreNumber(), 55);
}

// Covers the ways out of the list: Select, Select followed by Cancel, and a double click through
// SelectMachine.
TEST_F(MachineListTest, SelectHandsOverACopyAndCancelNone) {
  Store({"Alpha", "Front"});
  {
    TfmMachSelct list;
    list.MachineList()->setCurrentRow(1);
    list.btnSelectClick();
    EXPECT_EQ(list.result(), QDialog::Accepted);
    // TakeChosen passes ownership to the caller, so the machine can be used after the list is
    // gone.
    std::unique_ptr<tMachine> chosen = list.TakeChosen();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->MachineId(), "Front");
  }
  TfmMachSelct list;
  list.btnSelectClick();
  // Cancel after Select also has to drop the machine that was already chosen, otherwise a caller
  // could take it from a cancelled dialog.
  list.btnCancelClick();
  EXPECT_EQ(list.Chosen(), nullptr);
  // Through the unit's function and the seam: a double click selects.
  WhenModal([](QWidget* form) {
    auto* shown = qobject_cast<TfmMachSelct*>(form);
    shown->MachineList()->setCurrentRow(0);
    // The signal is emitted directly, so the test needs no mouse position. The handler has to
    // close the list, as nothing else here does.
    emit shown->MachineList()->itemDoubleClicked(shown->MachineList()->item(0));
  });
  std::unique_ptr<tMachine> picked = SelectMachine(false);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->MachineId(), "Alpha");
}

// --- the editor on its own ---

class MachineEditorTest : public FormsTest {};

// Calls SaveClick on an editor that is never shown, so no WhenModal is needed. QDialog starts with
// the result Rejected, which is why a refused save is recognised by the result staying so.
TEST_F(MachineEditorTest, NewMachineChecksInOrder) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetEcr(NewComponent<tFormsModel>(nullptr));
  TfmMachineMaint editor(*machine, true, {});
  for (QLineEdit* e : {editor.edMachineNumber(), editor.edStoreNumber(), editor.edSwitchNumber(), editor.edCurrency()})
    EXPECT_EQ(e->text(), "0");
  // -1 means that no baud rate is selected. A new machine gets no silent default, and the last of
  // the checks below depends on that.
  EXPECT_EQ(editor.cbBaudRate()->currentIndex(), -1);
  EXPECT_EQ(editor.cbSwitchType()->currentText(), "None");
  EXPECT_EQ(editor.edManufacturer()->text(), "Forms Maker");
  EXPECT_EQ(editor.edRomVersion()->text(), "R2");
  EXPECT_TRUE(editor.edProgramId()->toolTip().contains("Edit ECR")) << editor.edProgramId()->toolTip().toStdString();

  // The steps build on one another: a field filled in one step keeps its text in the next, so each
  // step gets exactly one check further. Reordering the steps, or the checks in the editor,
  // changes which message appears.
  struct TStep {
    TEntry entry;
    const char* message;
  };
  const TStep steps[] = {
      {{"", {}, {}, {}, {}}, "Please enter a Machine ID"},
      {{"Till 1", {}, {}, {}, {}},
       "Please enter a Program ID\n\nType it in the Program ID field under ECR Information: any short text (for "
       "example the machine's id) that the machine's programs are kept under."},
      {{{}, "Main", {}, {}, {}}, "Please enter a Comm Port"},
      {{{}, {}, "Direct to COM1", {}, {}}, "Please enter a Baud Rate"},
  };
  for (const TStep& s : steps) {
    messages.Clear();
    Fill(&editor, s.entry);
    editor.SaveClick();
    EXPECT_EQ(messages.Texts(), QStringList{QLatin1StringView(s.message)});
    EXPECT_EQ(messages.Shown().back().kind, TMsgKind::Warning);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
  }
  // Although the id field has held "Till 1" since the second step, the machine is still empty:
  // fields are copied over only once every check has passed.
  EXPECT_TRUE(machine->MachineId().isEmpty());
  messages.Clear();
  Fill(&editor, {{}, {}, {}, "2400", {}});
  editor.SaveClick();
  EXPECT_TRUE(messages.Texts().isEmpty());
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(machine->MachineId(), "Till 1");
  EXPECT_EQ(machine->BaudRate(), 2400);
}

// Each date in the history comes from a different place: the last save and send from the model's
// programs, the last poll from the AllPolls table. Every source also holds older values, so that
// picking the wrong one shows.
TEST_F(MachineEditorTest, TimeZoneIsSavedAndStoredAndTheLastTransfersShowWhatTheMachineHolds) {
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  tEcr& model = *machine->GetEcr();
  const QDateTime saved(QDate(2026, 3, 4), QTime(9, 15, 30));
  const QDateTime sent(QDate(2026, 5, 6), QTime(17, 1, 2));
  const QDateTime polled(QDate(2026, 12, 1), QTime(8, 0, 59));
  // Program 1 was saved on 22 February 2026 and program 2 on 4 March. The editor has to show the
  // later one, although it is not on the first program.
  model.Prg(1)->SetLastSvd(EcrClock::FromQt(saved.addDays(-10)));
  model.Prg(2)->SetLastSvd(EcrClock::FromQt(saved));
  model.Prg(1)->SetLastSnt(EcrClock::FromQt(sent));
  // The last poll is the machine's latest row in AllPolls, whatever the
  // reports themselves last noted.
  model.Rpt(1)->SetLastRead(EcrClock::FromQt(polled.addDays(-300)));
  {
    TDatabase& db = EcrDatabase(GetAliasName());
    // The table is created from the program's own definition, with its name replaced by the file
    // name constant, before rows are inserted.
    TTableDef def = AllPollsEngineDef();
    def.name = QString::fromLatin1(kAllPollsFile);
    EnsureTable(db, def);
    const QString insert = QStringLiteral("INSERT INTO \"AllPolls\" (\"Poll Id\", \"Machine Id\", \"Poll Date\") VALUES (?, ?, ?)");
    int id = 0;
    // The right row is neither the first nor the last inserted for Front, so the date has to
    // decide, not the order or the Poll Id. The row of "Other" is five days later still and would
    // win if the machine id were ignored.
    for (const auto& [machineId, when] : {std::pair{"Front", polled.addDays(-1)}, std::pair{"Front", polled},
                                          std::pair{"Other", polled.addDays(5)}, std::pair{"Front", polled.addDays(-20)}})
      db.Exec(insert, {++id, QString::fromLatin1(machineId), DbValue::TimestampText(when)}, "poll");
  }
  machine->SetTimeZone("UTC+1");
  StoreMachine(*machine);
  std::unique_ptr<tMachine> stored = GetMachine("Front");
  ASSERT_NE(stored, nullptr);
  {
    // The editor works directly on the stored object, so the time zone saved below is in that
    // object after this block. It reaches the file only with RewriteMachine.
    TfmMachineMaint editor(*stored, false, {"Front"});
    EXPECT_EQ(editor.edTimeZone()->text(), "UTC+1");
    const struct {
      TfmMachineMaint::THistoryRow row;
      QDateTime shown;
    } rows[] = {{TfmMachineMaint::LastPoll, polled}, {TfmMachineMaint::LastSave, saved}, {TfmMachineMaint::LastSend, sent}};
    for (const auto& r : rows) {
      EXPECT_EQ(editor.HistoryDate(r.row)->date(), r.shown.date()) << r.row;
      // Compared as text down to the second, so fractions of a second play no part.
      EXPECT_EQ(editor.HistoryTime(r.row)->time().toString("hh:mm:ss"), r.shown.time().toString("hh:mm:ss")) << r.row;
      EXPECT_TRUE(editor.HistoryDate(r.row)->isReadOnly());
    }
    editor.edTimeZone()->setText("UTC-5");
    editor.SaveClick();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
  }
  EXPECT_EQ(stored->TimeZone(), "UTC-5");
  // The second argument is the id the record is stored under. It is the same here, as only the
  // time zone changed.
  ASSERT_TRUE(RewriteMachine(*stored, "Front"));
  EXPECT_EQ(GetMachine("Front")->TimeZone(), "UTC-5");

  // Nothing transferred yet: the dates say so.
  std::unique_ptr<tMachine> fresh = NewMachine("Back");
  TfmMachineMaint editor(*fresh, false, {"Back"});
  EXPECT_EQ(editor.HistoryDate(TfmMachineMaint::LastPoll)->text(), "Never");
  // The time field stays blank beside "Never". The text is trimmed because an empty display may
  // still hold spaces.
  EXPECT_EQ(editor.HistoryTime(TfmMachineMaint::LastPoll)->text().trimmed(), "");
}

// Builds an old record by writing a current one and editing its bytes, then reads it back. The
// machine has to load in full, with only the time zone empty.
TEST_F(MachineEditorTest, AMachineRecordOfTheFirstVersionIsReadWithoutATimeZone) {
  std::unique_ptr<tMachine> machine = NewMachine("Old", 7);
  // An odd text that appears nowhere else in the record, so its bytes can be found and cut out
  // below.
  machine->SetTimeZone("TZMARK");
  QByteArray record;
  {
    // The buffer writes straight into record. The inner scope ends the stream before the bytes are
    // changed, so nothing writes to them afterwards.
    auto buffer = std::make_unique<QBuffer>(&record);
    buffer->open(QIODevice::WriteOnly);
    TObjectStream stream(std::move(buffer));
    stream.WriteObject(machine.get());
  }
  // The same record as the first version wrote it: no time zone, version 1.
  const QByteArray name = QByteArray("\x06\x08tMachine", 10);
  // The class name is looked up with its length byte in front: 8 for the letters of tMachine. The
  // version follows directly after the name, so it is at + 10.
  const qsizetype at = record.indexOf(name);
  ASSERT_GE(at, 0);
  // Stops the test if the current version is no longer 2. After a new version, patching this byte
  // and removing the time zone alone would no longer give a record of version 1.
  ASSERT_EQ(record.mid(at + name.size(), 2), QByteArray("\x02\x00", 2));
  record[at + name.size()] = '\x01';
  // Again a length byte, here 6 for TZMARK, followed by the text. The whole entry has to go: any
  // byte left over would shift everything read after it.
  const QByteArray zone = QByteArray("\x06\x06TZMARK", 8);
  ASSERT_EQ(record.count(zone), 1);
  record.remove(record.indexOf(zone), zone.size());

  auto buffer = std::make_unique<QBuffer>(&record);
  buffer->open(QIODevice::ReadOnly);
  TObjectStream stream(std::move(buffer));
  std::unique_ptr<TObject> object = stream.ReadObject();
  // The stream returns a general object, which stays owned by the unique_ptr. The cast only gives
  // a view of it and fails if another class was read.
  auto* read = dynamic_cast<tMachine*>(object.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->MachineId(), "Old");
  EXPECT_EQ(read->StoreNumber(), 7);
  EXPECT_TRUE(read->TimeZone().isEmpty());
  ASSERT_NE(read->GetEcr(), nullptr);
  EXPECT_EQ(read->GetEcr()->PrgCount(), 2);
}

TEST_F(MachineEditorTest, ButtonsOfLaterVersionsAreDisabledAndSayWhy) {
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  TfmMachineMaint editor(*machine, false, {"Front"});
  // A disabled button has to explain itself in its tooltip. The second loop makes sure that the
  // buttons which do work were not disabled along with these.
  for (QPushButton* b : {editor.btnViewResultsLog(), editor.btnDetailLog()}) {
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(b->toolTip().contains("later version")) << b->toolTip().toStdString();
  }
  for (QPushButton* b : {editor.btnSave(), editor.btnCancel(), editor.btnEditEcr(), editor.btnPrint(), editor.btnHelp()})
    EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
}

// The list's Help and the editor's Help open their topics.
TEST_F(MachineEditorTest, HelpOpensTheTopicsOfTheListAndTheEditor) {
  // Has to exist before the clicks, since it collects the topics they open. Take returns them in
  // click order, the editor's first.
  TRecordingHelp help;
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  TfmMachineMaint editor(*machine, false, {"Front"});
  QTest::mouseClick(editor.btnHelp(), Qt::LeftButton);
  TfmMachSelct list;
  QTest::mouseClick(list.btnHelp(), Qt::LeftButton);
  EXPECT_EQ(help.Take(), (QStringList{"Setup__Machine_Maintenance", "Setup__Machines"}));
}

// Everything is checked before anything is written: the new id is valid by itself, yet it must not
// reach the machine when the store number beside it is refused.
TEST_F(MachineEditorTest, NotAWholeNumberStopsTheSaveAndChangesNothing) {
  std::unique_ptr<tMachine> machine = NewMachine("Front", 5);
  TfmMachineMaint editor(*machine, false, {"Front"});
  editor.edMachineId()->setText("Renamed");
  editor.edStoreNumber()->setText("12a");
  editor.SaveClick();
  EXPECT_EQ(messages.Texts(), QStringList{"'12a' is not a valid integer value for \"Store Number\""});
  EXPECT_EQ(machine->MachineId(), "Front");
  EXPECT_EQ(machine->StoreNumber(), 5);
  EXPECT_EQ(editor.result(), QDialog::Rejected);
}

// Typing a program id changes the model's programs at once, before any save, so Cancel has to undo
// it. Program 2 first gets an id of its own, to show that each program gets back its own id and
// not one shared by both.
TEST_F(MachineEditorTest, CancelGivesTheProgramsTheirIdsBack) {
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  machine->GetEcr()->Prg(2)->SetPrgId("Own");
  TfmMachineMaint editor(*machine, false, {"Front"});
  // setText raises the same textChanged signal as typing does, which is enough to pass the id on
  // to the programs.
  editor.edProgramId()->setText("Typed");
  EXPECT_EQ(machine->GetEcr()->Prg(1)->GetPrgId(), "Typed");
  EXPECT_EQ(machine->GetEcr()->Prg(2)->GetPrgId(), "Typed");
  editor.CancelClick();
  EXPECT_EQ(machine->GetEcr()->Prg(1)->GetPrgId(), "Default");
  EXPECT_EQ(machine->GetEcr()->Prg(2)->GetPrgId(), "Own");
  EXPECT_EQ(machine->ProgramID(), "ShopFront");
}

// A stored value that the editor does not offer cannot be shown. The switch type falls back to
// "None" and is saved that way, while the unknown baud rate 1234 leaves the box without a
// selection.
TEST_F(MachineEditorTest, UnknownSwitchTypeOpensAndSavesAsNone) {
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  machine->SetSwitchType("16 Port");
  machine->SetBaudRate(1234);
  TfmMachineMaint editor(*machine, false, {"Front"});
  EXPECT_EQ(editor.cbSwitchType()->currentText(), "None");
  EXPECT_EQ(editor.cbBaudRate()->currentIndex(), -1);
  // A rate has to be chosen here, as a save without one is refused.
  editor.cbBaudRate()->setCurrentText("57600");
  editor.SaveClick();
  EXPECT_EQ(machine->SwitchType(), "None");
  EXPECT_EQ(machine->BaudRate(), 57600);
}

// The number field accepts these values as whole numbers, so the range needs a check of its own.
// 256 is the first value too large and -1 the first too small.
TEST_F(MachineEditorTest, CurrencyOutsideAByteIsRefusedNamingTheField) {
  for (const char* refused : {"256", "300", "-1"}) {
    messages.Clear();
    std::unique_ptr<tMachine> machine = NewMachine("Front", 5);
    machine->SetCurrency(2);
    TfmMachineMaint editor(*machine, false, {"Front"});
    // A valid change beside the refused one. It has to be left out too, so the store number is
    // still 5 at the end.
    editor.edStoreNumber()->setText("9");
    editor.edCurrency()->setText(QLatin1StringView(refused));
    editor.SaveClick();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Currency Decimal Places must be a number from 0 to 255; "
                                                           "'%1' is outside that range.")
                                                .arg(QLatin1StringView(refused))});
    EXPECT_EQ(editor.result(), QDialog::Rejected) << refused;
    EXPECT_EQ(machine->Currency(), 2) << refused;
    EXPECT_EQ(machine->StoreNumber(), 5) << refused;
  }
}

// Shows the form in which text fields reach the machine. 255 is the highest currency value
// accepted.
TEST_F(MachineEditorTest, CurrencyTakesAByteAndMaskedFieldsTheirDigits) {
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  TfmMachineMaint editor(*machine, false, {"Front"});
  editor.edCurrency()->setText("255");
  editor.edZip()->setText("02134");
  editor.edPhone()->setText("5551234567");
  editor.SaveClick();
  EXPECT_EQ(machine->Currency(), 255);
  // The zip code is kept as a number, so the leading zero of 02134 is lost.
  EXPECT_EQ(machine->Zip(), 2134);
  EXPECT_EQ(machine->Phone(), "(555)123-4567");
  // A phone field left empty has to give an empty text, not the brackets and dash of its mask.
  EXPECT_EQ(machine->Fax(), "");
}

// The dialog for program ids has to work with the id now typed in the editor, even though it has
// not been saved yet.
TEST_F(MachineEditorTest, EditEcrOpensTheProgramIdsWithTheTypedDefault) {
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  TfmMachineMaint editor(*machine, false, {"Front"});
  editor.edProgramId()->setText("Typed");
  QString shownDefault;
  WhenModal([&shownDefault](QWidget* form) {
    // Found by its object name, so renaming the button breaks the test.
    auto* reset = form->findChild<QPushButton*>("btnSetPrgId");
    reset->click();
    shownDefault = form->windowTitle();
    form->close();
  });
  // Typing had already set this program to "Typed". It is changed to "Other" so that the reset in
  // the dialog has something to put right.
  machine->GetEcr()->Prg(1)->SetPrgId("Other");
  editor.EditEcrClick();
  EXPECT_EQ(shownDefault, "Edit Ecr - Program ID's");
  EXPECT_EQ(machine->GetEcr()->Prg(1)->GetPrgId(), "Typed");
}

// --- the device chooser ---

class DeviceChooserTest : public FormsTest {
protected:
  // Replaces the list of serial ports with a fixed one, so the tests do not depend on the devices
  // of the computer they run on. The source is shared by all choosers, so the earlier one is kept
  // and put back in the destructor. That also matters because the lambda uses this fixture, which
  // is gone after the test.
  DeviceChooserTest() {
    m_oldSource = TfmGetCommPort::SetComPortsSource([this] {
      return TComPorts({"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"}, dir.path() + "/none.ini");
    });
  }
  ~DeviceChooserTest() override { TfmGetCommPort::SetComPortsSource(m_oldSource); }
  TfmGetCommPort::TComPortsSource m_oldSource;
};

// One chooser is opened twice. The first time it starts on COM3; the second time it starts on the
// port picked before, and Cancel leaves the caller's text alone.
TEST_F(DeviceChooserTest, StartsOnPortThreeAndWritesTheChoiceBack) {
  TfmGetCommPort chooser;
  // A starting text that is no device, so the later check proves that PickDevice wrote to it.
  QString device = "unchanged";
  QStringList offered;
  QString preselected;
  WhenModal([&](QWidget* form) {
    auto* dialog = qobject_cast<TfrmDeviceSelect*>(form);
    for (int i = 0; i < dialog->lbDevices()->count(); ++i) offered << dialog->lbDevices()->item(i)->text();
    preselected = dialog->DeviceName();
    dialog->SelectDevice("Direct to COM1");
    dialog->btnOk()->click();
  });
  EXPECT_TRUE(chooser.PickDevice(device));
  EXPECT_EQ(offered, (QStringList{"Direct to COM1   /dev/ttyS0", "Direct to COM2   /dev/ttyUSB0",
                                  "Direct to COM3   /dev/ttyUSB1"}));
  EXPECT_EQ(preselected, "Direct to COM3");
  EXPECT_EQ(device, "Direct to COM1");
  EXPECT_EQ(chooser.ApdComPort().ComNumber(), 1);
  EXPECT_FALSE(chooser.TapiMode());

  WhenModal([&](QWidget* form) {
    auto* dialog = qobject_cast<TfrmDeviceSelect*>(form);
    preselected = dialog->DeviceName();
    dialog->btnCancel()->click();
  });
  EXPECT_FALSE(chooser.PickDevice(device));
  EXPECT_EQ(preselected, "Direct to COM1");
  EXPECT_EQ(device, "Direct to COM1");
}

// The serial devices of the computer are offered with what they are; a
// configured one that is not plugged in is marked; the choice of a device
// whose number the settings do not keep is kept there.
TEST_F(DeviceChooserTest, OffersTheDevicesWithWhatTheyAreAndKeepsTheChosenOneOnItsNumber) {
  const QString ini = dir.path() + "/serial.ini";
  {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; the shop's own line\r\n[COM Ports]\r\nCOM5=/dev/ttyUSB7\r\n");
  }
  // Takes the place of the fixture's source for this test. The destructor still restores the one
  // from before the fixture. The third argument describes a device by its path, and only ttyUSB0
  // has a description here.
  TfmGetCommPort::SetComPortsSource([ini] {
    return TComPorts({"/dev/ttyS0", "/dev/ttyUSB0"}, ini, {{"/dev/ttyUSB0", "FT232R USB UART, FTDI"}});
  });
  struct TCase {
    const char* chosen;
    QString kept;  // the settings' line of its number afterwards
  };
  // COM2 is numbered from the devices found and has no line in the settings yet, so choosing it
  // adds one. COM5 already has its line, which must stay the same. Both cases use the same file,
  // so the second runs with COM2 already added.
  const TCase cases[] = {{"Direct to COM2", "/dev/ttyUSB0"}, {"Direct to COM5", "/dev/ttyUSB7"}};
  for (const TCase& c : cases) {
    TfmGetCommPort chooser;
    QString device;
    QStringList offered;
    WhenModal([&](QWidget* form) {
      auto* dialog = qobject_cast<TfrmDeviceSelect*>(form);
      for (int i = 0; i < dialog->lbDevices()->count(); ++i) offered << dialog->lbDevices()->item(i)->text();
      EXPECT_TRUE(AllWhole(*dialog));
      dialog->SelectDevice(QLatin1StringView(c.chosen));
      // Return in the list has to accept the choice just as the OK button does.
      QTest::keyClick(dialog->lbDevices(), Qt::Key_Return);
    });
    ASSERT_TRUE(chooser.PickDevice(device));
    EXPECT_EQ(device, QLatin1StringView(c.chosen));
    EXPECT_EQ(offered, (QStringList{"Direct to COM1   /dev/ttyS0", "Direct to COM2   /dev/ttyUSB0  FT232R USB UART, FTDI",
                                    "Direct to COM5   /dev/ttyUSB7  (not present now)"}));
    const int number = TComPorts::ComNumberOf(device);
    // The file is read again through a new object, so the check sees what was written to disk.
    EXPECT_EQ(TIniFile(ini).ReadString("COM Ports", QStringLiteral("COM%1").arg(number), QString()), c.kept);
  }
  // Only the chosen number's line was added; the rest stays as written.
  const TIniFile kept(ini);
  // The new line comes after the existing one, hence COM5 before COM2.
  EXPECT_EQ(kept.ReadSection("COM Ports"), (QStringList{"COM5", "COM2"}));
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("; the shop's own line\r\n"));
}

// The field is read-only, so a user can fill it only through this chooser. Setting its text from
// code still works, which is what Fill relies on.
TEST_F(DeviceChooserTest, ClickOnCommPortFillsTheField) {
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  TfmMachineMaint editor(*machine, false, {"Front"});
  WhenModal([](QWidget* form) {
    auto* dialog = qobject_cast<TfrmDeviceSelect*>(form);
    dialog->SelectDevice("Direct to COM2");
    dialog->btnOk()->click();
  });
  editor.CommPortClick();
  EXPECT_EQ(editor.edCommPort()->text(), "Direct to COM2");
  EXPECT_TRUE(editor.edCommPort()->isReadOnly());
}

// --- the listing ---

class MachineListingTest : public FormsTest {};

// Prepares the report without a window and checks the page, its bands and its texts. "Gone" was
// never stored, so it has to be left out without an error: two detail bands for three ids.
TEST_F(MachineListingTest, ListsEveryMachineOnLandscapeLetter) {
  std::unique_ptr<tMachine> a = NewMachine("Front", 3);
  a->SetSwitchType("4 Port");
  a->SetSwitchNumber(2);
  StoreMachine(*a);
  StoreMachine(*NewMachine("Back", 4));
  TQrMachine listing({"Back", "Front", "Gone"});
  // A fixed print time keeps the page the same on every run.
  listing.Report().SetPrintDateTime(QDateTime(QDate(2024, 3, 7), QTime(13, 5)));
  TReportDocument doc = listing.Prepare();
  EXPECT_EQ(doc.setup.Orientation(), TPageOrientation::Landscape);
  EXPECT_EQ(doc.setup.Paper(), QPageSize::Letter);
  ASSERT_EQ(doc.PageCount(), 1);
  const QStringList texts = doc.Texts();
  // Here each heading has to equal a whole text of the page, so the space at the end of "ROM "
  // counts. The check on the joined text further down accepts a match anywhere.
  for (const char* heading : {"Machine Listing", "Id", "Store", "Machine", "ROM ", "Prog Id", "Mfg.", "Model", "Port",
                              "Baud", "Switch Type", "Switch"})
    EXPECT_TRUE(texts.contains(QLatin1StringView(heading))) << heading;
  EXPECT_EQ(doc.BandNames(0), (QStringList{"TitleBand1", "ColumnHeaderBand1", "DetailBand1", "DetailBand1"}));
  const QString text = DocumentText(doc);
  for (const char* line : {"Back", "ShopBack", "Front", "ShopFront", "Forms Maker", "Forms Model", "R2", "4 Port",
                           "Direct to COM1", "9600"})
    EXPECT_TRUE(text.contains(QLatin1StringView(line))) << line;
  EXPECT_FALSE(text.contains("Gone"));

  // The PDF carries the same lines.
  const QString pdf = dir.path() + "/listing.pdf";
  ExportPdf(doc, pdf);
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", pdf, "-"});
  // The PDF is checked only when pdftotext can be started and ends without error within ten
  // seconds. On a computer without it the test still passes, on the checks above alone.
  if (pdftotext.waitForFinished(10000) && pdftotext.exitCode() == 0) {
    const QString fromPdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(fromPdf.contains("Machine Listing"));
    EXPECT_TRUE(fromPdf.contains("ShopFront"));
    EXPECT_TRUE(fromPdf.contains("ShopBack"));
  }
}

// Fills the columns with the widest letter and with long numbers to find texts that overlap or run
// out of their space. The ordinary machine beside it supplies the model and ROM names that the
// wide one lacks.
TEST_F(MachineListingTest, TheListingFitsItsPageWithLongValues) {
  std::unique_ptr<tMachine> wide = NewMachine("WWWWWWWWWWWWWWWWWWWWWWWW", 9999);
  wide->SetMachineNumber(9999);
  wide->SetProgramID("WWWWWWWWWWWWWWWWWWWW");
  wide->SetCommPort("Direct to COM50");
  wide->SetBaudRate(115200);
  wide->SetSwitchType("16 Port");
  wide->SetSwitchNumber(16);
  // The maker alone names no model or ROM: the longest names a line can show.
  wide->SetEcr(NewComponent<tFormsMaker>(nullptr));
  StoreMachine(*wide);
  std::unique_ptr<tMachine> plain = NewMachine("SHOP1", 3);
  plain->SetProgramID("SHOP1");
  StoreMachine(*plain);
  TQrMachine listing({"SHOP1", "WWWWWWWWWWWWWWWWWWWWWWWW"});
  listing.Report().SetPrintDateTime(QDateTime(QDate(2026, 12, 17), QTime(22, 35, 28)));
  const TReportDocument doc = listing.Prepare();
  const QStringList problems = ReportFitProblems(doc);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  for (const char* whole : {"SHOP1", "Forms Maker", "Forms Model", "R2", "ROM UNDEFINED", "Model Undefined",
                            "Direct to COM50", "115200", "16 Port",
                            "9999"})
    EXPECT_TRUE(doc.Texts().contains(QLatin1StringView(whole))) << whole;
  // Only the id of 24 W and the program id of 20 W may be cut, and both begin with these 20
  // letters. A shortened text in any other column fails here.
  for (const QString& cut : CutTexts(doc)) EXPECT_TRUE(cut.startsWith("WWWWWWWWWWWWWWWWWWWW")) << cut.toStdString();
}

// No WhenModal action is set, so a preview that did open a window would leave the test waiting.
TEST_F(MachineListingTest, EmptyListPrintsNothing) {
  TQrMachine listing({});
  EXPECT_TRUE(listing.Prepare().IsEmpty());
  listing.Preview();  // returns at once: no window for an empty list
}

// The listing button opens a modal preview. The caption is read before closing, since the window
// cannot be counted on after the click returns.
TEST_F(MachineListingTest, PrintListingPreviewsUntilClosed) {
  StoreMachine(*NewMachine("Front"));
  TfmMachSelct list;
  QString caption;
  WhenModal([&caption](QWidget* form) {
    auto* preview = qobject_cast<TfrmReportPreview*>(form);
    ASSERT_NE(preview, nullptr);
    caption = preview->PageCaption();
    preview->close();
  });
  list.btnListingClick();
  EXPECT_EQ(caption, "Page 1 of 1");
  EXPECT_TRUE(messages.Shown().empty());
}
