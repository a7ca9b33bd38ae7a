#include "shell/InvtUpdate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "PollRunTestSupport.h"
#include "platform/Places.h"
#include "shell/Effector.h"
#include "shell/forms/ChangeFile.h"
#include "shell/forms/CommSetupFm.h"
#include "shell/forms/InvtUpdt.h"
#include "shell/forms/SelectPoll.h"
#include "shell/forms/SetupMenuFm.h"
#include "support/ModalDriver.h"

#include <QFile>
#include <QtEndian>

#include "framework/AllPolls.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"

namespace {

QByteArray ReadFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A record as the layout gives it, written out field by field.
class TRec {
public:
  TRec(int32_t index, uint8_t type) : bytes(60, '\0') {
    bytes[0] = 1;
    I32(1, index);
    bytes[9] = static_cast<char>(type);
  }
  TRec& U8(int at, int v) {
    bytes[at] = static_cast<char>(v);
    return *this;
  }
  TRec& U16(int at, int v) {
    qToLittleEndian<quint16>(static_cast<quint16>(v), bytes.data() + at);
    return *this;
  }
  TRec& I32(int at, int32_t v) {
    qToLittleEndian<qint32>(v, bytes.data() + at);
    return *this;
  }
  TRec& I64(int at, qint64 v) {
    qToLittleEndian<qint64>(v, bytes.data() + at);
    return *this;
  }
  TRec& Text(int at, const QByteArray& text) {
    bytes[at] = static_cast<char>(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) bytes[at + 1 + i] = text[i];
    return *this;
  }
  QByteArray bytes;
};

QByteArray Header(int32_t index, int32_t previous, int32_t next) {
  // Store 3, machine 12, "REGISTER" (of "REGISTER1"), register date
  // 17.12.2026, polled 18.12.2026 08:05, Z counter 45.
  return TRec(index, 1)
      .U16(10, 3)
      .U16(12, 12)
      .Text(14, "REGISTER")
      .U8(23, 17)
      .U8(24, 12)
      .U16(25, 2026)
      .U8(27, 18)
      .U8(28, 12)
      .U16(29, 2026)
      .U8(31, 8)
      .U8(32, 5)
      .U8(33, 1)
      .U16(34, 45)
      .U16(36, 1)
      .I32(38, previous)
      .I32(42, next)
      .bytes;
}

QByteArray Plu(int32_t index, const QByteArray& number, int recNo, qint64 quantity, qint64 amount) {
  return TRec(index, 0).Text(10, number).U16(26, recNo).I64(28, quantity).I64(36, amount).I64(44, 1000).I64(52, 1000).bytes;
}

QByteArray End(int32_t lastHeader) { return TRec(0, 1).I32(38, lastHeader).bytes; }

InvtFile::THeader ExampleHeader() {
  InvtFile::THeader h;
  h.storeNumber = 3;
  h.machineNumber = 12;
  h.machineId = QStringLiteral("REGISTER1");
  h.ecrDate = QDateTime(QDate(2026, 12, 17), QTime(21, 0));
  h.pollDate = QDateTime(QDate(2026, 12, 18), QTime(8, 5, 30));
  h.zCounter = 45;
  return h;
}

// Three sold PLUs and one with nothing sold.
const QList<InvtFile::TPlu> kExamplePlus{{101, 2.5, 3.99}, {150, 0, 0}, {202, 1, 1}, {303.4, -1, -2.25}};

QByteArray FirstBlock() {
  return Header(0, 0, 4) + Plu(1, "101", 1, 2500, 3990) + Plu(2, "202", 2, 1000, 1000) +
         Plu(3, "303", 3, -1000, -2250) + End(0);
}

}  // namespace

TEST(InvtFile, ANewFileAfterOnePollHoldsItsFiveRecords) {
  EXPECT_EQ(InvtFile::AppendBlock({}, ExampleHeader(), kExamplePlus).toHex(), FirstBlock().toHex());
  // An empty file starts as a new one does.
  EXPECT_EQ(InvtFile::StartRecord(), TRec(0, 1).bytes);
}

TEST(InvtFile, TheSecondPollReplacesTheEndRecordAndChainsBack) {
  const QByteArray second = InvtFile::AppendBlock(FirstBlock(), ExampleHeader(), {{7, 2.5, 3.99}});
  // The first header's "next" stays 4, now the second header's place.
  const QByteArray expected = FirstBlock().left(4 * 60) + Header(4, 0, 6) + Plu(5, "7", 1, 2500, 3990) + End(4);
  EXPECT_EQ(second.toHex(), expected.toHex());
  // A poll without rows: its header and the end record.
  const QByteArray third = InvtFile::AppendBlock(second, ExampleHeader(), {});
  EXPECT_EQ(third.mid(6 * 60).toHex(), (Header(6, 4, 7) + End(6)).toHex());
  EXPECT_EQ(qFromLittleEndian<qint32>(third.constData() + 4 * 60 + 42), 6);
}

TEST(InvtFile, AValueThatDoesNotFitOrABrokenFileLeavesTheFileAsItWas) {
  TestTempDir dir;
  const QString file = dir.file("inv.DTA");
  WriteFile(file, FirstBlock());
  struct {
    const char* what;
    std::function<void(InvtFile::THeader&, QList<InvtFile::TPlu>&)> change;
    const char* operation;
    int step;
  } const cases[] = {
      {"store", [](InvtFile::THeader& h, QList<InvtFile::TPlu>&) { h.storeNumber = 65536; }, "PutPolUpdtFl", 20003},
      {"machine", [](InvtFile::THeader& h, QList<InvtFile::TPlu>&) { h.machineNumber = -1; }, "PutPolUpdtFl", 20003},
      {"z counter", [](InvtFile::THeader& h, QList<InvtFile::TPlu>&) { h.zCounter = 70000; }, "PutPolUpdtFl", 20003},
      {"plu number", [](InvtFile::THeader&, QList<InvtFile::TPlu>& p) { p.append({1e16, 1, 1}); }, "PutPolUpdtFl", 2005},
      {"negative plu", [](InvtFile::THeader&, QList<InvtFile::TPlu>& p) { p.append({-3, 1, 1}); }, "PutPolUpdtFl", 2005},
      {"many plus",
       [](InvtFile::THeader&, QList<InvtFile::TPlu>& p) {
         for (int i = 0; i < 65536; ++i) p.append({1, 1, 1});
       },
       "PutPolUpdtFl", 2005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InvtFile::THeader header = ExampleHeader();
    QList<InvtFile::TPlu> plus = kExamplePlus;
    c.change(header, plus);
    try {
      InvtFile::WriteBlock(file, header, plus);
      ADD_FAILURE() << "no error";
    } catch (const EInvtFileError& e) {
      EXPECT_EQ(e.Operation(), c.operation);
      EXPECT_EQ(e.Step(), c.step);
    }
    EXPECT_EQ(ReadFile(file), FirstBlock());
  }
  // A file cut in the middle of a record, or whose last record is no record.
  for (const QByteArray& broken : {FirstBlock().left(61), FirstBlock().left(240) + QByteArray(60, '\0')}) {
    WriteFile(file, broken);
    try {
      InvtFile::WriteBlock(file, ExampleHeader(), kExamplePlus);
      ADD_FAILURE() << "no error";
    } catch (const EInvtFileError& e) {
      EXPECT_EQ(e.Operation(), "GetPolUpdtFl");
      EXPECT_EQ(e.Step(), 2001);
    }
    EXPECT_EQ(ReadFile(file), broken);
  }
}

namespace {

// The data alias of the program named to a folder of the test's own.
struct TTestAlias {
  explicit TTestAlias(const QString& folder) {
    SetAliasFileName(folder + QStringLiteral("/Aliases.ini"));
    QDir().mkpath(folder + QStringLiteral("/db"));
    TDbAliases(AliasFileName()).SetPath(GetAliasName(), folder + QStringLiteral("/db"));
  }
};

class InvtUpdateTest : public ::testing::Test {
protected:
  InvtUpdateTest() {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    CreateTable(Db(), AllPollsEngineDef());
    TTableDef plu;
    plu.name = QStringLiteral("tEcrRptSamPLU.db");
    plu.AddField("Poll Id", TFieldType::Long)
        .AddField("Number", TFieldType::Long)
        .AddField("Count", TFieldType::Number)
        .AddField("Amount", TFieldType::Money)
        .AddIndex("", {"Poll Id", "Number"});
    CreateTable(Db(), plu);
    TTable rows(Db(), QStringLiteral("tEcrRptSamPLU"));
    rows.Open();
    for (const QVariantList& row : QList<QVariantList>{
             {1, 101, 2.5, 3.99}, {1, 150, 0.0, 0.0}, {1, 202, 1.0, 1.0}, {1, 303, -1.0, -2.25}, {2, 7, 2.5, 3.99}})
      rows.AppendRecord(row);
    AddPoll(1, "tEcrRptSamPLU", "PLU");
    AddPoll(2, "tEcrRptSamPLU", "plu");
    AddPoll(3, "tEcrRptTecPLU", "PLU");
    AddPoll(4, "tEcrRptSamPLU", "Financial");
  }
  ~InvtUpdateTest() override {
    CloseEcrDatabases();
    FinalizeGlobalValues();
    SetAliasFileName(QString());
  }
  TDatabase& Db() { return EcrDatabase(GetAliasName()); }
  void AddPoll(int id, const char* cls, const char* report) {
    const InvtFile::THeader h = ExampleHeader();
    TQuery add(Db(), QStringLiteral("INSERT INTO \"AllPolls\" (\"Poll Id\", \"EcrRptClass\", \"Report Name\", \"Poll "
                                    "Type\", \"Polled Area\", \"Machine Id\", \"Store Number\", \"Machine Number\", \"Z "
                                    "Counter\", \"Ecr Date\", \"Poll Date\") VALUES (:Id, :Class, :Report, 'Z', 'AREA "
                                    "1', :Machine, 3, 12, 45, :Ecr, :Poll)"));
    add.BindValue("Id", id);
    add.BindValue("Class", QString::fromLatin1(cls));
    add.BindValue("Report", QString::fromLatin1(report));
    add.BindValue("Machine", h.machineId);
    add.BindValue("Ecr", h.ecrDate);
    // Each poll its own time: the hand-over tells polls apart by their values.
    add.BindValue("Poll", id == 1 ? h.pollDate : h.pollDate.addSecs(id));
    add.ExecSql();
  }
  QList<int32_t> Listed() {
    QList<int32_t> ids;
    for (const auto& row : module.Updatable()) ids << row.pollId;
    return ids;
  }

  TestTempDir dir;
  TRootVariable root{dir.path()};
  TTestAlias alias{dir.path()};
  ScriptedMessages messages;
  TScopedMessages scope{messages};
  TdmInvtUpdate module{Db()};
};

}  // namespace

TEST_F(InvtUpdateTest, HandsOverEachPollOfTheChosenKindOnce) {
  module.OpenInventoryTables();
  bool indexed = false;
  for (const TIndexDef& index : Db().TableDefinition(QStringLiteral("AllPolls")).indexes)
    if (index.name == QLatin1StringView("InventoryUpdate")) indexed = index.caseInsensitive;
  EXPECT_TRUE(indexed);
  EXPECT_EQ(Listed(), (QList<int32_t>{1, 2, 3}));

  // A path longer than the older edition's 79 characters is used whole.
  const QString file = dir.path() + QStringLiteral("/") + QString(90, u'i') + QStringLiteral(".DTA");
  EXPECT_TRUE(module.UpdateInventoryPoll(1, file));
  EXPECT_EQ(ReadFile(file).toHex(), FirstBlock().toHex());
  // Update All goes on until a poll cannot be handed over: the TEC poll.
  EXPECT_EQ(module.UpdateAll(file), 1);
  EXPECT_EQ(messages.Texts().last(), "Table Error");
  EXPECT_EQ(Listed(), QList<int32_t>{3});
  const QByteArray two = ReadFile(file);
  ASSERT_EQ(two.size(), 7 * 60);
  EXPECT_EQ(two.mid(5 * 60, 60).toHex(), Plu(5, "7", 1, 2500, 3990).toHex());

  // The next opening lists only the polls not yet handed over.
  module.CloseInventoryTables();
  module.OpenInventoryTables();
  EXPECT_EQ(Listed(), QList<int32_t>{3});
  EXPECT_FALSE(module.UpdateInventoryPoll(99, file));
  EXPECT_EQ(messages.Texts().last(), "Not Found");
  TQuery clear(Db(), QStringLiteral("DELETE FROM \"Updatable\""));
  clear.ExecSql();
  EXPECT_FALSE(module.UpdateInventoryPoll(3, file));
  EXPECT_EQ(messages.Texts().last(), "No more non-updated polls.");
  EXPECT_EQ(ReadFile(file), two);
}

// The poll's block and its note in "Updated.db" go together: when the note
// cannot be stored the file is put back as it was.
TEST_F(InvtUpdateTest, AFailedNoteRestoresTheFile) {
  module.OpenInventoryTables();
  const QString file = dir.file("inventory.DTA");
  ASSERT_TRUE(module.UpdateInventoryPoll(1, file));
  // Another program has noted poll 2 meanwhile.
  TQuery note(Db(), QStringLiteral("INSERT INTO \"Updated\" SELECT \"Poll Date\", \"Ecr Date\", \"Machine Id\", "
                                   "\"Store Number\", \"Machine Number\" FROM \"Updatable\" WHERE \"Poll Id\" = 2"));
  ASSERT_EQ(note.ExecSql(), 1);
  EXPECT_FALSE(module.UpdateInventoryPoll(2, file));
  EXPECT_EQ(ReadFile(file).toHex(), FirstBlock().toHex());
  EXPECT_EQ(Listed(), (QList<int32_t>{2, 3}));
}

TEST_F(InvtUpdateTest, TheFileNameSettingAsksOnceWhenThereIsNone) {
  int asked = 0;
  EXPECT_EQ(GetInventoryFileName([&] { ++asked; }), "NO FILE ON RECORD");
  EXPECT_EQ(asked, 1);
  const QString longName = dir.path() + QStringLiteral("/") + QString(100, u'x') + QStringLiteral(".DTA");
  SetInventoryFileName(longName);
  // The whole path, however long.
  EXPECT_EQ(GetInventoryFileName([&] { ++asked; }), longName);
  EXPECT_EQ(asked, 1);
}

// --- the windows and pollrun ---

namespace {

class InvtUpdateWindows : public InvtUpdateTest {
protected:
  InvtUpdateWindows() { TdmEffector::SetWindows(&windows); }
  ~InvtUpdateWindows() override {
    TdmEffector::SetWindows(nullptr);
    delete frmInvtUpdt();
  }
  // The grid's machine ids and poll dates, row by row.
  static QStringList GridRows(const QTableWidget* grid) {
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
      rows << grid->item(r, 0)->text() + u'|' + grid->item(r, 1)->text() + u'|' + grid->item(r, 2)->text() + u'|' +
                  grid->item(r, 3)->text();
    return rows;
  }

  TShellFormWindows windows;
  TdmEffector effector;
};

}  // namespace

// Setup > Exports with no file on record asks for one (an empty name is
// refused), shows it, and the poll list hands over one poll with OK and the
// rest with Update All until the poll that cannot go; the file holds the
// blocks the layout gives.
TEST_F(InvtUpdateWindows, ExportsAsksForTheFileThenHandsPollsOverFromTheList) {
  TfmSetup setup(effector, dir.path());
  bool asked = false;
  WhenModalOf<TfrmChangeFile>([&](TfrmChangeFile* dialog) {
    asked = true;
    EXPECT_EQ(dialog->windowTitle(), "Change File Name");
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QTest::mouseClick(dialog->btnOK(), Qt::LeftButton);
    EXPECT_EQ(messages.Texts().last(), "Please enter a File Name");
    dialog->edtOutFile()->setFocus();
    QTest::keyClicks(dialog->edtOutFile(), "inventory.DTA");
    QTest::mouseClick(dialog->btnOK(), Qt::LeftButton);
  });
  QTest::mouseClick(setup.findChild<QPushButton*>("btnExprts"), Qt::LeftButton);
  EXPECT_TRUE(asked);
  TfrmInvtUpdt* form = frmInvtUpdt();
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "Q Seven Interface To Q Six Inventory");
  EXPECT_EQ(form->edtOutFile()->text(), "inventory.DTA");
  EXPECT_TRUE(form->edtOutFile()->isReadOnly());
  EXPECT_EQ(GetInventoryFileName(), "inventory.DTA");

  const QString file = Places::ProgramFolder() + "/inventory.DTA";
  bool listed = false;
  WhenModalOf<TfrmSelectPoll>([&](TfrmSelectPoll* list) {
    listed = true;
    EXPECT_EQ(list->Label2()->text(), "inventory.DTA");
    const QStringList rows = GridRows(list->DBGrid1());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "REGISTER1|12/18/2026 08:05:30|3|12");
    QTest::mouseClick(list->btnOk(), Qt::LeftButton);
    EXPECT_EQ(ReadFile(file).toHex(), FirstBlock().toHex());
    EXPECT_EQ(list->DBGrid1()->rowCount(), 2);
    QTest::mouseClick(list->Button1(), Qt::LeftButton);
    EXPECT_EQ(messages.Texts().last(), "Table Error");
    EXPECT_EQ(list->DBGrid1()->rowCount(), 1);
    EXPECT_EQ(ReadFile(file).size(), 7 * 60);
    QTest::mouseClick(list->btnCancel(), Qt::LeftButton);
  });
  QTest::mouseClick(form->btnOutput(), Qt::LeftButton);
  EXPECT_TRUE(listed);

  // Change File: Browse fills the name, OK keeps it.
  const QString other = dir.path() + "/other.DTA";
  WhenModalOf<TfrmChangeFile>([&](TfrmChangeFile* dialog) {
    EXPECT_EQ(dialog->edtOutFile()->text(), "inventory.DTA");
    messages.QueueText(other);
    QTest::mouseClick(dialog->btnBrowse(), Qt::LeftButton);
    EXPECT_EQ(dialog->edtOutFile()->text(), other);
    QTest::mouseClick(dialog->btnOK(), Qt::LeftButton);
  });
  QTest::mouseClick(form->Button1(), Qt::LeftButton);
  EXPECT_EQ(form->edtOutFile()->text(), other);
  EXPECT_EQ(GetInventoryFileName(), other);
}

// The window with no file chosen closes at once; a file chosen, it opens at
// once, and a second Exports raises the open one.
TEST_F(InvtUpdateWindows, WithNoFileChosenTheWindowCloses) {
  WhenModalOf<TfrmChangeFile>([](TfrmChangeFile* dialog) { QTest::mouseClick(dialog->btnCancel(), Qt::LeftButton); });
  effector.DoExports();
  EXPECT_FALSE(frmInvtUpdt());
  SetInventoryFileName(dir.path() + "/inventory.DTA");
  effector.DoExports();
  TfrmInvtUpdt* form = frmInvtUpdt();
  ASSERT_TRUE(form);
  effector.DoExports();
  EXPECT_EQ(frmInvtUpdt(), form);
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(frmInvtUpdt());
}

// pollrun does what the windows do: the list, one poll, all of them, the file.
TEST_F(InvtUpdateTest, PollrunListsAndHandsPollsOverToTheFile) {
  // A data folder as the program keeps it: its machines too.
  ASSERT_TRUE(OpenObjectDatabase());
  EnsureMachineFile();
  FinalizeMachineUnit();
  CloseEcrDatabases();
  QString out, last;
  const auto pollrun = [&](const QStringList& args) {
    const int result = RunPollRunOn(dir.path(), args, last, &out);
    CloseEcrDatabases();
    FinalizeGlobalValues();
    return result;
  };
  EXPECT_EQ(pollrun({"inventory", "1"}), 1);
  EXPECT_EQ(out, "status: Specify a file to write to.\n");
  ASSERT_EQ(pollrun({"inventory", "list"}), 0) << last.toStdString();
  EXPECT_EQ(out.split(u'\n', Qt::SkipEmptyParts),
            (QStringList{"1\tREGISTER1\t2026-12-18 08:05:30\t3\t12", "2\tREGISTER1\t2026-12-18 08:05:32\t3\t12",
                         "3\tREGISTER1\t2026-12-18 08:05:33\t3\t12"}));
  const QString file = dir.file("inventory.DTA");
  ASSERT_EQ(pollrun({"inventory", "1", "--file", file}), 0) << last.toStdString();
  EXPECT_EQ(out, "status: Written\nfile: " + file + "\n");
  EXPECT_EQ(ReadFile(file).toHex(), FirstBlock().toHex());
  EXPECT_EQ(pollrun({"inventory", "1", "--file", file}), 1);
  EXPECT_EQ(out, "status: Not Found\n") << last.toStdString();
  ASSERT_EQ(pollrun({"inventory", "file", file}), 0) << last.toStdString();
  EXPECT_EQ(pollrun({"inventory", "all"}), 1);
  EXPECT_EQ(out, "written: 1\nfile: " + file + "\nstatus: Table Error\n");
  EXPECT_EQ(ReadFile(file).size(), 7 * 60);
  EXPECT_EQ(pollrun({"inventory", "x"}), 2);
}
