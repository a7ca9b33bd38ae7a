/*
 * Keeps the label dialog's settings in an INI file, with the label values in one section and the
 * printer choices in another. FileFor derives the file's path, Load lays the stored values over
 * the constructor's defaults, and Save writes them back in one call. Load and Save walk the same
 * tables of keys and member pointers, so a field added to a table is both read and written. Number
 * texts pass through unchecked; they are parsed later by PlaceLabel and ReadCustomArea.
 */
#include "barcoding/LabelSettings.h"

#include <QFileInfo>

#include "platform/IniFile.h"

namespace {

// These names and the keys below are the stored format: renaming one makes Load miss the values in
// existing files and use the fallback.
const char kLabelSection[] = "Barcoding";
const char kPrintDialogSection[] = "PrintDialog";

// The 26 fields of a tab, as keys behind the type's prefix.
struct TTabField {
  // The key follows the type's prefix, so "EAN13" and "PriceFont" make "EAN13PriceFont".
  const char* key;
  QString TLabelTab::* text;
};
// ManHeight and the class fields are handled separately in Load and Save, since a bool or an array
// element cannot be reached through a pointer to a QString member.
const TTabField kTabFields[] = {
    {"PriceFont", &TLabelTab::PriceFont}, {"DescFont", &TLabelTab::DescFont},   {"PriceTop", &TLabelTab::PriceTop},
    {"DescTop", &TLabelTab::DescTop},     {"PriceLeft", &TLabelTab::PriceLeft}, {"DescLeft", &TLabelTab::DescLeft},
    {"BarTop", &TLabelTab::BarTop},       {"BarLeft", &TLabelTab::BarLeft},     {"BarWidth", &TLabelTab::BarWidth},
    {"BarHeight", &TLabelTab::BarHeight}, {"DateFont", &TLabelTab::DateFont},   {"MiscFont", &TLabelTab::MiscFont},
    {"DateTop", &TLabelTab::DateTop},     {"MiscTop", &TLabelTab::MiscTop},     {"DateLeft", &TLabelTab::DateLeft},
    {"MiscLeft", &TLabelTab::MiscLeft},
};

// Custom area keys have no type prefix, because there is one area for all barcode types.
struct TAreaField {
  const char* key;
  QString TCustomArea::* text;
};
// The key "ColumnsPos" is not spelled like its member ColumnPos; the key is what the file holds.
const TAreaField kAreaFields[] = {
    {"Height", &TCustomArea::Height},         {"Width", &TCustomArea::Width},
    {"MarginTop", &TCustomArea::MarginTop},   {"MarginBottom", &TCustomArea::MarginBottom},
    {"MarginLeft", &TCustomArea::MarginLeft}, {"MarginRight", &TCustomArea::MarginRight},
    {"RowSpacing", &TCustomArea::RowSpacing}, {"PageWidth", &TCustomArea::PageWidth},
    {"PageHeight", &TCustomArea::PageHeight}, {"Columns", &TCustomArea::Columns},
    {"ColumnsPos", &TCustomArea::ColumnPos},
};

struct TFlag {
  const char* key;
  bool TLabelOptions::* flag;
  // The value used when the key is absent. It repeats the initialiser in TLabelOptions, so a
  // change to one needs the same change to the other.
  bool fallback;
};
const TFlag kFlags[] = {
    {"PrintDesc", &TLabelOptions::PrintDesc, true},   {"PrintPrice", &TLabelOptions::PrintPrice, true},
    {"PrintBarcodes", &TLabelOptions::PrintBarcodes, true}, {"PrintDate", &TLabelOptions::PrintDate, false},
    {"PrintMisc", &TLabelOptions::PrintMisc, false},
};

// Save collects all its values as text, so flags need a text form as well.
QString Bool(bool value) {
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

// The order must follow the type numbers, as each prefix ties a tab to its keys in the file. A
// type out of range gives an empty prefix.
QString LabelTabPrefix(int type) {
  static const char* const kPrefixes[] = {"Code39", "EAN13", "EAN8", "UPCA", "UPCE", "Code128", "MSI", "Interleaved"};
  return type >= 0 && type < kBarcodeTypeCount ? QLatin1StringView(kPrefixes[type]) : QString();
}

// Load uses the texts already in a tab as fallbacks, so the tabs must hold their type's defaults
// before any file is read.
TLabelSettings::TLabelSettings() {
  for (int type = 0; type < kBarcodeTypeCount; ++type) Tabs[type] = TLabelTab::Defaults(type);
}

QString TLabelSettings::FileFor(const QString& labelSettingsPath) {
  const QFileInfo info(labelSettingsPath);
  const QString name = info.fileName();
  // Only the last extension is replaced: "My.Labels.set" becomes "My.Labels.INI". A dot in first
  // place is part of the name, so ".labels" becomes ".labels.INI".
  const int dot = name.lastIndexOf(u'.');
  const QString base = dot > 0 ? name.left(dot) : name;
  // Cutting the name off the given text keeps the folder exactly as passed, relative or absolute.
  const QString folder = labelSettingsPath.left(labelSettingsPath.size() - name.size());
  return folder + base + QStringLiteral(".INI");
}

TLabelSettings TLabelSettings::Load(const QString& file) {
  const TIniFile ini(file);
  const QString s = QLatin1StringView(kLabelSection);
  // Fields without a key, such as the date and Portrait in Options, keep the values this
  // construction gives them.
  TLabelSettings settings;
  settings.DotMatrix = ini.ReadBool(s, QStringLiteral("DotMatrix"), false);
  settings.Laser = ini.ReadBool(s, QStringLiteral("Laser"), true);
  for (const TFlag& flag : kFlags)
    settings.Options.*flag.flag = ini.ReadBool(s, QLatin1StringView(flag.key), flag.fallback);
  // Keys count from 1 while the array counts from 0: PrintClass[0] is stored as "PrintClass1".
  for (int i = 0; i < 3; ++i)
    settings.Options.PrintClass[i] = ini.ReadBool(s, QStringLiteral("PrintClass%1").arg(i + 1), false);
  settings.Options.PrintHumanReadable = ini.ReadBool(s, QStringLiteral("PrintHumanReadable"), true);
  settings.Options.MiscText = ini.ReadString(s, QStringLiteral("MiscText"), QString());
  settings.LabelOptions = ini.ReadInteger(s, QStringLiteral("LabelOptions"), 0);
  settings.PaperTray = ini.ReadInteger(s, QStringLiteral("PaperTray"), 0);
  settings.LabelProducts = ini.ReadInteger(s, QStringLiteral("LabelProducts"), 0);
  settings.LabelItems = ini.ReadInteger(s, QStringLiteral("LabelItems"), 0);
  settings.Units = ini.ReadInteger(s, QStringLiteral("Units"), 0);
  settings.Orientation = ini.ReadInteger(s, QStringLiteral("Orientation"), 0);
  settings.Defaults = ini.ReadBool(s, QStringLiteral("Defaults"), false);
  for (int type = 0; type < kBarcodeTypeCount; ++type) {
    TLabelTab& tab = settings.Tabs[type];
    const QString prefix = LabelTabPrefix(type);
    // A missing key leaves the type's own default in place, so an absent "Code39BarTop" gives 0.25
    // in the system's format and an absent "EAN13BarTop" gives "0".
    for (const TTabField& field : kTabFields)
      tab.*field.text = ini.ReadString(s, prefix + QLatin1StringView(field.key), tab.*field.text);
    tab.ManHeight = ini.ReadBool(s, prefix + QStringLiteral("ManHeight"), false);
    for (int i = 0; i < 3; ++i) {
      // Makes keys such as "EAN13Class1Left", the same way Save builds them.
      const QString c = prefix + QStringLiteral("Class%1").arg(i + 1);
      tab.ClassLeft[i] = ini.ReadString(s, c + QStringLiteral("Left"), tab.ClassLeft[i]);
      tab.ClassTop[i] = ini.ReadString(s, c + QStringLiteral("Top"), tab.ClassTop[i]);
      tab.ClassFont[i] = ini.ReadString(s, c + QStringLiteral("Font"), tab.ClassFont[i]);
    }
  }
  // The custom area has no unit key of its own. Save writes Units alone, so a change made only to
  // Custom.Units is lost at the next load.
  settings.Custom.Units = settings.Units;
  for (const TAreaField& field : kAreaFields)
    settings.Custom.*field.text = ini.ReadString(s, QLatin1StringView(field.key), QStringLiteral("0"));
  const QString p = QLatin1StringView(kPrintDialogSection);
  settings.PrinterName = ini.ReadString(p, QStringLiteral("PrinterName"), settings.PrinterName);
  settings.Duplex = ini.ReadInteger(p, QStringLiteral("Duplex"), 0);
  // "Orientation" also exists in the label section, where it fills a different field; only the
  // section keeps the two apart.
  settings.PrintOrientation = ini.ReadInteger(p, QStringLiteral("Orientation"), 0);
  return settings;
}

void TLabelSettings::Save(const QString& file) const {
  // Label values are gathered as key and text pairs first, and the section name is added to all of
  // them in one loop further down.
  QList<std::pair<QString, QString>> values;
  values.append({QStringLiteral("DotMatrix"), Bool(DotMatrix)});
  values.append({QStringLiteral("Laser"), Bool(Laser)});
  for (const TFlag& flag : kFlags) values.append({QLatin1StringView(flag.key), Bool(Options.*flag.flag)});
  for (int i = 0; i < 3; ++i) values.append({QStringLiteral("PrintClass%1").arg(i + 1), Bool(Options.PrintClass[i])});
  values.append({QStringLiteral("PrintHumanReadable"), Bool(Options.PrintHumanReadable)});
  values.append({QStringLiteral("MiscText"), Options.MiscText});
  values.append({QStringLiteral("LabelOptions"), QString::number(LabelOptions)});
  values.append({QStringLiteral("PaperTray"), QString::number(PaperTray)});
  values.append({QStringLiteral("LabelProducts"), QString::number(LabelProducts)});
  values.append({QStringLiteral("LabelItems"), QString::number(LabelItems)});
  values.append({QStringLiteral("Units"), QString::number(Units)});
  values.append({QStringLiteral("Orientation"), QString::number(Orientation)});
  // Every type's tab is written, not just the one in use, so settings for the other barcode types
  // survive a save.
  for (int type = 0; type < kBarcodeTypeCount; ++type) {
    const TLabelTab& tab = Tabs[type];
    const QString prefix = LabelTabPrefix(type);
    for (const TTabField& field : kTabFields) values.append({prefix + QLatin1StringView(field.key), tab.*field.text});
    values.append({prefix + QStringLiteral("ManHeight"), Bool(tab.ManHeight)});
    for (int i = 0; i < 3; ++i) {
      const QString c = prefix + QStringLiteral("Class%1").arg(i + 1);
      values.append({c + QStringLiteral("Left"), tab.ClassLeft[i]});
      values.append({c + QStringLiteral("Top"), tab.ClassTop[i]});
      values.append({c + QStringLiteral("Font"), tab.ClassFont[i]});
    }
  }
  // The texts are stored as typed, even those ReadCustomArea would refuse.
  for (const TAreaField& field : kAreaFields) values.append({QLatin1StringView(field.key), Custom.*field.text});
  QList<TIniValue> all;
  const QString section = QLatin1StringView(kLabelSection);
  for (const auto& [key, value] : values) all.append({section, key, value});
  const QString p = QLatin1StringView(kPrintDialogSection);
  // These go straight into the full list because they belong to the other section.
  all.append({p, QStringLiteral("PrinterName"), PrinterName});
  all.append({p, QStringLiteral("Duplex"), QString::number(Duplex)});
  all.append({p, QStringLiteral("Orientation"), QString::number(PrintOrientation)});
  // Both sections are handed over in a single call after everything has been gathered.
  TIniFile(file).WriteValues(all);
}
