/*
 * Builds a cashier's block as a header line, a spacer and the chain of total lines that the
 * financial printout's AddTotalLines hangs below them.
 */
#include "models/ma1535/printout/EcrRptTecMa1535CashierQR.h"

#include "models/ma1535/printout/EcrRptTecMa1535FinQR.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

TQrEcrRptTECMa1535Cashier::TQrEcrRptTECMa1535Cashier(tEcrRpt* owner)
    : TQrEcrRptTecMa1535(owner, QStringLiteral("Cashier Report"), kPolledDate | kArea) {
  tblDesc() = OwnProgram(QStringLiteral("tEcrPrgTecMa1535FinRptItems"));
  AddColumnHeading(QStringLiteral("lblCashier"), 40, QStringLiteral("Cashier"));
  TQrEcrRptTECMa1535Fin::AddCountAmountHeadings(*this);

  TReportBand* header = DetailBand1();
  header->SetHeight(20);
  header->AddDataText(QStringLiteral("dbCashierNumber"), 40, 2, QStringLiteral("Cashier Number"))->Font().bold = true;
  GiveRoom(header->AddDataText(QStringLiteral("dbCashierName"), 96, 2, QStringLiteral("Cashier Name")), 456);
  // This test decides for the header line alone; the total lines below carry tests of their own.
  header->SetBeforePrint(ZeroTest({QStringLiteral("Net GT Amount"), QStringLiteral("Neg GT Amount"),
                                   QStringLiteral("NSwTax Count")}));
  // The spacer between a cashier's own line and its totals.
  TReportBand* spacer = Report().AddChildBand(header, QStringLiteral("ChildBand8"), 8);
  // With onAfter false the first total gets a child band of its own, so the spacer stays blank.
  TQrEcrRptTECMa1535Fin::AddTotalLines(*this, spacer, false, true);
}
