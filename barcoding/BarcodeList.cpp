// The import of the barcode list that Tillward writes beside the program.
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include "barcoding/BarcodePrint.h"
#include "platform/db/Database.h"

namespace {

// One field cut from the head of the line: the text before the delimiter;
// the field and the delimiter's first character leave the line. With no
// delimiter left the field is empty and the line stays.
QString CutListField(QString& line, const QString& delimiter, bool* found = nullptr) {
  const int at = line.indexOf(delimiter);
  if (found) *found = at >= 0;
  if (at < 0) return QString();
  const QString field = line.left(at);
  line.remove(0, at + 1);
  return field;
}

bool AllDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!c.isDigit() || c.unicode() > 0x7f) return false;
  return true;
}

// A price as the system writes decimals, or with a point as Tillward writes it.
bool ListPrice(const QString& text, double& price) {
  bool ok = false;
  price = QLocale::system().toDouble(text.trimmed(), &ok);
  if (!ok) price = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok;
}

}  // namespace

void TBarcodePrint::Import(const QString& listFile, bool allCharacters) {
  QFile file(listFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Latin1);
  QStringList lines;
  while (!in.atEnd()) lines << in.readLine();
  file.close();
  if (lines.isEmpty()) return;
  // The first line names the form; the class columns come with the V3 form,
  // so the structure is checked again before the first row.
  QString delimiter = QStringLiteral(",");
  int next = 0;
  if (lines[0] == QLatin1StringView("~~~BARCODING V3~~~")) {
    m_v3 = true;
    delimiter = QStringLiteral("\t");
    next = 1;
  } else if (lines[0] == QLatin1StringView("~~~ALT DELIM~~~")) {
    delimiter = lines.value(1);
    if (delimiter.isEmpty()) delimiter = QStringLiteral(",");
    next = 2;
  }
  CheckStructure();
  double counter = 1;
  TTransaction transaction(*m_db);
  for (int lineIndex = next; lineIndex < lines.size(); ++lineIndex) {
    QString line = lines[lineIndex];
    const int lineNumber = lineIndex + 1;
    if (line.isEmpty()) continue;
    const QString original = line;
    const QString code = CutListField(line, delimiter);
    const QString description = CutListField(line, delimiter);
    bool found = false;
    QString priceText = CutListField(line, delimiter, &found);
    if (found) {
      if (priceText.isEmpty()) priceText = QStringLiteral("0");
    } else {
      priceText = line;
      line.clear();
    }
    TCodeRow row;
    if (m_v3) {
      row.Class1 = CutListField(line, delimiter);
      row.Class2 = CutListField(line, delimiter);
      bool more = false;
      row.Class3 = CutListField(line, delimiter, &more);
      if (!more) {
        row.Class3 = line;
        line.clear();
      }
    }
    if (code == QLatin1StringView("0")) continue;
    double price = 0;
    // A line that does not convert is passed over and named; the rest of the
    // list still comes in.
    if (!AllDigits(code) || !ListPrice(priceText, price) || (!line.isEmpty() && !line[0].isDigit())) {
      m_skipped << QStringLiteral("line %1: %2").arg(lineNumber).arg(original);
      continue;
    }
    int type = line.isEmpty() ? TypeForLength(int(code.size())) : line[0].digitValue();
    if (type > btUpcE) type = btCode39;
    row.Number = counter;
    row.PLUCode = code.toDouble();
    row.Type = type;
    row.StrPLUCode = PadCode(type, 0, row.PLUCode);
    row.Desc8 = description.left(8);
    row.Desc16 = description.left(20);
    row.Description = allCharacters ? description.left(32) : row.Desc8;
    row.Price1 = price;
    row.Count = 0;
    row.Checkbit = CheckBitText(row.StrPLUCode, type);
    try {
      Insert(row);
    } catch (const std::exception&) {
      // A row the table refuses is dropped; the import goes on.
    }
    counter += 1;
  }
  transaction.Commit();
}
