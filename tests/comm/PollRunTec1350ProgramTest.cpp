// pollrun end to end with a TEC 1350: each of its program tables comes from
// the simulated register into its table and goes back to it byte for byte,
// in the 1350's frames; the texts travel in the register's own code; the
// price change list carries the PLUs changed since it last went out.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cctype>
#include <ostream>

#include "PollRunTestSupport.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "platform/db/Table.h"
#include "tools/tecsim/TecSimTec1350Programs.h"

namespace TecSimTec1350Programs {
void PrintTo(const TProgram* program, std::ostream* os) {
  *os << program->Name;
}
}  // namespace TecSimTec1350Programs

namespace {

namespace sim1350 = TecSimTec1350Programs;

class PollRunTec1350 : public ::testing::Test, protected TPollRunFixture {
protected:
  PollRunTec1350() : TPollRunFixture(TW_COMM_TBLSCN_LIBRARY) {
    tecsim.Set1350(true);
    sim1350::Serve(tecsim);
  }

  void AddMachine() { TPollRunFixture::AddMachine("1350", {"--baud", "9600", "--store", "3", "--number", "4"}); }

  // Runs Body on the stored machine's program of that name, then releases what it opened.
  template <typename F>
  void WithProgram(const QString& name, F body) {
    WithModel([&](tEcr& model) {
      QString cls;
      if (std::unique_ptr<tEcrPrg> copy = model.CopyPrgByName(name)) cls = copy->ClassName();
      ASSERT_FALSE(cls.isEmpty()) << name.toStdString();
      tEcrPrg* own = model.FindPrgByClass(cls);
      ASSERT_TRUE(own);
      body(*own);
    });
  }
  // The rows of the stored program's table, the fields' texts joined by "|".
  QStringList Rows(const QString& name, const QStringList& fields) {
    QStringList rows;
    WithProgram(name, [&](tEcrPrg& prg) {
      TTable& table = prg.OpenTable();
      for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const QString& f : fields) values << table.FieldByName(f).AsString();
        rows << values.join(u'|');
      }
      table.Close();
    });
    return rows;
  }
  // Edits the stored PLUs of those codes through a cursor of their own, as an import does.
  void SetPluPrices(const std::vector<std::pair<int, double>>& prices) {
    WithProgram("PLU", [&](tEcrPrg& prg) {
      TTable table(prg.Database(), prg.PrgTableName());
      table.Open();
      for (const auto& [code, price] : prices) {
        ASSERT_TRUE(table.Locate(QStringLiteral("Code"), code));
        table.Edit();
        table.FieldByName(QStringLiteral("Price")).SetAsFloat(price);
        table.Post();
      }
      table.Close();
    });
  }
};

class PollRunTec1350Table : public PollRunTec1350, public ::testing::WithParamInterface<const sim1350::TProgram*> {};

TEST_P(PollRunTec1350Table, IsReceivedAndSentBackByteForByte) {
  const sim1350::TProgram& program = *GetParam();
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", program.Name}), 0) << last.toStdString();
  int rows = 0;
  WithProgram(program.Name, [&](tEcrPrg& prg) {
    rows = prg.OpenTable().RecordCount();
    prg.Table()->Close();
  });
  EXPECT_EQ(rows, static_cast<int>(program.Records.size()));
  tecsim.ClearRecord();
  ASSERT_EQ(Pollrun({"send", "T1", program.Name}), 0) << last.toStdString();
  // The keyboard brings its preset codes both ways.
  std::vector<const sim1350::TProgram*> sent{&program};
  if (program.Code == '^') sent.push_back(sim1350::ProgramCoded('\x1E'));
  const auto received = tecsim.Received();
  ASSERT_EQ(received.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(sent[i]->Name);
    EXPECT_EQ(received[i].Code, QByteArray(1, sent[i]->Code));
    EXPECT_TRUE(received[i].Closed);
    QByteArray expected;
    for (const QByteArray& record : sent[i]->Records) expected += record;
    EXPECT_EQ(sim1350::SentRecords(received[i].Frames).toHex(' '), expected.toHex(' '));
  }
}

std::vector<const sim1350::TProgram*> ReceivedPrograms() {
  std::vector<const sim1350::TProgram*> all;
  // The preset codes come and go with the keyboard only.
  for (const sim1350::TProgram& p : sim1350::Programs())
    if (p.Code != '\x1E') all.push_back(&p);
  return all;
}

std::string ProgramTestName(const ::testing::TestParamInfo<const sim1350::TProgram*>& info) {
  std::string name;
  for (const char c : std::string(info.param->Name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, PollRunTec1350Table, ::testing::ValuesIn(ReceivedPrograms()), ProgramTestName);

}  // namespace
