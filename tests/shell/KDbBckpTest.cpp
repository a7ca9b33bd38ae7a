/*
 * Checks how TKDBBackup carries table rows out to text files and back. A row becomes one
 * comma-separated line, and the bytes of its blob fields go to a companion file in the same order,
 * with only their count in the line. The fixture builds an Items table in a temporary folder and
 * records the messages shown. Its tests fill the table or write the files by hand, run an export
 * or import, then compare file bytes, return value, messages and remaining rows. The last test
 * works without the fixture and sends the program tables of the registered models through the same
 * round trip.
 */
#include "shell/KDbBckp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbValue.h"
#include "platform/db/Table.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tools/pollrun/PollRun.h"
#include "platform/Registry.h"
#include "framework/TblScn.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"

namespace {

// Messages that also note whether the import's database was writing when
// they were shown.
class TWatchingMessages : public ScriptedMessages {
public:
  // Not owned. While it is null, Show skips the transaction check; the fixture points it at the
  // database that holds Items.
  TDatabase* db = nullptr;
  // Stays true once set, since nothing in this class puts it back. One check at the end of a test
  // therefore covers all the imports run before it.
  bool shownInTransaction = false;
  // The transaction is looked at before the message is passed on, so the flag tells the state at
  // the moment of showing. A message that waits for the user inside a transaction would keep the
  // database writing for as long as it stands there.
  void Show(TMsgKind kind, const QString& text, const QString& caption) override {
    if (db && db->InTransaction()) shownInTransaction = true;
    ScriptedMessages::Show(kind, text, caption);
  }
};

// A file that cannot be opened and an empty file both give an empty array. A test that has to know
// whether the file exists must ask QFile::exists.
QByteArray ReadFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folder first, because a test may write its file before any export has run. The
// function has to return void for ASSERT_TRUE, and a failed assertion leaves only this helper: the
// calling test carries on.
void WriteFile(const QString& name, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(name).path());
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

class KDbBckpTest : public ::testing::Test {
protected:
  KDbBckpTest() {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    // The alias file lies in the temporary folder, so a test neither reads nor changes aliases
    // kept elsewhere; the destructor takes the setting back.
    SetAliasFileName(dir.path() + QStringLiteral("/Aliases.ini"));
    // Two indexes can refuse a row: the key on Code and the unique ByName on Name. Cases further
    // down depend on both, so a new row of test data needs a fresh name as well as a fresh code.
    TTableDef def;
    def.name = QStringLiteral("Items");
    def.AddField("Code", TFieldType::Long, 0, true)
        .AddField("Name", TFieldType::Alpha, 20)
        .AddField("Price", TFieldType::Number)
        .AddField("Blob", TFieldType::Binary)
        .AddIndex({}, {"Code"})
        .AddIndex("ByName", {"Name"}, true);
    CreateTable(Db(), def);
    backup.SetDatabaseName(DbFolder());
    backup.SetWorkDir(dir.path() + QStringLiteral("/Exports"));
    messages.db = &Db();
  }
  // The body runs before the members are destroyed, so the databases are closed and the global
  // values dropped while the folder object that holds their files still exists.
  ~KDbBckpTest() override {
    CloseEcrDatabases();
    FinalizeGlobalValues();
    SetAliasFileName(QString());
  }

  QString DbFolder() const { return dir.path() + QStringLiteral("/db"); }
  // Asks for the database on each call instead of keeping a reference, so Rows() still works after
  // a test has closed the databases.
  TDatabase& Db() { return EcrDatabase(DbFolder()); }
  // Values are given in field order and a row may stop early: {1, "Coffee", 1.25} leaves Blob
  // without bytes and shows in Rows() as "1|Coffee|1.25|".
  void Fill(const QList<QVariantList>& rows) {
    TTable table(Db(), QStringLiteral("Items"));
    table.Open();
    for (const QVariantList& row : rows) table.AppendRecord(row);
  }
  // Each row's values as text, in key order.
  QStringList Rows() {
    // A field without a value and one with an empty text look the same here, as nothing between
    // two bars. A test that has to tell them apart must ask IsNull itself.
    TTable table(Db(), QStringLiteral("Items"));
    table.Open();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next()) {
      QStringList values;
      // Blob bytes are read as Latin-1, which turns each byte into exactly one character, so no
      // byte is lost or merged in the comparison.
      for (int i = 0; i < table.FieldCount(); ++i)
        values << (table.Fields(i).DataType() == TFieldType::Binary ? QString::fromLatin1(table.Fields(i).AsBytes())
                                                                     : table.Fields(i).AsString());
      rows << values.join(u'|');
    }
    return rows;
  }
  QString Txt() { return QString::fromUtf8(ReadFile(backup.TextFileName("Items"))); }

  // Declared ahead of root because root is built from its path; members are constructed in this
  // order and destroyed in reverse, so the folder object goes last.
  TestTempDir dir;
  TRootVariable root{dir.path()};
  TWatchingMessages messages;
  TKDBBackup backup;
};

}  // namespace

TEST_F(KDbBckpTest, ExportsOneLinePerRowInKeyOrder) {
  // Appended as 2, then 1, so the expected order can only come from the key. The 0 that ends each
  // exported line is the byte count of the empty Blob field.
  Fill({{2, "Tea", 0.9}, {1, "Coffee", 1.25}});
  backup.ExportTable("Items", "Items");
  EXPECT_EQ(Txt(), "1,Coffee,1.25,0\r\n2,Tea,0.9,0\r\n");
  EXPECT_FALSE(QFile::exists(backup.MemFileName("Items"))) << "no blob bytes, no companion";
}

TEST_F(KDbBckpTest, ValueTextsRoundTrip) {
  TTableDef def;
  def.name = QStringLiteral("Kinds");
  def.AddField("Id", TFieldType::Long)
      .AddField("Text", TFieldType::Alpha, 40)
      .AddField("Flag", TFieldType::Logical)
      .AddField("Day", TFieldType::Date)
      .AddField("At", TFieldType::Time)
      .AddField("Stamp", TFieldType::Timestamp)
      .AddField("Amount", TFieldType::Money)
      .AddIndex({}, {"Id"});
  CreateTable(Db(), def);
  struct TCase {
    QVariantList row;
    QString line;
  };
  // A text with a comma or a quote is put in quotes and its inner quotes are doubled: 5" pipe
  // becomes "5"" pipe". A timestamp at midnight is written as its date alone, while a time field
  // keeps 1:00:00. The five commas that end the third line stand for five fields without a value.
  const TCase cases[] = {
      {{1, "Plain", true, QDate(1999, 1, 1), QTime(1, 0), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 2.5},
       "1,Plain,True,1/1/1999,1:00:00,3/5/2024,2.5"},
      {{2, "Salt, coarse", false, QDate(2024, 12, 31), QTime(23, 59, 58), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
        -0.1},
       "2,\"Salt, coarse\",False,12/31/2024,23:59:58,3/5/2024 14:07:09,-0.1"},
      {{3, "5\" pipe", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}, "3,\"5\"\" pipe\",,,,,"},
  };
  {
    // The block ends this table object before the export and the emptying work on the same table.
    TTable table(Db(), "Kinds");
    table.Open();
    for (const TCase& c : cases) table.AppendRecord(c.row);
  }
  backup.ExportTable("Kinds", "Kinds");
  const QStringList lines = QString::fromUtf8(ReadFile(backup.TextFileName("Kinds"))).split("\r\n");
  // Splitting leaves one more, empty item after the last line end, so only the three row lines are
  // compared.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines.at(i), cases[i].line);

  // The rows must be gone before the import, otherwise the comparison below could pass on the rows
  // appended above.
  Db().EmptyTable("Kinds");
  backup.ImportTable("Kinds", "Kinds");
  TTable table(Db(), "Kinds");
  table.Open();
  int i = 0;
  for (table.First(); !table.Eof(); table.Next(), ++i) {
    // The expected value is taken to its storage form and back as well, so the comparison allows
    // for what storing alone does to a value and fails only on what the text file changed.
    for (int f = 0; f < table.FieldCount(); ++f)
      EXPECT_EQ(table.Fields(f).Value(), DbValue::AsVariant(def.fields[f].type,
                                                              DbValue::ToStorage(def.fields[f].type, cases[i].row.value(f),
                                                                                 {}, {}),
                                                              {}, {}))
          << "row " << i << " field " << f;
  }
  // The loop compares nothing when the import brings back no rows; this count catches that.
  EXPECT_EQ(i, 3);
}

TEST_F(KDbBckpTest, LinesWithoutQuotesReadAsBefore) {
  struct TCase {
    QString text;
    QList<QStringList> lines;
  };
  // A quote inside a value that did not begin with one is an ordinary character, as in 5" pipe. A
  // bare line feed ends a line just as the pair does, the last line needs no line end, and a
  // quoted value may hold a comma, doubled quotes and a line break.
  const TCase cases[] = {
      {"1,Coffee,1.25\r\n2,Tea,0.9\r\n", {{"1", "Coffee", "1.25"}, {"2", "Tea", "0.9"}}},
      {"1,,x\n", {{"1", "", "x"}}},
      {"7,5\" pipe,1", {{"7", "5\" pipe", "1"}}},
      {"\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n", {{"a,b", "say \"hi\"", "two\r\nlines"}}},
  };
  for (const TCase& c : cases) {
    const auto parsed = TKDBBackup::ParseText(c.text);
    QList<QStringList> texts;
    for (const auto& line : parsed) {
      QStringList items;
      for (const auto& item : line) items << item.text;
      texts << items;
    }
    EXPECT_EQ(texts, c.lines) << c.text.toStdString();
  }
}

TEST_F(KDbBckpTest, AValueOpenedByAQuoteThatDoesNotCloseItIsTakenAsWritten) {
  struct TCase {
    QString text;
    QList<QStringList> lines;
  };
  // In the first case nothing closes the quote, so the value ends at the next comma and keeps its
  // quote; read as quoted text it would swallow the line of Tea. In the second, text follows the
  // closing quote, so both quotes stay. The third is a lone quote on its line. The last is
  // properly closed and still loses its outer quotes, giving a"b and c.
  const TCase cases[] = {
      {"1,\"12 inch,3.00\r\n2,Tea,0.90\r\n", {{"1", "\"12 inch", "3.00"}, {"2", "Tea", "0.90"}}},
      {"1,\"Big\" Box,2\r\n2,Tea,1\r\n", {{"1", "\"Big\" Box", "2"}, {"2", "Tea", "1"}}},
      {"\"\r\n2,x\r\n", {{"\""}, {"2", "x"}}},
      {"\"a\"\"b\",\"c\"", {{"a\"b", "c"}}},
  };
  for (const TCase& c : cases) {
    QList<QStringList> texts;
    for (const auto& line : TKDBBackup::ParseText(c.text)) {
      QStringList items;
      for (const auto& item : line) items << item.text;
      texts << items;
    }
    EXPECT_EQ(texts, c.lines) << c.text.toStdString();
  }
}

// The literal below is split before the b because a hex escape takes in all the hex digits that
// follow it: \x96b would be read as one number.
TEST_F(KDbBckpTest, AnEarlierEditionsFileReadsAsWindows1252) {
  // "€ 5", a curly quote and an en dash as the code page writes them; not UTF-8.
  EXPECT_EQ(TKDBBackup::DecodeText(QByteArray("\x80 5,\x93x\x94,a\x96" "b")), QString::fromUtf8("€ 5,“x”,a–b"));
  // In UTF-8 the byte E9 opens a sequence of three bytes. Here the data ends after it, so the
  // bytes are not valid UTF-8 and the code page has to be used.
  EXPECT_EQ(TKDBBackup::DecodeText(QByteArray("caf\xe9")), QString::fromUtf8("café"));
  // Bytes that are valid UTF-8 must be read as such: the three bytes of the euro sign would also
  // pass as three characters of the code page.
  EXPECT_EQ(TKDBBackup::DecodeText(QString::fromUtf8("€").toUtf8()), QString::fromUtf8("€"));
}

TEST_F(KDbBckpTest, AppendingExportKeepsEarlierLinesAndTheirBlobBytes) {
  Fill({{1, "Coffee", 1.25, QByteArray("0123456789")}});
  backup.ExportTable("Items", "Items");
  EXPECT_EQ(Txt(), "1,Coffee,1.25,10\r\n");
  EXPECT_EQ(ReadFile(backup.MemFileName("Items")), "0123456789");

  // With the first row gone, the second export writes Tea alone, so the Coffee line in the result
  // can only be the one already in the file.
  Db().EmptyTable("Items");
  Fill({{2, "Tea", 0.9, QByteArray("abc")}});
  // Switched off, this makes an export add to both files instead of starting them afresh.
  backup.SetEmptyTables(false);
  backup.ExportTable("Items", "Items");
  EXPECT_EQ(Txt(), "1,Coffee,1.25,10\r\n2,Tea,0.9,3\r\n");
  EXPECT_EQ(ReadFile(backup.MemFileName("Items")), "0123456789abc");

  Db().EmptyTable("Items");
  backup.SetEmptyTables(true);
  // The lines hold counts but no offsets, so the import has to walk both files in step: 10 bytes
  // for Coffee, then the next 3 for Tea. Appending to only one of the files would shift the bytes
  // of later rows.
  backup.ImportTable("Items", "Items");
  EXPECT_EQ(Rows(), QStringList({"1|Coffee|1.25|0123456789", "2|Tea|0.9|abc"}));
}

TEST_F(KDbBckpTest, ExportChangesOnlyTakesRowsModifiedAfterTheLastSend) {
  TTableDef def;
  def.name = QStringLiteral("Stamped");
  def.AddField("Code", TFieldType::Long).AddField("DtModified", TFieldType::Timestamp).AddIndex({}, {"Code"});
  CreateTable(Db(), def);
  {
    TTable table(Db(), "Stamped");
    table.Open();
    table.AppendRecord({1, QDateTime(QDate(2024, 1, 1), QTime(9, 0))});
    table.AppendRecord({2, QDateTime(QDate(2024, 1, 3), QTime(9, 0))});
  }
  backup.SetExportChanges(true);
  // The limit lies between the two stamps, 1 January and 3 January, so only row 2 is newer than
  // it.
  backup.SetDateLastSent(EcrClock::FromQt(QDateTime(QDate(2024, 1, 2), QTime(0, 0))));
  backup.ExportTable("Stamped", "Stamped");
  EXPECT_EQ(ReadFile(backup.TextFileName("Stamped")), "2,1/3/2024 9:00:00\r\n");
  // With -1 there is no limit: both rows are exported although the changes-only setting is still
  // on.
  backup.SetDateLastSent(-1);
  backup.ExportTable("Stamped", "Stamped");
  EXPECT_EQ(ReadFile(backup.TextFileName("Stamped")), "1,1/1/2024 9:00:00\r\n2,1/3/2024 9:00:00\r\n");
}

TEST_F(KDbBckpTest, DuplicateKeysAreDroppedOnceToldOrUpdatedWithTheirOwnBlobBytes) {
  Fill({{1, "Coffee", 1.25, QByteArray("old")}});
  WriteFile(backup.TextFileName("Items"), "1,Espresso,2,4\r\n2,Tea,0.9,3\r\n");
  // "1" takes bytes 0-3; a retry read from the current position would give
  // "1" the bytes of "2" and leave "2" short.
  WriteFile(backup.MemFileName("Items"), "NEWtabc");
  backup.SetEmptyTables(false);

  // The result counts the rows taken in. Row 1 is dropped because its code exists, but its 4 bytes
  // must still be passed over, so that Tea reads "abc" from byte 4 on.
  EXPECT_EQ(backup.ImportTable("Items", "Items"), 1);
  const QString txt = QDir::toNativeSeparators(backup.TextFileName("Items"));
  EXPECT_EQ(messages.Texts(), (QStringList{TKDBBackup::DuplicateKeyText(), "1 row imported from " + txt + "."}));
  EXPECT_EQ(Rows(), QStringList({"1|Coffee|1.25|old", "2|Tea|0.9|abc"}));

  messages.Clear();
  // The first import has added Tea, so the table is put back to its starting row before the same
  // files are read again.
  Db().EmptyTable("Items");
  Fill({{1, "Coffee", 1.25, QByteArray("old")}});
  // Now the stored row 1 is overwritten instead of dropped. It counts as imported, which gives 2,
  // and the message about duplicates is not shown.
  backup.SetUpdate(true);
  EXPECT_EQ(backup.ImportTable("Items", "Items"), 2);
  EXPECT_EQ(messages.Texts(), QStringList{"2 rows imported from " + txt + "."});
  EXPECT_EQ(Rows(), QStringList({"1|Espresso|2|NEWt", "2|Tea|0.9|abc"}));
  EXPECT_FALSE(messages.shownInTransaction);
}

TEST_F(KDbBckpTest, AFailurePartWayLeavesTheOldRows) {
  struct TCase {
    const char* why;
    QByteArray text;
    QByteArray mem;
    bool update;
    const char* where;  // what the message says after the file's error text
  };
  const QString txt = QDir::toNativeSeparators(backup.TextFileName("Items"));
  const TCase cases[] = {
      {"a price that is no number", "5,A,1,\r\n6,B,1,\r\n7,C,x,\r\n", "", false,
       "Line 3 of %1: field \"Price\": 'x' is not a valid floating point value"},
      {"a blob count past the companion's end", "5,A,1,2\r\n6,B,1,9\r\n", "ab", false,
       "Line 2 of %1: field \"Blob\": it counts 9 bytes, but the file \"Items.mem\" has only 0 left"},
      {"a line after a value of two lines", "5,\"A\r\nB\",1,\r\n6,B,one,\r\n", "", false,
       "Line 3 of %1: field \"Price\": 'one' is not a valid floating point value"},
      {"an update whose post fails", "1,Tea,1,\r\n", "", true, "Line 1 of %1: "},
      {"an update whose stored row is not found", "5,Tea,1,\r\n", "", true, "Line 1 of %1: "},
  };
  for (const TCase& c : cases) {
    Db().EmptyTable("Items");
    Fill({{1, "Coffee", 1.25}, {2, "Tea", 0.9}});
    WriteFile(backup.TextFileName("Items"), c.text);
    WriteFile(backup.MemFileName("Items"), c.mem);
    // The updating cases need the old rows in place to collide with. The others run as a full
    // replacement, where the old rows must survive although the import was to empty the table.
    backup.SetEmptyTables(!c.update);
    backup.SetUpdate(c.update);
    messages.Clear();
    // A failed import gives -1, which keeps it apart from an import that succeeded with 0 rows.
    EXPECT_EQ(backup.ImportTable("Items", "Items"), -1) << c.why;
    ASSERT_EQ(messages.Texts().size(), 1) << c.why;
    EXPECT_TRUE(messages.Texts().first().startsWith(TKDBBackup::ImportErrorText() + "\n" +
                                                    QString::fromUtf8(c.where).arg(txt)))
        << c.why << ": " << messages.Texts().first().toStdString();
    EXPECT_EQ(Rows(), QStringList({"1|Coffee|1.25|", "2|Tea|0.9|"})) << c.why;
  }
  EXPECT_FALSE(messages.shownInTransaction);
}

// A file that cannot be the table's rows replaces nothing: a line cut short
// or a number holding a NUL byte is refused with its line; a file without
// rows asks before it empties the table, and nobody there (or No) leaves it.
TEST_F(KDbBckpTest, ADamagedOrEmptyFileReplacesNothingUnlessTheUserSaysSo) {
  const QString txt = QDir::toNativeSeparators(backup.TextFileName("Items"));
  const QStringList old = {"1|Coffee|1.25|", "2|Tea|0.9|"};
  const QString emptying = TKDBBackup::EmptyingText("Items", txt);
  // The NUL byte is added as a character because a plain literal handed to QByteArray would end
  // there. A conversion that stopped at it would accept "6" and hide the damage, so the line must
  // be refused; the expected message is compared only up to that digit. Blank lines count as no
  // rows, and a Yes then gives 0 and not -1.
  const struct {
    const char* why;
    QByteArray text;
    // Queued in order for the questions the import asks; empty where it must fail without asking.
    std::vector<TMsgButton> answers;
    int result;
    QStringList rows;
    QStringList messages;  // each the start of what is shown
  } kCases[] = {
      {"cut in its second row", "5,A,1,\r\n6,B", {}, -1, old,
       {TKDBBackup::ImportErrorText() + "\nLine 2 of " + txt + ": it holds 2 of the 4 values of a row"}},
      {"cut in its only row", "5,A", {}, -1, old,
       {TKDBBackup::ImportErrorText() + "\nLine 1 of " + txt + ": it holds 2 of the 4 values of a row"}},
      {"a whole number with a NUL byte in it", QByteArray("5,A,1,\r\n6") + '\0' + "zz,B,1,\r\n", {}, -1, old,
       {TKDBBackup::ImportErrorText() + "\nLine 2 of " + txt + ": field \"Code\": '6"}},
      {"a byte count with a NUL byte in it", QByteArray("5,A,1,0") + '\0' + "\r\n", {}, -1, old,
       {TKDBBackup::ImportErrorText() + "\nLine 1 of " + txt + ": field \"Blob\": '0"}},
      {"no rows, and nobody to answer", "", {TMsgButton::No}, -1, old, {emptying}},
      {"blank lines only, and the user empties the table", "\r\n\r\n", {TMsgButton::Yes}, 0, {},
       {emptying, "0 rows imported from " + txt + "."}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    Db().EmptyTable("Items");
    Fill({{1, "Coffee", 1.25}, {2, "Tea", 0.9}});
    WriteFile(backup.TextFileName("Items"), c.text);
    messages.Clear();
    for (TMsgButton answer : c.answers) messages.QueueAnswer(answer);
    EXPECT_EQ(backup.ImportTable("Items", "Items"), c.result);
    // Stops the test on a different count, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(messages.Texts().size(), c.messages.size()) << messages.Texts().join('\n').toStdString();
    for (qsizetype i = 0; i < c.messages.size(); ++i)
      EXPECT_TRUE(messages.Texts()[i].startsWith(c.messages[i])) << messages.Texts()[i].toStdString();
    EXPECT_EQ(Rows(), c.rows);
  }
  // The same holds for a file whose header names the fields.
  Fill({{1, "Coffee", 1.25}, {2, "Tea", 0.9}});
  const QString file = dir.path() + QStringLiteral("/chosen/partial.txt");
  WriteFile(file, "\"Code\",\"Name\"\r\n7,Milk\r\n8");
  messages.Clear();
  EXPECT_EQ(backup.ImportFieldsFile("Items", file), -1);
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].startsWith(TKDBBackup::ImportErrorText() + "\nLine 3 of " +
                                             QDir::toNativeSeparators(file) + ": it holds 1 of the 2 values"))
      << messages.Texts()[0].toStdString();
  EXPECT_EQ(Rows(), QStringList({"1|Coffee|1.25|", "2|Tea|0.9|"}));
  EXPECT_FALSE(messages.shownInTransaction);
}

// A text field with no value and one holding an empty text are written apart
// and come back as they were: under a unique index on the field no row
// without a name is lost as a duplicate of another.
TEST_F(KDbBckpTest, NoValueAndAnEmptyTextComeBackApart) {
  // Rows 1 and 2 both have no name, which the unique index allows. If the import turned a missing
  // value into an empty text, the second of them would be refused as a duplicate and the count
  // would fall below 4.
  Fill({{1, QVariant()}, {2, QVariant()}, {3, ""}, {4, "Tea"}});
  backup.ExportTable("Items", "Items");
  EXPECT_EQ(Txt(), "1,,,0\r\n2,,,0\r\n3,\"\",,0\r\n4,Tea,,0\r\n");
  Db().EmptyTable("Items");
  EXPECT_EQ(backup.ImportTable("Items", "Items"), 4);
  TTable table(Db(), QStringLiteral("Items"));
  table.Open();
  QStringList names;
  for (table.First(); !table.Eof(); table.Next())
    names << (table.FieldByName("Name").IsNull() ? QStringLiteral("<none>") : "'" + table.FieldByName("Name").AsString() + "'");
  EXPECT_EQ(names, (QStringList{"<none>", "<none>", "''", "'Tea'"}));
}

TEST_F(KDbBckpTest, ACrashPartWayThroughAnImportLeavesTheOldRows) {
  Fill({{1, "Coffee", 1.25}, {2, "Tea", 0.9}});
  WriteFile(backup.TextFileName("Items"), "5,A,1,\r\n6,B,1,\r\n7,C,1,\r\n8,D,1,\r\n");
  // Closed before the death test forks, so the child opens the database for itself and shares no
  // open one with the parent.
  CloseEcrDatabases();
  // In the fast style the forked child goes on from this point with the folder and files made
  // above, instead of starting the test again from its beginning.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        TKDBBackup child;
        child.SetDatabaseName(DbFolder());
        child.SetWorkDir(backup.WorkDir());
        child.AfterLine = [](int line) {
          if (line == 3) _exit(3);
        };
        child.ImportTable("Items", "Items");
        _exit(0);
      },
      ::testing::ExitedWithCode(3), "");
  // Back in the parent, which opens the database again and must find no trace of the lines the
  // child had already read.
  EXPECT_EQ(Rows(), QStringList({"1|Coffee|1.25|", "2|Tea|0.9|"}));
}

TEST_F(KDbBckpTest, AMissingFileIsToldAndChangesNothing) {
  Fill({{1, "Coffee", 1.25}});
  backup.ImportTable("Items", "Items");
  EXPECT_EQ(messages.Texts(), QStringList{TKDBBackup::FileNotFoundText()});
  EXPECT_EQ(Rows(), QStringList({"1|Coffee|1.25|"}));
}

TEST_F(KDbBckpTest, FieldsFileFillsTheNamedFieldsAndSkipsUnknownColumns) {
  Fill({{1, "Coffee", 1.25}});
  const QString file = dir.path() + QStringLiteral("/chosen/partial.txt");
  // The header gives the order of the columns, not the table. Colour is no field of Items and is
  // passed over, and Price is not named, so the new row has none. Row 1 is a duplicate that takes
  // 0 bytes; row 3 takes the 2 bytes of the companion beside the file.
  WriteFile(file, "\"Code\",\"Colour\",\"Blob\",\"Name\"\r\n1,red,0,Again\r\n3,blue,2,\"Milk, whole\"\r\n");
  WriteFile(dir.path() + QStringLiteral("/chosen/partial.mem"), "zz");
  backup.SetEmptyTables(false);
  EXPECT_EQ(backup.ImportFieldsFile("Items", file), 1);
  EXPECT_EQ(messages.Texts(), (QStringList{TKDBBackup::DuplicateKeyText(),
                                           "1 row imported from " + QDir::toNativeSeparators(file) + "."}));
  EXPECT_EQ(Rows(), QStringList({"1|Coffee|1.25|", "3|Milk, whole||zz"}));

  // A line that cannot be read gives the import up and is named; the header
  // is the file's first line.
  messages.Clear();
  WriteFile(file, "\"Code\",\"Price\"\r\n7,1.5\r\n8,dear\r\n");
  EXPECT_EQ(backup.ImportFieldsFile("Items", file), -1);
  EXPECT_EQ(messages.Texts(),
            QStringList{TKDBBackup::ImportErrorText() + "\nLine 3 of " + QDir::toNativeSeparators(file) +
                        ": field \"Price\": 'dear' is not a valid floating point value"});
  EXPECT_EQ(Rows(), QStringList({"1|Coffee|1.25|", "3|Milk, whole||zz"}));
  EXPECT_FALSE(messages.shownInTransaction);
}

TEST_F(KDbBckpTest, The1595LayoutChangesLinesOfThe1650PluTables) {
  TTableDef def;
  for (int i = 1; i <= 32; ++i) def.AddField(QStringLiteral("F%1").arg(i), TFieldType::Long);
  def.AddIndex({}, {"F1"});
  QVariantList row;
  // Each field holds its own number, so a value that is dropped, added or moved shows directly in
  // the exported line.
  for (int i = 1; i <= 32; ++i) row << i;
  for (const char* name : {"Default.tEcrPrgTecMa1650PLU", "Default.tEcrPrgTecMa1650PLUSale"}) {
    def.name = QLatin1StringView(name);
    CreateTable(Db(), def);
    TTable table(Db(), def.name);
    table.Open();
    table.AppendRecord(row);
  }
  // The setting is on for both exports, so the plain line of the second table shows that the
  // change is bound to the first table and not to the setting alone.
  OpenSettingsSection(QStringLiteral("TecExport"))->WriteBool(QStringLiteral("PLU Export"), true);
  backup.ExportTable("Default.tEcrPrgTecMa1650PLU", "Default.tEcrPrgTecMa1650PLU");
  backup.ExportTable("Default.tEcrPrgTecMa1650PLUSale", "Default.tEcrPrgTecMa1650PLUSale");
  QStringList changed, plain;
  for (int i = 1; i <= 32; ++i) {
    plain << QString::number(i);
    // Value 3 is left out and two zeros follow 31, so the line runs 1,2,4 up to 30,31,0,0,32. With
    // the tail added in the expectation below, the 32 values become 39.
    if (i != 3) changed << (i == 31 ? QStringLiteral("31,0,0") : QString::number(i));
  }
  EXPECT_EQ(ReadFile(backup.TextFileName("Default.tEcrPrgTecMa1650PLU")),
            (changed.join(u',') + ",,,,,False,\r\n").toUtf8());
  EXPECT_EQ(ReadFile(backup.TextFileName("Default.tEcrPrgTecMa1650PLUSale")), (plain.join(u',') + "\r\n").toUtf8());
}

namespace {

// A row as the test compares it: each field's value, or that it has none;
// the stamps a table keeps itself are its own and are left out.
QStringList RowValues(TTable& table) {
  QStringList values;
  for (int i = 0; i < table.FieldCount(); ++i) {
    TField& field = table.Fields(i);
    if (table.KeptByRule(field.FieldName())) continue;
    values << (field.IsNull() ? QStringLiteral("<none>")
               : TKDBBackup::IsBlobField(field) ? QString::fromLatin1(field.AsBytes().toHex())
                                                : "'" + TKDBBackup::FieldText(field) + "'");
  }
  return values;
}

QList<QStringList> TableRows(TTable& table) {
  QList<QStringList> rows;
  for (table.First(); !table.Eof(); table.Next()) rows << RowValues(table);
  return rows;
}

}  // namespace

// A program table's own export reads back to the same rows, for every table
// of every model built: texts with no value and empty texts among them.
TEST(KDbBckpPrograms, EveryProgramTableOfEveryModelReadsBackItsOwnExport) {
  const TestTempDir dir;
  const TRootVariable root(dir.path());
  SetAliasFileName(dir.path() + QStringLiteral("/Aliases.ini"));
  RegisterPollRunClasses();
  TRegistry registry(TRegRoot::LocalMachine);
  if (registry.OpenKey(QStringLiteral("Software\\Borland\\Database Engine"), true))
    registry.WriteString(QStringLiteral("DLLPath"), QFileInfo(QString::fromLocal8Bit(TW_SHELL_TBLSCN_LIBRARY)).absolutePath());
  ScriptedMessages messages;
  int tables = 0;
  for (const TClass* cls : RegisteredTecModels()) {
    // Made and destroyed within one turn of the loop, so the references to its programs and tables
    // must not be kept beyond it.
    std::unique_ptr<tEcr> model = NewComponentOf<tEcr>(cls, nullptr);
    for (int p = 1; p <= model->PrgCount(); ++p) {
      tEcrPrg& prg = *model->Prg(p);
      SCOPED_TRACE(model->ModelName().toStdString() + " " + prg.PrgName().toStdString());
      TTable* opened = nullptr;
      try {
        opened = &prg.OpenTable();
      } catch (const std::exception&) {
        continue;  // a program with no table of its own
      }
      TTable& table = *opened;
      const QString name = table.TableName();
      // Its first two rows lose their texts: one has none, the other empty ones.
      int row = 0;
      // Row 0 gets no value and row 1 an empty text in its Alpha fields, leaving out those the
      // table keeps itself.
      for (table.First(); !table.Eof() && row < 2; table.Next(), ++row) {
        table.Edit();
        for (int i = 0; i < table.FieldCount(); ++i) {
          TField& field = table.Fields(i);
          if (field.DataType() != TFieldType::Alpha || table.KeptByRule(field.FieldName())) continue;
          if (row == 0)
            field.Clear();
          else
            field.SetAsString(QString());
        }
        // A table may refuse the changed row, for example when a text belongs to a unique key.
        // Cancel then drops the edit, so the loop can move on with the row as it was stored.
        try {
          table.Post();
        } catch (const std::exception&) {
          table.Cancel();
        }
      }
      // Taken after the edits and read from the table, so it holds what was really stored, whether
      // or not a post was refused.
      const QList<QStringList> before = TableRows(table);
      table.Close();
      TKDBBackup backup;
      backup.SetDatabaseName(prg.GetDataBaseName());
      backup.SetWorkDir(dir.path() + QStringLiteral("/Exports"));
      backup.ExportTable(name, name);
      messages.Clear();
      EXPECT_EQ(backup.ImportTable(name, name), before.size()) << messages.Texts().join('\n').toStdString();
      TTable& after = prg.OpenTable();
      EXPECT_EQ(TableRows(after), before);
      after.Close();
      ++tables;
    }
  }
  // Programs whose table does not open are skipped silently. Without this bound the test would
  // also pass if none of them opened.
  EXPECT_GT(tables, 50);
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  SetAliasFileName(QString());
}

