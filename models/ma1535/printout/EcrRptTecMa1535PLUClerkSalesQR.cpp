/*
 * Prints clerk sales from rows that carry both the clerk and the PLU. The header band and its
 * child band work on the same row, and a flag decides whether the header prints. The flag follows
 * "PLU Id", so each clerk's rows have to come in order from 1 to 40. The names are looked up in
 * two tables with cursors of their own, whose databases join those of the run.
 */
#include "models/ma1535/printout/EcrRptTecMa1535PLUClerkSalesQR.h"

#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"

TQrEcrRptTecMa1535PLUClerkSales::TQrEcrRptTecMa1535PLUClerkSales(tEcrRpt* owner)
    : TQrEcrRptTecMa1535(owner, QStringLiteral("PLU Clerk Sales Report"), kEcrDate | kArea) {
  // Either table may come back null, when there is no owner or no such program; NameOf then gives
  // an empty name and the lines still print.
  m_tblCashier = OwnProgram(QStringLiteral("tEcrPrgTecMA1535Cashier"));
  m_tblPLU = OwnProgram(QStringLiteral("tEcrPrgTecMa1535PLU"));
  AddColumnHeading(QStringLiteral("lblClerkName"), 72, QStringLiteral("Clerk Name"));
  AddColumnHeading(QStringLiteral("lblPluNumber"), 170, QStringLiteral("PLU Number"), 150);
  AddColumnHeading(QStringLiteral("lblPluDescr"), 328, QStringLiteral("PLU Descr."));
  AddColumnHeading(QStringLiteral("lblPluTotal"), 496, QStringLiteral("PLU Total"), 120);
  AddColumnHeading(QStringLiteral("lblPluQty"), 646, QStringLiteral("PLU Qty"), 90);

  TReportBand* header = DetailBand1();
  header->SetHeight(20);
  header->AddDataText(QStringLiteral("dbClerkId"), 8, 2, QStringLiteral("Clerk Id"))->Font().bold = true;
  m_lblClerkName = header->AddLabel(QStringLiteral("lblClerk"), 72, 2, QString());
  GiveRoom(m_lblClerkName, 740);
  // The flag is only read here. It changes after the child line of a row, so this header sees what
  // the row before left.
  header->SetBeforePrint([this](TReportBand&, bool& printBand) {
    printBand = m_clerkHeader;
    // A clerk the cashier table lacks prints no name, never the one before.
    m_lblClerkName->SetCaption(NameOf(m_tblCashier.get(), QStringLiteral("Cashier Num"),
                                      Report().DataSet()->FieldValue(QStringLiteral("Clerk Id")),
                                      QStringLiteral("Cashier Name")));
  });

  TReportBand* line = Report().AddChildBand(header, QStringLiteral("ChildBand1"), 18);
  // The code ends at 320 and is 150 wide, so it starts at 170, right under its heading.
  AddRightText(line, QStringLiteral("dbPluCode"), 320, QStringLiteral("PLU Code"), 150);
  m_lblDescription = line->AddLabel(QStringLiteral("lblDescription"), 328, 2, QString());
  GiveRoom(m_lblDescription, 496);
  AddRightText(line, QStringLiteral("dbPluTotal"), 616, QStringLiteral("PLU Total"), 120)->SetMask(TotalMask());
  AddRightText(line, QStringLiteral("dbPluCount"), 736, QStringLiteral("PLU Count"), 110);
  line->SetBeforePrint([this](TReportBand&, bool& printBand) {
    printBand = LinePrints({QStringLiteral("PLU Total"), QStringLiteral("PLU Count")});
    m_lblDescription->SetCaption(NameOf(m_tblPLU.get(), QStringLiteral("PLU Code"),
                                        Report().DataSet()->FieldValue(QStringLiteral("PLU Code")),
                                        QStringLiteral("PLU Name")));
  });
  // The step comes after the line: Id 1 turns the header off for the clerk's other rows, and Id 40
  // turns it on for the next clerk. Ids 2 to 39, a null and a text that is no number leave the
  // flag alone.
  line->SetAfterPrint([this](TReportBand&, bool) {
    const QVariant id = Report().DataSet()->FieldValue(QStringLiteral("PLU Id"));
    if (IsNullValue(id)) return;
    bool ok = false;
    const double n = FieldNumber(id, &ok);
    if (ok && n == 1) m_clerkHeader = false;
    if (ok && n == 40) m_clerkHeader = true;
  });
  // A run that stopped amid a clerk leaves the flag off, and the next run would then begin without
  // a clerk name.
  OnRunStart([this] { m_clerkHeader = true; });
}

// Defined here because the header only declares TTable, and unique_ptr needs the whole type to
// delete it.
TQrEcrRptTecMa1535PLUClerkSales::~TQrEcrRptTecMa1535PLUClerkSales() = default;

// Adds to the base's list, so its databases stay in. A table that is null or closed is passed
// over.
std::vector<TDatabase*> TQrEcrRptTecMa1535PLUClerkSales::RunDatabases() {
  std::vector<TDatabase*> databases = TQrEcrRptTecMa1535::RunDatabases();
  for (TTable* table : {m_tblCashier.get(), m_tblPLU.get()})
    if (table && table->Active()) databases.push_back(table->Database());
  return databases;
}
