/*
 * Maps the installer's root numbers to key store roots and wraps the store's read, write and
 * delete operations. Each routine opens a TRegistry of its own, so no call depends on one made
 * before it. An ERegistryException is caught in the routine that meets it and turned into that
 * routine's own way of reporting: a fallback, an EIRCannotWriteValue, false, or silence for the
 * tree deletion.
 */
#include "installer/RegistryRoutines.h"

TRegRoot RootOfChoice(int choice) {
  switch (choice) {
    case rkClassesRoot: return TRegRoot::ClassesRoot;
    case rkCurrentConfig: return TRegRoot::CurrentConfig;
    case rkCurrentUser: return TRegRoot::CurrentUser;
    case rkDynData: return TRegRoot::DynData;
    case rkLocalMachine: return TRegRoot::LocalMachine;
    case rkUsers: return TRegRoot::Users;
    default: return TRegRoot::CurrentUser;
  }
}

int RootKeyChoiceOf(TRegRoot root, int fallback) {
  // Inverts RootOfChoice by trying each number through it, so a changed mapping needs an edit in
  // one place only. The loop relies on the enum running from 0 to 5 without gaps.
  for (int choice = rkClassesRoot; choice <= rkUsers; ++choice)
    if (RootOfChoice(choice) == root) return choice;
  return fallback;
}

void WriteRegistryString(int root, const QString& key, const QString& ident, const QString& value) {
  try {
    TRegistry registry(RootOfChoice(root));
    // A key that does not open is thrown as the store's own exception, so both kinds of failure
    // end in the catch below.
    if (!registry.OpenKey(key, true)) throw ERegistryException(key);
    registry.WriteString(ident, value);
  } catch (const ERegistryException&) {
    throw EIRCannotWriteValue(QStringLiteral("Cannot install into registry. Key: %1 Ident: %2 Value %3").arg(key, ident, value));
  }
}

void WriteRegistryInteger(int root, const QString& key, const QString& ident, int value) {
  try {
    TRegistry registry(RootOfChoice(root));
    if (!registry.OpenKey(key, true)) throw ERegistryException(key);
    registry.WriteInteger(ident, value);
  } catch (const ERegistryException&) {
    throw EIRCannotWriteValue(key);
  }
}

QString ReadRegistryString(int root, const QString& key, const QString& ident, const QString& fallback) {
  try {
    TRegistry registry(RootOfChoice(root));
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(ident)) return fallback;
    return registry.ReadString(ident);
  } catch (const ERegistryException&) {
    return fallback;
  }
}

int ReadRegistryInteger(int root, const QString& key, const QString& ident, int fallback) {
  try {
    TRegistry registry(RootOfChoice(root));
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(ident)) return fallback;
    return registry.ReadInteger(ident);
  } catch (const ERegistryException&) {
    return fallback;
  }
}

void DeleteRegistryKeyTree(int root, const QString& key) {
  try {
    TRegistry registry(RootOfChoice(root));
    if (!registry.OpenKeyReadOnly(key)) return;
    // The names are taken and the key is closed before the recursion, which opens and deletes the
    // children through objects of its own.
    const QStringList names = registry.GetKeyNames();
    registry.CloseKey();
    // Trailing separators go so that the joined path has just one: "\A\" with the child "B" gives
    // "\A\B".
    QString path = key;
    while (path.endsWith(u'\\')) path.chop(1);
    // An ERegistryException in a child is caught inside that child's call, so its siblings and
    // this key are still tried.
    for (const QString& name : names) DeleteRegistryKeyTree(root, path + u'\\' + name);
    registry.DeleteKey(key);
  } catch (const ERegistryException&) {
    // What was not deleted yet stays.
  }
}

bool RegisterRunOnce(const QString& name, const QString& commandLine, bool unique) {
  try {
    TRegistry registry(TRegRoot::LocalMachine);
    if (!registry.OpenKey(QString::fromLatin1(kRunOnceKey), true)) return false;
    QString valueName = name;
    // The number is put after the original name on each try: with "X" and "X1" taken the result is
    // "X2". Without unique the loop does not run, and the write below goes to the name as given.
    for (int n = 1; unique && registry.ValueExists(valueName); ++n) valueName = name + QString::number(n);
    // The store writes through at once: nothing is left to flush when the key closes.
    registry.WriteString(valueName, commandLine);
    registry.CloseKey();
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}
