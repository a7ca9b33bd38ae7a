/*
 * Works out where installable files and groups keep their archives, and runs compressing, copying
 * and installing over a tree of containers. An archive path is the path of a specifier followed by
 * a name, and some specifiers give the whole path alone. A run sets m_operation, takes m_totalSize
 * and starts m_bytesDone at zero before its members work. Their progress comes back through
 * DoInformationEventControl, which updates the totals and hands the call to the container above;
 * while m_operation is None such calls are dropped. Compressing redirects the archive fields of
 * one member at a time and puts them back after its step.
 */
#include "installer/FileContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cmath>

#include "installer/InstallFile.h"
#include "installer/InstallScript.h"
#include "installer/NetArchive.h"

namespace {

// A path of one character is kept, so the root "/" does not become empty.
QString WithoutTrailingSeparator(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

// The path with its extension replaced by ".1": the first volume of the archive.
QString FirstVolume(const QString& path) {
  // The dot counts only after the last slash: "out/data.lzh" gives "out/data.1", while "v1.2/data"
  // has its dot in the folder and gives "v1.2/data.1". With neither slash nor dot both are -1, and
  // ".1" is simply added.
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  return (dot > slash ? path.left(dot) : path) + QStringLiteral(".1");
}

}  // namespace

// --- TFileRelated -------------------------------------------------------------

TFileRelated::TFileRelated(TInstallScript& script, const QString& name) : TInstallObject(script, name) {
  SetInstallable(true);
}

// Specifiers are compared by address, so this holds only for the script's own two objects, not for
// another specifier that gives the same path.
bool TFileRelated::TypeGivesWholePath(const TCustomPathSpecifier* specifier) const {
  return specifier && (specifier == &m_script.Specifier(TStandardPath::psContainerArchiveFile) ||
                       specifier == &m_script.Specifier(TStandardPath::psMainArchiveFile));
}

// A name beside a whole-path specifier would be appended to a finished path in GetArchiveFile, so
// it is dropped. While the script loads it is kept as given.
void TFileRelated::SetArchiveFile(const QString& file) {
  m_archiveFile = TypeGivesWholePath(m_archiveFileType) && !m_script.Loading() ? QString() : file;
}

void TFileRelated::SetArchiveFileType(TCustomPathSpecifier* specifier) {
  if (specifier && !m_script.Loading()) specifier->CheckObject(this);
  m_archiveFileType = specifier;
  if (TypeGivesWholePath(specifier) && !m_script.Loading()) m_archiveFile.clear();
}

// Without a specifier the name stands as the full path. CompressMembers and InstallObjects rely on
// this: they set the type to null and put a complete path in m_archiveFile.
QString TFileRelated::GetArchiveFile() const {
  const QString path = (m_archiveFileType ? m_archiveFileType->GetPath(this) : QString()) +
                       TInstallScript::LocalSeparators(m_archiveFile);
  return WithoutTrailingSeparator(path);
}

// Entering a file-related container makes the object use that container's archive. Leaving for no
// container gives that up, as there is none left to take the path from; another archive type is
// kept. During loading the archive fields are not touched.
void TFileRelated::SetContainer(TInstallContainer* container) {
  TInstallObject::SetContainer(container);
  if (m_script.Loading()) return;
  auto* containerArchive = &m_script.Specifier(TStandardPath::psContainerArchiveFile);
  if (container && container->IsFileRelated()) {
    m_archiveFileType = containerArchive;
    m_archiveFile.clear();
  } else if (!container && m_archiveFileType == containerArchive) {
    m_archiveFileType = nullptr;
  }
}

// --- TFileContainer -----------------------------------------------------------

TFileContainer::TFileContainer(TInstallScript& script, const QString& name) : TFileRelated(script, name) {}

int TFileContainer::FileCount() const {
  return CompCount<TCustomInstallFile>();
}

TCustomInstallFile* TFileContainer::Files(int index) const {
  return Comp<TCustomInstallFile>(index);
}

// Looks only at direct members, ignoring case, and returns the first match or null. Files in
// nested groups are not found.
TCustomInstallFile* TFileContainer::FindFile(const QString& sourcePath) const {
  for (TInstallContainer* m : m_members)
    if (auto* file = dynamic_cast<TCustomInstallFile*>(m);
        file && file->SourcePath().compare(sourcePath, Qt::CaseInsensitive) == 0)
      return file;
  return nullptr;
}

// Without includeAll only files that will install are counted. Without recursive, nested
// containers add nothing.
qint64 TFileContainer::TotalSize(bool includeAll, bool recursive) const {
  qint64 total = 0;
  for (TInstallContainer* m : m_members) {
    if (auto* file = dynamic_cast<TCustomInstallFile*>(m)) {
      if (includeAll || file->WillInstall()) total += file->FileSize;
    } else if (auto* container = dynamic_cast<TFileContainer*>(m); container && recursive) {
      total += container->Size(includeAll);
    }
  }
  return total;
}

qint64 TFileContainer::CompressedSize(bool includeAll) const {
  qint64 total = 0;
  for (TInstallContainer* m : m_members) {
    if (auto* file = dynamic_cast<TCustomInstallFile*>(m)) {
      if (includeAll || file->WillInstall()) total += file->CompressedSize;
    } else if (auto* container = dynamic_cast<TFileContainer*>(m)) {
      total += container->CompressedSize(includeAll);
    }
  }
  return total;
}

void TFileContainer::ReadSourceInfo() {
  // The loops run over a copy of the list, so a call that changes m_members cannot upset the
  // iteration. The other walks that call into members do the same.
  const QList<TInstallContainer*> members = m_members;
  for (TInstallContainer* m : members)
    if (auto* file = dynamic_cast<TCustomInstallFile*>(m)) file->ReadSourceInfo();
  for (TInstallContainer* m : members)
    if (auto* container = dynamic_cast<TFileContainer*>(m)) container->ReadSourceInfo();
}

void TFileContainer::ReadArchiveInfo() {
  const QList<TInstallContainer*> members = m_members;
  for (TInstallContainer* m : members)
    if (auto* file = dynamic_cast<TCustomInstallFile*>(m)) file->ReadInfoFromArchive();
  // A net group reads its own once its archive is downloaded.
  for (TInstallContainer* m : members)
    if (auto* container = dynamic_cast<TFileContainer*>(m); container && !(container->Net && m_script.NetDistribution()))
      container->ReadArchiveInfo();
  // What the archives on the server hold is known before any is downloaded.
  if (m_script.Driver() == this && m_script.NetDistribution()) NetArchive::ReadFileList(*this, m_script.NetManifest());
}

// Downloads at the first call and answers from LocalArchive afterwards, so the members share one
// download. An empty result is not remembered, and the next call tries again. InstallObjects
// clears LocalArchive when it ends.
QString TFileContainer::MembersNetArchive() {
  if (LocalArchive.isEmpty()) LocalArchive = NetArchive::Download(*this, m_script.NetManifest(), m_script.InstallKey());
  return LocalArchive;
}

// Asks for a copy already at hand and does not start a download, unlike MembersNetArchive.
QString TFileContainer::AvailableNetArchive() const {
  return !LocalArchive.isEmpty() ? LocalArchive : NetArchive::LocalFile(*this, m_script.InstallKey());
}

// The frame around compressing and copying. The guard resets m_operation and sends kDone on every
// way out, including an excluded container and an exception. OnBeforeProcess comes before the test
// of Include, so a handler can still switch the container on or off. Source info is read before
// the total is taken, because the total adds up the file sizes.
template <class F>
void TFileContainer::RunOperation(TOperation operation, bool includeAll, F&& work) {
  m_operation = operation;
  const auto done = qScopeGuard([&] {
    m_operation = TOperation::None;
    CallComponents(this, InstallEvent::kDone, nullptr);
  });
  if (OnBeforeProcess) OnBeforeProcess(*this);
  if (!Include) return;
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kStartGroup, nullptr);
  ReadSourceInfo();
  m_totalSize = Size(includeAll);
  m_bytesDone = 0;
  work();
  if (OnAfterProcess) OnAfterProcess(*this);
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kEndGroup, nullptr);
}

void TFileContainer::Compress(const TCompressOptions& options) {
  if (options.contains(TCompressOption::coForceNetFilesLocal) && options.contains(TCompressOption::coForceFilesNet))
    throw IEFileContainer(QStringLiteral("Cannot pass both coForceNetFilesLocal and coForceFilesNet to Compress"));
  RunOperation(TOperation::Compressing, options.contains(TCompressOption::coIncludeAll), [&] { CompressMembers(options); });
}

void TFileContainer::CompressMembers(const TCompressOptions& options) {
  const QString archive = GetArchiveFile();
  const auto removeOld = [&](const QString& path) {
    if (QFile::exists(path) && !QFile::remove(path))
      throw IEFileContainer(QStringLiteral("%1 cannot delete the archive file %2").arg(m_name, path));
  };
  // Only the first volume is deleted here, and before any member is compressed, since members that
  // share this archive add to it.
  if (AddToArchive == TlzhCommand::lzcOverwrite && !archive.isEmpty()) removeOld(FirstVolume(archive));
  const bool forceLocal = options.contains(TCompressOption::coForceNetFilesLocal);
  const bool forceNet = options.contains(TCompressOption::coForceFilesNet);
  const QList<TInstallContainer*> members = m_members;
  // The member files marked Net (every file, when all come from the server)
  // that have no archive of their own share one for this container on the server.
  bool sharesNetArchive = false;
  for (TInstallContainer* m : members)
    if (auto* file = dynamic_cast<TCustomInstallFile*>(m); file && !forceLocal && (file->Net || forceNet) && !file->HasOwnNetArchive())
      sharesNetArchive = true;
  // A container that is itself Net needs no shared archive: its files go into the container's own.
  // An empty name therefore means there is nothing to prepare here or to note at the end.
  const QString netArchive = sharesNetArchive && !Net ? NetArchive::BuildArchive(*this) : QString();
  if (!netArchive.isEmpty()) {
    removeOld(netArchive);
    QDir().mkpath(QFileInfo(netArchive).absolutePath());
  }
  for (TInstallContainer* m : members) {
    auto* member = dynamic_cast<TFileRelated*>(m);
    if (!member) continue;
    // What the build changes for this step is put back afterwards, whatever happens.
    const TlzhCommand addToArchive = member->AddToArchive;
    const QString archiveFile = member->ArchiveFile();
    TCustomPathSpecifier* archiveType = member->ArchiveFileType();
    const bool include = member->Include;
    // The fields are set directly because the setters would interfere: SetArchiveFile can drop the
    // name and SetArchiveFileType calls CheckObject.
    const auto restore = qScopeGuard([&] {
      member->AddToArchive = addToArchive;
      member->m_archiveFileType = archiveType;
      member->m_archiveFile = archiveFile;
      member->Include = include;
    });
    if (options.contains(TCompressOption::coIncludeAll)) member->Include = true;
    if (archiveType == &m_script.Specifier(TStandardPath::psContainerArchiveFile)) {
      member->AddToArchive = TlzhCommand::lzcOnlyAdd;
    } else if (archiveType == &m_script.Specifier(TStandardPath::psInstallSource)) {
      // The install source is a place known at install time, so the build writes beside the
      // driver's archive instead. With the driver at "out/setup.lzh", a member named "extra.lzh"
      // goes to "out/extra.lzh".
      const TInstallContainer* driver = m_script.Driver();
      const QString base = driver ? driver->GetArchiveFile() : archive;
      member->m_archiveFile = QFileInfo(base).path() + u'/' + TInstallScript::LocalSeparators(archiveFile);
      member->m_archiveFileType = nullptr;
      member->AddToArchive = TlzhCommand::lzcOverwrite;
    }
    auto* container = dynamic_cast<TFileContainer*>(member);
    // A net group's archive is laid out for its server, beside the main archive.
    const bool net = container && container->Net && !options.contains(TCompressOption::coForceNetFilesLocal);
    // Comes after the choice by archive type, so for a net group it replaces whatever was set
    // there.
    if (net) {
      member->m_archiveFile = NetArchive::BuildArchive(*member);
      member->m_archiveFileType = nullptr;
      member->AddToArchive = TlzhCommand::lzcOverwrite;
      QDir().mkpath(QFileInfo(member->m_archiveFile).absolutePath());
    }
    if (container) {
      container->Compress(options);
      // Noted only after compressing, and only if a first volume exists; an excluded group, for
      // example, writes none.
      if (net && QFileInfo::exists(FirstVolume(member->m_archiveFile))) NetArchive::NoteInManifest(FirstVolume(member->m_archiveFile));
    } else if (auto* file = dynamic_cast<TCustomInstallFile*>(member)) {
      // Three cases for a net file: with its own archive it starts a fresh one; without, it is
      // added to the shared netArchive; inside a Net container it keeps the archive chosen above.
      // Any other file keeps that too.
      const bool netFile = !forceLocal && (file->Net || forceNet);
      const bool own = netFile && file->HasOwnNetArchive();
      if (own) {
        member->m_archiveFile = NetArchive::BuildArchive(*member);
        member->AddToArchive = TlzhCommand::lzcOverwrite;
        removeOld(member->m_archiveFile);
      } else if (netFile && !Net) {
        member->m_archiveFile = netArchive;
        member->AddToArchive = TlzhCommand::lzcOnlyAdd;
      }
      if (own || (netFile && !Net)) member->m_archiveFileType = nullptr;
      file->Compress();
      if (own && QFileInfo::exists(member->m_archiveFile)) NetArchive::NoteInManifest(member->m_archiveFile);
    }
  }
  // The shared archive is noted once, after the last file was added, as its content changes until
  // then.
  if (!netArchive.isEmpty() && QFileInfo::exists(netArchive)) NetArchive::NoteInManifest(netArchive);
}

void TFileContainer::CopyFiles() {
  RunOperation(TOperation::Copying, false, [&] {
    const QList<TInstallContainer*> members = m_members;
    for (TInstallContainer* m : members)
      if (auto* file = dynamic_cast<TCustomInstallFile*>(m)) file->Copy();
    for (TInstallContainer* m : members)
      if (auto* container = dynamic_cast<TFileContainer*>(m)) container->CopyFiles();
  });
}

// The archive fields point to the download only for this run. Sizes are totalled after
// ReadArchiveInfo and before OnBeforeInstallObjects, so what that handler changes no longer alters
// m_totalSize. The inner block ends first, so kDone and OnAfterInstallObjects find m_operation at
// None and the abort state already read; an exception skips both.
void TFileContainer::InstallObjects() {
  // A net group installs from its archive as downloaded (or as an earlier run downloaded it).
  const QString archiveFile = m_archiveFile;
  TCustomPathSpecifier* archiveType = m_archiveFileType;
  const auto restore = qScopeGuard([&] {
    m_archiveFile = archiveFile;
    m_archiveFileType = archiveType;
    LocalArchive.clear();
  });
  if (Net && m_script.NetDistribution() && WillInstall()) {
    m_archiveFile = LocalArchive = NetArchive::Download(*this, m_script.NetManifest(), m_script.InstallKey());
    m_archiveFileType = nullptr;
  }
  m_operation = TOperation::Installing;
  bool wasAborted = false;
  {
    const auto done = qScopeGuard([&] {
      wasAborted = m_script.SharedArchive().Abort;
      m_operation = TOperation::None;
    });
    ReadArchiveInfo();
    CallComponents(this, InstallEvent::kFileGroup, nullptr);
    if (Container()) Container()->DoInformationEventControl(this, InfoCall::kStartGroup, nullptr);
    m_totalSize = Size(false);
    m_bytesDone = 0;
    if (OnBeforeInstallObjects) OnBeforeInstallObjects(*this);
    TFileRelated::InstallObjects();
    if (Container()) Container()->DoInformationEventControl(this, InfoCall::kEndGroup, nullptr);
  }
  CallComponents(this, InstallEvent::kDone, nullptr);
  if (OnAfterInstallObjects) OnAfterInstallObjects(*this, wasAborted);
}

// m_bytesDone holds finished files only, and the current file's bytes are added on top. With 300
// done, 50 of the current file and a total of 1000, this reports 350 bytes and 35 percent. The
// parameter is overwritten, so each container up the tree puts in its own totals.
void TFileContainer::AddStatus(TCustomInstallFile* file, TFileStatusParameter& parameter) {
  parameter.TotalBytesDone = m_bytesDone + parameter.BytesDone;
  parameter.TotalPercentDone = RoundedPercent(parameter.TotalBytesDone, m_totalSize);
  if (OnStatus) OnStatus(*file, parameter.FilePercentDone, parameter.TotalPercentDone);
  CallComponents(this, InstallEvent::kFileStatus, &parameter);
}

// The code decides what po must be: the file itself for kReplacing, kSkipped and kKept, an event
// list passed as TEventParameter for status and disk calls. A void pointer carries no type, so
// senders must pass exactly these. Group start and end come with null and reach the default
// branch, which does not read it.
void TFileContainer::DoInformationEventControl(TInstallContainer* sender, int code, void* po) {
  if (m_operation == TOperation::None) return;
  const auto list = [&] {
    auto* l = static_cast<TEventParameter*>(po);
    auto* asList = dynamic_cast<TFileEventList*>(l);
    if (!asList || !asList->File) throw IEFileContainer(QStringLiteral("%1 was given a call it cannot read").arg(m_name));
    return asList;
  };
  switch (code) {
    case InfoCall::kReplacing: {
      auto* file = static_cast<TCustomInstallFile*>(po);
      if (!file) throw IEFileContainer(QStringLiteral("%1 was given a call it cannot read").arg(m_name));
      if (OnReplacing) OnReplacing(*file);
      TFileEventList event(file, nullptr);
      CallComponents(this, InstallEvent::kReplacing, &event);
      break;
    }
    case InfoCall::kInstallStatus:
    case InfoCall::kCompressStatus:
    case InfoCall::kCopyStatus: {
      TFileEventList* l = list();
      auto* parameter = dynamic_cast<TFileStatusParameter*>(l->Parameter);
      if (!parameter) throw IEFileContainer(QStringLiteral("%1 was given a call it cannot read").arg(m_name));
      AddStatus(l->File, *parameter);
      // Added after AddStatus, because the last status still carries the file's bytes in
      // BytesDone; adding them earlier would count them twice.
      if (parameter->Stats.Finished) m_bytesDone += l->File->FileSize;
      break;
    }
    case InfoCall::kNewDisk: {
      TFileEventList* l = list();
      auto* disk = dynamic_cast<TDiskParameter*>(l->Parameter);
      if (!disk) throw IEFileContainer(QStringLiteral("%1 was given a call it cannot read").arg(m_name));
      if (OnNewDisk) {
        OnNewDisk(*l->File, disk->DiskNumber, disk->Path);
        // Tag is set only when this container has a handler, whatever the handler did with the
        // path.
        l->File->Tag = 1;
      }
      CallComponents(this, InstallEvent::kNewDisk, l);
      break;
    }
    case InfoCall::kSkipped:
    case InfoCall::kKept: {
      auto* file = static_cast<TCustomInstallFile*>(po);
      if (!file) throw IEFileContainer(QStringLiteral("%1 was given a call it cannot read").arg(m_name));
      // A file passed over counts as done in full, so the total can still reach 100 percent.
      TFileStatusParameter parameter;
      parameter.BytesDone = file->FileSize;
      parameter.FilePercentDone = 100;
      parameter.FileName = file->FileName();
      AddStatus(file, parameter);
      m_bytesDone += file->FileSize;
      break;
    }
    default:
      break;
  }
  // The container above sees every file, with totals over what it holds.
  if (Container()) Container()->DoInformationEventControl(this, code, po);
}

// --- TInstallFileGroup ----------------------------------------------------------

TInstallFileGroup::TInstallFileGroup(TInstallScript& script, const QString& name) : TFileContainer(script, name) {}

// Frees the direct member files whose source no longer exists; nested groups are left as they are.
// Pointers to a freed file must not be used afterwards.
void TInstallFileGroup::RemoveMissingFiles() {
  const QList<TInstallContainer*> members = m_members;
  for (TInstallContainer* m : members)
    if (auto* file = dynamic_cast<TCustomInstallFile*>(m); file && !QFileInfo::exists(file->SourcePath()))
      m_script.Free(file);
}
