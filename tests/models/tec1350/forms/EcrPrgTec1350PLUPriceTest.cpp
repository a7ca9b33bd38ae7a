// The 1350's price change editor: picking a PLU by code or name, the list's
// checks, and the prices OK writes into the PLU table going out with the
// next price change list.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Tec1350FormsTest.h"
#include "models/tec1350/forms/EcrPrgTec1350PLUPriceFM.h"

namespace {

using TPrice = TfrmEcrPrgTec1350PLUPrice;

void Choose(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  list->setCurrentIndex(index);
}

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
    Choose(form.edtName(), form.edtName()->itemText(12));
    EXPECT_EQ(form.edtCode()->currentText(), "12");
    EXPECT_EQ(form.edtOldPrice()->text(), "$12.12");
    EXPECT_EQ(form.edtNewPrice()->text(), "$12.12");
    TypeInto(form.edtNewPrice(), "15.5");
    form.btnAdd()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "1");
    form.btnAdd()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"PLU Code already in list."});
    Choose(form.edtCode(), "3");
    TypeInto(form.edtNewPrice(), "10000");
    form.btnAdd()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Price must be between $0.00 and $9999.99."});
    EXPECT_EQ(form.lblRecordNum()->text(), "1");
    Choose(form.edtCode(), "0");
    TypeInto(form.edtNewPrice(), "1");
    form.btnAdd()->click();
    EXPECT_EQ(form.lblRecordNum()->text(), "2");
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Invalid PLU Code - 0"});
  });
  EXPECT_EQ(Rows("tEcrPrgTec1350PLU", {"Code", "Price"}).value(11), "12|15.5");
  const QByteArray sent = Send("PLU Price Change");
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
