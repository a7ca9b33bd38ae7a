#pragma once

#include "platform/report/ReportDocument.h"

class QPrinter;
class QWidget;
class TReport;

// Previews and prints reports in windows.

// Lays the report out and shows its preview; returns when the user has closed
// it. Layout errors pass to the caller before any window opens.
void PreviewReport(TReport& report, QWidget* parent = nullptr);

// Lays the report out and prints it through the print dialog with a progress
// window. Nothing happens when the report prints no page. False when nothing
// was printed (no page, dialog cancelled, printing cancelled).
bool PrintReport(TReport& report, QWidget* parent = nullptr);

// Prints the pages on printer with the progress window, without a dialog.
// False when the user cancelled in the progress window.
bool PrintWithProgress(const TReportDocument& doc, QPrinter& printer, QWidget* parent = nullptr);

// The print dialog for doc's paper; false when the user cancels it.
bool AskPrinter(const TReportDocument& doc, QPrinter& printer, QWidget* parent = nullptr);
