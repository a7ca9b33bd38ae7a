#pragma once

#include <QString>
#include <QStringList>

// The data divide's folder listings: the entries of one folder in the order
// of the file system, subfolders not entered. "." and ".." are passed over
// by name; a file system need not list them first, or at all.
namespace DataDivide {

// Listing without "." and "..", in the order given.
QStringList WithoutDotEntries(const QStringList& listing);
// The names in Folder, in the file system's order, without "." and "..".
QStringList ListFolder(const QString& folder);

}  // namespace DataDivide
