// The department and PLU record editors of the family and the listings of
// the Fs1450 and Ma1450, offscreen: each opened from Maintain through its grid.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "TecTest.h"
#include "support/ModalDriver.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/tec1450_1650/program/EcrPrgTec1450Registry.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1450Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyDtlFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyPluGrd.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650DeptFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PLUFM.h"
#include "platform/report/ReportOutput.h"
#include "support/ReportFit.h"
#include "support/Typing.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

// Drives the record editors and listings of the 1450 family through real forms and checks
// messages, stored rows and printed pages. An editor test makes a model with one program and hands
// a body to InDetail, which opens the grid through Maintain, presses Detail and runs the body on
// the form. Stored rows are checked after InDetail returns, when both windows are closed. The
// listing test skips the forms and prepares the report straight from the table. Making another
// program replaces the model, so references to the earlier one end there.
class EcrPrgTec1450Forms : public TecTest {
public:
  EcrPrgTec1450Forms() {
    RegisterEcrPrgTec1450();
    RegisterEcrPrgTec1650Tables();
    RegisterTec1650ProgramForms();
  }
  template <class T>
  T& Make() {
    // The maker list has to be set before the model is made. With T as its only entry, program 1
    // is a T and the unchecked cast below holds.
    tTecTestModel::PrgMakers() = {MakerOf<T>()};
    model = NewComponent<tTecTestModel>(nullptr);
    return *static_cast<T*>(model->Prg(1));
  }
  // Opens the program from Maintain and runs Body on its grid's detail form of class Form.
  template <class Form>
  void InDetail(tEcrPrg& prg, std::function<void(TFrmEcrPrgMntGrd&, Form&)> body) {
    bool opened = false;
    // Registered before Maintain, because the modal grid holds that call until the lambda closes
    // it. The detail form is closed first, then its grid.
    WhenModal([&](QWidget* w) {
      auto* grid = qobject_cast<TFrmEcrPrgMntGrd*>(w);
      ASSERT_NE(grid, nullptr);
      EXPECT_TRUE(grid->btnDetail()->isVisible());
      grid->btnDetail()->click();
      auto* form = dynamic_cast<Form*>(grid->DetailForm());
      ASSERT_NE(form, nullptr);
      opened = true;
      body(*grid, *form);
      form->close();
      grid->close();
    });
    prg.Maintain();
    // A failed ASSERT in the lambda leaves only the lambda, and nothing in it runs if no window
    // comes up, so this flag is what proves the body was reached.
    EXPECT_TRUE(opened) << prg.ClassName().toStdString();
  }
  // With no message yet the index is -1 and value() gives an empty string, so a comparison fails
  // instead of reading out of range.
  QString Last() const { return messages.Texts().value(messages.Texts().size() - 1); }

  std::unique_ptr<tTecTestModel> model;
};

}  // namespace

TEST_F(EcrPrgTec1450Forms, EachDepartmentEditorRefusesWhatItsRegisterCannotTake) {
  struct TCase {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and get the fixture as an argument.
    // Through that base class reference they can call Make only because it is public.
    tEcrPrg* (*make)(EcrPrgTec1450Forms&);
  };
  const TCase cases[] = {
      {"Fs1450", [](EcrPrgTec1450Forms& t) -> tEcrPrg* { return &t.Make<tEcrPrgTecFs1450Dept>(); }},
      {"Ma1450", [](EcrPrgTec1450Forms& t) -> tEcrPrg* { return &t.Make<tEcrPrgTecMa1450Dept>(); }},
      {"Fs1650", [](EcrPrgTec1450Forms& t) -> tEcrPrg* { return &t.Make<tEcrPrgTecFs1650Dept>(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    tEcrPrg& prg = *c.make(*this);
    InDetail<TfrmEcrPrgTecFamilyDept>(prg, [&](TFrmEcrPrgMntGrd&, TfrmEcrPrgTecFamilyDept& form) {
      EXPECT_EQ(form.windowTitle(), "Department");
      EXPECT_EQ(form.Edit("Code")->text(), "1");
      // One form class serves the three models and has controls only for the fields of the model
      // at hand. Edit and Check give null for the others: of these three, the Ma1450 alone has Sub
      // Link and Gasoline, the Fs1650 alone RKP 4.
      EXPECT_EQ(form.Edit("Sub Link") != nullptr, QLatin1StringView(c.name) == "Ma1450");
      EXPECT_EQ(form.Check("RKP 4") != nullptr, QLatin1StringView(c.name) == "Fs1650");
      EXPECT_EQ(form.Check("Gasoline") != nullptr, QLatin1StringView(c.name) == "Ma1450");
      const struct {
        const char* field;
        const char* text;
        const char* message;
      } refused[] = {
          {"Code", "-1", "Code must be between 0 and 99"},
          {"LinkMGP", "11", "Linked Major Group Code must be between 0 and 10"},
          {"LinkGP", "31", "Linked Minor Group Code must be between 0 and 30"},
          {"Unit Price", "10000", "Preset Price must be between $0.00 and $9,999.99"},
          {"HALO", "10000000", "HALO must be between 0 and 9999999.99"},
          {"LALO", "-1", "LALO must be between 0 and 9999999.99"},
      };
      for (const auto& r : refused) {
        QLineEdit* edit = form.Edit(QLatin1StringView(r.field));
        const QString before = edit->text();
        edit->setText(QLatin1StringView(r.text));
        form.btnNext()->click();
        EXPECT_EQ(Last(), QLatin1StringView(r.message)) << r.field;
        // An accepted Next would move the table to department 2, so Number 1 shows that the
        // refusal kept the row.
        EXPECT_EQ(prg.Table()->FieldByName("Number").AsInteger(), 1);
        // The good text goes back after each refusal; otherwise the next case would run with two
        // bad fields and could report this one again.
        edit->setText(before);
      }
      // The register keeps one digit of 95000.00; the byte carries it.
      messages.Clear();
      // 95000 lies under the limit of 9999999.99, so Next passes without a message, stores
      // department 1 and shows department 2.
      form.Edit("HALO")->setText("95000.00");
      form.Edit("Name")->setText("PRODUCE");
      form.Check("Tax3")->setChecked(true);
      form.btnNext()->click();
      EXPECT_TRUE(messages.Texts().isEmpty());
      EXPECT_EQ(form.Edit("Code")->text(), "2");
    });
    EXPECT_EQ(TableRows(ProgDb(), prg.PrgTableName(), {"Number", "Name", "Tax3"}).first(), "1|PRODUCE|True");
  }
}

TEST_F(EcrPrgTec1450Forms, EachPluEditorChecksItsModelsLimitsAndStartsAPluByItsCode) {
  struct TCase {
    const char* name;
    tEcrPrg* (*make)(EcrPrgTec1450Forms&);
    bool dept75;  // "Link-Dept" 75 passes
  };
  const TCase cases[] = {
      {"Fs1450", [](EcrPrgTec1450Forms& t) -> tEcrPrg* { return &t.Make<tEcrPrgTecFs1450PLU>(); }, false},
      {"Ma1450", [](EcrPrgTec1450Forms& t) -> tEcrPrg* { return &t.Make<tEcrPrgTecMa1450PLU>(); }, false},
      {"Fs1650", [](EcrPrgTec1450Forms& t) -> tEcrPrg* { return &t.Make<tEcrPrgTecFs1650PLU>(); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Clear();
    tEcrPrg& prg = *c.make(*this);
    TTable& table = prg.OpenTable();
    table.Append();
    // All three tables get the Fs1450 defaults here. What the editor itself gives a new PLU is
    // checked further down, when 555 is typed.
    SetTecFamilyNewPlu(TTecPluModel::Fs1450, table);
    table.FieldByName("PLU Code").SetAsFloat(4011);
    table.FieldByName("PLU Name").SetAsString("BANANAS");
    // FindField gives null where the table lacks the field, so 14 is stored only in tables that
    // have it. The editor shows it as Default, and the last check expects OK to have turned it
    // into 0 on the Fs1650.
    if (TField* weight = table.FindField("Unit Weight Code")) weight->SetAsInteger(14);
    table.Post();
    table.First();
    InDetail<TfrmEcrPrgTecFamilyPLU>(prg, [&](TFrmEcrPrgMntGrd&, TfrmEcrPrgTecFamilyPLU& form) {
      EXPECT_EQ(form.windowTitle(), "PLU Table");
      EXPECT_EQ(form.edtPluCode()->text(), "4011");
      EXPECT_EQ(form.Edit("PLU Name")->text(), "BANANAS");
      if (form.UnitWeight()) EXPECT_EQ(form.UnitWeight()->currentText(), "Default") << "14 is no unit weight";
      form.Edit("Link-Dept")->setText("75");
      form.btnOK()->click();
      if (c.dept75) {
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
      } else {
        // The refusal leaves the form usable, so the same form takes 7 and a second OK. On the
        // Fs1650 the 75 passes and stays in the row.
        EXPECT_EQ(messages.Texts(), QStringList{"Linked Dept. Code must be between 1 and 60"});
        form.Edit("Link-Dept")->setText("7");
        form.btnOK()->click();
      }
      // A code typed that no PLU has starts one with the model's defaults, the cursor on its name.
      form.show();
      form.FormActivate();
      // Leaving the code box with Tab starts the lookup. 555 is not in the table, so the table
      // goes into Append with 555 as its code, Link-Dept 1 and Price Status on.
      TypeInto(form.edtPluCode(), "555");
      PressTab();
      TTable& t = *form.tblToUse();
      EXPECT_EQ(t.State(), TDataSetState::Append);
      EXPECT_EQ(t.FieldByName("PLU Code").AsFloat(), 555);
      EXPECT_EQ(t.FieldByName("Link-Dept").AsInteger(), 1);
      EXPECT_TRUE(t.FieldByName("Price Status").AsBoolean());
      if (QLatin1StringView(c.name) == "Fs1650") EXPECT_EQ(t.FieldByName("PLU Name").AsString(), "PLU# 555");
      form.Edit("PLU Grp")->setText("-1");
      form.btnOK()->click();
      // Only the last message is compared, because on the two 1450 models the list still holds the
      // refused department.
      EXPECT_EQ(Last(), "PLU Group No. must be between 0 and 99");
      form.Edit("PLU Grp")->setText("3");
      form.btnOK()->click();
    });
    // The rows come in PLU code order, so 555 stands before 4011 although it was added later.
    EXPECT_EQ(TableRows(ProgDb(), prg.PrgTableName(), {"PLU Code", "Link-Dept", "PLU Grp"}),
              (QStringList{QStringLiteral("555|1|3"), QStringLiteral("4011|%1|0").arg(c.dept75 ? 75 : 7)}));
    if (QLatin1StringView(c.name) == "Fs1650")
      EXPECT_EQ(TableRows(ProgDb(), prg.PrgTableName(), {"Unit Weight Code"}).last(), "0") << "stored at OK";
  }
}

TEST_F(EcrPrgTec1450Forms, TheMa1650PluEditorEditsTheUnitWeightOrTheDollarCodeAndRefusesOnceAtATime) {
  auto& prg = Make<tEcrPrgTecMa1650PLU>();
  TTable& table = prg.OpenTable();
  for (int n : {1, 2}) {
    table.Append();
    SetTecFamilyNewPlu(TTecPluModel::Ma1650, table);
    // The codes run against the order of appending, so First() lands on 2000, the second PLU made,
    // and Next goes on to 12345. Numbers 1 and 3 leave a gap for the numbering check below.
    table.FieldByName("PLU Code").SetAsFloat(n == 1 ? 12345 : 2000);
    table.FieldByName("PLU Name").SetAsString("COLA");
    table.FieldByName("Number").SetAsInteger(n == 1 ? 1 : 3);
    // One field holds both kinds of code, and these two values sit on either side of the border:
    // 11 is shown as a unit weight, 12 as a dollar code.
    table.FieldByName("Unit Weight Code").SetAsInteger(n == 1 ? 11 : 12);
    table.Post();
  }
  table.First();
  InDetail<TfrmEcrPrgTecMa1650PLU>(prg, [&](TFrmEcrPrgMntGrd&, TfrmEcrPrgTecMa1650PLU& form) {
    form.FormActivate();
    EXPECT_EQ(form.edtPluCode()->text(), "2000");
    EXPECT_TRUE(form.UnitDollarItem(1)->isChecked()) << "12 is a dollar code";
    EXPECT_TRUE(form.edtDollar()->isEnabled());
    EXPECT_FALSE(form.UnitWeight()->isEnabled());
    // A refused group and a refused dollar code: one message, the first.
    form.edtDollar()->setText("-5");
    form.Edit("PLU Grp")->setText("-1");
    form.btnOK()->click();
    EXPECT_EQ(messages.Texts(), QStringList{"PLU Group No. must be between 0 and 99"});
    form.Edit("PLU Grp")->setText("5");
    form.btnOK()->click();
    EXPECT_EQ(Last(), "Dollar Discount/Extra Charge Code must be between 0 and 99");
    form.edtDollar()->setText("42");
    form.btnNext()->click();
    // Still the two earlier messages, so 42 was taken without complaint.
    EXPECT_EQ(messages.Texts().size(), 2);

    EXPECT_EQ(form.edtPluCode()->text(), "12345");
    EXPECT_TRUE(form.UnitDollarItem(0)->isChecked());
    EXPECT_EQ(form.UnitWeight()->currentText(), "1/4LB/N/A");
    form.UnitWeight()->setCurrentIndex(5);
    // Expanding puts four zeros before the last digit, 1234 0000 5, and changes the code of the
    // existing row: the final list has no 12345 left.
    form.btnExpand()->click();
    EXPECT_EQ(form.edtPluCode()->text(), "123400005");
    form.btnOK()->click();

    // A new code: the new PLU's defaults, numbered after the highest.
    form.show();
    form.FormActivate();
    TypeInto(form.edtPluCode(), "77");
    PressTab();
    // The highest number plus one, 3 + 1 = 4. Counting the two rows would give 3, which is taken.
    EXPECT_EQ(form.tblToUse()->FieldByName("Number").AsInteger(), 4);
    form.btnExpand()->click();
    EXPECT_EQ(Last(), "PLU Code must be 5 or 6 digits long");
    // Cancel drops the pending PLU 77, so the stored rows below do not have it.
    form.btnCancel()->click();
  });
  EXPECT_EQ(TableRows(ProgDb(), prg.PrgTableName(), {"PLU Code", "Number", "Unit Weight Code", "PLU Grp"}),
            (QStringList{"2000|3|42|5", "123400005|1|5|0"}));
}

TEST_F(EcrPrgTec1450Forms, The1450ListingsHoldAColumnPerFieldAndFitTheirPage) {
  const std::vector<std::pair<const char*, std::function<tEcrPrg&()>>> tables = {
      {"Fs1450 departments", [this]() -> tEcrPrg& { return Make<tEcrPrgTecFs1450Dept>(); }},
      {"Ma1450 departments", [this]() -> tEcrPrg& { return Make<tEcrPrgTecMa1450Dept>(); }},
      {"Fs1450 PLUs", [this]() -> tEcrPrg& { return Make<tEcrPrgTecFs1450PLU>(); }},
      {"Ma1450 PLUs", [this]() -> tEcrPrg& { return Make<tEcrPrgTecMa1450PLU>(); }},
  };
  for (const auto& [what, make] : tables) {
    SCOPED_TRACE(what);
    tEcrPrg& prg = make();
    TTable& table = prg.OpenTable();
    prg.Database().EmptyTable(prg.PrgTableName());
    // The table is already open and needs the refresh after its rows were removed through the
    // database. The row appended next is then the only one printed.
    table.Refresh();
    table.Append();
    for (int i = 0; i < table.FieldCount(); ++i) {
      TField& field = table.Fields(i);
      if (field.DataType() == TFieldType::Alpha) field.SetAsString(QString(field.Size(), u'X'));
      // False is the longer of the two words a flag prints.
      if (field.DataType() == TFieldType::Logical) field.SetAsBoolean(false);
      if (field.DataType() == TFieldType::Money) field.SetAsFloat(9999.99);
      // The PLU code gets fourteen digits, as many as the seven code bytes of the Ma1450 record
      // hold.
      if (field.DataType() == TFieldType::Number) field.SetAsFloat(field.FieldName() == "PLU Code" ? 99999999999999.0 : 90000);
      if (field.DataType() == TFieldType::Long) field.SetAsInteger(99);
    }
    table.Post();
    std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(prg.GetQrClass());
    ASSERT_NE(listing, nullptr);
    listing->SetTable(&table);
    const TReportDocument doc = listing->Prepare();
    const QString text = DocumentText(doc);
    for (const char* heading : {"Page:", "Tax 4"}) EXPECT_TRUE(text.contains(QLatin1StringView(heading))) << text.toStdString();
    const QStringList problems = ReportFitProblems(doc);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // Fitting the page is not enough: even in this wide row no text may be cut.
    EXPECT_TRUE(CutTexts(doc).isEmpty()) << CutTexts(doc).join(u'\n').toStdString();
  }
}
