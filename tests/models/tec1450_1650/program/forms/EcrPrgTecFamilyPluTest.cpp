// The PLU grids, the user defaults forms and the PLU and department record
// editors of the four models of the family, offscreen.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "TecTest.h"
#include "framework/GlobalValues.h"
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
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PLUFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PluGrd.h"
#include "platform/IniFile.h"
#include "support/ModalDriver.h"
#include "support/ReportFit.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"

namespace {

// Drives the PLU forms of the four models over real tables: the code and line helpers directly,
// then the grids with Fill Blanks, Verify, insert, copy, range selection and export, and the user
// defaults form by itself. Each test calls Use to build a model with an empty PLU table, adds rows
// with AddPlu, and reads stored values back through Value. Dialogs run modally, so their handlers
// are set before the click or call that opens them. The clock, the program makers and the settings
// are shared beyond one model, so what a test changes there has to be put back or set anew.
struct TModelCase {
  TTecPluModel model;
  const char* name;
  std::function<std::unique_ptr<TComponent>(tTecTestModel*)> plu, dept;
};

// The order is relied on: tests that concern the Ma1650 alone take it as kModels[3].
const TModelCase kModels[] = {
    {TTecPluModel::Fs1450, "Fs1450", MakerOf<tEcrPrgTecFs1450PLU>(), MakerOf<tEcrPrgTecFs1450Dept>()},
    {TTecPluModel::Ma1450, "Ma1450", MakerOf<tEcrPrgTecMa1450PLU>(), MakerOf<tEcrPrgTecMa1450Dept>()},
    {TTecPluModel::Fs1650, "Fs1650", MakerOf<tEcrPrgTecFs1650PLU>(), MakerOf<tEcrPrgTecFs1650Dept>()},
    {TTecPluModel::Ma1650, "Ma1650", MakerOf<tEcrPrgTecMa1650PLU>(), MakerOf<tEcrPrgTecMa1650Dept>()},
};

// Holds one model at a time with raw pointers to its PLU and department programs; they are valid
// until the next Use or the destructor resets the model.
class EcrPrgTecFamilyPlu : public TecTest {
protected:
  EcrPrgTecFamilyPlu() {
    RegisterEcrPrgTec1450();
    RegisterEcrPrgTec1650Tables();
    RegisterTec1650ProgramForms();
    // The clock is a shared function that now captures this fixture, so stamps such as DtAdded can
    // be compared with a fixed time. It must be replaced before the fixture is gone.
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
  }
  ~EcrPrgTecFamilyPlu() override {
    // The model goes first, while the clock it may still ask refers to a living fixture; then the
    // real time is put back for later tests.
    model.reset();
    tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); };
  }
  // The makers are set before the model is built, and their order gives the numbers: PLU is
  // Prg(1), department Prg(2). The table is emptied through the database, behind the open table's
  // back, hence the Refresh.
  void Use(const TModelCase& c) {
    model.reset();
    tTecTestModel::PrgMakers() = {c.plu, c.dept};
    model = NewComponent<tTecTestModel>(nullptr);
    plu = model->Prg(1);
    dept = model->Prg(2);
    TTable& table = plu->OpenTable();
    plu->Database().EmptyTable(plu->PrgTableName());
    table.Refresh();
  }
  bool Ma1650() const { return plu->ClassName() == QLatin1StringView("tEcrPrgTecMa1650PLU"); }
  // A PLU with only these values; everything else blank.
  void AddPlu(double code, const QVariant& name, int number) {
    TTable& table = plu->OpenTable();
    table.Append();
    // Clears whatever defaults Append put into the new row, so Fill Blanks has blanks to find. The
    // fields whose names start with Dt keep their stamps.
    for (int i = 0; i < table.FieldCount(); ++i)
      if (!table.Fields(i).FieldName().startsWith(QLatin1StringView("Dt"))) table.Fields(i).Clear();
    table.FieldByName("PLU Code").SetAsFloat(code);
    table.FieldByName("PLU Name").SetValue(name);
    // Not every model's PLU table has a Number field, so it is looked up with FindField, which may
    // give null.
    if (TField* n = table.FindField("Number")) n->SetAsInteger(number);
    table.Post();
  }
  QString Value(TTable& table, double code, const char* field) {
    TTable other(*table.Database(), table.TableName());
    other.Open();
    for (other.First(); !other.Eof(); other.Next())
      if (other.FieldByName("PLU Code").AsFloat() == code) return other.FieldByName(QLatin1StringView(field)).AsString();
    return QStringLiteral("<none>");
  }
  // With no message yet the index is -1, and value() then gives an empty string instead of
  // failing.
  QString Last() const { return messages.Texts().value(messages.Texts().size() - 1); }
  // Row counts from 0, and the table is left standing on it.
  void SetRowName(TTable& table, int row, const QVariant& name) {
    table.MoveTo(row);
    table.Edit();
    table.FieldByName("PLU Name").SetValue(name);
    table.Post();
  }
  // Fill Blanks with the option Option; the user defaults form, when asked, is driven by Form.
  void Fill(TfrmEcrPrgTecFamilyPluGrd& grid, int option, std::function<void(TfrmEcrPrgTecFamilyFillPLU*)> form = {}) {
    // Two dialogs are nested here: OK in the option dialog opens the user defaults form, so the
    // second handler is set just before that click. Option 0 takes the register's defaults, option
    // 1 the user's.
    WhenModalOf<TEcrPrgTec1350PLUFillerOpt>([option, form](TEcrPrgTec1350PLUFillerOpt* d) {
      d->Item(option)->setChecked(true);
      if (form) WhenModalOf<TfrmEcrPrgTecFamilyFillPLU>(form);
      d->btnOK()->click();
    });
    grid.btnFill()->click();
  }

  QDateTime now{QDate(2026, 3, 10), QTime(10, 55, 30)};
  std::unique_ptr<tTecTestModel> model;
  tEcrPrg* plu = nullptr;
  tEcrPrg* dept = nullptr;
};

}  // namespace

TEST_F(EcrPrgTecFamilyPlu, AUpcECodeExpandsByItsLastDigit) {
  const struct {
    double code;
    std::optional<qlonglong> expanded;
  } cases[] = {
      {12345, 123400005},    // "012345": last digit 5 to 9
      {123450, 1200000345},  // 0, 1 or 2
      {123453, 1230000045},  // 3
      {123454, 1234000005},  // 4
      {1234, std::nullopt},
      {1000000, std::nullopt},
  };
  // For 123450 the last digit 0 moves behind the first two digits: 12, 0, four zeros, 345, giving
  // 1200000345. For 12345 the leading zero counts as a digit, so 01234 is followed by 00005. Codes
  // of four or seven digits give no value.
  for (const auto& c : cases) EXPECT_EQ(TfrmEcrPrgTecMa1650PLU::ExpandUpcE(c.code), c.expanded) << c.code;
}

TEST_F(EcrPrgTecFamilyPlu, TheBarcodeListLinesCarryTheUpcECheckDigitAndKeepTheirFields) {
  Use(kModels[3]);
  // This 7 is the digit the first case appends: 12345 becomes 123457, and the line gains a fourth
  // field. The codes 123 and 12345678 get neither.
  EXPECT_EQ(UpcECheckDigit("12345"), "7");
  const struct {
    double code;
    const char* name;
    double price;
    const char* line;
  } cases[] = {
      {12345, "COLA", 1.5, "123457,COLA,1.5,4"},
      {123, "COLA", 1.5, "123,COLA,1.5"},
      {12345678, "COLA", 1.5, "12345678,COLA,1.5"},
      // A comma or a line break would split the line for the label program.
      {123, "COLA, DIET\nX", 0.99, "123,COLA  DIET X,0.99"},
  };
  TTable& table = plu->OpenTable();
  for (const auto& c : cases) {
    table.Append();
    table.FieldByName("PLU Code").SetAsFloat(c.code);
    table.FieldByName("PLU Name").SetAsString(QLatin1StringView(c.name));
    table.FieldByName("Preset Price").SetAsFloat(c.price);
    EXPECT_EQ(TfrmEcrPrgTecMa1650PluGrd::BarcodeLine(table), QLatin1StringView(c.line));
    // The line is read from the row still being entered; Cancel drops it, so no case leaves a PLU
    // behind for the next.
    table.Cancel();
  }
}

TEST_F(EcrPrgTecFamilyPlu, The1595RowWritesPricesToTheCent) {
  Use(kModels[3]);
  TTable& table = plu->OpenTable();
  int number = 0;
  for (const auto& [price, text] : {std::pair{1234.56, ",1234.56,"}, {9999.99, ",9999.99,"}, {12.5, ",12.50,"}}) {
    table.Append();
    SetTecFamilyNewPlu(TTecPluModel::Ma1650, table);
    // The three rows share code 4011, so the running number is what tells them apart.
    table.FieldByName("Number").SetAsInteger(++number);
    table.FieldByName("PLU Code").SetAsFloat(4011);
    table.FieldByName("PLU Name").SetAsString("BANANAS");
    table.FieldByName("Preset Price").SetAsFloat(price);
    const QString row = TfrmEcrPrgTecMa1650PluGrd::Row1595(table);
    // The expected text has a comma on both sides, so the whole price field is compared: 12.5 has
    // to come out as 12.50, not as 12.5 or a longer number.
    EXPECT_TRUE(row.startsWith(QStringLiteral("4011,BANANAS,1") + text)) << row.toStdString();
    EXPECT_TRUE(row.endsWith(",0,0,0,False,False,0,,,,0,,,False")) << row.toStdString();
    table.Post();
  }
  // With "PLU Export" the rows are the 1595 rows under the header of the layout chosen.
  auto grid = std::make_unique<TfrmEcrPrgTecMa1650PluGrd>();
  grid->CreateMnt(nullptr, table, plu);
  grid->show();
  const QString file = dir.path() + "/plus.txt";
  // Answers the question for a file name without a dialog. The two settings below must be written
  // before the click, since the export goes by them.
  grid->ChooseListingFile = [&] { return file; };
  OpenSettingsSection("TecExport")->WriteBool("PLU Export", true);
  OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", 1);
  grid->btnInvtExp()->click();
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLatin1(out.readAll()).split("\r\n");
  ASSERT_EQ(lines.size(), 5) << "the header, three rows and the end";
  EXPECT_EQ(lines.at(0), "\"PLU Num\",\"PLU Name\",\"Price 1\"");
  table.First();
  EXPECT_EQ(lines.at(1), TfrmEcrPrgTecMa1650PluGrd::Row1595(table));
  grid->close();
}

// Every model's grid from Maintain: Fill Blanks with the register's and the
// user's defaults, Verify stopping on the third PLU, a new PLU's defaults.
TEST_F(EcrPrgTecFamilyPlu, EachGridFillsVerifiesAndStartsAPluAsItsRegisterDoes) {
  for (const TModelCase& c : kModels) {
    SCOPED_TRACE(c.name);
    Use(c);
    messages.Clear();
    AddPlu(15, "MILK", 1);
    AddPlu(42, QVariant(), 2);
    AddPlu(103, "BREAD", 3);
    bool opened = false;
    // The steps inside build on each other: each fill, Verify and blanked name starts from the
    // rows the step before left.
    WhenModalOf<TfrmEcrPrgTecFamilyPluGrd>([&](TfrmEcrPrgTecFamilyPluGrd* grid) {
      opened = true;
      EXPECT_EQ(grid->windowTitle(), "PLU");
      EXPECT_EQ(grid->Model(), c.model);
      EXPECT_EQ(grid->edtPLU()->isEnabled(), c.model == TTecPluModel::Fs1450);
      TTable& table = *grid->tblToUse();

      Fill(*grid, 0);
      EXPECT_EQ(Last(), Ma1650() ? "Fill Blanks has completed." : "Fill blanks function completed");
      EXPECT_EQ(Value(table, 42, "PLU Name"), Ma1650() ? "PLU0000000000042" : "PLU42");
      EXPECT_EQ(Value(table, 15, "Link-Dept"), c.model == TTecPluModel::Fs1650 ? "0" : "1");
      EXPECT_EQ(Value(table, 15, "Price Status"),
                c.model == TTecPluModel::Fs1450 || c.model == TTecPluModel::Ma1650 ? "True" : "False");
      EXPECT_EQ(Value(table, 15, "SI 2"), "False");
      EXPECT_EQ(Value(table, 15, "DtModified"), Value(table, 42, "DtModified")) << "every filled PLU is stamped";

      // The first fill named every PLU, so blanking row 2 (code 103) leaves Verify two good rows
      // to pass before it stops there.
      SetRowName(table, 2, QVariant());
      grid->btnVerify()->click();
      EXPECT_EQ(Last(), "Field PLU Name is blank");
      EXPECT_EQ(table.RecNo(), 2) << "the third PLU is current";

      // Row 2 is still blank from the Verify step, so this fill has two names to give, ITEM15 and
      // ITEM103: the descriptor followed by the PLU's code.
      SetRowName(table, 0, QVariant());
      Fill(*grid, 1, [](TfrmEcrPrgTecFamilyFillPLU* form) {
        form->Edit("edtDescriptor")->setText("ITEM");
        form->Edit("edtDept")->setText("61");
        // Department 61 is over the limit of 60, so OK must leave the form open with its entries;
        // 7 is then accepted by the same form. That is why two messages are expected below.
        form->btnOK()->click();
        EXPECT_TRUE(form->isVisible());
        form->Edit("edtDept")->setText("7");
        form->btnOK()->click();
      });
      EXPECT_EQ(messages.Texts().mid(messages.Texts().size() - 2),
                (QStringList{"Linked Dept. Code must be between 1 and 60",
                             Ma1650() ? "Fill Blanks has completed." : "Fill blanks function completed"}));
      EXPECT_EQ(Value(table, 15, "PLU Name"), "ITEM15");
      EXPECT_EQ(Value(table, 103, "PLU Name"), "ITEM103");
      grid->btnVerify()->click();
      EXPECT_EQ(Last(), Ma1650() ? "PLU Table Verified" : "Verify function completed");

      // A new PLU: the model's defaults.
      grid->InsertClick();
      // A new PLU's defaults are not those of Fill Blanks: the Fs1650 fills a blank Link-Dept with
      // 0 but starts a new PLU with 1, and Price Status is True here for all four models.
      EXPECT_EQ(table.FieldByName("Link-Dept").AsString(), "1");
      EXPECT_EQ(table.FieldByName("Price Status").AsBoolean(), true);
      EXPECT_EQ(table.FieldByName("Lock").AsString(), "False");
      EXPECT_EQ(table.FieldByName("DtAdded").AsDateTime(), now);
      if (c.model == TTecPluModel::Fs1650) EXPECT_EQ(table.FieldByName("PLU Name").AsString(), "PLU# 0");
      if (Ma1650()) EXPECT_EQ(table.FieldByName("Number").AsInteger(), 4);
      grid->CancelClick();
      // "Use Register Default for New PLUs" off: only the code and the stamps.
      OpenSettingsSection("TECExport")->WriteBool("Default", false);
      grid->InsertClick();
      EXPECT_TRUE(table.FieldByName("Link-Dept").IsNull());
      EXPECT_TRUE(table.FieldByName("Price Status").IsNull());
      EXPECT_FALSE(table.FieldByName("DtAdded").IsNull());
      grid->CancelClick();
      // The setting outlasts the grid, and the next model in the loop expects its defaults again.
      OpenSettingsSection("TECExport")->WriteBool("Default", true);
      grid->close();
    });
    plu->Maintain();
    EXPECT_TRUE(opened);
  }
}

TEST_F(EcrPrgTecFamilyPlu, TheUserDefaultsFormRefusesWhatTheRegisterCannotTake) {
  // The limits themselves are allowed, so the refused numbers lie just outside: 61 and 0 for 1 to
  // 60, 256 for 0 to 255, 10000 for 9,999.99. Text that is no number, such as ABC, gets the same
  // range message.
  const struct {
    TTecPluModel model;
    const char* entry;
    const char* text;
    const char* message;  // empty: accepted
  } cases[] = {
      {TTecPluModel::Fs1450, "edtDept", "7", ""},
      {TTecPluModel::Fs1450, "edtDept", "61", "Linked Dept. Code must be between 1 and 60"},
      {TTecPluModel::Fs1650, "edtDept", "0", "Linked Dept. Code must be between 1 and 60"},
      {TTecPluModel::Ma1650, "edtDept", "9", ""},
      {TTecPluModel::Ma1650, "edtMixMatch", "30", ""},
      {TTecPluModel::Ma1450, "edtMixMatch", "256", "M and M Table No. must be between 0 and 255"},
      {TTecPluModel::Ma1450, "edtUnitPrice", "10000", "Unit Price must be between $0.00 and $9,999.99"},
      {TTecPluModel::Fs1650, "edtPrice", "ABC", "Preset Price must be between $0.00 and $9,999.99"},
      {TTecPluModel::Fs1450, "edtGroup", "-1", "PLU Group No. must be between 0 and 99"},
      {TTecPluModel::Ma1650, "edtWholeQTY", "-1", "Whole Package Qty must be between 0 and 99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.text);
    messages.Clear();
    TfrmEcrPrgTecFamilyFillPLU form(c.model);
    form.show();
    EXPECT_EQ(form.windowTitle(), "User Defined Defaults");
    form.Edit(QLatin1StringView(c.entry))->setText(QLatin1StringView(c.text));
    form.btnOK()->click();
    EXPECT_EQ(messages.Texts(), *c.message ? QStringList{QLatin1StringView(c.message)} : QStringList{});
    // Acceptance and message exclude each other: a refused form has not been accepted, and an
    // accepted one says nothing.
    EXPECT_EQ(form.result() == QDialog::Accepted, !*c.message);
  }
  TfrmEcrPrgTecFamilyFillPLU fs1650(TTecPluModel::Fs1650);
  EXPECT_EQ(fs1650.UnitWeight()->currentText(), "Default");
  EXPECT_EQ(fs1650.UnitWeight()->count(), 12);
  EXPECT_TRUE(fs1650.Check("chkAddNum")->isChecked());
  // Check gives null for a box the model's form does not have, so callers must know the model
  // before using the result.
  EXPECT_EQ(fs1650.Check("chkHiCone"), nullptr);
  EXPECT_NE(TfrmEcrPrgTecFamilyFillPLU(TTecPluModel::Ma1650).Edit("edtDollar"), nullptr);
}

// The Ma1650 grid: a blank "Number" filled with the row's place, numbers
// after a deletion, duplicate codes, the range click and the barcode list.
TEST_F(EcrPrgTecFamilyPlu, TheMa1650GridNumbersItsPlusAndFindsNeighbouringDuplicates) {
  Use(kModels[3]);
  for (int n = 1; n <= 3; ++n) AddPlu(100 + n, QStringLiteral("ITEM %1").arg(n), n);
  auto grid = std::make_unique<TfrmEcrPrgTecMa1650PluGrd>();
  grid->CreateMnt(nullptr, plu->OpenTable(), plu);
  grid->show();
  TTable& table = *grid->tblToUse();

  // The keyboard keys PLUs by "Number": one given after a deletion is new.
  table.MoveTo(1);
  table.Delete();
  grid->InsertClick();
  EXPECT_EQ(table.FieldByName("Number").AsInteger(), 4);
  grid->CancelClick();
  table.First();
  // The copy takes the name but not the number. It is 4 once more because the insert before it was
  // cancelled.
  grid->CopyClick();
  EXPECT_EQ(table.FieldByName("Number").AsInteger(), 4);
  EXPECT_EQ(table.FieldByName("PLU Name").AsString(), "ITEM 1");
  grid->CancelClick();

  // A blank "Number" gets the row's place from either fill.
  table.MoveTo(1);
  table.Edit();
  table.FieldByName("Number").Clear();
  table.Post();
  Fill(*grid, 1, [](TfrmEcrPrgTecFamilyFillPLU* form) {
    form->Edit("edtDollar")->setText("7");
    form->btnOK()->click();
  });
  EXPECT_EQ(Value(table, 103, "Number"), "2");

  grid->btnVerify()->click();
  EXPECT_EQ(Last(), "PLU Table Verified");
  // The second 103 sorts next to the first, where comparing neighbours finds it, and Verify stops
  // on the later of the two. AddPlu writes to the table and not through the grid, so the grid's
  // model is reset first.
  AddPlu(103, "ITEM 4", 5);
  grid->GridModel()->Reset();
  grid->btnVerify()->click();
  EXPECT_EQ(Last(),
            "This file will not send correctly because There is a duplicate PLU/UPC.  Please remove/change duplicate "
            "before sending!");
  EXPECT_EQ(table.RecNo(), 2) << "the third row is current";
  EXPECT_EQ(table.FieldByName("PLU Name").AsString(), "ITEM 4");
  grid->close();
}

TEST_F(EcrPrgTecFamilyPlu, AShiftClickSelectsTheRowsFromTheLastPlainClick) {
  Use(kModels[3]);
  for (int n = 1; n <= 12; ++n) AddPlu(1000 + n, "ITEM", n);
  auto grid = std::make_unique<TfrmEcrPrgTecMa1650PluGrd>();
  grid->CreateMnt(nullptr, plu->OpenTable(), plu);
  grid->show();
  grid->FormActivate();
  QItemSelectionModel* selection = grid->DBGrid1()->selectionModel();
  selection->clearSelection();
  // The handler is called directly, without a mouse event, so the test has to select the row
  // itself below. Rows count from 0 but the anchor from 1: row 3 gives 4.
  grid->DBGrid1CellClick(3);
  EXPECT_EQ(grid->RangeAnchor(), 4);
  selection->select(grid->GridModel()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  grid->SetShiftHeld(true);
  grid->DBGrid1CellClick(9);
  QList<int> rows;
  for (const QModelIndex& index : selection->selectedRows()) rows << index.row();
  // Qt does not promise selectedRows in row order.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (QList<int>{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(grid->RangeAnchor(), 10);

  // The selected rows go to the label program's list, which it is started with.
  const QString program = dir.path() + "/Barcoding.exe";
  const QString marker = dir.path() + "/started.txt";
  {
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its argument to a .part file and then renames it, so the marker does not
    // appear until its text is complete.
    script.write("#!/bin/sh\necho \"$1\" > \"" + marker.toUtf8() + ".part\"\nmv \"" + marker.toUtf8() + ".part\" \"" +
                 marker.toUtf8() + "\"\n");
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  }
  OpenSettingsSection("Barcoding")->WriteString("Barcoding", program);
  grid->btnPrintBarcodes()->click();
  QFile list(dir.path() + "/Barcoding.txt");
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = list.readAll().split('\n');
  // Rows 3 to 9 are the codes 1004 to 1010. Each line ends in CR LF, so splitting at LF leaves the
  // CR on the line and an empty eighth piece.
  EXPECT_EQ(lines.size(), 8) << "seven lines and the end";
  EXPECT_EQ(lines.first(), "1004" + UpcECheckDigit("1004").toLatin1() + ",ITEM,0,4\r");
  // The program runs on its own: its mark is awaited, not timed.
  for (int wait = 0; wait < 3000 && !QFile::exists(marker); ++wait) QThread::msleep(10);
  QFile started(marker);
  ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << "the label program was started";
  EXPECT_EQ(started.readAll().trimmed(), list.fileName().toUtf8());

  // No row selected: every PLU, and the table back on its first row.
  selection->clearSelection();
  grid->btnPrintBarcodes()->click();
  // The list was read to its end above; it is closed and opened again to read the newly written
  // file from the start.
  list.close();
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  EXPECT_EQ(list.readAll().count('\n'), 12);
  EXPECT_EQ(grid->tblToUse()->RecNo(), 0);
  grid->close();
}
