// The Fs2600's own editors: each opens from Maintain under its program's
// name; the message lines and the rates go to the register and back as the
// user left them.

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "Fs2600FormsTest.h"
#include "models/fs2600/forms/EcrPrgTecFs2600FinRptItemFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PercentRateFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PrtLineItemFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600StrComMsg.h"
#include "support/MaintainOpens.h"

TEST_F(Fs2600Forms, EachTableOpensItsOwnEditorFromMaintain) {
  // Pairs each table's class with the form class that its Maintain has to open.
  const std::pair<const char*, const char*> editors[] = {
      {"tEcrPrgTecFs2600FinRptItem", "TfrmEcrPrgTecFs2600FinRptItem"},
      {"tEcrPrgTecFs2600PrtLineItem", "TfrmEcrPrgTecFs2600PrtLineItem"},
      {"tEcrPrgTecFs2600StrComMsg", "TfrmEcrPrgTecFs2600StrComMsg"},
      {"tEcrPrgTecFs2600PercentRate", "TfrmEcrPrgTecFs2600PercentRate"},
      {"tEcrPrgTecFs2600LimitFunc", "TfrmEcrPrgTecFs2600LimitFunc"},
  };
  WithModel([&](tEcr& model) { ExpectMaintainOpens(model, {std::begin(editors), std::end(editors)}); });
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600Forms, MessageLinesGoBackAsTypedAndAClearedLineIsOneBlank) {
  const char* name = "Store/Commercial Message";
  const auto& records = Program(name).Records;
  // Stops here if the count is off, since the loop and the changes below index all nine records.
  ASSERT_EQ(records.size(), 9u);
  Receive(name);
  Edit<TfrmEcrPrgTecFs2600StrComMsg>("tEcrPrgTecFs2600StrComMsg", [&](TfrmEcrPrgTecFs2600StrComMsg& form) {
    ASSERT_EQ(form.Lines(), 9);
    for (int n = 1; n <= 9; ++n) {
      EXPECT_EQ(form.Edit(n)->objectName(), QStringLiteral("Edit%1").arg(n));
      // Edits count from 1 and records from 0, so edit n shows record n - 1.
      EXPECT_EQ(form.Edit(n)->text(), QString::fromLatin1(records[static_cast<size_t>(n - 1)])) << n;
      EXPECT_EQ(form.Edit(n)->maxLength(), 40);
    }
    form.Edit(5)->clear();
    // Exactly the 40 characters the edit allows, so the full line has to go out with nothing cut
    // and nothing added.
    form.Edit(9)->setText(QString(40, u'F'));
    form.btnOK()->click();
  });
  std::vector<QByteArray> expected = records;
  expected[4] = QByteArray(40, ' ');
  expected[8] = QByteArray(40, 'F');
  const QByteArray sent = Send(name);
  QByteArray all;
  for (const QByteArray& r : expected) all += r;
  EXPECT_EQ(sent.toHex(' '), all.toHex(' '));
  // The table itself keeps one blank for the cleared line, neither an empty text nor all 40
  // blanks.
  EXPECT_EQ(Rows("tEcrPrgTecFs2600StrComMsg", {"Number", "Message"}).value(4), "5| ");
  ComesBackUnchanged(name, sent);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

// A line whose row the table lacks shows nothing, takes nothing, and its
// text reaches no other row.
TEST_F(Fs2600Forms, AMessageLineWithoutItsRowEditsNoOtherRow) {
  const char* name = "Store/Commercial Message";
  Receive(name);
  WithTable("tEcrPrgTecFs2600StrComMsg", [](TTable& table) {
    ASSERT_TRUE(table.FindKey({5}));
    table.Delete();
  });
  const QStringList before = Rows("tEcrPrgTecFs2600StrComMsg", {"Number", "Message"});
  Edit<TfrmEcrPrgTecFs2600StrComMsg>("tEcrPrgTecFs2600StrComMsg", [&](TfrmEcrPrgTecFs2600StrComMsg& form) {
    EXPECT_FALSE(form.Edit(5)->isEnabled());
    EXPECT_EQ(form.Edit(5)->text(), "");
    // Setting text from code works even on a disabled edit, so the text really is there when OK is
    // clicked, and the form has to leave it out when it stores.
    form.Edit(5)->setText("LOST");
    form.btnOK()->click();
  });
  EXPECT_EQ(Rows("tEcrPrgTecFs2600StrComMsg", {"Number", "Message"}), before);
}

TEST_F(Fs2600Forms, BreakAmountsTypedAsZeroOrClearedStoreZeroAndCancelKeepsThem) {
  const char* name = "Percent/SI/Exchange Rate & Tax Table";
  const auto& records = Program(name).Records;
  // The first record holds the rates and the second the break amounts.
  ASSERT_EQ(records.size(), 2u);
  Receive(name);
  // Cancel: nothing of the grid or the rates is kept.
  Edit<TfrmEcrPrgTecFs2600PercentRate>("tEcrPrgTecFs2600PercentRate", [&](TfrmEcrPrgTecFs2600PercentRate& form) {
    EXPECT_EQ(form.Cell(5), "1.25");
    // Changes one amount to zero and another to a new value before Cancel, so either kind would
    // show in the comparison with the original records.
    form.SetCell(5, "0");
    form.SetCell(9, "7.00");
    form.btnCancel()->click();
  });
  EXPECT_EQ(Send(name).toHex(' '), (records[0] + records[1]).toHex(' '));
  // OK: typed 0, a cleared cell and a new amount all store what they show.
  Edit<TfrmEcrPrgTecFs2600PercentRate>("tEcrPrgTecFs2600PercentRate", [&](TfrmEcrPrgTecFs2600PercentRate& form) {
    EXPECT_EQ(form.Cell(5), "1.25");
    // The amounts rise by 0.25 for each cell, so cell 5 is 1.25 and cell 99 is 24.75. Checking a
    // late cell shows that the numbering holds to the far end.
    EXPECT_EQ(form.Cell(99), "24.75");
    form.SetCell(5, "0");
    // An empty cell must store zero. Keeping the old 1.50 would disagree with what the grid shows.
    form.SetCell(6, "");
    form.SetCell(7, "2.00");
    form.findChild<QLineEdit*>("edtPrctRate1")->setText("12.5");
    form.btnOK()->click();
  });
  WithTable("tEcrPrgTecFs2600PercentRate", [](TTable& table) {
    // The amounts are numbered fields of a single row, so the first row is all that is needed.
    table.First();
    EXPECT_EQ(table.FieldByName("Amount5").AsFloat(), 0.0);
    EXPECT_EQ(table.FieldByName("Amount6").AsFloat(), 0.0);
    EXPECT_EQ(table.FieldByName("Amount7").AsFloat(), 2.0);
    EXPECT_EQ(table.FieldByName("Amount8").AsFloat(), 2.0) << "untouched";
  });
  QByteArray rates = records[0];
  // The rate takes 3 bytes with four decimals: 12.5 is 12.5000, sent as 12 50 00.
  rates.replace(0, 3, QByteArray::fromHex("125000"));
  QByteArray amounts = records[1];
  // Each amount takes 2 bytes, so amount n starts at offset 2 * (n - 1). Amounts 5 to 7 fill the 6
  // bytes from offset 8: two zeros as 00 00 each, then 2.00 as 02 00.
  amounts.replace(8, 6, QByteArray::fromHex("000000000200"));
  const QByteArray sent = Send(name);
  EXPECT_EQ(sent.toHex(' '), (rates + amounts).toHex(' '));
  // Cut at the length of the rates so that the reply has the same two records as the table; one
  // joined record would not match its layout.
  ComesBackUnchanged(name, {sent.left(rates.size()), sent.mid(rates.size())});
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600Forms, ABreakAmountTheRegisterCannotTakeIsToldAndKeepsTheFormOpen) {
  const char* name = "Percent/SI/Exchange Rate & Tax Table";
  const auto& records = Program(name).Records;
  Receive(name);
  Edit<TfrmEcrPrgTecFs2600PercentRate>(
      "tEcrPrgTecFs2600PercentRate",
      [&](TfrmEcrPrgTecFs2600PercentRate& form) {
        // A good amount stands before the bad one, so a form that stored cells as it went would
        // leave 3.00 behind and fail the last check.
        form.SetCell(4, "3.00");
        form.SetCell(10, "FISH");
        form.btnOK()->click();
        EXPECT_EQ(messages.Texts().size(), 1);
        EXPECT_EQ(form.focusWidget(), form.StringGrid1());
        // Grid rows count from 0, so cell 10 is row 9. The user is put back on the amount that was
        // refused.
        EXPECT_EQ(form.StringGrid1()->currentRow(), 9);
      },
      false);
  EXPECT_EQ(Send(name).toHex(' '), (records[0] + records[1]).toHex(' ')) << "nothing of the grid is kept";
}
