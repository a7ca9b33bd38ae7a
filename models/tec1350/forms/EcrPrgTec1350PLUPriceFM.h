#pragma once

#include <QStringList>
#include <memory>
#include <optional>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TEcrGridModel;

// "PLU Price Change": a list of PLU codes with a new price each. The user
// picks a PLU by code or by name, sees its present price and adds or
// updates its entry; OK writes every listed price into the PLU table, where
// the post stamps the PLU as changed, so the next price change list sent
// carries it (the list itself is rebuilt before every send).
class TfrmEcrPrgTec1350PLUPrice : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1350PLUPrice(QWidget* parent = nullptr);
  ~TfrmEcrPrgTec1350PLUPrice() override;

  QComboBox* edtCode() const { return m_code; }
  QComboBox* edtName() const { return m_name; }
  QLineEdit* edtNewPrice() const { return m_newPrice; }
  QLineEdit* edtOldPrice() const { return m_oldPrice; }
  QPushButton* btnAdd() const { return m_add; }
  QPushButton* btnUpdate() const { return m_update; }
  QPushButton* btnDelete() const { return m_delete; }
  QPushButton* btnDeleteAll() const { return m_deleteAll; }
  QTableView* grdPLUPrice() const { return m_grid; }
  QLabel* lblRecordNum() const { return m_count; }
  // The navigator over the change list: First, Prior, Next, Last.
  QToolButton* navPLUPrice(int i) const { return m_nav.at(i); }
  // "$12.5"; "$0.00" for none.
  static QString PriceText(std::optional<double> price);

  void FormActivate() override;
  void onChange(bool fromName);
  void grdPLUPriceCellClick(int row);
  void btnAddClick();
  void btnUpdateClick();
  void btnDeleteClick();
  void btnDeleteAllClick();
  void btnOKClick(QAbstractButton* sender) override;

private:
  std::optional<double> PluPrice(qint64 code);
  std::optional<double> ListedPrice(qint64 code);
  qint64 SelectedCode() const;
  void SelectCode(qint64 code);
  // The New Price typed; nothing, told, when it is no amount.
  std::optional<double> TypedPrice();
  void ShowCount();
  void Refresh();
  void Navigate(int step);

  TTable* m_plus = nullptr;
  bool m_opened = false;
  QStringList m_codes, m_names;
  QComboBox* m_code = nullptr;
  QComboBox* m_name = nullptr;
  QLineEdit* m_newPrice = nullptr;
  QLineEdit* m_oldPrice = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_update = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_deleteAll = nullptr;
  QTableView* m_grid = nullptr;
  QLabel* m_count = nullptr;
  QList<QToolButton*> m_nav;
  std::unique_ptr<TEcrGridModel> m_model;
  bool m_choosing = false;
};
