// The editors, detail forms and listings of the common TEC program tables,
// opened as the machine's Maintain opens them.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "TecTest.h"
#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "platform/report/ReportFilePresenter.h"
#include "platform/report/ReportOutput.h"
#include "support/ModalDriver.h"
#include "support/ReportFit.h"
#include "support/Typing.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecDmTables.h"
#include "tec/program/forms/EcrPrgTecEditorsFM.h"
#include "tec/program/forms/EcrPrgTecForms.h"
#include "tec/program/forms/EcrPrgTecListingsQr.h"

namespace {

// Drives each program table's editor the way an operator would and checks what ends up stored. A
// test builds a one-table model with Make, then hands Maintain a lambda that types into the modal
// editor or its detail form while the modal call is running. Field afterwards reads the stored row
// through a table of its own. The listing tests skip the editors and prepare report documents,
// checking their text and page layout. Make must come first, since the references it returns live
// only as long as the fixture's current model.
class EcrPrgTecEditors : public TecTest {
protected:
  EcrPrgTecEditors() {
    RegisterEcrPrgTecCommon();
    RegisterTecProgramForms();
  }
  ~EcrPrgTecEditors() override { model.reset(); }
  template <class T>
  T& Make() {
    // The maker list is shared by the model class, so it is replaced, not extended: with a single
    // entry, program 1 has to be the T asked for, which the unchecked static_cast below relies on.
    tTecTestModel::PrgMakers() = {MakerOf<T>()};
    // Assigning destroys any model from an earlier Make, but only after the new one has been
    // constructed. References to the earlier program dangle from here on.
    model = NewComponent<tTecTestModel>(nullptr);
    return *static_cast<T*>(model->Prg(1));
  }
  static QString Field(tEcrPrg& prg, const QString& field, int row = 0) {
    // A second table object on the same database sees what has been written, not an edit still
    // pending in a form. Rows count from 0, so row 1 is the second record in table order.
    TTable table(*prg.OpenTable().Database(), prg.PrgTableName());
    table.Open();
    table.MoveTo(row);
    return table.FieldByName(field).AsString();
  }
  // The editor Maintain opens, driven by Drive; for a table edited through
  // its grid, its detail form.
  void Maintain(tEcrPrg& prg, const std::function<void(TFrmEcrPrgMnt&)>& drive, bool detail) {
    // Tells a Maintain that opened no window from one whose checks passed; without it, a drive
    // that never ran would look like success.
    bool opened = false;
    // The callback has to be in place before prg.Maintain() below, because that call does not
    // return until the modal window has ended.
    WhenModal([&](QWidget* w) {
      opened = true;
      auto* editor = qobject_cast<TFrmEcrPrgMnt*>(w);
      ASSERT_NE(editor, nullptr);
      if (!detail) {
        drive(*editor);
        // A drive that ended with an accepted OK or a Cancel has already hidden the editor. One
        // that left it open, say after a refused value, needs this cancel or the modal call would
        // never return.
        if (editor->isVisible()) editor->btnCancelClick();
        return;
      }
      auto* grid = qobject_cast<TFrmEcrPrgMntGrd*>(w);
      ASSERT_NE(grid, nullptr);
      ASSERT_TRUE(grid->btnDetail()->isVisibleTo(grid));
      grid->btnDetail()->click();
      ASSERT_NE(grid->DetailForm(), nullptr);
      drive(*grid->DetailForm());
      // Hiding, unlike close(), sends no close event, so an edit left pending cannot raise the
      // save question here. The grid is the modal window, so it is ended last to let Maintain
      // return.
      grid->DetailForm()->hide();
      grid->CancelClick();
      grid->reject();
    });
    prg.Maintain();
    EXPECT_TRUE(opened);
  }
  // Finds the entry by object name and replaces its whole text at once. No key presses or focus
  // changes are involved, so tests of the check made on leaving an entry use TypeInto and PressTab
  // instead.
  static void Type(TFrmEcrPrgMnt& form, const char* control, const QString& text) {
    auto* edit = form.findChild<QLineEdit*>(QLatin1StringView(control));
    ASSERT_NE(edit, nullptr) << control;
    edit->setText(text);
  }
  static void Ok(TFrmEcrPrgMnt& form) {
    auto* ctrl = qobject_cast<TFrmEcrPrgMntCtrl*>(&form);
    ASSERT_NE(ctrl, nullptr);
    ctrl->btnOK()->click();
  }

  std::unique_ptr<tTecTestModel> model;
};

}  // namespace

// Each case opens its form twice with the same typed value: first ending in Cancel, where the
// field must equal its earlier text, then in OK, where it must show the stored text.
TEST_F(EcrPrgTecEditors, EveryEditorOpensFromMaintainWithItsCaptionAndStoresAnEditOnOkButNotOnCancel) {
  struct TCase {
    const char* formClass;
    bool detail;
    // Deferred, because each call replaces the fixture's model; building all the programs up front
    // would leave only the last one alive.
    std::function<tEcrPrg&()> make;
    const char* control;
    const char* field;
    const char* typed;
    const char* stored;  // as the grid shows it
  };
  // Typed and stored differ where the field has a display format: 12.5 in an amount comes back as
  // 12.50, while the weight 1.5 stays 1.5.
  const TCase cases[] = {
      {"TfrmEcrPrgTecDrwrWrn", false, [&]() -> tEcrPrg& { return Make<tEcrPrgTecDrwrWarng>(); }, "HALO", "Time", "12", "12"},
      {"TfrmEcrPrgTecNonTax", false, [&]() -> tEcrPrg& { return Make<tEcrPrgTecNonTaxQty>(); }, "edtAmount", "Amount", "12.5", "12.50"},
      {"TfrmEcrPrgTecLimitFunc", false, [&]() -> tEcrPrg& { return Make<tEcrPrgTecLimitFunc>(); }, "edtMedia3", "CHG", "250", "250.00"},
      {"TfrmEcrPrgTecSlipPrint", false, [&]() -> tEcrPrg& { return Make<tEcrPrgTecSlipPrt>(); }, "edtMaxPrint", "Max Print", "40", "40"},
      {"TfrmEcrPrgTecTareWght", false, [&]() -> tEcrPrg& { return Make<tEcrPrgTecTareWght>(); }, "edtWeight4", "Weight 4", "1.5", "1.5"},
      {"TfrmEcrPrgTecCashier", true, [&]() -> tEcrPrg& {
         auto& prg = Make<tEcrPrgTecCashierName>();
         // Gives the detail form a row to edit, so that BOB replaces ANN in the first record.
         prg.OpenTable().AppendRecord({1, "ANN", false});
         return prg;
       }, "edtCashierName", "Cashier Name", "BOB", "BOB"},
      {"TfrmEcrPrgTecCstmrFile", true, [&]() -> tEcrPrg& {
         auto& prg = Make<tEcrPrgTecCstmrFile>();
         prg.OpenTable().AppendRecord({1001.0, "SMITH", 5.0});
         return prg;
       }, "edtName", "Name", "JONES", "JONES"},
      {"TfrmEcrPrgTecFrCurRd1", true, [&]() -> tEcrPrg& { return Make<tEcrPrgTecFrCurRd1>(); }, "edtMax7", "Max 7", "5", "5"},
      {"TfrmEcrPrgTecFrCurRd2", true, [&]() -> tEcrPrg& { return Make<tEcrPrgTecFrCurRd2>(); }, "edtRoundingValue2", "Rounding Value 2", "9", "9"},
      {"TFrmEcrPrgTecMediaWarngFm", true, [&]() -> tEcrPrg& { return Make<tEcrPrgTecMediaWarng>(); }, "edtAmount", "Amount", "300", "300.00"},
      {"TfrmEcrPrgTecNegAmtLimit", true, [&]() -> tEcrPrg& { return Make<tEcrPrgTecNegAmtLimit>(); }, "edtNegativeAmt", "Negative Amt", "20", "20.00"},
      {"TfrmEcrPrgTecSalesperson", true, [&]() -> tEcrPrg& { return Make<tEcrPrgTecSalesPerson>(); }, "edtName", "Name", "SUE", "SUE"},
      {"TfrmEcrPrgTecSetMenu", true, [&]() -> tEcrPrg& { return Make<tEcrPrgTecSetMenu>(); }, "edtPLUCode8", "PLU Code8", "4011", "4011"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.formClass);
    tEcrPrg& prg = c.make();
    // A program without a detail form class compares as an empty name, so the case fails with a
    // readable message instead of dereferencing null.
    if (c.detail)
      ASSERT_EQ(prg.GetDtlFrmClass() ? prg.GetDtlFrmClass()->name : QString(), QLatin1StringView(c.formClass));
    else
      ASSERT_EQ(prg.GetMntFrmClass()->name, QLatin1StringView(c.formClass));
    const QString before = Field(prg, QLatin1StringView(c.field));
    // Cancel leaves the row as it was.
    Maintain(prg, [&](TFrmEcrPrgMnt& form) {
      EXPECT_EQ(form.windowTitle(), prg.PrgName());
      Type(form, c.control, QLatin1StringView(c.typed));
      qobject_cast<TFrmEcrPrgMntCtrl*>(&form)->btnCancel()->click();
    }, c.detail);
    EXPECT_EQ(Field(prg, QLatin1StringView(c.field)), before);
    Maintain(prg, [&](TFrmEcrPrgMnt& form) {
      Type(form, c.control, QLatin1StringView(c.typed));
      Ok(form);
      // A value refused at OK would leave its message here, which explains a failed store better
      // than the comparison after it.
      EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
    }, c.detail);
    // Opened directly instead of through Field, because the grid's formatter needs the field
    // object and not its plain string.
    TTable table(*prg.OpenTable().Database(), prg.PrgTableName());
    table.Open();
    EXPECT_EQ(TEcrGridModel::CellText(table.FieldByName(QLatin1StringView(c.field))), QLatin1StringView(c.stored));
    // Ends this model before the next Make constructs another, so the two never overlap. The prg
    // reference is dead after this.
    model.reset();
  }
}

TEST_F(EcrPrgTecEditors, TheCashierCodeMustNotBeNegativeAndTheFormStaysOnItsRow) {
  auto& prg = Make<tEcrPrgTecCashierName>();
  prg.OpenTable().AppendRecord({1, "ANN", false});
  prg.OpenTable().AppendRecord({2, "BOB", false});
  Maintain(prg, [&](TFrmEcrPrgMnt& form) {
    auto& cashier = dynamic_cast<TfrmEcrPrgTecCashier&>(form);
    // The codes sit on both bounds, 0 and 99, and one step below the lower bound.
    const struct {
      const char* code;
      bool passes;
    } codes[] = {{"-1", false}, {"0", true}, {"99", true}};
    for (const auto& c : codes) {
      SCOPED_TRACE(c.code);
      messages.Clear();
      cashier.edtCashierCode()->setText(QLatin1StringView(c.code));
      // Focus is moved off the code entry first, so finding it there after a refusal proves that
      // the check put it back.
      cashier.edtCashierName()->setFocus();
      // The handler is called directly with the button's tag at 1, and Accepted() gives the
      // verdict. The tag returns to 0 so that each code starts from the same state and the later
      // Next click is not affected.
      cashier.SetTag(cashier.btnOK(), 1);
      cashier.btnOKClick(cashier.btnOK());
      cashier.SetTag(cashier.btnOK(), 0);
      EXPECT_EQ(cashier.Accepted(), c.passes);
      if (c.passes) {
        EXPECT_TRUE(messages.Texts().isEmpty());
      } else {
        EXPECT_EQ(messages.Texts(), QStringList{"Cashier Code must be between 0 and 99"});
        EXPECT_EQ(cashier.focusWidget(), cashier.edtCashierCode());
      }
    }
    // Moving on with a failing value keeps the form on its row.
    messages.Clear();
    cashier.edtCashierCode()->setText("-1");
    // Taken before the click, so the same number afterwards shows that the refused value stopped
    // the move. With 7 in the entry, the next click advances by exactly one.
    const int row = cashier.tblToUse()->RecNo();
    cashier.btnNext()->click();
    EXPECT_EQ(messages.Texts(), QStringList{"Cashier Code must be between 0 and 99"});
    EXPECT_EQ(cashier.tblToUse()->RecNo(), row);
    cashier.edtCashierCode()->setText("7");
    cashier.btnNext()->click();
    EXPECT_EQ(cashier.tblToUse()->RecNo(), row + 1);
    EXPECT_EQ(cashier.edtCashierName()->text(), "BOB") << "the next row shows";
  }, true);
  // Next wrote the edit, and cancelling the grid afterwards did not undo it. ANN's code went from
  // 1 to 7, so the order is now 2, 7 and her record is the second, row 1.
  EXPECT_EQ(Field(prg, "Cashier Code", 1), "7") << "in key order after BOB's 2";
}

// The first four cases take the amount to its bounds and one cent beyond them. The last has both a
// bad code and a bad amount, and expecting only the code's message pins down that the code is
// checked first.
TEST_F(EcrPrgTecEditors, CustomerCodeAndAmountAreCheckedInOrderAtTheirBounds) {
  auto& prg = Make<tEcrPrgTecCstmrFile>();
  prg.OpenTable().AppendRecord({1001.0, "SMITH", 5.0});
  const QString amountText = "Amount must be between -$99,999,999.99 and $99,999,999.99";
  const struct {
    const char* code;
    const char* amount;
    const char* message;  // none: accepted
    const char* focus;
  } cases[] = {
      {"1", "-99999999.99", nullptr, nullptr},
      {"1", "99999999.99", nullptr, nullptr},
      {"1", "100000000.00", "amount", "edtAmount"},
      {"1", "-100000000.00", "amount", "edtAmount"},
      {"-5", "100000000.00", "Code must be between 0 and 999999999999", "edtCode"},
  };
  Maintain(prg, [&](TFrmEcrPrgMnt& form) {
    auto& customer = dynamic_cast<TfrmEcrPrgTecCstmrFile&>(form);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.code) + " " + c.amount);
      messages.Clear();
      customer.edtCode()->setText(QLatin1StringView(c.code));
      customer.edtAmount()->setText(QLatin1StringView(c.amount));
      // The name entry is neither of the checked ones, so the focus found after a refusal must
      // have been set by the check.
      customer.edtName()->setFocus();
      customer.SetTag(customer.btnOK(), 1);
      customer.btnOKClick(customer.btnOK());
      customer.SetTag(customer.btnOK(), 0);
      EXPECT_EQ(customer.Accepted(), c.message == nullptr);
      // Accepted cases carry null for message and focus, so they must not reach the comparisons
      // below.
      if (!c.message) continue;
      // The word "amount" in the table stands for the long amount message; any other text is the
      // expected message itself.
      const QString expected = QString(c.message) == "amount" ? amountText : QString(c.message);
      EXPECT_EQ(messages.Texts(), QStringList{expected});
      EXPECT_EQ(customer.focusWidget()->objectName(), QLatin1StringView(c.focus));
    }
  }, true);
}

TEST_F(EcrPrgTecEditors, TheNonTaxableLimitLiesBetweenNoughtAndNinetyNineNinetyNine) {
  auto& prg = Make<tEcrPrgTecNonTaxQty>();
  const std::pair<const char*, bool> cases[] = {{"0", true}, {"99.99", true}, {"100.00", false}, {"-0.01", false}};
  for (const auto& [amount, passes] : cases) {
    SCOPED_TRACE(amount);
    // Every amount gets a fresh editor, because an accepted OK closes it. A refused one stays
    // visible and is cancelled by Maintain.
    Maintain(prg, [&](TFrmEcrPrgMnt& form) {
      auto& editor = dynamic_cast<TfrmEcrPrgTecNonTax&>(form);
      messages.Clear();
      editor.edtAmount()->setText(QLatin1StringView(amount));
      editor.btnOK()->click();
      EXPECT_EQ(editor.isVisible(), !passes);
      if (!passes) {
        EXPECT_EQ(messages.Texts(), QStringList{"Non-Taxable Limit Amount must be between $0.00 and $99.99"});
        EXPECT_EQ(editor.focusWidget(), editor.edtAmount());
      }
    }, false);
  }
  // 99.99 was the last accepted amount; the refused 100.00 and -0.01 that followed left it in
  // place.
  EXPECT_EQ(Field(prg, "Amount"), "99.99");
}

TEST_F(EcrPrgTecEditors, TheLimitEditorReportsTheFirstFailingLimitOnly) {
  auto& prg = Make<tEcrPrgTecLimitFunc>();
  Maintain(prg, [&](TFrmEcrPrgMnt& form) {
    // Two limits are wrong at once: -1 here and a HALO of 1,000,000, over the 999,999.99 maximum.
    // Only the first is reported, and correcting it brings up the second at the next OK.
    Type(form, "edtMedia2", "-1");
    Type(form, "HALO", "1000000");
    Ok(form);
    EXPECT_EQ(messages.Texts(), QStringList{"Check Tender must be positive."});
    EXPECT_EQ(form.focusWidget()->objectName(), "edtMedia2");
    EXPECT_TRUE(form.isVisible());
    messages.Clear();
    Type(form, "edtMedia2", "5");
    Ok(form);
    EXPECT_EQ(messages.Texts(), QStringList{"HALO must be $999,999.99 or less."});
    EXPECT_EQ(form.focusWidget()->objectName(), "HALO");
    messages.Clear();
    Type(form, "HALO", "999999.99");
    // HALO now sits exactly on its maximum and passes, so the remaining message can only come from
    // LALO.
    Type(form, "LALO", "-2");
    Ok(form);
    EXPECT_EQ(messages.Texts(), QStringList{"LALO must be positive."});
    messages.Clear();
    Type(form, "LALO", "10");
    Ok(form);
    EXPECT_FALSE(form.isVisible());
  }, false);
  EXPECT_EQ(Field(prg, "HALO"), "999999.99");
}

// The exported file and the table are made to differ: 7 is typed and exported, then 3 is typed and
// stored with OK. Importing in a second session must bring 7 back to the form, and OK must write
// it to the table.
TEST_F(EcrPrgTecEditors, EachSingleFormEditorExportsAndImportsItsTable) {
  const std::vector<std::pair<std::function<tEcrPrg&()>, std::pair<const char*, const char*>>> cases = {
      {[&]() -> tEcrPrg& { return Make<tEcrPrgTecDrwrWarng>(); }, {"HALO", "Time"}},
      {[&]() -> tEcrPrg& { return Make<tEcrPrgTecNonTaxQty>(); }, {"edtAmount", "Amount"}},
      {[&]() -> tEcrPrg& { return Make<tEcrPrgTecLimitFunc>(); }, {"edtMedia1", "AT/TL"}},
      {[&]() -> tEcrPrg& { return Make<tEcrPrgTecSlipPrt>(); }, {"edtFeedLines", "Feed Lines"}},
      {[&]() -> tEcrPrg& { return Make<tEcrPrgTecTareWght>(); }, {"edtCode", "Code"}},
  };
  for (const auto& [make, control] : cases) {
    tEcrPrg& prg = make();
    SCOPED_TRACE(prg.PrgName().toStdString());
    Maintain(prg, [&](TFrmEcrPrgMnt& form) {
      auto& editor = dynamic_cast<TFrmEcrPrgMntCtrl&>(form);
      Type(form, control.first, "7");
      // Cleared so that the export's own message is the only one counted.
      messages.Clear();
      editor.btnExport()->click();
      ASSERT_EQ(messages.Texts().size(), 1u);
      EXPECT_TRUE(messages.Texts().first().startsWith("Data exported to "));
      Type(form, control.first, "3");
      editor.btnOK()->click();
    }, false);
    // Compared as numbers because the fields format differently; an amount reads 3.00 where a
    // count reads 3.
    EXPECT_EQ(Field(prg, control.second).toDouble(), 3);
    Maintain(prg, [&](TFrmEcrPrgMnt& form) {
      dynamic_cast<TFrmEcrPrgMntCtrl&>(form).btnImport()->click();
      EXPECT_EQ(form.findChild<QLineEdit*>(QLatin1StringView(control.first))->text().toDouble(), 7)
          << "the form shows the imported row";
      Ok(form);
    }, false);
    EXPECT_EQ(Field(prg, control.second).toDouble(), 7);
    model.reset();
  }
}

TEST_F(EcrPrgTecEditors, PrintPutsTheWindowImageOnThePageScaledToFit) {
  // The smaller of the two ratios decides. Here width allows 800/400 = 2 and height 1000/300 =
  // 3.33, so the image becomes 800 by 600 at the page's top left. In the next line height wins
  // with 1000/2000 = 0.5, giving 500 by 1000.
  EXPECT_EQ(TFrmEcrPrgMnt::ImageRectOnPage(QSize(400, 300), QRect(10, 20, 800, 1000)), QRect(10, 20, 800, 600));
  EXPECT_EQ(TFrmEcrPrgMnt::ImageRectOnPage(QSize(1000, 2000), QRect(0, 0, 800, 1000)), QRect(0, 0, 500, 1000));
  auto& prg = Make<tEcrPrgTecSlipPrt>();
  const QString pdf = dir.path() + "/window.pdf";
  Maintain(prg, [&](TFrmEcrPrgMnt& form) {
    // Sends the printer's output to a PDF file, so the print can be checked on disk without a real
    // printer.
    form.SetUpPrinter = [&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    };
    dynamic_cast<TFrmEcrPrgMntCtrl&>(form).btnPrint()->click();
  }, false);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF"));
}

TEST_F(EcrPrgTecEditors, EveryListingPrintsItsTitleAndHeadingsAndNothingForAnEmptyTable) {
  // A table holding every field any listing names.
  TTableDef def;
  QStringList fields;
  for (const TTecListingDesc& d : TecListingDescs())
    for (const auto& [heading, field] : d.columns)
      if (!field.isEmpty() && !fields.contains(field)) fields << field;
  for (int n = 1; n <= 10; ++n) fields << QStringLiteral("Max %1").arg(n) << QStringLiteral("Rounding Value %1").arg(n);
  // The numbered names added above may repeat ones a listing already gave, and the table
  // definition needs each field once.
  fields.removeDuplicates();
  def.name = "Listed";
  // One text type for all fields lets the same "v" fill every column, whatever the real table
  // holds there.
  for (const QString& f : fields) def.AddField(f, TFieldType::Alpha, 20);
  TDatabase& db = EcrDatabase(dir.path() + "/listed");
  CreateTable(db, def);
  TTable table(db, "Listed");
  table.Open();
  for (const TTecListingDesc& d : TecListingDescs()) {
    SCOPED_TRACE(d.className.toStdString());
    std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(TecFormClass(d.className));
    ASSERT_NE(listing, nullptr);
    listing->SetTable(&table);
    EXPECT_TRUE(listing->Prepare().IsEmpty()) << "an empty table prints nothing";
  }
  // The first pass ran on the empty table; this single row is what makes every listing print in
  // the second.
  table.Append();
  for (const QString& f : fields) table.FieldByName(f).SetAsString(QStringLiteral("v"));
  table.Post();
  for (const TTecListingDesc& d : TecListingDescs()) {
    SCOPED_TRACE(d.className.toStdString());
    std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(TecFormClass(d.className));
    listing->SetTable(&table);
    const TReportDocument doc = listing->Prepare();
    const QString text = DocumentText(doc);
    EXPECT_TRUE(text.contains(d.title));
    // Headings are expected for columns without a field too, although those were left out of the
    // table.
    for (const auto& [heading, field] : d.columns) EXPECT_TRUE(text.contains(heading)) << heading.toStdString();
    EXPECT_EQ(listing->QuickRep().Page().Orientation(),
              d.landscape ? TPageOrientation::Landscape : TPageOrientation::Portrait);
    EXPECT_EQ(listing->QuickRep().Band(TBandType::PageHeader)->Enabled(), d.pageHeader);
    EXPECT_TRUE(PdfBytes(doc).startsWith("%PDF"));
  }
}

TEST_F(EcrPrgTecEditors, TheGridsPrintPreviewsTheTablesListingWithItsTitleOnEveryPageOrTheFirst) {
  auto& menu = Make<tEcrPrgTecSetMenu>();  // thirty rows, a page header
  const QString pdf = dir.path() + "/menu.pdf";
  TFileReportPresenter file(pdf);
  // Reports go to the file presenter while this object is in scope, so the Print click below
  // writes a PDF instead of opening a preview.
  TScopedReportPresenter use(file);
  auto grid = std::make_unique<TFrmEcrPrgMntGrd>();
  grid->CreateMnt(nullptr, menu.OpenTable(), &menu);
  grid->show();
  grid->btnPrint()->click();
  EXPECT_EQ(file.Written(), 1);
  QFile out(pdf);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_TRUE(out.readAll().startsWith("%PDF"));

  std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(menu.GetQrClass());
  listing->SetTable(&menu.OpenTable());
  TReportDocument doc = listing->Prepare();
  // Without a page, the title count below would compare 0 with 0 and pass on an empty document.
  ASSERT_GE(doc.pages.size(), 1u);
  const QString text = DocumentText(doc);
  // One title per page is expected, so the count has to match however many pages the rows fill.
  EXPECT_EQ(text.count("Set Menu"), int(doc.pages.size())) << "the title on every page";
  EXPECT_TRUE(text.contains("Page #: 1"));
}

TEST_F(EcrPrgTecEditors, ClosingADetailFormWithAnEditNotPostedAsksToSaveIt) {
  auto& prg = Make<tEcrPrgTecSalesPerson>();
  Maintain(prg, [&](TFrmEcrPrgMnt& form) {
    Type(form, "edtName", "ZED");
    // The answer is queued before close(), because the question is asked and answered inside that
    // call.
    messages.QueueAnswer(TMsgButton::Cancel);
    form.close();
    EXPECT_EQ(messages.Texts(), QStringList{TFrmEcrPrgMnt::SaveChangesText()});
    EXPECT_TRUE(form.isVisible()) << "Cancel keeps it open";
    messages.QueueAnswer(TMsgButton::Yes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    // Cancel gives the edit up without a question.
    form.show();
    Type(form, "edtName", "AMY");
    messages.Clear();
    qobject_cast<TFrmEcrPrgMntCtrl*>(&form)->btnCancel()->click();
    EXPECT_TRUE(messages.Texts().isEmpty());
  }, true);
  // Yes stored ZED, while AMY, typed after the form was shown again, was dropped by Cancel.
  EXPECT_EQ(Field(prg, "Name"), "ZED");
}

// Leaving an entry after typing into it checks the value there and then: a
// form's own range with its message, else what the register's field holds,
// in the user's units; the cursor stays in the entry and the row is written
// only at OK.
TEST_F(EcrPrgTecEditors, LeavingAnEntryTellsAValueTheRegisterCannotHoldThere) {
  // The first three messages state a form's own range. The last is the other kind, a limit of the
  // field itself, and it names the row by its first value, Salesperson 1.
  const struct {
    std::function<tEcrPrg&()> make;
    QVariantList row;
    const char* entry;
    const char* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {[this]() -> tEcrPrg& { return Make<tEcrPrgTecCstmrFile>(); }, {1001.0, "SMITH", 5.0},
       "edtCode", "Code", "-5", "Code must be between 0 and 999999999999"},
      {[this]() -> tEcrPrg& { return Make<tEcrPrgTecCstmrFile>(); }, {1001.0, "SMITH", 5.0},
       "edtAmount", "Amount", "100000000", "Amount must be between -$99,999,999.99 and $99,999,999.99"},
      {[this]() -> tEcrPrg& { return Make<tEcrPrgTecCashierName>(); }, {4, "ANNE", false},
       "edtCashierCode", "Cashier Code", "-1", "Cashier Code must be between 0 and 99"},
      {[this]() -> tEcrPrg& { return Make<tEcrPrgTecSalesPerson>(); }, {1, 7, "BOB"},
       "edtCode", "Code", "150", "Code of Salesperson 1 must be 99 or less"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.typed);
    tEcrPrg& prg = c.make();
    TTable& table = prg.OpenTable();
    // Leaves the case's row as the only one, so the form and Field's row 0 look at the same
    // record. The table is emptied through the database, so the open table object is refreshed
    // before appending.
    prg.Database().EmptyTable(prg.PrgTableName());
    table.Refresh();
    table.AppendRecord(c.row);
    messages.Clear();
    Maintain(prg, [&](TFrmEcrPrgMnt& form) {
      auto* entry = form.findChild<QLineEdit*>(QLatin1StringView(c.entry));
      ASSERT_NE(entry, nullptr);
      const QString before = entry->text();
      // Real typing followed by Tab is needed, since the check runs when the entry is left, not
      // when its text is set.
      TypeInto(entry, QLatin1StringView(c.typed));
      PressTab();
      EXPECT_EQ(messages.Texts(), QStringList{QLatin1StringView(c.message)});
      EXPECT_EQ(QApplication::focusWidget(), entry);
      EXPECT_EQ(Field(prg, QLatin1StringView(c.field)), before) << "nothing is written yet";
      TypeInto(entry, before);
      PressTab();
      // The messages were not cleared, so a count still at 1 means that leaving with the original
      // value raised nothing new.
      EXPECT_EQ(messages.Texts().size(), 1) << "the value shown again passes";
    }, true);
  }
}

// The sale-list listing with the widest values a list holds: a name of 20
// wide capitals, an end time in the afternoon, three items; every column
// prints whole and every item of a list prints, one line each.
TEST_F(EcrPrgTecEditors, TheSaleListingPrintsEveryColumnWholeAndEveryItem) {
  auto& sale = Make<tEcrPrgTecPLUSale>();
  TTable& table = sale.OpenTable();
  // The list is one text with CRLF line ends: the item count, then four lines per item with code,
  // name and two prices. The count of 3 is followed by 12 lines, and the middle item carries the
  // widest code, name and prices.
  const QString items = "3\r\n4011\r\nBANANAS\r\n$0.59\r\n$0.49\r\n99999999999999\r\nWWWWWWWWWWWWWWWW\r\n$9,999.99\r\n"
                        "$9,999.98\r\n4012\r\nPEARS\r\n$1.10\r\n$0.99\r\n";
  // Two identical lists are stored, which is why each text below is expected exactly twice.
  for (int n = 1; n <= 2; ++n)
    table.AppendRecord({n, QString(20, u'W'), QDateTime(QDate(2026, 12, 1), QTime(8, 0)),
                        QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)), items.toLatin1()});
  std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(sale.GetQrClass());
  ASSERT_NE(listing, nullptr);
  listing->SetTable(&table);
  const TReportDocument doc = listing->Prepare();
  const QStringList problems = ReportFitProblems(doc);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  EXPECT_TRUE(CutTexts(doc).isEmpty()) << CutTexts(doc).join(u'|').toStdString();
  const QString text = DocumentText(doc);
  // The widest item name is only 16 capitals long, so it cannot match this run of 20 and raise the
  // count.
  EXPECT_EQ(text.count(QString(20, u'W')), 2) << "the name whole";
  // The stored 23:59:59 prints on a 12-hour clock, which makes it longer by the PM at the end, the
  // part a narrow column would cut.
  EXPECT_EQ(text.count("12/28/2026 11:59:59 PM"), 2) << "the end time whole";
  // The document's text runs blanks together.
  for (const char* item : {"4011 BANANAS $0.59 $0.49", "99999999999999 WWWWWWWWWWWWWWWW $9,999.99 $9,999.98",
                           "4012 PEARS $1.10 $0.99"})
    EXPECT_EQ(text.count(QLatin1StringView(item)), 2) << item;
}
