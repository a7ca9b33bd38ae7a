#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "shell/AllPollsDmU.h"

class tEcrRpt;
class TDatabase;

// The ranges of one consolidation, as the "Consolidation Ranges" dialog
// gives them.
struct TConsolidateRanges {
  QDate startDate;
  QDate endDate;
  int firstStore = 0;
  int lastStore = 0;
  int firstMachine = 0;
  int lastMachine = 0;
  QString pollType = QStringLiteral("ALL");  // "ALL", "X" or "Z"
  QString area = QStringLiteral("ALL");      // "ALL", "AREA 1" to "AREA 5"
  bool exportToFile = false;
};

// Reads the four numbers of the dialog into Ranges; false ("Options Not OK")
// when one is missing or no whole number, a last number lies below its
// first, or the end date before the start date. Why, when given, gets one
// line for each range that is wrong, naming it.
bool ReadConsolidateRanges(const QString& firstStore, const QString& lastStore, const QString& firstMachine,
                           const QString& lastMachine, TConsolidateRanges& ranges, QStringList* why = nullptr);
inline constexpr char kOptionsNotOk[] = "Options Not OK";
// "Options Not OK" with the lines that say why.
QString OptionsNotOkText(const QStringList& why);
inline constexpr char kCannotConsolidate[] = "This report cannot be consolidated";
inline constexpr char kNoReportsInRanges[] = "No reports of selected type in these ranges.";
inline constexpr char kNoReportsSelected[] =
    "No Reports selected.\r\rYou must click on a report\rbefore consolidating.";

// Whether the poll's report can be consolidated at all.
bool CanConsolidate(const TPollHeader& poll);

// What a consolidation shows and does along the way; each may be left empty.
struct TConsolidateSteps {
  // The status window's line.
  std::function<void(const QString&)> status;
  // The progress bar is shown, then steps once per row written.
  std::function<void()> showProgress;
  std::function<void()> progressStep;
  // Shows the consolidated poll; by default its report previews it.
  std::function<void(tEcrRpt& rpt, int32_t pollId)> display;
  // The file the export writes (empty: the exporter asks), and its type
  // (-1: the settings').
  QString exportFileName;
  int exportType = -1;
};

struct TConsolidateOutcome {
  bool done = false;
  // Why not, when not done: kCannotConsolidate, kNoReportsInRanges, or
  // "Error writing to SQL table" with the table and the engine's reason.
  QString message;
  // The polls of the clicked poll's report in the date, store and machine
  // ranges that were not added up, each with why ("Poll 12 of machine T2 on
  // ...: ..."); shown before the consolidated poll.
  QStringList leftOut;
  // The temporary poll's "Poll Id" (removed again), 0 when none was made.
  int32_t pollId = 0;
  // Rows the temporary poll held.
  int rows = 0;
};

inline constexpr char kErrorWritingSqlTable[] = "Error writing to SQL table";

// Adds up the polls of the clicked poll's report over the ranges into one
// temporary poll ("Misc Info 3" -1), shows it, exports it when asked, and
// removes it again, also when something fails on the way (the failure then
// passes on). The temporary poll is written and removed each as one change;
// a write that fails leaves nothing of it and is told as "Error writing to
// SQL table" with the table's name. While the temporary poll exists its
// program holds a lock on "Consolidation-<Poll Id>.lock" in the data folder,
// so a poll left by a program that died is known (RemoveConsolidationLeftovers).
// The polls in the ranges that are left out are told, with why. The message
// of an outcome that is not done is shown through the messages.
// Report, when given, is the clicked poll's report object already found
// (FindPollReport), kept by the caller.
TConsolidateOutcome ConsolidatePoll(const TPollHeader& clicked, const TConsolidateRanges& ranges,
                                    const TConsolidateSteps& steps = {}, tEcrRpt* report = nullptr);

// The statements a consolidation of Rpt's table runs, for the tests and the
// benchmark: the qualifying polls' condition on AllPolls (parameters
// :StartDate, :DayAfterEnd, :FirstStore, :LastStore, :FirstMachine,
// :LastMachine, :EcrRptClass and, as the ranges ask, :EcrClass, :PollType,
// :Area), and the select over the report table with its group line.
QString QualifyingPollsSql(const TPollHeader& clicked, const TConsolidateRanges& ranges, const QString& pollsTable);

// Removes every temporary poll of a consolidation whose program has ended
// (its lock is free): its AllPolls row and its rows in every report table,
// in one change. The temporary polls of a consolidation still running stay.
// Answers how many were removed.
int RemoveConsolidationLeftovers(TDatabase& db);
