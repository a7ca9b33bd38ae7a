#pragma once

#include "tec/program/forms/EcrPrgTecPLUSaleFm.h"

class QLineEdit;

// "PLU Sale": one Fs2600 sale list, its number and name, its period and its
// items picked from the Fs2600 PLU table at its first price. OK and Next
// store the items as the list's text and the period into the row first.
class TfrmEcrPrgTecFs2600PLUSale : public TfrmEcrPrgTecPLUSale {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600PLUSale(QWidget* parent = nullptr);

  QLineEdit* DBEdit1() const { return m_number; }
  QLineEdit* DBEdit2() const { return m_name; }

  // Exact, case-sensitive, from the first PLU.
  void btnSearchClick() override;

protected:
  tEcrPrg* FindPluProgram(const tEcr& model) const override;
  QString RegPriceField() const override { return QStringLiteral("Price 1"); }
  bool ShowsPluColumn(const QString&) const override { return true; }
  QString GeneralNumberText(double value) const override { return QString::number(value, 'g', 8); }
  void SearchValueBlank() override;

private:
  QLineEdit* m_number = nullptr;
  QLineEdit* m_name = nullptr;
};
