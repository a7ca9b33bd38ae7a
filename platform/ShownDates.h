#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The one form in which every window shows a date: month, day and the whole
// year ("12/19/2026"), as the calendar files keep dates. Printouts and files
// keep their own forms.
inline const QString kShownDateFormat = QStringLiteral("M/d/yyyy");
QString ShownDate(const QDate& date);
// A date with its time of day: "12/19/2026 14:05:09"; empty for none.
QString ShownDateTime(const QDateTime& stamp);
