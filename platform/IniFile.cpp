/*
 * Reads and edits settings files made of [section] headers and key=value lines. Nothing is cached:
 * a read loads the file, splits it into raw lines, parses them and looks names up without regard
 * to case, the first match winning. A write edits the raw lines of a freshly loaded copy and saves
 * the whole text only when its bytes differ, so lines it does not edit keep their comments and
 * spacing. Names and values to be stored are checked before the file is touched. A file that
 * exists but cannot be read gives defaults to readers and an exception to writers.
 */
#include "platform/IniFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Ansi.h"
#include "platform/SafeSave.h"

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Windows-era files are ANSI; only a file that says so with its byte-order
// mark is UTF-8. Nothing is guessed from the bytes, so no rewrite can change
// how another line reads.
enum class TEncoding { Ansi, Utf8 };

// One line as its bytes: what is on it, and what ended it ("\r\n", "\n", or
// nothing on a last line without an ending).
struct TRawLine {
  QByteArray content;
  QByteArray end;
};

// The file as it stands on disk. A rewrite changes only the lines it edits;
// every other line goes back byte for byte.
struct TIniText {
  bool exists = false;
  // False only for a path that exists but could not be read; it then has no lines, and
  // LoadForChange refuses to go on.
  bool readable = true;
  // The bytes as loaded, mark included; Rewrite compares its result with them to see whether there
  // is anything to save.
  QByteArray raw;
  QList<TRawLine> lines;
  // The ending given to added lines: that of the first line ended by a line feed, or CR LF when
  // there is none.
  QByteArray eol = "\r\n";
  TEncoding encoding = TEncoding::Ansi;
  bool bom = false;
  QString fileName;
};

// Other stands for blank lines, comments and lines that are neither header nor key; lookups pass
// over them.
enum class TLineKind { Other, Section, Key };

struct TLine {
  TLineKind kind = TLineKind::Other;
  QString name;              // section or key name
  // Counted in the raw bytes of the line, not in decoded characters, because SetValue cuts the raw
  // line there.
  qsizetype valueStart = 0;  // the byte where the value begins on a key line
  QString value;
};

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

bool IsBlankByte(char c) {
  return c == ' ' || c == '\t';
}

QString TrimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.mid(b, e - b).toString();
}

QByteArrayView TrimBlankBytes(QByteArrayView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlankByte(s[b])) ++b;
  while (e > b && IsBlankByte(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Quoted(const QString& s) {
  return QStringLiteral("\"%1\"").arg(s);
}

QString Decode(const TIniText& text, QByteArrayView bytes) {
  if (text.encoding == TEncoding::Ansi) return Ansi::Decode(bytes);
  // The file's own mark is gone by now: a mark that begins a name or a value
  // is part of it and is kept.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return utf8.decode(bytes);
}

QByteArray Encode(const TIniText& text, const QString& s) {
  if (text.encoding == TEncoding::Utf8) return s.toUtf8();
  try {
    return Ansi::Encode(s, QStringLiteral("the settings file ") + Quoted(QDir::toNativeSeparators(text.fileName)));
  } catch (const EAnsiError& e) {
    // Callers get the settings file's own exception class, with the message unchanged.
    throw EIniFileError(e.Message());
  }
}

// Sections, keys and '=' are ASCII, which both encodings keep as single
// bytes, so a line is split on its bytes and only names and values decoded.
TLine ParseLine(const TIniText& text, QByteArrayView line) {
  // The kind is judged on the trimmed line, but the value's place is counted on the untrimmed one.
  // For "  Port = 8 " the '=' is byte 7, valueStart becomes 9 and the value is "8".
  TLine result;
  const QByteArrayView trimmed = TrimBlankBytes(line);
  // A semicolon makes a comment only as the first character of a line; after a value it is part of
  // the value.
  if (trimmed.isEmpty() || trimmed.startsWith(';')) return result;
  if (trimmed.startsWith('[')) {
    const qsizetype close = trimmed.indexOf(']');
    // The first ']' ends the name and the rest of the line is ignored: "[Ports] x" is the section
    // Ports. Without a ']' the line is Other, even when it holds a '='.
    if (close > 0) {
      result.kind = TLineKind::Section;
      result.name = Decode(text, TrimBlankBytes(trimmed.sliced(1, close - 1)));
    }
    return result;
  }
  // The first '=' splits the line, so "a=b=c" is the key "a" with the value "b=c".
  const qsizetype eq = line.indexOf('=');
  if (eq < 0) return result;
  result.name = Decode(text, TrimBlankBytes(line.first(eq)));
  if (result.name.isEmpty()) return result;
  result.kind = TLineKind::Key;
  qsizetype start = eq + 1;
  while (start < line.size() && IsBlankByte(line[start])) ++start;
  result.valueStart = start;
  result.value = Decode(text, TrimBlankBytes(line.sliced(start)));
  return result;
}

std::vector<TLine> ParseLines(const TIniText& text) {
  std::vector<TLine> parsed;
  parsed.reserve(text.lines.size());
  for (const TRawLine& line : text.lines) parsed.push_back(ParseLine(text, line.content));
  return parsed;
}

// One occurrence of a section: its header line and the lines up to the next header.
struct TPart {
  qsizetype header;
  qsizetype end;
};

// A section may occur several times in a file; the parts come in file order. Lines above the first
// header belong to no part, so no lookup finds them.
std::vector<TPart> SectionParts(const std::vector<TLine>& parsed, const QString& section) {
  std::vector<TPart> parts;
  const auto count = static_cast<qsizetype>(parsed.size());
  for (qsizetype i = 0; i < count; ++i) {
    if (parsed[i].kind != TLineKind::Section || !SameName(parsed[i].name, section)) continue;
    qsizetype end = i + 1;
    while (end < count && parsed[end].kind != TLineKind::Section) ++end;
    parts.push_back({i, end});
  }
  return parts;
}

// The first match in file order wins, over all parts of the section. SetValue uses the same
// search, so a changed value is the one the next read finds.
std::optional<qsizetype> FindKey(const std::vector<TLine>& parsed, const std::vector<TPart>& parts,
                                 const QString& key) {
  for (const TPart& part : parts)
    for (qsizetype i = part.header + 1; i < part.end; ++i)
      if (parsed[i].kind == TLineKind::Key && SameName(parsed[i].name, key)) return i;
  return std::nullopt;
}

// A settings file that cannot be read gives every read its default; the log
// says so once, not at each of the many reads that follow, and again only
// after the file was readable in between.
void NoteReadable(const QString& fileName, bool readable, const QString& reason) {
  static QMutex mutex;
  static QSet<QString> reported;
  const QMutexLocker locker(&mutex);
  if (readable) {
    reported.remove(fileName);
    return;
  }
  if (reported.contains(fileName)) return;
  reported.insert(fileName);
  qWarning().noquote() << QStringLiteral("The settings file %1 cannot be read (%2); its settings take their defaults")
                              .arg(Quoted(QDir::toNativeSeparators(fileName)), reason);
}

TIniText Load(const QString& fileName) {
  TIniText text;
  text.fileName = fileName;
  const QFileInfo info(fileName);
  if (!info.exists()) {
    // A missing file is no failure: it loads as no lines, and a later read failure is logged
    // again.
    NoteReadable(fileName, true, QString());
    return text;
  }
  text.exists = true;
  QFile file(fileName);
  if (!info.isFile()) {
    text.readable = false;
    NoteReadable(fileName, false, QStringLiteral("it is not a file"));
    return text;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    text.readable = false;
    NoteReadable(fileName, false, file.errorString());
    return text;
  }
  text.raw = file.readAll();
  // What was read before the error is dropped, since the settings in the lost rest would otherwise
  // look as if they were not set.
  if (file.error() != QFileDevice::NoError) {
    text.readable = false;
    text.raw.clear();
    NoteReadable(fileName, false, file.errorString());
    return text;
  }
  NoteReadable(fileName, true, QString());

  QByteArrayView bytes(text.raw);
  if (bytes.startsWith(kUtf8Bom)) {
    text.bom = true;
    text.encoding = TEncoding::Utf8;
    // The mark is cut off here, or it would stand before the first line's '[' and hide that
    // header; the bom flag puts it back on writing.
    bytes = bytes.sliced(kUtf8Bom.size());
  }
  bool eolSeen = false;
  while (!bytes.isEmpty()) {
    const qsizetype newline = bytes.indexOf('\n');
    TRawLine line;
    if (newline < 0) {
      // A file cut between the CR and the LF of its last line: the CR ends
      // the line, so that a line added after it cannot change its value.
      const bool cr = bytes.endsWith('\r');
      line.content = bytes.first(cr ? bytes.size() - 1 : bytes.size()).toByteArray();
      if (cr) line.end = "\r";
      bytes = {};
    } else {
      // The CR belongs to the ending and not to the content, so an edited line keeps its own
      // ending even in a file that mixes both kinds.
      const bool crlf = newline > 0 && bytes[newline - 1] == '\r';
      line.content = bytes.first(crlf ? newline - 1 : newline).toByteArray();
      line.end = crlf ? QByteArray("\r\n") : QByteArray("\n");
      bytes = bytes.sliced(newline + 1);
      if (!eolSeen) text.eol = line.end;
      eolSeen = true;
    }
    text.lines.append(line);
  }
  return text;
}

// The reverse of Load: lines nobody edited give back exactly the bytes that were read. Rewrite's
// comparison with the raw bytes rests on this.
QByteArray Encode(const TIniText& text) {
  QByteArray bytes = text.bom ? kUtf8Bom : QByteArray();
  for (const TRawLine& line : text.lines) bytes += line.content + line.end;
  return bytes;
}

// The line before the new one may be the file's last and lack an ending; it gets one first, or the
// new text would run on in its value. A lone CR is completed to CR LF. The index may equal the
// number of lines, which appends.
void InsertLine(TIniText& text, qsizetype at, const QByteArray& content) {
  if (at > 0) {
    QByteArray& end = text.lines[at - 1].end;
    if (end.isEmpty())
      end = text.eol;
    else if (end == "\r")
      end = "\r\n";
  }
  text.lines.insert(at, {content, text.eol});
}

void AppendLine(TIniText& text, const QByteArray& content) {
  InsertLine(text, text.lines.size(), content);
}

bool HasLineBreak(const QString& s) {
  return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(u'\0'));
}

void CheckSection(const QString& fileName, const QString& section) {
  // Only names that ParseLine reads back unchanged may be written: it trims blanks and ends the
  // name at the first ']', so "a]b" would come back as "a".
  if (section.isEmpty() || section != TrimBlanks(section) || section.contains(u']') || HasLineBreak(section))
    throw EIniFileError(QStringLiteral("%1 is not a valid section name for the settings file %2")
                            .arg(Quoted(section), Quoted(QDir::toNativeSeparators(fileName))));
}

void CheckKey(const QString& fileName, const QString& key) {
  // Written as a key, such a name would be read differently: a '=' would end it early, a leading
  // ';' would make the line a comment and a leading '[' a header.
  if (key.isEmpty() || key != TrimBlanks(key) || key.contains(u'=') || key.startsWith(u';') || key.startsWith(u'[') ||
      HasLineBreak(key))
    throw EIniFileError(QStringLiteral("%1 is not a valid key name for the settings file %2")
                            .arg(Quoted(key), Quoted(QDir::toNativeSeparators(fileName))));
}

void CheckValue(const QString& fileName, const QString& key, const QString& value) {
  if (HasLineBreak(value))
    throw EIniFileError(
        QStringLiteral("The value of %1 holds a line break and cannot be stored in the settings file %2")
            .arg(Quoted(key), Quoted(QDir::toNativeSeparators(fileName))));
}

// An unreadable file loads without lines, so saving it would replace all its settings by the new
// ones alone. A missing file passes, and the save then creates it.
TIniText LoadForChange(const QString& fileName) {
  TIniText text = Load(fileName);
  if (!text.readable)
    throw EIniFileError(QStringLiteral("The settings file %1 cannot be read, so it is not rewritten")
                            .arg(Quoted(QDir::toNativeSeparators(fileName))));
  return text;
}

// Lets change() edit the file's lines and writes the result at once. The
// file is read, changed and written under its write lock, so that a change
// another program makes meanwhile is never lost. A change that would leave
// the bytes as they are writes nothing and takes no lock.
template <typename Change>
void Rewrite(const QString& fileName, Change change) {
  {
    TIniText probe = LoadForChange(fileName);
    // The change is first tried on a copy without the lock. It can thus run twice, each time on a
    // newly loaded text, and must work from the text it is given alone. A missing file has no
    // bytes to compare, so there only the change's answer counts.
    if (!change(probe) || (probe.exists && Encode(probe) == probe.raw)) return;
  }
  const TWriteLock lock(fileName);
  RemoveLeftoverTemporaries(fileName);
  // Loaded again now that the lock is held, since another program may have written the file after
  // the trial; the trial's text is not used any further.
  TIniText text = LoadForChange(fileName);
  if (!change(text)) return;
  const QByteArray bytes = Encode(text);
  // Another program may have made the same change before the lock was taken.
  if (text.exists && bytes == text.raw) return;
  SafeSave(fileName, bytes);
}

void AppendSectionHeader(TIniText& text, const QString& section) {
  // A blank line keeps sections apart for whoever reads the file by eye.
  if (!text.lines.isEmpty() && !TrimBlankBytes(text.lines.last().content).isEmpty()) AppendLine(text, QByteArray());
  AppendLine(text, Encode(text, QStringLiteral("[%1]").arg(section)));
}

// Empty means that the key is not there. A line "Port=" gives an empty text instead, so ReadString
// answers that and not the default.
std::optional<QString> Lookup(const QString& fileName, const QString& section, const QString& key) {
  const TIniText text = Load(fileName);
  const std::vector<TLine> parsed = ParseLines(text);
  const auto at = FindKey(parsed, SectionParts(parsed, section), key);
  if (!at) return std::nullopt;
  return parsed[*at].value;
}

// Takes an optional sign, then decimal digits or hexadecimal ones after "$" or "0x": "-12" is -12
// and "$1F" is 31. Anything else, an empty text included, is no number, and the callers fall back
// to their default.
std::optional<int> ParseInteger(const QString& s) {
  QStringView digits(s);
  bool negative = false;
  if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
    negative = digits.startsWith(u'-');
    digits = digits.mid(1);
  }
  int base = 10;
  if (digits.startsWith(u'$')) {
    base = 16;
    digits = digits.mid(1);
  } else if (digits.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive)) {
    base = 16;
    digits = digits.mid(2);
  }
  if (digits.isEmpty()) return std::nullopt;
  // Checked one by one, so that a second sign, a blank inside or a second prefix as in "$0x10" is
  // refused before the conversion.
  for (QChar c : digits) {
    const bool digit = c >= u'0' && c <= u'9';
    const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!digit && !(base == 16 && hexLetter)) return std::nullopt;
  }
  bool ok = false;
  const qulonglong magnitude = digits.toULongLong(&ok, base);
  if (!ok) return std::nullopt;
  if (base == 16) {
    // Hexadecimal is a bit pattern: $FFFFFFFF is -1, as the Windows-era readers took it.
    if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    const auto bits = static_cast<qint32>(static_cast<quint32>(magnitude));
    // The sign applies to the 32-bit pattern: "-$FFFFFFFF" is -(-1), that is 1. It is negated in
    // 64 bits because the negative of -2147483648 does not fit in 32.
    return negative ? static_cast<int>(-static_cast<qint64>(bits)) : bits;
  }
  const qint64 value = negative ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
  // The magnitude is tested by itself because a huge one wraps in the 64-bit cast:
  // 18446744073709551615 would pass as -1. The limits let -2147483648 through and refuse
  // 2147483648.
  if (magnitude > 0x80000000ull || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<double> ParseFloat(QString s) {
  if (s.isEmpty()) return std::nullopt;
  bool ok = false;
  double value = QLocale::c().toDouble(s, &ok);
  // A text that fails with a point gets a second try with its only comma as the decimal sign:
  // "3,5" reads as 3.5. With a point present the comma is left alone.
  if (!ok && s.count(u',') == 1 && !s.contains(u'.')) value = QLocale::c().toDouble(s.replace(u',', u'.'), &ok);
  // Infinity and NaN count as no number, as WriteFloat refuses to store them.
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Writes one key into the lines: only its value changes when it is there,
// else it goes after the last key of the section's first part, or into a new
// section at the end.
void SetValue(TIniText& text, const QString& section, const QString& key, const QString& value) {
  // Parsed anew for each key, because an earlier SetValue on the same text may have added lines
  // and moved the indexes.
  const std::vector<TLine> parsed = ParseLines(text);
  const std::vector<TPart> parts = SectionParts(parsed, section);
  if (parts.empty()) {
    AppendSectionHeader(text, section);
    AppendLine(text, Encode(text, key + u'=' + value));
    return;
  }
  if (const auto at = FindKey(parsed, parts, key)) {
    // Only the value changes; the key keeps its spelling and spacing.
    QByteArray& line = text.lines[*at].content;
    // What stood from the value's first byte on is replaced, trailing blanks too: "Port = 8  " has
    // its value at byte 7, and writing 9 gives "Port = 9".
    line = line.left(parsed[*at].valueStart) + Encode(text, value);
    return;
  }
  qsizetype insertAt = parts.front().header + 1;
  for (qsizetype i = parts.front().header + 1; i < parts.front().end; ++i)
    if (parsed[i].kind == TLineKind::Key) insertAt = i + 1;
  InsertLine(text, insertAt, Encode(text, key + u'=' + value));
}

}  // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  return Lookup(m_fileName, section, key).value_or(defaultValue);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const auto text = Lookup(m_fileName, section, key);
  if (!text) return defaultValue;
  return ParseInteger(*text).value_or(defaultValue);
}

// Takes "true" and "false" in either case, then numbers, where anything but 0 is true, "-1"
// included. Other words, such as "yes", give the default.
bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  const auto text = Lookup(m_fileName, section, key);
  if (!text) return defaultValue;
  if (SameName(*text, QStringLiteral("true"))) return true;
  if (SameName(*text, QStringLiteral("false"))) return false;
  const auto number = ParseInteger(*text);
  return number ? *number != 0 : defaultValue;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const {
  const auto text = Lookup(m_fileName, section, key);
  if (!text) return defaultValue;
  return ParseFloat(*text).value_or(defaultValue);
}

// A date and time is stored as a plain floating-point number, so a value written as a date does
// not read back and gives the default.
double TIniFile::ReadDateTime(const QString& section, const QString& key, double defaultValue) const {
  return ReadFloat(section, key, defaultValue);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  WriteValues({{section, key, value}});
}

void TIniFile::WriteStrings(const QString& section, const QList<std::pair<QString, QString>>& values) {
  QList<TIniValue> all;
  all.reserve(values.size());
  for (const auto& [key, value] : values) all.push_back({section, key, value});
  WriteValues(all);
}

// The whole batch is checked before the file is loaded, so one bad name or value leaves it
// unchanged. All values go into a single rewrite, and when a key occurs twice in the batch, the
// later value stays.
void TIniFile::WriteValues(const QList<TIniValue>& values) {
  for (const TIniValue& v : values) {
    CheckSection(m_fileName, v.section);
    CheckKey(m_fileName, v.key);
    CheckValue(m_fileName, v.key, v.value);
  }
  if (values.isEmpty()) return;
  Rewrite(m_fileName, [&](TIniText& text) {
    for (const TIniValue& v : values) SetValue(text, v.section, v.key, v.value);
    return true;
  });
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value) {
  if (!std::isfinite(value))
    throw EIniFileError(QStringLiteral("%1 is not a number that can be stored in the settings file %2")
                            .arg(QString::number(value), Quoted(QDir::toNativeSeparators(m_fileName))));
  // The shortest digits that read back as the same double: 0.1 is stored as "0.1", with no
  // rounding tail.
  WriteString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void TIniFile::WriteDateTime(const QString& section, const QString& key, double value) {
  WriteFloat(section, key, value);
}

// A key that occurs more than once is listed once, in its first spelling.
QStringList TIniFile::ReadSection(const QString& section) const {
  const TIniText text = Load(m_fileName);
  const std::vector<TLine> parsed = ParseLines(text);
  QStringList keys;
  for (const TPart& part : SectionParts(parsed, section))
    for (qsizetype i = part.header + 1; i < part.end; ++i)
      if (parsed[i].kind == TLineKind::Key && !keys.contains(parsed[i].name, Qt::CaseInsensitive))
        keys.append(parsed[i].name);
  return keys;
}

// Pairs each key with its first value, the one ReadString would give for it.
QStringList TIniFile::ReadSectionValues(const QString& section) const {
  const TIniText text = Load(m_fileName);
  const std::vector<TLine> parsed = ParseLines(text);
  QStringList keys;
  QStringList lines;
  for (const TPart& part : SectionParts(parsed, section))
    for (qsizetype i = part.header + 1; i < part.end; ++i)
      if (parsed[i].kind == TLineKind::Key && !keys.contains(parsed[i].name, Qt::CaseInsensitive)) {
        keys.append(parsed[i].name);
        lines.append(parsed[i].name + u'=' + parsed[i].value);
      }
  return lines;
}

QStringList TIniFile::ReadSections() const {
  const TIniText text = Load(m_fileName);
  QStringList sections;
  for (const TLine& line : ParseLines(text))
    if (line.kind == TLineKind::Section && !sections.contains(line.name, Qt::CaseInsensitive))
      sections.append(line.name);
  return sections;
}

bool TIniFile::SectionExists(const QString& section) const {
  const TIniText text = Load(m_fileName);
  return !SectionParts(ParseLines(text), section).empty();
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return Lookup(m_fileName, section, key).has_value();
}

void TIniFile::CreateSection(const QString& section) {
  CheckSection(m_fileName, section);
  Rewrite(m_fileName, [&](TIniText& text) {
    // False tells Rewrite that there is nothing to do, so an existing section costs no lock and no
    // write.
    if (!SectionParts(ParseLines(text), section).empty()) return false;
    AppendSectionHeader(text, section);
    return true;
  });
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  Rewrite(m_fileName, [&](TIniText& text) {
    const std::vector<TLine> parsed = ParseLines(text);
    bool changed = false;
    const std::vector<TPart> parts = SectionParts(parsed, section);
    // Goes from the bottom up: the indexes come from the parse before the first removal and stay
    // right only for lines above a removed one. All occurrences go, or a duplicate further down
    // would take the place of the deleted key.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
      for (qsizetype i = part->end - 1; i > part->header; --i)
        if (parsed[i].kind == TLineKind::Key && SameName(parsed[i].name, key)) {
          text.lines.removeAt(i);
          changed = true;
        }
    return changed;
  });
}

void TIniFile::EraseSection(const QString& section) {
  Rewrite(m_fileName, [&](TIniText& text) {
    // Each part goes with its header and everything up to the next one, comments and blank lines
    // included; the last part goes first, so the indexes of the others stay right.
    const std::vector<TPart> parts = SectionParts(ParseLines(text), section);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
      text.lines.remove(part->header, part->end - part->header);
    return !parts.empty();
  });
}

// --- TIniChanges ---

TIniChanges::TIniChanges(QString section) : m_section(std::move(section)) {}

// Only adds to the list: no file is touched and no name or value is checked here.
void TIniChanges::WriteString(const QString& key, const QString& value) {
  m_values.append({m_section, key, value});
}

void TIniChanges::WriteInteger(const QString& key, int value) {
  WriteString(key, QString::number(value));
}

void TIniChanges::WriteBool(const QString& key, bool value) {
  // The same "1" and "0" that TIniFile::WriteBool stores, which ReadBool takes as numbers.
  WriteString(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
