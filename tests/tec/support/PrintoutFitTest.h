#pragma once

// Every printout of a register model, printed through its report's own
// Present from a poll whose fields hold the longest values they can, and
// read back as a shop would read it: no two texts share a pixel and nothing
// runs past the printable width, each heading stands over its figures, and
// the spreadsheet export holds every figure as a number.

#include <QRegularExpression>
#include <map>
#include <memory>
#include <string>

#include "KeptReport.h"
#include "TecTest.h"
#include "framework/PolledDataServices.h"
#include "platform/db/Table.h"
#include "platform/report/ReportExport.h"
#include "support/ReportFit.h"
#include "support/XlsxSheet.h"
#include "tec/report/EcrRptTecDept.h"
#include "tec/report/EcrRptTecPLU.h"

// The value of a report row's field that stands where the layout would put
// the longest: every character of a text the widest, every number its most
// digits (a register's totals carry eleven, its counts nine, three of them
// decimals where the count has fractions) and negative. Codes are another
// matter: see kCodeFields.
inline QVariant LongestValue(const TFieldDef& field) {
  switch (field.type) {
    case TFieldType::Alpha:
      return QString(field.size, u'W');
    case TFieldType::Money:
      return -999999999.99;
    case TFieldType::Number:
      return -999999.999;
    case TFieldType::Short:
      return -32768;
    case TFieldType::Long:
    case TFieldType::AutoInc:
      return -999999999;
    case TFieldType::Date:
      return QDate(2026, 12, 28);
    case TFieldType::Time:
      return QTime(22, 58, 58);
    case TFieldType::Timestamp:
      return QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58));
    case TFieldType::Logical:
      return false;
    default:
      return {};
  }
}

// What a poll of the fit tests holds: the longest values; the longest a
// consolidation of the polled-data browser writes; or amounts and counts
// under a dollar, and none at all, whose masked totals print without a
// figure before the point ("$.00").
enum class TFitPoll { Longest, Consolidated, Cents, Zeros };

// The codes of cashiers, departments, groups, card companies, day parts,
// jobs and the like (and a PLU's department):
// the register sends them in one byte of two figures. A case gives the
// longer ones (a PLU's fourteen figures) itself.
inline const char* const kCodeFields[] = {"Code", "GP Code", "MGP Code", "LinkDp", "Department", "CodeNumber", "JobCode"};
constexpr int kLongestCode = 99;

using TFitRow = QList<std::pair<const char*, QVariant>>;

// A report of a model and the rows of a poll that make its printout print
// every kind of line it has; each row holds the longest values but for the
// fields given.
struct TFitCase {
  const char* report;
  // The program whose names the printout prints: its class, "Dept" or "PLU"
  // for the department or PLU program the report picks for its model, or
  // nothing.
  const char* names = nullptr;
  QList<TFitRow> rows = {{}};
};

class PrintoutFitTest : public TecTest {
protected:
  ~PrintoutFitTest() override {
    ZeroSkip = false;
    m_unlisted.clear();
  }

  tEcr& Model(const char* modelClass) { return m_machines.Model(modelClass); }

  // The model's report of that class, or one of that class the model owns
  // although it does not list it (a report the register has that the
  // model's menus do not offer).
  tEcrRpt* ReportOf(tEcr& model, const char* cls) {
    const QString name = QString::fromLatin1(cls);
    if (tEcrRpt* rpt = model.FindRptByClass(name)) return rpt;
    std::unique_ptr<TComponent>& own = m_unlisted[name.toStdString()];
    if (!own) own.reset(NewComponentOf<TComponent>(FindStreamableClass(name), &model).release());
    return dynamic_cast<tEcrRpt*>(own.get());
  }

  // A poll of the case printed through the report's Present with Zero Skip
  // off: every line prints.
  TReportDocument PrintPoll(tEcr& model, const TFitCase& c, TFitPoll kind) {
    tEcrRpt* rpt = ReportOf(model, c.report);
    EXPECT_TRUE(rpt) << c.report;
    if (!rpt) return {};
    ZeroSkip = false;
    // The report's table first: one missing where AllPolls names its polls
    // would not be made afresh.
    std::unique_ptr<TTable> table;
    rpt->OpenRptTable(table);
    EXPECT_TRUE(table && table->Active()) << c.report;
    if (!table || !table->Active()) return {};
    rpt->OpenAllPolls();
    TTable& polls = *dmAllPolls()->tblAllPolls();
    polls.Append();
    FillLongest(polls, {"Poll Id"});
    if (kind == TFitPoll::Consolidated) {
      for (const char* empty : {"Data Type", "Misc Data 1", "Misc Data 2", "Misc Data 3"})
        polls.FieldByName(empty).Clear();
      polls.FieldByName("Polled Area").SetAsString("AREA 3");
      polls.FieldByName("Misc Info 3").SetAsInteger(-1);
    }
    polls.FieldByName("EcrRptClass").SetAsString(rpt->ClassName());
    polls.Post();
    const int pollId = polls.FieldByName("Poll Id").AsInteger();

    QVariant code;
    for (const TFitRow& given : c.rows) {
      table->Append();
      FillLongest(*table, {"Poll Id"});
      if (kind == TFitPoll::Cents || kind == TFitPoll::Zeros)
        for (int i = 0; i < table->FieldCount(); ++i)
          if (const TFieldType type = table->Fields(i).DataType(); type == TFieldType::Money || type == TFieldType::Number)
            table->Fields(i).SetAsFloat(kind == TFitPoll::Cents ? -0.25 : 0);
      for (const char* name : kCodeFields)
        if (TField* f = table->FindField(name); f && f->DataType() != TFieldType::Alpha && f->DataType() != TFieldType::Time)
          f->SetAsInteger(kLongestCode);
      table->FieldByName("Poll Id").SetAsInteger(pollId);
      for (const auto& [field, value] : given) table->FieldByName(field).SetValue(value);
      table->Post();
      if (TField* f = table->FindField("Code")) code = f->AsString();
    }
    table.reset();
    if (c.names) NameLongest(model, *rpt, QString::fromLatin1(c.names), code);

    kept.shown = 0;
    kept.doc = {};
    rpt->Present(false, pollId);
    EXPECT_EQ(kept.shown, 1) << c.report << ": " << messages.Texts().join('\n').toStdString();
    return kept.doc;
  }

  // Everything a shop would trip over in the printout of a poll.
  static QStringList Faults(const TReportDocument& doc) {
    QStringList faults = ReportFitProblems(doc);
    faults << MisplacedHeadings(doc);
    faults << FiguresNotNumbers(doc);
    faults << MixedNegatives(doc);
    return faults;
  }

  // Negative amounts printed in more than one form ("($0.25)" on the lines,
  // "-$0.25" or "$-0.25" in a total).
  static QStringList MixedNegatives(const TReportDocument& doc) {
    static const QRegularExpression kBracketed(QStringLiteral("^\\(\\$[0-9,]*\\.?[0-9]+\\)$"));
    static const QRegularExpression kMinus(QStringLiteral("^(-\\$|\\$-)[0-9,]*\\.?[0-9]+$"));
    QStringList bracketed, minus;
    for (const QString& text : doc.Texts()) {
      if (kBracketed.match(text.trimmed()).hasMatch()) bracketed << text;
      if (kMinus.match(text.trimmed()).hasMatch()) minus << text;
    }
    if (bracketed.isEmpty() || minus.isEmpty()) return {};
    minus.removeDuplicates();
    return {QStringLiteral("negative amounts in brackets and with a minus: %1").arg(minus.join(QStringLiteral(", ")))};
  }

  // The figures printed that the spreadsheet export writes as anything but
  // number cells.
  static QStringList FiguresNotNumbers(const TReportDocument& doc) {
    static const QRegularExpression kFigure(QStringLiteral("^\\(?-?\\$?-?[0-9,]*\\.?[0-9]+\\)?$"));
    int figures = 0;
    for (const TReportPage& page : doc.pages)
      for (const TPlacedBand& band : page.bands)
        for (const TReportItem& item : band.items)
          if (item.kind == TReportItem::Kind::Text && kFigure.match(item.text.trimmed()).hasMatch()) ++figures;
    QStringList faults;
    int numbers = 0;
    for (const auto& [row, cells] : ReadSheet(XlsxBytes(doc)))
      for (const auto& [column, cell] : cells) {
        numbers += cell.number;
        if (!cell.number && kFigure.match(cell.text.trimmed()).hasMatch())
          faults << QStringLiteral("\"%1\" is a text cell in the sheet").arg(cell.text);
      }
    if (numbers != figures)
      faults << QStringLiteral("%1 figures printed, %2 number cells in the sheet").arg(figures).arg(numbers);
    return faults;
  }

  TKeptReport kept;
  TScopedReportPresenter install{kept};

private:
  static void FillLongest(TTable& table, const QStringList& skip) {
    for (int i = 0; i < table.FieldCount(); ++i) {
      TField& field = table.Fields(i);
      if (skip.contains(field.Def().name, Qt::CaseInsensitive)) continue;
      const QVariant value = LongestValue(field.Def());
      if (value.isValid()) field.SetValue(value);
    }
  }

  // The names program of the report holds the longest names, for the code
  // the report's rows carry and for every row it has of its own.
  void NameLongest(tEcr& model, tEcrRpt& rpt, const QString& names, const QVariant& code) {
    QString program = names;
    if (names == QLatin1StringView("Dept")) program = static_cast<tEcrRptTecDept&>(rpt).DeptProgramClass();
    if (names == QLatin1StringView("PLU")) program = static_cast<tEcrRptTecPLU&>(rpt).PluProgramClass();
    tEcrPrg* prg = model.FindPrgByClass(program);
    ASSERT_TRUE(prg) << program.toStdString();
    TTable& table = prg->OpenTable();
    const QStringList alpha = [&] {
      QStringList fields;
      for (int i = 0; i < table.FieldCount(); ++i)
        if (table.Fields(i).DataType() == TFieldType::Alpha) fields << table.Fields(i).Def().name;
      return fields;
    }();
    auto fill = [&] {
      for (const QString& field : alpha) table.FieldByName(field).SetValue(LongestValue(table.FieldByName(field).Def()));
    };
    if (table.RecordCount() <= 300)
      for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        fill();
        table.Post();
      }
    if (!code.isValid()) return;
    const TIndexDef* primary = table.CurrentIndex();
    const QString key = primary && !primary->fields.isEmpty() ? primary->fields.front() : table.Fields(0).Def().name;
    if (table.Locate(key, code)) {
      table.Edit();
    } else {
      table.Append();
      table.FieldByName(key).SetValue(code);
    }
    for (const char* codeField : {"Code", "Dept Code"})
      if (TField* f = table.FindField(codeField)) f->SetValue(code);
    fill();
    table.Post();
  }

  // The reports a model owns but does not list go before their machines.
  TModelMachines m_machines;
  std::map<std::string, std::unique_ptr<TComponent>> m_unlisted;
};
