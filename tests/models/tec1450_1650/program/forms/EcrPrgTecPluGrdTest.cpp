// The PLU grid base on a PLU table of the family: the number entry, the
// stamps of what is typed, the listing export, the value checks as values
// are typed and the question at closing with an edit not posted.

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "TecTest.h"
#include "framework/GlobalValues.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "platform/Clock.h"
#include "support/ModalDriver.h"
#include "support/Typing.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/EcrPrgTecPluListing.h"
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"
#include "tec/program/forms/EcrPrgTecPluGrd.h"

namespace {

// Each test works on the same two stored PLUs, 123 and 4011, which the constructor writes anew.
// Open() puts the grid on that table, EnterPlu() drives its number box, and Stamp() reads back
// what has really been stored.
class EcrPrgTecPluGrdTest : public TecTest {
protected:
  EcrPrgTecPluGrdTest() {
    RegisterEcrPrgTec1650Tables();
    // The stamps read the time through this hook. The lambda looks at the member each time it is
    // called, so a test that moves now on changes the next stamp without setting the clock again.
    tEcrPrgTecPLUPrstPrc::Clock() = [this] { return now; };
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecFs1650PLU>(), MakerOf<tEcrPrgTecFs1650PLUChange>()};
    model = NewComponent<tTecTestModel>(nullptr);
    plu = static_cast<tEcrPrgTec*>(model->Prg(1));
    TTable& table = plu->OpenTable();
    plu->Database().EmptyTable(plu->PrgTableName());
    table.Refresh();
    // DtAdded lies years before now, so a test can tell a stamp that was left alone from one
    // written during the test.
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    table.AppendRecord({123.0, "MILK", 4, 2.0});
    table.AppendRecord({4011.0, "BANANA \"BIG\"", 7, 1234.56});
    for (table.First(); !table.Eof(); table.Next()) {
      table.Edit();
      table.FieldByName("DtModified").SetAsDateTime(old);
      table.FieldByName("DtAdded").SetAsDateTime(old);
      table.Post();
    }
    table.First();
  }
  // The window goes before the model because it works on a table that the model's program holds.
  // The clock is put back because the lambda set in the constructor captures this fixture and must
  // not be called once it is gone.
  ~EcrPrgTecPluGrdTest() override {
    grid.reset();
    model.reset();
    tEcrPrgTecPLUPrstPrc::Clock() = [] { return QDateTime::currentDateTime(); };
  }
  // May be called again in one test: the new window is built first and then replaces the old one,
  // which is destroyed by the assignment. CreateMnt has to tie the table and program to the window
  // before it is shown.
  TfrmEcrPrgTecPluGrd& Open() {
    grid = std::make_unique<TfrmEcrPrgTecPluGrd>();
    grid->CreateMnt(nullptr, plu->OpenTable(), plu);
    grid->show();
    return *grid;
  }
  // Reads through a second TTable, so an edit still pending in the grid's own table is not seen
  // and only posted values count. An unknown code gives an invalid QDateTime, which tests use to
  // show that a row was never stored.
  QDateTime Stamp(double code, const char* field) {
    TTable table(plu->Database(), plu->PrgTableName());
    table.Open();
    if (!table.FindKey({code})) return {};
    return table.FieldByName(QLatin1StringView(field)).AsDateTime();
  }
  // The field's index in the table serves as its column in the grid's model, so the grid has to
  // show the fields in table order.
  int ColumnOf(const char* field) { return plu->OpenTable().FieldByName(QLatin1StringView(field)).Index(); }
  // Typing alone does not move the table; the Return key hands the number over.
  void EnterPlu(const QString& text) {
    TypeInto(grid->edtPLU(), text);
    QTest::keyClick(grid->edtPLU(), Qt::Key_Return);
  }

  QDateTime now{QDate(2026, 3, 10), QTime(10, 55, 30)};
  std::unique_ptr<tTecTestModel> model;
  // Not owned: it comes from the model and is valid only while the model lives.
  tEcrPrgTec* plu = nullptr;
  std::unique_ptr<TfrmEcrPrgTecPluGrd> grid;
};

}  // namespace

TEST_F(EcrPrgTecPluGrdTest, ThePluNumberGoesToThePluOrStartsItAndARowWithoutCodeIsGivenUp) {
  Open();
  EXPECT_EQ(grid->edtPLU()->text(), "123") << "the current row's code";
  EXPECT_EQ(grid->edtDescriptor()->text(), "MILK");
  EnterPlu("4011");
  TTable& table = *grid->tblToUse();
  // 4011 is stored already, so the entry moves to its row and opens it for editing, where the
  // unknown 555 below starts a new row.
  EXPECT_EQ(table.State(), TDataSetState::Edit);
  EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 4011);
  EXPECT_EQ(grid->edtDescriptor()->text(), "BANANA \"BIG\"");

  // One minute on, 10:56:30, so the stamps of the new row cannot be mistaken for the starting
  // time.
  now = now.addSecs(60);
  EnterPlu("555");
  EXPECT_EQ(table.State(), TDataSetState::Append);
  EXPECT_EQ(table.FieldByName("PLU Code").AsFloat(), 555);
  EXPECT_EQ(table.FieldByName("DtAdded").AsDateTime(), now);
  TypeInto(grid->edtDescriptor(), "JAM");
  // Going to another PLU posts the row being entered. Stamp() sees posted rows only, so finding
  // 555 proves that the move stored it.
  EnterPlu("123");
  EXPECT_EQ(Stamp(555, "DtAdded"), now);
  EXPECT_EQ(Stamp(555, "DtModified"), now);

  // A new row left with code 0 is given up.
  EnterPlu("777");
  table.FieldByName("PLU Code").SetAsFloat(0);
  EnterPlu("123");
  EXPECT_FALSE(Stamp(777, "DtAdded").isValid());
  // 123, 4011 and 555 remain; 777 was dropped without a message.
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(EcrPrgTecPluGrdTest, APriceTypedIntoTheGridIsStampedAndNoHandlerOutlivesTheWindow) {
  Open();
  now = now.addSecs(120);
  QAbstractItemModel* cells = grid->DBGrid1()->model();
  // Row 0 is PLU 123, the lower of the two codes.
  ASSERT_TRUE(cells->setData(cells->index(0, ColumnOf("Preset Price")), "2.49"));
  grid->SaveClick();
  EXPECT_EQ(Stamp(123, "DtModified"), now);
  EXPECT_EQ(Stamp(123, "DtAdded"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
  grid.reset();
  // Later posts (a send's stamp, a change list) run with the window gone.
  now = now.addSecs(60);
  // A handler still bound to the destroyed window would be called by this post. The stamp must
  // come all the same, now at 10:58:30, which is 120 and then 60 seconds after the start.
  TTable& table = plu->OpenTable();
  table.First();
  table.Edit();
  table.FieldByName("PLU Name").SetAsString("MILK 2%");
  table.Post();
  EXPECT_EQ(Stamp(123, "DtModified"), now);
}

TEST_F(EcrPrgTecPluGrdTest, AValueTheRegisterCannotHoldIsRefusedAsItIsTypedNamingTheField) {
  Open();
  QAbstractItemModel* cells = grid->DBGrid1()->model();
  // The values lie just past a limit: 10000.00 is one cent over 9999.99, 100 is one over 99, and
  // -1 is below zero. The whole message is compared, so it must name the field, the PLU and the
  // limit.
  const struct {
    const char* field;
    const char* typed;
    const char* message;
  } cases[] = {
      {"Preset Price", "10000.00", "Preset Price of PLU 123 must be 9999.99 or less"},
      {"Preset Price", "-1", "Preset Price of PLU 123 must be 0.00 or more"},
      {"Link-Dept", "100", "Link-Dept of PLU 123 must be 99 or less"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages.Clear();
    EXPECT_FALSE(cells->setData(cells->index(0, ColumnOf(c.field)), QLatin1StringView(c.typed)));
    EXPECT_EQ(messages.Texts(), QStringList{QLatin1StringView(c.message)});
  }
  EXPECT_EQ(grid->tblToUse()->FieldByName("Preset Price").AsFloat(), 2.0) << "the value is put back";
  // The limit itself is still accepted, so the check refuses only what is greater.
  EXPECT_TRUE(cells->setData(cells->index(0, ColumnOf("Preset Price")), "9999.99"));
}

TEST_F(EcrPrgTecPluGrdTest, ClosingWithAnEditNotPostedAsksToSaveIt) {
  // Cancel keeps the window and the edit, No drops the edit and Yes posts it. Yes has to come
  // last: it changes the stored price to 3.5, while the other two cases expect to find 2.0.
  const struct {
    TMsgButton answer;
    bool closed;
    double stored;
  } cases[] = {{TMsgButton::Cancel, false, 2.0}, {TMsgButton::No, true, 2.0}, {TMsgButton::Yes, true, 3.5}};
  for (const auto& c : cases) {
    Open();
    QAbstractItemModel* cells = grid->DBGrid1()->model();
    ASSERT_TRUE(cells->setData(cells->index(0, ColumnOf("Preset Price")), "3.5"));
    messages.Clear();
    // The answer is queued first because close() asks its question before it returns.
    messages.QueueAnswer(c.answer);
    grid->close();
    EXPECT_EQ(messages.Texts(), QStringList{TFrmEcrPrgMnt::SaveChangesText()});
    EXPECT_EQ(grid->isVisible(), !c.closed);
    TTable table(plu->Database(), plu->PrgTableName());
    table.Open();
    ASSERT_TRUE(table.FindKey({123.0}));
    EXPECT_EQ(table.FieldByName("Preset Price").AsFloat(), c.stored);
    // After Cancel the edit is still pending. It is given up here so that the second close goes
    // through and the next case starts from the stored price.
    if (!c.closed) {
      grid->CancelClick();
      grid->close();
    }
    messages.Clear();
    // Nothing typed: nothing to ask.
    Open();
    grid->close();
    EXPECT_TRUE(messages.Texts().isEmpty());
  }
}

TEST_F(EcrPrgTecPluGrdTest, TheListingExportWritesTheLayoutTheSettingsChoose) {
  const QString header3 =
      "\"PLU Code\",\"PLU Name\",\"Link-Dept\",\"Preset Price\",\"SI 1\",\"SI 2\",\"Food Stamp\",\"Scale Entry\","
      "\"Lock\",\"Set Menu\",\"Modifier PLU\",\"Comp Mod Entry\",\"Price Status\",\"Tax 1\",\"Tax 2\",\"Tax 3\","
      "\"Tax 4\",\"Whole Pkg Qty\",\"PLU Grp\",\"Tare No\",\"Unit Weight Code\",\"DtModified\",\"DtDeleted\",\"DtAdded\"";
  // Text is quoted with inner quotes doubled, so BANANA "BIG" becomes "BANANA ""BIG""", while
  // numbers stand bare and prices have two decimals. Layout 7 is not one the export knows and
  // gives an empty file.
  const struct {
    int layout;
    bool headers;
    QString text;
  } cases[] = {
      {0, true, "\"AutoNum\",\"PLU Num\",\"PLU Name\",\"Price 1\"\r\n1,123,\"MILK\",2.00\r\n2,4011,\"BANANA \"\"BIG\"\"\",1234.56\r\n"},
      {0, false, "1,123,\"MILK\",2.00\r\n2,4011,\"BANANA \"\"BIG\"\"\",1234.56\r\n"},
      {1, true, "\"PLU Num\",\"PLU Name\",\"Price 1\"\r\n123,\"MILK\",2.00\r\n4011,\"BANANA \"\"BIG\"\"\",1234.56\r\n"},
      {1, false, "123,\"MILK\",2.00\r\n4011,\"BANANA \"\"BIG\"\"\",1234.56\r\n"},
      {2, true, "\"PLU Num\",\"PLU Name\",\"Price 1\",\"Dept Num\"\r\n123,\"MILK\",2.00,4\r\n4011,\"BANANA \"\"BIG\"\"\",1234.56,7\r\n"},
      {2, false, "123,\"MILK\",2.00,4\r\n4011,\"BANANA \"\"BIG\"\"\",1234.56,7\r\n"},
      {7, true, ""},
  };
  Open();
  const QString file = dir.path() + "/plus.txt";
  // Stands in for the file dialog. The same path is used for each case, so an export has to
  // replace the earlier text; layout 7 must leave the file there but empty.
  grid->ChooseListingFile = [&] { return file; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    // The settings are written with the window already open, so the export has to read them at
    // each click and not once at the start.
    OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", c.layout);
    OpenSettingsSection("TecExport")->WriteBool("Headers", c.headers);
    grid->btnInvtExp()->click();
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(out.readAll()), c.text);
  }
  // Layout 3: the field names whatever "Headers" says, then every value unquoted.
  for (bool headers : {true, false}) {
    OpenSettingsSection("TecExport")->WriteInteger("ListingIndex", 3);
    OpenSettingsSection("TecExport")->WriteBool("Headers", headers);
    grid->btnInvtExp()->click();
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(out.readAll()).split("\r\n");
    // Header, two PLUs, and the empty piece that split() yields after the last line end.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), header3);
    // The price is written as 2 here, where layouts 0 to 2 write 2.00.
    EXPECT_TRUE(lines.at(1).startsWith("123,MILK,4,2,")) << lines.at(1).toStdString();
  }
  // An empty table: the header line alone, or nothing.
  TTable& table = *grid->tblToUse();
  // Any edit in progress is dropped before the rows are removed beneath it.
  table.Cancel();
  plu->Database().EmptyTable(plu->PrgTableName());
  table.Refresh();
  EXPECT_EQ(TecPluListingText(table, 1, true), "\"PLU Num\",\"PLU Name\",\"Price 1\"\r\n");
  EXPECT_EQ(TecPluListingText(table, 1, false), "");
  grid->ChooseListingFile = [] { return QString(); };
  // The file of the earlier exports is removed first; otherwise its presence would say nothing
  // about this click.
  QFile::remove(file);
  grid->btnInvtExp()->click();
  EXPECT_FALSE(QFile::exists(file)) << "no file chosen, nothing written";
}

TEST_F(EcrPrgTecPluGrdTest, TheFillOptionDialogAnswersItsChoiceOnlyWithOk) {
  TEcrPrgTec1350PLUFillerOpt dialog;
  EXPECT_EQ(dialog.windowTitle(), "Fill blanks option");
  EXPECT_EQ(dialog.rgOpts()->title(), " Fill Options ");
  EXPECT_TRUE(dialog.Item(0)->isChecked());
  EXPECT_EQ(dialog.Item(1)->text(), "User Defined Defaults");
  // Set up before Ask(), which does not return until the dialog is closed. With OK the index of
  // the checked item comes back; closing the window gives -1, so the preselected item 0 is not
  // taken for an answer.
  WhenModal([](QWidget* w) {
    auto* d = qobject_cast<TEcrPrgTec1350PLUFillerOpt*>(w);
    d->Item(1)->setChecked(true);
    d->btnOK()->click();
  });
  EXPECT_EQ(TEcrPrgTec1350PLUFillerOpt::Ask(), 1);
  WhenModal([](QWidget* w) { w->close(); });
  EXPECT_EQ(TEcrPrgTec1350PLUFillerOpt::Ask(), -1);
}
