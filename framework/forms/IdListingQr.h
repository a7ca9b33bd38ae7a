#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/report/Report.h"

class QWidget;

// A listing of stored items by id on Letter, portrait, one detail band an
// item: labels in columns and a memo of lines (a script's actions, a
// schedule's events). The band grows by a line per line; an item with more
// lines than fit on a page ends with "More Events Not Listed.".
class TQrIdListing {
public:
  struct TColumn {
    QString name;
    QString heading;
    double left;
    double width;
  };
  // The texts of the label columns, in order, and the memo's lines.
  struct TItem {
    QStringList texts;
    QStringList lines;
  };
  // The item of an id, or none for one no longer stored (left out).
  using TLoad = std::function<std::optional<TItem>(const QString& id)>;

  static constexpr double kLineHeight = 17;

  TQrIdListing(const QString& reportName, const QString& title, std::vector<TColumn> columns, TColumn memo,
               double bandStart, QStringList ids, TLoad load);

  TReport& Report() { return m_report; }
  TReportDocument Prepare() { return m_report.Prepare(); }
  // Shows the preview and returns when it is closed; nothing when no id is listed.
  void Preview(QWidget* parent = nullptr);

  // The memo's lines and the band's height for a band starting at
  // BandStart on a page PageHeight high.
  static QStringList FittedLines(const QStringList& lines, double bandStart, double pageHeight, double* bandHeight);

private:
  std::vector<TColumn> m_columns;
  TColumn m_memo;
  double m_bandStart;
  QStringList m_ids;
  TLoad m_load;
  int m_next = 0;
  TReport m_report;
};
