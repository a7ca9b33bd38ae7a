#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The record an install keeps of itself while it runs, in the key store below
// "\SOFTWARE\Brindle\Install" ("Install0", "Install1"...): the installer that
// runs ("Path", with its "Size" and last-write "CreationDate" that identify
// it), when it last ran, the self-extracting program it came from, and its
// unfinished business. With it goes the restart entry: the value
// "BrindleUnfinished" under RunOnce, and an autostart entry of the desktop
// that runs the same command once at the user's next login. The record and
// the entry are removed at the good end of a run and after a Cancel; a run
// that stops part way (a fault, a crash, the power gone) leaves both, so the
// install is finished at the next login, or by "-r".
namespace InstallRegistration {

inline constexpr char kInstallKey[] = "\\SOFTWARE\\Brindle\\Install";
inline constexpr char kRestartName[] = "BrindleUnfinished";

// The record of ProgramFile (the self-extracting program when the install
// came from one, which outlives the installer it unpacks): its key path, or empty when there is none (and
// Create is false) or it cannot be written. A record is the program's when
// its "Size" and "CreationDate" (within 1e-7 days) match the file's; taking
// it sets "LastRunDate" and "Path". With Create, a missing record is made as
// the first "Install<n>" not in use.
QString Find(const QString& programFile, bool create, const QDateTime& runStart, const QString& selfExtract = {});
// Removes the record (and the local files its subkeys name), then the
// parent keys left empty.
void Remove(const QString& key);

// Unfinished business: one value per task below the record's "Unfinished";
// IEInstall without a record.
void ClearUnfinished(const QString& key);
void AddUnfinished(const QString& key, const QString& name, int action);
// "name;action" a line.
QStringList ReadUnfinished(const QString& key);

// The command that finishes the install. From a self-extracting program,
// that program with "-r" (it unpacks the installer anew and hands it "-e",
// "-s" and "-c"); else the installer with "-r", "-s" and the source folder,
// and "-c" when the run cleans its folder up. The command line quotes every
// argument but "-r" and "-c".
QStringList RestartArguments(const QString& selfExtracting, const QString& sourceFolder, bool cleanUp);
QString RestartCommand(const QString& programFile, const QStringList& arguments);
// Registers the command under RunOnce and as the autostart entry in
// AutostartFolder (none when it is empty); IEInstall when the key store
// refuses it.
void RegisterRestart(const QString& programFile, const QStringList& arguments, const QString& autostartFolder);
// Removes the restart entry of both kinds, and the folders made for it that
// are empty now; answers those that hold something else since.
QStringList UnregisterRestart(const QString& autostartFolder);
// The autostart entry's file in AutostartFolder.
QString AutostartFile(const QString& autostartFolder);

}  // namespace InstallRegistration
