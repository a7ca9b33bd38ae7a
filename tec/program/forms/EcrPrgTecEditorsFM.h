#pragma once

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"

class QCheckBox;
class QLineEdit;

// The single-form editors of the common TEC tables that are their controls
// and, for some, a check at OK: each edits the table's one row. The window
// title is the program's name; the design caption stands until it is bound.

// "Drawer Warning": the time.
class TfrmEcrPrgTecDrwrWrn : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecDrwrWrn(QWidget* parent = nullptr);
};

// "Non-Taxable Amount Limit": $0.00 to $99.99.
class TfrmEcrPrgTecNonTax : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecNonTax(QWidget* parent = nullptr);
  QLineEdit* edtAmount() const;
  void btnOKClick(QAbstractButton* sender) override;
};

// "Amount Limit Setting For Function Keys": ten media limits and the common
// department limits, each $0.00 to $999,999.99.
class TfrmEcrPrgTecLimitFunc : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecLimitFunc(QWidget* parent = nullptr);
  // The field, the user's name for it in the messages and its edit, in the order they are checked.
  struct TLimit {
    const char* field;
    const char* label;
    const char* control;
  };
  static const TLimit kLimits[12];
  void btnOKClick(QAbstractButton* sender) override;
};

// "Slip Print Line Number Table": the feed lines and the most lines printed.
class TfrmEcrPrgTecSlipPrint : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSlipPrint(QWidget* parent = nullptr);
};

// "Tare-Unit Weight ": nine weights and the general unit weight code.
class TfrmEcrPrgTecTareWght : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecTareWght(QWidget* parent = nullptr);
};

// --- the detail forms, opened from the grid editor on its current row ---

// "Cashier Table": the code is 0 to 99.
class TfrmEcrPrgTecCashier : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecCashier(QWidget* parent = nullptr);
  QLineEdit* edtCashierCode() const;
  QCheckBox* chkStatusCode() const;
  QLineEdit* edtCashierName() const;
  void btnOKClick(QAbstractButton* sender) override;
};

// "Customer File": a code of up to twelve digits, an amount within $99,999,999.99 either way.
class TfrmEcrPrgTecCstmrFile : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecCstmrFile(QWidget* parent = nullptr);
  QLineEdit* edtCode() const;
  QLineEdit* edtAmount() const;
  QLineEdit* edtName() const;
  void btnOKClick(QAbstractButton* sender) override;
};

// "Foreign Currency Rounding Table 1" and "... 2": the digit limits and rounding values of one number.
class TfrmEcrPrgTecFrCurRd : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  TfrmEcrPrgTecFrCurRd(int which, QWidget* parent);
};

class TfrmEcrPrgTecFrCurRd1 : public TfrmEcrPrgTecFrCurRd {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFrCurRd1(QWidget* parent = nullptr) : TfrmEcrPrgTecFrCurRd(1, parent) {}
};

class TfrmEcrPrgTecFrCurRd2 : public TfrmEcrPrgTecFrCurRd {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFrCurRd2(QWidget* parent = nullptr) : TfrmEcrPrgTecFrCurRd(2, parent) {}
};

// The media pickup warning of one number.
class TFrmEcrPrgTecMediaWarngFm : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TFrmEcrPrgTecMediaWarngFm(QWidget* parent = nullptr);
};

// "Negative Amount Key Limit Amount".
class TfrmEcrPrgTecNegAmtLimit : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecNegAmtLimit(QWidget* parent = nullptr);
};

// "Salesperson".
class TfrmEcrPrgTecSalesperson : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSalesperson(QWidget* parent = nullptr);
};

// "Set Menu": the eight PLU codes of one menu.
class TfrmEcrPrgTecSetMenu : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSetMenu(QWidget* parent = nullptr);
};

// Makes these editors and detail forms known under the names their tables give.
void RegisterTecEditorForms();
