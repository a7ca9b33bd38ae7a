// Each table an editor of the Ma1535 edits, received from the simulated
// register, edited as a person does and sent back: the register holds the
// records the edit makes, and a second receive and send gives them back to
// the byte.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Ma1535LineTest.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"
#include "support/ModalDriver.h"
#include "tools/tecsim/TecSimMa1535Programs.h"

namespace {

// Returns the named line edit emptied and focused, so that the keys the caller sends next make up
// its whole text.
QLineEdit* Entry(QWidget* form, const QString& name) {
  auto* entry = form->findChild<QLineEdit*>(name);
  EXPECT_TRUE(entry) << name.toStdString();
  entry->setFocus();
  // Selecting everything lets a single Backspace clear the entry. Without it only one character
  // would go, and the typed digits would join the received ones.
  entry->selectAll();
  QTest::keyClick(entry, Qt::Key_Backspace);
  return entry;
}

// Ends the modal form the way its kind allows, so that Maintain can return. A form that is still
// visible after OK has refused its values; that is recorded as a failure and the form is
// cancelled, or the test would hang in it.
void Ok(QWidget* w) {
  auto* ctrl = dynamic_cast<TFrmEcrPrgMntCtrl*>(w);
  if (!ctrl) return (void)w->close();
  ctrl->btnOK()->click();
  if (!ctrl->isVisible()) return;
  ADD_FAILURE() << "OK refused the table as received";
  ctrl->btnCancel()->click();
}

struct TEditCase {
  const char* cls;
  uint8_t code;
  std::function<void(QWidget*)> edit;  // ends with OK
  std::vector<QByteArray> expected;   // empty: as received
};

// Each string makes one record, two hex digits to a byte: "0010" becomes the bytes 00 and 10.
std::vector<QByteArray> Hexes(std::initializer_list<const char*> hexes) {
  std::vector<QByteArray> records;
  for (const char* h : hexes) records.push_back(QByteArray::fromHex(h));
  return records;
}

const std::vector<TEditCase>& EditCases() {
  static const std::vector<TEditCase> cases = {
      {"tEcrPrgTecMa1535TareTable", 'V',
       [](QWidget* w) {
         // Entry n gets n times ten, and the record carries the digits as typed: edtT3 takes 30
         // and the third record is 00 30.
         for (int n = 1; n <= 9; ++n) QTest::keyClicks(Entry(w, QStringLiteral("edtT%1").arg(n)), QString::number(n * 10));
         Ok(w);
       },
       Hexes({"0010", "0020", "0030", "0040", "0050", "0060", "0070", "0080", "0090"})},
      {"tEcrPrgTecMA1535AgeLimit", 'U',
       [](QWidget* w) {
         // Only the last two ages are typed, so 18 and 21 in the expected records show that the
         // others pass through unchanged.
         QTest::keyClicks(Entry(w, "edtAge3"), "65");
         QTest::keyClicks(Entry(w, "edtAge4"), "99");
         Ok(w);
       },
       Hexes({"18", "21", "65", "99"})},
      {"tEcrPrgTecMa1535PercentPresetRate", '6',
       [](QWidget* w) {
         // The typed 7.25 appears as the digits 0725 at the head of the second record.
         QTest::keyClicks(Entry(w, "edtRate2"), "7.25");
         Ok(w);
       },
       Hexes({"125041", "072510"})},
      {"tEcrPrgTecMA1535ChgDiscPreset", '8', Ok, {}},
      {"tEcrPrgTecMA1535CouponStatus", 'S', Ok, {}},
      {"tEcrPrgTecMa1535InStoreBarCode", 'B', Ok, {}},
      {"tEcrPrgTecMA1535RptOpt", 0x11, Ok, {}},
      {"tEcrPrgTecMA1535SysOpt", 0x18,
       [](QWidget* w) {
         w->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
         auto* tone = w->findChild<QCheckBox*>("chkKeyInTone");
         ASSERT_TRUE(tone && tone->isChecked());
         // A check box reacts only over its indicator and text, so the click goes near the left
         // edge; the middle of a wide box could miss both.
         QTest::mouseClick(tone, Qt::LeftButton, {}, QPoint(4, tone->height() / 2));
         Ok(w);
       },
       Hexes({"12", "34", "56", "25", "50", "43", "01", "23", "45", "67", "15", "17"})},
      {"tEcrPrgTecMa1535PLU", TecSimMa1535::kPluCode, Ok, {}},
  };
  return cases;
}

class EcrPrgTec1535RoundTrip : public Ma1535LineTest {
protected:
  EcrPrgTec1535RoundTrip() { RegisterMa1535ProgramForms(); }
};

TEST_F(EcrPrgTec1535RoundTrip, EachEditedTableGoesToTheRegisterAndComesBackToTheByte) {
  for (const TEditCase& c : EditCases()) {
    SCOPED_TRACE(c.cls);
    tEcrPrg& prg = Program(c.cls);
    // Kept from before the edit, because sending overwrites the register's records and the cases
    // without expected ones compare with these.
    const std::vector<QByteArray> received = sim.Program(c.code);
    ASSERT_EQ(Run([&] { dm->GetPrg(prg); }), MpmSuccessfull) << MemoText().toStdString();
    // The edit is armed before Maintain, since it has to run while the form is open.
    WhenModal(c.edit);
    prg.Maintain();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
    ASSERT_EQ(Run([&] { dm->SendPrg(prg); }), MpmSuccessfull) << MemoText().toStdString();
    const std::vector<QByteArray> sent = sim.Program(c.code);
    EXPECT_EQ(sent, c.expected.empty() ? received : c.expected);
    // No edit comes between this receive and the send after it, so a difference can only come from
    // reading or writing the records.
    ASSERT_EQ(Run([&] { dm->GetPrg(prg); }), MpmSuccessfull) << MemoText().toStdString();
    ASSERT_EQ(Run([&] { dm->SendPrg(prg); }), MpmSuccessfull) << MemoText().toStdString();
    EXPECT_EQ(sim.Program(c.code), sent) << "back to the byte";
  }
}

}  // namespace
