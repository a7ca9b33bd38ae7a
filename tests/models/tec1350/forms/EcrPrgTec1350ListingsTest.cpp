// The 1350 program listings: each named by its table's listing class, laid
// out within its page with the longest values its fields hold, the two
// that grids print printed from their grids' Print, and the frames: the
// PLU's title once, the others' on every page, an empty table's header.

#include <QSet>

#include "Tec1350FormsTest.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "models/tec1350/forms/EcrPrgTec1350ListingsQr.h"
#include "platform/report/ReportOutput.h"
#include "support/ReportFit.h"

namespace {

// The longest value of each field, told apart by the row: a text of wide
// capitals as long as the field, the most figures a listing sets room for.
void FillLongest(TTable& table, int n) {
  for (int i = 0; i < table.FieldCount(); ++i) {
    TField& field = table.Fields(i);
    switch (field.DataType()) {
      case TFieldType::Alpha:
        // The first character becomes the row's last figure while the length stays the field's:
        // for row 3 a field of twelve holds "3WWWWWWWWWWW". Rows ten apart share that text, so
        // only the numeric fields tell them apart in a long table.
        field.SetAsString(QString(field.Size(), u'W').replace(0, 1, QString::number(n % 10)));
        break;
      case TFieldType::Logical:
        field.SetAsBoolean(false);
        break;
      case TFieldType::Short:
        // Rows 1 to 9 stay at four figures, 9991 to 9999; a larger row number adds a fifth.
        field.SetAsInteger(9990 + n);
        break;
      case TFieldType::Long:
        field.SetAsInteger(999990 + n);
        // Row 1 gives 999991 and row 2 gives 999992, the two texts the key order test looks for.
        break;
      case TFieldType::Money:
        field.SetAsFloat(99990.99 + n);
        break;
      case TFieldType::Number:
        field.SetAsFloat(9990.25 + n);
        break;
      case TFieldType::Time:
        field.SetAsTime(QTime(12 + n, 59));
        break;
      case TFieldType::Timestamp:
        field.SetAsDateTime(QDateTime(QDate(2026, 12, 20 + n), QTime(22, 58)));
        break;
      default:
        break;
    }
  }
}

// Leaves the table open with exactly the given number of rows, whatever it held before. Callers
// close it once the listing is prepared, since the listing reads its rows from this table.
void HoldRows(TTable& table, int rows) {
  while (!table.IsEmpty()) {
    table.First();
    table.Delete();
  }
  // Rows go in from the highest down, so three rows are appended as 3, 2, 1. A listing that
  // followed the order of entry would print them backwards, which lets a test tell key order from
  // entry order.
  for (int n = rows; n >= 1; --n) {
    table.Append();
    FillLongest(table, n);
    table.Post();
  }
}

// What a listing is expected to print: its title and its captions as they appear on paper, so a
// card's captions already carry their colon.
struct TListed {
  QString title;
  QStringList captions;
};

// Gathers the column and the card listings into one map by class name. Being a map, it also gives
// the parameterized tests a fixed, sorted order of names.
std::map<QString, TListed> ListingsByName() {
  std::map<QString, TListed> byName;
  for (const TTec1350ColumnListingDesc& d : Tec1350ColumnListings()) {
    byName[d.className].title = d.title;
    for (const auto& [caption, field] : d.columns) byName[d.className].captions << caption;
  }
  for (const TTec1350CardListingDesc& d : Tec1350CardListings()) {
    byName[d.className].title = d.title;
    // A card prints its caption beside the value with a colon, where a column listing prints the
    // bare caption over the column.
    for (const auto& p : d.pairs) byName[d.className].captions << p.caption + u':';
    if (!d.heading.isEmpty()) byName[d.className].captions << d.heading;
  }
  return byName;
}

// Adds to the forms fixture the two ways of reaching a listing: from a program to its printed
// document, and from a listing's class name back to the program whose table names it.
class Tec1350Listings : public Tec1350Forms {
protected:
  // The listing the program's Print shows: from its grid when it has one,
  // else the listing its class names, laid out over its table.
  TReportDocument PrintListing(tEcrPrg& prg, bool* fromGrid = nullptr) {
    TReportDocument doc;
    bool printed = false;
    if (prg.PrgName() == QLatin1StringView("Department") || prg.PrgName() == QLatin1StringView("PLU")) {
      // The handler has to be in place before Maintain is called, because it acts on the window
      // that Maintain opens. It closes that window whatever its type, so that Maintain can return.
      WhenModal([&](QWidget* w) {
        if (auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w)) {
          // The grid hands its listing to this hook instead of showing it. The document is
          // prepared inside the call and copied out, so nothing here depends on the listing living
          // longer than the grid.
          grid->ShowListing = [&](TFrmEcrPrgMntGrdQr& listing) {
            doc = listing.Prepare();
            printed = true;
          };
          grid->btnPrint()->click();
        }
        w->close();
      });
      prg.Maintain();
    }
    // Tells the caller which path produced the document; a null pointer means the caller does not
    // ask. It stays false when the window was no program grid or its Print never reached the hook.
    if (fromGrid) *fromGrid = printed;
    if (printed) return doc;
    std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(prg.GetQrClass());
    EXPECT_TRUE(listing) << prg.PrgName().toStdString();
    // EXPECT_TRUE records the failure but does not leave the method, so this return keeps the null
    // listing from being used. The caller then gets an empty document.
    if (!listing) return doc;
    listing->SetTable(&prg.OpenTable());
    return listing->Prepare();
  }

  // The program whose table names the listing.
  tEcrPrg* ProgramListedBy(tEcr& model, const QString& listing) {
    // Programs are numbered from 1. One without a listing class is passed over before its name is
    // read, and the first match wins; with no match the result is null, which the tests assert
    // against before going on.
    for (int i = 1; i <= model.PrgCount(); ++i)
      if (const TEcrFormClass* cls = model.Prg(i)->GetQrClass(); cls && cls->name == listing) return model.Prg(i);
    return nullptr;
  }
};

TEST_F(Tec1350Listings, SixteenTablesNameTheirListingsAndTheOthersNone) {
  const auto listings = ListingsByName();
  EXPECT_EQ(listings.size(), 16u);
  const QSet<QString> unlisted = {"PLU Preset Code", "PLU Price Change", "PLU Sale", "Keyboard"};
  WithModel([&](tEcr& model) {
    // Checks both directions of the link: the name leads to a program, and that program's class
    // leads to a listing that can be created.
    for (const auto& [name, listed] : listings) {
      tEcrPrg* prg = ProgramListedBy(model, name);
      ASSERT_NE(prg, nullptr) << name.toStdString();
      EXPECT_TRUE(CreateListing(prg->GetQrClass())) << name.toStdString();
    }
    for (int i = 1; i <= model.PrgCount(); ++i) {
      tEcrPrg& prg = *model.Prg(i);
      if (!unlisted.contains(prg.PrgName())) continue;
      // A program passes either by naming no class at all or by naming one from which no listing
      // can be created.
      EXPECT_FALSE(prg.GetQrClass() && CreateListing(prg.GetQrClass())) << prg.PrgName().toStdString();
    }
  });
}

// Runs the same page checks once for each listing class name, with the helpers of the fixture
// above.
class Tec1350Listing : public Tec1350Listings, public ::testing::WithParamInterface<std::string> {};

TEST_P(Tec1350Listing, PrintsItsTitleAndCaptionsWithinItsPage) {
  const QString name = QString::fromStdString(GetParam());
  const TListed listed = ListingsByName().at(name);
  WithModel([&](tEcr& model) {
    tEcrPrg* prg = ProgramListedBy(model, name);
    ASSERT_NE(prg, nullptr);
    // Three rows of the longest values are enough to strain the widths and still let the detail
    // bands be counted exactly.
    HoldRows(prg->OpenTable(), 3);
    bool fromGrid = false;
    const TReportDocument doc = PrintListing(*prg, &fromGrid);
    prg->OpenTable().Close();
    // The print must have come through the grid for these two programs and for no other; without
    // this check the fallback in PrintListing could hide a grid whose Print does nothing.
    EXPECT_EQ(fromGrid, prg->PrgName() == QLatin1StringView("Department") || prg->PrgName() == QLatin1StringView("PLU"));
    ASSERT_FALSE(doc.IsEmpty());
    EXPECT_EQ(doc.setup.Orientation(), TPageOrientation::Portrait);
    const QStringList texts = doc.Texts();
    EXPECT_TRUE(texts.contains(listed.title)) << texts.join('|').toStdString();
    for (const QString& caption : listed.captions) EXPECT_TRUE(texts.contains(caption)) << caption.toStdString();
    // Each text equal to the title overwrites the flag, so the last one found in the document
    // decides. It stays false if the title is not printed as a text item.
    bool titleIn20 = false;
    for (const TReportPage& page : doc.pages)
      for (const TPlacedBand& band : page.bands)
        for (const TReportItem& item : band.items)
          if (item.kind == TReportItem::Kind::Text && item.text == listed.title) titleIn20 = item.font.size == 20;
    EXPECT_TRUE(titleIn20);
    const QStringList problems = ReportFitProblems(doc);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(CutTexts(doc).isEmpty()) << CutTexts(doc).join(u'|').toStdString();
    // A band counts as 1 when it is a detail and 0 otherwise, summed over all pages: three rows
    // must give 3 for a column listing's lines and for a card listing's blocks alike.
    int details = 0;
    for (const TReportPage& page : doc.pages)
      for (const TPlacedBand& band : page.bands) details += band.type == TBandType::Detail;
    EXPECT_EQ(details, 3) << "a line or a block a row";
  });
}

// The class names serve both as parameters and as test name suffixes. GoogleTest accepts only
// letters, digits and underscores there and needs them unique, which the map's keys are.
INSTANTIATE_TEST_SUITE_P(Tec1350, Tec1350Listing, ::testing::ValuesIn([] {
                           std::vector<std::string> names;
                           for (const auto& [name, listed] : ListingsByName()) names.push_back(name.toStdString());
                           return names;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The PLU listing's title stands on its first page only, every other
// listing's on each of its pages; the rows come in key order whatever
// order the grid shows them in.
TEST_F(Tec1350Listings, OnlyThePluListingShowsItsTitleOnceAndRowsComeInKeyOrder) {
  WithModel([&](tEcr& model) {
    for (const char* cls : {"tEcrPrgTec1350PLU", "tEcrPrgTec1350Financial"}) {
      SCOPED_TRACE(cls);
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(cls));
      ASSERT_NE(prg, nullptr);
      TTable& table = prg->OpenTable();
      // Eighty rows make the listing run over to a second page, without which the repeated title
      // could not be checked.
      HoldRows(table, 80);
      // Only the table with this field is put in name order before printing, so that the order
      // shown differs from the order of the codes.
      if (table.FindField("Link Dept")) table.SetIndexName("Name");
      const TReportDocument doc = PrintListing(*prg);
      table.Close();
      ASSERT_GE(doc.PageCount(), 2);
      const QString title = QLatin1StringView(cls) == QLatin1StringView("tEcrPrgTec1350PLU") ? "PLU" : "Financial Name";
      EXPECT_TRUE(doc.Texts(0).contains(title));
      // For the PLU listing the right side is false, so page two must lack the title; for the
      // financial listing it is true, so page two must repeat it.
      EXPECT_EQ(doc.Texts(1).contains(title), title != QLatin1StringView("PLU"));
      const QString text = DocumentText(doc);
      EXPECT_LT(text.indexOf("999991"), text.indexOf("999992"));
    }
  });
}

TEST_F(Tec1350Listings, TheDepartmentCardCaptionsSingleItemAsTheRegisterDoes) {
  WithModel([&](tEcr& model) {
    tEcrPrg* prg = model.FindPrgByClass("tEcrPrgTec1350DP");
    ASSERT_NE(prg, nullptr);
    HoldRows(prg->OpenTable(), 1);
    const QStringList texts = PrintListing(*prg).Texts();
    prg->OpenTable().Close();
    // The spelling is deliberate: the caption has to match the register's letter for letter, and
    // the next check keeps the usual spelling from slipping in.
    EXPECT_TRUE(texts.contains("Singlr Item:"));
    EXPECT_FALSE(texts.contains("Single Item:"));
  });
}

TEST_F(Tec1350Listings, AnEmptyTablePrintsItsHeaderAlone) {
  WithModel([&](tEcr& model) {
    for (const char* cls : {"tEcrPrgTec1350GP", "tEcrPrgTec1350DP", "tEcrPrgTec1350PLU"}) {
      SCOPED_TRACE(cls);
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(cls));
      ASSERT_NE(prg, nullptr);
      HoldRows(prg->OpenTable(), 0);
      // The listing is created straight from the class, not through PrintListing, so the
      // department and PLU listings are tested here without their grids.
      std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(prg->GetQrClass());
      ASSERT_TRUE(listing);
      listing->SetTable(&prg->OpenTable());
      const TReportDocument doc = listing->Prepare();
      prg->OpenTable().Close();
      // Asserted, not just expected, because the loop below reads the first page. No rows must
      // still give one page, with texts but no detail band.
      ASSERT_EQ(doc.PageCount(), 1);
      int details = 0;
      for (const TPlacedBand& band : doc.pages[0].bands) details += band.type == TBandType::Detail;
      EXPECT_EQ(details, 0);
      EXPECT_FALSE(doc.Texts(0).isEmpty());
    }
  });
}

}  // namespace
