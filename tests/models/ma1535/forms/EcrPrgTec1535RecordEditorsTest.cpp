// The Ma1535's cashier, department and PLU editors beside their grids, its
// fixed-row grid, its miscellaneous options and its sale lists, opened from
// Maintain and used as a person does: keys typed, the messages read back.

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "Ma1535PrgTest.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/ma1535/forms/EcrPrgTec1535PLUSaleFM.h"
#include "models/ma1535/forms/EcrPrgTec1535RecordEditorsFM.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"
#include "models/ma1535/forms/EcrPrgTecMa1535MiscOptFm.h"
#include "support/ModalDriver.h"

namespace {

// Takes the path a user takes: rows are put into a program's table, Maintain opens its modal form,
// and a driver set up beforehand types, clicks and closes it. For programs with a grid, OpenDetail
// goes on from the grid to the record editor and closes both again. Checks are watched when an
// entry is left and again at OK, and the table is read after Maintain has returned to see what was
// kept. The derived fixture further down adds the tables behind the miscellaneous options form.
class EcrPrgTec1535RecordEditors : public Ma1535PrgTest {
protected:
  EcrPrgTec1535RecordEditors() { RegisterMa1535ProgramForms(); }

  // The window must be active for the focus to take hold. Backspace on the selected text clears
  // the entry, which is all that happens when the new text is empty.
  static void Type(QLineEdit* entry, const QString& text) {
    if (QApplication::activeWindow() != entry->window()) {
      QApplication::setActiveWindow(entry->window());
      EXPECT_TRUE(QTest::qWaitForWindowActive(entry->window()));
    }
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, text);
  }
  // Rows as an editor's new rows start, with Values over them.
  void FillWhole(tEcrPrg& prg, const std::vector<TValues>& rows) {
    Fill(prg, {});
    TTable& table = prg.OpenTable();
    for (const TValues& row : rows) {
      table.Append();
      // Defaults first, then the given values; the other way round the defaults would overwrite
      // them. Fields a test does not name hold what a new row gets, such as 0 in Link PLU2.
      TFrmEcrPrgMnt::SetNewRowDefaults(table);
      for (const auto& [name, value] : row) table.FieldByName(QLatin1StringView(name)).SetValue(value);
      table.Post();
    }
    table.Close();
  }
  // Maintain shows the program's grid; Drive gets its record editor ("&Detail").
  template <class T>
  void OpenDetail(const char* cls, const std::function<void(T&)>& drive) {
    WhenModal([&](QWidget* w) {
      auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w);
      ASSERT_TRUE(grid) << w->metaObject()->className();
      grid->btnDetail()->click();
      auto* detail = dynamic_cast<T*>(grid->DetailForm());
      if (detail) {
        QApplication::setActiveWindow(detail);
        EXPECT_TRUE(QTest::qWaitForWindowActive(detail));
        drive(*detail);
        // The editor may still be open after a refused OK, or when an ASSERT ends drive early, as
        // that returns from drive alone. Both forms are closed here, or Maintain would go on
        // waiting.
        if (detail->isVisible()) detail->btnCancel()->click();
      } else {
        ADD_FAILURE() << "no record editor of the class";
      }
      grid->close();
    });
    Program(cls).Maintain();
  }
};

struct TRecordCheck {
  const char* cls;
  QStringList typed;     // "Field=text", typed in this order
  // One list serves both checks, so a case names its entries in the order in which OK goes through
  // them.
  QStringList messages;  // at OK, in turn; empty: accepted
};
// Values at a limit stand beside values past it: 99.99 and 120, 77 and 80, 999999.99 and 1000000.
// Where a program has an accepted case it comes last, so the values it stores reach no later case.
const TRecordCheck kRecordChecks[] = {
    {"tEcrPrgTecMA1535Cashier", {"Comm Rate=120", "HaloLalo=80"},
     {"Commission Rate must be between 00.00 and 99.99", "HALO/LALO must be between 0 and 77"}},
    {"tEcrPrgTecMA1535Cashier", {"Cashier Code=-1"}, {"Cashier Code must be between 0 and 999"}},
    {"tEcrPrgTecMA1535Cashier", {"Comm Rate=99.99", "HaloLalo=77", "Cashier Code=999"}, {}},
    {"tEcrPrgTecMA1535Dept", {"Halo=8", "Age Restr=5"},
     {"Halo digit must be between 0 and 7", "Age restriction digit must be between 0 and 4"}},
    {"tEcrPrgTecMA1535Dept", {"Price1=1000000", "Lalo=9"},
     {"Price 1 must be less than 999999.99", "Lalo digit must be between 0 and 7"}},
    {"tEcrPrgTecMA1535Dept", {"Price1=999999.99", "Halo=7", "Lalo=0", "Age Restr=4"}, {}},
    {"tEcrPrgTecMa1535PLU", {"Link PLU2=51"}, {"Link PLU2 must be between 0 and 50"}},
    {"tEcrPrgTecMa1535PLU", {"Group No=-1", "Price3=1000000", "Link PLU3=51"},
     {"Group Number must be positive", "Price 3 must be less than 999999.99", "Link PLU3 must be between 0 and 50"}},
    {"tEcrPrgTecMa1535PLU", {"Link Dept No=-3", "Link PLU1=50", "Price2=999999.99"},
     {"Link Department Number must be positive"}},
};

TEST_F(EcrPrgTec1535RecordEditors, EachValueIsCheckedAsItIsLeftAndOkTellsEveryRefusedOne) {
  FillWhole(Program("tEcrPrgTecMA1535Cashier"),
       {{{"Cashier Num", 1}, {"Cashier Name", "ANN"}, {"Cashier Status", 0}, {"Comm Factor", 0}}});
  FillWhole(Program("tEcrPrgTecMA1535Dept"), {{{"Dept Number", 1}, {"Dept Name", "DAIRY"}}});
  FillWhole(Program("tEcrPrgTecMa1535PLU"),
       {{{"PLU Code", 25}, {"Number", 1}, {"PLU Name", "COLA"}, {"Halo", 0}, {"Lalo", 0}, {"Wt Code", 0}}});
  for (const TRecordCheck& c : kRecordChecks) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.typed.join(' ').toStdString());
    OpenDetail<TFrmEcrPrgTec1535Record>(c.cls, [&](TFrmEcrPrgTec1535Record& form) {
      QLineEdit* last = nullptr;
      QStringList told;
      for (const QString& t : c.typed) {
        const QString field = t.section(u'=', 0, 0);
        QLineEdit* entry = form.Edit(field);
        ASSERT_TRUE(entry) << field.toStdString();
        // Emptied for each entry, so told grows entry by entry. A refused entry keeps its bad
        // value while the next one is typed into; leaving it that second time must not repeat its
        // message, or told would be longer than the case's list.
        messages.Clear();
        Type(entry, t.section(u'=', 1));
        QTest::keyClick(entry, Qt::Key_Tab);
        told << messages.Texts();
        if (!messages.Texts().isEmpty()) {
          EXPECT_EQ(QApplication::focusWidget(), entry) << "back in the refused entry";
          last = entry;
        }
      }
      EXPECT_EQ(told, c.messages) << "told as each value is left";
      messages.Clear();
      // OK does not stop at the first fault: it tells each refused value, and the focus ends on
      // the last of them.
      form.btnOK()->click();
      EXPECT_EQ(messages.Texts(), c.messages) << "told at OK";
      EXPECT_EQ(form.isVisible(), !c.messages.isEmpty());
      if (last) EXPECT_EQ(QApplication::focusWidget(), last) << "the last refused entry";
    });
  }
}

TEST_F(EcrPrgTec1535RecordEditors, TheListsReachTheRowAndOnlyOkKeepsThem) {
  FillWhole(Program("tEcrPrgTecMA1535Cashier"), {{{"Cashier Num", 1}, {"Cashier Status", 0}, {"Comm Factor", 0}}});
  OpenDetail<TfrmEcrPrgTec1535Cashier>("tEcrPrgTecMA1535Cashier", [&](TfrmEcrPrgTec1535Cashier& form) {
    QComboBox* status = form.List("Cashier Status");
    status->setFocus();
    // The list position is the stored value. End goes to the last one, 2, and Down below moves
    // from 0 to 1, so the row reads "2|1" afterwards.
    QTest::keyClick(status, Qt::Key_End);  // "Cashier for Training Entries"
    QComboBox* factor = form.List("Comm Factor");
    factor->setFocus();
    QTest::keyClick(factor, Qt::Key_Down);  // "Calculated"
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible()) << messages.Texts().join('\n').toStdString();
  });
  EXPECT_EQ(Rows(Program("tEcrPrgTecMA1535Cashier"), {"Cashier Status", "Comm Factor"}), QStringList({"2|1"}));

  FillWhole(Program("tEcrPrgTecMa1535PLU"), {{{"PLU Code", 25}, {"Number", 1}, {"Halo", 0}, {"Lalo", 0}, {"Wt Code", 0}}});
  OpenDetail<TfrmEcrPrgTec1535PLU>("tEcrPrgTecMa1535PLU", [&](TfrmEcrPrgTec1535PLU& form) {
    EXPECT_EQ(form.List("Wt Code")->itemText(10), "1/2 LB / 100 g");
    form.List("Halo")->setCurrentIndex(3);
    form.List("Lalo")->setCurrentIndex(2);
    form.List("Wt Code")->setCurrentIndex(10);
    // One value over the limit of 50 is enough for OK to be refused. The form stays open with the
    // list choices already in the row being edited, though not yet kept.
    Type(form.Edit("Link PLU2"), "51");
    form.btnOK()->click();
    ASSERT_TRUE(form.isVisible());
    TTable& row = *form.tblToUse();
    EXPECT_EQ(row.FieldByName("Halo").AsInteger(), 3) << "in the row, refused or not";
    EXPECT_EQ(row.FieldByName("Wt Code").AsInteger(), 10);
    form.btnCancel()->click();
  });
  EXPECT_EQ(Rows(Program("tEcrPrgTecMa1535PLU"), {"Halo", "Lalo", "Wt Code", "Link PLU2"}), QStringList({"0|0|0|0"}))
      << "Cancel gives them up";
}

TEST_F(EcrPrgTec1535RecordEditors, TheFixedRowGridMakesNoRowAndKeepsItsNumbers) {
  Fill(Program("tEcrPrgTecMA1535DeptGrp"), {{{"Group Number", 1}, {"Group Name", "FOOD"}},
                                           {{"Group Number", 2}, {"Group Name", "DRINK"}}});
  WhenModal([&](QWidget* w) {
    auto* grid = dynamic_cast<TfrmEcrPrgTecMa1535DeptNameGrd*>(w);
    ASSERT_TRUE(grid) << w->metaObject()->className();
    EXPECT_FALSE(grid->NavButton(4)->isVisibleTo(grid));
    EXPECT_FALSE(grid->NavButton(5)->isVisibleTo(grid));
    EXPECT_TRUE(grid->NavButton(0)->isVisibleTo(grid));
    EXPECT_FALSE(grid->btnDetail()->isVisibleTo(grid));
    QTableView* view = grid->DBGrid1();
    EXPECT_FALSE(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(view->model()->flags(view->model()->index(0, 1)) & Qt::ItemIsEditable);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(1, 1));
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
    grid->NavButton(3)->click();
    // Lets the event loop run, so that a row made by a delayed event would be there when the rows
    // are counted.
    QTest::qWait(20);
    EXPECT_EQ(grid->lblCount()->text(), "2");
    EXPECT_EQ(view->model()->rowCount(), 2);
    grid->close();
  });
  Program("tEcrPrgTecMA1535DeptGrp").Maintain();
  EXPECT_EQ(Rows(Program("tEcrPrgTecMA1535DeptGrp"), {"Group Number"}), QStringList({"1", "2"}));
}

class EcrPrgTec1535MiscOptions : public EcrPrgTec1535RecordEditors {
protected:
  // Gives five tables one row each and the pass codes two. The test looks for these values in the
  // form: 10 as "1/2 LB / 100 g", 3 as "3 Lines" and pass code 1234 in edtZPass.
  void FillChain() {
  const std::pair<const char*, const char*> chain[] = {
      {"tEcrPrgTecMA1535RegNo", "RegNo"},         {"tEcrPrgTecMA1535GenWtUnit", "UnitWt"},
      {"tEcrPrgTecMA1535MiscOpts", "FoodStamp"},  {"tEcrPrgTecMA1535RoundOpts", "RoundOpt"},
      {"tEcrPrgTecMA1535LineFeed", "Line Feed No"}};
  // Matched to chain by position, so RegNo gets 4, UnitWt 10 and FoodStamp 2; a change to one
  // array needs the same change in the other.
  const int values[] = {4, 10, 2, 1, 3};
  for (int i = 0; i < 5; ++i) {
    TTable& table = Model().FindPrgByClass(QLatin1StringView(chain[i].first))->OpenTable();
    table.Append();
    table.FieldByName("Line Number").SetAsInteger(1);
    table.FieldByName(QLatin1StringView(chain[i].second)).SetAsInteger(values[i]);
    table.Post();
  }
  TTable& pass = Model().FindPrgByClass("tEcrPrgTecMA1535MgrPassCode")->OpenTable();
  for (int line : {1, 2}) {
    pass.Append();
    pass.FieldByName("Line Number").SetAsInteger(line);
    pass.FieldByName("PassCode").SetAsInteger(line == 1 ? 1234 : 5678);
    pass.Post();
  }
  }
};

struct TMiscCase {
  const char* entry;
  const char* typed;
  const char* message;  // nullptr: stored
};
// A pass code of 0 passes although it is not four digits, while 12 and an empty entry are refused.
// -123 has four characters but is refused for its sign. The register number passes at its upper
// limit of 9999.
const TMiscCase kMiscCases[] = {
    {"edtZPass", "12", "The pass code must be 4 digits."},
    {"edtZPass", "0", nullptr},
    {"edtZPass", "-123", "The pass code must be positive"},
    {"edtSetPass", "", "The pass code must be 4 digits."},
    {"edtSetPass", "4321", nullptr},
    {"edtRegNo", "-1", "The Register Number must be between 0 and 9999"},
    {"edtRegNo", "", "The Register Number must be between 0 and 9999"},
    {"edtRegNo", "9999", nullptr},
};

TEST_F(EcrPrgTec1535MiscOptions, AreCheckedBeforeAnyIsStored) {
  FillChain();
  const QStringList before = Rows(Program("tEcrPrgTecMA1535MgrPassCode"), {"PassCode"}) +
                             Rows(Program("tEcrPrgTecMA1535RegNo"), {"RegNo"}) +
                             Rows(Program("tEcrPrgTecMA1535MiscOpts"), {"FoodStamp"});
  for (const TMiscCase& c : kMiscCases) {
    SCOPED_TRACE(std::string(c.entry) + " \"" + c.typed + "\"");
    WhenModal([&](QWidget* w) {
      auto* form = dynamic_cast<TFrmEcrPrgTecMa1535MiscOpt*>(w);
      ASSERT_TRUE(form) << w->metaObject()->className();
      EXPECT_EQ(form->cboGenWt()->currentText(), "1/2 LB / 100 g");
      EXPECT_EQ(form->cboLines()->currentText(), "3 Lines");
      EXPECT_EQ(form->edtZPass()->text(), "1234");
      // A valid change beside the entry under test: FoodStamp starts at 2, so a 0 in the table
      // would show that OK stored something before the refused entry was checked.
      form->cboFS()->setCurrentIndex(0);
      auto* entry = form->findChild<QLineEdit*>(QLatin1StringView(c.entry));
      messages.Clear();
      Type(entry, QLatin1StringView(c.typed));
      QTest::keyClick(entry, Qt::Key_Tab);
      if (c.message) {
        EXPECT_EQ(messages.Texts(), QStringList({c.message})) << "as it is left";
        EXPECT_EQ(QApplication::focusWidget(), entry);
      }
      messages.Clear();
      form->btnOK()->click();
      if (!c.message) {
        EXPECT_FALSE(form->isVisible()) << messages.Texts().join('\n').toStdString();
        return;
      }
      EXPECT_EQ(messages.Texts(), QStringList({c.message})) << "at OK";
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(QApplication::focusWidget(), entry);
      // Read before Cancel is clicked, so the rows show what OK did and not what Cancel may have
      // put back.
      const QStringList now = Rows(Program("tEcrPrgTecMA1535MgrPassCode"), {"PassCode"}) +
                              Rows(Program("tEcrPrgTecMA1535RegNo"), {"RegNo"}) +
                              Rows(Program("tEcrPrgTecMA1535MiscOpts"), {"FoodStamp"});
      EXPECT_EQ(now, before) << "nothing stored before the checks pass";
      form->btnCancel()->click();
    });
    Program("tEcrPrgTecMA1535MiscOpts").Maintain();
    // An accepted case changes the tables, so they are filled again: the next case expects 1234 in
    // edtZPass and compares with the rows in before.
    if (!c.message) {
      EXPECT_EQ(Rows(Program("tEcrPrgTecMA1535MiscOpts"), {"FoodStamp"}), QStringList({"0"}));
      Fill(Program("tEcrPrgTecMA1535MiscOpts"), {{{"Line Number", 1}, {"FoodStamp", 2}}});
      Fill(Program("tEcrPrgTecMA1535MgrPassCode"),
           {{{"Line Number", 1}, {"PassCode", 1234}}, {{"Line Number", 2}, {"PassCode", 5678}}});
      Fill(Program("tEcrPrgTecMA1535RegNo"), {{{"Line Number", 1}, {"RegNo", 4}}});
    }
  }
  // This table is not refilled between cases, so the 10 has come through each accepted OK
  // unchanged.
  EXPECT_EQ(Rows(Program("tEcrPrgTecMA1535GenWtUnit"), {"UnitWt"}), QStringList({"10"}));
}

TEST_F(EcrPrgTec1535RecordEditors, ASaleListKeepsItsPricesWithADollarAndAPlainPoint) {
  // A default-constructed QLocale takes the current default. It is put back after the drive,
  // because the setting holds for the whole process.
  const QLocale saved;
  // A currency format with grouping marks, as a user's may be.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  // That locale writes 1500 as 1,500.00, so a price over a thousand shows whether the grouping
  // mark is left out.
  FillWhole(Program("tEcrPrgTecMa1535PLU"), {{{"PLU Code", 1234}, {"Number", 1}, {"PLU Name", "COLA"}, {"Price1", 1500.0}},
                                        {{"PLU Code", 77}, {"Number", 2}, {"PLU Name", "TEA"}, {"Price1", 2.0}}});
  FillWhole(Program("tEcrPrgTecMA1535PLUSale"), {{{"List Num", 1}, {"List Name", "JUNE"}}});
  OpenDetail<TfrmEcrPrgTec1535PLUSale>("tEcrPrgTecMA1535PLUSale", [&](TfrmEcrPrgTec1535PLUSale& form) {
    // In code order: TEA, then COLA.
    form.SelectPlu(1);
    EXPECT_EQ(form.edtRegPrice()->text(), "$1500.00");
    Type(form.edtSalePrice(), "1000");
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == "---->") b->click();
    // Adding COLA a second time is refused and leaves its price of 1000 standing. The 1.5 stays in
    // the entry and becomes TEA's price below.
    Type(form.edtSalePrice(), "1.5");
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == "---->") b->click();
    EXPECT_EQ(messages.Texts().value(0), "This PLU is already in the sale list.");
    form.SelectPlu(0);
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == "---->") b->click();
    // Date and time are entered apart but stored together, so 1 March and 8:00 become one value in
    // List Begin Date.
    form.dtpBegin()->setDate(QDate(2001, 3, 1));
    form.dtpBeginTime()->setTime(QTime(8, 0));
    form.dtpEnd()->setDate(QDate(2001, 3, 31));
    form.dtpEndTime()->setTime(QTime(23, 59));
    form.btnOK()->click();
  });
  QLocale::setDefault(saved);
  TTable& lists = Program("tEcrPrgTecMA1535PLUSale").OpenTable();
  lists.First();
  // The list is one field of text lines: the number of PLUs, then four lines for each with code,
  // name, regular price and sale price, and a line break after the last. The PLUs stand in the
  // order they were added, 1234 before 77, not in code order.
  EXPECT_EQ(lists.FieldByName("List Items").AsBytes(),
            QByteArray("2\r\n1234\r\nCOLA\r\n$1500.00\r\n$1000.00\r\n77\r\nTEA\r\n$2.00\r\n$1.50\r\n"));
  EXPECT_EQ(lists.FieldByName("List Begin Date").AsDateTime(), QDateTime(QDate(2001, 3, 1), QTime(8, 0)));
  EXPECT_EQ(lists.FieldByName("List End Date").AsDateTime(), QDateTime(QDate(2001, 3, 31), QTime(23, 59)));
}

}  // namespace
