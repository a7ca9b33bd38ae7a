// The family's PLU grids and record editors driven by typed keys: what a
// code entry shows and takes, what leaving an entry checks, and what a name
// typed above the grid becomes when another row is clicked.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "TecTest.h"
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
#include "support/Typing.h"

namespace {

struct TTypedModel {
  const char* name;
  tTecTestModel::TMaker plu, dept;
};

const TTypedModel kTypedModels[] = {
    {"Fs1450", MakerOf<tEcrPrgTecFs1450PLU>(), MakerOf<tEcrPrgTecFs1450Dept>()},
    {"Ma1450", MakerOf<tEcrPrgTecMa1450PLU>(), MakerOf<tEcrPrgTecMa1450Dept>()},
    {"Fs1650", MakerOf<tEcrPrgTecFs1650PLU>(), MakerOf<tEcrPrgTecFs1650Dept>()},
    {"Ma1650", MakerOf<tEcrPrgTecMa1650PLU>(), MakerOf<tEcrPrgTecMa1650Dept>()},
};

class EcrPrgTecFamilyTyping : public TecTest {
protected:
  EcrPrgTecFamilyTyping() {
    RegisterEcrPrgTec1450();
    RegisterEcrPrgTec1650Tables();
    RegisterTec1650ProgramForms();
  }
  ~EcrPrgTecFamilyTyping() override {
    detail.reset();
    grid.reset();
    model.reset();
  }
  // The model's PLU and department tables, the PLUs holding Codes (named "ITEM" and the code).
  void Use(const TTypedModel& m, std::initializer_list<double> codes) {
    detail.reset();
    grid.reset();
    model.reset();
    tTecTestModel::ModelNameForTests() = QLatin1StringView(m.name);
    tTecTestModel::PrgMakers() = {m.plu, m.dept};
    model = NewComponent<tTecTestModel>(nullptr);
    plu = model->Prg(1);
    dept = model->Prg(2);
    TTable& table = plu->OpenTable();
    plu->Database().EmptyTable(plu->PrgTableName());
    table.Refresh();
    int number = 0;
    for (double code : codes) {
      table.Append();
      SetTecFamilyNewPlu(TTecPluModel::Fs1450, table);
      table.FieldByName("PLU Code").SetAsFloat(code);
      table.FieldByName("PLU Name").SetAsString(QStringLiteral("ITEM %1").arg(qlonglong(code)));
      if (TField* n = table.FindField("Number")) n->SetAsInteger(++number);
      table.Post();
    }
    table.First();
    dept->OpenTable().First();
    messages.Clear();
  }
  // The Fs1450's grid, the one whose code and name entries take typing.
  TfrmEcrPrgTecFamilyPluGrd& OpenGrid() {
    grid = std::make_unique<TfrmEcrPrgTecFs1450PluGrd>();
    grid->CreateMnt(nullptr, plu->OpenTable(), plu);
    grid->show();
    ActivateWindowOf(grid.get());
    return *grid;
  }
  // The detail form the program names, beside no grid.
  template <class Form>
  Form& OpenDetail(tEcrPrg& prg) {
    detail = CreateDetailForm(prg.GetDtlFrmClass());
    auto* form = dynamic_cast<Form*>(detail.get());
    EXPECT_NE(form, nullptr) << prg.ClassName().toStdString();
    detail->CreateMnt(nullptr, prg.OpenTable(), &prg);
    detail->show();
    ActivateWindowOf(detail.get());
    return *form;
  }
  QStringList Codes() { return TableRows(ProgDb(), plu->PrgTableName(), {"PLU Code"}); }
  QString Stored(double code, const char* field) {
    TTable other(plu->Database(), plu->PrgTableName());
    other.Open();
    for (other.First(); !other.Eof(); other.Next())
      if (other.FieldByName("PLU Code").AsFloat() == code) return other.FieldByName(QLatin1StringView(field)).AsString();
    return QStringLiteral("<none>");
  }
  QString Texts() const { return messages.Texts().join(u'\n'); }

  std::unique_ptr<tTecTestModel> model;
  tEcrPrg* plu = nullptr;
  tEcrPrg* dept = nullptr;
  std::unique_ptr<TfrmEcrPrgTecFamilyPluGrd> grid;
  std::unique_ptr<TFrmEcrPrgMnt> detail;
};

}  // namespace

// The grid's code entry shows a long code whole, and tabbing through it
// starts no PLU; a code typed goes to that PLU.
TEST_F(EcrPrgTecFamilyTyping, TheGridsCodeEntryShowsTheWholeCodeAndTabbingThroughItChangesNothing) {
  Use(kTypedModels[0], {4900007, 25555500000.0});
  OpenGrid();
  EXPECT_EQ(grid->edtPLU()->text(), "4900007");
  TabThrough(grid->edtPLU());
  EXPECT_EQ(Codes(), (QStringList{"4900007", "25555500000"}));
  EXPECT_EQ(grid->tblToUse()->FieldByName("PLU Code").AsString(), "4900007");
  EXPECT_EQ(Texts(), "");

  TypeInto(grid->edtPLU(), "25555500000");
  PressTab();
  EXPECT_EQ(grid->tblToUse()->FieldByName("PLU Code").AsString(), "25555500000");
  EXPECT_EQ(grid->edtPLU()->text(), "25555500000");
  EXPECT_EQ(grid->edtDescriptor()->text(), "ITEM 25555500000");
  TabThrough(grid->edtPLU());
  EXPECT_EQ(Codes().size(), 2);
  EXPECT_EQ(Texts(), "");
}

// Each record editor's code entry takes a code of every length the table
// holds, shows a code of the register's whole, and leaving it unchanged
// goes nowhere.
TEST_F(EcrPrgTecFamilyTyping, TheRecordEditorsCodeEntryTakesEveryCodeTheTableHolds) {
  for (const TTypedModel& m : kTypedModels) {
    SCOPED_TRACE(m.name);
    Use(m, {4900007});
    auto& form = OpenDetail<TfrmEcrPrgTecFamilyPLU>(*plu);
    EXPECT_EQ(form.edtPluCode()->text(), "4900007");
    TabThrough(form.edtPluCode());
    EXPECT_EQ(Codes(), QStringList{"4900007"});
    EXPECT_EQ(Texts(), "");

    TypeInto(form.edtPluCode(), "123456");
    EXPECT_EQ(form.edtPluCode()->text(), "123456");
    PressTab();
    EXPECT_EQ(form.tblToUse()->FieldByName("PLU Code").AsString(), "123456");
    EXPECT_EQ(QApplication::focusWidget(), form.Edit("PLU Name")) << "the cursor goes to the name";
    TypeInto(form.edtPluCode(), "45678901234567");
    EXPECT_EQ(form.edtPluCode()->text(), "45678901234567");
    PressTab();
    EXPECT_EQ(form.tblToUse()->FieldByName("PLU Code").AsString(), "45678901234567");
    EXPECT_EQ(Codes(), (QStringList{"123456", "4900007"}));
    EXPECT_EQ(Texts(), "");
  }
}

// A name typed into the grid's "PLU Name" entry stays with its PLU when the
// user clicks another row.
TEST_F(EcrPrgTecFamilyTyping, ANameTypedAboveTheGridStaysWithItsPluWhenAnotherRowIsClicked) {
  Use(kTypedModels[0], {15, 42, 103});
  OpenGrid();
  TypeInto(grid->edtDescriptor(), "CHEDDAR");
  ClickCell(grid->DBGrid1(), 2, 1);
  EXPECT_EQ(Stored(15, "PLU Name"), "CHEDDAR");
  EXPECT_EQ(grid->tblToUse()->FieldByName("PLU Code").AsString(), "103");
  EXPECT_EQ(grid->edtDescriptor()->text(), "ITEM 103");
  EXPECT_EQ(Texts(), "");
}

// Each department editor takes back the amount limits the register sends
// (the Ma1650's own LALO of 900,000 among them) and refuses only what the
// register's amount-limit byte cannot carry, naming that limit.
TEST_F(EcrPrgTecFamilyTyping, EachDepartmentEditorTakesTheAmountLimitsItsRegisterHolds) {
  for (const TTypedModel& m : kTypedModels) {
    SCOPED_TRACE(m.name);
    Use(m, {});
    TTable& table = dept->OpenTable();
    table.First();
    table.Edit();
    table.FieldByName("HALO").SetAsFloat(900000);
    table.FieldByName("LALO").SetAsFloat(900000);
    table.Post();
    table.First();
    auto& form = OpenDetail<TFrmEcrPrgMntCtrlDtl>(*dept);
    QTest::mouseClick(form.btnNext(), Qt::LeftButton);
    EXPECT_EQ(Texts(), "");
    EXPECT_EQ(form.findChild<QLineEdit*>("edtCode")->text(), "2") << "the received department is taken back";

    QLineEdit* halo = form.findChild<QLineEdit*>("edtHALO");
    TypeInto(halo, "100000");
    PressTab();
    EXPECT_EQ(Texts(), "");
    TypeInto(halo, "10000000");
    PressTab();
    EXPECT_EQ(Texts(), "HALO must be between 0 and 9999999.99");
    EXPECT_EQ(QApplication::focusWidget(), halo);
    messages.Clear();
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);
    EXPECT_EQ(Texts(), "HALO must be between 0 and 9999999.99");
    EXPECT_EQ(TableRows(ProgDb(), dept->PrgTableName(), {"Number", "HALO"}).value(1), "2|0");
  }
}

// Leaving an entry after typing into it checks the value there and then,
// with the field's own message, and keeps the cursor in it; the row is
// written only at OK.
TEST_F(EcrPrgTecFamilyTyping, LeavingAnEntryChecksWhatWasTypedThere) {
  const struct {
    int model;
    bool plu;  // the PLU editor, else the department's
    const char* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {0, false, "LinkMGP", "11", "Linked Major Group Code must be between 0 and 10"},
      {1, false, "Sub Link", "-1", "Sub Link Dept. Code must be between 0 and 99"},
      {3, false, "Unit Price", "10000", "Preset Price must be between $0.00 and $9,999.99"},
      {2, false, "LinkGP", "31", "Linked Minor Group Code must be between 0 and 30"},
      {0, true, "Link-Dept", "61", "Linked Dept. Code must be between 1 and 60"},
      {2, true, "Link-Dept", "0", "Linked Dept. Code must be between 1 and 99"},
      {1, true, "MandM", "256", "M and M Table No. must be between 0 and 255"},
      {3, true, "Preset Price", "10000", "Preset Price must be between $0.00 and $9,999.99"},
      {3, true, "Unit Price", "-1", "Unit Price of Indiv Split Packages must be between $0.00 and $9,999.99"},
  };
  for (const auto& c : cases) {
    const TTypedModel& m = kTypedModels[c.model];
    SCOPED_TRACE(std::string(m.name) + " " + c.field + " " + c.typed);
    Use(m, {4011});
    QLineEdit* entry = nullptr;
    if (c.plu)
      entry = OpenDetail<TfrmEcrPrgTecFamilyPLU>(*plu).Edit(QLatin1StringView(c.field));
    else
      entry = OpenDetail<TFrmEcrPrgMntCtrlDtl>(*dept).findChild<QLineEdit*>(
          QStringLiteral("edt") + QLatin1StringView(c.field).toString().remove(u' '));
    ASSERT_NE(entry, nullptr);
    const QString before = entry->text();
    TypeInto(entry, QLatin1StringView(c.typed));
    PressTab();
    EXPECT_EQ(Texts(), QLatin1StringView(c.message));
    EXPECT_EQ(QApplication::focusWidget(), entry);
    tEcrPrg* prg = c.plu ? plu : dept;
    TTable other(prg->Database(), prg->PrgTableName());
    other.Open();
    EXPECT_EQ(other.FieldByName(QLatin1StringView(c.field)).AsString(), before) << "nothing is written yet";
  }
}
