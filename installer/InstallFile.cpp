/*
 * Carries one file through build and install: its source is compressed into an archive, and later
 * unpacked into its folder or left out when the overwrite rule keeps the installed copy. The
 * setters guard against two files with one source path in a container and, outside loading, derive
 * defaults from the extension and folder. An install goes from InstallObjects through
 * ShouldInstall and ReplaceExisting to Extract, and ends in AfterInstallSteps. Compress, Copy and
 * Extract borrow the script's shared archive object (Extract only for the driver's archive), so
 * each wires its callbacks for its own run and unwires them on the way out.
 */
#include "installer/InstallFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "installer/InstallScript.h"
#include "installer/NetArchive.h"
#include "installer/RegistryRoutines.h"
#include "platform/Messages.h"

namespace {

// Takes the part from the last dot of the bare file name, in upper case and with the dot:
// "lib.v2/setup.tar.gz" gives ".GZ". A dot in a folder name does not count, and a name without one
// gives an empty string. Comparisons must therefore use upper case.
QString Extension(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}

bool IsLibraryOrProgram(const QString& fileName) {
  static const QStringList kKinds = {".DLL", ".OCX", ".BLL", ".EXE"};
  return kKinds.contains(Extension(fileName));
}

const QString kSharedDlls = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");

}  // namespace

TCustomInstallFile::TCustomInstallFile(TInstallScript& script, const QString& name) : TFileRelated(script, name) {
  m_uniqueId = script.TakeUniqueId();
}

TCustomInstallFile::~TCustomInstallFile() {
  m_script.FreeUniqueId(m_uniqueId);
}

// The old id is freed before the new one is marked. In the other order, setting the id the file
// already has would leave it free for another file to take.
void TCustomInstallFile::SetUniqueID(int id) {
  m_script.FreeUniqueId(m_uniqueId);
  m_uniqueId = id;
  m_script.MarkUniqueId(id);
}

// With a blank folder this yields "/name", at the root, which is why Copy and InstallObjects
// reject a blank destination before they use the path.
QString TCustomInstallFile::DestPath() const {
  return GetDestDir() + u'/' + m_destName;
}

// Serves both as the path read from disk and as the key for duplicates in a container. "src" and
// "src/" with "a.dll" both give "src/a.dll", so a trailing separator does not hide a duplicate.
QString TCustomInstallFile::SourcePath() const {
  const QString folder = TInstallScript::LocalSeparators(m_includeFromDir);
  const QString name = TInstallScript::LocalSeparators(m_fileName);
  if (folder.isEmpty()) return name;
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The checks wait until loading is over, and a null container passes without them. The static_cast
// below relies on the IsFileContainer test before it.
void TCustomInstallFile::SetContainer(TInstallContainer* container) {
  if (!m_script.Loading() && container) {
    if (!container->IsFileContainer())
      throw IECustomInstallFile(QStringLiteral("The following TInstallFile component %1 requires the Container "
                                               "property to be a component descended from the TFileContainer "
                                               "component")
                                    .arg(m_name));
    auto* files = static_cast<TFileContainer*>(container);
    if (TCustomInstallFile* other = files->FindFile(SourcePath()); other && other != this)
      throw IEfcDuplicateFile(QStringLiteral("There is already a file with the name :%1").arg(SourcePath()));
  }
  TFileRelated::SetContainer(container);
}

void TCustomInstallFile::SetFileName(const QString& fileName) {
  if (!m_script.Loading()) {
    const QString before = m_fileName;
    // Stored before the check because SourcePath reads it; on a clash the earlier name is put back
    // before the throw, so a refused change leaves the object as it was.
    m_fileName = fileName;
    const auto* files = dynamic_cast<const TFileContainer*>(Container());
    if (TCustomInstallFile* other = files ? files->FindFile(SourcePath()) : nullptr; other && other != this) {
      m_fileName = before;
      throw IEfcDuplicateFile(QStringLiteral("There is already a file with the name :%1").arg(other->SourcePath()));
    }
    // DestName follows the new source name, replacing one chosen earlier; a blank name leaves it
    // alone. When loading, this is skipped so that a DestName already read from the script
    // survives.
    if (!fileName.trimmed().isEmpty()) m_destName = QFileInfo(TInstallScript::LocalSeparators(fileName)).fileName();
    Changed(true);
    return;
  }
  m_fileName = fileName;
}

// Works like SetFileName: assign, look for another file with the same full path, and roll back on
// a clash. DestName stays, since only the folder changed.
void TCustomInstallFile::SetIncludeFromDir(const QString& folder) {
  const QString before = m_includeFromDir;
  m_includeFromDir = folder;
  if (m_script.Loading()) return;
  const auto* files = dynamic_cast<const TFileContainer*>(Container());
  if (TCustomInstallFile* other = files ? files->FindFile(SourcePath()) : nullptr; other && other != this) {
    m_includeFromDir = before;
    throw IEfcDuplicateFile(QStringLiteral("There is already a file with the name :%1").arg(other->SourcePath()));
  }
  Changed(true);
}

void TCustomInstallFile::SetDestName(const QString& name) {
  m_destName = name;
}

void TCustomInstallFile::SetDestDir(const QString& dir) {
  TFileRelated::SetDestDir(dir);
}

void TCustomInstallFile::SetDestDirType(TCustomPathSpecifier* specifier) {
  TFileRelated::SetDestDirType(specifier);
  // Only libraries and programs get defaults from their folder. Specifiers are compared by
  // address, so only the script's own standard objects match.
  if (m_script.Loading() || !IsLibraryOrProgram(m_fileName)) return;
  if (specifier == &m_script.Specifier(TStandardPath::psWindow) ||
      specifier == &m_script.Specifier(TStandardPath::psBDEDLL))
    OverwriteMode = TOverwriteType::owVersionDate;
  else if (specifier == &m_script.Specifier(TStandardPath::psSystem))
    SetFileType(TInstallFileType::iftSystemWideDLL);
}

void TCustomInstallFile::SetActiveX(bool activeX) {
  m_activeX = activeX;
  if (activeX && !m_script.Loading()) SetFileType(TInstallFileType::iftSystemWideDLL);
}

// The defaults of a type apply only when it changes outside loading, so loaded settings are not
// overwritten. Going back to iftNormal undoes nothing: a counter flag or folder set by an earlier
// type remains.
void TCustomInstallFile::SetFileType(TInstallFileType type) {
  const bool changed = type != m_fileType;
  m_fileType = type;
  if (!changed || m_script.Loading()) return;
  switch (type) {
    case TInstallFileType::iftNormal:
      break;
    case TInstallFileType::iftJustADLL:
      OverwriteMode = TOverwriteType::owVersionDate;
      break;
    case TInstallFileType::iftApplicationSpecificDLL:
      OverwriteMode = TOverwriteType::owVersionDate;
      // Calls the base class directly, here and in the cases below, so that the override in this
      // class does not derive a file type from the folder while one is being set.
      TFileRelated::SetDestDirType(&m_script.Specifier(TStandardPath::psMainInstall));
      TFileRelated::SetDestDir(QStringLiteral("\\System"));
      break;
    case TInstallFileType::iftVendorSharedDLL:
      UpdateDLLCounter = true;
      TFileRelated::SetDestDirType(&m_script.Specifier(TStandardPath::psCommonFiles));
      TFileRelated::SetDestDir(QStringLiteral("\\System"));
      break;
    case TInstallFileType::iftSystemWideDLL:
      UpdateDLLCounter = true;
      TFileRelated::SetDestDirType(&m_script.Specifier(TStandardPath::psSystem));
      TFileRelated::SetDestDir(QString());
      break;
  }
}

// A new source: help files register their folder, controls register as servers.
void TCustomInstallFile::Changed(bool sourceChanged) {
  if (!sourceChanged) return;
  const QString extension = Extension(m_fileName);
  RegisterAsHelp = extension == QLatin1StringView(".HLP") || extension == QLatin1StringView(".CNT");
  // The type is forced only when the file becomes a control: going from "A.TXT" to "B.OCX" makes
  // it system-wide, while going from "A.OCX" to "B.OCX" keeps a type chosen in between.
  const bool wasActiveX = m_activeX;
  m_activeX = extension == QLatin1StringView(".OCX");
  if (m_activeX && !wasActiveX) SetFileType(TInstallFileType::iftSystemWideDLL);
}

// The operation runs to its end inside this call. If it throws, the last line is not reached, and
// the scope guards in Compress, Copy and Extract reset the state instead.
void TCustomInstallFile::SetState(TInstallFileState state) {
  switch (state) {
    case TInstallFileState::ifsCompress: Compress(); break;
    case TInstallFileState::ifsInstall: Process(); break;
    case TInstallFileState::ifsCopying: Copy(); break;
    case TInstallFileState::ifsNone: break;
  }
  m_state = TInstallFileState::ifsNone;
}

bool TCustomInstallFile::ShouldInstall() const {
  const QString dest = DestPath();
  // Nothing to keep: a file that is not there is always installed, whatever
  // the rule would say of two empty versions.
  if (!QFileInfo(dest).exists()) return true;
  // Compares the Version and FileDate fields as they stand; nothing here loads them, so
  // ReadInfoFromArchive or ReadSourceInfo has to come first for a rule that looks at them.
  switch (DecideOverwrite(OverwriteMode, Version, FileDate, dest)) {
    case TOverwriteDecision::Replace: return true;
    case TOverwriteDecision::Keep: return false;
    case TOverwriteDecision::Undecidable: return true;  // a file that cannot be read is written over
  }
  return true;
}

// EAIUserAbort descends from EAI and not from EAbort, so the handlers that turn an EAbort into a
// skipped file let the user's Cancel through.
void TCustomInstallFile::Abort() {
  throw EAIUserAbort();
}

QString TCustomInstallFile::BlankArchiveMessage() const {
  return QStringLiteral("Cannot either compress or decompress the following file because it's archive file property "
                        "is blank. File is :%1");
}

// The callbacks capture this file, and the shared archive serves one file after another. Each Wire
// needs its Unwire, or the archive would go on calling a file whose turn is over or that is gone.
void TCustomInstallFile::Wire(TBrdlCompress& archive, int statusCode) {
  archive.OnAborted = [this](TBrdlCompress&) { Abort(); };
  archive.OnStatus = [this, statusCode](TBrdlCompress& a, const TlzhFileStats& stats) { Status(a, stats, statusCode); };
  archive.OnNewDisk = [this](TBrdlCompress&, int disk, QString& path) { NewDisk(disk, path); };
}

void TCustomInstallFile::Unwire(TBrdlCompress& archive) {
  archive.OnAborted = nullptr;
  archive.OnStatus = nullptr;
  archive.OnNewDisk = nullptr;
}

void TCustomInstallFile::Status(TBrdlCompress&, const TlzhFileStats& stats, int code) {
  TFileStatusParameter parameter;
  parameter.BytesDone = stats.BytesDone;
  parameter.FilePercentDone = stats.FilePercentDone;
  parameter.FileName = m_fileName;
  parameter.Stats = stats;
  parameter.TotalBytesDone = stats.TotalBytesDone;
  parameter.TotalPercentDone = stats.TotalPercentDone;
  if (OnStatus) OnStatus(*this, parameter.FilePercentDone, parameter.TotalPercentDone);
  CallComponents(this, InstallEvent::kFileStatus, &parameter);
  TFileEventList list(this, &parameter);
  // The pointer travels as void*, so the receiver must cast it back to exactly TEventParameter*,
  // the type it had here. The list and its parameter live on the stack and must not be kept after
  // the call.
  if (Container()) Container()->DoInformationEventControl(this, code, static_cast<TEventParameter*>(&list));
}

void TCustomInstallFile::NewDisk(int diskNumber, QString& path) {
  // Cleared first, so that a mark left from an earlier disk does not suppress the question below.
  Tag = 0;
  TDiskParameter parameter;
  parameter.DiskNumber = diskNumber;
  parameter.Path = QFileInfo(GetArchiveFile()).path();
  if (OnNewDisk) OnNewDisk(*this, diskNumber, parameter.Path);
  TFileEventList list(this, &parameter);
  CallComponents(this, InstallEvent::kNewDisk, &list);
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kNewDisk, static_cast<TEventParameter*>(&list));
  // The user is asked only when the file has no OnNewDisk handler and nobody set Tag during the
  // calls above. Any answer but Ok raises the Abort flag on the shared archive.
  if (!OnNewDisk && Tag == 0 &&
      CurrentMessages().Ask(TMsgKind::Information, QStringLiteral("Please insert disk #%1").arg(diskNumber),
                            TMsgButton::Ok | TMsgButton::Cancel) != TMsgButton::Ok)
    m_script.SharedArchive().Abort = true;
  // Hands back the folder as the handlers left it, without trailing separators: "/media/d2//"
  // becomes "/media/d2", while "/" alone is kept.
  path = parameter.Path;
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  Tag = 0;
}

void TCustomInstallFile::ReadSourceInfo() {
  const QString source = SourcePath();
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly) || QFileInfo(source).isDir())
    throw IECustomInstallFile(QStringLiteral("Could not open or find the following file when trying to read the Size, "
                                             "Date, and Version :%1")
                                  .arg(source));
  // The fields are filled only once the source has been opened, so a failure leaves the earlier
  // values in place.
  FileSize = file.size();
  FileDate = DateTimeToDouble(file.fileTime(QFileDevice::FileModificationTime));
  file.close();
  Version = FileVersionOf(source);
}

bool TCustomInstallFile::HasOwnNetArchive() const {
  return NetLocation || OverwriteMode == TOverwriteType::owVersion || OverwriteMode == TOverwriteType::owDate ||
         OverwriteMode == TOverwriteType::owVersionDate;
}

bool TCustomInstallFile::InstallsFromNet() const {
  return m_script.NetDistribution() && (Net || m_script.DistributeType() == TDistributeType::dtWeb);
}

// Makes the same choice of archive as InstallArchive but never downloads. An empty result tells
// ReadInfoFromArchive to give up quietly.
QString TCustomInstallFile::AvailableNetArchive() const {
  if (HasOwnNetArchive()) return !LocalArchive.isEmpty() ? LocalArchive : NetArchive::LocalFile(*this, m_script.InstallKey());
  const auto* container = dynamic_cast<const TFileContainer*>(Container());
  return container ? container->AvailableNetArchive() : QString();
}

QString TCustomInstallFile::InstallArchive() {
  if (!InstallsFromNet()) return GetArchiveFile();
  if (HasOwnNetArchive()) {
    // LocalArchive remembers the download, so a further call does not fetch it again; Extract
    // clears it when it ends.
    if (LocalArchive.isEmpty()) LocalArchive = NetArchive::Download(*this, m_script.NetManifest(), m_script.InstallKey());
    return LocalArchive;
  }
  // A group marked Net installs all of its members from its own downloaded archive already.
  auto* container = dynamic_cast<TFileContainer*>(Container());
  if (container && !container->Net) return container->MembersNetArchive();
  return GetArchiveFile();
}

bool TCustomInstallFile::ReadInfoFromArchive() {
  // A net file's information comes from its archive once that is here, else from the net file list.
  const bool fromNet = InstallsFromNet();
  const QString archivePath = fromNet ? AvailableNetArchive() : GetArchiveFile();
  if (fromNet && archivePath.isEmpty()) return false;
  if (archivePath.trimmed().isEmpty()) throw IECustomInstallFile(BlankArchiveMessage().arg(m_fileName));
  const TInstallContainer* driver = m_script.Driver();
  // The driver's archive is read through the shared object, any other through a local one, so the
  // shared object is not switched to a different file. Paths are compared without regard to case.
  const bool shared = driver && driver->GetArchiveFile().compare(archivePath, Qt::CaseInsensitive) == 0;
  TBrdlCompress own;
  TBrdlCompress& archive = shared ? m_script.SharedArchive() : own;
  archive.SetCompressedFile(archivePath);
  // Looked up by id and not by name. Position 0 is a valid entry; only a negative one means not
  // found, and then the fields keep their values.
  const int position = archive.PositionOfUniqueID(m_uniqueId);
  if (position < 0) return false;
  const TFileHeader& header = archive.Headers().GetFileHeaders(position);
  CompressedSize = header.CompressedSize;
  FileDate = header.FileDate;
  FileSize = header.FileSize;
  Version = header.Version;
  return true;
}

void TCustomInstallFile::Compress() {
  m_state = TInstallFileState::ifsCompress;
  TBrdlCompress& archive = m_script.SharedArchive();
  // Runs on every way out, including the early return for an excluded file and an exception, so
  // listeners get kDone whether or not anything was compressed.
  const auto done = qScopeGuard([&] {
    Unwire(archive);
    m_state = TInstallFileState::ifsNone;
    CallComponents(this, InstallEvent::kDone, nullptr);
  });
  try {
    if (OnBeforeCompress) OnBeforeCompress(*this);
    if (Container()) Container()->DoInformationEventControl(this, InfoCall::kBeforeCompress, nullptr);
    const QString archivePath = GetArchiveFile();
    if (archivePath.trimmed().isEmpty()) throw IECustomInstallFile(BlankArchiveMessage().arg(m_name));
    if (!Include) return;
    QDir().mkpath(QFileInfo(archivePath).path());
    archive.SetCompressedFile(archivePath);
    Wire(archive, InfoCall::kCompressStatus);
    archive.SetFilesToProcess({SourcePath()});
    archive.Compress(AddToArchive == TlzhCommand::lzcOnlyAdd, m_uniqueId);
    // Set only after the archive has returned, so an excluded, skipped or failed file does not
    // count as compressed.
    CompressedInBuild = true;
    if (OnAfterCompress) OnAfterCompress(*this);
    if (Container()) Container()->DoInformationEventControl(this, InfoCall::kAfterCompress, nullptr);
  } catch (const EAbort&) {
    // A handler's silent abort skips the rest of the step.
  }
}

void TCustomInstallFile::Copy() {
  m_state = TInstallFileState::ifsCopying;
  TBrdlCompress& archive = m_script.SharedArchive();
  // There is no EAbort handler here, unlike in Compress: a handler's abort reaches the caller
  // after this cleanup.
  const auto done = qScopeGuard([&] {
    Unwire(archive);
    m_state = TInstallFileState::ifsNone;
    CallComponents(this, InstallEvent::kDone, nullptr);
  });
  if (OnBeforeCopy) OnBeforeCopy(*this);
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kBeforeCopy, nullptr);
  if (!Include) return;
  if (GetDestDir().trimmed().isEmpty())
    throw IECustomInstallFile(QStringLiteral("Cannot compress,copy, or install the following file because it's "
                                             "destination directory is blank. File is :%1")
                                  .arg(m_name));
  QDir().mkpath(GetDestDir());
  Wire(archive, InfoCall::kCopyStatus);
  // The archive applies the overwrite rule itself, since a copy does not go through ShouldInstall.
  archive.Overwrite = OverwriteMode;
  archive.CopyFile(SourcePath(), DestPath());
  if (OnAfterCopy) OnAfterCopy(*this);
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kAfterCopy, nullptr);
}

void TCustomInstallFile::InstallObjects() {
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kBeforeInstall, nullptr);
  try {
    if (OnBeforeInstall) OnBeforeInstall(*this);
  } catch (const EAbort&) {
    // Skipped, but counted as done for the progress.
    if (Container()) Container()->DoInformationEventControl(this, InfoCall::kSkipped, static_cast<TCustomInstallFile*>(this));
    return;
  }
  if (GetDestDir().trimmed().isEmpty())
    throw IECustomInstallFile(QStringLiteral("Cannot compress,copy, or install the following file because it's "
                                             "destination directory is blank. File is :%1")
                                  .arg(m_name));
  // Two aborts end differently: one from OnBeforeInstall skips the file with no further steps,
  // while one from ReplaceExisting turns it into a kept file, which still gets its after-install
  // steps.
  bool install = ShouldInstall();
  if (install) {
    try {
      ReplaceExisting();
    } catch (const EAbort&) {
      install = false;
    }
  }
  if (install) {
    Extract();
    return;
  }
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kKept, static_cast<TCustomInstallFile*>(this));
  AfterInstallSteps();
  if (OnAfterInstall) OnAfterInstall(*this);
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kAfterInstall, nullptr);
  TFileRelated::InstallObjects();
}

// The file that is there stays until the new one is whole beside it and takes its place.
void TCustomInstallFile::ReplaceExisting() {
  // Called for each file about to be written, also when nothing is there yet. It only announces; a
  // handler vetoes the write by throwing EAbort. Listeners receive an event list without a
  // parameter, the container the file itself.
  if (OnReplacing) OnReplacing(*this);
  TFileEventList event(this, nullptr);
  CallComponents(this, InstallEvent::kReplacing, &event);
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kReplacing, static_cast<TCustomInstallFile*>(this));
}

void TCustomInstallFile::Extract() {
  m_state = TInstallFileState::ifsInstall;
  // Declared before the download so that a failed one resets the state too. Guards run in reverse
  // order, so this one comes last, after the archive has been unwired.
  const auto forget = qScopeGuard([&] {
    LocalArchive.clear();
    m_state = TInstallFileState::ifsNone;
  });
  const QString archivePath = InstallArchive();
  const TInstallContainer* driver = m_script.Driver();
  const bool shared = driver && driver->GetArchiveFile().compare(archivePath, Qt::CaseInsensitive) == 0;
  TBrdlCompress own;
  TBrdlCompress& archive = shared ? m_script.SharedArchive() : own;
  // Must stay below the local archive, because it still uses that object and has to run before it
  // is destroyed. A Cancel noted on a local archive is passed to the shared one, where the rest of
  // the script can see it.
  const auto done = qScopeGuard([&] {
    Unwire(archive);
    if (archive.Abort) m_script.SharedArchive().Abort = true;
    m_state = TInstallFileState::ifsNone;
    CallComponents(this, InstallEvent::kDone, nullptr);
  });
  if (!QDir().mkpath(GetDestDir()))
    throw IECustomInstallFile(QStringLiteral("Cannot create the folder %1 for %2").arg(GetDestDir(), m_name));
  if (archivePath.trimmed().isEmpty()) throw IECustomInstallFile(BlankArchiveMessage().arg(m_fileName));
  archive.SetCompressedFile(archivePath);
  archive.ExtractDirectory = GetDestDir();
  archive.DestName = m_destName;
  // The file's own rule has decided already; the archive only writes.
  archive.Overwrite = TOverwriteType::owAlways;
  Wire(archive, InfoCall::kInstallStatus);
  archive.SetFilesToProcess({SourcePath()});
  archive.Extract();
  // Reached only when unpacking did not throw, so a failed file is neither registered nor counted.
  AfterInstallSteps();
  if (OnAfterInstall) OnAfterInstall(*this);
  if (Container()) Container()->DoInformationEventControl(this, InfoCall::kAfterInstall, nullptr);
  TFileRelated::InstallObjects();
}

// What follows an install, also of a file that was kept. Registering a
// server and the moves at the next start have no counterpart here.
void TCustomInstallFile::AfterInstallSteps() {
  // The value name is the file name in upper case and its data the folder: guide.hlp is entered as
  // GUIDE.HLP.
  if (RegisterAsHelp)
    WriteRegistryString(rkLocalMachine, QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\Help"), m_destName.toUpper(),
                        GetDestDir());
  if (UpdateDLLCounter) {
    const QString path = DestPath();
    // A missing count reads as 0 and becomes 1; a count of 2 becomes 3. Each install adds one,
    // also when the file was kept.
    WriteRegistryInteger(rkLocalMachine, kSharedDlls, path, ReadRegistryInteger(rkLocalMachine, kSharedDlls, path, 0) + 1);
  }
}
