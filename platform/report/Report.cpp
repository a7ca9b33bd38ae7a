/*
 * Holds the bands, names and data sets of a report and hands them to TReportLayout to be made into
 * pages. The calls that add bands check their arguments, then pass the new band to Adopt, which
 * takes ownership and indexes its name. Links between bands are raw pointers set after Adopt has
 * succeeded; they stay good because the bands live on the heap and m_bands keeps them. Prepare and
 * PrepareInto share the same guard and run scope and differ in where the pages go.
 */
#include "platform/report/Report.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"

namespace {

// Tells the kinds AddBand accepts from those that need a parent, a header or an expression and so
// have calls of their own.
bool IsSingleBand(TBandType type) {
  switch (type) {
    case TBandType::Title:
    case TBandType::PageHeader:
    case TBandType::ColumnHeader:
    case TBandType::Detail:
    case TBandType::Summary:
    case TBandType::PageFooter:
      return true;
    case TBandType::GroupHeader:
    case TBandType::GroupFooter:
    case TBandType::Child:
      break;
  }
  return false;
}

}  // namespace

TReport::TReport(QString name) : m_name(std::move(name)) {}

TReport::~TReport() = default;

void TReport::SetDataSet(TReportDataSet* dataSet, const QString& name) {
  // Destroys a set the report owned until now, so dataSet must not point to that one.
  m_ownedDataSet.reset();
  m_dataSet = dataSet;
  m_dataSetName = name;
}

void TReport::SetDataSet(std::unique_ptr<TReportDataSet> dataSet, const QString& name) {
  m_ownedDataSet = std::move(dataSet);
  // Taken from the member, since the parameter is empty after the move.
  m_dataSet = m_ownedDataSet.get();
  m_dataSetName = name;
}

void TReport::AddDataSet(const QString& name, const TReportDataSet* dataSet) {
  // A name already known in any letter case is pointed at the new set and keeps its first
  // spelling; otherwise FindDataSet would go on finding the old entry.
  for (auto& [known, set] : m_otherDataSets)
    if (known.compare(name, Qt::CaseInsensitive) == 0) {
      set = dataSet;
      return;
    }
  m_otherDataSets.emplace_back(name, dataSet);
}

const TReportDataSet* TReport::FindDataSet(const QString& name) const {
  // The main set is tried first and hides another set of the same name. With an empty name it
  // cannot be found here at all.
  if (m_dataSet && !m_dataSetName.isEmpty() && m_dataSetName.compare(name, Qt::CaseInsensitive) == 0) return m_dataSet;
  for (const auto& [known, set] : m_otherDataSets)
    if (known.compare(name, Qt::CaseInsensitive) == 0) return set;
  return nullptr;
}

TReportBand* TReport::Adopt(std::unique_ptr<TReportBand> band) {
  TReportBand* raw = band.get();
  if (!band->Name().isEmpty()) {
    // "Detail1" and "DETAIL1" fold to the same key and so collide. The check comes before anything
    // is stored, so a refused band is destroyed and the report is unchanged. Unnamed bands skip
    // the index and may be many.
    const QString key = band->Name().toCaseFolded();
    if (m_bandsByName.contains(key))
      throw EReportError(QStringLiteral("The report already has a band named \"%1\"").arg(band->Name()));
    m_bandsByName.insert(key, raw);
  }
  m_bands.push_back(std::move(band));
  return raw;
}

TReportBand* TReport::AddBand(TBandType type, const QString& name, double height) {
  if (!IsSingleBand(type))
    throw EReportError(QStringLiteral("Band \"%1\": child and group bands are added with their own calls").arg(name));
  // Relies on Band() finding any earlier band of this type, which keeps each single kind to one.
  if (Band(type)) throw EReportError(QStringLiteral("The report already has a %1 band").arg(BandTypeName(type)));
  return Adopt(std::make_unique<TReportBand>(*this, type, name, height));
}

TReportBand* TReport::AddChildBand(TReportBand* parent, const QString& name, double height) {
  if (!parent || &parent->Report() != this)
    throw EReportError(QStringLiteral("Child band \"%1\" needs a parent band of the same report").arg(name));
  // Checked before Adopt, because a throw after it would leave an unlinked band in the report. If
  // Adopt itself refuses the name, the parent still has no child.
  if (parent->ChildBand())
    throw EReportError(QStringLiteral("Band \"%1\" already has a child band").arg(parent->Name()));
  TReportBand* child = Adopt(std::make_unique<TReportBand>(*this, TBandType::Child, name, height));
  parent->m_child = child;
  child->m_parent = parent;
  return child;
}

TReportBand* TReport::AddContinuationBand(TReportBand* detail, const QString& name, double height) {
  if (!detail || &detail->Report() != this || detail->Type() != TBandType::Detail)
    throw EReportError(QStringLiteral("Continuation band \"%1\" needs the report's detail band").arg(name));
  if (detail->ContinuationBand())
    throw EReportError(QStringLiteral("Band \"%1\" already has a continuation band").arg(detail->Name()));
  // The band has type Child but gets no m_parent and is not the detail's m_child; only
  // m_continuation leads to it. A detail band can therefore have a child chain and a continuation
  // band side by side.
  TReportBand* continuation = Adopt(std::make_unique<TReportBand>(*this, TBandType::Child, name, height));
  detail->m_continuation = continuation;
  return continuation;
}

TReportBand* TReport::AddGroupHeader(const QString& name, const QString& expression, double height) {
  TReportBand* header = Adopt(std::make_unique<TReportBand>(*this, TBandType::GroupHeader, name, height));
  header->SetExpression(expression);
  return header;
}

TReportBand* TReport::AddGroupFooter(TReportBand* header, const QString& name, double height) {
  if (!header || &header->Report() != this || header->Type() != TBandType::GroupHeader)
    throw EReportError(QStringLiteral("Group footer \"%1\" needs a group header of the same report").arg(name));
  if (header->FooterBand()) throw EReportError(QStringLiteral("Group \"%1\" already has a footer").arg(header->Name()));
  TReportBand* footer = Adopt(std::make_unique<TReportBand>(*this, TBandType::GroupFooter, name, height));
  header->m_footer = footer;
  return footer;
}

TReportBand* TReport::Band(TBandType type) const {
  // For kinds that may occur several times, such as group headers, this gives the first one added.
  for (const auto& b : m_bands)
    if (b->Type() == type) return b.get();
  return nullptr;
}

TReportBand* TReport::FindBand(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  return m_bandsByName.value(name.toCaseFolded(), nullptr);
}

std::vector<TReportBand*> TReport::GroupHeaders() const {
  std::vector<TReportBand*> headers;
  // m_bands keeps the order of adding, so the outermost group comes first.
  for (const auto& b : m_bands)
    if (b->Type() == TBandType::GroupHeader) headers.push_back(b.get());
  return headers;
}

TReportControl* TReport::FindControl(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  return m_controlsByName.value(name.toCaseFolded(), nullptr);
}

// All bands share this one index, so a control's name is unique in the whole report. A clash is
// answered with false and stores nothing; TReportBand::Adopt turns it into an EReportError before
// it takes the control.
bool TReport::NameControl(TReportControl* control) {
  if (control->Name().isEmpty()) return true;
  const QString key = control->Name().toCaseFolded();
  if (m_controlsByName.contains(key)) return false;
  m_controlsByName.insert(key, control);
  return true;
}

TReportDocument TReport::Prepare() {
  // Stops a handler from starting a second layout of the same report from inside a run. A refused
  // call does not make a run scope.
  if (m_running) throw EReportError(QStringLiteral("The report is already being laid out"));
  // Declared before the layout so that it is destroyed after it, also when Run throws. Without a
  // scope function it is just an empty pointer.
  const std::shared_ptr<void> scope = m_runScope ? m_runScope() : nullptr;
  TReportLayout layout(*this);
  return layout.Run();
}

int TReport::PrepareInto(const std::function<void(const TReportDocument& onePage)>& sink) {
  if (m_running) throw EReportError(QStringLiteral("The report is already being laid out"));
  const std::shared_ptr<void> scope = m_runScope ? m_runScope() : nullptr;
  TReportLayout layout(*this);
  // The sink has to be in place before Run. The document Run returns is dropped here, and the page
  // count is read from the layout instead.
  layout.SetPageSink(sink);
  layout.Run();
  return layout.PageCount();
}
