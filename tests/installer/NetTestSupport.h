#pragma once

#include <QDir>

#include "ArchiveTestSupport.h"
#include "LoopbackServer.h"
#include "installer/FileContainer.h"
#include "installer/InstallFile.h"
#include "installer/InstallScript.h"
#include "installer/NetInstallLocation.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

// What the tests of net installs share: two source files ("Tillward", 30000
// bytes, and "labels.dat", 40000), a temporary folder of their own for the
// downloads, and a location that names the loopback server's "pub\setup".
class NetSourceFixture : public ::testing::Test {
protected:
  NetSourceFixture() {
    ArchiveTest::WriteFile(dir.file("src/Tillward"), ArchiveTest::Noise(30000, 1));
    ArchiveTest::WriteFile(dir.file("src/labels.dat"), ArchiveTest::Noise(40000, 2));
    location.LoginInformation.Hostname = "127.0.0.1";
    location.LoginInformation.Port = server.Port();
    location.LoginInformation.Directory = "pub\\setup";
    location.LoginInformation.Secure = false;  // the loopback server speaks plain HTTP
  }
  // File joins Container with the source of that name, into the container's folder.
  void AddFile(TInstallScript& script, TInstallFile& file, TFileContainer& container, const QString& name) {
    file.SetContainer(&container);
    file.SetIncludeFromDir(dir.file("src"));
    file.SetFileName(name);
    file.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
  }
  // The downloads left in the temporary folder.
  QStringList Downloads() const { return QDir(dir.file("tmp")).entryList({"tillsetup-*"}, QDir::Files); }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TEnvVariable tmp{"TMPDIR", dir.file("tmp")};
  bool madeTmp = QDir().mkpath(dir.file("tmp"));
  TLoopbackServer server;
  TNetInstallLocation location;
};
