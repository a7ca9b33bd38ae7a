/*
 * Lays out the customer and the day-part printouts, both with one detail line per row under fixed
 * headings. The customer line needs a handler of its own, since the name is not in the polled row
 * and has to be looked up by code before the zero test. The day-part line takes all its values
 * from the row and leaves the decision to a ready-made zero test.
 */
#include "models/fs2600/printout/EcrRptTecFs2600CustomerQr.h"

#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "tec/report/EcrRptTec.h"

TQrEcrRptTecFs2600Customer::TQrEcrRptTecFs2600Customer(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("Customer Report"), QStringLiteral("Totalizer:"),
                         QStringLiteral("Data Type")) {
  ColumnHeaderBand1()->SetHeight(27);
  AddColumnHeading(QStringLiteral("lblCustomerHeading"), 16, QStringLiteral("Customer"));
  AddColumnHeading(QStringLiteral("lblAmountHeading"), 304, QStringLiteral("GS Amount"));
  AddColumnHeading(QStringLiteral("lblCountHeading"), 496, QStringLiteral("Count"));
  TReportBand* line = DetailBand1();
  line->SetHeight(27);
  line->AddDataText(QStringLiteral("dbCode"), 16, 2, QStringLiteral("Code"));
  m_lblName = line->AddLabel(QStringLiteral("lblName"), 136, 2, QString());
  // The name starts at 136 and its limit is the left edge of the amount, 320, read from the
  // control just added.
  GiveRoom(m_lblName, line->AddDataText(QStringLiteral("dbGSAmt"), 320, 2, QStringLiteral("GS Amt"))->Left());
  line->AddDataText(QStringLiteral("dbCounter"), 496, 2, QStringLiteral("Counter"));
  line->SetBeforePrint([this](TReportBand& band, bool& print) { DetailBand1BeforePrint(band, print); });
}

void TQrEcrRptTecFs2600Customer::DetailBand1BeforePrint(TReportBand&, bool& printBand) {
  // The label keeps its caption between rows, so it is written on each call, even for a row that
  // is then hidden. A row without a code is looked up as code 0.
  m_lblName->SetCaption(LookupName({RowNumber(QStringLiteral("Code")).value_or(0)}, QStringLiteral("Name")));
  printBand = LinePrints({QStringLiteral("GS Amt"), QStringLiteral("Counter")});
}

TQrEcrRptTecFs2600DayPart::TQrEcrRptTecFs2600DayPart(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("Day Part Report"), QStringLiteral("Reg No:")) {
  ColumnHeaderBand1()->SetHeight(27);
  // The headings end where the figures under them end.
  AlignRight(AddColumnHeading(QStringLiteral("lblCodeHeading"), 110, QStringLiteral("MGP Code")), 157);
  // The right edges 347 and 504 appear again at the figures below; change them in pairs.
  AlignRight(AddColumnHeading(QStringLiteral("lblAmountHeading"), 278, QStringLiteral("GS Amount")), 347);
  AlignRight(AddColumnHeading(QStringLiteral("lblItemHeading"), 457, QStringLiteral("GS Item")), 504);
  TReportBand* line = DetailBand1();
  line->SetHeight(27);
  line->AddDataText(QStringLiteral("dbHour"), 22, 2, QStringLiteral("Hour"))->Font().bold = true;
  // The day part's number as the register keeps it: the table's "Code" is
  // never written.
  AlignRight(line->AddDataText(QStringLiteral("dbCodeType"), 0, 2, QStringLiteral("CodeNumber")), 157);
  AlignRight(line->AddDataText(QStringLiteral("dbGSAmount"), 0, 2, QStringLiteral("GS Amount")), 347);
  AlignRight(line->AddDataText(QStringLiteral("dbGSCount"), 0, 2, QStringLiteral("GS Count")), 504);
  // Nothing has to be filled in before this line prints, so the handler ZeroTest returns for the
  // two fields is enough.
  line->SetBeforePrint(ZeroTest({QStringLiteral("GS Amount"), QStringLiteral("GS Count")}));
}

void RegisterTecFs2600CustomerPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600Customer>(QStringLiteral("TQrEcrRptTecFs2600Customer"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600DayPart>(QStringLiteral("TQrEcrRptTecFs2600DayPart"));
}
