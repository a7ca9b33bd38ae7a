#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TfrmAutoSchedule;
class TQVListBox;

// TAutoBrowser ("Auto scheduled sets browser"): pages through the automatic
// sets, tells each one's rule in words, and makes, edits and deletes them.
// An edited set is appended anew, so it moves to the end.
class TAutoBrowser : public QDialog {
  Q_OBJECT

public:
  TAutoBrowser(QStringList& setLines, TfrmAutoSchedule& setForm, QWidget* parent = nullptr);

  // The schedule ids, given before every opening.
  void SetSchedules(const QStringList& schedules);
  // m and n afresh from the set lines, and set n shown (the first).
  void FormActivate();
  void ShowSet(int n);
  int SetCount() const { return m_count; }
  int CurrentSet() const { return m_current; }

  void btnPrevClick();
  void btnNextClick();
  void btnNewClick();
  void btnEditClick();
  void btnDeleteClick();

  QLineEdit* edtCurrentSet() const { return m_edtCurrentSet; }
  TQVListBox* lstSchedulesInSet() const { return m_inSet; }
  QPlainTextEdit* mmoDescription() const { return m_description; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  QStringList& m_setLines;
  TfrmAutoSchedule& m_setForm;
  QStringList m_schedules;
  int m_count = 0;
  int m_current = 0;
  QLineEdit* m_edtCurrentSet;
  TQVListBox* m_inSet;
  TQVListBox* m_all;
  QPlainTextEdit* m_description;
  QPushButton* m_prev;
  QPushButton* m_next;
  QPushButton* m_delete;
};
