#pragma once

#include <QString>

#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyPluGrd.h"

class QPushButton;
class TField;

// The pieces of a line of the barcode list ("Barcoding.txt") that the label
// program reads: fields between commas, numbers with a "." whatever the
// system's decimal mark.
//
// A number as its shortest decimal text: 1.5, 2, 123456; empty when null.
QString TecBarcodeNumber(const TField& field);
// A name with every comma and line break a blank: either would split the line.
QString TecBarcodeName(QString name);

// TfrmEcrPrgTecBarcodePluGrd: a family PLU grid that hands PLUs to the label
// program: "Print Barcodes" writes the list of the selected rows (all rows
// when none is) and starts the label program on it without waiting; and a
// click with the shift key held, while rows are selected, selects the rows
// from the last click's key to the clicked row's. The model gives the line
// of a PLU and the field the range goes by.
class TfrmEcrPrgTecBarcodePluGrd : public TfrmEcrPrgTecFamilyPluGrd {
  Q_OBJECT

public:
  TfrmEcrPrgTecBarcodePluGrd(TTecPluModel model, const QString& rangeField, QWidget* parent = nullptr);
  ~TfrmEcrPrgTecBarcodePluGrd() override;

  void FormActivate() override;
  QPushButton* btnPrintBarcodes() const { return m_printBarcodes; }

  void btnPrintBarcodesClick();
  // A click on a cell of grid row Row (see the class comment); every click
  // makes the current row's key the anchor of the next range.
  void DBGrid1CellClick(int row);
  void SetShiftHeld(bool held) { m_shift = held; }
  qint64 RangeAnchor() const { return m_anchor; }

  // The text "Barcoding is not installed" gives for a list written for a
  // program that is not there.
  static QString NotInstalledText(const QString& program, const QString& listFile);

protected:
  // The list's line for the current row.
  virtual QString ListLine(TTable& row) const = 0;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  qint64 KeyOf(TTable& table) const;

  QPushButton* m_printBarcodes = nullptr;
  QString m_rangeField;
  qint64 m_anchor = 0;
  bool m_shift = false;
};
