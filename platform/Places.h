#pragma once

#include <QString>

#include "platform/Exception.h"

// Raised when a folder of the suite cannot be created.
TW_EXCEPTION_CLASS(EPlaceError, Exception)

// The one table of where the suite's Windows places live here. Every file and
// folder the suite writes is under one root folder: the environment variable
// TILLWARD_ROOT when it is set (tests, several installs side by side), else
// "Tillward" in the user's data folder (~/.local/share/Tillward). The variable
// is read at every call.
//
//   Windows place                                    here
//   the program file's folder, and the install
//   folder "C:\Program Files\KORVANE SYSTEMS"        <root>/Program
//   "C:\Program Files\Borland\Common Files\BDE"      <root>/BDE
//   "C:\CommError.txt"                               <root>/CommError.txt
//   "C:\Program Files\KORVANE SYSTEMS\Barcoding.exe" the Barcoding program (BarcodingPath())
//   the current folder of work files                 <root>/Work
//   any other "X:\path"                              <root>/X/path
//
// Beside them, of this system's own: <root>/Run, the query service's folder
// when no runtime folder of the user's alone can be had.
//
// The getters below create their folder on first use, except EngineFolder()
// and RunFolder();
// LocalPath() creates nothing, so a caller can still ask whether a Windows
// folder exists.
namespace Places {

inline constexpr char kRootVariable[] = "TILLWARD_ROOT";

QString Root();
// Files the suite keeps beside its programs: the settings file when the
// engine's folder is missing, the barcode list and label files, the data
// folders of the default install.
QString ProgramFolder();
// The program file as a settings file name is derived from it: the running
// program's file name in ProgramFolder().
QString ProgramFile();
// The database engine's folder, where the brand settings files, the COM port
// settings and the registry store live. Whether it exists chooses the brand
// settings file, so it is never created as a side effect: only the first run
// makes it (MakeEngineFolder), and the path is given whether or not it exists.
QString EngineFolder();
QString MakeEngineFolder();
// The text log of the last communication session.
QString CommErrorFile();
// Where work files, traces and port logs are written.
QString WorkFolder();
// The query service's folder when the runtime folder will not do; its maker
// makes it private to the user, so the path is given whether or not it exists.
QString RunFolder();
// The Barcoding program: beside the running program when it is there, else in
// the build tree's apps/Barcoding; it is started, never written to.
QString BarcodingPath();
// The barcode list Tillward hands the Barcoding program named by `program`
// (a Windows or a local path): for the suite's own program "Barcoding.txt" in
// ProgramFolder(), for any other its own name with ".txt" beside it. Both
// programs find the list through here.
QString BarcodeListFile(const QString& program);

// Maps a path as the suite's Windows-era code and files spell it to the path
// here. A known place at its start is replaced by its folder (matched without
// regard to case); any other "X:\..." goes under <root>/X; "\\server\share\..."
// under <root>/UNC. Backslashes become '/', "." and ".." are resolved as on
// Windows but never climb above the drive, and each further step of the path
// is matched against what exists on disk without regard to case, as Windows
// does. A path that already begins with '/' is left as it is; a relative one
// only has its backslashes turned.
QString LocalPath(const QString& windowsPath);

}  // namespace Places
