#pragma once

#include "platform/Exception.h"

// Errors of the table engine. Every one carries a message the user can be shown as it
// stands: it names the table, field or index concerned.
TW_EXCEPTION_CLASS(EDbError, Exception)
// A post or a restructure would give two rows the same key of a unique index.
TW_EXCEPTION_CLASS(EDbKeyViolation, EDbError)
// A field name that the table or query result does not have.
TW_EXCEPTION_CLASS(EDbFieldNotFound, EDbError)
// A table name that the database does not hold.
TW_EXCEPTION_CLASS(EDbTableNotFound, EDbError)
// A table that is created while one of that name exists.
TW_EXCEPTION_CLASS(EDbTableExists, EDbError)
// A value longer than its alpha or bytes field allows.
TW_EXCEPTION_CLASS(EDbValueTooLong, EDbError)
// A post with no value in a required field.
TW_EXCEPTION_CLASS(EDbFieldRequired, EDbError)
// A value that cannot be given to a field of that type (a text that is no number, a number
// out of the field's range, an invalid date).
TW_EXCEPTION_CLASS(EDbConversionError, EDbError)
// An index name that the table does not have, or a key search on a table without an index.
TW_EXCEPTION_CLASS(EDbIndexNotFound, EDbError)
// An operation the cursor's state does not allow (setting a field while browsing, deleting
// on an empty table, moving a closed cursor).
TW_EXCEPTION_CLASS(EDbInvalidState, EDbError)
// A table definition that cannot make a table.
TW_EXCEPTION_CLASS(EDbInvalidDefinition, EDbError)
// Bringing a table in line with its definition would lose stored data; nothing was changed.
TW_EXCEPTION_CLASS(EDbRestructureError, EDbError)
// A table that is open in a cursor cannot be dropped, renamed or restructured.
TW_EXCEPTION_CLASS(EDbTableBusy, EDbError)
// An alias name that the alias file does not hold.
TW_EXCEPTION_CLASS(EDbAliasNotFound, EDbError)
// The row the cursor stood on was deleted by someone else.
TW_EXCEPTION_CLASS(EDbRecordNotFound, EDbError)
// A write to a database whose folder (or file) the program may not write: it was opened to be
// read only.
TW_EXCEPTION_CLASS(EDbReadOnly, EDbError)
// Any other failure of the storage engine (a locked or damaged database file, a bad SQL text).
TW_EXCEPTION_CLASS(EDbSqlError, EDbError)
