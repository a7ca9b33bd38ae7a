#pragma once

#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "installer/BrdlCompress.h"
#include "installer/InstallContainer.h"
#include "installer/NetInstallLocation.h"
#include "installer/PathSpecifier.h"

// Where the archives come from: all from the local archive; all from the
// net location; the files marked Net from the net location, the others from
// the local archive.
enum class TDistributeType { dtTraditional, dtWeb, dtTraditionalNet };

// The install context: what the install objects of one script share. It owns
// every object (as the installer's form owns its components), the fourteen
// standard path specifiers and the places they resolve to, the archive the
// files are unpacked from, the table of unique ids handed to install files,
// the driver at the root, and whether the script is being loaded.
class TInstallScript {
public:
  static constexpr int kUniqueIds = 2000;

  explicit TInstallScript(TInstallPlaces places = TInstallPlaces::OfThisMachine());
  ~TInstallScript();
  TInstallScript(const TInstallScript&) = delete;
  TInstallScript& operator=(const TInstallScript&) = delete;

  // Makes an object of the script.
  template <class T, class... Args>
  T& Make(const QString& name, Args&&... args) {
    auto object = std::make_unique<T>(*this, name, std::forward<Args>(args)...);
    T& made = *object;
    m_owned.push_back(std::move(object));
    return made;
  }
  // Destroys an object of the script (its members stay, without a container).
  void Free(TInstallContainer* object);
  TInstallContainer* Find(const QString& name) const;

  const TInstallPlaces& Places() const { return m_places; }
  TInstallPlaces& Places() { return m_places; }
  TStandardPathSpecifier& Specifier(TStandardPath kind) const { return *m_specifiers[static_cast<int>(kind)]; }

  // While loading, an object joins its container only at the end, in the
  // order the script gave the containers, with its stored Order.
  bool Loading() const { return m_loading; }
  void BeginLoading();
  void EndLoading();
  void JoinAtEndOfLoading(TInstallObject* object);

  // The driver at the root, with the product it installs; none in a script
  // of parts.
  TInstallContainer* Driver() const { return m_driver; }
  void SetDriver(TInstallContainer* driver, const QString& productName);
  const QString& ProductName() const { return m_productName; }
  // The key of the uninstall entry the processed objects write to.
  QString UninstallKey() const;

  // The alias file that Tillward reads its data folders from (the engine's
  // configuration, as far as aliases go): <root>/Aliases.ini unless set.
  QString AliasFile() const;
  void SetAliasFile(const QString& fileName) { m_aliasFile = fileName; }

  // The manifest of the net archives the installer carries, and the key of
  // the install's record (where downloaded archives are noted).
  const TNetManifest& NetManifest() const { return m_netManifest; }
  void SetNetManifest(TNetManifest manifest) { m_netManifest = std::move(manifest); }
  const QString& InstallKey() const { return m_installKey; }
  // The driver's distribution; the two net ones take archives from its net location.
  TDistributeType DistributeType() const { return m_distributeType; }
  void SetDistributeType(TDistributeType type) { m_distributeType = type; }
  bool NetDistribution() const { return m_distributeType != TDistributeType::dtTraditional; }
  void SetInstallKey(const QString& key) { m_installKey = key; }

  // The archive the installer's own files are unpacked from.
  TBrdlCompress& SharedArchive() { return m_sharedArchive; }

  // The lowest unique id not in use (0 when every one is), marked used.
  int TakeUniqueId();
  void MarkUniqueId(int id);
  void FreeUniqueId(int id);
  void ClearUniqueIds();

  // Every live container, in creation order.
  const QList<TInstallContainer*>& Containers() const { return m_live; }

  // "\" in a script's path texts is a folder separator here.
  static QString LocalSeparators(const QString& path);

private:
  friend class TInstallContainer;
  void Enter(TInstallContainer* container);
  void Leave(TInstallContainer* container);

  TInstallPlaces m_places;
  std::array<std::unique_ptr<TStandardPathSpecifier>, kStandardPathCount> m_specifiers;
  std::vector<std::unique_ptr<TInstallContainer>> m_owned;
  QList<TInstallContainer*> m_live;
  QList<TInstallObject*> m_joining;
  bool m_loading = false;
  TInstallContainer* m_driver = nullptr;
  QString m_productName;
  QString m_aliasFile;
  TBrdlCompress m_sharedArchive;
  TNetManifest m_netManifest;
  QString m_installKey;
  TDistributeType m_distributeType = TDistributeType::dtTraditional;
  std::array<bool, kUniqueIds> m_usedIds{};
};
