// Every Ma1535 table with a listing prints it from a table of its rows at
// their widest: the shared checker finds no two texts on one pixel and
// nothing past the printable width, and each listing bears its title.

#include <QRegularExpression>

#include "Ma1535Test.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "models/ma1535/forms/EcrPrgTecMa1535Forms.h"
#include "platform/db/Table.h"
#include "platform/report/ReportOutput.h"
#include "support/ReportFit.h"

namespace {

class EcrPrgTecMa1535Listings : public Ma1535Test {};

TEST_F(EcrPrgTecMa1535Listings, EveryListingFitsItsPageWithTheWidestValues) {
  RegisterMa1535ProgramForms();
  int listed = 0;
  for (int i = 1; i <= Model().PrgCount(); ++i) {
    tEcrPrg* prg = Model().Prg(i);
    const TEcrFormClass* cls = prg->GetQrClass();
    if (!cls) continue;
    SCOPED_TRACE(prg->ClassName().toStdString());
    std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(cls);
    ASSERT_NE(listing, nullptr) << cls->name.toStdString();
    TTable& table = prg->OpenTable();
    for (table.First(); !table.Eof();) table.Delete();
    for (int row = 0; row < 2; ++row) {
      table.Append();
      for (int f = 0; f < table.FieldCount(); ++f) {
        TField& field = table.Fields(f);
        switch (field.DataType()) {
          case TFieldType::Alpha:
            field.SetAsString(QString(field.Size(), u'W'));
            break;
          case TFieldType::Short:
            field.SetAsInteger(row ? 9999 : 99);
            break;
          case TFieldType::Long:
            field.SetAsInteger(row ? 999999 : 98);
            break;
          case TFieldType::Money:
          case TFieldType::Number:
            field.SetAsFloat(row ? 99999999999999.0 : 2.5);
            break;
          case TFieldType::Logical:
            field.SetAsBoolean(false);
            break;
          default:
            break;
        }
      }
      table.Post();
    }
    listing->SetTable(&table);
    const TReportDocument doc = listing->Prepare();
    const QStringList problems = ReportFitProblems(doc);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_FALSE(DocumentText(doc).trimmed().isEmpty());
    ++listed;
  }
  // Fifteen listings, the store message's printing the report header names too.
  EXPECT_EQ(listed, 16);
}

// The report header names print under the store message's title; a PLU's
// third price stands alone under its second, without a caption.
TEST_F(EcrPrgTecMa1535Listings, ListingsTitleTheirTablesAndPrintAValueWithoutACaptionAlone) {
  RegisterMa1535ProgramForms();
  tEcrPrg& names = Program("tEcrPrgTecMA1535ReportMsg");
  std::unique_ptr<TFrmEcrPrgMntGrdQr> names1 = CreateListing(names.GetQrClass());
  ASSERT_NE(names1, nullptr);
  TTable& header = names.OpenTable();
  header.Append();
  header.FieldByName("Line Number").SetAsInteger(1);
  header.FieldByName("Line Text").SetAsString("FRONT STORE");
  header.Post();
  names1->SetTable(&header);
  EXPECT_TRUE(DocumentText(names1->Prepare()).contains("Store Message"));

  tEcrPrg& plu = Program("tEcrPrgTecMa1535PLU");
  TTable& table = plu.OpenTable();
  table.Append();
  table.FieldByName("PLU Code").SetAsFloat(4011);
  table.FieldByName("PLU Name").SetAsString("BANANAS");
  table.FieldByName("Price2").SetAsFloat(1.25);
  table.FieldByName("Price3").SetAsFloat(2.5);
  table.Post();
  std::unique_ptr<TFrmEcrPrgMntGrdQr> listing = CreateListing(plu.GetQrClass());
  ASSERT_NE(listing, nullptr);
  listing->SetTable(&table);
  const QString text = DocumentText(listing->Prepare());
  const QStringList lines = text.split(u'\n');
  const qsizetype second = lines.indexOf(QRegularExpression("^\\s*Price 2:.*1\\.25.*"));
  ASSERT_GE(second, 0) << text.toStdString();
  ASSERT_LT(second + 1, lines.size());
  const QString third = lines[second + 1].trimmed();
  EXPECT_TRUE(third.startsWith("$2.50") || third.startsWith("2.5")) << text.toStdString();
  for (const char* heading : {"PLU LISTING", "Date Printed: ", "Page: 1"}) EXPECT_TRUE(text.contains(heading)) << heading;
}

}  // namespace
