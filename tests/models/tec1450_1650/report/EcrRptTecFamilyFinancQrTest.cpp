// The financial printouts of the Fs1450, Ma1450 and Ma1650: their lines,
// Zero Skip line by line, and the Ma1650's names from the register's own
// financial report item program.

#include "FamilyTest.h"
#include "TecPrintoutTest.h"
#include "models/tec1450_1650/report/EcrRptTec1450FinancQr.h"
#include "models/tec1450_1650/report/EcrRptTecMa1450FinancQr.h"
#include "models/tec1450_1650/report/EcrRptTecMa1650FinancQr.h"
#include "platform/report/ReportPresenter.h"

namespace {

using TRow = QList<std::pair<const char*, QVariant>>;

// The printed lines without the heading and column heading of each page.
QStringList Body(const TReportDocument& doc) {
  QStringList body;
  for (const QString& line : Lines(doc))
    if (!line.startsWith(QLatin1StringView("TitleBand1:")) && !line.startsWith(QLatin1StringView("ColumnHeaderBand1:")))
      body << line;
  return body;
}

struct TPrintoutCase {
  const char* rptClass;
  const char* printout;
  std::span<const TFinancLine> (*lines)();
  int lineCount;
  bool totalizer;  // the heading keeps "Totalizer:" and the poll's "Data Type"
};

const TPrintoutCase kPrintouts[] = {
    {"tEcrRptTec1450Financial", "TQrEcrRptTec1450Financ", &TQrEcrRptTec1450Financ::Lines, 94, true},
    {"tEcrRptTecMa1450Financial", "TQrEcrRptTecMa1450Financ", &TQrEcrRptTecMa1450Financ::Lines, 95, true},
    {"tEcrRptTecMa1650Financial", "TQrEcrRptTecMa1650Financ", &TQrEcrRptTecMa1650Financ::Lines, 96, false},
};

class FamilyFinancQrTest : public TecPrintoutTest {
protected:
  FamilyFinancQrTest() { RegisterTec1450Family(); }

  // The report of that class, its table made on first use.
  void Use(const char* cls) {
    if (!db.TableExists(QString::fromLatin1(cls))) return MakeReport(cls);
    printout.reset();
    rpt = NewComponentOf<tEcrRpt>(FindStreamableClass(QString::fromLatin1(cls)), nullptr);
    rptTable = QString::fromLatin1(cls);
  }
  // A poll of its own with one row.
  int AddPollRow(const TRow& row, const char* area = "AREA 1", int miscInfo3 = 2) {
    AddPoll(++m_pollId, area, miscInfo3);
    AddRow(m_pollId, row);
    return m_pollId;
  }

  // A poll of one row, printed with Zero Skip as given.
  QStringList Printed(const TRow& row, bool zeroSkip) {
    const int pollId = AddPollRow(row);
    ZeroSkip = zeroSkip;
    return Body(Print(pollId));
  }

  // The Ma1650's item names: Number and Name, as the register's program keeps them.
  void GiveItemNames(const QList<std::pair<int, const char*>>& names) {
    TTableDef items;
    items.name = "Items";
    items.AddField("Number", TFieldType::Long).AddField("Name", TFieldType::Alpha, 12).AddIndex("", {"Number"});
    CreateTable(db, items);
    TTable fill(db, "Items");
    fill.Open();
    for (const auto& [number, name] : names) fill.AppendRecord({number, QString::fromLatin1(name)});
    beforePrint = [this](TQrEcrRpt& qr) {
      auto& tec = dynamic_cast<TQrEcrRptTec&>(qr);
      tec.tblDesc() = std::make_unique<TTable>(db, "Items");
      tec.tblDesc()->Open();
    };
  }
  TQrEcrRptTecFinancLines& Printout() { return dynamic_cast<TQrEcrRptTecFinancLines&>(*printout); }

private:
  int m_pollId = 0;
};

TEST_F(FamilyFinancQrTest, EveryFieldALineNamesIsAColumnOfItsReport) {
  for (const TPrintoutCase& p : kPrintouts) {
    SCOPED_TRACE(p.rptClass);
    Use(p.rptClass);
    EXPECT_EQ(static_cast<int>(p.lines().size()), p.lineCount);
    ASSERT_TRUE(rpt->GetQrClass() && rpt->GetQrClass()->create);
    EXPECT_EQ(rpt->GetQrClass()->name, QLatin1StringView(p.printout));
    TTable table(db, rptTable);
    table.Open();
    for (const TFinancLine& line : p.lines()) {
      QStringList fields;
      for (const char* f : {line.counter, line.amount, line.item})
        if (f) fields << QString::fromLatin1(f);
      if (line.tested) fields += QString::fromLatin1(line.tested).split(u'|', Qt::SkipEmptyParts);
      for (const QString& f : fields) EXPECT_TRUE(table.FindField(f)) << line.caption << ": " << f.toStdString();
    }
  }
}

TEST_F(FamilyFinancQrTest, TheHeadingAndTheColumns) {
  for (const TPrintoutCase& p : kPrintouts) {
    SCOPED_TRACE(p.rptClass);
    Use(p.rptClass);
    for (const auto& [area, mark] : {std::pair{"AREA 1", 4}, {"AREA 3", -1}}) {
      const TReportDocument doc = Print(AddPollRow({{"GT Amount", 1}}, area, mark));
      const QStringList texts = doc.Texts(0);
      for (const char* t : {"Financial Report", "Polled Register:", "Till", "Two", area})
        EXPECT_TRUE(texts.contains(QLatin1StringView(t))) << t;
      EXPECT_EQ(texts.contains("Totalizer:"), p.totalizer);
      EXPECT_EQ(texts.contains("Daily"), p.totalizer) << "the poll's Data Type";
      EXPECT_FALSE(texts.contains("Reg No:"));
      EXPECT_EQ(texts.contains("Consolidated Data"), mark == -1);
      EXPECT_EQ(texts.contains("CONSOLIDATION"), mark == -1);
      EXPECT_EQ(texts.contains("First Store:"), mark == -1);
      EXPECT_EQ(Lines(doc).mid(1, 1), QStringList{"ColumnHeaderBand1: Counter | Amount | Item"});
    }
  }
}

// Without Zero Skip every line prints, over more than one page, each page
// under the heading and the column heading; the values stand in the
// columns of their line (the texts read label, Counter, Amount, Item).
TEST_F(FamilyFinancQrTest, AllLinesPrintWithTheirColumns) {
  const TRow row = {{"GT Amount", 10.5},        {"Cash Count", 1},         {"Cash Amount", 1.25},
                    {"Chg Count", 8},           {"Chg Amount", 8.5},       {"CPN Count", 7},
                    {"CPN Amount", 7.75},       {"CPN Id Count", 3},       {"CPN Id Amount", 3.25},
                    {"FdStmp Id Count", 5},     {"FdStmp Id Amount", 5.5}, {"Rtn Count", 3},
                    {"Rtn Amount", 6},          {"Cur01 Count", 4},        {"Cur01 Amount", 4.5},
                    {"EX01 Amount", 9},         {"Reset Count", 11},       {"NS Item/Cus Count", 1.5},
                    {"NSwoTx/Cus Amount", 13}};
  // Columns of one table only.
  const TRow ma = {{"Hold Count", 12}};
  const TRow fs = {{"Tray Count", 14}, {"TakeOut Count", 2.5}, {"TakeOut Amount", 15}};
  const struct {
    const char* rptClass;
    const TRow& own;
    QStringList lines;
  } cases[] = {
      {"tEcrRptTecMa1650Financial", ma,
       {"DetailBand1: GT | $10.50", "bChildBand22: CASH TL | 1 | $1.25",
        // The coupon totals under their caption; the charge totals on a line of their own.
        "bChildBand24: CPN TL | 7 | $7.75", "bChildBand44: EBT F/S ID | 3 | $3.25",
        "bChildBand45: FOOD STAMP ID | 5 | $5.50", "bChildBand56: RTN | 3 | $6.00", "bChildBand77: TAX1 EX | $9.00",
        "bChildBand85: CUR1 | 4 | $4.50", "bChildBand91: ITEM/CUS | 1.5", "bChildBand92: NS ITEM/CUS | $13.00",
        "bChildBand95: HOLD CTR | 12", "bChildBand97: OFFLINE AUTH | 11", "bChildBandChgTL: Chg TL | 8 | $8.50"}},
      {"tEcrRptTecMa1450Financial", ma,
       {"DetailBand1: GT | $10.50", "ChildBand21: CASH TL | 1 | $1.25", "ChildBand25: CPN TL | 7 | $7.75",
        "ChildBand39: CPN ID | 3 | $3.25", "ChildBand44: FOOD STAMP ID | $5.50", "ChildBand56: RTN | $6.00 | 3",
        "ChildBand74: EX1 | $9.00", "ChildBand82: CUR1 | $4.50", "ChildBand88: NS ITEM/CUS | 1.5",
        "ChildBand89: NS WO TAX/CUS | $13.00", "ChildBand94: HOLD CTR | 12", "ChildBand23: Chg TL | 8 | $8.50"}},
      {"tEcrRptTec1450Financial", fs,
       {"DetailBand1: GT | $10.50", "ChildBand21: CASH TL | 1 | $1.25", "ChildBand23: Chg TL | 8 | $8.50",
        "ChildBand25: CPN TL | 7 | $7.75", "ChildBand39: CPN ID | 3 | $3.25",
        "ChildBand44: FOOD STAMP ID | 5 | $5.50", "ChildBand56: RTN | $6.00 | 3", "ChildBand74: TAX EX1 | $9.00",
        "ChildBand82: CUR1 | 4 | $4.50", "ChildBand88: NS ITEM/CUS | 1.5", "ChildBand89: NS WO TAX/CUS | $13.00",
        "ChildBand94: TRAY CTR | 14", "ChildBand98: TAKE OUT | $15.00 | 2.5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rptClass);
    Use(c.rptClass);
    const int pollId = AddPollRow(row + c.own);
    ZeroSkip = false;
    const TReportDocument doc = Print(pollId);
    const QStringList body = Body(doc);
    ASSERT_TRUE(printout);
    EXPECT_EQ(body.size(), Printout().LineCount());
    EXPECT_GT(doc.PageCount(), 1);
    EXPECT_EQ(Lines(doc).count("ColumnHeaderBand1: Counter | Amount | Item"), doc.PageCount());
    for (const QString& line : c.lines)
      EXPECT_TRUE(body.contains(line)) << line.toStdString() << "\n" << body.join('\n').toStdString();
    // The last line is the last of its printout.
    EXPECT_EQ(body.last(), c.lines.last());
  }
}

// Under Zero Skip each line decides alone on the fields its test reads.
TEST_F(FamilyFinancQrTest, ZeroSkipHidesEachLineByItsOwnTest) {
  const struct {
    const char* rptClass;
    const char* shows;
    TRow row;
    QStringList printed;
  } cases[] = {
      {"tEcrRptTecMa1650Financial", "nothing of zeros and empties",
       {{"GT Amount", 0}, {"Cash Count", 0}, {"Reset Count", 0}}, {}},
      {"tEcrRptTecMa1650Financial", "a count or an amount alone; a negative value",
       {{"Cash Count", 0}, {"Cash Amount", 12.5}, {"Check Count", 3}, {"Check Amount", 0}, {"Misc Amount", -4}},
       {"bChildBand22: CASH TL | 0 | $12.50", "bChildBand23: CHECK TL | 3 | $0.00", "bChildBand25: MISC TL | ($4.00)"}},
      {"tEcrRptTecMa1650Financial", "not CORR, %I ITM or a currency on its count",
       {{"Corr Count", 2}, {"Corr Amount", 0}, {"Prct Itm01 Count", 2}, {"Cur01 Count", 5}, {"Cur01 Amount", 0}},
       {}},
      {"tEcrRptTecMa1650Financial", "never EBT F/S ID", {{"CPN Id Count", 3}, {"CPN Id Amount", 3.25}}, {}},
      {"tEcrRptTecMa1650Financial", "the coupon totals on line 24", {{"CPN Count", 7}}, {"bChildBand24: CPN TL | 7"}},
      {"tEcrRptTecMa1650Financial", "the charge totals on their own line", {{"Chg Amount", 8.5}},
       {"bChildBandChgTL: Chg TL | $8.50"}},
      {"tEcrRptTecMa1650Financial", "a line after a hidden one", {{"GT Amount", 0}, {"Net GT Amount", 2}},
       {"bChildBand2: NET GT | $2.00"}},
      {"tEcrRptTecMa1450Financial", "CPN ID on its count", {{"CPN Id Count", 3}, {"CPN Id Amount", 0}},
       {"ChildBand39: CPN ID | 3 | $0.00"}},
      {"tEcrRptTecMa1450Financial", "FOOD STAMP ID on the count it does not show", {{"FdStmp Id Count", 5}},
       {"ChildBand44: FOOD STAMP ID"}},
      {"tEcrRptTecMa1450Financial", "not CORR on its count", {{"Corr Count", 2}, {"Corr Amount", 0}}, {}},
      {"tEcrRptTec1450Financial", "CORR, %I ITM and a currency on their counts",
       {{"Corr Count", 2}, {"Corr Amount", 0}, {"Prct Itm01 Count", 2}, {"Cur01 Count", 5}},
       {"ChildBand47: CORR | 2 | $0.00", "ChildBand51: %I ITM (%-) | 2", "ChildBand82: CUR1 | 5"}},
      {"tEcrRptTec1450Financial", "not a one-field line at zero or empty",
       {{"Tax01 Amount", 0}, {"VL Count", 0}, {"Trf Neg Amount", -1}}, {"ChildBand62: TRF (-) | ($1.00)"}},
      {"tEcrRptTec1450Financial", "not a null count with a zero amount", {{"Cash Amount", 0}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rptClass) + ": " + c.shows);
    Use(c.rptClass);
    EXPECT_EQ(Printed(c.row, true), c.printed);
  }
}

TEST_F(FamilyFinancQrTest, EbtFsIdPrintsWithoutZeroSkipEvenAtZero) {
  Use("tEcrRptTecMa1650Financial");
  const QStringList body = Printed({{"CPN Id Count", 0}, {"CPN Id Amount", 0}}, false);
  EXPECT_TRUE(body.contains("bChildBand44: EBT F/S ID | 0 | $0.00")) << body.join('\n').toStdString();
}

// A line that prints takes the name the register gives its item, unless the
// item is missing or its name blank. "EBT F/S ID" takes none, and the line
// before it keeps its own.
TEST_F(FamilyFinancQrTest, Ma1650LinesTakeTheRegistersItemNames) {
  Use("tEcrRptTecMa1650Financial");
  GiveItemNames({{22, "CASH SALES  "}, {24, "CHARGE"}, {26, "COUPONS"}, {44, "            "}, {45, "EBT CASH"}});
  const TRow row = {{"Cash Count", 1},      {"Cash Amount", 1.25},     {"Check Count", 2},  {"Check Amount", 2.5},
                    {"CPN Count", 7},       {"CPN Amount", 7.75},      {"Chg Count", 8},    {"Chg Amount", 8.5},
                    {"Crdt Id04 Count", 4}, {"Crdt Id04 Amount", 4.5}, {"CPN Id Count", 3}, {"CPN Id Amount", 3.25},
                    {"FdStmp Id Count", 5}, {"FdStmp Id Amount", 5.5}};
  const QStringList body = Printed(row, false);
  for (const char* line : {"bChildBand22: CASH SALES | 1 | $1.25", "bChildBand23: CHECK TL | 2 | $2.50",
                           "bChildBand24: COUPONS | 7 | $7.75", "bChildBand43: CREDIT4 ID | 4 | $4.50",
                           "bChildBand44: EBT F/S ID | 3 | $3.25", "bChildBand45: EBT CASH | 5 | $5.50",
                           "bChildBandChgTL: CHARGE | 8 | $8.50"})
    EXPECT_TRUE(body.contains(QLatin1StringView(line))) << line << "\n" << body.join('\n').toStdString();
  EXPECT_EQ(Printout().LineLabel(42)->Caption(), "CREDIT4 ID");
  EXPECT_EQ(Printout().LineLabel(43)->Caption(), "EBT F/S ID");

  // A hidden line looks no name up.
  const QStringList skipped = Printed({{"Cash Count", 0}, {"Check Count", 2}}, true);
  EXPECT_EQ(skipped, QStringList{"bChildBand23: CHECK TL | 2"});
  EXPECT_EQ(Printout().LineLabel(22)->Caption(), "CASH TL");
}

TEST_F(FamilyFinancQrTest, Ma1450AndFs1450KeepTheirCaptions) {
  for (const char* cls : {"tEcrRptTecMa1450Financial", "tEcrRptTec1450Financial"}) {
    SCOPED_TRACE(cls);
    Use(cls);
    GiveItemNames({{22, "CASH SALES"}});
    EXPECT_TRUE(Printed({{"Cash Count", 1}}, true).contains("ChildBand21: CASH TL | 1"));
    beforePrint = nullptr;
    printout.reset();
    db.DeleteTable("Items");
  }
}

// The Ma1650 report prints through its model's financial report item program.
class Ma1650FinancPresentTest : public FamilyTest {
protected:
  struct TCapture : TReportPresenter {
    bool Print(TReport& report) override {
      doc = report.Prepare();
      return true;
    }
    bool PrintAtOnce(TReport& report) override { return Print(report); }
    void Preview(TReport& report) override { doc = report.Prepare(); }
    TReportDocument doc;
  };
  TCapture capture;
  TScopedReportPresenter install{capture};
};

TEST_F(Ma1650FinancPresentTest, NamesComeFromTheModelsItemProgram) {
  tEcrRptTec& rpt = Report("tEcrRptTecMa1650Financial");
  // Item i of the record: amount (i + 1) x 100 + 1 cents, count i + 1.
  QByteArray record(96 * 16, '\0');
  for (int i = 2; i < 96; ++i) PutEntry(record, i * 16, (i + 1) * 100 + 1, i + 1);
  std::vector<QByteArray> blocks{HeaderBlock()};
  for (int at = 0; at < record.size(); at += 224)
    blocks.push_back(DataBlock(at + 224 >= record.size() ? 'E' : 'M', record.mid(at, 224)));
  Read(rpt, blocks);

  tEcrPrg* items = dynamic_cast<tEcr*>(rpt.Owner())->FindPrgByClass(QStringLiteral("tEcrPrgTecFinRptItem"));
  ASSERT_TRUE(items);
  TTable& names = items->OpenTable();
  if (names.FindKey({22})) {
    names.Edit();
    names.FieldByName("Name").SetAsString("CASH SALES");
    names.Post();
  } else {
    names.AppendRecord({22, "CASH SALES"});
  }
  for (const bool print : {false, true}) {
    capture.doc = {};
    rpt.Present(print, 1);
    const QStringList body = Body(capture.doc);
    EXPECT_TRUE(body.contains("bChildBand22: CASH SALES | 22 | $22.01")) << body.join('\n').toStdString();
    EXPECT_TRUE(body.contains("bChildBand23: CHECK TL | 23 | $23.01"));
  }
  EXPECT_EQ(messages.Texts(), QStringList());

  // A poll gone from AllPolls says so.
  {
    TTable polls(DataDb(), QStringLiteral("AllPolls"));
    polls.Open();
    ASSERT_TRUE(polls.FindKey({1}));
    polls.Delete();
  }
  capture.doc = {};
  rpt.Present(false, 1);
  EXPECT_EQ(messages.Texts(), QStringList{"No Data Available"});
  EXPECT_TRUE(capture.doc.IsEmpty());
}

}  // namespace
