// The program-wide values: the object and program databases on the data alias,
// the brand settings file and the UPC check digits.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

#include "ObjTestSupport.h"
#include "OdbTestSupport.h"
#include "framework/GlobalValues.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "platform/serial/ComPorts.h"
#include "support/LogCapture.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

// A fresh places root, no alias file, scripted messages and a terminate
// handler that only counts, for each test; everything is put back after.
class GlobalValuesTest : public ::testing::Test {
protected:
  // The root is set before the alias file name is read and replaced. The old name and the old
  // handler are kept because both are global and must be put back.
  void SetUp() override {
    m_root.emplace(dir.path());
    root = QDir(dir.path()).absolutePath();
    m_oldAliasFile = AliasFileName();
    SetAliasFileName({});
    m_oldTerminate = SetTerminateHandler([this] { ++terminations; });
    RegisterOdbTestClasses();
  }
  void TearDown() override {
    // The databases are released first, while the root and the alias file still belong to the
    // test. The old settings come back after that.
    FinalizeGlobalValues();
    SetTerminateHandler(m_oldTerminate);
    SetAliasFileName(m_oldAliasFile);
    m_root.reset();
  }

  // The alias file of the test, with the data alias on the given folder.
  void UseAlias(const QString& folder) {
    // The file lies in the test's own folder, so a test can call this again to point the alias
    // somewhere else.
    SetAliasFileName(dir.file("test-aliases.ini"));
    TDbAliases(AliasFileName()).SetPath(GetAliasName(), folder);
  }

  // What the engine says when it cannot open a database on the folder.
  static QString EngineError(const QString& folder) {
    // The text is taken from the engine itself by trying the same folder, so the tests do not
    // depend on its wording. An open that succeeds counts as a test failure.
    try {
      TDatabase db(folder);
    } catch (const Exception& e) {
      return e.Message();
    }
    ADD_FAILURE() << "the engine opened " << folder.toStdString();
    return {};
  }

  // The spacing is part of the expected text, and the full stop after the error is added here, so
  // the error must come without one.
  static QString FailureText(const QString& error) {
    return "Got Error: " + error + ".   Can not find DB.  Program will terminate.";
  }

  // A file where a folder should be.
  QString Blocker(const QString& name) {
    // The folder above the file must already exist, or the open fails. The file is closed when the
    // function returns and stays behind empty.
    QFile file(dir.file(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return QFileInfo(file).absoluteFilePath();
  }

  // Declared first and so destroyed last: the folder goes after everything that uses it.
  TestTempDir dir;
  QString root;
  ScriptedMessages messages;
  int terminations = 0;

private:
  std::optional<TRootVariable> m_root;
  QString m_oldAliasFile;
  TTerminateHandler m_oldTerminate;
};

// With no alias file set, opening falls back to Aliases.ini in the root, enters the default data
// folder there and creates it. None of this may ask the user anything.
TEST_F(GlobalValuesTest, TheFirstRunStartsOnADefaultDataFolder) {
  ASSERT_TRUE(OpenObjectDatabase());
  EXPECT_EQ(AliasFileName(), root + "/Aliases.ini");
  EXPECT_EQ(TDbAliases(AliasFileName()).Path("Q7_TEC_DATA"), root + "/Q7_TEC_DATA");
  EXPECT_TRUE(QFileInfo(root + "/Q7_TEC_DATA/Program Data").isDir());
  ASSERT_NE(ObjectDatabase(), nullptr);
  EXPECT_TRUE(ObjectDatabase()->Connected());
  // The engine's folder stays as it was: the settings file is still the one beside the program.
  EXPECT_FALSE(QFileInfo::exists(root + "/BDE"));

  // Creating an object file is what is needed to see tables.sqlite in the data folder.
  TOdbTestFile machines(*ObjectDatabase());
  OpenCreating(machines);
  EXPECT_TRUE(QFileInfo(root + "/Q7_TEC_DATA/tables.sqlite").isFile());
  machines.Close();

  ASSERT_TRUE(OpenProgDatabase());
  ASSERT_NE(ProgDatabase(), nullptr);
  EXPECT_EQ(ProgDatabase()->Folder(), root + "/Q7_TEC_DATA/Program Data");
  EXPECT_TRUE(messages.Shown().empty());
  EXPECT_EQ(terminations, 0);
}

// The alias already names a folder, so the program data goes below that one and the default folder
// must not appear.
TEST_F(GlobalValuesTest, AConfiguredAliasIsUsedAsItStands) {
  QDir().mkpath(dir.file("shop data"));
  UseAlias(dir.file("shop data"));
  ASSERT_TRUE(OpenObjectDatabase());
  ASSERT_TRUE(OpenProgDatabase());
  EXPECT_EQ(ProgDatabase()->Folder(), QDir(dir.path()).absolutePath() + "/shop data/Program Data");
  EXPECT_FALSE(QFileInfo::exists(root + "/Q7_TEC_DATA"));
}

// A file stands where the data folder should be. The failure gives one message and one request to
// terminate, and the caller gets false.
TEST_F(GlobalValuesTest, AFailingObjectDatabaseOpenSaysSoAndAsksToTerminate) {
  const QString blocked = Blocker("not a folder");
  UseAlias(blocked);
  EXPECT_FALSE(OpenObjectDatabase());
  EXPECT_EQ(messages.Texts(), QStringList({FailureText(EngineError(blocked))}));
  EXPECT_EQ(terminations, 1);
  EXPECT_EQ(ObjectDatabase(), nullptr);

  // Nothing was kept, so the next call tries again.
  QDir().mkpath(dir.file("data"));
  UseAlias(dir.file("data"));
  EXPECT_TRUE(OpenObjectDatabase());
  EXPECT_NE(ObjectDatabase(), nullptr);
  // Still the one message from the first try: the second open succeeded without a word.
  EXPECT_EQ(messages.Texts().size(), 1);
}

// Here the data folder is fine, but a file blocks "Program Data" inside it. The error must name
// that inner folder.
TEST_F(GlobalValuesTest, AFailingProgramDatabaseOpenSaysSoAndAsksToTerminate) {
  QDir().mkpath(dir.file("data"));
  Blocker("data/Program Data");
  UseAlias(dir.file("data"));
  EXPECT_FALSE(OpenProgDatabase());
  const QString progData = QDir(dir.path()).absolutePath() + "/data/Program Data";
  EXPECT_EQ(messages.Texts(), QStringList({FailureText(EngineError(progData))}));
  EXPECT_EQ(terminations, 1);
  EXPECT_EQ(ProgDatabase(), nullptr);
}

// Data that was there and is gone must not be replaced by an empty set without asking. Every kind
// of loss is tried with both answers: No ends like any failed open, Yes goes on with new data.
TEST_F(GlobalValuesTest, LostDataIsNamedAndStartedAfreshOnlyWhenTheUserSaysSo) {
  const QString folder = QDir(dir.path()).absolutePath() + "/shop";
  const QString shown = QDir::toNativeSeparators(folder);
  struct TCase {
    const char* what;
    // Runs after the data is built and the databases are released, and takes away one part of it.
    std::function<void()> lose;
    QString asked;    // how the question begins
    QString refused;  // the error when the answer is no
  };
  // The question and the error begin alike, but the error has no full stop at its end because
  // FailureText adds one.
  const TCase kCases[] = {
      {"the data folder is gone (a drive or share not there)", [&] { QDir(folder).removeRecursively(); },
       "The data folder \"" + shown + "\" of the database alias \"Q7_TEC_DATA\" is missing.",
       "The data folder \"" + shown + "\" of the database alias \"Q7_TEC_DATA\" is missing"},
      {"the database file was emptied", [&] { QFile(folder + "/tables.sqlite").resize(0); },
       "The database file \"" + QDir::toNativeSeparators(folder + "/tables.sqlite") + "\" is empty",
       "The database file \"" + QDir::toNativeSeparators(folder + "/tables.sqlite") + "\" is empty"},
      {"the program tables' file was emptied", [&] { QFile(folder + "/Program Data/tables.sqlite").resize(0); },
       "The database file \"" + QDir::toNativeSeparators(folder + "/Program Data/tables.sqlite") + "\" is empty",
       "The database file \"" + QDir::toNativeSeparators(folder + "/Program Data/tables.sqlite") + "\" is empty"},
      {"the machines are gone while other data stays",
       [&] {
         TDatabase db(folder);
         db.DeleteTable("Machine");
       },
       "The table Machine is missing from the data folder \"" + shown + "\", which still holds the table History",
       "The table Machine is missing from the data folder \"" + shown + "\""},
  };
  for (const TCase& c : kCases) {
    for (const TMsgButton answer : {TMsgButton::No, TMsgButton::Yes}) {
      SCOPED_TRACE(std::string(c.what) + (answer == TMsgButton::Yes ? ", started afresh" : ", refused"));
      // Every round starts from a full set of data, since the one before has damaged it.
      QDir(folder).removeRecursively();
      for (const QString& f : {folder, folder + "/Program Data"}) {
        TDatabase db(f);
        // Two tables are needed so that Machine can vanish while History remains, which tells a
        // loss from a folder that is simply new.
        for (const char* name : {"Machine", "History"}) {
          TTableDef def;
          def.name = name;
          def.AddField("Key", TFieldType::Long);
          CreateTable(db, def);
          TTable table(db, name);
          table.Open();
          table.AppendRecord({1});
        }
      }
      UseAlias(folder);
      // The databases kept from before must be let go here, otherwise the loss would happen behind
      // an open database and the next open would not look at the files again.
      FinalizeGlobalValues();  // a new run
      c.lose();
      messages.Clear();
      terminations = 0;
      messages.QueueAnswer(answer);
      // The second open runs only if the first succeeds. When the program tables' file was
      // emptied, the first passes and the question comes from the second.
      const bool opened = OpenObjectDatabase() && OpenProgDatabase();
      ASSERT_FALSE(messages.Shown().empty());
      EXPECT_TRUE(messages.Shown().front().text.startsWith(c.asked)) << messages.Shown().front().text.toStdString();
      if (answer == TMsgButton::No) {
        EXPECT_FALSE(opened);
        // After the question comes a second message with the failure, so the last text is compared
        // and not the first.
        EXPECT_EQ(messages.Texts().last(), FailureText(c.refused));
        EXPECT_EQ(terminations, 1);
      } else {
        EXPECT_TRUE(opened);
        // After a Yes the question remains the only box: starting afresh must not ask again for
        // the second database.
        EXPECT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(terminations, 0);
      }
      // Released before the next round removes the folder.
      FinalizeGlobalValues();
    }
  }
}

// An open object file works on the shared database, so closing is put off while the count is above
// zero. The test raises and lowers the count by hand, as opening a TOdbTestFile directly does not.
TEST_F(GlobalValuesTest, TheObjectDatabaseStaysWhileObjectFilesAreOpen) {
  ASSERT_TRUE(OpenObjectDatabase());
  TObjectDatabase* database = ObjectDatabase();
  TOdbTestFile machines(*database);
  OpenCreating(machines);
  AddOpenObjectFile();
  EXPECT_EQ(OpenObjectFileCount(), 1);

  CloseObjectDatabase();
  // The same object as before, not one that was closed and made again.
  EXPECT_EQ(ObjectDatabase(), database);
  EXPECT_TRUE(machines.IsOpen());

  machines.Close();
  ReleaseOpenObjectFile();
  CloseObjectDatabase();
  EXPECT_EQ(ObjectDatabase(), nullptr);
  // The file object outlives the database here, so it must have been detached and must not keep a
  // pointer to it.
  EXPECT_EQ(machines.Database(), nullptr);
  // One release too many leaves the count at zero. Below zero, the next file opened would not hold
  // the database.
  ReleaseOpenObjectFile();
  EXPECT_EQ(OpenObjectFileCount(), 0);

  // Opened again on demand.
  EXPECT_TRUE(OpenObjectDatabase());
  EXPECT_NE(ObjectDatabase(), nullptr);
}

// Known aliases have one file name for the engine folder and another beside the program, told
// apart by 634 and 636. Any other alias uses the program's own name with the ending .cgr, whether
// the engine folder exists or not.
TEST_F(GlobalValuesTest, TheSettingsFileFollowsTheAliasAndTheEngineFolder) {
  const QString engine = "C:\\Program Files\\Borland\\Common Files\\BDE";
  const QString program = "D:\\App\\Prog.exe";
  struct Case {
    QString alias;
    QString withEngine;
    QString withoutEngine;
  };
  const Case cases[] = {
      {"Q7_CRS_DATA", engine + "\\ipcr634.cgr", "D:\\App\\ipcr636.cgr"},
      {"Q7_SAMSUNG_DATA", engine + "\\ipsa634.cgr", "D:\\App\\ipsa636.cgr"},
      {"Q7_SHARP_DATA", engine + "\\ipsh634.cgr", "D:\\App\\ipsh636.cgr"},
      {"Q7_TEC_DATA", engine + "\\ipte634.cgr", "D:\\App\\ipte636.cgr"},
      {"Q7_OTHER_DATA", "D:\\App\\Prog.cgr", "D:\\App\\Prog.cgr"},
      // Alias names match exactly.
      {"q7_tec_data", "D:\\App\\Prog.cgr", "D:\\App\\Prog.cgr"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BrandSettingsFile(c.alias, true, engine, program), c.withEngine) << c.alias.toStdString();
    EXPECT_EQ(BrandSettingsFile(c.alias, false, engine, program), c.withoutEngine) << c.alias.toStdString();
  }
  // The folder name has a dot as well. The ending must be added to the file name and must not cut
  // the path at "till.d".
  EXPECT_EQ(BrandSettingsFile("X", false, engine, "/opt/till.d/Tillward"), "/opt/till.d/Tillward.cgr");
  // A program path without a folder gives a bare file name.
  EXPECT_EQ(BrandSettingsFile("Q7_TEC_DATA", false, engine, "Tillward"), "ipte636.cgr");
}

// The choice between the two files is made anew on each call, so a folder that appears during the
// run changes the answer at once.
TEST_F(GlobalValuesTest, TheEngineFolderIsTestedOnEveryAccess) {
  EXPECT_EQ(BrandSettingsFileName(), root + "/Program/ipte636.cgr");
  std::unique_ptr<TSettingsSection> history = OpenSettingsSection("History");
  history->WriteInteger("WaitTime", 45);
  QFile beside(root + "/Program/ipte636.cgr");
  ASSERT_TRUE(beside.open(QIODevice::ReadOnly));
  EXPECT_TRUE(beside.readAll().startsWith("[History]"));

  // Creating the folder is enough to switch the name; no settings have to be in it.
  QDir().mkpath(root + "/BDE");
  EXPECT_EQ(BrandSettingsFileName(), root + "/BDE/ipte634.cgr");
  std::unique_ptr<TSettingsSection> inEngine;
  OpenSettingsSection(inEngine, "History");
  // The value 45 is in the file beside the program. The file in the engine folder does not exist
  // yet, so the default comes back.
  EXPECT_EQ(inEngine->ReadInteger("WaitTime", 30), 30);
  EXPECT_FALSE(QFileInfo::exists(root + "/BDE/ipte634.cgr")) << "opening a section writes nothing";
  // A section already open stays with the file it was opened on.
  EXPECT_EQ(history->ReadInteger("WaitTime", 30), 45);
}

// Reading a missing value must not create the file. The first write creates it with the section
// heading and Windows line ends, which the binary read makes visible.
TEST_F(GlobalValuesTest, OpeningASectionWritesNothingAndItsFirstKeyWritesIt) {
  EXPECT_EQ(OpenSettingsSection("History")->ReadInteger("WaitTime", 30), 30);
  EXPECT_FALSE(QFileInfo::exists(BrandSettingsFileName()));
  OpenSettingsSection("History")->WriteInteger("WaitTime", 45);
  QFile file(BrandSettingsFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "[History]\r\nWaitTime=45\r\n");
}

// A folder under the file's name makes reading and writing fail on any platform. Reads fall back
// to their defaults so the program can go on, while a write raises because its value would be
// lost.
TEST_F(GlobalValuesTest, AnUnreadableSettingsFileGivesDefaultsSaysSoOnceAndOnlyAWriteRaises) {
  ASSERT_TRUE(QDir().mkpath(BrandSettingsFileName()));  // a folder where the file should be
  TLogCapture log;
  EXPECT_EQ(GetBarcodingPath(), "C:\\Program Files\\KORVANE SYSTEMS\\Barcoding.exe");
  std::unique_ptr<TSettingsSection> history;
  ASSERT_NO_THROW(OpenSettingsSection(history, "History"));
  EXPECT_EQ(history->ReadInteger("WaitTime", 30), 30);
  EXPECT_TRUE(history->ReadBool("Active", true));
  EXPECT_FALSE(history->ValueExists("WaitTime"));
  // Several reads and two sections have met the same trouble by now, yet the log names the file
  // once.
  EXPECT_EQ(log.Lines().filter(QDir::toNativeSeparators(BrandSettingsFileName())).size(), 1)
      << log.Lines().join("\n").toStdString();
  EXPECT_THROW(history->WriteInteger("WaitTime", 45), EIniFileError);
  EXPECT_TRUE(QFileInfo(BrandSettingsFileName()).isDir());
}

// The mere existence of the engine folder decides which settings file is used. A lookup that
// created it would switch the program to another file, so looking at ports and registry keys must
// leave no trace.
TEST_F(GlobalValuesTest, LookingAtTheEnginesFilesNeverMakesItsFolder) {
  const QString settings = BrandSettingsFileName();
  EXPECT_EQ(settings, root + "/Program/ipte636.cgr");
  TComPorts::Current();
  TRegistry registry(TRegRoot::LocalMachine);
  EXPECT_FALSE(registry.OpenKeyReadOnly("Software\\Borland\\Database Engine"));
  EXPECT_FALSE(registry.KeyExists("Software"));
  EXPECT_FALSE(QFileInfo::exists(root + "/BDE"));
  EXPECT_EQ(BrandSettingsFileName(), settings);
}

// The result tells whether the engine folder exists afterwards. It is not created when settings
// lie beside the program, because its presence would make the program read the other file and lose
// sight of them.
TEST_F(GlobalValuesTest, TheFirstRunMakesTheEngineFolderUnlessSettingsLieBesideTheProgram) {
  struct Case {
    bool engineFolder;
    bool settingsBeside;
    bool answer;
    const char* settingsFile;
  };
  const Case cases[] = {
      {false, false, true, "/BDE/ipte634.cgr"},
      {false, true, false, "/Program/ipte636.cgr"},
      {true, false, true, "/BDE/ipte634.cgr"},
      {true, true, true, "/BDE/ipte634.cgr"},
  };
  for (const Case& c : cases) {
    // Every case has a root of its own, so a folder made in one cannot decide the next. The
    // variable is declared after the folder and so is put back before the folder is removed.
    TestTempDir caseRoot;
    TRootVariable variable(caseRoot.path());
    const QString r = QDir(caseRoot.path()).absolutePath();
    if (c.engineFolder) QDir().mkpath(r + "/BDE");
    if (c.settingsBeside) {
      QDir().mkpath(r + "/Program");
      QFile file(r + "/Program/ipte636.cgr");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("[History]\r\nWaitTime=45\r\n");
    }
    const std::string name = std::to_string(c.engineFolder) + std::to_string(c.settingsBeside);
    EXPECT_EQ(PrepareEngineFolder(), c.answer) << name;
    // The second call finds what the first one left and must come to the same answer.
    EXPECT_EQ(PrepareEngineFolder(), c.answer) << name << " (again)";
    EXPECT_EQ(QFileInfo(r + "/BDE").isDir(), c.answer) << name;
    EXPECT_EQ(BrandSettingsFileName(), r + c.settingsFile) << name;
    if (c.settingsBeside && !c.engineFolder) {
      // The settings that were already there are still the ones being read.
      EXPECT_EQ(OpenSettingsSection("History")->ReadInteger("WaitTime", 30), 45) << name;
    }
  }
}

// The default is used until the key is written, and the next call then sees the new path without a
// restart. A section without a name is refused.
TEST_F(GlobalValuesTest, TheBarcodingPathComesFromTheSettingsOrItsDefault) {
  EXPECT_EQ(GetBarcodingPath(), "C:\\Program Files\\KORVANE SYSTEMS\\Barcoding.exe");
  OpenSettingsSection("Barcoding")->WriteString("Barcoding", "E:\\Labels\\Barcoding.exe");
  EXPECT_EQ(GetBarcodingPath(), "E:\\Labels\\Barcoding.exe");
  EXPECT_THROW(OpenSettingsSection(""), EIniFileError);
}

// Worked example for 03600029145: the digits in odd places add up to 14, times three is 42, and
// the others add 16. That makes 58, and 2 more reach the next multiple of ten.
TEST(UpcCheckDigits, WorkedExamplesAndEdges) {
  struct Case {
    QString code;
    QString digit;
  };
  const Case upcA[] = {
      {"03600029145", "2"},
      {"12345", "7"},  // padded to 00000012345
      {"", "0"},
      // Twelve digits: the 1st, 3rd ... 11th count three times, from the left.
      {"036000291452", "0"},
      {"100000000000", "7"},
  };
  for (const Case& c : upcA) EXPECT_EQ(UpcCheckDigit(c.code), c.digit) << c.code.toStdString();

  struct ECase {
    QString code;
    QString body;
    QString digit;
  };
  // The sixth digit decides where the zeros go. In 425261 it is 1, so the body is 0, 42, 1, four
  // zeros and 526; in 123456 it is 6, so 12345 is followed by four zeros and the 6. A short code
  // is padded on the left: "4" becomes 000004.
  const ECase upcE[] = {
      {"425261", "04210000526", "4"}, {"123456", "01234500006", "5"}, {"4", "00000000000", "0"},
      {"123453", "01230000045", "1"}, {"123454", "01234000005", "3"}, {"1234569", "01234500006", "5"},
  };
  for (const ECase& c : upcE) {
    EXPECT_EQ(UpcEToUpcA(c.code), c.body) << c.code.toStdString();
    EXPECT_EQ(UpcECheckDigit(c.code), c.digit) << c.code.toStdString();
  }

  // A letter among the digits that count raises an error instead of being taken as a number.
  EXPECT_THROW(UpcCheckDigit("0360002914A"), EConvertError);
  EXPECT_THROW(UpcECheckDigit("12x456"), EConvertError);
  // Only d1 to d6 count in a UPC-E code.
  EXPECT_EQ(UpcECheckDigit("123456x"), "5");
}

// The exception needs no argument, so whoever raises it cannot vary the text.
TEST(UserAbort, CarriesItsFixedText) {
  EXPECT_RAISES(throw EUserAbort(), EUserAbort, "User Abort");
}

}  // namespace
