#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "comm/ActnUnit.h"

class QListWidget;
class QListWidgetItem;

// "Select Action": one list of the action kinds, starting on the first; a
// click, a double click or Enter on a kind lets the user choose its target
// and options, and closes with OK when they were accepted, with Cancel
// otherwise.
class TfmActnSelect : public QDialog {
  Q_OBJECT

public:
  TfmActnSelect(tEcr* model, const std::vector<const TClass*>& classes, std::unique_ptr<tActn>& result,
                QWidget* parent = nullptr);
  ~TfmActnSelect() override;

  QListWidget* lbActn() const { return m_lbActn; }
  // What a click on entry Row does.
  void lbActnClick(int row);

private:
  TActnChoice m_choice;
  std::unique_ptr<tActn>& m_result;
  QListWidget* m_lbActn;
};

// Makes tActn::SelectActn show the window.
void InstallActnSelectForm();
