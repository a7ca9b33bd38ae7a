// The TEC printouts' common heading and Zero Skip, and the media and group
// printouts, laid out offscreen over a stored poll.

#include "TecPrintoutTest.h"
#include "tec/report/EcrRptTecMediaQr.h"

namespace {

// Lays out report printouts offscreen from rows stored for a poll and compares the text and ruling
// with what is expected. The layout tests share one order of calls: MakeReport picks the report
// class, AddPoll and AddRow store the data, and Print lays out the poll with that id. ZeroSkip is
// state shared with the printout, so a test sets it before the Print it is meant for and can print
// the same poll again under the other setting. Lines gives one entry per printed band, as the
// band's name and its fields joined by bars, with two entries ahead of the detail lines. The last
// test needs no layout and calls the name lookups directly.
bool HasLine(const QStringList& lines, const QString& line) {
  // Compares whole entries, so a line with a field more or less than expected, or in another band,
  // does not match.
  return lines.contains(line);
}

// Crosses the twelve printouts with the six polls, 72 layouts in all, because the heading depends
// on both: the printout gives the title and the wording of the register caption, the poll gives
// the area and the consolidation marks.
TEST_F(TecPrintoutTest, TheHeadingNamesThePrintoutTheRegisterAndTheConsolidation) {
  const struct {
    const char* cls;
    const char* heading;
    const char* regNo;
    const char* field = "Media Amount";  // a field of a row that prints; none, an empty row
    int dataType = -1;                   // -1: the table has no "Data Type"
    // The register-number field shows the second half of the polled
    // register's description in place of "Misc Info 3".
    bool regNoIsMiscData3 = false;
  } printouts[] = {{"tEcrRptTecMedia", "Media Sales Report", "Reg No:"},
                   {"tEcrRptTecAllMedia", "All Media Sales Report", "Reg No.:"},
                   {"tEcrRptTecSalesPerson", "Salesperson Report", "Reg No.:", "GS Amt", 0},
                   {"tEcrRptTecCustomer", "Customer Report", "Reg. No:", "GS Amt", 1},
                   {"tEcrRptTecCrdtCard", "Credit Card Co. Report", "Reg No:", "Code", 1},
                   {"tEcrRptTecHourly", "Hourly Report", "Reg. No:", "GS Item"},
                   {"tEcrRptTecFinancial", "Financial Report", "Reg No:"},
                   {"tEcrRptTecDept", "Department Report", "Reg. No:", nullptr},
                   {"tEcrRptTecPLU", "PLU Report", "Reg. No:", nullptr},
                   {"tEcrRptTecPLUByDept", "PLU by Dept Report", "Reg. No:", nullptr},
                   {"tEcrRptTecCashier", "Cashier Report", "Register No:", "Media Amount", -1, true},
                   {"tEcrRptTecFS1650Cashier", "Cashier Report", "Register No:", "Media Amount", -1, true}};
  // The two marks vary independently: the areas 3 and 4 bring "Consolidated Data", and a miscInfo3
  // of -1 brings "CONSOLIDATION" with "First Store:". The last poll, AREA 3 with -1, must show
  // both, and the first two neither.
  const struct {
    const char* area;
    int miscInfo3;
    bool consolidatedData;
    bool consolidation;
  } polls[] = {{"AREA 1", 4, false, false}, {"AREA 2", 4, false, false}, {"AREA 3", 4, true, false},
               {"AREA 4", 4, true, false},  {"AREA 1", -1, false, true}, {"AREA 3", -1, true, true}};
  // Counts on across the printouts, so a poll id is not reused when the next report class starts:
  // the second printout begins at poll 7.
  int pollId = 0;
  for (const auto& p : printouts) {
    SCOPED_TRACE(p.cls);
    MakeReport(p.cls);
    for (const auto& c : polls) {
      SCOPED_TRACE(std::string(c.area) + " " + std::to_string(c.miscInfo3));
      AddPoll(++pollId, c.area, c.miscInfo3);
      QList<std::pair<const char*, QVariant>> row;
      // A table without the field gets a row of no kind and no code: the
      // heading prints whether its lines do or not.
      if (p.field) row.append({p.field, 1.0});
      // Kind 0 is a real kind and must be stored, as for the salesperson report; only the -1
      // default leaves the column out.
      if (p.dataType >= 0) row.append({"Data Type", p.dataType});
      AddRow(pollId, row);
      const TReportDocument doc = Print(pollId);
      const QStringList texts = doc.Texts(0);
      EXPECT_TRUE(texts.contains(QLatin1StringView(p.heading))) << doc.Dump().toStdString();
      EXPECT_TRUE(texts.contains(QLatin1StringView(p.regNo)));
      // The texts are compared whole, so "4" is found only where it stands as a field of its own.
      // The two cashier printouts must not show the number at all.
      EXPECT_EQ(texts.contains(QString::number(c.miscInfo3)), !p.regNoIsMiscData3);
      // "Two" appears once as part of the polled register's description. The cashier printouts
      // repeat it in the register-number field, which makes two.
      EXPECT_EQ(texts.count("Two"), p.regNoIsMiscData3 ? 2 : 1);
      EXPECT_FALSE(texts.contains("Totalizer:"));
      EXPECT_FALSE(texts.contains("Daily")) << "the totalizer's field";
      for (const char* t : {"Polled Register:", "Till", "Two", c.area})
        EXPECT_TRUE(texts.contains(QLatin1StringView(t))) << t;
      EXPECT_EQ(texts.contains("Consolidated Data"), c.consolidatedData);
      EXPECT_EQ(texts.contains("CONSOLIDATION"), c.consolidation);
      EXPECT_EQ(texts.contains("First Store:"), c.consolidation);
    }
  }
}

TEST_F(TecPrintoutTest, HeadingAndColumnHeadingAreRuledAllRound) {
  MakeReport("tEcrRptTecMedia");
  AddPoll(1, "AREA 1", 2);
  AddRow(1, {{"Media Amount", 1.0}});
  const QString dump = Print(1).Dump();
  for (const char* band : {"TitleBand1", "ColumnHeaderBand1"}) {
    // The space after the band's name keeps a longer name with the same beginning from matching.
    const qsizetype at = dump.indexOf(QStringLiteral("band %1 ").arg(QLatin1StringView(band)));
    ASSERT_GE(at, 0) << band;
    // The search starts 5 characters on, past this band's own "band ", so it finds the following
    // band and the slice between the two holds one band's dump.
    const qsizetype next = dump.indexOf(QStringLiteral("band "), at + 5);
    // The band's own frame, not the underlines of its texts.
    static const QRegularExpression frame(QStringLiteral("\n    line "));
    // Four rules make a closed frame: top, bottom, left and right. The pattern wants exactly four
    // spaces before "line", so rules indented deeper are not counted.
    EXPECT_EQ(dump.mid(at, next - at).count(frame), 4) << band << dump.toStdString();
  }
  EXPECT_TRUE(HasLine(Lines(Print(1)), "ColumnHeaderBand1: Counter | Amount"));
}

// The media printout: each line its caption, counter and amount as stored;
// Zero Skip hides exactly the lines whose shown fields are all zero or empty.
TEST_F(TecPrintoutTest, MediaLinesAndZeroSkip) {
  // The row mixes the cases Zero Skip must tell apart: an amount without a count, a count without
  // an amount, both zero, both missing, and a negative amount. Columns not listed here stay empty,
  // which prints as a caption with no value, unlike a stored zero, which prints as 0 or $0.00.
  MakeReport("tEcrRptTecMedia");
  AddPoll(1, "AREA 1", 2);
  AddRow(1, {{"Media Count", 0},
             {"Media Amount", 12.5},
             {"Cash Count", 3},
             {"Cash Amount", 0},
             {"Check Count", 0},
             {"Check Amount", 0},
             {"Cash Id Amount", 0},
             {"FdStmp Id Count", 0},
             {"FdStmp Id Amount", 0},
             {"FdStmp Chg Amount", 2},
             {"Cur05 Count", 7},
             {"Cur05 Amount", 70.25},
             {"CPN Id Count", 0},
             {"CPN Id Amount", -1.5}});
  // The first line is the detail band and the others are its child bands, so ChildBand27 is the
  // 28th line, "CUR 5". "CASH ID" has no counter field, so its amount alone decides whether it is
  // hidden. A negative amount prints in parentheses and counts as a value: "CPN ID" stays for
  // ($1.50).
  const struct {
    const char* band;
    const char* line;  // printed with Zero Skip off
    bool withZeroSkip;
  } cases[] = {
      {"DetailBand1", "MEDIA TL | 0 | $12.50", true},      {"ChildBand1", "CASH TL | 3 | $0.00", true},
      {"ChildBand2", "CHECK TL | 0 | $0.00", false},       {"ChildBand3", "CHG TL", false},  // both empty
      {"ChildBand11", "CASH ID | $0.00", false},           {"ChildBand15", "CPN ID | 0 | ($1.50)", true},
      {"ChildBand20", "Food Stamp ID | 0 | $0.00", false}, {"ChildBand21", "Food Stamp Change | $2.00", true},
      {"ChildBand27", "CUR 5 | 7 | $70.25", true},
  };
  ZeroSkip = false;
  QStringList lines = Lines(Print(1));
  // The two entries ahead of the details plus all 28 media lines: with Zero Skip off, even a line
  // with no stored value prints.
  EXPECT_EQ(lines.size(), 2 + 28) << lines.join('\n').toStdString();
  for (const auto& c : cases)
    EXPECT_TRUE(HasLine(lines, QStringLiteral("%1: %2").arg(c.band, c.line))) << c.line << "\n"
                                                                              << lines.join('\n').toStdString();
  ZeroSkip = true;
  lines = Lines(Print(1));
  for (const auto& c : cases)
    EXPECT_EQ(HasLine(lines, QStringLiteral("%1: %2").arg(c.band, c.line)), c.withZeroSkip)
        << c.line << "\n"
        << lines.join('\n').toStdString();
  // The five lines marked true above. The total also covers the lines missing from the table, such
  // as "PB TL", which are empty and must be hidden too.
  EXPECT_EQ(lines.size(), 2 + 5) << lines.join('\n').toStdString();
}

TEST_F(TecPrintoutTest, MediaLinesInPrintOrder) {
  MakeReport("tEcrRptTecMedia");
  AddPoll(1, "AREA 1", 2);
  // An empty row leaves nothing but captions on the lines, so the text after the band's name can
  // be compared as it is. A stored value would add a bar and the value to its caption.
  AddRow(1, {});
  QStringList captions;
  for (const QString& l : Lines(Print(1)).mid(2)) captions << l.section(QStringLiteral(": "), 1);
  EXPECT_EQ(captions, (QStringList{"MEDIA TL",      "CASH TL",
                                   "CHECK TL",      "CHG TL",
                                   "MISC TL",       "CPN TL",
                                   "CREDIT 1 TL",   "CREDIT 2 TL",
                                   "CREDIT 3 TL",   "CREDIT 4 TL",
                                   "Food Stamp",    "CASH ID",
                                   "CHECK ID",      "CHG ID",
                                   "MISC ID",       "CPN ID",
                                   "CREDIT 1 ID",   "CREDIT 2 ID",
                                   "CREDIT 3 ID",   "CREDIT 4 ID",
                                   "Food Stamp ID", "Food Stamp Change",
                                   "PB TL",         "CUR 1",
                                   "CUR 2",         "CUR 3",
                                   "CUR 4",         "CUR 5"}));
}

TEST_F(TecPrintoutTest, AllMediaLinesAndZeroSkip) {
  MakeReport("tEcrRptTecAllMedia");
  // The two lines are skipped independently of each other. A count of 2 with a zero amount keeps
  // the media line, and a cash id amount of 5 prints its child band although the detail band above
  // it is hidden. The last case has no stored values and prints bare captions.
  const struct {
    QList<std::pair<const char*, QVariant>> row;
    bool zeroSkip;
    QStringList lines;
  } cases[] = {
      {{{"Media Amount", 40.5}, {"Media Count", 9}, {"CashId Amount", 3}},
       true,
       {"DetailBand1: Media Amount | $40.50 | 9", "ChildBand1: Cash Id Amount | $3.00"}},
      {{{"Media Amount", 40.5}, {"Media Count", 0}, {"CashId Amount", 0}},
       true,
       {"DetailBand1: Media Amount | $40.50 | 0"}},
      {{{"Media Amount", 0}, {"Media Count", 2}}, true, {"DetailBand1: Media Amount | $0.00 | 2"}},
      {{{"Media Amount", 0}, {"Media Count", 0}, {"CashId Amount", 5}}, true, {"ChildBand1: Cash Id Amount | $5.00"}},
      {{{"Media Amount", 0}, {"Media Count", 0}, {"CashId Amount", 0}},
       false,
       {"DetailBand1: Media Amount | $0.00 | 0", "ChildBand1: Cash Id Amount | $0.00"}},
      {{}, false, {"DetailBand1: Media Amount", "ChildBand1: Cash Id Amount"}},
  };
  int pollId = 0;
  for (const auto& c : cases) {
    // A poll for each case keeps its row apart from the earlier ones, and the id names the case
    // when a comparison fails.
    AddPoll(++pollId, "AREA 1", 2);
    AddRow(pollId, c.row);
    ZeroSkip = c.zeroSkip;
    const QStringList lines = Lines(Print(pollId));
    EXPECT_EQ(lines.mid(1), QStringList{"ColumnHeaderBand1: Amount | Counter"} + c.lines) << pollId;
  }
}

// The group printout: minor ("GP Code") and major ("MGP Code") lines; the
// register's own rows (kinds 2 and 3) never print nor count in the total,
// and under Zero Skip neither do lines whose amount and count are zero.
TEST_F(TecPrintoutTest, GroupLinesAndTheirTotal) {
  MakeReport("tEcrRptTecGroup");
  AddPoll(1, "AREA 1", 2);
  // The amounts of kinds 2 and 3 are large so that a row counted by mistake shows in the total.
  // What remains is 10.50 + 20 + 0 + 1 = 31.50, with a count of 2 + 3 + 0 + 1 = 6.
  const struct {
    int kind;
    int code;
    const char* name;
    double amount, count;
  } rows[] = {{0, 1, "BAKERY", 10.5, 2}, {1, 5, "FOOD", 20, 3},  {2, 0, "", 99, 9},
              {3, 0, "", 88, 8},         {0, 2, "DELI", 0, 0},   {7, 3, "ODD", 1, 1}};
  int number = 0;
  for (const auto& r : rows)
    AddRow(1, {{"Number", ++number},
               {"Data Type", r.kind},
               {"GP Code", r.code},
               {"Description", QString::fromLatin1(r.name)},
               {"GP GS Amount", r.amount},
               {"GP GS Count", r.count}});
  const QStringList printed = {"DetailBand1: GP Code | 1 | BAKERY | $10.50 | 2",
                               "DetailBand1: MGP Code | 5 | FOOD | $20.00 | 3",
                               "DetailBand1: GP Code | 2 | DELI | $0.00 | 0",
                               // a kind of its own keeps the caption the line before left
                               "DetailBand1: GP Code | 3 | ODD | $1.00 | 1"};
  ZeroSkip = false;
  QStringList lines = Lines(Print(1));
  EXPECT_EQ(lines.mid(1), QStringList{"ColumnHeaderBand1: Amount | Counter"} + printed +
                              QStringList{"QRBand1: Total | $31.50 | 6"})
      << lines.join('\n').toStdString();
  ZeroSkip = true;
  lines = Lines(Print(1));
  // Only "DELI" drops out, and since it adds zero the total stays the same. "ODD" still reads "GP
  // Code" although the line printed before it is now "MGP Code": a row that is skipped still sets
  // the caption for the next one.
  EXPECT_EQ(lines.mid(2), (QStringList{printed[0], printed[1], printed[3], "QRBand1: Total | $31.50 | 6"}))
      << lines.join('\n').toStdString();
  const QStringList texts = Print(1).Texts(0);
  EXPECT_TRUE(texts.contains("Group"));
  EXPECT_TRUE(texts.contains("Reg No:"));
}

// The PLU group printout: only its PLU group rows (kind 2) print and count
// in "TOTALS".
TEST_F(TecPrintoutTest, PluGroupLinesAndTheirTotals) {
  MakeReport("tEcrRptTecPluGrp");
  AddPoll(1, "AREA 1", 2);
  // The kind 0 row carries 500 and 50, which must reach neither the lines nor the totals. The
  // three kind 2 rows give 12.25 and 4 + 0 + 1 = 5.
  const struct {
    int kind;
    int code;
    const char* name;
    double amount, item;
  } rows[] = {{0, 0, "", 500, 50}, {1, 0, "", 0, 0}, {2, 1, "DRINKS", 12.25, 4}, {2, 2, "SNACKS", 0, 0},
              {2, 3, "TOBACCO", 0, 1}};
  int number = 0;
  for (const auto& r : rows)
    AddRow(1, {{"Number", ++number},
               {"Data Type", r.kind},
               {"Code", r.code},
               {"Name", QString::fromLatin1(r.name)},
               {"Amount", r.amount},
               {"Item", r.item}});
  const QStringList printed = {"DetailBand1: 1 | DRINKS | $12.25 | 4", "DetailBand1: 2 | SNACKS | $0.00 | 0",
                               "DetailBand1: 3 | TOBACCO | $0.00 | 1"};
  ZeroSkip = false;
  QStringList lines = Lines(Print(1));
  EXPECT_EQ(lines.mid(1), QStringList{"ColumnHeaderBand1: GS Sales Amount | GS Item"} + printed +
                              QStringList{"QRBand1: TOTALS | $12.25 | 5"})
      << lines.join('\n').toStdString();
  ZeroSkip = true;
  lines = Lines(Print(1));
  // "TOBACCO" has no amount but one item, so it stays; only "SNACKS", zero in both, is hidden.
  EXPECT_EQ(lines.mid(2), (QStringList{printed[0], printed[2], "QRBand1: TOTALS | $12.25 | 5"}))
      << lines.join('\n').toStdString();
  const QStringList texts = Print(1).Texts(0);
  EXPECT_TRUE(texts.contains("PLU Group Report"));
  EXPECT_TRUE(texts.contains("Reg No."));
}

// The lookup the printouts with names share: a code the name table lacks,
// or no name table at all, reads "Undefined".
TEST_F(TecPrintoutTest, NamesComeFromTheNameTableOrReadUndefined) {
  TTableDef names;
  // "Code" is indexed and "Other" is not, so the table serves both lookups: LookupName by key and
  // LocateName by a named column.
  names.name = "Names";
  names.AddField("Code", TFieldType::Long)
      .AddField("Other", TFieldType::Long)
      .AddField("Name", TFieldType::Alpha, 16)
      .AddIndex("", {"Code"});
  CreateTable(db, names);
  TTable fill(db, "Names");
  fill.Open();
  fill.AppendRecord({1, 30, "Bread"});
  fill.AppendRecord({7, 20, "Milk"});

  TQrEcrRptTecMedia qr;
  EXPECT_EQ(qr.LookupName({1}, "Name"), "Undefined");  // no table yet
  // The printout owns this table object, separate from the one that filled the table, and it has
  // to be opened before a lookup can read it.
  qr.tblDesc() = std::make_unique<TTable>(db, "Names");
  qr.tblDesc()->Open();
  // The codes are chosen so that the two lookups cannot be confused: 7 is a key of "Milk" but no
  // "Other" value, and 20 is the reverse. Code 2 is in neither column.
  const struct {
    int code;
    const char* byKey;
    const char* byOther;
  } cases[] = {
      {1, "Bread", "Undefined"}, {7, "Milk", "Undefined"}, {20, "Undefined", "Milk"}, {2, "Undefined", "Undefined"}};
  for (const auto& c : cases) {
    EXPECT_EQ(qr.LookupName({c.code}, "Name"), QLatin1StringView(c.byKey)) << c.code;
    EXPECT_EQ(qr.LocateName("Other", c.code, "Name"), QLatin1StringView(c.byOther)) << c.code;
  }
}

}  // namespace
