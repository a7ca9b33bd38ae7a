#pragma once

#include "platform/Exception.h"

// A report that cannot be laid out or written: a bad expression, a band of
// the wrong kind, a data row of the wrong shape, an export file that cannot
// be written.
TW_EXCEPTION_CLASS(EReportError, Exception)

// A report printed unattended (no one to answer a print dialog) finds no
// default printer to print on.
TW_EXCEPTION_CLASS(EReportNoPrinter, EReportError)
