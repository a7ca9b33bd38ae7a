#pragma once

// What the report engine's tests read back from a prepared document.

#include <QString>
#include <QStringList>

#include "platform/report/Report.h"

// The band names of every page, in print order.
inline QStringList AllBands(const TReportDocument& doc) {
  QStringList names;
  for (int i = 0; i < doc.PageCount(); ++i) names << doc.BandNames(i);
  return names;
}

// The texts of every placed band called name, in print order.
inline QStringList TextsOf(const TReportDocument& doc, const QString& name) {
  QStringList texts;
  for (const auto& page : doc.pages)
    for (const auto& band : page.bands)
      if (band.name == name)
        for (const auto& item : band.items)
          if (item.kind == TReportItem::Kind::Text) texts << item.text;
  return texts;
}
