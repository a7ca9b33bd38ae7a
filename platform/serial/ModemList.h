#pragma once

#include <QList>
#include <QString>

#include "platform/serial/ModemDevice.h"

// The Hayes modems the user keeps in place of telephony devices: the file
// "modems.ini" beside the settings (in <root>/BDE, else in <root>/Program),
// one section per modem, named by the
// modem's name, with its serial device, speed, initialisation string and dial
// prefix:
//
//     [Office Modem]
//     Device=/dev/ttyUSB1
//     Baud=9600
//     Init=ATE0V1X4&D2
//     Dial=ATDT
//
// The names are offered beside the "Direct to COM" ports wherever a machine's
// port is chosen; a machine whose port is such a name is dialled.
namespace ModemList {
inline constexpr char kFileName[] = "modems.ini";

QString SettingsFile();
// Every entry that passes Check, in file order; the file may be missing.
// An entry that does not pass is left out (ReadProblems names it).
QList<TModemSettings> Read(const QString& fileName = SettingsFile());
QStringList ReadProblems(const QString& fileName = SettingsFile());
// EModemError with the reason for an entry that could not be dialled: an
// empty or over-long name, one that looks like a serial port, brackets, no
// device, a command that is no AT command or holds a control character.
void Check(const TModemSettings& modem);
// Adds the entry or replaces the one of its name, after Check. Makes the
// file's folder when missing, never the engine folder.
void Write(const TModemSettings& modem, const QString& fileName = SettingsFile());
void Remove(const QString& name, const QString& fileName = SettingsFile());
}  // namespace ModemList
