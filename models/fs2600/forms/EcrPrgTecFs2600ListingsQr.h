#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "models/tec1450_1650/program/forms/EcrPrgTec1450Qr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Qr.h"
#include "tec/program/forms/EcrPrgTecListingsQr.h"

// The listings of the Fs2600 program tables. Letter, 12.7 mm margins, Arial;
// the title in 20 points with the date and time of printing at the left and
// the page number at the right, on every page (or once, in a title band),
// and the rows in the order of the table's primary key whatever order the
// grid shows. Each listing is a description laid out by one of two classes:
// a column listing (one line a row under its headings) or a card listing
// (a block of caption and value pairs a row).

// A heading over the columns From to To (from 1) of the column header.
struct TFs2600GroupHeading {
  QString caption;
  int from = 0;
  int to = 0;
  bool underline = false;
};

struct TFs2600ColumnListingDesc {
  QString className;
  QString title;
  bool landscape = false;
  bool titleBand = false;          // title, date and page number once, at the start
  QString pageCaption;             // printed before the page number
  bool ruled = false;              // a line above and below each row and the headings
  std::vector<std::pair<QString, QString>> columns;  // heading, field
  std::vector<TFs2600GroupHeading> groups;
  QString maskedField;             // printed as a mask, never its value
  QString saleItemsField;          // a sale list's items, every one printed (TTecSaleItemsCell)
};

struct TFs2600CardPair {
  int line = 0;
  int column = 0;
  QString caption;
  QString field;
};

struct TFs2600CardListingDesc {
  QString className;
  QString title;
  bool landscape = false;
  QString pageCaption;  // printed before the page number
  QString dateCaption;  // printed before the date and time of printing
  bool ruled = false;
  bool boldCaptions = false;
  int lines = 0;
  std::vector<TFs2600CardPair> pairs;
  std::vector<TFs2600GroupHeading> groups;
};

// The descriptions, one per listing class.
const std::vector<TFs2600ColumnListingDesc>& Fs2600ColumnListings();
const std::vector<TFs2600CardListingDesc>& Fs2600CardListings();

class TFrmEcrPrgTecFs2600LineQr : public TFrmEcrPrgTec1450LineQr {
public:
  explicit TFrmEcrPrgTecFs2600LineQr(const TFs2600ColumnListingDesc& desc);
  const TFs2600ColumnListingDesc& Desc() const { return m_desc; }

protected:
  void Arrange(TTable& table) override;
  QString WidestText(TTable& table, const QString& field) const override;

private:
  const TFs2600ColumnListingDesc& m_desc;
  std::unique_ptr<TTecSaleItemsCell> m_items;
};

class TFrmEcrPrgTecFs2600CardQr : public TFrmEcrPrgTec1650BlockQr {
public:
  explicit TFrmEcrPrgTecFs2600CardQr(const TFs2600CardListingDesc& desc);
  const TFs2600CardListingDesc& Desc() const { return m_desc; }

protected:
  void Arrange(TTable& table) override;

private:
  const TFs2600CardListingDesc& m_desc;
};

// Makes every Fs2600 listing known under its class name.
void RegisterFs2600Listings();
// Makes the listings of these descriptions known under their class names;
// the descriptions live as long as the program.
void RegisterFs2600LayoutListings(const std::vector<TFs2600ColumnListingDesc>& columns,
                                  const std::vector<TFs2600CardListingDesc>& cards);
