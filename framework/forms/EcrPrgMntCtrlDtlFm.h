#pragma once

#include <QVariantList>
#include <optional>

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "platform/db/Table.h"

class QToolButton;

// TFrmEcrPrgMntCtrlDtl: the record-by-record editor. Next and Prev (tool
// buttons at the right of its top panel, where the caption bar held them)
// accept the row through the form's OK checks and move on; Export and Import
// are hidden. Closing it only hides it. Open beside its grid, it follows the
// grid's row: when the table's cursor reaches another row the controls show
// that row. Before a move of the user's in the grid leaves the row, a value
// typed here and not yet written is asked about as closing asks, so it is
// neither lost without a word nor ever landed on another row; a move made by
// code gives it up and takes nothing from the controls.
class TFrmEcrPrgMntCtrlDtl : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TFrmEcrPrgMntCtrlDtl(QWidget* parent = nullptr);

  QToolButton* btnNext() const { return m_next; }
  QToolButton* btnPrev() const { return m_prev; }

  void CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) override;
  void FormActivate() override;
  // Runs the OK checks without closing; only when they accept the row it is
  // posted and the next (previous) row is put into edit.
  virtual void NextButtonClick();
  virtual void PrevButtonClick();

  void FirstClick();
  void LastClick();
  void SaveRowClick();
  void CancelRowClick();
  void DeleteRowClick();

  // Closing (the window's close, Escape, which come here) asks first about a
  // change not yet posted; Cancel has given it up already.
  void reject() override;

  // Yes writes the controls into the row through the OK checks (a refused
  // check keeps the grid), and the grid's post stores them; No shows the row
  // again; Cancel keeps the grid and what is typed.
  bool MayLeaveRow() override;
  // Whether the user has changed a control since the controls last showed the row.
  bool HoldsTypedChange() const;

protected:
  // Step +1 or -1; 0 stays on the row.
  void MoveBy(int step);
  void ControlsLoaded() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The row the controls show: the cursor's row, and whether it is a row being started.
  struct TShownRow {
    TBookmark row;
    bool starting = false;
    friend bool operator==(const TShownRow&, const TShownRow&) = default;
  };
  static TShownRow ShownRowOf(TTable& table);
  void FollowRow(TTable& table);
  // Watches the user's input to Root and every control below it.
  void WatchInput(QWidget* root);
  // The values of every control that holds one, in a fixed order.
  QVariantList ControlValues() const;

  TShownRow m_shownRow;
  THookConnection m_rowChanged;
  // The controls' values as the row was shown, taken as the user first
  // touches a control: until then nothing can have been typed.
  std::optional<QVariantList> m_shownValues;
  QToolButton* m_next = nullptr;
  QToolButton* m_prev = nullptr;
};
