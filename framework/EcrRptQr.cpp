/*
 * Builds the printout of a poll: a page header fed from the poll's AllPolls row, a column header,
 * and detail rows fed from the report table. The constructor lays out the heading against an empty
 * placeholder data set. Prepare, printing, preview and PDF all call BindData first, which puts the
 * real tables in place, and they stop there when no report table is set. Just before the heading
 * prints, its captions are chosen for a plain or consolidated poll, and then the texts are
 * measured and given room where they would collide.
 */
#include "framework/EcrRptQr.h"

#include <algorithm>
#include <memory>

#include "framework/EcrRpt.h"
#include "framework/PolledDataServices.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/report/CursorDataSet.h"
#include "platform/report/MemoryDataSet.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPresenter.h"

namespace {

// The heading's labels, data fields and where they stand; the data fields of
// the middle column move right when their labels get longer.
struct THeadingLabel {
  // Also the key by which TitleBand1BeforePrint finds the label again, so it must match the name
  // the control was added under.
  const char* name;
  double left;
  double top;
  const char* single;
  const char* consolidated;  // null: the same for both
};
const THeadingLabel kLabels[] = {
    {"QRLabel1", 16, 38, "Machine ID:", "First Store:"},
    {"QRLabel2", 16, 58, "Store Number:", "Last Store:"},
    {"QRLabel5", 16, 78, "Machine Number:", "First Machine:"},
    {"QRLabel3", 280, 38, "Polled Date:", "First Date:"},
    {"QRLabel4", 280, 58, "ECR Date:", "Last Date:"},
    {"QRLabel6", 280, 78, "Z Counter:", "Last Machine:"},
    {"QRLabel7", 536, 38, "Totalizer:", nullptr},
    {"QRLabel8", 536, 58, "Type:", nullptr},
    {"QRLabel9", 536, 78, "Area:", nullptr},
};

struct THeadingField {
  const char* name;
  double left;
  double top;
  const char* field;
};
// A consolidated poll prints through these same fields, so its row carries the ends of the ranges
// in them: "Machine Id" stands beside "First Store:" and "Z Counter" beside "Last Machine:".
const THeadingField kFields[] = {
    {"QRDBText1", 128, 38, "Machine Id"},     {"QRDBText2", 128, 58, "Store Number"},
    {"QRDBText3", 128, 78, "Machine Number"}, {"QRDBText6", 362, 38, "Poll Date"},
    {"QRDBText4", 362, 58, "Ecr Date"},       {"QRDBText5", 362, 78, "Z Counter"},
    {"QRDBText7", 600, 38, "Data Type"},      {"QRDBText8", 600, 58, "Poll Type"},
    {"QRDBText9", 600, 78, "Polled Area"},
};
const char* const kMovingFields[] = {"QRDBText6", "QRDBText4", "QRDBText5"};
constexpr double kMiddleLeft = 362;
constexpr double kMiddleLeftConsolidated = 370;

}  // namespace

// The owner may be null; the report then keeps the title it had.
TQrEcrRpt::TQrEcrRpt(tEcrRpt* owner) : m_owner(owner), m_report(QStringLiteral("QrEcrRpt")) {
  TReportPageSetup& page = m_report.Page();
  page.SetPaper(QPageSize::Letter);
  page.SetOrientation(TPageOrientation::Portrait);
  page.SetUnits(TReportUnits::Millimetres);
  m_report.SetFirstPageHeader(true);
  m_report.SetPrintIfEmpty(false);
  if (owner) m_report.SetTitle(owner->RptName());

  m_titleBand = m_report.AddBand(TBandType::PageHeader, QStringLiteral("TitleBand1"), 100);
  m_columnHeaderBand = m_report.AddBand(TBandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
  m_detailBand = m_report.AddBand(TBandType::Detail, QStringLiteral("DetailBand1"), 18);

  m_titleBand->AddLabel(QStringLiteral("QRLabelPrinted"), 16, 6, QStringLiteral("Date Printed:"));
  m_titleBand->AddSysData(QStringLiteral("QRSysDataDate"), 96, 6, TSysDataKind::DateTime);
  m_titleBand->AddLabel(QStringLiteral("QRLabelPage"), 637, 6, QStringLiteral("Page:"));
  m_titleBand->AddSysData(QStringLiteral("QRSysDataPage"), 678, 6, TSysDataKind::PageNumber);
  // The title stands centred in the band, in Arial 18 points.
  TReportSysData* title = m_titleBand->AddSysData(QStringLiteral("QRSysDataTitle"), 0, 4, TSysDataKind::ReportTitle);
  title->SetAlignment(TTextAlign::Center);
  title->Font().size = 18;
  // Must follow the adding of the title, which SetMargins looks up by name to widen, and the
  // choice of millimetres as the page unit.
  SetMargins(10);
  for (const THeadingLabel& l : kLabels)
    m_titleBand->AddLabel(QLatin1StringView(l.name), l.left, l.top, QLatin1StringView(l.single));

  // The heading fields keep a plain pointer to this set, so it is made before them; BindData also
  // compares against it to tell which fields are still unbound.
  m_noAllPolls = std::make_unique<TMemoryDataSet>(QList<TReportField>{});
  for (const THeadingField& f : kFields)
    m_headingFields.push_back(m_titleBand->AddDataText(QLatin1StringView(f.name), f.left, f.top,
                                                       QLatin1StringView(f.field), m_noAllPolls.get()));
  // The order matters: the captions and the middle column's positions are set first, because
  // FitLines measures what the band shows at that moment.
  m_titleBand->SetBeforePrint([this](TReportBand& band, bool& print) {
    TitleBand1BeforePrint(band, print);
    if (print) FitLines(band);
  });
}

TQrEcrRpt::~TQrEcrRpt() = default;

// The title is made as wide as the space between the margins, so that its centred text stays in
// the middle of the page when a margin changes.
void TQrEcrRpt::SetMargins(double millimetres) {
  TReportPageSetup& page = m_report.Page();
  page.SetMargins(millimetres, millimetres, millimetres, millimetres);
  if (TReportControl* title = m_report.FindControl(QStringLiteral("QRSysDataTitle")))
    title->SetWidth(page.ContentRect().width());
}

const TReportDataSet* TQrEcrRpt::AllPollsData() const {
  return m_allPollsData ? static_cast<const TReportDataSet*>(m_allPollsData.get()) : m_noAllPolls.get();
}

// Takes effect only before the first BindData that finds a table, since the data set made there is
// kept. With null, BindData falls back to the polled-data module's table.
void TQrEcrRpt::SetAllPollsTable(TTable* table) {
  m_allPollsTable = table;
}

// May run before every output: each data set is made once and then reused, while the heading
// fields are pointed at the current one each time.
void TQrEcrRpt::BindData() {
  TTable* allPolls = m_allPollsTable;
  if (!allPolls && dmAllPolls()) allPolls = dmAllPolls()->tblAllPolls();
  if (allPolls && !m_allPollsData) {
    m_allPollsData = std::make_unique<TCursorDataSet>(*allPolls);
    m_report.AddDataSet(QStringLiteral("tblAllPolls"), m_allPollsData.get());
  }
  for (TReportDataText* field : m_headingFields) field->SetDataSet(AllPollsData());
  // The heading is the poll's: any field of the AllPolls row a descendant
  // puts there reads that row, not the report table.
  for (TReportBand* band = m_titleBand; band; band = band->ChildBand())
    for (const auto& control : band->Controls()) {
      auto* field = dynamic_cast<TReportDataText*>(control.get());
      // A field already given another data set keeps it; only one with none, or with the
      // placeholder, is moved to the AllPolls row.
      if (!field || (field->DataSet() && field->DataSet() != m_noAllPolls.get())) continue;
      if (AllPollsData()->HasField(field->DataField())) field->SetDataSet(AllPollsData());
    }
  if (TheTable() && !m_detailData) {
    m_detailData = std::make_unique<TCursorDataSet>(*TheTable());
    m_report.SetDataSet(m_detailData.get());
    // The poll is read in one snapshot: a poll stored or removed by another
    // session while the pages are laid out is seen whole or not at all, and
    // the rows are not locked for one by one. So are the other tables the
    // layout reads (a name looked up for every line).
    m_report.SetRunScope([this]() -> std::shared_ptr<void> {
      // One transaction per database is enough, so nulls and repeats from RunDatabases are
      // dropped: {A, null, A} gives just A.
      std::vector<TDatabase*> read;
      for (TDatabase* db : RunDatabases())
        if (db && std::find(read.begin(), read.end(), db) == read.end()) read.push_back(db);
      // The result is a void pointer whose deleter ends the transactions, so the snapshots last
      // until the last holder lets go. Until that pointer exists the vector is owned by hand,
      // hence the delete when a later transaction cannot start.
      auto* reading = new std::vector<std::unique_ptr<TTransaction>>;
      try {
        for (TDatabase* db : read) reading->push_back(std::make_unique<TTransaction>(*db, true));
      } catch (...) {
        delete reading;
        throw;
      }
      return std::shared_ptr<void>(reading, [](void* p) {
        auto* transactions = static_cast<std::vector<std::unique_ptr<TTransaction>>*>(p);
        // The last transaction begun ends first. A failed commit is swallowed inside the loop so
        // that the remaining ones still end and no such exception leaves the deleter.
        for (auto it = transactions->rbegin(); it != transactions->rend(); ++it) {
          try {
            (*it)->Commit();
          } catch (const std::exception&) {
            // Nothing was written: the snapshot is let go either way.
          }
        }
        delete transactions;
      });
    });
  }
}

// Names the databases the run scope opens a transaction on. An entry may be null when there is no
// report table.
std::vector<TDatabase*> TQrEcrRpt::RunDatabases() {
  return {TheTable() ? TheTable()->Database() : nullptr};
}

TReportDocument TQrEcrRpt::Prepare() {
  BindData();
  // Without a report table there is nothing to print.
  if (!m_detailData) return TReportDocument{};
  return m_report.Prepare();
}

void TQrEcrRpt::Print() {
  BindData();
  if (!m_detailData) return;
  CurrentReportPresenter().Print(m_report);
}

void TQrEcrRpt::PrintAtOnce() {
  BindData();
  if (!m_detailData) return;
  CurrentReportPresenter().PrintAtOnce(m_report);
}

void TQrEcrRpt::SaveAsPdf(const QString& path) {
  BindData();
  if (!m_detailData) return;
  const TReportDocument doc = m_report.Prepare();
  // An empty document writes no PDF, so a caller cannot take a normal return as proof that the
  // file exists.
  if (!doc.IsEmpty()) ExportPdf(doc, path);
}

void TQrEcrRpt::Preview() {
  BindData();
  if (!m_detailData) return;
  CurrentReportPresenter().Preview(m_report);
}

void TQrEcrRpt::TitleBand1BeforePrint(TReportBand&, bool&) {
  // A consolidated poll of several machines marks itself with -1.
  bool ok = false;
  const QVariant mark = AllPollsData()->FieldValue(QStringLiteral("Misc Info 3"));
  // The null test comes first, and "ok" is read only after FieldNumber has set it, so a value that
  // is no number never counts as the mark.
  const bool consolidated = !IsNullValue(mark) && FieldNumber(mark, &ok) == -1 && ok;
  for (const THeadingLabel& l : kLabels) {
    if (!l.consolidated) continue;
    if (auto* label = m_report.Control<TReportLabel>(QLatin1StringView(l.name)))
      label->SetCaption(QLatin1StringView(consolidated ? l.consolidated : l.single));
  }
  // The position is set in both cases, not just moved: 370 for a consolidated poll, 362 otherwise.
  // A printout used again thus does not keep the earlier place.
  for (const char* name : kMovingFields)
    if (TReportControl* field = m_report.FindControl(QLatin1StringView(name)))
      field->SetLeft(consolidated ? kMiddleLeftConsolidated : kMiddleLeft);
}

// Limits a text to the space before "right", less the gap: from 128 with right at 280 it gets 152
// - kTextGap.
void TQrEcrRpt::GiveRoom(TReportTextControl* text, double right) {
  text->SetRoom(text->Left(), right - kTextGap - text->Left(), kMinTextSize);
}

// Wraps a band's own handler, which may be empty. It runs first because it may change the texts or
// clear "print", and a band that will not print is not measured. The result holds this printout's
// pointer and must not outlive it.
TReportBand::TBeforePrint TQrEcrRpt::Fitting(TReportBand::TBeforePrint handler) {
  return [this, handler = std::move(handler)](TReportBand& band, bool& print) {
    if (handler) handler(band, print);
    if (print) FitLines(band);
  };
}

// Works on the texts as they will show, line by line, in two passes: the texts that are not
// centred from left to right, then the centred ones in the space left over.
void TQrEcrRpt::FitLines(TReportBand& band) {
  if (!m_measurer) m_measurer = std::make_unique<TTextMeasurer>();
  const TRenderContext ctx{m_report, *m_measurer};
  struct TPiece {
    TReportTextControl* control;
    double left;
    double right;
    double top;
    double bottom;
  };
  std::vector<TPiece> pieces;
  for (const auto& owned : band.Controls()) {
    auto* text = dynamic_cast<TReportTextControl*>(owned.get());
    // Disabled and empty texts are left out, so they take no room from their neighbours.
    if (!text || !text->Enabled()) continue;
    const QString shown = text->Text(ctx);
    if (shown.isEmpty()) continue;
    double width = m_measurer->TextWidth(text->Font(), shown);
    // A text with room of its own takes no more than its room.
    if (!text->AutoSize() && text->Width() > 0) width = std::min(width, text->Width());
    double left = text->Left();
    // Turns the control's box into the place of the text itself: a text 200 wide centred in a box
    // from 0 to 700 spans 250 to 450.
    if (text->Alignment() == TTextAlign::Center) left = text->Left() + (text->Width() - width) / 2;
    if (text->Alignment() == TTextAlign::Right) left = text->Left() + text->Width() - width;
    pieces.push_back({text, left, left + width, text->Top(), text->Top() + m_measurer->LineHeight(text->Font())});
  }
  const double bandWidth = m_report.Page().ContentRect().width();
  std::vector<bool> placed(pieces.size(), false);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (placed[i]) continue;
    // The texts of the line this one stands on, left to right.
    std::vector<std::size_t> line;
    // Two texts share a line when their heights overlap; merely touching does not count. With tops
    // at 38 and 58 and a line height of 15, the first ends at 53 and they stay apart.
    for (std::size_t j = i; j < pieces.size(); ++j)
      if (!placed[j] && pieces[j].top < pieces[i].bottom && pieces[i].top < pieces[j].bottom) {
        line.push_back(j);
        placed[j] = true;
      }
    std::sort(line.begin(), line.end(), [&](std::size_t a, std::size_t b) { return pieces[a].left < pieces[b].left; });
    auto centred = [&](std::size_t k) { return pieces[k].control->Alignment() == TTextAlign::Center; };
    // Values move and shrink; captions and figures aligned to a column's
    // right edge stay where the layout puts them.
    auto value = [&](std::size_t k) {
      return !dynamic_cast<TReportLabel*>(pieces[k].control) &&
             pieces[k].control->Alignment() == TTextAlign::Left;
    };
    // Starting one gap before the band lets the first value begin at 0; likewise nextLeft starts
    // one gap past the band, so the last value may reach its edge.
    double previousRight = -kTextGap;
    for (std::size_t n = 0; n < line.size(); ++n) {
      TPiece& piece = pieces[line[n]];
      if (centred(line[n])) continue;
      double nextLeft = bandWidth + kTextGap;
      for (std::size_t m = n + 1; m < line.size(); ++m)
        if (!centred(line[m])) {
          nextLeft = pieces[line[m]].left;
          break;
        }
      if (value(line[n])) {
        // If a caption ends at 135 and the next one starts at 280, a value laid out at 128 moves
        // to 135 + kTextGap and gets a room of 145 - 2 * kTextGap.
        const double left = std::max(piece.left, previousRight + kTextGap);
        const double room = nextLeft - kTextGap - left;
        // A value that neither moves nor overflows is left untouched. Otherwise the piece is
        // updated too, because the next value and the centred pass reckon from its new edges.
        if (left > piece.left || piece.right - piece.left > room) {
          piece.control->SetRoom(left, room, kMinTextSize);
          piece.right = left + std::min(room, piece.right - piece.left);
          piece.left = left;
        }
      }
      previousRight = piece.right;
    }
    // A centred text takes the middle of the band when it is free, else the
    // middle of the room its neighbours leave it.
    for (std::size_t n = 0; n < line.size(); ++n) {
      if (!centred(line[n])) continue;
      TPiece& piece = pieces[line[n]];
      double from = 0;
      double to = bandWidth;
      for (std::size_t m = 0; m < line.size(); ++m) {
        if (centred(line[m])) continue;
        const TPiece& other = pieces[line[m]];
        // The text's own middle decides the side. For one spanning 250 to 450 the middle is 350,
        // so a neighbour ending at 300 raises "from" to 300 + kTextGap, and one ending at 400
        // lowers "to" instead.
        if (other.right <= (piece.left + piece.right) / 2) from = std::max(from, other.right + kTextGap);
        else to = std::min(to, other.left - kTextGap);
      }
      if (piece.left >= from && piece.right <= to) continue;
      piece.control->SetRoom(from, to - from, kMinTextSize);
    }
  }
}
