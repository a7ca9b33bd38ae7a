/*
 * Holds the objects of one install script and the bookkeeping they share. Ownership lies in
 * m_owned, while m_live and m_joining only point at objects, so Leave has to clear those pointers
 * when a container goes. During loading, objects queue through JoinAtEndOfLoading between
 * BeginLoading and EndLoading, and the last of these puts them into their containers.
 */
#include "installer/InstallScript.h"

#include "platform/Places.h"

TInstallScript::TInstallScript(TInstallPlaces places) : m_places(std::move(places)) {
  // The index equals the enum value, which Specifier relies on for its lookup.
  for (int i = 0; i < kStandardPathCount; ++i)
    m_specifiers[i] = std::make_unique<TStandardPathSpecifier>(static_cast<TStandardPath>(i), *this);
}

TInstallScript::~TInstallScript() {
  // The last made goes first, as a form frees its components.
  while (!m_owned.empty()) {
    // The object leaves m_owned before it is destroyed, so a Find made from its destructor cannot
    // return it.
    std::unique_ptr<TInstallContainer> last = std::move(m_owned.back());
    m_owned.pop_back();
    last.reset();
  }
}

void TInstallScript::Free(TInstallContainer* object) {
  for (auto it = m_owned.begin(); it != m_owned.end(); ++it)
    if (it->get() == object) {
      // As in the destructor, the entry is erased first and the object dies on return. A pointer
      // the script does not own is ignored.
      std::unique_ptr<TInstallContainer> gone = std::move(*it);
      m_owned.erase(it);
      return;
    }
}

TInstallContainer* TInstallScript::Find(const QString& name) const {
  for (const auto& object : m_owned)
    if (object->Name().compare(name, Qt::CaseInsensitive) == 0) return object.get();
  return nullptr;
}

void TInstallScript::BeginLoading() {
  m_loading = true;
  m_joining.clear();
}

void TInstallScript::EndLoading() {
  // The objects join with their stored Order, which loading does not renumber.
  const QList<TInstallObject*> joining = std::exchange(m_joining, {});
  for (TInstallObject* object : joining)
    if (object->Container()) object->Container()->AddObject(object);
  // Cleared only after the last AddObject, so Loading still answers true while the objects join.
  m_loading = false;
}

void TInstallScript::JoinAtEndOfLoading(TInstallObject* object) {
  // An object queued twice joins once, at its later place: A, B, A becomes B, A.
  m_joining.removeAll(object);
  m_joining.push_back(object);
}

void TInstallScript::SetDriver(TInstallContainer* driver, const QString& productName) {
  m_driver = driver;
  m_productName = productName;
}

QString TInstallScript::UninstallKey() const {
  return QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + m_productName;
}

QString TInstallScript::AliasFile() const {
  return m_aliasFile.isEmpty() ? Places::Root() + QStringLiteral("/Aliases.ini") : m_aliasFile;
}

int TInstallScript::TakeUniqueId() {
  for (int id = 0; id < kUniqueIds; ++id)
    if (!m_usedIds[id]) {
      m_usedIds[id] = true;
      return id;
    }
  return 0;
}

void TInstallScript::MarkUniqueId(int id) {
  // Ids run from 0 to 1999; any other is ignored here and in FreeUniqueId.
  if (id >= 0 && id < kUniqueIds) m_usedIds[id] = true;
}

void TInstallScript::FreeUniqueId(int id) {
  if (id >= 0 && id < kUniqueIds) m_usedIds[id] = false;
}

void TInstallScript::ClearUniqueIds() {
  m_usedIds.fill(false);
}

QString TInstallScript::LocalSeparators(const QString& path) {
  QString local = path;
  local.replace(u'\\', u'/');
  return local;
}

void TInstallScript::Enter(TInstallContainer* container) {
  if (!container) throw IEContainerList(QStringLiteral("Cannot add a blank entry to the TInstallContainerList object"));
  m_live.push_back(container);
}

void TInstallScript::Leave(TInstallContainer* container) {
  // Taken out first, so the loop at the end does not ask the container to drop references to
  // itself.
  m_live.removeAll(container);
  // Runs backwards because removeAt shifts the entries behind the removed one.
  for (qsizetype i = m_joining.size() - 1; i >= 0; --i)
    if (static_cast<TInstallContainer*>(m_joining[i]) == container) m_joining.removeAt(i);
  if (m_driver == container) m_driver = nullptr;
  for (TInstallContainer* other : m_live) other->RemoveReferencesTo(container);
}
