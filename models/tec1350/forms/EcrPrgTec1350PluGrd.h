#pragma once

#include <QDialog>

#include "tec/program/forms/EcrPrgTecPluGrd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TTable;

// The register's name of a new PLU: "PLU" and the code, padded with zeros
// to seven characters at least and cut to seven (5: PLU0005).
QString Tec1350PluDefaultName(qint64 code);
// The register's values of a new PLU of that code, its name included; the
// stamps as a new row has them.
void SetTec1350NewPlu(TTable& table, qint64 code);

// "User Defined Defaults": what "&Fill Blanks" gives the blank fields of
// every PLU when the user chooses his own.
class TEcrPrgTec1350FillPLU : public QDialog {
  Q_OBJECT

public:
  explicit TEcrPrgTec1350FillPLU(QWidget* parent = nullptr);
  QCheckBox* chkAddNum() const { return m_addNum; }
  QLineEdit* edtName() const { return m_name; }
  QLineEdit* edtDept() const { return m_dept; }
  QComboBox* cbSplitPrice() const { return m_splitPrice; }
  QLineEdit* edtPrice() const { return m_price; }
  QLineEdit* edtSplitPrice() const { return m_splitQty; }
  QCheckBox* chkPreset() const { return m_preset; }
  QPushButton* btnOK() const { return m_ok; }
  // What a blank field of the current row gets; invalid for a field the form does not fill.
  QVariant ValueFor(const QString& field, TTable& row) const;

private:
  QCheckBox* m_addNum = nullptr;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_dept = nullptr;
  QComboBox* m_splitPrice = nullptr;
  QLineEdit* m_price = nullptr;
  QLineEdit* m_splitQty = nullptr;
  QCheckBox* m_preset = nullptr;
  QPushButton* m_ok = nullptr;
};

// "PLU": the 1350's PLU grid, with the register's defaults for a new PLU
// (blank fields instead when "Use Register Default for New PLUs" is off),
// "&Verify", which stops on the first PLU with a zero code or a blank field,
// and "&Fill Blanks". Every post stamps the PLU as changed, so it goes out
// with the next price change list.
class TfrmEcrPrgTec1350PluGrd : public TfrmEcrPrgTecPluGrd {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350PluGrd(QWidget* parent = nullptr);
  QPushButton* btnVerify() const { return m_verify; }
  QPushButton* btnFillBlanks() const { return m_fill; }

  void tblToUseNewRecord(TTable& table) override;
  void btnVerifyClick();
  void btnFillBlanksClick();
  // The fill option dialog's answer (-1 none, 0 the register's, 1 the
  // user's) and the user's defaults; tests replace them.
  std::function<int()> AskFillOption;
  std::function<std::shared_ptr<TEcrPrgTec1350FillPLU>()> AskUserDefaults;

protected:
  TTecPluListingShape ListingShape() const override;

private:
  QPushButton* m_verify = nullptr;
  QPushButton* m_fill = nullptr;
};
