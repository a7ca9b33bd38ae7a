/*
 * Turns the bytes of a workbook into a sparse map of cells for tests of exported files. ReadSheet
 * unpacks the members through TZipReader, gathers the shared strings first because cells refer to
 * them by index, then places each cell of sheet1.xml where CellRef says.
 */
#pragma once

// A workbook's first sheet read back from its XML, as a spreadsheet program
// reads it: each cell a number or a text.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>
#include <utility>

#include "support/ZipReader.h"

struct TSheetCell {
  bool number = false;
  double value = 0;
  QString text;
};
using TSheet = std::map<int, std::map<int, TSheetCell>>;  // row, column, from 0

// "C12" -> column 2, row 11.
inline std::pair<int, int> CellRef(const QString& ref) {
  // Letters count in base 26 with A as 1, not 0: "AB12" gives 1 * 26 + 2 = 28, so column 27, row
  // 11.
  int column = 0;
  int i = 0;
  for (; i < ref.size() && ref[i].isLetter(); ++i) column = column * 26 + (ref[i].unicode() - u'A' + 1);
  return {ref.mid(i).toInt() - 1, column - 1};
}

inline TSheet ReadSheet(const QByteArray& xlsx) {
  TZipReader zip(xlsx);
  EXPECT_TRUE(zip.IsValid());
  EXPECT_TRUE(zip.Has("[Content_Types].xml"));
  QStringList shared;
  {
    QXmlStreamReader xml(zip.Member("xl/sharedStrings.xml"));
    QString current;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"si") current.clear();
      // One shared string may be split into several text runs, which are joined into a single
      // entry to keep the indexes right.
      if (xml.isStartElement() && xml.name() == u"t") current += xml.readElementText();
      if (xml.isEndElement() && xml.name() == u"si") shared << current;
    }
  }
  TSheet sheet;
  QXmlStreamReader xml(zip.Member("xl/worksheets/sheet1.xml"));
  EXPECT_FALSE(zip.Member("xl/worksheets/sheet1.xml").isEmpty());
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != u"c") continue;
    const auto [row, column] = CellRef(xml.attributes().value("r").toString());
    const QString type = xml.attributes().value("t").toString();
    QString v;
    // Stops at the cell's end tag, or at the end of broken XML; a cell without a value leaves v
    // empty.
    while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t")) v = xml.readElementText();
    }
    TSheetCell cell;
    if (type == "s")
      cell.text = shared.value(v.toInt());
    else if (type == "inlineStr" || type == "str")
      cell.text = v;
    else {
      // Any other type, or none, is read as a number, and an empty value gives 0.
      cell.number = true;
      cell.value = v.toDouble();
    }
    sheet[row][column] = cell;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return sheet;
}
