#pragma once

#include <QStringList>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class TEcrGridModel;
class TTable;

// "Dept Preset Price Change": a list of departments with the price and
// preset flag each is to get, built against the model's own department
// table. The list rows are stored as they are added, updated or deleted;
// OK also writes the listed prices and flags into the department table.
class TfrmEcrPrgTecDptPrstPrc : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecDptPrstPrc(QWidget* parent = nullptr);
  ~TfrmEcrPrgTecDptPrstPrc() override;

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;

  QComboBox* edtCode() const { return m_code; }
  QComboBox* edtName() const { return m_name; }
  QLineEdit* edtOldPrice() const { return m_oldPrice; }
  QCheckBox* chkOldPreset() const { return m_oldPreset; }
  QLineEdit* edtNewPrice() const { return m_newPrice; }
  QCheckBox* chkNewPreset() const { return m_newPreset; }
  QTableView* grdDeptPrice() const { return m_grid; }
  QLabel* lblRecordNum() const { return m_recordNum; }
  QPushButton* btnAdd() const { return m_add; }
  QPushButton* btnUpdate() const { return m_update; }
  QPushButton* btnDelete() const { return m_delete; }
  QPushButton* btnDeleteAll() const { return m_deleteAll; }
  // The navigator: First, Prior, Next, Last.
  QToolButton* navPLUPrice(int i) const { return m_nav.at(i); }

  // The department table's program class of a model: by its name, the
  // Fs1450's for any other.
  static QString DeptClassOf(const QString& modelName);
  // How many departments the list may hold on a model.
  static int ListLimitOf(const QString& modelName);
  static QString PriceText(const QString& amount);

  // Builds the code and name lists and shows the first listed department.
  void FormActivate() override;
  // Keeps code and name in step (the one that changed leads) and shows the chosen department.
  void onChange(QComboBox* changed);
  void grdDeptPriceCellClick(int row);
  void btnAddClick();
  void btnUpdateClick();
  void btnDeleteClick();
  void btnDeleteAllClick();
  // Writes the listed prices into the department table and closes.
  void btnOKClick(QAbstractButton* sender) override;

private:
  TTable* DeptTable();
  void ShowDept();
  void SelectCode(const QString& code);
  void ShowCount();
  // The typed new price, or false after the message when it is no price the register takes.
  bool NewPrice(double& price);
  // Puts Code, the typed price and the flag into the current list row and posts it.
  bool WriteRow(const QString& code);
  QString ModelName() const;

  QComboBox* m_code = nullptr;
  QComboBox* m_name = nullptr;
  QLineEdit* m_oldPrice = nullptr;
  QCheckBox* m_oldPreset = nullptr;
  QLineEdit* m_newPrice = nullptr;
  QCheckBox* m_newPreset = nullptr;
  QTableView* m_grid = nullptr;
  QLabel* m_recordNum = nullptr;
  QPushButton* m_add = nullptr;
  QPushButton* m_update = nullptr;
  QPushButton* m_delete = nullptr;
  QPushButton* m_deleteAll = nullptr;
  QList<QToolButton*> m_nav;
  std::unique_ptr<TEcrGridModel> m_model;
  QStringList m_codes;
  QStringList m_names;
  TTable* m_dept = nullptr;
  bool m_openedDept = false;
  bool m_syncing = false;
};
