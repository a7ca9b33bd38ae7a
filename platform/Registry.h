#pragma once

#include <QString>
#include <QStringList>

#include "platform/Exception.h"

// Raised for a value that is missing or of the wrong kind where a number is
// read, for a read or write with no key open, and for a key, value name or
// value that the store cannot hold.
TW_EXCEPTION_CLASS(ERegistryException, Exception)

// The root keys. The suite keeps its own values under the first two; the
// installer's routines can name every root Windows has.
enum class TRegRoot { LocalMachine, CurrentUser, ClassesRoot, CurrentConfig, DynData, Users };

// The store that stands in for the Windows registry: the keys and values the
// suite and its installer share (where the database engine keeps its files,
// "DLLPath"...). It is one settings file, registry.ini in the engine's folder,
// one section per key named by its full path with the root first:
//
//   [HKEY_LOCAL_MACHINE\Software\Borland\Database Engine]
//   DLLPath=C:\Program Files\Borland\Common Files\BDE
//
// so an installer or a person with a text editor can set a value by hand.
//
// - Key paths are backslash-separated and matched without regard to letter
//   case. A path beginning with '\' starts at the root; any other is taken
//   below the key that is open (or the root when none is). A key exists when
//   its section exists or a key below it does, as parent keys do on Windows.
// - Values are text; integers are stored as decimal text. A missing value
//   reads as empty text. The default value of a key (empty name) is stored
//   as "@".
// - Nothing is held open: every call reads or rewrites the file at once.
// - Reads never make the engine's folder (whether it exists chooses the
//   brand settings file); the first write of the store does, as installing
//   the engine would.
class TRegistry {
public:
  explicit TRegistry(TRegRoot root = TRegRoot::CurrentUser);

  // The store's file.
  static QString FileName();
  // "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"...
  static QString RootName(TRegRoot root);

  TRegRoot RootKey() const { return m_root; }
  // Closes the open key.
  void SetRootKey(TRegRoot root);

  // Makes the key the open one. A missing key is created when canCreate is
  // set; otherwise the call fails and the open key stays as it was.
  bool OpenKey(const QString& key, bool canCreate);
  // The same without creating; writes through this object then fail.
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  bool HasCurrentKey() const { return m_open; }
  // The open key's path below the root, without a leading '\'; empty when none is open.
  const QString& CurrentPath() const { return m_path; }

  bool KeyExists(const QString& key) const;
  // Creates the key (and so its parents); true when it exists afterwards.
  bool CreateKey(const QString& key);
  // Removes the key with every key below it; false when it did not exist.
  bool DeleteKey(const QString& key);
  // Names of the keys directly below the open key (or below the root), each once.
  QStringList GetKeyNames() const;

  // The value names of the open key, in the store's order.
  QStringList GetValueNames() const;
  bool ValueExists(const QString& name) const;
  QString ReadString(const QString& name) const;
  // ERegistryException when the value is missing or is not a 32-bit integer.
  int ReadInteger(const QString& name) const;
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);
  // False when the value did not exist.
  bool DeleteValue(const QString& name);

private:
  QString Resolve(const QString& key) const;
  QString Section(const QString& path) const;
  bool PathExists(const QString& path) const;
  QString OpenSection(const char* operation) const;
  QString WritableSection(const char* operation) const;

  TRegRoot m_root;
  bool m_open = false;
  bool m_readOnly = false;
  QString m_path;
};
