// The 1350's PLU grid, its detail form, the department detail form and the
// sale lists: the register's defaults, the checks with their messages and
// focus, the listing export, and what they change going to the register.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Tec1350FormsTest.h"
#include "framework/GlobalValues.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/tec1350/forms/EcrPrgTec1350DetailFM.h"
#include "models/tec1350/forms/EcrPrgTec1350PLUSaleFM.h"
#include "models/tec1350/forms/EcrPrgTec1350PluGrd.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"
#include "tec/program/EcrPrgTecDmSale.h"

TEST(Tec1350PluDefaultName, IsPluAndTheCodeInSevenCharacters) {
  // The code is padded to four digits behind "PLU" and the result cut to seven characters: 12345
  // would give "PLU12345", which loses its last digit.
  const std::pair<qint64, const char*> cases[] = {
      {0, "PLU0000"}, {5, "PLU0005"}, {7, "PLU0007"}, {123, "PLU0123"}, {4321, "PLU4321"}, {12345, "PLU1234"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(Tec1350PluDefaultName(code), name) << code;
}

// One capacity as typed, the amount then shown, and the message expected on leaving the field; a
// null message means none may appear.
struct TLcCase {
  const char* typed;
  const char* shown;
  const char* message;
};
// The first digit leads the amount and the second says how many figures it has in cents, the rest
// being nines: 53 is 599 cents, 71 is 7 cents and 26 is 299999 cents. Zero is allowed by itself,
// and a refused value shows $0.00.
const TLcCase kLcCases[] = {
    {"53", "$5.99", nullptr},       {"71", "$0.07", nullptr},     {"26", "$2999.99", nullptr},
    {"27", "$29999.99", nullptr},   {"0", "$0.00", nullptr},      {"5", "$0.00", "Value must be 0 or two digits"},
    {"58", "$0.00", "Second digit of Value must be between 1 and 7"},
    {"40", "$0.00", "Second digit of Value must be between 1 and 7"},
};

TEST_F(Tec1350Forms, ADepartmentsListingCapacityShowsItsAmountAndOkChecksInOrder) {
  Receive("Department");
  EditDetail<TfrmEcrPrgTec1350DP>("tEcrPrgTec1350DP", [&](TfrmEcrPrgTec1350DP& form, TFrmEcrPrgMntGrd&) {
    EXPECT_EQ(form.windowTitle(), "Department");
    QLineEdit* lc = form.Entry("edtLC");
    for (const TLcCase& c : kLcCases) {
      SCOPED_TRACE(c.typed);
      TypeInto(lc, c.typed);
      // The check runs as the field is left, so without the Tab neither the amount nor the message
      // would be there to read.
      PressTab();
      EXPECT_EQ(form.edtValue()->text(), c.shown);
      EXPECT_EQ(TakeTexts(), c.message ? QStringList{c.message} : QStringList{});
      if (c.message) {
        EXPECT_TRUE(lc->hasFocus());
      }
    }
    // The last case above left a refused capacity behind; a valid one has to replace it before OK
    // can be used to test the other fields.
    TypeInto(lc, "53");
    PressTab();
    // Code first, then the price: each told as it is left, and OK tells the first.
    TypeInto(form.Entry("edtCode"), "41");
    PressTab();
    EXPECT_EQ(TakeTexts(), QStringList{"Code must be between 0 and 40"});
    EXPECT_TRUE(form.Entry("edtCode")->hasFocus());
    // The price is set without entering its box, so it raises no message by itself. With both
    // fields at fault, OK must report the code and not reach the price.
    form.Entry("edtPrice")->setText("10000");
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Code must be between 0 and 40"});
    // With the code mended at its upper limit, the same OK gets as far as the price still left at
    // 10000.
    TypeInto(form.Entry("edtCode"), "40");
    PressTab();
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Price must be between $0.00 and $9,999.99"});
    EXPECT_TRUE(form.Entry("edtPrice")->hasFocus());
    TypeInto(form.Entry("edtPrice"), "12.5");
    TypeInto(form.Entry("edtGP"), "16");
    PressTab();
    EXPECT_EQ(TakeTexts(), QStringList{"Group No. must be between 0 and 15"});
    TypeInto(form.Entry("edtGP"), "3");
    TypeInto(form.Entry("edtProfitRate"), "100");
    PressTab();
    EXPECT_EQ(TakeTexts(), QStringList{"Gross Profit Rate must be between $0.00 and $99.99"});
    TypeInto(form.Entry("edtProfitRate"), "25.5");
    PressTab();
    form.btnOK()->click();
    EXPECT_TRUE(TakeTexts().isEmpty());
  });
  EXPECT_TRUE(Rows("tEcrPrgTec1350DP", {"Code", "Price", "GP", "Profit Rate", "LC"}).contains("40|12.5|3|25.5|53"));
  const QByteArray sent = Send("Department");
  // The byte eighteen from the end opens the last department's record. Code 40 is sent as its two
  // decimal digits in one byte, which reads as hex 40.
  EXPECT_EQ(sent.mid(sent.size() - 18, 1).toHex(), "40") << "the department goes last, in code order";
  ComesBackUnchanged("Department", sent);
}

TEST_F(Tec1350Forms, ACodeTypedIntoThePluFormStartsThatPluWithTheRegistersDefaults) {
  Receive("PLU");
  EditDetail<TfrmEcrPrgTec1350PLU>("tEcrPrgTec1350PLU", [&](TfrmEcrPrgTec1350PLU& form, TFrmEcrPrgMntGrd&) {
    EXPECT_EQ(form.windowTitle(), "PLU");
    EXPECT_EQ(form.edtPLUCode()->text(), "1");
    // The register sent 25 PLUs, so code 40 is new. Leaving the box starts a record with the
    // default name, department 1 and the preset flag on, instead of loading an existing PLU.
    TypeInto(form.edtPLUCode(), "40");
    PressTab();
    EXPECT_EQ(form.Entry("edtName")->text(), "PLU0040");
    EXPECT_EQ(form.Entry("edtLinkDept")->text(), "1");
    EXPECT_TRUE(form.chkPreset()->isChecked());
    TypeInto(form.Entry("edtLinkDept"), "0");
    PressTab();
    EXPECT_EQ(TakeTexts(), QStringList{"Link Dept must be between 1 and 40"});
    EXPECT_TRUE(form.Entry("edtLinkDept")->hasFocus());
    // The message on leaving the box does not settle the matter: OK checks again and refuses for
    // the same reason.
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Link Dept must be between 1 and 40"});
    TypeInto(form.Entry("edtLinkDept"), "4");
    TypeInto(form.Entry("edtPrice"), "10000");
    PressTab();
    EXPECT_EQ(TakeTexts(), QStringList{"Price must be between $0.00 and $9,999.99"});
    TypeInto(form.Entry("edtPrice"), "2.75");
    // One entry sets two fields: the stored row below has quantity 3 and the split price flag
    // turned on.
    TypeInto(form.Entry("edtSplitPrice"), "3");
    PressTab();
    form.btnOK()->click();
    EXPECT_TRUE(TakeTexts().isEmpty());
  });
  const QStringList rows = Rows("tEcrPrgTec1350PLU", {"Code", "Name", "Link Dept", "Price", "Split Price", "Split Price Qn", "Preset"});
  EXPECT_TRUE(rows.contains("40|PLU0040|4|2.75|True|3|True")) << rows.join('\n').toStdString();
  // The new PLU goes to the register and comes back as it went.
  const QByteArray sent = Send("PLU");
  // The 25 PLUs received and the new one, at 20 bytes each, make 520 bytes.
  EXPECT_EQ(sent.size(), 26 * 20);
  ComesBackUnchanged("PLU", sent);
}

TEST_F(Tec1350Forms, ANewPluInTheGridGetsTheRegistersDefaultsOrStartsBlank) {
  for (const bool registerDefaults : {true, false}) {
    SCOPED_TRACE(registerDefaults);
    // The setting is written before the grid opens, so the grid finds it in force when it inserts.
    OpenSettingsSection("TecExport")->WriteBool("Default", registerDefaults);
    Edit<TfrmEcrPrgTec1350PluGrd>(
        "tEcrPrgTec1350PLU",
        [&](TfrmEcrPrgTec1350PluGrd& grid) {
          grid.InsertClick();
          TTable& table = *grid.tblToUse();
          EXPECT_EQ(table.FieldByName("Code").AsInteger(), 0);
          const QStringList six = {"Name", "Link Dept", "Split Price", "Preset", "Price", "Split Price Qn"};
          QStringList values;
          for (const QString& f : six) values << table.FieldByName(f).AsString();
          // Six blank fields joined give just the five separators, so any default that crept in
          // would show between them.
          EXPECT_EQ(values.join('|'), registerDefaults ? "PLU0000|1|False|True|0|0" : "|||||");
          // The date of adding is stamped in both cases; the setting governs the other fields
          // only.
          EXPECT_FALSE(table.FieldByName("DtAdded").IsNull());
          // The insert is dropped before the grid closes, so neither pass leaves a PLU behind.
          grid.CancelClick();
          grid.close();
        },
        true);
  }
}

TEST_F(Tec1350Forms, VerifyStopsOnTheFirstFaultAndFillBlanksFillsOnlyWhatIsBlank) {
  Receive("PLU");
  WithTable("tEcrPrgTec1350PLU", [](TTable& table) {
    // Blanks one field of PLU 3 and two of PLU 7, which gives Verify more than one fault to choose
    // from and Fill Blanks both kinds of gap.
    ASSERT_TRUE(table.FindKey({3}));
    table.Edit();
    table.FieldByName("Preset").Clear();
    table.Post();
    ASSERT_TRUE(table.FindKey({7}));
    table.Edit();
    table.FieldByName("Name").Clear();
    table.FieldByName("Link Dept").Clear();
    table.Post();
  });
  // Taken after the blanks were posted, so a stamp that differs later can only come from the work
  // in the grid.
  const QStringList before = Rows("tEcrPrgTec1350PLU", {"Code", "DtModified"});
  Edit<TfrmEcrPrgTec1350PluGrd>("tEcrPrgTec1350PLU", [&](TfrmEcrPrgTec1350PluGrd& grid) {
    grid.btnVerify()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Field Preset is blank"});
    EXPECT_EQ(grid.tblToUse()->FieldByName("Code").AsInteger(), 3) << "the grid stays on the PLU at fault";
    // These two hooks answer in place of the dialogs that would ask the user; the second returns a
    // filled form whose entries supply the defaults.
    grid.AskFillOption = [] { return 1; };
    grid.AskUserDefaults = [] {
      auto form = std::make_shared<TEcrPrgTec1350FillPLU>();
      form->edtName()->setText("ITEMNAMELONG");
      form->edtDept()->setText("9");
      form->chkPreset()->setChecked(false);
      return form;
    };
    grid.btnFillBlanks()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Blank Fields Filled In"});
    grid.btnVerify()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"PLU Table Verified"});
    grid.close();
  });
  const QStringList rows = Rows("tEcrPrgTec1350PLU", {"Code", "Name", "Link Dept", "Preset"});
  // Skips the code and the name and keeps the last two fields: department 3 was there already and
  // stays, not replaced by the 9 in the form, while the blank flag becomes False.
  EXPECT_EQ(rows.value(2).section('|', 2), "3|False") << "only the blank flag is filled";
  // The name and the department were blank and are taken from the form; the flag was set, so it
  // stays True although the form has it off.
  EXPECT_EQ(rows.value(6), "7|ITEMNAMELONG|9|True") << "cut to twelve";
  const QStringList after = Rows("tEcrPrgTec1350PLU", {"Code", "DtModified"});
  EXPECT_EQ(after.value(0), before.value(0)) << "a PLU without a blank field keeps its stamp";
  EXPECT_NE(after.value(2), before.value(2));
}

TEST_F(Tec1350Forms, TheListingExportWritesExactCentsAndDoublesQuotes) {
  WithTable("tEcrPrgTec1350PLU", [](TTable& table) {
    table.First();
    table.Edit();
    // The inch mark is a double quote inside a quoted field, which the export has to write twice
    // so that the field does not end there.
    table.FieldByName("Name").SetAsString("12\" PIZZA");
    // This amount has no exact binary form, so an export that cut the cents off instead of
    // rounding could lose one.
    table.FieldByName("Price").SetAsFloat(1234.56);
    table.Post();
    table.AppendRecord({5, 2, "PLU0005", false, true, 9999.99, 0});
  });
  TestTempDir dir;
  const QString file = dir.file("listing.txt");
  OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", 0);
  Edit<TfrmEcrPrgTec1350PluGrd>("tEcrPrgTec1350PLU", [&](TfrmEcrPrgTec1350PluGrd& grid) {
    // Supplies the file name in place of a file dialog, so the export writes to the temporary
    // directory.
    grid.ChooseListingFile = [&] { return file; };
    grid.btnInvtExp()->click();
    grid.close();
  });
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Read without text translation, so the line ends and quotes are compared byte for byte. The
  // first column counts the lines, 1 and 2, while the second holds the codes 1 and 5.
  EXPECT_EQ(f.readAll(),
            "\"AutoNum\",\"PLU Num\",\"PLU Name\",\"Price 1\"\r\n1,1,\"12\"\" PIZZA\",1234.56\r\n2,5,\"PLU0005\",9999.99\r\n");
}

TEST_F(Tec1350Forms, ASaleListOffersCodeAndNameAndStampsThePluItAdds) {
  Receive("PLU");
  WithTable("tEcrPrgTec1350PLUSale", [](TTable& table) {
    table.Append();
    table.FieldByName("List Num").SetAsInteger(1);
    table.FieldByName("List Name").SetAsString("SUMMER");
    table.Post();
  });
  const QString before = Rows("tEcrPrgTec1350PLU", {"DtModified"}).value(11);
  EditDetail<TfrmEcrPrgTec1350PLUSale>("tEcrPrgTec1350PLUSale", [&](TfrmEcrPrgTec1350PLUSale& form, TFrmEcrPrgMntGrd&) {
    QStringList offered;
    for (int i = 0; i < form.rgpSearchBy()->count(); ++i) offered << form.rgpSearchBy()->itemText(i);
    EXPECT_EQ(offered, (QStringList{"Code", "Name"}));
    // The index counts from 0, so 11 is PLU 12, the same row whose stamp was read above.
    form.SelectPlu(11);
    EXPECT_EQ(form.tblPLUActual()->FieldByName("Code").AsInteger(), 12);
    EXPECT_EQ(form.edtRegPrice()->text(), SaleCurrencyText(12.12));
    form.edtSalePrice()->setText("9.99");
    form.btnAddClick();
    // The form is cancelled after the PLU was added, and the stamp must have changed all the same:
    // it is written on adding, not when the form is accepted.
    form.btnCancel()->click();
  });
  EXPECT_NE(Rows("tEcrPrgTec1350PLU", {"DtModified"}).value(11), before) << "stamped as it is added";
}
