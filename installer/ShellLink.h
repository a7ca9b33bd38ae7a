#pragma once

#include <QByteArray>
#include <QStringList>
#include <QString>

#include "platform/Exception.h"

// Shortcuts as freedesktop entries: a program's shortcut is an "Application"
// entry, an internet shortcut a "Link" entry, a program group a menu of its
// own (a ".directory" entry and a merged menu file naming its entries).

TW_EXCEPTION_CLASS(IEShellLink, Exception)

struct TDesktopEntry {
  QString Name;
  QString Comment;
  // Application: the program and its arguments, each quoted as the entry's Exec wants.
  QString Program;
  QStringList Arguments;
  QString WorkingDirectory;
  // Link: where it leads.
  QString Url;

  QByteArray Text() const;
};

// A text that may stand in an Exec line as one argument.
QString QuotedExecArgument(const QString& argument);
// The text of a ".directory" entry that names a program group.
QByteArray DirectoryEntryText(const QString& name);
// The merged menu file that puts the group's entries (desktop file ids) into a submenu.
QByteArray MergedMenuText(const QString& groupName, const QString& directoryFile, const QStringList& entryIds);
