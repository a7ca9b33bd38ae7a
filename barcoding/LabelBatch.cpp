/*
 * Takes one list from import to PDF in a single call, doing the layout and export inside the
 * callback that PrintRun runs as its dialog.
 */
#include "barcoding/LabelBatch.h"

#include "barcoding/BarcodePrint.h"
#include "barcoding/LabelCatalogues.h"
#include "barcoding/LabelSheet.h"
#include "platform/report/ReportOutput.h"

int TLabelBatch::Run(QStringList& notes) const {
  TBarcodePrint codes(CodesFolder);
  codes.Start(ListFile, true);
  notes << codes.SkippedLines();
  QList<double> all;
  for (const TCodeRow& row : codes.Rows()) all << row.Number;
  // The type is settled before check digits are added, because the digit depends on the type.
  if (Type >= 0) codes.ChangeSelectedType(all, Type);
  if (AddCheckDigits) codes.AddCheckDigitToAll(false);
  codes.SetAll(QString::number(Count));
  SeedLabelFormats(CodesFolder);
  // Looked up in the built-in entries, not in the table just seeded; an unknown label throws
  // before the print run starts.
  const TLabelStock stock = FindLabelStock(Group, Product);
  int labels = 0;
  codes.PrintRun(LabelsToSkip, [&](const std::vector<TCodeRow>& rows, int skip) {
    TLabelSheetJob job;
    job.Labels = rows;
    job.LabelsToSkip = skip;
    job.Definition = stock.Definition();
    job.Options.PrintDate = PrintDate;
    job.V3Format = codes.V3Format();
    notes << AutoSizeAll(job);
    const TReportDocument doc = BuildLabelSheets(job, &notes);
    ExportPdf(doc, PdfFile);
    // Skipped places are rows too: 10 codes with a count of 2 and 3 places skipped make 23 rows
    // but 20 labels. When PrintRun stops before the callback, labels stays 0.
    labels = int(rows.size()) - skip;
    return true;
  });
  return labels;
}
