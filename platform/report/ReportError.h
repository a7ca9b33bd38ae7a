#pragma once

#include "platform/Exception.h"

// A report that cannot be laid out or written: a bad expression, a band of
// the wrong kind, a data row of the wrong shape, an export file that cannot
// be written.
TW_EXCEPTION_CLASS(EReportError, Exception)
