#pragma once

#include <QString>

#include "installer/FileContainer.h"

// One file the install puts in place: compressed from its source into its
// archive at build time, unpacked into its folder at install time when the
// overwrite rule says so, then registered (help folder, shared count).

TW_EXCEPTION_CLASS(IECustomInstallFile, IException)

enum class TInstallFileType { iftNormal, iftJustADLL, iftApplicationSpecificDLL, iftVendorSharedDLL, iftSystemWideDLL };
enum class TInstallFileState { ifsNone, ifsCompress, ifsInstall, ifsCopying };

class TCustomInstallFile : public TFileRelated {
public:
  TCustomInstallFile(TInstallScript& script, const QString& name);
  ~TCustomInstallFile() override;
  QString ClassName() const override { return QStringLiteral("TInstallFile"); }
  int RegisteredType() const override { return RegisteredTypes::kInstallFile; }

  TOverwriteType OverwriteMode = TOverwriteType::owAlways;
  bool RegisterAsHelp = false;
  bool RunAfterInstall = false;
  bool UpdateDLLCounter = false;
  TInstallFileNotifyEvent OnBeforeCompress, OnAfterCompress, OnBeforeCopy, OnAfterCopy, OnBeforeInstall,
      OnAfterInstall, OnReplacing;
  TInstallFileStatusEvent OnStatus;
  TInstallFileNewDiskEvent OnNewDisk;
  // Set to 1 by whoever handles the file's call for the next disk.
  int Tag = 0;

  const QString& FileName() const { return m_fileName; }
  void SetFileName(const QString& fileName);
  const QString& IncludeFromDir() const { return m_includeFromDir; }
  void SetIncludeFromDir(const QString& folder);
  const QString& DestName() const { return m_destName; }
  void SetDestName(const QString& name);
  TInstallFileType FileType() const { return m_fileType; }
  void SetFileType(TInstallFileType type);
  bool ActiveX() const { return m_activeX; }
  void SetActiveX(bool activeX);
  void SetDestDir(const QString& dir) override;
  void SetDestDirType(TCustomPathSpecifier* specifier) override;
  void SetContainer(TInstallContainer* container) override;

  // The file's key in the archive, unique in the script.
  int UniqueID() const { return m_uniqueId; }
  void SetUniqueID(int id);

  // What is known of the file: from its source at build time, from the archive at install time.
  qint64 FileSize = 0;
  qint64 CompressedSize = 0;
  double FileDate = 0;
  QString Version;

  TInstallFileState State() const { return m_state; }
  // Runs the operation: compress, install or copy.
  void SetState(TInstallFileState state);

  // The destination folder followed by DestName, and IncludeFromDir followed by FileName.
  QString DestPath() const;
  QString SourcePath() const;
  // Whether the file is written in this run: a file that is not there always is.
  bool ShouldInstall() const;

  void Compress();
  void Copy();
  void ReadSourceInfo();
  // False when the archive holds no file of this UniqueID.
  bool ReadInfoFromArchive();
  // A net file of its own server, or one whose overwrite rule looks at the
  // installed file, has an archive of its own on the server, so that a file
  // that is kept costs no download.
  bool HasOwnNetArchive() const;
  // Whether the file comes from a net archive in this run (a net
  // distribution, and the file marked Net or every file from the server).
  bool InstallsFromNet() const;
  // Set when the file was compressed in this build (the net file list names only these).
  bool CompressedInBuild = false;

  // The user's Cancel while the archive works on this file.
  [[noreturn]] void Abort();

protected:
  void InstallObjects() override;

private:
  void AfterInstallSteps();
  void ReplaceExisting();
  void Extract();
  void Wire(TBrdlCompress& archive, int statusCode);
  void Unwire(TBrdlCompress& archive);
  void Status(TBrdlCompress& archive, const TlzhFileStats& stats, int code);
  void NewDisk(int diskNumber, QString& path);
  void Changed(bool sourceChanged);
  QString BlankArchiveMessage() const;
  // The archive the file is unpacked from in this run, downloaded when it must be.
  QString InstallArchive();
  // The net archive the file's information can be read from without downloading; empty when none is here.
  QString AvailableNetArchive() const;

  QString m_fileName;
  QString m_includeFromDir;
  QString m_destName;
  TInstallFileType m_fileType = TInstallFileType::iftNormal;
  bool m_activeX = false;
  int m_uniqueId = 0;
  TInstallFileState m_state = TInstallFileState::ifsNone;
};

class TInstallFile : public TCustomInstallFile {
public:
  using TCustomInstallFile::TCustomInstallFile;
};
