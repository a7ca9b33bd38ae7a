#pragma once

#include <QString>
#include <vector>

#include "framework/forms/EcrPrgMntGrdQr.h"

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
};

// The descriptions, one per listing class, in the order of their tables.
const std::vector<TTecListingDesc>& TecListingDescs();

class TTecListing : public TFrmEcrPrgMntGrdQr {
public:
  explicit TTecListing(const TTecListingDesc& desc);
  const TTecListingDesc& Desc() const { return m_desc; }

private:
  void AddRoundingBlock();
  const TTecListingDesc& m_desc;
};

// Makes every listing known under its class name.
void RegisterTecListings();
