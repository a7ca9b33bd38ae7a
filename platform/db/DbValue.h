#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include "platform/db/TableDef.h"

// The stored form of field values and the conversions between it and what callers hand in.
//
// Stored forms (what the SQLite file holds; null is always SQL NULL, never 0 or empty text):
//   Alpha, Memo                 text
//   Number, Money               double (money has always been a double in this suite)
//   Short, Long, AutoInc        integer
//   Logical                     integer 0 or 1
//   Date                        text "yyyy-MM-dd"
//   Time                        text "HH:mm:ss.zzz"
//   Timestamp                   text "yyyy-MM-dd HH:mm:ss.zzz"
//   Binary, Bytes               blob
// The text forms sort in time order, read well in any SQLite tool and are what SQLite's own
// date functions take. Timestamps carry no time zone: they are the wall-clock time the register
// or the PC showed, and read back as local time.
namespace DbValue {

QString DateText(QDate date);
QString TimeText(QTime time);
QString TimestampText(const QDateTime& stamp);

// Parse the stored text forms; a time may leave out seconds or milliseconds, a timestamp may
// use "T" between date and time or leave out the time. Invalid results when the text is no
// such form.
QDate ParseDate(const QString& text);
QTime ParseTime(const QString& text);
QDateTime ParseTimestamp(const QString& text);

// The stored form of Value for a field of this type. A null or invalid Value, and an empty text
// for any type but Alpha and Memo, give null. `field` and `table` name the field in error
// messages. EDbConversionError when the value does not fit.
QVariant ToStorage(TFieldType type, const QVariant& value, const QString& field, const QString& table);

// A value bound into SQL by a query: dates, times and timestamps take their stored text form,
// booleans 0 or 1; other values pass as they are.
QVariant ToSqlParameter(const QVariant& value);

// Typed readings of a stored value; `field` and `table` as above. Null reads as empty text, 0, false or an
// invalid date; a stored value that has no such reading raises EDbConversionError.
QString AsString(TFieldType type, const QVariant& stored);
qint64 AsLargeInt(TFieldType type, const QVariant& stored, const QString& field, const QString& table);
double AsFloat(TFieldType type, const QVariant& stored, const QString& field, const QString& table);
bool AsBoolean(TFieldType type, const QVariant& stored, const QString& field, const QString& table);
QDate AsDate(TFieldType type, const QVariant& stored, const QString& field, const QString& table);
QTime AsTime(TFieldType type, const QVariant& stored, const QString& field, const QString& table);
// A time alone reads as a time on 1899-12-30, the day zero of the suite's date arithmetic.
QDateTime AsDateTime(TFieldType type, const QVariant& stored, const QString& field, const QString& table);
QByteArray AsBytes(TFieldType type, const QVariant& stored);
// The value in the Qt type of its field type (QString, double, int, bool, QDate, QTime,
// QDateTime, QByteArray); an invalid QVariant for null.
QVariant AsVariant(TFieldType type, const QVariant& stored, const QString& field, const QString& table);

// The value's Qt type is a whole-number type (bool is not), or a floating-point one.
bool IsIntegral(const QVariant& v);
bool IsFloating(const QVariant& v);

// Characters of a text as SQLite counts them (code points), the unit of alpha widths.
int CharCount(const QString& text);

// The field type that best reads a stored value whose column type is unknown (query results).
TFieldType GuessType(const QVariant& stored);

}  // namespace DbValue
