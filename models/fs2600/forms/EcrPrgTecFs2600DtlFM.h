#pragma once

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntCtrlFm.h"

// The forms of the Fs2600 tables that are their bound controls and nothing
// more: the detail forms open beside their grid on the grid's current row.

// "Cashier Name": the secret code is typed and shown masked.
class TfrmEcrPrgTecFs2600Cashier : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600Cashier(QWidget* parent = nullptr);
};

// "Customer".
class TfrmEcrPrgTecFs2600Cstmr : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600Cstmr(QWidget* parent = nullptr);
};

// "Department Table": the code, name, links, limits, status, taxes and
// remote printers of one department.
class TfrmEcrPrgTecFs2600Dept : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600Dept(QWidget* parent = nullptr);
};

// "Display Name".
class TFrmEcrPrgTecFs2600DsplyUpRowFm : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TFrmEcrPrgTecFs2600DsplyUpRowFm(QWidget* parent = nullptr);
};

// "Employee": the employee's code, name, cashier and ten job codes.
class TfrmEcrPrgTecFs2600Emply : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600Emply(QWidget* parent = nullptr);
};

// "Menu": the twenty PLU codes of one menu.
class TfrmEcrPrgTecFs2600Menu : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600Menu(QWidget* parent = nullptr);
};

// "Set Menu": the table number, the sub PLUs and seven PLU codes.
class TfrmEcrPrgTecFs2600SetMenu : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600SetMenu(QWidget* parent = nullptr);
};

// "RKP Message": two lines, the red print and the four remote printers.
class TfrmEcrPrgTecFs2600RKP : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600RKP(QWidget* parent = nullptr);
};

// "Amount Limit for Customer Table ": the media limits, the common
// department limits and the charge posting limit of the one row.
class TfrmEcrPrgTecFs2600LimitFunc : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600LimitFunc(QWidget* parent = nullptr);
};

void RegisterFs2600DetailForms();
