#pragma once

#include <QByteArray>
#include <QString>

class TTable;

// The fields a model's PLU table names the listing's price and department,
// and how the listing writes them. Exact writes the price to the cent as
// stored and doubles a quote inside a name, so a spreadsheet reads the line
// back as it was; without it the price is rounded to five significant digits
// and the name goes out as stored.
struct TTecPluListingShape {
  QString price = QStringLiteral("Preset Price");
  QString dept = QStringLiteral("Link-Dept");
  bool exact = false;
};

// The PLU list as the "&Listing Export" of a TEC PLU grid writes it: comma
// separated lines ended by CR LF, in one of four layouts (the "TecExport"
// setting "ListingIndex"):
//   0  running number, code, "name", price
//   1  code, "name", price
//   2  code, "name", price, department
//   3  every field's text in table order, unquoted
// With Headers, layouts 0 to 2 begin with their column names in quotes;
// layout 3 always begins with the table's field names in quotes. The code is
// "PLU Code" as a plain number, the name "PLU Name" as stored, the price
// "Preset Price" with two decimals after rounding to five significant digits
// (1234.56 gives 1234.60), the department "Link-Dept" as a whole number; a
// Shape names other fields and may write them exactly. A layout outside 0
// to 3 writes no line. The table is walked from its first row and left on it.
QByteArray TecPluListingText(TTable& table, int layout, bool headers, const TTecPluListingShape& shape = {});
