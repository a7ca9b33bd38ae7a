// The TEC 1350 printouts over stored polls: the line lists of the media,
// clerk and financial reports line by line with Zero Skip off and on, the
// department rules, the PLU names and totals, the department groups of the
// PLU report by department, and the heading of a consolidated poll.

#include <map>

#include "TecPrintoutTest.h"
#include "models/tec1350/EcrTec1350.h"
#include "models/tec1350/report/EcrRptTec1350DeptQr.h"
#include "platform/report/ReportOutput.h"

namespace {

// A line of a list: its band, its caption, and the fields it shows in the
// order they print, counts, amounts, items ("|" between them).
struct TListLine {
  const char* band;
  const char* caption;
  // Expected splits these names at "|" and looks them up in lower case, so their letter case need
  // not match the table's columns, but their order must be the order in which the figures print.
  const char* fields;
};

// The order is the print order, because the whole printed body is compared with the list. The cash
// line names an amount alone since the media table has no "Cash Id Count" column.
// ZeroSkipDecidesEachLineByItsOwnTest repeats the length of this list as 11, so a line added here
// must be counted there too.
const TListLine kMediaList[] = {
    {"DetailBand1", "Total Media", "Media Count|Media Amount"},
    {"QRChildBand1", "Cash-in-drawer", "Cash Id Amount"},
    {"QRChildBand2", "Check-in-drawer", "Check Id Count|Check Id Amount"},
    {"QRChildBand3", "Charge-in-drawer", "Chg Id Count|Chg Id Amount"},
    {"QRChildBand4", "Misc. Media-in-drawer", "Misc Id Count|Misc Id Amount"},
    {"QRChildBand5", "Media-coupon-in-drawer", "CPN Id Count|CPN Id Amount"},
    {"QRChildBand6", "Food Stamp-in-drawer", "FS Id Count|FS Id Amount"},
    {"QRChildBand7", "Foreign Currency 1-in-drawer", "Cur1 Count|Cur1 Amount"},
    {"QRChildBand8", "Foreign Currency 2-in-drawer", "Cur2 Count|Cur2 Amount"},
    {"QRChildBand9", "Foreign Currency 3-in-drawer", "Cur3 Count|Cur3 Amount"},
    {"QRChildBand10", "Foreign Currency 4-in-drawer", "Cur4 Count|Cur4 Amount"},
};

// The first line also shows the clerk's code and name after its figures.
const TListLine kClerkList[] = {
    {"DetailBand1", "Gross Sale", "GS Amount|GS Count"},
    {"ChildBand1", "Net Sale (without tax)", "NS Amount|NS Count"},
    {"ChildBand2", "Net Sale (with tax)", "NS Tax Amount|NS Tax Count"},
    {"ChildBand3", "Total of Other Income Depts.", "Hash Amount|Hash Count"},
    {"ChildBand4", "Media Total", "Media Count|Media Amount"},
    {"ChildBand5", "New Net Sales", "Nns Amount"},
    {"ChildBand6", "Cash-in-drawer", "Cash Id Amount"},
    {"ChildBand7", "Check-in-drawer", "Check Id Count|Check Id Amount"},
    {"ChildBand8", "Charge-in-drawer", "Chg Id Count|Chg Id Amount"},
    {"ChildBand9", "Misc. Media-in-drawer", "Misc Id Count|Misc Id Amount"},
    {"ChildBand10", "Media-coupon-in-drawer", "CPN Id Count|CPN Id Amount"},
    {"ChildBand11", "Food Stamp-in-drawer", "FS Id Count|FS Id Amount"},
    {"ChildBand12", "NEG 1 Data", "Neg1 Amount"},
    {"ChildBand13", "NEG 2 Data", "Neg2 Amount"},
    {"ChildBand14", "Paid Out", "PO Amount"},
    {"ChildBand15", "Tax", "Tax Amount"},
};

// The band numbers do not rise steadily: ChildBand87 to ChildBand89 print between 59 and 61, and
// ChildBand77 before 63. The list follows the paper, so sorting it by band would fail the test.
// Captions are compared letter by letter, trailing blanks included. The 73 lines are counted again
// in ZeroSkipDecidesEachLineByItsOwnTest.
const TListLine kFinancialList[] = {
    {"DetailBand1", "Grand Total", "GT Amount"},
    {"ChildBand1", "Net Grand Total", "Net GT Amount"},
    {"ChildBand2", "Gross Sale", "GS Amount|GS Count"},
    {"ChildBand3", "Percent Charge1 (%+)", "Prct1 Count|Prct1 Amount"},
    {"ChildBand4", "Percent Charge2 (%+)", "Prct2 Count|Prct2 Amount"},
    {"ChildBand5", "Net Sales (without tax)", "NS Amount|NS Count"},
    {"ChildBand6", "GST(exclude)", "GST Amount"},
    {"ChildBand7", "TAX 1", "Tax01 Amount"},
    {"ChildBand8", "TAX 2", "Tax02 Amount"},
    {"ChildBand9", "TAX 3", "Tax03 Amount"},
    {"ChildBand10", "TAX 4", "Tax04 Amount"},
    {"ChildBand12", "Net Sales (with tax)", "NS tax Amount|NS tax Count"},
    {"ChildBand13", "Total of Other Income Depts.", "Hash Amount|Hash Count"},
    {"ChildBand15", "% Discount on Subtotal1 (%-) ", "ST01 Count|ST01 Amount"},
    {"ChildBand16", "% Discount on Subtotal2 (%-) ", "ST02 Count|ST02 Amount"},
    {"ChildBand17", "Vendor Coupon ", "Vcpn Count|Vcpn Amount"},
    {"ChildBand18", "Dollar Discount", "DolDisc Count|DolDisc Amount"},
    {"ChildBand20", "All Media Total", "Media Count|Media Amount"},
    {"ChildBand21", "Cash Sales", "Cash Count|Cash Amount"},
    {"ChildBand22", "Check Sales", "Check Count|Check Amount"},
    {"ChildBand23", "Charge Sales", "Chg Count|Chg Amount"},
    {"ChildBand24", "Miscellaneous Sales", "Misc Count|Misc Amount"},
    {"ChildBand25", "Media-coupon Sales", "CPN Count|CPN Amount"},
    {"ChildBand30", "Food Stamp Sales", "FdStmp Count|FdStmp Amount"},
    {"ChildBand31", "Received-on-Account", "RA Count|RA Amount"},
    {"ChildBand32", "Paid Out", "PO Count|PO Amount"},
    {"ChildBand35", "Cash-in-drawer", "Cash Id Amount"},
    {"ChildBand36", "Check-in-drawer", "Check Id Count|Check Id Amount"},
    {"ChildBand37", "Charge-in-drawer", "Chg Id Count|Chg Id Amount"},
    {"ChildBand38", "Misc. Media-in-drawer", "Misc Id Count|Misc Id Amount"},
    {"ChildBand39", "Media-coupon-in-drawer", "CPN Id Count|CPN Id Amount"},
    {"ChildBand44", "Food Stamp-in-drawer", "FS Id Count|FS Id Amount"},
    {"ChildBand45", "Food Stamp Change Amount", "FS Cg Amount"},
    {"ChildBand47", "Item Correct", "Corr Count|Corr Amount"},
    {"ChildBand48", "Void", "Void Count|Void Amount"},
    {"ChildBand49", "Misc. Void", "Misc Vd Count|Misc Vd Amount"},
    {"ChildBand50", "Cancel/All Viod", "Cancel Count|Cancel Amount"},
    {"ChildBand51", "% Discount on Line Item1 (%-)", "Prct Itm01 Count|Prct Itm01 Amount"},
    {"ChildBand52", "% Discount on Line Item2 (%-)", "Prct Itm02 Count|Prct Itm02 Amount"},
    {"ChildBand54", "Store Coupon", "Scpn Amount|Scpn Count"},
    {"ChildBand55", "Total of Negative Depts.", "Neg DP Amount|Neg DP Count"},
    {"ChildBand56", "Returned Merchandise", "Rtn Amount|Rtn Count"},
    {"ChildBand57", "Netative Tax Amount", "Neg Tax Amount"},
    {"ChildBand59", "Negative Mode", "Reg Minus Count|Reg Minus Amount"},
    {"ChildBand87", "Transfer Total", "Trf Tl Amount"},
    {"ChildBand88", "Transfer (+) GT", "Trf Gt Amount"},
    {"ChildBand89", "Transfer (-) GT", "Trf Neg Gt Amount"},
    {"ChildBand61", "Transfer (+) Daily", "Trf Amount"},
    {"ChildBand62", "Transfer (-) Daily", "Trf Neg Amount"},
    {"ChildBand70", "Previous Balance Sales", "PB Count|PB Amount"},
    {"ChildBand71", "Previous Balance R/A", "PB RA Count|PB RA Amount"},
    {"ChildBand77", "Previous Balance PO", "PB PO Count|PB PO Amount"},
    {"ChildBand63", "GST Non-taxable", "GST NonTxbl Amount"},
    {"ChildBand65", "Sale Total subject to GST", "GST Txbl Amount"},
    {"ChildBand69", "GST (inclusive)", "GST incld Amount"},
    {"ChildBand66", "Sale Total subject to Tax 1", "TXBL01 Amount"},
    {"ChildBand67", "Sale Total subject to Tax 2", "TXBL02 Amount"},
    {"ChildBand68", "Sale Total subject to Tax 3", "TXBL03 Amount"},
    {"ChildBand72", "Tax Exempted Customer", "EX CUS Count"},
    {"ChildBand73", "GST Exempt ", "GST Ex Amount"},
    {"ChildBand74", "Tax 1 Exempt ", "EX01 Amount"},
    {"ChildBand75", "Tax 2 Exempt ", "EX02 Amount"},
    {"ChildBand76", "Tax 3 Exempt ", "EX03 Amount"},
    {"ChildBand78", "Food Stamp Tax 1 Exempt", "FS EX01 Amount"},
    {"ChildBand79", "Food Stamp Tax 2 Exempt", "FS EX02 Amount"},
    {"ChildBand80", "Food Stamp Tax 3 Exempt", "FS EX03 Amount"},
    {"ChildBand81", "New Net Sales", "Nns Amount"},
    {"ChildBand82", "Foreign Currency 1-in-drawer", "Cur01 Count|Cur01 Amount"},
    {"ChildBand83", "Foreign Currency 2-in-drawer", "Cur02 Count|Cur02 Amount"},
    {"ChildBand84", "Foreign Currency 3-in-drawer", "Cur03 Count|Cur03 Amount"},
    {"ChildBand85", "Foreign Currency 4-in-drawer", "Cur04 Count|Cur04 Amount"},
    {"ChildBand90", "No Sale ", "NS Ctr Count"},
    {"ChildBand91", "Validation Print", "Vali Count"},
};

// One list report with what its printout must show. The test walks these cases with a fresh poll
// for each, so a new list report needs only its line table and an entry in kLists.
struct TListCase {
  const char* report;
  const TListLine* lines;
  // The length travels beside the pointer because lines no longer knows the size of its array;
  // kLists takes it from std::size, so it follows the table.
  int count;
  const char* heading;
  // The texts of the column heading band joined with " | ", compared as a whole line after the
  // band's name.
  const char* columns;
};
const TListCase kLists[] = {
    {"tEcrRptTec1350Media", kMediaList, int(std::size(kMediaList)), "Media-in-Drawer Report", "Count | Amount"},
    {"tEcrRptTec1350Clerk", kClerkList, int(std::size(kClerkList)), "Clerk Report", "Count | Amount | Item"},
    {"tEcrRptTec1350Financial", kFinancialList, int(std::size(kFinancialList)), "Financial Report",
     "Count | Amount | Number of Items"},
};

using TRow = QList<std::pair<const char*, QVariant>>;

// Shared steps for the printout tests: MakeReport picks the report, AddPoll and AddRow store a
// poll, and Body prints it and returns its lines as "Band: text | text". DistinctRow and Expected
// work as a pair through the member printed: the first records how each figure should look, the
// second builds the expected lines from it, so DistinctRow has to run first.
class Tec1350Printouts : public TecPrintoutTest {
protected:
  Tec1350Printouts() { RegisterTec1350(); }

  // The printed lines of every page but the headings.
  QStringList Body(int pollId, bool zeroSkip) {
    // The setting outlives this call. A test that calls Print directly after Body prints with the
    // Zero Skip value of that last Body.
    ZeroSkip = zeroSkip;
    QStringList body;
    for (const QString& line : Lines(Print(pollId)))
      if (!line.startsWith(QLatin1StringView("TitleBand1:")) && !line.startsWith(QLatin1StringView("ColumnHeaderBand1:")))
        body << line;
    return body;
  }

  // A row whose every figure is its own: amounts n.50, counts n, items n.25
  // for the n-th column of the table. Keeps the printed text of each field.
  TRow DistinctRow() {
    // The columns come from the report's own table, so MakeReport must have set rptTable to the
    // report under test before this runs.
    TTable table(db, rptTable);
    table.Open();
    TRow row;
    for (int i = 0; i < table.FieldCount(); ++i) {
      const TFieldDef& f = table.Fields(i).Def();
      // These two are keys, not figures: AddRow is given the poll's id separately, and the test
      // sets the code itself to one that has a name.
      if (f.name == QLatin1StringView("Poll Id") || f.name == QLatin1StringView("Code")) continue;
      // The row keeps bare character pointers, so the bytes of each name need an owner that
      // outlives the row. Growing the vector moves the QByteArray objects but not the heap bytes
      // they point to, so pointers taken earlier stay valid.
      names.push_back(f.name.toLatin1());
      QVariant value;
      QString text;
      if (f.type == TFieldType::Money) {
        // Column 7 stores 7.5 and must print as "$7.50". As the column's index is part of the
        // figure, a line that shows its neighbour's amount cannot pass.
        value = i + 0.5;
        text = QStringLiteral("$%1.50").arg(i);
      } else if (f.type == TFieldType::Number) {
        // A quarter has an exact binary form, so column 12 holds 12.25 without rounding. The
        // ending also tells an item figure from an amount in .50 and from a whole count.
        value = i + 0.25;
        text = QStringLiteral("%1.25").arg(i);
      } else if (f.type == TFieldType::Long || f.type == TFieldType::Short) {
        value = i;
        text = QString::number(i);
      } else {
        // Columns of other types get no value and no entry in printed; a list that named one would
        // fail the check in Expected.
        continue;
      }
      row.append({names.back().constData(), value});
      // Keyed in lower case to match the lookup in Expected, where the lists may write a name such
      // as "NS tax Amount" with other capitals.
      printed[f.name.toLower()] = text;
    }
    return row;
  }

  // The list's lines as they print a row of DistinctRow.
  QStringList Expected(const TListCase& list) {
    QStringList lines;
    for (int i = 0; i < list.count; ++i) {
      QString line = QLatin1StringView(list.lines[i].band) + QStringLiteral(": ") + QLatin1StringView(list.lines[i].caption);
      for (const QString& field : QString::fromLatin1(list.lines[i].fields).split(u'|')) {
        // This does not stop the test. A name without a column is reported here, and the lookup
        // below then yields an empty text, so the comparison of the lines goes on for the rest of
        // the list.
        EXPECT_TRUE(printed.count(field.toLower())) << list.report << ": no column " << field.toStdString();
        line += QStringLiteral(" | ") + printed[field.toLower()];
      }
      lines << line;
    }
    return lines;
  }

  // Owns the bytes behind the name pointers in the rows of DistinctRow. It is not emptied between
  // reports, since a row still in use would then point at freed memory.
  std::vector<QByteArray> names;
  // Column name in lower case to the text its figure must print as, for the report last passed
  // through DistinctRow.
  std::map<QString, QString> printed;
};

// Each report gets a row in which the figures differ from column to column, and the same row is
// checked three ways: as bands and texts, as exported text, and by its heading and column
// captions.
TEST_F(Tec1350Printouts, EachListPrintsItsLinesInOrderWithTheirFigures) {
  MakeNames({{"Number", TFieldType::Long}, {"Name", TFieldType::Alpha}}, {{3, "ANNA"}});
  int pollId = 0;
  for (const TListCase& list : kLists) {
    SCOPED_TRACE(list.report);
    MakeReport(list.report);
    AddPoll(++pollId, "AREA 1", 7);
    TRow row = DistinctRow();
    TTable table(db, rptTable);
    table.Open();
    // Only a table that has a code column gets one. The value 3 is the number named ANNA above, so
    // the clerk's line can show both the code and the name.
    if (table.FindField("Code")) row.append({"Code", 3});
    AddRow(pollId, row);
    // Must follow DistinctRow, which fills the texts this reads. It is taken once, before
    // printing, and serves both Zero Skip settings.
    QStringList expected = Expected(list);
    // The lines as the text export has them: the texts of a line left to
    // right, the clerk's code and name before the first line's caption.
    QStringList asText;
    // Drops the band name up to the first ": " and turns the separators into blanks. The line
    // "ChildBand17: Vendor Coupon  | 5 | $6.50" becomes "Vendor Coupon 5 $6.50"; simplified also
    // removes the double blank left by the caption's own trailing one.
    for (const QString& line : expected) asText << line.section(QStringLiteral(": "), 1).replace(QStringLiteral(" | "), QStringLiteral(" ")).simplified();
    // The string_view makes this a comparison of the characters; two plain const char pointers
    // would be compared by address.
    const bool clerk = list.report == std::string_view("tEcrRptTec1350Clerk");
    if (clerk) {
      // The two views order the same line differently: the band's texts give the code and name
      // last, the text export puts them first, where they stand on the paper.
      expected[0] += QStringLiteral(" | 3 | ANNA");
      asText[0] = QStringLiteral("3 ANNA ") + asText[0];
    }
    // The row's amounts are all above zero, so hiding zero lines must change nothing and both
    // passes expect the same list.
    for (bool zeroSkip : {false, true}) {
      EXPECT_EQ(Body(pollId, zeroSkip), expected) << "zero skip " << zeroSkip;
      QStringList exported;
      // The filter keeps only lines that match an expected one, which leaves out headings and page
      // breaks. It hides no failure: a line with a wrong figure drops out and makes the result
      // shorter than asText, and a repeated or misplaced line shows up in the comparison.
      for (const QString& line : DocumentText(Print(pollId)).split(u'\n'))
        if (asText.contains(line.simplified())) exported << line.simplified();
      EXPECT_EQ(exported, asText) << "zero skip " << zeroSkip;
      const QStringList all = Lines(Print(pollId));
      // The separators on both sides require the heading to be a whole text of its line, not part
      // of a longer one. value(0) gives an empty string when nothing was printed, so an empty
      // printout fails instead of reading past the list.
      EXPECT_TRUE(all.value(0).contains(QStringLiteral(" | ") + QLatin1StringView(list.heading) + QStringLiteral(" | ")))
          << all.value(0).toStdString();
      EXPECT_TRUE(all.contains(QStringLiteral("ColumnHeaderBand1: ") + QLatin1StringView(list.columns)));
    }
    // Without this a column name the next table lacks could still be found from this report, and
    // the check in Expected would pass with a stale figure.
    printed.clear();
  }
}

// Without Zero Skip every line prints, also one whose fields are null; with
// it each line goes by its own test, whatever the lines before it did.
TEST_F(Tec1350Printouts, ZeroSkipDecidesEachLineByItsOwnTest) {
  // Fields a row does not name stay null, and a null figure prints no text while a zero one does:
  // the media case gives "Charge-in-drawer | 1" with nothing for its amount, but the gross sale
  // case shows "$0.00" before its count.
  const struct {
    const char* report;
    const char* shows;
    TRow row;
    // The whole body under Zero Skip, not just lines to look for, so a line that should have been
    // hidden also fails the case.
    QStringList printed;
  } cases[] = {
      {"tEcrRptTec1350Financial", "items without an amount keep the gross sale, not the net sale",
       {{"GS Amount", 0}, {"GS Count", 2}, {"NS Amount", 0}, {"NS Count", 2}},
       {"ChildBand2: Gross Sale | $0.00 | 2"}},
      {"tEcrRptTec1350Financial", "a line under a hidden one, and a count that keeps its line",
       {{"GT Amount", 0}, {"Net GT Amount", -3}, {"Reg Minus Amount", 0}, {"Reg Minus Count", 4}},
       {"ChildBand1: Net Grand Total | ($3.00)", "ChildBand59: Negative Mode | 4 | $0.00"}},
      {"tEcrRptTec1350Financial", "a count-only line", {{"Vali Count", 5}, {"NS Ctr Count", 0}},
       {"ChildBand91: Validation Print | 5"}},
      {"tEcrRptTec1350Clerk", "the clerk's net sale with tax by its amount, not by its items",
       {{"Code", 2}, {"NS Tax Count", 3}, {"Tax Amount", 0.1}}, {"ChildBand15: Tax | $0.10"}},
      {"tEcrRptTec1350Media", "a medium by its count alone", {{"Media Amount", 0}, {"Chg Id Count", 1}},
       {"QRChildBand3: Charge-in-drawer | 1"}},
  };
  int pollId = 0;
  std::string made;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    // The report is made again only when it changes, so cases of one report stand together. Each
    // case still has its own poll and sees only its own row.
    if (made != c.report) MakeReport(c.report);
    made = c.report;
    AddPoll(++pollId, "AREA 1", 7);
    AddRow(pollId, c.row);
    EXPECT_EQ(Body(pollId, true), c.printed);
    const std::string_view report = c.report;
    // These are the lengths of kFinancialList, kMediaList and kClerkList. They are written out
    // here, so they must change together with the lists.
    const size_t lines = report == "tEcrRptTec1350Financial" ? 73 : report == "tEcrRptTec1350Media" ? 11 : 16;
    EXPECT_EQ(size_t(Body(pollId, false).size()), lines);
  }
  // A row of nothing at all prints every caption without Zero Skip and nothing with it.
  if (made != "tEcrRptTec1350Media") MakeReport("tEcrRptTec1350Media");
  AddPoll(++pollId, "AREA 1", 7);
  // A row must exist even though it holds no figure: this is the case of a stored poll whose
  // fields are all null.
  AddRow(pollId, {});
  const QStringList empty = Body(pollId, false);
  // Asserted, not expected, because the next line indexes the list.
  ASSERT_EQ(empty.size(), 11);
  // With null figures nothing follows the caption, not even a separator.
  EXPECT_EQ(empty[0], "DetailBand1: Total Media");
  EXPECT_TRUE(Body(pollId, true).isEmpty());
}

// Each heading names the register by its number, as the printout words it,
// and a consolidated poll is marked over the polled register.
TEST_F(Tec1350Printouts, TheHeadingNamesTheRegisterAndMarksAConsolidation) {
  // The captions differ in the full stop after "Reg" and in a trailing blank. They are looked up
  // as complete texts, so each must be written exactly as its report prints it.
  const struct {
    const char* report;
    const char* caption;
  } cases[] = {{"tEcrRptTec1350Media", "Reg. No:"}, {"tEcrRptTec1350Dept", "Reg. No:"},
               {"tEcrRptTec1350Financial", "Reg. No:"}, {"tEcrRptTec1350Clerk", "Reg No:"},
               {"tEcrRptTec1350Hourly", "Reg No:"}, {"tEcrRptTec1350PLU", "Reg No: "},
               {"tEcrRptTec1350PLUByDept", "Reg No: "}};
  int pollId = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    MakeReport(c.report);
    AddPoll(++pollId, "AREA 1", 77);
    AddRow(pollId, {});
    // A register number of -1 is what makes a poll a consolidated one. After this line pollId - 1
    // is the poll of register 77 and pollId the consolidated one, which the loop below relies on.
    AddPoll(++pollId, "AREA 1", -1);
    AddRow(pollId, {});
    ZeroSkip = false;
    for (int id : {pollId - 1, pollId}) {
      const QStringList texts = Print(id).Texts();
      EXPECT_TRUE(texts.contains(QLatin1StringView(c.caption))) << texts.join('|').toStdString();
      EXPECT_TRUE(texts.contains(id == pollId ? QStringLiteral("-1") : QStringLiteral("77")));
      EXPECT_TRUE(texts.contains("Polled Register:"));
      // An equality, so the mark is required on the consolidated poll and equally forbidden on the
      // ordinary one.
      EXPECT_EQ(texts.contains("CONSOLIDATION"), id == pollId);
    }
  }
}

// The first code of each section prints under its heading, sold or not;
// the others under Zero Skip only when they sold; markers and the third
// section never. Departments show their customers, groups do not.
TEST_F(Tec1350Printouts, TheDepartmentReportPrintsItsSectionsByTheirRules) {
  MakeReport("tEcrRptTec1350Dept");
  MakeNames({{"Code", TFieldType::Long}, {"Name", TFieldType::Alpha}}, {{1, "BREAD"}, {3, "MILK"}});
  TTableDef groups;
  groups.name = "Groups";
  groups.AddField("Code", TFieldType::Long).AddField("Name", TFieldType::Alpha, 8).AddIndex("", {"Code"});
  CreateTable(db, groups);
  {
    // The inner block closes this table object before the printout opens the same table for its
    // names.
    TTable t(db, "Groups");
    t.Open();
    t.AppendRecord({2, "DAIRY"});
  }
  // Gives the printout the second name table, from which groups take their names. Departments and
  // groups share code numbers, so the two must not mix: code 2 is DAIRY as a group but Undefined
  // as a department. The cast to a reference throws if another kind of printout arrives here.
  beforePrint = [this](TQrEcrRpt& qr) {
    auto& dept = dynamic_cast<TQrEcrRptTec1350Dept&>(qr);
    dept.tblDesc2() = std::make_unique<TTable>(db, "Groups");
    dept.tblDesc2()->Open();
  };
  AddPoll(1, "AREA 1", 7);
  const QVariant null;
  // Data type 1 rows are departments and type 2 rows groups; types 0 and 3 must not print. Number
  // 2 prints without sales as the first code, and number 4 stays for its count of 2 though its
  // amount is zero. Number 3 has four customers but neither amount nor count, so customers alone
  // do not keep a line.
  const QList<TRow> rows = {
      {{"Number", 1}, {"Data Type", "0"}, {"Code", 1}},
      {{"Number", 2}, {"Data Type", "1"}, {"Code", 1}, {"DP Amount", 0}, {"DP Count", 0}, {"GS Count", 0}},
      {{"Number", 3}, {"Data Type", "1"}, {"Code", 2}, {"DP Amount", 0}, {"DP Count", null}, {"GS Count", 4}},
      {{"Number", 4}, {"Data Type", "1"}, {"Code", 3}, {"DP Amount", 0}, {"DP Count", 2}, {"GS Count", 3}},
      {{"Number", 5}, {"Data Type", "2"}, {"Code", 1}, {"DP Amount", 0}, {"DP Count", 0}},
      {{"Number", 6}, {"Data Type", "2"}, {"Code", 2}, {"DP Amount", 7.25}, {"DP Count", 2}},
      {{"Number", 7}, {"Data Type", "3"}, {"Code", 1}, {"DP Amount", 9}, {"DP Count", 9}},
  };
  for (const TRow& row : rows) AddRow(1, row);
  const QStringList skipped{
      "DetailBand1: Department | 1 | BREAD | $0.00 | 0 | 0",
      "DetailBand1: 3 | MILK | $0.00 | 2 | 3",
      "DetailBand1: Group | 1 | Undefined | $0.00 | 0",
      "DetailBand1: 2 | DAIRY | $7.25 | 2",
  };
  EXPECT_EQ(Body(1, true), skipped);
  // Turning Zero Skip off adds just the line of number 3, in its place between the other
  // departments. Its null count leaves no text, so the customer count 4 follows the amount
  // directly. The marker and the type 3 row stay out even here.
  const QStringList all{skipped[0], "DetailBand1: 2 | Undefined | $0.00 | 4", skipped[1], skipped[2], skipped[3]};
  EXPECT_EQ(Body(1, false), all);
  EXPECT_TRUE(Lines(Print(1)).contains("ColumnHeaderBand1: Code | Name | Amount | Number of Items | Customer Count"));
}

// Three PLUs cover the cases: one sold and named, one with zeros only, and one with no amount but
// an item count, which is enough to keep its line. Codes without a name print as Undefined.
TEST_F(Tec1350Printouts, PluLinesCarryTheirNamesAndTheTotalSumsEveryRow) {
  MakeReport("tEcrRptTec1350PLU");
  MakeNames({{"Code", TFieldType::Long}, {"Name", TFieldType::Alpha}}, {{11, "COFFEE"}});
  AddPoll(1, "AREA 1", 7);
  AddRow(1, {{"Number", 1}, {"Code", 11}, {"Amt", 1234.5}, {"Item", 2.5}});
  AddRow(1, {{"Number", 2}, {"Code", 12}, {"Amt", 0}, {"Item", 0}});
  AddRow(1, {{"Number", 3}, {"Code", 13}, {"Amt", 0}, {"Item", 1}});
  // The items add up as 2.5 + 0 + 1 = 3.5. Code 12 is hidden here but adds nothing, so the total
  // line is the same with Zero Skip on and off.
  const QStringList lines{"DetailBand1: 11 | COFFEE | $1,234.50 | 2.5", "DetailBand1: 13 | Undefined | $0.00 | 1",
                          "QRBand1: Total | $1,234.50 | 3.5"};
  EXPECT_EQ(Body(1, true), lines);
  EXPECT_EQ(Body(1, false),
            (QStringList{lines[0], "DetailBand1: 12 | Undefined | $0.00 | 0", lines[1], lines[2]}));
  EXPECT_TRUE(Lines(Print(1)).contains("ColumnHeaderBand1: Code | Name | Amount | Item"));
}

// Neither row has an amount. The hour with three customers stays under Zero Skip, the one with
// none goes.
TEST_F(Tec1350Printouts, HourlyLinesGoByTheirAmountAndCustomers) {
  MakeReport("tEcrRptTec1350Hourly");
  AddPoll(1, "AREA 1", 7);
  AddRow(1, {{"Number", 1}, {"Code", QTime(9, 0)}, {"Amt", 0}, {"Cust Cnt", 3}});
  AddRow(1, {{"Number", 2}, {"Code", QTime(10, 0)}, {"Amt", 0}, {"Cust Cnt", 0}});
  const QStringList skipped = Body(1, true);
  ASSERT_EQ(skipped.size(), 1);
  // Only the end of the line is checked, which leaves the way the hour is written open.
  EXPECT_TRUE(skipped[0].endsWith(" | $0.00 | 3")) << skipped[0].toStdString();
  EXPECT_EQ(Body(1, false).size(), 2);
  EXPECT_TRUE(Lines(Print(1)).contains("ColumnHeaderBand1: Hourly Code | Amount | Customer Count"));
}

// Prepares the PLU report by department once for its tests, which then only store polls. The names
// cover codes 11 and 12; the other codes print as Undefined.
class Tec1350PluByDept : public Tec1350Printouts {
protected:
  Tec1350PluByDept() {
    MakeReport("tEcrRptTec1350PLUByDept");
    MakeNames({{"Code", TFieldType::Long}, {"Name", TFieldType::Alpha}}, {{11, "COFFEE"}, {12, "TEA"}});
  }

  // Drops the PLU lines and keeps the department headings, their subtotals and the grand total, so
  // a poll of many rows can be compared in a few lines.
  QStringList Groups(int pollId, bool zeroSkip) {
    QStringList lines;
    for (const QString& line : Body(pollId, zeroSkip))
      if (line.startsWith("QRGroup1:") || line.startsWith("qrDeptFooter:") || line.startsWith("QRBand1:")) lines << line;
    return lines;
  }
};

// The register sends its PLUs in its own order: each department is one
// group, closed by the sums of its own printed lines.
TEST_F(Tec1350PluByDept, EachDepartmentIsOneGroupWithItsOwnSubtotals) {
  // The departments arrive as 2, 1, 2, 2 and must print as 1, then 2. Department 2 sums 1.20 +
  // 3.33 = 4.53 and 0.5 + 1 = 1.50 items; the total is 123,456,789.50 + 4.53 = 123,456,794.03. The
  // large amount also shows that the cents survive beside nine figures.
  AddPoll(1, "AREA 1", 7);
  AddRow(1, {{"Number", 1}, {"Link Dept", 2}, {"Code", 11}, {"Amt", 1.2}, {"Item", 0.5}});
  AddRow(1, {{"Number", 2}, {"Link Dept", 1}, {"Code", 12}, {"Amt", 123456789.5}, {"Item", 2}});
  AddRow(1, {{"Number", 3}, {"Link Dept", 2}, {"Code", 13}, {"Amt", 3.33}, {"Item", 1}});
  AddRow(1, {{"Number", 4}, {"Link Dept", 2}, {"Code", 14}, {"Amt", 0}, {"Item", 0}});
  const QStringList expected{"QRGroup1: Dept: 1",
                             "DetailBand1: 12 | TEA | $123,456,789.50 | 2",
                             "qrDeptFooter: $123,456,789.50 | 2.00",
                             "QRGroup1: Dept: 2",
                             "DetailBand1: 11 | COFFEE | $1.20 | 0.5",
                             "DetailBand1: 13 | Undefined | $3.33 | 1",
                             "qrDeptFooter: $4.53 | 1.50",
                             "QRBand1: Total | $123,456,794.03 | 3.5"};
  EXPECT_EQ(Body(1, true), expected);
  // The one extra line is code 14, whose amount and items are both zero.
  EXPECT_EQ(Body(1, false).size(), expected.size() + 1);
}

// Subtotals belong to one run of one printout: the departments of both
// pages of a poll, a second run, and a run after one cut short all sum
// from nothing.
TEST_F(Tec1350PluByDept, SubtotalsAreRightOnEveryPageAndInEveryRun) {
  AddPoll(1, "AREA 1", 7);
  int number = 0;
  for (const auto& [dept, count] : {std::pair{1, 10}, {2, 50}, {3, 10}})
    for (int n = 0; n < count; ++n)
      AddRow(1, {{"Number", ++number}, {"Link Dept", dept}, {"Code", 100 + number}, {"Amt", 1.25}, {"Item", 1}});
  // Every PLU sells one item at 1.25, so the sums follow from the row counts: 10 give 12.50, 50
  // give 62.50 and all 70 give 87.50. A subtotal carried over from another department or run would
  // show at once.
  const QStringList expected{"QRGroup1: Dept: 1", "qrDeptFooter: $12.50 | 10.00", "QRGroup1: Dept: 2",
                             "qrDeptFooter: $62.50 | 50.00", "QRGroup1: Dept: 3", "qrDeptFooter: $12.50 | 10.00",
                             "QRBand1: Total | $87.50 | 70"};
  // This print also leaves behind the printout object that the next lines run again, so it has to
  // come first.
  EXPECT_EQ(Groups(1, true), expected);
  auto* qr = dynamic_cast<TQrEcrRpt*>(printout.get());
  ASSERT_TRUE(qr);
  auto footers = [](const TReportDocument& doc) {
    QStringList lines;
    for (const QString& line : Lines(doc))
      if (line.startsWith("qrDeptFooter:")) lines << line;
    return lines;
  };
  // The odd places of expected up to 5 are the three department footers.
  const QStringList sums{expected[1], expected[3], expected[5]};
  // Runs the same object a second time instead of printing anew; sums kept from the first run
  // would appear doubled here.
  const TReportDocument doc = qr->Prepare();
  EXPECT_EQ(footers(doc), sums) << "the same printout run again";
  // The first department closes on the first page, the others on the second.
  const QStringList pages = DocumentText(doc).split(u'\f');
  // The export parts its pages with a form feed. Asserted because both pages are indexed below.
  ASSERT_EQ(pages.size(), 2);
  // Departments 1 and 3 have the same sums, so a count of exactly one shows that only one of them
  // closed on this page.
  EXPECT_EQ(pages[0].simplified().count("$12.50 10.00"), 1) << pages[0].toStdString();
  EXPECT_TRUE(pages[1].simplified().contains("$62.50 50.00")) << pages[1].toStdString();
  EXPECT_TRUE(pages[1].simplified().contains("$12.50 10.00")) << pages[1].toStdString();
  // The receiver throws as soon as it is handed a document, which breaks the run off before its
  // normal end. The exception must reach the caller, and whatever had been summed by then must not
  // leak into the next run.
  EXPECT_THROW(qr->Report().PrepareInto([](const TReportDocument&) { throw std::runtime_error("cancelled"); }),
               std::runtime_error);
  EXPECT_EQ(footers(qr->Prepare()), sums) << "after a run cut short";
}

}  // namespace
