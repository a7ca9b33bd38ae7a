#pragma once

#include <functional>
#include <memory>
#include <QStringList>

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPresenter.h"
#include "platform/report/Printers.h"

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

// Lays the report out and prints it at once on the default printer with the
// progress window, never asking: for prints that run unattended (a poll of a
// script or schedule). Nothing happens when the report prints no page.
// EReportNoPrinter when there is no printer to print on. False when nothing
// was printed.
bool PrintReportAtOnce(TReport& report, QWidget* parent = nullptr);

// Prints at once on the default printer, for a user who asked for it (a
// Print button that prints without a dialog). With no printer set up the
// user is told so in plain words and may look at the preview or save the
// report as a PDF file instead. False when nothing was printed.
bool PrintReportOrOffer(TReport& report, QWidget* parent = nullptr);
// The same for pages laid out already (label sheets).
bool PrintDocumentOrOffer(const TReportDocument& doc, QWidget* parent = nullptr);
// The same on the printer, tray and sides the user chose. A chosen printer
// that is no longer there is offered the way a missing default printer is.
bool PrintDocumentOrOffer(const TReportDocument& doc, const TPrintChoices& choices, QWidget* parent = nullptr);

// The text the user is shown when a report cannot be printed for want of a
// printer, and the choices offered then.
QString NoPrinterText(const QString& title);
QStringList NoPrinterChoices();

// Asks where a report is saved as PDF (the suggested name given); an empty
// answer saves nothing. Tests give a chooser of their own; the setter returns
// the one it replaces (an empty chooser is the file dialog).
using TPdfFileChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
TPdfFileChooser SetPdfFileChooser(TPdfFileChooser chooser);

// Where the save dialogs of a report (as PDF, export) start. The program
// names its data folder's export folder; without a source, the work folder.
// The setter returns the source it replaces.
using TExportFolderSource = std::function<QString()>;
TExportFolderSource SetReportExportFolderSource(TExportFolderSource source);
QString ReportExportFolder();

// Where unattended prints go: the system's default printer, or null when
// there is none. Tests give a printer of their own (a PDF file); the setter
// returns the source it replaces (an empty source is the system's).
using TDefaultPrinterSource = std::function<std::unique_ptr<QPrinter>()>;
TDefaultPrinterSource SetDefaultPrinterSource(TDefaultPrinterSource source);
std::unique_ptr<QPrinter> DefaultPrinter();

// Prints the pages on printer with the progress window, without a dialog.
// False when the user cancelled in the progress window.
bool PrintWithProgress(const TReportDocument& doc, QPrinter& printer, QWidget* parent = nullptr);

// The print dialog for doc's paper; false when the user cancels it.
bool AskPrinter(const TReportDocument& doc, QPrinter& printer, QWidget* parent = nullptr);

// The presenter of the program's windows: the print dialog, the default
// printer and the preview, over the active window.
class TWindowReportPresenter : public TReportPresenter {
public:
  bool Print(TReport& report) override;
  bool PrintAtOnce(TReport& report) override;
  void Preview(TReport& report) override;
};
