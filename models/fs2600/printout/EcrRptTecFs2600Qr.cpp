/*
 * Provides the frame and the band-building helpers that the Fs2600 printouts share. The
 * constructor adjusts the title band made by the base class, and TitleBand1BeforePrint decides
 * during the run whether lblConsol shows. AddLines turns a table of line descriptions into chained
 * bands with their zero tests, AddControls places single controls, and the last function registers
 * the eight printout families.
 */
#include "models/fs2600/printout/EcrRptTecFs2600Qr.h"

#include "framework/PolledDataServices.h"
#include "models/fs2600/printout/EcrRptTecFs2600CashierQr.h"
#include "models/fs2600/printout/EcrRptTecFs2600ChkQr.h"
#include "models/fs2600/printout/EcrRptTecFs2600ClkQr.h"
#include "models/fs2600/printout/EcrRptTecFs2600ComboQr.h"
#include "models/fs2600/printout/EcrRptTecFs2600CustomerQr.h"
#include "models/fs2600/printout/EcrRptTecFs2600FinancialQr.h"
#include "models/fs2600/printout/EcrRptTecFs2600MediaQr.h"
#include "models/fs2600/printout/EcrRptTecFs2600PluQr.h"
#include "platform/report/Report.h"
#include "platform/report/ReportControls.h"
#include "platform/report/ReportDataSet.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Wide enough for any amount the register keeps.
constexpr double kAmountWidth = 160;

}  // namespace

// The choice hangs on the exact caption text: "Totalizer:" gives KeepTotalizer, while "Reg. No:"
// or another spelling gives Totalizer. The body looks up dbMiscData3 by name, so the base
// constructor has to have created it.
TQrEcrRptTecFs2600::TQrEcrRptTecFs2600(tEcrRpt* owner, const QString& heading, const QString& thirdCaption,
                                       const QString& thirdField)
    : TQrEcrRptTec(owner, heading, thirdCaption,
                   thirdCaption == QLatin1StringView("Totalizer:") ? TRegNoPlace::KeepTotalizer
                                                                   : TRegNoPlace::Totalizer,
                   thirdField) {
  TitleBand1()->SetHeight(kTitleHeight);
  Report().Control<TReportDataText>(QStringLiteral("dbMiscData3"))->SetLeft(kMiscData3Left);
}

void TQrEcrRptTecFs2600::TitleBand1BeforePrint(TReportBand& band, bool& printBand) {
  // Goes first, so that the lblConsol state set below is the one that stays.
  TQrEcrRptTec::TitleBand1BeforePrint(band, printBand);
  // The register writes its consolidated areas in capitals; anything else
  // ("area 3", typed by hand) is no read of the register's own.
  const QString area = AllPollsData()->FieldText(QStringLiteral("Polled Area")).trimmed();
  lblConsol()->SetEnabled(area == QLatin1StringView("AREA 3") || area == QLatin1StringView("AREA 4"));
}

void TQrEcrRptTecFs2600::AddLines(TReportBand* detail, bool onDetail, const TLine* lines, int count,
                                  const QStringList& bandNames, const TLineLayout& layout) {
  // The band the next line hangs on; it moves down the chain with each line.
  TReportBand* band = detail;
  for (int i = 0; i < count; ++i) {
    const TLine& line = lines[i];
    const double height = line.height > 0 ? line.height : layout.lineHeight;
    // With onDetail false the first line gets a child band too, named bandNames[0]; with it true
    // that name goes unused.
    if (i == 0 && onDetail)
      band->SetHeight(height);
    else
      band = Report().AddChildBand(band, bandNames.value(i, QStringLiteral("ChildBand%1").arg(i)), height);
    const QString n = QString::number(i + 1);
    band->AddLabel(QStringLiteral("lblLine") + n, layout.captionLeft, 2, QString::fromLatin1(line.caption));
    // Gathers the fields placed on this line, which serve as the default for its zero test.
    QStringList shown;
    if (line.count) {
      band->AddDataText(QStringLiteral("dbCount") + n, line.countLeft, 2, QString::fromLatin1(line.count));
      shown << QString::fromLatin1(line.count);
    }
    if (line.amount) {
      const QString field = QString::fromLatin1(line.amount);
      if (layout.amountLeft) {
        band->AddDataText(QStringLiteral("dbAmount") + n, layout.amountAt, 2, field);
      } else {
        // The box is set back from its right edge: with amountAt at 485 it starts at 325.
        TReportDataText* amount = band->AddDataText(QStringLiteral("dbAmount") + n, layout.amountAt - kAmountWidth, 2, field);
        amount->SetWidth(kAmountWidth);
        amount->SetAlignment(TTextAlign::Right);
      }
      shown << field;
    }
    // A tested list replaces the shown fields: "A|B" makes the test read A and B, whether or not
    // the line prints them.
    band->SetBeforePrint(ZeroTest(line.tested ? QString::fromLatin1(line.tested).split(QLatin1Char('|')) : shown));
  }
}

void TQrEcrRptTecFs2600::AddControls(TReportBand* band, std::initializer_list<TControl> controls) {
  for (const TControl& c : controls) {
    const QString name = QString::fromLatin1(c.name), text = c.text ? QString::fromLatin1(c.text) : QString();
    // The cast gives both branches a common type, to which the label pointer then converts.
    TReportControl* control = c.kind == TControl::Data
                                  ? static_cast<TReportControl*>(band->AddDataText(name, c.left, 2, text))
                                  : band->AddLabel(name, c.left, 2, text);
    if (c.bold) control->Font().bold = true;
  }
}

void RegisterTecFs2600Printouts() {
  RegisterTecFs2600MediaPrintout();
  RegisterTecFs2600CashierPrintout();
  RegisterTecFs2600FinancialPrintout();
  RegisterTecFs2600ClkPrintouts();
  RegisterTecFs2600PluPrintouts();
  RegisterTecFs2600CustomerPrintouts();
  RegisterTecFs2600ComboPrintouts();
  RegisterTecFs2600ChkPrintouts();
}
