#pragma once

#include <QString>

// What the About box shows of the running program and the machine.
struct TAboutInfo {
  QString ProductName;
  QString FileVersion;
  QString OS;
  QString PhysMem;  // "16,314,880 KB"
  bool PreRelease = false;
};

// The session of the program file that carries the pre-release mark.
inline constexpr char kPreReleaseSession[] = "PreReleaseData";

// True when the file's session "PreReleaseData" holds a first item whose first
// line is exactly "PRERELEASE". A file without the session, or with a faulty
// one, carries no mark; nothing is reported. An empty name: the program's own file.
bool HasPreReleaseMark(const QString& programFile = QString());

// Kilobytes with thousands separators and " KB".
QString KilobytesText(unsigned long long kilobytes);

TAboutInfo ReadAboutInfo(const QString& programFile = QString());
