#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <QTemporaryFile>

#include "EcrTestModels.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/Registry.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "support/WorkFile.h"

// A fresh installation per test: its own places root and data alias, the
// table-definition library named by "DLLPath", the messages read back, and
// everything the units keep for the run released afterwards.
class EcrTest : public ::testing::Test {
protected:
  EcrTest() {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterTestModels();
    SetAliasFileName(dir.path() + QStringLiteral("/Aliases.ini"));
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_ECR_TBLSCN_LIBRARY)).absolutePath());
    LeafProgramClasses() = {tTestPrg::StaticClass()};
    LeafReportClasses() = {tTestRpt::StaticClass()};
    tTestRpt::PrintoutLog().clear();
  }
  ~EcrTest() override {
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    UnloadTblScnDll();
    SetAliasFileName(QString());
  }

  TDatabase& DataDb() { return EcrDatabase(GetAliasName()); }
  TDatabase& ProgDb() { return EcrDatabase(GetProgDatabaseName()); }

  // A machine with a leaf model, as the machine list stores a new one.
  static std::unique_ptr<tMachine> NewMachine(const QString& id, int32_t store = 1) {
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(id);
    machine->SetStoreNumber(store);
    machine->SetMachineNumber(store * 10);
    machine->SetProgramID(QStringLiteral("Shop") + id);
    machine->SetEcr(NewComponent<tTestLeaf>(nullptr));
    return machine;
  }
  static void StoreMachine(const tMachine& machine) {
    OpenMachineFile();
    MachineFile()->SetObject(&machine);
    MachineFile()->Insert();
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  ScriptedMessages messages;
};

// Whether another program could take the write lock of the database file at
// once (it waits a fifth of a second at most).
inline bool OtherProgramCanWrite(const QString& databaseFile) {
  const QString name = QStringLiteral("other_program");
  bool written = false;
  {
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    other.setDatabaseName(databaseFile);
    other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
    if (other.open()) {
      QSqlQuery begin(other);
      written = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
      if (written) QSqlQuery(QStringLiteral("ROLLBACK"), other);
    }
    other.close();
  }
  QSqlDatabase::removeDatabase(name);
  return written;
}

inline QByteArray BlockBytes(const TEcrBlock& block, int length) {
  return QByteArray(reinterpret_cast<const char*>(block.data()), length);
}

// Windows of the register framework as a test sees them: what was shown, in order.
class TRecordingDialogs : public TEcrDialogs {
public:
  TRecordingDialogs() : m_scope(*this) {}

  std::unique_ptr<TEcrProgressWindow> ShowSaveProgress(TComponent*) override {
    ++progressWindows;
    return std::make_unique<TProgress>(*this);
  }
  std::unique_ptr<TEcrWaitWindow> ShowWaitMessage(const QString& text) override {
    waitMessages << text;
    return std::make_unique<TEcrWaitWindow>();
  }

  int progressWindows = 0;
  std::vector<int> percents;
  // Runs as the meter moves, before the block is replayed: what a session
  // running meanwhile would do.
  std::function<void(int)> onPercent;
  QStringList waitMessages;

private:
  class TProgress : public TEcrProgressWindow {
  public:
    explicit TProgress(TRecordingDialogs& owner) : m_owner(owner) {}
    void SetPercent(int percent) override {
      m_owner.percents.push_back(percent);
      if (m_owner.onPercent) m_owner.onPercent(percent);
    }

  private:
    TRecordingDialogs& m_owner;
  };
  TScopedEcrDialogs m_scope;
};
