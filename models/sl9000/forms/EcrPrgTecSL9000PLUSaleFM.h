#pragma once

#include "tec/program/forms/EcrPrgTecPLUSaleFm.h"

class QLineEdit;

// TfrmEcrPrgTecSL9000PLUSale ("PLU Sale"): one sale list of a scale, its
// items picked from the PLU table of the model's ROM and searched by PLU
// number or UPC number. A PLU added to a list is stamped, so it goes out at
// its sale price with the next change list.
class TfrmEcrPrgTecSL9000PLUSale : public TfrmEcrPrgTecPLUSale {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecSL9000PLUSale(QWidget* parent = nullptr);

  QLineEdit* edtListNum() const { return m_number; }
  QLineEdit* edtListName() const { return m_name; }

  void FormActivate() override;
  void btnSearchClick() override;

  // The class of the PLU program of a model of class ModelClass.
  static QString PluClassOf(const QString& modelClass);

protected:
  tEcrPrg* FindPluProgram(const tEcr& model) const override;
  QString RegPriceField() const override { return QStringLiteral("Unit_Price"); }
  QString CodeField() const override { return QStringLiteral("PLU_Number"); }
  QString NameField() const override { return QStringLiteral("Name1"); }
  int DroppedSearchIndex(const tEcr*) const override { return -1; }
  void SearchValueBlank() override;

private:
  QLineEdit* m_number = nullptr;
  QLineEdit* m_name = nullptr;
};
