/*
 * Answers the help and version arguments on standard output and filters one toolkit warning out of
 * the message stream. The filter keeps the handler it displaced in a function-local static and
 * hands other messages on to it, or prints them to standard error when there is none.
 */
#include "platform/CommandLine.h"

#include <QtGlobal>
#include <cstdio>
#include <cstring>

namespace {

QtMessageHandler& PassedOn() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

void SessionQuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // The toolkit's own words for the runtime folder it looks into while it
  // starts: "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ...".
  if (type == QtWarningMsg && text.startsWith(QLatin1StringView("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
  if (PassedOn()) {
    PassedOn()(type, context, text);
    return;
  }
  std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
  std::fflush(stderr);
}

void Print(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  if (!text.endsWith(QLatin1Char('\n'))) std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

namespace CommandLine {

QString Version() {
  return QStringLiteral(TW_VERSION);
}

QString VersionText(const QString& program) {
  return program + QLatin1Char(' ') + Version();
}

int AnswerHelpOrVersion(int argc, char** argv, const QString& program, const QString& usage) {
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Print(usage);
      return kSuccess;
    }
    // The scan goes on after "--version", so a later "--help" still wins: "--version --help"
    // prints the usage.
    version = version || std::strcmp(argv[i], "--version") == 0;
  }
  if (!version) return -1;
  Print(VersionText(program));
  return kSuccess;
}

void QuietSessionNotices() {
  QtMessageHandler previous = qInstallMessageHandler(SessionQuietHandler);
  // On a second call the displaced handler is this one; storing it would make it call itself
  // without end.
  if (previous != SessionQuietHandler) PassedOn() = previous;
}

}  // namespace CommandLine
