#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <set>

#include "BarcodingTestSupport.h"
#include "barcoding/BarcodePrint.h"
#include "barcoding/LabelCatalogues.h"
#include "barcoding/LabelSheet.h"
#include "barcoding/LabelSymbol.h"
#include "platform/db/Database.h"
#include "platform/report/ReportOutput.h"
#include "support/ReportFit.h"
#include "support/TempDir.h"

namespace {

// Thirty codes of a type as the table holds them, check digits included.
QStringList ThirtyCodes(int type) {
  QStringList codes;
  for (int i = 0; i < 30; ++i) {
    QString body;
    switch (type) {
      case btEan13:
        body = QStringLiteral("400638%1").arg(133300 + i * 7);
        codes << body + TBarcodePrint::Ean13CheckDigit(body);
        break;
      case btEan8:
        body = QStringLiteral("9638%1").arg(100 + i * 13);
        codes << body + TBarcodePrint::UpcCheckDigit(body);
        break;
      case btUpcA:
        body = QStringLiteral("0360002%1").arg(1000 + i * 31);
        codes << body + TBarcodePrint::UpcCheckDigit(body);
        break;
      case btUpcE:
        // Bodies of the form UPC-E can carry: the last digit 5 to 9 after a non-zero one.
        body = QStringLiteral("%1%2%3").arg(1000 + i).arg(1 + i % 9).arg(5 + i % 5);
        codes << body + TBarcodePrint::UpcECheckDigit(body);
        break;
      case -btUpcE:
        // The PLUs 1000 to 1029 as Tillward hands them over: most are not in that form.
        body = QStringLiteral("00%1").arg(1000 + i);
        codes << body + TBarcodePrint::UpcECheckDigit(body);
        break;
      case btInterleaved:
        codes << QString::number(10000000 + i * 4321);
        break;
      default:
        codes << QString::number(100000 + i * 37);
        break;
    }
  }
  return codes;
}

// What zbar reports for a code of the type: UPC A as an EAN 13 with a
// leading 0, UPC E as the EAN 13 of its expansion.
QString AsDecoded(int type, const QString& code) {
  if (type == btUpcA) return u'0' + code;
  if (type == btUpcE) return u'0' + TBarcodePrint::UpcEExpansion(code.left(6)) + code.right(1);
  return code;
}

// Every symbol zbar finds on the first page of the PDF, without its symbology.
QStringList DecodePdf(const QString& pdf, const QString& folder) {
  QProcess raster;
  raster.start(QStringLiteral("pdftoppm"), {"-r", "600", "-gray", "-png", "-f", "1", "-l", "1", pdf, folder + "/page"});
  EXPECT_TRUE(raster.waitForFinished(120000));
  const QStringList pages = QDir(folder).entryList({"page*.png"});
  EXPECT_EQ(pages.size(), 1);
  if (pages.isEmpty()) return {};
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {"-q", "--raw", folder + "/" + pages.first()});
  EXPECT_TRUE(zbar.waitForFinished(120000));
  QStringList found = QString::fromLatin1(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  for (QString& code : found) code = code.trimmed();
  QFile::remove(folder + "/" + pages.first());
  return found;
}

TLabelSheetJob ThirtyLabels(int codes, const QString& description = QStringLiteral("Item")) {
  TLabelSheetJob job;
  int n = 0;
  for (const QString& code : ThirtyCodes(codes)) {
    TCodeRow row;
    row.Number = ++n;
    row.PLUCode = code.toDouble();
    row.StrPLUCode = code;
    row.Type = std::abs(codes);
    row.Description = description;
    row.Price1 = 9999.99;
    row.Count = 1;
    job.Labels.push_back(row);
  }
  job.Definition = FindLabelStock("AveryStdLaserJet", "5160").Definition();
  AutoSizeAll(job);
  return job;
}

// The module pattern of an MSI Plessey code without check digit: start 110,
// each digit's four bits (1 as 110, 0 as 100), stop 1001.
QString MsiModules(const QString& code) {
  QString bits = QStringLiteral("110");
  for (QChar c : code)
    for (int bit = 3; bit >= 0; --bit)
      bits += (c.digitValue() >> bit) & 1 ? QStringLiteral("110") : QStringLiteral("100");
  return bits + QStringLiteral("1001");
}

// The modules a symbol's bars cover, from its first bar on.
QString DrawnModules(const TLabelSymbol& symbol) {
  double first = 1e9, last = 0;
  for (const auto& bar : symbol.Bars()) {
    first = std::min(first, bar.x);
    last = std::max(last, bar.x + bar.width);
  }
  QString modules(int(std::lround(last - first)), u'0');
  for (const auto& bar : symbol.Bars())
    for (int m = int(std::lround(bar.x - first)); m < int(std::lround(bar.x - first + bar.width)); ++m)
      modules[m] = u'1';
  return modules;
}

// Thirty labels on a custom landscape stock: six columns of labels 1.3 in
// wide and 2.1 in high, the barcode, the description and the price turned
// down each label.
TLabelSheetJob ThirtyLandscapeLabels(int codes) {
  TLabelSheetJob job = ThirtyLabels(codes);
  TLabelDefinition def;
  def.Width = 1.3;
  def.Height = 2.1;
  def.PageWidth = 8.5;
  def.PageHeight = 11;
  def.MarginTop = 0.25;
  def.MarginLeft = 0.35;
  def.Columns = 6;
  for (int c = 0; c < 6; ++c) def.ColumnPositions[c] = 0.35 + c * 1.3;
  job.Definition = def;
  job.Options.Portrait = false;
  TLabelTab& tab = job.Tabs[std::abs(codes)];
  tab.DescLeft = "0.1";
  tab.DescTop = "0.15";
  tab.PriceLeft = "0.3";
  tab.PriceTop = "0.15";
  tab.BarLeft = "0.55";
  tab.BarTop = "0.15";
  tab.BarWidth = "0.0075";
  return job;
}

}  // namespace

TEST(LabelSheet, LandscapeLabelsPrintTurnedAndStillDecode) {
  TestTempDir dir;
  for (int codes : std::initializer_list<int>{btCode39, btEan13, btEan8, btUpcA, btUpcE, btCode128, btInterleaved}) {
    const int type = std::abs(codes);
    SCOPED_TRACE(LabelTabCaption(type).toStdString());
    const TLabelSheetJob job = ThirtyLandscapeLabels(codes);
    const TReportDocument doc = BuildLabelSheets(job);
    ASSERT_EQ(doc.PageCount(), 1);
    EXPECT_EQ(ReportFitProblems(doc), QStringList());
    const double k = 96;
    const TTextMeasurer measurer;
    for (const TPlacedBand& band : doc.pages[0].bands) {
      // The places fill down each column of five.
      const int column = (band.name.mid(6).toInt() - 1) / 5;
      const QRectF label((0.35 + column * 1.3) * k, 0, 1.3 * k, 2.1 * k);
      QRectF bars;
      for (const TReportItem& item : band.items) {
        EXPECT_EQ(item.angle, 270) << band.name.toStdString();
        const QRectF turned =
            item.kind == TReportItem::Kind::Text ? InkedRect(item, measurer) : item.TurnedRect(item.box);
        // Each label's items stay on their label.
        EXPECT_TRUE(label.adjusted(-0.5, -0.5, 0.5, 0.5).contains(turned))
            << band.name.toStdString() << " " << item.text.toStdString();
        // A text runs down the label (a lone digit of a symbol is as high as wide).
        if (item.kind == TReportItem::Kind::Text && item.text.size() > 1)
          EXPECT_GT(turned.height(), turned.width()) << item.text.toStdString();
        else if (item.kind != TReportItem::Kind::Text) {
          // Each bar lies across the label.
          EXPECT_GT(turned.width(), turned.height());
          bars = bars.isNull() ? turned : bars.united(turned);
        }
      }
      // The turned barcode runs down its label from where it stands.
      EXPECT_GE(bars.top(), 0.15 * k - 0.5);
      EXPECT_LT(bars.top(), 0.4 * k);
      // Its digits, under the bars upright, stand at their left.
      EXPECT_GE(bars.left(), label.left() + 0.55 * k - 0.5);
      EXPECT_LT(bars.left(), label.left() + 0.75 * k);
    }
    const QString pdf = dir.file(QStringLiteral("turned%1.pdf").arg(codes));
    ExportPdf(doc, pdf);
    std::set<QString> expected, decoded;
    for (const QString& code : ThirtyCodes(codes)) expected.insert(AsDecoded(type, code));
    for (const QString& code : DecodePdf(pdf, dir.path())) decoded.insert(code);
    EXPECT_EQ(decoded, expected);
  }
}

TEST(LabelSheet, ThirtyLabelsOfEveryTypeDecodeBackToTheirCodes) {
  TestTempDir dir;
  for (int codes :
       std::initializer_list<int>{btCode39, btEan13, btEan8, btUpcA, btUpcE, -btUpcE, btCode128, btInterleaved}) {
    const int type = std::abs(codes);
    QStringList notes;
    const TReportDocument doc = BuildLabelSheets(ThirtyLabels(codes), &notes);
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    ASSERT_EQ(doc.PageCount(), 1) << LabelTabCaption(type).toStdString();
    const QString pdf = dir.file(QStringLiteral("type%1.pdf").arg(codes));
    ExportPdf(doc, pdf);
    std::set<QString> expected, decoded;
    for (const QString& code : ThirtyCodes(codes)) expected.insert(AsDecoded(type, code));
    for (const QString& code : DecodePdf(pdf, dir.path())) decoded.insert(code);
    EXPECT_EQ(decoded, expected) << LabelTabCaption(type).toStdString();
  }
}

TEST(LabelSheet, UpcEBarsDrawnHereAreTheOnesZintDraws) {
  for (const QString& code : ThirtyCodes(btUpcE)) {
    const TLabelSymbol symbol(btUpcE, code, 0, true);
    EXPECT_EQ(DrawnModules(symbol), TLabelSymbol::UpcEModules(code)) << code.toStdString();
  }
  // The PLU 1004, which zint does not take as UPC-E.
  const QString digit = TBarcodePrint::UpcECheckDigit("001004");
  const TLabelSymbol plu(btUpcE, "001004" + digit, 0, true);
  EXPECT_EQ(DrawnModules(plu), TLabelSymbol::UpcEModules("001004" + digit));
  EXPECT_EQ(plu.Text(), "0001004" + digit);
  EXPECT_THROW(TLabelSymbol(btUpcE, "001004" + QString::number((digit.toInt() + 1) % 10), 0, true), ESymbolError)
      << "a wrong check digit";
}

TEST(LabelSheet, MsiPlesseyBarsFollowItsBitPattern) {
  // zbar reads no MSI Plessey: the bars are held against the symbology's bits.
  for (const QString& code : ThirtyCodes(btMsi)) {
    const TLabelSymbol symbol(btMsi, code, 0, true);
    EXPECT_EQ(DrawnModules(symbol), MsiModules(code)) << code.toStdString();
  }
  QStringList notes;
  const TReportDocument doc = BuildLabelSheets(ThirtyLabels(btMsi), &notes);
  EXPECT_TRUE(notes.isEmpty());
  EXPECT_EQ(doc.pages[0].bands.size(), 30u);
}

TEST(LabelSheet, TheLongestTextsFitTheirLabelsAndNoTextsMeet) {
  for (int type = 0; type < kBarcodeTypeCount; ++type) {
    // Address labels with what a missing settings file prints, and shipping
    // labels with the date and the misc text as well.
    TLabelSheetJob job = ThirtyLabels(type, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW32"));
    EXPECT_EQ(ReportFitProblems(BuildLabelSheets(job)), QStringList()) << LabelTabCaption(type).toStdString();
    job.Definition = FindLabelStock("AveryStdLaserJet", "5163").Definition();
    job.Options.PrintDate = true;
    job.Options.PrintMisc = true;
    job.Options.MiscText = QStringLiteral("Special offer");
    AutoSizeAll(job);
    EXPECT_EQ(ReportFitProblems(BuildLabelSheets(job)), QStringList()) << LabelTabCaption(type).toStdString();
  }
}

TEST(LabelSheet, SkippedPlacesStayEmptyAndRefusedCodesAreNamed) {
  TLabelSheetJob job = ThirtyLabels(btEan13);
  // The print run hands over the first code again for every place skipped.
  for (int i = 0; i < 3; ++i) job.Labels.insert(job.Labels.begin(), job.Labels.front());
  job.LabelsToSkip = 3;
  const TReportDocument doc = BuildLabelSheets(job);
  ASSERT_EQ(doc.PageCount(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(doc.pages[0].bands[i].items.empty()) << i;
  EXPECT_FALSE(doc.pages[0].bands[3].items.empty());
  EXPECT_EQ(doc.pages[1].bands.size(), 3u);

  TLabelSheetJob wrong = ThirtyLabels(btEan13);
  wrong.Labels[0].StrPLUCode = QStringLiteral("4006381333932");
  QStringList notes;
  const TReportDocument refused = BuildLabelSheets(wrong, &notes);
  ASSERT_EQ(notes.size(), 1);
  EXPECT_TRUE(notes[0].startsWith("4006381333932: ")) << notes[0].toStdString();
  // The label keeps its texts.
  EXPECT_TRUE(refused.Texts(0).contains("Item"));
}

TEST(LabelSheet, TheProgramWritesTheSheetsOfAListWithoutAWindow) {
  TestTempDir dir;
  QFile list(dir.file("list.txt"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  // As Tillward writes it: a UPC-E code of the PLU 12345 with its check digit, and EAN 13 codes.
  list.write("123457,Bread,2.50,4\r\n4006381333931,Milk,1.10\r\n0,Nothing,0\r\n9638507,Eight,3,2\r\n");
  list.close();
  const QString pdf = dir.file("labels.pdf");
  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TILLWARD_ROOT", dir.file("root"));
  run.setProcessEnvironment(env);
  run.start(QStringLiteral(TW_BARCODING), {"--pdf", pdf, "--list", list.fileName(), "--folder", dir.path(), "--count",
                                           "2", "--skip", "1", "--add-check-digits"});
  ASSERT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromLatin1(run.readAllStandardOutput()).trimmed(), "6 labels written to " + pdf);
  EXPECT_EQ(QString::fromLatin1(run.readAllStandardError()), QString()) << "no toolkit warnings";
  // zbar names each code once, and the UPC-E code by its EAN 13 expansion.
  QStringList decoded = DecodePdf(pdf, dir.path());
  decoded.sort();
  EXPECT_EQ(decoded, (QStringList{"0001234000057", "4006381333931", "96385074"}));
  TDatabase db(dir.path());
  EXPECT_FALSE(db.TableExists("Barcodes")) << "the scratch table goes with the run";
}
