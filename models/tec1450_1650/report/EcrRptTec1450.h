#pragma once

#include "models/tec1450_1650/report/EcrRptTecFamily.h"

// The reports of the Fs1450 that differ from the brand's.

// The cashier report: one row per cashier; the register sends records of
// 224 bytes, 192 in a cashier's seventh block, and no other sizes.
class tEcrRptTec1450Cashier : public EcrRptTecFamily::TCashierReader<tEcrRptTec> {
  TW_DECLARE_CLASS(tEcrRptTec1450Cashier)

public:
  explicit tEcrRptTec1450Cashier(TBare b) : TCashierReader(b) {}

  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1450Cashier"));
  }

protected:
  const EcrRptTecFamily::TCashierLayout& Layout() const override;
};

// The financial report: one row per poll from seven data blocks, 224-byte
// records and a 176-byte one in block 8; every block is taken.
class tEcrRptTec1450Financial : public EcrRptTecFamily::TFinancialReader<tEcrRptTec> {
  TW_DECLARE_CLASS(tEcrRptTec1450Financial)

public:
  explicit tEcrRptTec1450Financial(TBare b) : TFinancialReader(b) {}

  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTec1450Financ"));
  }

protected:
  const EcrRptTecFamily::TFinancialLayout& Layout() const override;
};

// Registers the Fs1450 report classes for streaming (the report record); once.
void RegisterEcrRptTec1450();
