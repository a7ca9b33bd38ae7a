#pragma once

#include <QStringList>

#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyPluGrd.h"

class TField;

// TfrmEcrPrgTecFs2600PluGrd ("PLU"): the Fs2600's PLU file in the family's
// PLU grid. The code and name above the grid only show the current PLU;
// "&Verify" stops on the first PLU without a code or with a blank field,
// "&Fill Blanks" fills the blanks with the register's or the user's
// defaults, and the listing export writes the prices to the cent.
class TfrmEcrPrgTecFs2600PluGrd : public TfrmEcrPrgTecFamilyPluGrd {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecFs2600PluGrd(QWidget* parent = nullptr);

  QPushButton* btnFillBlanks() const { return btnFill(); }

  // The fields Verify and Fill Blanks go through, in their order.
  static const QStringList& CheckedFields();
  // "PLU" and the code, zeros between them to 8 characters, cut to 8
  // (code 12 gives PLU00012, 123456 gives PLU12345).
  static QString DefaultName(const TField& code);

  void btnVerifyClick() override;

protected:
  void NewPluDefaults(TTable& table) override;
  QVariant RegisterDefault(const QString& field, TTable& row, int record) const override;
  QString FillCompletedText() const override { return QStringLiteral("Fill Blanks has completed"); }
  TFillValue AskUserDefaults() override;
  TTecPluListingShape ListingShape() const override;
};

// The values of a new Fs2600 PLU after the generic defaults, for the grid
// and the record form.
void SetFs2600NewPlu(TTable& table);
