// The Fs2600's descriptor editors: which rows their lines stand for, how
// packed rows split into symbols and join again, and that each edited table
// goes to the register and back as the user left it.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "Fs2600FormsTest.h"
#include "framework/forms/EcrTypingLimit.h"
#include "models/fs2600/forms/EcrPrgTecFs2600FinRptItemFM.h"
#include "models/fs2600/forms/EcrPrgTecFs2600PrtLineItemFM.h"

namespace {

using TDescriptors = TfrmEcrPrgTecFs2600Descriptors;

// The name has to match exactly one line, or the edit that follows could land on another. A failed
// assertion leaves only this helper, so the caller carries on with the old selection.
void Select(TDescriptors& form, const QString& name) {
  const auto items = form.lbxSysDescriptor()->findItems(name, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << name.toStdString();
  form.lbxSysDescriptor()->setCurrentItem(items[0]);
}

// Selects the line named Name and types Text over it.
void Type(TDescriptors& form, const QString& name, const QString& text) {
  // The edit serves whichever line is current, so the line has to be selected before the text is
  // set.
  Select(form, name);
  form.edtDescriptor()->setText(text);
}

QByteArray Padded(const QByteArray& text) {
  // Fills up to 12 bytes with blanks and does not cut longer text: "@$EACH" gets six blanks after
  // it.
  return text.leftJustified(12, ' ');
}

// The register's records with those of Changes (number, new record) replaced.
QByteArray With(const std::vector<QByteArray>& records, const std::vector<std::pair<int, QByteArray>>& changes) {
  std::vector<QByteArray> changed = records;
  // Row numbers start at 1, so row 93 is element 92. The work is done on a copy, which leaves the
  // caller's records fit for later comparisons.
  for (const auto& [number, record] : changes) changed[static_cast<size_t>(number - 1)] = record;
  QByteArray all;
  for (const QByteArray& r : changed) all += r;
  return all;
}

// Rows joins the values of these fields with a bar, so row 93 reads as "93|COMBO TL".
const QStringList kFields = {"Number", "Name"};

// A full table of Count rows, each its own text.
std::vector<QByteArray> Numbered(int count) {
  std::vector<QByteArray> records;
  // The number in the text makes a row that was moved or swapped show up in a comparison. Row 130
  // becomes "TEXT 130" and four blanks.
  for (int n = 1; n <= count; ++n) records.push_back(Padded("TEXT " + QByteArray::number(n)));
  return records;
}

}  // namespace

TEST(Fs2600DescriptorLines, StandForTheirRowsAndSpans) {
  const auto fin = TfrmEcrPrgTecFs2600FinRptItem::Lines();
  ASSERT_EQ(fin.size(), 97u);
  // Up to here a line's number is its index plus 1. Since row 92 is left out, index 91 stands for
  // row 93 and index 96 for row 98, so an index cannot serve as a row number.
  EXPECT_EQ(fin[90].number, 91);
  EXPECT_STREQ(fin[91].part.name, "Combo Sales Total");
  EXPECT_EQ(fin[91].number, 93) << "row 92 is not offered";
  EXPECT_EQ(fin[96].number, 98);
  EXPECT_STREQ(fin[96].part.name, "Tip Percentage");

  const auto prt = TfrmEcrPrgTecFs2600PrtLineItem::Lines();
  ASSERT_EQ(prt.size(), 103u);
  struct TCase {
    const char* name;
    // The position counts from 1 within the row. Symbols that share a row carry a width, such as
    // position 3 and width 4 for EACH in "@$EACH", while the cases with width 0 start at position
    // 1. The maximum is the typing limit, which can be smaller than the row.
    int number, pos, width, max;
  };
  const TCase cases[] = {
      {"Subtotal in transactions", 1, 1, 0, 8},
      {"Sale Item Count Symbol on Receipts", 7, 3, 4, 4},
      {"Time Symbol", 8, 5, 2, 2},
      {"KG Unit Weight (for scale entry, PLU Reports, and General Unit Weight)", 10, 7, 2, 2},
      {"Wednesday (as part of the date print line)", 29, 5, 4, 4},
      {"Saturday (as part of the date print line)", 31, 1, 0, 8},
      {"Old Balance", 40, 1, 0, 2},
      {"PLU Price Total Symbol (on PLU Report)", 58, 1, 0, 2},
      {"Guest Check Reprint", 103, 1, 0, 8},
      {"Data Lack caused by Transaction Buffer \"Full\" (Used for the EJ Transmission History Report)", 106, 1, 0, 12},
      {"Print Cancel", 119, 1, 0, 6},
      {"Combo EJ Buffer Full Seperator", 121, 1, 0, 12},
  };
  for (const TCase& c : cases) {
    // Looks the line up by its name, because skipped and shared rows make a line's place in the
    // list differ from its row number.
    const auto at = std::find_if(prt.begin(), prt.end(), [&](const auto& l) { return QString::fromUtf8(l.part.name) == c.name; });
    ASSERT_NE(at, prt.end()) << c.name;
    EXPECT_EQ(at->number, c.number) << c.name;
    EXPECT_EQ(at->part.pos, c.pos) << c.name;
    EXPECT_EQ(at->part.width, c.width) << c.name;
    EXPECT_EQ(at->part.max, c.max) << c.name;
  }
  for (const auto& l : prt) EXPECT_TRUE(l.number <= 121) << l.part.name;
}

TEST_F(Fs2600Forms, FinancialEntryAfterTheSkippedRowEditsRow93AndRow92KeepsItsName) {
  const char* name = "Financial Report Item";
  const auto records = Numbered(130);
  RegisterHolds(name, records);
  Receive(name);
  // Taken before the edits. Index 91 is row 92, the neighbour an edit would hit if the form used
  // the line's index as its row.
  const QString row92 = Rows("tEcrPrgTecFs2600FinRptItem", kFields).value(91);
  // The second round opens the form on a row that has already been changed and must replace
  // "COMBO" with the longer text.
  for (const char* typed : {"COMBO", "COMBO TL"}) {
    Edit<TDescriptors>("tEcrPrgTecFs2600FinRptItem", [&](TDescriptors& form) {
      EXPECT_EQ(form.lbxSysDescriptor()->count(), 97);
      EXPECT_EQ(form.lbxSysDescriptor()->currentRow(), 0);
      EXPECT_EQ(form.edtDescriptor()->text(), QString::fromLatin1(records[0]));
      Type(form, "Combo Sales Total", typed);
      form.btnOK()->click();
    });
  }
  const QStringList rows = Rows("tEcrPrgTecFs2600FinRptItem", kFields);
  EXPECT_EQ(rows.value(91), row92);
  EXPECT_EQ(rows.value(92), "93|COMBO TL");
  const QByteArray sent = Send(name);
  // Both sides are compared as spaced hex, so that a failure shows which byte differs, blanks
  // included. Only row 93 may have changed.
  EXPECT_EQ(sent.toHex(' '), With(records, {{93, Padded("COMBO TL")}}).toHex(' '));
  ComesBackUnchanged(name, sent);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_F(Fs2600Forms, PrintLineSymbolsSplitAndJoinAtTheirPlaces) {
  const char* name = "Print Line Item Name";
  std::vector<QByteArray> records = Numbered(150);
  // Elements 6, 7 and 27 are rows 7, 8 and 28. Row 7 splits into spans of 1, 1 and 4 characters,
  // row 8 into three of 2, and row 28 into two of 4, which is why "SUN " and "MON " keep a
  // trailing blank.
  records[6] = Padded("@$EACH");
  records[7] = Padded("RGCLTM");
  records[27] = Padded("SUN MON");
  RegisterHolds(name, records);
  Receive(name);
  Edit<TDescriptors>("tEcrPrgTecFs2600PrtLineItem", [&](TDescriptors& form) {
    EXPECT_EQ(form.lbxSysDescriptor()->count(), 103);
    // The split: each symbol its span of the row.
    const std::pair<const char*, const char*> shown[] = {
        {"Unit Price Symbol", "@"},
        {"Amount Mark ($, etc)", "$"},
        {"Sale Item Count Symbol on Receipts", "EACH"},
        {"Register No. Symbol", "RG"},
        {"Cashier/Clerk Symbol", "CL"},
        {"Time Symbol", "TM"},
        {"Sunday (as part of the date print line)", "SUN "},
        {"Monday (as part of the date print line)", "MON "},
    };
    for (const auto& [line, text] : shown) {
      const auto items = form.lbxSysDescriptor()->findItems(line, Qt::MatchExactly);
      ASSERT_EQ(items.size(), 1) << line;
      form.lbxSysDescriptor()->setCurrentItem(items[0]);
      EXPECT_EQ(form.edtDescriptor()->text(), text) << line;
    }
    // The typing limit is the selected symbol's.
    Type(form, "Time Symbol", "T");
    EXPECT_EQ(TypingLimit(form.edtDescriptor()), 2);
    // Row 8 is joined from "R", "CA" and "T", each filled to its span of 2, which gives "R CAT"
    // and a blank. Without the filling the clerk symbol would slide into the register's place.
    Type(form, "Register No. Symbol", "R");
    Type(form, "Cashier/Clerk Symbol", "CA");
    Type(form, "Amount Mark ($, etc)", "");
    // Four letters fit the limit of 6 for this line; the rest of the 12 byte row is sent as
    // blanks.
    Type(form, "Print Cancel", "NOPE");
    EXPECT_EQ(TypingLimit(form.edtDescriptor()), 6);
    form.btnOK()->click();
  });
  const QByteArray sent = Send(name);
  // An emptied symbol is blanks in its span and the ones after it keep their places; rows 122 on go as they came.
  EXPECT_EQ(sent.toHex(' '),
            With(records, {{7, Padded("@ EACH")}, {8, Padded("R CAT")}, {119, Padded("NOPE")}}).toHex(' '));
  ComesBackUnchanged(name, sent);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

// A row the table lacks: its line shows empty and takes no typing, and no
// other row takes the texts of the lines after it.
TEST_F(Fs2600Forms, ALineWhoseRowIsMissingEditsNoOtherRow) {
  // Each case names a row to delete, the line that stands for it, and the next line with its row.
  // The neighbour is where a shifted edit would show.
  struct TCase {
    const char* name;
    const char* prgClass;
    int missing;
    const char* lineOfMissing;
    const char* lineAfter;
    int rowAfter;
  };
  const TCase cases[] = {
      {"Financial Report Item", "tEcrPrgTecFs2600FinRptItem", 50, "Media 6-in-drawer (Credit 2)",
       "Media 7-in-drawer (Credit 3)", 51},
      {"Print Line Item Name", "tEcrPrgTecFs2600PrtLineItem", 9, "Customer Count (on reports)",
       "LB Weight (for scale entry tare weight)", 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Five rows beyond the neighbour are enough, giving tables of 56 and 15 rows.
    RegisterHolds(c.name, Numbered(c.rowAfter + 5));
    Receive(c.name);
    WithTable(c.prgClass, [&](TTable& table) {
      // The row is deleted after the table has come in, which leaves a gap in the middle: finding
      // rows by counting would go wrong from here on, while finding them by number would not.
      ASSERT_TRUE(table.FindKey({c.missing}));
      table.Delete();
    });
    // Read after the deletion, so the only difference left to find is the edit itself.
    QStringList expected = Rows(c.prgClass, kFields);
    Edit<TDescriptors>(c.prgClass, [&](TDescriptors& form) {
      Select(form, c.lineOfMissing);
      EXPECT_TRUE(form.edtDescriptor()->isReadOnly());
      EXPECT_EQ(form.edtDescriptor()->text(), "");
      Type(form, c.lineAfter, "ZZ");
      // The read-only state belongs to the selected line and has to be lifted again on moving to
      // one that has its row.
      EXPECT_FALSE(form.edtDescriptor()->isReadOnly());
      form.btnOK()->click();
    });
    const QStringList rows = Rows(c.prgClass, kFields);
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
      // The bar is part of the match so that row 10 is not confused with a number that merely
      // begins with 10. The edited row is compared by its start only, and the others must be equal
      // throughout.
      const bool edited = rows[i].startsWith(QString::number(c.rowAfter) + u'|');
      if (edited)
        EXPECT_TRUE(rows[i].startsWith(QStringLiteral("%1|ZZ").arg(c.rowAfter))) << rows[i].toStdString();
      else
        EXPECT_EQ(rows[i], expected[i]);
    }
  }
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}
