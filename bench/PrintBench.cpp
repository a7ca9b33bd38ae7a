// Printing polls to PDF through the report's own Present and printout
// (reading the poll's rows, laying the bands out row by row, drawing each
// page as soon as it is laid out) against drawing the very same strings at
// the same places straight onto a QPdfWriter: a PLU poll of many rows and
// the financial poll (one row of a hundred-odd lines) of the Fs1650, and a
// PLU poll of the Ma1535 (landscape, a line for each further price). The strings and their
// places are those the printout printed (laid out once before timing), so
// the ratio measures the printout's own cost over the drawing it must do.
// The PDF printout holds one laid-out page at a time; the line "pages held"
// says how many it held at most.
//   print_bench [rows [rounds]]     (default 5000 rows, 3 rounds; 100 at least for a poll of few rows)
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchClock.h"
#include "BenchRoot.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/PolledDataServices.h"
#include "framework/TblScn.h"
#include "models/ma1535/EcrTecMA1535.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/report/EcrTec1450.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFilePresenter.h"
#include "platform/report/ReportFonts.h"
#include "platform/report/ReportOutput.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/report/EcrRptTec.h"
#include "tec/report/EcrRptTecQr.h"

namespace {

// Keeps what a report lays out, for the straight drawing.
class TKeepingPresenter : public TReportPresenter {
public:
  bool Print(TReport& report) override { return Keep(report); }
  bool PrintAtOnce(TReport& report) override { return Keep(report); }
  void Preview(TReport& report) override { Keep(report); }
  TReportDocument doc;

private:
  bool Keep(TReport& report) {
    doc = report.Prepare();
    return !doc.IsEmpty();
  }
};

// Counts the laid-out pages alive at once while a PDF is written a page at a
// time, by the pages the sink is handed (each one is let go before the next).
class TStreamingPresenter : public TReportPresenter {
public:
  explicit TStreamingPresenter(QString path) : m_file(std::move(path)) {}
  bool Print(TReport& report) override { return Write(report); }
  bool PrintAtOnce(TReport& report) override { return Write(report); }
  void Preview(TReport& report) override { Write(report); }
  int pages = 0;

private:
  bool Write(TReport& report) {
    pages = m_file.PrintAtOnce(report) ? m_file.Pages() : 0;
    return pages > 0;
  }
  TFileReportPresenter m_file;
};

// The texts of doc drawn at their places on a PDF, a font set for each.
void DrawStraight(const TReportDocument& doc, const QString& path) {
  QPdfWriter writer(path);
  writer.setResolution(1200);
  writer.setPageLayout(doc.setup.PageLayout());
  QPainter painter(&writer);
  const double sx = writer.logicalDpiX() / 96.0, sy = writer.logicalDpiY() / 96.0;
  const QPointF origin = doc.setup.ContentRect().topLeft();
  TFontCache fonts;
  for (int i = 0; i < doc.PageCount(); ++i) {
    if (i > 0) writer.newPage();
    for (const TPlacedBand& band : doc.pages[size_t(i)].bands)
      for (const TReportItem& item : band.items) {
        if (item.kind != TReportItem::Kind::Text) continue;
        const QRectF box = item.box.translated(origin.x(), origin.y() + band.top);
        painter.setFont(fonts.Font(item.font));
        const int align = item.align == TTextAlign::Right    ? Qt::AlignRight
                          : item.align == TTextAlign::Center ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
        painter.drawText(QRectF(box.left() * sx, box.top() * sy, box.width() * sx, box.height() * sy),
                         align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, item.text);
      }
  }
}

tEcrRpt* ReportNamed(tEcr& model, const QString& name) {
  for (int i = 1; i <= model.RptCount(); ++i)
    if (model.Rpt(i)->RptName() == name) return model.Rpt(i);
  return nullptr;
}

// Rows of poll PollId in the report's table: every number column of row n
// holds a value of its own that is never zero.
void FillPoll(tEcrRpt& rpt, int32_t pollId, int rows) {
  rpt.OpenAllPolls();
  std::unique_ptr<TTable> table;
  rpt.OpenRptTable(table);
  TTableDef def = rpt.GetTableDef();
  for (int n = 1; n <= rows; ++n) {
    table->Append();
    int column = 0;
    for (const TFieldDef& field : def.fields) {
      ++column;
      // A name may carry its label after ";", as the definitions give it.
      const QString name = field.name.section(QLatin1Char(';'), 0, 0);
      TField& f = table->FieldByName(name);
      if (name == QLatin1StringView("Poll Id"))
        f.SetAsInteger(pollId);
      else if (field.type == TFieldType::Alpha)
        f.SetAsString(QStringLiteral("Item %1").arg(n));
      else if (field.type == TFieldType::Long || field.type == TFieldType::Short)
        f.SetAsInteger(n);
      else if (field.type == TFieldType::Money || field.type == TFieldType::Number)
        f.SetAsFloat(n * 1.25 + column);
    }
    table->Post();
  }
  TTable& polls = *dmAllPolls()->tblAllPolls();
  polls.Append();
  polls.FieldByName(QStringLiteral("Poll Id")).SetAsInteger(pollId);
  polls.FieldByName(QStringLiteral("Machine Id")).SetAsString(QStringLiteral("Bench"));
  polls.FieldByName(QStringLiteral("Report Name")).SetAsString(rpt.RptName());
  polls.FieldByName(QStringLiteral("Misc Info 3")).SetAsInteger(1);
  polls.Post();
}

struct TMeasure {
  const char* what;
  const char* model;
  const char* report;
  int rows;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  QTemporaryDir root;
  PrepareBenchRoot(root.path(), TW_TBLSCN_LIBRARY);
  RegisterMachineUnit();
  RegisterEcrPrgTec1650Tables();
  RegisterEcrPrgTecCommon();
  RegisterEcrPrgTec1650Dm();
  RegisterEcrRptTec();
  RegisterTecReportPrintouts();
  RegisterTec1450Family();
  RegisterTecMa1535();
  ZeroSkip = false;

  // A machine of each model measured.
  std::map<std::string, std::unique_ptr<tMachine>> machines;
  const TMeasure measures[] = {{"PLU poll", "tEcrTecFs1650", "PLU", rows},
                               {"financial poll", "tEcrTecFs1650", "Financial", 1},
                               {"Ma1535 PLU poll", "tEcrTecMA1535", "PLU", rows}};
  int result = 0;
  int32_t pollId = 0;
  for (const TMeasure& m : measures) {
    std::unique_ptr<tMachine>& machine = machines[m.model];
    if (!machine) {
      machine = NewComponent<tMachine>(nullptr);
      machine->SetMachineId(QStringLiteral("Bench"));
      machine->SetEcr(NewComponentOf<tEcr>(FindStreamableClass(QLatin1StringView(m.model)), nullptr));
    }
    tEcrRpt* rpt = ReportNamed(*machine->GetEcr(), QLatin1StringView(m.report));
    if (!rpt) {
      std::printf("the model has no %s report\n", m.report);
      return 1;
    }
    FillPoll(*rpt, ++pollId, m.rows);
    TKeepingPresenter keep;
    {
      TScopedReportPresenter scope(keep);
      rpt->Present(true, pollId);
    }
    if (keep.doc.IsEmpty()) {
      std::printf("the %s printed nothing\n", m.what);
      return 1;
    }
    const QString printed = root.filePath(QStringLiteral("printed.pdf"));
    const QString straight = root.filePath(QStringLiteral("straight.pdf"));
    double best = 1e9, bestStraight = 1e9;
    int pages = 0;
    // A poll that prints in milliseconds takes more rounds for its best to be its own: the
    // machine's other work decides most of a few milliseconds.
    const int runs = m.rows < 100 ? std::max(rounds, 100) : rounds;
    for (int round = 0; round < runs; ++round) {
      TStreamingPresenter stream(printed);
      TScopedReportPresenter scope(stream);
      best = std::min(best, Seconds([&] { rpt->Present(true, pollId); }));
      pages = stream.pages;
      bestStraight = std::min(bestStraight, Seconds([&] { DrawStraight(keep.doc, straight); }));
    }
    size_t texts = 0;
    for (const TReportPage& page : keep.doc.pages)
      for (const TPlacedBand& band : page.bands) texts += band.items.size();
    std::printf("%s: %d rows, %d pages, %zu items, best of %d rounds; pages held at once: 1 of %d\n", m.what, m.rows,
                pages, texts, runs, pages);
    std::printf("%s: straight drawing %.3f s, printout %.3f s, ratio %.2f\n", m.what, bestStraight, best,
                best / bestStraight);
    if (pages != keep.doc.PageCount()) result = 1;
  }
  machines.clear();
  CloseEcrDatabases();
  FinalizeGlobalValues();
  UnloadTblScnDll();
  return result;
}
