#pragma once

#include <QDialog>
#include <QStringList>
#include <QTableWidget>

class QPushButton;
class tEcr;

// The grid of TfmEcrPrgOpts: a table whose open cell editor can be closed
// with or without keeping what was typed.
class TPrgIdGrid : public QTableWidget {
  Q_OBJECT

public:
  using QTableWidget::QTableWidget;
  // Ends cell editing; Save keeps the text typed in the open editor.
  void StopEditing(bool save);
};

// TfmEcrPrgOpts ("Edit Ecr - Program ID's"): the program tables of a model
// with their program ids and last transfer times. An id edited in the grid
// goes straight into its program; the reset button gives every program the
// default id; closing keeps the ids as the grid shows them.
class TfmEcrPrgOpts : public QDialog {
  Q_OBJECT

public:
  enum TColumn { colName, colPrgId, colLastSent, colLastSaved };

  TfmEcrPrgOpts(tEcr& model, const QString& defaultId, QWidget* parent = nullptr);

  // "dddd, mmmm d, yyyy, hh:mm AM/PM" of a stored date-time, "Never" for 0.
  static QString TransferText(double dateTime);

  TPrgIdGrid* OvcTable1() const { return m_table; }
  QPushButton* btnSetPrgId() const { return m_setPrgId; }
  QPushButton* btnExit() const { return m_exit; }
  // The edit buffer of program row Row (from 1).
  QString EditBuffer(int row) const;

  void FormActivate();
  void btnSetPrgIdClick();
  void FormClose();
  void btnExitClick() { close(); }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

private:
  void OvcTable1GetCellData();
  void CellChanged(QTableWidgetItem* item);

  tEcr& m_model;
  QString m_defaultId;
  QStringList m_buffers;  // one per program row, index 0 for row 1
  TPrgIdGrid* m_table;
  QPushButton* m_setPrgId;
  QPushButton* m_exit;
  bool m_filling = false;
  bool m_closed = false;
};
