/*
 * Sets out the media-in-drawer printout as a list of lines, each with its band, its caption and
 * the fields it shows, and leaves the rest to the base class. The field names must match the
 * columns that the media report's table defines, which are an item name followed by " Amount" or "
 * Count".
 */
#include "models/tec1350/report/EcrRptTec1350MediaQr.h"

#include "models/tec1350/report/EcrRptTec1350Qr.h"

namespace {

// band, caption, count, amount, item; a line tests the figures it shows.
const TFinancLine kMediaLines[] = {
    {"DetailBand1", "Total Media", "Media Count", "Media Amount", nullptr},
    {"QRChildBand1", "Cash-in-drawer", nullptr, "Cash Id Amount", nullptr},
    {"QRChildBand2", "Check-in-drawer", "Check Id Count", "Check Id Amount", nullptr},
    {"QRChildBand3", "Charge-in-drawer", "Chg Id Count", "Chg Id Amount", nullptr},
    {"QRChildBand4", "Misc. Media-in-drawer", "Misc Id Count", "Misc Id Amount", nullptr},
    {"QRChildBand5", "Media-coupon-in-drawer", "CPN Id Count", "CPN Id Amount", nullptr},
    {"QRChildBand6", "Food Stamp-in-drawer", "FS Id Count", "FS Id Amount", nullptr},
    {"QRChildBand7", "Foreign Currency 1-in-drawer", "Cur1 Count", "Cur1 Amount", nullptr},
    {"QRChildBand8", "Foreign Currency 2-in-drawer", "Cur2 Count", "Cur2 Amount", nullptr},
    {"QRChildBand9", "Foreign Currency 3-in-drawer", "Cur3 Count", "Cur3 Amount", nullptr},
    {"QRChildBand10", "Foreign Currency 4-in-drawer", "Cur4 Count", "Cur4 Amount", nullptr},
};

}  // namespace

// The third heading is null because no line in the list names an item field.
TQrEcrRptTec1350Media::TQrEcrRptTec1350Media(tEcrRpt* owner)
    : TQrEcrRptTecFinancLines(owner, QStringLiteral("Media-in-Drawer Report"), QStringLiteral("Reg. No:"),
                              TRegNoPlace::Totalizer, kMediaLines, Tec1350Qr::kColumns, {"Count", "Amount", nullptr}) {}
