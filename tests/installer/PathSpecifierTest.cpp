/*
 * Checks how install folders are worked out: from registry values, from fallbacks, from a chain of
 * containers, and from % variables in text. TestPlaces supplies fixed machine folders, so expected
 * paths can be written out in full, and the fixture gives each test its own root folder for what
 * it stores. The specifier tests build small trees of objects under a driver and ask for paths
 * before and after changing the registry or the places. The last test covers the registry helpers
 * that the others use to set up their values.
 */
#include <gtest/gtest.h>

#include "installer/InstallScript.h"
#include "installer/PathSpecifier.h"
#include "installer/RegistryRoutines.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

const QString kShell = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
const QString kVersion = QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion");

// Windows places as a test machine has them, with no XDG folders to stand in.
TInstallPlaces TestPlaces() {
  TInstallPlaces places;
  places.windowsDir = "C:\\WINDOWS";
  places.systemDir = "C:\\WINDOWS\\SYSTEM";
  places.currentDrive = "C:";
  // Ends with a slash on purpose: the archive paths expected below must join to it without
  // doubling the slash.
  places.installSource = "/media/cdrom/";
  return places;
}

// A bare install object that reports itself as a file container, enough to act as driver or
// container. It is not a TFileRelated, which one of the refusals below depends on.
class TSpecGroup : public TInstallObject {
public:
  using TInstallObject::TInstallObject;
  int RegisteredType() const override { return RegisteredTypes::kFileContainer; }
};

class PathSpecifierTest : public ::testing::Test {
protected:
  // Declared before root, which takes its path, and destroyed after it.
  TestTempDir dir;
  TRootVariable root{dir.path()};
};

}  // namespace

TEST_F(PathSpecifierTest, ShellFoldersFallBackAsWindowsDoes) {
  TInstallPlaces places = TestPlaces();
  // With no registry value and no XDG folder, the menu falls back to a folder under windowsDir,
  // joined with a forward slash.
  EXPECT_EQ(GetStartMenuDir(places), "C:\\WINDOWS/Startmen");
  EXPECT_EQ(GetProgramsMenuDir(places), "C:\\WINDOWS/Startmen/Programs");
  // This fallback starts from the current drive, not from windowsDir.
  EXPECT_EQ(GetProgramFilesDir(places), "C:/Program Files");
  EXPECT_EQ(GetCommonFilesDir(places), "C:/Program Files/Common Files");
  // The stored values end in a separator, and the results below must come back without it.
  WriteRegistryString(rkLocalMachine, kVersion, "ProgramFilesDir", "C:\\Program Files\\");
  WriteRegistryString(rkCurrentUser, kShell, "Start Menu", "/home/shop/menu/");
  EXPECT_EQ(GetProgramFilesDir(places), "C:\\Program Files");
  EXPECT_EQ(GetStartMenuDir(places), "/home/shop/menu");
  // No value of its own was written for the Programs folder, so it follows the new Start Menu
  // value.
  EXPECT_EQ(GetProgramsMenuDir(places), "/home/shop/menu/Programs");
  // Where the key store has nothing, the XDG folders stand for the shell folders.
  places.xdgDesktop = "/home/shop/Desktop";
  EXPECT_EQ(GetDesktopDir(places), "/home/shop/Desktop");
  places.xdgDesktop.clear();
  // Once the XDG folder is cleared, the folder under windowsDir is next in line.
  EXPECT_EQ(GetDesktopDir(places), "C:\\WINDOWS/Desktop");
}

TEST_F(PathSpecifierTest, TheEngineFolderIsTheFirstOfItsList) {
  TInstallScript script(TestPlaces());
  // One specifier object serves all three checks, so GetPath has to read the registry again on
  // each call.
  const auto& bde = script.Specifier(TStandardPath::psBDEDLL);
  EXPECT_EQ(bde.GetPath(nullptr), "C:/Program Files/Borland/Common Files/BDE");
  // The value is a list separated by semicolons, and only "C:\BDE" counts.
  WriteRegistryString(rkLocalMachine, "\\Software\\Borland\\Database Engine", "DLLPath", "C:\\BDE;D:\\OTHER");
  EXPECT_EQ(bde.GetPath(nullptr), "C:\\BDE");
  // An empty value is treated like a missing one and brings the fallback back.
  WriteRegistryString(rkLocalMachine, "\\Software\\Borland\\Database Engine", "DLLPath", "");
  EXPECT_EQ(bde.GetPath(nullptr), "C:/Program Files/Borland/Common Files/BDE");
}

TEST_F(PathSpecifierTest, AnObjectsFolderIsItsSpecifiersFollowedByDestDir) {
  TInstallScript script(TestPlaces());
  auto& driver = script.Make<TSpecGroup>("Install");
  auto& group = script.Make<TSpecGroup>("group");
  script.SetDriver(&driver, "Tillward");
  driver.SetDestDirType(&script.Specifier(TStandardPath::psProgramFiles));
  // Leading and trailing backslashes are trimmed and the parts are joined with a forward slash, so
  // the result has neither a doubled nor a trailing separator.
  driver.SetDestDir("\\KORVANE SYSTEMS\\");
  EXPECT_EQ(driver.GetDestDir(), "C:/Program Files/KORVANE SYSTEMS");
  group.SetContainer(&driver);
  // The group now builds on its container's resolved folder, so its path is the driver's full path
  // followed by its own DestDir.
  group.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
  group.SetDestDir("\\Q7_TEC_DATA");
  EXPECT_EQ(group.GetDestDir(), "C:/Program Files/KORVANE SYSTEMS/Q7_TEC_DATA");
  EXPECT_EQ(script.Specifier(TStandardPath::psContainerDestDir).ObjectDescription(&group), "Path of the <Install> group");
  // The path stays the same because the group's container is the driver itself, so both specifiers
  // lead to one folder.
  group.SetDestDirType(&script.Specifier(TStandardPath::psMainInstall));
  EXPECT_EQ(group.GetDestDir(), "C:/Program Files/KORVANE SYSTEMS/Q7_TEC_DATA");
  EXPECT_EQ(script.Specifier(TStandardPath::psMainArchiveFile).GetPath(&group), "/media/cdrom/files.1");

  struct TRefusal {
    TStandardPath kind;
    TInstallContainer* object;
    const char* message;
  };
  // Never given a container, which is what two of the refusals need.
  auto& loose = script.Make<TSpecGroup>("loose");
  const TRefusal kRefusals[] = {
      {TStandardPath::psMainInstall, &driver, "Cannot use the ddMainInstallDir path specifier for a TInstall component"},
      {TStandardPath::psContainerDestDir, &loose, "Cannot use ddContainerDestDir for loose unless you assign a Container"},
      {TStandardPath::psContainerArchiveFile, &loose,
       "Cannot use ddContainerArchiveFile for loose unless you assign a Container"},
      {TStandardPath::psContainerArchiveFile, &group,
       "Cannot use the ddContainerArchiveFile path specifier for group because the Container is not a TFileRelated "
       "descendant"},
  };
  for (const TRefusal& r : kRefusals) {
    try {
      // The refusal must come from the assignment itself, before a path is asked for.
      r.object->SetDestDirType(&script.Specifier(r.kind));
      ADD_FAILURE() << r.message;
    } catch (const IEPathSpecifier& e) {
      EXPECT_EQ(e.Message(), r.message);
    }
  }
  // A self-extracting install has its archive inside the program, so without the program's name
  // there is no path to give. Once the name is set, it takes the place of files.1 in the install
  // source.
  script.Places().fromSelfExtracting = true;
  EXPECT_THROW(script.Specifier(TStandardPath::psMainArchiveFile).GetPath(&group), IEPathSpecifier);
  script.Places().selfExtractingName = "Setup.exe";
  EXPECT_EQ(script.Specifier(TStandardPath::psMainArchiveFile).GetPath(&group), "/media/cdrom/Setup.exe");
  // With no driver, even the install source cannot be resolved.
  script.SetDriver(nullptr, {});
  EXPECT_THROW(script.Specifier(TStandardPath::psInstallSource).GetPath(&group), IEPathSpecifier);
}

TEST_F(PathSpecifierTest, MetaVariablesExpand) {
  TInstallScript script(TestPlaces());
  auto& driver = script.Make<TSpecGroup>("Install");
  auto& group = script.Make<TSpecGroup>("group");
  auto& alias = script.Make<TSpecGroup>("alias");
  script.SetDriver(&driver, "Tillward");
  driver.SetDestDir("C:\\Data\\");
  group.SetContainer(&driver);
  group.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
  group.SetDestDir("\\TEC");
  // The alias gets no folder of its own, so %c has to come from its container: the driver's
  // C:/Data followed by the group's TEC.
  alias.SetContainer(&group);
  struct TCase {
    const char* text;
    const char* expanded;
  };
  // A doubled %% gives one percent sign, an unknown letter vanishes along with its %, and a lone %
  // at the end is dropped. %w and %s keep the backslashes of the places as given, while the
  // folders worked out for %c and %i use forward slashes. For the alias %a expands to nothing.
  const TCase kCases[] = {
      {"Path:%c", "Path:C:/Data/TEC"},
      {"%C", "C:/Data/TEC"},
      {"%a|%i", "|C:/Data"},
      {"100%%", "100%"},
      {"%x gone, and the last %", " gone, and the last "},
      {"%w %s %p %f", "C:\\WINDOWS C:\\WINDOWS\\SYSTEM C:/Program Files C:/Program Files/Common Files"},
      {"%m|%b|%d", "C:\\WINDOWS/Startmen|C:\\WINDOWS/Startmen/Programs|C:\\WINDOWS/Desktop"},
  };
  for (const TCase& c : kCases) EXPECT_EQ(ExpandMetaVariables(c.text, &alias, script), c.expanded) << c.text;
  // The driver has no container, and the next check has no object at all; both raise the same
  // exception instead of expanding to nothing.
  EXPECT_THROW(ExpandMetaVariables("%c", &driver, script), EAICannotExpandContainerDirMV);
  EXPECT_THROW(ExpandMetaVariables("%a", nullptr, script), EAICannotExpandContainerDirMV);
  // %i worked for the alias above and fails only because the driver is taken away.
  script.SetDriver(nullptr, {});
  EXPECT_THROW(ExpandMetaVariables("%i", &alias, script), EAICannotExpandInstallDirMV);
}

TEST_F(PathSpecifierTest, RegistryRoutinesReadDefaultsAndWriteWholeKeys) {
  const QString key = "\\Software\\Tillward Test\\Deep\\Er";
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, key, "Name", "default"), "default");
  WriteRegistryString(rkLocalMachine, key, "Empty", "");
  // A stored empty string is a value, so the default is not used.
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, key, "Empty", "default"), "");
  WriteRegistryString(rkLocalMachine, key, "Text", "abc");
  // Text that is not a number gives the default of 7.
  EXPECT_EQ(ReadRegistryInteger(rkLocalMachine, key, "Text", 7), 7);
  WriteRegistryInteger(rkLocalMachine, key, "Count", 3);
  EXPECT_EQ(ReadRegistryInteger(rkLocalMachine, key, "Count", 7), 3);
  EXPECT_EQ(ReadRegistryString(rkCurrentUser, key, "Text", "other root"), "other root");
  EXPECT_EQ(RootOfChoice(4), TRegRoot::LocalMachine);
  EXPECT_EQ(RootOfChoice(2), TRegRoot::CurrentUser);
  // A choice outside the known range falls back to the current user.
  EXPECT_EQ(RootOfChoice(9), TRegRoot::CurrentUser);
  EXPECT_EQ(RootKeyChoiceOf(TRegRoot::Users, -1), 5);
  // Each root keeps its own keys.
  WriteRegistryString(rkUsers, key, "Text", "users");
  EXPECT_EQ(ReadRegistryString(rkUsers, key, "Text", ""), "users");
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, key, "Text", ""), "abc");

  // Deletes from two levels above the key that was written, so the whole branch has to go.
  DeleteRegistryKeyTree(rkLocalMachine, "\\Software\\Tillward Test");
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, key, "Text", "gone"), "gone");
  EXPECT_FALSE(TRegistry(TRegRoot::LocalMachine).KeyExists("\\Software\\Tillward Test"));
  // Deleting a key that was never made must pass without an exception.
  DeleteRegistryKeyTree(rkLocalMachine, "\\Software\\Not There");

  // With true, an entry already stored under the name is kept and a numbered name is used instead;
  // the third call ends up under the name with 2 added. With false, the plain name is overwritten.
  EXPECT_TRUE(RegisterRunOnce("BrindleUnfinished", "first", true));
  EXPECT_TRUE(RegisterRunOnce("BrindleUnfinished", "second", true));
  EXPECT_TRUE(RegisterRunOnce("BrindleUnfinished", "third", true));
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, kRunOnceKey, "BrindleUnfinished2", ""), "third");
  EXPECT_TRUE(RegisterRunOnce("BrindleUnfinished", "again", false));
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, kRunOnceKey, "BrindleUnfinished", ""), "again");
}
