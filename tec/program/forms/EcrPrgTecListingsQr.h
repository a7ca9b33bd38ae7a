#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "framework/forms/EcrPrgMntGrdQr.h"

class TReportMemo;

// The listings of the common TEC program tables: a title with the date and
// time of printing and the page number, column headings and one line a row.
// Each is a description; TTecListing lays it out on the listing base.
struct TTecListingDesc {
  QString className;
  QString title;
  // The title, date and page number on every page (a page header) rather
  // than once, on the first page (a title band).
  bool pageHeader = false;
  bool landscape = false;
  QString pageLabel;          // printed before the page number
  bool headingsOnce = false;  // the column headings in the title band, first page only
  bool roundingBlock = false; // each row four lines high (the foreign currency rounding tables)
  std::vector<std::pair<QString, QString>> columns;  // heading, field
  // A sale list's items field: its column prints every item, and every
  // column is as wide as the widest value its field holds.
  QString saleItemsField;
};

// The items of a sale list as a listing prints them, one line each: the
// PLU's number, descriptor, regular and sale price, two blanks apart. Lines
// of a "List Items" that do not read as a list print as they stand.
QStringList TecSaleItemLines(const QVariant& listItems);
// The widest such line: a code of fourteen digits, a name of sixteen wide
// capitals and the highest prices the register holds.
QString TecWidestSaleItemLine();

// Prints the items of the current sale list in place of the text of Field
// on a listing's detail band, one under the other; the band grows to hold
// them. Place it once the listing's columns are laid out.
class TTecSaleItemsCell {
public:
  TTecSaleItemsCell(TFrmEcrPrgMntGrdQr& listing, const QString& field);
  void Place();

private:
  TFrmEcrPrgMntGrdQr& m_listing;
  QString m_field;
  TReportMemo* m_memo = nullptr;
};

// The descriptions, one per listing class, in the order of their tables.
const std::vector<TTecListingDesc>& TecListingDescs();

class TTecListing : public TFrmEcrPrgMntGrdQr {
public:
  explicit TTecListing(const TTecListingDesc& desc);
  const TTecListingDesc& Desc() const { return m_desc; }

protected:
  void Arrange(TTable& table) override;

private:
  void AddRoundingBlock();
  const TTecListingDesc& m_desc;
  std::unique_ptr<TTecSaleItemsCell> m_items;
};

// Makes every listing known under its class name.
void RegisterTecListings();
