#pragma once

#include <QByteArray>
#include <functional>

#include "models/tec1450_1650/program/forms/EcrPrgTecBarcodePluGrd.h"

class QPushButton;

// TfrmEcrPrgTecMa1650PluGrd: the Ma1650 PLU grid. Beside the family's grid
// with the barcode hand-over (its ranges go by "Number") it numbers a new or
// copied PLU after the highest "Number" (the keyboard keys its PLUs by it,
// so a number once given is not given again while the PLU stands), verifies
// the register's limits and neighbouring duplicate codes, and exports the
// PLU list in the 1595 layout when the settings ask for it.
class TfrmEcrPrgTecMa1650PluGrd : public TfrmEcrPrgTecBarcodePluGrd {
  Q_OBJECT

public:
  explicit TfrmEcrPrgTecMa1650PluGrd(QWidget* parent = nullptr);
  ~TfrmEcrPrgTecMa1650PluGrd() override;

  void btnVerifyClick() override;
  void btnInvtExpClick() override;
  void CopyClick() override;
  // The line of the barcode list for the current row: the code (with its
  // UPC-E check digit when it has 4 to 7 digits), the name and the price,
  // and ",4" for a UPC-E code. A comma or line break of the name would
  // split the line: each is a blank.
  static QString BarcodeLine(TTable& row);
  // The row of the 1595 export for the current row.
  static QString Row1595(TTable& row);
  // The highest "Number" of the table plus 1 (1 for an empty table).
  static int NextNumber(TTable& table);

protected:
  void NewPluDefaults(TTable& table) override;
  QVariant RegisterDefault(const QString& field, TTable& row, int record) const override;
  QString FillCompletedText() const override { return QStringLiteral("Fill Blanks has completed."); }
  QString ListLine(TTable& row) const override { return BarcodeLine(row); }
};
