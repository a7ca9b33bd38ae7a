/*
 * Sets up a two-column listing through the line report base; "Card Number" reads the field "Card
 * No".
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NegCrdChkQr.h"

TFrmEcrPrgTecMa1650NegCrdChkQr::TFrmEcrPrgTecMa1650NegCrdChkQr()
    : TFrmEcrPrgTec1650LineQr(QStringLiteral("Negative Card Check File"), QStringLiteral("Page:"),
                              {{"Card Number", "Card No"}, {"Error Status", "Error Status"}}) {}
