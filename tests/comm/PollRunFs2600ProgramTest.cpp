// pollrun end to end with an Fs2600: each of its program tables comes from
// the simulated register into its table and goes back to it record for
// record as it came; a table with a row that does not pack sends nothing.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cctype>
#include <ostream>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Registry.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimFs2600Programs.h"
#include "tools/tecsim/TecSimModels.h"

namespace TecSimFs2600Programs {
void PrintTo(const TProgram* program, std::ostream* os) {
  *os << program->Name;
}
}  // namespace TecSimFs2600Programs

namespace {

namespace sim = TecSimFs2600Programs;

class PollRunFs2600 : public ::testing::Test {
protected:
  PollRunFs2600() {
    RegisterPollRunClasses();
    TdmCommTec::SetTimeScale(0.1);
    TRegistry registry(TRegRoot::LocalMachine);
    if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
      registry.WriteString(QStringLiteral("DLLPath"),
                           QFileInfo(QString::fromLocal8Bit(TW_COMM_TBLSCN_LIBRARY)).absolutePath());
    sim::Serve(tecsim);
  }
  ~PollRunFs2600() override {
    TdmCommTec::SetTimeScale(1);
    SetAliasFileName(QString());
  }

  int Pollrun(QStringList args, QString* output = nullptr) { return RunPollRunOn(dir.path(), std::move(args), last, output); }

  void AddMachine() {
    ASSERT_EQ(Pollrun({"machine", "add", "T1", "--model", "Fs2600", "--port", tecsim.DevicePath(), "--baud", "9600",
                       "--store", "3", "--number", "4"}),
              0)
        << last.toStdString();
  }

  // Runs Body on the stored machine's program of that name, then releases what it opened.
  template <typename F>
  void WithProgram(const QString& name, F body) {
    ASSERT_TRUE(OpenObjectDatabase());
    OpenMachineFile();
    std::unique_ptr<tMachine> machine = GetMachine(QStringLiteral("T1"));
    ASSERT_TRUE(machine);
    tEcr& model = *machine->GetEcr();
    QString cls;
    if (std::unique_ptr<tEcrPrg> copy = model.CopyPrgByName(name)) cls = copy->ClassName();
    ASSERT_FALSE(cls.isEmpty()) << name.toStdString();
    tEcrPrg* own = model.FindPrgByClass(cls);
    ASSERT_TRUE(own);
    body(*own);
    machine.reset();
    FinalizeMachineUnit();
    CloseEcrDatabases();
    FinalizeGlobalValues();
    UnloadTblScnDll();
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TTecSim tecsim;
  QString last;
  TShortSessionWaits m_waits;
};

class PollRunFs2600Table : public PollRunFs2600, public ::testing::WithParamInterface<const sim::TProgram*> {};

TEST_P(PollRunFs2600Table, IsReceivedAndSentBackByteForByte) {
  const sim::TProgram& program = *GetParam();
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", program.Name}), 0) << last.toStdString();
  int rows = 0;
  WithProgram(program.Name, [&](tEcrPrg& prg) {
    TTable& table = prg.OpenTable();
    rows = table.RecordCount();
    table.Close();
  });
  // The rates are one row; the key layout keeps its five levels, and the
  // PLU keys' five columns share their 186 rows.
  const int expectedRows = program.Code == "QX"   ? 1
                           : program.Code == "PA" ? 1275
                           : program.Code == "PH" ? 186
                                                  : static_cast<int>(program.Records.size());
  EXPECT_EQ(rows, expectedRows);

  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", program.Name}), 0) << last.toStdString();
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Code, program.Code);
  EXPECT_TRUE(received[0].Closed);
  QByteArray expected;
  for (const QByteArray& record : program.Records) expected += record;
  EXPECT_EQ(TecSimModels::SentRecords(received[0].Frames).toHex(' '), expected.toHex(' '));
}

std::vector<const sim::TProgram*> AllPrograms() {
  std::vector<const sim::TProgram*> all;
  for (const sim::TProgram& p : sim::Programs()) all.push_back(&p);
  return all;
}

std::string ProgramTestName(const ::testing::TestParamInfo<const sim::TProgram*>& info) {
  std::string name;
  for (const char c : std::string(info.param->Name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, PollRunFs2600Table, ::testing::ValuesIn(AllPrograms()), ProgramTestName);

// A key the register's byte cannot hold: the send fails, no record of the
// table reaches the register and the table is not marked sent.
TEST_F(PollRunFs2600, ASendWhoseRowDoesNotPackSendsNothingAndLeavesTheTableUnsent) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "Function Key"}), 0) << last.toStdString();
  ASSERT_EQ(Pollrun({"send", "T1", "Function Key"}), 0) << last.toStdString();
  double sent = 0;
  WithProgram("Function Key", [&](tEcrPrg& prg) {
    sent = prg.LastSnt();
    TTable& table = prg.OpenTable();
    table.Last();
    table.Edit();
    table.FieldByName(QStringLiteral("Key3")).SetAsInteger(256);
    table.Post();
    table.Close();
  });
  EXPECT_GT(sent, 0);
  tecsim.ClearRecord();
  QString out;
  EXPECT_EQ(Pollrun({"send", "T1", "Function Key"}, &out), 1) << last.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("status: Failed\n"))) << out.toStdString();
  EXPECT_TRUE(tecsim.Received().empty()) << "no record of the table goes to the register";
  WithProgram("Function Key", [&](tEcrPrg& prg) { EXPECT_EQ(prg.LastSnt(), sent); });
}

}  // namespace
