/*
 * Checks how labels are measured, placed and remembered, without printing one. Automatic sizing
 * turns a label's width and height into the text fields of a TLabelTab. Label definitions come
 * from a custom area typed as text or from catalogue entries, and both end in the same
 * TLabelDefinition, which yields the places on a sheet. The settings tests write and reload an INI
 * file in a temporary folder, and the last test covers the pixel arithmetic of the grid and of
 * turned text.
 */
#include <QLocale>
#include <QSet>

#include "BarcodingTestSupport.h"
#include "barcoding/BuilderControls.h"
#include "barcoding/LabelCatalogues.h"
#include "barcoding/LabelDefinition.h"
#include "barcoding/LabelLayout.h"
#include "barcoding/LabelSettings.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "support/TempDir.h"

namespace {

// The expected measures are texts because the tab holds them as texts, so the number of decimals
// is checked too: "0.4000" for a left, "0.013" for a bar width.
struct AutoSizeCase {
  const char* name;
  int type;
  double w, h;
  const char* barWidth;
  const char* barLeft;
  const char* barTop;
  bool warns;
};
const AutoSizeCase kAutoSizes[] = {
    {"UPC A large", btUpcA, 2, 1.5, "0.013", "0.4000", "0.2500", false},
    {"UPC A small", btUpcA, 1.2, 1, "0.0075", "0.0250", "0.1750", false},
    {"UPC A too small", btUpcA, 1, 1, "0", "0", "0", true},
    {"UPC E large", btUpcE, 1, 1.5, "0.013", "0.1000", "0.2250", false},
    {"EAN 13", btEan13, 1.5, 1, "0.0075", "0.2000", "0.0750", false},
    {"EAN 13 too low", btEan13, 2, 0.9, "0", "0", "0", true},
    {"EAN 8", btEan8, 1, 1, "0.0075", "0.1000", "0.1500", false},
    {"Code 128 too low", btCode128, 3, 0.3, "0", "0", "0", true},
    {"Code 128", btCode128, 3, 0.75, "0.0075", "0.0500", "0.2000", false},
    {"Code 39 low label", btCode39, 2, 0.75, "0.010", "0.0500", "0.2500", false},
    {"Code 39 high label", btCode39, 2, 1, "0.010", "0.0500", "0.3500", false},
    {"Interleaved", btInterleaved, 2, 1, "0.015", "0.0500", "0.3500", false},
};

// Starts the three barcode measures at "0", so that a refused size shows as untouched fields and
// no default can pass for a computed value.
TLabelTab ZeroTab() {
  TLabelTab tab = TLabelTab::Defaults(btUpcA);
  tab.BarWidth = tab.BarLeft = tab.BarTop = QStringLiteral("0");
  return tab;
}

}  // namespace

TEST(LabelLayout, AutoSizePlacesTheBarcodeByTheLabelsSize) {
  for (const AutoSizeCase& c : kAutoSizes) {
    TLabelTab tab = ZeroTab();
    const QString warning = AutoSizeLabel(c.type, tab, TLabelOptions(), c.w, c.h, 0, 0, 0);
    EXPECT_EQ(!warning.isEmpty(), c.warns) << c.name;
    EXPECT_EQ(tab.BarWidth, QLatin1StringView(c.barWidth)) << c.name;
    EXPECT_EQ(tab.BarLeft, QLatin1StringView(c.barLeft)) << c.name;
    EXPECT_EQ(tab.BarTop, QLatin1StringView(c.barTop)) << c.name;
    // The texts are placed whether the barcode fits or not.
    EXPECT_EQ(tab.DescLeft, "0.0500") << c.name;
  }
  // On a label this low Code 39 does not keep its automatic height: sizing switches to a manual
  // one and sets it.
  TLabelTab code39 = ZeroTab();
  AutoSizeLabel(btCode39, code39, TLabelOptions(), 2, 0.75, 0, 0, 0);
  EXPECT_TRUE(code39.ManHeight);
  EXPECT_EQ(code39.BarHeight, "0.45");
  EXPECT_EQ(LabelFitWarning(btUpcA),
            "UPC A barcodes don't fit on the selected size of label! You can \r\nattempt to change the bar width "
            "and/or bar height, but that may \r\nrender your barcodes unscannable.");
  // UPC A wants an upright label; EAN 13 does not look.
  TLabelOptions landscape;
  landscape.Portrait = false;
  TLabelTab tab = ZeroTab();
  // The same 2 by 1.5 label passes in the table above, so the orientation alone brings the warning
  // here.
  EXPECT_FALSE(AutoSizeLabel(btUpcA, tab, landscape, 2, 1.5, 0, 0, 0).isEmpty());
  EXPECT_TRUE(AutoSizeLabel(btEan13, tab, landscape, 1.5, 1, 0, 0, 0).isEmpty());
}

TEST(LabelLayout, AutoSizeTextsFontsAndTheMiscTextFromTheRight) {
  TLabelOptions options;
  options.PrintDate = true;
  options.PrintMisc = true;
  options.PrintClass = {true, false, false};
  options.PrintPrice = false;
  TLabelTab tab = TLabelTab::Defaults(btCode39);
  // Set beforehand and with price printing off, so that the class text's left can be traced back
  // to this value.
  tab.PriceLeft = QStringLiteral("1.25");
  AutoSizeLabel(btCode39, tab, options, 2, 1, 0, 0, 0.5);
  EXPECT_EQ(tab.DateFont, "8");
  EXPECT_EQ(tab.DateTop, "0.8000");
  // The last argument is the width of the misc text, and 0.15 stays free on its right: 2 - 0.5 -
  // 0.15 = 1.35. Nothing stops the result at zero, so a text 2 wide on a label 1 wide gives 1 - 2
  // - 0.15 = -1.15.
  EXPECT_EQ(tab.MiscLeft, "1.3500");
  EXPECT_EQ(tab.ClassLeft[0], "1.25") << "the price's left from before";
  EXPECT_EQ(tab.ClassTop[0], "0.2000");
  EXPECT_EQ(tab.ClassFont[1], "0") << "a font becomes 8 only for an item that prints";
  // A misc text wider than the label goes left of it.
  AutoSizeLabel(btCode39, tab, options, 1, 1, 0, 0, 2);
  EXPECT_EQ(tab.MiscLeft, "-1.1500");
  // Measures stay texts until the label is placed, so a wrong one is only noticed there, as an
  // exception and not as a silent 0.
  tab.DescTop = QStringLiteral("abc");
  EXPECT_THROW(PlaceLabel(tab), EConvertError);
}

TEST(LabelDefinitionTest, TheCustomAreaReadsIntoTheDefinition) {
  TCustomArea area;
  area.PageWidth = "8.5";
  area.PageHeight = "11";
  area.Width = "2.52";
  area.Height = "1.33";
  area.Columns = "3";
  area.ColumnPos = "0.25;2.88;5.51";
  TLabelDefinition def;
  ASSERT_TRUE(ReadCustomArea(area, def));
  EXPECT_EQ(def.LabelType, "Custom");
  EXPECT_EQ(def.ColumnPositions[2], 5.51);
  // Positions that the text does not give read as 0.
  EXPECT_EQ(def.ColumnPositions[3], 0);
  EXPECT_EQ(def.ReportColumns(), (std::vector<double>{0.25, 2.88, 5.51}));
  EXPECT_EQ(LabelPageSizeText(def, "Custom"), "(8.5 X 11)");
  EXPECT_EQ(LabelPageSizeText(def, "Letter"), "Letter");
  // The position text still lists three columns, but a single column gives the report no list at
  // all.
  area.Columns = "1";
  ASSERT_TRUE(ReadCustomArea(area, def));
  EXPECT_TRUE(def.ReportColumns().empty());
  // The column count decides the length of the list, not the number of positions given: the fourth
  // column, without a position, comes out at 0.
  area.Columns = "4";
  ASSERT_TRUE(ReadCustomArea(area, def));
  EXPECT_EQ(def.ReportColumns(), (std::vector<double>{0.25, 2.88, 5.51, 0}));

  // A part that is no number stops the reading; what came before it stays.
  TLabelDefinition kept;
  // This marker tells how far the reading got. The width is read before the positions and is
  // already changed when the empty part fails, while the label type is set after them and stays
  // "Address".
  kept.LabelType = "Address";
  area.ColumnPos = "0.25;;1";
  EXPECT_FALSE(ReadCustomArea(area, kept));
  EXPECT_EQ(kept.LabelType, "Address");
  EXPECT_EQ(kept.Width, 2.52);
  area.ColumnPos = "1;2;3;4;5;6;7;8;9;10;11;12";
  EXPECT_FALSE(ReadCustomArea(area, kept)) << "more positions than the definition holds";
  area.ColumnPos = "";
  area.Height = "tall";
  EXPECT_FALSE(ReadCustomArea(area, kept));
}

TEST(LabelDefinitionTest, SheetPlacesFillDownEachColumn) {
  const TLabelDefinition def = FindLabelStock("AveryStdLaserJet", "5160").Definition();
  const std::vector<QRectF> places = def.SheetPlaces();
  // Three columns of ten. Place 10 is therefore the top of the second column, and its left of
  // 2.9375 is the first column's 0.1875 plus the width 2.625 and a gap of 0.125.
  ASSERT_EQ(places.size(), 30u);
  EXPECT_EQ(places[0], QRectF(0.1875, 0.5, 2.625, 1));
  EXPECT_EQ(places[1], QRectF(0.1875, 1.5, 2.625, 1));
  EXPECT_EQ(places[10], QRectF(2.9375, 0.5, 2.625, 1));
  // Row spacing comes between rows, not after the last.
  const TLabelDefinition notes = FindLabelStock("AveryStdLaserJet", "5315").Definition();
  EXPECT_EQ(notes.SheetPlaces().size(), 4u);
  EXPECT_EQ(FindLabelStock("AveryA4A5Sizes", "L7159").Definition().SheetPlaces().size(), 24u);
}

TEST(LabelCatalogue, EntriesReadAsTheEntryFormatWhateverTheDecimalSeparator) {
  // German writes the decimal sign as a comma, which is also what separates an entry's fields.
  // Reading numbers by the default locale would fail on "2.52" or misread it.
  QLocale::setDefault(QLocale(QLocale::German));
  for (const TLabelSet& set : LabelSets())
    for (const QString& entry : set.Entries) {
      const TLabelStock stock = TLabelStock::Parse(entry);
      // Fourteen fixed fields, the last of them the column count, and then one position for each
      // column: an entry with three columns has 17.
      EXPECT_EQ(entry.split(u',').size(), 14 + stock.Columns) << entry.toStdString();
      if (stock.PaperWidth > stock.PaperHeight) {
        EXPECT_EQ(stock.Orientation, 1) << entry.toStdString();
      }
    }
  // The default locale belongs to the whole process, so it is put back for the tests that run
  // after this one.
  QLocale::setDefault(QLocale::c());
  const TLabelStock l7159 = FindLabelStock("AveryA4A5Sizes", "L7159");
  EXPECT_EQ(l7159.Width, 2.52);
  EXPECT_EQ(l7159.PaperHeight, 11.6979);
  EXPECT_EQ(l7159.ColumnPositions, (std::vector<double>{0.25, 2.88, 5.51}));
  EXPECT_EQ(FindLabelStock("AveryA4A5Sizes", "L7551").ColumnPositions,
            (std::vector<double>{0.18, 1.78, 3.38, 4.98, 6.58}));
  const TLabelStock tent = FindLabelStock("AveryStdLaserJet", "5309");
  EXPECT_EQ(tent.Orientation, 1);
  EXPECT_EQ(tent.MarginBottom, 3);
  const TLabelStock dot = FindLabelStock("AveryStdDotMatrix", "4145");
  EXPECT_EQ(dot.RowSpacing, 0.06);
  EXPECT_EQ(dot.PaperWidth, 4.5);
  // A landscape sheet whatever its orientation field says.
  EXPECT_EQ(TLabelStock::Parse("Card,X1,2,1,11,8.5,0,0,0,0,0,0,1,0").Orientation, 1);
  // Two columns are announced but only one position follows. The next entry has a word where its
  // height belongs.
  EXPECT_THROW(TLabelStock::Parse("Card,X1,2,1,11,8.5,0,0,0,0,0,0,1,2,0.5"), ELabelEntryError);
  EXPECT_THROW(TLabelStock::Parse("Card,X1,2,one,11,8.5,0,0,0,0,0,0,1,0"), ELabelEntryError);
}

namespace {

struct LabelSetCase {
  const char* group;
  bool dotMatrix;
  int count;
  const char* product;  // one entry of the set and its measures
  const char* kind;
  double width, height;
  int columns;
};
// The order matters: the test pairs each row with the set at the same index in LabelSets().
const LabelSetCase kLabelSetCases[] = {
    {"AveryStdDotMatrix", true, 33, "4145", "Address", 3.5, 0.94, 1},
    {"AveryStdLaserJet", false, 148, "5160", "Address", 2.625, 1, 3},
    {"AveryA4A5Sizes", false, 85, "L7173", "Mini-Parcel", 3.9016, 2.2441, 2},
    {"AveryIntlUK", true, 10, "AI5070", "Address", 3.5, 0.94, 2},
    {"AveryIntlFrance", true, 11, "AF4100", "Diskette", 2.75, 2.75, 2},
};

}  // namespace

TEST(LabelCatalogue, TheFiveSetsCarryEveryEntryEachOnItsPaper) {
  // The loop indexes LabelSets() by this table, so a different number of sets has to end the test
  // here.
  ASSERT_EQ(LabelSets().size(), std::size(kLabelSetCases));
  int total = 0;
  for (std::size_t i = 0; i < std::size(kLabelSetCases); ++i) {
    const LabelSetCase& c = kLabelSetCases[i];
    SCOPED_TRACE(c.group);
    const TLabelSet& set = LabelSets()[i];
    EXPECT_EQ(set.Group, c.group);
    EXPECT_EQ(set.DotMatrix, c.dotMatrix);
    EXPECT_EQ(set.Count(), c.count);
    total += set.Count();
    // A new set for each group, since a product has to be unique only within its own.
    // FindLabelStock looks an entry up by group and product, and a duplicate would make that
    // ambiguous.
    QSet<QString> products;
    for (const QString& entry : set.Entries) {
      const TLabelStock s = TLabelStock::Parse(entry);
      EXPECT_FALSE(products.contains(s.Product)) << entry.toStdString();
      products.insert(s.Product);
      // The catalogue table keeps five column positions.
      EXPECT_LE(s.Columns, 5) << entry.toStdString();
      // The right edge of the last label in a row. A single column takes its left from the margin;
      // L7159 with three columns gives 5.51 + 2.52 = 8.03. The paper's width may be passed by 0.02
      // at most.
      const double right = (s.Columns > 1 ? s.ColumnPositions.back() : s.MarginLeft) + s.Width;
      EXPECT_LE(right, s.PaperWidth + 0.02) << entry.toStdString();
      EXPECT_LE(s.MarginTop + s.Height, s.PaperHeight) << entry.toStdString();
    }
    const TLabelStock named = FindLabelStock(c.group, c.product);
    EXPECT_EQ(named.Kind, c.kind);
    EXPECT_EQ(named.Width, c.width);
    EXPECT_EQ(named.Height, c.height);
    EXPECT_EQ(named.Columns, c.columns);
  }
  // 33 + 148 + 85 + 10 + 11.
  EXPECT_EQ(total, 287);
}

TEST(LabelCatalogue, TheCatalogueTableIsSeededOnceAndReadByName) {
  TestTempDir dir;
  SeedLabelFormats(dir.path());
  // The second call must add nothing: the number of names below is held against the set's own
  // count, which doubled rows would exceed.
  SeedLabelFormats(dir.path());
  const QStringList names = LabelFormatNames(dir.path(), "AveryA4A5Sizes");
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.first(), "L7159  -  Address");
  EXPECT_EQ(names.size(), LabelSets()[2].Count());
  TLabelDefinition def;
  // Group, kind and product are found whatever their case. A product that is not there gives
  // false, and an unknown group gives an empty list, neither of them an exception.
  ASSERT_TRUE(ReadLabelFormat(dir.path(), "averya4a5sizes", "ADDRESS", "l7159", def));
  EXPECT_EQ(def.Columns, 3);
  EXPECT_EQ(def.ColumnPositions[2], 5.51);
  EXPECT_EQ(def.ColumnPositions[3], 0);
  EXPECT_FALSE(ReadLabelFormat(dir.path(), "AveryA4A5Sizes", "Address", "L0000", def));
  EXPECT_TRUE(LabelFormatNames(dir.path(), "NoSuchGroup").isEmpty());
}

TEST(LabelSettingsTest, DefaultsRoundTripAndTheFileName) {
  TestTempDir dir;
  EXPECT_EQ(TLabelSettings::FileFor("/x/Labels.txt"), "/x/Labels.INI");
  // Only a dot in the file's own name starts an extension. The one in the folder name stays, and
  // .INI is appended.
  EXPECT_EQ(TLabelSettings::FileFor("/x.d/Labels"), "/x.d/Labels.INI");
  const QString file = dir.file("Labels.INI");
  // A file that does not exist loads as the defaults, which differ by barcode type.
  TLabelSettings missing = TLabelSettings::Load(file);
  EXPECT_TRUE(missing.Laser);
  EXPECT_FALSE(missing.DotMatrix);
  EXPECT_TRUE(missing.Options.PrintHumanReadable);
  EXPECT_FALSE(missing.Options.PrintDate);
  EXPECT_EQ(missing.Tabs[btUpcA].PriceFont, "0");
  EXPECT_EQ(missing.Tabs[btCode39].PriceLeft, "2.09");
  EXPECT_EQ(missing.Tabs[btEan8].BarWidth, "0.0075");
  EXPECT_EQ(missing.Custom.ColumnPos, "0");
  EXPECT_EQ(missing.PrinterName, "Default");

  // Each value set here differs from what a missing file gives, so the reload below cannot pass on
  // defaults alone.
  missing.Options.PrintDate = true;
  missing.Options.MiscText = "Sale";
  missing.LabelOptions = 1;
  missing.Tabs[btInterleaved].BarTop = "0.3500";
  missing.Tabs[btMsi].ManHeight = true;
  missing.Custom.ColumnPos = "0.25;2.88;5.51";
  missing.PrinterName = "Label Laser";
  missing.Duplex = 2;
  missing.PrintOrientation = 1;
  missing.Save(file);
  const TIniFile ini(file);
  // 237 keys, 26 of them for each of the eight barcode types. Saving writes unchanged settings
  // too, so a setting added or dropped changes this count.
  EXPECT_EQ(ini.ReadSection("Barcoding").size(), 18 + 26 * 8 + 11);
  EXPECT_EQ(ini.ReadString("Barcoding", "InterleavedBarTop", ""), "0.3500");
  EXPECT_EQ(ini.ReadString("Barcoding", "PrintDate", ""), "1");
  // The printer's keys come last, in a section of their own, with an
  // "Orientation" apart from the custom label's.
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Barcoding", "PrintDialog"}));
  EXPECT_EQ(ini.ReadSection("PrintDialog"), (QStringList{"PrinterName", "Duplex", "Orientation"}));
  EXPECT_EQ(ini.ReadString("Barcoding", "Orientation", ""), "0");
  const TLabelSettings read = TLabelSettings::Load(file);
  EXPECT_TRUE(read.Options.PrintDate);
  EXPECT_EQ(read.Options.MiscText, "Sale");
  EXPECT_EQ(read.LabelOptions, 1);
  EXPECT_TRUE(read.Tabs[btMsi].ManHeight);
  EXPECT_EQ(read.Custom.ColumnPos, "0.25;2.88;5.51");
  EXPECT_EQ(read.PrinterName, "Label Laser");
  EXPECT_EQ(read.Duplex, 2);
  EXPECT_EQ(read.PrintOrientation, 1);
}

TEST(BuilderControlsTest, GridCellsDivideTheWidthAndRotatedBoundsAtZeroAreTheText) {
  TSimpleGrid grid;
  grid.SetColCount(3);
  // A QRect 100 wide from 0 has its right edge at 99, so three cells of 33 put the last line
  // exactly on that edge.
  const TGridLines lines = grid.Lines(QRect(0, 0, 100, 100));
  EXPECT_EQ(lines.rect.right(), 99);
  EXPECT_EQ(lines.cellWidth, 33);
  EXPECT_EQ(lines.vertical, (std::vector<int>{0, 33, 66, 99}));
  EXPECT_EQ(grid.Lines(QRect(0, 0, 100, 100), true).rect.right(), 99);
  // Five columns in two pixels leave a cell width of 0. Only the line at 0 remains, where stepping
  // by that width would never reach the edge.
  grid.SetColCount(5);
  EXPECT_EQ(grid.Lines(QRect(0, 0, 2, 10)).vertical, (std::vector<int>{0}));
  // Counts below 1 become 1, which also keeps the division by the column count defined.
  grid.SetColCount(0);
  EXPECT_EQ(grid.ColCount(), 1);
  grid.SetRowCount(-5);
  EXPECT_EQ(grid.RowCount(), 1);
  grid.PenWidth = 3;
  // A pen 3 wide reaches one pixel to either side of its line, so the rectangle moves in by 1 all
  // round.
  EXPECT_EQ(grid.GetGridRect(), QRect(QPoint(1, 1), QPoint(98, 98)));

  const TRotatedBounds flat = CalcRotatedBounds(10, 20, 50.5, 12.5, 0);
  // Fractions go up to the next whole pixel, so the box is not smaller than its text.
  EXPECT_EQ(flat.box, QRect(10, 20, 51, 13));
  EXPECT_EQ(flat.textStart, QPointF(10, 20));
  const TRotatedBounds turned = CalcRotatedBounds(10, 20, 50, 12, 90);
  EXPECT_EQ(turned.box.size(), QSize(13, 50));
  // Turned by 90 degrees, the text starts at the lower left of its box: 20 + 50 = 70.
  EXPECT_EQ(turned.textStart, QPointF(10, 70));
}
