// The 1350's price change editor: picking a PLU by code or name, the list's
// checks, and the prices OK writes into the PLU table going out with the
// next price change list.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "Tec1350FormsTest.h"
#include "models/tec1350/forms/EcrPrgTec1350PLUPriceFM.h"

namespace {

using TPrice = TfrmEcrPrgTec1350PLUPrice;

// Picks an entry by its exact text, as a user would from the list. The assertion returns from this
// helper only, so after a failed search the calling test goes on with the old choice.
void Choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
}

// The values 0 to 3 are passed as the index of the navigator's buttons, so their order must stay
// that of the buttons.
enum TNavStep1350 { kNavFirst1350, kNavPrior1350, kNavNext1350, kNavLast1350 };

}  // namespace

TEST_F(Tec1350Forms, APriceChangedInItsEditorGoesOutWithTheNextPriceChangeList) {
  Receive("PLU");
  // What the receive marked as changed goes out first; the list it was built into stays.
  SendAll("PLU Price Change");
  Edit<TPrice>("tEcrPrgTec1350PLUPrice", [&](TPrice& form) {
    EXPECT_EQ(form.edtCode()->count(), 26) << "the blank entry and the 25 PLUs";
    EXPECT_EQ(form.lblRecordNum()->text(), "25");
    form.btnDeleteAll()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "0");
    // Entry 0 is the blank one, so entry 12 is the twelfth PLU. Choosing by name must bring up its
    // code and put its current price in both price boxes.
    Choose(form.edtName(), form.edtName()->itemText(12));
    EXPECT_EQ(form.edtCode()->currentText(), "12");
    EXPECT_EQ(form.edtOldPrice()->text(), "$12.12");
    EXPECT_EQ(form.edtNewPrice()->text(), "$12.12");
    TypeInto(form.edtNewPrice(), "15.5");
    form.btnAdd()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "1");
    // The same code a second time is refused with a message, and the later count of 1 shows that
    // no row was added.
    form.btnAdd()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"PLU Code already in list."});
    Choose(form.edtCode(), "3");
    // One cent over the limit would do as well; the row is refused and the count stays at 1.
    TypeInto(form.edtNewPrice(), "10000");
    form.btnAdd()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Price must be between $0.00 and $9999.99."});
    EXPECT_EQ(form.lblRecordNum()->text(), "1");
    // Code 0 is accepted into the list, as the count of 2 shows, and is reported only when OK
    // looks for its PLU. The valid row is still written.
    Choose(form.edtCode(), "0");
    TypeInto(form.edtNewPrice(), "1");
    form.btnAdd()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "2");
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Invalid PLU Code - 0"});
  });
  // Rows are counted from 0, so index 11 is PLU 12.
  EXPECT_EQ(Rows("tEcrPrgTec1350PLU", {"Code", "Price"}).value(11), "12|15.5");
  const QByteArray sent = Send("PLU Price Change");
  // The code and the price in cents go out as decimal digits, two to a byte: PLU 12 is 00 12 and
  // $15.50 is 00 15 50. Comparing hex text makes a failure readable.
  EXPECT_EQ(sent.toHex(' '), QByteArray::fromHex("0012" "001550").toHex(' ')) << "only the PLU changed";
}

TEST_F(Tec1350Forms, UpdatingToACodeAlreadyListedLeavesBothRows) {
  Receive("PLU");
  Edit<TPrice>("tEcrPrgTec1350PLUPrice", [&](TPrice& form) {
    for (const char* code : {"4", "5"}) {
      Choose(form.edtCode(), code);
      TypeInto(form.edtNewPrice(), "2");
      form.btnAdd()->click();
    }
    // Row 1 is the second row, code 5; clicking it loads it into the editor and makes it the row
    // that Update would change. Giving it code 4 would then double the first row.
    form.grdPLUPriceCellClick(1);
    EXPECT_EQ(form.edtCode()->currentText(), "5");
    Choose(form.edtCode(), "4");
    form.btnUpdate()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"PLU Code already in list."});
    form.btnDeleteAll()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "0");
    form.btnDelete()->click();
    EXPECT_TRUE(TakeTexts().isEmpty()) << "nothing to delete";
    form.btnCancel()->click();
  });
  EXPECT_TRUE(Rows("tEcrPrgTec1350PLUPrice", {"Code"}).isEmpty());
}

TEST_F(Tec1350Forms, TheNavigatorChoosesTheRowThatDeleteAndUpdateChange) {
  Receive("PLU");
  Edit<TPrice>("tEcrPrgTec1350PLUPrice", [&](TPrice& form) {
    // Starts from an empty list, so that the row numbers below are those of the three codes added
    // here.
    form.btnDeleteAll()->click();
    for (const char* code : {"4", "5", "6"}) {
      Choose(form.edtCode(), code);
      TypeInto(form.edtNewPrice(), "2");
      form.btnAdd()->click();
    }
    form.navPLUPrice(kNavFirst1350)->click();
    EXPECT_EQ(form.grdPLUPrice()->currentIndex().row(), 0) << "the grid shows the row reached";
    // Deletes code 4, leaving 5 and 6. The editor must follow to the row that moved up, or the
    // next Update would work on values of a row that is gone.
    form.btnDelete()->click();
    EXPECT_EQ(form.edtCode()->currentText(), "5") << "the row after the one deleted";
    form.navPLUPrice(kNavLast1350)->click();
    EXPECT_EQ(form.grdPLUPrice()->currentIndex().row(), 1);
    // The last row, code 6, becomes 7 at $3.00, so the list now holds 5 and 7.
    Choose(form.edtCode(), "7");
    TypeInto(form.edtNewPrice(), "3");
    form.btnUpdate()->click();
    form.navPLUPrice(kNavPrior1350)->click();
    // An update that keeps the row's own code must not count as a duplicate; only another row with
    // that code may refuse it.
    Choose(form.edtCode(), "5");
    TypeInto(form.edtNewPrice(), "8");
    form.btnUpdate()->click();
    EXPECT_TRUE(TakeTexts().isEmpty()) << "the first row took its own code";
    // Moves on to code 7 and deletes it, so that only code 5 at $8.00 is left when OK writes the
    // prices.
    form.navPLUPrice(kNavNext1350)->click();
    form.btnDelete()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "1");
    form.btnOK()->click();
  });
  EXPECT_EQ(Rows("tEcrPrgTec1350PLUPrice", {"Code", "Price"}), QStringList{"5|8"});
  const QStringList plus = Rows("tEcrPrgTec1350PLU", {"Code", "Price"});
  EXPECT_EQ(plus.value(4), "5|8");
  EXPECT_EQ(plus.value(6), "7|7.07") << "a row deleted from the list writes no price";
}
