#pragma once

// Object files of test objects, shared by the object-database tests and the
// second process they start (odb_helper/OdbSecondProcess.cpp).

#include <QString>

#include "framework/ObjPerst.h"
#include "framework/Odb.h"

// A stored object as the system's records are: a key, a number and a note.
class TOdbTestItem : public TObject {
  TW_DECLARE_CLASS(TOdbTestItem)

public:
  TOdbTestItem(QString key, int32_t number, QString note)
      : Key(std::move(key)), Number(number), Note(std::move(note)) {}
  explicit TOdbTestItem(TBare) : TObject(TBare{}) {}

  QString Key;
  int32_t Number = 0;
  QString Note;
  double Price = 0;
};

// A class of its own, for objects a file of test items must refuse.
class TOdbOtherItem : public TObject {
  TW_DECLARE_CLASS(TOdbOtherItem)

public:
  TOdbOtherItem() = default;
  explicit TOdbOtherItem(TBare) : TObject(TBare{}) {}
};

inline const TOdbTestItem& ItemOf(const TObject* object) {
  return *static_cast<const TOdbTestItem*>(object);
}

// The driver class of a test driver: one per driver type, under its class name.
template <class Driver>
const TOdbDriverClass& TestDriverClass(const char* className) {
  static const TOdbDriverClass driverClass{className, &TOdbDriver::New<Driver>};
  return driverClass;
}

// Registers the two test classes once.
void RegisterOdbTestClasses();

// The machine file's layout: one key field "MachineId" (string, 32) and one
// index "MachineId" on it, primary and unique.
class TOdbTestFile : public TObjectFile {
public:
  TOdbTestFile(TObjectDatabase& db, const QString& name = QStringLiteral("Machine"))
      : TObjectFile(db, TOdbTestItem::StaticClass(), name) {}

  void ObjectToFields(const TObject& object) override { FieldByName("MachineId").SetAsString(ItemOf(&object).Key); }
  void FieldsToObject(TObject& object) override {
    static_cast<TOdbTestItem&>(object).Key = FieldByName("MachineId").GetAsString();
  }
  void DefineFields() override { AddField("MachineId", TOdbFieldType::String, 32); }
  void DefineIndexes() override { AddIndex("MachineId", kOdbIndexPrimaryUnique, {"MachineId"}); }
};

// Every key field type and three kinds of index: "Code" (string, 10) is the
// primary key, "Count" a unique index, "Price" a descending one.
class TOdbWideFile : public TObjectFile {
public:
  explicit TOdbWideFile(TObjectDatabase& db) : TObjectFile(db, TOdbTestItem::StaticClass(), "Wide") {}

  void ObjectToFields(const TObject& object) override {
    FieldByName("Code").SetAsString(ItemOf(&object).Key);
    FieldByName("Price").SetAsFloat(ItemOf(&object).Price);
    FieldByName("Count").SetAsInteger(ItemOf(&object).Number);
  }
  void DefineFields() override {
    AddField("Code", TOdbFieldType::String, 10);
    AddField("Price", TOdbFieldType::Float);
    AddField("Count", TOdbFieldType::Integer);
  }
  void DefineIndexes() override {
    AddIndex("Code", kOdbIndexPrimaryUnique, {"Code"});
    AddIndex("Count", kOdbIndexUnique, {"Count"});
    AddIndex("Price", kOdbIndexDescending, {"Price"});
  }
};

// A file whose key the store numbers: the object learns it on insert.
class TOdbAutoFile : public TObjectFile {
public:
  explicit TOdbAutoFile(TObjectDatabase& db) : TObjectFile(db, TOdbTestItem::StaticClass(), "Numbered") {}

  void ObjectToFields(const TObject& object) override { FieldByName("Number").SetAsInteger(ItemOf(&object).Number); }
  void FieldsToObject(TObject& object) override {
    static_cast<TOdbTestItem&>(object).Number = FieldByName("Number").GetAsInteger();
  }
  void DefineFields() override { AddField("Number", TOdbFieldType::AutoInc); }
  void DefineIndexes() override { AddIndex("Number", kOdbIndexPrimaryUnique, {"Number"}); }
};

// Opens a test file, creating its table on the first open as the system's
// owners of object files do.
template <class File>
void OpenCreating(File& file) {
  try {
    file.Open();
  } catch (const Exception&) {
    file.CreateFile();
    file.Open();
  }
}
