/*
 * Turns dates and timestamps into display text; an invalid value gives an empty string, never a
 * partial one.
 */
#include "platform/ShownDates.h"

QString ShownDate(const QDate& date) {
  return date.isValid() ? date.toString(kShownDateFormat) : QString();
}

QString ShownDateTime(const QDateTime& stamp) {
  return stamp.isValid() ? ShownDate(stamp.date()) + QLatin1Char(' ') + stamp.time().toString(QStringLiteral("HH:mm:ss"))
                         : QString();
}
