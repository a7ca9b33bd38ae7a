// The editors and listings of the Fs1650 and Ma1650 tables, offscreen.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "TecTest.h"
#include "support/ModalDriver.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650RKPFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650AgeLimitFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650BarcodFlagFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650DeptFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NegCardChkFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NonTaxFM.h"
#include "platform/report/ReportOutput.h"
#include "support/ReportFit.h"

namespace {

// Checks the editors and listings of the 1650 tables from the pressed button to the stored row and
// the printed text. Make builds a model around one program, Grid shows its grid editor without a
// modal loop, and Detail opens the record form behind it; the tests then type, press Next or OK
// and read the rows back. Printed text ends up in one shared string that ExpectListed searches, so
// a listing has to be prepared first. The age and non-taxable limit editors open through Maintain
// as modal windows instead, driven by WhenModal.
class EcrPrgTec1650Forms : public TecTest {
protected:
  EcrPrgTec1650Forms() {
    RegisterEcrPrgTec1650Tables();
    RegisterTec1650ProgramForms();
  }
  template <class T>
  T& Make() {
    // The maker list is set before the model is made. Each call replaces the model and with it the
    // program returned before, so the tests close a grid on the old program first.
    tTecTestModel::PrgMakers() = {MakerOf<T>()};
    model = NewComponent<tTecTestModel>(nullptr);
    return *static_cast<T*>(model->Prg(1));
  }
  // The grid editor of the program, shown, its listing kept when printed.
  std::unique_ptr<TFrmEcrPrgMntGrd> Grid(tEcrPrg& prg) {
    auto grid = std::make_unique<TFrmEcrPrgMntGrd>();
    grid->CreateMnt(nullptr, prg.OpenTable(), &prg);
    // Takes the place of showing the listing: the print button now prepares the report and leaves
    // its text in the fixture.
    grid->ShowListing = [this](TFrmEcrPrgMntGrdQr& listing) { listed = DocumentText(listing.Prepare()); };
    grid->show();
    return grid;
  }
  template <class Form>
  Form* Detail(TFrmEcrPrgMntGrd& grid) {
    grid.btnDetail()->click();
    auto* form = dynamic_cast<Form*>(grid.DetailForm());
    // ASSERT cannot be used in a function that returns a value, so a wrong form class is only
    // noted here; the callers assert the pointer before they use it.
    EXPECT_NE(form, nullptr);
    return form;
  }
  QStringList Rows(tEcrPrg& prg, const QStringList& fields) {
    return TableRows(*prg.OpenTable().Database(), prg.PrgTableName(), fields);
  }
  void ExpectListed(std::initializer_list<const char*> texts) {
    // EXPECT does not stop the loop, so each missing text is reported, with the whole listing
    // beside it.
    for (const char* text : texts) EXPECT_TRUE(listed.contains(QLatin1StringView(text))) << text << "\n" << listed.toStdString();
  }

  std::unique_ptr<tTecTestModel> model;
  QString listed;
};

}  // namespace

TEST_F(EcrPrgTec1650Forms, TheMa1650DepartmentEditorRefusesWhatTheRegisterCannotTake) {
  auto& prg = Make<tEcrPrgTecMa1650Dept>();
  ASSERT_NE(prg.GetDtlFrmClass(), nullptr);
  auto grid = Grid(prg);
  auto* form = Detail<TfrmEcrPrgTecMa1650Dept>(*grid);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Department");
  EXPECT_EQ(form->Edit("Code")->text(), "1");
  EXPECT_EQ(form->Edit("Code")->maxLength(), 2);
  // The length limits do not replace the range checks: 10000 fits the seven characters of the
  // price and 10000000 the eight of HALO, and both are refused below.
  EXPECT_EQ(form->Edit("Unit Price")->maxLength(), 7);
  EXPECT_EQ(form->Edit("HALO")->maxLength(), 8);
  EXPECT_EQ(form->Check("Age 2")->text(), "Cigarette Age Limit Check Required");

  struct TCase {
    const char* field;
    const char* text;
    const char* message;
  };
  const TCase refused[] = {
      {"Code", "-1", "Code must be between 0 and 99"},
      {"LinkMGP", "11", "Linked Major Group Code must be between 0 and 10"},
      {"LinkGP", "31", "Linked Minor Group Code must be between 0 and 30"},
      {"Sub Link", "-2", "Sub Link Dept. Code must be between 0 and 99"},
      {"Unit Price", "10000", "Preset Price must be between $0.00 and $9,999.99"},
      {"HALO", "10000000", "HALO must be between 0 and 9999999.99"},
      {"LALO", "-1", "LALO must be between 0 and 9999999.99"},
  };
  for (const TCase& c : refused) {
    QLineEdit* edit = form->Edit(QLatin1StringView(c.field));
    const QString before = edit->text();
    edit->setText(QLatin1StringView(c.text));
    form->btnNext()->click();
    EXPECT_EQ(messages.Texts().value(messages.Texts().size() - 1), QLatin1StringView(c.message)) << c.field;
    EXPECT_EQ(prg.Table()->FieldByName("Number").AsInteger(), 1) << "the editor stays on its department";
    // Put back, or the next case would run with two bad fields and could report this one again.
    edit->setText(before);
  }
  // Seven cases and seven messages, so no refusal spoke twice.
  EXPECT_EQ(messages.Texts().size(), 7);
  EXPECT_EQ(Rows(prg, {"LinkMGP"}).first(), "0") << "nothing refused is stored";

  // What passes is stored when the editor moves on, and by OK.
  form->Edit("Name")->setText("PRODUCE");
  // 10 is the highest major group taken; 11 was refused above.
  form->Edit("LinkMGP")->setText("10");
  form->Edit("HALO")->setText("99999.99");
  form->Edit("Unit Price")->setText("12.34");
  form->Check("Gasoline")->setChecked(true);
  form->Check("Tax3")->setChecked(true);
  form->btnNext()->click();
  EXPECT_EQ(form->Edit("Code")->text(), "2");
  form->Edit("Sub Link")->setText("7");
  form->btnOK()->click();
  // Still seven, so neither Next nor OK found anything to refuse. Next stored department 1 and OK
  // department 2.
  EXPECT_EQ(messages.Texts().size(), 7);
  EXPECT_EQ(Rows(prg, {"Number", "Name", "LinkMGP", "HALO", "Unit Price", "Gasoline", "Tax3", "Sub Link"}).mid(0, 2),
            (QStringList{"1|PRODUCE|10|99999.99|12.34|True|True|0", "2||0|0|0|False|False|7"}));

  grid->btnPrint()->click();
  ExpectListed({"Department", "Name:", "PRODUCE", "Gasoline:", "Canada Non Tax:", "Cigarette Age:", "Sub Link:", "LALO:",
                "Page: 1"});
  grid->close();
}

TEST_F(EcrPrgTec1650Forms, TheDepartmentAndPluListingsPrintTheirBlocks) {
  auto& fs = Make<tEcrPrgTecFs1650Dept>();
  auto grid = Grid(fs);
  grid->btnPrint()->click();
  ExpectListed({"Department", "RKP 4:", "Preset:", "Negative:", "HALO:"});
  EXPECT_NE(fs.GetDtlFrmClass(), nullptr) << "the Fs1650 department editor";
  grid->close();

  for (int ma = 0; ma < 2; ++ma) {
    // Casting one branch to the base class makes the conditional yield a tEcrPrg& for both models.
    // Pass 0 is the Fs1650, pass 1 the Ma1650.
    tEcrPrg& plu = ma ? static_cast<tEcrPrg&>(Make<tEcrPrgTecMa1650PLU>()) : Make<tEcrPrgTecFs1650PLU>();
    TTable& table = plu.OpenTable();
    table.Append();
    table.FieldByName("PLU Code").SetAsFloat(4011);
    table.FieldByName("PLU Name").SetAsString("BANANAS");
    table.FieldByName("Preset Price").SetAsFloat(0.59);
    if (ma) table.FieldByName("Number").SetAsInteger(1);
    table.Post();
    std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(plu.GetQrClass());
    ASSERT_NE(listing, nullptr);
    listing->SetTable(&table);
    const TReportDocument doc = listing->Prepare();
    // No grid prints here, so the text is put in place by hand for ExpectListed.
    listed = DocumentText(doc);
    ExpectListed({"PLU", "PLU Name:", "BANANAS", "4011", "Unit Wght Code:", "Tax 4:"});
    // This label differs between the models and shows that each one got its own listing.
    ExpectListed({ma ? "M and M Table:" : "Set Menu:"});
    EXPECT_TRUE(PdfBytes(doc).startsWith("%PDF"));
    // The PLU grid and its detail form.
    EXPECT_NE(plu.GetDtlFrmClass(), nullptr);
    ASSERT_NE(plu.GetMntFrmClass(), nullptr);
    EXPECT_TRUE(bool(plu.GetMntFrmClass()->create));
  }
}

TEST_F(EcrPrgTec1650Forms, EveryListingFitsItsPageWithTheWidestValues) {
  const std::vector<std::pair<const char*, std::function<tEcrPrg&()>>> tables = {
      {"Fs1650 departments", [this]() -> tEcrPrg& { return Make<tEcrPrgTecFs1650Dept>(); }},
      {"Ma1650 departments", [this]() -> tEcrPrg& { return Make<tEcrPrgTecMa1650Dept>(); }},
      {"Fs1650 PLUs", [this]() -> tEcrPrg& { return Make<tEcrPrgTecFs1650PLU>(); }},
      {"Ma1650 PLUs", [this]() -> tEcrPrg& { return Make<tEcrPrgTecMa1650PLU>(); }},
      {"remote kitchen printers", [this]() -> tEcrPrg& { return Make<tEcrPrgTecFs1650RKP>(); }},
      {"barcode flags", [this]() -> tEcrPrg& { return Make<tEcrPrgTecMa1650BarcdFlag>(); }},
      {"negative cards", [this]() -> tEcrPrg& { return Make<tEcrPrgTecMa1650NegCrdChk>(); }},
  };
  for (const auto& [what, make] : tables) {
    tEcrPrg& prg = make();
    TTable& table = prg.OpenTable();
    // One row with every field at the widest its kind holds, one with what a shop types.
    for (int widest = 0; widest < 2; ++widest) {
      // The table is not emptied first, so the two rows join any default rows and those are laid
      // out as well.
      table.Append();
      for (int i = 0; i < table.FieldCount(); ++i) {
        TField& field = table.Fields(i);
        switch (field.DataType()) {
          case TFieldType::Alpha:
            // W is among the widest letters, so a field full of them needs more room than normal
            // text of that length. left() keeps the typed word within fields shorter than seven
            // characters.
            field.SetAsString(widest ? QString(field.Size(), u'W') : QStringLiteral("BANANAS").left(field.Size()));
            break;
          case TFieldType::Logical:
            field.SetAsBoolean(false);
            break;
          case TFieldType::Short:
            field.SetAsInteger(widest ? 9999 : 99);
            break;
          case TFieldType::Long:
            field.SetAsInteger(widest ? 999999 : 99998);
            break;
          case TFieldType::Money:
            field.SetAsFloat(widest ? 99999.99 : 12.34);
            break;
          case TFieldType::Number:
            field.SetAsFloat(widest ? 99999999999.0 : 4011);
            break;
          // Fields of other kinds keep what Append gave them.
          default:
            break;
        }
      }
      table.Post();
    }
    std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(prg.GetQrClass());
    ASSERT_NE(listing, nullptr) << what;
    listing->SetTable(&table);
    const TReportDocument doc = listing->Prepare();
    const QStringList problems = ReportFitProblems(doc);
    EXPECT_TRUE(problems.isEmpty()) << what << "\n" << problems.join(u'\n').toStdString();
    // What a shop types prints whole; only values at the widest their kind holds may be cut.
    for (const QString& cut : CutTexts(doc))
      for (const char* typed : {"BANANAS", "99998", "99", "4011", "$12.34", "False"})
        EXPECT_NE(cut, QLatin1StringView(typed)) << what;
  }
}

TEST_F(EcrPrgTec1650Forms, TheRemoteKitchenPrinterEditorSetsThePrintersOfARow) {
  auto& prg = Make<tEcrPrgTecFs1650RKP>();
  auto grid = Grid(prg);
  auto* form = Detail<TfrmEcrPrgTecFs1650RKP>(*grid);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "RKP Table");
  // Printers count from 1. Row 1 gets printers 1 and 4 and is stored by Next, row 2 gets printer 2
  // and is stored by OK, and row 3 is left alone and stays all False.
  form->chkRKP(1)->setChecked(true);
  form->chkRKP(4)->setChecked(true);
  form->btnNext()->click();
  form->chkRKP(2)->setChecked(true);
  form->btnOK()->click();
  EXPECT_EQ(Rows(prg, {"Number", "RKP 1", "RKP 2", "RKP 3", "RKP 4"}).mid(0, 3),
            (QStringList{"1|True|False|False|True", "2|False|True|False|False", "3|False|False|False|False"}));
  grid->btnPrint()->click();
  ExpectListed({"Remote Kitchen Printer", "Number", "RKP 4", "True", "Page #: 1"});
  grid->close();
}

TEST_F(EcrPrgTec1650Forms, TheBarcodeFlagAndCardEditorsEditTheirRows) {
  auto& flags = Make<tEcrPrgTecMa1650BarcdFlag>();
  TTable& table = flags.OpenTable();
  table.AppendRecord({0, 1});
  table.AppendRecord({1, 2});
  // Appending leaves the cursor on the newest row, and the detail form edits the current one, so
  // the table has to go back to flag 0 before the grid is made.
  table.First();
  auto grid = Grid(flags);
  auto* form = Detail<TfrmEcrPrgTecMa1650BarcodFlag>(*grid);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Barcode Individual Flag Type Designation");
  EXPECT_EQ(form->edtFlag()->text(), "0");
  form->edtProcessType()->setText("5");
  form->btnOK()->click();
  // Only the current row changes: flag 0 goes from 1 to 5, flag 1 keeps its 2.
  EXPECT_EQ(Rows(flags, {"Number", "Flag"}), (QStringList{"0|5", "1|2"}));
  grid->btnPrint()->click();
  ExpectListed({"Barcode Flag", "Number", "Flag", "5"});
  grid->close();

  auto& cards = Make<tEcrPrgTecMa1650NegCrdChk>();
  cards.OpenTable().AppendRecord({987.0, 5});
  cards.OpenTable().First();
  grid = Grid(cards);
  auto* card = Detail<TfrmEcrPrgTecMa1650NegCardChk>(*grid);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->windowTitle(), "Negative Card Check File");
  EXPECT_EQ(card->edtCardNo()->text(), "987");
  card->edtErrorStatus()->setText("7");
  card->btnOK()->click();
  EXPECT_EQ(Rows(cards, {"Card No", "Error Status"}), QStringList{"987|7"});
  grid->btnPrint()->click();
  ExpectListed({"Negative Card Check File", "Card Number", "Error Status", "987"});
  grid->close();

  auto& comments = Make<tEcrPrgTecMa1650ComtMsg>();
  comments.OpenTable().AppendRecord({1, "THANK YOU"});
  // The comment messages are checked through the grid's print button alone, with no detail form
  // opened.
  grid = Grid(comments);
  grid->btnPrint()->click();
  ExpectListed({"Comment Message", "Number", "Message", "THANK YOU"});
  grid->close();
}

TEST_F(EcrPrgTec1650Forms, TheAgeLimitEditorShowsAndStoresBothAges) {
  auto& prg = Make<tEcrPrgTecMa1650AgeLimit>();
  bool opened = false;
  // Maintain brings up this editor itself, with no grid in between, so the driver expects the form
  // as the modal window.
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TfrmEcrPrgTecMa1650AgeLimit*>(w);
    ASSERT_NE(form, nullptr);
    opened = true;
    EXPECT_EQ(form->windowTitle(), "Age Limit");
    // 18 and 21 are the ages the table starts with. Row 1 holds the cigarette age and row 2 the
    // alcohol age, as the stored rows show after OK.
    EXPECT_EQ(form->edtCigarettes()->value(), 18);
    EXPECT_EQ(form->edtAlcohol()->value(), 21);
    EXPECT_EQ(form->edtAlcohol()->maximum(), 99);
    form->edtCigarettes()->setValue(19);
    form->edtAlcohol()->setValue(25);
    form->btnOK()->click();
  });
  prg.Maintain();
  EXPECT_TRUE(opened);
  EXPECT_EQ(Rows(prg, {"Number", "Limit"}), (QStringList{"1|19", "2|25"}));

  // With a single row both ages land in it, the alcohol age last.
  TTable& table = prg.OpenTable();
  // Removes row 2, the alcohol age, and leaves 19 in row 1. The table is then closed, so the next
  // Maintain starts from a table that is not open.
  table.Last();
  table.Delete();
  table.Close();
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TfrmEcrPrgTecMa1650AgeLimit*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edtCigarettes()->value(), 19);
    // With row 2 missing, both boxes show the age of the one row left.
    EXPECT_EQ(form->edtAlcohol()->value(), 19);
    // OK writes the cigarette age 19 and then the alcohol age 30 into the same row, so 30 is what
    // remains.
    form->edtAlcohol()->setValue(30);
    form->btnOK()->click();
  });
  prg.Maintain();
  // The second driver sets no flag; the stored 30 itself shows that the form came up and OK was
  // pressed.
  EXPECT_EQ(Rows(prg, {"Number", "Limit"}), QStringList{"1|30"});
}

TEST_F(EcrPrgTec1650Forms, TheNonTaxableLimitEditorRefusesAnAmountOverItsLimit) {
  auto& prg = Make<tEcrPrgTecMa1650NonTaxQty>();
  bool opened = false;
  WhenModal([&](QWidget* w) {
    auto* form = qobject_cast<TfrmEcrPrgTecMa1650NonTax*>(w);
    ASSERT_NE(form, nullptr);
    opened = true;
    EXPECT_EQ(form->edtAmount()->maxLength(), 5);
    EXPECT_EQ(form->edtQty()->maxLength(), 2);
    // Five characters are as many as the box takes, so the length limit lets 100.0 through and the
    // range check has to refuse it.
    form->edtAmount()->setText("100.0");
    form->btnOK()->click();
    EXPECT_EQ(messages.Texts(), QStringList{"Non-Taxable Limit Amount must be between $0.00 and $99.99"});
    // A refused OK must leave the editor open, or the corrected values below would have no form to
    // go into.
    EXPECT_TRUE(form->isVisible());
    form->edtAmount()->setText("12.50");
    form->edtQty()->setText("-1");
    // The amount passes now, so the check gets as far as the quantity.
    form->btnOK()->click();
    EXPECT_EQ(messages.Texts().last(), "Non-Taxable Quanity must be between 0 and 99");
    form->edtQty()->setText("3");
    form->btnOK()->click();
  });
  prg.Maintain();
  EXPECT_TRUE(opened);
  // Nothing of the refused tries is stored, and 12.50 reads back as 12.5.
  EXPECT_EQ(Rows(prg, {"Amount", "Qty"}), QStringList{"12.5|3"});
}

// A department as a shop keeps it prints whole: the amount limits and the
// tax flags at the right of the block as well as the name at the left.
TEST_F(EcrPrgTec1650Forms, ADepartmentListingPrintsEveryValueOfAShopsDepartmentWhole) {
  for (int ma = 0; ma < 2; ++ma) {
    SCOPED_TRACE(ma ? "Ma1650" : "Fs1650");
    tEcrPrg& prg = ma ? static_cast<tEcrPrg&>(Make<tEcrPrgTecMa1650Dept>()) : Make<tEcrPrgTecFs1650Dept>();
    TTable& table = prg.OpenTable();
    table.First();
    // Edits the first department the table comes with instead of adding one.
    table.Edit();
    table.FieldByName("Name").SetAsString("FROZEN FOODS 12");
    table.FieldByName("Unit Price").SetAsFloat(1234.56);
    table.FieldByName("HALO").SetAsFloat(90000);
    table.FieldByName("LALO").SetAsFloat(5);
    // Goes by field type and not by name, because the two models do not have the same flags, and
    // turns each of them on.
    for (int i = 0; i < table.FieldCount(); ++i)
      if (table.Fields(i).DataType() == TFieldType::Logical) table.Fields(i).SetAsBoolean(true);
    table.Post();
    std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(prg.GetQrClass());
    ASSERT_NE(listing, nullptr);
    listing->SetTable(&table);
    const TReportDocument doc = listing->Prepare();
    const QStringList problems = ReportFitProblems(doc);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // Stricter than the test with the widest values: with everyday contents no text at all may be
    // cut.
    EXPECT_TRUE(CutTexts(doc).isEmpty()) << CutTexts(doc).join(u'\n').toStdString();
    listed = DocumentText(doc);
    // The price prints with its sign and a thousands comma, while HALO prints as a plain 90000.
    ExpectListed({"FROZEN FOODS 12", "$1,234.56", "90000", "Tax 4:", "LALO:"});
  }
}
