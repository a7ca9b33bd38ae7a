#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TTable;

// The fields a model's PLU table names the listing's price and department.
struct TTecPluListingShape {
  QString price = QStringLiteral("Preset Price");
  QString dept = QStringLiteral("Link-Dept");
  // Fields layout 3 leaves out: what only the register reads.
  QStringList hidden;
  QString code = QStringLiteral("PLU Code");
  QString name = QStringLiteral("PLU Name");
  // The header lines of layouts 0 to 2 where a model names its columns otherwise.
  QStringList headers;
  // A second code ("UPC Num") after the PLU's, in layouts 0 to 2; none when empty.
  QString upc;
};

// The PLU list as the "&Listing Export" of a TEC PLU grid writes it: comma
// separated lines ended by CR LF, in one of four layouts (the "TecExport"
// setting "ListingIndex"):
//   0  running number, code, "name", price
//   1  code, "name", price
//   2  code, "name", price, department
//   3  every field's text in table order, unquoted (but the hidden ones)
// With Headers, layouts 0 to 2 begin with their column names in quotes;
// layout 3 always begins with the table's field names in quotes. The code is
// "PLU Code" as a plain number, the name "PLU Name" in quotes with a quote
// inside it doubled, the price "Preset Price" to the cent as stored (1234.56),
// the department "Link-Dept" as a whole number, so a spreadsheet reads each
// line back as it was; a Shape names other fields. A layout outside 0
// to 3 writes no line. The table is walked from its first row and left on it.
QByteArray TecPluListingText(TTable& table, int layout, bool headers, const TTecPluListingShape& shape = {});
