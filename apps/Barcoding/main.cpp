// Barcoding: prints barcode labels from the list of PLU codes that Tillward
// hands it, in a window, or with --pdf straight into a PDF file.
#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include "barcoding/LabelBatch.h"
#include "barcoding/forms/BarcodePrintFm.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/forms/Application.h"
#include "platform/forms/GuiMessages.h"

namespace {

// Messages of a run without windows: told on standard error; a question
// gets Yes, so that the run goes on as the user asked it to.
class TBatchMessages : public TMessages {
public:
  void Show(TMsgKind, const QString& text, const QString&) override { Tell(text); }
  TMsgButton Ask(TMsgKind, const QString& text, TMsgButtons buttons, const QString&) override {
    Tell(text);
    return buttons.testFlag(TMsgButton::Yes) ? TMsgButton::Yes : CancelAnswer(buttons);
  }
  int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
  bool AskText(const QString&, const QString&, QString&) override { return false; }

private:
  static void Tell(const QString& text) {
    QTextStream(stderr) << "Barcoding: " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
  }
};

// A run without windows tells only its own messages: the toolkit's notes
// (a missing runtime folder, fonts) are no concern of its caller.
void QuietToolkit(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) QTextStream(stderr) << message << '\n';
}

int RunBatch(const QCommandLineParser& args) {
  QTextStream err(stderr);
  TLabelBatch batch;
  batch.PdfFile = args.value(QStringLiteral("pdf"));
  batch.ListFile = args.isSet(QStringLiteral("list")) ? args.value(QStringLiteral("list"))
                                                      : Places::BarcodeListFile(Places::BarcodingPath());
  batch.CodesFolder =
      args.isSet(QStringLiteral("folder")) ? args.value(QStringLiteral("folder")) : Places::ProgramFolder();
  bool ok = true;
  const auto number = [&](const char* name, int fallback, int low, int high) {
    if (!args.isSet(QLatin1StringView(name))) return fallback;
    bool given = false;
    const int value = args.value(QLatin1StringView(name)).toInt(&given);
    if (!given || value < low || value > high) {
      err << "Barcoding: --" << name << " takes a whole number from " << low << " to " << high << '\n';
      ok = false;
    }
    return value;
  };
  batch.Count = number("count", 1, -1, 10000);
  batch.LabelsToSkip = number("skip", 0, 0, 10000);
  batch.Type = number("type", -1, 0, 7);
  if (!ok) return 2;
  if (args.isSet(QStringLiteral("stock"))) {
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
  TScopedMessages install(messages);
  try {
    QStringList notes;
    const int labels = batch.Run(notes);
    for (const QString& note : notes) err << "Barcoding: " << QString(note).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
    QTextStream(stdout) << labels << " labels written to " << batch.PdfFile << '\n';
    return labels > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    err << "Barcoding: " << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Without a window the program needs no display.
  bool batch = false;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    batch = batch || arg == "--pdf" || arg.startsWith("--pdf=") || arg == "--help" || arg == "-h" ||
            arg == "--version" || arg == "-v";
  }
  if (batch) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietToolkit);
  }
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Barcoding"));
  QApplication::setApplicationVersion(QStringLiteral(TW_VERSION));
  QCommandLineParser args;
  args.setApplicationDescription(QStringLiteral(
      "Prints barcode labels from the list of PLU codes that Tillward writes beside the program.\n"
      "Without --pdf it opens its window; with --pdf it writes the label sheets to a PDF file."));
  args.addHelpOption();
  args.addVersionOption();
  args.addOptions({
      {QStringLiteral("pdf"), QStringLiteral("Write the label sheets to <file> without a window."), QStringLiteral("file")},
      {QStringLiteral("list"), QStringLiteral("The barcode list to read (default: the one Tillward hands over)."),
       QStringLiteral("file")},
      {QStringLiteral("folder"), QStringLiteral("The folder of the scratch and catalogue tables."), QStringLiteral("folder")},
      {QStringLiteral("count"), QStringLiteral("Labels per code (default 1)."), QStringLiteral("n")},
      {QStringLiteral("skip"), QStringLiteral("Label places left blank at the top of the first sheet."), QStringLiteral("n")},
      {QStringLiteral("type"),
       QStringLiteral("Barcode type of every code: 0 Code 39, 1 EAN 13, 2 EAN 8, 3 UPC A, 4 UPC E, 5 Code 128, "
                      "6 MSI Plessey, 7 Interleaved 2 of 5."),
       QStringLiteral("n")},
      {QStringLiteral("stock"), QStringLiteral("Label stock as GROUP:PRODUCT (default AveryStdLaserJet:5160)."),
       QStringLiteral("stock")},
      {QStringLiteral("add-check-digits"), QStringLiteral("Give every code without one its check digit.")},
      {QStringLiteral("date"), QStringLiteral("Print today's date on every label.")},
  });
  args.process(app);
  if (args.isSet(QStringLiteral("pdf"))) return RunBatch(args);
  GuiMessages messages;
  TScopedMessages installMessages(messages);
  TBarcodePrintForm window(Places::ProgramFolder(), Places::BarcodeListFile(Places::BarcodingPath()),
                           Places::ProgramFolder() + QStringLiteral("/Barcoding.ini"));
  window.show();
  return app.exec();
}
