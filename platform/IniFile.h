#pragma once

#include <QList>
#include <QString>
#include <utility>
#include <QStringList>

#include "platform/Exception.h"

// Raised for a write that would break the file's layout (a key holding '=',
// a value holding a line break...) and for a write to a file that exists but
// cannot be read, which would otherwise be replaced and lost.
TW_EXCEPTION_CLASS(EIniFileError, Exception)

// A settings file of sections and key=value lines, read and written the way
// the suite's Windows-era files were: a plain text editor shows exactly what
// is stored.
//
// - Sections and keys are matched without regard to letter case. A section
//   that appears more than once is treated as one: reads look through its
//   parts in order, writes change the first occurrence of a key.
// - Spaces and tabs around a key and around a value are not part of them
//   (as on Windows); everything between is kept verbatim: backslashes, commas,
//   semicolons, quotes. A value therefore cannot begin or end with a space.
// - A line beginning with ';' is a comment. Comments, blank lines and lines
//   that are not key=value are never returned and are kept on every rewrite.
// - CRLF and LF files read alike; lines a rewrite adds take the file's own
//   line ending; a new file gets CRLF.
// - Text is ANSI (Windows code page 1252, see platform/Ansi.h); only a file
//   that begins with the UTF-8 byte-order mark is UTF-8. A write of a
//   character the file's encoding cannot hold raises EIniFileError.
// - A rewrite changes only the lines it must; every other line keeps its
//   bytes, line ending included.
// - Nothing is held open: every read takes the file as it is on disk now, and
//   every write rewrites it at once through SafeSave, creating the file and
//   its folder on the first write. The read, the change and the write happen
//   under the file's TWriteLock, so several programs may change one file.
//   A write that would not change the file's bytes writes nothing.
// - Reads never write. A missing file reads as empty; so does one that cannot
//   be read, which the log reports once. Only a write raises.
// One value of a settings file, for a write of several at once.
struct TIniValue {
  QString section;
  QString key;
  QString value;
};

class TIniFile {
public:
  explicit TIniFile(QString fileName);

  const QString& FileName() const { return m_fileName; }

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  // Decimal, optionally signed, or hexadecimal written "$1F" or "0x1F"; any
  // other text, and a number beyond 32 bits, gives the default.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  // "true"/"false" in any case, or a number (0 is false, any other true);
  // any other text gives the default.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  // A decimal number with '.' (or ',' when the file came from a machine that
  // wrote one); any other text gives the default.
  double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
  // A date-time stored as its floating-point number of days since 1899-12-30.
  double ReadDateTime(const QString& section, const QString& key, double defaultValue) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  // Several keys of one section in one rewrite: a reader sees all of them
  // changed or none.
  void WriteStrings(const QString& section, const QList<std::pair<QString, QString>>& values);
  // Every value in one rewrite of the file, in order (a later value of one
  // key wins): a crash leaves them all as they were or all written. Nothing
  // is written when one of them is refused.
  void WriteValues(const QList<TIniValue>& values);
  void WriteInteger(const QString& section, const QString& key, int value);
  // Written as "1" or "0".
  void WriteBool(const QString& section, const QString& key, bool value);
  // Written with '.' and as many digits as give the same number back.
  void WriteFloat(const QString& section, const QString& key, double value);
  void WriteDateTime(const QString& section, const QString& key, double value);

  // Key names of the section, in file order, each once, spelled as in the file.
  QStringList ReadSection(const QString& section) const;
  // "key=value" for every key of the section, in file order.
  QStringList ReadSectionValues(const QString& section) const;
  // Section names, in file order, each once, spelled as in the file.
  QStringList ReadSections() const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  // Writes an empty section header when the file lacks the section (the file
  // is created when missing); does nothing otherwise.
  void CreateSection(const QString& section);
  // Removes every line of the key in the section; the file is not rewritten
  // when there is none.
  void DeleteKey(const QString& section, const QString& key);
  // Removes the section with all its lines, up to the next section header.
  void EraseSection(const QString& section);

private:
  QString m_fileName;
};

// The values of one save gathered section by section, the way a settings
// object writes them, for one WriteValues.
class TIniChanges {
public:
  explicit TIniChanges(QString section = {});
  void SetSection(const QString& section) { m_section = section; }
  void WriteString(const QString& key, const QString& value);
  void WriteInteger(const QString& key, int value);
  // Written as "1" or "0", as TIniFile::WriteBool does.
  void WriteBool(const QString& key, bool value);
  const QList<TIniValue>& Values() const { return m_values; }

private:
  QString m_section;
  QList<TIniValue> m_values;
};
