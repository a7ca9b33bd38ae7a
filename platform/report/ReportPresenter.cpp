#include "platform/report/ReportPresenter.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

TReportPresenter::~TReportPresenter() = default;

namespace {

// Nothing to print on and nowhere to show: what a program without windows
// has until it installs a presenter of its own.
class TNoReportPresenter : public TReportPresenter {
public:
  bool Print(TReport& report) override { return PrintAtOnce(report); }
  bool PrintAtOnce(TReport& report) override {
    const TReportDocument doc = report.Prepare();
    if (doc.IsEmpty()) return false;
    throw EReportNoPrinter(QStringLiteral("No printer is set up, so \"") + doc.title +
                           QStringLiteral("\" could not be printed"));
  }
  void Preview(TReport&) override {}
};

TReportPresenter* g_current = nullptr;

}  // namespace

TReportPresenter& CurrentReportPresenter() {
  static TNoReportPresenter none;
  return g_current ? *g_current : none;
}

TReportPresenter* SetCurrentReportPresenter(TReportPresenter* presenter) {
  TReportPresenter* previous = g_current;
  g_current = presenter;
  return previous;
}
