/*
 * Opens a database before each test. Connect can be called again to change the driver, which
 * destroys the earlier database, and Driver's cast holds only for drivers derived from
 * TBdeOdbDriver.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "OdbTestSupport.h"
#include "framework/OdbBde.h"
#include "support/TempDir.h"

// A fresh object database on the table driver in a folder of its own.
class OdbDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterOdbTestClasses();
    Connect(TBdeOdbDriver::DriverClass());
  }
  void Connect(const TOdbDriverClass& driverClass) {
    db = std::make_unique<TObjectDatabase>(driverClass, dir.path());
    db->Open({}, {}, {});
  }
  TBdeOdbDriver& Driver() const { return static_cast<TBdeOdbDriver&>(db->Driver()); }

  static bool Seek(TObjectFile& file, const QString& key) {
    const TOdbTestItem probe(key, 0, {});
    file.SetObject(&probe);
    return file.Find();
  }

  // Declared before db, so the folder outlives the database that works in it.
  TestTempDir dir;
  std::unique_ptr<TObjectDatabase> db;
};
