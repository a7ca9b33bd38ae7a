/*
 * Sets up a two-column listing through the line report base, with headings equal to field names.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650ComtMsgQr.h"

TFrmEcrPrgTecMa1650ComtMsgQr::TFrmEcrPrgTecMa1650ComtMsgQr()
    : TFrmEcrPrgTec1650LineQr(QStringLiteral("Comment Message"), QStringLiteral("Page:"),
                              {{"Number", "Number"}, {"Message", "Message"}}) {}
