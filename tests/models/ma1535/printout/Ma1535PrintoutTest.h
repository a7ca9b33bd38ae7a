#pragma once

// The TEC printout fixture with the Ma1535's report classes and printouts,
// and the printed text read back as the text export writes it.

#include "TecPrintoutTest.h"
#include "models/ma1535/EcrTecMA1535.h"
#include "platform/report/ReportOutput.h"

class Ma1535PrintoutTest : public TecPrintoutTest {
protected:
  Ma1535PrintoutTest() { RegisterTecMa1535(); }

  // The lines of the text export, each with its runs of blanks made one,
  // the empty ones left out.
  static QStringList TextLines(const TReportDocument& doc) {
    QStringList lines;
    for (const QString& line : DocumentText(doc).split(QLatin1Char('\n'))) {
      const QString simple = line.simplified();
      if (!simple.isEmpty()) lines << simple;
    }
    return lines;
  }

  // The lines under the column heading Heading of every page, in order.
  static QStringList Body(const TReportDocument& doc, const QString& heading) {
    QStringList body;
    for (const QString& page : DocumentText(doc).split(QLatin1Char('\f'))) {
      bool in = false;
      for (const QString& line : page.split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        if (in && !simple.isEmpty()) body << simple;
        if (simple == heading) in = true;
      }
    }
    return body;
  }

  void SetReportName(int pollId, const char* name) {
    ASSERT_TRUE(allPolls.FindKey({pollId}));
    allPolls.Edit();
    allPolls.FieldByName("Report Name").SetAsString(QLatin1StringView(name));
    allPolls.Post();
  }
};
