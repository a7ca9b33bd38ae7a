/*
 * Passes the shared message form three blocks of 4, 3 and 2 lines, nine in all.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600StrComMsg.h"

TfrmEcrPrgTecFs2600StrComMsg::TfrmEcrPrgTecFs2600StrComMsg(QWidget* parent)
    : TfrmEcrPrgTecStrComMsg(QStringLiteral("Store/Commercial Message"),
                             {{"Store Message", 4}, {"Commercial Message", 3}, {"Footer Logo Message", 2}}, 40, parent) {}
