#include "platform/Help.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/Messages.h"

namespace {

// The words of a page without its markup: each paragraph, heading and item
// on a line of its own.
QString PlainText(QString html) {
  static const QRegularExpression breaks(QStringLiteral("<(br|/p|/h[1-6]|/li|/tr|/div)\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  static const QRegularExpression spaces(QStringLiteral("[ \\t\\r]*\\n[ \\t\\r\\n]*"));
  static const QRegularExpression head(QStringLiteral("<head>.*</head>"), QRegularExpression::CaseInsensitiveOption |
                                                                              QRegularExpression::DotMatchesEverythingOption);
  // The head goes first, with its content: removing the tags alone would leave the words of its
  // title in the text.
  html.remove(head);
  // Line breaks of the HTML source are only spaces; they go before the markup puts in the real
  // ones.
  html.replace(QLatin1Char('\n'), QLatin1Char(' '));
  html.replace(breaks, QStringLiteral("\n"));
  html.remove(tags);
  html.replace(spaces, QStringLiteral("\n"));
  // "&amp;" comes last, so that "&amp;lt;" ends as "&lt;" and is not unescaped a second time to
  // "<".
  html.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
      .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return html.trimmed();
}

// Without a window: the page's words in a message.
class TMessageHelp : public THelp {
public:
  void ShowTopic(const QString& topic) override {
    QString page = HelpPage(topic);
    if (page.isEmpty()) {
      CurrentMessages().Information(QStringLiteral("There is no help page on \"%1\".").arg(topic),
                                    QStringLiteral("Help"));
      return;
    }
    CurrentMessages().Information(PlainText(page), HelpPageTitle(topic));
  }
};

THelp*& Installed() {
  static THelp* help = nullptr;
  return help;
}

}  // namespace

QStringList HelpTopics() {
  using namespace HelpTopic;
  return {kContents, kMachines,  kMachineMaintenance, kScript,       kSchedule,   kCalendar,
          kAutoSchedSet, kColorBrowser, kPrograms, kReportOptions, kPolledData, kExports};
}

THelp& CurrentHelp() {
  static TMessageHelp stand_in;
  return Installed() ? *Installed() : stand_in;
}

THelp* SetCurrentHelp(THelp* help) {
  THelp* previous = Installed();
  Installed() = help;
  return previous;
}

void ShowHelpTopic(const QString& topic) {
  CurrentHelp().ShowTopic(topic);
}

QString HelpPagePath(const QString& topic) {
  return QStringLiteral(":/help/%1.html").arg(topic);
}

QString HelpPage(const QString& topic) {
  // A topic is a name, never a path.
  static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]+$"));
  if (!name.match(topic).hasMatch()) return {};
  QFile file(HelpPagePath(topic));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QString HelpPageTitle(const QString& topic) {
  static const QRegularExpression heading(QStringLiteral("<h1[^>]*>(.*?)</h1>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
  // A topic without a page gives empty HTML here, so no heading matches and the topic itself is
  // the title.
  const QRegularExpressionMatch match = heading.match(HelpPage(topic));
  return match.hasMatch() ? PlainText(match.captured(1)) : topic;
}
