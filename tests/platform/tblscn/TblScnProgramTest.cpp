// The program's side: finding and loading the library, and what a definition does with its answer.

#include <QFile>
#include <stdexcept>

#include "TblScnTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace {

class TblScnProgramTest : public TblScnTest {
protected:
  // Runs a definition of AllPolls.DB (or of the given registration) and notes whether the
  // definition operation was reached.
  void Define(TTblScnErrorMode mode, TTblScnDefinition registration = AllPollsRegistration()) {
    RunTblScnDefinition(
        TblScnStart(dataFolder),
        [&](TTblScnRegistrar& registrar) {
          ++definitions;
          registration(registrar);
        },
        mode);
  }

  bool AllPollsExists() { return TDatabase(dataFolder).TableExists("AllPolls"); }

  int definitions = 0;
};

TEST_F(TblScnProgramTest, AMissingLibraryIsReportedAndTheDefinitionSkipped) {
  for (TTblScnErrorMode mode : {TTblScnErrorMode::Raise, TTblScnErrorMode::Show}) {
    EXPECT_NO_THROW(Define(mode));
    EXPECT_EQ(messages.Texts(), QStringList({"Could not find TBLSCN.DLL", "Unable to Load TBLSCN.DLL"}));
    messages.Clear();
  }
  EXPECT_EQ(definitions, 0);
  EXPECT_FALSE(QFile::exists(dataFolder));
}

TEST_F(TblScnProgramTest, TheLibraryIsFoundByDllPathElseByTheFolderlessPathElseByTheBareName) {
  // "<root>" stands for the places root of the case.
  struct TCase {
    const char* what;
    QString dllPath;    // null: no key; empty: the key without the value
    QString installIn;  // below the places root
    QString text;
  };
  const TCase cases[] = {
      {"in the DLLPath folder", kEngineWindowsFolder, "BDE", kEngineWindowsFolder + "\\TBLSCN.DLL Invalid version"},
      {"DLLPath a folder of this system", "<root>/Lib", "Lib", "<root>/Lib\\TBLSCN.DLL Invalid version"},
      {"no key: the root of drive C:", QString(), "C", "\\TBLSCN.DLL Invalid version"},
      {"no value: the root of drive C:", "", "C", "\\TBLSCN.DLL Invalid version"},
      {"no key: the program folder", QString(), "Program", "TBLSCN.DLL Invalid version"},
      {"DLLPath without the library: the program folder", kEngineWindowsFolder, "Program",
       "TBLSCN.DLL Invalid version"},
  };
  for (const TCase& c : cases) {
    TestTempDir caseRoot;
    TRootVariable caseVariable(caseRoot.path());
    if (!c.dllPath.isNull() && c.dllPath.isEmpty()) {
      ASSERT_TRUE(TRegistry(TRegRoot::LocalMachine).CreateKey("Software\\Borland\\Database Engine"));
    } else if (!c.dllPath.isNull()) {
      SetDllPath(QString(c.dllPath).replace("<root>", caseRoot.path()));
    }
    Install(TW_TBLSCN_WITHOUT_DEF, caseRoot.file(c.installIn));
    try {
      Define(TTblScnErrorMode::Raise);
      ADD_FAILURE() << c.what << ": nothing raised";
    } catch (const ETblScnError& e) {
      EXPECT_EQ(e.Message(), QString(c.text).replace("<root>", caseRoot.path())) << c.what;
    }
    EXPECT_EQ(messages.Texts(), QStringList()) << c.what;
    UnloadTblScnDll();
  }
  EXPECT_EQ(definitions, 0);
}

TEST_F(TblScnProgramTest, ALibraryOfTheWrongVersionIsRaisedOrShownAndStopsSilently) {
  for (const char* file : {TW_TBLSCN_WITHOUT_DEF, TW_TBLSCN_WITHOUT_GET}) {
    InstallInEngineFolder(file);
    const QString text = kEngineWindowsFolder + "\\TBLSCN.DLL Invalid version";
    try {
      Define(TTblScnErrorMode::Raise);
      ADD_FAILURE() << "nothing raised";
    } catch (const ETblScnError& e) {
      EXPECT_EQ(e.Message(), text);
    }
    EXPECT_THROW(Define(TTblScnErrorMode::Show), ETblScnAbort);
    EXPECT_EQ(messages.Texts(), QStringList({text}));
    messages.Clear();
    UnloadTblScnDll();
  }
  EXPECT_EQ(definitions, 0);
}

TEST_F(TblScnProgramTest, ASecondDefinitionUsesTheLoadedLibrary) {
  InstallInEngineFolder();
  Define(TTblScnErrorMode::Raise);
  // Were the library looked for again, it would not be found now.
  ASSERT_TRUE(QFile::remove(Places::EngineFolder() + "/libTBLSCN.so"));
  SetDllPath(dir.file("Nowhere"));
  QList<TFieldRecord> fields = AllPollsFields();
  fields.append({"Misc Data 4", kTblScnAlpha, 100});
  Define(TTblScnErrorMode::Raise, AllPollsRegistration(fields));
  EXPECT_EQ(definitions, 2);
  EXPECT_EQ(messages.Texts(), QStringList());
  TDatabase db(dataFolder);
  EXPECT_EQ(db.TableDefinition("AllPolls").fields.size(), 25);
}

TEST_F(TblScnProgramTest, ALibraryErrorIsRaisedForProgramTablesAndShownForReportTables) {
  InstallInEngineFolder();
  QList<TFieldRecord> fields = AllPollsFields();
  fields[4].code = 300;
  const QString text = "Table \"AllPolls.DB\": field 5 \"Poll Date\" has the unknown physical type code 300";
  try {
    Define(TTblScnErrorMode::Raise, AllPollsRegistration(fields));
    ADD_FAILURE() << "nothing raised";
  } catch (const ETblScnError& e) {
    EXPECT_EQ(e.Message(), text);
  }
  EXPECT_EQ(messages.Texts(), QStringList());

  EXPECT_NO_THROW(Define(TTblScnErrorMode::Show, AllPollsRegistration(fields)));
  EXPECT_EQ(messages.Texts(), QStringList({text}));
  EXPECT_FALSE(AllPollsExists());
}

TEST_F(TblScnProgramTest, AStartCallWithoutABooleanIsRefused) {
  InstallInEngineFolder();
  for (const TTblScnParams& start :
       {TTblScnParams{TTblScnParam::Integer(0), TTblScnParam::Text(dataFolder)}, TTblScnParams{}}) {
    try {
      RunTblScnDefinition(start, AllPollsRegistration(), TTblScnErrorMode::Show);
      ADD_FAILURE() << "nothing raised";
    } catch (const ECheckTablesInvalidParameter& e) {
      EXPECT_EQ(e.Message(), "CheckTables invalid parameter");
    }
  }
  EXPECT_EQ(messages.Texts(), QStringList());
}

// A field-list routine that fails part way while the library calls it back.
TTblScnDefinition FailingAfter(int records) {
  return Registration("AllPolls.DB", [records](TTblScnRecords& r) {
    int left = records;
    const QList<TFieldRecord> fields = AllPollsFields();
    const QList<TIndexRecord> indexes = AllPollsIndexes();
    r.Table("AllPolls.DB", static_cast<int>(fields.size()), static_cast<int>(indexes.size()));
    for (const TFieldRecord& f : fields) {
      if (left-- == 0) throw std::runtime_error("routine failed");
      r.Field(f.name, f.code, f.size);
    }
    for (const TIndexRecord& i : indexes) r.Index(i.name, i.keys, i.id, i.options);
    throw std::runtime_error("routine failed");
  });
}

TEST_F(TblScnProgramTest, TheErrorTextIsFetchedEvenWhenTheRoutineFailed) {
  InstallInEngineFolder();
  const QString text = "Table \"AllPolls.DB\": the table record announces 24 fields, but 3 field records came";
  // Program tables: the library's text takes the place of the routine's failure.
  try {
    Define(TTblScnErrorMode::Raise, FailingAfter(3));
    ADD_FAILURE() << "nothing raised";
  } catch (const ETblScnError& e) {
    EXPECT_EQ(e.Message(), text);
  }
  // Report tables: the text is shown, then the routine's failure passes on.
  EXPECT_THROW(Define(TTblScnErrorMode::Show, FailingAfter(3)), std::runtime_error);
  EXPECT_EQ(messages.Texts(), QStringList({text}));
  EXPECT_FALSE(AllPollsExists());

  // Without an error text the routine's failure passes on unchanged; the table was made from
  // the complete records.
  messages.Clear();
  EXPECT_THROW(Define(TTblScnErrorMode::Raise, FailingAfter(100)), std::runtime_error);
  EXPECT_EQ(messages.Texts(), QStringList());
  EXPECT_TRUE(AllPollsExists());
}

TEST_F(TblScnProgramTest, AFailingDefinitionOperationPassesOn) {
  InstallInEngineFolder();
  const TTblScnDefinition failing = [](TTblScnRegistrar&) { throw std::runtime_error("no registration"); };
  EXPECT_THROW(Define(TTblScnErrorMode::Raise, failing), std::runtime_error);
  EXPECT_THROW(Define(TTblScnErrorMode::Show, failing), std::runtime_error);
  EXPECT_EQ(messages.Texts(), QStringList());
  // The library is left ready for the next definition.
  Define(TTblScnErrorMode::Raise);
  EXPECT_TRUE(AllPollsExists());
}

TEST_F(TblScnProgramTest, ATextTooLongForTheLibraryIsRefusedBeforeTheCall) {
  InstallInEngineFolder();
  const QString longName = QString(256, u'x') + ".DB";
  EXPECT_THROW(
      Define(TTblScnErrorMode::Raise, Registration(longName, FieldList(longName, {{"A", kTblScnLong, 1}}, {}))),
      ETblScnError);
}

// The program keeps its databases open while it defines tables, and the library carries its own
// copy of the engine: the connections the two copies open must never take each other's place.
TEST_F(TblScnProgramTest, TheTableCanBeDefinedWhileTheProgramHasItsDatabaseOpen) {
  InstallInEngineFolder();
  TDatabase db(dataFolder);
  Define(TTblScnErrorMode::Raise);
  TTable polls(db, "AllPolls");
  polls.Open();
  polls.AppendRecord({QVariant(), "tEcrRptTecFncl", "Financial"});
  EXPECT_EQ(polls.RecordCount(), 1);
}

TEST(TblScnLocalFile, MapsTheWindowsNameToTheSharedLibrary) {
  TestTempDir dir;
  TRootVariable root(dir.path());
  const QString r = dir.path();
  struct TCase {
    QString windows;
    QString local;
  };
  const TCase cases[] = {
      {kEngineWindowsFolder + "\\TBLSCN.DLL", r + "/BDE/libTBLSCN.so"},
      {"\\TBLSCN.DLL", r + "/C/libTBLSCN.so"},
      {"D:\\Libs\\tblscn.dll", r + "/D/Libs/libtblscn.so"},
      {"/opt/tillward\\TBLSCN.DLL", "/opt/tillward/libTBLSCN.so"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TblScnLocalFile(c.windows), c.local) << c.windows.toStdString();
}

}  // namespace
