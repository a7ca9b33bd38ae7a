/*
 * Sets up the listing by handing the line report base a title, a page label and five heading and
 * field pairs, whose texts are the same here.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650RKPQr.h"

TFrmEcrPrgTecFs1650RKPQr::TFrmEcrPrgTecFs1650RKPQr()
    : TFrmEcrPrgTec1650LineQr(QStringLiteral("Remote Kitchen Printer"), QStringLiteral("Page #:"),
                              {{"Number", "Number"}, {"RKP 1", "RKP 1"}, {"RKP 2", "RKP 2"}, {"RKP 3", "RKP 3"},
                               {"RKP 4", "RKP 4"}}) {}
