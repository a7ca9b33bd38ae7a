#pragma once

#include <QStringList>
#include <array>
#include <vector>

#include "barcoding/BarcodePrint.h"
#include "barcoding/LabelDefinition.h"
#include "barcoding/LabelLayout.h"
#include "platform/report/ReportDocument.h"

// One print of labels: the rows the print run hands over (one per label, the
// first LabelsToSkip places left blank), the stock, and how each type's
// labels are laid out.
struct TLabelSheetJob {
  std::vector<TCodeRow> Labels;
  int LabelsToSkip = 0;
  TLabelDefinition Definition;
  std::array<TLabelTab, kBarcodeTypeCount> Tabs;
  TLabelOptions Options;
  bool V3Format = false;
  // The type whose tab places the texts of every label when no barcode prints.
  int ActiveType = btUpcE;

  TLabelSheetJob();
};

// The sheets as the report engine prints, previews and exports them: one
// detail band per label place, named "Label N" after the place's number on
// its sheet. A code its symbology cannot carry gets its texts and no
// barcode, and a line in notes. EConvertError when a tab's text is no number.
TReportDocument BuildLabelSheets(const TLabelSheetJob& job, QStringList* notes = nullptr);

// "Auto Size Label" for every type of the job's labels on its stock; the
// warnings of the types that do not fit.
QStringList AutoSizeAll(TLabelSheetJob& job);
