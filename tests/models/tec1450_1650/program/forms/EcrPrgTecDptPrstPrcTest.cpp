// The department preset price change editor against each model's own
// department table, offscreen.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "TecTest.h"
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"
#include "support/ModalDriver.h"
#include "support/Typing.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecDmTables.h"
#include "tec/program/forms/EcrPrgTecDptPrstPrcFM.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

// Drives the price change editor on a test model that holds two programs: the change list as
// program 1 and one model's department table as program 2. Make builds the model and fills the
// departments, Maintain opens the editor and runs a test's steps inside it, and List and Depts
// read both tables back afterwards. Adding, updating and deleting act on the list at once and
// survive Cancel, while the department table changes when OK is pressed. Make must therefore come
// first in each test, as the other helpers work on the model it creates.
class EcrPrgTecDptPrstPrc : public TecTest {
protected:
  EcrPrgTecDptPrstPrc() {
    RegisterEcrPrgTecCommon();
    RegisterEcrPrgTec1450();
    RegisterEcrPrgTec1650Tables();
    RegisterTecProgramForms();
  }
  ~EcrPrgTecDptPrstPrc() override { model.reset(); }

  // The list and the model's department table with the departments given (code, name, price, preset).
  template <class Dept>
  tEcrPrg& Make(const QString& modelName, const QList<std::tuple<int, QString, double, bool>>& depts) {
    // The model name and the program makers are static settings, so they are put in place before
    // the model is built. The order of the makers fixes the numbers used elsewhere: Prg(1) is the
    // list, Prg(2) the departments.
    tTecTestModel::ModelNameForTests() = modelName;
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecDptPrstPrc>(), MakerOf<Dept>()};
    model = NewComponent<tTecTestModel>(nullptr);
    TTable& table = model->Prg(2)->OpenTable();
    // Rows already in the table are removed, so that the departments given are the whole content.
    while (!table.IsEmpty()) {
      table.First();
      table.Delete();
    }
    int number = 0;
    for (const auto& [code, name, price, preset] : depts) {
      table.Append();
      // Number counts the rows from 1 while Code is the department's own, so the two can differ:
      // with kDepts, code 12 gets Number 4.
      table.FieldByName("Number").SetAsInteger(++number);
      table.FieldByName("Code").SetAsInteger(code);
      table.FieldByName("Name").SetAsString(name);
      table.FieldByName("Unit Price").SetAsFloat(price);
      table.FieldByName("Price").SetAsBoolean(preset);
      table.Post();
    }
    table.Close();
    return *model->Prg(1);
  }
  void Maintain(tEcrPrg& prg, const std::function<void(TfrmEcrPrgTecDptPrstPrc&)>& drive) {
    bool opened = false;
    WhenModal([&](QWidget* w) {
      opened = true;
      auto* editor = dynamic_cast<TfrmEcrPrgTecDptPrstPrc*>(w);
      ASSERT_NE(editor, nullptr) << w->metaObject()->className();
      EXPECT_EQ(editor->windowTitle(), "Dept Preset Price Change");
      drive(*editor);
      // Steps that do not press OK end with Cancel, which lets Maintain return. Rows already added
      // to the list stay there, which is why tests can check List() without OK.
      if (editor->isVisible()) editor->btnCancelClick();
    });
    prg.Maintain();
    EXPECT_TRUE(opened);
  }
  // Rows read as code, price and preset, for example "3|4.5|True".
  QStringList List() { return TableRows(ProgDb(), model->Prg(1)->PrgTableName(), {"Code", "Unit Price", "Price"}); }
  QStringList Depts() {
    return TableRows(ProgDb(), model->Prg(2)->PrgTableName(), {"Code", "Unit Price", "Price"});
  }
  // Replaces the list with the given number of rows. Codes start at 101, clear of those in kDepts,
  // so a test can still add a real department without meeting a duplicate.
  void Fill(int rows) {
    TTable& list = model->Prg(1)->OpenTable();
    while (!list.IsEmpty()) {
      list.First();
      list.Delete();
    }
    for (int code = 1; code <= rows; ++code) list.AppendRecord({code + 100, 1.0, false});
    list.Close();
  }
  static void Choose(TfrmEcrPrgTecDptPrstPrc& form, const QString& code, const QString& price, bool preset) {
    // The code goes first because choosing a department loads its own price and preset into the
    // new price fields, which would overwrite values set earlier.
    form.edtCode()->setCurrentText(code);
    form.edtNewPrice()->setText(price);
    form.chkNewPreset()->setChecked(preset);
  }

  std::unique_ptr<tTecTestModel> model;
};

// The jump from 3 to 12 keeps a department's code apart from its place in the table, so mixing the
// two up would show.
const QList<std::tuple<int, QString, double, bool>> kDepts = {
    {1, "MEAT", 2.5, false}, {2, "FISH", 3.75, true}, {3, "FRUIT", 0, false}, {12, "BREAD", 1.2, true}};

}  // namespace

TEST_F(EcrPrgTecDptPrstPrc, EachModelListsItsOwnDepartmentsAndLimitsTheListsLength) {
  EXPECT_EQ(TfrmEcrPrgTecDptPrstPrc::DeptClassOf("Ma1650"), "tEcrPrgTecMa1650Dept");
  // A model name without a department class of its own here, Fs2600, is given the Fs1450 one.
  EXPECT_EQ(TfrmEcrPrgTecDptPrstPrc::DeptClassOf("Fs2600"), "tEcrPrgTecFs1450Dept");
  // The lambdas spell out their reference return type, since a plain lambda would return the
  // program by value and not the one the model owns.
  const struct {
    const char* modelName;
    std::function<tEcrPrg&()> make;
    int limit;
  } cases[] = {
      {"Fs1450", [this]() -> tEcrPrg& { return Make<tEcrPrgTecFs1450Dept>("Fs1450", kDepts); }, 60},
      {"Ma1450", [this]() -> tEcrPrg& { return Make<tEcrPrgTecMa1450Dept>("Ma1450", kDepts); }, 60},
      {"Fs1650", [this]() -> tEcrPrg& { return Make<tEcrPrgTecFs1650Dept>("Fs1650", kDepts); }, 99},
      {"Ma1650", [this]() -> tEcrPrg& { return Make<tEcrPrgTecMa1650Dept>("Ma1650", kDepts); }, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modelName);
    tEcrPrg& prg = c.make();
    // One place is left free, so the first Add below reaches the limit and the second goes past
    // it.
    Fill(c.limit - 1);
    const QString full = QStringLiteral("Only allowed to have up to %1 records.").arg(c.limit);
    Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) {
      QStringList codes, names;
      for (int i = 0; i < form.edtCode()->count(); ++i) codes << form.edtCode()->itemText(i);
      for (int i = 0; i < form.edtName()->count(); ++i) names << form.edtName()->itemText(i);
      // Both combo boxes begin with an entry for no department, "0" and an empty name, followed by
      // the departments in the same order.
      EXPECT_EQ(codes, QStringList({"0", "1", "2", "3", "12"}));
      EXPECT_EQ(names, QStringList({"", "MEAT", "FISH", "FRUIT", "BREAD"}));
      EXPECT_EQ(form.lblRecordNum()->text(), QString::number(c.limit - 1));
      Choose(form, "1", "2.00", false);
      form.btnAdd()->click();
      EXPECT_TRUE(messages.Texts().isEmpty()) << "the last one that fits";
      EXPECT_EQ(form.lblRecordNum()->text(), QString::number(c.limit));
      // Department 2 is not in the list yet and its price is valid, so the length limit is the one
      // reason left to refuse it.
      Choose(form, "2", "2.00", false);
      form.btnAdd()->click();
      EXPECT_EQ(messages.Texts(), QStringList{full});
      EXPECT_EQ(form.lblRecordNum()->text(), QString::number(c.limit));
      // The message list is shared by all four cases, and the next one expects to start with it
      // empty.
      messages.Clear();
    });
    EXPECT_EQ(List().size(), c.limit);
    // The model is released before the next case changes the static name and makers and builds its
    // own.
    model.reset();
  }
}

TEST_F(EcrPrgTecDptPrstPrc, APriceIsTakenUpToNineThousandNineHundredNinetyNineNinetyNine) {
  tEcrPrg& prg = Make<tEcrPrgTecFs1450Dept>("Fs1450", kDepts);
  const QString range = "Price must be between $0.00 and $9999.99.";
  // Both ends of the range are accepted, 0 and 9999.99, and a leading dollar sign is allowed. The
  // refused prices all use code 2, which never enters the list, so a refusal cannot come from a
  // duplicate.
  const struct {
    const char* code;
    const char* price;
    bool taken;
  } cases[] = {{"1", "9999.99", true}, {"2", "10000.00", false}, {"2", "-0.01", false}, {"2", "abc", false},
               {"3", "$4.5", true},     {"12", "0", true}};
  Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.code) + " " + c.price);
      messages.Clear();
      const int before = form.tblToUse()->RecordCount();
      Choose(form, QLatin1StringView(c.code), QLatin1StringView(c.price), true);
      form.btnAdd()->click();
      EXPECT_EQ(form.tblToUse()->RecordCount(), before + (c.taken ? 1 : 0));
      EXPECT_EQ(messages.Texts(), c.taken ? QStringList{} : QStringList{range});
      EXPECT_EQ(form.lblRecordNum()->text(), QString::number(form.tblToUse()->RecordCount()));
    }
    messages.Clear();
    // Code 1 was added by the first case. The price is valid this time, so the message is about
    // the code alone.
    Choose(form, "1", "1.00", false);
    form.btnAdd()->click();
    EXPECT_EQ(messages.Texts(), QStringList{"Dept Code already in list."});
  });
  EXPECT_EQ(List(), QStringList({"1|9999.99|True", "3|4.5|True", "12|0|True"}));
}

TEST_F(EcrPrgTecDptPrstPrc, ChoosingByNameShowsTheOldPriceAndAnUnlistedDepartmentShowsItInBothGroups) {
  tEcrPrg& prg = Make<tEcrPrgTecMa1650Dept>("Ma1650", kDepts);
  {
    TTable& list = prg.OpenTable();
    // Department 12 is listed at 9.5 while its own table says 1.2, so the old and new price fields
    // must show different sources.
    list.AppendRecord({12, 9.5, false});
    list.Close();
  }
  Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) {
    EXPECT_EQ(form.edtCode()->currentText(), "12") << "the first listed department";
    EXPECT_EQ(form.edtName()->currentText(), "BREAD");
    EXPECT_EQ(form.edtOldPrice()->text(), "$1.2");
    EXPECT_TRUE(form.chkOldPreset()->isChecked());
    EXPECT_EQ(form.edtNewPrice()->text(), "$9.5");
    EXPECT_FALSE(form.chkNewPreset()->isChecked());
    EXPECT_TRUE(form.edtOldPrice()->isReadOnly());
    EXPECT_FALSE(form.chkOldPreset()->isEnabled());
    // Eight characters fit "$9999.99", the highest price with its sign, and also "10000.00", so a
    // price just over the limit is not cut short before it is checked.
    EXPECT_EQ(form.edtNewPrice()->maxLength(), 8);
    form.edtName()->setCurrentText("FISH");
    EXPECT_EQ(form.edtCode()->currentText(), "2");
    EXPECT_EQ(form.edtOldPrice()->text(), "$3.75");
    // FISH is not in the list, so the new price fields start from the department's current price
    // and preset.
    EXPECT_EQ(form.edtNewPrice()->text(), "$3.75");
    EXPECT_TRUE(form.chkNewPreset()->isChecked());
    form.edtCode()->setCurrentText("0");
    EXPECT_EQ(form.edtName()->currentText(), "");
    EXPECT_EQ(form.edtOldPrice()->text(), "$0.00");
    EXPECT_FALSE(form.chkOldPreset()->isChecked());
    // The price shown, "$" and all, is taken as it stands.
    form.edtCode()->setCurrentText("2");
    form.btnAdd()->click();
    EXPECT_TRUE(messages.Texts().isEmpty());
  });
  // Department 2 was added last but reads back first, so the rows come in order of code.
  EXPECT_EQ(List(), QStringList({"2|3.75|True", "12|9.5|False"}));
}

TEST_F(EcrPrgTecDptPrstPrc, UpdateChangesTheCurrentRowAndMovesItToAnUnlistedDepartment) {
  tEcrPrg& prg = Make<tEcrPrgTecFs1650Dept>("Fs1650", kDepts);
  {
    TTable& list = prg.OpenTable();
    list.AppendRecord({1, 1.0, false});
    list.AppendRecord({2, 2.0, false});
    list.Close();
  }
  Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) {
    // Grid rows count from 0, so this makes the second row, department 2, the current one.
    form.grdDeptPriceCellClick(1);
    EXPECT_EQ(form.edtCode()->currentText(), "2");
    // Keeping the row's own code is not a duplicate; the update changes its price and preset in
    // place.
    Choose(form, "2", "5.55", true);
    form.btnUpdate()->click();
    EXPECT_TRUE(messages.Texts().isEmpty());
    // Code 1 belongs to the other row, so moving this one there is refused and the row stays at
    // department 2.
    Choose(form, "1", "6.00", false);
    form.btnUpdate()->click();
    EXPECT_EQ(messages.Texts(), QStringList{"Dept Code already in list."});
    EXPECT_EQ(form.tblToUse()->FieldByName("Code").AsInteger(), 2) << "the current row kept";
    messages.Clear();
    Choose(form, "3", "10000", false);
    form.btnUpdate()->click();
    EXPECT_EQ(messages.Texts(), QStringList{"Price must be between $0.00 and $9999.99."});
    messages.Clear();
    Choose(form, "3", "7.25", false);
    form.btnUpdate()->click();
    EXPECT_TRUE(messages.Texts().isEmpty());
    // Update moved the existing row from department 2 to 3, so the count is still two.
    EXPECT_EQ(form.lblRecordNum()->text(), "2");
  });
  EXPECT_EQ(List(), QStringList({"1|1|False", "3|7.25|False"}));
}

TEST_F(EcrPrgTecDptPrstPrc, DeleteAndDeleteAllEmptyTheListAndAnEmptyListIsLeftEmpty) {
  tEcrPrg& prg = Make<tEcrPrgTecFs1450Dept>("Fs1450", kDepts);
  Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) {
    // Both delete buttons are tried on an empty list first, where they must leave the count at 0.
    form.btnDeleteAll()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "0");
    form.btnDelete()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "0");
    for (const char* code : {"1", "2", "3"}) {
      Choose(form, code, "1", false);
      form.btnAdd()->click();
    }
    EXPECT_EQ(form.lblRecordNum()->text(), "3");
    // Moves to the first row, so the delete below has a known target.
    form.navPLUPrice(0)->click();
    EXPECT_EQ(form.edtCode()->currentText(), "1");
    form.btnDelete()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "2");
    EXPECT_EQ(form.edtCode()->currentText(), "2") << "the row now current";
    form.btnDeleteAll()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "0");
    // With no row left, the code box falls back to its first entry, the one for no department.
    EXPECT_EQ(form.edtCode()->currentIndex(), 0);
  });
  EXPECT_TRUE(List().isEmpty());
}

TEST_F(EcrPrgTecDptPrstPrc, OkWritesTheListIntoTheDepartmentTableAndNamesACodeItLacks) {
  tEcrPrg& prg = Make<tEcrPrgTecMa1450Dept>("Ma1450", kDepts);
  const QStringList untouched = {"1|2.5|False", "2|3.75|True", "3|0|False", "12|1.2|True"};
  Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) { form.btnOK()->click(); });
  EXPECT_EQ(Depts(), untouched) << "an empty list changes nothing";
  EXPECT_TRUE(messages.Texts().isEmpty());
  {
    TTable& list = prg.OpenTable();
    list.AppendRecord({3, 4.4, true});
    // The model has no department 7. It stands between two valid codes to show that the rows after
    // it are still written.
    list.AppendRecord({7, 1.0, true});
    list.AppendRecord({12, 0.0, false});
    list.Close();
  }
  Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) {
    form.btnCancel()->click();
  });
  EXPECT_EQ(Depts(), untouched) << "Cancel leaves the departments";
  Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) {
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The missing code is reported but does not hold the editor open or undo the others: 3 and 12
  // take the listed values, and 1 and 2 keep theirs.
  EXPECT_EQ(messages.Texts(), QStringList{"Invalid Dept Code - 7"});
  EXPECT_EQ(Depts(), QStringList({"1|2.5|False", "2|3.75|True", "3|4.4|True", "12|0|False"}));
}

// A price typed into the list's grid is checked as it is typed, against what
// the register's field holds; a price the department table cannot send is
// named at the send by the department's code, not by its place in the file.
TEST_F(EcrPrgTecDptPrstPrc, APriceTypedIntoTheListIsCheckedAndASendNamesTheDepartmentByItsCode) {
  // Code 33 stands in fifth place, so a message that used the position would name 5 and be caught
  // at the end.
  const QList<std::tuple<int, QString, double, bool>> depts = {
      {1, "MEAT", 2.5, false}, {2, "FISH", 3.75, true}, {3, "FRUIT", 0, false}, {12, "BREAD", 1.2, true},
      {33, "DELI", 4.0, false}};
  tEcrPrg& prg = Make<tEcrPrgTecFs1450Dept>("Fs1450", depts);
  TTable& list = prg.OpenTable();
  while (!list.IsEmpty()) {
    list.First();
    list.Delete();
  }
  list.AppendRecord({33, 4.5, false});
  list.Close();
  Maintain(prg, [&](TfrmEcrPrgTecDptPrstPrc& form) {
    // The column is looked up by field name, so the typing below does not depend on the order of
    // the fields.
    const int price = form.tblToUse()->FieldByName("Unit Price").Index();
    // The same price with and without a thousands separator; both are over 9999.99 and must be
    // refused.
    for (const char* typed : {"12345.67", "12,345.67"}) {
      SCOPED_TRACE(typed);
      messages.Clear();
      TypeIntoCell(form.grdDeptPrice(), 0, price, QLatin1StringView(typed));
      // Stops here unless there is exactly one message, because first() below needs one.
      ASSERT_EQ(messages.Texts().size(), 1);
      EXPECT_TRUE(messages.Texts().first().contains("Unit Price")) << messages.Texts().first().toStdString();
      EXPECT_EQ(List(), QStringList{"33|4.5|False"}) << "the typed price is not taken";
    }
    // The new price is told as it is left.
    messages.Clear();
    TypeInto(form.edtNewPrice(), "12345.67");
    // Leaving the field sets off the check. After the message the focus is still on the field, so
    // the price can be corrected.
    PressTab();
    EXPECT_EQ(messages.Texts(), QStringList{"Price must be between $0.00 and $9999.99."});
    EXPECT_EQ(QApplication::focusWidget(), form.edtNewPrice());
    // A valid price is put back before moving to the grid, since leaving the field with the bad
    // one would bring the message up again.
    TypeInto(form.edtNewPrice(), "4.5");
    messages.Clear();
    // The highest allowed price is accepted in the grid, and OK then carries it into department
    // 33.
    TypeIntoCell(form.grdDeptPrice(), 0, price, "9999.99");
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
    form.btnOK()->click();
  });
  EXPECT_EQ(List(), QStringList{"33|9999.99|False"});
  EXPECT_EQ(Depts().last(), "33|9999.99|False");

  // A department that came in with a price its register cannot send (an
  // import, another program) is named by its code.
  TTable& table = model->Prg(2)->OpenTable();
  ASSERT_TRUE(table.Locate("Code", 33));
  table.Edit();
  // Writing to the table directly goes past the editor's checks, which leaves a price for
  // CheckFieldValue to find.
  table.FieldByName("Unit Price").SetAsFloat(12345.67);
  table.Post();
  try {
    model->Prg(2)->CheckFieldValue(table, "Unit Price");
    // Reached when CheckFieldValue returns normally; the test needs it to throw.
    ADD_FAILURE() << "the price was not refused";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Unit Price of Department 33 must be 9999.99 or less");
  }
}
