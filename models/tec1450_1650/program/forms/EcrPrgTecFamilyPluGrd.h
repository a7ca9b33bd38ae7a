#pragma once

#include <QVariant>
#include <functional>

#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyFillPLU.h"
#include "tec/program/forms/EcrPrgTecPluGrd.h"

class QLabel;
class QPushButton;

// The PLU grid of a register of the family: the PLU grid base with the
// model's defaults for a new PLU, "&Verify", which stops on the first PLU
// with a blank field, and "&Fill Blanks", which gives the blank fields of
// every PLU the register's defaults or the user's ("User Defined Defaults").
// Every post of a fill stamps the PLU, so it goes out with the next change
// list.
class TfrmEcrPrgTecFamilyPluGrd : public TfrmEcrPrgTecPluGrd {
  Q_OBJECT

public:
  TfrmEcrPrgTecFamilyPluGrd(TTecPluModel model, QWidget* parent = nullptr);
  // A model whose PLU table names the code and the name otherwise.
  TfrmEcrPrgTecFamilyPluGrd(TTecPluModel model, const QString& codeField, const QString& nameField, QWidget* parent);

  TTecPluModel Model() const { return m_model; }
  QPushButton* btnVerify() const { return m_verify; }
  QPushButton* btnFill() const { return m_fill; }
  QLabel* lblVerify() const { return m_lblVerify; }
  QLabel* lblFill() const { return m_lblFill; }

  void tblToUseNewRecord(TTable& table) override;
  virtual void btnVerifyClick();
  void btnFillClick();

  // The fields Verify checks, in its order, and whether each is a flag
  // (blank when null) or a text (blank when empty).
  struct TVerifyField {
    const char* name;
    bool flag;
  };
  static const std::vector<TVerifyField>& VerifyFields(TTecPluModel model);

protected:
  // The model's values of a new PLU after the base defaults.
  virtual void NewPluDefaults(TTable& table);
  // What a blank field gets from the register's defaults; invalid for none.
  // Record is the row's place in the table, from 1.
  virtual QVariant RegisterDefault(const QString& field, TTable& row, int record) const;
  // What a blank stamp gets from "User Defined Defaults": by default nothing.
  virtual QVariant BlankStampDefault(const QString& field) const { return {}; }
  virtual QString FillCompletedText() const { return QStringLiteral("Fill blanks function completed"); }
  // What a blank field gets from "User Defined Defaults", asked of the user
  // in the model's form; empty when the user gives up. The answer keeps the
  // form for as long as it is used.
  using TFillValue = std::function<QVariant(const QString&, TTable&, int)>;
  virtual TFillValue AskUserDefaults();
  // With "TECExport" "Default" false a new PLU starts blank: every field
  // but the code and the three stamps is cleared.
  void ClearNewPluUnlessDefault(TTable& table);
  // Walks every row from the first: blank fields get ValueFor's value; a
  // row that got one is posted, any other given up. A post that fails is
  // told and leaves that row in edit; false then.
  bool FillRows(const std::function<QVariant(const QString&, TTable&, int)>& valueFor);
  // Ends a walk of the table: the grid shows the cursor's row.
  void ShowWalkEnd();

private:
  TTecPluModel m_model;
  QPushButton* m_verify = nullptr;
  QPushButton* m_fill = nullptr;
  QLabel* m_lblVerify = nullptr;
  QLabel* m_lblFill = nullptr;
};

// The grids by the names the PLU tables give them.
class TfrmEcrPrgTecFs1450PluGrd : public TfrmEcrPrgTecFamilyPluGrd {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1450PluGrd(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyPluGrd(TTecPluModel::Fs1450, parent) {}
};
class TfrmEcrPrgTecMa1450PluGrd : public TfrmEcrPrgTecFamilyPluGrd {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecMa1450PluGrd(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyPluGrd(TTecPluModel::Ma1450, parent) {}
};
class TfrmEcrPrgTecFs1650PluGrd : public TfrmEcrPrgTecFamilyPluGrd {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecFs1650PluGrd(QWidget* parent = nullptr)
      : TfrmEcrPrgTecFamilyPluGrd(TTecPluModel::Fs1650, parent) {}
};

// The model's new-PLU values (the 1450s', the Fs1650's and the Ma1650's)
// for the grids and the detail forms; Name is the Fs1650's "PLU Name".
void SetTecFamilyNewPlu(TTecPluModel model, TTable& table, const QString& fs1650Name = QString());
