// The listings of the scale's program tables, printed through a grid's
// Print: what each block and line shows, the coded fields as their texts,
// names in bold as their flags say, the rows in their order, and every
// listing within its page with the longest values its fields can hold.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>

#include "TecTest.h"
#include "framework/EcrPrg.h"
#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "models/sl9000/EcrTecSL9000.h"
#include "models/sl9000/listings/EcrPrgTecSL9000ListingsQr.h"
#include "models/sl9000/listings/EcrPrgTecSL9000PLUQr.h"
#include "platform/db/Table.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPresenter.h"
#include "support/ReportFit.h"

namespace {

using TValues = QList<std::pair<const char*, QVariant>>;

// The texts of each detail band, in print order, joined by " | ".
QStringList Blocks(const TReportDocument& doc) {
  // Pages are walked in order and a page's bands in theirs, so index n of the result is the nth
  // detail band printed, whichever page it fell on.
  QStringList blocks;
  for (const TReportPage& page : doc.pages)
    for (const TPlacedBand& band : page.bands) {
      // Title, heading and footer bands are passed over, so the size of the list can be compared
      // with the number of records.
      if (band.type != TBandType::Detail) continue;
      QStringList texts;
      // An item without text adds no cell. A blank field therefore shortens its line instead of
      // leaving a gap: vendor 39 with an empty name reads "39", not "39 | ".
      for (const TReportItem& item : band.items)
        if (item.kind == TReportItem::Kind::Text && !item.text.isEmpty()) texts << item.text;
      blocks << texts.join(QStringLiteral(" | "));
    }
  return blocks;
}

// The bold texts of each detail band.
QList<QStringList> BoldValues(const TReportDocument& doc, const QStringList& among) {
  // Captions may be bold in their own right, so a bold text counts only when it is one of the
  // values in among.
  QList<QStringList> bands;
  for (const TReportPage& page : doc.pages)
    for (const TPlacedBand& band : page.bands) {
      if (band.type != TBandType::Detail) continue;
      QStringList bold;
      for (const TReportItem& item : band.items)
        if (item.kind == TReportItem::Kind::Text && item.font.bold && among.contains(item.text)) bold << item.text;
      // A band without bold values still adds an empty list, which keeps the indexes here equal to
      // those of Blocks.
      bands << bold;
    }
  return bands;
}

// Base of the listing tests: it registers the scale with its listings, fills a program's table and
// prints it the way a user would, by the Print button of the maintenance grid.
class SL9000Listings : public TecTest {
protected:
  // The failure handler turns a message the scripted dialogs did not expect into a test failure.
  // It is set first, so that it is in place before the registrations and anything the test does.
  SL9000Listings() {
    messages.SetFailureHandler([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    RegisterTecSL9000();
    RegisterSL9000Listings();
  }

  // cls has to be a program class of that model, since the pointer found is dereferenced on
  // return. The check before it puts the class name in the output.
  tEcrPrg& Prg(const char* model, const char* cls) {
    tEcrPrg* prg = machines.Model(model).FindPrgByClass(QLatin1StringView(cls));
    EXPECT_TRUE(prg) << cls;
    return *prg;
  }

  // The table emptied, then the rows appended in their order.
  static void Rows(TTable& table, const QList<TValues>& rows) {
    // Each pass deletes the first record, so going back to First before the next delete reaches
    // whatever is left, and an already empty table skips the loop.
    while (!table.IsEmpty()) {
      table.First();
      table.Delete();
    }
    for (const TValues& row : rows) {
      table.Append();
      // Fields a row does not name are not set at all, which lets a test give just the ones it
      // looks at.
      for (const auto& [field, value] : row) table.FieldByName(QLatin1StringView(field)).SetValue(value);
      table.Post();
    }
  }

  // What the Print of a grid on the table shows; nothing when the listing
  // prints no page.
  TReportDocument PrintFromGrid(tEcrPrg& prg) {
    TReportDocument doc;
    // The grid opens no window for the listing: the ShowListing hook takes its place, prepares the
    // pages and keeps the document after the grid is gone.
    TFrmEcrPrgMntGrd grid;
    grid.CreateMnt(nullptr, prg.OpenTable(), &prg);
    // Counting the calls tells a listing with no pages from a Print that never reached the hook;
    // both would return an empty document.
    int shown = 0;
    grid.ShowListing = [&](TFrmEcrPrgMntGrdQr& listing) {
      doc = listing.Prepare();
      ++shown;
    };
    grid.show();
    // The hook must be set before this click, because the click is what runs it. By the next line
    // doc is filled.
    grid.btnPrint()->click();
    grid.close();
    EXPECT_EQ(shown, 1) << prg.ClassName().toStdString();
    return doc;
  }

  TModelMachines machines;
};

// The ROM versions with the class of their PLU table and the listing it names. Tests loop over
// these, so a further version is covered by adding a row here.
const struct {
  const char* model;
  const char* plus;
  const char* listing;
} kRoms[] = {{"tEcrTecSL9000V10", "tEgqSnsCvtYE7819PID", "TFrmEcrPrgTecSL9000PLUQr"},
             {"tEcrTecSL9000V23", "tEgqSnsCvtYE7819PIDV23", "TFrmEcrPrgTecSL9000PLUV23Qr"},
             {"tEcrTecSL9000V28", "tEneHntKleOR6493CZQW21", "TFrmEcrPrgTecSL9000PLUV28Qr"}};

TEST_F(SL9000Listings, EachListedTableNamesItsListingAChangeTableItsPluTables) {
  for (const auto& rom : kRoms) {
    // Built anew for each ROM because the PLU class and its listing differ by version, while the
    // ingredient, nutrition and vendor listings are shared. A nullptr marks a table that has no
    // listing of its own.
    const std::pair<QString, const char*> kNamed[] = {
        {QLatin1StringView(rom.plus), rom.listing},
        {QLatin1StringView(rom.plus) + QStringLiteral("Change"), rom.listing},
        {QStringLiteral("tEcrPrgTecSL9000Ingredient"), "TFrmEcrPrgTecSL9000IngredientQr"},
        {QStringLiteral("tEdcCkpOnyIY1305Uvwibbwbo"), "TFrmEcrPrgTecSL9000NutritionQr"},
        {QStringLiteral("tEvoSdqIdkFZ8281Yncloz"), "TFrmEcrPrgTecSL9000VendorQr"},
        {QStringLiteral("tEcrPrgTecSL9000SpeedKey"), nullptr},
        {QStringLiteral("tEcrPrgTecSL9000DateTime"), nullptr},
    };
    for (const auto& [cls, listing] : kNamed) {
      // The programs are looked up through the ROM's own model, so this also proves that the model
      // carries each of these tables.
      tEcrPrg* prg = machines.Model(rom.model).FindPrgByClass(cls);
      ASSERT_TRUE(prg) << cls.toStdString();
      const TEcrFormClass* named = prg->GetQrClass();
      // Both sides turn a missing class into an empty name, so a table without a listing compares
      // equal to nullptr in the list above.
      EXPECT_EQ(named ? named->name : QString(), listing ? QLatin1StringView(listing) : QLatin1StringView())
          << rom.model << " " << cls.toStdString();
      // A name alone is not enough: the class must also be able to make its form.
      if (listing) EXPECT_TRUE(CreateListing(named)) << listing;
    }
  }
}

TEST_F(SL9000Listings, APluBlockShowsItsRowsCodesAsTextsInPluOrderWhateverTheGridShows) {
  tEcrPrg& prg = Prg("tEcrTecSL9000V28", "tEneHntKleOR6493CZQW21");
  TTable& table = prg.OpenTable();
  // Values that are the same in all three rows. Each is distinct enough to show in the expected
  // text if two fields were swapped, such as Shelf 5, Pieces 2 and Relish 3.
  const TValues common{{"UPC_Number", 7}, {"Name2", "TWO"}, {"Name3", "THREE"}, {"Name4", "FOUR"},
                       {"Unit_Price", 1.25}, {"Tare_Weight", 0.01}, {"Shelf", 5}, {"Pieces", 2}, {"Relish", 3},
                       {"Percent_Tare", 1.5}, {"Compulsory_Tare", true}, {"Safe_Handling", false},
                       {"Discount", 0.5}, {"Logo", 4}};
  // Adds what differs from row to row: the number, the first name, the three coded fields and the
  // second name's bold flag.
  auto row = [&](int plu, const char* name, int mode, int flag, int discountType, bool bold2) {
    TValues r = common;
    r << std::pair<const char*, QVariant>{"PLU_Number", plu} << std::pair<const char*, QVariant>{"Dept_Number", 9}
      << std::pair<const char*, QVariant>{"Name1", name} << std::pair<const char*, QVariant>{"Mode", mode}
      << std::pair<const char*, QVariant>{"Flag", flag}
      << std::pair<const char*, QVariant>{"Discount_Type", discountType}
      << std::pair<const char*, QVariant>{"Bold2", bold2};
    // The other three flags are set to false outright, so a bold name in the result can come from
    // Bold2 alone.
    for (const char* b : {"Bold1", "Bold3", "Bold4"}) r << std::pair<const char*, QVariant>{b, false};
    return r;
  };
  // Added out of order, and the grid sorted by name: Z before A by PLU.
  Rows(table, {row(30, "AARDVARK", 2, 51, 0, false), row(10, "ZEBRA", 1, 10, 1, true), row(20, "MULE", 0, 0, 7, false)});
  // The index puts the grid in the order AARDVARK, MULE, ZEBRA, the reverse of the PLU order 10,
  // 20, 30. A listing that followed the grid would print its blocks the wrong way round.
  table.SetIndexName(QStringLiteral("Name"));
  const TReportDocument doc = PrintFromGrid(prg);
  const QStringList blocks = Blocks(doc);
  ASSERT_EQ(blocks.size(), 3);
  // What follows the first name in a block, in print order. The places %1, %2 and %3 take the
  // texts of Mode, Flag and Discount_Type, and the rest comes from the common values.
  const QString kRest =
      " | UPC Number | 7 | Commodity Name 2 | TWO | Dept Number | 9 | Commodity Name 3 | THREE | Mode | %1 | "
      "Commodity Name 4 | FOUR | Unit Price | $1.25 | per | %2 | Tare Weight | 0.01 | Shelf Life | 5 | days | "
      "Pieces | 2 | Relish | 3 | days | Percent Tare | 1.5 | % | Compulsory Tare | True | Safe Handling  | False | "
      "Logo | 4 | Discount | 0.5 | Discount Type | %3";
  // Row 10 has Mode 1, Flag 10 and Discount_Type 1, which print as "By Amount", "1 Lb or 1 Kg or
  // 100 g" and "Discount".
  EXPECT_EQ(blocks[0], "PLU Number | 10 | Commodity Name 1 | ZEBRA" + kRest.arg("By Amount", "1 Lb or 1 Kg or 100 g", "Discount"));
  // A code without a text prints as its number.
  EXPECT_EQ(blocks[1], "PLU Number | 20 | Commodity Name 1 | MULE" + kRest.arg("Weight", "0", "7"));
  // Row 30 has Mode 2, Flag 51 and Discount_Type 0. Although added first and first by name, it is
  // the last block.
  EXPECT_EQ(blocks[2],
            "PLU Number | 30 | Commodity Name 1 | AARDVARK" + kRest.arg("Fix Price", "1 Kg (Kg base) (Open)", "Amount"));
  const QStringList names{"ZEBRA", "MULE", "AARDVARK", "TWO", "THREE", "FOUR"};
  // Bold2 is true for PLU 10 alone, so TWO is bold in the first block and plain in the other two,
  // where the same text appears again.
  EXPECT_EQ(BoldValues(doc, names), (QList<QStringList>{{"TWO"}, {}, {}}));
  // The grid keeps its own order.
  EXPECT_EQ(table.IndexName(), QStringLiteral("Name"));
}

TEST_F(SL9000Listings, OnlyTheLaterRomsPrintNamesInBoldAndTheFirstHasNoSecondRomFields) {
  for (const auto& rom : kRoms) {
    SCOPED_TRACE(rom.model);
    tEcrPrg& prg = Prg(rom.model, rom.plus);
    TTable& table = prg.OpenTable();
    // One record with Bold1 set on each ROM, the first included, so that what differs in print
    // comes from the listing and not from the data.
    Rows(table, {{{"PLU_Number", 1}, {"Name1", "ONE"}, {"Bold1", true}, {"Flag", 20}}});
    const TReportDocument doc = PrintFromGrid(prg);
    // The first ROM is told by its PLU class, which has no version suffix.
    const bool v10 = QLatin1StringView(rom.plus) == QLatin1StringView("tEgqSnsCvtYE7819PID");
    // The outer list has one entry for the one block. On the first ROM that entry is empty,
    // although the flag was set there too.
    EXPECT_EQ(BoldValues(doc, {"ONE"}), (QList<QStringList>{v10 ? QStringList() : QStringList{"ONE"}}));
    // value(0) gives an empty text when nothing was printed, so the checks below fail with a
    // message instead of reading past the end.
    const QString block = Blocks(doc).value(0);
    // Flag 20 prints as "1/2 Lb" on all three ROMs.
    EXPECT_TRUE(block.contains("per | 1/2 Lb")) << block.toStdString();
    EXPECT_EQ(block.contains("Percent Tare"), !v10);
    // Percent Tare comes with the second ROM, Discount Type not before the third.
    EXPECT_EQ(block.contains("Discount Type"), QLatin1StringView(rom.plus).endsWith(QLatin1StringView("V28")));
    const QString text = DocumentText(doc);
    for (const char* header : {"PLU", "Page: 1"}) EXPECT_TRUE(text.contains(header)) << header;
    // The page has the proportions of 8.5 by 11 inches. At 96 units an inch the content is 7.5
    // inches or 720 units wide, which leaves one inch for the side margins together.
    EXPECT_EQ(doc.setup.PageSize().width() / doc.setup.PageSize().height(), 8.5 / 11);
    EXPECT_NEAR(doc.setup.ContentRect().width(), 7.5 * 96, 1);
  }
}

TEST_F(SL9000Listings, AnEmptyTablePrintsNothing) {
  tEcrPrg& prg = Prg("tEcrTecSL9000V10", "tEgqSnsCvtYE7819PID");
  // An empty list of rows just clears the table. PrintFromGrid still expects the listing to be
  // offered once, so an empty document here means no pages, not that Print did nothing.
  Rows(prg.OpenTable(), {});
  EXPECT_TRUE(PrintFromGrid(prg).IsEmpty());
}

TEST_F(SL9000Listings, AnIngredientsPluIsNamedOnItsFirstLineOnlyAndBoldLinesPrintBold) {
  tEcrPrg& prg = Prg("tEcrTecSL9000V23", "tEcrPrgTecSL9000Ingredient");
  // Bold is a number in this table, 1 or 0, where the PLU table has true and false.
  auto line = [](int dept, int plu, int n, const char* text, int bold) {
    return TValues{{"Dept_Number", dept}, {"PLU_Number", plu}, {"Line_Number", n}, {"Total_Number", 2},
                   {"Ingredient", text}, {"Bold", bold}};
  };
  // PLU 6 stands under departments 1 and 2, next to each other in print order. That shows whether
  // a new department starts a new PLU even when the PLU number stays the same.
  Rows(prg.OpenTable(), {line(1, 5, 1, "FLOUR", 1), line(1, 5, 2, "WATER", 0), line(1, 6, 1, "SALT", 0),
                         line(2, 6, 1, "SUGAR", 1)});
  const TReportDocument doc = PrintFromGrid(prg);
  // The second line of PLU 5 shows just its own number and text. The line for SUGAR names its PLU
  // again, because the department changed from 1 to 2.
  EXPECT_EQ(Blocks(doc), (QStringList{"1 | 5 | 1 | FLOUR", "2 | WATER", "1 | 6 | 1 | SALT", "2 | 6 | 1 | SUGAR"}));
  EXPECT_EQ(BoldValues(doc, {"FLOUR", "WATER", "SALT", "SUGAR"}),
            (QList<QStringList>{{"FLOUR"}, {}, {}, {"SUGAR"}}));
  const QString text = DocumentText(doc);
  for (const char* heading : {"Ingredient", "Dept Number", "PLU Number", "Line"})
    EXPECT_TRUE(text.contains(heading)) << heading;
}

// Cholesterol and sodium are milligrams; the other amounts grams.
TEST_F(SL9000Listings, ANutritionBlockGivesEachAmountItsUnit) {
  tEcrPrg& prg = Prg("tEcrTecSL9000V28", "tEdcCkpOnyIY1305Uvwibbwbo");
  // One record with a value in each printed field. Dietary_Fiber is 0 and must still print, so a
  // zero amount is not taken for a missing one.
  Rows(prg.OpenTable(),
       {{{"Dept_Number", 2}, {"PLU_Number", 44}, {"Serving_Size", "1 CUP"}, {"Servings_Per_Container", "4"},
         {"Calories", 250}, {"Calories_From_Fat", 110}, {"Total_Fat", 12}, {"Saturated_Fat", 3}, {"Cholesterol", 30},
         {"Sodium", 470}, {"Total_Carbohydrate", 31}, {"Dietary_Fiber", 0}, {"Sugars", 5}, {"Protein", 5},
         {"Vitamin_A", 4}, {"Vitamin_C", 2}, {"Calcium", 20}, {"Iron", 4}}});
  EXPECT_EQ(Blocks(PrintFromGrid(prg)),
            QStringList{"Dept Number | 2 | PLU Number | 44 | Serving Size | 1 CUP | Servings Per Container | 4 | "
                        "Calories | 250 | Calories from Fat | 110 | Total Fat | 12 | g | Saturated Fat | 3 | g | "
                        "Cholesterol | 30 | mg | Sodium | 470 | mg | Total Carbohydrate | 31 | g | Dietary Fiber | 0 | "
                        "g | Sugars | 5 | g | Protein | 5 | g | Vitamin A | 4 | % | Vitamin C | 2 | % | Calcium | 20 | "
                        "% | Iron | 4 | %"});
}

TEST_F(SL9000Listings, VendorsListTheirNumberAndName) {
  tEcrPrg& prg = Prg("tEcrTecSL9000V10", "tEvoSdqIdkFZ8281Yncloz");
  // Zero is a vendor number like the others and has to print. Vendor 39 has no name, so its line
  // holds the number alone.
  Rows(prg.OpenTable(), {{{"Vendor_Number", 0}, {"Vendor_Name", "FARM"}}, {{"Vendor_Number", 39}, {"Vendor_Name", ""}}});
  const TReportDocument doc = PrintFromGrid(prg);
  EXPECT_EQ(Blocks(doc), (QStringList{"0 | FARM", "39"}));
  // The gap between the two headings depends on the column positions, so the pattern accepts
  // whatever space lies between them.
  EXPECT_TRUE(DocumentText(doc).contains(QRegularExpression("Vendor Number\\s+Vendor Name")));
}

// The longest value each field of the scale's records can carry: the
// figures its record gives the field, names of the widest capitals.
QVariant LongestOf(const TField& field) {
  const QString name = field.Def().name;
  // Fields are matched by name before their type is looked at, since the type alone does not give
  // the number of figures: Dept_Number goes up to 9999, but PLU_Number up to 999999.
  const std::pair<const char*, QVariant> kFigures[] = {
      {"PLU_Number", 999999}, {"UPC_Number", 999999},  {"Dept_Number", 9999}, {"Mode", 2},      {"Flag", 51},
      {"Unit_Price", 9999.99}, {"Tare_Weight", 999.999}, {"Shelf", 9999},     {"Pieces", 99},    {"Relish", 9999},
      {"Percent_Tare", 99.9},  {"Discount", 999.99},     {"Discount_Type", 1}, {"Logo", 99},     {"Calories", 9999},
      {"Calories_From_Fat", 9999}, {"Vitamin_A", 999},   {"Vitamin_C", 999},  {"Calcium", 999},  {"Iron", 999},
      {"Line_Number", 38},     {"Total_Number", 38},     {"Bold", 1},         {"Vendor_Number", 39}};
  // The first match wins, and a field not listed falls through to the types below.
  for (const auto& [f, value] : kFigures)
    if (name == QLatin1StringView(f)) return value;
  switch (field.DataType()) {
    case TFieldType::Alpha:
      // A name as long as its field, in capital W, is about the widest text it can hold in a
      // proportional font.
      return QString(field.Size(), u'W');
    case TFieldType::Logical:
      // A flag is left off, so names are measured in their plain font.
      return false;
    case TFieldType::Long:
      return 99999;  // the nutrition amounts' five figures
    default:
      // An invalid value tells the caller to leave the field unset.
      return {};
  }
}

TEST_F(SL9000Listings, EveryListingFitsItsPageWithTheLongestValues) {
  // Three ROMs with four tables each make twelve listings, and the trace names the one that
  // failed.
  for (const auto& rom : kRoms)
    for (const char* cls : {rom.plus, "tEcrPrgTecSL9000Ingredient", "tEdcCkpOnyIY1305Uvwibbwbo", "tEvoSdqIdkFZ8281Yncloz"}) {
      SCOPED_TRACE(std::string(rom.model) + " " + cls);
      tEcrPrg& prg = Prg(rom.model, cls);
      TTable& table = prg.OpenTable();
      Rows(table, {});
      // Two records, so that a second block or line is laid out beneath the first.
      for (int n = 0; n < 2; ++n) {
        table.Append();
        // Sets each field for which LongestOf has a value. The key is overwritten afterwards with
        // 1 and 2, because two records with the same longest key could not stand side by side:
        // Line_Number for ingredients, Vendor_Number for vendors, PLU_Number for the rest.
        for (int i = 0; i < table.FieldCount(); ++i)
          if (const QVariant value = LongestOf(table.Fields(i)); value.isValid()) table.Fields(i).SetValue(value);
        // Two rows of one PLU; the key apart.
        table.FieldByName(table.FindField("Line_Number") ? "Line_Number" : table.FindField("Vendor_Number") ? "Vendor_Number" : "PLU_Number")
            .SetAsInteger(n + 1);
        table.Post();
      }
      const TReportDocument doc = PrintFromGrid(prg);
      // An empty document would have no problems to report, so it must not reach the checks below.
      ASSERT_FALSE(doc.IsEmpty());
      // The first check looks at how the document fits its page, the second at texts that were
      // cut. The listing has to pass both.
      const QStringList problems = ReportFitProblems(doc);
      EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
      EXPECT_TRUE(CutTexts(doc).isEmpty()) << CutTexts(doc).join(u'|').toStdString();
    }
  // Looked at once, after all the listings, so a message raised by one of them fails the test.
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

}  // namespace
