#pragma once

#include <QStringList>

#include "platform/report/Report.h"

// A printout of text lines, one printed line each, in one font, from the top
// of the first page on: how a memo's lines go to the printer. Empty lines
// keep their place; a line wider than the page breaks at its blanks and goes
// on below.
class TTextLinesReport {
public:
  TTextLinesReport(const QStringList& lines, const TReportFont& font, const QString& title = QString());

  TReport& Report() { return m_report; }
  TReportDocument Prepare() { return m_report.Prepare(); }

private:
  QStringList m_lines;
  int m_next = 0;
  TReport m_report;
};
