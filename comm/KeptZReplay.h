#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "framework/EcrFnct.h"

class tEcrRpt;
class TMessages;

// A replay of a report answer that stored no poll: its header block, which
// adds the poll, was skipped.
TW_EXCEPTION_CLASS(EEcrNoPollStored, Exception)

// The answer of a read and reset that the register gave (so it reset its
// totals) but that could not be stored is kept by the link in a file of its
// own beside the work files, named after the work file with "-Z-" and the
// time, with a note of the machine, the report and its options (the same
// name with ".ini" added). Replaying the kept file stores it as one poll of
// that machine's report, once: the file's fingerprint goes into the table
// "KeptZReplays" in the same write as the poll, so a file replayed (or a
// copy of it) is refused ever after.

// What the note of a kept answer says.
struct TKeptZNote {
  QString MachineId;
  QString ReportName;
  QString ReportClass;
  std::array<int32_t, tEcrFnct::kOptionCount> IntOpts{};
  std::array<int64_t, tEcrFnct::kOptionCount> Int64Opts{};
};

// The note's file of a kept answer.
QString KeptZNotePath(const QString& keptPath);
// Writes the note of the answer kept in KeptPath: the machine and Rpt, as it
// was read.
void WriteKeptZNote(const QString& keptPath, const tEcrRpt& rpt, const QString& machineId);
// The note of a kept answer; false when it has none (kept by an older build).
bool ReadKeptZNote(const QString& keptPath, TKeptZNote* note);

// The kept answers in the folder of work files not yet replayed, oldest
// first; those of MachineId only unless it is empty (answers without a note
// belong to any machine).
QStringList KeptZFiles(const QString& machineId = {});

struct TKeptZReplay {
  bool Stored = false;
  int32_t PollId = 0;  // the poll it became, or that it became earlier
  QString Message;     // what to tell the user
};

// Stores the answer kept in File as one poll of the report of the machine
// MachineId: the report the note names, or ReportName when given (needed
// for a file without a note). Refused, with the poll it became, when the
// file was replayed before. Opens the machine file when it is not open.
TKeptZReplay ReplayKeptZ(const QString& machineId, const QString& file, const QString& reportName = {});

// The Data menu's "Replay Kept Report...": asks which kept answer (and,
// for one without a note, which machine and report) through Messages,
// replays it and says how it went.
void ReplayKeptZPrompted(TMessages& messages);
