#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The work files of the links are the program's own: every running program
// holds one instance number of the folder of work files (the lock
// "WORKFILE-<n>.lock" there, held for its run), and its work files carry that
// number, so no two programs on one places root ever write the same file.
// The system drops the lock of a program that dies, however it dies.
//
// A read and reset is acknowledged only once its whole answer is on disk in
// the work file and marked as not yet stored: the note of a kept answer
// beside it (KeptZNotePath). The mark goes once the poll is stored, and the
// poll's own write records the answer's fingerprint in "KeptZReplays", so an
// answer whose mark outlived its store is known as stored. At the next start
// every answer still marked by a program that has ended is stored as its
// poll once (RecoverUnstoredAnswers).

// This program's instance number in the folder of work files, taken on first
// need (the lowest one no running program holds) and held for the run.
int WorkFileInstance();
// The work file name of a session of this program.
QString InstanceWorkFileName(const QString& program, uint8_t sessionIndex);

struct TRecoveredAnswer {
  QString File;  // the work file that held it
  QString MachineId;
  QString ReportName;
  QString EventId;  // the pending id of the event it was read for
  int32_t PollId = 0;
  bool Stored = false;        // stored now
  bool StoredBefore = false;  // its poll was stored before the program ended
  QString KeptAs;             // where it stays kept when it could not be stored
  bool Exported = false;      // exported now, as the automatic export of its read asked
  QString Message;
};

// Stores every answer that a program no longer running left marked in the
// folder of work files (and those of this program's own instance: a start
// runs this before any session) as one poll of its machine's report, once,
// marked as a read whose reset the register did not confirm; one already
// stored only loses its mark. The automatic export its read asked for (the
// note says) is run for it, unless it was done before the program ended; a
// note that does not say is told as not exported. Each goes into the log, and into the notes of
// its event (which the start then fails as left pending); an answer that
// cannot be stored is kept under a name of its own for its replay, and all
// such are named in one warning. Then every answer kept for its replay by
// an earlier run (a Z whose save failed) whose note names its machine is
// stored the same way, once, and a note added to its event; what still
// cannot be stored (or names no machine) stays kept and is named in that
// warning too. Runs nothing of a running program's.
std::vector<TRecoveredAnswer> RecoverUnstoredAnswers();

// Named moments of a read and reset (and "ConsolidationShown", while a
// consolidation's temporary poll is stored) at which a test's child process
// may kill or stop itself; no hook is set in the program.
using TLinkMomentHook = void (*)(const char* moment);
void SetLinkMomentHook(TLinkMomentHook hook);
void LinkMoment(const char* moment);

// Whether the work file holds an answer marked as not yet stored.
bool AnswerMarked(const QString& workPath);
// Moves a marked answer out of the work file's way, under a kept answer's
// name with its note, so no later read writes over it: the kept file, or
// empty when it could not be moved.
QString KeepMarkedAnswer(const QString& workPath);

// Adds a line, with the time, to the text log ("C:\CommError.txt") at once;
// false when the disk would not take it.
bool AppendTextLogLine(const QString& text);

// An answer of a read and reset that this run keeps unstored: the register
// has reset, so these totals are nowhere else.
struct TKeptAnswer {
  QString File;
  QString MachineId;
  QString Text;  // what the user is told
  bool Told = false;  // told on the status line already
};
// Tells a kept answer where it cannot go unseen: a line of its own is added
// to the text log at once, before the history or anything else is written;
// the session's outcome on the status line names it (TakeUntoldKeptAnswers);
// and a run without a window names every one at its end
// (AnswersKeptThisRun). Never raises: a full disk may refuse the log line.
void TellKeptAnswer(const QString& file, const QString& machineId, const QString& text);
const std::vector<TKeptAnswer>& AnswersKeptThisRun();
// The texts of the machine's kept answers not yet on the status line, which
// count as told from now on.
QStringList TakeUntoldKeptAnswers(const QString& machineId);
// Starts the list afresh (a second run in one process).
void ForgetAnswersKept();

