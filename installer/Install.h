#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "installer/InstallContainer.h"

// The install driver's pieces that stand apart from a run: its command line,
// the trailer of the self-extracting program, and the clean-up of the
// temporary folder the loader unpacks the installer into.

TW_EXCEPTION_CLASS(IEInstall, IException)

// The seven switches of the installer's command line, each with the text
// that follows its two characters.
class TInstallSwitches {
public:
  static constexpr char kLetters[] = "bfdersc";

  // Every argument is "-" and a switch letter (either case), then its text.
  static TInstallSwitches Parse(const QStringList& arguments);

  bool Has(char letter) const;
  QString Text(char letter) const;
  // -d needs -s with a folder.
  void CheckDebugSource() const;

private:
  static int IndexOf(QChar letter);
  std::array<bool, 7> m_found{};
  std::array<QString, 7> m_texts;
};

class TInstallScript;

// The unfinished business of a run that stopped, "name;action" a line, in
// order: action 0 completes every live object of that name (without regard
// to case), action 1 deletes the file of that name (a failure is ignored),
// any other action does nothing. IEInstall for an action that is not a
// number, naming the line.
void ResumeUnfinished(TInstallScript& script, const QStringList& unfinished);

// The last 56 bytes of a self-extracting "setup.exe": where the copies of
// "setup.1" and "files.1" lie in it (first and last byte; both 0 for a build
// without "files.1").
struct TSelfExtractTrailer {
  static constexpr int kSize = 56;
  qint32 Setup1Start = 0;
  qint32 Setup1End = 0;
  qint32 Files1Start = 0;
  qint32 Files1End = 0;

  QByteArray Bytes() const;
  bool HasFiles() const { return Files1Start != 0 || Files1End != 0; }
};

// Reads the trailer of FileName and refuses one without the "SELFEXTRACTING"
// marker or whose ranges do not lie inside the file before the trailer.
TSelfExtractTrailer ReadSelfExtractTrailer(const QString& fileName);
// Appends Setup1, Files1 (when it exists) and the trailer to SetupExe.
TSelfExtractTrailer MakeSelfExtracting(const QString& setupExe, const QString& setup1, const QString& files1);

// The folder the loader unpacks the installer and its pre-setup files into:
// a fresh folder under the temporary folder, with a marker file naming every
// file the loader wrote there.
class TLoaderFolder {
public:
  static constexpr const char* kMarker = ".tillsetup-loader";

  // Makes a fresh folder under the temporary folder, with an empty marker.
  static QString Make();
  // Notes a file (a plain name) the loader wrote into Folder.
  static void NoteWritten(const QString& folder, const QString& name);
  // Whether Folder is a loader's folder: directly under the temporary
  // folder, and marked.
  static bool IsLoaderFolder(const QString& folder);
  // Removes the files the marker names, then the marker, then the folder
  // when nothing else is in it. A folder that is not a loader's is left
  // alone: false.
  static bool CleanUp(const QString& folder);
};
