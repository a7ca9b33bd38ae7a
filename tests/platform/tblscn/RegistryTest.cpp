// The registry store that stands in for the Windows registry.

#include <gtest/gtest.h>

#include <QFile>

#include "TblScnTestSupport.h"
#include "platform/Registry.h"

namespace {

// Gives each test a store of its own in a temporary folder. dir has to be declared before root,
// which is built from its path.
class RegistryTest : public ::testing::Test {
protected:
  TestTempDir dir;
  TRootVariable root{dir.path()};
  const QString engineKey = QStringLiteral("Software\\Borland\\Database Engine");
};

// Neither way of opening may leave a store file behind. Reading with no key open throws, whereas a
// missing value under an open key reads as an empty string.
TEST_F(RegistryTest, AMissingKeyDoesNotOpenAndIsNotCreatedByTheTry) {
  TRegistry registry(TRegRoot::LocalMachine);
  EXPECT_FALSE(registry.OpenKey(engineKey, false));
  EXPECT_FALSE(registry.OpenKeyReadOnly(engineKey));
  EXPECT_FALSE(registry.HasCurrentKey());
  EXPECT_FALSE(QFile::exists(TRegistry::FileName()));
  EXPECT_THROW(registry.ReadString("DLLPath"), ERegistryException);
}

TEST_F(RegistryTest, ValuesAreKeptPerRootAndKeyAndReadWithoutRegardToCase) {
  {
    TRegistry registry(TRegRoot::LocalMachine);
    ASSERT_TRUE(registry.OpenKey(engineKey, true));
    registry.WriteString("DLLPath", "C:\\Program Files\\Borland\\Common Files\\BDE");
    registry.WriteInteger("Count", -42);
    // The empty name addresses the key's default value, which is listed among the value names as
    // "".
    registry.WriteString("", "default");
  }
  TRegistry registry(TRegRoot::LocalMachine);
  // Leading and trailing backslashes and the case of the letters make no difference to which key
  // is opened.
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\software\\borland\\DATABASE ENGINE\\"));
  EXPECT_EQ(registry.ReadString("dllpath"), "C:\\Program Files\\Borland\\Common Files\\BDE");
  EXPECT_EQ(registry.ReadInteger("Count"), -42);
  EXPECT_EQ(registry.ReadString(""), "default");
  EXPECT_EQ(registry.ReadString("Missing"), QString());
  // Names come back as they were first spelled and in the order of writing, though look-up
  // disregards case.
  EXPECT_EQ(registry.GetValueNames(), QStringList({"DLLPath", "Count", ""}));
  // The key was opened read-only, so writing is refused even to a value that exists.
  EXPECT_THROW(registry.WriteString("DLLPath", "x"), ERegistryException);

  TRegistry user(TRegRoot::CurrentUser);
  // The same path under the other root is a separate key and was never created.
  EXPECT_FALSE(user.OpenKey(engineKey, false));

  // What an installer or a person edits by hand.
  QFile file(TRegistry::FileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]")) << text.toStdString();
  EXPECT_TRUE(text.contains("DLLPath=C:\\Program Files\\Borland\\Common Files\\BDE")) << text.toStdString();
}

TEST_F(RegistryTest, KeysNestAndOpenRelativeToTheOpenKey) {
  TRegistry registry(TRegRoot::CurrentUser);
  ASSERT_TRUE(registry.CreateKey("Software\\Tillward\\Ports\\COM1"));
  EXPECT_TRUE(registry.KeyExists("Software\\Tillward"));  // a parent exists through its child
  ASSERT_TRUE(registry.OpenKey("Software\\Tillward", false));
  // Without a leading backslash the path continues from the open key, so "Ports" means
  // Software\Tillward\Ports.
  ASSERT_TRUE(registry.OpenKey("Ports", false));
  EXPECT_EQ(registry.CurrentPath(), "Software\\Tillward\\Ports");
  ASSERT_TRUE(registry.CreateKey("COM2"));
  EXPECT_EQ(registry.GetKeyNames(), QStringList({"COM1", "COM2"}));
  EXPECT_FALSE(registry.OpenKey("COM3", false));
  EXPECT_EQ(registry.CurrentPath(), "Software\\Tillward\\Ports");  // unchanged by the failed open

  ASSERT_TRUE(registry.OpenKey("COM1", false));
  registry.WriteString("Baud", "9600");
  // Deleting disregards case too: "baud" removes "Baud", and the second call returns false because
  // nothing is left.
  EXPECT_TRUE(registry.DeleteValue("baud"));
  EXPECT_FALSE(registry.DeleteValue("Baud"));
  EXPECT_FALSE(registry.ValueExists("Baud"));

  // The leading backslash starts from the root although COM1 is open. The key goes with everything
  // below it, the open key included.
  EXPECT_TRUE(registry.DeleteKey("\\Software\\Tillward\\Ports"));
  EXPECT_FALSE(registry.HasCurrentKey());  // the open key went with it
  EXPECT_FALSE(registry.KeyExists("\\Software\\Tillward\\Ports\\COM1"));
  // A key already gone gives false, while deleting the root itself is an error and throws.
  EXPECT_FALSE(registry.DeleteKey("\\Software\\Tillward\\Ports"));
  EXPECT_THROW(registry.DeleteKey("\\"), ERegistryException);
}

TEST_F(RegistryTest, WhatTheStoreCannotHoldIsRefusedAndNothingIsLost) {
  TRegistry registry(TRegRoot::LocalMachine);
  ASSERT_TRUE(registry.OpenKey(engineKey, true));
  registry.WriteString("DLLPath", "kept");
  registry.WriteString("Text", "twelve");
  EXPECT_THROW(registry.ReadInteger("Text"), ERegistryException);
  EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);
  // Each entry would not survive being written as a name=value line: a line break, for one, would
  // turn the rest into a line of its own. They are refused before anything is stored, so the
  // earlier "kept" remains.
  const struct {
    const char* what;
    QString name;
    QString value;
  } refused[] = {
      {"outer blank", "DLLPath", " C:\\BDE"},
      {"line break", "DLLPath", "C:\\BDE\nx=y"},
      {"name with =", "a=b", "x"},
      {"name as the default's spelling", "@", "x"},
  };
  for (const auto& r : refused) EXPECT_THROW(registry.WriteString(r.name, r.value), ERegistryException) << r.what;
  EXPECT_EQ(registry.ReadString("DLLPath"), "kept");
  // Brackets enclose the key's path in the file, so a key name may not contain them.
  EXPECT_THROW(registry.OpenKey("Software\\[x]", true), ERegistryException);
}

}  // namespace
