// The Fs2600 program listings: each printed from its grid's Print on a
// stored Fs2600 machine, laid out within its page, and the layouts that are
// more than a line of columns.

#include <QFile>
#include <QPushButton>
#include <QSet>
#include <map>

#include "Fs2600FormsTest.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "models/fs2600/forms/EcrPrgTecFs2600ListingsQr.h"
#include "platform/report/ReportFilePresenter.h"
#include "platform/report/ReportOutput.h"
#include "support/ReportFit.h"

namespace {

// Row n of a listed table: every field a value of its kind that tells the rows apart.
void FillRow(TTable& table, int n) {
  // Goes by field type and not by name, so it suits any table of the model, key fields included.
  // Rows differ by n: row 3 has "ROW3", true, 3, 3.75 for money and 4.5 for a number.
  for (int i = 0; i < table.FieldCount(); ++i) {
    TField& field = table.Fields(i);
    switch (field.DataType()) {
      case TFieldType::Alpha:
        // Cut to the field's length, so a very short field may hold the same text in several rows.
        field.SetAsString(QStringLiteral("ROW%1").arg(n).left(field.Size()));
        break;
      case TFieldType::Logical:
        field.SetAsBoolean(n % 2 == 1);
        break;
      case TFieldType::Short:
      case TFieldType::Long:
        field.SetAsInteger(n);
        break;
      case TFieldType::Money:
        field.SetAsFloat(n * 1.25);
        break;
      case TFieldType::Number:
        field.SetAsFloat(n * 1.5);
        break;
      case TFieldType::Time:
        field.SetAsTime(QTime(n, 30));
        break;
      case TFieldType::Timestamp:
        field.SetAsDateTime(QDateTime(QDate(2026, 12, n), QTime(9, 0)));
        break;
      case TFieldType::Binary:
        // The text form of a sale list's items: a count, then four lines for each item, namely
        // code, name and two prices. Here the count is 1.
        field.SetAsBytes(QByteArrayLiteral("1\r\n4011\r\nBANANAS\r\n$0.59\r\n$0.49\r\n"));
        break;
      default:
        break;
    }
  }
}

// The table holds rows 3, 1 and 2, added in that order.
void AFewRows(TTable& table) {
  // Rows that came with the stored machine are removed, so a listing made afterwards has exactly
  // three blocks. Deleting moves through the table from the front until it is empty.
  while (!table.IsEmpty()) {
    table.First();
    table.Delete();
  }
  // Added out of key order, so a listing that followed the order of entry would be told apart from
  // one that follows the key.
  for (int n : {3, 1, 2}) {
    table.Append();
    FillRow(table, n);
    table.Post();
  }
}

// Where a listing is described: its title, orientation, and the texts its headings or captions print.
struct TListed {
  QString title;
  bool landscape = false;
  QStringList headings;
};

// Brings the column and the card descriptions together under the listing's class name, so that one
// test can check both kinds. Being a map, it also gives the parameterised tests unique names in a
// fixed order.
std::map<QString, TListed> ListingsByName() {
  std::map<QString, TListed> byName;
  for (const TFs2600ColumnListingDesc& d : Fs2600ColumnListings()) {
    TListed& l = byName[d.className];
    l.title = d.title;
    l.landscape = d.landscape;
    for (const auto& [heading, field] : d.columns) l.headings << heading;
    for (const TFs2600GroupHeading& g : d.groups) l.headings << g.caption;
  }
  for (const TFs2600CardListingDesc& d : Fs2600CardListings()) {
    TListed& l = byName[d.className];
    l.title = d.title;
    l.landscape = d.landscape;
    // Captions of card pairs print with a colon after them; column headings and group captions do
    // not.
    for (const TFs2600CardPair& p : d.pairs) l.headings << p.caption + u':';
    for (const TFs2600GroupHeading& g : d.groups) l.headings << g.caption;
  }
  return byName;
}

// The text items of a document's bands of Type, band by band.
std::vector<std::vector<TReportItem>> BandTexts(const TReportDocument& doc, TBandType type) {
  std::vector<std::vector<TReportItem>> bands;
  for (const TReportPage& page : doc.pages)
    for (const TPlacedBand& band : page.bands) {
      if (band.type != type) continue;
      std::vector<TReportItem> texts;
      for (const TReportItem& item : band.items)
        if (item.kind == TReportItem::Kind::Text) texts.push_back(item);
      // A band without text still adds an empty entry, so the size of the result is the number of
      // bands of that type.
      bands.push_back(texts);
    }
  return bands;
}

// Skip goes down only on a match, because the text is compared first: with skip 1 the second item
// of that text is returned. The pointer leads into Items, which must outlive its use; null means
// too few matches.
const TReportItem* FindText(const std::vector<TReportItem>& items, const QString& text, int skip = 0) {
  for (const TReportItem& item : items)
    if (item.text == text && skip-- == 0) return &item;
  return nullptr;
}

}  // namespace

// Has the grid's own Print button make the listing where there is a grid, and makes it directly
// where there is none. Both ways return the laid-out document for inspection and also send it to a
// PDF file, so layout and output are checked together.
class Fs2600Listings : public Fs2600Forms {
protected:
  // The listing the grid's Print of the program of Class shows, laid out; it also goes to Pdf.
  TReportDocument PrintFromGrid(tEcrPrg& prg, const QString& pdf, bool* fromGrid = nullptr) {
    // While this scope lasts, a previewed report is written to the file instead of being shown.
    TFileReportPresenter file(pdf);
    TScopedReportPresenter use(file);
    TReportDocument doc;
    bool printed = false;
    // "PLU Changes Only" is left out by name even if its capabilities and form class would allow a
    // grid.
    const bool maintained = prg.PrgCapSet().Contains(tEcrPrgCaps::EcrPrgMaint) && prg.GetMntFrmClass() &&
                            prg.PrgName() != QLatin1StringView("PLU Changes Only");
    if (maintained && prg.PrgName() == QLatin1StringView("PLU")) {
      // The PLU grid is the brand's grid with more buttons; its Print is the plain grid's.
      TFrmEcrPrgMntGrd grid;
      grid.CreateMnt(nullptr, prg.OpenTable(), &prg);
      // The hook stands in for the grid's own display of the listing. The document is copied out
      // here, as the listing is only lent to the hook, and Preview then passes it to the file
      // presenter.
      grid.ShowListing = [&](TFrmEcrPrgMntGrdQr& listing) {
        doc = listing.Prepare();
        listing.Preview(&grid);
        printed = true;
      };
      grid.show();
      grid.btnPrint()->click();
      grid.close();
    } else if (maintained) {
      // Maintain does not return until its modal form is closed, so the handler is armed first. It
      // closes whatever form comes up; one that is not a plain grid leaves Printed false and leads
      // to the direct listing below.
      WhenModal([&](QWidget* w) {
        if (auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w)) {
          grid->ShowListing = [&](TFrmEcrPrgMntGrdQr& listing) {
            doc = listing.Prepare();
            listing.Preview(grid);
            printed = true;
          };
          grid->btnPrint()->click();
        }
        // Must come last: closing the form is what lets Maintain return.
        w->close();
      });
      prg.Maintain();
    }
    if (fromGrid) *fromGrid = printed;
    if (!printed) {
      // Maintained in a form of its own, or not offered: the listing as Print would make it.
      std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(prg.GetQrClass());
      if (!listing) return doc;
      listing->SetTable(&prg.OpenTable());
      doc = listing->Prepare();
      listing->Preview();
    }
    // A listing with pages must have been written exactly once, and an empty one not at all.
    EXPECT_EQ(file.Written(), doc.IsEmpty() ? 0 : 1) << prg.PrgName().toStdString();
    return doc;
  }
};

TEST_F(Fs2600Listings, EveryListingIsNamedByATableOfTheModel) {
  QStringList named;
  WithModel([&](tEcr& model) {
    // Programs are numbered from 1 to PrgCount inclusive.
    for (int i = 1; i <= model.PrgCount(); ++i)
      if (const TEcrFormClass* cls = model.Prg(i)->GetQrClass(); cls && CreateListing(cls)) named << cls->name;
  });
  QStringList all;
  for (const auto& [name, listed] : ListingsByName()) all << name;
  // The fixed total notices a description that is added or lost, which the loop below cannot do
  // since it goes by the descriptions themselves.
  EXPECT_EQ(all.size(), 34);
  for (const QString& name : all) EXPECT_TRUE(named.contains(name)) << name.toStdString();
}

// A listing's class name.
class Fs2600Listing : public Fs2600Listings, public ::testing::WithParamInterface<std::string> {};

TEST_P(Fs2600Listing, PrintsFromItsGridWithItsTitleAndColumnsWithinItsPage) {
  const QString name = QString::fromStdString(GetParam());
  const TListed listed = ListingsByName().at(name);
  // Maintained in forms of their own, or not offered for maintenance at all.
  const QSet<QString> notFromAGrid = {"Percent/SI/Exchange Rate & Tax Table", "Print Line Item Name", "PLU Stock",
                                      "Reciept Printer Logo", "PLU Changes Only"};
  // Several tables may share one listing class, so the loop does not stop at the first. The count
  // makes sure at the end that the test looked at one at all.
  int tables = 0;
  WithModel([&](tEcr& model) {
    for (int i = 1; i <= model.PrgCount(); ++i) {
      tEcrPrg& prg = *model.Prg(i);
      if (!prg.GetQrClass() || prg.GetQrClass()->name != name) continue;
      SCOPED_TRACE(prg.PrgName().toStdString());
      ++tables;
      TTable& table = prg.OpenTable();
      // Clears the table and puts in three known rows, which the count of detail bands below
      // relies on.
      AFewRows(table);
      // The program's number is part of the name, so tables that share a listing do not write to
      // the same file.
      const QString pdf = dir.path() + QStringLiteral("/listing%1.pdf").arg(i);
      bool fromGrid = false;
      const TReportDocument doc = PrintFromGrid(prg, pdf, &fromGrid);
      // Checked both ways: a table in the set must not print from a grid, and any other table
      // must.
      EXPECT_EQ(fromGrid, !notFromAGrid.contains(prg.PrgName()));
      ASSERT_FALSE(doc.IsEmpty());
      QFile file(pdf);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.readAll().startsWith("%PDF"));
      EXPECT_EQ(doc.setup.Orientation(), listed.landscape ? TPageOrientation::Landscape : TPageOrientation::Portrait);
      const QString text = DocumentText(doc);
      EXPECT_TRUE(text.contains(listed.title));
      for (const QString& heading : listed.headings) EXPECT_TRUE(text.contains(heading)) << heading.toStdString();
      // The record stamps are fields of the tables but must not turn up as headings.
      for (const char* stamp : {"DtAdded", "DtModified", "DtDeleted"}) EXPECT_FALSE(text.contains(stamp));
      const QStringList problems = ReportFitProblems(doc);
      EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
      EXPECT_TRUE(CutTexts(doc).isEmpty()) << "every value prints whole: " << CutTexts(doc).join(u'|').toStdString();
      // Holds for columns and cards alike: a card of many lines is still a single detail band.
      EXPECT_EQ(BandTexts(doc, TBandType::Detail).size(), 3u) << "a block a row";
      table.Close();
    }
  });
  EXPECT_GE(tables, 1);
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

// The parameters come from the descriptions, so a new listing gets its test without a change here.
// The class name doubles as the test's name, which GoogleTest requires to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Fs2600, Fs2600Listing, ::testing::ValuesIn([] {
                           std::vector<std::string> names;
                           for (const auto& [name, listed] : ListingsByName()) names.push_back(name.toStdString());
                           return names;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

namespace {

// The captions (texts ending in ":") of a band, line by line from the top, each line from the left.
std::vector<QStringList> CaptionLines(const std::vector<TReportItem>& items) {
  // Tops are rounded to whole units, so captions whose tops differ by a fraction share a line:
  // 20.1 and 19.8 both go under 20. The inner map then sorts each line by its left edge.
  std::map<int, std::map<double, QString>> lines;
  for (const TReportItem& item : items)
    if (item.text.endsWith(u':')) lines[qRound(item.box.top())][item.box.left()] = item.text;
  std::vector<QStringList> out;
  for (const auto& [top, line] : lines) {
    QStringList texts;
    for (const auto& [left, text] : line) texts << text;
    out.push_back(texts);
  }
  return out;
}

// The same captions column by column from the left, each column from the top.
std::vector<QStringList> CaptionColumns(const std::vector<TReportItem>& items) {
  // Here the left edge is rounded and the top sorts within a column, so only captions aligned on
  // the left come out together.
  std::map<int, std::map<double, QString>> columns;
  for (const TReportItem& item : items)
    if (item.text.endsWith(u':')) columns[qRound(item.box.left())][item.box.top()] = item.text;
  std::vector<QStringList> out;
  for (const auto& [left, column] : columns) {
    QStringList texts;
    for (const auto& [top, text] : column) texts << text;
    out.push_back(texts);
  }
  return out;
}

QStringList Split(const char* texts) { return QString::fromLatin1(texts).split(u'|'); }

// One expected line or column of captions, joined by bars in reading order, for the first block of
// a card listing.
struct TCardCase {
  const char* prgClass;
  bool byLine;         // the captions read along a line, else down a column
  int index;           // which line or column, from 0
  const char* captions;
};
// Repeated captions are intended: in the department's "1:|1:|1:" each stands in another group, and
// their order shows that the groups lie side by side.
const TCardCase kCards[] = {
    {"tEcrPrgTecFs2600Combo", true, 1, "Code:|Wednesday:|Process Status:|Grouping code2:|Grouping code5:"},
    {"tEcrPrgTecFs2600Combo", true, 4, "Sunday:|Saturday:|Classification1:|Classification4:"},
    {"tEcrPrgTecFs2600Combo", true, 5, "Monday:|Start Time:|Grouping code1:|Grouping code4:"},
    {"tEcrPrgTecFs2600Dept", true, 0, "Number:|Name:|1:|1:|1:|HALO:"},
    {"tEcrPrgTecFs2600Dept", true, 3, "Link GP:|Negative:|4:|4:|4:"},
    {"tEcrPrgTecFs2600HrRange", true, 0, "Number:|Sunday:|Wednesday:|Saturday:|Sunday:|Wednesday:|Saturday:"},
    {"tEcrPrgTecFs2600HrRange", true, 2, "Tuesday:|Friday:|Tuesday:|Friday:"},
    {"tEcrPrgTecFs2600Menu", true, 1, "Status:|2:|4:|6:|8:|10:|12:|14:|16:|18:|20:"},
    {"tEcrPrgTecFs2600PLU", false, 0, "PLU Code:|Name:|Link Dept:|Price 1:|Price 2:|Price 3:|Price 4:|Price 5:"},
    {"tEcrPrgTecFs2600PLU", false, 5, "PLU Group:|Set Menu:|Tare:|Unit Wght:|Stock Qty:|Min Stock:"},
    {"tEcrPrgTecFs2600PercentRate", false, 1,
     "Prct1:|Acntr2:|Bcntr2:|DollAmt2:|CentAmt2:|Aamt2:|Prct2:|Acntr3:|Bcntr3:|DollAmt3:|CentAmt3:|Aamt3:|Prct3:|"
     "Acntr4:|Bcntr4:|DollAmt4:|CentAmt4:|Aamt4:|Prct4:"},
    {"tEcrPrgTecFs2600PercentRate", false, 7, "96:|97:|98:|99:"},
};

// Group headings and the caption (its first appearance on the block's first line, after Skip others) each stands over.
struct TGroupCase {
  const char* prgClass;
  const char* heading;
  const char* over;
  int skip;
};
// The department's three headings are told apart by the skip: "RKP#", "Eatin#" and "TakeOut#"
// stand over the first, second and third "1:".
const TGroupCase kGroups[] = {
    {"tEcrPrgTecFs2600Dept", "RKP#", "1:", 0},       {"tEcrPrgTecFs2600Dept", "Eatin#", "1:", 1},
    {"tEcrPrgTecFs2600Dept", "TakeOut#", "1:", 2},   {"tEcrPrgTecFs2600HrRange", "Price Level", "Wednesday:", 0},
    {"tEcrPrgTecFs2600HrRange", "Menu Level", "Wednesday:", 1}, {"tEcrPrgTecFs2600Menu", "PLU Code#", "9:", 0},
    {"tEcrPrgTecFs2600PercentRate", "Amount#", "58:", 0},
};

}  // namespace

TEST_F(Fs2600Listings, CardsSetTheirPairsOutInTheirLinesAndColumnsUnderTheirGroupHeadings) {
  // Each listing is made once and kept by class name. The documents hold the finished layout, so
  // the checks below run after the tables are closed.
  std::map<QString, TReportDocument> docs;
  WithModel([&](tEcr& model) {
    for (const char* cls : {"tEcrPrgTecFs2600Combo", "tEcrPrgTecFs2600Dept", "tEcrPrgTecFs2600HrRange",
                            "tEcrPrgTecFs2600Menu", "tEcrPrgTecFs2600PLU", "tEcrPrgTecFs2600PercentRate"}) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(cls));
      ASSERT_NE(prg, nullptr) << cls;
      AFewRows(prg->OpenTable());
      docs[cls] = PrintFromGrid(*prg, dir.path() + "/" + cls + ".pdf");
      prg->OpenTable().Close();
    }
  });
  for (const TCardCase& c : kCards) {
    SCOPED_TRACE(std::string(c.prgClass) + " " + c.captions);
    const auto blocks = BandTexts(docs[c.prgClass], TBandType::Detail);
    ASSERT_EQ(blocks.size(), 3u);
    const auto lines = c.byLine ? CaptionLines(blocks[0]) : CaptionColumns(blocks[0]);
    // Guards the index, as a layout with fewer lines or columns than expected would otherwise be
    // read past its end.
    ASSERT_GT(lines.size(), size_t(c.index));
    EXPECT_EQ(lines[size_t(c.index)].join(u'|').toStdString(), c.captions);
  }
  for (const TGroupCase& g : kGroups) {
    SCOPED_TRACE(std::string(g.prgClass) + " " + g.heading);
    const TReportDocument& doc = docs[g.prgClass];
    // Group headings are printed in the column header band, once per page, while the captions they
    // stand over are in the detail blocks. The two are therefore looked up separately and compared
    // by position.
    const auto headers = BandTexts(doc, TBandType::ColumnHeader);
    ASSERT_FALSE(headers.empty());
    const TReportItem* heading = FindText(headers[0], QLatin1StringView(g.heading));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->font.bold);
    const auto details = BandTexts(doc, TBandType::Detail);
    const TReportItem* caption = FindText(details[0], QLatin1StringView(g.over), g.skip);
    ASSERT_NE(caption, nullptr);
    // The caption's left edge must lie within the heading's width, with half a unit to spare on
    // the left: a heading starting at 100.4 still counts as standing over a caption at 100.
    EXPECT_LE(heading->box.left(), caption->box.left() + 0.5);
    EXPECT_GE(heading->box.right(), caption->box.left());
  }
  // The Hourly range's group headings are underlined too; the captions of these cards are bold.
  EXPECT_TRUE(FindText(BandTexts(docs["tEcrPrgTecFs2600HrRange"], TBandType::ColumnHeader)[0], "Price Level")->font.underline);
  for (const char* cls : {"tEcrPrgTecFs2600Dept", "tEcrPrgTecFs2600HrRange", "tEcrPrgTecFs2600Menu",
                          "tEcrPrgTecFs2600PLU", "tEcrPrgTecFs2600PercentRate"}) {
    const auto blocks = BandTexts(docs[cls], TBandType::Detail);
    for (const TReportItem& item : blocks[0])
      if (item.text.endsWith(u':')) EXPECT_TRUE(item.font.bold) << cls << " " << item.text.toStdString();
  }
  // The department, hourly range, rate and PLU cards are ruled off above and below each block.
  for (const char* cls : {"tEcrPrgTecFs2600Dept", "tEcrPrgTecFs2600HrRange", "tEcrPrgTecFs2600PLU",
                          "tEcrPrgTecFs2600PercentRate"}) {
    int lines = 0;
    for (const TReportPage& page : docs[cls].pages)
      for (const TPlacedBand& band : page.bands)
        if (band.type == TBandType::Detail)
          for (const TReportItem& item : band.items) lines += item.kind == TReportItem::Kind::Line;
    // Three rows with a rule above and one below each make at least six lines.
    EXPECT_GE(lines, 6) << cls;
  }
}

TEST_F(Fs2600Listings, TheCashierListingPrintsAMaskForEverySecretCodeAndNeverTheCode) {
  TReportDocument doc;
  WithModel([&](tEcr& model) {
    tEcrPrg* prg = model.FindPrgByClass("tEcrPrgTecFs2600CashierName");
    ASSERT_NE(prg, nullptr);
    TTable& table = prg->OpenTable();
    AFewRows(table);
    // The codes become 4321, 5432 and 6543. The 1, 2 and 3 that FillRow leaves would be found
    // elsewhere in the text, in "ROW1" for instance, and could not show whether a code was
    // printed.
    int secret = 4321;
    for (table.First(); !table.Eof(); table.Next()) {
      table.Edit();
      table.FieldByName("Secret Code").SetAsInteger(secret);
      table.Post();
      secret += 1111;
    }
    doc = PrintFromGrid(*prg, dir.path() + "/cashiers.pdf");
    table.Close();
  });
  const QString text = DocumentText(doc);
  // Searched for in the text of the whole document and not just in one column, so a code printed
  // anywhere is noticed.
  for (const char* code : {"4321", "5432", "6543"}) EXPECT_FALSE(text.contains(code)) << code;
  const auto rows = BandTexts(doc, TBandType::Detail);
  ASSERT_EQ(rows.size(), 3u);
  const auto headers = BandTexts(doc, TBandType::ColumnHeader);
  const TReportItem* heading = FindText(headers[0], "Secret Code");
  ASSERT_NE(heading, nullptr);
  for (const auto& row : rows) {
    const TReportItem* mask = FindText(row, "****");
    ASSERT_NE(mask, nullptr) << "a mask in every row";
    // Matched to the heading by its left edge, so a mask that printed in another column would not
    // count.
    EXPECT_NEAR(mask->box.left(), heading->box.left(), 0.5) << "under its heading";
  }
}

TEST_F(Fs2600Listings, RowsPrintInKeyOrderWhateverOrderTheGridShows) {
  for (const char* cls : {"tEcrPrgTecFs2600PLU", "tEcrPrgTecFs2600Cstmr"}) {
    SCOPED_TRACE(cls);
    TReportDocument doc;
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(cls));
      ASSERT_NE(prg, nullptr);
      TTable& table = prg->OpenTable();
      AFewRows(table);
      // The two tables name their fields differently; whether there is a "PLU Name" decides which
      // names are used from here on.
      const bool plu = table.FindField("PLU Name");
      // Names that run the other way from the keys.
      const QStringList names = {"CHARLIE", "BRAVO", "ALPHA"};
      for (table.First(); !table.Eof(); table.Next()) {
        // Row n's key: n, or 1.5 n for the customer's code, a number (FillRow).
        const int key = plu ? table.FieldByName("PLU Code").AsInteger() : qRound(table.FieldByName("Code").AsFloat() / 1.5);
        // The key picks the name from a list of three, so it has to be checked before it is used
        // as an index. For the customer, row 3 has code 4.5, and 4.5 / 1.5 gives 3.
        ASSERT_TRUE(key >= 1 && key <= 3) << key;
        table.Edit();
        // Key 1 becomes "CHARLIE" and key 3 "ALPHA", so sorting by name would give exactly the
        // reverse of key order.
        table.FieldByName(plu ? "PLU Name" : "Name").SetAsString(names[key - 1]);
        table.Post();
      }
      // The grid shows the rows by name, or in the order it was given them.
      if (table.FindField("PLU Name")) table.SetIndexName("Name");
      doc = PrintFromGrid(*prg, dir.path() + "/order.pdf");
      table.Close();
    });
    const QString text = DocumentText(doc);
    // In key order the names come out backwards, "CHARLIE" before "BRAVO" before "ALPHA", even
    // though the PLU table was set to its name index before printing.
    EXPECT_LT(text.indexOf("CHARLIE"), text.indexOf("BRAVO"));
    EXPECT_LT(text.indexOf("BRAVO"), text.indexOf("ALPHA"));
  }
}

TEST_F(Fs2600Listings, TheThreeTitleBandListingsPrintTheirTitleOnceAndTheirHeadingsOnEveryPage) {
  // Once marks the listings whose title and page number print on the first page alone; the two
  // others, with false, repeat them on each page and serve as the contrast.
  struct TCase {
    const char* prgClass;
    const char* title;
    const char* heading;
    bool once;
  };
  const TCase cases[] = {
      {"tEcrPrgTecFs2600DsplyUpRow", "Display Name", "Number", true},
      {"tEcrPrgTecFs2600SystemOpt", "System Options", "Bit3", true},
      {"tEcrPrgTecFs2600PLUSale", "PLU Sale", "List Number", true},
      {"tEcrPrgTecFs2600ErrorMsg", "Error Message", "Number", false},
      {"tEcrPrgTecFs2600Dept", "Department Tabel", "RKP#", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.prgClass);
    TReportDocument doc;
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(c.prgClass));
      ASSERT_NE(prg, nullptr);
      TTable& table = prg->OpenTable();
      AFewRows(table);
      // Brings the table to 80 rows, enough to run past one page, without which nothing could be
      // said about repeated headings.
      for (int n = 4; n <= 80; ++n) {
        table.Append();
        FillRow(table, n);
        table.Post();
      }
      doc = PrintFromGrid(*prg, dir.path() + "/pages.pdf");
      table.Close();
    });
    ASSERT_GE(doc.pages.size(), 2u);
    for (const TReportPage& page : doc.pages) {
      int titles = 0;
      int headings = 0;
      int numbers = 0;
      for (const TPlacedBand& band : page.bands)
        for (const TReportItem& item : band.items) {
          // The comparisons count as 0 or 1, so each sum is the number of matching items on this
          // page.
          titles += item.text == QLatin1StringView(c.title);
          headings += band.type == TBandType::ColumnHeader && item.text == QLatin1StringView(c.heading);
          // A page number is recognised as text ending in this page's number, right of 300 and in
          // a title or page header band; the place keeps row values that end in the same digit out
          // of the count.
          numbers += item.text.endsWith(QString::number(page.number)) && item.box.left() > 300 &&
                     (band.type == TBandType::Title || band.type == TBandType::PageHeader);
        }
      const bool first = page.number == 1;
      // A listing with Once expects 1 on the first page and 0 afterwards; the others expect 1
      // throughout.
      EXPECT_EQ(titles, c.once && !first ? 0 : 1) << "page " << page.number;
      EXPECT_EQ(numbers, c.once && !first ? 0 : 1) << "page " << page.number;
      // Whatever happens to the title, the column headings must be on each page, and not twice.
      EXPECT_EQ(headings, 1) << "page " << page.number;
    }
  }
}

// The sale-list listing with the widest values a list holds: a name of 20
// wide capitals, an end time in the afternoon, three items; every column
// prints whole and every item of a list prints, one line each.
TEST_F(Fs2600Listings, TheSaleListingPrintsEveryColumnWholeAndEveryItem) {
  TReportDocument doc;
  WithModel([&](tEcr& model) {
    tEcrPrg* prg = model.FindPrgByClass("tEcrPrgTecFs2600PLUSale");
    ASSERT_NE(prg, nullptr);
    TTable& table = prg->OpenTable();
    AFewRows(table);
    // The wide values go into the first row in table order, which is expected to come out as the
    // first detail band below.
    table.First();
    table.Edit();
    table.FieldByName("List Name").SetAsString(QString(20, u'W'));
    table.FieldByName("List End Date").SetAsDateTime(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)));
    // The leading 3 is the item count, and four lines follow for each item. The middle item has
    // the longest code, name and prices, so a column too narrow for it would show up among the cut
    // texts.
    table.FieldByName("List Items")
        .SetAsBytes("3\r\n4011\r\nBANANAS\r\n$0.59\r\n$0.49\r\n99999999\r\nWWWWWWWWWWWWWWWW\r\n$9,999.99\r\n"
                    "$9,999.98\r\n4012\r\nPEARS\r\n$1.10\r\n$0.99\r\n");
    table.Post();
    doc = PrintFromGrid(*prg, dir.path() + "/sale.pdf");
    table.Close();
  });
  const QString text = DocumentText(doc);
  EXPECT_TRUE(text.contains("Page # : 1"));
  const QStringList problems = ReportFitProblems(doc);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  EXPECT_TRUE(CutTexts(doc).isEmpty()) << CutTexts(doc).join(u'|').toStdString();
  const auto rows = BandTexts(doc, TBandType::Detail);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(FindText(rows[0], QString(20, u'W')), nullptr) << "the name whole";
  // 23:59:59 prints on a twelve-hour clock, which makes it longer than a morning time with a
  // one-digit hour.
  EXPECT_NE(FindText(rows[0], "12/28/2026 11:59:59 PM"), nullptr) << "the end time whole";
  // An item's four parts are joined by two spaces into one text, so finding that exact text shows
  // that the item is complete and on a line of its own.
  for (const char* item : {"4011  BANANAS  $0.59  $0.49", "99999999  WWWWWWWWWWWWWWWW  $9,999.99  $9,999.98",
                           "4012  PEARS  $1.10  $0.99"})
    EXPECT_NE(FindText(rows[0], QLatin1StringView(item)), nullptr) << item;
}

TEST_F(Fs2600Listings, AnEmptyTableGivesNoPage) {
  WithModel([&](tEcr& model) {
    // One listing in columns and one in cards, since both kinds must cope with having no rows.
    for (const char* cls : {"tEcrPrgTecFs2600CashierName", "tEcrPrgTecFs2600Dept"}) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(cls));
      ASSERT_NE(prg, nullptr);
      TTable& table = prg->OpenTable();
      AFewRows(table);
      // Rows are added and then deleted again, so this is a table that has been emptied and not
      // one that was never filled.
      while (!table.IsEmpty()) {
        table.First();
        table.Delete();
      }
      // PrintFromGrid itself also expects that nothing was written when the document is empty.
      EXPECT_TRUE(PrintFromGrid(*prg, dir.path() + "/empty.pdf").IsEmpty()) << cls;
      // Both listings use the same file name, so a file written for the first would still be found
      // in the second round.
      EXPECT_FALSE(QFile::exists(dir.path() + "/empty.pdf")) << cls;
      table.Close();
    }
  });
}
