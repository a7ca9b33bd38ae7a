#pragma once

#include <memory>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimeEdit;
class TEcrGridModel;
class tEcr;
class tEcrPrg;

// TfrmEcrPrgTecPLUSale ("PLU Sale List"): one sale list: its validity, and
// its items picked from the model's PLU table, each with its sale price.
// OK and Next store the items and the two bounds into the list row first.
class TfrmEcrPrgTecPLUSale : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecPLUSale(QWidget* parent = nullptr);
  ~TfrmEcrPrgTecPLUSale() override;

  QDateEdit* dtpBegin() const { return m_begin; }
  QTimeEdit* dtpBeginTime() const { return m_beginTime; }
  QDateEdit* dtpEnd() const { return m_end; }
  QTimeEdit* dtpEndTime() const { return m_endTime; }
  QTableWidget* grdItems() const { return m_items; }
  QTableView* grdPLU() const { return m_plu; }
  QLineEdit* edtRegPrice() const { return m_regPrice; }
  QLineEdit* edtSalePrice() const { return m_salePrice; }
  QComboBox* rgpSearchBy() const { return m_searchBy; }
  QLineEdit* edtSearchValue() const { return m_searchValue; }
  // The model's PLU table, or null when the model has no PLU program.
  TTable* tblPLUActual() const { return m_pluTable; }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;
  void btnAddClick();
  void btnRemoveClick();
  void btnPriceChangeClick();
  virtual void btnSearchClick();
  void btnSearchNextClick();
  // Makes PLU row Row (from 0) the current one.
  void SelectPlu(int row);

protected:
  // What a model's PLU table and its sale lists differ in.
  virtual tEcrPrg* FindPluProgram(const tEcr& model) const;
  virtual QString RegPriceField() const { return QStringLiteral("Preset Price"); }
  virtual QString CodeField() const { return QStringLiteral("PLU Code"); }
  virtual QString NameField() const { return QStringLiteral("PLU Name"); }
  // The index of the PLU table that "Search By" leaves out, from 0; -1 for none.
  virtual int DroppedSearchIndex(const tEcr* model) const;
  virtual bool ShowsPluColumn(const QString& fieldName) const;
  // A price the user typed, shown again after it could not be placed.
  virtual QString GeneralNumberText(double value) const { return QString::number(value, 'g', 15); }
  // A price as the list's lines keep it.
  virtual QString CurrencyText(double amount) const;
  // Told when a search is started with nothing to search for.
  virtual void SearchValueBlank();

private:
  void ShowRegPrice();
  // The sale price typed, rounded to four decimals and shown in currency
  // format; false (and the message) when it is no number.
  bool ReadSalePrice(double& price);
  void StoreList();

  QDateEdit* m_begin = nullptr;
  QTimeEdit* m_beginTime = nullptr;
  QDateEdit* m_end = nullptr;
  QTimeEdit* m_endTime = nullptr;
  QTableWidget* m_items = nullptr;
  QTableView* m_plu = nullptr;
  QLineEdit* m_regPrice = nullptr;
  QLineEdit* m_salePrice = nullptr;
  QComboBox* m_searchBy = nullptr;
  QLineEdit* m_searchValue = nullptr;
  TTable* m_pluTable = nullptr;
  std::unique_ptr<TEcrGridModel> m_pluModel;
  // The stored items could not be read: they stay until the user adds one.
  bool m_itemsKept = false;
};
