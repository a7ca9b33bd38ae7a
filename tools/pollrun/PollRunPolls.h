#pragma once

#include <QString>
#include <QTextStream>

class TArgs;

// pollrun's commands on stored polls, the code of the polled-data browser:
//
//   pollrun --root DIR polls
//   pollrun --root DIR consolidate POLLID --from YYYY-MM-DD --to YYYY-MM-DD
//           [--stores A-B] [--machines A-B] [--type ALL|X|Z] [--area ALL|"AREA n"]
//           (--pdf FILE | --text FILE) [--export FILE [--type N]]
//   pollrun --root DIR delete POLLID
//
// polls lists every stored poll, a line each, its "Poll Id", "Machine Id",
// "Report Name", "Poll Type", "Polled Area", "Poll Date" and "Z Counter"
// separated by tabs.
//
// consolidate adds up the polls of the poll's report over the ranges as the
// browser's "&Consolidate" does (stores and machines default to all), prints
// the consolidated report into the file, exports it with --export (in the
// export type N, else the settings'), and removes the temporary poll: it
// prints "status: Consolidated" and answers 0, or "status: " with the
// message ("Options Not OK", "This report cannot be consolidated", "No
// reports of selected type in these ranges.") and answers 1.
//
// delete deletes the poll with its report rows: "status: Deleted" and 0, or
// "status: " with why it was kept and 1.

// The command First with its arguments; -1 when First is none of these.
int RunPollsCommand(const QString& first, TArgs& args, QTextStream& out);
