/*
 * Sets up a two-column listing through the line report base, with headings equal to field names.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650BarcdFlagQr.h"

TFrmEcrPrgTecMa1650BarcdFlagQr::TFrmEcrPrgTecMa1650BarcdFlagQr()
    : TFrmEcrPrgTec1650LineQr(QStringLiteral("Barcode Flag"), QStringLiteral("Page:"),
                              {{"Number", "Number"}, {"Flag", "Flag"}}) {}
