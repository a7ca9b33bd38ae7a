// The Fs2600's PLU grid, record form and fill dialog, opened from Maintain
// on the PLU file the simulated register sent: the record form's range
// checks and jump to a code, Verify, Fill Blanks, the listing export, the
// stamps the change lists go by, and the edited file back to the register.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

#include "Fs2600FormsTest.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/fs2600/forms/EcrPrgTecFs2600FillPLU.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PluGrd.h"
#include "models/fs2600/program/EcrPrgTecFs2600Dm.h"
#include "platform/IniFile.h"
#include "platform/Clock.h"
#include "support/Typing.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecPluListing.h"
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"

namespace {

const char* const kPlu = "tEcrPrgTecFs2600PLU";

// Each test starts with the simulated register's PLU file already received: 11 PLUs, beginning
// 100003, 200006, 300009, 400012 in key order. WithGrid runs a test's steps inside the modal grid.
// The other helpers either work the windows as a user would or look at the table through a cursor
// of their own. All stamps come from the member now, which moves only when a test advances it, so
// stamps can be compared exactly.
class Fs2600Plu : public Fs2600Forms {
protected:
  Fs2600Plu() {
    // The clock has to be replaced before Receive, so that the received rows carry the stamp of
    // now. The function is shared by the whole class and captures this, hence the destructor has
    // to put another one in its place.
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
    Receive("PLU");
  }
  ~Fs2600Plu() override {
    // Without this the shared clock would go on reading now from a fixture that no longer exists.
    tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); };
  }

  // Maintain of the PLU program opens the grid; Drive works it, then it is closed.
  void WithGrid(const std::function<void(TfrmEcrPrgTecFs2600PluGrd&, tEcr&)>& drive) {
    // The ASSERT here and those in Drive leave only the lambda they stand in. The code after
    // WithGrid still runs, so a test's later checks are made even when its steps broke off.
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(kPlu));
      ASSERT_NE(prg, nullptr);
      bool opened = false;
      // The handler has to be set before Maintain is called, because Maintain does not return
      // until the modal window is closed, and the handler is what closes it.
      WhenModal([&](QWidget* w) {
        opened = true;
        if (auto* grid = dynamic_cast<TfrmEcrPrgTecFs2600PluGrd*>(w)) {
          EXPECT_EQ(grid->windowTitle(), "PLU");
          drive(*grid, model);
          // A jump in the record form leaves the table in Edit state, so a row may still be open
          // here. It is posted before the window goes, and the test can then read it with Rows.
          grid->GridModel()->PostRow();
        } else {
          ADD_FAILURE() << w->metaObject()->className();
        }
        // Whatever the test left, the window goes without asking.
        if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->done(QDialog::Rejected);
      });
      prg->Maintain();
      // If Maintain showed no window, Drive would never run and the test would pass without having
      // checked anything.
      EXPECT_TRUE(opened);
    });
  }
  // The record form beside the grid, on the PLU of Code.
  static TfrmEcrPrgTecFs2600PLU& Detail(TfrmEcrPrgTecFs2600PluGrd& grid, const QString& code) {
    grid.btnDetail()->click();
    // The check below is an EXPECT because an ASSERT returns void, which a function returning a
    // reference cannot do.
    auto* form = dynamic_cast<TfrmEcrPrgTecFs2600PLU*>(grid.DetailForm());
    EXPECT_NE(form, nullptr);
    JumpTo(*form, code);
    return *form;
  }
  static void JumpTo(TfrmEcrPrgTecFs2600PLU& form, const QString& code) {
    // The form looks the code up when its entry loses the focus, so the text alone does nothing
    // and the Tab starts the jump. A code that is in the table is opened for editing; one that is
    // not is appended as a new row.
    TypeInto(form.edtPLUCode(), code);
    PressTab();
  }
  // Puts Value (null for an invalid one) into a field of the PLU of Code and posts it.
  static void SetField(TTable& table, double code, const QString& field, const QVariant& value) {
    // The key is looked up through the current index, so the table must stand on its primary one.
    // The cursor stays on the row afterwards, which moves the grid as well.
    ASSERT_TRUE(table.FindKey({code})) << code;
    table.Edit();
    // Only a QVariant() without a type counts as invalid and clears the field. A QVariant holding
    // an empty QString is valid and goes through SetValue.
    if (value.isValid())
      table.FieldByName(field).SetValue(value);
    else
      table.FieldByName(field).Clear();
    table.Post();
  }
  // The stored rows beside the window's cursor: the fields' texts joined by "|".
  static QStringList Stored(TTable& table, const QStringList& fields) {
    // A second cursor leaves the window's row and its edit state alone. It sees what was posted,
    // not what is still being edited, and it reads in primary key order whatever index the grid
    // uses.
    TTable stored(*table.Database(), table.TableName());
    stored.Open();
    QStringList rows;
    for (stored.First(); !stored.Eof(); stored.Next()) {
      QStringList values;
      for (const QString& f : fields) values << stored.FieldByName(f).AsString();
      rows << values.join(u'|');
    }
    return rows;
  }
  static QDateTime StoredStamp(TTable& table, double code) {
    TTable stored(*table.Database(), table.TableName());
    stored.Open();
    // A missing PLU gives a null QDateTime, which equals no real stamp, so a comparison with one
    // fails instead of passing by chance.
    return stored.FindKey({code}) ? stored.FieldByName("DtModified").AsDateTime() : QDateTime();
  }
  // The code comes first, then the 42 checked fields, beginning with the name. Tests rely on this
  // order when they split a row or take a position from indexOf.
  static QStringList PluFields() { return QStringList{"PLU Code"} + TfrmEcrPrgTecFs2600PluGrd::CheckedFields(); }
  // With no message shown the index is -1, for which value() returns an empty string where at()
  // would be out of range.
  QString LastMessage() const { return messages.Texts().value(messages.Texts().size() - 1); }

  // This has to stay above clockOfNow, which is initialised with a reference to it. Members are
  // built in the order of their declaration and destroyed in reverse.
  QDateTime now{QDate(2026, 3, 10), QTime(9, 0, 0)};
  // The program's own clock (a receive's time) stands where the sale lists'
  // clock does.
  struct TClockOfNow : TClock {
    // Held by reference, so that a test that advances now moves this clock and the sale lists'
    // clock together.
    const QDateTime& at;
    explicit TClockOfNow(const QDateTime& t) : at(t) {}
    QDateTime Now() const override { return at; }
  } clockOfNow{now};
  // As a member it is in force before the constructor's body runs Receive, and it ends before the
  // clock it points to is destroyed.
  TScopedClock useClockOfNow{clockOfNow};
};

}  // namespace

TEST_F(Fs2600Plu, MaintainOpensTheGridAndItsDetailIsTheRecordFormBesideIt) {
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    // The entry only shows the code of the current row, here the first PLU received; the jump to a
    // code belongs to the record form.
    EXPECT_FALSE(grid.edtPLU()->isEnabled());
    EXPECT_EQ(grid.edtPLU()->text(), "100003");
    EXPECT_EQ(grid.edtDescriptor()->text(), grid.tblToUse()->FieldByName("PLU Name").AsString());
    EXPECT_EQ(grid.btnInvtExp()->text(), "Listing Export");
    EXPECT_EQ(grid.btnVerify()->text(), "&Verify");
    EXPECT_EQ(grid.lblVerify()->text(), "This button checks for incorrect PLU Fields");
    EXPECT_EQ(grid.btnFillBlanks()->text(), "&Fill Blanks");
    EXPECT_EQ(grid.btnFillBlanks()->objectName(), "btnFillBlanks");
    EXPECT_EQ(grid.lblFill()->text(), "This button fills in blank PLU Fields with default values");
    grid.btnDetail()->click();
    auto* form = dynamic_cast<TfrmEcrPrgTecFs2600PLU*>(grid.DetailForm());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The record form must not be modal, or the grid beneath it could not be moved while it is
    // open, as happens below.
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), "PLU");
    EXPECT_EQ(form->edtPLUCode()->text(), "100003");
    EXPECT_EQ(form->edtUnitWeightCode()->currentIndex(), 2) << "record 1's unit weight";
    // This takes the grid from 100003 to the second row, 200006, while the record form stays open.
    grid.Navigate(2);
    EXPECT_EQ(form->edtPLUCode()->text(), "200006") << "the record form follows the grid";
    EXPECT_EQ(form->edtUnitWeightCode()->currentText(), "4LB/4Kg");
    EXPECT_EQ(form->Check("chkIn1")->isChecked(), grid.tblToUse()->FieldByName("Status 1 Tax 1").AsBoolean());
  });
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600Plu, TheRecordFormRefusesEachValueOutOfRangeWithItsMessageAndFocus) {
  struct TCase {
    QString control, text, message;
  };
  // Each value lies just outside its range or clearly beyond it. The code has no case above its
  // maximum, which is the largest signed 32-bit number; a later test shows that this maximum
  // itself is taken.
  std::vector<TCase> cases = {
      {"edtPLUCode", "-1", "PLU Code must be between 0 and 2147483647"},
      {"edtLinkDpt", "0", "Linked Dept. Code must be between 1 and 99"},
      {"edtPLUGroup", "-1", "PLU Group must be between 0 and 99"},
      {"edtSetMenu", "51", "Set Menu Number must be between 0 and 50"},
      {"edtSetMenu", "-1", "Set Menu Number must be between 0 and 50"},
      {"edtStockQty", "10000", "Stock Qty must be between 0.00 and 9999.99"},
      {"edtStockQty", "-0.01", "Stock Qty must be between 0.00 and 9999.99"},
      {"edtMinStock", "10000.5", "Minimum Stock must be between 0.00 and 9999.99"},
      {"edtMinStock", "-1", "Minimum Stock must be between 0.00 and 9999.99"},
  };
  for (int n = 1; n <= 5; ++n)
    cases.push_back(
        {QStringLiteral("edtLink%1").arg(n), "-1", QStringLiteral("Menu Table %1 must be between 0 and 99").arg(n)});
  for (int n = 1; n <= 5; ++n) {
    const QString message = QStringLiteral("Price %1 must be between $0.00 and $9,999.99").arg(n);
    cases.push_back({QStringLiteral("edtPrice%1").arg(n), "10000", message});
    cases.push_back({QStringLiteral("edtPrice%1").arg(n), "-0.5", message});
  }
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    TfrmEcrPrgTecFs2600PLU& form = Detail(grid, "200006");
    TTable& table = *grid.tblToUse();
    // Still the stamp of the receive. It is compared after all the refusals, since a row posted by
    // mistake would show there.
    const QDateTime stamp = table.FieldByName("DtModified").AsDateTime();
    for (const TCase& c : cases) {
      SCOPED_TRACE((c.control + " " + c.text).toStdString());
      QLineEdit* control = c.control == "edtPLUCode" ? form.edtPLUCode() : form.Edit(c.control);
      ASSERT_NE(control, nullptr);
      // The old text is put back at the end of each round. Otherwise the next round would meet two
      // bad fields and might report the earlier one.
      const QString kept = control->text();
      // The text is set without typing or moving the focus, so a bad code stays in its entry until
      // OK checks it and no jump is made.
      control->setText(c.text);
      messages.Clear();
      form.btnOK()->click();
      EXPECT_EQ(messages.Texts().join('\n').toStdString(), c.message.toStdString());
      // The focus has to land on the refused entry, so that the user can correct it at once.
      EXPECT_EQ(form.focusWidget(), control);
      EXPECT_TRUE(form.isVisible());
      // Next takes the row through the same checks and stays (leaving the
      // code entry would jump to the code typed).
      if (control != form.edtPLUCode()) {
        messages.Clear();
        form.btnNext()->click();
        EXPECT_EQ(messages.Texts().join('\n').toStdString(), c.message.toStdString());
        // Had Next let the row through, the table would now stand on 300009.
        EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 200006);
      }
      control->setText(kept);
    }
    EXPECT_EQ(StoredStamp(table, 200006), stamp) << "nothing refused was posted";

    // 50 passes; a unit weight beyond the list shows "Default" and goes back as 0.
    now = now.addSecs(60);
    // The value is written to the field directly, since the form's list offers no such choice. The
    // row is already in Edit state from the jump.
    table.FieldByName("Unit Wght").SetAsInteger(12);
    // Going to another PLU and back makes the form load the row afresh, with the 12 now in the
    // table.
    JumpTo(form, "300009");
    JumpTo(form, "200006");
    EXPECT_EQ(form.edtUnitWeightCode()->currentText(), "Default");
    form.Edit("edtSetMenu")->setText("50");
    messages.Clear();
    form.btnOK()->click();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
    EXPECT_FALSE(form.isVisible());
  });
  // The row at index 1 is 200006, the second received PLU. The 12 written above has become 0
  // through the form's "Default".
  EXPECT_EQ(Rows(kPlu, {"PLU Code", "Set Menu", "Unit Wght"}).value(1).toStdString(), "200006|50|0");
  WithTable(kPlu, [&](TTable& table) {
    ASSERT_TRUE(table.FindKey({200006.0}));
    // The clock was advanced by a minute before the accepted edit, so this stamp can only come
    // from that post and not from the receive.
    EXPECT_EQ(table.FieldByName("DtModified").AsDateTime(), now);
  });
}

TEST_F(Fs2600Plu, TheCodeEntryGoesToThePluOrAppendsItAndARowWithoutCodeIsGivenUp) {
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    TTable& table = *grid.tblToUse();
    // The grid may be sorted by name when a code is typed. Starting from that index shows that the
    // jump itself goes back to the primary one.
    table.SetIndexName("Name");
    TfrmEcrPrgTecFs2600PLU& form = Detail(grid, "300009");
    EXPECT_EQ(table.IndexName(), "") << "the code is looked up by the primary index";
    EXPECT_EQ(table.State(), TDataSetState::Edit);
    EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 300009);
    EXPECT_EQ(form.Edit("edtPluName")->text(), table.FieldByName("PLU Name").AsString());

    now = now.addSecs(60);
    // No received PLU has the code 555, so the jump appends a row in place of finding one.
    JumpTo(form, "555");
    EXPECT_EQ(table.State(), TDataSetState::Append);
    EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 555);
    // The new row's defaults come before its code.
    EXPECT_EQ(form.Edit("edtPluName")->text(), "PLU00000");
    EXPECT_EQ(form.Edit("edtLinkDpt")->text(), "1");
    EXPECT_TRUE(form.Check("chkPreset1")->isChecked());
    EXPECT_FALSE(form.Check("chkPreset2")->isChecked());
    // This is day zero of the Delphi date count, which a new row carries as its deletion date.
    EXPECT_EQ(table.FieldByName("DtDeleted").AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(table.FieldByName("DtAdded").AsDateTime(), now);
    form.Edit("edtPluName")->setText("JAM");
    // Leaving for another PLU posts the new row. That is why 555 is in the table when the rows are
    // read at the end.
    JumpTo(form, "200006");
    EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 200006);

    // A new row whose code became 0 is given up.
    JumpTo(form, "777");
    table.FieldByName("PLU Code").SetAsFloat(0);
    JumpTo(form, "200006");
    // The 11 received PLUs and 555 make 12; the row begun as 777 is not among them.
    EXPECT_EQ(table.RecordCount(), 12);
  });
  const QStringList rows = Rows(kPlu, {"PLU Code", "PLU Name", "Link Dept", "Preset 1", "DtAdded", "DtModified"});
  ASSERT_EQ(rows.size(), 12);
  // 555 is lower than every received code and so comes first. Only the beginning is compared,
  // because the stamps follow it.
  EXPECT_TRUE(rows.at(0).startsWith("555|JAM|1|True|")) << rows.at(0).toStdString();
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600Plu, VerifyStopsOnTheFirstBadPluAndTellsWhenAllAreGood) {
  struct TCase {
    const char* field;
    QVariant value;
    QString message;
  };
  // The fields are of different kinds, text, price, flag and whole number, as each kind can be
  // blank in its own way. The name is blanked with an empty string and the others with null.
  const TCase cases[] = {
      {"PLU Name", QString(), "Field PLU Name is blank"},
      {"Price 3", QVariant(), "Field Price 3 is blank"},
      {"Code Shift", QVariant(), "Field Code Shift is blank"},
      {"Status 2 Tax 4", QVariant(), "Field Status 2 Tax 4 is blank"},
      {"Unit Wght", QVariant(), "Field Unit Wght is blank"},
      {"Min. Stock", QVariant(), "Field Min. Stock is blank"},
  };
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    TTable& table = *grid.tblToUse();
    grid.btnVerify()->click();
    EXPECT_EQ(LastMessage().toStdString(), "PLU Table Verified");
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.field);
      ASSERT_TRUE(table.FindKey({400012.0}));
      const QVariant kept = table.FieldByName(c.field).Value();
      SetField(table, 400012, c.field, c.value);
      // The same fault is put into a later PLU too, so that stopping on 400012 proves that Verify
      // ends at the first bad row and does not run on to the last.
      SetField(table, 700021, c.field, c.value);
      grid.btnVerify()->click();
      EXPECT_EQ(LastMessage().toStdString(), c.message.toStdString());
      EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 400012) << "the grid stays on the first bad PLU";
      EXPECT_EQ(grid.edtPLU()->text(), "400012");
      // Both rows are mended again, so that the next round finds only its own blank.
      SetField(table, 400012, c.field, kept);
      SetField(table, 700021, c.field, kept);
    }
    // A code below 1 comes before any blank.
    SetField(table, 900027, "PLU Code", 0.0);
    SetField(table, 0, "PLU Name", QString());
    grid.btnVerify()->click();
    EXPECT_EQ(LastMessage().toStdString(), "Field PLU Code must be greater than 0");
    EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 0);
    // An empty table has nothing wrong.
    for (table.First(); !table.Eof();) table.Delete();
    grid.btnVerify()->click();
    EXPECT_EQ(LastMessage().toStdString(), "PLU Table Verified");
  });
}

TEST_F(Fs2600Plu, FillBlanksGivesBlankFieldsTheRegistersOrTheUsersDefaults) {
  // Kept from before the clock moves, to recognise the rows that the fill did not post.
  const QDateTime received = now;
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    TTable& table = *grid.tblToUse();
    // Brings a PLU to a state in which everything Fill Blanks looks at is blank, and appends the
    // PLU first if the table does not have it.
    const auto blankPlu = [&](double code) {
      if (!table.FindKey({code})) {
        table.Append();
        table.FieldByName("PLU Code").SetAsFloat(code);
      } else {
        table.Edit();
      }
      // Field 0 is the key, which must stay for the row to be found, and the last three fields are
      // left as they are.
      for (int i = 1; i < table.FieldCount() - 3; ++i) table.Fields(i).Clear();
      table.Post();
    };
    blankPlu(123456);
    blankPlu(7);
    SetField(table, 300009, "PLU Name", QString());
    SetField(table, 300009, "Status 1 Tax 2", QVariant());
    const QStringList fields = PluFields();
    // Taken after the blanks are made, so that the fill's result can be compared with the exact
    // state before it.
    const QStringList before = Stored(table, fields);

    // Cancel of the choice changes nothing.
    WhenModal([](QWidget* w) { w->close(); }, &grid);
    grid.btnFillBlanks()->click();
    EXPECT_TRUE(messages.Texts().isEmpty());

    // An hour later, so that rows posted by the fill differ in their stamp from the received ones.
    now = now.addSecs(3600);
    // OK is pressed without touching the choice, which takes the register's defaults. A window of
    // another class is closed, as the modal call would otherwise never return.
    WhenModal(
        [](QWidget* w) {
          auto* d = qobject_cast<TEcrPrgTec1350PLUFillerOpt*>(w);
          if (d)
            d->btnOK()->click();
          else
            w->close();
        },
        &grid);
    grid.btnFillBlanks()->click();
    EXPECT_EQ(messages.Texts().join('\n').toStdString(), "Fill Blanks has completed");
    // "Link Dept" 1, prices and menu tables 0, every flag off, the rest 0.
    const QString zeros =
        (QStringList{"1"} + QStringList(10, "0") + QStringList(24, "False") + QStringList(6, "0")).join('|');
    // In key order the rows now begin 7, 100003, 123456, 200006, 300009, so the blanked PLUs stand
    // at 0, 2 and 4. The default name takes five digits of the code: 7 is padded to 00007, while
    // 123456 is cut to 12345.
    const QStringList filled = Stored(table, fields);
    EXPECT_EQ(filled.value(0).toStdString(), ("7|PLU00007|" + zeros).toStdString());
    EXPECT_EQ(filled.value(2).toStdString(), ("123456|PLU12345|" + zeros).toStdString());
    // PLU 300009 had only two blanks. The expected row is its old one with just these two
    // replaced, which shows that filled fields keep their values.
    QStringList third = before.value(4).split('|');
    third[1] = "PLU30000";
    third[fields.indexOf("Status 1 Tax 2")] = "False";
    EXPECT_EQ(filled.value(4).toStdString(), third.join('|').toStdString());
    for (double code : {200006.0, 400012.0})
      EXPECT_EQ(StoredStamp(table, code), received) << code << " had no blank: not posted";
    EXPECT_EQ(StoredStamp(table, 300009), now) << "a filled PLU goes with the next change list";

    // The user's defaults.
    blankPlu(7);
    messages.Clear();
    WhenModal(
        [&grid](QWidget* w) {
          auto* d = qobject_cast<TEcrPrgTec1350PLUFillerOpt*>(w);
          // The comma expression closes the window and still gives the lambda a void result.
          if (!d) return w->close(), void();
          d->Item(1)->setChecked(true);
          // The handler for the second dialog has to be set before OK is pressed, since that OK
          // leads to the dialog.
          WhenModal(
              [](QWidget* f) {
                auto* fill = qobject_cast<TfrmEcrPrgTecFs2600FillPLU*>(f);
                if (!fill) return f->close(), void();
                fill->Edit("edtPLUName")->setText("ITEM ");
                // With this checked the code is added to the name as it is, without padding: "ITEM
                // " and 7 give "ITEM 7", unlike the register's PLU00007.
                fill->Check("chkAddNum")->setChecked(true);
                fill->Edit("edtDept")->setText("5");
                fill->Edit("edtPrice2")->setText("3.5");
                fill->Edit("edtSetMenu")->setText("6");
                fill->Check("chkIn3")->setChecked(true);
                fill->Check("chkCodeShift")->setChecked(true);
                fill->cbUnitWeightCode()->setCurrentIndex(3);
                fill->btnOK()->click();
              },
              &grid);
          d->btnOK()->click();
        },
        &grid);
    grid.btnFillBlanks()->click();
    EXPECT_EQ(messages.Texts().join('\n').toStdString(), "Fill Blanks has completed");
    // The entries left alone in the dialog still count: Stock Qty gets the dialog's own 0. The
    // unit weight is stored as the position in the list, here 3.
    EXPECT_EQ(Stored(table, {"PLU Code", "PLU Name", "Link Dept", "Price 2", "Code Shift", "Status 1 Tax 3", "Set Menu",
                             "Unit Wght", "Stock Qty"})
                  .value(0)
                  .toStdString(),
              "7|ITEM 7|5|3.5|True|True|6|3|0");
  });
}

TEST_F(Fs2600Plu, TheFillDialogStartsWithItsDefaultsAndRefusesWhatTheRegisterCannotTake) {
  {
    TfrmEcrPrgTecFs2600FillPLU dialog;
    EXPECT_EQ(dialog.windowTitle(), "User Defined Defaults");
    const std::pair<const char*, const char*> initial[] = {
        {"edtPLUName", "PLU"}, {"edtDept", "1"}, {"edtGroup", "0"}, {"edtSetMenu", "0"}, {"edtStock", "0"},
        {"edtMinStock", "0"},  {"edtTare", "0"}, {"edtLink3", "0"}, {"edtPrice5", "0"}};
    for (const auto& [entry, text] : initial) EXPECT_EQ(dialog.Edit(entry)->text(), text) << entry;
    EXPECT_EQ(dialog.Edit("edtPLUName")->maxLength(), 16);
    EXPECT_EQ(dialog.Edit("edtTare")->maxLength(), 1);
    EXPECT_FALSE(dialog.Check("chkAddNum")->isChecked());
    EXPECT_EQ(dialog.Check("chkCanada")->text(), "Print Canade Tax Symbol");
    EXPECT_EQ(dialog.cbUnitWeightCode()->currentText(), "Default");
    // Twelve entries, so the positions that can be stored run from 0 to 11.
    EXPECT_EQ(dialog.cbUnitWeightCode()->count(), 12);
  }
  struct TCase {
    QString entry, text, message;
  };
  // An empty or non-numeric entry is refused like a value out of range. "x" as a set menu shows
  // this, because reading it as 0 would have passed. The case with an empty message is the one
  // that must be accepted.
  std::vector<TCase> cases = {
      {"edtDept", "0", "Linked Dept. Code must be between 1 and 99"},
      {"edtDept", "", "Linked Dept. Code must be between 1 and 99"},
      {"edtGroup", "-1", "PLU Group must be between 0 and 99"},
      {"edtSetMenu", "51", "Set Menu Number must be between 0 and 50"},
      {"edtSetMenu", "x", "Set Menu Number must be between 0 and 50"},
      {"edtStock", "10000", "Stock Qty must be between 0.00 and 9999.99"},
      {"edtMinStock", "-1", "Minimum Stock must be between 0.00 and 9999.99"},
      {"edtSetMenu", "6", ""},
  };
  for (int n = 1; n <= 5; ++n) {
    cases.push_back(
        {QStringLiteral("edtLink%1").arg(n), "-1", QStringLiteral("Menu Table %1 must be between 0 and 99").arg(n)});
    cases.push_back({QStringLiteral("edtPrice%1").arg(n), "10000",
                     QStringLiteral("Price %1 must be between $0.00 and $9,999.99").arg(n)});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.entry + " " + c.text).toStdString());
    // A new dialog for each case starts from valid defaults, so the entry under test is the only
    // one that can be refused.
    TfrmEcrPrgTecFs2600FillPLU dialog;
    // The dialog has to be on screen, since the checks below ask whether it is still visible and
    // where its focus is.
    dialog.show();
    dialog.Edit(c.entry)->setText(c.text);
    messages.Clear();
    dialog.btnOK()->click();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages.Texts().isEmpty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
      EXPECT_EQ(messages.Texts().join('\n').toStdString(), c.message.toStdString());
      EXPECT_EQ(dialog.focusWidget(), dialog.Edit(c.entry));
      EXPECT_TRUE(dialog.isVisible());
    }
  }
}

// The export once rounded the price to five significant digits (1234.56 went
// out as 1234.60) and left a quote in a name to end the quoted field.
TEST_F(Fs2600Plu, TheListingExportWritesEachLayoutWithExactPricesAndWholeNames) {
  const QString file = dir.path() + "/plus.txt";
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    TTable& table = *grid.tblToUse();
    for (table.First(); !table.Eof();) table.Delete();
    table.Append();
    table.FieldByName("PLU Code").SetAsFloat(123);
    // The quotes in the name test the escaping: the first three layouts double them inside the
    // quoted field.
    table.FieldByName("PLU Name").SetAsString("SAY \"HI\"");
    table.FieldByName("Link Dept").SetAsInteger(4);
    // With six significant digits, 1234.56 shows at once whether the export shortens a price.
    table.FieldByName("Price 1").SetAsFloat(1234.56);
    table.Post();
    table.Append();
    table.FieldByName("PLU Code").SetAsFloat(4011);
    table.FieldByName("PLU Name").SetAsString("MILK");
    table.FieldByName("Link Dept").SetAsInteger(7);
    table.FieldByName("Price 1").SetAsFloat(9999.99);
    table.Post();
    // Takes the place of asking the user for a file, which would open another modal window. It is
    // called during the export, so file has to outlive the grid.
    grid.ChooseListingFile = [&] { return file; };
    // AutoNum in layout 0 is a running number from 1 and has nothing to do with the code: 1,123
    // and 2,4011. Layout 2 adds the department as the last column.
    const struct {
      int layout;
      bool headers;
      QString text;
    } cases[] = {
        {0, true,
         "\"AutoNum\",\"PLU Num\",\"PLU Name\",\"Price 1\"\r\n1,123,\"SAY "
         "\"\"HI\"\"\",1234.56\r\n2,4011,\"MILK\",9999.99\r\n"},
        {0, false, "1,123,\"SAY \"\"HI\"\"\",1234.56\r\n2,4011,\"MILK\",9999.99\r\n"},
        {1, true,
         "\"PLU Num\",\"PLU Name\",\"Price 1\"\r\n123,\"SAY \"\"HI\"\"\",1234.56\r\n4011,\"MILK\",9999.99\r\n"},
        {1, false, "123,\"SAY \"\"HI\"\"\",1234.56\r\n4011,\"MILK\",9999.99\r\n"},
        {2, true,
         "\"PLU Num\",\"PLU Name\",\"Price 1\",\"Dept Num\"\r\n123,\"SAY "
         "\"\"HI\"\"\",1234.56,4\r\n4011,\"MILK\",9999.99,7\r\n"},
        {2, false, "123,\"SAY \"\"HI\"\"\",1234.56,4\r\n4011,\"MILK\",9999.99,7\r\n"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.layout).arg(c.headers).toStdString());
      // Layout and headers are read from the settings at each export, so writing them here is
      // enough and the grid can stay open.
      OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", c.layout);
      OpenSettingsSection("TecExport")->WriteBool("Headers", c.headers);
      grid.btnInvtExp()->click();
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::ReadOnly));
      // The whole file is compared, so an export must replace what the previous round left in it
      // and not add to it.
      EXPECT_EQ(QString::fromLatin1(out.readAll()), c.text);
    }
    // Every field of the PLU but the register's own bits, which no listing shows.
    QStringList names;
    for (int i = 0; i < table.FieldCount(); ++i)
      if (table.Fields(i).FieldName() != QLatin1StringView(tEcrPrgTecTable::kRegisterBits))
        names << '"' + table.Fields(i).FieldName() + '"';
    // The code, the 42 checked fields and the three stamps DtAdded, DtModified and DtDeleted make
    // 46.
    EXPECT_EQ(names.size(), 46);
    // Layout 3 writes its header line whatever the setting says, so both rounds expect the same
    // file.
    for (bool headers : {true, false}) {
      OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", 3);
      OpenSettingsSection("TecExport")->WriteBool("Headers", headers);
      grid.btnInvtExp()->click();
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::ReadOnly));
      const QStringList lines = QString::fromLatin1(out.readAll()).split("\r\n");
      // The header, two PLUs and the empty piece that split gives after the last line end.
      ASSERT_EQ(lines.size(), 4);
      EXPECT_EQ(lines.at(0), names.join(','));
      // This layout writes the name as it is, without quotes around it or doubling inside. The
      // columns follow the table, so the department 4 comes before the price.
      EXPECT_TRUE(lines.at(1).startsWith("123,SAY \"HI\",4,1234.56,")) << lines.at(1).toStdString();
    }
    EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 123) << "left on the first row";
    // An empty table: the header line alone, or nothing.
    for (table.First(); !table.Eof();) table.Delete();
    for (const auto& [layout, headers, text] :
         {std::tuple{1, true, QString("\"PLU Num\",\"PLU Name\",\"Price 1\"\r\n")}, std::tuple{2, false, QString()}}) {
      OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", layout);
      OpenSettingsSection("TecExport")->WriteBool("Headers", headers);
      grid.btnInvtExp()->click();
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::ReadOnly));
      EXPECT_EQ(QString::fromLatin1(out.readAll()), text);
    }
  });
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

// A PLU edited while a send runs is later than the list that was built, so
// the next changes-only send takes it, whichever cursor posted it.
TEST_F(Fs2600Plu, APluEditedWhileASendRunsGoesOutWithTheNextChangeList) {
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr& model) {
    auto* changes = dynamic_cast<tEcrPrgTecFs2600PLUChange*>(model.FindPrgByClass("tEcrPrgTecFs2600PLUChange"));
    ASSERT_NE(changes, nullptr);
    // Reads the change list from the program's own table, not from the PLU table the grid shows.
    const auto listed = [&] {
      QStringList codes;
      TTable& own = changes->OpenTable();
      for (own.First(); !own.Eof(); own.Next()) codes << own.FieldByName("PLU Code").AsString();
      return codes;
    };
    now = now.addSecs(3600);
    // The list is built at 10:00, an hour after the receive at 9:00, and no PLU has a stamp later
    // than the receive.
    changes->BuildChangeList();
    EXPECT_EQ(listed().size(), 0) << "just received: in step with the register";
    // The send runs; meanwhile a price is typed into the grid and another PLU changed in the record form.
    now = now.addSecs(60);
    QAbstractItemModel* cells = grid.DBGrid1()->model();
    // Row 1 of the grid is PLU 200006, and the column is the position of the field in the table.
    // The value only reaches the table for good with SaveClick.
    ASSERT_TRUE(cells->setData(cells->index(1, grid.tblToUse()->FieldByName("Price 1").Index()), "2.49"));
    grid.SaveClick();
    TfrmEcrPrgTecFs2600PLU& form = Detail(grid, "400012");
    form.Edit("edtPluName")->setText("SOUP");
    form.btnOK()->click();
    // Called at 10:01, after the edits and at the same time as their stamps. The send has to count
    // from the building of its list at 10:00; counted from this call, the two edits would not be
    // later and would be left out next time.
    changes->MarkSent();
    now = now.addSecs(60);
    changes->BuildChangeList();
    EXPECT_EQ(listed().join(",").toStdString(), "200006,400012");
  });
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600Plu, AnEditedPluTableGoesToTheRegisterAndComesBackUnchanged) {
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    TfrmEcrPrgTecFs2600PLU& form = Detail(grid, "200006");
    form.Edit("edtPluName")->setText("SOUP");
    form.Edit("edtPrice3")->setText("12.34");
    form.Edit("edtStockQty")->setText("12.5");
    // The flag is turned over, not set, so that it is a real change whatever the received file
    // holds.
    form.Check("chkIn2")->setChecked(!form.Check("chkIn2")->isChecked());
    form.Check("chkCodeShift")->setChecked(true);
    form.edtUnitWeightCode()->setCurrentIndex(7);
    form.btnOK()->click();
    // OK leaves the form open when it refuses a value. Stopping here shows the message, where the
    // following steps would only fail in confusing ways.
    ASSERT_FALSE(form.isVisible()) << messages.Texts().join('\n').toStdString();
    // The same form object is shown again, so the reference taken above still holds.
    grid.btnDetail()->click();
    JumpTo(form, "42");
    form.Edit("edtPluName")->setText("JAM");
    form.Edit("edtPrice1")->setText("0.99");
    form.btnOK()->click();
  });
  const QStringList fields = PluFields();
  const QStringList edited = Rows(kPlu, fields);
  ASSERT_EQ(edited.size(), 12);
  EXPECT_TRUE(edited.at(0).startsWith("42|JAM|1|0.99|")) << edited.at(0).toStdString();
  EXPECT_TRUE(edited.at(2).startsWith("200006|SOUP|")) << edited.at(2).toStdString();
  EXPECT_EQ(edited.at(2).split('|').value(fields.indexOf("Price 3")), "12.34");
  EXPECT_EQ(edited.at(2).split('|').value(fields.indexOf("Unit Wght")), "7");
  const QByteArray sent = Send("PLU");
  // Each PLU goes out as a record of 67 bytes, and there are the 11 received PLUs and the new 42.
  ASSERT_EQ(sent.size(), 12 * 67);
  // The edited PLU is the third record and begins at byte 134; its name starts 7 bytes further on,
  // at 141.
  EXPECT_EQ(sent.mid(67 * 2 + 7, 4), "SOUP");
  ComesBackUnchanged("PLU", sent);
  // The register keeps a name padded to its 16 characters.
  const auto padless = [](const QStringList& rows) {
    return rows.join('\n').replace(QRegularExpression(" +(\\||$)"), "\\1").toStdString();
  };
  EXPECT_EQ(padless(Rows(kPlu, fields)), padless(edited));
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600Plu, ANewPluInTheGridTakesTheDefaultsUnlessTheSettingsTurnThemOff) {
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    TTable& table = *grid.tblToUse();
    // Moved on so that DtAdded can be told from the stamp of the receive.
    now = now.addSecs(60);
    grid.InsertClick();
    EXPECT_EQ(table.FieldByName("PLU Name").AsString(), "PLU00000");
    EXPECT_EQ(table.FieldByName("Link Dept").AsInteger(), 1);
    EXPECT_TRUE(table.FieldByName("Preset 1").AsBoolean());
    EXPECT_EQ(table.FieldByName("DtAdded").AsDateTime(), now);
    // The first new row has to be given up before the setting is changed, because the defaults are
    // put in when a row is inserted.
    grid.CancelClick();
    OpenSettingsSection("TecExport")->WriteBool("Default", false);
    grid.InsertClick();
    for (const QString& field : TfrmEcrPrgTecFs2600PluGrd::CheckedFields())
      EXPECT_TRUE(table.FieldByName(field).IsNull()) << field.toStdString();
    // The setting governs only the fields a user fills in. The stamps are still set, as shown here
    // and on the next line.
    EXPECT_EQ(table.FieldByName("DtAdded").AsDateTime(), now);
    EXPECT_EQ(table.FieldByName("DtDeleted").AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    grid.CancelClick();
  });
  // Both inserted rows were cancelled, which leaves the 11 received ones.
  EXPECT_EQ(Rows(kPlu, {"PLU Code"}).size(), 11);
}

// The record form's code entry takes every code the PLU table's field holds
// (a long integer) and shows it whole; tabbing through it goes nowhere.
TEST_F(Fs2600Plu, TheRecordFormsCodeEntryTakesEveryCodeThePluTableHolds) {
  WithGrid([&](TfrmEcrPrgTecFs2600PluGrd& grid, tEcr&) {
    // This is the largest signed 32-bit number. No received PLU has it, so the jump appends a row
    // for it.
    TfrmEcrPrgTecFs2600PLU& form = Detail(grid, "2147483647");
    TTable& table = *grid.tblToUse();
    EXPECT_EQ(table.FieldByName("PLU Code").AsString(), "2147483647");
    EXPECT_EQ(form.edtPLUCode()->text(), "2147483647");
    // Counted after the jump, so that the check below sees only what tabbing through the entry
    // does.
    const int rows = table.RecordCount();
    TabThrough(form.edtPLUCode());
    EXPECT_EQ(table.RecordCount(), rows);
    // Leaving the entry with its text unchanged must neither append another row nor move the table
    // to a different PLU.
    EXPECT_EQ(table.FieldByName("PLU Code").AsString(), "2147483647");
    form.btnCancel()->click();
  });
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}
