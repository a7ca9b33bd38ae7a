#pragma once

#include "platform/db/TableDef.h"

// The poll index table of the suite: 24 columns, a composite primary key on "Poll Id" (the
// auto-increment number) and "EcrRptClass", and four secondary indexes. The table tests and the
// table benchmark both work on this layout.
inline TTableDef AllPollsDef() {
  TTableDef def;
  def.name = "AllPolls.DB";
  def.AddField("Poll Id", TFieldType::AutoInc)
      .AddField("EcrRptClass", TFieldType::Alpha, 32)
      .AddField("Report Name", TFieldType::Alpha, 24)
      .AddField("EcrClass", TFieldType::Alpha, 24)
      .AddField("Poll Date", TFieldType::Timestamp)
      .AddField("Ecr Date", TFieldType::Timestamp)
      .AddField("From Date", TFieldType::Timestamp)
      .AddField("To Date", TFieldType::Timestamp)
      .AddField("Poll Type", TFieldType::Alpha, 16)
      .AddField("Polled Area", TFieldType::Alpha, 16)
      .AddField("Machine Id", TFieldType::Alpha, 24)
      .AddField("Store Number", TFieldType::Long)
      .AddField("Machine Number", TFieldType::Long)
      .AddField("Z Counter", TFieldType::Long)
      .AddField("Data Type", TFieldType::Alpha, 24)
      .AddField("ROM", TFieldType::Long);
  for (int i = 1; i <= 5; ++i) def.AddField(QStringLiteral("Misc Info %1").arg(i), TFieldType::Long);
  for (int i = 1; i <= 3; ++i) def.AddField(QStringLiteral("Misc Data %1").arg(i), TFieldType::Alpha, 32);
  def.AddIndex("", {"Poll Id", "EcrRptClass"}, true)
      .AddIndex("Machine Id", {"Machine Id", "Poll Date"}, false, true)
      .AddIndex("Ecr Date", {"Ecr Date"})
      .AddIndex("Poll Date", {"Poll Date"})
      .AddIndex("Report Name", {"Report Name"}, false, true);
  return def;
}
