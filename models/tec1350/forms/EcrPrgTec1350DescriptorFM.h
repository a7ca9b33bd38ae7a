#pragma once

#include "tec/program/forms/EcrPrgTecFinRptItemFM.h"
#include "tec/program/forms/EcrPrgTecGrpNameFM.h"
#include "tec/program/forms/EcrPrgTecPrtLineItemFM.h"

// The texts a 1350 prints, each edit taking only what the register's code
// can carry.

// "Financial Report Name": the 77 names of the financial report's lines.
class TfrmEcrPrgTec1350Financial : public TfrmEcrPrgTecFinRptItem {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350Financial(QWidget* parent = nullptr);
  static const QStringList& Names();

protected:
  QStringList LineNames() const override { return Names(); }
};

// "Print Line Item Name": 32 names and symbols in 25 rows of 8 characters;
// row 6 is not the user's.
class TfrmEcrPrgTec1350PrtLine : public TfrmEcrPrgTecPrtLineItem {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350PrtLine(QWidget* parent = nullptr);
  static const TRecordMap& RecordMap();
};

// "Store/Commercial Message": the store message in lines 1 to 4 and the
// commercial message in lines 5 to 7, 24 characters each.
class TfrmEcrPrgTec1350StrComMsg : public TfrmEcrPrgTecStrComMsg {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350StrComMsg(QWidget* parent = nullptr);
};
