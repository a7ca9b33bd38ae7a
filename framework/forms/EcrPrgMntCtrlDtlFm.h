#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"
#include "platform/db/Table.h"

class QToolButton;

// TFrmEcrPrgMntCtrlDtl: the record-by-record editor. Next and Prev (tool
// buttons at the right of its top panel, where the caption bar held them)
// accept the row through the form's OK checks and move on; Export and Import
// are hidden. Closing it only hides it. Open beside its grid, it follows the
// grid's row: when the table's cursor reaches another row the controls show
// that row, and a value typed here and not yet posted is given up with the
// row it was typed on, so it never lands on another row.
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

protected:
  // Step +1 or -1.
  void MoveBy(int step);

private:
  // The row the controls show: the cursor's row, and whether it is a row being started.
  struct TShownRow {
    TBookmark row;
    bool starting = false;
    friend bool operator==(const TShownRow&, const TShownRow&) = default;
  };
  static TShownRow ShownRowOf(TTable& table);
  void FollowRow(TTable& table);

  TShownRow m_shownRow;
  THookConnection m_rowChanged;
  QToolButton* m_next = nullptr;
  QToolButton* m_prev = nullptr;
};
