#pragma once

#include <QDialog>
#include <QTableView>
#include <cstdint>
#include <memory>

class QCheckBox;
class QPushButton;
class TPollsGridModel;

// The browser's grid: a click with the keys held, a double click, the title
// clicked. Rows are marked by the browser, not by the view.
class TPollGrid : public QTableView {
  Q_OBJECT

public:
  explicit TPollGrid(QWidget* parent = nullptr);
  // Set by Shift going down, cleared by a key going up without it.
  bool ShiftFlag() const { return m_shift; }

signals:
  void CellClicked(int row, Qt::KeyboardModifiers modifiers);
  void RowDoubleClicked(int row);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  bool m_shift = false;
};

// "All Polls": every stored poll, one row of AllPolls.DB each; print,
// preview, export, consolidate and delete. A click makes a poll the current
// poll of the shared AllPolls cursor, which every operation acts on.
class TfrmAllPolls : public QDialog {
  Q_OBJECT

public:
  explicit TfrmAllPolls(QWidget* parent = nullptr);
  ~TfrmAllPolls() override;

  TPollGrid* DBGrid1() const { return m_grid; }
  TPollsGridModel* Model() const { return m_model.get(); }
  QCheckBox* cbxZeroSkip() const { return m_zeroSkip; }
  QPushButton* btnPrint() const { return m_print; }
  QPushButton* BtnPreview() const { return m_preview; }
  QPushButton* btnExport() const { return m_export; }
  QPushButton* btnCons() const { return m_cons; }
  QPushButton* btnFirst() const { return m_first; }
  QPushButton* btnPrior() const { return m_prior; }
  QPushButton* btnNext() const { return m_next; }
  QPushButton* btnLast() const { return m_last; }
  QPushButton* btnDelete() const { return m_delete; }

  // The "Poll Id" of the shared cursor's row, 0 when none.
  int32_t CurrentPollId() const;

  void DoAReport(bool print);
  void btnPrintClick();
  void BtnPreviewClick();
  void cbxZeroSkipClick();
  void DBGrid1CellClick(int row, Qt::KeyboardModifiers modifiers);
  void DBGrid1TitleClick(int column);
  void DeleteClick();
  void btnExportClick();
  void btnConsClick();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void MoveShared(int32_t pollId);
  void GoToRow(int row);

  std::unique_ptr<TPollsGridModel> m_model;
  TPollGrid* m_grid;
  QCheckBox* m_zeroSkip;
  QPushButton* m_print;
  QPushButton* m_preview;
  QPushButton* m_export;
  QPushButton* m_cons;
  QPushButton *m_first, *m_prior, *m_next, *m_last, *m_delete;
  bool m_previewing = false;
  // The poll a Shift range runs from.
  int32_t m_anchor = 0;
};

// Data > Polled Data: the browser, modal, freed when closed.
void ShowPolledDataWindow(QWidget* parent = nullptr);
