#pragma once

#include <QString>

#include "platform/Exception.h"
#include "platform/Registry.h"

// The installer's routines over the key store: every read and write of the
// install goes through them. Each makes its own access object for one
// operation, so nothing stays open between calls; a missing value reads as
// the default, and a write that fails raises EIRCannotWriteValue.

TW_EXCEPTION_CLASS(EIRCannotWriteValue, Exception)

// The root keys in the order callers pass them: HKEY_CLASSES_ROOT 0,
// HKEY_CURRENT_CONFIG 1, HKEY_CURRENT_USER 2, HKEY_DYN_DATA 3,
// HKEY_LOCAL_MACHINE 4, HKEY_USERS 5. Any other number is HKEY_CURRENT_USER.
enum TRootKeyChoice : int {
  rkClassesRoot = 0,
  rkCurrentConfig = 1,
  rkCurrentUser = 2,
  rkDynData = 3,
  rkLocalMachine = 4,
  rkUsers = 5,
};

TRegRoot RootOfChoice(int choice);
// The choice for a root; Fallback for none of them.
int RootKeyChoiceOf(TRegRoot root, int fallback);

void WriteRegistryString(int root, const QString& key, const QString& ident, const QString& value);
void WriteRegistryInteger(int root, const QString& key, const QString& ident, int value);
// Default when the key or the value is missing or cannot be read as asked;
// else the stored text, which may be empty. The key is never created.
QString ReadRegistryString(int root, const QString& key, const QString& ident, const QString& fallback);
int ReadRegistryInteger(int root, const QString& key, const QString& ident, int fallback);
// The key with every key below it, leaves first; reports nothing.
void DeleteRegistryKeyTree(int root, const QString& key);
// Registers a command for the next start under RunOnce. With Unique, a name
// already in use gets the first free number after it ("BrindleUnfinished2").
bool RegisterRunOnce(const QString& name, const QString& commandLine, bool unique);

inline constexpr char kRunOnceKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
