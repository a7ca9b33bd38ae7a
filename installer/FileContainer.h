#pragma once

#include <QStringList>
#include <functional>
#include <set>

#include "installer/InstallContainer.h"

// What carries an archive: file containers (file groups, the driver, the
// engine's component) and the install files below them. At build time a
// container compresses its files into their archives; at install time it
// unpacks them into their folders under the overwrite rules, with progress
// summed over the whole install.

TW_EXCEPTION_CLASS(IEFileRelated, IException)
TW_EXCEPTION_CLASS(IEFileContainer, IException)
TW_EXCEPTION_CLASS(IEfcDuplicateFile, IEFileContainer)

class TCustomInstallFile;
class TFileContainer;

// The information calls a member makes to its container (DoInformationEventControl).
namespace InfoCall {
inline constexpr int kAfterInstall = 1001;
inline constexpr int kBeforeInstall = 1002;
inline constexpr int kReplacing = 1003;
inline constexpr int kBeforeCompress = 1004;
inline constexpr int kAfterCompress = 1005;
inline constexpr int kBeforeCopy = 1006;
inline constexpr int kAfterCopy = 1007;
inline constexpr int kInstallStatus = 1008;
inline constexpr int kCompressStatus = 1009;
inline constexpr int kCopyStatus = 1010;
inline constexpr int kNewDisk = 1011;
inline constexpr int kStartGroup = 1012;
inline constexpr int kEndGroup = 1013;
inline constexpr int kSkipped = 1015;
inline constexpr int kKept = 1016;
}  // namespace InfoCall

// A file with the parameter of its call: progress or a new disk.
class TFileEventList : public TEventParameter {
public:
  TFileEventList(TCustomInstallFile* file, TEventParameter* parameter) : File(file), Parameter(parameter) {}
  TCustomInstallFile* File;
  TEventParameter* Parameter;
};

enum class TCompressOption { coRelocateArchives, coForceNetFilesLocal, coForceFilesNet, coIncludeAll };
using TCompressOptions = std::set<TCompressOption>;

using TInstallFileNotifyEvent = std::function<void(TCustomInstallFile& file)>;
using TInstallFileStatusEvent = std::function<void(TCustomInstallFile& file, int filePercentDone, int totalPercentDone)>;
using TInstallFileNewDiskEvent = std::function<void(TCustomInstallFile& file, int newDisk, QString& path)>;
using TAfterInstallObjectsEvent = std::function<void(TFileContainer& container, bool wasAborted)>;

class TNetInstallLocation;

class TFileRelated : public TInstallObject {
public:
  TFileRelated(TInstallScript& script, const QString& name);
  bool IsFileRelated() const override { return true; }

  TlzhCommand AddToArchive = TlzhCommand::lzcOverwrite;
  // A file group marked Net takes its archive from a server (NetArchive.h).
  bool Net = false;
  // The server; none: the container's, else the driver's (NetArchive::NetLocationOf).
  TNetInstallLocation* NetLocation = nullptr;
  // The archive used at install time when it is a downloaded net archive (or
  // the one an earlier run downloaded); empty otherwise.
  QString LocalArchive;

  const QString& ArchiveFile() const { return m_archiveFile; }
  void SetArchiveFile(const QString& file);
  TCustomPathSpecifier* ArchiveFileType() const { return m_archiveFileType; }
  void SetArchiveFileType(TCustomPathSpecifier* specifier);
  // The specifier's path followed by ArchiveFile; ArchiveFile alone without one.
  QString GetArchiveFile() const override;
  // A container that carries an archive of its own gives its members that archive.
  void SetContainer(TInstallContainer* container) override;

protected:
  bool TypeGivesWholePath(const TCustomPathSpecifier* specifier) const;

private:
  // A container's build sets its members' archives for the step and puts them back.
  friend class TFileContainer;
  QString m_archiveFile;
  TCustomPathSpecifier* m_archiveFileType = nullptr;
};

class TFileContainer : public TFileRelated {
public:
  TFileContainer(TInstallScript& script, const QString& name);
  QString ClassName() const override { return QStringLiteral("TFileContainer"); }
  int RegisteredType() const override { return RegisteredTypes::kFileContainer; }
  bool IsFileContainer() const override { return true; }
  QString GroupLabel() const override { return GroupName.isEmpty() ? m_name : GroupName; }

  bool AllowChangeDir = true;
  bool AllowChoice = true;
  QStringList Description;
  QString GroupName;
  TInstallFileStatusEvent OnStatus;
  TInstallFileNewDiskEvent OnNewDisk;
  TInstallFileNotifyEvent OnReplacing;
  TAfterInstallObjectsEvent OnAfterInstallObjects;
  TInstallContainerNotifyEvent OnBeforeInstallObjects;

  int FileCount() const;
  TCustomInstallFile* Files(int index) const;
  // The member file compressed from SourcePath (without regard to case), or none.
  TCustomInstallFile* FindFile(const QString& sourcePath) const;

  // The bytes of the member files (all, or those that will install), and of the member containers when Recursive.
  qint64 TotalSize(bool includeAll, bool recursive) const;
  qint64 Size(bool includeAll) const { return TotalSize(includeAll, true); }
  qint64 OwnSize(bool includeAll) const { return TotalSize(includeAll, false); }
  qint64 CompressedSize(bool includeAll) const;

  // Compresses the members into their archives.
  void Compress(const TCompressOptions& options = {});
  // Copies the member files uncompressed.
  void CopyFiles();
  // Size, date and version of every member file from its source, or from its archive.
  void ReadSourceInfo();
  void ReadArchiveInfo();

  void DoInformationEventControl(TInstallContainer* sender, int code, void* po) override;

  // The net archive of the member files that have none of their own:
  // downloaded on first use in a run (or the one an earlier run recorded).
  QString MembersNetArchive();
  // That archive when it is here already, without downloading; else empty.
  QString AvailableNetArchive() const;

protected:
  void InstallObjects() override;

private:
  enum class TOperation { None, Compressing, Installing, Copying };
  // The frame of a build or a copy: the operation marked, the events, the group's totals.
  template <class F>
  void RunOperation(TOperation operation, bool includeAll, F&& work);
  void CompressMembers(const TCompressOptions& options);
  void AddStatus(TCustomInstallFile* file, TFileStatusParameter& parameter);

  TOperation m_operation = TOperation::None;
  qint64 m_totalSize = 0;
  qint64 m_bytesDone = 0;
};

class TInstallFileGroup : public TFileContainer {
public:
  TInstallFileGroup(TInstallScript& script, const QString& name);
  QString ClassName() const override { return QStringLiteral("TInstallFileGroup"); }
  // Drops and frees every member file whose source is not there.
  void RemoveMissingFiles();
};
