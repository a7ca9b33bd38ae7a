// The Fs2600 sale-list editor, offscreen: opened from the sale lists' grid
// on a stored Fs2600 whose PLUs came from the simulated register; items
// added, removed, repriced and found, the list saved as its text, and the
// PLU table the additions touched sent back to the register.

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

#include "Fs2600FormsTest.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PLUSaleFM.h"
#include "tec/program/EcrPrgTecDmSale.h"

namespace {

// Drives the sale-list editor through its buttons and checks the two things it writes: the list's
// items, kept as lines of text in one field, and the modified stamp of the PLUs added. The fixture
// receives the PLU table and stores one list without items, and Open then runs a test's steps on
// that list. Plus and Items read the tables back between and after openings. Messages are not
// cleared in between, so a test finds them by their position since its start.
const char* const kSale = "tEcrPrgTecFs2600PLUSale";

// A table widget returns null for a cell that was never given an item. Reading that as an empty
// text lets the tests look at blank rows without a special case.
QString Cell(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

}  // namespace

class Fs2600PluSale : public Fs2600Forms {
protected:
  // Runs before each test body. The PLUs come first, as the editor offers them for the list. "List
  // Items" is left unset, so the first opening shows a list that has never had items.
  Fs2600PluSale() {
    Receive("PLU");
    WithTable(kSale, [](TTable& lists) {
      lists.Append();
      lists.FieldByName("List Num").SetAsInteger(1);
      lists.FieldByName("List Name").SetAsString("XMAS");
      lists.FieldByName("List Begin Date").SetAsDateTime(QDateTime(QDate(2001, 12, 1), QTime(8, 30)));
      lists.FieldByName("List End Date").SetAsDateTime(QDateTime(QDate(2001, 12, 24), QTime(18, 0)));
      lists.Post();
    });
  }

  // Opens the editor from the sale lists' grid on the first list and runs Drive on it.
  void Open(const std::function<void(TfrmEcrPrgTecFs2600PLUSale&)>& drive) {
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QString::fromLatin1(kSale));
      ASSERT_NE(prg, nullptr);
      bool opened = false;
      // Registered before Maintain, since the steps run while the grid is up. The drive is
      // expected to end with OK or Cancel itself; afterwards just the grid is closed.
      WhenModal([&](QWidget* w) {
        auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w);
        ASSERT_NE(grid, nullptr) << w->metaObject()->className();
        grid->btnDetail()->click();
        auto* form = dynamic_cast<TfrmEcrPrgTecFs2600PLUSale*>(grid->DetailForm());
        ASSERT_NE(form, nullptr);
        opened = true;
        EXPECT_FALSE(form->isModal());
        EXPECT_EQ(form->windowTitle(), "PLU Sale");
        drive(*form);
        grid->close();
      });
      prg->Maintain();
      EXPECT_TRUE(opened);
    });
  }
  // Gives one text per PLU with the columns parted by '|', so section 0 is the code, 1 the name, 2
  // the price and 3 the modified stamp.
  QStringList Plus() { return Rows("tEcrPrgTecFs2600PLU", {"PLU Code", "PLU Name", "Price 1", "DtModified"}); }
  // Reads the field as raw bytes, so that line ends and the text of a damaged list are compared
  // exactly as stored.
  QByteArray Items() {
    QByteArray items;
    WithTable(kSale, [&](TTable& lists) {
      lists.First();
      items = lists.FieldByName("List Items").AsBytes();
    });
    return items;
  }
};

TEST_F(Fs2600PluSale, ANewListIsOneEmptyRowAndIsSavedAsACountOfNought) {
  Open([](TfrmEcrPrgTecFs2600PLUSale& form) {
    // The grid keeps one blank row when the list is empty, so its row count is not the number of
    // items: one row here, yet a count of 0 is saved.
    EXPECT_EQ(form.grdItems()->rowCount(), 1);
    EXPECT_TRUE(Cell(form.grdItems(), 0, 0).isEmpty());
    EXPECT_EQ(form.DBEdit2()->text(), "XMAS");
    EXPECT_EQ(form.dtpBegin()->date(), QDate(2001, 12, 1));
    EXPECT_EQ(form.dtpBeginTime()->time(), QTime(8, 30));
    EXPECT_EQ(form.rgpSearchBy()->count(), 2) << "PLU Code and PLU Name";
    form.dtpEndTime()->setTime(QTime(20, 15));
    form.btnOK()->click();
  });
  EXPECT_EQ(Items(), "0\r\n");
  // The first 16 characters are the date, a blank, the hour and the minute. Changing the time
  // alone must leave the date as it was.
  EXPECT_EQ(Rows(kSale, {"List End Date"}).value(0).left(16), "2001-12-24 20:15");
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600PluSale, ItemsAreAddedRemovedAndRepricedAndTheListIsSavedAsItsText) {
  const QStringList before = Plus();
  ASSERT_GE(before.size(), 3);
  auto code = [&](int i) { return before[i].section('|', 0, 0); };
  auto name = [&](int i) { return before[i].section('|', 1, 1); };
  // The stored price is put through the editor's own currency format, so the comparison does not
  // depend on how an amount is written.
  auto price = [&](int i) { return SaleCurrencyText(before[i].section('|', 2, 2).toDouble()); };
  Open([&](TfrmEcrPrgTecFs2600PLUSale& form) {
    QTableWidget* items = form.grdItems();
    EXPECT_EQ(form.edtRegPrice()->text(), price(0)) << "the first price";
    form.edtSalePrice()->setText("x1");
    form.btnAddClick();
    EXPECT_EQ(messages.Texts().value(0), "You have not entered a valid sale price.");
    // The price is kept to two decimals: 1.23456 goes into the grid as 1.23.
    form.edtSalePrice()->setText("1.23456");
    form.btnAddClick();
    EXPECT_EQ(items->rowCount(), 1) << "the empty row takes the first PLU";
    EXPECT_EQ(Cell(items, 0, 0), code(0));
    EXPECT_EQ(Cell(items, 0, 1), name(0));
    EXPECT_EQ(Cell(items, 0, 2), price(0));
    EXPECT_EQ(Cell(items, 0, 3), SaleCurrencyText(1.23));
    EXPECT_TRUE(form.edtSalePrice()->text().isEmpty());
    // The first PLU is still selected, as adding does not move on to the next. A second try must
    // therefore be refused, even with another price.
    form.edtSalePrice()->setText("2");
    form.btnAddClick();
    EXPECT_EQ(messages.Texts().value(1), "This PLU is already in the sale list.");

    // SelectPlu counts from 0, like the rows in before, so this is the PLU of code(1). The grid
    // then holds PLUs 0, 1 and 2, and removing row 1 takes out the middle one.
    form.SelectPlu(1);
    form.edtSalePrice()->setText("3");
    form.btnAddClick();
    form.SelectPlu(2);
    form.edtSalePrice()->setText("4");
    form.btnAddClick();
    ASSERT_EQ(items->rowCount(), 3);
    items->setCurrentCell(1, 0);
    form.btnRemoveClick();
    ASSERT_EQ(items->rowCount(), 2);
    EXPECT_EQ(Cell(items, 1, 0), code(2)) << "the rows below move up";
    // Row 1 is now PLU 2. The cell is set again so that the new price does not depend on where the
    // removal left the cursor.
    items->setCurrentCell(1, 0);
    form.edtSalePrice()->setText("0.5");
    form.btnPriceChangeClick();
    EXPECT_EQ(Cell(items, 1, 3), SaleCurrencyText(0.5));
    form.btnOK()->click();
  });
  // The saved text is the count and then four lines per item: code, name, regular price and sale
  // price. Two items give 1 + 2 * 4 = 9 lines, and the last one ends in a line break too.
  const QString lines = QStringList({"2", code(0), name(0), price(0), SaleCurrencyText(1.23), code(2), name(2),
                                     price(2), SaleCurrencyText(0.5)})
                            .join("\r\n") +
                        "\r\n";
  EXPECT_EQ(QString::fromLatin1(Items()), lines);
  const QStringList after = Plus();
  // PLU 1 is among the three although it was removed again: adding marks a PLU as changed, and
  // removing does not take that back.
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(after[i].section('|', 3), before[i].section('|', 3)) << "an added PLU counts as changed: " << i;
  EXPECT_EQ(after[3].section('|', 3), before[3].section('|', 3));

  // The touched PLUs go out as they are (the list is long over) and come back unchanged.
  const QByteArray sent = Send("PLU");
  QByteArray original;
  for (const QByteArray& r : Program("PLU").Records) original += r;
  EXPECT_EQ(sent.toHex(' '), original.toHex(' '));
  ComesBackUnchanged("PLU", sent);
  // The two are the invalid price and the PLU already listed. Nothing else, sending included, may
  // have raised one.
  EXPECT_EQ(messages.Texts().size(), 2) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600PluSale, RemovingTheOnlyItemClearsItsRowAndLeavesThePluAlone) {
  Open([&](TfrmEcrPrgTecFs2600PLUSale& form) {
    form.edtSalePrice()->setText("1");
    form.btnAddClick();
    form.btnOK()->click();
  });
  // Taken after the first opening, because adding the PLU has already changed its stamp. Compared
  // with an earlier state, the check at the end would fail for the wrong reason.
  const QStringList added = Plus();
  Open([&](TfrmEcrPrgTecFs2600PLUSale& form) {
    QTableWidget* items = form.grdItems();
    ASSERT_EQ(items->rowCount(), 1);
    // The item must have been read back from the saved text, or the removal below would have
    // nothing to remove.
    EXPECT_FALSE(Cell(items, 0, 0).isEmpty());
    items->setCurrentCell(0, 0);
    form.btnRemoveClick();
    EXPECT_EQ(items->rowCount(), 1);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(Cell(items, 0, c).isEmpty()) << c;
    // With no item left there is nothing to reprice. The typed price stays in its box, whereas a
    // successful add empties it.
    form.edtSalePrice()->setText("7.5");
    form.btnPriceChangeClick();
    EXPECT_EQ(messages.Texts().value(0), "There are no PLUs in your sale to edit");
    EXPECT_EQ(form.edtSalePrice()->text(), "7.5");
    form.btnOK()->click();
  });
  EXPECT_EQ(Items(), "0\r\n");
  EXPECT_EQ(Plus(), added) << "removing does not touch the PLU";
}

TEST_F(Fs2600PluSale, FindFirstAndFindNext) {
  const QStringList plus = Plus();
  Open([&](TfrmEcrPrgTecFs2600PLUSale& form) {
    TTable* table = form.tblPLUActual();
    ASSERT_NE(table, nullptr);
    // The answer is queued before the search, so that it is ready when the message box asks for
    // one.
    messages.QueueAnswer(TMsgButton::Ok);
    form.btnSearchClick();
    EXPECT_EQ(messages.Texts().value(0), "Searching value is blank");

    // By name, exactly.
    form.rgpSearchBy()->setCurrentIndex(1);
    form.edtSearchValue()->setText(plus[2].section('|', 1, 1));
    form.btnSearchClick();
    // RecNo counts from 0 as well, so the PLU at plus[2] is found at record 2, and the regular
    // price must follow to that record.
    EXPECT_EQ(table->RecNo(), 2);
    EXPECT_EQ(form.edtRegPrice()->text(), SaleCurrencyText(plus[2].section('|', 2, 2).toDouble()));
    form.edtSearchValue()->setText("NO SUCH PLU");
    form.btnSearchClick();
    EXPECT_EQ(messages.Texts().value(1), "Item Not Found");
    EXPECT_EQ(table->RecNo(), 2) << "the PLU stays";

    // By code.
    form.rgpSearchBy()->setCurrentIndex(0);
    form.edtSearchValue()->setText(plus[4].section('|', 0, 0));
    form.btnSearchClick();
    EXPECT_EQ(table->RecNo(), 4);

    // Find Next: a part of the name, without regard to case, from the next row.
    form.rgpSearchBy()->setCurrentIndex(1);
    // The text is in lower case and only part of a name. The table stands on record 4 after the
    // search by code, and the next match is record 5, so the current row is passed over.
    form.edtSearchValue()->setText("plu");
    form.btnSearchNextClick();
    EXPECT_EQ(table->RecNo(), 5);
    // From the last row there is no next one. The rows above do match, as record 5 has just shown,
    // so "Item not found" means that the search does not start again at the top.
    form.SelectPlu(table->RecordCount() - 1);
    messages.QueueAnswer(TMsgButton::Ok);
    form.btnSearchNextClick();
    EXPECT_EQ(messages.Texts().value(2), "Item not found");
    form.btnCancel()->click();
  });
}

// A "List Items" whose count line is no number: the form says so, opens with
// no items, and keeps the stored text until the user changes the items.
TEST_F(Fs2600PluSale, ListItemsThatCannotBeReadAreShownAsNoneAndKeptUntilChanged) {
  // One whole item follows the bad count, so a reader that skipped the count could still show
  // something. The editor must show none of it.
  const QByteArray broken = "two\r\n12\r\nTEA\r\n$1.00\r\n$0.50\r\n";
  WithTable(kSale, [&](TTable& lists) {
    lists.First();
    lists.Edit();
    lists.FieldByName("List Items").SetAsBytes(broken);
    lists.Post();
  });
  const QString told =
      "The items of this sale list cannot be read ('two' is not a valid integer value). The list shows no items; "
      "the stored ones are kept unless you change the items.";
  Open([&](TfrmEcrPrgTecFs2600PLUSale& form) {
    EXPECT_EQ(messages.Texts(), QStringList({told}));
    EXPECT_EQ(form.grdItems()->rowCount(), 1);
    EXPECT_TRUE(Cell(form.grdItems(), 0, 0).isEmpty());
    EXPECT_EQ(form.DBEdit2()->text(), "XMAS") << "the rest of the list is shown";
    EXPECT_EQ(form.dtpBegin()->date(), QDate(2001, 12, 1));
    // Something other than the items is changed, so OK really has a record to save and the kept
    // text is not just the result of an unsaved form.
    form.dtpEndTime()->setTime(QTime(20, 15));
    form.btnOK()->click();
  });
  EXPECT_EQ(Items(), broken) << "saved without touching the items";
  EXPECT_EQ(Rows(kSale, {"List End Date"}).value(0).left(16), "2001-12-24 20:15");

  const QString first = Plus().value(0);
  Open([&](TfrmEcrPrgTecFs2600PLUSale& form) {
    // The stored text is still the broken one, so opening the list again tells it a second time.
    EXPECT_EQ(messages.Texts().size(), 2);
    form.edtSalePrice()->setText("1");
    form.btnAddClick();
    form.btnOK()->click();
  });
  // Adding an item counts as changing them, so the whole text is written anew: the count is 1, not
  // "two", and the code of the added PLU follows.
  EXPECT_EQ(QString::fromLatin1(Items()).section("\r\n", 0, 1), "1\r\n" + first.section('|', 0, 0));
  EXPECT_EQ(messages.Texts().size(), 2) << messages.Texts().join('\n').toStdString();
}
