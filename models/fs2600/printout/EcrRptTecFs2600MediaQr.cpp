/*
 * Lays out a sales-by-media printout for the TEC Fs2600 register from a fixed table of captions
 * with their count and amount fields. The constructor gives the heading to the base class, adds
 * the column headings, then hands the table and a matching list of band names to AddLines, which
 * builds one band per line. The registration function makes the class available under its name.
 */
#include "models/fs2600/printout/EcrRptTecFs2600MediaQr.h"

#include <iterator>

#include "platform/report/Report.h"
#include "tec/report/EcrRptTec.h"

namespace {

// Shared by the Counter heading and the count fields, so a change moves both together.
constexpr double kCounterLeft = 264;
constexpr double kAmountEnd = 485;

// The order here is the printing order, and an entry's position picks its band name from
// BandNames. CASH ID has no count field, so its zero test reads the amount alone.
const TQrEcrRptTecFs2600::TLine kLines[] = {
    {"MEDIA TL", "Media Count", kCounterLeft, "Media Amount"},
    {"CASH TL", "Cash Count", kCounterLeft, "Cash Amount"},
    {"CHECK TL", "Check Count", kCounterLeft, "Check Amount"},
    {"CHG TL", "Chg Count", kCounterLeft, "Chg Amount"},
    {"MISC TL", "Misc Count", kCounterLeft, "Misc Amount"},
    {"CPN TL", "CPN Count", kCounterLeft, "CPN Amount"},
    {"CREDIT1 TL", "Credit01 Count", kCounterLeft, "Credit01 Amount"},
    {"CREDIT2 TL", "Credit02 Count", kCounterLeft, "Credit02 Amount"},
    {"CREDIT3 TL", "Credit03 Count", kCounterLeft, "Credit03 Amount"},
    {"CREDIT4 TL", "Credit04 Count", kCounterLeft, "Credit04 Amount"},
    {"CREDIT5 TL", "Credit05 Count", kCounterLeft, "Credit05 Amount"},
    {"CASH ID", nullptr, 0, "Cash Id Amount"},
    {"CHECK ID", "Check Id Count", kCounterLeft, "Check Id Amount"},
    {"CHG ID", "Chg Id Count", kCounterLeft, "Chg Id Amount"},
    {"MISC ID", "Misc Id Count", kCounterLeft, "Misc Id Amount"},
    {"CPN ID", "CPN Id Count", kCounterLeft, "CPN Id Amount"},
    {"CREDIT1 ID", "Crdt Id01 Count", kCounterLeft, "Crdt Id01 Amount"},
    {"CREDIT2 ID", "Crdt Id02 Count", kCounterLeft, "Crdt Id02 Amount"},
    {"CREDIT3 ID", "Crdt Id03 Count", kCounterLeft, "Crdt Id03 Amount"},
    {"CREDIT4 ID", "Crdt Id04 Count", kCounterLeft, "Crdt Id04 Amount"},
    {"CREDIT5 ID", "Crdt Id05 Count", kCounterLeft, "Crdt Id05 Amount"},
    {"CUR1", "Cur01 Count", kCounterLeft, "Cur01 Amount"},
    {"CUR2", "Cur02 Count", kCounterLeft, "Cur02 Amount"},
    {"CUR3", "Cur03 Count", kCounterLeft, "Cur03 Amount"},
    {"CUR4", "Cur04 Count", kCounterLeft, "Cur04 Amount"},
    {"CUR5", "Cur05 Count", kCounterLeft, "Cur05 Amount"},
};

// Has to give one name per entry of kLines, in the same order: 1 + 20 + 5 = 26. Entry 21, counted
// from 0, is CUR1 and gets ChildBand23; with a shorter list AddLines would fall back to
// ChildBand21.
QStringList BandNames() {
  QStringList names{QStringLiteral("DetailBand1")};
  for (int i = 1; i <= 20; ++i) names << QStringLiteral("ChildBand%1").arg(i);
  // The register has no lines of its own for 21 and 22.
  for (int i = 23; i <= 27; ++i) names << QStringLiteral("ChildBand%1").arg(i);
  return names;
}

}  // namespace

TQrEcrRptTecFs2600Media::TQrEcrRptTecFs2600Media(tEcrRpt* owner)
    : TQrEcrRptTecFs2600(owner, QStringLiteral("Media Sales Report"), QStringLiteral("Reg. No:")) {
  ColumnHeaderBand1()->SetHeight(27);
  AddColumnHeading(QStringLiteral("lblCounter"), kCounterLeft, QStringLiteral("Counter"));
  // The amounts end at 485, and so does their heading.
  AlignRight(AddColumnHeading(QStringLiteral("lblAmount"), 432, QStringLiteral("Amount")), kAmountEnd);
  // Captions start at 24, amounts run from 325 to 485, and lines are 27 high. The first line uses
  // the existing detail band, so DetailBand1 merely holds place 0 in the name list.
  AddLines(DetailBand1(), true, kLines, static_cast<int>(std::size(kLines)), BandNames(), {24, kAmountEnd, false, 27});
}

void RegisterTecFs2600MediaPrintout() {
  RegisterTecRptPrintoutOf<TQrEcrRptTecFs2600Media>(QStringLiteral("TQrEcrRptTecFs2600Media"));
}
