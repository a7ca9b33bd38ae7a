#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "installer/Install.h"
#include "installer/InstallRegistration.h"
#include "installer/NetArchive.h"
#include "installer/RegistryRoutines.h"
#include "installer/SuiteInstall.h"

using namespace ArchiveTest;

namespace {

// A driver of the web distribution: a file of the driver's own, and a group
// with a file whose rule looks at the installed file (so it has an archive of
// its own on the server), served from the loopback address.
class NetDistributionTest : public NetSourceFixture {
protected:
  NetDistributionTest() {
    script.SetDriver(&top, "Tillward");
    top.SetDestDirType(nullptr);
    top.SetDestDir(dir.file("Program"));
    group.SetContainer(&top);
    group.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
    AddFile(script, program, top, "Tillward");
    AddFile(script, labels, group, "labels.dat");
    labels.OverwriteMode = TOverwriteType::owDate;
  }
  // Builds into "dist", serves what the build laid out for the server, and
  // readies the install as a fresh installer would be: nothing known of the
  // files until the list is read.
  void BuildAndServe(TDistributeType type = TDistributeType::dtWeb) {
    top.NetLocation = &location;
    top.SetDistributeType(type);
    top.Build(dir.file("src/Tillward"), dir.file("dist"), false);
    // The install reads the local archive where the build wrote it.
    top.SetArchiveFileType(nullptr);
    top.SetArchiveFile(dir.file("dist/files.1"));
    for (const QString& name : QDir(Served()).entryList(QDir::Files))
      server.Answers["/pub/setup/" + name.toUtf8()] = TLoopbackServer::Answer("200 OK", ReadFile(Served() + "/" + name));
    script.SetNetManifest(TNetManifest::Parse(ReadFile(dir.file("dist/netfiles.lst"))));
    script.SetInstallKey(InstallRegistration::Find(dir.file("dist/setup.exe"), true, QDateTime::currentDateTime()));
    for (TInstallFile* file : {&program, &labels}) {
      file->FileSize = 0;
      file->FileDate = 0;
      file->Version.clear();
    }
  }
  QString Served() const { return dir.file("dist/127.0.0.1/pubsetup"); }

  TInstallScript script;
  TInstall& top = script.Make<TInstall>("Install");
  TInstallFileGroup& group = script.Make<TInstallFileGroup>("Group");
  TInstallFile& program = script.Make<TInstallFile>("Program");
  TInstallFile& labels = script.Make<TInstallFile>("Labels");
};

TEST_F(NetDistributionTest, AWebDistributionNeedsANetLocation) {
  EXPECT_THROW(top.SetDistributeType(TDistributeType::dtWeb), IEInstallNetLocNil);
  EXPECT_EQ(top.DistributeType(), TDistributeType::dtTraditional);
}

TEST_F(NetDistributionTest, AWebBuildPutsEveryFileOnTheServerWithTheFileList) {
  BuildAndServe();
  // The driver's files share its archive; the file with its own rule has one of its own.
  QStringList served = QDir(Served()).entryList(QDir::Files);
  served.sort();
  EXPECT_EQ(served, QStringList({"Install.1", "Labels.1", "filelist.lst"}));
  const QByteArray manifest = ReadFile(dir.file("dist/netfiles.lst"));
  for (const char* name : {" Install.1\n", " Labels.1\n", " filelist.lst\n"})
    EXPECT_TRUE(manifest.contains(name)) << name << manifest.toStdString();
  const QList<NetArchive::TFileListRecord> records =
      NetArchive::ParseFileList(ReadFile(Served() + "/filelist.lst"), "filelist.lst");
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].Name, "Program");
  EXPECT_EQ(records[0].FileSize, 30000);
  EXPECT_EQ(records[1].Name, "Labels");
  EXPECT_EQ(records[1].FileSize, 40000);
  EXPECT_DOUBLE_EQ(records[1].FileDate, DateTimeToDouble(Modified(dir.file("src/labels.dat"))));
}

TEST_F(NetDistributionTest, TheInstallTakesEveryFileFromTheServerAndAKeptFileCostsNoDownload) {
  BuildAndServe();
  top.Process();
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), Noise(30000, 1));
  EXPECT_EQ(ReadFile(dir.file("Program/labels.dat")), Noise(40000, 2));
  // The group joined the driver before the driver's own file.
  EXPECT_EQ(server.Asked, QStringList({"/pub/setup/filelist.lst", "/pub/setup/Labels.1", "/pub/setup/Install.1"}));

  // A new install (its downloads gone with its record) of a newer labels.dat
  // than the server's keeps it, judged by the date in the list alone.
  InstallRegistration::Remove(script.InstallKey());
  script.SetInstallKey(InstallRegistration::Find(dir.file("dist/setup.exe"), true, QDateTime::currentDateTime()));
  WriteFile(dir.file("Program/labels.dat"), "mine", QDateTime::currentDateTime().addDays(1));
  QFile::remove(dir.file("Program/Tillward"));
  server.Asked.clear();
  labels.FileDate = 0;
  top.Process();
  EXPECT_EQ(ReadFile(dir.file("Program/labels.dat")), "mine");
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), Noise(30000, 1));
  EXPECT_EQ(server.Asked, QStringList({"/pub/setup/filelist.lst", "/pub/setup/Install.1"}));
  EXPECT_DOUBLE_EQ(labels.FileDate, DateTimeToDouble(Modified(dir.file("src/labels.dat"))));
}

TEST_F(NetDistributionTest, AListThatIsNotTheOneBuiltIsRefusedBeforeAnyFile) {
  BuildAndServe();
  server.Answers["/pub/setup/filelist.lst"] = TLoopbackServer::Answer("200 OK", NetArchive::FileListBytes({}));
  EXPECT_THROW(top.Process(), ENIL_BadArchive);
  EXPECT_FALSE(QFile::exists(dir.file("Program/Tillward")));
  EXPECT_EQ(Downloads(), QStringList());
}

TEST_F(NetDistributionTest, ANetworkDistributionTakesOnlyTheNetFileFromTheServer) {
  labels.Net = true;
  BuildAndServe(TDistributeType::dtTraditionalNet);
  QStringList served = QDir(Served()).entryList(QDir::Files);
  served.sort();
  EXPECT_EQ(served, QStringList({"Labels.1", "filelist.lst"}));
  TBrdlCompress main;
  main.SetCompressedFile(dir.file("dist/files.1"));
  EXPECT_EQ(main.FileCount(), 1);  // the driver's own file stays in the local archive

  top.Process();
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), Noise(30000, 1));
  EXPECT_EQ(ReadFile(dir.file("Program/labels.dat")), Noise(40000, 2));
  EXPECT_EQ(server.Asked, QStringList({"/pub/setup/filelist.lst", "/pub/setup/Labels.1"}));
  // Its archive is recorded, and a later run of the same install takes it again.
  const QString recorded = ReadRegistryString(rkLocalMachine, script.InstallKey() + "\\Labels", "LocalFile", {});
  EXPECT_TRUE(QFile::exists(recorded));
  QFile::remove(dir.file("Program/labels.dat"));
  top.Process();
  EXPECT_EQ(ReadFile(dir.file("Program/labels.dat")), Noise(40000, 2));
  EXPECT_EQ(server.Asked.count("/pub/setup/Labels.1"), 1);
}

TEST_F(NetDistributionTest, ACancelledDownloadOfAFileKeepsNothing) {
  BuildAndServe();
  location.OnDataReceived = [this](const QString& name, qint64, qint64, qint64) {
    if (name == "Labels.1") location.Abort = true;
  };
  EXPECT_THROW(top.Process(), EAIUserAbort);
  EXPECT_FALSE(QFile::exists(dir.file("Program/labels.dat")));
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, script.InstallKey() + "\\Labels", "LocalFile", {}), QString());
  EXPECT_EQ(Downloads(), QStringList());
}

TEST(NetFileList, ReadsWhatWasWrittenAndRefusesAListCutShort) {
  const QList<NetArchive::TFileListRecord> records = {
      {30000, 46000.5, "Program", "3.1.0"},
      {7, 0, QString(45, u'n'), QString(25, u'v')},  // cut to fit, with the terminating zero
  };
  const QByteArray bytes = NetArchive::FileListBytes(records);
  ASSERT_EQ(bytes.size(), 4 + 2 * NetArchive::TFileListRecord::kSize);
  const QList<NetArchive::TFileListRecord> read = NetArchive::ParseFileList(bytes, "list");
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[0], records[0]);
  EXPECT_EQ(read[1].Name, QString(39, u'n'));
  EXPECT_EQ(read[1].Version, QString(19, u'v'));
  const QByteArray shortCases[] = {bytes.left(3), bytes.left(bytes.size() - 1), QByteArray::fromHex("ffffffff")};
  for (const QByteArray& cut : shortCases) {
    try {
      NetArchive::ParseFileList(cut, "/tmp/list");
      ADD_FAILURE() << cut.size();
    } catch (const IEInstall& e) {
      EXPECT_EQ(e.Message(), "Cannot read the remote list of files: /tmp/list");
    }
  }
}

}  // namespace
