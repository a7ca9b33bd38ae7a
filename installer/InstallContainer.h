#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "installer/BrdlCompress.h"
#include "platform/Exception.h"

// The install script: a tree of install objects (the driver at the root,
// file groups below it, files, aliases and shortcuts below those, listeners
// beside them). Every node is a TInstallContainer; it keeps its members in
// processing order (by registered type, then by Order), processes them, and
// passes install events to the listeners among its members.
//
// The script that owns the objects is the install context (TInstallScript):
// it holds the path specifiers, the places the specifiers resolve to, the
// shared archive, the used unique ids and whether the script is being loaded.

// The install objects' exceptions.
TW_EXCEPTION_CLASS(IException, Exception)
TW_EXCEPTION_CLASS(IEInstallContainer, IException)
TW_EXCEPTION_CLASS(IEContainerList, IException)
// The installer's own faults, and the user's Cancel.
TW_EXCEPTION_CLASS(EAI, Exception)
TW_FIXED_EXCEPTION_CLASS(EAIUserAbort, EAI, "Installation aborted by the user")

enum class TInstallType { itFull, itDefault, itCompact, itAlways, itCustom };

// A set of install types, one bit each.
class TInstallTypeSet {
public:
  constexpr TInstallTypeSet() = default;
  constexpr TInstallTypeSet(std::initializer_list<TInstallType> types) {
    for (TInstallType t : types) m_bits |= Bit(t);
  }
  constexpr bool Contains(TInstallType t) const { return (m_bits & Bit(t)) != 0; }
  constexpr bool Empty() const { return m_bits == 0; }
  constexpr TInstallTypeSet Without(TInstallType t) const { return FromBits(m_bits & ~Bit(t)); }
  constexpr bool operator==(const TInstallTypeSet&) const = default;
  constexpr unsigned char Bits() const { return m_bits; }
  static constexpr TInstallTypeSet FromBits(unsigned char bits) {
    TInstallTypeSet set;
    set.m_bits = bits;
    return set;
  }

private:
  static constexpr unsigned char Bit(TInstallType t) { return static_cast<unsigned char>(1u << static_cast<int>(t)); }
  unsigned char m_bits = 0;
};

// The install events: numbered calls from a container to its listeners.
namespace InstallEvent {
inline constexpr int kInstallType = -999;
inline constexpr int kFileStatus = -998;
inline constexpr int kReplacing = -997;
inline constexpr int kDone = -996;
inline constexpr int kGoodInstall = -995;
inline constexpr int kBadInstall = -994;
inline constexpr int kNewDisk = -993;
inline constexpr int kFileGroup = -992;
inline constexpr int kProgramFolder = -991;
inline constexpr int kBeforeProcess = -990;
inline constexpr int kAfterProcess = -989;
inline constexpr int kDownloadStatus = -988;
inline constexpr int kShowStatus = -974;
inline constexpr int kClearStatus = -973;
}  // namespace InstallEvent

// Parameter objects of the events.
class TEventParameter {
public:
  virtual ~TEventParameter() = default;
};
class TMessageParameter : public TEventParameter {
public:
  explicit TMessageParameter(QString text) : Text(std::move(text)) {}
  QString Text;
};
class TDiskParameter : public TEventParameter {
public:
  int DiskNumber = 0;
  // The folder where the next volume is looked for; a listener may change it.
  QString Path;
};
class TFileStatusParameter : public TEventParameter {
public:
  qint64 BytesDone = 0;
  int FilePercentDone = 0;
  QString FileName;
  TlzhFileStats Stats;
  qint64 TotalBytesDone = 0;
  int TotalPercentDone = 0;
};

class TInstallContainer;
class TInstallObject;
class TInstallScript;
class TCustomPathSpecifier;

using TInstallContainerNotifyEvent = std::function<void(TInstallContainer& container)>;
using TExternalComponentCall = std::function<void(TInstallContainer* container, int componentCall, TEventParameter* po)>;

// Registered types: the order of members, and what tells listeners from the rest.
namespace RegisteredTypes {
inline constexpr int kFileContainer = 1000;
inline constexpr int kInstallFile = 2000;
inline constexpr int kAlias = 3000;
inline constexpr int kShellLinkGroup = 7000;
inline constexpr int kShellLink = 8000;
inline constexpr int kListener = 9000;
}  // namespace RegisteredTypes

class TInstallContainer {
public:
  TInstallContainer(TInstallScript& script, QString name);
  virtual ~TInstallContainer();
  TInstallContainer(const TInstallContainer&) = delete;
  TInstallContainer& operator=(const TInstallContainer&) = delete;

  TInstallScript& Script() const { return m_script; }
  const QString& Name() const { return m_name; }
  // The class name the script knows the object by ("TInstallFileGroup").
  virtual QString ClassName() const { return QStringLiteral("TInstallContainer"); }
  // Processed by its container's InstallObjects (listeners are not).
  bool Installable() const { return m_installable; }

  bool Include = true;
  TInstallContainerNotifyEvent OnBeforeProcess, OnAfterProcess;
  // Set once the object's install step ran in this run.
  bool Processed = false;

  TInstallTypeSet InstallTypes() const { return m_installTypes; }
  void SetInstallTypes(TInstallTypeSet types);
  TInstallType CurrentInstallType() const { return m_currentType; }
  // The install type of this run, for every member (members first) and the object.
  void SetCurrentInstallType(TInstallType type);

  int Order() const { return m_order; }
  void SetOrder(int order);

  const QString& DestDir() const { return m_destDir; }
  virtual void SetDestDir(const QString& dir) { m_destDir = dir; }
  TCustomPathSpecifier* DestDirType() const { return m_destDirType; }
  // Outside loading, the specifier first checks that it serves this object.
  virtual void SetDestDirType(TCustomPathSpecifier* specifier);
  // The specifier's folder for this object followed by DestDir, without a
  // trailing separator; DestDir alone without a specifier.
  virtual QString GetDestDir() const;

  // The ordered members; the script owns them.
  int MemberCount() const { return static_cast<int>(m_members.size()); }
  TInstallContainer* Members(int index) const;
  template <class T>
  int CompCount() const;
  template <class T>
  T* Comp(int index) const;
  int FileContainerCount() const;

  virtual int RegisteredType() const;
  virtual void AddObject(TInstallObject* object);
  virtual void RemoveObject(TInstallObject* object);
  // The object's install step with its events.
  void Process();
  virtual bool WillInstall() const;
  // Passes an install event to the listeners among the direct members.
  void CallComponents(TInstallContainer* container, int componentCall, TEventParameter* po);
  void ShowStatus(const QString& text);
  void ClearStatus();

  // An information call from a member (progress, new disk, replacing); file containers handle them.
  virtual void DoInformationEventControl(TInstallContainer* sender, int code, void* po);
  // Receives an install event: listeners override it.
  virtual void ComponentCall(TInstallContainer* container, int componentCall, TEventParameter* po);
  virtual void RemoveReferencesTo(TInstallContainer* object);
  virtual void WriteUninstallInfo(const QString& uninstallKey);
  // Work left for the run that finishes an install which stopped part way
  // (an unfinished entry of action 0 names the object); nothing here.
  virtual void ResumeAfterReboot() {}

  // Objects that carry an archive (file containers and files) say so and where it is.
  virtual bool IsFileRelated() const { return false; }
  virtual bool IsFileContainer() const { return false; }
  virtual QString GetArchiveFile() const { return {}; }
  // How a path specifier's description names the object as a group.
  virtual QString GroupLabel() const { return m_name; }

protected:
  // The object's own work; here: process the members.
  virtual void InstallObjects();
  void SetInstallable(bool installable) { m_installable = installable; }
  // Outside loading: Order restarts at 0 with every new registered type.
  void Renumber();
  bool TypeAllows() const;

  TInstallScript& m_script;
  QString m_name;
  QList<TInstallContainer*> m_members;

private:
  friend class TInstallObject;
  friend class TInstallScript;
  bool m_installable = false;
  TInstallTypeSet m_installTypes{TInstallType::itAlways};
  TInstallType m_currentType = TInstallType::itAlways;
  int m_order = -1;
  QString m_destDir;
  TCustomPathSpecifier* m_destDirType = nullptr;
};

// An object with a place in the tree: its Container.
class TInstallObject : public TInstallContainer {
public:
  using TInstallContainer::TInstallContainer;
  ~TInstallObject() override;
  TInstallContainer* Container() const { return m_container; }
  // Joins the container's members (at the end of loading, when loading).
  virtual void SetContainer(TInstallContainer* container);
  void RemoveReferencesTo(TInstallContainer* object) override;

private:
  friend class TInstallScript;
  TInstallContainer* m_container = nullptr;
};

// Hands the install events of its container to the script as one callback.
class TGrabCall : public TInstallObject {
public:
  using TInstallObject::TInstallObject;
  QString ClassName() const override { return QStringLiteral("TGrabCall"); }
  int RegisteredType() const override { return RegisteredTypes::kListener; }
  void ComponentCall(TInstallContainer* container, int componentCall, TEventParameter* po) override;
  TExternalComponentCall OnCall;
};

template <class T>
int TInstallContainer::CompCount() const {
  int count = 0;
  for (TInstallContainer* m : m_members) count += dynamic_cast<T*>(m) != nullptr;
  return count;
}

template <class T>
T* TInstallContainer::Comp(int index) const {
  int seen = 0;
  for (TInstallContainer* m : m_members)
    if (T* t = dynamic_cast<T*>(m); t && seen++ == index) return t;
  throw IEInstallContainer(QStringLiteral("Bad call to the Comp procedure which returns a TInstallObject for a "
                                          "TInstallContainer component. The parameters are probably reversed. Index: "
                                          "%1, ComponentType: %2")
                               .arg(index)
                               .arg(QString::fromLatin1(typeid(T).name())));
}
