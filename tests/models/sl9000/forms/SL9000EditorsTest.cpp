// The scale's editors opened from Maintain on a machine of each ROM, typed
// into as a person types, and the tables they edit sent to the simulated
// scale over a pty and received back.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "PollRunTestSupport.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/sl9000/CommTecSL9000.h"
#include "models/sl9000/EcrPrgTecSL9000Dm.h"
#include "models/sl9000/forms/EcrPrgTecSL9000EditorForms.h"
#include "models/sl9000/forms/EcrPrgTecSL9000EditorsFM.h"
#include "models/sl9000/forms/EcrPrgTecSL9000FillPLU.h"
#include "models/sl9000/forms/EcrPrgTecSL9000IngredientFM.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PLUFM.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PLUSaleFM.h"
#include "models/sl9000/forms/EcrPrgTecSL9000PluGrd.h"
#include "models/sl9000/forms/EcrPrgTecSL9000SpeedKeyFM.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Table.h"
#include "models/sl9000/forms/EcrPrgTecSL9000ClockRpt.h"
#include "platform/report/ReportOutput.h"
#include "support/ModalDriver.h"
#include "support/ReportFit.h"
#include "support/Typing.h"
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"
#include "tec/program/forms/EcrPrgTecKeyboardFm.h"
#include "tools/tecsim/TecSimSL9000.h"

namespace {

// Maps the ROM to the class name of its PLU program. "1.0" has the name without a suffix, and a
// value that is neither "1.0" nor "2.3" falls through to V28, as it does in Rom().
QString PluClass(const QString& rom) {
  return rom == "1.0" ? QStringLiteral("tEcrPrgTecSL9000PLU")
                      : rom == "2.3" ? QStringLiteral("tEcrPrgTecSL9000PLUV23") : QStringLiteral("tEcrPrgTecSL9000PLUV28");
}

// Three PLUs of department 3 in the record of the ROM.
std::vector<QByteArray> ScalePlus(const QString& rom) {
  // The PLUs are built in ascending order, and tests rely on it: index 1 of a full PLU send is PLU
  // 45.
  std::vector<QByteArray> records;
  for (int plu : {7, 45, 120}) {
    // The header is 16 characters: four digits of department, six of PLU number, six more digits.
    // PLU 45 starts "0003000045", which is also the form of the block its queued delete sends.
    QByteArray r = "0003" + QByteArray::number(plu).rightJustified(6, '0') + "000045";
    // Four name lines of exactly 32 characters take offsets 16 to 143. The padding keeps the
    // numeric fields behind them at fixed offsets, and the names come into the table with their
    // trailing spaces.
    for (int line = 1; line <= 4; ++line)
      r += QByteArray("PLU " + QByteArray::number(plu) + " LINE " + QByteArray::number(line)).leftJustified(32, ' ');
    // This tail starts at offset 144, so "001234" lies at 148 to 153. That is the unit price of
    // 12.34 the tests read with mid(148, 6); "000250" follows it at 154.
    r += "0210001234000250001204" "0009";
    // The record grows with the ROM: 170 bytes for 1.0, 175 from 2.3 and 183 for 2.8. The two
    // bytes after "125" are raw values and not digits, so they are appended as chars.
    if (rom != "1.0") r += QByteArray("125") + '\x01' + '\x08';
    if (rom == "2.8") r += "10012507";
    records.push_back(r);
  }
  return records;
}

// Fixture run once per ROM. Each test gets its own simulated scale and a machine T1 set up through
// the pollrun command line. Tests mix three routes to the same tables: Pollrun for receive and
// send, WithModel for direct table access, and Maintain for the windows.
class SL9000Editors : public ::testing::TestWithParam<const char*>, protected TPollRunFixture {
protected:
  // Failures here are reported with EXPECT, because GoogleTest's fatal assertions cannot be used
  // in a constructor. The simulator has to exist before the machine is added, since its device
  // path is the port that T1 is given.
  SL9000Editors() : TPollRunFixture(TW_SL9000_TBLSCN_LIBRARY) {
    // A failure reported by the scripted messages becomes a test failure instead of passing
    // unnoticed.
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterSL9000EditorForms();
    rom = QLatin1StringView(GetParam());
    scale = std::make_unique<TSL9000Sim>(rom);
    EXPECT_EQ(Pollrun({"machine", "add", "T1", "--model", "SL9000", "--rom", rom, "--port", scale->DevicePath()}), 0)
        << last.toStdString();
  }

  TSL9000Rom Rom() const { return rom == "1.0" ? TSL9000Rom::V10 : rom == "2.3" ? TSL9000Rom::V23 : TSL9000Rom::V28; }

  // The window Maintain of the program of Class opens, driven by Drive and then closed.
  void Maintain(const QString& prgClass, const std::function<void(QDialog&, tEcr&)>& drive) {
    // The handler is set up before prg->Maintain(), which holds control until the window closes.
    // An ASSERT that fails inside drive leaves just that lambda, so the row is still posted and
    // the window still closed.
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(prgClass);
      ASSERT_NE(prg, nullptr) << prgClass.toStdString();
      // Set by the handler and checked after Maintain returns, so a program that opens no window
      // fails the test instead of skipping its checks.
      bool opened = false;
      WhenModal([&](QWidget* w) {
        opened = true;
        auto* dialog = qobject_cast<QDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), prg->PrgName());
        drive(*dialog, model);
        // A row still being edited is posted before the window goes, so what the test typed is in
        // the table for the send that follows. Editors that are not grids are left alone; the
        // tests press their OK button themselves.
        if (auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(dialog)) grid->GridModel()->PostRow();
        dialog->done(QDialog::Rejected);
      });
      prg->Maintain();
      EXPECT_TRUE(opened) << prgClass.toStdString();
    });
  }
  // The PLUs the scale holds come in.
  void ReceivePlus() {
    // The scale is loaded with the three records under code 880 first, because the receive command
    // reads whatever the simulator holds at that moment.
    scale->SetProgram("880", TSL9000Sim::ProgramFrames("880", ScalePlus(rom), 1));
    ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  }
  // The blocks of the one send of the program of Name.
  std::vector<QByteArray> Send(const char* name) {
    // Earlier traffic is dropped first, so that what Received() returns belongs to this send
    // alone.
    scale->ClearRecord();
    EXPECT_EQ(Pollrun({"send", "T1", QLatin1StringView(name)}), 0) << last.toStdString();
    const auto received = scale->Received();
    // Anything but exactly one transmission gives an empty list, so callers check the size before
    // they index into the blocks.
    if (received.size() != 1u) return {};
    EXPECT_TRUE(received[0].Closed);
    return received[0].Blocks;
  }
  // What was sent comes back into the table and goes out again byte for byte.
  void ComesBack(const char* name, const QByteArray& receiveCode, const std::vector<QByteArray>& sent) {
    // The blocks just sent become the scale's own program, are received, and are sent once more.
    // Comparing the two sends shows a field lost or altered in either direction without naming the
    // field.
    scale->SetProgram(receiveCode, TSL9000Sim::ProgramFrames(receiveCode, sent, 1));
    ASSERT_EQ(Pollrun({"receive", "T1", QLatin1StringView(name)}), 0) << last.toStdString();
    EXPECT_EQ(Send(name), sent);
  }
  // Lists the waiting deletes as department/PLU, such as "3/45". It opens the model afresh, so it
  // shows what was really stored and not the state of a window still open.
  QStringList Queue() {
    QStringList queued;
    WithModel([&](tEcr& model) {
      TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000PLUDeleteIndiv")->OpenTable();
      // Walks the rows in table order, so a PLU queued twice would show as two entries.
      for (rows.First(); !rows.Eof(); rows.Next())
        queued << rows.FieldByName("Dept_Number").AsString() + u'/' + rows.FieldByName("PLU_Number").AsString();
      rows.Close();
    });
    return queued;
  }
  // Makes the row of PLU the grid's current one.
  static void GoTo(TFrmEcrPrgMntGrd& grid, int plu) {
    // FindKey moves the table's cursor without the grid's knowledge; Reset then brings the grid
    // model in line with it. Without that step a following Detail or Delete click could act on
    // another row.
    TTable& table = *grid.tblToUse();
    ASSERT_TRUE(table.FindKey({plu})) << plu;
    grid.GridModel()->Reset();
  }

  // Members are destroyed in reverse order, so useMessages goes before the messages object it
  // refers to. Keep these two in this order.
  QString rom;
  std::unique_ptr<TSL9000Sim> scale;
  ScriptedMessages messages;
  TScopedMessages useMessages{messages};
};

TEST_P(SL9000Editors, EveryTableOpensTheEditorItsRomNamesFromMaintain) {
  // The version suffix sits in different places: before "Grd" in the grid's class name and at the
  // end of the record editor's. For 1.0 it is empty.
  const QString v = rom == "1.0" ? QString() : rom == "2.3" ? QStringLiteral("V23") : QStringLiteral("V28");
  struct TOpens {
    QString prgClass, form, detail;
  };
  // An empty detail means the window is itself the editor. Otherwise the window is a grid and
  // detail names the record editor its Detail button opens.
  const TOpens kOpens[] = {
      {"tEcrPrgTecSL9000DateTime", "TfrmEcrPrgTecSL9000DateTime", ""},
      {"tEcrPrgTecSL9000NumOfPLU", "TfrmEcrPrgTecSL9000NumOfPLU", ""},
      {"tEcrPrgTecSL9000SpeedKey", "TfrmEcrPrgTecSL9000SpeedKey", ""},
      {"tEcrPrgTecSL9000Ingredient", "TFrmEcrPrgMntGrd", "TfrmEcrPrgTecSL9000Ingredient"},
      {"tEcrPrgTecSL9000Nutrition", "TFrmEcrPrgMntGrd", "TfrmEcrPrgTecSL9000Nutrition"},
      {"tEcrPrgTecSL9000Vendor", "TFrmEcrPrgMntGrd", "TfrmEcrPrgTecSL9000Vendor"},
      {"tEcrPrgTecSL9000PLUSale", "TFrmEcrPrgMntGrd", "TfrmEcrPrgTecSL9000PLUSale"},
      {PluClass(rom), "TfrmEcrPrgTecSL9000Plu" + v + "Grd", "TfrmEcrPrgTecSL9000PLU" + v},
  };
  // The class name comes from the meta-object, so it is the exact class that is compared; a base
  // or derived form in its place would fail.
  for (const TOpens& c : kOpens) {
    SCOPED_TRACE(c.prgClass.toStdString());
    Maintain(c.prgClass, [&](QDialog& w, tEcr&) {
      EXPECT_EQ(QLatin1StringView(w.metaObject()->className()), c.form);
      if (c.detail.isEmpty()) return;
      auto& grid = dynamic_cast<TFrmEcrPrgMntGrd&>(w);
      // The record editor needs a row to show, and no PLUs were received in this test, so a row is
      // started where the table is empty.
      if (grid.tblToUse()->IsEmpty()) grid.InsertClick();
      grid.btnDetail()->click();
      ASSERT_NE(grid.DetailForm(), nullptr);
      EXPECT_EQ(QLatin1StringView(grid.DetailForm()->metaObject()->className()), c.detail);
      // The record editor is hidden before Maintain closes the grid that opened it.
      grid.DetailForm()->hide();
    });
  }
}

// The record editor checks each number as it is left, in the scale's
// units; a PLU edited there goes to the scale and comes back as it went.
TEST_P(SL9000Editors, TheRecordEditorChecksWhatIsTypedAndItsPluGoesToTheScaleAndBack) {
  ReceivePlus();
  struct TTyped {
    const char* edit;
    const char* text;
    const char* message;  // none when it passes
    bool from23, only28;
  };
  // Most values lie just outside a limit; 26 is the highest logo that passes. The order matters at
  // the end: the refused unit price is replaced with 0, so the last row types 12.34 to give the
  // PLU a price that the send can be checked for.
  const TTyped kTyped[] = {
      {"edtRelish", "-1", "Relish must be between 0 and 99", false, false},
      {"edtUnitPrice", "10000", "Unit Price must be between $0.00 and $9,999.99", false, false},
      {"edtTareWeight", "1000", "Tare Weight must be between 0.000 and 999.999", false, false},
      {"edtShelf", "-5", "Shelf Life must be between 0 and 99", false, false},
      {"edtPercentTare", "100", "Percent Tare must be between 0.0% and 99.9%", true, false},
      {"edtLogo", "27", "Logo must be between 0 and 26", false, true},
      {"edtLogo", "26", nullptr, false, true},
      {"edtDiscount", "1000", "Discount must be between 0.0% and 99.9% when type Percent selected", false, true},
      {"edtUnitPrice", "12.34", nullptr, false, false},
  };
  Maintain(PluClass(rom), [&](QDialog& w, tEcr&) {
    auto& grid = dynamic_cast<TfrmEcrPrgTecSL9000PluGrd&>(w);
    GoTo(grid, 45);
    grid.btnDetail()->click();
    auto* form = dynamic_cast<TfrmEcrPrgTecSL9000PLU*>(grid.DetailForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edtPLUNumber()->text(), "45");
    EXPECT_EQ(form->cbxFlag()->currentText().toStdString(), "1 Lb or 1 Kg or 100 g");
    for (const TTyped& c : kTyped) {
      // Fields a ROM does not have are skipped: Percent Tare needs 2.3 or later, Logo and Discount
      // need 2.8.
      if ((c.from23 && rom == "1.0") || (c.only28 && rom != "2.8")) continue;
      SCOPED_TRACE(c.edit);
      QLineEdit* edit = form->Edit(QLatin1StringView(c.edit));
      ASSERT_NE(edit, nullptr);
      // Remembering the count first lets the check look at the messages of this field alone. A
      // second, unexpected message would show up in the joined text.
      const qsizetype before = messages.Texts().size();
      TypeInto(edit, QLatin1StringView(c.text));
      // Leaving the field is what starts the check, so each value is followed by Tab.
      PressTab();
      const QStringList shown = messages.Texts().mid(before);
      if (c.message) {
        EXPECT_EQ(shown.join('|').toStdString(), c.message);
        // A refused value keeps the focus in its field. A 0 is then typed, which is within range
        // for each refused field, so the next Tab gets out and the loop can go on.
        EXPECT_EQ(QApplication::focusWidget(), edit);
        TypeInto(edit, QStringLiteral("0"));
        PressTab();
      } else {
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
      }
    }
    // "Weight" leaves no pieces to count.
    EXPECT_TRUE(form->Edit("edtPieces")->isReadOnly());
    // OK is accepted only if the record as a whole passes; the messages so far are printed if it
    // does not.
    form->btnOK()->click();
    EXPECT_TRUE(form->Accepted()) << messages.Texts().join('|').toStdString();
  });
  const std::vector<QByteArray> sent = Send("PLU");
  ASSERT_EQ(sent.size(), 3u);
  // Index 1 is PLU 45. The typed 12.34 goes out as six digits of cents, "001234", at offset 148.
  EXPECT_EQ(sent[1].mid(148, 6), "001234");
  ComesBack("PLU", "880", sent);
}

// A PLU deleted with Yes is queued once, however often; the queue's send
// takes it off the scale and empties the queue. No deletes it here only;
// Cancel keeps it.
TEST_P(SL9000Editors, APluDeletedOnThePcLeavesTheScaleThroughTheQueueOnce) {
  ReceivePlus();
  Maintain(PluClass(rom), [&](QDialog& w, tEcr&) {
    auto& grid = dynamic_cast<TfrmEcrPrgTecSL9000PluGrd&>(w);
    GoTo(grid, 45);
    // Answers are queued before the click because DeleteClick asks its questions while it runs.
    // They are used in order: Ok for the confirmation, then the answer to whether the scale should
    // lose the PLU too.
    messages.QueueAnswer(TMsgButton::Ok);
    messages.QueueAnswer(TMsgButton::Cancel);
    grid.DeleteClick();
    EXPECT_EQ(messages.Texts().last().toStdString(),
              TfrmEcrPrgTecSL9000PluGrd::DeleteQuestion("45", QString("PLU 45 LINE 1").leftJustified(32)).toStdString());
    // Cancel on the second question must leave the row in the table, although the first question
    // was answered with Ok.
    EXPECT_TRUE(grid.tblToUse()->FindKey({45}));
    messages.QueueAnswer(TMsgButton::Ok);
    messages.QueueAnswer(TMsgButton::Yes);
    grid.DeleteClick();
    // With Yes the row leaves the PC table at once; the scale loses it later, when the queue is
    // sent.
    EXPECT_FALSE(grid.tblToUse()->FindKey({45}));
    // Added again and deleted again before a send: still queued once.
    grid.tblToUse()->AppendRecord({45, 0, 3});
    GoTo(grid, 45);
    messages.QueueAnswer(TMsgButton::Ok);
    messages.QueueAnswer(TMsgButton::Yes);
    grid.DeleteClick();
    // The navigator's delete: the 2.8 grid asks only its own question.
    GoTo(grid, 7);
    // Counting from here separates this delete's questions from those asked by the three deletes
    // above.
    const qsizetype asked = messages.Texts().size();
    if (rom != "2.8") messages.QueueAnswer(TMsgButton::Ok);
    messages.QueueAnswer(TMsgButton::No);
    // The navigator's own confirmation comes first on 1.0 and 2.3, which makes two questions there
    // and one on 2.8. The Ok is queued for just those two ROMs, or it would be taken as the answer
    // to the wrong question.
    grid.NavButton(5)->click();
    EXPECT_EQ(messages.Texts().size() - asked, rom == "2.8" ? 1 : 2);
    // Of 7, 45 and 120 only 120 is left. PLU 7 was deleted with No, so it is gone here but does
    // not appear in the queue checked below.
    EXPECT_EQ(grid.tblToUse()->RecordCount(), 1) << messages.Texts().join('|').toStdString();
  });
  EXPECT_EQ(Queue(), QStringList{"3/45"});
  // One block of ten digits: department 0003 and PLU 000045. A send that succeeds empties the
  // queue, so the same delete does not go out again.
  EXPECT_EQ(Send("PLU Delete Indiv"), std::vector<QByteArray>{"0003000045"});
  EXPECT_TRUE(Queue().isEmpty());
  // Counts the 791 command in the raw traffic, to show that the scale was told to delete exactly
  // once.
  EXPECT_EQ(scale->Peer().Received().count(TdmCommTecSL9000::BuildCommand("791")), 1);
}

// A queue that cannot take the PLU says so and keeps it here, so it is
// never deleted on the PC while the scale keeps it.
TEST_P(SL9000Editors, ADeleteThatCannotBeQueuedKeepsThePlu) {
  ReceivePlus();
  Maintain(PluClass(rom), [&](QDialog& w, tEcr& model) {
    auto& grid = dynamic_cast<TfrmEcrPrgTecSL9000PluGrd&>(w);
    TTable& queue = model.FindPrgByClass("tEcrPrgTecSL9000PLUDeleteIndiv")->OpenTable();
    // The hook throws just before the queue's row is posted, which stands for a full disk. It is
    // set on the table of the same model the grid works with, so the grid's own attempt to queue
    // the PLU runs into it.
    THookConnection full = queue.BeforePost.Connect([](TTable&) { throw EDbError("The disk is full."); });
    GoTo(grid, 120);
    messages.QueueAnswer(TMsgButton::Ok);
    messages.QueueAnswer(TMsgButton::Yes);
    grid.DeleteClick();
    // The PLU may leave the table only after the queue has taken it. The failed post therefore
    // leaves 120 in place, and the message gives the reason from the exception.
    EXPECT_TRUE(grid.tblToUse()->FindKey({120}));
    EXPECT_EQ(messages.Texts().last().toStdString(),
              "PLU 120 could not be added to \"PLU Delete Indiv\", so it is kept: The disk is full.");
    // Assigning an empty connection removes the hook before the queue table is closed.
    full = {};
    queue.Close();
  });
  EXPECT_TRUE(Queue().isEmpty());
}

// A sale price typed in the sale-list editor goes out with the PLU, and
// the PLU goes out with the change list.
TEST_P(SL9000Editors, ASalePriceTypedInTheSaleListGoesToTheScaleWithTheChangeList) {
  ReceivePlus();
  // The full send comes first, so that the single block expected from "PLU Changes Only" at the
  // end stands for the sale alone.
  EXPECT_EQ(Send("PLU").size(), 3u);
  Maintain("tEcrPrgTecSL9000PLUSale", [&](QDialog& w, tEcr&) {
    auto& grid = dynamic_cast<TFrmEcrPrgMntGrd&>(w);
    grid.InsertClick();
    grid.btnDetail()->click();
    auto* form = dynamic_cast<TfrmEcrPrgTecSL9000PLUSale*>(grid.DetailForm());
    ASSERT_NE(form, nullptr);
    TypeInto(form->edtListNum(), "1");
    TypeInto(form->edtListName(), "WEEKEND");
    // The sale runs from yesterday to tomorrow, so it is in force today and stays so if the test
    // runs past midnight.
    form->dtpBegin()->setDate(QDate::currentDate().addDays(-1));
    form->dtpEnd()->setDate(QDate::currentDate().addDays(1));
    EXPECT_EQ(form->rgpSearchBy()->count(), 2);
    TypeInto(form->edtSearchValue(), "45");
    form->btnSearchClick();
    // The search puts tblPLUActual on the PLU it found, and Add then works on that PLU.
    EXPECT_EQ(form->tblPLUActual()->FieldByName("PLU_Number").AsInteger(), 45);
    struct TRefused {
      const char* price;
      const char* message;
    };
    // A price must be a plain number: a currency sign before it or a letter after it is refused.
    // The checks after the valid Add show one row in the list, so nothing was added here.
    for (const TRefused& c : {TRefused{"$2", "You have not entered a valid sale price."},
                              TRefused{"2x", "You have not entered a valid sale price."}}) {
      TypeInto(form->edtSalePrice(), c.price);
      form->btnAddClick();
      EXPECT_EQ(messages.Texts().last().toStdString(), c.message) << c.price;
    }
    TypeInto(form->edtSalePrice(), "2.5");
    form->btnAddClick();
    EXPECT_EQ(form->grdItems()->item(0, 0)->text(), "45");
    EXPECT_EQ(form->grdItems()->rowCount(), 1);
    // Another price for a PLU already in the list is refused, not taken as an update, so 2.5
    // remains the price that is sent.
    TypeInto(form->edtSalePrice(), "1");
    form->btnAddClick();
    EXPECT_EQ(messages.Texts().last().toStdString(), "This PLU is already in the sale list.");
    form->edtSearchValue()->clear();
    // The blank search value brings up a message that waits for an answer, so an Ok is queued
    // first.
    messages.QueueAnswer(TMsgButton::Ok);
    form->btnSearchClick();
    EXPECT_EQ(messages.Texts().last().toStdString(), "Searching value is blank");
    TypeInto(form->edtSearchValue(), "999");
    form->btnSearchClick();
    EXPECT_EQ(messages.Texts().last().toStdString(), "Item Not Found");
    form->btnOK()->click();
  });
  const std::vector<QByteArray> changes = Send("PLU Changes Only");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].mid(4, 6), "000045");
  // The sale price takes the place of the regular one in the record: offset 148 held "001234" when
  // the PLU was received and now holds 2.50 as "000250".
  EXPECT_EQ(changes[0].mid(148, 6), "000250");
}

TEST_P(SL9000Editors, TheClockEditorShowsTheYearInFullAndSendsItsTwoDigits) {
  struct TYear {
    int stored, shown;
  };
  // Two-digit years turn at 70: 9 becomes 2009, 70 becomes 2070, 71 becomes 1971. A year stored in
  // full, like 2024, is shown unchanged.
  for (const TYear& y : {TYear{9, 2009}, TYear{70, 2070}, TYear{71, 1971}, TYear{2024, 2024}}) {
    WithModel([&](tEcr& model) {
      TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000DateTime")->OpenTable();
      rows.Edit();
      rows.FieldByName("Year").SetAsInteger(y.stored);
      // Month and day share one value and the time parts another, so the printout must read 3/3
      // and 07:07:07, with the time padded and the date not.
      for (const char* f : {"Month", "Day"}) rows.FieldByName(f).SetAsInteger(3);
      for (const char* f : {"Hour", "Minute", "Second"}) rows.FieldByName(f).SetAsInteger(7);
      // Computer set to 1 is what makes button 1 of the Send To group checked in the editor, and
      // the printout speak of the modified time.
      rows.FieldByName("Computer").SetAsInteger(1);
      rows.Post();
      // The printout gives the year as stored.
      TrptEcrPrgTecSL9000DateTime printout(rows);
      const TReportDocument doc = printout.Prepare();
      EXPECT_TRUE(ReportFitProblems(doc).isEmpty());
      const QString text = DocumentText(doc);
      EXPECT_TRUE(text.contains(QStringLiteral("3/3/%1 07:07:07").arg(y.stored))) << text.toStdString();
      EXPECT_TRUE(text.contains("Sending Register/User Modified Time"));
      rows.Close();
    });
    Maintain("tEcrPrgTecSL9000DateTime", [&](QDialog& w, tEcr&) {
      auto& form = dynamic_cast<TfrmEcrPrgTecSL9000DateTime&>(w);
      // The editor shows the full year while the table still holds the short one; pressing OK then
      // stores the full year, as checked below.
      EXPECT_EQ(form.dtpRegDate()->date().year(), y.shown) << y.stored;
      EXPECT_TRUE(form.rgpSendTo()->button(1)->isChecked());
      form.btnOK()->click();
    });
    WithModel([&](tEcr& model) {
      TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000DateTime")->OpenTable();
      EXPECT_EQ(rows.FieldByName("Year").AsInteger(), y.shown);
      rows.Close();
    });
    const std::vector<QByteArray> sent = Send("Date/Time");
    ASSERT_EQ(sent.size(), 1u);
    // The block begins with year, month and day in two digits each. For 2009 that is "090303",
    // where the padding keeps the leading zero.
    EXPECT_EQ(sent[0].left(6), QByteArray::number(y.shown % 100).rightJustified(2, '0') + "0303");
  }
}

// Every line a PLU holds is kept, up to the 99 the scale numbers; typed
// lines go to the scale and come back.
TEST_P(SL9000Editors, TheIngredientEditorKeepsEveryLineThePluHolds) {
  WithModel([](tEcr& model) {
    // The table is emptied first, so that the 40 lines added below are all it holds and the counts
    // can be exact.
    TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000Ingredient")->OpenTable();
    while (!rows.IsEmpty()) rows.Delete();
    // Each row carries department 3, PLU 7, its line number, the total of 40, the text and a bold
    // flag of 0.
    for (int line = 1; line <= 40; ++line) rows.AppendRecord({3, 7, line, 40, QStringLiteral("LINE %1").arg(line), 0});
    rows.Close();
  });
  Maintain("tEcrPrgTecSL9000Ingredient", [&](QDialog& w, tEcr&) {
    auto& grid = dynamic_cast<TFrmEcrPrgMntGrd&>(w);
    grid.btnDetail()->click();
    auto* form = dynamic_cast<TfrmEcrPrgTecSL9000Ingredient*>(grid.DetailForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Ingredients for Department 3, PLU 7");
    EXPECT_EQ(form->LineCount(), 40);
    form->ScrollBar1()->setValue(form->ScrollBar1()->maximum());
    EXPECT_EQ(form->lblLine(13)->text(), "Line 40");
    EXPECT_EQ(form->edtLine(13)->text(), "LINE 40");
    TypeInto(form->edtLine(1), "SALT");
    QTest::mouseClick(form->chkBold(1), Qt::LeftButton);
    form->btnOK()->click();
  });
  const std::vector<QByteArray> sent = Send("Ingredient");
  ASSERT_EQ(sent.size(), 40u);
  EXPECT_EQ(sent[27], "0003000007" "4028" + QByteArray("SALT").leftJustified(54, ' ') + "1");
  EXPECT_EQ(sent[39].mid(10, 4), "4040");
  ComesBack("Ingredient", "883", sent);
}

// Vendors 0 to 39; the nutrition panel shows its units; both tables go out as edited.
TEST_P(SL9000Editors, TheVendorAndNutritionEditorsCheckAndShowTheirUnits) {
  Maintain("tEcrPrgTecSL9000Vendor", [&](QDialog& w, tEcr&) {
    auto& grid = dynamic_cast<TFrmEcrPrgMntGrd&>(w);
    grid.btnDetail()->click();
    auto* form = dynamic_cast<TfrmEcrPrgTecSL9000Vendor*>(grid.DetailForm());
    ASSERT_NE(form, nullptr);
    // One number past each end of the range. This check runs on OK and leaves the form open, so
    // the next number can be typed into the same form.
    for (const char* number : {"40", "-1"}) {
      TypeInto(form->edtVendorNumber(), QLatin1StringView(number));
      form->btnOK()->click();
      EXPECT_EQ(messages.Texts().last(), "Vendor Number must be between 0 and 39") << number;
    }
    TypeInto(form->edtVendorNumber(), "0");
    TypeInto(form->edtVendorName(), "ACME");
    form->btnOK()->click();
    EXPECT_TRUE(form->Accepted());
  });
  const std::vector<QByteArray> vendors = Send("Vendor");
  ASSERT_FALSE(vendors.empty());
  // Each vendor takes 14 characters: two digits of number and a name padded to 12. Several vendors
  // share a block, so vendor 01 follows directly after ACME and shows that its own entry was left
  // as it was.
  EXPECT_TRUE(vendors[0].startsWith("00ACME        01Vendor01    ")) << vendors[0].toStdString();
  Maintain("tEcrPrgTecSL9000Nutrition", [&](QDialog& w, tEcr&) {
    auto& grid = dynamic_cast<TFrmEcrPrgMntGrd&>(w);
    grid.btnDetail()->click();
    auto* form = dynamic_cast<TfrmEcrPrgTecSL9000Nutrition*>(grid.DetailForm());
    ASSERT_NE(form, nullptr);
    // The units differ by field, and a wrong one would have the user type a value in the wrong
    // scale: milligrams for sodium and cholesterol, grams for total fat, percent for iron.
    EXPECT_EQ(form->UnitOf("Cholesterol"), "mg");
    EXPECT_EQ(form->UnitOf("Sodium"), "mg");
    EXPECT_EQ(form->UnitOf("Total_Fat"), "g");
    EXPECT_EQ(form->UnitOf("Iron"), "%");
    TypeInto(form->EditOf("Sodium"), "480");
    form->btnOK()->click();
  });
  const std::vector<QByteArray> nutrition = Send("Nutrition");
  ASSERT_EQ(nutrition.size(), 1u);
  // Sodium takes five digits at offset 73, so 480 goes out as "00480".
  EXPECT_EQ(nutrition[0].mid(73, 5), "00480");
  ComesBack("Nutrition", "885", nutrition);
}

// A key saved without a legend is stored as 0x01; a picture taken off a
// key leaves the table too.
TEST_P(SL9000Editors, TheSpeedKeysComeBackWithoutLegendAndWithoutARemovedPicture) {
  WithModel([](tEcr& model) {
    TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000SpeedKey")->OpenTable();
    // The Key index makes First and Next walk the keys in key order. The check at the end sets the
    // same index, so it reads the same two rows.
    rows.SetIndexName("Key");
    rows.First();
    rows.Edit();
    rows.FieldByName("Code").SetAsInteger(150);
    rows.FieldByName("Picture").SetAsBytes(QByteArray("BM picture"));
    rows.Post();
    // A code no key of the list carries: the key with no function.
    rows.Next();
    rows.Edit();
    rows.FieldByName("Code").SetAsInteger(777);
    rows.FieldByName("Title").SetAsString("OLD");
    rows.Post();
    rows.Close();
  });
  Maintain("tEcrPrgTecSL9000SpeedKey", [&](QDialog& w, tEcr&) {
    auto& form = dynamic_cast<TfrmEcrPrgTecSL9000SpeedKey&>(w);
    bool ran = false;
    // The callback gets the key editor before it runs. The zero timer puts the work off until the
    // editor's own event loop is going, because done() has to end a dialog that is already
    // running.
    form.PEP1().OnEditorCreated = [&](TKeyboard& editor) {
      QTimer::singleShot(0, &editor, [&] {
        ran = true;
        const TCellRef cell = CellOrder(editor.Layout().Geometry()).at(0);
        const TLayoutKey* key = editor.Layout().KeyAt(cell.Grid, cell.Col, cell.Row);
        if (key) {
          // Face is a copy. The changes reach the key only through SetFace below.
          TButtonProps face = key->Face;
          // Code 150 is shown as department 50, which is also why the block sent at the end starts
          // with "D00050".
          EXPECT_EQ(editor.FunctionKeys()[face.FuncIndex].Title, "Dept - Dept 50");
          face.Title.clear();
          face.Picture.clear();
          // The picture's bytes and the flag that says there is one are cleared together, so the
          // face does not claim a picture it no longer has.
          face.HasPicture = false;
          editor.Layout().SetFace(key->Id, face);
        } else {
          ADD_FAILURE() << "no key in the first cell";
        }
        editor.done(QDialog::Accepted);
      });
    };
    // The click returns once the key editor has closed, so ran can be checked on the next line.
    form.btnSpeedKey(1)->click();
    EXPECT_TRUE(ran);
    form.btnOK()->click();
  });
  WithModel([](tEcr& model) {
    TTable& rows = model.FindPrgByClass("tEcrPrgTecSL9000SpeedKey")->OpenTable();
    rows.SetIndexName("Key");
    rows.First();
    EXPECT_EQ(rows.FieldByName("Code").AsInteger(), 150);
    // An empty legend is stored as the single character 0x01 and not as an empty string.
    EXPECT_EQ(rows.FieldByName("Title").AsString(), QString(QChar(1)));
    EXPECT_TRUE(rows.FieldByName("Picture").IsNull() || rows.FieldByName("Picture").AsBytes().isEmpty());
    rows.Next();
    // Code 777 matched no function and is saved as 0, while the legend "OLD" stays.
    EXPECT_EQ(rows.FieldByName("Code").AsInteger(), 0);
    EXPECT_EQ(rows.FieldByName("Title").AsString(), "OLD");
    rows.Close();
  });
  const std::vector<QByteArray> sent = Send("Speed Key");
  ASSERT_FALSE(sent.empty());
  EXPECT_TRUE(sent[0].startsWith("D00050"));
}

// Verify, Fill Blanks with the scale's defaults and the user's, the fill
// dialog's checks, and the listing export's exact prices and doubled quotes.
TEST_P(SL9000Editors, TheGridVerifiesFillsAndListsThePlus) {
  ReceivePlus();
  QTemporaryDir folder;
  const QString listing = folder.filePath("listing.txt");
  Maintain(PluClass(rom), [&](QDialog& w, tEcr&) {
    auto& grid = dynamic_cast<TfrmEcrPrgTecSL9000PluGrd&>(w);
    OpenSettingsSection(QStringLiteral("TecExport"))->WriteBool(QStringLiteral("Default"), false);
    EXPECT_EQ(grid.edtPLU()->isEnabled(), rom != "1.0");
    grid.btnVerify()->click();
    // The 1.0 record has no bold flags: they come in blank.
    EXPECT_EQ(messages.Texts().last().toStdString(), rom == "1.0" ? "Field Bold1 is blank" : "PLU Table Verified");
    // A new PLU starts blank but for its numbers and stamps.
    grid.tblToUse()->Append();
    // The row is written straight to the table, behind the grid. Its name holds quotes for the
    // export check, and its price must survive the fill. Reset then lets the grid see the new row.
    grid.tblToUse()->FieldByName("PLU_Number").SetAsInteger(12);
    grid.tblToUse()->FieldByName("Name1").SetAsString("A \"B\"");
    grid.tblToUse()->FieldByName("Unit_Price").SetAsFloat(1234.56);
    grid.tblToUse()->Post();
    grid.GridModel()->Reset();
    grid.btnVerify()->click();
    // On 1.0 the received PLUs already have a blank Bold1, so the message is checked for the later
    // ROMs only.
    if (rom != "1.0") EXPECT_EQ(messages.Texts().last().toStdString(), "Field Dept_Number is blank");
    WhenModal(
        [&](QWidget* w) {
          auto* option = qobject_cast<TEcrPrgTec1350PLUFillerOpt*>(w);
          // An unexpected window is closed so the run does not hang on it; the comma with void()
          // lets the lambda close it and return nothing in one statement.
          if (!option) return w->close(), void();
          option->Item(1)->setChecked(true);
          // The inner handler is set up before the option dialog's OK is clicked, because that
          // click opens the fill dialog. Item 1 selects the fill with the user's own values.
          WhenModal([&](QWidget* f) {
            auto* fill = qobject_cast<TfrmEcrPrgTecSL9000FillPLU*>(f);
            if (!fill) return f->close(), void();
            struct TFillCheck {
              const char* edit;
              const char* text;
              const char* message;
              const char* good;
            };
            // "ABC" is not a number and gets the same message as a price out of range. Logo exists
            // on 2.8 alone, so its check is added there.
            std::vector<TFillCheck> checks = {{"edtDept", "-1", "Dept Number must be between 0 and 999999", "2"},
                                              {"edtPrice", "10000", "Unit Price must be between $0.00 and $9,999.99", "10"},
                                              {"edtPrice", "ABC", "Unit Price must be between $0.00 and $9,999.99", "10"}};
            if (rom == "2.8") checks.push_back({"edtLogo", "27", "Logo must be between 0 and 26", "3"});
            for (const TFillCheck& c : checks) {
              TypeInto(fill->Edit(c.edit), c.text);
              fill->btnOK()->click();
              EXPECT_EQ(messages.Texts().last(), c.message) << c.edit << ' ' << c.text;
              EXPECT_TRUE(fill->isVisible());
              // A good value replaces each refused one, so the next refusal can come only from the
              // field under test and the last OK goes through.
              TypeInto(fill->Edit(c.edit), c.good);
            }
            fill->btnOK()->click();
            EXPECT_FALSE(fill->isVisible());
          }, option);
          option->btnOK()->click();
        },
        &grid);
    grid.btnFillBlanks()->click();
    EXPECT_EQ(messages.Texts().last(), "Fill Blanks Completed");
    TTable& table = *grid.tblToUse();
    ASSERT_TRUE(table.FindKey({12}));
    // Blank fields take the values typed in the dialog, here department 2. Name1 and the price of
    // 1234.56 were filled already and stay, although the dialog had 10 as its price.
    EXPECT_EQ(table.FieldByName("Dept_Number").AsInteger(), 2);
    EXPECT_EQ(table.FieldByName("Name1").AsString(), "A \"B\"");
    EXPECT_EQ(table.FieldByName("Name2").AsString(), rom == "2.8" ? "12" : "PLU12");
    EXPECT_DOUBLE_EQ(table.FieldByName("Unit_Price").AsFloat(), 1234.56);
    EXPECT_FALSE(table.FieldByName("DtModified").IsNull());
    grid.btnVerify()->click();
    EXPECT_EQ(messages.Texts().last().toStdString(), "PLU Table Verified");
    OpenSettingsSection(QStringLiteral("TecExport"))->WriteInteger(QStringLiteral("ListingIndex"), 1);
    // Gives the export its file name directly, in place of asking the user for one.
    grid.ChooseListingFile = [&] { return listing; };
    grid.btnInvtExp()->click();
  });
  QFile file(listing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lines end in CR LF, so splitting at the line feed leaves a CR on each, and the expected texts
  // include it.
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], "\"PLU Num\",\"UPC Num\",\"PLU Name\",\"Price 1\"\r");
  EXPECT_EQ(lines[2], "12,0,\"A \"\"B\"\"\",1234.56\r");
}

// The scale's defaults fill only what is blank, and name a PLU as the
// scale names its first: "PLU NO. " and six digits. A new PLU gets the
// grid's defaults; typed into the number entry it is found or started.
TEST_P(SL9000Editors, TheScalesDefaultsFillBlanksAndNameThePlu) {
  ReceivePlus();
  Maintain(PluClass(rom), [&](QDialog& w, tEcr&) {
    auto& grid = dynamic_cast<TfrmEcrPrgTecSL9000PluGrd&>(w);
    TTable& table = *grid.tblToUse();
    // The two numbers test the name's six digits: 12 has to be padded to 000012, while 100000
    // fills them.
    for (int plu : {12, 100000}) {
      table.Append();
      table.FieldByName("PLU_Number").SetAsInteger(plu);
      // Clears every column but the first two and the last four, so that whatever these two rows
      // hold there afterwards must come from the fill.
      for (int i = 2; i < table.FieldCount() - 4; ++i) table.Fields(i).Clear();
      table.Post();
    }
    // A row that holds values, false and 0 among them, keeps them.
    ASSERT_TRUE(table.FindKey({7}));
    // Kept to show later that the fill did not touch this row: a post would change the stamp.
    const QDateTime received = table.FieldByName("DtModified").AsDateTime();
    grid.GridModel()->Reset();
    // OK is pressed without choosing an option, so the dialog's preset choice applies, which fills
    // with the scale's own defaults.
    WhenModal(
        [](QWidget* w) {
          auto* option = qobject_cast<TEcrPrgTec1350PLUFillerOpt*>(w);
          if (!option) return w->close(), void();
          option->btnOK()->click();
        },
        &grid);
    grid.btnFillBlanks()->click();
    EXPECT_EQ(messages.Texts().last().toStdString(), "Fill Blanks Completed");
    struct TNamed {
      int plu;
      const char* name1;
      const char* name2;
    };
    // The names are 32 characters, the width of a name line: 14 for "PLU NO. " and the number, 10
    // underscores, and 8 for the line's "COMM. 01". On 1.0 the second name stays empty.
    for (const TNamed& c : {TNamed{12, "PLU NO. 000012__________COMM. 01", "PLU NO. 000012__________COMM. 02"},
                            TNamed{100000, "PLU NO. 100000__________COMM. 01", "PLU NO. 100000__________COMM. 02"}}) {
      ASSERT_TRUE(table.FindKey({c.plu}));
      EXPECT_EQ(table.FieldByName("Name1").AsString().toStdString(), c.name1);
      EXPECT_EQ(table.FieldByName("Name2").AsString().toStdString(), rom == "1.0" ? "" : c.name2);
      EXPECT_EQ(table.FieldByName("Dept_Number").AsInteger(), 1);
      EXPECT_TRUE(table.FieldByName("Bold1").AsBoolean());
      EXPECT_FALSE(table.FieldByName("Bold2").IsNull());
      EXPECT_EQ(table.FieldByName("Flag").AsString(), "0");
    }
    ASSERT_TRUE(table.FindKey({45}));
    // PLU 45 keeps its department 3; the default of 1 goes to blank fields only.
    EXPECT_EQ(table.FieldByName("Dept_Number").AsInteger(), 3);
    EXPECT_EQ(table.FieldByName("Name1").AsString().trimmed(), "PLU 45 LINE 1");
    // PLU 0 is named as 000001, and the second argument gives the number after "COMM.".
    EXPECT_EQ(SL9000PluCodes::DefaultName(0, 4), "PLU NO. 000001__________COMM. 04");
    ASSERT_TRUE(table.FindKey({7}));
    // On 1.0 the received rows have blank bold flags, so the fill does write to PLU 7 there and
    // its stamp is not compared.
    if (rom != "1.0") EXPECT_EQ(table.FieldByName("DtModified").AsDateTime(), received) << "nothing blank: not posted";

    // A new PLU: the grid's defaults.
    grid.InsertClick();
    EXPECT_EQ(table.FieldByName("Dept_Number").AsString(), "0");
    EXPECT_EQ(table.FieldByName("UPC_Number").AsString(), "0");
    // 30 December 1899 is day zero of the date count used by Delphi and OLE. New rows on 1.0 and
    // 2.8 carry that date in DtDeleted, while those on 2.3 do not.
    EXPECT_EQ(table.FieldByName("DtDeleted").AsDateTime().date() == QDate(1899, 12, 30), rom != "2.3");
    // Drops the started row without posting it, so it cannot get in the way of the number entry
    // checked next.
    grid.CancelClick();
    if (rom == "1.0") {
      EXPECT_FALSE(grid.edtPLU()->isEnabled());
      return;
    }
    // A number the table holds moves to that PLU: 120 shows department 3, as received.
    TypeInto(grid.edtPLU(), "120");
    QTest::keyClick(grid.edtPLU(), Qt::Key_Return);
    EXPECT_EQ(table.FieldByName("PLU_Number").AsInteger(), 120);
    EXPECT_EQ(table.FieldByName("Dept_Number").AsInteger(), 3);
    // A number the table lacks starts a new row with the grid's default department of 0. The state
    // is not Browse, so the row is still open for typing and has not been posted.
    TypeInto(grid.edtPLU(), "555");
    QTest::keyClick(grid.edtPLU(), Qt::Key_Return);
    EXPECT_EQ(table.FieldByName("PLU_Number").AsInteger(), 555);
    EXPECT_EQ(table.FieldByName("Dept_Number").AsInteger(), 0);
    EXPECT_NE(table.State(), TDataSetState::Browse);
  });
}

// Test names may not contain a dot, so the suffix takes characters 0 and 2 of the version: "2.8"
// becomes Rom28. A version longer than three characters would need another rule.
INSTANTIATE_TEST_SUITE_P(Roms, SL9000Editors, ::testing::Values("1.0", "2.3", "2.8"),
                         [](const auto& info) { return std::string("Rom") + (info.param[0]) + info.param[2]; });

}  // namespace
