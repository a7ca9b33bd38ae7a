/*
 * Checks how an alias object turns its settings into an entry in Aliases.ini and a note under the
 * script's uninstall key. The fixture nests the alias in a group and the group in a driver, so the
 * alias's folder comes down through the containers' destination folders. Tests run Process and
 * then read the ini file through a new TDbAliases, so they judge what was stored and not what the
 * objects remember.
 */
#include <gtest/gtest.h>

#include "installer/InstallAlias.h"
#include "installer/InstallScript.h"
#include "installer/RegistryRoutines.h"
#include "platform/db/DbAliases.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

// Reports its class through a field, so a test can make the same kind of object pass for another
// component; the refusal in the last test rests on that name alone.
class TAliasGroup : public TInstallObject {
public:
  TAliasGroup(TInstallScript& script, const QString& name) : TInstallObject(script, name) { SetInstallable(true); }
  int RegisteredType() const override { return RegisteredTypes::kFileContainer; }
  QString ClassName() const override { return kind; }
  QString kind = QStringLiteral("TInstallFileGroup");
};

class InstallAliasTest : public ::testing::Test {
protected:
  InstallAliasTest() {
    driver.SetDestDir(dir.file("Program Files/X"));
    script.SetDriver(&driver, "Tillward");
    group.SetContainer(&driver);
    group.SetDestDirType(&script.Specifier(TStandardPath::psContainerDestDir));
    // Added to the container's folder: Program Files/X from the driver and then this give Program
    // Files/X/Q7_TEC_DATA.
    group.SetDestDir("\\Q7_TEC_DATA");
    alias.SetContainer(&group);
    alias.AliasName = "Q7_TEC_DATA";
    alias.Driver = "PARADOX";
    // %c becomes the group's folder and the empty entry is dropped, so ParameterText joins two
    // parts, not three.
    alias.SetParams({"Path:%c", "", "enable bcd:false"});
  }
  TInstallAlias& Second() {
    auto& again = script.Make<TInstallAlias>("again");
    again.SetContainer(&group);
    // Differs from the first alias's name only in case, and still counts as a duplicate of it.
    again.AliasName = "q7_tec_data";
    again.Driver = "PARADOX";
    again.SetParams({"Path:/elsewhere"});
    return again;
  }
  QString Folder() const { return TDbAliases(script.AliasFile()).Path("Q7_TEC_DATA"); }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TInstallScript script;
  TAliasGroup& driver = script.Make<TAliasGroup>("Install");
  TAliasGroup& group = script.Make<TAliasGroup>("TEC Alias");
  TInstallAlias& alias = script.Make<TInstallAlias>("InstallAlias");
};

}  // namespace

TEST_F(InstallAliasTest, AddsTheAliasWhereTillwardLooksWithItsParameters) {
  EXPECT_EQ(alias.ParameterText(), "Path:" + dir.file("Program Files/X/Q7_TEC_DATA") + ";enable bcd:false");
  group.Process();
  EXPECT_EQ(script.AliasFile(), dir.file("Aliases.ini"));
  TDbAliases::TAliasInfo info;
  ASSERT_TRUE(TDbAliases(script.AliasFile()).Info("Q7_TEC_DATA", info));
  EXPECT_EQ(info.folder, dir.file("Program Files/X/Q7_TEC_DATA"));
  EXPECT_EQ(info.driver, "PARADOX");
  EXPECT_EQ(info.parameters, QStringList{"ENABLE BCD:FALSE"});
  EXPECT_EQ(ReadRegistryString(rkLocalMachine, script.UninstallKey() + "\\Aliases\\Q7_TEC_DATA", "Name", ""),
            "Q7_TEC_DATA");
}

TEST_F(InstallAliasTest, AnExistingAliasStaysUnlessItIsToBeReplaced) {
  group.Process();
  auto& again = Second();
  QString seen;
  again.OnAliasExists = [&](TCustomInstallAlias&, const QString& path, const QStringList&) { seen = path; };
  again.Process();
  EXPECT_EQ(seen, dir.file("Program Files/X/Q7_TEC_DATA"));
  EXPECT_EQ(Folder(), dir.file("Program Files/X/Q7_TEC_DATA"));

  again.RaiseOnDuplicate = true;
  EXPECT_THROW(again.Process(), IEAliasBDEDuplicate);
  bool asked = false;
  // With this handler set the duplicate no longer ends in a throw, although RaiseOnDuplicate is
  // still on.
  again.OnCannotOpenBDE = [&](TCustomInstallAlias&, bool&) { asked = true; };
  EXPECT_NO_THROW(again.Process());
  EXPECT_TRUE(asked);
  again.OnCannotOpenBDE = nullptr;
  again.RaiseExceptions = false;
  EXPECT_NO_THROW(again.Process());

  again.ReplaceExisting = true;
  again.Process();
  EXPECT_EQ(Folder(), "/elsewhere");
  // The new path took the old entry's place; q7_tec_data did not become a second name.
  EXPECT_EQ(TDbAliases(script.AliasFile()).Names().size(), 1);
}

TEST_F(InstallAliasTest, TheEnginesComponentCannotHoldAnAlias) {
  auto& engine = script.Make<TAliasGroup>("InstallBDE");
  engine.kind = "TInstallBDE";
  EXPECT_THROW(alias.SetContainer(&engine), IEAliasBDEIsContainer);
  EXPECT_EQ(alias.Container(), &group);
}
