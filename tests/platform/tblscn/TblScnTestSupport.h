#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "support/TempDir.h"
#include "support/RootVariable.h"

// The folder the installer names in "DLLPath", as it names it, and where that is here.
inline const QString kEngineWindowsFolder = QStringLiteral("C:\\Program Files\\Borland\\Common Files\\BDE");

// A fresh places root with the messages read back; the library is freed after every test so
// that each one finds and loads it afresh.
class TblScnTest : public ::testing::Test {
protected:
  TblScnTest() {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
  }
  ~TblScnTest() override { UnloadTblScnDll(); }

  // Puts a library file under the name the program looks for into folder.
  static void Install(const char* builtFile, const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/libTBLSCN.so");
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(builtFile), target)) << target.toStdString();
  }

  static void SetDllPath(const QString& folder) {
    TRegistry registry(TRegRoot::LocalMachine);
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true));
    registry.WriteString(QStringLiteral("DLLPath"), folder);
  }

  // The usual set-up of an installed system: the library in the engine's folder, named by "DLLPath".
  void InstallInEngineFolder(const char* builtFile = TW_TBLSCN_LIBRARY) {
    Install(builtFile, Places::EngineFolder());
    SetDllPath(kEngineWindowsFolder);
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
  QString dataFolder = dir.path() + QStringLiteral("/Data");
};

// The records of AllPolls.DB, laid out as the report base hands them over.
struct TFieldRecord {
  QString name;
  int code;
  int size;
};
struct TIndexRecord {
  QString name;
  QList<int> keys;
  int id;
  int options;
};

inline QList<TFieldRecord> AllPollsFields() {
  QList<TFieldRecord> fields = {
      {"Poll Id", kTblScnAutoInc, 1},     {"EcrRptClass", kTblScnAlpha, 32},
      {"Report Name", kTblScnAlpha, 24},  {"EcrClass", kTblScnAlpha, 24},
      {"Poll Date", kTblScnTimestamp, 1}, {"Ecr Date", kTblScnTimestamp, 1},
      {"From Date", kTblScnTimestamp, 1}, {"To Date", kTblScnTimestamp, 1},
      {"Poll Type", kTblScnAlpha, 16},    {"Polled Area", kTblScnAlpha, 16},
      {"Machine Id", kTblScnAlpha, 24},   {"Store Number", kTblScnLong, 1},
      {"Machine Number", kTblScnLong, 1}, {"Z Counter", kTblScnLong, 1},
      {"Data Type", kTblScnAlpha, 24},    {"ROM", kTblScnLong, 1},
  };
  for (int i = 1; i <= 5; ++i) fields.append({QStringLiteral("Misc Info %1").arg(i), kTblScnLong, 1});
  for (int i = 1; i <= 3; ++i) fields.append({QStringLiteral("Misc Data %1").arg(i), kTblScnAlpha, 32});
  return fields;
}

inline QList<TIndexRecord> AllPollsIndexes() {
  return {
      {"", {1, 2}, 0, kTblScnPrimary}, {"Machine Id", {11, 5}, 256, kTblScnCaseInsensitive}, {"Ecr Date", {6}, 6, 0},
      {"Poll Date", {5}, 5, 0},        {"Report Name", {3}, 257, kTblScnCaseInsensitive},
  };
}

inline TTblScnFieldList FieldList(const QString& fileName, QList<TFieldRecord> fields, QList<TIndexRecord> indexes) {
  return [=](TTblScnRecords& records) {
    records.Table(fileName, static_cast<int>(fields.size()), static_cast<int>(indexes.size()));
    for (const TFieldRecord& f : fields) records.Field(f.name, f.code, f.size);
    for (const TIndexRecord& i : indexes) records.Index(i.name, i.keys, i.id, i.options);
  };
}

// The definition operation of a table: registers its field list under its file name.
inline TTblScnDefinition Registration(const QString& fileName, TTblScnFieldList fieldList) {
  return [=](TTblScnRegistrar& registrar) { registrar.Register(fieldList, fileName); };
}

inline TTblScnDefinition AllPollsRegistration(QList<TFieldRecord> fields = AllPollsFields()) {
  return Registration(QStringLiteral("AllPolls.DB"),
                      FieldList(QStringLiteral("AllPolls.DB"), fields, AllPollsIndexes()));
}
