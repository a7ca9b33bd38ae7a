/*
 * Moves database tables to and from comma-separated text files, with blob bytes kept apart in a
 * companion ".mem" file. An exported line holds only the byte count of a blob, and the bytes
 * follow one another in the companion without separators, so an import must take them in the same
 * row and field order. Imports parse and check the whole text first, then store the rows in one
 * transaction. The table in use is a shared member that each opening replaces, and the database
 * name must be set first, because the working folder and every opening depend on it.
 */
#include "shell/KDbBckp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/Ansi.h"
#include "platform/Messages.h"
#include "platform/SafeSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"

namespace {

// The date and time layouts of the text files: the short date and long time
// of the desks the files have always been written on.
const QString kDateFormat = QStringLiteral("M/d/yyyy");
const QString kTimeFormat = QStringLiteral("H:mm:ss");

// A missing file is no error here: it answers empty bytes with found false, and each caller
// decides what that means. A file that exists but cannot be opened raises, so it is not mistaken
// for an empty one.
QByteArray ReadWholeFile(const QString& fileName, bool& found) {
  QFile file(fileName);
  found = file.exists();
  if (!found) return {};
  if (!file.open(QIODevice::ReadOnly))
    throw EKDbBckpReadError(QStringLiteral("The file \"%1\" cannot be read.").arg(fileName));
  return file.readAll();
}

// The first layout that gives a valid date wins, and the month comes before the day in both slash
// forms. "3/5/24" fails the two four-digit layouts, is read as 1924 by the last one and becomes
// 2024; "3/5/85" stays 1985.
QDate ParseDateText(const QString& text) {
  for (const QString& format : {kDateFormat, QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yy")}) {
    QDate date = QDate::fromString(text, format);
    if (date.isValid()) {
      // Two-digit years of old files belong to 1930-2029.
      if (format.endsWith(QLatin1StringView("/yy")) && date.year() < 1930) date = date.addYears(100);
      return date;
    }
  }
  throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

// The layouts are tried in turn and must match the whole text. "14:30:05" fits the first; "2:30
// PM" fails until "h:mm AP" and gives 14:30. A text that fits none raises EConvertError.
QTime ParseTimeText(const QString& text) {
  for (const char* format : {"H:mm:ss", "h:mm:ss AP", "h:mm:ss ap", "H:mm", "h:mm AP", "HH:mm:ss.zzz"}) {
    const QTime time = QTime::fromString(text, QLatin1StringView(format));
    if (time.isValid()) return time;
  }
  throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
}

// A number as a line holds it: 15 digits, with the desk's decimal point.
QString FloatText(double value) {
  // Where the desk's decimal point is a comma, 12.5 becomes "12,5"; ExportLine passes it through
  // QuoteValue, whose quotes keep the comma from splitting the value in two.
  QString text = QString::number(value, 'g', 15);
  const QString point = QLocale().decimalPoint();
  if (point != QStringLiteral(".")) text.replace(u'.', point);
  return text;
}

// A time stamp as a line holds it: the time only where it is not midnight.
QString StampText(const QDateTime& stamp) {
  QString text = stamp.date().toString(kDateFormat);
  // 5 March 2024 at 14:07:09 gives "3/5/2024 14:07:09", and at midnight just "3/5/2024".
  // SetFieldText reads a stamp without a time back as midnight, so nothing is lost.
  if (stamp.time() != QTime(0, 0)) text += u' ' + stamp.time().toString(kTimeFormat);
  return text;
}

// A whole number as a line holds it: optional blanks around a sign and
// decimal digits, and nothing else; a NUL byte ends no number here.
std::optional<qlonglong> ParseIntegerText(const QString& text) {
  // A number beyond the 64-bit range clears ok as well and comes back as nullopt, so callers
  // refuse it instead of storing a wrapped value.
  const QString trimmed = text.trimmed();
  bool ok = false;
  const qlonglong value = trimmed.toLongLong(&ok);
  if (!ok || trimmed.contains(QChar(u'\0'))) return std::nullopt;
  return value;
}

// The desk's own number format is tried first, so a text that both formats can read takes the
// desk's meaning. The C locale is the second chance for files written with a plain point on a desk
// that does not read it.
double ParseFloatText(const QString& text) {
  bool ok = false;
  double value = QLocale().toDouble(text, &ok);
  if (!ok) value = QLocale::c().toDouble(text, &ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return value;
}

}  // namespace

// The blob bytes of an import and where the next blob starts.
struct TKDBBackup::TCompanion {
  QString fileName;
  QByteArray bytes;
  qsizetype pos = 0;

  QByteArray Take(qsizetype count) {
    // The remaining length is compared by subtraction, because pos + count could overflow for a
    // huge count. A refused request leaves pos where it was.
    if (count < 0 || count > bytes.size() - pos)
      throw EKDbBckpReadError(QStringLiteral("Stream read error"));
    QByteArray part = bytes.mid(pos, count);
    pos += count;
    return part;
  }
};

TKDBBackup::TKDBBackup() = default;

// An exception leaving a destructor would end the program, so a failing Close is swallowed here.
TKDBBackup::~TKDBBackup() {
  try {
    if (m_table) m_table->Close();
  } catch (const std::exception&) {
    // The table goes in any case.
  }
}

const QString& TKDBBackup::FileNotFoundText() {
  static const QString text = QStringLiteral("File not found");
  return text;
}

const QString& TKDBBackup::DuplicateKeyText() {
  static const QString text = QStringLiteral(
      "Duplicate Key Violation\n\rThis file contains PLUs that already\n\rexist in the PLU program.");
  return text;
}

const QString& TKDBBackup::ImportErrorText() {
  static const QString text = QStringLiteral("There was an error importing the file.");
  return text;
}

QString TKDBBackup::ImportedText(int rows, const QString& fileName) {
  return QStringLiteral("%1 %2 imported from %3.")
      .arg(rows)
      .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"), QDir::toNativeSeparators(fileName));
}

QString TKDBBackup::LineErrorText(int line, const QString& fileName, const QString& reason) {
  // The file name and the reason go in with one arg call: both places are filled in a single pass,
  // so a "%3" inside the path is not replaced by the reason.
  return ImportErrorText() + QStringLiteral("\nLine %1 of %2: %3").arg(line).arg(QDir::toNativeSeparators(fileName), reason);
}

// The open table belongs to the former database and is dropped. The text and companion names are
// built from the folder set here, so this call has to come before ExportTable or ImportTable.
void TKDBBackup::SetDatabaseName(const QString& value) {
  m_databaseName = value;
  if (m_table) m_table->Close();
  m_table.reset();
  m_workDir = EcrDatabase(value).Folder() + QStringLiteral("/TextBkup");
}

QString TKDBBackup::TextFileName(const QString& fileBase) const {
  return m_workDir + u'/' + fileBase + QStringLiteral(".txt");
}

QString TKDBBackup::MemFileName(const QString& fileBase) const {
  return m_workDir + u'/' + fileBase + QStringLiteral(".mem");
}

// Only one table is held at a time. A reference from an earlier call is dead after the next one,
// so callers must not keep it across anything that calls OpenOn again, such as MayEmpty.
TTable& TKDBBackup::OpenOn(const QString& tableName) {
  if (m_table) m_table->Close();
  m_table = std::make_unique<TTable>(EcrDatabase(m_databaseName), tableName);
  m_table->Open();
  return *m_table;
}

// --- the line format ---

QString TKDBBackup::QuoteValue(const QString& value) {
  // A value is quoted only when it holds a comma, a quote or a line break. For example 6" pipe,
  // black is written as "6"" pipe, black", which ParseText turns back into the same text.
  const bool needsQuotes = value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
                           value.contains(u'\r');
  if (!needsQuotes) return value;
  QString quoted = value;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

namespace {

// Whether the double quote at Open starts a quoted value: its first quote
// that is not doubled is followed by a comma, a line end or the end of the
// text. A value such as `"12 inch` or `"Big" Box` is not one, and is taken as
// written, so that it cannot swallow the lines after it.
bool ClosesAsQuoted(const QString& text, qsizetype open) {
  const qsizetype n = text.size();
  for (qsizetype i = open + 1; i < n; ++i) {
    if (text.at(i) != u'"') continue;
    // A doubled quote stands for one quote inside the value, so both are passed over. In "a""b",
    // the scan skips the middle pair and stops at the quote before the comma, which answers true.
    // For "", the second quote is followed by the comma, so an empty quoted value is recognised
    // too.
    if (i + 1 < n && text.at(i + 1) == u'"') {
      ++i;
      continue;
    }
    return i + 1 == n || text.at(i + 1) == u',' || text.at(i + 1) == u'\r' || text.at(i + 1) == u'\n';
  }
  // No closing quote up to the end of the text: the opening one is an ordinary character.
  return false;
}

}  // namespace

// Walks the text once, collecting characters in item, items in line and lines in lines. 1,"a,b"
// gives one line with the items 1 and a,b. An empty line still yields a line with one empty
// unquoted item, which IsBlankLine recognises later. Each item after the first remembers the
// physical line it starts on, for the error messages.
QList<QList<TKDBBackup::TItem>> TKDBBackup::ParseText(const QString& text) {
  QList<QList<TItem>> lines;
  QList<TItem> line;
  TItem item;
  bool lineHasContent = false;
  const qsizetype n = text.size();
  qsizetype i = 0;
  int physical = 1;
  auto endLine = [&] {
    line.append(item);
    lines.append(line);
    line.clear();
    item = TItem{};
    item.line = physical;
    lineHasContent = false;
  };
  while (i < n) {
    const QChar c = text.at(i);
    // A quote opens a value only as its first character; later ones are kept as text. The loop
    // below doubles quotes by the same rule as ClosesAsQuoted, so it ends at the very quote that
    // was found there.
    if (c == u'"' && item.text.isEmpty() && !item.quoted && ClosesAsQuoted(text, i)) {
      // A quoted value: read to its closing quote; what follows up to the
      // next comma (nothing, in a file we wrote) is kept with it.
      item.quoted = true;
      lineHasContent = true;
      ++i;
      while (i < n) {
        if (text.at(i) == u'"') {
          if (i + 1 < n && text.at(i + 1) == u'"') {
            item.text += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // A line break inside a value still counts as a line of the file.
        if (text.at(i) == u'\n' || (text.at(i) == u'\r' && !(i + 1 < n && text.at(i + 1) == u'\n'))) ++physical;
        item.text += text.at(i++);
      }
      continue;
    }
    // The comma closes one item and opens the next, so "a," ends with an empty second item;
    // lineHasContent keeps that item even when the text stops right after the comma.
    if (c == u',') {
      line.append(item);
      item = TItem{};
      item.line = physical;
      lineHasContent = true;
      ++i;
      continue;
    }
    if (c == u'\r' || c == u'\n') {
      // The count goes up before endLine runs, because endLine stamps the first item of the next
      // line with it. CR, LF and CR LF each count as one line end.
      ++physical;
      endLine();
      if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ++i;
      ++i;
      continue;
    }
    item.text += c;
    lineHasContent = true;
    ++i;
  }
  // The last line may lack a line break. A file that ends with one leaves nothing pending, so no
  // extra empty line is added.
  if (lineHasContent || !item.text.isEmpty()) endLine();
  return lines;
}

// One invalid UTF-8 sequence is enough to have all the bytes read as ANSI; the two are never mixed
// within one text. Without the stateless flag, a sequence cut off at the end would be held back
// for more input instead of counting as an error.
QString TKDBBackup::DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return Ansi::Decode(bytes);
}

// Decides which columns hold a byte count instead of a value. Export and import both ask here, so
// a changed answer would make existing files unreadable for the fields concerned.
bool TKDBBackup::IsBlobField(const TField& field) {
  const TFieldType type = field.DataType();
  return type == TFieldType::Binary || type == TFieldType::Memo || type == TFieldType::Bytes;
}

// The text of a field as SetFieldText can read it back, also used to build keys and to compare
// rows. A field without a value gives an empty text, the same as an empty Alpha field, so
// ExportLine has to tell those two apart itself.
QString TKDBBackup::FieldText(const TField& field) {
  if (field.IsNull()) return {};
  switch (field.DataType()) {
    case TFieldType::Number:
    case TFieldType::Money:
      return FloatText(field.AsFloat());
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return QString::number(field.AsLargeInt());
    case TFieldType::Logical:
      return field.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Date:
      return field.AsDate().toString(kDateFormat);
    case TFieldType::Time:
      return field.AsTime().toString(kTimeFormat);
    case TFieldType::Timestamp:
      return StampText(field.AsDateTime());
    default:
      return field.AsString();
  }
}

// Gives a raw stored value in the layouts of FieldText. A layout changed in one has to change in
// the other, or the same value gets two different texts.
QString TKDBBackup::StoredText(TFieldType type, const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return {};
  const QString none;
  switch (type) {
    case TFieldType::Number:
    case TFieldType::Money:
      return FloatText(DbValue::AsFloat(type, stored, none, none));
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return QString::number(DbValue::AsLargeInt(type, stored, none, none));
    case TFieldType::Logical:
      return DbValue::AsBoolean(type, stored, none, none) ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Date:
      return DbValue::AsDate(type, stored, none, none).toString(kDateFormat);
    case TFieldType::Time:
      return DbValue::AsTime(type, stored, none, none).toString(kTimeFormat);
    case TFieldType::Timestamp:
      return StampText(DbValue::AsDateTime(type, stored, none, none));
    default:
      return DbValue::AsString(type, stored);
  }
}

QString TKDBBackup::DateText(const QDate& date) { return date.toString(kDateFormat); }

// Without word of any quotes, an empty text for an Alpha field is stored as an empty text, while
// fields of other types are cleared.
void TKDBBackup::SetFieldText(TField& field, const QString& text) {
  SetFieldText(field, text, field.DataType() == TFieldType::Alpha);
}

// The reverse of FieldText. A text that does not fit the field's type raises EConvertError before
// the field is set, and ApplyItems adds the field's name to the message.
void TKDBBackup::SetFieldText(TField& field, const QString& text, bool quoted) {
  const TFieldType type = field.DataType();
  if (text.isEmpty()) {
    // An empty text is a text only when the line says so with its quotes.
    if (type == TFieldType::Alpha && quoted)
      field.SetAsString(text);
    else
      field.Clear();
    return;
  }
  switch (type) {
    case TFieldType::Number:
    case TFieldType::Money:
      field.SetAsFloat(ParseFloatText(text));
      return;
    case TFieldType::Short:
    case TFieldType::Long:
    case TFieldType::AutoInc: {
      const std::optional<qlonglong> value = ParseIntegerText(text);
      if (!value) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
      field.SetAsInteger(*value);
      return;
    }
    case TFieldType::Logical: {
      // Any start of the two words, in any case.
      const QString word = text.trimmed();
      // "t", "TR" and "True" all give true and "f" gives false, while "1" or "yes" raises. A text
      // of blanks alone is not empty, so it gets past the clearing above and raises here as well.
      if (!word.isEmpty() && QStringLiteral("true").startsWith(word, Qt::CaseInsensitive))
        field.SetAsBoolean(true);
      else if (!word.isEmpty() && QStringLiteral("false").startsWith(word, Qt::CaseInsensitive))
        field.SetAsBoolean(false);
      else
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
      return;
    }
    case TFieldType::Date:
      field.SetAsDate(ParseDateText(text.trimmed()));
      return;
    case TFieldType::Time:
      field.SetAsTime(ParseTimeText(text.trimmed()));
      return;
    case TFieldType::Timestamp: {
      const QString trimmed = text.trimmed();
      // The split is at the first blank only, because the time may hold one too: "3/5/2024 2:30
      // PM" gives the date "3/5/2024" and the time "2:30 PM".
      const qsizetype blank = trimmed.indexOf(u' ');
      const QDate date = ParseDateText(blank < 0 ? trimmed : trimmed.left(blank));
      const QTime time = blank < 0 ? QTime(0, 0) : ParseTimeText(trimmed.mid(blank + 1).trimmed());
      field.SetAsDateTime(QDateTime(date, time));
      return;
    }
    default:
      field.SetAsString(text);
  }
}

// --- export ---

QString TKDBBackup::ExportLine(TTable& table, bool layout1595, QByteArray& blobs) {
  // Builds one row and appends its blob bytes to blobs in field order. A row with the number 7,
  // the text a,b and a memo of 5 UTF-8 bytes gives 7,"a,b",5 and adds those 5 bytes. Memos are
  // counted as encoded bytes, not as characters, since the import takes bytes.
  QString line;
  const int count = table.FieldCount();
  for (int i = 0; i < count; ++i) {
    // The 1595 loader has no column for the table's third field.
    if (layout1595 && i == 2) continue;
    TField& field = table.Fields(i);
    if (IsBlobField(field)) {
      const QByteArray bytes = field.DataType() == TFieldType::Memo ? field.AsString().toUtf8() : field.AsBytes();
      blobs += bytes;
      line += QString::number(bytes.size());
    } else if (field.DataType() == TFieldType::Alpha && !field.IsNull() && field.AsString().isEmpty()) {
      // An empty text, told apart from no value by its quotes.
      line += QStringLiteral("\"\"");
    } else {
      line += QuoteValue(FieldText(field));
    }
    // The index counts the table's fields, not the columns written. With the third field left out,
    // field 30 is the 30th column; the two zeros become columns 31 and 32, and field 31 follows as
    // column 33.
    line += (layout1595 && i == 30) ? QStringLiteral(",0,0,") : QStringLiteral(",");
  }
  if (layout1595) return line + QStringLiteral(",,,,False,");
  // Each field was followed by a comma; the one after the last field would read back as an extra
  // empty value.
  line.chop(1);
  return line;
}

// Text and blobs are gathered in memory and saved only after the whole table has been read, so a
// failure while reading leaves the earlier files untouched. With m_emptyTables set the new text
// replaces the earlier export; otherwise the rows are added behind it.
void TKDBBackup::ExportTable(const QString& tableName, const QString& fileBase) {
  QDir().mkpath(m_workDir);
  bool layout1595 = false;
  if (fileBase.contains(QLatin1StringView("1650")) && fileBase.contains(QLatin1StringView("PLU")) &&
      !fileBase.contains(QLatin1StringView("Link")) && !fileBase.contains(QLatin1StringView("Grp")) &&
      !fileBase.contains(QLatin1StringView("Sale")))
    layout1595 = OpenSettingsSection(QStringLiteral("TecExport"))->ReadBool(QStringLiteral("PLU Export"), false);

  TTable& table = OpenOn(tableName);
  QByteArray text;
  QByteArray blobs;
  if (!m_emptyTables) {
    // The earlier export's lines stay first, and so do their blob bytes: the
    // counts in those lines still point into the companion.
    QFile earlier(TextFileName(fileBase));
    if (earlier.open(QIODevice::ReadOnly)) {
      text = earlier.readAll();
      // Without this line end, the first new row would run on from the last old one.
      if (!text.isEmpty() && !text.endsWith('\n')) text += "\r\n";
      QFile earlierMem(MemFileName(fileBase));
      if (earlierMem.open(QIODevice::ReadOnly)) blobs = earlierMem.readAll();
    }
  }
  TField* modified = m_exportChanges ? table.FindField(QStringLiteral("DtModified")) : nullptr;
  for (table.First(); !table.Eof(); table.Next()) {
    // Of the rows with a stamp, only those changed after the last sending are written; one stamped
    // at exactly that moment is left out. A negative m_dateLastSent switches the limit off, and a
    // table without the field is written whole.
    if (modified && m_dateLastSent >= 0 && !(EcrClock::FromQt(modified->AsDateTime()) > m_dateLastSent)) continue;
    text += ExportLine(table, layout1595, blobs).toUtf8();
    text += "\r\n";
  }
  table.Close();
  SafeSave(TextFileName(fileBase), text);
  if (!blobs.isEmpty()) SafeSave(MemFileName(fileBase), blobs);
}

// --- import ---

namespace {

// Ordinary fields are compared as the text the file would hold, because the file carries only that
// much: a stored 0.30000000000000004 is written as 0.3 and must still count as unchanged after the
// import. Blobs are compared by their own value.
QVariant ComparedValue(const TField& field) {
  return TKDBBackup::IsBlobField(field) ? field.Value() : QVariant(TKDBBackup::FieldText(field));
}

}  // namespace

// Remembers the stored rows by primary key before an import touches them. When the table keeps no
// field by rule or has no primary key, m_rows stays empty and KeepIfUnchanged does nothing.
void TKDBBackup::TStoredStamps::Read(TTable& table) {
  m_key.clear();
  m_own.clear();
  m_rows.clear();
  for (int i = 0; i < table.FieldCount(); ++i)
    if (table.KeptByRule(table.Fields(i).FieldName())) m_own << i;
  const TIndexDef* primary = table.Definition().PrimaryIndex();
  if (m_own.isEmpty() || !primary || primary->fields.isEmpty()) return;
  m_key = primary->fields;
  for (table.First(); !table.Eof(); table.Next()) {
    QList<QVariant> values;
    // Fields the table keeps itself are held as raw values, ready to be set back; the others are
    // held in the form in which they are compared.
    for (int i = 0; i < table.FieldCount(); ++i) values << (m_own.contains(i) ? table.Fields(i).Value() : ComparedValue(table.Fields(i)));
    m_rows.insert(KeyOf(table), values);
  }
}

QString TKDBBackup::TStoredStamps::KeyOf(TTable& table) const {
  QStringList parts;
  for (const QString& name : m_key) parts << FieldText(table.FieldByName(name));
  // The separator keeps the parts of a key apart: without it, the keys 1, 23 and 12, 3 would both
  // read 123.
  return parts.join(QChar(0x1F));
}

// Belongs between ApplyItems and Post, when the record holds the file's values. If all other
// fields equal the stored row, the old stamps are set back; at the first difference it leaves the
// record alone, and the row counts as changed.
void TKDBBackup::TStoredStamps::KeepIfUnchanged(TTable& table) const {
  if (m_rows.isEmpty()) return;
  const auto stored = m_rows.constFind(KeyOf(table));
  if (stored == m_rows.constEnd() || stored->size() != table.FieldCount()) return;
  for (int i = 0; i < table.FieldCount(); ++i)
    if (!m_own.contains(i) && ComparedValue(table.Fields(i)) != stored->at(i)) return;
  for (int i : m_own) table.Fields(i).SetValue(stored->at(i));
}

// Puts item n into the field with index targets[n]; a target of -1 skips the column, and values
// beyond the targets are ignored. Blob counts move the companion's position on, so the lines must
// be applied in file order, and a line applied twice needs its position put back first.
void TKDBBackup::ApplyItems(TTable& table, const QList<TItem>& items, const QList<int>& targets,
                            TCompanion& companion) {
  for (qsizetype n = 0; n < items.size() && n < targets.size(); ++n) {
    if (targets.at(n) < 0) continue;
    TField& field = table.Fields(targets.at(n));
    // A stamp the table keeps itself is its own, not the file's: an
    // imported row is a change made now.
    if (table.KeptByRule(field.FieldName())) continue;
    const QString& text = items.at(n).text;
    try {
      if (!IsBlobField(field)) {
        SetFieldText(field, text, items.at(n).quoted);
        continue;
      }
      // A blank column counts as 0 bytes; a negative or unreadable count is refused.
      const std::optional<qlonglong> counted = text.trimmed().isEmpty() ? 0 : ParseIntegerText(text);
      if (!counted || *counted < 0) throw EConvertError(QStringLiteral("'%1' is not a valid byte count").arg(text));
      const qlonglong count = *counted;
      if (count == 0) continue;
      // Checked ahead of Take so that the message can give the figures: a count of 5 at position
      // 10 of a 12-byte companion reports that only 2 are left.
      if (count > companion.bytes.size() - companion.pos)
        throw EKDbBckpReadError(QStringLiteral("it counts %1 bytes, but the file \"%2\" has only %3 left")
                                    .arg(count)
                                    .arg(QFileInfo(companion.fileName).fileName())
                                    .arg(companion.bytes.size() - companion.pos));
      const QByteArray bytes = companion.Take(count);
      if (field.DataType() == TFieldType::Memo)
        field.SetAsString(DecodeText(bytes));
      else
        field.SetAsBytes(bytes);
    } catch (const std::exception& e) {
      // The user is told the field as well as the line.
      throw EConvertError(QStringLiteral("field \"%1\": %2").arg(field.FieldName(), QString::fromUtf8(e.what())));
    }
  }
}

namespace {

// A line holding just "" is not blank: it is how ExportLine writes an empty text in a table of one
// Alpha field.
bool IsBlankLine(const QList<TKDBBackup::TItem>& items) {
  return items.size() == 1 && !items.first().quoted && items.first().text.trimmed().isEmpty();
}

// The first line of the file with fewer values than Columns: a file cut
// short, or not one of this table. Nothing is stored from such a file.
struct TShortLine {
  int line = 0;
  QString reason;
};
TShortLine FindShortLine(const QList<QList<TKDBBackup::TItem>>& lines, qsizetype columns) {
  for (const QList<TKDBBackup::TItem>& items : lines) {
    if (IsBlankLine(items) || items.size() >= columns) continue;
    return {items.first().line, QStringLiteral("it holds %1 of the %2 values of a row; the file may have been cut short, "
                                               "and nothing of it was imported")
                                    .arg(items.size())
                                    .arg(columns)};
  }
  return {};
}

int DataLines(const QList<QList<TKDBBackup::TItem>>& lines) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const auto& items) { return !IsBlankLine(items); }));
}

}  // namespace

// An empty table has nothing to lose, so no question is asked. The table is closed again before
// the user is asked.
bool TKDBBackup::MayEmpty(const QString& tableName, const QString& fileName) {
  {
    TTable& table = OpenOn(tableName);
    const bool empty = table.IsEmpty();
    table.Close();
    if (empty) return true;
  }
  // Asked with no write under way; nobody there to answer means no.
  return CurrentMessages().Ask(TMsgKind::Warning, EmptyingText(tableName, fileName), TMsgButton::Yes | TMsgButton::No) ==
         TMsgButton::Yes;
}

QString TKDBBackup::EmptyingText(const QString& tableName, const QString& fileName) {
  return QStringLiteral("The file %1 holds no rows: importing it would leave the table %2 empty. Empty the table?")
      .arg(QDir::toNativeSeparators(fileName), tableName);
}

// Answers the number of rows stored, new and updated together, or -1 when nothing was; every
// failure is shown here instead of being raised. All checks that can refuse the file come before
// the transaction begins.
int TKDBBackup::ImportTable(const QString& tableName, const QString& fileBase) {
  const QString fileName = TextFileName(fileBase);
  bool found = false;
  QByteArray textBytes;
  try {
    textBytes = ReadWholeFile(fileName, found);
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Plain, ImportErrorText() + u'\n' + QString::fromUtf8(e.what()));
    return -1;
  }
  if (!found) {
    CurrentMessages().Show(TMsgKind::Plain, FileNotFoundText());
    return -1;
  }
  bool duplicates = false;
  int imported = 0;
  int failedLine = 0;
  try {
    bool memFound = false;
    TCompanion companion;
    companion.fileName = MemFileName(fileBase);
    // A missing companion is not refused here. It leaves no bytes, so only a line that counts some
    // will fail.
    companion.bytes = ReadWholeFile(companion.fileName, memFound);
    const QList<QList<TItem>> lines = ParseText(DecodeText(textBytes));
    int fieldCount = 0;
    {
      TTable& table = OpenOn(tableName);
      fieldCount = table.FieldCount();
      table.Close();
    }
    if (const TShortLine shortLine = FindShortLine(lines, fieldCount); shortLine.line > 0) {
      CurrentMessages().Show(TMsgKind::Plain, LineErrorText(shortLine.line, fileName, shortLine.reason));
      return -1;
    }
    if (m_emptyTables && DataLines(lines) == 0 && !MayEmpty(tableName, fileName)) return -1;

    TDatabase& db = EcrDatabase(m_databaseName);
    if (m_table) m_table->Close();
    m_table.reset();
    // The whole file or nothing: the old rows stay until the last line is in.
    TTransaction transaction(db);
    // The stamps have to be read before the table is emptied, as the old rows can no longer be
    // compared afterwards.
    TStoredStamps stamps;
    {
      TTable stored(db, tableName);
      stored.Open();
      stamps.Read(stored);
    }
    if (m_emptyTables) db.EmptyTable(tableName);
    TTable& table = OpenOn(tableName);
    table.SetIndexName(QString());
    QList<int> targets;
    // This file has no header line, so its columns must follow the order of the table's fields.
    for (int i = 0; i < table.FieldCount(); ++i) targets << i;
    const TIndexDef* primary = table.Definition().PrimaryIndex();
    // Without a primary index the key stays empty, and a key violation during an update is then
    // passed on as an error of that line.
    const qsizetype keyCount = primary ? std::min<qsizetype>(primary->fields.size(), 10) : 0;
    int lineNo = 0;
    for (const QList<TItem>& items : lines) {
      ++lineNo;
      if (IsBlankLine(items)) continue;
      failedLine = items.first().line;
      // Kept for a second pass over the same line. If a line starts at byte 100 and counts 20, the
      // first pass leaves the position at 120; the update sets it back to 100 to take the same 20
      // bytes.
      const qsizetype lineStart = companion.pos;
      table.Append();
      ApplyItems(table, items, targets, companion);
      stamps.KeepIfUnchanged(table);
      QVariantList key;
      // The key is noted before Post, because Cancel discards the record that holds it and FindKey
      // needs it afterwards.
      for (qsizetype k = 0; k < keyCount; ++k) key << table.FieldByName(primary->fields.at(k)).Value();
      try {
        table.Post();
        ++imported;
      } catch (const EDbKeyViolation&) {
        table.Cancel();
        // Without m_update the stored row wins: the line is skipped and the import goes on, with
        // one message at the end. The position stays behind the skipped line's blobs, where the
        // next line's begin.
        if (!m_update) {
          duplicates = true;
        } else {
          // The stored row takes the line again, with the same blob bytes.
          if (key.isEmpty() || !table.FindKey(key)) throw;
          table.Edit();
          companion.pos = lineStart;
          ApplyItems(table, items, targets, companion);
          stamps.KeepIfUnchanged(table);
          table.Post();
          ++imported;
        }
      }
      // The number passed on counts parsed lines, blank ones included. It falls behind the line in
      // the error messages once a quoted value spans several lines of the file.
      if (AfterLine) AfterLine(lineNo);
    }
    // A failing Commit belongs to no single line, so its message must not name the last one.
    failedLine = 0;
    transaction.Commit();
    table.Close();
  } catch (const std::exception& e) {
    if (m_table) m_table->Close();
    CurrentMessages().Show(TMsgKind::Plain, failedLine > 0
                                                ? LineErrorText(failedLine, fileName, QString::fromUtf8(e.what()))
                                                : ImportErrorText() + u'\n' + QString::fromUtf8(e.what()));
    return -1;
  }
  if (duplicates) CurrentMessages().Show(TMsgKind::Plain, DuplicateKeyText());
  CurrentMessages().Show(TMsgKind::Information, ImportedText(imported, fileName));
  return imported;
}

// Imports a file whose first line names the fields of its columns. Unlike ImportTable, it raises
// for a missing file and for failures outside the data lines, and it does not update a stored row
// on a duplicate key. It answers -1 after a short line, a refused emptying or a failed line.
int TKDBBackup::ImportFieldsFile(const QString& tableName, const QString& fileName) {
  bool found = false;
  const QByteArray textBytes = ReadWholeFile(fileName, found);
  if (!found) throw EKDbBckpReadError(FileNotFoundText());
  QList<QList<TItem>> lines = ParseText(DecodeText(textBytes));
  // The companion of an exported pair is "<base>.mem" beside the text file;
  // a name with ".mem" added to the whole file name is taken too.
  const QFileInfo info(fileName);
  TCompanion companion;
  bool memFound = false;
  // For "plu.v2.txt" this is "plu.v2.mem", as only the last suffix is replaced; the second attempt
  // looks for "plu.v2.txt.mem".
  companion.fileName = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".mem");
  companion.bytes = ReadWholeFile(companion.fileName, memFound);
  if (!memFound) {
    companion.fileName = fileName + QStringLiteral(".mem");
    companion.bytes = ReadWholeFile(companion.fileName, memFound);
  }

  const QList<TItem> header = lines.isEmpty() ? QList<TItem>() : lines.takeFirst();
  // The header sets how many values a line needs, not the table, since a file may carry just some
  // of the fields.
  if (const TShortLine shortLine = FindShortLine(lines, header.size()); shortLine.line > 0) {
    CurrentMessages().Show(TMsgKind::Plain, LineErrorText(shortLine.line, fileName, shortLine.reason));
    return -1;
  }
  if (m_emptyTables && DataLines(lines) == 0 && !MayEmpty(tableName, fileName)) return -1;

  bool duplicates = false;
  int imported = 0;
  int failedLine = 0;
  try {
    TDatabase& db = EcrDatabase(m_databaseName);
    if (m_table) m_table->Close();
    m_table.reset();
    TTransaction transaction(db);
    TStoredStamps stamps;
    {
      TTable stored(db, tableName);
      stored.Open();
      stamps.Read(stored);
    }
    if (m_emptyTables) db.EmptyTable(tableName);
    TTable& table = OpenOn(tableName);
    // Closes the table on every way out of the block. It is declared after the transaction and so
    // destroyed before it: on an error the table is closed first.
    struct TCloseTable {
      TTable& table;
      ~TCloseTable() { table.Close(); }
    } closeTable{table};
    // The header's items name the fields of their columns: the text between
    // the first two double quotes; a column that names no field of the table
    // is skipped.
    QList<int> targets;
    for (const TItem& item : header) {
      QString name;
      // A header item "Number" arrives as a quoted item with the quotes already removed. In Field
      // "Number" the quotes are still part of the text, at positions 6 and 13, and the 6
      // characters between them are the name. A bare Number without quotes names no field.
      if (item.quoted) {
        name = item.text;
      } else {
        const qsizetype first = item.text.indexOf(u'"');
        const qsizetype second = first < 0 ? -1 : item.text.indexOf(u'"', first + 1);
        if (second > first) name = item.text.mid(first + 1, second - first - 1);
      }
      TField* field = name.isEmpty() ? nullptr : table.FindField(name);
      targets << (field ? field->Index() : -1);
    }
    int lineNo = 0;
    for (const QList<TItem>& items : lines) {
      ++lineNo;
      if (IsBlankLine(items)) continue;
      failedLine = items.first().line;
      table.Append();
      bool used = false;
      // When no column names a field of the table, the line would be posted as an empty record; it
      // is cancelled below instead.
      for (qsizetype n = 0; n < items.size() && n < targets.size(); ++n) used = used || targets.at(n) >= 0;
      ApplyItems(table, items, targets, companion);
      if (!used) {
        table.Cancel();
        continue;
      }
      stamps.KeepIfUnchanged(table);
      try {
        table.Post();
        ++imported;
      } catch (const EDbKeyViolation&) {
        // The stored row stays as it is, and the line's blob bytes have been taken already, so the
        // next line finds its own.
        table.Cancel();
        duplicates = true;
      }
      if (AfterLine) AfterLine(lineNo);
    }
    failedLine = 0;
    transaction.Commit();
  } catch (const std::exception& e) {
    // With no line to blame, as when the table cannot be opened or the commit fails, the error
    // goes on to the caller. Only errors within a data line are shown here.
    if (failedLine == 0) throw;
    CurrentMessages().Show(TMsgKind::Plain, LineErrorText(failedLine, fileName, QString::fromUtf8(e.what())));
    return -1;
  }
  if (duplicates) CurrentMessages().Show(TMsgKind::Plain, DuplicateKeyText());
  CurrentMessages().Show(TMsgKind::Information, ImportedText(imported, fileName));
  return imported;
}
