#pragma once

// Keeps what would have gone to the printer or the preview: the report laid
// out as a preview would lay it out.

#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPresenter.h"

class TKeptReport : public TReportPresenter {
public:
  bool Print(TReport& report) override { return Keep(report); }
  bool PrintAtOnce(TReport& report) override { return Keep(report); }
  void Preview(TReport& report) override { Keep(report); }

  TReportDocument doc;
  int shown = 0;

private:
  bool Keep(TReport& report) {
    doc = report.Prepare();
    ++shown;
    return true;
  }
};
