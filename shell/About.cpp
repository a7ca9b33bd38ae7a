/*
 * Gathers name, version, operating system, memory size and pre-release mark into one TAboutInfo;
 * the mark comes from a session attached to the given program file.
 */
#include "shell/About.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <unistd.h>

#include "platform/CommandLine.h"
#include "shell/ZelExeAttachment.h"

// The mark counts only if the first line of the session's first item is exactly PRERELEASE, ended
// by LF, CR LF or the end of the data. An EZelError while extracting means no mark.
bool HasPreReleaseMark(const QString& programFile) {
  TZelExeAttachment attachment;
  attachment.SetExeFile(programFile);
  try {
    const std::vector<TZelItem> items = attachment.ExtractSession(QString::fromLatin1(kPreReleaseSession));
    if (items.empty()) return false;
    const QByteArray& text = items.front().Data;
    qsizetype end = text.indexOf('\n');
    QByteArray first = end < 0 ? text : text.left(end);
    if (first.endsWith('\r')) first.chop(1);
    return first == "PRERELEASE";
  } catch (const EZelError&) {
    return false;
  }
}

QString KilobytesText(unsigned long long kilobytes) {
  QString digits = QString::number(kilobytes);
  // Works from the right: 1234567 becomes 1234,567 at position 4, then 1,234,567 at position 1.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
  return digits + QStringLiteral(" KB");
}

TAboutInfo ReadAboutInfo(const QString& programFile) {
  TAboutInfo info;
  info.ProductName = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tillward")
                                                                   : QCoreApplication::applicationName();
  info.FileVersion = CommandLine::Version();
  info.OS = QStringLiteral("%1 (%2 %3)").arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                                             QSysInfo::kernelVersion());
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // Widened before multiplying, so the product is not limited to long; a failed query shows as 0
  // KB.
  const unsigned long long bytes =
      pages > 0 && pageSize > 0 ? static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) : 0;
  info.PhysMem = KilobytesText(bytes / 1024);
  info.PreRelease = HasPreReleaseMark(programFile);
  return info;
}
