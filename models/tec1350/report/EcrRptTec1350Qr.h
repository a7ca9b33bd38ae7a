#pragma once

#include <QString>

#include "tec/report/EcrRptTecFinancQr.h"
#include "tec/report/EcrRptTecQr.h"

class TReportBand;
class TReportDataText;

// What the TEC 1350 printouts share: the TEC frame with the register number
// of the header block ("Misc Info 3") and the polled register, and their
// figures right-aligned, each column ending under the end of its heading.
namespace Tec1350Qr {

// Where the line lists end their counts, amounts and items.
extern const TFinancColumns kColumns;
constexpr double kLineHeight = 18;
// Wide enough for any figure the register keeps, "($999,999,999.99)".
constexpr double kFigureWidth = 120;

// A data text of field on band, its text ending at endAt.
TReportDataText* AddFigure(TReportBand* band, const QString& name, double endAt, const QString& field);
// A column heading of qr whose text ends at endAt.
void AddHeading(TQrEcrRptTec& qr, const QString& name, double endAt, const QString& caption);

}  // namespace Tec1350Qr

// Gives the 1350 reports their printouts; RegisterTec1350 calls it.
void RegisterTec1350Printouts();
