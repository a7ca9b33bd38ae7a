/*
 * Checks how an installer keeps track of itself in the registry: finding or making its record,
 * removing it, and arranging a restart for an install that has not finished. A record belongs to a
 * program file by that file's size and date, so TRecordFixture writes a program with a fixed date
 * into a temporary folder. Tests that touch stored state begin with a fresh fixture and pass the
 * key returned by Find to the later calls. The test of the restart command only composes strings
 * and needs no fixture.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "ArchiveTestSupport.h"
#include "installer/Install.h"
#include "installer/InstallRegistration.h"
#include "installer/RegistryRoutines.h"
#include "platform/Registry.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

const QString kKey = QString::fromLatin1(InstallRegistration::kInstallKey);

// Member order matters: dir has to exist before root and program take paths from it, and root is
// destroyed before the folder is.
struct TRecordFixture {
  TestTempDir dir;
  TRootVariable root{dir.path()};
  QString program = dir.file("setup.exe");
  QDateTime start = QDateTime(QDate(2026, 12, 19), QTime(10, 0));
  // The date is fixed to the second so that a test can write the same 13 bytes one second later
  // and have only the date differ.
  TRecordFixture() { WriteFile(program, "the installer", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))); }
  static QStringList Records() {
    TRegistry registry(TRegRoot::LocalMachine);
    // A key that cannot be opened counts as having no records, so callers need no check of their
    // own.
    return registry.OpenKeyReadOnly(kKey) ? registry.GetKeyNames() : QStringList();
  }
};

TEST(InstallRegistration, ARecordIsTheProgramsByItsSizeAndDateAndANewOneTakesTheFirstFreeNumber) {
  TRecordFixture f;
  // Taking 0 and 2 leaves a gap at 1, which tells the first free number apart from the one after
  // the highest.
  for (const char* other : {"Install0", "Install2"}) {
    WriteRegistryString(rkLocalMachine, kKey + "\\" + other, "CreationDate", "1");
    WriteRegistryString(rkLocalMachine, kKey + "\\" + other, "Size", "13");  // the same size, another date
  }
  // With false, Find only looks; finding no match, it returns an empty string.
  EXPECT_EQ(InstallRegistration::Find(f.program, false, f.start), QString());
  const QString key = InstallRegistration::Find(f.program, true, f.start, f.program);
  EXPECT_EQ(key, kKey + "\\Install1");
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, key, "SelfExtract", {}), f.program);
  // The next run of the same program takes the record over.
  EXPECT_EQ(InstallRegistration::Find(f.program, true, f.start.addSecs(60)), key);
  // Install0, Install1 and Install2: the second Find reused the record instead of adding a fourth.
  EXPECT_EQ(f.Records().size(), 3);
  // A program changed since is another installer.
  WriteFile(f.program, "the installer", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 6)));
  EXPECT_EQ(InstallRegistration::Find(f.program, false, f.start), QString());
}

TEST(InstallRegistration, RemovingTheRecordTakesItsLocalFilesAndTheEmptyParents) {
  TRecordFixture f;
  const QString key = InstallRegistration::Find(f.program, true, f.start);
  WriteFile(f.dir.file("download.1"), "archive");
  // The file is named in a subkey of the record, so Remove has to look below the record's own
  // values to find it.
  WriteRegistryString(rkLocalMachine, key + "\\NetGroup", "LocalFile", f.dir.file("download.1"));
  InstallRegistration::AddUnfinished(key, f.dir.file("move.sh"), 1);
  // An entry reads back as the path, a semicolon and the number given, here ending in ";1".
  EXPECT_EQ(InstallRegistration::ReadUnfinished(key), QStringList({f.dir.file("move.sh") + ";1"}));
  InstallRegistration::Remove(key);
  EXPECT_FALSE(QFile::exists(f.dir.file("download.1")));
  EXPECT_FALSE(TRegistry(TRegRoot::LocalMachine).KeyExists("\\SOFTWARE\\Brindle"));
  // An empty key is refused with an exception, not passed over in silence.
  EXPECT_THROW(InstallRegistration::ClearUnfinished(QString()), IEInstall);
}

TEST(InstallRegistration, TheRestartCommandFinishesTheInstallFromWhereItCame) {
  // A self-extracting program restarts by itself with -r alone, so the first row's source and
  // clean-up flag leave no trace. Otherwise -s carries the source without its trailing slash, and
  // -c follows only when cleanUp is set.
  const struct {
    QString selfExtracting, source;
    bool cleanUp;
    QString command;
  } cases[] = {
      {"/media/d/setup.exe", "/tmp/loader", true, "\"/media/d/setup.exe\" -r"},
      {"", "/srv/kit/", false, "\"/srv/kit/Tillsetup\" -r \"-s/srv/kit\""},
      {"", "/srv/kit", true, "\"/srv/kit/Tillsetup\" -r \"-s/srv/kit\" -c"},
  };
  for (const auto& c : cases) {
    const QString program = c.selfExtracting.isEmpty() ? "/srv/kit/Tillsetup" : c.selfExtracting;
    EXPECT_EQ(InstallRegistration::RestartCommand(
                  program, InstallRegistration::RestartArguments(c.selfExtracting, c.source, c.cleanUp)),
              c.command);
  }
}

TEST(InstallRegistration, TheRestartEntryIsKeptInRunOnceAndAsAnAutostartEntryUntilRemoved) {
  TRecordFixture f;
  const QString autostart = f.dir.file("autostart");
  InstallRegistration::RegisterRestart(f.program, {"-r"}, autostart);
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, kRunOnceKey, "BrindleUnfinished", {}), "\"" + f.program + "\" -r");
  const QByteArray entry = ReadFile(InstallRegistration::AutostartFile(autostart));
  // The autostart entry quotes each argument, while the RunOnce command above leaves -r bare.
  EXPECT_TRUE(entry.contains("Exec=\"" + f.program.toUtf8() + "\" \"-r\"")) << entry.toStdString();
  InstallRegistration::UnregisterRestart(autostart);
  // The default "gone" comes back only if the value itself is missing; an emptied value would read
  // as an empty string.
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, kRunOnceKey, "BrindleUnfinished", "gone"), "gone");
  EXPECT_FALSE(QFileInfo::exists(autostart));  // made for the entry, gone with it
}

}  // namespace
