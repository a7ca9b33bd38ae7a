/*
 * Builds the message text of object-database exceptions and the digit-only keys for dates and
 * times, the combined key being date then time.
 */
#include "framework/OdbMisc.h"

QString OdbErrorMessage(const QString& className, const QString& detail) {
  if (detail.isEmpty()) return className;
  return className + QStringLiteral(".\r") + detail;
}

// Built from the numbers, not through a locale's or the program's formats.
QString DateKey(const QDateTime& dateTime) {
  const QDate date = dateTime.date();
  return QStringLiteral("%1%2%3")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString TimeKey(const QDateTime& dateTime) {
  const QTime time = dateTime.time();
  // Zero padding makes text order follow time order: 7:05:09 gives 070509, which sorts before
  // 123000, while 759 would sort after it.
  return QStringLiteral("%1%2%3")
      .arg(time.hour(), 2, 10, QLatin1Char('0'))
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QString DateTimeKey(const QDateTime& dateTime) {
  return DateKey(dateTime) + TimeKey(dateTime);
}
