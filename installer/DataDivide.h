#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The data divide's folder listings: the entries of one folder in the order
// of the file system, subfolders not entered. "." and ".." are passed over
// by name; a file system need not list them first, or at all.
namespace DataDivide {

// Who the installer's messages ask the user to contact.
inline constexpr char kSupportAddress[] = "KORVANE SYSTEMS technical support";

// Listing without "." and "..", in the order given.
QStringList WithoutDotEntries(const QStringList& listing);
// The names in Folder, in the file system's order, without "." and "..".
QStringList ListFolder(const QString& folder);

}  // namespace DataDivide

// The divide of the shared data folder of earlier editions (the alias "Q
// Seven Data") into one folder per brand, "Q7_CRS_DATA", "Q7_SHARP_DATA",
// "Q7_SAMSUNG_DATA", "Q7_TEC_DATA", and "Q7_QB_DATA" for the bookkeeping
// files. It runs before the new files are installed.
//
// What a folder holds, as the divide sorts it: its plain files, and the
// tables of its database file, each as "<table>.DB" (the database file and
// its journals are not files of their own). A name with a brand word goes to
// that brand; a program table ("ECRPRG" in its name) to the brand's "Program
// Data"; a name with no brand word to every brand, and the poll table then
// keeps in each only the rows whose "EcrClass" holds the brand's class word.
// A source is removed only once every copy of it was made.
//
// A brand folder that received nothing of its own goes again. Unlike the
// layouts of earlier editions, a folder whose poll table still holds rows of
// its brand counts as holding its own, and when no brand folder would stay,
// the TEC one does: the files every brand shares are never all removed.
class TDataDivide {
public:
  struct TPlaces {
    // The engine's alias file, which names the old folder and the brand folders.
    QString aliasFile;
    // The suite's folder ("C:\Program Files\KORVANE SYSTEMS"), where the brand
    // folders go when it exists and no brand alias exists yet.
    QString mainFolder;
    // The export folder of earlier editions ("C:\Korvane Exports").
    QString exportFolder;
  };

  explicit TDataDivide(TPlaces places);

  // Completes the messages that ask the user to call for help.
  QString SupportAddress = QLatin1StringView(DataDivide::kSupportAddress);
  // The progress window: its caption and the percentage done.
  std::function<void(const QString& caption, int percent)> OnProgress;

  // The whole divide. False when there was nothing to divide (no old alias);
  // a failing step is shown with its step number and ends the divide, what
  // was done staying done.
  bool BDE();

  // The step under way (1 to 18) when the divide ended.
  int Step() const { return m_step; }
  // Where the brand folders went; empty before a run.
  const QString& Base() const { return m_base; }

  static QString BrandFolder(const QString& base, const QString& folderWord);

private:
  struct TEntry {
    QString name;  // a plain file's name, or "<table>.DB"
    bool table = false;
  };
  enum class TBackupKind { Data, Report, Exports };

  // Every file and table of Folder; read-only files are made writable, with a
  // message for one that cannot be.
  QList<TEntry> List(const QString& folder, bool clearReadOnly);
  void Backup(const QString& folder, TBackupKind kind, const QList<TEntry>& entries, int lowerLimit);
  bool MovingFiles(const QString& folderWord, const TEntry& entry, bool& yesToAll, bool deleteSource,
                   const QString& source);
  void CheckAllPolls(bool allPollsFound);
  void MoveExportFiles();
  void CleanUp(const QString& folder);
  // Sorts the entries of Source (the old folder or the export folder) into the brand folders.
  void Sort(const QString& source, const QList<TEntry>& entries, bool& allPollsFound);
  void Progress(const QString& caption, int percent);

  TPlaces m_places;
  QString m_old;
  QString m_base;
  int m_step = 0;
};
