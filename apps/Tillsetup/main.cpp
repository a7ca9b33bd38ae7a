// Tillsetup: the suite's installer. Its commands build, list, spread and
// unpack installer archives with no window:
//
//   Tillsetup --build ARCHIVE FOLDER [--level none|fastest|default|max]
//   Tillsetup --list ARCHIVE [--offset N]
//   Tillsetup --extract ARCHIVE FOLDER [--offset N] [--overwrite RULE]
//   Tillsetup --span ARCHIVE FOLDER [--offset N] [--volume-size BYTES]
//   Tillsetup --uninstall RECORD
//
// and installs the suite with the install driver's switches (SetupRun.h):
//
//   Tillsetup -b [-sFOLDER]           builds the distribution BUILD.INF names
//   setup.exe                         installs from the distribution it heads
//   Tillsetup -sFOLDER [-eSETUP] [-c] installs from the files of FOLDER
//
// 0 when done; 1 with a message when the archive or a file failed; 2 on a
// usage error.
#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <memory>

#include "installer/ArchiveTree.h"
#include "installer/SetupRun.h"
#include "installer/forms/InstallWizard.h"

TW_FILE_VERSION_MARK(TW_VERSION);

namespace {

// Printed by --help and after a usage error. The level and rule names shown here must match the
// lists in Parse.
const char kUsage[] =
    "usage: Tillsetup --build ARCHIVE FOLDER [--level none|fastest|default|max]\n"
    "       Tillsetup --list ARCHIVE [--offset N]\n"
    "       Tillsetup --extract ARCHIVE FOLDER [--offset N] [--overwrite always|never|version|date|versiondate]\n"
    "       Tillsetup --span ARCHIVE FOLDER [--offset N] [--volume-size BYTES]\n"
    "       Tillsetup --uninstall RECORD\n"
    "       Tillsetup -b [-sFOLDER] | [-sFOLDER [-eSETUP] [-c] [-d]] [--headless]\n"
    "       Tillsetup --help | -h | --version\n"
    "\n"
    "  --build    packs every file below FOLDER into ARCHIVE, each under its path relative to FOLDER\n"
    "  --list     one line a file: size, compressed size, date, version and name, tab-separated\n"
    "  --extract  unpacks every file of ARCHIVE below FOLDER (ARCHIVE may be the first volume \"files.1\"\n"
    "             of a set, or a program the archive stands in at byte N); a file being replaced keeps\n"
    "             its old contents until the new ones are whole\n"
    "  --span     spreads ARCHIVE over the volumes files.1, files.2... in FOLDER, each of at most BYTES\n"
    "             (1457664 for a 1.44 MB floppy; no limit when not given)\n";

// What Parse found. The initial values are the defaults of options not given: archive at byte 0,
// volumes without a limit, the highest compression, and files replaced without a condition.
struct TCommandLine {
  QString command;
  QStringList operands;
  qint64 offset = 0;
  qint64 volumeSize = 0;
  TCompressionLevel level = TCompressionLevel::colMax;
  TOverwriteType overwrite = TOverwriteType::owAlways;
};

// Accepts whole numbers from 0 up. value is overwritten even when the text is refused (a text that
// is no number leaves 0), so callers must look at the result first.
bool ParseNumber(const QString& text, qint64& value) {
  bool ok = false;
  value = text.toLongLong(&ok);
  return ok && value >= 0;
}

// Fills line from the arguments in whatever order they come, and checks that there is one command
// with the right number of operands. On false, error holds the reason and line may be partly
// filled.
bool Parse(const QStringList& args, TCommandLine& line, QString& error) {
  static const QStringList kCommands = {"--build", "--list", "--extract", "--span", "--help", "--version"};
  static const QStringList kLevels = {"none", "fastest", "default", "max"};
  static const QStringList kRules = {"always", "never", "version", "date", "versiondate"};
  // Stores the reason and returns false, so that each check can leave Parse in one statement.
  const auto fail = [&](const QString& why) {
    error = why;
    return false;
  };
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString arg = args[i] == QLatin1StringView("-h") ? QStringLiteral("--help") : args[i];
    const bool option = arg == "--offset" || arg == "--volume-size" || arg == "--level" || arg == "--overwrite";
    // Checked before the next argument is fetched, since the ++i below would otherwise run past
    // the end of the list.
    if (option && i + 1 >= args.size()) return fail(arg + QStringLiteral(" needs a value"));
    // The argument after an option is its value whatever it looks like: in "--offset --list" the
    // second word is taken as the byte count and refused, not read as a command.
    const QString value = option ? args[++i] : QString();
    if (kCommands.contains(arg)) {
      if (!line.command.isEmpty()) return fail(QStringLiteral("only one command at a time"));
      line.command = arg;
    } else if (arg == "--offset") {
      if (!ParseNumber(value, line.offset)) return fail(QStringLiteral("--offset needs a byte count"));
    } else if (arg == "--volume-size") {
      if (!ParseNumber(value, line.volumeSize)) return fail(QStringLiteral("--volume-size needs a byte count"));
    } else if (arg == "--level") {
      if (!kLevels.contains(value)) return fail(QStringLiteral("unknown level ") + value);
      // The position in kLevels is the enum value, so the list must keep the order of
      // TCompressionLevel: "default" stands at index 2 and becomes the value 2.
      line.level = static_cast<TCompressionLevel>(kLevels.indexOf(value));
    } else if (arg == "--overwrite") {
      if (!kRules.contains(value)) return fail(QStringLiteral("unknown overwrite rule ") + value);
      // As with the levels, the order of kRules must follow that of TOverwriteType.
      line.overwrite = static_cast<TOverwriteType>(kRules.indexOf(value));
    } else if (arg.startsWith(u'-') && arg.size() > 1) {
      // A lone "-" is no option and falls through to the operands.
      return fail(QStringLiteral("unknown option ") + arg);
    } else {
      line.operands << arg;
    }
  }
  if (line.command.isEmpty()) return fail(QStringLiteral("no command given"));
  // --list needs the archive alone, --help and --version nothing, and the other three commands an
  // archive and a folder.
  const qsizetype wanted = line.command == "--list" ? 1 : line.command == "--help" || line.command == "--version" ? 0 : 2;
  if (line.operands.size() != wanted) return fail(line.command + QStringLiteral(": wrong number of arguments"));
  return true;
}

}  // namespace

// An install shows its wizard where there is a screen to show it on.
bool HasScreen() {
  // A variable that is set but empty counts as not set. QT_QPA_PLATFORM is enough by itself,
  // because it names a platform for the toolkit to use.
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Runs the install driver, with the wizard hooked in where windows can be shown. args is taken by
// value because --headless is removed from it before the driver reads the rest.
int RunSwitches(int argc, char** argv, QStringList args) {
  SetupRun::TOptions options;
  // removeAll stands on the left so that it runs in every case; behind HasScreen it could be
  // skipped, and the driver would then be handed a switch meant for this function.
  options.headless = args.removeAll(QStringLiteral("--headless")) > 0 || !HasScreen();
  QTextStream out(stdout), err(stderr);
  if (options.headless) {
    // No GUI application is made here, as QApplication cannot start without a usable platform.
    QCoreApplication app(argc, argv);
    return SetupRun::Run(args, QCoreApplication::applicationFilePath(), out, err, options);
  }
  QApplication app(argc, argv);
  // Declared after app, so the window is destroyed before the application object that widgets
  // depend on. It must also outlive Run, because both callbacks hold a reference to it.
  std::unique_ptr<TInstallWizard> wizard;
  options.choose = [&wizard](TInstall& install) {
    wizard = std::make_unique<TInstallWizard>(install);
    // Closing or cancelling the wizard gives false; the window object is kept for the copy step.
    return wizard->exec() == QDialog::Accepted;
  };
  // The same window shows the copy and how the install ended, until Finish.
  options.copy = [&wizard](TInstall& install, const std::function<void()>& copy) {
    // A resumed install asks nothing: its window opens on the copy.
    if (!wizard) wizard = std::make_unique<TInstallWizard>(install);
    wizard->show();
    // The result is kept before exec shows the window again, because how the user closes that last
    // page must not change whether the copy counts as good.
    const bool good = wizard->Copy(copy);
    wizard->exec();
    return good;
  };
  return SetupRun::Run(args, QCoreApplication::applicationFilePath(), out, err, options);
}

int main(int argc, char** argv) {
  QStringList args;
  // The arguments are read straight from argv because they decide which kind of application object
  // is made, and none exists yet.
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const QString first = args.value(0);
  // The install driver gets an empty command line, one that begins with --headless, and one whose
  // first argument has a single dash, such as -b or -sFOLDER. -h is held back, since Parse turns
  // it into --help.
  const bool switches = args.isEmpty() || first == QLatin1StringView("--headless") ||
                        (first.startsWith(u'-') && !first.startsWith(QLatin1StringView("--")) && first != QLatin1StringView("-h"));
  // Left before the application object below is built: RunSwitches makes its own, and a process
  // may hold only one.
  if (switches) return RunSwitches(argc, argv, args);
  QCoreApplication app(argc, argv);
  QTextStream out(stdout), err(stderr);
  // Handled ahead of Parse, which does not know this command. With a wrong number of arguments it
  // goes on to Parse and ends there as an unknown option.
  if (args.size() == 2 && args.first() == QLatin1StringView("--uninstall")) return SetupRun::Uninstall(args[1], out, err);
  TCommandLine line;
  QString error;
  if (!Parse(args, line, error)) {
    err << "Tillsetup: " << error << "\n" << kUsage;
    return 2;
  }
  if (line.command == QLatin1StringView("--help")) {
    out << kUsage;
    return 0;
  }
  if (line.command == QLatin1StringView("--version")) {
    out << "Tillsetup " << TW_VERSION << "\n";
    return 0;
  }
  try {
    TBrdlCompress archive;
    // Both settings are made for every command, although an archive that is only listed uses
    // neither to write files.
    archive.CompressionLevel = line.level;
    archive.Overwrite = line.overwrite;
    // Parse has made sure of at least one operand for each command that gets this far, and of two
    // wherever operands[1] is used below.
    const QString& path = line.operands.first();
    if (line.command == QLatin1StringView("--build")) {
      ArchiveTree::Build(archive, path, line.operands[1]);
    } else if (line.command == QLatin1StringView("--list")) {
      for (const QString& entry : ArchiveTree::List(archive, path, line.offset)) out << entry << "\n";
    } else if (line.command == QLatin1StringView("--extract")) {
      ArchiveTree::Extract(archive, path, line.offset, line.operands[1]);
    } else {
      // Only --span is left here, as help and version have already returned and Parse admits no
      // other command.
      ArchiveTree::Span(archive, path, line.offset, line.operands[1], line.volumeSize);
    }
  } catch (const Exception& e) {
    err << "Tillsetup: " << e.Message() << "\n";
    return 1;
  }
  return 0;
}
