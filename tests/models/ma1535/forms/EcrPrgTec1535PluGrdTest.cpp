// The Ma1535 PLU grid offscreen: the barcode list and the listing export to
// the byte, Verify's and Fill Blanks' texts, and the hand-over to the label
// program.

#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "Ma1535Test.h"
#include "models/ma1535/forms/EcrPrgTec1535PluGrd.h"
#include "models/ma1535/forms/EcrPrgTecMa1535FillPLU.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"
#include "platform/IniFile.h"
#include "support/ModalDriver.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"

namespace {

// Builds a PLU table row by row, opens the grid over the same table and compares what its buttons
// leave behind: files read back as bytes, messages and changed fields. Rows added while the grid
// is open go past it, so its model is Reset before the next click. The program's clock is a shared
// function, set to the fixed time in now so that date stamps can be compared, and put back at the
// end. Dialogs opened by a button are served by drivers set up before the click.
class EcrPrgTec1535PluGrid : public Ma1535Test {
protected:
  EcrPrgTec1535PluGrid() {
    RegisterMa1535ProgramForms();
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
    plu = &Program("tEcrPrgTecMa1535PLU");
    plu->OpenTable();
  }
  ~EcrPrgTec1535PluGrid() override {
    // The form works on the fixture's table and program, so it goes first. The clock then gets a
    // function that does not refer to this object, or a later caller would read a destroyed now.
    grid.reset();
    tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); };
  }
  TTable& Table() { return plu->OpenTable(); }
  // A PLU with every field given: no field is blank.
  void AddPlu(const QVariant& code, const QString& name, const QVariant& price1, int dept = 3) {
    TTable& table = Table();
    table.Append();
    // Verify stops at blank fields, so logicals start as false and other fields as 0. Fields
    // starting with Dt and Alpha fields not set below stay as Append leaves them.
    for (int i = 0; i < table.FieldCount(); ++i) {
      TField& f = table.Fields(i);
      if (f.FieldName().startsWith(QLatin1StringView("Dt"))) continue;
      if (f.DataType() == TFieldType::Logical) f.SetAsBoolean(false);
      else if (f.DataType() != TFieldType::Alpha) f.SetAsInteger(0);
    }
    table.FieldByName("PLU Code").SetValue(code);
    table.FieldByName("Number").SetAsInteger(table.RecordCount() + 1);
    table.FieldByName("PLU Name").SetAsString(name);
    table.FieldByName("Price1").SetValue(price1);
    table.FieldByName("Link Dept No").SetAsInteger(dept);
    table.Post();
  }
  TfrmEcrPrgTec1535PluGrd& Grid() {
    grid = std::make_unique<TfrmEcrPrgTec1535PluGrd>();
    grid->CreateMnt(nullptr, Table(), plu);
    grid->show();
    grid->FormActivate();
    return *grid;
  }
  QString Last() const { return messages.Texts().value(messages.Texts().size() - 1); }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }

  QDateTime now{QDate(2026, 3, 10), QTime(10, 55, 30)};
  tEcrPrg* plu = nullptr;
  std::unique_ptr<TfrmEcrPrgTec1535PluGrd> grid;
};

// Codes of 4 to 13 digits, names with commas and quotes, prices to the cent.
struct TPluCase {
  QVariant code;
  const char* name;
  QVariant price;
  const char* barcodeLine;
};
// For 123 the digits are weighted 3 and 1 in turn from the right: 3 * 3 + 2 * 1 + 1 * 3 = 14, and
// 6 more make 20, hence 1236. Codes of 12 and 13 digits are listed unchanged. The codes rise from
// case to case, so code order and order of entry are the same.
const TPluCase kPlus[] = {
    {123, "ABC", 1.99, "1236,ABC,1.99"},                        // UPC-A over 00000000123
    {12345, "ABC", 1.99, "123457,ABC,1.99,4"},                  // UPC-E
    {1234567, "MILK, 2%", 2.5, "12345675,MILK  2%,2.5,4"},      // a comma would split the line
    {12345678, "SAY \"HI\"", 1234.56, "123456784,SAY \"HI\",1234.56"},
    {123456789012LL, "BIG", 100000.0, "123456789012,BIG,100000"},
    {1234567890128LL, "ROUND", 3.0, "1234567890128,ROUND,3"},
};

TEST_F(EcrPrgTec1535PluGrid, TheBarcodeListCarriesEachCodesCheckDigitAndAPointInItsPrice) {
  for (const TPluCase& c : kPlus) AddPlu(c.code, QLatin1StringView(c.name), c.price);
  TTable& table = Table();
  int i = 0;
  for (table.First(); !table.Eof(); table.Next(), ++i)
    EXPECT_EQ(TfrmEcrPrgTec1535PluGrd::BarcodeLine(table), QLatin1StringView(kPlus[i].barcodeLine));
  // No code and no price: the check digit of eleven zeros alone, and nothing for the price.
  table.First();
  // The changes are never posted: BarcodeLine reads the row as it stands during the edit, and
  // Cancel drops them.
  table.Edit();
  table.FieldByName("PLU Code").Clear();
  table.FieldByName("Price1").Clear();
  EXPECT_EQ(TfrmEcrPrgTec1535PluGrd::BarcodeLine(table), "0,ABC,");
  table.Cancel();
}

TEST_F(EcrPrgTec1535PluGrid, TheListingExportWritesPricesToTheCentAndDoublesQuotes) {
  for (const TPluCase& c : kPlus) AddPlu(c.code, QLatin1StringView(c.name), c.price);
  TfrmEcrPrgTec1535PluGrd& form = Grid();
  const QString path = dir.file("listing.txt");
  form.ChooseListingFile = [&] { return path; };
  const struct {
    int layout;
    QByteArray first, fourth;
  } cases[] = {
      {0, R"("Auto Num","PLU Code","PLU Name","Price 1")", R"(3,1234567,"MILK, 2%",2.50)"},
      {1, R"("PLU Code","PLU Name","Price 1")", R"(12345678,"SAY ""HI""",1234.56)"},
      {2, R"("PLU Code","PLU Name","Price 1","Link Dept No")", R"(123456789012,"BIG",100000.00,3)"},
  };
  for (const auto& c : cases) {
    OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", c.layout);
    form.btnInvtExp()->click();
    const QList<QByteArray> lines = Read(path).split('\n');
    // One header, six rows and the empty piece after the last line feed. Splitting there leaves
    // the carriage return on the lines, so it is compared too.
    ASSERT_EQ(lines.size(), 8) << c.layout;
    EXPECT_EQ(lines[0], c.first + "\r");
    EXPECT_EQ(lines[c.layout + 3], c.fourth + "\r") << c.layout;
  }
  // Without headers only the rows; a layout the export does not know writes nothing.
  OpenSettingsSection("TecExport")->WriteBool("Headers", false);
  OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", 1);
  form.btnInvtExp()->click();
  EXPECT_TRUE(Read(path).startsWith("123,\"ABC\",1.99\r\n"));
  // The file still holds the rows of the export before; an empty result shows that it was written
  // anew without any row.
  OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", 4);
  form.btnInvtExp()->click();
  EXPECT_EQ(Read(path), "");
}

TEST_F(EcrPrgTec1535PluGrid, VerifyStopsAtTheFirstFaultWithItsText) {
  TfrmEcrPrgTec1535PluGrd& form = Grid();
  form.btnVerify()->click();
  EXPECT_EQ(Last(), "PLU Table Verified") << "an empty table";
  AddPlu(5, "FIVE", 1.0);
  AddPlu(7, "SEVEN", 1.0);
  form.GridModel()->Reset();
  form.btnVerify()->click();
  EXPECT_EQ(Last(), "PLU Table Verified");

  TTable& table = Table();
  const struct {
    const char* field;
    const char* text;
  } blanks[] = {{"Price1", "Field Price1 is blank"}, {"Wt Code", "Field Wt Code is blank"},
                {"FS Print", "Field FS Print is blank"}};
  for (const auto& c : blanks) {
    table.Last();
    table.Edit();
    // Kept to repair the row after the check, so that the next pass has its own blank as the one
    // fault.
    const QVariant kept = table.FieldByName(QLatin1StringView(c.field)).Value();
    table.FieldByName(QLatin1StringView(c.field)).Clear();
    table.Post();
    form.btnVerify()->click();
    EXPECT_EQ(Last(), QLatin1StringView(c.text));
    EXPECT_EQ(table.FieldByName("PLU Code").AsInteger(), 7) << "the table stays on the row";
    table.Edit();
    table.FieldByName(QLatin1StringView(c.field)).SetValue(kept);
    table.Post();
  }
  AddPlu(7, "AGAIN", 1.0);
  form.GridModel()->Reset();
  form.btnVerify()->click();
  EXPECT_EQ(Last(),
            "This file will not send correctly because There is a duplicate PLU/UPC.  Please remove/change duplicate "
            "before sending!");
  EXPECT_EQ(table.RecNo(), 2) << "on the second 7";
  // The double 7 is still in the table, so this message shows that Verify comes to the zero code
  // first.
  AddPlu(0, "ZERO", 1.0);
  form.GridModel()->Reset();
  form.btnVerify()->click();
  EXPECT_EQ(Last(), "Field PLU Code must be greater than 0");
}

TEST_F(EcrPrgTec1535PluGrid, FillBlanksGivesBlankFieldsTheDefaultsAndStampsTheRowsItFills) {
  AddPlu(5, "FIVE", 1.0);
  AddPlu(12345, "", QVariant());
  TTable& table = Table();
  table.First();
  table.Edit();
  table.FieldByName("Halo").Clear();
  table.Post();
  TfrmEcrPrgTec1535PluGrd& form = Grid();
  // Up to two dialogs follow one click. The driver of the second is set up inside the first,
  // before its OK, because that OK can bring up the second dialog while the click is still being
  // handled.
  const auto fill = [&](int option, std::function<void(TfrmEcrPrgTecMa1535FillPLU*)> user) {
    WhenModalOf<TEcrPrgTec1350PLUFillerOpt>([option, user](TEcrPrgTec1350PLUFillerOpt* d) {
      d->Item(option)->setChecked(true);
      if (user) WhenModalOf<TfrmEcrPrgTecMa1535FillPLU>(user);
      d->btnOK()->click();
    });
    form.btnFill()->click();
  };
  // Option 0 asks the user for no values: Halo and price become 0, and the name is made from the
  // code, here PLU12345.
  fill(0, {});
  EXPECT_EQ(Last(), "Fill Blanks has completed") << messages.Texts().join('\n').toStdString();
  table.First();
  EXPECT_EQ(table.FieldByName("Halo").AsInteger(), 0);
  EXPECT_EQ(table.FieldByName("DtDeleted").AsDateTime(), now);
  table.Next();
  EXPECT_EQ(table.FieldByName("PLU Name").AsString(), "PLU12345");
  EXPECT_DOUBLE_EQ(table.FieldByName("Price1").AsFloat(), 0);

  // The user's defaults: a price over the limit is refused and keeps the dialog.
  table.Edit();
  // Blanked again, because the first fill left no gap in these fields for the second to work on.
  table.FieldByName("PLU Name").Clear();
  table.FieldByName("Price1").Clear();
  table.Post();
  // Each OK tells one refusal and leaves the dialog open, so the price has to be put right before
  // the department is reached: 10000 is over 9,999.99 and 61 over 60, while 4.25 and 6 pass.
  fill(1, [this](TfrmEcrPrgTecMa1535FillPLU* d) {
    QTest::keyClicks(d->Edit("edtPrice1"), "10000");
    d->Edit("edtPrice1")->setFocus();
    d->Edit("edtPrice1")->selectAll();
    d->btnOK()->click();
    EXPECT_EQ(Last(), "Price 1 must be between $0.00 and $9,999.99");
    EXPECT_TRUE(d->isVisible());
    d->Edit("edtPrice1")->selectAll();
    QTest::keyClicks(d->Edit("edtPrice1"), "4.25");
    d->Edit("edtDept")->selectAll();
    QTest::keyClicks(d->Edit("edtDept"), "61");
    d->btnOK()->click();
    EXPECT_EQ(Last(), "Linked Dept. Code must be between 1 and 60");
    d->Edit("edtDept")->selectAll();
    QTest::keyClicks(d->Edit("edtDept"), "6");
    d->btnOK()->click();
  });
  EXPECT_EQ(Last(), "Fill Blanks has completed");
  table.Last();
  EXPECT_EQ(table.FieldByName("PLU Name").AsString(), "PLU12345");
  EXPECT_DOUBLE_EQ(table.FieldByName("Price1").AsFloat(), 4.25);
}

TEST_F(EcrPrgTec1535PluGrid, PrintBarcodesWritesTheSelectedRowsAndSaysWhenBarcodingIsMissing) {
  for (const TPluCase& c : kPlus) AddPlu(c.code, QLatin1StringView(c.name), c.price);
  TfrmEcrPrgTec1535PluGrd& form = Grid();
  // Nothing creates this file in the folder, so the program cannot be started; the list is written
  // beside it all the same.
  const QString program = dir.path() + "/Barcoding.exe";
  OpenSettingsSection("Barcoding")->WriteString("Barcoding", program);
  QItemSelectionModel* selection = form.DBGrid1()->selectionModel();
  // A plain click, then one with the shift key: the rows between by code.
  selection->clearSelection();
  form.DBGrid1CellClick(1);
  selection->select(form.GridModel()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  form.SetShiftHeld(true);
  // Rows 1 to 3 are now selected, and the start of the range moves to the row just clicked, whose
  // code is 12345678.
  form.DBGrid1CellClick(3);
  EXPECT_EQ(selection->selectedRows().size(), 3);
  EXPECT_EQ(form.RangeAnchor(), 12345678);
  form.btnPrintBarcodes()->click();
  EXPECT_EQ(Read(dir.path() + "/Barcoding.txt"),
            "123457,ABC,1.99,4\r\n12345675,MILK  2%,2.5,4\r\n123456784,SAY \"HI\",1234.56\r\n");
  EXPECT_EQ(Last(), TfrmEcrPrgTec1535PluGrd::NotInstalledText(program, dir.path() + "/Barcoding.txt"));
  selection->clearSelection();
  form.btnPrintBarcodes()->click();
  EXPECT_EQ(Read(dir.path() + "/Barcoding.txt").count("\r\n"), 6) << "no selection: every PLU";
}

}  // namespace
