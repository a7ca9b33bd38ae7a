/*
 * Drives the program grid editor and its record editor through their widgets, then checks the
 * editor's own cursor, the rows a second cursor reads from the stored table, and the messages
 * shown. The fixture fills a three-row table and opens the grid on it without a modal wait; a few
 * tests use a record editor alone or run the modal Maintain. Answers to prompts and dialogs must
 * be set up before the action that raises them, since that action does not return until it is
 * answered. The table class's static members and the form registrations outlive a test, so the
 * fixture's constructor sets them anew, and tests change them before opening the grid.
 */
#include <functional>

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "FormsTestSupport.h"
#include "support/RecordingHelp.h"
#include "framework/forms/EcrPrgFrmUnit.h"
#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "framework/forms/dlgExportMethod.h"
#include "platform/Registry.h"
#include "platform/db/Table.h"
#include "platform/report/ReportOutput.h"
#include "shell/KDbBckp.h"

namespace {

// A program table with a field of every kind the editors meet.
class tMntPrg : public tEcrPrg {
  TW_DECLARE_CLASS(tMntPrg)

public:
  explicit tMntPrg(TBare) : tEcrPrg(TBare{}) {}
  // The name steers the editor: under "PLU" export and import open a dialog of choices, while
  // under "Items" export runs at once and import only asks yes or no.
  static inline QString name = QStringLiteral("Items");
  static inline bool withDetail = false;
  QString GetPrgName() const override { return name; }
  // The order of the fields matters to the tests: Rows reads positions 0, 1 and 6, SetCell
  // addresses columns by number, and the CSV files without a heading line give their values by
  // position. The unnamed index on "Number" is the key, so two rows cannot share a number.
  TTableDef GetTableDef() const override {
    TTableDef def;
    def.AddField("Number", TFieldType::Long)
        .AddField("Name", TFieldType::Alpha, 20)
        .AddField("Active", TFieldType::Logical)
        .AddField("Day", TFieldType::Date)
        .AddField("At", TFieldType::Time)
        .AddField("Price", TFieldType::Money)
        .AddField("Blob", TFieldType::Binary)
        .AddIndex(QStringLiteral(""), {"Number"})
        .AddIndex("ByName", {"Name"});
    return def;
  }
  const TEcrMaintenanceFormClass* GetMntFrmClass() const override {
    static const TEcrMaintenanceFormClass grid = TFrmEcrPrgMnt::ClassOf<TFrmEcrPrgMntGrd>("TFrmEcrPrgMntGrd");
    return &grid;
  }
  const TEcrFormClass* GetQrClass() const override {
    // Only the class name is given here; the fixture registers the factory under the same name,
    // and the two spellings must agree. Being static, the object outlives the call that returns
    // its address.
    static const TEcrFormClass listing{"TMntPrgQr"};
    return &listing;
  }
  const TEcrFormClass* GetDtlFrmClass() const override {
    static const TEcrFormClass detail{"TMntPrgDtl"};
    // A null result means the program has no record editor, and the grid then hides its Detail
    // button.
    return withDetail ? &detail : nullptr;
  }
};
TW_DEFINE_CLASS(tMntPrg, tEcrPrg)

// A PLU table as the registers keep them: a code of up to 14 digits as a number, and money.
class tMntPluPrg : public tEcrPrg {
  TW_DECLARE_CLASS(tMntPluPrg)

public:
  explicit tMntPluPrg(TBare) : tEcrPrg(TBare{}) {}
  QString GetPrgName() const override { return QStringLiteral("PLU"); }
  TTableDef GetTableDef() const override {
    TTableDef def;
    // A code such as 20000800000 does not fit in 32 bits. The tests pass codes as doubles, which
    // hold whole numbers exactly up to 2^53, about 9 * 10^15, so fourteen digits lose nothing.
    def.AddField("PLU Code", TFieldType::Number)
        .AddField("PLU Name", TFieldType::Alpha, 18)
        .AddField("Dept", TFieldType::Long)
        .AddField("Preset Price", TFieldType::Money)
        .AddIndex(QStringLiteral(""), {"PLU Code"});
    return def;
  }
};
TW_DEFINE_CLASS(tMntPluPrg, tEcrPrg)

// The record editor of the test table: a name that must not be blank.
class TMntPrgDtl : public TFrmEcrPrgMntCtrlDtl {
public:
  TMntPrgDtl() {
    m_name = new QLineEdit(this);
    Body()->addWidget(m_name);
    BindField(m_name, "Name");
  }
  QLineEdit* edName() const { return m_name; }
  // Returning without the base call leaves the row unposted and the form open. The editor's Next
  // and Save, and a Yes to the grid's question, come through this check as well, as the tests
  // below show with a blank name.
  void btnOKClick(QAbstractButton* sender) override {
    if (m_name->text().trimmed().isEmpty()) {
      CurrentMessages().Show(TMsgKind::Warning, "Name is blank");
      return;
    }
    TFrmEcrPrgMntCtrlDtl::btnOKClick(sender);
  }

private:
  QLineEdit* m_name;
};

// A record editor with a control of its own that only OK writes, and a
// looked-up text it shows and never stores.
class TMntPrgActiveDtl : public TMntPrgDtl {
public:
  TMntPrgActiveDtl() {
    // The check box is not bound with BindField, so the base editor does not carry it to the
    // table; btnOKClick below does that.
    m_active = new QCheckBox("Active", this);
    Body()->addWidget(m_active);
    m_lookedUp = new QLineEdit(this);
    m_lookedUp->setReadOnly(true);
    Body()->addWidget(m_lookedUp);
    m_lookUp = new QPushButton("Look up", this);
    Body()->addWidget(m_lookUp);
    connect(m_lookUp, &QPushButton::clicked, this, [this] { m_lookedUp->setText("looked up"); });
  }
  QCheckBox* cbActive() const { return m_active; }
  QPushButton* btnLookUp() const { return m_lookUp; }
  // The base is given the table first, because ShowActive reads the row through tblToUse. The box
  // is then filled once by hand, as the hook only reports later changes.
  void CreateMnt(tEcrPrgMaint* source, TTable& dataSet, tEcrPrg* prg) override {
    TMntPrgDtl::CreateMnt(source, dataSet, prg);
    m_rowChanged = dataSet.OnDataChanged.Connect([this](TTable&, int field) {
      // A field number below zero stands for a change of the whole row. Changes of a single field
      // are passed over, so that editing another field does not put the user's tick back.
      if (field < 0) ShowActive();
    });
    ShowActive();
  }
  // The tick goes into the row's edit buffer before the name is checked. If the check then refuses
  // the row, nothing is posted and the row stays in edit with the new tick.
  void btnOKClick(QAbstractButton* sender) override {
    TTable& table = *tblToUse();
    // A field can be written only while the row is being edited or inserted; a row already in
    // either state must not be started again.
    if (table.State() == TDataSetState::Browse) table.Edit();
    table.FieldByName("Active").SetAsBoolean(m_active->isChecked());
    TMntPrgDtl::btnOKClick(sender);
  }

private:
  void ShowActive() { m_active->setChecked(tblToUse()->FieldByName("Active").AsBoolean()); }
  QCheckBox* m_active;
  QLineEdit* m_lookedUp;
  QPushButton* m_lookUp;
  THookConnection m_rowChanged;
};

class TMntPrgQr : public TFrmEcrPrgMntGrdQr {
public:
  // The first argument is the heading and the second the field, so "Item Name" stands over the
  // values of "Name". The listing test looks for both the headings and the values.
  TMntPrgQr() {
    SetTitle("Item Listing");
    AddColumn("Number", "Number", 0);
    AddColumn("Item Name", "Name", 80);
  }
};

// Each test gets its own program object and, where it asks for one, a grid working on that
// object's table. The grid and the table share one cursor: a move or an edit in the grid shows in
// prg->Table() at once, while Rows shows only what has been posted.
class EcrPrgMntTest : public FormsTest {
protected:
  EcrPrgMntTest() {
    // The folder of the table-definition library is read from this value, so it is set before
    // OpenTable below.
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_ECR_TBLSCN_LIBRARY)).absolutePath());
    tMntPrg::name = "Items";
    tMntPrg::withDetail = false;
    // An empty list undoes the masking that the masked-column test registers for the same class.
    RegisterMaskedGridFields("tMntPrg", {});
    RegisterListingClass("TMntPrgQr", [] { return std::make_unique<TMntPrgQr>(); });
    RegisterDetailFormClass("TMntPrgDtl", [] { return std::make_unique<TMntPrgDtl>(); });
    prg = NewComponent<tMntPrg>(nullptr);
    prg->SetPrgId("Shop");
    TTable& table = prg->OpenTable();
    // Only this row has a blob; the other two leave it null, which is why Rows gives "2 Tea " with
    // a blank at the end.
    table.AppendRecord({1, "Coffee", true, QDate(2024, 1, 2), QTime(8, 30), 1.25, QByteArray("0123456789")});
    table.AppendRecord({2, "Tea", false, QDate(2024, 1, 3), QTime(9, 0), 0.9});
    table.AppendRecord({3, "Bun", false, QDate(2024, 1, 4), QTime(9, 30), 2.0});
    table.First();
  }
  ~EcrPrgMntTest() override {
    // The grid was lent the table and the program and must go before them.
    grid.reset();
    plu.reset();
    prg.reset();
  }

  // The grid editor on the program's table, shown as Maintain would show it, without waiting.
  TFrmEcrPrgMntGrd& OpenGrid() {
    // The grid borrows the table and the program. A test that opens grids in a loop resets the old
    // one at the end of each round, so that it is gone before the table is prepared for the next.
    grid = std::make_unique<TFrmEcrPrgMntGrd>();
    grid->CreateMnt(nullptr, *prg->Table(), prg.get());
    grid->show();
    return *grid;
  }
  QStringList Rows() {
    // A cursor of its own sees posted rows only, so an edit still pending in the grid does not
    // appear. It walks by the unnamed index, in the order of "Number" whatever order the grid
    // shows. Each row reads as number, name and blob, for example "1 Coffee 0123456789".
    TTable table(*prg->Table()->Database(), prg->PrgTableName());
    table.Open();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next())
      rows << QStringLiteral("%1 %2 %3").arg(table.Fields(0).AsString(), table.Fields(1).AsString(),
                                              QString::fromLatin1(table.Fields(6).AsBytes()));
    return rows;
  }
  QString ExportFolder() const { return GetAliasPath(GetAliasName()) + "/Program Exports"; }
  void SetCell(int row, int column, const QString& text) {
    QAbstractItemModel* model = grid->DBGrid1()->model();
    // The value goes straight to the model, past the cell's editor. A failed ASSERT leaves only
    // this helper, and the calling test goes on.
    ASSERT_TRUE(model->setData(model->index(row, column), text)) << text.toStdString();
  }

  // The grid editor on a PLU table of two rows (codes 123 and 20000800000).
  TFrmEcrPrgMntGrd& OpenPluGrid() {
    plu = NewComponent<tMntPluPrg>(nullptr);
    plu->SetPrgId("Shop");
    TTable& table = plu->OpenTable();
    // The table is closed while it is emptied and filled anew, so each call starts from exactly
    // these two rows, however often a test opens the grid.
    table.Close();
    plu->Database().EmptyTable(plu->PrgTableName());
    table.Open();
    table.AppendRecord({123.0, "Milk", 4, 2.0});
    table.AppendRecord({20000800000.0, "Bread", 5, 1.25});
    table.First();
    grid = std::make_unique<TFrmEcrPrgMntGrd>();
    grid->CreateMnt(nullptr, table, plu.get());
    grid->show();
    return *grid;
  }
  // Types Keys into the cell's own editor over what it shows, and hands the editor's text to the grid.
  void TypeIntoCell(int row, int column, const QString& keys) {
    QTableView* view = grid->DBGrid1();
    const QModelIndex index = view->model()->index(row, column);
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    // The delegate is asked for the editor directly and the view never enters editing, so the test
    // depends on neither focus nor the event loop. The unique_ptr frees the editor, as no view
    // does it here.
    std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), QStyleOptionViewItem(), index));
    ASSERT_TRUE(editor);
    delegate->setEditorData(editor.get(), index);
    // What the cell shows is selected so that the keys replace it; without this "1x.25" would be
    // typed next to the old "2.00". Text and number editors need their own call.
    if (auto* line = qobject_cast<QLineEdit*>(editor.get())) line->selectAll();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor.get())) spin->selectAll();
    QTest::keyClicks(editor.get(), keys);
    delegate->setModelData(editor.get(), view->model(), index);
  }
  QString Shown(int row, int column) const {
    return grid->DBGrid1()->model()->index(row, column).data(Qt::DisplayRole).toString();
  }

  std::unique_ptr<tMntPrg> prg;
  std::unique_ptr<tMntPluPrg> plu;
  std::unique_ptr<TFrmEcrPrgMntGrd> grid;
};

// Answers the export or import dialog: which radio button, the check box, OK.
void AnswerExportDialog(QRadioButton* (TdlgExport::*choice)() const, bool check, QStringList* seen = nullptr) {
  // The callback runs after this function has returned, so it captures by value. The list behind
  // seen stays the caller's and must live until the dialog has been answered.
  WhenModal([choice, check, seen](QWidget* w) {
    auto* dialog = qobject_cast<TdlgExport*>(w);
    ASSERT_NE(dialog, nullptr);
    if (seen)
      *seen << dialog->windowTitle() << dialog->rbOverwrite()->text() << dialog->cbExportChanges()->text()
            << (dialog->rbAppendUpdate()->isVisibleTo(dialog) ? "update shown" : "update hidden");
    // With a null choice the dialog keeps the radio button it opened with, which lets a test see
    // what the preset does.
    if (choice) (dialog->*choice)()->setChecked(true);
    dialog->cbExportChanges()->setChecked(check);
    dialog->btnOK()->click();
  });
}

}  // namespace

TEST_F(EcrPrgMntTest, ANewRowStartsWithTheTypeDefaults) {
  OpenGrid();
  EXPECT_EQ(grid->lblCount()->text(), "3");
  grid->InsertClick();
  TTable& t = *prg->Table();
  // The row exists only in the cursor at this point; it reaches the stored table with the Save
  // further down.
  EXPECT_EQ(t.State(), TDataSetState::Append);
  EXPECT_EQ(t.FieldByName("Name").AsString(), "");
  // An empty text and a missing one are different things here: text and logical fields start with
  // a real value, and the blob starts as null.
  EXPECT_FALSE(t.FieldByName("Name").IsNull());
  EXPECT_FALSE(t.FieldByName("Active").AsBoolean());
  EXPECT_FALSE(t.FieldByName("Active").IsNull());
  EXPECT_EQ(t.FieldByName("Day").AsDate(), QDate(1999, 1, 1));
  EXPECT_EQ(t.FieldByName("At").AsTime(), QTime(1, 0));
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 0);
  EXPECT_TRUE(t.FieldByName("Blob").IsNull());
  EXPECT_EQ(grid->DBGrid1()->model()->rowCount(), 4) << "the new row shows before it is posted";
  SetCell(3, 0, "9");
  SetCell(3, 1, "Cake");
  grid->ShortCut("Save")->trigger();
  EXPECT_EQ(grid->lblCount()->text(), "4");
  // Nine is the highest number, so the new row comes last; the blank at the end is its null blob.
  EXPECT_EQ(Rows().last(), "9 Cake ");
}

TEST_F(EcrPrgMntTest, GridEditsSearchesOrdersCopiesAndDeletes) {
  OpenGrid();
  // Only the fields that an index begins with are offered for searching, so "Active", "Price" and
  // the others are missing.
  EXPECT_EQ(grid->SearchByItems(), (QStringList{"Number", "Name"}));
  EXPECT_FALSE(grid->btnDetail()->isVisibleTo(grid.get()));

  SetCell(1, 1, "Green Tea");
  grid->Navigate(0);  // leaving the row posts it
  EXPECT_EQ(Rows().at(1), "2 Green Tea ");

  grid->SetSearchByIndex(1);
  // The search ignores case and takes the beginning of a text: "green" finds "Green Tea".
  grid->edtSearchValue()->setText("green");
  grid->btnSearch()->click();
  EXPECT_EQ(prg->Table()->FieldByName("Number").AsInteger(), 2);
  grid->edtSearchValue()->setText("nothing");
  grid->btnSearch()->click();
  EXPECT_EQ(prg->Table()->FieldByName("Number").AsInteger(), 2) << "no match keeps the position";

  grid->TitleClick(1);
  EXPECT_EQ(prg->Table()->IndexName(), "ByName");
  // By name the order is Bun, Coffee, Green Tea, so the first row shown is number 3.
  EXPECT_EQ(grid->DBGrid1()->model()->index(0, 1).data().toString(), "Bun");
  grid->TitleClick(2);  // no index begins with "Active"
  EXPECT_EQ(prg->Table()->IndexName(), "ByName");
  grid->TitleClick(0);
  EXPECT_EQ(prg->Table()->IndexName(), "");

  // Navigate takes 0 for the first row, 2 for the next and 3 for the last; here it goes to Bun,
  // the row to be copied.
  grid->Navigate(3);
  grid->btnCopy()->click();
  EXPECT_EQ(prg->Table()->FieldByName("Name").AsString(), "Bun");
  EXPECT_EQ(grid->DBGrid1()->currentIndex().column(), 0);
  // The copy carries the old key, 3, and could not be stored beside its original; the editor puts
  // the cell cursor on the first column, where the number is changed.
  SetCell(3, 0, "4");
  grid->SaveClick();
  EXPECT_EQ(Rows(), (QStringList{"1 Coffee 0123456789", "2 Green Tea ", "3 Bun ", "4 Bun "}));

  // The answer is queued ahead because DeleteClick asks and acts in one call. Cancel leaves the
  // four rows, Ok takes the current one away.
  messages.QueueAnswer(TMsgButton::Cancel);
  grid->DeleteClick();
  EXPECT_EQ(Rows().size(), 4);
  messages.QueueAnswer(TMsgButton::Ok);
  grid->DeleteClick();
  EXPECT_EQ(Rows().size(), 3);
  EXPECT_EQ(grid->lblCount()->text(), "3");
  EXPECT_EQ(messages.Texts(), (QStringList{"Delete Current Record?", "Delete Current Record?"}));
}

TEST_F(EcrPrgMntTest, ExportAndImportBringTheRowsBackWithTheirBlobs) {
  OpenGrid();
  grid->btnExport()->click();
  // The file is named after the program's id and its class. The blob's bytes go to the .mem file
  // of the same name.
  const QString txt = ExportFolder() + "/Shop.tMntPrg.txt";
  EXPECT_EQ(messages.Texts(), QStringList{"Data exported to " + txt});
  EXPECT_TRUE(QFile::exists(ExportFolder() + "/Shop.tMntPrg.mem"));
  EXPECT_EQ(prg->Table()->State(), TDataSetState::Edit) << "the browsing row is put back into edit";

  // The table is changed after the export, so that an import which did nothing could not pass for
  // one that worked.
  SetCell(0, 1, "Changed");
  grid->SaveClick();
  messages.Clear();
  messages.QueueAnswer(TMsgButton::No);
  grid->btnImport()->click();
  EXPECT_EQ(Rows().first(), "1 Changed 0123456789");
  messages.QueueAnswer(TMsgButton::Yes);
  grid->btnImport()->click();
  EXPECT_EQ(Rows(), (QStringList{"1 Coffee 0123456789", "2 Tea ", "3 Bun "}));
  // The import has replaced the rows under the open editor, which must be left with an open table
  // and a fresh count.
  EXPECT_TRUE(prg->Table()->Active());
  EXPECT_EQ(grid->lblCount()->text(), "3");
}

TEST_F(EcrPrgMntTest, PluExportAsksHowAndAppendsWhenNotOverwriting) {
  tMntPrg::name = "PLU";
  OpenGrid();
  AnswerExportDialog(&TdlgExport::rbOverwrite, false);
  grid->ExportClick();
  // No radio button is chosen this time: the dialog's own preset appends.
  AnswerExportDialog(nullptr, false);
  grid->ExportClick();
  QFile file(ExportFolder() + "/Shop.tMntPrg.txt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Three rows to an export and no heading line make 3 + 3 = 6 line ends. An overwriting second
  // export would leave 3.
  EXPECT_EQ(file.readAll().count("\r\n"), 6) << "the second export went after the first";
  QFile mem(ExportFolder() + "/Shop.tMntPrg.mem");
  ASSERT_TRUE(mem.open(QIODevice::ReadOnly));
  // The ten bytes of the Coffee blob come twice, so the companion file is appended to in step with
  // the text.
  EXPECT_EQ(mem.readAll(), "01234567890123456789");
}

TEST_F(EcrPrgMntTest, CsvImportAddsSkipsOrUpdatesByTheFirstValue) {
  // This setting makes the import read the .csv file in the export folder.
  OpenSettingsSection("ImportOptions")->WriteBool("CSV", true);
  tMntPrg::name = "PLU";
  QDir().mkpath(ExportFolder());
  QFile csv(ExportFolder() + "/Shop.tMntPrg.csv");
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  // The first row tries a comma within quotes, and the three rows write the logical value in
  // different ways: T, f and false. Fields after the third are left out of the file.
  csv.write("2,\"Tea, black\",T\r\n7,Jam,f\r\n8,Soup,false\r\n");
  csv.close();
  OpenGrid();
  QStringList seen;
  AnswerExportDialog(&TdlgExport::rbAppend, false, &seen);
  grid->ImportClick();
  EXPECT_EQ(seen, (QStringList{"Import PLU File", "Overwrite existing PLU file", "Import partial PLU file",
                               "update shown"}));
  // Append leaves a row alone when its first value is there already: 2 keeps the name "Tea", while
  // 7 and 8 are added.
  EXPECT_EQ(Rows(), (QStringList{"1 Coffee 0123456789", "2 Tea ", "3 Bun ", "7 Jam ", "8 Soup "}));

  AnswerExportDialog(&TdlgExport::rbAppendUpdate, false);
  grid->ImportClick();
  // With update chosen, the same file now changes row 2 in place.
  EXPECT_EQ(Rows().at(1), "2 Tea, black ");

  AnswerExportDialog(&TdlgExport::rbOverwrite, false);
  messages.Clear();
  grid->ImportClick();
  // Overwrite drops what the file does not hold, so Coffee and Bun are gone and the count falls
  // from five to three.
  EXPECT_EQ(Rows(), (QStringList{"2 Tea, black ", "7 Jam ", "8 Soup "}));
  EXPECT_EQ(grid->lblCount()->text(), "3");
  const QString csvName = QDir::toNativeSeparators(csv.fileName());
  EXPECT_EQ(messages.Texts(), QStringList{"3 rows imported from " + csvName + "."});

  // A value that does not fit stops the import, and the rows stay as they were.
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // The first line is good and the second is not. Row 20 must not stay behind, although it was
  // read before the failure, and the overwritten rows must come back.
  csv.write("20,A,t\r\n21,B,maybe\r\n");
  csv.close();
  AnswerExportDialog(&TdlgExport::rbOverwrite, false);
  messages.Clear();
  grid->ImportClick();
  EXPECT_EQ(Rows(), (QStringList{"2 Tea, black ", "7 Jam ", "8 Soup "}));
  EXPECT_EQ(messages.Texts(), QStringList{TKDBBackup::ImportErrorText() + "\nLine 2 of " + csvName +
                                          ": field \"Active\": 'maybe' is not a valid boolean value"});
}

TEST_F(EcrPrgMntTest, CsvImportWithQuotedFieldsTakesOffOnlyRealQuotes) {
  OpenSettingsSection("ImportOptions")->WriteBool("CSV", true);
  OpenSettingsSection("ImportOptions")->WriteBool("Fields", true);
  QDir().mkpath(ExportFolder());
  QFile csv(ExportFolder() + "/Shop.tMntPrg.csv");
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  // Only "Jam" is in quotes. Taking a character off both ends of every value would turn 12.99 into
  // 2.9 and 12 into nothing; the two empty values stand for the day and the time.
  csv.write("12,\"Jam\",False,,,12.99\r\n");
  csv.close();
  OpenGrid();
  // The program is called "Items" in this test, so a yes-or-no question comes up and not the
  // dialog.
  messages.QueueAnswer(TMsgButton::Yes);
  grid->ImportClick();
  TTable table(*prg->Table()->Database(), prg->PrgTableName());
  table.Open();
  ASSERT_TRUE(table.FindKey({12}));
  EXPECT_EQ(table.FieldByName("Name").AsString(), "Jam");
  EXPECT_DOUBLE_EQ(table.FieldByName("Price").AsFloat(), 12.99);
}

TEST_F(EcrPrgMntTest, PartialImportReadsTheChosenFileAndItsCompanion) {
  tMntPrg::name = "PLU";
  const QString chosen = dir.path() + "/elsewhere/part.txt";
  QDir().mkpath(dir.path() + "/elsewhere");
  QFile part(chosen);
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  // The heading line names the fields, so they may come in any order and some may be missing. For
  // the blob the text holds a length: 3 takes the three bytes "xyz" from the .mem file beside it.
  part.write("\"Number\",\"Blob\",\"Name\"\r\n5,3,Pie\r\n");
  part.close();
  QFile mem(dir.path() + "/elsewhere/part.mem");
  ASSERT_TRUE(mem.open(QIODevice::WriteOnly));
  mem.write("xyz");
  mem.close();
  OpenGrid();
  // The hook takes the place of the file picker, which would otherwise wait for a user.
  grid->ChooseImportFile = [chosen] { return chosen; };
  // The ticked box asks for a partial import, which reads the chosen file and not the one in the
  // export folder.
  AnswerExportDialog(&TdlgExport::rbAppend, true);
  grid->ImportClick();
  EXPECT_EQ(Rows().last(), "5 Pie xyz");
  EXPECT_EQ(messages.Texts().last(), "1 row imported from " + QDir::toNativeSeparators(chosen) + ".");
}

TEST_F(EcrPrgMntTest, ListingRendersItsTitleAndColumnsToPdf) {
  OpenGrid();
  std::optional<TReportDocument> doc;
  // The listing is laid out but not shown. Its document is kept in doc, because the listing itself
  // is only lent to the hook.
  grid->ShowListing = [&doc](TFrmEcrPrgMntGrdQr& listing) { doc = listing.Prepare(); };
  grid->btnPrint()->click();
  ASSERT_TRUE(doc.has_value());
  const QString text = DocumentText(*doc);
  for (const char* expected : {"Item Listing", "Item Name", "Coffee", "Bun"})
    EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected;
  EXPECT_TRUE(PdfBytes(*doc).startsWith("%PDF"));
  // Printing walks over all the rows, and the editor must still stand on the row it had.
  EXPECT_EQ(prg->Table()->FieldByName("Number").AsInteger(), 1) << "the editor's row stays";
}

TEST_F(EcrPrgMntTest, DetailFormIsMadeOnceAndRecordEditorChecksBeforeMoving) {
  tMntPrg::withDetail = true;
  OpenGrid();
  ASSERT_TRUE(grid->btnDetail()->isVisibleTo(grid.get()));
  grid->DetailClick();
  auto* detail = dynamic_cast<TMntPrgDtl*>(grid->DetailForm());
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->isVisible());
  // Closing only hides the record editor; the next DetailClick brings back the same object with
  // its state.
  detail->close();
  grid->DetailClick();
  EXPECT_EQ(grid->DetailForm(), detail);
  EXPECT_TRUE(detail->isVisible());
  EXPECT_FALSE(detail->btnExport()->isVisibleTo(detail));

  EXPECT_EQ(detail->edName()->text(), "Coffee");
  detail->edName()->setText(" ");
  // Next stores the row before it moves, through the same check as OK. The blank name is refused,
  // so the cursor stays on row 1 and the form stays open.
  detail->btnNext()->click();
  EXPECT_EQ(messages.Texts(), QStringList{"Name is blank"});
  EXPECT_EQ(prg->Table()->FieldByName("Number").AsInteger(), 1);
  EXPECT_TRUE(detail->isVisible());
  detail->edName()->setText("Mocha");
  detail->btnNext()->click();
  EXPECT_EQ(prg->Table()->FieldByName("Number").AsInteger(), 2);
  EXPECT_EQ(detail->edName()->text(), "Tea");
  EXPECT_EQ(Rows().first(), "1 Mocha 0123456789");
  EXPECT_TRUE(detail->isVisible());
}

// The record editor's Help, and its Alt+H, open the program editors' topic.
TEST_F(EcrPrgMntTest, TheRecordEditorsHelpOpensItsTopic) {
  TRecordingHelp help;
  tMntPrg::withDetail = true;
  OpenGrid();
  grid->DetailClick();
  auto* detail = dynamic_cast<TMntPrgDtl*>(grid->DetailForm());
  ASSERT_NE(detail, nullptr);
  QTest::mouseClick(detail->btnHelp(), Qt::LeftButton);
  EXPECT_EQ(help.Take(), QStringList{"Maintain__Programs"});
}

// The record editor beside its grid shows the row the grid moves to, however
// it moves; OK then writes that row only, and a value typed on the row left
// and not posted is not carried along.
TEST_F(EcrPrgMntTest, ARecordEditorFollowsTheGridToAnotherRowAndOkWritesThatRowOnly) {
  // Each case names a way to leave the first row and the rows expected once "Chai" is typed and
  // confirmed there. The click and Next reach row 2, Last reaches row 3.
  struct TCase {
    const char* how;
    std::function<void(TFrmEcrPrgMntGrd&)> move;
    QStringList rows;
  };
  const QList<TCase> cases = {
      {"a click on the row",
       [](TFrmEcrPrgMntGrd& g) { g.DBGrid1()->setCurrentIndex(g.DBGrid1()->model()->index(1, 1)); },
       {"1 Coffee 0123456789", "2 Chai ", "3 Bun "}},
      {"the grid's Next", [](TFrmEcrPrgMntGrd& g) { g.Navigate(2); }, {"1 Coffee 0123456789", "2 Chai ", "3 Bun "}},
      {"the grid's Last", [](TFrmEcrPrgMntGrd& g) { g.Navigate(3); }, {"1 Coffee 0123456789", "2 Tea ", "3 Chai "}},
  };
  tMntPrg::withDetail = true;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.how);
    TTable& table = *prg->Table();
    // The case before has stored "Chai" in one of the rows, so all three names are written back
    // first.
    const QStringList names = {"Coffee", "Tea", "Bun"};
    table.First();
    for (const QString& name : names) {
      table.Edit();
      table.FieldByName("Name").SetAsString(name);
      table.Post();
      table.Next();
    }
    OpenGrid();
    grid->Navigate(0);
    grid->DetailClick();
    auto* detail = dynamic_cast<TMntPrgDtl*>(grid->DetailForm());
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->edName()->text(), "Coffee");
    // The text is set by code and not by key strokes, and no answer is queued for a question.
    // "Mocha" must then turn up in no row at all.
    detail->edName()->setText("Mocha");
    c.move(*grid);
    const QString moved = table.FieldByName("Name").AsString();
    EXPECT_EQ(detail->edName()->text(), moved) << "the editor shows the grid's row";
    detail->btnOK()->click();
    EXPECT_EQ(Rows(), QStringList({"1 Coffee 0123456789", "2 Tea ", "3 Bun "})) << "OK with nothing typed";
    // OK has closed the record editor, so it is opened again on the row the grid moved to.
    grid->DetailClick();
    ASSERT_TRUE(detail->isVisible());
    detail->edName()->setText("Chai");
    detail->btnOK()->click();
    EXPECT_EQ(Rows(), c.rows);
    grid.reset();
  }
}

// A value typed into the record editor beside its grid is asked about
// before the grid leaves the row, as closing asks: Yes stores it on its own
// row through the editor's checks, No gives it up, Cancel keeps grid and
// editor on the row. Keys that leave the value as it was ask nothing.
TEST_F(EcrPrgMntTest, AGridMoveAsksFirstAboutAValueTypedIntoItsRecordEditor) {
  // Every move is tried with every answer, which makes 3 * 5 = 15 rounds on one table.
  struct TMove {
    const char* how;
    std::function<void(TFrmEcrPrgMntGrd&)> move;
  };
  const TMove moves[] = {
      {"a click on another row",
       [](TFrmEcrPrgMntGrd& g) { g.DBGrid1()->setCurrentIndex(g.DBGrid1()->model()->index(1, 1)); }},
      {"the grid's Next", [](TFrmEcrPrgMntGrd& g) { g.Navigate(2); }},
      {"the grid's Insert", [](TFrmEcrPrgMntGrd& g) { g.InsertClick(); }},
  };
  struct TAnswer {
    const char* typed;
    TMsgButton answer;  // None: no question expected
    QStringList told;   // after the question
    const char* firstRow;
    bool moves;
  };
  // The blank with Yes is the case where saving itself fails: the question is followed by the
  // editor's own message and the move is called off, just as with Cancel. The last case types the
  // stored value again and expects no question.
  const TAnswer answers[] = {
      {"Mocha", TMsgButton::Yes, {}, "1 Mocha 0123456789", true},
      {"Mocha", TMsgButton::No, {}, "1 Coffee 0123456789", true},
      {"Mocha", TMsgButton::Cancel, {}, "1 Coffee 0123456789", false},
      {" ", TMsgButton::Yes, {"Name is blank"}, "1 Coffee 0123456789", false},
      {"Coffee", TMsgButton::None, {}, "1 Coffee 0123456789", true},
  };
  tMntPrg::withDetail = true;
  TTable& table = *prg->Table();
  for (const TMove& m : moves) {
    for (const TAnswer& a : answers) {
      SCOPED_TRACE(std::string(m.how) + ", typed \"" + a.typed + "\"");
      // The round before may have left a row in edit or insert, through Cancel or through the
      // grid's Insert. It is given up here, or the edits below would land in it.
      if (table.State() != TDataSetState::Browse) table.Cancel();
      table.First();
      table.Edit();
      // A Yes round has stored "Mocha", so the first row gets its name back.
      table.FieldByName("Name").SetAsString("Coffee");
      table.Post();
      messages.Clear();
      OpenGrid();
      grid->Navigate(0);
      grid->DetailClick();
      auto* detail = dynamic_cast<TMntPrgDtl*>(grid->DetailForm());
      ASSERT_NE(detail, nullptr);
      ASSERT_EQ(detail->edName()->text(), "Coffee");
      // A real click and real keys are used, since the question is about what the user typed.
      QTest::mouseClick(detail->edName(), Qt::LeftButton);
      detail->edName()->selectAll();
      QTest::keyClicks(detail->edName(), QLatin1StringView(a.typed));
      // An answer is queued only where a question is due. The later check for zero queued answers
      // shows that it was used up.
      if (a.answer != TMsgButton::None) messages.QueueAnswer(a.answer);
      m.move(*grid);
      QStringList texts = a.answer == TMsgButton::None ? QStringList() : QStringList{TFrmEcrPrgMnt::SaveChangesText()};
      EXPECT_EQ(messages.Texts(), texts + a.told);
      EXPECT_EQ(messages.QueuedAnswers(), 0u);
      // For the grid's Insert this still looks at row 1: the new row is not posted, so the second
      // cursor does not see it.
      EXPECT_EQ(Rows().first(), QLatin1StringView(a.firstRow));
      if (a.moves) {
        // Only leaving row 0 is checked, as the moves end on different rows: the click and Next on
        // the second, Insert on the new one.
        EXPECT_NE(grid->GridModel()->CursorRow(), 0);
        EXPECT_EQ(detail->edName()->text(), table.FieldByName("Name").AsString()) << "the editor shows the new row";
      } else {
        EXPECT_EQ(grid->GridModel()->CursorRow(), 0);
        // The view and the model each keep a position. A click moves the view's first, so a
        // refused move has to bring it back to the model's row.
        EXPECT_EQ(grid->DBGrid1()->currentIndex().row(), 0);
        EXPECT_EQ(table.FieldByName("Number").AsInteger(), 1);
        EXPECT_EQ(detail->edName()->text(), QLatin1StringView(a.typed)) << "what was typed is still there";
      }
      grid.reset();
    }
  }
}

// A control that only the editor's OK writes is asked about as a bound one
// is; a looked-up text that changes under the user's click is not a change.
TEST_F(EcrPrgMntTest, AGridMoveAsksAboutAControlOnlyTheEditorsOkWrites) {
  // This replaces the factory the fixture registered under the same name; the next fixture
  // registers the plain editor again.
  RegisterDetailFormClass("TMntPrgDtl", [] { return std::make_unique<TMntPrgActiveDtl>(); });
  tMntPrg::withDetail = true;
  TTable& table = *prg->Table();
  for (const bool lookUpOnly : {false, true}) {
    SCOPED_TRACE(lookUpOnly ? "looked up" : "unticked");
    if (table.State() != TDataSetState::Browse) table.Cancel();
    table.First();
    table.Edit();
    // The round that unticks the box stores false, so the value is set to true before each round.
    table.FieldByName("Active").SetAsBoolean(true);
    table.Post();
    messages.Clear();
    OpenGrid();
    grid->DetailClick();
    auto* detail = dynamic_cast<TMntPrgActiveDtl*>(grid->DetailForm());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->cbActive()->isChecked());
    if (lookUpOnly) {
      QTest::mouseClick(detail->btnLookUp(), Qt::LeftButton);
    } else {
      QTest::keyClick(detail->cbActive(), Qt::Key_Space);
      ASSERT_FALSE(detail->cbActive()->isChecked());
      // Only the unticked box is the user's change and needs an answer. After the look-up, the
      // changed text must raise no question.
      messages.QueueAnswer(TMsgButton::Yes);
    }
    grid->Navigate(2);
    EXPECT_EQ(messages.Texts(), lookUpOnly ? QStringList() : QStringList{TFrmEcrPrgMnt::SaveChangesText()});
    EXPECT_EQ(table.FieldByName("Number").AsInteger(), 2);
    table.First();
    // The expected value equals the loop variable: unticking and Yes store false, while a look-up
    // leaves the stored true.
    EXPECT_EQ(table.FieldByName("Active").AsBoolean(), lookUpOnly);
    grid.reset();
  }
}

// Posting a row being inserted makes it a stored row, which the record
// editor then shows afresh: the grid's Save asks first, as a move does.
TEST_F(EcrPrgMntTest, TheGridsSaveOfANewRowAsksFirstAboutAValueTypedForIt) {
  struct TCase {
    TMsgButton answer;
    QString firstRow;
    bool inserting;
    QString shown;
  };
  // A new row has number 0 and so sorts first once stored. No posts it without the typed name,
  // which reads "0  ": the number, a blank, an empty name, a blank and an empty blob. Cancel posts
  // nothing, so Coffee is still first and the typed "Pie" remains.
  const TCase cases[] = {
      {TMsgButton::Yes, "0 Pie ", false, "Pie"},
      {TMsgButton::No, "0  ", false, ""},
      {TMsgButton::Cancel, "1 Coffee 0123456789", true, "Pie"},
  };
  tMntPrg::withDetail = true;
  TTable& table = *prg->Table();
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.answer));
    if (table.State() != TDataSetState::Browse) table.Cancel();
    // The case before may have stored a row 0, and a second one would clash with its key.
    if (table.FindKey({0})) table.Delete();
    messages.Clear();
    OpenGrid();
    grid->DetailClick();
    auto* detail = dynamic_cast<TMntPrgDtl*>(grid->DetailForm());
    ASSERT_NE(detail, nullptr);
    // The record editor is already open when the row is inserted; nothing has been typed in it
    // yet, so this step asks nothing.
    grid->InsertClick();
    ASSERT_EQ(detail->edName()->text(), "");
    QTest::keyClicks(detail->edName(), "Pie");
    messages.QueueAnswer(c.answer);
    grid->SaveClick();
    EXPECT_EQ(messages.Texts(), QStringList{TFrmEcrPrgMnt::SaveChangesText()});
    EXPECT_EQ(Rows().first(), c.firstRow);
    EXPECT_EQ(grid->GridModel()->Inserting(), c.inserting);
    EXPECT_EQ(detail->edName()->text(), c.shown);
    grid.reset();
  }
}

// The record editor's Save writes what OK writes, through its checks, and
// what it stored is not asked about again.
TEST_F(EcrPrgMntTest, ARecordEditorsSaveChecksTheRowAndStoresItWhole) {
  tMntPrg::withDetail = true;
  OpenGrid();
  grid->DetailClick();
  auto* detail = dynamic_cast<TMntPrgDtl*>(grid->DetailForm());
  ASSERT_NE(detail, nullptr);
  detail->edName()->selectAll();
  QTest::keyClicks(detail->edName(), " ");
  // Save goes through btnOKClick's check like OK, so the blank is refused and the stored name
  // stays. Unlike OK, it leaves the form open, as the check after the second Save shows.
  detail->ShortCut("Save")->trigger();
  EXPECT_EQ(messages.Texts(), QStringList{"Name is blank"});
  EXPECT_EQ(Rows().first(), "1 Coffee 0123456789");
  detail->edName()->selectAll();
  QTest::keyClicks(detail->edName(), "Latte");
  detail->ShortCut("Save")->trigger();
  EXPECT_EQ(Rows().first(), "1 Latte 0123456789");
  EXPECT_TRUE(detail->isVisible());
  grid->Navigate(2);
  EXPECT_EQ(detail->edName()->text(), "Tea");
  // The list still holds just the first refusal: moving on after "Latte" was stored asked nothing.
  EXPECT_EQ(messages.Texts(), QStringList{"Name is blank"});
}

// Only the user's moves in the grid ask: code that posts, fills or walks the
// table neither asks nor writes what the editor holds.
TEST_F(EcrPrgMntTest, CodeThatPostsOrFillsTheTableTakesNothingFromARecordEditor) {
  tMntPrg::withDetail = true;
  OpenGrid();
  grid->DetailClick();
  auto* detail = dynamic_cast<TMntPrgDtl*>(grid->DetailForm());
  ASSERT_NE(detail, nullptr);
  detail->edName()->selectAll();
  QTest::keyClicks(detail->edName(), "Mocha");
  TTable& table = *prg->Table();
  // Typing may already have put the row into edit, so Edit is called only from browse.
  if (table.State() == TDataSetState::Browse) table.Edit();
  table.FieldByName("Active").SetAsBoolean(false);
  // This posts the row while "Mocha" is still only in the editor's control. The row keeps the name
  // "Coffee", and no question comes up.
  table.Post();
  table.AppendRecord({4, "Pie", false, QDate(2024, 1, 5), QTime(10, 0), 3.0});
  for (table.First(); !table.Eof(); table.Next()) {
  }
  EXPECT_EQ(Rows(), QStringList({"1 Coffee 0123456789", "2 Tea ", "3 Bun ", "4 Pie "}));
  EXPECT_EQ(messages.Texts(), QStringList());
}

TEST_F(EcrPrgMntTest, TheOkShortcutOfARecordEditorPostsAndCloses) {
  // The record editor works without a grid as well: it gets the table and the program directly and
  // moves the table's own cursor.
  TMntPrgDtl editor;
  editor.CreateMnt(nullptr, *prg->Table(), prg.get());
  editor.show();
  editor.edName()->setText("Latte");
  editor.ShortCut("OK")->trigger();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(Rows().first(), "1 Latte 0123456789");
}

// A stored text is shown and written back as it is, blanks and all, even
// when it is longer than its edit lets the user type; typing alone stops
// at the edit's limit.
TEST_F(EcrPrgMntTest, AnEditShowsAStoredTextWholeAndWritesItBackUnchanged) {
  struct TCase {
    const char* stored;
    const char* typed;  // put in at the end of what the edit shows
    const char* kept;   // the row's "Name" after OK
  };
  const TCase cases[] = {
      {"Espresso", "", "Espresso"},            // longer than the four the edit takes
      {"Tea     ", "", "Tea     "},            // trailing blanks past the limit
      {"Mocha   ", "X", "Mocha   "},           // no room to type into
      {"Bun", "SCONE", "BunS"},                // typing stops at the limit
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.stored);
    TTable& table = *prg->Table();
    table.First();
    table.Edit();
    table.FieldByName("Name").SetAsString(QLatin1StringView(c.stored));
    table.Post();
    TMntPrgDtl editor;
    // The limit is set before the row is loaded, so the stored text has to get past it.
    // setMaxLength and a plain setText would cut "Espresso" to "Espr", and OK would then store the
    // cut text.
    editor.edName()->setMaxLength(4);
    editor.CreateMnt(nullptr, table, prg.get());
    editor.show();
    EXPECT_EQ(editor.edName()->text(), QLatin1StringView(c.stored));
    editor.edName()->end(false);
    // insert keeps to the limit as typing does. "Bun" has room for one more character and becomes
    // "BunS"; "Mocha   " is already over the four and takes none.
    editor.edName()->insert(QLatin1StringView(c.typed));
    editor.btnOKClick(nullptr);
    table.First();
    EXPECT_EQ(table.FieldByName("Name").AsString(), QLatin1StringView(c.kept));
  }
}

TEST_F(EcrPrgMntTest, ARecordEditorNamesAKeyAnotherRowHasAndKeepsTheRow) {
  TMntPrgDtl editor;
  editor.CreateMnt(nullptr, *prg->Table(), prg.get());
  editor.show();
  TTable& table = *prg->Table();
  if (table.State() == TDataSetState::Browse) table.Edit();
  // Row 1 is given the number that Tea has, so the post fails on the key and not on the name
  // check.
  table.FieldByName("Number").SetAsInteger(2);
  editor.edName()->setText("Latte");
  editor.ShortCut("OK")->trigger();
  EXPECT_EQ(messages.Texts(), QStringList{"Number 2 exists already: change it, or cancel the row."});
  EXPECT_TRUE(editor.isVisible());
  // The refused row stays in edit with what was typed, so that only the number has to be changed.
  EXPECT_EQ(table.State(), TDataSetState::Edit);
  EXPECT_EQ(table.FieldByName("Name").AsString(), "Latte");
  table.FieldByName("Number").SetAsInteger(7);
  editor.ShortCut("OK")->trigger();
  EXPECT_FALSE(editor.isVisible());
  // The same row is stored under 7 and now sorts last, with its blob kept.
  EXPECT_EQ(Rows().last(), "7 Latte 0123456789");
}

TEST_F(EcrPrgMntTest, TransfersKeepOffATableOpenInAnEditor) {
  // A second object with the same id and class stands for the same stored table, so the block on
  // receiving has to hold across objects.
  std::unique_ptr<tMntPrg> other = NewComponent<tMntPrg>(nullptr);
  other->SetPrgId("Shop");
  QTemporaryFile work;
  ASSERT_TRUE(work.open());
  EcrWorkFile::WriteInt32(work, 0);
  // Without this flag the test would pass even if the callback never ran and none of its checks
  // were made.
  bool checked = false;
  // Maintain does not return until the editor closes, so the checks are made from within its modal
  // wait, and the callback has to close the editor itself.
  WhenModal([&](QWidget* w) {
    auto* editor = qobject_cast<TFrmEcrPrgMntGrd*>(w);
    ASSERT_NE(editor, nullptr);
    TTable& table = *prg->Table();
    table.MoveTo(1);
    table.Edit();
    table.FieldByName("Name").SetAsString("Unsaved");
    // A send through the same object packs from a cursor of its own.
    prg->WriteSendFile(work, true);
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.State(), TDataSetState::Edit);
    EXPECT_EQ(table.FieldByName("Name").AsString(), "Unsaved");
    // A receive, through any object of the program, is refused.
    for (tMntPrg* p : {prg.get(), other.get()}) EXPECT_THROW(p->ReadRcvdFile(work), EEcrPrgInEditor);
    // The pending edit is given up before the editor closes, so there is no changed row left to
    // ask about or to store.
    table.Cancel();
    checked = true;
    editor->close();
  });
  prg->Maintain();
  EXPECT_TRUE(checked);
  EXPECT_EQ(Rows().size(), 3);
  EXPECT_NO_THROW(other->ReadRcvdFile(work)) << "once the editor is closed the receive goes ahead";
}

// A number typed into the grid is taken only when it is one of the field's
// form; a comma is a decimal mark only where the locale writes decimals so.
TEST_F(EcrPrgMntTest, TypedNumbersAreTakenWholeOrRefusedNamingTheField) {
  struct TCase {
    const char* name;
    QLocale::Language language;
    int column;  // 0 PLU Code, 2 Dept, 3 Preset Price
    const char* typed;
    const char* refusal;  // nullptr when taken
    const char* shown;    // what the cell shows after
  };
  // A refused value leaves the cell as OpenPluGrid filled it: 123, 4 or 2.00 by column. The last
  // case has a letter O among its digits. In the German locale both "15,50" and "12.5" are taken.
  const TCase cases[] = {
      {"a letter in money", QLocale::C, 3, "1x.25", "'1x.25' is not a valid money value for \"Preset Price\"", "2.00"},
      {"a comma where decimals take a point", QLocale::C, 3, "15,50",
       "'15,50' is not a valid money value for \"Preset Price\": the decimal mark is \".\"", "2.00"},
      {"a comma where decimals take a comma", QLocale::German, 3, "15,50", nullptr, "15.50"},
      {"a point", QLocale::C, 3, "12.5", nullptr, "12.50"},
      {"a point where decimals take a comma", QLocale::German, 3, "12.5", nullptr, "12.50"},
      {"three decimals of money", QLocale::C, 3, "1.255",
       "'1.255' is not a valid money value for \"Preset Price\": it takes at most two decimals", "2.00"},
      {"a letter in an integer", QLocale::C, 2, "1x", "'1x' is not a valid integer value for \"Dept\"", "4"},
      {"decimals in an integer", QLocale::C, 2, "4.5",
       "'4.5' is not a valid integer value for \"Dept\": it takes whole numbers only", "4"},
      {"a fourteen-digit code", QLocale::C, 0, "20000800000123", nullptr, "20000800000123"},
      {"a code with a letter", QLocale::C, 0, "2000O8", "'2000O8' is not a valid number for \"PLU Code\"", "123"},
  };
  // The default locale belongs to the whole process, so it is kept here and put back in every
  // round.
  const QLocale saved;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPluGrid();
    QLocale::setDefault(QLocale(c.language, c.language == QLocale::German ? QLocale::Germany : QLocale::AnyTerritory));
    messages.Clear();
    TypeIntoCell(0, c.column, QString::fromLatin1(c.typed));
    // A failed assertion in TypeIntoCell returns to this point, so the locale is put back then
    // too. The cell is read after this, which is why the German cases also expect a decimal point.
    QLocale::setDefault(saved);
    EXPECT_EQ(messages.Texts(), c.refusal ? QStringList{QString::fromLatin1(c.refusal)} : QStringList());
    EXPECT_EQ(Shown(0, c.column), QString::fromLatin1(c.shown));
    // The row being edited is given up first, then the grid goes, and last the program it
    // borrowed.
    grid->CancelClick();
    grid.reset();
    plu.reset();
  }
}

TEST_F(EcrPrgMntTest, PluCodesShowAsTheirDigitsAndMoneyWithTwoDecimals) {
  OpenPluGrid();
  // A general number format of six digits would show this code as 2.00008e+10; every digit has to
  // be there.
  EXPECT_EQ(Shown(1, 0), "20000800000");
  EXPECT_EQ(Shown(0, 3), "2.00");
  EXPECT_EQ(Shown(1, 3), "1.25");
  // What the editor offers is what the cell shows.
  EXPECT_EQ(grid->DBGrid1()->model()->index(1, 0).data(Qt::EditRole).toString(), "20000800000");
}

// A new row whose code another row has stays as typed, for the code to be put right.
TEST_F(EcrPrgMntTest, ADuplicatePluCodeIsNamedAndTheTypedRowKept) {
  OpenPluGrid();
  grid->InsertClick();
  // Row 2 of the grid is the new one, behind the two stored rows, and it takes the code that Bread
  // has.
  SetCell(2, 0, "20000800000");
  SetCell(2, 1, "Rolls");
  SetCell(2, 3, "3.10");
  messages.Clear();
  grid->SaveClick();
  EXPECT_EQ(messages.Texts(), QStringList{"PLU Code 20000800000 exists already: change it, or cancel the row."});
  TTable& table = *plu->Table();
  // The refused row is still being inserted. The model counts it as its third row, and the typed
  // cells stay readable.
  EXPECT_EQ(table.State(), TDataSetState::Append);
  EXPECT_EQ(grid->DBGrid1()->model()->rowCount(), 3);
  EXPECT_EQ(Shown(2, 1), "Rolls");
  EXPECT_EQ(Shown(2, 3), "3.10");
  // Moving off the row does not lose it either.
  grid->Navigate(0);
  // Leaving the row tries to post it again, which fails on the same code, so the cursor may not
  // leave it.
  EXPECT_EQ(table.State(), TDataSetState::Append);
  // With a code that is free the same row goes in, without its other cells being typed again.
  SetCell(2, 0, "20000800001");
  grid->SaveClick();
  EXPECT_EQ(table.State(), TDataSetState::Browse);
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_TRUE(table.Locate("PLU Code", 20000800001.0, {}));
  EXPECT_EQ(table.FieldByName("PLU Name").AsString(), "Rolls");
}

// A list shows the row's own choice or none: never the choice of the row
// before, which OK would then store in this one.
TEST_F(EcrPrgMntTest, AListShowsNoChoiceForATextItLacksAndOkKeepsTheText) {
  TTable& table = *prg->Table();
  table.First();
  table.Edit();
  table.FieldByName("Name").SetAsString("tea");
  table.Post();
  table.First();
  TMntPrgDtl editor;
  auto* list = new QComboBox(&editor);
  list->addItems({"Coffee", "Tea"});
  editor.Body()->addWidget(list);
  // The list is bound to the same field as the editor's own name edit, so both show one row's
  // name.
  editor.BindField(list, "Name");
  editor.CreateMnt(nullptr, table, prg.get());
  editor.show();
  EXPECT_EQ(list->currentText(), "Tea") << "a text that differs only in case";
  // Next stores the row with the list's spelling, which is why "tea" ends as "Tea" in the first
  // row.
  editor.btnNext()->click();
  EXPECT_EQ(list->currentText(), "Tea");
  editor.btnNext()->click();
  EXPECT_EQ(table.FieldByName("Number").AsInteger(), 3);
  EXPECT_EQ(list->currentIndex(), -1) << "Bun is none of the list's";
  editor.edName()->setText("Bun");
  editor.btnOKClick(nullptr);
  // A list without a choice writes nothing, so the third row keeps "Bun" and does not take over
  // "Tea" from the row before.
  EXPECT_EQ(Rows(), QStringList({"1 Tea 0123456789", "2 Tea ", "3 Bun "}));
}

TEST_F(EcrPrgMntTest, AMaskedColumnShowsOneMaskCharacterACharacterAndIsTypedUnseen) {
  // The field is given in small letters and still matches "Name", so case does not matter in the
  // registration.
  RegisterMaskedGridFields("tMntPrg", {"name"});
  OpenGrid();
  // One mask character stands for one of the text: six for "Coffee", three for "Tea".
  EXPECT_EQ(Shown(0, 1), "******");
  EXPECT_EQ(Shown(1, 1), "***");
  EXPECT_EQ(Shown(0, 0), "1") << "the other columns as they are";
  QTableView* view = grid->DBGrid1();
  const QModelIndex index = view->model()->index(1, 1);
  std::unique_ptr<QWidget> editor(
      view->itemDelegateForIndex(index)->createEditor(view->viewport(), QStyleOptionViewItem(), index));
  auto* line = qobject_cast<QLineEdit*>(editor.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->echoMode(), QLineEdit::Password);
  TypeIntoCell(1, 1, "Chai");
  EXPECT_EQ(Shown(1, 1), "****");
  ASSERT_TRUE(grid->GridModel()->PostRow());
  // The mask is for display only; the typed text is stored as it is.
  EXPECT_EQ(Rows().value(1), "2 Chai ");
}
