#pragma once

#include <QString>
#include <functional>

// The settings that earlier editions kept in the key store, below
// "SOFTWARE\KORVANE SYSTEMS" (per brand alias, or once for all brands),
// copied into the brand settings files that Tillward reads: the file of the
// engine's folder when it exists, else the one beside the installed program.
// The key store keeps its keys: an older edition still installed reads them,
// and a second run finds them again. A value the settings file already holds
// is not overwritten, so a second run undoes nothing the user set since.
namespace SettingsMigration {

struct TTarget {
  bool engineFolderExists = false;
  QString engineFolder;
  // The installed Tillward: the settings beside it when there is no engine folder.
  QString programFile;
  // The data folder of an alias ("History.txt" lies there); empty when none.
  std::function<QString(const QString& alias)> aliasFolder;
};

// Migrates every brand; false when the key store holds nothing to migrate.
bool MoveInfo(const TTarget& target);

}  // namespace SettingsMigration
