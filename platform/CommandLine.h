#pragma once

#include <QString>

// The command-line conventions every program of the suite keeps. "--help"
// (or "-h") prints the usage of every command and "--version" the program's
// name and version, each on standard output, and the program ends with 0
// before it makes its application object, so no window opens and nothing of
// the toolkit starts. A program ends with 0 on success, 1 on a failure it
// names on standard error, 2 on a command line it cannot run as typed.
namespace CommandLine {

inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

// The suite's version, as the project carries it.
QString Version();
// "<Program> <version>".
QString VersionText(const QString& program);

// When an argument after the program's name asks for the help or the
// version: prints Usage or the version text and answers kSuccess; else -1,
// and the program goes on.
int AnswerHelpOrVersion(int argc, char** argv, const QString& program, const QString& usage);

// Keeps the toolkit's notices about the desktop session out of the output
// (a shell without a login session names no runtime folder, which the
// toolkit says at every start, though the suite never uses that folder);
// every other message passes on as before. Called before the application
// object is made.
void QuietSessionNotices();

}  // namespace CommandLine
