// The TEC financial printout: one hundred lines a row, each hidden alone by
// Zero Skip on the fields it shows or on those its test names.

#include "TecPrintoutTest.h"
#include "tec/report/EcrRptTecFinancQr.h"

namespace {

// The printed lines without the heading and column heading of each page.
QStringList Body(const TReportDocument& doc) {
  // Both headings return on every page, so they are filtered by band name wherever they occur, not
  // cut off the front.
  QStringList body;
  for (const QString& line : Lines(doc))
    if (!line.startsWith(QLatin1StringView("TitleBand1:")) && !line.startsWith(QLatin1StringView("ColumnHeaderBand1:")))
      body << line;
  return body;
}

class FinancQrTest : public TecPrintoutTest {
protected:
  FinancQrTest() { MakeReport("tEcrRptTecFinancial"); }
};

TEST_F(FinancQrTest, EveryFieldALineNamesIsAColumnOfTheReport) {
  TTable table(db, rptTable);
  table.Open();
  // Checks the static line table against the open report table, which needs no rows for this. A
  // misspelt field name would fail here with its line's caption.
  for (const TFinancLine& line : TQrEcrRptTecFinanc::Lines()) {
    QStringList fields;
    // A line leaves the pointer null for a column it does not fill.
    for (const char* f : {line.counter, line.amount, line.item})
      if (f) fields << QString::fromLatin1(f);
    // The tested fields are one string separated by bars; empty parts are dropped so that a stray
    // bar does not count as a field.
    if (line.tested) fields += QString::fromLatin1(line.tested).split(u'|', Qt::SkipEmptyParts);
    for (const QString& f : fields) EXPECT_TRUE(table.FindField(f)) << line.caption << ": " << f.toStdString();
  }
}

// Every line prints without Zero Skip, each value in its column (the order
// of the texts is label, Counter, Amount, Item), empty values as nothing.
TEST_F(FinancQrTest, AllLinesPrintInOrderWithTheirColumns) {
  AddPoll(1, "AREA 1", 2);
  // Fields not set here stay empty, which is why Chg TL is expected as a bare label, while the
  // stored 0 of FdStmp Id Amount prints as $0.00.
  AddRow(1, {{"GT Amount", 100.5},
             {"GS Amount", 3.5},
             {"GS Count", 2.5},
             {"Prct1 Count", 4},
             {"Prct1 Amount", 4.25},
             {"FdStmp Id Count", 9},
             {"FdStmp Id Amount", 0},
             {"PBtl Count", 6},
             {"PBtl Amount", 6.75},
             {"EX CUS Count", 11},
             {"NS Item/Cus Count", 1.5},
             {"Rtn Count", 12},
             {"Rtn Amount", 12.5},
             {"Fs EX01 Amount", 13},
             {"TRF Gt Neg Amount", -14}});
  ZeroSkip = false;
  const TReportDocument doc = Print(1);
  const QStringList body = Body(doc);
  // An assertion that stops the test, since the checks below index the body up to 99.
  ASSERT_EQ(body.size(), 100) << body.join('\n').toStdString();
  // More than one page is needed for the next check to prove that the column heading repeats.
  EXPECT_GT(doc.PageCount(), 1);
  EXPECT_EQ(Lines(doc).count("ColumnHeaderBand1: Counter | Amount | Item"), doc.PageCount());
  EXPECT_TRUE(body[0].startsWith("DetailBand1: GT |"));
  for (int i = 1; i < 100; ++i) EXPECT_TRUE(body[i].startsWith(QStringLiteral("ChildBand%1: ").arg(i))) << body[i].toStdString();
  for (const char* line : {"DetailBand1: GT | $100.50", "ChildBand2: GS | $3.50 | 2.5", "ChildBand3: %I (%+) | 4 | $4.25",
                           "ChildBand23: Chg TL", "ChildBand25: CPN TL", "ChildBand44: FOOD STAMP ID | $0.00",
                           "ChildBand56: RTN | $12.50 | 12", "ChildBand63: PB TL | 6 | $6.75",
                           "ChildBand72: EX CUS | 11", "ChildBand78: FS EX1 | $13.00", "ChildBand82: CUR!",
                           "ChildBand86: CUR5", "ChildBand88: NS ITEM/CUS | 1.5", "ChildBand99: TRF (-) GT | ($14.00)"})
    EXPECT_TRUE(body.contains(QLatin1StringView(line))) << line << "\n" << body.join('\n').toStdString();
}

// What a line shows and what it is tested on can differ. CORR shows its count but is tested on the
// amount alone, so count 2 with amount 0 hides it; PB TL with the same values prints, as either
// field keeps it.
TEST_F(FinancQrTest, ZeroSkipHidesEachLineByItsOwnTest) {
  const struct {
    const char* shows;
    QList<std::pair<const char*, QVariant>> row;
    QStringList printed;
  } cases[] = {
      {"nothing of a row of zeros and empties",
       {{"GT Amount", 0}, {"GS Amount", 0}, {"GS Count", 0}, {"Cash Count", 0}, {"Reset Count", 0}},
       {}},
      {"FOOD STAMP ID on its count alone", {{"FdStmp Id Count", 3}}, {"ChildBand44: FOOD STAMP ID"}},
      {"not CORR nor the currencies on their counts",
       {{"Corr Count", 2}, {"Corr Amount", 0}, {"Cur01 Count", 5}, {"Cur01 Amount", 0}, {"Cur05 Count", 1}},
       {}},
      {"CORR and CUR3 on their amounts",
       {{"Corr Count", 0}, {"Corr Amount", 1.5}, {"Cur03 Amount", 2}},
       {"ChildBand47: CORR | 0 | $1.50", "ChildBand84: CUR3 | $2.00"}},
      {"a line with all its fields, zero ones too", {{"PBtl Count", 2}, {"PBtl Amount", 0}}, {"ChildBand63: PB TL | 2 | $0.00"}},
      {"a line after a hidden one, and a negative value",
       {{"GT Amount", 0}, {"Net GT Amount", -3}},
       {"ChildBand1: NET GT | ($3.00)"}},
      {"a count-only line", {{"Tray Count", 4}, {"VL Count", 0}}, {"ChildBand93: TRAY CTR | 4"}},
  };
  int pollId = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    // Each case gets a poll of its own, so a print sees just that case's row and not those added
    // before.
    AddPoll(++pollId, "AREA 1", 2);
    AddRow(pollId, c.row);
    ZeroSkip = true;
    const TReportDocument doc = Print(pollId);
    EXPECT_EQ(Body(doc), c.printed);
    // The heading and the column heading print all the same.
    EXPECT_EQ(Lines(doc).mid(1, 1), QStringList{"ColumnHeaderBand1: Counter | Amount | Item"});
    ZeroSkip = false;
    // The same row gives all hundred lines once Zero Skip is off, so the lines missing above were
    // hidden by it and not lost from the layout.
    EXPECT_EQ(Body(Print(pollId)).size(), 100);
  }
}

}  // namespace
