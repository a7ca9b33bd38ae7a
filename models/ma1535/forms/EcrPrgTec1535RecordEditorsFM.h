#pragma once

#include <QHash>
#include <QList>

#include "framework/forms/EcrPrgMntCtrlDtlFm.h"
#include "framework/forms/EcrPrgMntGrdFm.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLayout;
class QLineEdit;

// The one-record editors of the Ma1535's cashiers, departments and PLUs,
// beside their grids. Each value is checked as it is left after typing; OK
// runs every check, tells each refused value in turn (the focus ends in the
// last of them) and keeps the form open, the lists' choices already in the
// row.
class TFrmEcrPrgTec1535Record : public TFrmEcrPrgMntCtrlDtl {
  Q_OBJECT

public:
  explicit TFrmEcrPrgTec1535Record(QWidget* parent = nullptr);

  // The entry, check box or list of a field ("Comm Rate", "Tax1", "Halo").
  QLineEdit* Edit(const QString& fieldName) const { return m_edits.value(fieldName); }
  QCheckBox* Check(const QString& fieldName) const { return m_checks.value(fieldName); }
  QComboBox* List(const QString& fieldName) const { return m_lists.value(fieldName); }

  void btnOKClick(QAbstractButton* sender) override;

protected:
  QLineEdit* AddEdit(QFormLayout* form, const char* caption, const char* field, int length);
  QCheckBox* AddCheck(QLayout* layout, QWidget* box, const char* caption, const char* field);
  // A list whose item number is the field's value.
  QComboBox* AddList(QFormLayout* form, const char* name, const char* caption, const QStringList& items,
                     const char* field);
  void AddRange(const char* field, double low, double high, const char* message);
  void ControlsLoaded() override;

private:
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_checks;
  QHash<QString, QComboBox*> m_lists;
};

// "Cashier Table": one cashier.
class TfrmEcrPrgTec1535Cashier : public TFrmEcrPrgTec1535Record {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTec1535Cashier(QWidget* parent = nullptr);
};

// One department; the name has the focus as the form opens.
class TfrmEcrPrgTec1535Department : public TFrmEcrPrgTec1535Record {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTec1535Department(QWidget* parent = nullptr);
  void FormActivate() override;
};

// One PLU, beside the Ma1535 PLU grid.
class TfrmEcrPrgTec1535PLU : public TFrmEcrPrgTec1535Record {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTec1535PLU(QWidget* parent = nullptr);
};

// The grid of a table with a fixed set of rows (department groups, PLU
// stock, groups and links, the messages): names and values are edited, but
// no row is added or removed, and a row's number stays.
class TfrmEcrPrgTecMa1535DeptNameGrd : public TFrmEcrPrgMntGrd {
  Q_OBJECT
public:
  explicit TfrmEcrPrgTecMa1535DeptNameGrd(QWidget* parent = nullptr);
  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void FormActivate() override;
  void CopyClick() override {}

private:
  THookConnection m_newRow;
};
