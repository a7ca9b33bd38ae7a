#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/PolledDataServices.h"
#include "platform/Exception.h"
#include "platform/db/DbHooks.h"

class TDatabase;
class TTable;
class tEcr;
class tEcrRpt;
class tMachine;

// A poll's report table could not be opened while the poll was to be
// deleted: the poll is kept whole, its rows and its AllPolls row.
TW_EXCEPTION_CLASS(EPollTableNotOpened, Exception)

// The shell's polled-data module: a row deleted through the shared AllPolls
// cursor takes its report rows with it. The caller holds the transaction that
// makes the two one change (DeletePolls does).
class TdmAllPollsShell : public TdmAllPolls {
protected:
  void TableSet(TTable& table) override;

private:
  void tblAllPollsBeforeDelete(TTable& table);
  THookConnection m_beforeDelete;
};

// Makes the shell's module the one OpenAllPolls makes (the program's start,
// pollrun, tests).
void InstallAllPollsModule();

// The shared AllPolls cursor (opened when needed) on the data alias.
TTable& SharedAllPolls();

// What a poll's AllPolls row says of it.
struct TPollHeader {
  int32_t pollId = 0;
  QString rptClass;
  QString reportName;
  QString ecrClass;
  QDateTime pollDate;
  QDateTime ecrDate;
  QString pollType;
  QString area;
  QString machineId;
  int storeNumber = 0;
  int machineNumber = 0;
  QVariant zCounter;
  int miscInfo3 = 0;
};
std::optional<TPollHeader> ReadPollHeader(TDatabase& db, int32_t pollId);
// The header of the row the cursor stands on.
TPollHeader PollHeaderOf(TTable& polls);

// The report object of a poll: the machine's own when the machine is still
// stored and its model has a report of the poll's class, else one made from
// the class names the row keeps (with a model of its own when the machine is
// gone). Unknown class names raise the class registry's error.
struct TPollReport {
  std::unique_ptr<tMachine> machine;
  std::unique_ptr<tEcr> model;
  // Made for the occasion; goes before the model that owns it.
  std::unique_ptr<tEcrRpt> created;
  tEcrRpt* rpt = nullptr;
  TPollReport();
  TPollReport(TPollReport&&) noexcept;
  TPollReport& operator=(TPollReport&&) noexcept;
  ~TPollReport();
  bool Created() const { return created != nullptr; }
};
TPollReport FindPollReport(const TPollHeader& poll);

// Prints (Print) or previews one poll with its report's printout, Zero Skip
// set as given, the shared cursor on the primary index meanwhile. A failure
// is shown, naming the poll; answers false then.
bool PresentPoll(int32_t pollId, bool print, bool zeroSkip);

// Parts of another brand's multi-part financial report, which go only with
// the financial report's own poll.
bool IsFinancialPart(const QString& rptClass);
bool IsMultiPartFinancial(const QString& rptClass);
inline constexpr char kPartDeleteText[] =
    "You can not delete the individual parts of the \r\nfinancial report separately.  If you wish to delete these "
    "\r\nrecords please delete the financial report record.";

struct TDeleteResult {
  std::vector<int32_t> deleted;
  // Polls whose report table could not be opened: kept whole, the user told.
  std::vector<int32_t> kept;
};
// Deletes each poll with its report rows, each as one change (a crash or a
// second program sees the poll whole or gone), through the shared cursor. A
// poll whose report table cannot be opened shows "Error. Table could not be
// opened." and is kept; its "Poll Id" is never handed out again either way.
// A financial report of another brand takes its part polls with it.
TDeleteResult DeletePolls(const std::vector<int32_t>& pollIds);

// The browser's columns, in order.
QStringList PollGridColumns();
