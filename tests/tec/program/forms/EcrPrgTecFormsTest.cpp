// The editors of the common TEC program tables, offscreen.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include "TecTest.h"
#include "support/ModalDriver.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "platform/report/ReportOutput.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecDmTables.h"
#include "tec/program/forms/EcrPrgTec1650DsplyUpRowFM.h"
#include "tec/program/forms/EcrPrgTecForms.h"
#include "tec/program/forms/EcrPrgTecPLUSaleFm.h"
#include "tec/program/forms/EcrPrgTecTermConctFm.h"

namespace {

// A small PLU table for the sale list tests. AppendRecord fills fields by position, so the column
// order here has to match the values those tests pass: code, name, price, DtModified.
class tFormsTestPlu : public tEcrPrgTec {
  TW_DECLARE_CLASS(tFormsTestPlu)

public:
  explicit tFormsTestPlu(TBare) : tEcrPrgTec(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("PLU"); }
  TTableDef GetTableDef() const override {
    TTableDef def = TecTableDef({TecAlpha("PLU Code", 14), TecAlpha("PLU Name", 20), TecMoney("Preset Price"),
                                 {"DtModified", TFieldType::Timestamp, 0, false}});
    def.AddIndex("ByName", {"PLU Name"});
    return def;
  }
};
// The class name given here differs from the C++ name, so a search for either one alone misses
// half of the uses.
TW_DEFINE_CLASS_NAMED(tFormsTestPlu, tEcrPrgTec, "tEcrPrgTecFs1450PLU")

class EcrPrgTecForms : public TecTest {
protected:
  // Registration runs before each test body, and so before Make builds a model or a test asks a
  // program for its form or listing class.
  EcrPrgTecForms() {
    RegisterEcrPrgTecCommon();
    RegisterEcrPrgTec1650Dm();
    RegisterTecProgramForms();
  }
  template <class T>
  T& Make() {
    // The program under test becomes Prg(1) and the PLU table Prg(2). Assigning the new model
    // destroys the previous one, so a reference returned by an earlier Make must not be used after
    // this.
    tTecTestModel::PrgMakers() = {MakerOf<T>(), MakerOf<tFormsTestPlu>()};
    model = NewComponent<tTecTestModel>(nullptr);
    return *static_cast<T*>(model->Prg(1));
  }
  template <class Form>
  std::unique_ptr<Form> Open(tEcrPrg& prg) {
    // The form is shown without a modal loop, so the test goes on and drives it directly. It works
    // on the table and program of the fixture's model, which outlives it because the form is a
    // local of the test body.
    auto form = std::make_unique<Form>();
    form->CreateMnt(nullptr, prg.OpenTable(), &prg);
    form->show();
    return form;
  }
  QStringList Rows(tEcrPrg& prg, const QStringList& fields) {
    // Reads by table name from the database instead of from the form, so a test sees what is
    // really stored. The values of a row are joined with a bar, as in "3|0|12".
    return TableRows(*prg.OpenTable().Database(), prg.PrgTableName(), fields);
  }

  // Owns the programs that Make and Prg hand out by reference or pointer.
  std::unique_ptr<tTecTestModel> model;
};

}  // namespace

TEST_F(EcrPrgTecForms, TerminalConnectionStoresAllSixteenPositionsOrNone) {
  auto& prg = Make<tEcrPrgTecTermConct>();
  auto form = Open<TfrmEcrPrgTecTermConct>(prg);
  for (int n = 1; n <= 16; ++n) {
    EXPECT_FALSE(form->chkAddress(n)->isChecked()) << n;
    EXPECT_EQ(form->edtRegNum(n)->text(), "0") << n;
  }
  // Positions count from 1 and the satellite number runs two behind, so position 9 is satellite 7.
  EXPECT_EQ(form->chkAddress(9)->text(), "9   (Satellite 7)");
  form->chkAddress(5)->setChecked(true);
  form->edtRegNum(5)->setText("1234");
  form->edtRegNum(3)->setText("12");
  // Positions 3 and 5 hold good entries and only position 9 fails. A form that stored while
  // converting would already have written the first two when it reached the bad one.
  form->edtRegNum(9)->setText("x9");
  form->btnOK()->click();
  EXPECT_EQ(messages.Texts(), QStringList{"'x9' is not a valid integer value for \"Register No\" of position 9"});
  EXPECT_TRUE(form->isVisible());
  // mid(2, 3) takes the rows of positions 3, 4 and 5, which includes both good entries.
  EXPECT_EQ(Rows(prg, {"InLine Add", "Register No"}).mid(2, 3), (QStringList{"0|0", "0|0", "0|0"}))
      << "nothing is stored before every entry converts";

  // An empty entry is accepted and stored as 0, which the row of position 9 shows below.
  form->edtRegNum(9)->setText("");
  form->btnOK()->click();
  EXPECT_FALSE(form->isVisible());
  const QStringList rows = Rows(prg, {"Number", "InLine Add", "Register No"});
  // The register number is kept even though the position's box is unchecked.
  EXPECT_EQ(rows.at(2), "3|0|12");
  // A checked box stores the position's own number, here 5, and not 1. An unchecked one stores 0.
  EXPECT_EQ(rows.at(4), "5|5|1234");
  EXPECT_EQ(rows.at(8), "9|0|0");
}

TEST_F(EcrPrgTecForms, UpperRowSituationsEditTheMessagesAtTheirPlaces) {
  // The model name is static state, set before Make so that it already holds when the model, the
  // program and the form are created.
  tTecTestModel::ModelNameForTests() = "Ma1650";
  auto& prg = Make<tEcrPrgTec1650DsplyUpRow>();
  // As a receive whose first block held 13 records leaves it: numbers 1 to 13 and 15 to 27.
  TTable& table = prg.OpenTable();
  prg.Database().EmptyTable(prg.PrgTableName());
  table.Refresh();
  for (int n = 1; n <= 27; ++n)
    if (n != 14) table.AppendRecord({n, QStringLiteral("MSG %1").arg(n)});
  auto form = Open<TfrmEcrPrgTec1650DsplyUpRow>(prg);
  // List rows count from 0 and WorkingText from 1, so item(5) and WorkingText(6) are the same
  // situation.
  ASSERT_EQ(form->lbxSysDescriptor()->count(), 17);
  EXPECT_EQ(form->lbxSysDescriptor()->item(5)->text(), "PLU Price Read");
  EXPECT_EQ(form->edtDescriptor()->text(), "MSG 1");
  // Situations 1 to 5 use the table rows of the same place, and from 6 on the row is eight
  // further: 6 takes row 14 and 17 takes row 25. Since number 14 is absent, row 14 holds number 15
  // and row 25 holds number 26.
  EXPECT_EQ(form->WorkingText(6), "MSG 15") << "the 14th message, whatever its number";
  EXPECT_EQ(form->WorkingText(7), "MSG 16");
  EXPECT_EQ(form->WorkingText(17), "MSG 26") << "the 25th row";

  form->lbxSysDescriptor()->setCurrentRow(5);
  EXPECT_EQ(form->edtDescriptor()->text(), "MSG 15");
  form->edtDescriptor()->setText("PRICE READ");
  // setText moves no focus, so the exit handler is called by hand to take over the text before
  // another situation is selected.
  form->edtDescriptorExit();
  form->lbxSysDescriptor()->setCurrentRow(1);
  form->edtDescriptor()->setText("SIGNED OFF");
  // The exit handler is not called for the second text, so OK itself has to take over what still
  // stands in the edit.
  form->btnOK()->click();
  const QStringList rows = Rows(prg, {"Number", "Message"});
  // Saving must edit the rows found by place and must not fill the gap at number 14.
  ASSERT_EQ(rows.size(), 26) << "no row is added";
  EXPECT_EQ(rows.at(1), "2|SIGNED OFF");
  EXPECT_EQ(rows.at(12), "13|MSG 13");
  EXPECT_EQ(rows.at(13), "15|PRICE READ");
  EXPECT_EQ(rows.at(14), "16|MSG 16");
  EXPECT_EQ(rows.at(5), "6|MSG 6") << "rows 6 to 13 are not the Ma1650's";

  // Just the model name changes, while program and table stay the same. This list has 8 situations
  // and follows the table rows directly, so the eighth shows "MSG 8" where the Ma1650 would skip
  // ahead.
  tTecTestModel::ModelNameForTests() = "Fs1650";
  auto other = Open<TfrmEcrPrgTec1650DsplyUpRow>(prg);
  ASSERT_EQ(other->lbxSysDescriptor()->count(), 8);
  EXPECT_EQ(other->lbxSysDescriptor()->item(7)->text(), "Price Shift 3 Entry");
  EXPECT_EQ(other->WorkingText(8), "MSG 8");
}

TEST_F(EcrPrgTecForms, ATableOfTheGridEditorOpensItWithExportAndImport) {
  auto& prg = Make<tEcrPrgTecReadResetRpt>();
  ASSERT_NE(prg.GetMntFrmClass(), nullptr);
  EXPECT_EQ(prg.GetMntFrmClass()->name, "TFrmEcrPrgMntGrd");
  EXPECT_EQ(prg.GetDtlFrmClass(), nullptr);
  bool opened = false;
  // The handler has to be set before Maintain, because Maintain returns only after the modal
  // editor has closed.
  WhenModal([&](QWidget* w) {
    auto* grid = qobject_cast<TFrmEcrPrgMntGrd*>(w);
    opened = true;
    // An unexpected window is closed as well as reported, since Maintain would otherwise keep
    // waiting for it.
    if (!grid) {
      ADD_FAILURE() << w->metaObject()->className();
      w->close();
      return;
    }
    EXPECT_EQ(grid->windowTitle(), "Read Reset Report Name");
    EXPECT_EQ(grid->lblCount()->text(), "99");
    QAbstractItemModel* cells = grid->DBGrid1()->model();
    // Row 1, column 1 is the Name of the second record, the one read back as "2|NET SALES" at the
    // end.
    ASSERT_TRUE(cells->setData(cells->index(1, 1), "NET SALES"));
    grid->SaveClick();
    grid->btnExport()->click();
    // Changing the name after the export makes the import provable: it has to bring back "NET
    // SALES" over a saved "CHANGED".
    ASSERT_TRUE(cells->setData(cells->index(1, 1), "CHANGED"));
    grid->SaveClick();
    // The answer is queued first because the import asks while its click is still being handled.
    messages.QueueAnswer(TMsgButton::Yes);
    grid->btnImport()->click();
    grid->close();
  });
  prg.Maintain();
  // Without this flag the test could pass the checks inside the handler simply by no window having
  // opened.
  EXPECT_TRUE(opened);
  EXPECT_EQ(Rows(prg, {"Number", "Name"}).at(1), "2|NET SALES");
  ASSERT_FALSE(messages.Texts().isEmpty());
  EXPECT_TRUE(messages.Texts().first().startsWith("Data exported to "));
}

TEST_F(EcrPrgTecForms, TheMessageListingRendersItsTitleAndColumns) {
  auto& prg = Make<tEcrPrgTec1650DsplyMsg>();
  TTable& table = prg.OpenTable();
  // Edits the record the table stands on after opening; no row is added, so the listing has to
  // pick up the changed text.
  table.Edit();
  table.FieldByName("Message").SetAsString("WELCOME");
  table.Post();
  std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(prg.GetQrClass());
  ASSERT_NE(listing, nullptr);
  listing->SetTable(&table);
  const TReportDocument doc = listing->Prepare();
  const QString text = DocumentText(doc);
  for (const char* expected : {"Display Message", "Number", "Message", "WELCOME"})
    EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected;
  // The same prepared document is also turned into PDF, where just the file signature is checked.
  EXPECT_TRUE(PdfBytes(doc).startsWith("%PDF"));
}

TEST_F(EcrPrgTecForms, TheSaleListEditorAddsPlusAtTheirSalePrice) {
  auto& prg = Make<tEcrPrgTecPLUSale>();
  auto* plu = model->Prg(2);
  // The old DtModified date lets the test see later that adding the PLU to a sale touched its
  // record.
  plu->OpenTable().AppendRecord({"000123", "Coffee", 2.5, QDateTime(QDate(2020, 1, 1), QTime(0, 0))});
  plu->OpenTable().AppendRecord({"000200", "Bun", 1.0, QDateTime(QDate(2020, 1, 1), QTime(0, 0))});
  const QDateTime now = QDateTime::currentDateTime();
  // The sale runs from yesterday to tomorrow, so it is active now and ActiveSalePriceCents can
  // find it at the end.
  prg.OpenTable().AppendRecord({1, "Spring", now.addDays(-1), now.addDays(1), QVariant()});
  ASSERT_NE(prg.GetDtlFrmClass(), nullptr);

  auto form = Open<TfrmEcrPrgTecPLUSale>(prg);
  // An empty list still shows one blank row. The first PLU fills it, so the count reaches 2 only
  // with the second PLU.
  EXPECT_EQ(form->grdItems()->rowCount(), 1);
  ASSERT_NE(form->tblPLUActual(), nullptr);
  // The first PLU is Coffee, so the rows are not in name order, which would put Bun first.
  EXPECT_EQ(form->edtRegPrice()->text(), SaleCurrencyText(2.5));
  form->edtSalePrice()->setText("abc");
  form->btnAddClick();
  EXPECT_EQ(messages.Texts(), QStringList{"You have not entered a valid sale price."});
  form->edtSalePrice()->setText("1.99");
  form->btnAddClick();
  // The second click adds the same PLU again and must be refused without a second row.
  form->btnAddClick();
  EXPECT_EQ(messages.Texts().last(), "This PLU is already in the sale list.");
  EXPECT_EQ(form->grdItems()->item(0, 3)->text(), SaleCurrencyText(1.99));
  EXPECT_GT(plu->OpenTable().FieldByName("DtModified").AsDateTime().date().year(), 2020) << "the PLU counts as changed";

  form->SelectPlu(1);
  form->edtSalePrice()->setText("0.5");
  form->btnAddClick();
  EXPECT_EQ(form->grdItems()->rowCount(), 2);
  // Removes Bun again, which leaves Coffee as the one item to be stored.
  form->grdItems()->setCurrentCell(1, 0);
  form->btnRemoveClick();
  form->btnOK()->click();
  TTable& lists = prg.OpenTable();
  // The items are stored as text lines, each ended by CR LF: the item count, then code, name,
  // regular price and sale price. The code loses its leading zeros, so "000123" is written as
  // "123".
  EXPECT_EQ(lists.FieldByName("List Items").AsBytes(),
            "1\r\n123\r\nCoffee\r\n" + SaleCurrencyText(2.5).toLatin1() + "\r\n" + SaleCurrencyText(1.99).toLatin1() +
                "\r\n");
  // The price comes back in whole cents, 1.99 as 199, and is looked up by the code without leading
  // zeros.
  EXPECT_EQ(ActiveSalePriceCents(*model, "123"), 199);
}

TEST_F(EcrPrgTecForms, TheSaleListEditorsPluIsTheGridsCurrentRowHoweverItGotThere) {
  auto& prg = Make<tEcrPrgTecPLUSale>();
  auto* plu = model->Prg(2);
  plu->OpenTable().AppendRecord({"000123", "Coffee", 2.5, QDateTime(QDate(2020, 1, 1), QTime(0, 0))});
  plu->OpenTable().AppendRecord({"000200", "Bun", 1.0, QDateTime(QDate(2020, 1, 1), QTime(0, 0))});
  const QDateTime now = QDateTime::currentDateTime();
  prg.OpenTable().AppendRecord({1, "Spring", now.addDays(-1), now.addDays(1), QVariant()});
  auto form = Open<TfrmEcrPrgTecPLUSale>(prg);
  QTableView* grid = form->grdPLU();
  // As the arrow keys move it: the current index, no click.
  grid->setCurrentIndex(grid->model()->index(1, 0));
  EXPECT_EQ(form->edtRegPrice()->text(), SaleCurrencyText(1.0));
  form->edtSalePrice()->setText("0.75");
  form->btnAddClick();
  // The added item must be Bun, the PLU under the current index, and not the one that was current
  // when the form opened.
  EXPECT_EQ(form->grdItems()->item(0, 0)->text(), "200");
  grid->setCurrentIndex(grid->model()->index(0, 0));
  EXPECT_EQ(form->edtRegPrice()->text(), SaleCurrencyText(2.5));
}

TEST_F(EcrPrgTecForms, ARecordEditorExportsAndImportsItsTable) {
  auto& prg = Make<tEcrPrgTecTermConct>();
  auto form = Open<TfrmEcrPrgTecTermConct>(prg);
  form->chkAddress(2)->setChecked(true);
  form->edtRegNum(2)->setText("77");
  form->btnOK()->click();
  // OK has hidden the first form, so a new one is opened on the same table. The new form is built
  // before the old one is destroyed.
  form = Open<TfrmEcrPrgTecTermConct>(prg);
  form->btnExport()->click();
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts().first().endsWith("/Program Exports/Default.tEcrPrgTecTermConct.txt"));
  // Unchecking after the export makes the stored row differ from the file, so the import has
  // something to restore.
  form->chkAddress(2)->setChecked(false);
  form->btnOK()->click();
  EXPECT_EQ(Rows(prg, {"InLine Add", "Register No"}).at(1), "0|77");

  form = Open<TfrmEcrPrgTecTermConct>(prg);
  form->btnImport()->click();
  EXPECT_TRUE(form->chkAddress(2)->isChecked()) << "the form shows the imported rows";
  EXPECT_EQ(Rows(prg, {"Number", "InLine Add", "Register No"}).at(1), "2|2|77");
  // The import replaces the rows; appending them would leave 32.
  EXPECT_EQ(Rows(prg, {"Number"}).size(), 16);
}

TEST_F(EcrPrgTecForms, PrintLineItemsPickTheirEditorByModel) {
  // Three models have an editor of their own name, while Fs2600 gets the Fs1450 one.
  const std::pair<const char*, const char*> cases[] = {{"Ma1650", "TfrmEcrPrgTecMa1650PrtLineItem"},
                                                       {"Ma1450", "TfrmEcrPrgTecMa1450PrtLineItem"},
                                                       {"Fs1650", "TfrmEcrPrgTecFs1650PrtLineItem"},
                                                       {"Fs2600", "TfrmEcrPrgTecFs1450PrtLineItem"}};
  for (const auto& [modelName, editor] : cases) {
    tTecTestModel::ModelNameForTests() = QLatin1StringView(modelName);
    auto& prg = Make<tEcrPrgTecPrtLineItem>();
    ASSERT_NE(prg.GetMntFrmClass(), nullptr);
    EXPECT_EQ(prg.GetMntFrmClass()->name, QLatin1StringView(editor)) << modelName;
    // The class must also carry a create function, as a name alone could not open a form.
    EXPECT_TRUE(prg.GetMntFrmClass()->create) << modelName;
  }
}
