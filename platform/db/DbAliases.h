#pragma once

#include <QString>
#include <QStringList>

// Database aliases: names that stand for data folders ("Q7_TEC_DATA"). They are kept in an alias
// file of our own, in the engine's settings folder, one "name=folder" line each under the section
// "[Aliases]"; names are matched without regard to case. What an installer gave an alias besides
// its folder (its driver, further parameters) stands in a section "[Alias <name>]" of the same
// file, one "NAME=value" line each; the engine opens a database by its folder alone. The file is
// rewritten whole through a safe save, so a crash leaves the old file or the new one.
class TDbAliases {
public:
  struct TAliasInfo {
    QString folder;
    QString driver;
    // "NAME:value" each, in the order they were given; the folder is not among them.
    QStringList parameters;
  };

  explicit TDbAliases(QString fileName);

  const QString& FileName() const { return m_fileName; }
  QStringList Names() const;
  bool Contains(const QString& alias) const;
  // The folder of an alias; empty when there is no such alias.
  QString Path(const QString& alias) const;
  // Adds or changes an alias; the file (and its folder) is written at once.
  // Keeps what the alias holds besides its folder.
  void SetPath(const QString& alias, const QString& folder);
  // The folder, driver and parameters of an alias; false when there is no such alias.
  bool Info(const QString& alias, TAliasInfo& info) const;
  // Adds or replaces an alias with its driver and parameters, in one write.
  void SetAlias(const QString& alias, const TAliasInfo& info);
  void Remove(const QString& alias);

private:
  struct Entry {
    QString name;
    QString folder;
    QString driver;
    QStringList parameters;
  };
  QList<Entry> Read() const;
  void Write(const QList<Entry>& entries) const;

  QString m_fileName;
};

// The alias file the engine reads for the whole program; set once at start (and by tests).
// Empty until set: then only folder paths name databases.
void SetAliasFileName(const QString& fileName);
QString AliasFileName();

// The folder of a database alias or database name: an alias of the alias file gives its folder;
// a name that is a folder path (it holds a "/" or is an existing folder) gives that folder,
// absolute. EDbAliasNotFound otherwise.
QString GetAliasPath(const QString& aliasName);
