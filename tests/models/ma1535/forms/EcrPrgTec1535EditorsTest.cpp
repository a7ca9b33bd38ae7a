// The Ma1535's option and table editors offscreen, as a person uses them:
// keys typed into the entries, boxes ticked, the messages of refused values
// and where the focus is then, and what OK and Cancel leave in the table.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "Ma1535Test.h"
#include "models/ma1535/forms/EcrPrgTec1535OptionsFM.h"
#include "models/ma1535/forms/EcrPrgTec1535TableEditorsFM.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"
#include "support/ModalDriver.h"

namespace {

// Drives the editors in two ways. Where Maintain runs an editor as a modal dialog, a driver is
// handed to WhenModal first, because Maintain returns only once the dialog has closed; each such
// driver therefore has to end with OK or Cancel. Where the table is read while the editor stands
// open, Open shows it without a modal loop. Type sends key events so that the entries' own checks
// run, refusals collect in messages, and Values reads back what reached the table.
class EcrPrgTec1535Editors : public Ma1535Test {
protected:
  EcrPrgTec1535Editors() { RegisterMa1535ProgramForms(); }

  // Shows the editor without a modal loop, so the test keeps running and can read the table
  // between two inputs. The form gets its table and program before it is shown. The caller owns
  // it.
  template <class T>
  std::unique_ptr<T> Open(const char* cls) {
    tEcrPrg& prg = Program(cls);
    auto form = std::make_unique<T>();
    form->CreateMnt(nullptr, prg.OpenTable(), &prg);
    form->show();
    form->FormActivate();
    return form;
  }
  // Focus takes hold only in the active window, so the window is activated and waited for first.
  // Backspace on the selected text clears the entry with a real edit; with an empty text nothing
  // more is typed and the entry stays cleared.
  static void Type(QLineEdit* entry, const QString& text) {
    if (QApplication::activeWindow() != entry->window()) {
      QApplication::setActiveWindow(entry->window());
      EXPECT_TRUE(QTest::qWaitForWindowActive(entry->window()));
    }
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, text);
  }
  // The rows of a table: Field of each row, by its key.
  QStringList Values(const char* cls, const char* key, const char* field) {
    // The walk leaves the table at its end, so a caller that needs a certain row must position it
    // again. Key 1 with field 100 comes back as "1=100".
    TTable& table = Program(cls).OpenTable();
    QStringList values;
    for (table.First(); !table.Eof(); table.Next())
      values << table.FieldByName(QLatin1StringView(key)).AsString() + u'=' +
                    table.FieldByName(QLatin1StringView(field)).AsString();
    return values;
  }
  // With no message recorded the index is -1, for which value() returns an empty string instead of
  // failing.
  QString Last() const { return messages.Texts().value(messages.Texts().size() - 1); }
};

// Each editor's checks: what is typed into which entry, and the message it gets.
struct TCheckCase {
  const char* cls;
  const char* entry;
  const char* typed;
  const char* message;  // nullptr: accepted
};
// Some limits are tried from both sides: a tare of 999 passes and 1000 does not, a preset price of
// 99999999 passes and 99999999.01 does not.
const TCheckCase kChecks[] = {
    {"tEcrPrgTecMa1535TareTable", "edtT3", "1000", "Please enter a positive number between 0 and 999"},
    {"tEcrPrgTecMa1535TareTable", "edtT3", "-5", "Please enter a positive number between 0 and 999"},
    {"tEcrPrgTecMa1535TareTable", "edtT3", "", "Please enter a positive number between 0 and 999"},
    {"tEcrPrgTecMa1535TareTable", "edtT3", "999", nullptr},
    {"tEcrPrgTecMA1535AgeLimit", "edtAge2", "100", "Please enter a positive number between 0 and 99"},
    {"tEcrPrgTecMA1535AgeLimit", "edtAge2", "99", nullptr},
    {"tEcrPrgTecMA1535ChgDiscPreset", "edtPrice2", "99999999.01", "Please enter a number between 0 and 99999999"},
    {"tEcrPrgTecMA1535ChgDiscPreset", "edtPrice", "-1", "Please enter a number between 0 and 99999999"},
    {"tEcrPrgTecMA1535ChgDiscPreset", "edtPrice2", "99999999", nullptr},
    {"tEcrPrgTecMa1535FCXChange", "edtFC1Rate", "1200000", "Rate cannot exceed 999999"},
    {"tEcrPrgTecMa1535FCXChange", "edtFC2Rate", "-3", "Rate cannot be negative"},
    {"tEcrPrgTecMa1535PercentPresetRate", "edtRate", "100", "Please enter a number between 0.00 and 99.99"},
    {"tEcrPrgTecMa1535PercentPresetRate", "edtRate", "-1", "Please enter a number between 0.00 and 99.99"},
    // The second rate is checked too: 150 does not fit the register's four digits.
    {"tEcrPrgTecMa1535PercentPresetRate", "edtRate2", "150", "Please enter a number between 0.00 and 99.99"},
    {"tEcrPrgTecMa1535PercentPresetRate", "edtRate2", "99.99", nullptr},
    {"tEcrPrgTecMA1535EFT", "edtTimer1", "4", "Please enter a positive number between 5 and 60"},
    {"tEcrPrgTecMA1535EFT", "edtTimer1", "61", "Please enter a positive number between 5 and 60"},
    {"tEcrPrgTecMA1535EFT", "edtTimer3", "0", "Please enter a positive number between 1 and 255"},
    {"tEcrPrgTecMA1535EFT", "edtTimer3", "256", "Please enter a positive number between 1 and 255"},
};

TEST_F(EcrPrgTec1535Editors, EachCheckTellsItsMessageAsTheValueIsTypedAndAgainAtOk) {
  for (const TCheckCase& c : kChecks) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.entry + " \"" + c.typed + "\"");
    messages.Clear();
    tEcrPrg& prg = Program(c.cls);
    WhenModal([&](QWidget* w) {
      auto* form = dynamic_cast<TFrmEcrPrgMntCtrl*>(w);
      ASSERT_TRUE(form) << w->metaObject()->className();
      QApplication::setActiveWindow(form);
      ASSERT_TRUE(QTest::qWaitForWindowActive(form));
      // Every other entry holds a value its check takes.
      for (QLineEdit* other : form->findChildren<QLineEdit*>())
        if (other->isVisibleTo(form) || other->parentWidget()) other->setText(QStringLiteral("5"));
      auto* entry = form->findChild<QLineEdit*>(QLatin1StringView(c.entry));
      ASSERT_TRUE(entry);
      Type(entry, QLatin1StringView(c.typed));
      QTest::keyClick(entry, Qt::Key_Tab);
      // A cleared entry is held to its message at OK alone; nothing is claimed for the moment it
      // is left.
      if (c.message && *c.typed) {
        EXPECT_EQ(Last(), QLatin1StringView(c.message)) << "told as the entry is left";
        EXPECT_TRUE(entry->hasFocus() || QApplication::focusWidget() == entry);
      }
      // Dropped so that Last below can only return what the click on OK told.
      messages.Clear();
      form->btnOK()->click();
      if (c.message) {
        EXPECT_EQ(Last(), QLatin1StringView(c.message)) << "told at OK";
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), entry);
        // A refused OK leaves the form open, so Cancel has to end it before Maintain can return.
        form->btnCancel()->click();
      } else {
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
        EXPECT_FALSE(form->isVisible());
      }
    });
    prg.Maintain();
  }
}

// The cancelled run comes first, while the table has no rows, so an empty result shows that Cancel
// wrote nothing. The same typing, confirmed, then has to create the nine rows.
TEST_F(EcrPrgTec1535Editors, AnEmptyTareTableConfirmedHoldsItsNineRowsAndCancelWritesNothing) {
  const auto run = [&](bool ok) {
    WhenModal([&](QWidget* w) {
      auto* form = dynamic_cast<TFrmEcrPrgTec1535TareTable*>(w);
      ASSERT_TRUE(form);
      for (int n = 1; n <= 9; ++n) Type(form->findChild<QLineEdit*>(QStringLiteral("edtT%1").arg(n)), QString::number(n * 100));
      (ok ? form->btnOK() : form->btnCancel())->click();
    });
    Program("tEcrPrgTecMa1535TareTable").Maintain();
  };
  run(false);
  EXPECT_TRUE(Values("tEcrPrgTecMa1535TareTable", "Tare Table No", "Tare Wt").isEmpty());
  run(true);
  EXPECT_EQ(Values("tEcrPrgTecMa1535TareTable", "Tare Table No", "Tare Wt"),
            QStringList({"1=100", "2=200", "3=300", "4=400", "5=500", "6=600", "7=700", "8=800", "9=900"}));
}

// RateDecPt holds the number of decimals typed, apart from the rate: "7.50" is stored as 7.5 with
// 2, "7" with 0 and "1.2345" with 4. The trailing zero survives only in that count.
TEST_F(EcrPrgTec1535Editors, ARateKeepsTheDecimalsItIsTypedWith) {
  WhenModal([&](QWidget* w) {
    auto* form = dynamic_cast<TFrmEcrPrgTec1535FCXChange*>(w);
    ASSERT_TRUE(form);
    Type(form->findChild<QLineEdit*>("edtFC1Rate"), "7.50");
    Type(form->findChild<QLineEdit*>("edtFC2Rate"), "7");
    Type(form->findChild<QLineEdit*>("edtFC3Rate"), "1.2345");
    Type(form->findChild<QLineEdit*>("edtFC4Rate"), "15");
    Type(form->findChild<QLineEdit*>("edtFC1Caption"), "EURO");
    form->findChild<QComboBox*>("cboAmtDec1")->setCurrentIndex(2);
    form->btnOK()->click();
    // Cancelled after an unexpected refusal, so the test fails with the messages instead of
    // hanging in Maintain.
    if (form->isVisible()) {
      ADD_FAILURE() << "refused: " << messages.Texts().join('\n').toStdString();
      form->btnCancel()->click();
    }
  });
  Program("tEcrPrgTecMa1535FCXChange").Maintain();
  EXPECT_EQ(Values("tEcrPrgTecMa1535FCXChange", "Rate Number", "RateDecPt"), QStringList({"1=2", "2=0", "3=4", "4=0"}));
  EXPECT_EQ(Values("tEcrPrgTecMa1535FCXChange", "Rate Number", "Rate").first(), "1=7.5");
  EXPECT_EQ(Values("tEcrPrgTecMa1535FCXChange", "Rate Number", "AmtDecPt").first(), "1=2");
  EXPECT_EQ(Values("tEcrPrgTecMa1535FCXChange", "Rate Number", "Caption").first(), "1=EURO");
}

// A tab shows five records. With tabs counted from 0 and entries from 1, entry p on tab t is
// record 5 * t + p: entry 5 on tab 5 is record 30, entry 4 there is record 29, and entry 4 on tab
// 0 is record 4.
TEST_F(EcrPrgTec1535Editors, ABarCodeChoiceIsStoredAtOnceAndShowingATabStoresNothing) {
  tEcrPrg& prg = Program("tEcrPrgTecMa1535InStoreBarCode");
  TTable& table = prg.OpenTable();
  // n % 3 gives records 4, 29 and 30 the values 1, 2 and 0, so the three looked at below differ.
  for (int n = 1; n <= 30; ++n) {
    table.Append();
    table.FieldByName("Record Number").SetAsInteger(n);
    for (const char* f : {"Flag Code", "Fld1Digit", "Fld2Data", "PriceChkDigit", "FC Conv"})
      table.FieldByName(QLatin1StringView(f)).SetAsInteger(n % 3);
    table.Post();
  }
  auto form = Open<TFrmEcrPrgTec1535BarCode>("tEcrPrgTecMa1535InStoreBarCode");
  EXPECT_EQ(form->Group(1)->title(), " Data 1 ");
  form->TabControl1()->setCurrentIndex(5);
  EXPECT_EQ(form->Group(5)->title(), " Data 30 ");
  EXPECT_EQ(form->edtFlag(5)->text(), "0");
  QComboBox* data = form->cboData(5);
  data->setFocus();
  QTest::keyClick(data, Qt::Key_End);  // "Weight"
  EXPECT_EQ(data->currentText(), "Weight");
  // The list position is the stored value: "Weight" is at 3, where the record held 0. Index 29 is
  // record 30.
  EXPECT_EQ(Values("tEcrPrgTecMa1535InStoreBarCode", "Record Number", "Fld2Data").at(29), "30=3") << "before OK";
  Type(form->edtFlag(4), "");
  EXPECT_EQ(Values("tEcrPrgTecMa1535InStoreBarCode", "Record Number", "Flag Code").at(28), "29=2")
      << "a cleared entry stores nothing";
  Type(form->edtFlag(4), "123");
  EXPECT_EQ(Values("tEcrPrgTecMa1535InStoreBarCode", "Record Number", "Flag Code").at(28), "29=123");
  // Loads record 4 into the entry that just held 123 for record 29. If loading counted as typing,
  // one record's value could be written to another.
  form->TabControl1()->setCurrentIndex(0);
  EXPECT_EQ(form->edtFlag(4)->text(), "1") << "code 4 shown again";
  QStringList flags = Values("tEcrPrgTecMa1535InStoreBarCode", "Record Number", "Flag Code");
  EXPECT_EQ(flags.at(3), "4=1");
  form->btnCancel()->click();
}

TEST_F(EcrPrgTec1535Editors, TheOptionBoxesStoreTheirSwitchesAndTheMediaKeyItsLimits) {
  tEcrPrg& options = Program("tEcrPrgTecMA1535SysOpt");
  TTable& table = options.OpenTable();
  table.Append();
  table.FieldByName("System Number").SetAsInteger(1);
  table.Post();
  auto form = Open<TFrmEcrPrgTec1535SysOptDM>("tEcrPrgTecMA1535SysOpt");
  EXPECT_EQ(form->PageControl1()->currentIndex(), 0);
  EXPECT_EQ(form->PageControl1()->tabText(1), " Address 5 - 8 ");
  auto* tone = form->findChild<QCheckBox*>("chkKeyInTone");
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->text(), "Key-in tone is OFF");
  form->PageControl1()->setCurrentIndex(1);
  // Aimed at the tick box at the left edge, half way down, because a click in the space right of
  // the caption would not toggle it.
  QTest::mouseClick(tone, Qt::LeftButton, {}, QPoint(4, tone->height() / 2));
  form->btnOK()->click();
  table.First();
  EXPECT_TRUE(table.FieldByName("KeyInTone").AsBoolean());
  EXPECT_FALSE(table.FieldByName("PriceShift").AsBoolean());
  EXPECT_EQ(TFrmEcrPrgTec1535SysOptDM::Switches().size(), 68);

  tEcrPrg& keys = Program("tEcrPrgTecMa1535MediaTenderKey");
  TTable& media = keys.OpenTable();
  media.Append();
  media.FieldByName("Media Number").SetAsInteger(1);
  // The stored digit is the position in the list: Halo 3 shows the choice up to 999, Lalo 2 the
  // one from 10, and Halo 0 is "No Limit", which the Home key picks below.
  media.FieldByName("Halo").SetAsInteger(3);
  media.FieldByName("Lalo").SetAsInteger(2);
  media.Post();
  auto key = Open<TFrmEcrPrg1535MediaKeyFM>("tEcrPrgTecMa1535MediaTenderKey");
  auto* halo = key->findChild<QComboBox*>("cboHalo");
  EXPECT_EQ(halo->currentText(), "0 - 999");
  EXPECT_EQ(key->findChild<QComboBox*>("cboLalo")->currentText(), "10 - 9999999");
  halo->setFocus();
  QTest::keyClick(halo, Qt::Key_Home);  // "No Limit"
  key->btnOK()->click();
  media.First();
  EXPECT_EQ(media.FieldByName("Halo").AsInteger(), 0);
}

}  // namespace
