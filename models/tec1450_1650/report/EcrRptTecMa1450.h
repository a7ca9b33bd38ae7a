#pragma once

#include "models/tec1450_1650/report/EcrRptTecFamily.h"

// The reports of the Ma1450 that differ from the brand's.

// The base of the Ma1450 cashier and financial reports; never stored.
class tEcrRptTecMa1450 : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecMa1450)

public:
  explicit tEcrRptTecMa1450(TBare) : tEcrRptTec(TBare{}) {}
};

// The cashier report: one row per cashier, its record taken from the block's
// length; the table of the Ma1650's but for the name "NSwoTx/Cus Amount".
class tEcrRptTecMa1450Cashier : public EcrRptTecFamily::TCashierReader<tEcrRptTecMa1450> {
  TW_DECLARE_CLASS(tEcrRptTecMa1450Cashier)

public:
  explicit tEcrRptTecMa1450Cashier(TBare b) : TCashierReader(b) {}

  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1450Cashier"));
  }

protected:
  const EcrRptTecFamily::TCashierLayout& Layout() const override;
};

// The financial report: one row per poll from seven data blocks, each
// record taken from its block's length.
class tEcrRptTecMa1450Financial : public EcrRptTecFamily::TFinancialReader<tEcrRptTecMa1450> {
  TW_DECLARE_CLASS(tEcrRptTecMa1450Financial)

public:
  explicit tEcrRptTecMa1450Financial(TBare b) : TFinancialReader(b) {}

  QString GetTableName() const override { return QStringLiteral("tEcrRptTecMa1450Financ"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1450Financ"));
  }

protected:
  const EcrRptTecFamily::TFinancialLayout& Layout() const override { return EcrRptTecFamily::MaFinancialLayout(); }
};

// Registers the Ma1450 report classes for streaming (the report record); once.
void RegisterEcrRptTecMa1450();
