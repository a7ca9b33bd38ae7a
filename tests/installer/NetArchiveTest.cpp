/*
 * Follows one group's archive from the build, through a download, to the installed file. The
 * fixture compresses a driver with a local and a net group, puts the built net archive on the
 * loopback server, and hands the script the manifest and an install key. Process then installs
 * from both archives, and the tests watch the server's list of requests, the recorded LocalFile
 * and the temporary folder to see what was downloaded and kept. The last test stands apart and
 * checks only how a server and folder become a local path.
 */
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "installer/InstallRegistration.h"
#include "installer/NetArchive.h"
#include "installer/RegistryRoutines.h"

using namespace ArchiveTest;

namespace {

// A driver's stand-in with a local group and a group whose archive lies on a
// server on the loopback address.
class NetArchiveTest : public NetSourceFixture {
protected:
  // The order is needed: the groups and files must be in place before Compress, and the server's
  // answer, the manifest and the install key are all taken from files that Compress writes.
  NetArchiveTest() {
    script.SetDriver(&top, "Tillward");
    script.SetDistributeType(TDistributeType::dtTraditionalNet);
    top.NetLocation = &location;
    top.SetArchiveFile(dir.file("dist/files.1"));
    top.SetDestDir(dir.file("Program"));
    for (TInstallFileGroup* group : {&local, &net}) {
      group->SetContainer(&top);
      group->SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
    }
    // This flag sends the group's file to an archive of its own, leaving one file in the main
    // archive.
    net.Net = true;
    AddFile(script, program, local, "Tillward");
    AddFile(script, labels, net, "labels.dat");
    top.Compress();
    server.Answers["/pub/setup/NetGroup.1"] = TLoopbackServer::Answer("200 OK", ReadFile(NetBuilt()));
    script.SetNetManifest(TNetManifest::Parse(ReadFile(dir.file("dist/netfiles.lst"))));
    // The record is matched by the size and date of files.1, so that file has to be built first.
    script.SetInstallKey(InstallRegistration::Find(dir.file("dist/files.1"), true, QDateTime::currentDateTime()));
  }
  // The build drops the backslash of "pub\setup" in the folder name, giving "pubsetup", while the
  // URL served above has "/pub/setup/".
  QString NetBuilt() const { return dir.file("dist/127.0.0.1/pubsetup/NetGroup.1"); }
  // Gives an empty string when no download is recorded, which the cancel test relies on.
  QString Recorded() const {
    return ReadRegistryString(rkLocalMachine, script.InstallKey() + "\\NetGroup", "LocalFile", {});
  }
  // Must stay ahead of the references below, whose initialisers call Make on it.
  TInstallScript script;
  TInstallFileGroup& top = script.Make<TInstallFileGroup>("Install");
  TInstallFileGroup& local = script.Make<TInstallFileGroup>("LocalGroup");
  TInstallFileGroup& net = script.Make<TInstallFileGroup>("NetGroup");
  TInstallFile& program = script.Make<TInstallFile>("Program");
  TInstallFile& labels = script.Make<TInstallFile>("Labels");
};

TEST_F(NetArchiveTest, TheBuildLaysTheNetArchiveOutForItsServerAndListsItInTheManifest) {
  EXPECT_TRUE(QFile::exists(NetBuilt()));
  const QByteArray manifest = ReadFile(dir.file("dist/netfiles.lst"));
  // Only the end of the line is compared, the length and the name; the digest before them is left
  // out.
  EXPECT_TRUE(manifest.endsWith(" " + QByteArray::number(QFileInfo(NetBuilt()).size()) + " NetGroup.1\n"))
      << manifest.toStdString();
  TBrdlCompress main;
  main.SetCompressedFile(dir.file("dist/files.1"));
  EXPECT_EQ(main.FileCount(), 1);  // the net group's file is not in the main archive
}

TEST_F(NetArchiveTest, TheInstallDownloadsOnceAndALaterRunTakesTheRecordedArchive) {
  top.Process();
  EXPECT_EQ(ReadFile(dir.file("Program/labels.dat")), Noise(40000, 2));
  EXPECT_EQ(ReadFile(dir.file("Program/Tillward")), Noise(30000, 1));
  EXPECT_EQ(server.Asked, QStringList({"/pub/setup/NetGroup.1"}));
  // An assertion that stops the test, because the steps below depend on this file being there.
  ASSERT_TRUE(QFile::exists(Recorded()));

  QFile::remove(dir.file("Program/labels.dat"));
  top.Process();  // a run after one that stopped part way
  EXPECT_EQ(ReadFile(dir.file("Program/labels.dat")), Noise(40000, 2));
  // Still one request: the second run unpacked the recorded archive.
  EXPECT_EQ(server.Asked.size(), 1);

  // A recorded archive that is gone is downloaded again.
  QFile::remove(Recorded());
  top.Process();
  EXPECT_EQ(server.Asked.size(), 2);
  // The end of the install takes the downloads with its record.
  const QString again = Recorded();
  // The path is read beforehand because the record that holds it goes here too.
  InstallRegistration::Remove(script.InstallKey());
  EXPECT_FALSE(QFile::exists(again));
}

TEST_F(NetArchiveTest, ACancelledDownloadKeepsNothingAndEndsAsACancel) {
  // Abort is set from inside the progress callback, so the cancel arrives while the transfer is
  // under way.
  location.OnDataReceived = [this](const QString&, qint64, qint64, qint64) { location.Abort = true; };
  EXPECT_THROW(top.Process(), EAIUserAbort);
  EXPECT_EQ(Downloads(), QStringList());
  EXPECT_EQ(Recorded(), QString());
  EXPECT_FALSE(QFile::exists(dir.file("Program/labels.dat")));
}

TEST_F(NetArchiveTest, AnArchiveTheManifestDoesNotVouchForIsRefused) {
  // The answer is a proper 200 with a matching Content-Length, so only the manifest's length and
  // digest can show that these 1000 bytes are not the built archive.
  server.Answers["/pub/setup/NetGroup.1"] = TLoopbackServer::Answer("200 OK", Noise(1000, 9));
  EXPECT_THROW(top.Process(), ENIL);
  EXPECT_EQ(Downloads(), QStringList());
  EXPECT_FALSE(QFile::exists(dir.file("Program/labels.dat")));
}

TEST(NetArchiveServerPath, CleansTheHostAndFolderAndNamesTheRootFolder) {
  TestTempDir dir;
  TRootVariable root{dir.path()};
  TInstallScript script;
  TInstallFileGroup& group = script.Make<TInstallFileGroup>("Group");
  // No location has been assigned yet, so there is no host to make a path from.
  EXPECT_THROW(NetArchive::ServerPath(group), IEFileRel_NoNetLocation);
  TNetInstallLocation location;
  group.NetLocation = &location;
  // A slash inside the folder becomes a hyphen, while : * ? and | are dropped, as in "host:8080"
  // giving "host8080". An empty or blank folder gets a name that tells HTTP from FTP.
  const struct {
    const char* host;
    const char* folder;
    TInternetProtocol protocol;
    const char* path;
  } cases[] = {
      {"shop.example", "setup/tec", TInternetProtocol::ipHTTP, "shop.example\\setup-tec"},
      {"shop.example", "", TInternetProtocol::ipHTTP, "shop.example\\HTTP Root directory"},
      {"shop.example", " ", TInternetProtocol::ipFTP, "shop.example\\FTP Root directory"},
      {"host:8080", "a*b?c|d", TInternetProtocol::ipHTTP, "host8080\\abcd"},
  };
  for (const auto& c : cases) {
    location.LoginInformation.Hostname = c.host;
    location.LoginInformation.Directory = c.folder;
    location.LoginInformation.Protocol = c.protocol;
    EXPECT_EQ(NetArchive::ServerPath(group), c.path) << c.host << c.folder;
  }
}

}  // namespace
