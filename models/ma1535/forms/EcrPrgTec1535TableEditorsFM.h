#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "tec/program/forms/EcrPrgTecTableRowsFM.h"

class QLineEdit;

// The editors of the Ma1535's short numbered tables: each shows every row
// at once and writes them all at OK (TFrmEcrPrgTecTableRows). Entries are
// found by their names ("edtT1", "edtPrice2") or by row and field.

// "Tare Table Setting": the weights of tares 1 to 9, 0 to 999 each.
class TFrmEcrPrgTec1535TareTable : public TFrmEcrPrgTecTableRows {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535TareTable(QWidget* parent = nullptr);
};

// "Age Limit": the four ages, 0 to 99 each.
class TFrmEcrPrg1535AgeLimitFM : public TFrmEcrPrgTecTableRows {
  Q_OBJECT
public:
  explicit TFrmEcrPrg1535AgeLimitFM(QWidget* parent = nullptr);
};

// "+ (Amount Charge) and - (Amount Discount) Preset": the price, high
// amount limit and taxes of the charge (row 1) and the discount (row 2).
class TFrmEcrPrgTec1535ChgDiscPreset : public TFrmEcrPrgTecTableRows {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535ChgDiscPreset(QWidget* parent = nullptr);
};

// "Coupon, Bottle Rtn Taxable Status": the taxes of store coupons, vendor
// coupons and bottle returns.
class TFrmEcrPrgTec1535CouponStatus : public TFrmEcrPrgTecTableRows {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535CouponStatus(QWidget* parent = nullptr);
};

// "Media Tender Key (EFT)": the EFT use of media keys 3 to 9.
class TFrmEcrPrgTec1535MediaKey2 : public TFrmEcrPrgTecTableRows {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535MediaKey2(QWidget* parent = nullptr);
};

// "Foreign Currency Exchange Rate": the caption, rate and decimals of
// currencies 1 to 4. A rate keeps as many decimals as it is typed with
// ("RateDecPt": 1.2345 gives 4, 15 gives 0).
class TFrmEcrPrgTec1535FCXChange : public TFrmEcrPrgTecTableRows {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535FCXChange(QWidget* parent = nullptr);
  // The decimals of a rate as typed: the characters after its first ".".
  static int RateDecimals(const QString& typed);
};

// "Electronic Fund Transfer": the four timers and the account number's
// printing, on the table's current row; timer 1 is 5 to 60, the others 1 to
// 255.
class TFrmEcrPrgTec1535EFT : public TFrmEcrPrgMntCtrl {
  Q_OBJECT
public:
  explicit TFrmEcrPrgTec1535EFT(QWidget* parent = nullptr);
  void btnOKClick(QAbstractButton* sender) override;
};
