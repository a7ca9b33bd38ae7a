#pragma once

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QToolButton;

// TFrmEcrPrgMntCtrlDtl: the record-by-record editor. Next and Prev (tool
// buttons at the right of its top panel, where the caption bar held them)
// accept the row through the form's OK checks and move on; Export and Import
// are hidden. Closing it only hides it.
class TFrmEcrPrgMntCtrlDtl : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TFrmEcrPrgMntCtrlDtl(QWidget* parent = nullptr);

  QToolButton* btnNext() const { return m_next; }
  QToolButton* btnPrev() const { return m_prev; }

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
  QToolButton* m_next = nullptr;
  QToolButton* m_prev = nullptr;
};
