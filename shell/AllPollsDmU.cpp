/*
 * Finds, presents and deletes polls through one shared AllPolls cursor. Deleting a row through
 * that cursor runs a before-delete handler, which reads the row's header, finds the poll's report
 * object from it and removes the poll's rows from the table that object names. An error there
 * leaves through the delete, so the AllPolls row and its report rows stay or go together inside
 * the caller's transaction. Presenting and deleting both hold the cursor on its primary index
 * meanwhile. SharedAllPolls installs the module that carries the handler before it opens the
 * table.
 */
#include "shell/AllPollsDmU.h"

#include "framework/AllPolls.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/DbValue.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

const QString kPollId = QStringLiteral("Poll Id");

// The poll's report rows go; raises EPollTableNotOpened, deleting nothing,
// when the report table cannot be read.
void DeleteReportRows(TDatabase& db, const TPollHeader& poll) {
  // The report object is needed here for the name of its table alone; nothing is printed or
  // computed with it.
  TPollReport report = FindPollReport(poll);
  const QString stored = db.FindTable(report.rpt->TableName());
  try {
    if (stored.isEmpty()) throw EPollTableNotOpened(report.rpt->TableName());
    // The definition and a one-row read are tried before the DELETE, so that a table that cannot
    // be read raises while its rows are still untouched.
    db.TableDefinition(stored);
    db.ScalarValue(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(DbSql::Quote(stored)), {},
                   QStringLiteral("Reading table \"%1\"").arg(stored));
  } catch (const std::exception&) {
    throw EPollTableNotOpened(QStringLiteral("Error. Table could not be opened."));
  }
  // Names cannot be bound as parameters, so they go into the text quoted; the poll's number is
  // bound.
  TQuery rows(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :PollId").arg(DbSql::Quote(stored), DbSql::Quote(kPollId)));
  rows.BindValue(QStringLiteral("PollId"), poll.pollId);
  rows.ExecSql();
}

// The shared cursor on its primary index while a scope lives, its own index
// back after.
struct TPrimaryIndex {
  // An empty index name selects the primary order, which the FindKey calls by "Poll Id" depend on.
  // The old name is read before it is replaced because members are initialised ahead of the
  // constructor's body.
  explicit TPrimaryIndex(TTable& t) : table(t), saved(t.IndexName()) { table.SetIndexName(QString()); }
  // An exception leaving a destructor would end the program, so a failure to restore the index
  // stays here.
  ~TPrimaryIndex() {
    try {
      table.SetIndexName(saved);
    } catch (const std::exception&) {
      // The index went with a restructure; the primary order stays.
    }
  }
  TTable& table;
  QString saved;
};

// A row after a financial report counts as its part when its report name is in this list and its
// class passes IsFinancialPart. The list's size also limits the search to five rows.
const QStringList kFinancialPartNames = {"Sales", "Receipts", "Memo", "System Balancing", "Table Service"};

}  // namespace

void TdmAllPollsShell::TableSet(TTable& table) {
  m_beforeDelete = table.BeforeDelete.Connect([this](TTable& t) { tblAllPollsBeforeDelete(t); });
}

void TdmAllPollsShell::tblAllPollsBeforeDelete(TTable& table) {
  // The row still exists at this moment, so its header can be read from the cursor itself.
  DeleteReportRows(*table.Database(), PollHeaderOf(table));
}

void InstallAllPollsModule() {
  SetAllPollsModuleFactory([] { return std::make_unique<TdmAllPollsShell>(); });
}

TTable& SharedAllPolls() {
  // A module made before the shell's was installed would keep report rows of deleted polls.
  InstallAllPollsModule();
  // The factory works on modules made later, so one of another type is freed here and
  // OpenAllPollsTable makes its successor through the factory just set.
  if (dmAllPolls() && !dynamic_cast<TdmAllPollsShell*>(dmAllPolls())) FreeAllPollsModule();
  OpenAllPollsTable(GetAliasName());
  return *dmAllPolls()->tblAllPolls();
}

namespace {

// The header of the "AllPolls" row a cursor or a query stands on; Stamp reads
// a date column.
template <class TRow, class TStamp>
TPollHeader HeaderOfRow(TRow& row, TStamp stamp) {
  TPollHeader h;
  auto field = [&row](const char* name) -> const TField& { return row.FieldByName(QLatin1StringView(name)); };
  auto text = [&field](const char* name) { return field(name).AsString(); };
  auto number = [&field](const char* name) { return field(name).AsInteger(); };
  h.pollId = number("Poll Id");
  h.rptClass = text("EcrRptClass");
  h.reportName = text("Report Name");
  h.ecrClass = text("EcrClass");
  // The two callers read dates differently: the cursor gives a date-time, the plain query gives
  // text that must be parsed.
  h.pollDate = stamp(field("Poll Date"));
  h.ecrDate = stamp(field("Ecr Date"));
  h.pollType = text("Poll Type");
  h.area = text("Polled Area");
  h.machineId = text("Machine Id");
  h.storeNumber = number("Store Number");
  h.machineNumber = number("Machine Number");
  const TField& z = field("Z Counter");
  // A null counter leaves the variant invalid, so that "no Z counter" can be told from a counter
  // of 0.
  if (!z.IsNull()) h.zCounter = z.AsInteger();
  h.miscInfo3 = number("Misc Info 3");
  return h;
}

}  // namespace

TPollHeader PollHeaderOf(TTable& polls) {
  return HeaderOfRow(polls, [](const TField& f) { return f.AsDateTime(); });
}

// Reads through a query of its own, so the shared cursor keeps its place. Gives nothing both when
// the table is not found and when it has no such poll.
std::optional<TPollHeader> ReadPollHeader(TDatabase& db, int32_t pollId) {
  const QString stored = db.FindTable(QLatin1StringView(kAllPollsTable));
  if (stored.isEmpty()) return std::nullopt;
  TQuery query(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :PollId").arg(DbSql::Quote(stored), DbSql::Quote(kPollId)));
  query.BindValue(QStringLiteral("PollId"), pollId);
  query.Open();
  if (query.Eof()) return std::nullopt;
  return HeaderOfRow(query,
                     [](const TField& f) { return f.IsNull() ? QDateTime() : DbValue::ParseTimestamp(f.AsString()); });
}

// The special members are defined here rather than in the header because unique_ptr needs the
// complete classes to delete what it holds.
TPollReport::TPollReport() = default;
TPollReport::TPollReport(TPollReport&&) noexcept = default;
TPollReport& TPollReport::operator=(TPollReport&&) noexcept = default;
TPollReport::~TPollReport() {
  // What was made for the occasion goes before its owner.
  created.reset();
  model.reset();
  machine.reset();
}

TPollReport FindPollReport(const TPollHeader& poll) {
  TPollReport found;
  // Without a machine id or an object database the machine stays null, and the report is then made
  // from the class names in the row.
  if (!poll.machineId.isEmpty() && OpenObjectDatabase()) {
    OpenMachineFile();
    found.machine = GetMachine(poll.machineId);
  }
  tEcr* model = found.machine ? found.machine->GetEcr() : nullptr;
  // Reports are numbered from 1; the first whose class name equals the stored one exactly is
  // taken.
  for (int i = 1; model && i <= model->RptCount() && !found.rpt; ++i)
    if (model->Rpt(i)->ClassName() == poll.rptClass) found.rpt = model->Rpt(i);
  if (found.rpt) return found;
  const TClass* rptClass = FindStreamableClass(poll.rptClass);
  // A stored machine whose model lacks the report still lends its model as owner: found.model
  // stays null then, and found.created hangs on a model that found.machine keeps alive.
  if (!model) {
    found.model = NewComponentOf<tEcr>(FindStreamableClass(poll.ecrClass), nullptr);
    model = found.model.get();
  }
  found.created = NewComponentOf<tEcrRpt>(rptClass, model);
  found.rpt = found.created.get();
  return found;
}

bool PresentPoll(int32_t pollId, bool print, bool zeroSkip) {
  TTable& polls = SharedAllPolls();
  const std::optional<TPollHeader> poll = ReadPollHeader(*polls.Database(), pollId);
  if (!poll) {
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("There is no poll %1.").arg(pollId));
    return false;
  }
  // An unknown class name is the class registry's error, for the caller.
  TPollReport report = FindPollReport(*poll);
  // Set before Present runs; the value stays as given after the return.
  ZeroSkip = zeroSkip;
  TPrimaryIndex primary(polls);
  try {
    report.rpt->Present(print, pollId);
  } catch (const std::exception& e) {
    // The error's text goes in with the last arg call, so a percent sign and digit inside it are
    // not taken for a place marker.
    CurrentMessages().Show(TMsgKind::Error, QStringLiteral("The %1 poll %2 could not be %3:\n%4")
                                                .arg(poll->reportName)
                                                .arg(pollId)
                                                .arg(print ? QStringLiteral("printed") : QStringLiteral("previewed"),
                                                     QString::fromUtf8(e.what())));
    return false;
  }
  return true;
}

bool IsFinancialPart(const QString& rptClass) {
  for (const char* part : {"tEcrRptCrs3000Memo", "tEcrRptCrs3000Receipts", "tEcrRptCrs3000Rcpts",
                           "tEcrRptCrs3000SysBal", "tEcrRptCrs3000TblSrvc"})
    if (rptClass.contains(QLatin1StringView(part), Qt::CaseInsensitive)) return true;
  // "tEcrRptCrs3000SalesLabor" also contains "tEcrRptCrs3000Sales", so it would pass as a part
  // without the second test.
  return rptClass.contains(QLatin1StringView("tEcrRptCrs3000Sales"), Qt::CaseInsensitive) &&
         !rptClass.contains(QLatin1StringView("tEcrRptCrs3000SalesLabor"), Qt::CaseInsensitive);
}

bool IsMultiPartFinancial(const QString& rptClass) {
  return rptClass.contains(QLatin1StringView("tEcrRptCrs3000Financial"), Qt::CaseInsensitive) ||
         rptClass.contains(QLatin1StringView("tEcrRptCrs3000Fncl"), Qt::CaseInsensitive);
}

TDeleteResult DeletePolls(const std::vector<int32_t>& pollIds) {
  TDeleteResult result;
  // The machines are looked up while each delete holds its write: their file
  // is opened before.
  if (OpenObjectDatabase()) OpenMachineFile();
  TTable& polls = SharedAllPolls();
  TDatabase& db = *polls.Database();
  TPrimaryIndex primary(polls);
  for (const int32_t pollId : pollIds) {
    // A number without a row is passed over and appears in neither list. This happens in normal
    // use: with 20 and 21 selected and 21 a part of 20, poll 21 has gone with 20 when its turn
    // comes.
    if (!polls.FindKey({pollId})) continue;
    std::vector<int32_t> group{pollId};
    if (IsMultiPartFinancial(PollHeaderOf(polls).rptClass)) {
      // The parts follow their financial row.
      const TBookmark financial = polls.GetBookmark();
      // Walks on from the financial row until the first row that is no part, the end of the table
      // or five rows. With 20 financial, 21 and 22 its parts and 23 another report, the group is
      // 20, 21, 22.
      for (int i = 0; i < kFinancialPartNames.size() && polls.Next(); ++i) {
        const TPollHeader part = PollHeaderOf(polls);
        if (!IsFinancialPart(part.rptClass) || !kFinancialPartNames.contains(part.reportName)) break;
        group.push_back(part.pollId);
      }
      polls.GotoBookmark(financial);
    }
    try {
      // Leaving the block by an exception skips Commit and so undoes what the group's deletes did
      // so far. One unreadable report table therefore keeps the financial report and all its
      // parts.
      TTransaction transaction(db);
      for (const int32_t id : group)
        if (polls.FindKey({id})) polls.Delete();
      transaction.Commit();
    } catch (const EPollTableNotOpened& e) {
      CurrentMessages().Show(TMsgKind::Error, e.Message() + QStringLiteral("\nPoll %1 was not deleted.").arg(pollId));
      result.kept.push_back(pollId);
      // The rolled-back delete leaves the cursor's rows as they were read.
      polls.Refresh();
      continue;
    }
    // Reached after the commit alone; the parts are listed as deleted beside the poll that was
    // asked for.
    result.deleted.insert(result.deleted.end(), group.begin(), group.end());
  }
  return result;
}

// "Poll Id" must stay first: the grid model takes a row's poll number from column 0. The names are
// the table's own field names and go into its SELECT.
QStringList PollGridColumns() {
  return {"Poll Id",   "Machine Id", "Report Name", "Poll Date",    "Ecr Date",       "Poll Type", "Polled Area",
          "Z Counter", "Data Type",  "From Date",   "To Date",      "Store Number",   "Machine Number", "ROM"};
}
