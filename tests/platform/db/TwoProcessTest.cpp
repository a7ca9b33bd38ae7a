#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <unistd.h>

#include "DbTestSupport.h"
#include "platform/db/DbErrors.h"

namespace {

TTableDef SharedDef() {
  TTableDef def;
  def.name = "Shared.db";
  def.AddField("Number", TFieldType::Long).AddField("Name", TFieldType::Alpha, 32);
  def.AddIndex("", {"Number"});
  return def;
}

// Starts the second program appending rows first .. first + count - 1 to "Shared".
std::unique_ptr<QProcess> StartSecond(const QString& folder, int first, int count) {
  auto process = std::make_unique<QProcess>();
  process->setProgram(QStringLiteral(TW_DB_SECOND_PROCESS));
  process->setArguments({"append", folder, "Shared.db", QString::number(first), QString::number(count)});
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start();
  return process;
}

void Finish(QProcess& process) {
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace

TEST_F(DbTest, ASecondProgramWritesRowsThatTheFirstThenReads) {
  CreateTable(*db, SharedDef());
  TTable t(*db, "Shared");
  t.Open();
  t.AppendRecord({1, "first"});
  EXPECT_EQ(t.RecordCount(), 1);

  auto second = StartSecond(dir.path(), 100, 20);
  Finish(*second);

  // The cursor that was open all along sees the new rows from its next First on.
  t.First();
  EXPECT_EQ(t.RecordCount(), 21);
  EXPECT_TRUE(t.FindKey({119}));
  EXPECT_EQ(t.FieldByName("Name").AsString(), "second 119");
  t.Last();
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 119);
}

TEST_F(DbTest, TwoProgramsWritingAtOnceWaitForEachOther) {
  CreateTable(*db, SharedDef());
  auto second = StartSecond(dir.path(), 1000, 200);
  TTable t(*db, "Shared");
  t.Open();
  for (int n = 0; n < 200; ++n) {
    t.Append();
    t.FieldByName("Number").SetAsInteger(n);
    t.FieldByName("Name").SetAsString("first");
    t.Post();
  }
  // A transaction of our own while the other may still write.
  {
    TTransaction batch(*db);
    for (int n = 200; n < 300; ++n) t.AppendRecord({n, "batch"});
    batch.Commit();
  }
  Finish(*second);
  t.Refresh();
  EXPECT_EQ(t.RecordCount(), 500);
  EXPECT_TRUE(t.FindKey({1199}));
  EXPECT_TRUE(t.FindKey({299}));
}

// A second connection in this process stands in for another program where the moment matters.
TEST_F(DbTest, RowsThatAnotherProgramDeletesAreReportedNotInvented) {
  CreateTable(*db, SharedDef());
  TTable t(*db, "Shared");
  t.Open();
  for (int n = 1; n <= 4; ++n) t.AppendRecord({n, QStringLiteral("row %1").arg(n)});
  TDatabase other(dir.path());
  TTable theirs(other, "Shared");
  theirs.Open();

  ASSERT_TRUE(t.FindKey({1}));
  ASSERT_TRUE(theirs.FindKey({2}));
  theirs.Delete();
  // The walk goes on to the row that now has the deleted one's place.
  EXPECT_TRUE(t.Next());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 3);
  // Also when the cursor's own row went with its neighbour: from the place it had.
  t.AppendRecord({5, "row 5"});
  t.AppendRecord({6, "row 6"});
  ASSERT_TRUE(t.FindKey({5}));
  for (int n : {4, 5}) {
    ASSERT_TRUE(theirs.FindKey({n}));
    theirs.Delete();
  }
  EXPECT_TRUE(t.Prior());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 3);
  ASSERT_TRUE(theirs.FindKey({6}));
  theirs.Delete();
  EXPECT_FALSE(t.Next());  // row 6 went: the walk ends on row 3
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 3);
  theirs.AppendRecord({4, "row 4"});

  ASSERT_TRUE(theirs.FindKey({3}));
  theirs.Delete();
  EXPECT_THROW(t.Edit(), EDbRecordNotFound);
  EXPECT_EQ(t.State(), TDataSetState::Browse);

  ASSERT_TRUE(t.FindKey({4}));
  t.Edit();
  t.FieldByName("Name").SetAsString("mine");
  ASSERT_TRUE(theirs.FindKey({4}));
  theirs.Delete();
  EXPECT_THROW(t.Post(), EDbRecordNotFound);
  EXPECT_EQ(t.State(), TDataSetState::Edit);  // the user may still cancel
  t.Cancel();
  t.Refresh();
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName("Number").AsInteger(), 1);
}

// A program whose user may not write the data folder reads it and is refused every write, by
// the permission bits themselves rather than by a probe. Run as root, the program runs as
// "nobody", whom the bits do stop.
TEST_F(DbTest, AProgramThatMayNotWriteTheFolderReadsItAndIsRefusedItsWrites) {
  CreateTable(*db, SharedDef());
  {
    TTable t(*db, "Shared");
    t.Open();
    t.AppendRecord({1, "first"});
    t.AppendRecord({2, "second"});
  }
  db.reset();
  const QString file = dir.file("tables.sqlite");
  QStringList command{QStringLiteral(TW_DB_SECOND_PROCESS), "look", dir.path(), "Shared"};
  if (::geteuid() == 0) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) GTEST_SKIP() << "no setpriv to run the program as another user";
    command = QStringList{setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"} + command;
  }
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther));
  QProcess process;
  process.start(command.first(), command.mid(1));
  const bool finished = process.waitForFinished(60000);
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  ASSERT_TRUE(finished);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines, (QStringList{"read-only", "2",
                                QStringLiteral("The data folder %1 is read-only; nothing can be changed there.")
                                    .arg(QDir::toNativeSeparators(dir.path()))}));
  EXPECT_FALSE(QFile::exists(file + "-wal"));
  EXPECT_FALSE(QFile::exists(file + "-shm"));
}
