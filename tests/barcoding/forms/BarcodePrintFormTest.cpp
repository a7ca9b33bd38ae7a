/*
 * Drives the barcode window as a user would, with typed text, clicks and key presses, and checks
 * the grid, the rows behind it and what printing passes on. Open writes a list file, builds the
 * window over it and installs a label dialog that only records its arguments. Grid positions and
 * row numbers differ: the grid is kept sorted by printed code, while a row's number stays what it
 * was at loading.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "BarcodingTestSupport.h"
#include "barcoding/forms/BarcodePrintFm.h"
#include "support/Typing.h"

namespace {

// The main window over a list, with a label dialog that notes what it was handed.
class BarcodePrintFormTest : public BarcodingTest {
protected:
  void Open(const QStringList& lines) {
    form = std::make_unique<TBarcodePrintForm>(dir.path(), WriteList(lines), dir.file("Barcoding.ini"));
    form->SetLabelDialog([this](QWidget*, const TBarcodePrint&, const std::vector<TCodeRow>& labels, int skip,
                                const QString& settings) {
      // Cleared on each call, so the fields describe the latest print only.
      handed.clear();
      for (const TCodeRow& row : labels) handed << row.StrPLUCode;
      handedSkip = skip;
      handedSettings = settings;
      return true;
    });
    form->show();
  }
  TBarcodePrint& Codes() { return form->Codes(); }
  // The row is a grid position, which changes when the grid sorts, and the cell must already have
  // an item. The tests read column 0 as the code, 4 as the count and 5 as the check digit state.
  QString Cell(int row, int column) const { return form->wwDBGrid1()->item(row, column)->text(); }

  std::unique_ptr<TBarcodePrintForm> form;
  QStringList handed;
  int handedSkip = -1;
  QString handedSettings;
};

}  // namespace

TEST_F(BarcodePrintFormTest, NumericEditsTakeDigitsAndThePathEditTakesAnyText) {
  Open({"12345,Bread,2.50", "4006381333931,Milk,1"});
  TypeInto(form->edtMakeAllSel(), "4x");
  // A letter typed into a numeric edit ends up as 0 in its place: 4x gives 40 and a2 gives 02.
  EXPECT_EQ(form->edtMakeAllSel()->text(), "40");
  TypeInto(form->edtSkipLabel(), "a2");
  EXPECT_EQ(form->edtSkipLabel()->text(), "02");
  TypeInto(form->edtPreset(), "/tmp/Labels.ini");
  EXPECT_EQ(form->edtPreset()->text(), "/tmp/Labels.ini");
  // No row is selected here, and the count goes to both rows.
  form->btnMake1()->click();
  EXPECT_EQ(Cell(0, 4), "40");
  EXPECT_EQ(Cell(1, 4), "40");
  EXPECT_EQ(form->lblVersion()->text().left(33), "Korvane Barcoding Module Version ");
}

TEST_F(BarcodePrintFormTest, RowsChosenInTheGridGetTheirCountsTypesAndCheckDigits) {
  Open({"12345,UpcE,1", "400638133393,Ean,1,1", "1234,Code,1"});
  // Sorted by the printed code: 0012345, 0400638133393, 1234.
  EXPECT_EQ(Cell(0, 0), "0012345");
  ClickCell(form->wwDBGrid1(), 0, 1);
  // The shift click extends the selection from grid row 0 to grid row 1.
  QTest::mouseClick(form->wwDBGrid1()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    form->wwDBGrid1()->visualRect(form->wwDBGrid1()->model()->index(1, 1)).center());
  EXPECT_EQ(form->SelectedNumbers(), (QList<double>{1, 2}));
  form->btnAddDigit()->click();
  EXPECT_EQ(Cell(0, 0), "0123457");
  EXPECT_EQ(Cell(0, 5), "Yes");
  // The grid sorts again: 0123457, 1234, 4006381333931.
  EXPECT_EQ(Cell(2, 0), "4006381333931");
  EXPECT_EQ(Cell(1, 0), "1234");

  // Grid row 1 now holds 1234, which was loaded third, so the edit must arrive at row number 3.
  TypeIntoCell(form->wwDBGrid1(), 1, 4, "3");
  QApplication::processEvents();
  EXPECT_EQ(Codes().Row(3).Count, 3);

  // The Type cell of the Code 39 row: six steps down is MSI Plessey.
  QComboBox* types = form->cbTypes(1);
  ASSERT_NE(types, nullptr);
  ActivateWindowOf(types);
  types->setFocus();
  for (int i = 0; i < 6; ++i) QTest::keyClick(types, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(Codes().Row(3).Type, btMsi);

  form->wwDBGrid1()->clearSelection();
  form->btnRemoveDigit()->click();
  EXPECT_EQ(messages.Texts().last(), "No items selected.  You must select items before \r\nremoving check digits.");
  // The button toggles: with nothing selected it selects all three rows, and the next click clears
  // them.
  form->wwDBGrid1IButton()->click();
  EXPECT_EQ(form->SelectedNumbers().size(), 3);
  form->wwDBGrid1IButton()->click();
  EXPECT_TRUE(form->SelectedNumbers().isEmpty());
}

TEST_F(BarcodePrintFormTest, PrintHandsTheLabelsOverAndADuplicateKeepsTheWindowAndItsRows) {
  Open({"4006381333931,Milk,1", "96385074,Eight,1", "4006381333931,Again,1"});
  TypeInto(form->edtMakeAllSel(), "1");
  form->btnMake1()->click();
  form->btnPrint()->click();
  EXPECT_EQ(messages.Texts(), QStringList{"You Have Duplicate Codes In Your File."});
  EXPECT_TRUE(handed.isEmpty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->wwDBGrid1()->rowCount(), 3);

  // Without the second row of that code the labels go to the dialog.
  ClickCell(form->wwDBGrid1(), 1, 1);
  // Both rows of the duplicate sort ahead of 96385074, so grid row 1 is the second of them.
  TypeIntoCell(form->wwDBGrid1(), 1, 4, "0");
  QApplication::processEvents();
  TypeInto(form->edtSkipLabel(), "2");
  TypeInto(form->edtPreset(), dir.file("Shelf.ini"));
  form->btnPrint()->click();
  // Two skipped places and one counted label give the first code three times.
  EXPECT_EQ(handed, (QStringList{"4006381333931", "4006381333931", "4006381333931", "96385074"}));
  EXPECT_EQ(handedSkip, 2);
  EXPECT_EQ(handedSettings, dir.file("Shelf.ini"));
  EXPECT_EQ(form->edtSkipLabel()->text(), "0");
  EXPECT_EQ(Cell(0, 4), "0");
  // The print stored the program's settings.
  EXPECT_EQ(TProgramSettings::Read(dir.file("Barcoding.ini")).Preset, dir.file("Shelf.ini"));
}
