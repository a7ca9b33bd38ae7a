/*
 * Builds a listing from a title and two columns, Number beside Message.
 */
#include "tec/program/forms/EcrPrgTec1650Qr.h"

TFrmEcrPrgTec1650MsgQr::TFrmEcrPrgTec1650MsgQr(const QString& title) {
  SetTitle(title);
  AddColumn(QStringLiteral("Number"), QStringLiteral("Number"), 0, 80);
  AddColumn(QStringLiteral("Message"), QStringLiteral("Message"), 100, 300);
}
