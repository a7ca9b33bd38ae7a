#pragma once

#include <QList>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QCheckBox;
class QLineEdit;

// TfrmEcrPrgTecTermConct ("Terminal Connection"): per terminal position 1 to
// 16 whether it is connected in line and its register number. OK converts
// every entry first and then stores all sixteen positions as one change, or
// none of them.
class TfrmEcrPrgTecTermConct : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  static constexpr int kPositions = 16;
  static QString PositionCaption(int position);

  explicit TfrmEcrPrgTecTermConct(QWidget* parent = nullptr);

  QCheckBox* chkAddress(int position) const { return m_checks.at(position - 1); }
  QLineEdit* edtRegNum(int position) const { return m_edits.at(position - 1); }

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

private:
  QList<QCheckBox*> m_checks;
  QList<QLineEdit*> m_edits;
};
