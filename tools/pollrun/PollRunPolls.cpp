#include "tools/pollrun/PollRunPolls.h"

#include <QFileInfo>
#include <climits>

#include "framework/AllPolls.h"
#include "framework/EcrRpt.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/PolledDataServices.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/ReportFilePresenter.h"
#include "shell/AllPollsDmU.h"
#include "shell/ConsolidatePolls.h"
#include "shell/InvtUpdate.h"
#include "shell/PollExport.h"
#include "tools/pollrun/PollRunArgs.h"

namespace {

TDatabase& PollsDatabase() {
  return EcrDatabase(GetAliasName());
}

// Prints no heading and no status: the output is the rows alone, so an empty list is empty output
// with the answer 0.
int ListPolls(TArgs& args, QTextStream& out) {
  if (!args.AtEnd()) throw TUsage{QStringLiteral("unknown option ") + args.Next("option")};
  TDatabase& db = PollsDatabase();
  const QString stored = db.FindTable(QLatin1StringView(kAllPollsTable));
  // Without the table there are no polls to list, which is an empty list and not a failure.
  if (stored.isEmpty()) return 0;
  // As the browser opens: what a killed consolidation left is no poll.
  RemoveConsolidationLeftovers(db);
  const QStringList columns = {"Poll Id", "Machine Id", "Report Name", "Poll Type", "Polled Area", "Poll Date",
                               "Z Counter"};
  TQuery query(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                       .arg(DbSql::QuoteList(columns), DbSql::Quote(stored), DbSql::Quote(QStringLiteral("Poll Id"))));
  query.Open();
  for (query.First(); !query.Eof(); query.Next()) {
    QStringList line;
    for (int i = 0; i < columns.size(); ++i) {
      QString text = query.Fields(i).AsString();
      // Column 5 is "Poll Date" in the list above; 19 characters keep a date and time to the
      // second, so 2024-03-05 14:07:09.123 becomes 2024-03-05 14:07:09. A change in the order of
      // the columns must change this index too.
      if (i == 5) text = text.left(19);
      line << text;
    }
    out << line.join(u'\t') << '\n';
  }
  return 0;
}

// "A-B" into two whole numbers.
void ReadRange(TArgs& args, const char* what, int& first, int& last) {
  // "3-7" gives 3 and 7. "5", "3-" and "-3-7" are refused, the last because it splits into three
  // parts, so a negative bound cannot be given. The order of the two is not checked here: "7-3"
  // passes.
  const QString text = args.Next(what);
  const QStringList parts = text.split(u'-');
  bool ok1 = false, ok2 = false;
  if (parts.size() == 2) {
    first = parts[0].toInt(&ok1);
    last = parts[1].toInt(&ok2);
  }
  if (!ok1 || !ok2) throw TUsage{QLatin1StringView(what) + QStringLiteral(" is A-B: ") + text};
}

// Reads all options and checks them together before any poll is looked up, so the options may come
// in any order. The answers then go from the cheapest refusal to the dearest: the ranges, the
// poll, the consolidation.
int Consolidate(TArgs& args, QTextStream& out) {
  const int pollId = args.NextInt("poll id");
  TConsolidateRanges ranges;
  // As the dialog starts: the reset reads.
  ranges.pollType = QStringLiteral("Z");
  // Without --stores or --machines the range runs from 0 to the largest int, which leaves out no
  // number from 0 up.
  int stores[2] = {0, INT_MAX}, machines[2] = {0, INT_MAX};
  QString path, format, exportFile;
  int exportType = -1;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    if (option == QLatin1StringView("--export")) {
      exportFile = args.Next("export file");
    } else if (option == QLatin1StringView("--from") || option == QLatin1StringView("--to")) {
      const QString text = args.Next("date");
      const QDate date = QDate::fromString(text, Qt::ISODate);
      if (!date.isValid()) throw TUsage{option + QStringLiteral(" is YYYY-MM-DD: ") + text};
      (option == QLatin1StringView("--from") ? ranges.startDate : ranges.endDate) = date;
    } else if (option == QLatin1StringView("--stores")) {
      ReadRange(args, "--stores", stores[0], stores[1]);
    } else if (option == QLatin1StringView("--machines")) {
      ReadRange(args, "--machines", machines[0], machines[1]);
    } else if (option == QLatin1StringView("--type")) {
      // A number is the export's type, ALL, X or Z the polls'.
      const QString type = args.Next("type");
      bool number = false;
      // One option serves two settings, told apart by whether the value is a number: "--type 4"
      // sets the export's layout, "--type z" the kind of polls. Both may stand in one command. The
      // continue below keeps a number from reaching the check for ALL, X or Z.
      const int n = type.toInt(&number);
      if (number) {
        if (n < 0 || n > PollExport::kLastExportType) throw TUsage{"the export --type is 0 to 6"};
        exportType = n;
        continue;
      }
      ranges.pollType = type.toUpper();
      if (ranges.pollType != QLatin1StringView("ALL") && ranges.pollType != QLatin1StringView("X") &&
          ranges.pollType != QLatin1StringView("Z"))
        throw TUsage{"--type is ALL, X or Z"};
    } else if (option == QLatin1StringView("--area")) {
      ranges.area = args.Next("area").toUpper();
      static const QStringList areas = {"ALL", "AREA 1", "AREA 2", "AREA 3", "AREA 4", "AREA 5"};
      if (!areas.contains(ranges.area)) throw TUsage{"--area is ALL or \"AREA 1\" to \"AREA 5\""};
    } else if (option == QLatin1StringView("--pdf") || option == QLatin1StringView("--text")) {
      // Refuses a second output of either kind, so --pdf with --text is an error and not a silent
      // choice of the last one.
      if (!path.isEmpty()) throw TUsage{"one output file only"};
      path = args.Next("output file");
      // The format is the option's, whatever the file is called.
      format = option == QLatin1StringView("--text") ? QStringLiteral("txt") : QStringLiteral("pdf");
    } else {
      throw TUsage{QStringLiteral("unknown option ") + option};
    }
  }
  if (!ranges.startDate.isValid() || !ranges.endDate.isValid()) throw TUsage{"--from and --to are needed"};
  if (path.isEmpty()) throw TUsage{"--pdf or --text FILE is needed"};
  // The layout alone would have no effect without a file to export to, so it is refused here;
  // --export without a layout is allowed and leaves exportType at -1.
  if (exportType >= 0 && exportFile.isEmpty()) throw TUsage{"an export --type needs --export FILE"};
  ranges.exportToFile = !exportFile.isEmpty();
  QStringList why;
  // The bounds go in as text, the form this check takes them in. When it refuses them, the reasons
  // it put into why are printed a line each below the status.
  if (!ReadConsolidateRanges(QString::number(stores[0]), QString::number(stores[1]), QString::number(machines[0]),
                             QString::number(machines[1]), ranges, &why)) {
    out << "status: " << kOptionsNotOk << '\n';
    for (const QString& line : why) out << "why: " << line << '\n';
    return 1;
  }
  const std::optional<TPollHeader> poll = ReadPollHeader(*SharedAllPolls().Database(), pollId);
  if (!poll) {
    out << "status: There is no poll " << pollId << '\n';
    return 1;
  }
  // Must be set before ConsolidatePoll, because the report is printed through the display step
  // below. A settings file without the entry counts as on.
  ZeroSkip = OpenSettingsSection(QStringLiteral("Reports"))->ReadBool(QStringLiteral("Zero Skip"), true);
  TFileReportPresenter file(path, format);
  TConsolidateSteps steps;
  steps.exportFileName = exportFile;
  steps.exportType = exportType;
  // The redirection to the file lasts for this one call, as toFile ends with the lambda. The
  // presenter is captured by reference, so it must outlive steps; it is also asked for its page
  // count at the end.
  steps.display = [&file](tEcrRpt& rpt, int32_t id) {
    TScopedReportPresenter toFile(file);
    rpt.Present(true, id);
  };
  const TConsolidateOutcome outcome = ConsolidatePoll(*poll, ranges, steps);
  // Printed before the outcome is looked at, so what was left out is told for a failed
  // consolidation as well.
  for (const QString& line : outcome.leftOut) out << "left out: " << line << '\n';
  if (!outcome.done) {
    out << "status: " << (outcome.message.isEmpty() ? QStringLiteral("Not consolidated") : outcome.message) << '\n';
    return 1;
  }
  out << "status: Consolidated\n" << "rows: " << outcome.rows << '\n' << "pages: " << file.Pages() << '\n';
  return 0;
}

int Delete(TArgs& args, QTextStream& out) {
  const int pollId = args.NextInt("poll id");
  if (!args.AtEnd()) throw TUsage{QStringLiteral("unknown option ") + args.Next("option")};
  // Looked up first so that an unknown id gets its own message; an empty result from DeletePolls
  // then means that an existing poll was kept.
  if (!ReadPollHeader(*SharedAllPolls().Database(), pollId)) {
    out << "status: There is no poll " << pollId << '\n';
    return 1;
  }
  const TDeleteResult result = DeletePolls({pollId});
  if (result.deleted.empty()) {
    out << "status: Error. Table could not be opened.\n";
    return 1;
  }
  out << "status: Deleted\n";
  return 0;
}

// What the inventory update shows: the last message is its status.
class TNotedMessages : public TMessages {
public:
  void Show(TMsgKind, const QString& text, const QString&) override { m_last = text; }
  // A question is noted like a message and declined at once, since nobody is there to answer. Its
  // text can therefore become the status of the command.
  TMsgButton Ask(TMsgKind, const QString& text, TMsgButtons buttons, const QString&) override {
    m_last = text;
    return CancelAnswer(buttons);
  }
  int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
  bool AskText(const QString&, const QString&, QString&) override { return false; }
  const QString& Last() const { return m_last; }

private:
  QString m_last;
};

// The inventory update of Setup > Exports: the polls not yet handed over
// (list), one handed over (POLLID), all of them (all), the file (file).
int Inventory(TArgs& args, QTextStream& out) {
  const QString what = args.Next("poll id, all, list or file");
  // Setting the file name is finished here, before the inventory tables are opened, and it needs
  // no poll.
  if (what == QLatin1StringView("file")) {
    const QString name = args.Next("inventory file");
    if (name.trimmed().isEmpty()) {
      out << "status: Please enter a File Name\n";
      return 1;
    }
    if (!args.AtEnd()) throw TUsage{QStringLiteral("unknown option ") + args.Next("option")};
    SetInventoryFileName(name);
    out << "file: " << name << '\n';
    return 0;
  }
  const bool list = what == QLatin1StringView("list");
  const bool all = what == QLatin1StringView("all");
  bool number = false;
  const int pollId = what.toInt(&number);
  if (!list && !all && !number) throw TUsage{QStringLiteral("inventory takes a poll id, all, list or file: ") + what};
  QString fileName;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    // A list writes no file, so --file after it is refused as unknown.
    if (option != QLatin1StringView("--file") || list) throw TUsage{QStringLiteral("unknown option ") + option};
    fileName = args.Next("inventory file");
  }
  TNotedMessages messages;
  // Installed before the module is made, so that messages shown while the tables open are noted
  // too.
  TScopedMessages scope(messages);
  TdmInvtUpdate module(PollsDatabase());
  module.OpenInventoryTables();
  // Closes the tables on each way out below, also when an update throws. Being declared after the
  // module, it is destroyed before it.
  struct TClose {
    TdmInvtUpdate& module;
    ~TClose() { module.CloseInventoryTables(); }
  } close{module};
  if (list) {
    for (const TdmInvtUpdate::TUpdatable& poll : module.Updatable())
      out << poll.pollId << '\t' << poll.machineId << '\t'
          << poll.pollDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << '\t' << poll.storeNumber << '\t'
          << poll.machineNumber << '\n';
    return 0;
  }
  // A name given with --file wins for this run and is not stored; the stored name is asked for
  // only without one.
  if (fileName.isEmpty()) fileName = GetInventoryFileName();
  if (fileName.trimmed().isEmpty() || fileName == QLatin1StringView(kNoFileOnRecord)) {
    out << "status: Specify a file to write to.\n";
    return 1;
  }
  const QString path = InventoryFilePath(fileName);
  if (all) {
    // With nothing to hand over, poll 0 is tried just for the message it leaves, and its answer is
    // dropped. Otherwise a poll still listed after UpdateAll shows that the update stopped early:
    // with three polls waiting and two written, this prints "written: 2" and the last message and
    // answers 1.
    const bool none = module.Updatable().isEmpty();
    const int written = none ? 0 : module.UpdateAll(path);
    if (none) module.UpdateInventoryPoll(0, path);
    const bool stopped = !module.Updatable().isEmpty() || none;
    out << "written: " << written << '\n' << "file: " << path << '\n';
    if (stopped) out << "status: " << messages.Last() << '\n';
    return stopped ? 1 : 0;
  }
  if (!module.UpdateInventoryPoll(pollId, path)) {
    out << "status: " << messages.Last() << '\n';
    return 1;
  }
  out << "status: Written\n" << "file: " << path << '\n';
  return 0;
}

}  // namespace

// Nothing is taken from args until a command matches, so after -1 the caller can still read them
// for another command.
int RunPollsCommand(const QString& first, TArgs& args, QTextStream& out) {
  if (first == QLatin1StringView("polls")) return ListPolls(args, out);
  if (first == QLatin1StringView("consolidate")) return Consolidate(args, out);
  if (first == QLatin1StringView("delete")) return Delete(args, out);
  if (first == QLatin1StringView("inventory")) return Inventory(args, out);
  return -1;
}
