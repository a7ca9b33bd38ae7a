/*
 * Defines three listings that differ only in their title. The shared base constructor adds the
 * columns, so a change there reaches all three.
 */
#pragma once

#include "framework/forms/EcrPrgMntGrdQr.h"

// The listings of the three 1650 message tables: a title, "Number" and
// "Message".
class TFrmEcrPrgTec1650MsgQr : public TFrmEcrPrgMntGrdQr {
public:
  // Each listing below passes its fixed title here and so is itself created without arguments.
  explicit TFrmEcrPrgTec1650MsgQr(const QString& title);
};

class TFrmEcrPrgTec1650DsplyMsgQr : public TFrmEcrPrgTec1650MsgQr {
public:
  TFrmEcrPrgTec1650DsplyMsgQr() : TFrmEcrPrgTec1650MsgQr(QStringLiteral("Display Message")) {}
};

class TFrmEcrPrgTec1650DsplyUpRowQr : public TFrmEcrPrgTec1650MsgQr {
public:
  TFrmEcrPrgTec1650DsplyUpRowQr() : TFrmEcrPrgTec1650MsgQr(QStringLiteral("Display Up Row Message")) {}
};

class TFrmEcrPrgTec1650ErrorMsgQr : public TFrmEcrPrgTec1650MsgQr {
public:
  TFrmEcrPrgTec1650ErrorMsgQr() : TFrmEcrPrgTec1650MsgQr(QStringLiteral("Error Message")) {}
};
