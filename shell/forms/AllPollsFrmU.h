#pragma once

#include <QDialog>
#include <QTableView>
#include <cstdint>
#include <memory>

class QCheckBox;
class QPushButton;
class TPollsGridModel;
class TPollsWindow;

// The browser's grid. It holds as many rows of the polls as it has room for,
// and its scroll bar stands for every poll: the view keeps nothing for the
// polls out of sight, so years of polls take no more of it than a day's.
// Rows are counted over every poll (from 0); they are marked by the browser,
// not by the view. It tells a click with the keys held and a double click.
class TPollGrid : public QTableView {
  Q_OBJECT

public:
  explicit TPollGrid(QWidget* parent = nullptr);
  ~TPollGrid() override;
  // The polls shown; nullptr for none.
  void SetSource(TPollsGridModel* source);
  // The current row, -1 when there is none.
  int CurrentRow() const { return m_current; }
  // Makes the row current and brings it into sight.
  void SetCurrentRow(int row);
  // The first row in sight.
  int TopRow() const;
  // Where the row's cell is drawn on the viewport; empty when out of sight.
  QRect RowRect(int row, int column = 0) const;
  // Set by Shift going down, cleared by a key going up without it.
  bool ShiftFlag() const { return m_shift; }

  void scrollTo(const QModelIndex& index, ScrollHint hint = QAbstractItemView::EnsureVisible) override;

signals:
  void CellClicked(int row, Qt::KeyboardModifiers modifiers);
  void RowDoubleClicked(int row);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
  // The rows that fit wholly in the viewport, at least one.
  int PageRows() const;
  int SourceRows() const;
  // Moves the rows in sight to begin at Top, kept within the polls.
  void ScrollToRow(int top);
  void BringIntoSight(int row);
  // Shows the current row as the view's current cell when it is in sight.
  void ShowCurrent();
  void FitWindow();

  std::unique_ptr<TPollsWindow> m_window;
  int m_current = -1;
  int m_currentColumn = 0;
  bool m_shift = false;
  // The grid sets the bar or the view's cell itself: not a move of the user's.
  bool m_own = false;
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
