#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

// What Tillsetup does with the install driver's switches (-b -f -d -e -r -s
// -c) and with --uninstall, headless:
//   -b                 builds the suite's distribution into the folder the
//                      first line of BUILD.INF names (BUILD.INF in the -s
//                      folder, else beside the program); a second line, when
//                      there, is the folder Tillward lies in
//   (no switch)        as "setup.exe" of a distribution: unpacks the
//                      installer into a temporary folder of its own and runs
//                      it there with -s, -e and -c
//   -s[-e][-c][-d]     installs the suite from the folder -s names (from the
//                      self-extracting program -e names there, else from its
//                      "files.1"); -c removes the loader's temporary folder
//                      at the end, unless -d
//   -r                 finishes an install that stopped part way: the
//                      record the run keeps of itself (InstallRegistration.h)
//                      must be there; the install runs again without asking,
//                      from the same source. A run registers "-r" to run at
//                      the next login, and removes that at its good end.
//   --uninstall FILE   removes what the uninstall record FILE names
// Messages go to Err; the answer is the program's exit code.
class TInstall;

namespace SetupRun {

struct TOptions {
  // Passed on by the loader to the installer it starts as "--headless".
  bool headless = true;
  // Shows the wizard before the files are copied; false when the user cancelled.
  std::function<bool(TInstall& install)> choose;
  // Runs Copy (the install of the files) where the user sees it; false when
  // the install did not end well (the user has been told).
  std::function<bool(TInstall& install, const std::function<void()>& copy)> copy;
};

int Run(const QStringList& arguments, const QString& programFile, QTextStream& out, QTextStream& err,
        const TOptions& options = {});
int Uninstall(const QString& manifestFile, QTextStream& out, QTextStream& err);

}  // namespace SetupRun
