// Label sheets: 1,000 labels built and written to PDF by the label program,
// against zint drawing the same symbols (and the same texts) straight onto
// the same PDF page painter. The ratio is what laying the labels out through
// the report engine costs over the drawing it must do; the goal is at most 1.5.
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <zint.h>

#include "BenchClock.h"
#include "barcoding/LabelCatalogues.h"
#include "barcoding/LabelSheet.h"
#include "platform/report/ReportOutput.h"

namespace {

// Times label sheets laid out and rendered to PDF against the same symbols drawn directly with
// zint. The job is built once and shared by all rounds. Within a round the sheets come first,
// because DrawStraight takes its page layout from the document just built, while the label
// positions come from the job itself. The two PDFs are not compared; only the best time of each
// side and the page count are reported.
TLabelSheetJob ThousandLabels(int count) {
  TLabelSheetJob job;
  for (int i = 0; i < count; ++i) {
    // Twelve digits, to which the check digit is added: label 1 has the body 400610000007. The
    // number after 4006 keeps its eight digits up to i = 12857142.
    const QString body = QStringLiteral("4006%1").arg(10000000 + i * 7);
    TCodeRow row;
    row.Number = i + 1;
    row.StrPLUCode = body + TBarcodePrint::Ean13CheckDigit(body);
    // Thirteen digits are below 2^53, so the double holds the code exactly.
    row.PLUCode = row.StrPLUCode.toDouble();
    row.Type = btEan13;
    row.Description = QStringLiteral("Item %1").arg(i);
    row.Price1 = 1.25 + i;
    row.Count = 1;
    job.Labels.push_back(row);
  }
  job.Definition = FindLabelStock(QStringLiteral("AveryStdLaserJet"), QStringLiteral("5160")).Definition();
  AutoSizeAll(job);
  return job;
}

// zint's symbols drawn by hand where the sheet puts them, with the label's texts.
QByteArray DrawStraight(const TLabelSheetJob& job, const TReportDocument& laidOut) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(1200);
  writer.setPageLayout(laidOut.setup.PageLayout());
  QPainter painter(&writer);
  // Device units per inch. It must equal the writer's resolution, because places and offsets are
  // in inches: 0.12 becomes 144 units.
  const double k = 1200.0;
  const std::vector<QRectF> places = job.Definition.SheetPlaces();
  const TLabelPlacement p = PlaceLabel(job.Tabs[btEan13]);
  QFont font(QStringLiteral("Verdana"));
  font.setPointSizeF(8);
  font.setBold(true);
  QFont digits(QStringLiteral("Verdana"));
  painter.setPen(Qt::NoPen);
  for (std::size_t i = 0; i < job.Labels.size(); ++i) {
    // Starts a page before the first label of each later sheet; with 30 places, label 30 opens the
    // second page.
    if (i > 0 && i % places.size() == 0) writer.newPage();
    const QRectF place = places[i % places.size()];
    const TCodeRow& row = job.Labels[i];
    zint_symbol* symbol = ZBarcode_Create();
    // This symbology takes the code with its check digit and verifies it, so the full thirteen
    // digits are passed.
    symbol->symbology = BARCODE_EANX_CHK;
    // At this scale one unit of zint's vector output is one module, so its coordinates need only
    // the factor module.
    symbol->scale = 0.5f;
    symbol->show_hrt = 1;
    const QByteArray data = row.StrPLUCode.toLatin1();
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // The rectangles and strings made here belong to the symbol, so they must be drawn before
    // ZBarcode_Delete.
    ZBarcode_Buffer_Vector(symbol, 0);
    const double module = p.BarWidth * k;
    const double x0 = (place.left() + p.BarLeft) * k, y0 = (place.top() + p.BarTop) * k;
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
      painter.drawRect(QRectF(x0 + r->x * module, y0 + r->y * module, r->width * module, r->height * module));
    // Text needs a pen, but bars must be filled without one or the outline would widen them; the
    // pen is therefore taken away again at the end of each label.
    painter.setPen(Qt::black);
    // zint's digits in their own size, the label's texts in theirs.
    if (symbol->vector->strings) {
      // From modules to points: size 10 with a bar width of 0.013 inch is 15.6 units a module, so
      // 156 / 1200 * 72 = 9.36 points.
      digits.setPointSizeF(symbol->vector->strings->fsize * module / k * 72);
      painter.setFont(digits);
    }
    for (const zint_vector_string* s = symbol->vector->strings; s; s = s->next)
      painter.drawText(QPointF(x0 + s->x * module, y0 + s->y * module),
                       QString::fromLatin1(reinterpret_cast<const char*>(s->text)));
    painter.setFont(font);
    painter.drawText(QPointF((place.left() + p.DescLeft) * k, (place.top() + 0.12) * k), row.Description);
    painter.drawText(QPointF((place.right() - 0.6) * k, (place.top() + 0.12) * k), QString::number(row.Price1, 'f', 2));
    painter.setPen(Qt::NoPen);
    ZBarcode_Delete(symbol);
  }
  // Ending the painter completes the PDF in the buffer, so it has to happen before bytes is
  // returned.
  painter.end();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const TLabelSheetJob job = ThousandLabels(count);
  double best = 1e9, bestStraight = 1e9;
  int pages = 0;
  for (int round = 0; round < rounds; ++round) {
    TReportDocument doc;
    best = std::min(best, Seconds([&] {
                      doc = BuildLabelSheets(job);
                      // The PDF bytes are dropped; only the time to make them counts.
                      PdfBytes(doc);
                    }));
    pages = doc.PageCount();
    bestStraight = std::min(bestStraight, Seconds([&] { DrawStraight(job, doc); }));
  }
  std::printf("labels: %d EAN 13 labels on %d sheets, best of %d rounds\n", count, pages, rounds);
  std::printf("labels: zint on the page painter %.3f s, label sheets to PDF %.3f s, ratio %.2f\n", bestStraight, best,
              best / bestStraight);
  return 0;
}
