/*
 * Keeps a tree of keys and named text values in one settings file, where a key is a section named
 * root\path and its values are that section's lines. A key argument is resolved against the open
 * key, turned into a section name and handed to a fresh TIniFile, so the object itself holds only
 * the root, the open path and two flags. Value calls need a successful OpenKey or OpenKeyReadOnly
 * first and otherwise throw, while key calls such as KeyExists, DeleteKey and GetKeyNames also
 * work from the root. Names and values that the file's syntax would alter are refused before
 * anything is written.
 */
#include "platform/Registry.h"

#include "platform/IniFile.h"
#include "platform/Places.h"

namespace {

// The section key of a key's default value, spelled as .reg files spell it.
const QString kDefaultValueName = QStringLiteral("@");

QString Quoted(const QString& s) {
  return QStringLiteral("\"%1\"").arg(s);
}

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

// A tab is let through here; one at either end is caught by HasOuterBlanks, so a tab can stand
// only inside a name.
bool HasControl(const QString& s) {
  for (QChar c : s)
    if (c.unicode() < 0x20 && c != u'\t') return true;
  return false;
}

bool HasOuterBlanks(const QString& s) {
  return !s.isEmpty() && (IsBlank(s.front()) || IsBlank(s.back()));
}

// What the settings file can hold as a section name part: a step of a key path.
void CheckKeyStep(const QString& key, const QString& step) {
  // Square brackets delimit a section header in the file, so a step cannot contain them. The
  // message quotes the whole key, not just the failing step.
  if (HasOuterBlanks(step) || HasControl(step) || step.contains(u'[') || step.contains(u']'))
    throw ERegistryException(QStringLiteral("%1 is not a valid registry key").arg(Quoted(key)));
}

// Maps the empty name to "@" and refuses names that would not read back the same: a literal "@"
// would collide with the default value, "=" would end the name early, and a leading ";" or "["
// would make the line look like a comment or a section.
QString StoredName(const QString& name) {
  if (name.isEmpty()) return kDefaultValueName;
  if (name == kDefaultValueName || HasOuterBlanks(name) || HasControl(name) || name.contains(u'=') ||
      name.startsWith(u';') || name.startsWith(u'['))
    throw ERegistryException(QStringLiteral("%1 is not a value name the registry store can hold").arg(Quoted(name)));
  return name;
}

// A value name as read back from the file; lines that no write of ours makes are skipped.
QString ShownName(const QString& stored) {
  return stored == kDefaultValueName ? QString() : stored;
}

// The backslash test keeps out siblings with a longer name: for the key HKEY_USERS\Soft, the
// section HKEY_USERS\Software has "w" at that position and fails, while HKEY_USERS\soft\A passes.
// The size test comes first so that the index is in range.
bool IsSameOrBelow(const QString& section, const QString& key) {
  return section.compare(key, Qt::CaseInsensitive) == 0 ||
         (section.size() > key.size() && section.startsWith(key, Qt::CaseInsensitive) && section[key.size()] == u'\\');
}

}  // namespace

TRegistry::TRegistry(TRegRoot root) : m_root(root) {}

QString TRegistry::FileName() {
  return Places::EngineFolder() + QStringLiteral("/registry.ini");
}

QString TRegistry::RootName(TRegRoot root) {
  switch (root) {
    case TRegRoot::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case TRegRoot::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case TRegRoot::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case TRegRoot::CurrentConfig: return QStringLiteral("HKEY_CURRENT_CONFIG");
    case TRegRoot::DynData: return QStringLiteral("HKEY_DYN_DATA");
    case TRegRoot::Users: return QStringLiteral("HKEY_USERS");
  }
  return QStringLiteral("HKEY_CURRENT_USER");
}

void TRegistry::SetRootKey(TRegRoot root) {
  // The open path is relative to the old root and would name a different key under the new one.
  CloseKey();
  m_root = root;
}

// With Software\A open, "B\C" gives Software\A\B\C and "\B" gives B. Empty steps are dropped, so
// doubled or trailing backslashes vanish and an empty key means the open key itself. Throws when a
// step cannot be stored.
QString TRegistry::Resolve(const QString& key) const {
  QStringList steps;
  if (m_open && !key.startsWith(u'\\') && !m_path.isEmpty()) steps = m_path.split(u'\\');
  for (const QString& step : key.split(u'\\', Qt::SkipEmptyParts)) {
    CheckKeyStep(key, step);
    steps.append(step);
  }
  return steps.join(u'\\');
}

QString TRegistry::Section(const QString& path) const {
  return path.isEmpty() ? RootName(m_root) : RootName(m_root) + u'\\' + path;
}

bool TRegistry::PathExists(const QString& path) const {
  // The root exists even when the file has no section for it.
  if (path.isEmpty()) return true;
  const QString key = Section(path);
  for (const QString& section : TIniFile(FileName()).ReadSections())
    if (IsSameOrBelow(section, key)) return true;
  return false;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  const QString path = Resolve(key);
  if (!PathExists(path)) {
    if (!canCreate) return false;
    // Only the full path gets a section; its parents then exist because PathExists finds this one
    // below them.
    TIniFile(FileName()).CreateSection(Section(path));
  }
  // State changes only from here on, so a refusal or an exception above leaves the former key
  // open.
  m_open = true;
  m_readOnly = false;
  m_path = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  if (!OpenKey(key, false)) return false;
  // Set after OpenKey, which clears the flag on success. When the key is missing, the earlier key
  // stays open with its own flag.
  m_readOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  m_open = false;
  m_readOnly = false;
  m_path.clear();
}

bool TRegistry::KeyExists(const QString& key) const {
  return PathExists(Resolve(key));
}

bool TRegistry::CreateKey(const QString& key) {
  const QString path = Resolve(key);
  if (!PathExists(path)) TIniFile(FileName()).CreateSection(Section(path));
  return true;
}

bool TRegistry::DeleteKey(const QString& key) {
  const QString path = Resolve(key);
  // The path is empty for "\", and for "" when no key is open. With a key open, "" resolves to
  // that key and deletes it.
  if (path.isEmpty()) throw ERegistryException(QStringLiteral("A root key cannot be deleted"));
  const QString section = Section(path);
  TIniFile ini(FileName());
  bool found = false;
  // Each descendant is a section of its own; erasing just the key's section would leave the key
  // existing through them.
  for (const QString& existing : ini.ReadSections())
    if (IsSameOrBelow(existing, section)) {
      ini.EraseSection(existing);
      found = true;
    }
  // An open key inside the deleted branch is closed, or a later write through it would bring its
  // section back.
  if (m_open && IsSameOrBelow(Section(m_path), section)) CloseKey();
  return found;
}

QStringList TRegistry::GetKeyNames() const {
  // The trailing backslash makes the prefix test accept only real descendants.
  const QString parent = Section(m_open ? m_path : QString()) + u'\\';
  QStringList names;
  for (const QString& section : TIniFile(FileName()).ReadSections()) {
    if (section.size() <= parent.size() || !section.startsWith(parent, Qt::CaseInsensitive)) continue;
    // Below HKEY_USERS\A\, the section HKEY_USERS\A\B\C gives B. B is listed once however many
    // sections lie under it, in the spelling met first.
    const QString name = section.mid(parent.size()).section(u'\\', 0, 0);
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names.append(name);
  }
  return names;
}

// The operation completes the message, as in "No registry key is open to read a value".
QString TRegistry::OpenSection(const char* operation) const {
  if (!m_open)
    throw ERegistryException(QStringLiteral("No registry key is open to %1").arg(QLatin1StringView(operation)));
  return Section(m_path);
}

QString TRegistry::WritableSection(const char* operation) const {
  const QString section = OpenSection(operation);
  if (m_readOnly)
    throw ERegistryException(QStringLiteral("The registry key %1 is open for reading only").arg(Quoted(section)));
  return section;
}

QStringList TRegistry::GetValueNames() const {
  QStringList names;
  for (const QString& stored : TIniFile(FileName()).ReadSection(OpenSection("list values")))
    names.append(ShownName(stored));
  return names;
}

bool TRegistry::ValueExists(const QString& name) const {
  const QString section = OpenSection("read a value");
  // Reading maps the empty name but does not check it as StoredName does, so an unusual name is
  // looked up without an exception.
  return TIniFile(FileName()).ValueExists(section, name.isEmpty() ? kDefaultValueName : name);
}

QString TRegistry::ReadString(const QString& name) const {
  const QString section = OpenSection("read a value");
  // A missing value and an empty one look alike here; ValueExists tells them apart.
  return TIniFile(FileName()).ReadString(section, name.isEmpty() ? kDefaultValueName : name, QString());
}

int TRegistry::ReadInteger(const QString& name) const {
  // Tested first, because ReadString gives empty text for a missing value and the error would then
  // blame its type.
  if (!ValueExists(name)) throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
  bool ok = false;
  // The whole text must be a decimal number in range: "12px", "0x10" and "3000000000" all fail.
  const int value = ReadString(name).toInt(&ok, 10);
  if (!ok) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  return value;
}

void TRegistry::WriteString(const QString& name, const QString& value) {
  // The open key, the name and the value are all checked before the file is touched.
  const QString section = WritableSection("write a value");
  const QString stored = StoredName(name);
  // The settings file trims values and ends them at a line break; refuse what would come back changed.
  if (HasOuterBlanks(value) || value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(u'\0')))
    throw ERegistryException(QStringLiteral("The value of %1 cannot be stored: it begins or ends with a blank or "
                                            "holds a line break")
                                 .arg(Quoted(name)));
  TIniFile(FileName()).WriteString(section, stored, value);
}

void TRegistry::WriteInteger(const QString& name, int value) {
  WriteString(name, QString::number(value));
}

bool TRegistry::DeleteValue(const QString& name) {
  const QString section = WritableSection("delete a value");
  const QString stored = name.isEmpty() ? kDefaultValueName : name;
  TIniFile ini(FileName());
  if (!ini.ValueExists(section, stored)) return false;
  ini.DeleteKey(section, stored);
  return true;
}
