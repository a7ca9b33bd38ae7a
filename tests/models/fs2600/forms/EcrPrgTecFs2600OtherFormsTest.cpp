// The Fs2600's combo, hourly range, job code and PLU stock forms: each
// opens from Maintain, the times picked go to the register as it takes
// them, and each table comes back from the register as it went.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>

#include "Fs2600FormsTest.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600ComboFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600HrRangeFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600JobCdWrkTmFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUStockFM.h"
#include "platform/db/Database.h"
#include "support/Typing.h"

// Drives maintenance forms against the register and compares three things: what a form shows, what
// its table stores as text, and which bytes go back. Many tests receive a program, change entries
// through Detail (a form opened from its grid) or Edit (the job form, which comes without one),
// then read Rows and compare the result of Send. Expected bytes are a copy of the records received
// with the edited bytes overwritten, so a change anywhere else fails too. Messages raised on the
// way gather in the shared messages object, so a test that expects some must count or clear them.
class Fs2600OtherForms : public Fs2600Forms {
protected:
  // The detail form of class Form that the grid of the program's Maintain opens on its first row.
  template <class Form>
  void Detail(const char* prgClass, const std::function<void(Form&, TFrmEcrPrgMntGrd&)>& drive) {
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(prgClass));
      ASSERT_NE(prg, nullptr) << prgClass;
      // An ASSERT that fails inside the callback leaves just the callback, and a callback that
      // never runs fails nothing at all. The flag is set once the detail form has been found, so
      // the check after Maintain catches both cases.
      bool opened = false;
      // The callback has to be registered before Maintain is called, because it is what works the
      // grid while Maintain is running.
      WhenModal([&](QWidget* w) {
        auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w);
        ASSERT_NE(grid, nullptr) << w->metaObject()->className();
        grid->btnDetail()->click();
        // The cast accepts a base class too, so Detail<TFrmEcrPrgMntCtrl> serves forms whose own
        // class the test does not need to know.
        auto* form = dynamic_cast<Form*>(grid->DetailForm());
        ASSERT_NE(form, nullptr);
        opened = true;
        EXPECT_EQ(form->windowTitle(), prg->PrgName());
        EXPECT_FALSE(form->isModal()) << "it opens beside its grid";
        drive(*form, *grid);
        // A drive that ended with OK has already closed the form. One that left it open, for
        // example after a refused value, has its changes cancelled here before the grid is closed.
        if (form->isVisible()) form->btnCancel()->click();
        grid->close();
      });
      prg->Maintain();
      EXPECT_TRUE(opened);
    });
  }
  // Called last in a test, so that messages raised while sending and receiving again count as
  // well. The texts are printed on failure, since a bare false would not tell which message came.
  void NoMessages() { EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString(); }
};

TEST_F(Fs2600OtherForms, ComboTimesGoAsPickedWithNextAndWithOk) {
  const char* name = "Combo";
  const auto& records = Program(name).Records;
  Receive(name);
  Detail<TfrmEcrPrgTecFs2600Combo>("tEcrPrgTecFs2600Combo", [](TfrmEcrPrgTecFs2600Combo& form, TFrmEcrPrgMntGrd&) {
    EXPECT_EQ(form.dtpStartTime()->Time(), QTime(7, 13));
    EXPECT_EQ(form.dtpEndTime()->Time(), QTime(18, 18));
    EXPECT_EQ(form.findChild<QComboBox*>("cbxClassification1")->currentText(), "PLU");
    EXPECT_EQ(form.findChild<QComboBox*>("cbxClassification2")->currentIndex(), -1) << "None is no choice of the list";
    EXPECT_EQ(form.findChild<QComboBox*>("cbxClassification3")->currentText(), "Dept");
    // The 30 seconds are there to be lost: the table must hold 09:45:00, and the register gets two
    // bytes, 09 45.
    form.dtpStartTime()->Clock()->setTime(QTime(9, 45, 30));
    form.findChild<QCheckBox*>("chkSaturday")->setChecked(true);
    // Next must store the first row by itself. OK is not pressed until the second row is showing,
    // so the first row's new time can reach the table no other way.
    form.btnNext()->click();
    EXPECT_EQ(form.dtpStartTime()->Time(), QTime(14, 26));
    EXPECT_EQ(form.dtpEndTime()->Time(), QTime(1, 31));
    // Clearing the check box means no time. The table then holds an empty text, and a combo sends
    // that as 00 00, unlike an hourly range, which sends FF FF.
    form.dtpEndTime()->chkTime()->setChecked(false);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows("tEcrPrgTecFs2600Combo", {"Start Time", "End Time", "Saturday", "Classification2"}).mid(0, 2),
            QStringList({"09:45:00|18:18:00|True|None", "14:26:00||False|Dept"}))
      << "check boxes store True and False; a list's text it lacks stays";
  // This is a copy, so the program's own records stay as they were and can still be compared with.
  std::vector<QByteArray> expected = records;
  // Ticking Saturday shows in byte 18. The start time follows in bytes 19 and 20 and the end time
  // in bytes 21 and 22, two decimal digits to a byte: 09:45 is sent as 09 45.
  expected[0][18] = 0x41;
  expected[0].replace(19, 2, QByteArray::fromHex("0945"));
  expected[1].replace(21, 2, QByteArray::fromHex("0000"));
  const QByteArray sent = Send(name);
  // Send returns the records end to end, so the expected ones are joined in the same order.
  // Comparing them as spaced hex makes a differing byte easy to find in the failure text.
  QByteArray all;
  for (const QByteArray& r : expected) all += r;
  EXPECT_EQ(sent.toHex(' '), all.toHex(' '));
  ComesBackUnchanged(name, sent);
  NoMessages();
}

TEST_F(Fs2600OtherForms, HourlyRangeTimesGoAsPickedAndNoTimeAsNoTime) {
  const char* name = "Hourly Range Table";
  const auto& records = Program(name).Records;
  Receive(name);
  Detail<TfrmEcrPrgTecFs2600HrRange>("tEcrPrgTecFs2600HrRange",
                                     [](TfrmEcrPrgTecFs2600HrRange& form, TFrmEcrPrgMntGrd&) {
                                       EXPECT_EQ(form.dtpTime()->Time(), QTime(7, 13));
                                       EXPECT_EQ(form.findChild<QLineEdit*>("edtMonPrc")->text(), "2");
                                       // The four ranges cover four cases in turn: a time left
                                       // alone, one changed, one given to a range that had none,
                                       // and one taken away.
                                       form.btnNext()->click();
                                       form.dtpTime()->Clock()->setTime(QTime(23, 59));
                                       form.btnNext()->click();
                                       // The register holds no time for the third range: the picker shows none, not the
                                       // range before's.
                                       EXPECT_FALSE(form.dtpTime()->chkTime()->isChecked());
                                       EXPECT_FALSE(form.dtpTime()->Time().isValid());
                                       EXPECT_EQ(form.dtpTime()->Clock()->time(), QTime(0, 0));
                                       // With the box ticked again the clock's value counts, so
                                       // this range goes from FF FF to 06 05.
                                       form.dtpTime()->chkTime()->setChecked(true);
                                       form.dtpTime()->Clock()->setTime(QTime(6, 5));
                                       form.btnNext()->click();
                                       EXPECT_EQ(form.dtpTime()->Time(), QTime(4, 52));
                                       form.dtpTime()->chkTime()->setChecked(false);
                                       // The last entry of the record is changed together with the
                                       // cleared time, which shows that a row without a time still
                                       // stores its other entries.
                                       form.findChild<QLineEdit*>("edtSatMenu")->setText("9");
                                       form.btnOK()->click();
                                     });
  EXPECT_EQ(Rows("tEcrPrgTecFs2600HrRange", {"Time"}).mid(0, 4), QStringList({"07:13:00", "23:59:00", "06:05:00", ""}));
  std::vector<QByteArray> expected = records;
  // The time is the first two bytes of a range's record, again two digits to a byte: 23:59 becomes
  // 23 59. The first range was shown but not edited, so expected[0] stays as received.
  expected[1].replace(0, 2, QByteArray::fromHex("2359"));
  expected[2].replace(0, 2, QByteArray::fromHex("0605"));
  expected[3].replace(0, 2, QByteArray::fromHex("FFFF"));
  // Byte 15 is the last of the 16 bytes of a range and takes the 9 typed for edtSatMenu.
  expected[3][15] = 0x09;
  const QByteArray sent = Send(name);
  QByteArray all;
  for (const QByteArray& r : expected) all += r;
  EXPECT_EQ(sent.toHex(' '), all.toHex(' '));
  ComesBackUnchanged(name, sent);
  NoMessages();
}

// Stored text that is no time of the day opens as no time, not as the time
// the picker showed before nor as midnight, and OK stores no time.
TEST_F(Fs2600OtherForms, ATimeOutOfRangeOpensAsNoTime) {
  const char* name = "Hourly Range Table";
  Receive(name);
  WithTable("tEcrPrgTecFs2600HrRange", [](TTable& table) {
    // The text is written with SQL, straight into the stored table, so that neither the form nor
    // its time picker has a say in it. The table's name cannot be a bound parameter and is
    // therefore put into the statement, while the values are bound.
    table.Database()->Exec(
        QStringLiteral("UPDATE \"%1\" SET \"Time\" = ? WHERE \"Number\" = ?").arg(table.StoredName()),
        {QStringLiteral("24:30"), 2}, QStringLiteral("storing a time out of range"));
  });
  Detail<TfrmEcrPrgTecFs2600HrRange>("tEcrPrgTecFs2600HrRange",
                                     [](TfrmEcrPrgTecFs2600HrRange& form, TFrmEcrPrgMntGrd&) {
                                       EXPECT_EQ(form.dtpTime()->Time(), QTime(7, 13));
                                       // The first range's 07:13 was shown a moment ago, so a
                                       // picker that merely ignored the bad text would still show
                                       // it here.
                                       form.btnNext()->click();
                                       EXPECT_FALSE(form.dtpTime()->chkTime()->isChecked());
                                       EXPECT_EQ(form.dtpTime()->Clock()->time(), QTime(0, 0));
                                       form.btnOK()->click();
                                       EXPECT_FALSE(form.isVisible());
                                     });
  // OK replaced 24:30 with an empty text although the user changed nothing in the row.
  EXPECT_EQ(Rows("tEcrPrgTecFs2600HrRange", {"Time"}).mid(0, 2), QStringList({"07:13:00", ""}));
  // A range takes 16 bytes, so offset 16 is where the second record starts, with its time in the
  // first two bytes.
  EXPECT_EQ(Send(name).mid(16, 2).toHex(), "ffff");
  NoMessages();
}

TEST_F(Fs2600OtherForms, JobsAndWorkingTimeGoAsChosen) {
  const char* name = "Job Code & Working Time";
  // The register corrects nothing: "No Correction", which the form's list spells "No correction".
  QByteArray record = Program(name).Records[0];
  // The record is ten jobs of 13 bytes, which fill bytes 0 to 129, followed by the daily time, the
  // weekly time and, in byte 132, the correction unit. The register must hold the changed record
  // before Receive, or the form would open on the old value.
  record[132] = 0;
  RegisterHolds(name, {record});
  Receive(name);
  Edit<TfrmEcrPrgTecFs2600JobCdWrkTm>("tEcrPrgTecFs2600JobCdWrkTm", [](TfrmEcrPrgTecFs2600JobCdWrkTm& form) {
    EXPECT_TRUE(form.isModal());
    // Names fill a fixed 12 characters in the record, padded with blanks, hence the trimming.
    EXPECT_EQ(form.findChild<QLineEdit*>("edtName3")->text().trimmed(), "JOB 3");
    EXPECT_EQ(form.findChild<QComboBox*>("cbxStatus3")->currentText(), "ECR is unavailable");
    EXPECT_EQ(form.findChild<QComboBox*>("cbxUnitTime")->currentText(), "No correction");
    EXPECT_EQ(form.findChild<QLineEdit*>("edtWeekly")->text(), "40");
    form.findChild<QComboBox*>("cbxStatus3")->setCurrentText("Server");
    form.findChild<QLineEdit*>("edtName10")->setText("CHEF");
    form.findChild<QLineEdit*>("edtDailyTime")->setText("9");
    form.btnOK()->click();
  });
  QByteArray expected = record;
  // A job is 12 bytes of name and one of status, so job 3 starts at 26 and its status is byte 38,
  // which is 3 * 13 - 1. "Server" is sent as 2.
  expected[3 * 13 - 1] = 2;
  // Job 10 starts at 9 * 13 = 117. The new name is padded to the full 12 bytes, so nothing of a
  // longer old name can remain behind it.
  expected.replace(9 * 13, 12, QByteArray("CHEF        "));
  expected[130] = 0x09;
  const QByteArray sent = Send(name);
  EXPECT_EQ(sent.toHex(' '), expected.toHex(' '));
  ComesBackUnchanged(name, sent);
  NoMessages();
}

TEST_F(Fs2600OtherForms, TheJobFormMakesTheTablesOneRowAndCancelMakesNone) {
  const char* name = "Job Code & Working Time";
  // Nothing has been received, so the table is empty and the form has no row to show. Cancel must
  // not leave behind a row begun for the entries.
  Edit<TfrmEcrPrgTecFs2600JobCdWrkTm>("tEcrPrgTecFs2600JobCdWrkTm", [](TfrmEcrPrgTecFs2600JobCdWrkTm& form) {
    form.findChild<QLineEdit*>("edtName1")->setText("COOK");
    form.btnCancel()->click();
  });
  EXPECT_TRUE(Rows("tEcrPrgTecFs2600JobCdWrkTm", {"Name1"}).isEmpty());
  // The second opening starts from defaults again, and OK then stores them along with the two
  // typed values. Status10, which the test never touches, is therefore "Normal" and not empty.
  Edit<TfrmEcrPrgTecFs2600JobCdWrkTm>("tEcrPrgTecFs2600JobCdWrkTm", [](TfrmEcrPrgTecFs2600JobCdWrkTm& form) {
    EXPECT_EQ(form.findChild<QComboBox*>("cbxStatus1")->currentText(), "Normal");
    EXPECT_EQ(form.findChild<QComboBox*>("cbxUnitTime")->currentText(), "No correction");
    form.findChild<QLineEdit*>("edtName1")->setText("COOK");
    form.findChild<QLineEdit*>("edtWeekly")->setText("38");
    form.btnOK()->click();
  });
  EXPECT_EQ(Rows("tEcrPrgTecFs2600JobCdWrkTm", {"Name1", "Status1", "Status10", "Weekly"}),
            QStringList({"COOK|Normal|Normal|38"}));
  QByteArray expected;
  // Each job is 12 characters and a status byte of 0 for "Normal". The zero is added as a char,
  // because adding the string "\0" would append nothing.
  for (int n = 1; n <= 10; ++n) expected += (n == 1 ? QByteArray("COOK        ") : QByteArray(12, ' ')) + '\0';
  // Daily time 0, weekly time 38 as the digits 38, and no correction. With the ten jobs that makes
  // 133 bytes.
  expected += QByteArray::fromHex("003800");
  const QByteArray sent = Send(name);
  EXPECT_EQ(sent.toHex(' '), expected.toHex(' '));
  ComesBackUnchanged(name, sent);
  NoMessages();
}

TEST_F(Fs2600OtherForms, ThePluStockSignBoxesShowAndSetTheStocksSign) {
  // The row is made by hand rather than received, and the test checks the table alone without
  // sending anything. The values are code, stock and status.
  WithTable("tEcrPrgTecFs2600PluStock", [](TTable& table) { table.AppendRecord({4711, 25, true}); });
  Detail<TfrmEcrPrgTecFs2600PLUStock>(
      "tEcrPrgTecFs2600PluStock", [](TfrmEcrPrgTecFs2600PLUStock& form, TFrmEcrPrgMntGrd&) {
        EXPECT_EQ(form.findChild<QLineEdit*>("edtCode")->text(), "4711");
        EXPECT_EQ(form.edtStock()->text(), "25");
        EXPECT_TRUE(form.chkPositive()->isChecked());
        EXPECT_FALSE(form.chkNegative()->isChecked());
        // click() acts as a user does and emits clicked as well as toggled, which setChecked()
        // would not. Each box must turn the sign of the number and clear the other box.
        form.chkNegative()->click();
        EXPECT_EQ(form.edtStock()->text(), "-25");
        EXPECT_FALSE(form.chkPositive()->isChecked());
        form.chkPositive()->click();
        EXPECT_EQ(form.edtStock()->text(), "25");
        EXPECT_FALSE(form.chkNegative()->isChecked());
        form.edtStock()->setText("-3");
        EXPECT_TRUE(form.chkNegative()->isChecked()) << "the boxes follow what is typed";
        // Typing a positive number last also gives OK a value it accepts, as it refuses a negative
        // stock.
        form.edtStock()->setText("30");
        form.findChild<QCheckBox*>("chkStatus")->setChecked(false);
        form.btnOK()->click();
        EXPECT_FALSE(form.isVisible());
      });
  EXPECT_EQ(Rows("tEcrPrgTecFs2600PluStock", {"Code", "Stock", "Status"}), QStringList({"4711|30|False"}));
  NoMessages();
}

// What the register cannot hold is told when OK is pressed, with the focus on
// the entry, and the form stays open with the row unstored.
TEST_F(Fs2600OtherForms, AValueTheRegisterCannotHoldIsToldAtItsEntry) {
  struct TCheck {
    const char* program;
    const char* prgClass;
    const char* control;
    const char* typed;
  };
  // The cases cover text that is no number and negative numbers. The negative stock can be typed,
  // and the sign boxes follow it, but OK must still turn it down.
  const TCheck checks[] = {
      {"Combo", "tEcrPrgTecFs2600Combo", "edtPriority", "AB"},
      {"Combo", "tEcrPrgTecFs2600Combo", "edtGroupingCode4", "-1"},
      {"Hourly Range Table", "tEcrPrgTecFs2600HrRange", "edtWedMenu", "X"},
      {"Job Code & Working Time", "tEcrPrgTecFs2600JobCdWrkTm", "edtDailyTime", "-1"},
      {"", "tEcrPrgTecFs2600PluStock", "edtStock", "-5"},
  };
  Receive("Combo");
  Receive("Hourly Range Table");
  Receive("Job Code & Working Time");
  WithTable("tEcrPrgTecFs2600PluStock", [](TTable& table) { table.AppendRecord({4711, 25, true}); });
  for (const TCheck& c : checks) {
    SCOPED_TRACE(c.control);
    // Taking the base class lets one check serve all the forms, whether they open from a grid or
    // alone. The entry is looked up by its object name.
    const auto check = [&](TFrmEcrPrgMntCtrl& form) {
      auto* edit = form.findChild<QLineEdit*>(c.control);
      ASSERT_NE(edit, nullptr);
      edit->setText(QLatin1StringView(c.typed));
      form.btnOK()->click();
      EXPECT_EQ(messages.Texts().size(), 1) << messages.Texts().join('\n').toStdString();
      // The form's own focusWidget() is asked, which names the entry that has the focus within
      // this window even if the window is not the active one.
      EXPECT_EQ(form.focusWidget(), edit);
      EXPECT_TRUE(form.isVisible());
      // The messages are shared by all the cases, so without this the next one would count two.
      messages.Clear();
    };
    // The job form is opened by Edit, the others from the first row of their grid by Detail.
    if (QLatin1StringView(c.prgClass) == QLatin1StringView("tEcrPrgTecFs2600JobCdWrkTm"))
      Edit<TfrmEcrPrgTecFs2600JobCdWrkTm>(
          c.prgClass, [&](TfrmEcrPrgTecFs2600JobCdWrkTm& form) { check(form); }, false);
    else
      Detail<TFrmEcrPrgMntCtrl>(c.prgClass, [&](TFrmEcrPrgMntCtrl& form, TFrmEcrPrgMntGrd&) { check(form); });
  }
  for (const char* program : {"Combo", "Hourly Range Table", "Job Code & Working Time"}) {
    SCOPED_TRACE(program);
    // The tables received above are sent again and must match the register's records byte for
    // byte. The stock table was filled by hand and has no records to compare with.
    QByteArray original;
    for (const QByteArray& r : Program(program).Records) original += r;
    EXPECT_EQ(Send(program).toHex(' '), original.toHex(' ')) << "nothing of it was stored";
  }
}

TEST_F(Fs2600OtherForms, TheCashierGridShowsTheSecretCodeMasked) {
  Receive("Cashier Name");
  WithModel([&](tEcr& model) {
    tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView("tEcrPrgTecFs2600CashierName"));
    ASSERT_NE(prg, nullptr);
    bool opened = false;
    WhenModal([&](QWidget* w) {
      auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w);
      ASSERT_NE(grid, nullptr);
      opened = true;
      // The field's index serves as the column number, as the grid's columns stand in the order of
      // the table's fields.
      const int column = grid->tblToUse()->FieldByName("Secret Code").Index();
      QAbstractItemModel* cells = grid->DBGrid1()->model();
      // Without rows the loop below would check nothing and still pass.
      ASSERT_GT(cells->rowCount(), 1);
      for (int row = 0; row < cells->rowCount(); ++row) {
        // The edit role gives the stored code and the display role what is painted in the cell.
        // Reading both shows that the mask changes the display and leaves the value whole.
        const QString clear = cells->index(row, column).data(Qt::EditRole).toString();
        const QString shown = cells->index(row, column).data(Qt::DisplayRole).toString();
        EXPECT_FALSE(clear.isEmpty());
        EXPECT_FALSE(shown.contains(QRegularExpression("[0-9]"))) << row << " never in the clear";
        EXPECT_EQ(shown.size(), clear.size()) << row << " one mask character per digit";
      }
      EXPECT_EQ(cells->index(0, column - 1).data(Qt::DisplayRole).toString(), "1") << "the code itself shows";
      grid->close();
    });
    prg->Maintain();
    EXPECT_TRUE(opened);
  });
  NoMessages();
}

// Leaving an entry of a form with no checks of its own tells, there and
// then, a value the register's field cannot hold, naming the department by
// its code as the shop knows it; nothing is written until OK.
TEST_F(Fs2600OtherForms, LeavingAnEntryTellsWhatTheRegistersFieldCannotHold) {
  Receive("Department Table");
  Detail<TFrmEcrPrgMntCtrl>("tEcrPrgTecFs2600Dept", [&](TFrmEcrPrgMntCtrl& form, TFrmEcrPrgMntGrd& grid) {
    // The grid stands on the row that the detail form shows, so this is the code the messages must
    // name. It has to be read before the expected texts are built.
    const QString code = grid.tblToUse()->FieldByName("Dept Code").AsString();
    const struct {
      const char* entry;
      const char* typed;
      QString message;
    } cases[] = {
        {"edtDeptCode", "150", QStringLiteral("Dept Code of Department Table %1 must be 99 or less").arg(code)},
        {"edtLALO", "-1", QStringLiteral("LALO of Department Table %1 must be 0.00 or more").arg(code)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.entry);
      auto* entry = form.findChild<QLineEdit*>(QLatin1StringView(c.entry));
      ASSERT_NE(entry, nullptr);
      const QString before = entry->text();
      messages.Clear();
      // Keys are sent instead of setText, because the check hangs on leaving the entry: the Tab
      // that follows is what sets it off.
      TypeInto(entry, QLatin1StringView(c.typed));
      PressTab();
      EXPECT_EQ(messages.Texts(), QStringList{c.message});
      // The focus must have stayed on the refused entry. Here the application's real focus is
      // asked for, as it is what the next keys go to.
      EXPECT_EQ(QApplication::focusWidget(), entry);
      // The old text has to go back in before the entry can be left, otherwise the refused value
      // would hold the focus there when the next case starts.
      TypeInto(entry, before);
      PressTab();
    }
  });
  QByteArray original;
  for (const QByteArray& r : Program("Department Table").Records) original += r;
  EXPECT_EQ(Send("Department Table").toHex(' '), original.toHex(' ')) << "nothing refused was stored";
}
