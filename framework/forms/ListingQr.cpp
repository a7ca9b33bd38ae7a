/*
 * Gives the listings a common page and title band; the page has to be set up first, because the
 * title band reads its content width.
 */
#include "framework/forms/ListingQr.h"

#include "platform/report/ReportControls.h"

void SetUpListingPage(TReport& report, TPageOrientation orientation) {
  TReportPageSetup& page = report.Page();
  page.SetPaper(QPageSize::Letter);
  page.SetOrientation(orientation);
  page.SetUnits(TReportUnits::Millimetres);
  page.SetMargins(8, 8, 8, 8);
}

void AddListingTitle(TReport& report) {
  TReportBand* title = report.AddBand(TBandType::PageHeader, QStringLiteral("TitleBand1"), 44);
  TReportLabel* caption = title->AddLabel(QStringLiteral("qrTitle"), 0, 4, report.Title());
  caption->Font().bold = true;
  caption->Font().size = 14;
  title->AddSysData(QStringLiteral("qrPrinted"), 0, 26, TSysDataKind::DateTime, QStringLiteral("Printed: "));
  TReportSysData* pageNumber =
      title->AddSysData(QStringLiteral("qrPage"), 0, 26, TSysDataKind::PageNumber, QStringLiteral("Page: "));
  // Starting at 0 and spanning the content width, the label puts its right-aligned text at the
  // right edge, level with the printed time.
  pageNumber->SetWidth(report.Page().ContentRect().width());
  pageNumber->SetAlignment(TTextAlign::Right);
}
