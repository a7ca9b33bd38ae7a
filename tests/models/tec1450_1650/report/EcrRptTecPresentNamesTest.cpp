// The department and PLU reports print a poll read from the register with
// the names of their model's own program table.

#include "FamilyTest.h"
#include "KeptReport.h"
#include "TecPrintoutTest.h"
#include "framework/EcrPrg.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPresenter.h"

namespace {

// A department's gross sales record: code 07, $1.25, 3 items.
QByteArray DeptRecord() {
  QByteArray r(16, '\0');
  r[0] = '3', r[2] = 0x03, r[4] = 0x07;
  // The entry fills bytes 5 to 15 only, so the type, the byte at 2 and the BCD code in byte 4 set
  // above survive. The count is in hundredths: 300 is 3 items.
  PutEntry(r, 0, 125, 300);
  return r;
}

// A PLU's pair of units: department 4, code 42, $2.50, 1 item.
QByteArray PluRecord() {
  // The amount at 21 and the count at 27 lie in the second 16-byte unit. 100 hundredths print as 1
  // item.
  QByteArray p(32, '\0');
  PutBcd(p, 4, 1, 4);
  PutBcd(p, 9, 7, 42);
  PutSigned(p, 21, 6, 250);
  PutSigned(p, 27, 5, 100);
  return p;
}

class EcrRptTecPresentNames : public FamilyTest {
protected:
  EcrRptTecPresentNames() { RegisterTecReportPrintouts(); }
  // The fixture's Report would return the first model that lists a class, which for tEcrRptTecDept
  // is always the Fs1450. This test has to name the model itself.
  tEcr& Model(const char* modelClass) { return machines.Model(modelClass); }

  // Needs at least one finished read, since it opens AllPolls and takes its last row as the newest
  // poll.
  int LastPollId() {
    TTable polls(DataDb(), QStringLiteral("AllPolls"));
    polls.Open();
    polls.Last();
    return polls.FieldByName("Poll Id").AsInteger();
  }

  // The order of these two members matters: install refers to kept, so kept has to be built first
  // and destroyed last.
  TKeptReport kept;
  TScopedReportPresenter install{kept};

  TModelMachines machines;
};

TEST_F(EcrRptTecPresentNames, EachReportTakesItsNamesFromTheProgramItsModelHas) {
  // The four models print the same department line, and so do the PLU reports among themselves;
  // what differs is the program class that has to supply the name. A report bound to another
  // model's table would miss MILK or CHEESE.
  const struct {
    const char* model;
    const char* report;
    const char* names;  // the program class that names the lines
    const char* line;
  } cases[] = {
      {"tEcrTecMa1650", "tEcrRptTecDept", "tEcrPrgTecMa1650Dept", "DetailBand1: 7 | MILK | GS | $1.25 | 3"},
      {"tEcrTecFs1650", "tEcrRptTecDept", "tEcrPrgTecFs1650Dept", "DetailBand1: 7 | MILK | GS | $1.25 | 3"},
      {"tEcrTecMa1450", "tEcrRptTecDept", "tEcrPrgTecMa1450Dept", "DetailBand1: 7 | MILK | GS | $1.25 | 3"},
      {"tEcrTecFs1450", "tEcrRptTecDept", "tEcrPrgTecFs1450Dept", "DetailBand1: 7 | MILK | GS | $1.25 | 3"},
      {"tEcrTecMa1450", "tEcrRptTecPLU", "tEcrPrgTecMa1450PLU", "DetailBand1: 42 | CHEESE | 4 | $2.50 | 1"},
      {"tEcrTecFs1650", "tEcrRptTecPLUByDept", "tEcrPrgTecFs1650PLU", "DetailBand1: 42 | CHEESE | 4 | $2.50 | 1"},
      {"tEcrTecMa1650", "tEcrRptTecMA1650PLU", "tEcrPrgTecMa1650PLU", "DetailBand1: 42 | CHEESE | 4 | $2.50 | 1"},
      {"tEcrTecMa1650", "tEcrRptTecMA1650PLUByDept", "tEcrPrgTecMa1650PLU",
       "DetailBand1: 42 | CHEESE | 4 | $2.50 | 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.report);
    tEcr& model = Model(c.model);
    tEcrRpt* rpt = model.FindRptByClass(QString::fromLatin1(c.report));
    ASSERT_TRUE(rpt);
    // The PLU reports in the table have "PLU" in their class names and the department report does
    // not. The flag picks the key field, the name field and the record to send.
    const bool plu = QString::fromLatin1(c.report).contains(QLatin1StringView("PLU"));
    tEcrPrg* program = model.FindPrgByClass(QString::fromLatin1(c.names));
    ASSERT_TRUE(program);
    TTable& names = program->OpenTable();
    // A department table holds its numbered rows from the start; a PLU row is added once.
    if (plu && !names.Locate("PLU Code", 42)) {
      names.Append();
      names.FieldByName("PLU Code").SetAsFloat(42);
      // FindField gives null when the table has no such field, so a PLU table without "Number" is
      // filled as well.
      if (TField* number = names.FindField("Number")) number->SetAsInteger(1);
      // The same department as in PluRecord, so the expected 4 holds whether a report takes it
      // from the record or from the table.
      names.FieldByName("Link-Dept").SetAsInteger(4);
    } else if (!plu && names.Locate("Code", 7)) {
      names.Edit();
    } else if (!plu) {
      names.Append();
      names.FieldByName("Number").SetAsInteger(7);
      names.FieldByName("Code").SetAsInteger(7);
    } else {
      // Reached by the second Ma1650 PLU report, whose program already got row 42 in the case
      // before it.
      names.Edit();
    }
    names.FieldByName(plu ? "PLU Name" : "Name").SetAsString(plu ? "CHEESE" : "MILK");
    names.Post();

    Read(*rpt, {HeaderBlock(), DataBlock('E', plu ? PluRecord() : DeptRecord())});
    // The polls pile up over the loop because nothing is reset between cases, so the number of the
    // one just read has to be looked up.
    const int pollId = LastPollId();
    // One presenter and one message list serve the whole loop. Clearing both makes the count of 1,
    // and any message printed on a failure, belong to this case alone.
    kept.shown = 0;
    messages.Clear();
    rpt->Present(false, pollId);
    EXPECT_EQ(kept.shown, 1) << messages.Texts().join('\n').toStdString();
    const QStringList lines = Lines(kept.doc);
    // The page holds other lines too, so the test looks for this one among them. The match is on
    // the full line, band name and separators included.
    EXPECT_TRUE(lines.contains(QLatin1StringView(c.line))) << lines.join('\n').toStdString();
  }
}

}  // namespace
