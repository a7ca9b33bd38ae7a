#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <vector>

#include "models/tec1450_1650/program/forms/EcrPrgTec1450Qr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"

// The listings of the 1350 program tables. Letter, portrait, 12.7 mm
// margins, Arial: the title in 20 points in the middle of a page header with
// the date and time of printing at the left and the page number at the
// right (the PLU listing's once, in a title band), 10-point bold captions
// over 10-point values, the rows in the table's primary order whatever
// order the grid shows them in. An empty table prints its header alone.

// A listing of one line a row under its column captions.
struct TTec1350ColumnListingDesc {
  QString className;
  QString title;
  bool titleBand = false;
  QList<std::pair<QString, QString>> columns;  // caption, field
};

// A listing of a block of caption and value pairs a row.
struct TTec1350CardListingDesc {
  struct TPair {
    int line = 0;
    int column = 0;
    QString caption;
    QString field;
  };
  QString className;
  QString title;
  int lines = 0;
  std::vector<TPair> pairs;
  // A column heading over the columns from this one (from 1) to the last.
  QString heading;
  int headingFrom = 0;
};

const std::vector<TTec1350ColumnListingDesc>& Tec1350ColumnListings();
const std::vector<TTec1350CardListingDesc>& Tec1350CardListings();

class TFrmEcrPrgTec1350LineQr : public TFrmEcrPrgTec1450LineQr {
public:
  explicit TFrmEcrPrgTec1350LineQr(const TTec1350ColumnListingDesc& desc);

protected:
  void Arrange(TTable& table) override;
};

class TFrmEcrPrgTec1350CardQr : public TFrmEcrPrgTec1650BlockQr {
public:
  explicit TFrmEcrPrgTec1350CardQr(const TTec1350CardListingDesc& desc);

protected:
  void Arrange(TTable& table) override;
  // A name as wide as the widest capital makes it: the register prints any.
  QString WidestText(TTable& table, const QString& field) const override { return ListingWidestValue(table, field); }

private:
  const TTec1350CardListingDesc& m_desc;
};

// Makes every 1350 listing known under its class name.
void RegisterTec1350Listings();
