#pragma once

#include <QStringList>
#include <QTextStream>
#include <vector>

class TClass;

// pollrun, the headless driver of one exchange with a register: it stores a
// machine, or runs one report read, program receive or program send of a
// stored machine through the same queue, session and link code as the
// Communicate menu, with no window. Every prompt is answered with no or
// cancel, so the session offers nothing further.
//
//   pollrun --root DIR machine add ID --model MODEL [--rom ROM]
//           (--port DEVICE | --modem NAME --dial NUMBER) [--baud N] [--store N] [--number N]
//   pollrun --root DIR poll ID REPORT [--mode x|z] [--area daily|periodic]
//           [--termmask N] [--option N=V]... [--select FROM[-TO]] [--range FROM-TO] [--auto-report]
//           [--auto-export FILE]
//   pollrun --root DIR receive ID PROGRAM
//   pollrun --root DIR send ID PROGRAM
//   pollrun --root DIR replay ID FILE [--report REPORT]
//   pollrun --root DIR print POLLID [--zero-skip on|off]
//           (--pdf FILE | --text FILE | --html FILE | --xlsx FILE)
//   pollrun --root DIR export POLLID [--type N] --file FILE
//
// --select asks for one code (a clerk, a cashier) or a range of codes (PLUs);
// --range FROM-TO asks a report that selects PLUs for those from FROM to TO.
// A model with ROM versions (the SL9000: 1.0, 2.3, 2.8) is stored as the
// ROM --rom names.
// A machine added with --modem is dialled through that modem of the modem
// list ("modems.ini" beside the settings).
//   pollrun --root DIR script add NAME --machine ID
//           (--poll REPORT [--mode x|z] | --send PROGRAM | --receive PROGRAM)...
//   pollrun --root DIR script run NAME ID
//   pollrun --root DIR schedule add NAME --event HH:MM,MACHINE,SCRIPT...
//           [--auto-export FILE --append 0|1|2] [--auto-report]
//   pollrun --root DIR schedule run NAME [--mode 0|1|2|3] [--offset HH:MM]
//
// The script and schedule commands are told in PollRunSched.h.
//   pollrun --root DIR polls
//   pollrun --root DIR consolidate POLLID --from YYYY-MM-DD --to YYYY-MM-DD
//           [--stores A-B] [--machines A-B] [--type ALL|X|Z]
//           [--area ALL|"AREA n"] (--pdf FILE | --text FILE)
//           [--export FILE [--type N]]
//   pollrun --root DIR delete POLLID
//
// polls, consolidate and delete run the polled-data browser's code (see
// PollRunPolls.h).
//
// poll --auto-report prints the poll just read as an automatic print does,
// at once with no dialog (pollrun has no printer: that print fails, the
// poll is kept).
// poll --auto-export FILE exports it after the read as the automatic export
// of a schedule does, in the layout of the settings; an export that fails
// leaves the read good and is told in the event's notes.
//
// export appends the lines of a stored poll to the file as the polled-data
// browser's Export does (see PollRunExport.h).
//
// print prints a stored poll through its report's own printout into the
// file, as the polled-data browser's Print does; Zero Skip is the settings'
// ("Reports", "Zero Skip") unless given. It prints "status: Printed" and the
// pages and answers 0, or "status: " with what the report said ("No Data
// Available", "ReportFormClass is NIL.") and answers 1.
//
// replay stores a kept answer of a read and reset whose save failed (the
// file the link kept beside the work files) as one poll of the machine's
// report, once; REPORT names the report of a file without a note.
//
// Before a poll, receive or send it does the program's start-up steps: the
// answers of reads and resets an ended run acknowledged but did not store
// are stored (a line each is printed), and what an ended run left pending is
// failed; then it runs its own event only.
//
// It prints "status: " and the history status text, "reason: " and why
// when the event did not succeed and the history says why, for a poll also
// "poll id: " and the poll's "Poll Id"; it answers 0 when the event ended
// Successful or Success With Retry, 1 otherwise, 2 on a usage error. An
// event whose end could not be stored (its record still says it runs) is
// told as Failed, and why.
//
// Whatever the command, an answer of a read and reset kept unstored (the
// register has reset, and the answer could not be stored: this run's, or an
// earlier run's that its start could not store) is named on the error output
// and in a line "kept: FILE" each, and pollrun answers 3. Told that the
// program must end (a database that cannot be opened), it cancels its
// sessions as their windows' Cancel does and answers 1.
//
// Models are the model classes a machine may be given (found by ModelName);
// Args are the arguments after the program's name.
int RunPollRun(const QStringList& args, const std::vector<const TClass*>& models, QTextStream& out,
               QTextStream& err);

// Waits until every session is over; once the run was told to end, it
// cancels them first.
void WaitForPollRunSessions();

// The usage of every command, as --help prints it and a wrong command line
// is answered with.
QString PollRunUsage();

// Releases what a run opened (the session manager with its sessions, the
// queue, the machine file, the databases and the table-definition library),
// as every run does at its end.
void ReleasePollRunUnits();

// The model classes of this build's TEC brand that are registered.
std::vector<const TClass*> RegisteredTecModels();

// Registers every class a stored machine, script or history event may name,
// as the program registers them at start (its windows apart): the machine
// and action units, the TEC program tables and reports and the register
// models of the 1450/1650 family, the Fs2600, the 1350 and the SL9000.
void RegisterPollRunClasses();
