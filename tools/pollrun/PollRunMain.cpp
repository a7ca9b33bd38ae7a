#include <QGuiApplication>
#include <QIODevice>
#include <QTextStream>
#include <cstdio>

#include "platform/CommandLine.h"
#include "tools/pollrun/PollRun.h"

namespace {

// One of the standard streams, with what went through it noted: the lines of
// a command's outcome ("status: ", "reason: ") and whether anything came.
class TNotedStream : public QIODevice {
public:
  explicit TNotedStream(FILE* file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  bool Written() const { return m_written; }
  // "Status (reason)", from the last outcome lines.
  QString Outcome() const {
    return m_reason.isEmpty() ? m_status : m_status + QStringLiteral(" (") + m_reason + u')';
  }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    std::fwrite(data, 1, static_cast<size_t>(size), m_file);
    std::fflush(m_file);
    m_written = m_written || size > 0;
    m_line += QByteArray(data, size);
    for (qsizetype end = m_line.indexOf('\n'); end >= 0; end = m_line.indexOf('\n')) {
      const QString line = QString::fromLocal8Bit(m_line.left(end));
      m_line.remove(0, end + 1);
      if (line.startsWith(QLatin1StringView("status: "))) {
        m_status = line.mid(8);
        m_reason.clear();
      } else if (line.startsWith(QLatin1StringView("reason: "))) {
        m_reason = line.mid(8);
      }
    }
    return size;
  }

private:
  FILE* m_file;
  bool m_written = false;
  QByteArray m_line;
  QString m_status, m_reason;
};

}  // namespace

int main(int argc, char** argv) {
  const int answered = CommandLine::AnswerHelpOrVersion(argc, argv, QStringLiteral("pollrun"), PollRunUsage());
  if (answered >= 0) return answered;
  CommandLine::QuietSessionNotices();
  // Printing lays text out with fonts, which needs the GUI library, never
  // a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tillward"));
  RegisterPollRunClasses();
  TNotedStream outFile(stdout), errFile(stderr);
  QTextStream out(&outFile);
  QTextStream err(&errFile);
  const int result = RunPollRun(app.arguments().mid(1), RegisteredTecModels(), out, err);
  out.flush();
  err.flush();
  // A command that failed and said so only in its status line says it where
  // a failure is looked for too.
  if (result == CommandLine::kFailure && !errFile.Written() && !outFile.Outcome().isEmpty()) {
    err << "pollrun: " << outFile.Outcome() << '\n';
    err.flush();
  }
  return result;
}
