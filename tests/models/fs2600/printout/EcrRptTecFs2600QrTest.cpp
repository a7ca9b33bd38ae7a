// The Fs2600 printouts laid out offscreen over a stored poll: the shared
// heading, and the media, cashier and financial lines under Zero Skip.

#include "Fs2600PrintoutTest.h"
#include "TecCashierPrintoutTest.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

namespace {

// What differs between the three printouts, so the first two tests can loop over them with shared
// checks. The label in regNo is spelled differently in each ("Reg. No:", "Reg No:", "Reg. No."),
// and the test compares whole texts, so the punctuation matters.
struct TPrintoutCase {
  const char* cls;
  const char* heading;
  const char* regNo;
  const char* field;  // a field of a printed line
  int lines;          // the bands of a row, all printed without Zero Skip
};
const TPrintoutCase kPrintouts[] = {
    {"tEcrRptTecFs2600Media", "Media Sales Report", "Reg. No:", "Media Amount", 26},
    {"tEcrRptTecFs2600Cashier", "Cashier Report", "Reg No:", "GS Amount", 1 + 95},
    {"tEcrRptTecFs2600Financial", "Financial Report", "Reg. No.", "GT Amount", 96},
};

// Eight polls per printout vary the area and miscInfo3. "Consolidated Data" is expected for
// exactly "AREA 3" and "AREA 4"; "area 3" shows that the letter case counts. A miscInfo3 of -1
// brings "CONSOLIDATION" and "First Store:", and the last poll shows both marks can appear
// together.
TEST_F(Fs2600PrintoutTest, TheHeadingNamesThePrintoutTheRegisterAndTheConsolidation) {
  const struct {
    const char* area;
    int miscInfo3;
    bool consolidatedData;
    bool consolidation;
  } polls[] = {{"AREA 1", 4, false, false}, {"AREA 2", 4, false, false}, {"AREA 3", 4, true, false},
               {"AREA 4", 4, true, false},  {"area 3", 4, false, false}, {"", 4, false, false},
               {"AREA 1", -1, false, true}, {"AREA 3", -1, true, true}};
  // Runs on across the printouts, so no two polls share an id: 1 to 8 for Media, 9 to 16 for
  // Cashier, 17 to 24 for Financial.
  int pollId = 0;
  for (const auto& p : kPrintouts) {
    SCOPED_TRACE(p.cls);
    MakeReport(p.cls);
    for (const auto& c : polls) {
      SCOPED_TRACE(std::string(c.area) + " " + std::to_string(c.miscInfo3));
      AddPoll(++pollId, c.area, c.miscInfo3);
      AddRow(pollId, {{p.field, 1.0}});
      const TReportDocument doc = Print(pollId);
      // QStringList::contains matches an entire text and not a part of one, so a label that merely
      // includes the expected words does not pass.
      const QStringList texts = doc.Texts(0);
      EXPECT_TRUE(texts.contains(QLatin1StringView(p.heading))) << doc.Dump().toStdString();
      EXPECT_TRUE(texts.contains(QLatin1StringView(p.regNo)));
      EXPECT_TRUE(texts.contains(QString::number(c.miscInfo3)));
      EXPECT_FALSE(texts.contains("Totalizer:"));
      EXPECT_FALSE(texts.contains("Daily")) << "the totalizer's field";
      for (const char* t : {"Polled Register:", "Till", "Two"}) EXPECT_TRUE(texts.contains(QLatin1StringView(t))) << t;
      EXPECT_EQ(texts.contains("Consolidated Data"), c.consolidatedData);
      EXPECT_EQ(texts.contains("CONSOLIDATION"), c.consolidation);
      EXPECT_EQ(texts.contains("First Store:"), c.consolidation);
    }
    // The layout values are read from the report itself, which needs the concrete type. The ASSERT
    // ends the test on a failed cast, before the pointer is used.
    auto* qr = dynamic_cast<TQrEcrRpt*>(printout.get());
    ASSERT_TRUE(qr);
    EXPECT_EQ(qr->TitleBand1()->Height(), 119);
    EXPECT_EQ(qr->Report().Control<TReportDataText>("dbMiscData3")->Left(), 327);
  }
}

TEST_F(Fs2600PrintoutTest, WithoutZeroSkipEveryLinePrintsAndWithItAnEmptyRowPrintsNone) {
  int pollId = 0;
  for (const auto& p : kPrintouts) {
    SCOPED_TRACE(p.cls);
    MakeReport(p.cls);
    AddPoll(++pollId, "AREA 1", 2);
    // Every total null; the cashier report has a row for each cashier.
    const int rows = QString::fromLatin1(p.cls).endsWith("Cashier") ? 2 : 1;
    // With only Code set, the totals stay null while the cashiers can still be told apart in the
    // lines expected below.
    if (rows == 2) {
      AddRow(pollId, {{"Code", 7}});
      AddRow(pollId, {{"Code", 8}});
    } else {
      AddRow(pollId, {});
    }
    // The comma operator sets ZeroSkip before Print runs, and the document can still be const.
    const TReportDocument all = (ZeroSkip = false, Print(pollId));
    QStringList lines = Lines(all);
    // Over several pages each page repeats both headings.
    const QStringList body = lines.filter(QRegularExpression("^(DetailBand|ChildBand|QRChildBand)"));
    // One row gives 26 bands for Media and 96 for Financial; the two cashiers give 2 * (1 + 95) =
    // 192.
    EXPECT_EQ(body.size(), rows * p.lines) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^TitleBand1:")).size(), all.PageCount());
    EXPECT_EQ(lines.filter(QRegularExpression("^ColumnHeaderBand1:")).size(), all.PageCount());
    // The same poll is printed again, so the difference in lines comes from Zero Skip alone.
    lines = PrintLines(pollId, true);
    // Only the cashiers' own lines, one straight after the other.
    QStringList expected{lines.value(0), lines.value(1)};
    if (rows == 2) expected << "DetailBand1: 7" << "DetailBand1: 8";
    // The two headings are copied from the output itself and pinned by the prefixes below, so this
    // comparison proves that nothing else follows them except the cashiers' lines. If nothing
    // printed, value() would give empty strings and the lists would still differ.
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(lines.value(0).startsWith("TitleBand1:"));
    EXPECT_TRUE(lines.value(1).startsWith("ColumnHeaderBand1: Counter | Amount"));
  }
}

// Zero Skip hides a line when every field it tests is null or zero, and
// each line decides for itself whatever the lines before it did.
TEST_F(Fs2600PrintoutTest, ZeroSkipDecidesLineByLine) {
  const QVariant null;
  // A nullptr in count or amount means the line is tested without that field. The same values can
  // give different results by printout: CUR1 with count 2 and amount 0 prints for the cashier but
  // not in the financial report, where the amount has to be nonzero. Negative amounts such as -3.5
  // count as nonzero.
  const struct {
    const char* cls;
    const char* band;
    const char* caption;
    const char* count;
    const char* amount;
    QVariant countValue, amountValue;
    bool prints;
  } cases[] = {
      {"tEcrRptTecFs2600Cashier", "QRChildBand2", "GS", "GS Count", "GS Amount", 0, 12.5, true},
      {"tEcrRptTecFs2600Cashier", "QRChildBand2", "GS", "GS Count", "GS Amount", 3, 0, true},
      {"tEcrRptTecFs2600Cashier", "QRChildBand2", "GS", "GS Count", "GS Amount", 0, 0, false},
      {"tEcrRptTecFs2600Cashier", "QRChildBand2", "GS", "GS Count", "GS Amount", null, 0, false},
      {"tEcrRptTecFs2600Cashier", "QRChildBand2", "GS", "GS Count", "GS Amount", 0, null, false},
      {"tEcrRptTecFs2600Cashier", "QRChildBand2", "GS", "GS Count", "GS Amount", null, null, false},
      {"tEcrRptTecFs2600Cashier", "QRChildBand6", "TAX 1", nullptr, "Tax01 Amount", null, 0, false},
      {"tEcrRptTecFs2600Cashier", "QRChildBand6", "TAX 1", nullptr, "Tax01 Amount", null, 0.25, true},
      {"tEcrRptTecFs2600Cashier", "ChildBand81", "GUEST", "Guest Count", nullptr, 0, null, false},
      {"tEcrRptTecFs2600Cashier", "ChildBand81", "GUEST", "Guest Count", nullptr, 4, null, true},
      {"tEcrRptTecFs2600Cashier", "ChildBand68", "-Sales", "Neg Sales Count", "Neg Sales Amount", 0, -3.5, true},
      // Their tests name the fields in other letter cases.
      {"tEcrRptTecFs2600Cashier", "ChildBand12", "CHG TIP", "Chg Tip Count", "Chg Tip Amount", 0, 1.5, true},
      {"tEcrRptTecFs2600Cashier", "ChildBand64", "%8 ITM (%-)", "Prct Itm08 Count", "Prct Itm08 Amount", 0, 2, true},
      {"tEcrRptTecFs2600Cashier", "ChildBand82", "CUR1", "Cur01 Count", "Cur01 Amount", 2, 0, true},
      {"tEcrRptTecFs2600Financial", "ChildBand2", "GS", "GS Count", "GS Amount", 0, 12.5, true},
      {"tEcrRptTecFs2600Financial", "ChildBand2", "GS", "GS Count", "GS Amount", 3, 0, true},
      {"tEcrRptTecFs2600Financial", "ChildBand2", "GS", "GS Count", "GS Amount", null, 0, false},
      {"tEcrRptTecFs2600Financial", "ChildBand82", "CUR1", "Cur01 Count", "Cur01 Amount", 2, 0, false},
      {"tEcrRptTecFs2600Financial", "ChildBand82", "CUR1", "Cur01 Count", "Cur01 Amount", 0, 0.5, true},
      {"tEcrRptTecFs2600Financial", "ChildBand14", "-HASH DP", "Neg Hash Count", "Neg Hash Amount", 0, -4, true},
      {"tEcrRptTecFs2600Financial", "ChildBand89", "NS ITEM/CUS", "NS Item/Cus Count", nullptr, 6, null, true},
      {"tEcrRptTecFs2600Financial", "ChildBand93", "RESET CTR", "Reset Count", nullptr, 0, null, false},
      {"tEcrRptTecFs2600Media", "ChildBand1", "CASH TL", "Cash Count", "Cash Amount", 0, null, false},
      {"tEcrRptTecFs2600Media", "ChildBand11", "CASH ID", nullptr, "Cash Id Amount", null, 0, false},
      {"tEcrRptTecFs2600Media", "ChildBand27", "CUR5", "Cur05 Count", "Cur05 Amount", 7, 70.25, true},
  };
  int pollId = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.caption);
    // Neighbouring cases of one class share a report. GUEST with 0 and then with 4 therefore also
    // shows that a line hidden in one poll comes back in the next.
    if (rptTable != QLatin1StringView(c.cls)) MakeReport(c.cls);
    AddPoll(++pollId, "AREA 1", 2);
    QList<std::pair<const char*, QVariant>> row;
    if (c.count) row.append({c.count, c.countValue});
    if (c.amount) row.append({c.amount, c.amountValue});
    // A line before and after it that print: a hidden line hides only itself.
    row.append({"Media Amount", 1.0});
    // The CUR5 case already fills "Cur05 Amount", so its second neighbour is CUR4. The std::string
    // makes this compare the characters and not the pointers.
    const bool lastIsOwn = c.caption == std::string("CUR5");
    row.append({lastIsOwn ? "Cur04 Amount" : "Cur05 Amount", 1.0});
    AddRow(pollId, row);
    const QStringList lines = PrintLines(pollId, true);
    // The anchor keeps ChildBand2 from matching QRChildBand2, and the colon keeps ChildBand1 from
    // matching ChildBand11.
    QStringList own = lines.filter(QRegularExpression(QStringLiteral("^%1: ").arg(c.band)));
    ASSERT_LE(own.size(), 1);
    EXPECT_EQ(own.size() == 1, c.prints) << lines.join('\n').toStdString();
    if (c.prints) EXPECT_TRUE(own.value(0).startsWith(QStringLiteral("%1: %2").arg(c.band, c.caption)));
    EXPECT_EQ(lines.filter(QRegularExpression("MEDIA TL")).size(), 1);
    // The leading colon and trailing space tie the match to a caption that directly follows the
    // band name.
    EXPECT_EQ(lines.filter(QRegularExpression(lastIsOwn ? ": CUR4 " : ": CUR5 ")).size(), 1)
        << lines.join('\n').toStdString();
  }
}

// Each line shows its own fields where they belong: distinct values show a
// swapped or misplaced field.
TEST_F(Fs2600PrintoutTest, LinesShowTheirOwnFields) {
  const struct {
    const char* cls;
    QList<std::pair<const char*, QVariant>> row;
    // Expected in print order, which follows neither the order of the row's fields nor the band
    // numbers: the cashier's ChildBand76 comes before ChildBand27.
    QStringList lines;
  } cases[] = {
      {"tEcrRptTecFs2600Cashier",
       {{"Code", 12}, {"Upper Name", "ANNE"}, {"Lower Name", "LEE"}, {"GS Count", 3}, {"GS Amount", 45.5},
        {"Clk Chg Count", 2}, {"Clk Chg Amount", 7}, {"EX CUS Count", 9}},
       {"DetailBand1: 12 | ANNE | LEE", "QRChildBand2: GS | 3 | $45.50", "ChildBand76: EX CUS | 9",
        "ChildBand27: CLK CHG | 2 | $7.00"}},
      {"tEcrRptTecFs2600Financial",
       {{"GT Amount", 1000}, {"Net GT Amount", 900}, {"Cur01 Count", 4}, {"Cur01 Amount", 8.25},
        {"TakeOut Count", 5}, {"TakeOut Amount", 6}},
       {"DetailBand1: GT | $1,000.00", "ChildBand1: NET GT | $900.00", "ChildBand82: CUR1 | 4 | $8.25",
        "ChildBand98: TAKE OUT | 5 | $6.00"}},
      {"tEcrRptTecFs2600Media",
       {{"Media Count", 11}, {"Media Amount", 22}, {"Crdt Id05 Count", 5}, {"Crdt Id05 Amount", 55}},
       {"DetailBand1: MEDIA TL | 11 | $22.00", "ChildBand20: CREDIT5 ID | 5 | $55.00"}},
  };
  int pollId = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    MakeReport(c.cls);
    AddPoll(++pollId, "AREA 1", 2);
    AddRow(pollId, c.row);
    const QStringList lines = PrintLines(pollId, true);
    // mid(2) drops the title and column header. Comparing the whole remainder also catches an
    // extra line, since Zero Skip should hide those whose fields were left unset.
    EXPECT_EQ(lines.mid(2), c.lines) << lines.join('\n').toStdString();
  }
}

// A cashier whose lines run on to another page is named at its top.
TEST_F(Fs2600PrintoutTest, ACashiersLinesOnANewPageSayWhoseTheyAre) {
  MakeReport("tEcrRptTecFs2600Cashier");
  AddPoll(1, "AREA 1", 2);
  // Number and Code differ on purpose here: the continued heading must show 3, the Code, and not
  // 1.
  AddRow(1, {{"Number", 1}, {"Code", 3}});
  AddRow(1, {{"Number", 2}, {"Code", 5}});
  // Without Zero Skip the two cashiers print 96 bands apiece, enough to run over several pages.
  ZeroSkip = false;
  const TReportDocument doc = Print(1);
  // Stops the test before the second page, index 1, is read from a document that is too short.
  ASSERT_GE(doc.PageCount(), 4);
  const QStringList faults = UncontinuedPages(doc);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  EXPECT_TRUE(doc.Texts(1).contains("Cashier 3 (continued)"));
}

}  // namespace
