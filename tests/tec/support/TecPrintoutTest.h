#pragma once

// A poll of one report class stored in AllPolls and the report's own table,
// printed through the report's printout, and the printed lines read back.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"
#include "platform/report/ReportDocument.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/EcrRptTecQr.h"


class TecPrintoutTest : public ::testing::Test {
protected:
  TecPrintoutTest() : db(dir.path()) {
    RegisterEcrRptTec();
    RegisterTecReportPrintouts();
    TTableDef polls;
    polls.name = "AllPolls";
    polls.AddField("Poll Id", TFieldType::Long)
        .AddField("Machine Id", TFieldType::Alpha, 24)
        .AddField("Data Type", TFieldType::Alpha, 16)
        .AddField("Polled Area", TFieldType::Alpha, 16)
        .AddField("Misc Info 3", TFieldType::Long)
        .AddField("Misc Data 2", TFieldType::Alpha, 32)
        .AddField("Misc Data 3", TFieldType::Alpha, 32)
        .AddField("Report Name", TFieldType::Alpha, 24)
        .AddIndex("", {"Poll Id"});
    CreateTable(db, polls);
    allPolls.Open();
  }
  ~TecPrintoutTest() override { ZeroSkip = false; }

  void MakeReport(const char* cls) {
    printout.reset();
    rpt = NewComponentOf<tEcrRpt>(FindStreamableClass(QString::fromLatin1(cls)), nullptr);
    ASSERT_TRUE(rpt);
    TTableDef def = rpt->GetTableDef();
    def.name = QString::fromLatin1(cls);
    // The table-definition library keeps a column's name up to its label.
    for (TFieldDef& field : def.fields) field.name = field.name.section(QLatin1Char(';'), 0, 0);
    rptTable = def.name;
    CreateTable(db, def);
  }

  void AddPoll(int pollId, const char* area, QVariant miscInfo3) {
    allPolls.AppendRecord({pollId, "Front", "Daily", area, miscInfo3, "Till", "Two"});
  }

  // A report row of the poll: the given fields, the others (and those given
  // an invalid QVariant) null.
  void AddRow(int pollId, const QList<std::pair<const char*, QVariant>>& values) {
    TTable t(db, rptTable);
    t.Open();
    t.Append();
    t.FieldByName("Poll Id").SetAsInteger(pollId);
    for (const auto& [field, value] : values) {
      if (!value.isValid()) continue;  // stays null
      if (value.typeId() == QMetaType::QString)
        t.FieldByName(field).SetAsString(value.toString());
      else if (value.typeId() == QMetaType::QDate)
        t.FieldByName(field).SetAsDate(value.toDate());
      else if (value.typeId() == QMetaType::QTime)
        t.FieldByName(field).SetAsTime(value.toTime());
      else
        t.FieldByName(field).SetAsFloat(value.toDouble());
    }
    t.Post();
  }

  TReportDocument Print(int pollId) {
    const TEcrPrintoutClass* cls = rpt->GetQrClass();
    EXPECT_TRUE(cls && cls->create);
    if (!cls || !cls->create) return {};
    std::unique_ptr<TEcrPrintout> made = cls->create(*rpt);
    auto* qr = dynamic_cast<TQrEcrRpt*>(made.get());
    EXPECT_TRUE(qr);
    if (!qr) return {};
    qr->SetAllPollsTable(&allPolls);
    EXPECT_TRUE(allPolls.FindKey({pollId}));
    qr->TheTable() = std::make_unique<TTable>(db, rptTable);
    qr->TheTable()->Open();
    qr->TheTable()->SetMasterLink(&allPolls, "Poll Id");
    if (auto* tec = dynamic_cast<TQrEcrRptTec*>(qr); tec && !namesTable.isEmpty()) {
      tec->tblDesc() = std::make_unique<TTable>(db, namesTable);
      tec->tblDesc()->Open();
    }
    if (beforePrint) beforePrint(*qr);
    TReportDocument doc = qr->Prepare();
    printout = std::move(made);
    return doc;
  }

  // A name table the printouts that look names up read as their tblDesc:
  // the given columns (the first its key) and rows.
  void MakeNames(const QList<std::pair<const char*, TFieldType>>& columns, const QList<QVariantList>& rows) {
    TTableDef names;
    names.name = namesTable = QStringLiteral("Names");
    for (const auto& [name, type] : columns) names.AddField(name, type, type == TFieldType::Alpha ? 16 : 0);
    names.AddIndex("", {columns.front().first});
    CreateTable(db, names);
    TTable t(db, namesTable);
    t.Open();
    for (const QVariantList& row : rows) t.AppendRecord(row);
  }

  QTemporaryDir dir;
  TDatabase db;
  TTable allPolls{db, "AllPolls"};
  std::unique_ptr<tEcrRpt> rpt;
  QString rptTable;
  // Set by MakeNames; none, no tblDesc.
  QString namesTable;
  // Called on the printout once its tables are open, before it lays out
  // (to give it a name table...).
  std::function<void(TQrEcrRpt&)> beforePrint;
  // The printout of the last Print, as the print left it.
  std::unique_ptr<TEcrPrintout> printout;
};

// The texts of each printed band of the first page, in print order, as
// "BandName: text | text".
inline QStringList Lines(const TReportDocument& doc) {
  QStringList lines;
  static const QRegularExpression band(QStringLiteral("^\\s*band (\\S+) "));
  static const QRegularExpression text(QStringLiteral("^\\s*text .*\"(.*)\"$"));
  for (const QString& row : doc.Dump().split(QLatin1Char('\n'))) {
    if (const auto m = band.match(row); m.hasMatch())
      lines << m.captured(1) + QStringLiteral(":");
    else if (const auto t = text.match(row); t.hasMatch() && !lines.isEmpty())
      lines.last() +=
          (lines.last().endsWith(QLatin1Char(':')) ? QStringLiteral(" ") : QStringLiteral(" | ")) + t.captured(1);
  }
  return lines;
}
