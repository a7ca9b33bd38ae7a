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
  for (int i = 0; i < table.FieldCount(); ++i) {
    TField& field = table.Fields(i);
    switch (field.DataType()) {
      case TFieldType::Alpha:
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
        field.SetAsBytes(QByteArrayLiteral("1\r\n4011\r\nBANANAS\r\n$0.59\r\n$0.49\r\n"));
        break;
      default:
        break;
    }
  }
}

// The table holds rows 3, 1 and 2, added in that order.
void AFewRows(TTable& table) {
  while (!table.IsEmpty()) {
    table.First();
    table.Delete();
  }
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
      bands.push_back(texts);
    }
  return bands;
}

const TReportItem* FindText(const std::vector<TReportItem>& items, const QString& text, int skip = 0) {
  for (const TReportItem& item : items)
    if (item.text == text && skip-- == 0) return &item;
  return nullptr;
}

}  // namespace

class Fs2600Listings : public Fs2600Forms {
protected:
  // The listing the grid's Print of the program of Class shows, laid out; it also goes to Pdf.
  TReportDocument PrintFromGrid(tEcrPrg& prg, const QString& pdf, bool* fromGrid = nullptr) {
    TFileReportPresenter file(pdf);
    TScopedReportPresenter use(file);
    TReportDocument doc;
    bool printed = false;
    const bool maintained = prg.PrgCapSet().Contains(tEcrPrgCaps::EcrPrgMaint) && prg.GetMntFrmClass() &&
                            prg.PrgName() != QLatin1StringView("PLU Changes Only");
    if (maintained && prg.PrgName() == QLatin1StringView("PLU")) {
      // The PLU grid is the brand's grid with more buttons; its Print is the plain grid's.
      TFrmEcrPrgMntGrd grid;
      grid.CreateMnt(nullptr, prg.OpenTable(), &prg);
      grid.ShowListing = [&](TFrmEcrPrgMntGrdQr& listing) {
        doc = listing.Prepare();
        listing.Preview(&grid);
        printed = true;
      };
      grid.show();
      grid.btnPrint()->click();
      grid.close();
    } else if (maintained) {
      WhenModal([&](QWidget* w) {
        if (auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w)) {
          grid->ShowListing = [&](TFrmEcrPrgMntGrdQr& listing) {
            doc = listing.Prepare();
            listing.Preview(grid);
            printed = true;
          };
          grid->btnPrint()->click();
        }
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
    EXPECT_EQ(file.Written(), doc.IsEmpty() ? 0 : 1) << prg.PrgName().toStdString();
    return doc;
  }
};

TEST_F(Fs2600Listings, EveryListingPrintsFromItsGridWithItsTitleAndColumnsWithinItsPage) {
  const std::map<QString, TListed> listings = ListingsByName();
  ASSERT_EQ(listings.size(), 34u);
  // Maintained in forms of their own, or not offered for maintenance at all.
  const QSet<QString> notFromAGrid = {"Percent/SI/Exchange Rate & Tax Table", "Print Line Item Name", "PLU Stock",
                                      "Reciept Printer Logo", "PLU Changes Only"};
  QSet<QString> named;
  WithModel([&](tEcr& model) {
    for (int i = 1; i <= model.PrgCount(); ++i) {
      tEcrPrg& prg = *model.Prg(i);
      if (!prg.GetQrClass()) continue;
      const QString cls = prg.GetQrClass()->name;
      const auto it = listings.find(cls);
      if (it == listings.end()) continue;  // a table the model shares with the brand, and its listing
      SCOPED_TRACE((prg.PrgName() + " " + cls).toStdString());
      named << cls;
      TTable& table = prg.OpenTable();
      AFewRows(table);
      const QString pdf = dir.path() + QStringLiteral("/listing%1.pdf").arg(i);
      bool fromGrid = false;
      const TReportDocument doc = PrintFromGrid(prg, pdf, &fromGrid);
      EXPECT_EQ(fromGrid, !notFromAGrid.contains(prg.PrgName()));
      ASSERT_FALSE(doc.IsEmpty());
      QFile file(pdf);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.readAll().startsWith("%PDF"));
      EXPECT_EQ(doc.setup.Orientation(), it->second.landscape ? TPageOrientation::Landscape : TPageOrientation::Portrait);
      const QString text = DocumentText(doc);
      EXPECT_TRUE(text.contains(it->second.title));
      for (const QString& heading : it->second.headings) EXPECT_TRUE(text.contains(heading)) << heading.toStdString();
      for (const char* stamp : {"DtAdded", "DtModified", "DtDeleted"}) EXPECT_FALSE(text.contains(stamp));
      const QStringList problems = ReportFitProblems(doc);
      EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
      EXPECT_EQ(BandTexts(doc, TBandType::Detail).size(), 3u) << "a block a row";
      table.Close();
    }
  });
  QStringList all;
  for (const auto& [name, listed] : listings) all << name;
  QStringList found = named.values();
  found.sort();
  EXPECT_EQ(found.join(u' ').toStdString(), all.join(u' ').toStdString()) << "every listing is named by a table of the model";
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}
