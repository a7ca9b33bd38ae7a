/*
 * Parses the command line to its end, then opens the object database and hands the one poll to
 * PollExport, which writes the lines. A wrong argument throws TUsage before the database or the
 * file is touched; an exception from the export itself becomes a status line and the answer 1.
 */
#include "tools/pollrun/PollRunExport.h"

#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "framework/ObjPerst.h"
#include "platform/db/Database.h"
#include "shell/PollExport.h"
#include "tools/pollrun/PollRunArgs.h"

int ExportPollCommand(TArgs& args, QTextStream& out) {
  const int pollId = args.NextInt("poll id");
  int type = -1;
  QString file;
  while (!args.AtEnd()) {
    const QString option = args.Next("option");
    if (option == QLatin1StringView("--type")) {
      type = args.NextInt("export type");
      if (type < 0 || type > PollExport::kLastExportType) throw TUsage{"--type is 0 to 6"};
    } else if (option == QLatin1StringView("--file")) {
      file = args.Next("export file");
    } else {
      throw TUsage{QStringLiteral("unknown option ") + option};
    }
  }
  if (file.isEmpty()) throw TUsage{"--file FILE is needed"};
  if (!OpenObjectDatabase()) return 1;
  // A type of -1 can only mean that no --type was given, since a negative number is refused above.
  if (type < 0) type = PollExport::SettingsExportType();
  try {
    const QString path = PollExport::ExportFilePath(file);
    const int lines = PollExport::ExportPolls(EcrDatabase(GetAliasName()), {pollId}, type, path);
    out << "status: Exported\n" << "lines: " << lines << '\n' << "file: " << path << '\n';
    return 0;
  } catch (const std::exception& e) {
    out << "status: " << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
}
