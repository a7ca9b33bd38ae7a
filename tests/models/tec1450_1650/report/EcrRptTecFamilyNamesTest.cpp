// The reports that print names, through their own Present on the models of
// the family: the model's name program reaches the printout.

#include "FamilyTest.h"
#include "KeptReport.h"
#include "framework/EcrPrg.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPresenter.h"
#include "tec/report/EcrRptTecQr.h"

namespace {

// The detail lines' texts of the first page, each joined by "|".
QStringList DetailLines(const TReportDocument& doc) {
  QStringList lines;
  bool inDetail = false;
  for (const QString& row : doc.Dump().split(u'\n')) {
    const QString t = row.trimmed();
    if (t.startsWith(QLatin1StringView("band "))) {
      inDetail = t.startsWith(QLatin1StringView("band DetailBand1 "));
      if (inDetail) lines << QString();
    } else if (inDetail && t.startsWith(QLatin1StringView("text ")) && t.endsWith(u'"')) {
      const QString text = t.section(u'"', 1, -2);
      lines.last() += (lines.last().isEmpty() ? QString() : QStringLiteral("|")) + text;
    }
  }
  return lines;
}

QByteArray Records(const QList<QByteArray>& records) {
  QByteArray body;
  for (const QByteArray& r : records) body += r;
  return DataBlock('E', body);
}

// A salesperson header: code and gross sales.
QByteArray Salesperson(int code, int64_t cents, int64_t hundredths) {
  QByteArray r(16, '\0');
  r[0] = '3';
  PutBcd(r, 4, 1, static_cast<uint64_t>(code));
  PutEntry(r, 0, cents, hundredths);
  return r;
}

// A credit card company's record: key, gross sales, count.
QByteArray Card(int code, int64_t cents, int64_t count) {
  QByteArray r(16, '\0');
  r[0] = '1';
  PutBcd(r, 4, 1, static_cast<uint64_t>(code));
  PutSigned(r, 6, 5, cents);
  PutSigned(r, 12, 4, count);
  return r;
}

// A customer's code record and sales record.
QByteArray Customer(uint64_t code, int64_t cents) {
  QByteArray pair(32, '\0');
  pair[0] = '4';
  PutBcd(pair, 10, 6, code);
  pair[16] = '1';
  PutSigned(pair, 16 + 5, 6, cents);
  return pair;
}

class EcrRptTecFamilyNames : public FamilyTest {
protected:
  EcrRptTecFamilyNames() { RegisterTecReportPrintouts(); }
};

TEST_F(EcrRptTecFamilyNames, TheReportsOwnPresentNamesFromTheModelsProgram) {
  const struct {
    const char* rptClass;
    const char* program;
    QList<std::pair<const char*, QVariant>> named;  // a program row
    QByteArray records;
    QStringList lines;
  } cases[] = {
      // Found by the salesperson's code, not by the row it is in.
      {"tEcrRptTecSalesPerson",
       "tEcrPrgTecSalesPerson",
       {{"Number", 1}, {"Code", 7}, {"Name", "ALICE"}},
       Salesperson(7, 1250, 300) + Salesperson(1, 99, 100),
       {"7|ALICE", "1|Undefined"}},
      {"tEcrRptTecCrdtCard",
       "tEcrPrgTecCrdtCrdName",
       {{"Number", 3}, {"Name", "VISA"}},
       // A new name table numbers 1 to 12.
       Card(3, 2550, 4) + Card(13, 100, 1),
       {"3|VISA|$25.50|4", "13|Undefined|$1.00|1"}},
      {"tEcrRptTecCustomer",
       "tEcrPrgTecCstmrFile",
       {{"Code", 123456789012.0}, {"Name", "ACME"}},
       Customer(123456789012, 10000) + Customer(42, 500),
       {"123456789012|ACME|$100.00", "42|Undefined|$5.00"}},
  };
  TKeptReport presenter;
  TScopedReportPresenter installed(presenter);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rptClass);
    Reset();
    tEcrRptTec& rpt = Report(c.rptClass);
    tEcrPrg* program = static_cast<const tEcr*>(rpt.Owner())->FindPrgByClass(QString::fromLatin1(c.program));
    ASSERT_TRUE(program);
    TTable& names = program->OpenTable();
    if (names.Locate(c.named.front().first, c.named.front().second))
      names.Edit();
    else
      names.Append();
    for (const auto& [field, value] : c.named) {
      if (value.typeId() == QMetaType::QString)
        names.FieldByName(field).SetAsString(value.toString());
      else
        names.FieldByName(field).SetAsFloat(value.toDouble());
    }
    names.Post();
    Read(rpt, {HeaderBlock(), Records({c.records})});
    ASSERT_EQ(PollCount(), 1);
    const int before = presenter.shown;
    rpt.Present(false, 1);
    ASSERT_EQ(presenter.shown, before + 1);
    EXPECT_EQ(DetailLines(presenter.doc), c.lines) << presenter.doc.Dump().toStdString();
  }
}

}  // namespace
