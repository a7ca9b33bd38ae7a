#pragma once

#include <QString>

#include "platform/report/ReportPresenter.h"

// Prints and previews into a file: the tools' way of printing with no
// printer and no window. Format ("pdf", "txt", "html", "xlsx", "rtf", "svg"),
// or when it is empty the file's suffix, gives the file's format, whatever
// the file is called; a PDF is written a page at a time. A report that
// prints no page writes nothing.
class TFileReportPresenter : public TReportPresenter {
public:
  explicit TFileReportPresenter(QString path, QString format = {})
      : m_path(std::move(path)), m_format(std::move(format)) {}

  bool Print(TReport& report) override { return Write(report); }
  bool PrintAtOnce(TReport& report) override { return Write(report); }
  void Preview(TReport& report) override { Write(report); }

  const QString& Path() const { return m_path; }
  // The pages the last report printed; 0 before any.
  int Pages() const { return m_pages; }
  // How many reports were written.
  int Written() const { return m_written; }

private:
  bool Write(TReport& report);

  QString m_path;
  QString m_format;
  int m_pages = 0;
  int m_written = 0;
};
