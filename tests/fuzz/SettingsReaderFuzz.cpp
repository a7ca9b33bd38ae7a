// The settings-file reader: the input is a settings file as it lies on disk.
// No read may raise, whatever the bytes; a write of one key must read back as
// written and leave every other key of the file reading as it did.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "FuzzSupport.h"
#include "platform/IniFile.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
  std::abort();
}

using TKey = std::pair<QString, QString>;  // section and key, case-folded
using TValues = std::map<TKey, QString>;

TKey KeyOf(const QString& section, const QString& key) {
  return {section.toCaseFolded(), key.toCaseFolded()};
}

// Every key of every section as the reads answer it.
TValues ReadAll(const TIniFile& ini) {
  TValues values;
  for (const QString& section : ini.ReadSections()) {
    if (!ini.SectionExists(section)) Fail("a listed section does not exist", section);
    for (const QString& key : ini.ReadSection(section)) {
      if (!ini.ValueExists(section, key)) Fail("a listed key does not exist", section + u'/' + key);
      values[KeyOf(section, key)] = ini.ReadString(section, key, QString());
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
      ini.ReadFloat(section, key, 0);
    }
    if (ini.ReadSectionValues(section).size() != ini.ReadSection(section).size())
      Fail("the keys and the key=value lines of a section differ", section);
  }
  return values;
}

void WriteAndCheck(TIniFile& ini, const QString& section, const QString& key, const QString& value) {
  TValues expected = ReadAll(ini);
  try {
    ini.WriteString(section, key, value);
  } catch (const EIniFileError&) {
    return;  // a name the file cannot hold is refused before anything is written
  }
  expected[KeyOf(section, key)] = value;
  if (ReadAll(ini) != expected) Fail("a write changed what another key reads", section + u'/' + key);
}

QByteArray Bytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A key the file holds, written anew: only the line of that key may change.
void ReplaceAndCheck(TIniFile& ini, const QString& section, const QString& key) {
  const QList<QByteArray> before = Bytes(ini.FileName()).split('\n');
  WriteAndCheck(ini, section, key, QStringLiteral("changed \u20ac"));
  const QList<QByteArray> after = Bytes(ini.FileName()).split('\n');
  if (after.size() != before.size()) Fail("rewriting a key added or removed lines", section + u'/' + key);
  int changed = 0;
  for (qsizetype i = 0; i < before.size(); ++i) changed += before[i] != after[i];
  if (changed > 1) Fail("rewriting a key changed other lines", section + u'/' + key);
}

// Every input is written and rewritten several times: the file lives in memory where the
// machine offers it, so that the disk does not set the pace.
QString FileName() {
  static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm/tw-fuzz-XXXXXX")
                                                                         : QDir::tempPath() + "/tw-fuzz-XXXXXX");
  return dir.filePath(QStringLiteral("ipte634.cgr"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzProcess::Get();
  const QString fileName = FileName();
  {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write the input", fileName);
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  TIniFile ini(fileName);
  const TValues before = ReadAll(ini);

  // A key of the file itself, changed in place, then new ones.
  if (!before.empty()) {
    const QStringList sections = ini.ReadSections();
    for (const QString& section : sections) {
      const QStringList keys = ini.ReadSection(section);
      if (keys.isEmpty()) continue;
      ReplaceAndCheck(ini, section, keys.front());
      break;
    }
  }
  if (!ini.ReadSections().isEmpty()) WriteAndCheck(ini, ini.ReadSections().back(), QStringLiteral("Added"), "1");
  WriteAndCheck(ini, QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("v=1;x"));
  ini.DeleteKey(QStringLiteral("Fuzz"), QStringLiteral("Key"));
  if (ini.ValueExists(QStringLiteral("Fuzz"), QStringLiteral("Key"))) Fail("a deleted key is still there", fileName);
  return 0;
}
