// Object files and the object database over the table driver, as the
// system's owners of object files use them.

#include <gtest/gtest.h>

#include <QBuffer>

#include "ObjTestSupport.h"
#include "OdbTestFixture.h"
#include "framework/OdbBde.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Table.h"
#include "support/TempDir.h"

namespace {

// The table driver with the key checks a dBASE table would need, counting
// its exact key searches.
class TKeyCheckingDriver : public TBdeOdbDriver {
public:
  using TBdeOdbDriver::TBdeOdbDriver;
  // Connect hands this to the database, which builds its driver from it.
  static const TOdbDriverClass& DriverClass() { return TestDriverClass<TKeyCheckingDriver>("TKeyCheckingDriver"); }
  // With the checks on, a taken key is found by a search before the write and raised as
  // EOdbKeyViolation, instead of as the table's own EDbKeyViolation.
  bool CheckKeysOnInsert() override { return true; }
  bool CheckKeysOnUpdate() override { return true; }
  bool FindKey(int32_t handle, TUnorderedList& fields, const TOdbIndex& index) override {
    ++findKeys;
    return TBdeOdbDriver::FindKey(handle, fields, index);
  }
  int findKeys = 0;
};

// The table driver as a store of string keys only.
class TStringKeyDriver : public TBdeOdbDriver {
public:
  using TBdeOdbDriver::TBdeOdbDriver;
  static const TOdbDriverClass& DriverClass() { return TestDriverClass<TStringKeyDriver>("TStringKeyDriver"); }
  // Replaces the inherited set of types, so a file with a field of another type fails when its
  // fields are defined.
  TOdbFieldTypes GetFieldTypes() override { return TOdbFieldTypes().With(TOdbFieldType::String); }
};

class OdbFileTest : public OdbDatabaseTest {
protected:
  // SetObject takes a copy, so the local item may go when this returns.
  static void Put(TObjectFile& file, const QString& key, int32_t number = 0, const QString& note = {}) {
    const TOdbTestItem item(key, number, note);
    file.SetObject(&item);
    file.Insert();
  }

  // Walks in the order of the current index and gives an empty list for an empty file, where First
  // returns false. It moves the file, so a caller has to seek again before it relies on the
  // position.
  static QStringList Keys(TObjectFile& file) {
    QStringList keys;
    for (bool more = file.First(); more; more = file.Next()) keys << ItemOf(file.GetObject()).Key;
    return keys;
  }

  static QString CurrentKey(const TObjectFile& file) { return ItemOf(file.GetObject()).Key; }
};

TEST_F(OdbFileTest, CreatesOpensFillsSearchesUpdatesAndEmptiesAFile) {
  TOdbTestFile file(*db);
  EXPECT_THROW(file.Open(), EDbTableNotFound);
  EXPECT_FALSE(file.IsOpen());
  // CreateFile makes the table but does not open it; a failed Open likewise leaves the file
  // closed.
  file.CreateFile();
  EXPECT_FALSE(file.IsOpen());
  file.Open();
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.IsEmpty());
  EXPECT_FALSE(file.HasObject());

  Put(file, "Register 2", 2, "back office");
  Put(file, "Register 1", 1, "front");
  Put(file, "Register 3", 3, "bar");
  EXPECT_EQ(file.RecordCount(), 3);
  EXPECT_EQ(Keys(file), QStringList({"Register 1", "Register 2", "Register 3"}));

  ASSERT_TRUE(Seek(file, "Register 2"));
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "back office");
  EXPECT_EQ(ItemOf(file.GetObject()).Number, 2);

  // This is a copy of the current object, changed outside the file. SetObject makes it current
  // without moving, so Update writes it over the record that Seek found and the count stays at 3.
  TOdbTestItem changed = ItemOf(file.GetObject());
  changed.Note = "kitchen";
  changed.Price = 12.5;
  file.SetObject(&changed);
  file.Update();
  EXPECT_EQ(file.RecordCount(), 3);

  // Read back through a file opened afresh, so nothing comes from memory.
  file.Close();
  file.Open();
  ASSERT_TRUE(Seek(file, "Register 2"));
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "kitchen");
  EXPECT_EQ(ItemOf(file.GetObject()).Price, 12.5);

  while (file.First()) file.Delete();
  // First returns false once no record is left, which ends the loop, and the last Delete has
  // dropped the current object as well.
  EXPECT_TRUE(file.IsEmpty());
  EXPECT_FALSE(file.HasObject());
  EXPECT_THROW(file.GetObject(), EOdbObjectFileNotPositioned);
}

TEST_F(OdbFileTest, OpenStandsOnTheFirstRecordOfTheFirstIndex) {
  {
    TOdbTestFile file(*db);
    OpenCreating(file);
    Put(file, "B");
    Put(file, "A");
  }
  TOdbTestFile file(*db);
  file.Open();
  // The file starts on its first defined index. B went in first, so standing on A shows key order
  // and not the order of insertion.
  EXPECT_EQ(file.GetIndexName(), "MachineId");
  EXPECT_EQ(CurrentKey(file), "A");
  EXPECT_EQ(file.FieldByName("MachineId").GetAsString(), "A");
}

TEST_F(OdbFileTest, ADuplicatePrimaryKeyIsRefusedAndNothingIsStored) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  Put(file, "A", 1, "first");
  Put(file, "B", 2, "second");
  ASSERT_TRUE(Seek(file, "B"));

  const TOdbTestItem twin("A", 9, "twin");
  file.SetObject(&twin);
  // This driver lets the table find the duplicate, so the error is the table's EDbKeyViolation and
  // not an EOdbKeyViolation.
  EXPECT_THROW(file.Insert(), EDbKeyViolation);
  // The key fields keep the record the file stands on.
  EXPECT_EQ(file.FieldByName("MachineId").GetAsString(), "B");

  EXPECT_EQ(file.RecordCount(), 2);
  ASSERT_TRUE(Seek(file, "A"));
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "first");
}

TEST_F(OdbFileTest, AKeyCheckingDriverRefusesADuplicateAndLeavesThePositionAlone) {
  // This replaces the database made by SetUp, so it has to come before any file is built on the
  // old one.
  Connect(TKeyCheckingDriver::DriverClass());
  TOdbWideFile file(*db);
  OpenCreating(file);
  TOdbTestItem a("A", 1, "first");
  a.Price = 1;
  TOdbTestItem b("B", 2, "second");
  b.Price = 2;
  file.SetObject(&a);
  file.Insert();
  file.SetObject(&b);
  file.Insert();
  file.SetIndexName("Price");
  // "Price" runs downwards: B with 2 comes first and A with 1 last.
  ASSERT_TRUE(file.Last());
  ASSERT_EQ(CurrentKey(file), "A");

  // A new code with a count that is taken: the unique "Count" index refuses it.
  TOdbTestItem clash("C", 1, "clash");
  file.SetObject(&clash);
  try {
    file.Insert();
    ADD_FAILURE() << "no key violation";
  } catch (const EOdbKeyViolation& e) {
    // The detail names the index that refused. "C" is free in "Code", so the check got as far as
    // "Count", where 1 belongs to A.
    EXPECT_EQ(e.Message(), QStringLiteral("EOdbKeyViolation.\rCount"));
  }
  EXPECT_EQ(file.RecordCount(), 2);
  EXPECT_EQ(file.GetIndexName(), "Price");
  // The key search may go through other indexes, so the table's own cursor is checked too, not
  // just what the file reports.
  EXPECT_EQ(Driver().Table(file.Handle()).FieldByName("Code").AsString(), "A");
  EXPECT_EQ(file.FieldByName("Code").GetAsString(), "A");
  EXPECT_EQ(file.FieldByName("Count").GetAsInteger(), 1);
  // The refused object stays current while the index, the record and the key fields are back at A.
  // After a refusal the object and the record therefore differ until the file is moved or searched
  // again.
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "clash");
}

TEST_F(OdbFileTest, AKeyCheckingDriverSearchesOnlyForKeysAnUpdateChanges) {
  Connect(TKeyCheckingDriver::DriverClass());
  auto& driver = static_cast<TKeyCheckingDriver&>(db->Driver());
  TOdbTestFile file(*db);
  OpenCreating(file);
  Put(file, "A", 1, "first");
  Put(file, "B", 2, "second");

  ASSERT_TRUE(Seek(file, "A"));
  // The inserts above have already searched for their keys, so the count starts afresh for the
  // update alone.
  driver.findKeys = 0;
  TOdbTestItem same = ItemOf(file.GetObject());
  same.Note = "same key";
  file.SetObject(&same);
  file.Update();
  EXPECT_EQ(driver.findKeys, 0);

  // Renaming A to B collides with B.
  TOdbTestItem renamed("B", 1, "renamed");
  file.SetObject(&renamed);
  EXPECT_THROW(file.Update(), EOdbKeyViolation);
  // One search, because the file has one unique index and its key changed from A to B.
  EXPECT_EQ(driver.findKeys, 1);
  EXPECT_EQ(file.FieldByName("MachineId").GetAsString(), "A");
  ASSERT_TRUE(Seek(file, "A"));
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "same key");
}

TEST_F(OdbFileTest, HandlesAreTheLowestFreeNumbers) {
  TOdbTestFile one(*db, "One"), two(*db, "Two"), three(*db, "Three"), four(*db, "Four");
  for (TOdbTestFile* file : {&one, &two, &three, &four}) file->CreateFile();
  one.Open();
  two.Open();
  three.Open();
  // Handles start at 1, since 0 marks a closed file. Once two is closed, number 2 is free, and
  // four gets it rather than 4.
  EXPECT_EQ(std::vector<int32_t>({one.Handle(), two.Handle(), three.Handle()}), std::vector<int32_t>({1, 2, 3}));
  two.Close();
  EXPECT_EQ(two.Handle(), 0);
  four.Open();
  EXPECT_EQ(four.Handle(), 2);
  four.Close();
  two.Open();
  EXPECT_EQ(two.Handle(), 2);
  EXPECT_EQ(db->Driver().Handles(), std::vector<int32_t>({1, 2, 3}));
  EXPECT_THROW(db->Driver().RecordCount(4), EOdbInvalidObjectFileHandle);
}

TEST_F(OdbFileTest, OpeningAnOpenFileAndClosingAClosedOneDoNothing) {
  TOdbTestFile file(*db);
  int opens = 0, closes = 0;
  file.OnBeforeOpen = [&](TObjectFile&) { ++opens; };
  file.OnBeforeClose = [&](TObjectFile&) { ++closes; };
  // The file was never opened, so this close fires nothing and the count still ends at 1.
  file.Close();
  file.CreateFile();
  file.Open();
  file.Open();
  EXPECT_EQ(opens, 1);
  file.Close();
  file.Close();
  EXPECT_EQ(closes, 1);
}

TEST_F(OdbFileTest, AStringKeyHoldsSizeMinusOneCharacters) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  const QString longId = QString(40, u'x');
  Put(file, longId);
  EXPECT_EQ(file.FieldByName("MachineId").GetAsString(), QString(31, u'x'));
  // The object keeps its whole id; the stored key is cut, and a search for the
  // cut key finds the record.
  ASSERT_TRUE(Seek(file, QString(31, u'x')));
  EXPECT_EQ(CurrentKey(file), longId);
}

TEST_F(OdbFileTest, WithoutACurrentObjectThereIsNothingToGetFindOrWrite) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  Put(file, "A");
  file.SetObject(nullptr);
  EXPECT_THROW(file.GetObject(), EOdbObjectFileNotPositioned);
  EXPECT_FALSE(file.Find());
  // A null object clears only what is in memory: the record stays stored, and each operation is
  // refused before it reaches the table.
  EXPECT_THROW(file.Insert(), EOdbObjectFileNotPositioned);
  EXPECT_THROW(file.Update(), EOdbObjectFileNotPositioned);
  EXPECT_THROW(file.Delete(), EOdbObjectFileNotPositioned);
  EXPECT_EQ(file.RecordCount(), 1);

  const TOdbOtherItem other;
  EXPECT_THROW(file.SetObject(&other), EInvalidObjectType);
}

TEST_F(OdbFileTest, FindingAMissingKeyKeepsTheSearchObject) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  Put(file, "A", 1, "stored");
  const TOdbTestItem probe("Z", 5, "search");
  file.SetObject(&probe);
  // The current object is replaced only when a record is found.
  EXPECT_FALSE(file.Find());
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "search");
  // The current object is a copy: the caller's object is its own.
  EXPECT_NE(file.GetObject(), &probe);
}

TEST_F(OdbFileTest, DeletingMovesToTheFollowingRecordOrTheNewLast) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  for (const char* key : {"A", "B", "C"}) Put(file, key);

  ASSERT_TRUE(Seek(file, "A"));
  file.Delete();
  EXPECT_EQ(CurrentKey(file), "B");
  ASSERT_TRUE(file.Last());
  file.Delete();
  // C was the last record and nothing follows it, so the file steps back to B. Deleting B then
  // leaves no record to stand on.
  EXPECT_EQ(CurrentKey(file), "B");
  file.Delete();
  EXPECT_TRUE(file.IsEmpty());
  EXPECT_FALSE(file.HasObject());
}

TEST_F(OdbFileTest, FieldsAndIndexesAreFoundByNameWithoutRegardToCase) {
  // The file is neither created nor open here: its fields and indexes are defined when they are
  // first asked for.
  TOdbTestFile file(*db);
  EXPECT_EQ(file.FieldByName("machineid").Name(), "MachineId");
  EXPECT_EQ(file.FindIndex("MACHINEID")->Name(), "MachineId");
  try {
    file.FieldByName("Foo");
    ADD_FAILURE() << "no error";
  } catch (const EOdbFieldDoesNotExist& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("EOdbFieldDoesNotExist.\rFoo"));
  }
}

TEST_F(OdbFileTest, AKeyTypeTheDriverDoesNotSupportIsRefused) {
  Connect(TStringKeyDriver::DriverClass());
  TOdbTestFile strings(*db);
  EXPECT_EQ(strings.Fields().GetCount(), 1);
  TOdbWideFile wide(*db);
  // "Code" is a string and is accepted before "Price" fails. If it stayed, the next lookup would
  // find it in a half-defined file instead of raising the same error.
  EXPECT_RAISES(wide.Fields(), EOdbFieldTypeNotSupported, "EOdbFieldTypeNotSupported");
  // Nothing of the failed definition stays behind.
  EXPECT_RAISES(wide.FieldByName("Code"), EOdbFieldTypeNotSupported, "EOdbFieldTypeNotSupported");
}

TEST_F(OdbFileTest, TheEventsFireAroundEachOperationInOrder) {
  // These are declared before the file, which is still open at the end, so handlers that fire
  // while it goes away still have a list to write to.
  QStringList fired;
  QByteArray written;
  TOdbTestFile file(*db);
  file.CreateFile();
  // Builds a handler for one event. The list is captured by reference and the name by value, since
  // the name parameter is gone once the handler is returned.
  auto note = [&fired](const char* name) { return [&fired, name](TObjectFile&) { fired << name; }; };
  file.OnBeforeOpen = note("BeforeOpen");
  file.OnAfterOpen = note("AfterOpen");
  file.OnBeforeInsert = note("BeforeInsert");
  file.OnAfterInsert = note("AfterInsert");
  file.OnBeforeUpdate = note("BeforeUpdate");
  file.OnAfterUpdate = note("AfterUpdate");
  file.OnBeforeDelete = note("BeforeDelete");
  file.OnAfterDelete = note("AfterDelete");
  file.OnAfterRead = note("AfterRead");
  file.OnBeforeClose = note("BeforeClose");
  file.OnAfterClose = note("AfterClose");
  file.OnBeforeWrite = [&](TObjectFile& sender) {
    fired << "BeforeWrite";
    // The stream exists only while an object is being written. Peeking leaves its position alone,
    // so the handler does not use up bytes that are still to be stored.
    written = sender.CurrentStream()->peek(4);
  };

  file.Open();
  Put(file, "A");
  file.Update();
  Put(file, "B");
  ASSERT_TRUE(Seek(file, "A"));
  fired.clear();
  file.Delete();
  file.Close();
  // AfterRead follows AfterDelete because deleting A moves the file to B, whose object is then
  // read.
  EXPECT_EQ(fired, QStringList({"BeforeDelete", "AfterDelete", "AfterRead", "BeforeClose", "AfterClose"}));
  EXPECT_EQ(written, "TPF0");
  EXPECT_EQ(file.CurrentStream(), nullptr);

  fired.clear();
  file.Open();
  Put(file, "C");
  file.Update();
  // Opening stands on B, so its object is read right after AfterOpen. Making an object current
  // fires nothing; BeforeWrite comes inside each insert and update.
  EXPECT_EQ(fired, QStringList({"BeforeOpen", "AfterOpen", "AfterRead", "BeforeInsert", "BeforeWrite", "AfterInsert",
                                "BeforeUpdate", "BeforeWrite", "AfterUpdate"}));
}

// First records that fail to decode, each in its own way.
QByteArray DeeplyNested(int levels) {
  RecordBuilder record;
  // Each level announces a further object with its true flag, and the innermost one gets Nil, so
  // the record is well formed and only its depth is wrong.
  for (int i = 0; i < levels; ++i) record.Head("TStringCombo").Str("level").Bool(true);
  return record.Nil().Bytes();
}

// Writes an array of two items. With capacity 1 and growth 0 the second item has no room; with 4
// and 4 both fit, so only the compare function's name can fail.
QByteArray ArrayRecord(const QByteArray& compareFunc, int8_t capacity, int8_t growBy) {
  return RecordBuilder()
      .Head("TArray")
      .Str("TIntegerBucket")
      .Str(compareFunc)
      .Int(2)
      .Int(capacity)
      .Int(growBy)
      .Bool(false)
      .IntBucket(1)
      .IntBucket(2)
      .Bytes();
}

TEST_F(OdbFileTest, ADamagedFirstRecordLeavesTheFileOpenWithoutACurrentObject) {
  struct TDamage {
    const char* what;
    QByteArray record;
  };
  // The rows fail at different steps of decoding. The TIntegerBucket record decodes without
  // trouble and fails only because the file holds TOdbTestItem objects.
  const TDamage kDamages[] = {
      {"not a record", "not a record"},
      {"a record cut short", RecordBuilder().Head("TStringCombo").Bytes()},
      {"an unregistered class", RecordBuilder().Head("TNoSuchClass").Bytes()},
      {"a record of another class", RecordOf(std::make_unique<TIntegerBucket>(5).get())},
      {"an unregistered compare function", ArrayRecord("CompareNothing", 4, 4)},
      {"a full container", ArrayRecord("CompareIntegerBucket", 1, 0)},
      {"nesting deeper than any stored object", DeeplyNested(200)},
  };
  {
    TOdbTestFile file(*db);
    OpenCreating(file);
    Put(file, "B", 2, "good");
  }
  for (const TDamage& c : kDamages) {
    {
      // The record is written through the table itself, since an object file stores only what it
      // has encoded. Any A of the round before is removed first, as the key is unique, and A sorts
      // before B, so Open meets the damage.
      TTable table(*Driver().Connection(), "Machine");
      table.Open();
      if (table.Locate("MachineId", "A")) table.Delete();
      table.Append();
      table.FieldByName("MachineId").SetAsString("A");
      table.FieldByName("Object").SetAsBytes(c.record);
      table.Post();
    }
    TOdbTestFile file(*db);
    // Open swallows the decoding error, so a bad first record does not lock the others away, and
    // Next reaches B from there. First on the same record lets the error out.
    ASSERT_NO_THROW(file.Open()) << c.what;
    EXPECT_TRUE(file.IsOpen()) << c.what;
    EXPECT_FALSE(file.HasObject()) << c.what;
    ASSERT_TRUE(file.Next()) << c.what;
    EXPECT_EQ(ItemOf(file.GetObject()).Note, "good") << c.what;
    EXPECT_ANY_THROW(file.First()) << c.what;
    EXPECT_FALSE(file.HasObject()) << c.what;
  }
}

TEST_F(OdbFileTest, AnUpdateOnAnEmptyFileStoresNothing) {
  TOdbTestFile file(*db);
  OpenCreating(file);
  const TOdbTestItem item("A", 1, "x");
  file.SetObject(&item);
  // There is an object, so the file's own check passes; the table refuses because it has no record
  // to change.
  EXPECT_THROW(file.Update(), EDbInvalidState);
  EXPECT_TRUE(file.IsEmpty());
}

TEST_F(OdbFileTest, StoreNumberedKeysReachTheObject) {
  TOdbAutoFile file(*db);
  OpenCreating(file);
  for (const char* note : {"one", "two", "three"}) Put(file, {}, 0, note);
  // The items went in with number 0. The store numbered them 1, 2 and 3, and FieldsToObject
  // carried the last number back into the current object.
  EXPECT_EQ(ItemOf(file.GetObject()).Number, 3);
  EXPECT_EQ(file.RecordCount(), 3);

  const TOdbTestItem probe({}, 2, {});
  file.SetObject(&probe);
  ASSERT_TRUE(file.Find());
  EXPECT_EQ(ItemOf(file.GetObject()).Note, "two");
  EXPECT_EQ(ItemOf(file.GetObject()).Number, 2);
}

TEST_F(OdbFileTest, BookmarksReturnToTheirIndexAndRecord) {
  TOdbWideFile file(*db);
  OpenCreating(file);
  for (int i = 1; i <= 3; ++i) {
    TOdbTestItem item(QStringLiteral("K%1").arg(i), i, {});
    item.Price = i;
    file.SetObject(&item);
    file.Insert();
  }
  file.SetIndexName("Price");
  ASSERT_TRUE(file.First());
  ASSERT_TRUE(file.Next());
  // Prices 1 to 3 run downwards as K3, K2, K1, so the second record is K2.
  EXPECT_EQ(CurrentKey(file), "K2");
  const std::unique_ptr<TOdbBookmark> mark = file.GetBookmark();
  file.SetIndexName("Code");
  file.First();
  // The bookmark brings back its index as well as its record, although the file has since moved to
  // "Code".
  EXPECT_TRUE(file.GotoBookmark(*mark));
  EXPECT_EQ(file.GetIndexName(), "Price");
  EXPECT_EQ(CurrentKey(file), "K2");
}

TEST_F(OdbFileTest, ClosingTheDatabaseClosesItsFiles) {
  TOdbTestFile one(*db, "One"), two(*db, "Two");
  OpenCreating(one);
  OpenCreating(two);
  int closed = 0;
  one.OnAfterClose = two.OnAfterClose = [&](TObjectFile&) { ++closed; };
  db->Close();
  EXPECT_FALSE(db->Connected());
  EXPECT_FALSE(one.IsOpen());
  EXPECT_FALSE(two.IsOpen());
  EXPECT_EQ(closed, 2);
  // A file stays attached to a closed database but cannot work, and even a count is refused. Once
  // the database is open again, the same file object opens without being rebuilt.
  EXPECT_THROW(one.Open(), EOdbDatabaseNotOpened);
  EXPECT_THROW(one.RecordCount(), EOdbDatabaseNotOpened);
  db->Open({}, {}, {});
  one.Open();
  EXPECT_TRUE(one.IsOpen());
}

TEST_F(OdbFileTest, AFileOutlivingItsDatabaseFailsCleanly) {
  // Held by pointer so that the test decides the order: the database goes first and the file after
  // it.
  auto file = std::make_unique<TOdbTestFile>(*db);
  OpenCreating(*file);
  db.reset();
  // The database closes its files and clears their pointer to it as it goes, so the file's later
  // destruction has no dead database to call.
  EXPECT_EQ(file->Database(), nullptr);
  EXPECT_FALSE(file->IsOpen());
  EXPECT_THROW(file->Open(), EOdbDatabaseNotOpened);
  file.reset();
}

TEST_F(OdbFileTest, AFileLeavesItsDatabaseWhenItGoes) {
  {
    TOdbTestFile file(*db);
    // The constructor enters the file in the database's list and the destructor takes it out, so
    // the list holds no pointer to a file that is gone.
    EXPECT_EQ(db->Files(), std::vector<TObjectFile*>({&file}));
  }
  EXPECT_TRUE(db->Files().empty());
}

}  // namespace
