#pragma once

#include <QList>
#include <utility>

#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The department and PLU listings of the Fs1450 and Ma1450: one line per
// row, a column per field, on a landscape Letter page. Each column is as
// wide as its heading and the widest value its field can take; when they
// do not all fit the page, the whole listing prints in a smaller type.
class TFrmEcrPrgTec1450LineQr : public TFrmEcrPrgTec1650Qr {
public:
  // Columns: (heading, field) from the left.
  TFrmEcrPrgTec1450LineQr(const QString& title, const QList<std::pair<QString, QString>>& columns);

protected:
  // The same layout with its own title size, page caption and orientation,
  // its columns starting at FontSize (points) before they shrink to fit.
  TFrmEcrPrgTec1450LineQr(const QString& title, double titleSize, const QString& pageCaption, bool landscape,
                          double fontSize, const QList<std::pair<QString, QString>>& columns);
  void Arrange(TTable& table) override;
  // The widest text a column of Field prints.
  virtual QString WidestText(TTable& table, const QString& field) const { return ListingWidestValue(table, field); }

private:
  QList<std::pair<QString, QString>> m_columns;
  double m_fontSize = 8;
};

class TFrmEcrPrgTecFs1450DeptQr : public TFrmEcrPrgTec1450LineQr {
public:
  TFrmEcrPrgTecFs1450DeptQr();
};
class TFrmEcrPrgTecMa1450DeptQr : public TFrmEcrPrgTec1450LineQr {
public:
  TFrmEcrPrgTecMa1450DeptQr();
};
class TFrmEcrPrgTecFs1450PLUQr : public TFrmEcrPrgTec1450LineQr {
public:
  TFrmEcrPrgTecFs1450PLUQr();
};
class TFrmEcrPrgTecMa1450PLUQr : public TFrmEcrPrgTec1450LineQr {
public:
  TFrmEcrPrgTecMa1450PLUQr();
};
