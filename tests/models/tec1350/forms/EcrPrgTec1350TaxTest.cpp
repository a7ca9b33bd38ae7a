// The 1350's tax table editor: three taxes edited one at a time as grids of
// break amounts, their checks, and the packing of all breaks into the one
// pool the register keeps, which goes to it and comes back.

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QTableWidget>

#include "Tec1350FormsTest.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/tec1350/forms/EcrPrgTec1350TaxFM.h"

namespace {

using TTax = TfrmEcrPrgTec1350Tax;

// Clicks the button instead of setting it checked, so the form reacts as it does to a user.
void ChooseType(TTax& form, int type) {
  form.rgpTaxType()->button(type)->click();
}
// The Tab matters: the new row count takes effect as the box is left, and the grid must have its
// rows before breaks are typed into them.
void SetRows(TKorvaneEdit* box, int rows) {
  TypeInto(box, QString::number(rows));
  PressTab();
}
// Breaks in cents, typed over the cells' "$00.00".
void TypeBreaks(QTableWidget* grid, const std::vector<int>& cents) {
  // Pads the cents to four digits, so 5 is typed as "0005" and reads as $00.05. Column 1 holds the
  // breaks; column 0 has the label of the tax levied. Values must stay below 10000 to fit the
  // cell.
  for (size_t r = 0; r < cents.size(); ++r)
    TypeIntoCell(grid, static_cast<int>(r), 1, QStringLiteral("%1").arg(cents[r], 4, 10, QLatin1Char('0')));
}

}  // namespace

TEST(Tec1350TaxTexts, AmountsAndLeviedLabels) {
  EXPECT_EQ(TTax::AmountText(0), "$00.00");
  EXPECT_EQ(TTax::AmountText(1.5), "$01.50");
  EXPECT_EQ(TTax::AmountText(12.35), "$12.35");
  // Blanks in the cell count as zeros, so this reads as 01.05 and not as 1.5. Letters give no
  // amount at all.
  EXPECT_EQ(TTax::ReadAmount("$ 1. 5"), 1.05);
  EXPECT_FALSE(TTax::ReadAmount("$ab.cd"));
  EXPECT_EQ(TTax::LeviedText(9), "$0.09");
  EXPECT_EQ(TTax::LeviedText(25), "$0.25");
}

TEST_F(Tec1350Forms, TheThreeTaxesArePackedIntoThePoolInTheirOrder) {
  Edit<TTax>("tEcrPrgTec1350Tax", [&](TTax& form) {
    EXPECT_EQ(form.cbxTaxTable()->currentText(), "Table 1");
    ChooseType(form, TTax::FullBreaks);
    EXPECT_FALSE(form.edtPercentRate()->isVisibleTo(&form));
    EXPECT_TRUE(form.grdTableB()->isVisibleTo(&form));
    SetRows(form.edtNumARows(), 3);
    SetRows(form.edtNumBRows(), 2);
    // The label is the row's number in cents, counted from 0, and table B goes on where A stops:
    // after three A rows its first row levies $0.03.
    EXPECT_EQ(form.grdTableA()->item(2, 0)->text(), "$0.02");
    EXPECT_EQ(form.grdTableB()->item(0, 0)->text(), "$0.03");
    TypeBreaks(form.grdTableA(), {10, 25, 40});
    TypeBreaks(form.grdTableB(), {50, 60});
    form.cbxTaxTable()->setCurrentIndex(1);
    // The second tax has a rate and no breaks, so it takes no place in the pool and the third
    // tax's breaks follow directly on the first's.
    ChooseType(form, TTax::RateOnly);
    EXPECT_FALSE(form.grdTableA()->isVisibleTo(&form));
    TypeInto(form.edtPercentRate(), "5");
    PressTab();
    form.cbxTaxTable()->setCurrentIndex(2);
    ChooseType(form, TTax::ABreaks);
    EXPECT_TRUE(form.edtPercentRate()->isVisibleTo(&form));
    EXPECT_FALSE(form.grdTableB()->isVisibleTo(&form));
    SetRows(form.edtNumARows(), 4);
    TypeBreaks(form.grdTableA(), {5, 15, 30, 45});
    TypeInto(form.edtPercentRate(), "7.25");
    PressTab();
    form.btnOK()->click();
    EXPECT_TRUE(TakeTexts().isEmpty());
  });
  WithTable("tEcrPrgTec1350Tax", [](TTable& table) {
    table.First();
    // Places in the pool are stored as 30 plus twice the break's number: the first tax's third A
    // break is at 36, and the third tax's breaks, numbers 6 to 9, run from 42 to 48. The increase
    // of 2 is the number of B rows, and the cycle of 0.20 is the span from the last A break, 0.40,
    // to the last B break, 0.60.
    const std::pair<const char*, double> fields[] = {
        {"Tax 1A End", 36},   {"Tax 1B Increase", 2}, {"Tax 1B Cycle", 0.20}, {"Tax 1 % Rate", 0},
        {"Tax 2A Start", 0},  {"Tax 2A End", 0},      {"Tax 2 % Rate", 5},    {"Tax 3A Start", 42},
        {"Tax 3A End", 48},   {"Tax 3 % Rate", 7.25}, {"Tax 3B Increase", 0}};
    for (const auto& [field, value] : fields) EXPECT_NEAR(table.FieldByName(field).AsFloat(), value, 1e-9) << field;
    EXPECT_TRUE(table.FieldByName("Tax 1A").AsBoolean());
    EXPECT_FALSE(table.FieldByName("Tax 2A").AsBoolean());
    EXPECT_TRUE(table.FieldByName("Tax 3A").AsBoolean());
    // The first tax's A and B breaks come first, then the third tax's; the 55 places left over
    // must all hold the filler value 655.35.
    const double pool[] = {0.10, 0.25, 0.40, 0.50, 0.60, 0.05, 0.15, 0.30, 0.45};
    for (int k = 1; k <= 64; ++k)
      EXPECT_NEAR(table.FieldByName(QStringLiteral("Data%1").arg(k)).AsFloat(), k <= 9 ? pool[k - 1] : 655.35, 1e-9) << k;
  });
  // The packed table goes to the register, comes back and reads as it was edited.
  const QByteArray sent = Send("Tax Table");
  ComesBackUnchanged("Tax Table", sent);
  Edit<TTax>("tEcrPrgTec1350Tax", [&](TTax& form) {
    // The type of tax is not typed in again: it has to be worked out from the stored fields, as do
    // the row counts and the split between A and B.
    EXPECT_EQ(form.rgpTaxType()->checkedId(), TTax::FullBreaks);
    EXPECT_EQ(form.grdTableB()->item(1, 1)->text(), "$00.60");
    form.cbxTaxTable()->setCurrentIndex(2);
    EXPECT_EQ(form.rgpTaxType()->checkedId(), TTax::ABreaks);
    EXPECT_EQ(form.edtNumARows()->text(), "4");
    EXPECT_EQ(form.grdTableA()->item(3, 1)->text(), "$00.45");
    form.btnCancel()->click();
  });
}

TEST_F(Tec1350Forms, ABTableStartingBelowItsABreaksCannotBeLeftOrStored) {
  Edit<TTax>("tEcrPrgTec1350Tax", [&](TTax& form) {
    ChooseType(form, TTax::FullBreaks);
    SetRows(form.edtNumARows(), 2);
    SetRows(form.edtNumBRows(), 1);
    TypeBreaks(form.grdTableA(), {10, 50});
    // 49 cents is one below the last A break of 50, the smallest step that breaks the rule.
    TypeBreaks(form.grdTableB(), {49});
    const QString junction =
        "The first value in Table B Break must be greater than or equal to the last value in Table A Break.";
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{junction});
    EXPECT_TRUE(form.isVisible());
    // Changing to another table runs the same check as OK, and a failure must put the box back on
    // the first table.
    form.cbxTaxTable()->setCurrentIndex(1);
    EXPECT_EQ(TakeTexts(), QStringList{junction});
    EXPECT_EQ(form.cbxTaxTable()->currentIndex(), 0) << "the switch is refused";
    // A first B break equal to the last A break is allowed. The fault then moves into table A,
    // where 5 follows 10, and OK must report that one instead.
    TypeBreaks(form.grdTableB(), {50});
    TypeBreaks(form.grdTableA(), {10, 5});
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Table A Break entries must be in increasing order"});
    EXPECT_TRUE(form.edtNumARows()->hasFocus());
    TypeBreaks(form.grdTableA(), {10, 10});
    form.btnOK()->click();
    EXPECT_TRUE(TakeTexts().isEmpty()) << "equal breaks pass";
  });
}

TEST_F(Tec1350Forms, RowsOverTheThreeTaxesMustStayBelowSixtyFive) {
  Edit<TTax>("tEcrPrgTec1350Tax", [&](TTax& form) {
    for (int t = 0; t < 3; ++t) {
      form.cbxTaxTable()->setCurrentIndex(t);
      ChooseType(form, TTax::ABreaks);
      // 22, 22 and 21 rows make 65, one more than the pool's 64 places. No single table is too
      // long by itself, so only the sum can be refused.
      SetRows(form.edtNumARows(), t < 2 ? 22 : 21);
      std::vector<int> cents;
      // The breaks rise by a cent from 0, which keeps the order check quiet and leaves the row
      // total as the only fault.
      for (int i = 0; i < (t < 2 ? 22 : 21); ++i) cents.push_back(i);
      TypeBreaks(form.grdTableA(), cents);
    }
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"The total number of Rows (A & B) for all three tax tables must be below 65.  "
                                       "Please Re-Number the Rows."});
    EXPECT_TRUE(form.isVisible());
    // The third table is still the one shown, so cutting it to 20 rows brings the total to 64,
    // which fills the pool exactly and passes.
    SetRows(form.edtNumARows(), 20);
    form.btnOK()->click();
    EXPECT_TRUE(TakeTexts().isEmpty());
  });
}

TEST_F(Tec1350Forms, TheLeviedLabelsOfTheBGridFollowTheARows) {
  Edit<TTax>("tEcrPrgTec1350Tax", [&](TTax& form) {
    ChooseType(form, TTax::FullBreaks);
    SetRows(form.edtNumARows(), 12);
    SetRows(form.edtNumBRows(), 2);
    // Twelve A rows levy 0 to 11 cents, so the B grid has to start at 12; two figures also show
    // that the label is not limited to a single digit.
    EXPECT_EQ(form.grdTableA()->item(11, 0)->text(), "$0.11");
    EXPECT_EQ(form.grdTableB()->item(0, 0)->text(), "$0.12");
    // The levied labels are derived from the row, so their cells cannot be selected.
    EXPECT_FALSE(form.grdTableA()->item(0, 0)->flags() & Qt::ItemIsSelectable);
    form.btnCancel()->click();
  });
}
