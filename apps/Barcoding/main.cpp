// Barcoding: prints barcode labels from the list of PLU codes that Tillward
// hands it, in a window, or with --pdf straight into a PDF file.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <cstdio>

#include "barcoding/LabelBatch.h"
#include "barcoding/forms/BarcodePrintFm.h"
#include "platform/CommandLine.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/forms/Application.h"
#include "platform/forms/GuiMessages.h"

namespace {

// Messages of a run without windows: told on standard error; a question
// gets Yes, so that the run goes on as the user asked it to.
class TBatchMessages : public TMessages {
public:
  // The kind and the title are dropped; only the text reaches the caller of a run without windows.
  void Show(TMsgKind, const QString& text, const QString&) override { Tell(text); }
  // Yes is given only where the asker offers it; a question without that button gets what
  // CancelAnswer picks from the buttons it has. The text is told either way.
  TMsgButton Ask(TMsgKind, const QString& text, TMsgButtons buttons, const QString&) override {
    Tell(text);
    return buttons.testFlag(TMsgButton::Yes) ? TMsgButton::Yes : CancelAnswer(buttons);
  }
  // No one is there to pick, so the answer is -1, which is no index into the list.
  int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
  // False tells the asker that nothing was entered; the text passed in stays as it was.
  bool AskText(const QString&, const QString&, QString&) override { return false; }

private:
  static void Tell(const QString& text) {
    // The text is copied first because replace changes the string it works on. Each CR LF becomes
    // a blank, so a message broken that way still takes one line.
    QTextStream(stderr) << "Barcoding: " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
  }
};

// A run without windows tells only its own messages: the toolkit's notes
// (a missing runtime folder, fonts) are no concern of its caller.
void QuietToolkit(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Warnings, debug and info notes fall away here; critical and fatal ones still get through.
  if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << message << '\n';
}

// Turns the parsed options into a TLabelBatch and runs it. The result is the exit code: 2 for an
// option value that cannot be used, found before any work starts, 1 for a failed run or one
// without labels, 0 otherwise.
int RunBatch(const QCommandLineParser& args) {
  QTextStream err(stderr);
  TLabelBatch batch;
  batch.PdfFile = args.value(QStringLiteral("pdf"));
  batch.ListFile = args.isSet(QStringLiteral("list")) ? args.value(QStringLiteral("list"))
                                                      : Places::BarcodeListFile(Places::BarcodingPath());
  batch.CodesFolder =
      args.isSet(QStringLiteral("folder")) ? args.value(QStringLiteral("folder")) : Places::ProgramFolder();
  bool ok = true;
  // Reads one numeric option: the fallback when it is absent, else a whole number within low and
  // high. A bad value is named and clears ok without ending the run at once, so several bad
  // options are told together.
  const auto number = [&](const char* name, int fallback, int low, int high) {
    if (!args.isSet(QLatin1StringView(name))) return fallback;
    bool given = false;
    const int value = args.value(QLatin1StringView(name)).toInt(&given);
    if (!given || value < low || value > high) {
      err << "Barcoding: --" << name << " takes a whole number from " << low << " to " << high << '\n';
      ok = false;
    }
    // After a bad value this result is never used, since RunBatch returns on ok before the batch
    // runs.
    return value;
  };
  batch.Count = number("count", 1, -1, 10000);
  batch.LabelsToSkip = number("skip", 0, 0, 10000);
  // The fallback -1 lies outside the accepted range 0 to 7, so it can only mean that no type was
  // given.
  batch.Type = number("type", -1, 0, 7);
  if (!ok) return 2;
  if (args.isSet(QStringLiteral("stock"))) {
    // Exactly one colon is accepted: "AveryStdLaserJet:5160" gives two parts, while a text with no
    // colon or with two is refused.
    const QStringList stock = args.value(QStringLiteral("stock")).split(u':');
    if (stock.size() != 2) {
      err << "Barcoding: --stock takes GROUP:PRODUCT, as AveryStdLaserJet:5160\n";
      return 2;
    }
    batch.Group = stock[0];
    batch.Product = stock[1];
  }
  batch.AddCheckDigits = args.isSet(QStringLiteral("add-check-digits"));
  batch.PrintDate = args.isSet(QStringLiteral("date"));
  TBatchMessages messages;
  // Installed before Run so that whatever the batch tells or asks lands on standard error.
  // messages is declared first and so outlives the installation.
  TScopedMessages install(messages);
  try {
    QStringList notes;
    const int labels = batch.Run(notes);
    for (const QString& note : notes) err << "Barcoding: " << QString(note).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
    QTextStream(stdout) << labels << " labels written to " << batch.PdfFile << '\n';
    // A run that ends without an error but writes no label still counts as a failure for the
    // calling script.
    return labels > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    err << "Barcoding: " << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
}

const char kUsage[] =
    "usage: Barcoding [--help | --version]\n"
    "       Barcoding --pdf FILE [--list FILE] [--folder FOLDER] [--count N] [--skip N] [--type N]\n"
    "                 [--stock GROUP:PRODUCT] [--add-check-digits] [--date]\n"
    "\n"
    "Prints barcode labels from the list of PLU codes that Tillward writes beside the suite's programs.\n"
    "Without --pdf it opens its window (an argument Tillward passes is not read); with --pdf it writes the\n"
    "label sheets to FILE without a window:\n"
    "  --list FILE            the barcode list (default: the one Tillward hands over)\n"
    "  --folder FOLDER        the folder of the scratch and catalogue tables (default: the programs' folder)\n"
    "  --count N              labels per code (default 1)\n"
    "  --skip N               label places left blank at the top of the first sheet\n"
    "  --type N               every code's barcode type: 0 Code 39, 1 EAN 13, 2 EAN 8, 3 UPC A, 4 UPC E,\n"
    "                         5 Code 128, 6 MSI Plessey, 7 Interleaved 2 of 5 (default: the list's)\n"
    "  --stock GROUP:PRODUCT  the label stock (default AveryStdLaserJet:5160)\n"
    "  --add-check-digits     give every code without one its check digit\n"
    "  --date                 print today's date on every label\n"
    "Ends with 0 when labels were written, 1 on a failure it names, 2 on a command line it cannot run.\n";

}  // namespace

int main(int argc, char** argv) {
  // A result of 0 or more is the exit code of a request already answered, so help and version need
  // no application object; a negative one means go on.
  const int answered = CommandLine::AnswerHelpOrVersion(argc, argv, QStringLiteral("Barcoding"), QLatin1StringView(kUsage));
  if (answered >= 0) return answered;
  // Without a window the program needs no display.
  bool batch = false;
  // The raw arguments are searched by hand because the platform must be settled before the
  // application object exists, while the parser runs after it. Both spellings count, "--pdf FILE"
  // and "--pdf=FILE".
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    batch = batch || arg == "--pdf" || arg.startsWith("--pdf=");
  }
  CommandLine::QuietSessionNotices();
  if (batch) {
    // Qt reads this variable while the application object is built, so setting it later would have
    // no effect. It replaces a value the caller has set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietToolkit);
  }
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Barcoding"));
  QApplication::setApplicationVersion(CommandLine::Version());
  QCommandLineParser args;
  // The descriptions stay empty because the help text comes from kUsage; a new option has to be
  // added in both places.
  args.addOptions({
      {QStringLiteral("pdf"), QString(), QStringLiteral("file")},
      {QStringLiteral("list"), QString(), QStringLiteral("file")},
      {QStringLiteral("folder"), QString(), QStringLiteral("folder")},
      {QStringLiteral("count"), QString(), QStringLiteral("n")},
      {QStringLiteral("skip"), QString(), QStringLiteral("n")},
      {QStringLiteral("type"), QString(), QStringLiteral("n")},
      {QStringLiteral("stock"), QString(), QStringLiteral("stock")},
      {QStringLiteral("add-check-digits"), QString()},
      {QStringLiteral("date"), QString()},
  });
  // parse reports a bad command line by its result, where process would print its own message and
  // end the program.
  if (!args.parse(QCoreApplication::arguments())) {
    std::fprintf(stderr, "Barcoding: %s\n%s", qUtf8Printable(args.errorText()), kUsage);
    return CommandLine::kUsageError;
  }
  if (args.isSet(QStringLiteral("pdf"))) return RunBatch(args);
  GuiMessages messages;
  // The message windows are installed before the form is built, so that its constructor can
  // already use them.
  TScopedMessages installMessages(messages);
  TBarcodePrintForm window(Places::ProgramFolder(), Places::BarcodeListFile(Places::BarcodingPath()),
                           Places::ProgramFolder() + QStringLiteral("/Barcoding.ini"));
  window.show();
  return app.exec();
}
