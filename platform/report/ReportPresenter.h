#pragma once

class TReport;

// Where a report goes when the program prints or previews it: the print
// dialog, the default printer and the preview window in the program, a file
// in the tools. Printouts reach it through CurrentReportPresenter, so they
// are laid out and tested with no window.
class TReportPresenter {
public:
  virtual ~TReportPresenter();
  // Prints after asking where (the print dialog). False when nothing was
  // printed.
  virtual bool Print(TReport& report) = 0;
  // Prints at once, never asking: the print of an unattended poll.
  // EReportNoPrinter when there is nothing to print on.
  virtual bool PrintAtOnce(TReport& report) = 0;
  // Shows the report; returns when it is closed.
  virtual void Preview(TReport& report) = 0;
};

// The presenter in force; never null. Without one installed, nothing can be
// printed (EReportNoPrinter) and a preview shows nothing.
TReportPresenter& CurrentReportPresenter();
// Installs presenter (nullptr puts back the stand-in) and returns the one it
// replaces. The caller keeps ownership.
TReportPresenter* SetCurrentReportPresenter(TReportPresenter* presenter);

// Installs a presenter for the lifetime of the guard.
class TScopedReportPresenter {
public:
  explicit TScopedReportPresenter(TReportPresenter& presenter) : m_previous(SetCurrentReportPresenter(&presenter)) {}
  ~TScopedReportPresenter() { SetCurrentReportPresenter(m_previous); }
  TScopedReportPresenter(const TScopedReportPresenter&) = delete;
  TScopedReportPresenter& operator=(const TScopedReportPresenter&) = delete;

private:
  TReportPresenter* m_previous;
};
