#pragma once

#include <QStringList>
#include <vector>

#include "framework/forms/EcrPrgMntCtrlFm.h"

class QComboBox;

// "Combination Report": the three combinations of up to five reports each,
// every step chosen by report name from the model's list and stored as the
// register's report code.
class TfrmEcrPrgTecComboRpt : public TFrmEcrPrgMntCtrl {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecComboRpt(QWidget* parent = nullptr);

  // Step N (1 to 5) of combination I (1 to 3): "cbxCombiI_N".
  QComboBox* cbxCombi(int combination, int step) const;

  // The report names a model offers, item 0 "None", and the code of each item.
  static QStringList NamesOf(const QString& modelName);
  static std::vector<int> CodesOf(const QString& modelName);

  void FormActivate() override;
  void btnOKClick(QAbstractButton* sender) override;

private:
  QString ModelName() const;
  QComboBox* m_steps[3][5] = {};
};
