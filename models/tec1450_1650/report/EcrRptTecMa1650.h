#pragma once

#include "models/tec1450_1650/report/EcrRptTecFamily.h"
#include "tec/report/EcrRptTecPLU.h"

// The reports of the Ma1650 that differ from the brand's.

// The base of the Ma1650 cashier and financial reports; never stored.
class tEcrRptTecMa1650 : public tEcrRptTec {
  TW_DECLARE_CLASS(tEcrRptTecMa1650)

public:
  explicit tEcrRptTecMa1650(TBare) : tEcrRptTec(TBare{}) {}
};

// The cashier report: one row per cashier, its record taken from the block's
// length.
class tEcrRptTecMa1650Cashier : public EcrRptTecFamily::TCashierReader<tEcrRptTecMa1650> {
  TW_DECLARE_CLASS(tEcrRptTecMa1650Cashier)

public:
  explicit tEcrRptTecMa1650Cashier(TBare b) : TCashierReader(b) {}

  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1650Cashier"));
  }

protected:
  const EcrRptTecFamily::TCashierLayout& Layout() const override;
};

// The financial report: one row per poll from seven data blocks, each
// record taken from its block's length.
class tEcrRptTecMa1650Financial : public EcrRptTecFamily::TFinancialReader<tEcrRptTecMa1650> {
  TW_DECLARE_CLASS(tEcrRptTecMa1650Financial)

public:
  explicit tEcrRptTecMa1650Financial(TBare b) : TFinancialReader(b) {}

  QString GetTableName() const override { return QStringLiteral("tEcrRptTecMa1650Financ"); }
  const TEcrOptionsDialogClass* GetOptFrmClass() const override;
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecMa1650Financ"));
  }
  // Prints with the register's own names of its totals (the model's
  // financial report item program); a poll gone from AllPolls says "No Data
  // Available" too.
  void Present(bool print, int32_t pollId) override;

protected:
  const EcrRptTecFamily::TFinancialLayout& Layout() const override { return EcrRptTecFamily::MaFinancialLayout(); }
};

// The PLU report. A random-weight PLU (code beginning 0002) reports its
// weight, not a piece count: its quantity is its sales amount over its
// programmed price.
// It prints as the brand's PLU report does, with the names of the model's
// PLU table.
class tEcrRptTecMA1650PLU : public tEcrRptTecPLU {
  TW_DECLARE_CLASS(tEcrRptTecMA1650PLU)

public:
  explicit tEcrRptTecMA1650PLU(TBare) : tEcrRptTecPLU(TBare{}) {}

  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;

  // Amount / price in hundredths, rounded on the whole cents, halves to
  // even: 7.47 / 2.49 is 3.00, 0.25 / 2.00 is 0.12.
  static int64_t RandomWeightHundredths(int64_t amountCents, int64_t priceCents);

protected:
  // The model's Ma1650 PLU table, or nullptr when the model has none.
  TTable* PluTable();
  // The random-weight rule on the row's "Code", "GS Amt" and "GS Item".
  void ApplyRandomWeight(TTable& table, const TEcrBlock& block, int pos);

private:
  TTable* m_pluTable = nullptr;
  bool m_looked = false;
};

// The PLU report with each PLU's department as the Ma1650 PLU table gives it.
class tEcrRptTecMA1650PLUByDept : public tEcrRptTecMA1650PLU {
  TW_DECLARE_CLASS(tEcrRptTecMA1650PLUByDept)

public:
  explicit tEcrRptTecMA1650PLUByDept(TBare) : tEcrRptTecMA1650PLU(TBare{}) {}

  void ProcessRecord(TTable& table, const TEcrBlock& block, int& pos, int16_t index) override;
  QString GetRptName() const override { return QStringLiteral("PLU By Dept."); }
  const TEcrPrintoutClass* GetQrClass() const override {
    return TecRptPrintout(QStringLiteral("TQrEcrRptTecPLUByDept"));
  }
  TTableDef GetTableDef() const override;
  // Prints with the names of the Ma1650 PLU table, whatever the model's name.
  void Present(bool print, int32_t pollId) override;
};

// Registers the Ma1650 report classes for streaming (the report record); once.
void RegisterEcrRptTecMa1650();
