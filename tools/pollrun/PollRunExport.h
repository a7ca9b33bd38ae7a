#pragma once

#include <QTextStream>

class TArgs;

// pollrun export POLLID [--type N] --file FILE: appends the lines of a stored
// poll to FILE in export layout N (0 to 6; the settings' "ExportFormat" when
// not given), as the polled-data browser's Export does; a FILE without a
// folder lies in the program's folder. Prints "status: Exported" and the
// lines written and answers 0, or "status: " and why and answers 1.
int ExportPollCommand(TArgs& args, QTextStream& out);
