#pragma once

#include "models/tec1450_1650/program/forms/EcrPrgTecBarcodePluGrd.h"

// TfrmEcrPrgTec1535PluGrd: the Ma1535 PLU grid. The family's grid with the
// barcode hand-over, its ranges by "PLU Code"; Verify stops on the first PLU
// with a code not above 0, a blank field or the code of the PLU before it;
// Fill Blanks gives blank fields the register's defaults or the user's
// ("User Defined Defaults"); the listing export lists "Price1" and
// "Link Dept No".
class TfrmEcrPrgTec1535PluGrd : public TfrmEcrPrgTecBarcodePluGrd {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTec1535PluGrd(QWidget* parent = nullptr);

  void btnVerifyClick() override;

  // The barcode list's line for the current row: the code with its check
  // digit (UPC-E for 4 to 7 digits, then ",4" at the end; UPC-A over the
  // code padded to 11 digits for up to 3 and for 8 to 11; none from 12),
  // the name and "Price1".
  static QString BarcodeLine(TTable& row);
  // "PLU" and the code padded to five digits, eight characters at most.
  static QString DefaultName(const TField& code);

protected:
  void NewPluDefaults(TTable& table) override;
  QVariant RegisterDefault(const QString& field, TTable& row, int record) const override;
  QVariant BlankStampDefault(const QString& field) const override;
  QString FillCompletedText() const override { return QStringLiteral("Fill Blanks has completed"); }
  TFillValue AskUserDefaults() override;
  TTecPluListingShape ListingShape() const override;
  QString ListLine(TTable& row) const override { return BarcodeLine(row); }
};
