// The script list, the script editor and the script listing, offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "SessionTestSupport.h"
#include "comm/ScrptUnit.h"
#include "comm/forms/ScriptQr.h"
#include "comm/forms/ScrptMaintU.h"
#include "comm/forms/ScrptSelctU.h"
#include "platform/report/ReportOutput.h"
#include "support/RecordingHelp.h"

namespace {

// The editor as a test answers it: it names the script and gives it one action.
class TAnsweringScrptWindows : public TScrptWindows {
public:
  QStringList ids;  // the names given, one per opening; none left: Cancel
  // Returning true stands for accepting the editor. Each opening uses up one name from the front
  // of ids, so a caller that reopens the editor after a refused name gets the next one, or Cancel
  // when none is left.
  bool MaintainScrpt(tScrpt& script, const tMachine& machine) override {
    if (ids.isEmpty()) return false;
    script.ScrptID = ids.takeFirst();
    // Only an empty script is given an action. A script being renamed or duplicated keeps those it
    // came with, so their count shows what the list itself carried over.
    if (script.ActionCount() == 0) {
      tEcr* model = machine.GetEcr();
      std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), &machine, model);
      static_cast<tActnRpt&>(*action).SetRpt(*model->Rpt(1));
      script.AddAction(std::move(action));
    }
    return true;
  }
};

class ScriptFormsTest : public SessionTest {
protected:
  ScriptFormsTest() {
    RegisterScrptUnit();
    AddMachine("M1");
    machine = GetMachine("M1");
    SetScrptWindows(&windows);
  }
  // Undoes the constructor while the members still exist: the hooks go first, since they point
  // into this fixture, then the machine, and the script unit last.
  ~ScriptFormsTest() override {
    SetScrptWindows(nullptr);
    SetActnSelectDialog({});
    machine.reset();
    FinalizeScrptUnit();
  }

  std::unique_ptr<tActn> ReadOf(int report) {
    tEcr* model = machine->GetEcr();
    std::unique_ptr<tActn> action = NewActnOf(tActnRpt::StaticClass(), machine.get(), model);
    static_cast<tActnRpt&>(*action).SetRpt(*model->Rpt(report));
    return action;
  }
  // SetPrg belongs to tActnPrgBase, which the send and receive actions share, hence the cast to
  // the base and not to tActnPrgSnd.
  std::unique_ptr<tActn> SendOf(int program) {
    tEcr* model = machine->GetEcr();
    std::unique_ptr<tActn> action = NewActnOf(tActnPrgSnd::StaticClass(), machine.get(), model);
    static_cast<tActnPrgBase&>(*action).SetPrg(*model->Prg(program));
    return action;
  }
  // Alternates reads and sends, starting with a read: three actions give read, send, read, so
  // neighbouring entries differ and a change of order shows. The script is not stored; a test that
  // needs it on file passes it to InsertScrpt.
  std::unique_ptr<tScrpt> ScriptOf(const QString& id, int actions) {
    std::unique_ptr<tScrpt> script = tScrpt::New(nullptr, machine->GetEcr());
    script->ScrptID = id;
    for (int i = 0; i < actions; ++i) script->AddAction(i % 2 ? SendOf(1) : ReadOf(1));
    return script;
  }

  std::unique_ptr<tMachine> machine;
  TAnsweringScrptWindows windows;
};

TEST_F(ScriptFormsTest, TheListAddsRenamesDuplicatesAndDeletesScripts) {
  TfmScrptSelct list(nullptr, *machine, machine->GetEcr(), false);
  EXPECT_TRUE(list.ScriptIds().isEmpty());
  windows.ids = {"Night"};
  list.btnAddScrptClick();
  EXPECT_EQ(list.ScriptIds(), QStringList{"Night"});
  // Loaded from storage: the list has saved the new script itself, not merely shown it.
  ASSERT_TRUE(LoadScrptFor("Night", "M1"));
  // A second script of the same id goes back to the editor, which is then cancelled.
  windows.ids = {"Night"};
  list.btnAddScrptClick();
  EXPECT_EQ(messages.Texts().last(), "Script ID Already In Use, Please Use A Different ID");
  EXPECT_EQ(list.ScriptIds(), QStringList{"Night"});
  // Rename.
  list.ScrptList()->setCurrentRow(0);
  // One name is enough here, as "Evening" is free and the editor is not opened again.
  windows.ids = {"Evening"};
  list.btnEditClick();
  EXPECT_EQ(list.ScriptIds(), QStringList{"Evening"});
  // The old id must be gone, otherwise the rename would have left a second script behind.
  EXPECT_FALSE(LoadScrptFor("Night", "M1"));
  // The edit leaves no row highlighted, which is why each following step sets the current row
  // again.
  EXPECT_TRUE(list.Highlighted().isEmpty());
  // Duplicate under a new id.
  list.ScrptList()->setCurrentRow(0);
  windows.ids = {"Copy"};
  list.btnDupClick();
  EXPECT_EQ(list.ScriptIds(), (QStringList{"Copy", "Evening"}));
  EXPECT_EQ(LoadScrptFor("Copy", "M1")->ActionCount(), 1);
  // Delete asks first: its text says what becomes of the schedules.
  list.ScrptList()->setCurrentRow(1);
  // The answer is queued before the click, because the question is asked inside it.
  messages.QueueAnswer(TMsgButton::Ok);
  list.btnDeleteScrptClick();
  EXPECT_EQ(messages.Texts().last(), "Deleting this script will also delete its events from every schedule");
  EXPECT_EQ(list.ScriptIds(), QStringList{"Copy"});
  EXPECT_FALSE(LoadScrptFor("Evening", "M1"));
  // Select hands a copy back.
  list.ScrptList()->setCurrentRow(0);
  list.btnSelectClick();
  // The caller takes ownership of the chosen script.
  std::unique_ptr<tScrpt> chosen = list.TakeChosen();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->ScrptID, "Copy");
}

TEST_F(ScriptFormsTest, ADamagedScriptIsListedNamedAndOfferedForDeletion) {
  InsertScrpt(*ScriptOf("Good", 1));
  std::unique_ptr<tScrpt> bad = ScriptOf("Bad", 1);
  // Storing the base class where the machine's own model class belongs is what makes the list
  // treat this script as damaged.
  bad->EcrClass = tEcr::StaticClass();
  InsertScrpt(*bad);
  TfmScrptSelct list(nullptr, *machine, machine->GetEcr(), true);
  // The button is off in maintenance mode, yet its handler still runs for a double click, so the
  // test calls the handler directly.
  EXPECT_FALSE(list.btnSelect()->isEnabled());
  EXPECT_EQ(list.ScriptIds(), (QStringList{"Bad", "Good"}));
  // Nothing has been clicked yet: the message naming the damaged script comes from opening the
  // list.
  EXPECT_TRUE(messages.Texts().last().contains("Bad")) << messages.Texts().last().toStdString();
  // In maintenance mode Select (a double click) edits; the damaged script can only go.
  list.ScrptList()->setCurrentRow(0);
  messages.QueueAnswer(TMsgButton::Yes);
  list.btnSelectClick();
  EXPECT_TRUE(messages.Texts().last().contains("Delete the script \"Bad\"?"));
  EXPECT_EQ(list.ScriptIds(), QStringList{"Good"});
  QStringList ids, damaged;
  // Reads the stored scripts afresh, to show that the deletion reached the file and not just the
  // list on screen.
  GetScrptList(ids, nullptr, &damaged);
  EXPECT_EQ(ids, QStringList{"Good"});
}

TEST_F(ScriptFormsTest, TheEditorChecksItsIdAndActionsAndKeepsTheirOrder) {
  InsertScrpt(*ScriptOf("Other", 1));
  std::unique_ptr<tScrpt> script = tScrpt::New(nullptr, machine->GetEcr());
  {
    // The editor works on *script by reference, so this block ends it before script is replaced
    // below.
    TfrmScrptMaint editor(nullptr, *script, *machine);
    EXPECT_TRUE(editor.edEcrType()->isReadOnly());
    EXPECT_EQ(editor.edEcrType()->text(), machine->GetEcr()->MfgName() + ", " + machine->GetEcr()->ModelName() +
                                              ", " + machine->GetEcr()->RomName());
    editor.btnAcptClick();
    EXPECT_TRUE(messages.Texts().last().startsWith("This script contains no actions."));
    // A refused accept leaves the dialog's result at 0, so the editor has not been closed as
    // accepted.
    EXPECT_EQ(editor.result(), 0);
  }
  script = ScriptOf("Mine", 3);
  TfrmScrptMaint editor(nullptr, *script, *machine);
  const QStringList start = editor.Entries();
  ASSERT_EQ(start.size(), 3);
  editor.edScrptId()->setText("");
  editor.btnAcptClick();
  EXPECT_EQ(messages.Texts().last(), "Script ID required");
  editor.edScrptId()->setText("Other");
  editor.btnAcptClick();
  EXPECT_EQ(messages.Texts().last(), "This Script Id is already in use.");
  EXPECT_EQ(editor.result(), 0);

  // Two additions after the second entry come third and fourth, the later first.
  editor.lbActns()->setCurrentRow(1);
  // Answers the dialog for the first addition with a receive of the model's first program. The
  // further additions of the same click are answered from the queued choices below.
  SetActnSelectDialog([this](tEcr* model, const std::vector<const TClass*>&, std::unique_ptr<tActn>& result) {
    result = NewActnOf(tActnPrgRec::StaticClass(), machine.get(), model);
    static_cast<tActnPrgBase&>(*result).SetPrg(*model->Prg(1));
    return true;
  });
  messages.QueueChoice(0);   // the second addition: the first program of the list
  messages.QueueChoice(-1);  // then Cancel
  editor.btnAddClick();
  const QStringList added = editor.Entries();
  // Three entries plus the one from the dialog and the one from the queue; the Cancel adds
  // nothing.
  ASSERT_EQ(added.size(), 5);
  EXPECT_EQ(added[0], start[0]);
  EXPECT_EQ(added[1], start[1]);
  EXPECT_TRUE(added[2].startsWith("PROGRAM RECEIVE")) << added[2].toStdString();
  EXPECT_TRUE(added[3].startsWith("PROGRAM RECEIVE")) << added[3].toStdString();
  // The former third entry has moved to the end, so the additions were inserted and nothing was
  // overwritten.
  EXPECT_EQ(added[4], start[2]);
  // The selection stays on the entry the additions were placed after.
  EXPECT_EQ(editor.lbActns()->currentRow(), 1);
  // The arrows: the first entry goes no higher, the last no lower.
  editor.lbActns()->setCurrentRow(0);
  // The argument true moves the entry up and false moves it down.
  editor.UpDown1Click(true);
  EXPECT_EQ(editor.Entries(), added);
  editor.UpDown1Click(false);
  EXPECT_EQ(editor.Entries()[1], added[0]);
  // The selection follows the moved entry, so pressing the arrow again would carry on with the
  // same one.
  EXPECT_EQ(editor.lbActns()->currentRow(), 1);
  editor.lbActns()->setCurrentRow(4);
  editor.UpDown1Click(false);
  EXPECT_EQ(editor.Entries()[4], added[4]);
  // Deleting the last entry selects the new last one.
  editor.btnDelClick();
  EXPECT_EQ(editor.Entries().size(), 4);
  EXPECT_EQ(editor.lbActns()->currentRow(), 3);
  const QStringList kept = editor.Entries();
  // Keeping its own id is always allowed.
  editor.edScrptId()->setText("Mine");
  editor.btnAcptClick();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  ASSERT_EQ(script->ActionCount(), 4);
  // Actions are numbered from 1 and the entries from 0. The script must hold the order on screen,
  // including the move and the deletion above.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(script->Action(i)->DispTitle(), kept[i - 1]);
}

TEST_F(ScriptFormsTest, TheListsAndTheEditorsHelpOpenTheScriptTopic) {
  // Created before the clicks, so that it receives the help requests.
  TRecordingHelp help;
  TfmScrptSelct list(nullptr, *machine, machine->GetEcr(), false);
  // A real mouse click on the button, so its connection to the help is tested along with the
  // topic.
  QTest::mouseClick(list.findChild<QPushButton*>("btnHelp"), Qt::LeftButton);
  std::unique_ptr<tScrpt> script = tScrpt::New(nullptr, machine->GetEcr());
  TfrmScrptMaint editor(nullptr, *script, *machine);
  QTest::mouseClick(editor.findChild<QPushButton*>("btnHelp"), Qt::LeftButton);
  EXPECT_EQ(help.Take(), (QStringList{"Communicate__Script", "Communicate__Script"}));
}

TEST_F(ScriptFormsTest, DeletingTheOnlyActionLeavesNothingSelected) {
  std::unique_ptr<tScrpt> script = ScriptOf("One", 1);
  TfrmScrptMaint editor(nullptr, *script, *machine);
  editor.lbActns()->setCurrentRow(0);
  editor.btnDelClick();
  EXPECT_TRUE(editor.Entries().isEmpty());
  // Qt reports -1 when a list has no current row.
  EXPECT_EQ(editor.lbActns()->currentRow(), -1);
  editor.btnCnclClick();
  // Cancelling leaves the caller's script as it was: the deletion took place only in the editor's
  // own list.
  EXPECT_EQ(script->ActionCount(), 1);
}

TEST_F(ScriptFormsTest, TheListingPrintsEveryScriptAndCutsOneThatOverrunsThePage) {
  // Seventy actions are more than a page holds, which brings out the "More Events Not Listed."
  // line. "Short" is listed after it and must still be printed.
  InsertScrpt(*ScriptOf("Long", 70));
  InsertScrpt(*ScriptOf("Short", 2));
  // "Gone" was never stored; the listing has to skip it without printing its name.
  TQrScript listing({"Long", "Short", "Gone"}, "M1");
  TReportDocument doc = listing.Prepare();
  const QString text = doc.Texts().join('\n');
  for (const char* line : {"Script Listing", "Script Id", "Actions", "Long", "Short", "More Events Not Listed."})
    EXPECT_TRUE(text.contains(QLatin1StringView(line))) << line;
  EXPECT_FALSE(text.contains("Gone"));
  const QString pdf = dir.path() + "/scripts.pdf";
  ExportPdf(doc, pdf);
  EXPECT_TRUE(QFileInfo::exists(pdf));
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", pdf, "-"});
  // When pdftotext is not installed or fails, waitForFinished or the exit code says so and the
  // text check is skipped.
  if (pdftotext.waitForFinished(10000) && pdftotext.exitCode() == 0)
    EXPECT_TRUE(QString::fromUtf8(pdftotext.readAllStandardOutput()).contains("Script Listing"));
}

}  // namespace
