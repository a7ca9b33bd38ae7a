#pragma once

#include <QDateTime>
#include <QString>

#include "platform/Exception.h"
#include "platform/Waits.h"

// The small helpers of the object database: its exception classes and the
// routine that raises them, the date and time key texts, and (from
// platform/Waits.h) WaitWithMessages, the wait that keeps the user interface
// alive while a session waits.

// Every failure of the object database is one of these. The message is the
// class name alone, or the class name, a full stop, one carriage return (no
// line feed) and the detail: callers and logs have always matched on that
// form, so raise them through OdbError, never with a text of your own.
TW_EXCEPTION_CLASS(EOdbError, Exception)
TW_EXCEPTION_CLASS(EOdbTransactionNotSupported, EOdbError)
TW_EXCEPTION_CLASS(EOdbFileLockingNotSupported, EOdbError)
TW_EXCEPTION_CLASS(EOdbObjectLockingNotSupported, EOdbError)
TW_EXCEPTION_CLASS(EOdbFieldTypeNotSupported, EOdbError)
TW_EXCEPTION_CLASS(EOdbInvalidFieldType, EOdbError)
TW_EXCEPTION_CLASS(EOdbInvalidObjectFileHandle, EOdbError)
TW_EXCEPTION_CLASS(EOdbDatabaseNotOpened, EOdbError)
TW_EXCEPTION_CLASS(EOdbObjectFileNotPositioned, EOdbError)
TW_EXCEPTION_CLASS(EOdbFieldsNotComparable, EOdbError)
// Detail: the field name.
TW_EXCEPTION_CLASS(EOdbFieldDoesNotExist, EOdbError)
// Detail: the index name.
TW_EXCEPTION_CLASS(EOdbIndexDoesNotExist, EOdbError)
// Detail: the name of the index whose key is taken.
TW_EXCEPTION_CLASS(EOdbKeyViolation, EOdbError)
// Detail: the driver name.
TW_EXCEPTION_CLASS(EOdbDriverAlreadyRegistered, EOdbError)
// Of the table driver (OdbBde.h); no detail.
TW_EXCEPTION_CLASS(EBdePackOnlyAppliesToDbaseTables, EOdbError)
TW_EXCEPTION_CLASS(EBdeTableNotOpenedExclusively, EOdbError)

// The message of an object-database exception of the named class.
QString OdbErrorMessage(const QString& className, const QString& detail);

// Raises an exception of class E with the message of OdbErrorMessage:
//   OdbError<EOdbKeyViolation>(index.Name());   // "EOdbKeyViolation.\rMachineId"
template <class E>
[[noreturn]] void OdbError(const QString& detail = QString()) {
  const QString className = QString::fromLatin1(E(QString()).ClassName());
  throw E(OdbErrorMessage(className, detail));
}

// Key texts that sort in time order: "yyyymmdd", "hhnnss" (24-hour) and the
// two together, fourteen digits. They depend on no program-wide format.
QString DateKey(const QDateTime& dateTime);
QString TimeKey(const QDateTime& dateTime);
QString DateTimeKey(const QDateTime& dateTime);
