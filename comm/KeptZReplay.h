#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "framework/EcrFnct.h"

class tEcrRpt;
class TDatabase;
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
  // The pending id of the event it was read for (none in older notes).
  QString EventId;
  // The automatic export the read asked for: 1 to ExportFile, 0 none, -1
  // not known (an older note). Exported: that export was done.
  int AutoExport = -1;
  QString ExportFile;
  bool Exported = false;
  std::array<int32_t, tEcrFnct::kOptionCount> IntOpts{};
  std::array<int64_t, tEcrFnct::kOptionCount> Int64Opts{};
  // What is wrong with the note (an option that is no whole number), or
  // empty: a replay is refused rather than run with an option made up.
  QString Damage;
};

// A free name for the kept answer of the work file WorkPath, beside it: its
// name with "-Z-" and the time.
QString KeptZName(const QString& workPath);
// The note's file of a kept answer.
QString KeptZNotePath(const QString& keptPath);
// Writes the note of the answer kept in KeptPath: the machine and Rpt, as it
// was read (its automatic export too), the event it was read for, and
// whether that export is done. The note is written whole, in one safe save
// (a crash leaves it whole or missing).
void WriteKeptZNote(const QString& keptPath, const tEcrRpt& rpt, const QString& machineId, const QString& eventId = {},
                    bool exported = false);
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
// ResetUnconfirmed stores the poll marked as a read whose reset the register
// did not confirm (the answer of a run that ended before it heard the EOT).
TKeptZReplay ReplayKeptZ(const QString& machineId, const QString& file, const QString& reportName = {},
                         bool resetUnconfirmed = false);

// The fingerprint of an answer's file: the same bytes, the same answer.
QString KeptZFingerprint(const QString& file);
// Inside the write that stores Poll: notes that the answer of that
// fingerprint is stored as that poll (a repeat of the same bytes, which
// takes an unconfirmed poll's place, points at the later poll).
void RecordKeptZStore(TDatabase& db, const QString& fingerprint, const QString& fileName, int32_t pollId);
// The poll the answer of that fingerprint is stored as in Db, or 0.
int32_t KeptZStoredAs(TDatabase& db, const QString& fingerprint);

// The Data menu's "Replay Kept Report...": asks which kept answer (and,
// for one without a note, which machine and report) through Messages,
// replays it and says how it went.
void ReplayKeptZPrompted(TMessages& messages);
