/*
 * Carries a fixed table of settings and three history numbers from the key store and "History.txt"
 * into the settings file of each brand. MoveInfo finds out which of two old layouts is there and
 * calls MoveToIni for each brand concerned. That passes every table row through Copy and ends with
 * CopyHistory. Defaults are written as well as found values, so the file afterwards has an entry
 * for each setting, whether or not the old edition had stored it.
 */
#include "installer/SettingsMigration.h"

#include <QFile>

#include "framework/GlobalValues.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

namespace SettingsMigration {

namespace {

const char kOldKey[] = "\\SOFTWARE\\KORVANE SYSTEMS";
// Each name serves twice: as the subkey below kOldKey and as the alias that selects the settings
// file and the data folder.
const char* const kBrandAliases[] = {"Q7_CRS_DATA", "Q7_SAMSUNG_DATA", "Q7_SHARP_DATA", "Q7_TEC_DATA"};

enum class TKind { Bool, Float, Integer, Text };
// One row of the table. The fallback is text in the form of a stored value, so Copy treats found
// and default values alike.
struct TSetting {
  const char* section;
  const char* key;
  TKind kind;
  const char* fallback;
};
// Section and key name the place on both sides: the subkey and value in the key store, and the
// section and key in the settings file. Renaming one here breaks the match with the old data.
const TSetting kSettings[] = {
    {"COMM_MONITOR", "PORT", TKind::Bool, "0"},
    {"COMM_MONITOR", "TAPI", TKind::Bool, "0"},
    {"Barterhall", "Value", TKind::Bool, "0"},
    {"Barterhall", "Tax", TKind::Float, "0"},
    {"Reports", "Zero Skip", TKind::Bool, "1"},
    {"ExportFormat", "Format", TKind::Integer, "0"},
    {"CalendarFiles", "Active", TKind::Bool, "0"},
    {"CalendarFiles", "Start Time", TKind::Float, "0"},
    {"CalendarFiles", "Last Time Ran", TKind::Float, "0"},
    {"Q7InvtUpdate", "File Name", TKind::Text, "NO FILE ON RECORD"},
};

// The key store holds text; booleans as a number or "true"/"false".
void Copy(const TSetting& s, const QString& value, TIniFile& ini) {
  const QString section = QLatin1StringView(s.section), key = QLatin1StringView(s.key);
  if (ini.ValueExists(section, key)) return;
  bool ok = false;
  switch (s.kind) {
    case TKind::Bool: {
      const int number = value.toInt(&ok);
      // Any number but 0 is true, so "2" and "-1" are true. Text that is no number is true only as
      // "true" in any case; an empty or other text gives false, not the row's fallback.
      const bool flag = ok ? number != 0 : value.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
      ini.WriteBool(section, key, flag);
      break;
    }
    case TKind::Float: {
      const double number = value.toDouble(&ok);
      ini.WriteFloat(section, key, ok ? number : QString::fromLatin1(s.fallback).toDouble());
      break;
    }
    case TKind::Integer: {
      const int number = value.toInt(&ok);
      ini.WriteInteger(section, key, ok ? number : QString::fromLatin1(s.fallback).toInt());
      break;
    }
    case TKind::Text:
      ini.WriteString(section, key, value);
      break;
  }
}

// The three history lines the polling program left in the alias's folder; 1, 1 and 30 without them.
void CopyHistory(const QString& folder, TIniFile& ini) {
  int values[] = {1, 1, 30};
  QFile file(folder + QStringLiteral("/History.txt"));
  // Without the test for an empty folder the path would be "/History.txt", a file in the root
  // folder.
  if (!folder.isEmpty() && file.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Lines count by position, and one that is missing or not a number keeps its default: the
    // lines "3", "" and "x" give 3, 1 and 30. Trimming removes the carriage return of Windows line
    // ends.
    for (int i = 0; i < 3 && i < lines.size(); ++i) {
      bool ok = false;
      const int value = lines[i].trimmed().toInt(&ok);
      if (ok) values[i] = value;
    }
  }
  const char* const keys[] = {"InitRetry", "DefRetry", "WaitTime"};
  for (int i = 0; i < 3; ++i)
    if (!ini.ValueExists(QStringLiteral("History"), QLatin1StringView(keys[i])))
      ini.WriteInteger(QStringLiteral("History"), QLatin1StringView(keys[i]), values[i]);
}

void MoveToIni(const QString& alias, const QString& sourceKey, const TTarget& target) {
  TIniFile ini(BrandSettingsFile(alias, target.engineFolderExists, target.engineFolder, target.programFile));
  for (const TSetting& s : kSettings) {
    TRegistry registry(TRegRoot::LocalMachine);
    const bool open = registry.OpenKeyReadOnly(sourceKey + u'\\' + QLatin1StringView(s.section));
    const QString key = QLatin1StringView(s.key);
    // open is tested first, so a missing section takes the fallback without asking the store for a
    // value.
    Copy(s, open && registry.ValueExists(key) ? registry.ReadString(key) : QString::fromLatin1(s.fallback), ini);
  }
  // Calling an empty std::function throws, so a target without aliasFolder passes an empty folder
  // and gets the default history.
  CopyHistory(target.aliasFolder ? target.aliasFolder(alias) : QString(), ini);
}

}  // namespace

bool MoveInfo(const TTarget& target) {
  const TRegistry registry(TRegRoot::LocalMachine);
  const QString old = QLatin1StringView(kOldKey);
  bool anyBrand = false;
  for (const char* alias : kBrandAliases) anyBrand |= registry.KeyExists(old + u'\\' + QLatin1StringView(alias));
  // Without brand keys, the "CalendarFiles" section directly below the old key is the sign of the
  // layout shared by all brands.
  if (!anyBrand && !registry.KeyExists(old + QStringLiteral("\\CalendarFiles"))) return false;
  for (const char* alias : kBrandAliases) {
    const QString brandKey = old + u'\\' + QLatin1StringView(alias);
    // With brand keys, only the brands found are migrated, each from its own subkey: if only
    // Q7_TEC_DATA is there, the other three are skipped. In the shared layout nothing is skipped,
    // and all four brands get the same values from the old key itself.
    if (anyBrand && !registry.KeyExists(brandKey)) continue;
    MoveToIni(QLatin1StringView(alias), anyBrand ? brandKey : old, target);
  }
  return true;
}

}  // namespace SettingsMigration
