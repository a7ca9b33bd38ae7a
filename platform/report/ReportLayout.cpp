/*
 * Lays a report out into pages by walking its rows. For each row Run opens the groups whose key
 * changed, lays out the detail chain and, where the next row can be seen, closes the groups that
 * end there. ProcessBand asks a band's handler, adds the row to the totals tied to that band and
 * lets Place put it at m_y, which may first finish the page and start another. Starting a page
 * lays out bands through the same methods, so they are re-entered; m_inPageFrame keeps those bands
 * from breaking the page again.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

namespace {

// Heights are added up as doubles, so a band that ends exactly at the bottom may come out a hair
// below it and must still fit.
constexpr double kSlack = 0.001;

// Two nulls are the same key, so neighbouring rows without a key share one group; a null never
// equals a value.
bool SameKey(const QVariant& a, const QVariant& b) {
  const bool nullA = IsNullValue(a);
  const bool nullB = IsNullValue(b);
  if (nullA || nullB) return nullA == nullB;
  return a == b;
}

}  // namespace

TReportLayout::TReportLayout(TReport& report) : m_report(report) {}

TReportLayout::~TReportLayout() = default;

TReportDocument TReportLayout::Run() {
  // The run state of the report is cleared however the run ends, handler
  // exceptions included.
  struct TRunGuard {
    TReportLayout& layout;
    ~TRunGuard() { layout.EndRun(); }
  } guard{*this};
  BeginRun();

  bool print = true;
  if (m_report.m_beforePrint) m_report.m_beforePrint(m_report, print);
  if (!print) return std::move(m_doc);

  // The first row is fetched before the first page starts, so the title and page header can
  // already show its fields, and a report without rows can end with no page.
  const bool haveRow = Fetch(true);
  if (!haveRow && !m_report.PrintIfEmpty()) return std::move(m_doc);

  StartPage();
  if (haveRow) {
    do {
      ++m_report.m_recordNumber;
      // These totals take in each row fetched, even when no band prints for it; the others wait
      // for their master band in ProcessBand.
      for (TReportExpr* expr : m_exprs)
        if (expr->EveryRow()) expr->Bound().Accumulate();
      OpenGroups();
      m_chain = m_detail;
      m_chainPlaced = false;
      ProcessChain(m_detail);
      m_chain = nullptr;
      if (m_lookAhead) CloseGroupsEndingHere();
    } while (Fetch(false));
  }
  // Groups already closed by the look-ahead are skipped, so no footer prints twice.
  CloseGroupsFrom(0);
  ProcessChain(m_report.Band(TBandType::Summary));
  FinishPage(true);
  HandOff();
  return std::move(m_doc);
}

void TReportLayout::BeginRun() {
  const QRectF content = m_report.Page().ContentRect();
  m_content = content;
  if (content.width() <= 0 || content.height() <= 0)
    throw EReportError(QStringLiteral("The page has no room inside its margins"));

  m_doc.setup = m_report.Page();
  m_doc.title = m_report.Title();
  m_detail = m_report.Band(TBandType::Detail);
  // Rows from a callback cannot be looked at ahead; there a group closes in OpenGroups, when the
  // next row brings another key.
  m_lookAhead = !m_report.HasNeedData() && m_report.DataSet();

  // Borrowed pointers: the controls belong to the report's bands and must stay in place while the
  // run lasts.
  m_exprs.clear();
  for (const auto& band : m_report.Bands())
    for (const auto& control : band->Controls())
      if (auto* expr = dynamic_cast<TReportExpr*>(control.get())) {
        expr->Bind(m_report);
        m_exprs.push_back(expr);
      }

  m_groups.clear();
  for (TReportBand* header : m_report.GroupHeaders()) {
    if (header->Expression().trimmed().isEmpty())
      throw EReportError(QStringLiteral("Group band \"%1\" has no expression").arg(header->Name()));
    TGroup group;
    group.header = header;
    group.key = TReportExpression::Parse(header->Expression(), m_report);
    if (group.key.IsAggregate())
      throw EReportError(QStringLiteral("Group band \"%1\" cannot be keyed on a total: \"%2\"")
                             .arg(header->Name(), header->Expression()));
    m_groups.push_back(std::move(group));
  }

  m_report.m_pageNumber = 0;
  m_report.m_recordNumber = 0;
  // The time is taken once, so every page of the run carries the same one.
  m_report.m_runStamp = m_report.m_fixedStamp.isValid() ? m_report.m_fixedStamp : QDateTime::currentDateTime();
  m_report.m_running = true;
}

void TReportLayout::EndRun() {
  m_report.m_running = false;
}

bool TReportLayout::Fetch(bool first) {
  if (m_report.m_needData) {
    bool more = false;
    m_report.m_needData(m_report, more);
    return more;
  }
  TReportDataSet* set = m_report.DataSet();
  if (!set) return false;
  if (first)
    set->First();
  else
    set->Next();
  return !set->Eof();
}

// ---- pages ----

void TReportLayout::StartPage() {
  TReportPage page;
  page.number = ++m_report.m_pageNumber;
  m_doc.pages.push_back(std::move(page));
  m_y = 0;
  // While this is set Place never breaks the page, so headers taller than the page cannot start
  // new pages without end.
  m_inPageFrame = true;
  if (m_report.PageNumber() > 1 || m_report.FirstPageHeader()) ProcessChain(m_report.Band(TBandType::PageHeader));
  if (m_report.PageNumber() == 1) ProcessChain(m_report.Band(TBandType::Title));
  ProcessChain(m_report.Band(TBandType::ColumnHeader));
  // Reprinted group headers are copies of the header at the top of the page:
  // their handlers do not run again, so a handler that starts a group's
  // subtotals is not fooled into starting them twice.
  if (m_report.PageNumber() > 1)
    for (const TGroup& group : m_groups)
      if (group.open && group.header->ReprintOnNewPage() && group.header->Enabled()) Place(*group.header);
  if (m_chain && m_chainPlaced && m_chain->ContinuationBand()) ProcessBand(*m_chain->ContinuationBand());
  m_inPageFrame = false;
  m_bodyTop = m_y;
}

void TReportLayout::FinishPage(bool lastPage) {
  TReportBand* footer = m_report.Band(TBandType::PageFooter);
  if (!footer || !footer->Enabled() || (lastPage && !m_report.LastPageFooter())) return;
  bool print = true;
  if (footer->BeforePrint()) footer->BeforePrint()(*footer, print);
  if (print) {
    const TRenderContext ctx{m_report, m_measurer};
    const double height = footer->LaidOutHeight(ctx);
    // The footer sits at the bottom of the content, or below the body if that reaches further:
    // with a content height of 1000 and a footer of 50 it starts at 950, but at 970 when m_y is
    // 970.
    const double top = std::max(m_y, m_content.height() - height);
    m_doc.pages.back().bands.push_back(footer->Render(ctx, top, m_content.width()));
  }
  AfterBand(*footer, print);
}

void TReportLayout::NewPage() {
  // The footer goes onto the last page in the list, so it must print before HandOff empties that
  // list and before StartPage adds the next page.
  FinishPage(false);
  HandOff();
  StartPage();
}

void TReportLayout::HandOff() {
  // Noted before the pages are let go, since with a sink the document no longer tells how many
  // there were.
  m_pageCount = m_report.PageNumber();
  if (!m_sink || m_doc.pages.empty()) return;
  m_sink(m_doc);
  m_doc.pages.clear();
}

double TReportLayout::Bottom() const {
  double bottom = m_content.height();
  // The footer's room is kept free on every page, as it is not known here whether this one will be
  // the last.
  if (const TReportBand* footer = m_report.Band(TBandType::PageFooter); footer && footer->Enabled())
    bottom -= footer->Height();
  return bottom;
}

// ---- bands ----

void TReportLayout::ProcessChain(TReportBand* band) {
  for (TReportBand* b = band; b; b = b->ChildBand()) ProcessBand(*b);
}

void TReportLayout::ProcessBand(TReportBand& band) {
  if (!band.Enabled()) return;
  bool print = true;
  if (band.BeforePrint()) band.BeforePrint()(band, print);
  if (print) {
    // Totals take the row in before the band shows them, so a running total
    // in the band itself includes its own row.
    for (TReportExpr* expr : m_exprs) {
      // An expression without a master goes with the detail band. A row whose band is not printed
      // stays out of such a total.
      TReportBand* master = expr->Master() ? expr->Master() : m_detail;
      if (master == &band && !expr->EveryRow()) expr->Bound().Accumulate();
    }
    Place(band);
  }
  AfterBand(band, print);
}

void TReportLayout::Place(TReportBand& band) {
  const TRenderContext ctx{m_report, m_measurer};
  // Measured only now, after the handler and the totals have had their chance to change what the
  // band shows.
  const double height = band.LaidOutHeight(ctx);
  if (!m_inPageFrame) {
    // Only a page that already holds body bands is broken. A band taller than a whole page is
    // therefore placed on a fresh page and runs over, and ForceNewPage leaves no empty page
    // behind.
    const bool pageHasBody = m_y > m_bodyTop + kSlack;
    if (pageHasBody && (band.ForceNewPage() || m_y + height > Bottom() + kSlack)) NewPage();
  }
  m_doc.pages.back().bands.push_back(band.Render(ctx, m_y, m_content.width()));
  m_y += height;
  if (!m_inPageFrame && m_chain) m_chainPlaced = true;
}

void TReportLayout::AfterBand(TReportBand& band, bool printed) {
  if (band.AfterPrint()) band.AfterPrint()(band, printed);
  // Reset comes after the AfterPrint handler, which can still read the total, and happens even
  // when the band was not printed.
  for (TReportExpr* expr : m_exprs)
    if (&expr->Band() == &band && expr->ResetAfterPrint()) expr->Bound().Reset();
}

// ---- groups ----

void TReportLayout::OpenGroups() {
  // Finds the outermost group whose key changed; all groups inside it start anew too. With
  // Department over Month, a new department reopens the month even if the month is the same.
  int changed = -1;
  for (int i = 0; i < int(m_groups.size()); ++i) {
    const TGroup& g = m_groups[i];
    if (!g.open || !SameKey(g.key.Value(), g.value)) {
      changed = i;
      break;
    }
  }
  if (changed < 0) return;
  CloseGroupsFrom(changed);
  for (int i = changed; i < int(m_groups.size()); ++i) {
    m_groups[i].value = m_groups[i].key.Value();
    m_groups[i].open = true;
    ProcessChain(m_groups[i].header);
  }
}

// With a data set the footers print while the group's last row is still the
// current one, so they show that row and not the first of the next group.
void TReportLayout::CloseGroupsEndingHere() {
  if (m_groups.empty()) return;
  int level = -1;
  // Asked separately because the look-ahead reads null past the end, which a group with a null key
  // would take for its own key going on.
  if (m_report.DataSet()->IsLastRow()) {
    level = 0;
  } else {
    for (int i = 0; i < int(m_groups.size()); ++i)
      if (!SameKey(m_groups[i].key.NextValue(), m_groups[i].value)) {
        level = i;
        break;
      }
  }
  if (level >= 0) CloseGroupsFrom(level);
}

void TReportLayout::CloseGroupsFrom(int level) {
  // Inner footers print before outer ones.
  for (int i = int(m_groups.size()) - 1; i >= level; --i) {
    TGroup& g = m_groups[i];
    if (!g.open) continue;
    // Marked closed before the footer prints, so a page that the footer starts does not repeat
    // this group's header.
    g.open = false;
    ProcessChain(g.header->FooterBand());
  }
}
