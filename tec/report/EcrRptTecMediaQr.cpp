/*
 * Lays out two printouts of media figures and registers each under its class name. Both put their
 * lines on a chain of bands, the first on the detail band and the rest on child bands, so one data
 * row prints as a block of lines. Each band gets its own zero test over the fields it shows, which
 * lets one line vanish without touching the others.
 */
#include "tec/report/EcrRptTecMediaQr.h"

#include <iterator>

#include "tec/report/EcrRptTec.h"

namespace {

// One printed line: its caption and the names of the fields beside it. The texts go through
// fromLatin1, so they must stay within Latin-1.
struct TMediaLine {
  const char* caption;
  const char* counter;  // null: the line has no counter
  const char* amount;
};

// This is the print order, and the first entry takes the detail band. The loop takes its length
// from the table, so a new line needs only a new entry here.
const TMediaLine kMediaLines[] = {
    {"MEDIA TL", "Media Count", "Media Amount"},
    {"CASH TL", "Cash Count", "Cash Amount"},
    {"CHECK TL", "Check Count", "Check Amount"},
    {"CHG TL", "Chg Count", "Chg Amount"},
    {"MISC TL", "Misc Count", "Misc Amount"},
    {"CPN TL", "CPN Count", "CPN Amount"},
    {"CREDIT 1 TL", "Credit01 Count", "Credit01 Amount"},
    {"CREDIT 2 TL", "Credit02 Count", "Credit02 Amount"},
    {"CREDIT 3 TL", "Credit03 Count", "Credit03 Amount"},
    {"CREDIT 4 TL", "Credit04 Count", "Credit04 Amount"},
    {"Food Stamp", "FdStmp Count", "FdStmp Amount"},
    {"CASH ID", nullptr, "Cash Id Amount"},
    {"CHECK ID", "Check Id Count", "Check Id Amount"},
    {"CHG ID", "Chg Id Count", "Chg Id Amount"},
    {"MISC ID", "Misc Id Count", "Misc Id Amount"},
    {"CPN ID", "CPN Id Count", "CPN Id Amount"},
    {"CREDIT 1 ID", "Crdt Id01 Count", "Crdt Id01 Amount"},
    {"CREDIT 2 ID", "Crdt Id02 Count", "Crdt Id02 Amount"},
    {"CREDIT 3 ID", "Crdt Id03 Count", "Crdt Id03 Amount"},
    {"CREDIT 4 ID", "Crdt Id04 Count", "Crdt Id04 Amount"},
    {"Food Stamp ID", "FdStmp Id Count", "FdStmp Id Amount"},
    {"Food Stamp Change", nullptr, "FdStmp Chg Amount"},
    {"PB TL", "PB tl Count", "PB tl Amount"},
    {"CUR 1", "Cur01 Count", "Cur01 Amount"},
    {"CUR 2", "Cur02 Count", "Cur02 Amount"},
    {"CUR 3", "Cur03 Count", "Cur03 Amount"},
    {"CUR 4", "Cur04 Count", "Cur04 Amount"},
    {"CUR 5", "Cur05 Count", "Cur05 Amount"},
};

constexpr double kLeftColumn = 300;
constexpr double kRightColumn = 500;
constexpr double kLineHeight = 18;

}  // namespace

TQrEcrRptTecMedia::TQrEcrRptTecMedia(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("Media Sales Report"), QStringLiteral("Reg No:")) {
  AddColumnHeading(QStringLiteral("lblCounter"), kLeftColumn, QStringLiteral("Counter"));
  AddColumnHeading(QStringLiteral("lblAmount"), kRightColumn, QStringLiteral("Amount"));
  TReportBand* band = nullptr;
  // The first line is the detail band, every other a child of the line before.
  for (int i = 0; i < static_cast<int>(std::size(kMediaLines)); ++i) {
    const TMediaLine& line = kMediaLines[i];
    band = i == 0 ? DetailBand1() : Report().AddChildBand(band, QStringLiteral("ChildBand%1").arg(i), kLineHeight);
    // A missing counter still takes its place as an empty name, so the amount stays second and
    // lands in the right column, as for CASH ID.
    QStringList fields{line.counter ? QString::fromLatin1(line.counter) : QString(), QString::fromLatin1(line.amount)};
    AddLine(band, QString::fromLatin1(line.caption), fields, {kLeftColumn, kRightColumn});
    // The empty name has to go before the zero test is built, which is meant to see real fields
    // only.
    fields.removeAll(QString());
    band->SetBeforePrint(ZeroTest(fields));
  }
}

TQrEcrRptTecAllMedia::TQrEcrRptTecAllMedia(tEcrRpt* owner)
    : TQrEcrRptTec(owner, QStringLiteral("All Media Sales Report"), QStringLiteral("Reg No.:"),
                   TRegNoPlace::OwnCaption) {
  // The amount is on the left here and the counter on the right, the reverse of the other
  // printout; the field lists below follow that order.
  AddColumnHeading(QStringLiteral("lblAmount"), kLeftColumn, QStringLiteral("Amount"));
  AddColumnHeading(QStringLiteral("lblCounter"), kRightColumn, QStringLiteral("Counter"));
  AddLine(DetailBand1(), QStringLiteral("Media Amount"),
          {QStringLiteral("Media Amount"), QStringLiteral("Media Count")}, {kLeftColumn, kRightColumn});
  DetailBand1()->SetBeforePrint(ZeroTest({QStringLiteral("Media Amount"), QStringLiteral("Media Count")}));
  TReportBand* cashId = Report().AddChildBand(DetailBand1(), QStringLiteral("ChildBand1"), kLineHeight);
  AddLine(cashId, QStringLiteral("Cash Id Amount"), {QStringLiteral("CashId Amount")}, {kLeftColumn});
  cashId->SetBeforePrint(ZeroTest({QStringLiteral("CashId Amount")}));
}

void RegisterTecMediaPrintouts() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecMedia>(QStringLiteral("TQrEcrRptTecMedia"));
  RegisterTecRptPrintoutOf<TQrEcrRptTecAllMedia>(QStringLiteral("TQrEcrRptTecAllMedia"));
}
