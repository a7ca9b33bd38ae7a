#pragma once

#include <QString>
#include <QStringList>

#include "installer/SettingsMigration.h"

// What the suite's install does once its files are in place: it points the
// two aliases of the script at the data folders where the data now lies
// (earlier editions kept it elsewhere), moves the readme files after them,
// removes the empty folders of earlier layouts and migrates the settings of
// earlier editions (SettingsMigration). The engine needs no options set: one
// database file per folder is shared by every program through its write-ahead
// log, and has no table levels or block sizes.
//
// A folder that an alias names is never removed, even when it is empty: the
// program takes a data folder that is gone for data lost.
namespace QSevenInstall {

struct TPlaces {
  // The engine's alias file.
  QString aliasFile;
  // The suite's folder ("C:\Program Files\KORVANE SYSTEMS"), where the default
  // data folders "Q7_QB_DATA" and "Q7_TEC_DATA" lie.
  QString mainFolder;
  // The export folder of earlier editions ("C:\Korvane Exports").
  QString exportFolder;
  // Where the migrated settings go; its alias folders are read from the alias file when not given.
  SettingsMigration::TTarget settings;
};

// The after-install handler, in the order of its steps; each failing step is
// shown and the next one runs.
void ChangeBDE(const TPlaces& places, const QString& supportAddress);
// Removes the empty folders of earlier layouts below the suite's folder and
// below Old, the old alias's folder, but none that an alias names.
void DeleteIcon(const TPlaces& places, const QString& old);

}  // namespace QSevenInstall
