/*
 * Checks that TUninstallManifest takes back what an install recorded, leaves and reports what has
 * changed or still holds files, and refuses a damaged record. The first test follows the real
 * order: folders and files are recorded as they are made, the manifest is saved, and a freshly
 * loaded one does the uninstall.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ArchiveTestSupport.h"
#include "installer/Uninstall.h"
#include "support/TempDir.h"

using namespace ArchiveTest;

namespace {

TEST(UninstallManifest, RemovesWhatTheInstallWroteAndNothingElse) {
  TestTempDir dir;
  const QString prefix = dir.file("prefix");
  QDir().mkpath(dir.file("prefix/share"));  // there before the install
  TUninstallManifest manifest;
  manifest.MakeFolders(prefix + "/bin");
  manifest.MakeFolders(prefix + "/data/Default");
  for (const QString& name : {QString("/bin/Tillward"), QString("/data/Default/tables.sqlite"), QString("/share/x")}) {
    WriteFile(prefix + name, name.toUtf8());
    // Recorded only once the file is written, because a later change is judged against its content
    // at this moment.
    manifest.AddFile(prefix + name);
  }
  WriteFile(prefix + "/data/Default/my notes.txt", "the user's");   // the user's own file
  WriteFile(prefix + "/bin/Tillward", "changed by hand");             // edited since
  manifest.Save(dir.file("Tillward.manifest"));

  const QStringList stayed = TUninstallManifest::Load(dir.file("Tillward.manifest")).Uninstall();
  EXPECT_TRUE(QFile::exists(prefix + "/data/Default/my notes.txt"));
  EXPECT_TRUE(QFile::exists(prefix + "/bin/Tillward"));
  EXPECT_FALSE(QFile::exists(prefix + "/data/Default/tables.sqlite"));
  EXPECT_FALSE(QFile::exists(prefix + "/share/x"));
  EXPECT_TRUE(QFileInfo(prefix + "/share").isDir());  // not made by the install
  // Files are reported first, then folders in the reverse order of their making. Default has to be
  // tried before data, since a folder can go only after those inside it.
  EXPECT_EQ(stayed, QStringList({prefix + "/bin/Tillward: changed since it was installed",
                                 prefix + "/data/Default: not empty", prefix + "/data: not empty",
                                 prefix + "/bin: not empty"}))
      << stayed.join('|').toStdString();
}

TEST(UninstallManifest, RefusesADamagedRecord) {
  TestTempDir dir;
  // Three kinds of damage: a relative path, an unknown first word, and a line with two fields
  // instead of three.
  for (const QByteArray& text : {QByteArray("file\tabc\trelative/path\n"), QByteArray("drop\t\t/tmp\n"),
                                 QByteArray("folder\t/tmp\n")}) {
    WriteFile(dir.file("damaged.manifest"), text);
    EXPECT_THROW(TUninstallManifest::Load(dir.file("damaged.manifest")), IEUninstall) << text.constData();
  }
  // A missing record is an error too, not an empty one with nothing to remove.
  EXPECT_THROW(TUninstallManifest::Load(dir.file("missing.manifest")), IEUninstall);
}

}  // namespace
