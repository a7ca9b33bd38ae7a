/*
 * Keeps a model's programs and reports in two lists and answers questions from them: which model
 * to use, which programs can be sent, saved or maintained, and what the program tables and polls
 * hold. SelectModel offers one candidate for each class in the maker registry and hands the caller
 * the one picked. The list and poll answers take column names from the field maps a model fills
 * in, find the program or report by class name, and return flat string lists. Cloning, reading and
 * writing run under TCurrentModelScope, which sets the file's shared current model. ReadEcr
 * squares a stored model with what its class builds now.
 */
#include "framework/EcrUnit.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnitDialogs.h"
#include "framework/GlobalValues.h"
#include "platform/Messages.h"
#include "platform/db/Database.h"
#include "platform/db/DbSql.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/report/FormatFloat.h"

TW_DEFINE_CLASS(tEcr, TComponent)

namespace {

// A plain pointer that owns nothing. TCurrentModelScope sets and restores it, and the destructor
// of tEcr clears it when the model it points to goes.
tEcr* g_currentModel = nullptr;

// The vector is a static inside the function, so it is built on first use. A registration made
// while other files set up their globals therefore still finds it ready.
std::vector<const TClass*>& MakerClasses() {
  static std::vector<const TClass*> makers;
  return makers;
}

uint8_t CompareNames(const QString& a, const QString& b) {
  const int code = QString::compare(a, b, Qt::CaseSensitive);
  return code == 0 ? kCompareEqual : code < 0 ? kCompareBefore : kCompareAfter;
}

// Numbers of the list answers: float columns with no decimals, prices with two.
QString Whole(double value) {
  // At most 15 significant digits and no decimals, so a code held in a float column as 12 reads
  // "12" and not "12.00".
  return FloatToStrF(value, TFloatFormat::ffFixed, 15, 0);
}
QString Price(double value) {
  return FloatToStrF(value, TFloatFormat::ffFixed, 15, 2);
}
// Numbers of the poll answers, in general notation.
QString General(double value) {
  return FloatToStr(value);
}

// A model without such a column leaves its name empty in the map. Answering "0" then keeps the
// number of values per row fixed, which the poll answers depend on.
QString ColumnGeneral(TQuery& query, const QString& column) {
  return column.isEmpty() ? QStringLiteral("0") : General(query.FieldByName(column).AsFloat());
}

// The list boxes of the selectors are sorted as Windows sorts them.
QStringList Sorted(QStringList names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

// Pads to at least two digits and never cuts: 7 gives "07".
QString TwoDigits(int64_t n) {
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Hours as the register stores them (a float of hours and a fraction of
// sixtieths or hundredths) split into whole hours and minutes. The value is
// taken as the decimal it was meant to be, to a millionth of an hour: 7.1 is
// stored a hair below 7.1, and its sixtieths taken in binary would give 7:05.
void SplitHours(double hours, bool hundredths, int64_t& wholeHours, int64_t& minutes) {
  // NaN and infinity have no whole-number form and are refused before the rounding. The upper
  // limit also bounds the work in TimePairs, which makes one pair for every 23 hours.
  if (!std::isfinite(hours) || std::fabs(hours) > 99999)
    throw EConvertError(QStringLiteral("The hours value %1 is out of range.").arg(General(hours)));
  // Rounding to millionths first undoes the binary error. The stored 7.1 becomes 7100000, so the
  // whole hours are 7 and the fraction is 100000, and 100000 * 60 / 1000000 gives exactly 6
  // minutes.
  const int64_t micro = std::llround(std::fabs(hours) * 1e6);
  wholeHours = micro / 1000000;
  const int64_t fraction = micro % 1000000;
  // Multiplied before dividing, since the integer division drops the remainder. Half an hour is
  // 500000 millionths, which gives 30 in sixtieths and 50 in hundredths.
  minutes = fraction * (hundredths ? 100 : 60) / 1000000;
  // Hours worked cannot be negative: such a value gives no pair.
  if (hours < 0) wholeHours = -1;
}

// The pairs of one time value: a day holds at most 23 hours on a line, the
// rest carries to further pairs of whole hours.
void TimePairs(QStringList& list, const QString& head, double hours, bool hundredths) {
  int64_t h = 0, m = 0;
  SplitHours(hours, hundredths, h, m);
  // 30.5 hours in sixtieths give h = 30 and m = 30. The first pass writes "23:30" and leaves h =
  // 7, the second writes "07:00" and leaves h = -16, which ends the loop. The minutes go with the
  // first pair alone, or they would be counted again. Zero hours still give one "00:00" pair,
  // while the -1 that marks negative hours gives none.
  while (h >= 0) {
    list << head;
    list << TwoDigits(h < 24 ? h : 23) + u':' + TwoDigits(m);
    h -= 23;
    m = 0;
  }
}

// The field map a model answers through one of its Get...Fields operations
// (virtual, so a model's own map is the one read).
template <class Map>
Map FieldMap(const tEcr& ecr, void (tEcr::*get)(Map&) const) {
  Map map;
  (ecr.*get)(map);
  return map;
}

}  // namespace

// --- current model ---

tEcr* CurrentModel() {
  return g_currentModel;
}

// When creation under the current model throws, the object is created again without an owner, so
// its Create may run twice on the same object and has to bear that. tEcr::Create does, because it
// builds just the lists that are still absent.
void CreateInCurrentModel(TComponent& object) {
  try {
    object.Create(CurrentModel());
  } catch (const std::exception&) {
    object.Create(nullptr);
  }
}

// Remembers the model that was current before, so scopes can nest. They must end in the reverse
// order of their start, as local variables do, for the right model to come back.
TCurrentModelScope::TCurrentModelScope(tEcr* model) : m_previous(g_currentModel) {
  g_currentModel = model;
}

TCurrentModelScope::~TCurrentModelScope() {
  g_currentModel = m_previous;
}

// --- compare functions and registries ---

uint8_t ComparePrgs(const TObject* a, const TObject* b) {
  return CompareNames(static_cast<const tEcrPrg*>(a)->PrgName(), static_cast<const tEcrPrg*>(b)->PrgName());
}

uint8_t CompareRpts(const TObject* a, const TObject* b) {
  return CompareNames(static_cast<const tEcrRpt*>(a)->RptName(), static_cast<const tEcrRpt*>(b)->RptName());
}

void RegisterEcrMakerClass(const TClass* makerClass) {
  Q_ASSERT(makerClass && makerClass->InheritsFrom(tEcr::StaticClass()));
  auto& makers = MakerClasses();
  // Registering a class twice leaves one entry, so the chooser does not offer it twice. The order
  // of registration is kept.
  if (std::find(makers.begin(), makers.end(), makerClass) == makers.end()) makers.push_back(makerClass);
}

std::vector<const TClass*> SetEcrMakerClasses(std::vector<const TClass*> makers) {
  // After the swap the parameter holds the former registry, which is returned so that a caller can
  // put it back later.
  std::swap(MakerClasses(), makers);
  return makers;
}

void RegisterEcrUnit() {
  static bool registered = false;
  if (registered) return;
  RegisterObjectLibrary();
  RegisterCompareFunc(QStringLiteral("ComparePrgs"), ComparePrgs);
  RegisterCompareFunc(QStringLiteral("CompareRpts"), CompareRpts);
  RegisterStreamableClass<tEcr>(ReadEcr, WriteEcr);
  RegisterStreamableClass<tEcrPrg>(ReadEcrPrg, WriteEcrPrg);
  RegisterStreamableClass<tEcrRpt>(ReadEcrRpt, WriteEcrRpt);
  // Set last, so that if a registration throws, the next call goes through all of them again
  // instead of taking the work as done.
  registered = true;
}

// --- construction ---

tEcr::~tEcr() {
  // Without this, CurrentModel would go on returning a freed model, and CreateInCurrentModel would
  // use it as an owner.
  if (g_currentModel == this) g_currentModel = nullptr;
  // Programs and reports go first, last to first, so that the component
  // owner chain finds nothing of them left to free.
  for (std::unique_ptr<TArray>* list : {&m_prgs, &m_rpts}) {
    try {
      if (*list)
        for (int32_t i = (*list)->GetCount(); i >= 1; --i) (*list)->Delete(i);
    } catch (const std::exception&) {
      // The rest is still freed.
    }
    // Runs even after a Delete has thrown, so the list object itself is freed and the second list
    // still gets its turn.
    list->reset();
  }
}

void tEcr::Create(TComponent* owner) {
  TComponent::Create(owner);
  // A list that is already there is kept, so calling Create again does not lose programs or
  // reports added before.
  if (!m_prgs) m_prgs = std::make_unique<TArray>(tEcrPrg::StaticClass(), ComparePrgs, 1, 1);
  if (!m_rpts) m_rpts = std::make_unique<TArray>(tEcrRpt::StaticClass(), CompareRpts, 1, 1);
}

void tEcr::SetPrgs(std::unique_ptr<TArray> prgs) {
  if (prgs.get() != m_prgs.get()) m_prgs = std::move(prgs);
}

void tEcr::SetRpts(std::unique_ptr<TArray> rpts) {
  if (rpts.get() != m_rpts.get()) m_rpts = std::move(rpts);
}

tEcrPrg* tEcr::Prg(int index) const {
  // Indexes start at 1, as in the loops below. A model without a list reports every index as
  // invalid instead of reaching through a null pointer.
  if (!m_prgs) throw EInvalidIndex();
  return static_cast<tEcrPrg*>(m_prgs->GetItem(index));
}

tEcrRpt* tEcr::Rpt(int index) const {
  if (!m_rpts) throw EInvalidIndex();
  return static_cast<tEcrRpt*>(m_rpts->GetItem(index));
}

tEcrPrg* tEcr::AddPrg(std::unique_ptr<tEcrPrg> prg) {
  if (!m_prgs) m_prgs = std::make_unique<TArray>(tEcrPrg::StaticClass(), ComparePrgs, 1, 1);
  prg->SetOwner(this);
  // The list gets the raw pointer while prg still owns the object, and ownership is let go only
  // after Add has returned. If Add throws, the program is freed here and does not leak. AddRpt
  // works the same way.
  m_prgs->Add(prg.get());
  return prg.release();
}

tEcrRpt* tEcr::AddRpt(std::unique_ptr<tEcrRpt> rpt) {
  if (!m_rpts) m_rpts = std::make_unique<TArray>(tEcrRpt::StaticClass(), CompareRpts, 1, 1);
  rpt->SetOwner(this);
  m_rpts->Add(rpt.get());
  return rpt.release();
}

std::unique_ptr<tEcr> tEcr::CreateSelected() {
  std::unique_ptr<tEcr> base = NewComponent<tEcr>(nullptr);
  tEcr* chosen = nullptr;
  // Leaves chosen null when the user picks nothing, and the result is then an empty pointer. The
  // test that follows keeps base from ending up with two owners should it be the chosen model
  // itself.
  base->SelectModel(chosen, 0);
  if (chosen == base.get()) return base;
  return std::unique_ptr<tEcr>(chosen);
}

// --- model choice ---

void tEcr::WriteClassList(TEcrClassList& list, int high, const std::vector<const TClass*>& classes) {
  // The list ends with a null entry, so high classes need high + 1 places. With high = 3, three
  // classes fill 0 to 2 and the null goes into 3; a fourth class throws before anything is
  // written.
  if (high < 1 || static_cast<int>(classes.size()) > high) throw ERangeError();
  if (list.size() < static_cast<size_t>(high) + 1) list.resize(static_cast<size_t>(high) + 1, nullptr);
  for (size_t i = 0; i < classes.size(); ++i) list[i] = classes[i];
  list[classes.size()] = nullptr;
}

void tEcr::GetModelClasses(TEcrClassList& list, int high) const {
  WriteClassList(list, high, MakerClasses());
}

void tEcr::GetModel(tEcr*& ecr) {
  SelectModel(ecr, 0);
}

// The mode sets both the caption of the chooser and the name shown for each candidate: maker,
// model or ROM version. On return ecr is null if nothing was chosen, otherwise it is the caller's
// to free.
void tEcr::SelectModel(tEcr*& ecr, int mode) {
  QString level;
  switch (mode) {
    case 0:
      level = QStringLiteral("Manufacturer");
      break;
    case 1:
      level = QStringLiteral("Model");
      break;
    case 2:
      level = QStringLiteral("ROM Version");
      break;
    default:
      throw EAssertionFailed(QStringLiteral("Unknown Mode in SelectModel"));
  }
  TEcrClassList classes(kChooserHigh + 1, nullptr);
  GetModelClasses(classes, kChooserHigh);
  // Each class is created as a real object because its displayed name comes from a method of the
  // object. These pointers own the candidates, so an exception anywhere below frees them.
  std::vector<std::unique_ptr<tEcr>> candidates;
  for (const TClass* cls : classes) {
    if (!cls) break;
    candidates.push_back(NewComponentOf<tEcr>(cls, nullptr));
  }
  struct TItem {
    QString text;
    tEcr* candidate;
  };
  std::vector<TItem> items;
  for (const auto& c : candidates)
    items.push_back({mode == 0 ? c->MfgName() : mode == 1 ? c->ModelName() : c->RomName(), c.get()});
  // Sorted before the texts are taken out, because the dialog answers with an index into the texts
  // and that index is then used on items. Both must have the same order.
  std::stable_sort(items.begin(), items.end(),
                   [](const TItem& a, const TItem& b) { return a.text.compare(b.text, Qt::CaseInsensitive) < 0; });
  QStringList texts;
  for (const TItem& item : items) texts << item.text;

  ecr = nullptr;
  const int choice = CurrentEcrDialogs().ChooseModel(level, texts);
  if (choice >= 0 && choice < static_cast<int>(items.size())) {
    try {
      // The picked candidate completes the choice. It may hand back itself or another model, and
      // the loop at the end gives up a candidate only when it is the very object handed back.
      items[static_cast<size_t>(choice)].candidate->GetModel(ecr);
    } catch (...) {
      // The candidates are freed as the exception leaves, so a pointer to one of them must not
      // stay with the caller.
      ecr = nullptr;
      throw;
    }
  }
  // The candidates go with the dialog, except the one the user ended with.
  for (auto& c : candidates)
    if (c.get() == ecr) c.release();
}

// --- program lists ---

void tEcr::ProgramList(QStringList& list, bool clear, bool (*take)(const tEcrPrg&)) const {
  // The send and save lists are added to what the caller already has in list, while the
  // maintenance list replaces it.
  if (clear) list.clear();
  for (int i = 1; i <= PrgCount(); ++i)
    if (take(*Prg(i))) list << Prg(i)->PrgName();
}

void tEcr::PrgsToSend(QStringList& list) const {
  ProgramList(list, false, [](const tEcrPrg& p) { return p.PrgCapSet().Contains(tEcrPrgCaps::EcrPrgSend); });
}

void tEcr::PrgsToSendAll(QStringList& list) const {
  ProgramList(list, false, [](const tEcrPrg& p) {
    return p.PrgCapSet().Contains(tEcrPrgCaps::EcrPrgSend) && !p.PrgCapSet().Contains(tEcrPrgCaps::EcrPrgNotSendAll);
  });
}

void tEcr::PrgsToSave(QStringList& list) const {
  ProgramList(list, false, [](const tEcrPrg& p) { return p.PrgCapSet().Contains(tEcrPrgCaps::EcrPrgReceive); });
}

void tEcr::PrgsToMaint(QStringList& list) const {
  ProgramList(list, true, [](const tEcrPrg& p) { return p.PrgCapSet().Contains(tEcrPrgCaps::EcrPrgMaint); });
}

// --- lookups and selectors ---

void tEcr::MakeRptLstBx(QStringList& list) const {
  list.clear();
  for (int i = 1; i <= RptCount(); ++i) {
    const QString name = Rpt(i)->RptName();
    // Reports that share a name are offered once, and CopyRptByName then takes the first of them.
    if (!list.contains(name)) list << name;
  }
}

// The class name must match exactly, case included, whereas FindRptByClass ignores case. A null
// result means the model has no such program, and the list answers turn it into an empty answer.
tEcrPrg* tEcr::FindPrgByClass(const QString& className) const {
  for (int i = 1; i <= PrgCount(); ++i)
    if (Prg(i)->ClassName() == className) return Prg(i);
  return nullptr;
}

tEcrRpt* tEcr::FindRptByClass(const QString& className) const {
  for (int i = 1; i <= RptCount(); ++i)
    if (Rpt(i)->ClassName().compare(className, Qt::CaseInsensitive) == 0) return Rpt(i);
  return nullptr;
}

std::unique_ptr<tEcrPrg> tEcr::CopyPrgByName(const QString& name) const {
  for (int i = 1; i <= PrgCount(); ++i) {
    if (Prg(i)->PrgName().compare(name, Qt::CaseInsensitive) != 0) continue;
    // Makes this model current while the copy is made, so objects created through
    // CreateInCurrentModel get it as their owner. The caller receives a copy of its own, and the
    // program in the list stays untouched.
    TCurrentModelScope scope(const_cast<tEcr*>(this));
    return CloneObjectOf(Prg(i));
  }
  return nullptr;
}

std::unique_ptr<tEcrRpt> tEcr::CopyRptByName(const QString& name) const {
  for (int i = 1; i <= RptCount(); ++i) {
    if (Rpt(i)->RptName().compare(name, Qt::CaseInsensitive) != 0) continue;
    TCurrentModelScope scope(const_cast<tEcr*>(this));
    return CloneObjectOf(Rpt(i));
  }
  return nullptr;
}

QStringList ProgramsForMode(const tEcr& ecr, int mode, const char* what) {
  QStringList names;
  switch (mode) {
    case 0:
      ecr.PrgsToSend(names);
      break;
    case 1:
      ecr.PrgsToSave(names);
      break;
    case 2:
      ecr.PrgsToMaint(names);
      break;
    default:
      throw EAssertionFailed(QStringLiteral("Unknown Mode in %1").arg(QLatin1StringView(what)));
  }
  return Sorted(names);
}

std::unique_ptr<tEcrPrg> tEcr::SelectAPrg(int mode) const {
  const QStringList names = ProgramsForMode(*this, mode, "SelectAPrg");
  const QString name = CurrentEcrDialogs().ChooseProgram(names);
  if (name.isEmpty()) return nullptr;
  return CopyPrgByName(name);
}

bool tEcr::SelectPrgs(int mode, TEcrChosenPrgs& chosen) const {
  // Emptied before the dialog opens, so a cancelled choice leaves no programs from an earlier
  // call.
  chosen.clear();
  const QStringList names = ProgramsForMode(*this, mode, "SelectPrgs");
  // The captions stand in the order of the modes 0 to 2. ProgramsForMode has already thrown for
  // any other mode, so the index is in range by the time it is used.
  static const char* const kCaptions[] = {"Programs To Send", "Programs To Save", "Programs To Maintain"};
  QStringList picked;
  if (!CurrentEcrDialogs().ChoosePrograms(QLatin1StringView(kCaptions[mode]), names, picked)) return false;
  for (const QString& name : picked) chosen.emplace_back(name, CopyPrgByName(name));
  return true;
}

std::unique_ptr<tEcrRpt> tEcr::SelectARpt() const {
  QStringList names;
  MakeRptLstBx(names);
  names = Sorted(names);
  const QString name = CurrentEcrDialogs().ChooseReport(names);
  if (name.isEmpty()) return nullptr;
  return CopyRptByName(name);
}

void tEcr::EditPrgIds(const QString& defaultId) {
  CurrentEcrDialogs().EditProgramIds(*this, defaultId);
}

// --- list answers ---

void tEcr::GetFnclList(QStringList& list) const {
  list.clear();
  TEcrFnclRptFields map;
  GetFnclRptFields(map);
  list = map.fieldNames;
  // Inserted in this order, the count comes first, the paired flag second and the field names
  // after them. The count is the one the map states, not the number of names.
  list.insert(0, QString::number(map.fieldCount));
  list.insert(1, map.paired ? QStringLiteral("1") : QStringLiteral("0"));
}

void tEcr::PLUList(QStringList& list, const TEcrPLUPrgFields& map) const {
  list.clear();
  tEcrPrg* prg = FindPrgByClass(map.prgClass);
  if (!prg) {
    list << QStringLiteral("0");
    return;
  }
  TTable& table = prg->OpenTable();
  list << QString::number(table.RecordCount());
  for (table.First(); !table.Eof(); table.Next()) {
    // Only the first price field of the map is listed, and a map without prices gives 0.00. A line
    // reads code, tab, name, tab, price, as in "12", "Cola", "1.50".
    const double price = map.priceFields.isEmpty() ? 0 : table.FieldByName(map.priceFields.first()).AsCurrency();
    list << Whole(table.FieldByName(map.codeField).AsFloat()) + u'\t' + table.FieldByName(map.nameField).AsString() +
                u'\t' + Price(price);
  }
}

void tEcr::GetPLUList(QStringList& list) const {
  PLUList(list, FieldMap(*this, &tEcr::GetPLUPrgFields));
}

void tEcr::GetPLU2AList(QStringList& list) const {
  PLUList(list, FieldMap(*this, &tEcr::GetPLU2APrgFields));
}

void tEcr::GetUPCList(QStringList& list) const {
  PLUList(list, FieldMap(*this, &tEcr::GetUPCPrgFields));
}

void tEcr::GroupList(QStringList& list, const TEcrGroupPrgFields& map) const {
  list.clear();
  tEcrPrg* prg = FindPrgByClass(map.prgClass);
  if (!prg) {
    list << QStringLiteral("0");
    return;
  }
  TTable& table = prg->OpenTable();
  list << QString::number(table.RecordCount());
  for (table.First(); !table.Eof(); table.Next())
    list << Whole(table.FieldByName(map.codeField).AsFloat()) + u'\t' + table.FieldByName(map.nameField).AsString();
}

void tEcr::GetGroupList(QStringList& list) const {
  GroupList(list, FieldMap(*this, &tEcr::GetGroupPrgFields));
}

void tEcr::GetGroup2AList(QStringList& list) const {
  GroupList(list, FieldMap(*this, &tEcr::GetGroupPrg2AFields));
}

void tEcr::GetEmplList(QStringList& list) const {
  list.clear();
  TEcrEmplRptFields rptMap;
  GetEmplRptFields(rptMap);
  TEcrEmplPrgFields prgMap;
  GetEmplPrgFields(prgMap);
  QStringList lines;
  if (tEcrPrg* prg = FindPrgByClass(prgMap.prgClass)) {
    TTable& table = prg->OpenTable();
    for (table.First(); !table.Eof(); table.Next()) {
      const QString code = Whole(table.FieldByName(prgMap.codeField).AsFloat());
      const QString name = table.FieldByName(prgMap.nameField).AsString();
      QStringList rowLines;
      if (prgMap.jobFields.isEmpty()) {
        rowLines << code + u'\t' + name;
      } else {
        // At most ten jobs for each employee. With perJob the job number is read from the row's
        // own column, otherwise it is the position of the field in the map, counted from 1.
        for (int n = 1; n <= 10 && n <= prgMap.jobFields.size(); ++n) {
          const QString job = rptMap.perJob ? QString::number(table.FieldByName(prgMap.jobFields.at(n - 1)).AsInteger())
                                            : QString::number(n);
          rowLines << code + QStringLiteral(", Job ") + job + u'\t' + name;
        }
      }
      for (const QString& line : rowLines) {
        lines << line;
        if (!rptMap.overtimeHoursField.isEmpty()) {
          QString overtime = line;
          // The first tab ends the code part, so "7, Job 1" becomes "7, Job 1, OT" with the name
          // unchanged. For whole-number codes and jobs, GetTKPoll writes the same texts at the
          // head of its pairs, so a change of wording here has to be made there too.
          overtime.insert(overtime.indexOf(u'\t'), QStringLiteral(", OT"));
          lines << overtime;
        }
      }
    }
  }
  list = lines;
  list.insert(0, QString::number(lines.size()));
}

// --- poll answers ---

std::unique_ptr<TQuery> tEcr::PollQuery(const tEcrRpt& rpt, int32_t pollId) const {
  TDatabase& db = rpt.Database();
  const QString table = db.FindTable(rpt.TableName());
  // A report whose table is not in the database gives a null query, which the poll answers treat
  // like a poll without rows.
  if (table.isEmpty()) return nullptr;
  auto query = std::make_unique<TQuery>(
      db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :PollId").arg(DbSql::Quote(table), DbSql::Quote("Poll Id")));
  query->BindValue(QStringLiteral("PollId"), PollIdValue(pollId));
  query->Open();
  return query;
}

QVariant tEcr::PollIdValue(int32_t pollId) {
  // No poll becomes an empty value instead of a number. Bound as an SQL NULL it equals no row,
  // since a comparison with NULL is never true.
  return pollId == NoPollId ? QVariant() : QVariant(pollId);
}

void tEcr::PLUPoll(QStringList& list, int32_t pollId, const TEcrPLURptFields& map) const {
  list.clear();
  const tEcrRpt* rpt = FindRptByClass(map.rptClass);
  std::unique_ptr<TQuery> query = rpt ? PollQuery(*rpt, pollId) : nullptr;
  int taken = 0;
  if (query) {
    for (query->First(); !query->Eof(); query->Next()) {
      // With a selection field in the map, only rows holding 1 in it count. That is why the rows
      // taken are counted here and not read from RecordCount: two taken rows answer "2" followed
      // by ten values.
      if (!map.selectionField.isEmpty() && query->FieldByName(map.selectionField).AsFloat() != 1) continue;
      list << ColumnGeneral(*query, map.codeField) << ColumnGeneral(*query, map.countField)
           << ColumnGeneral(*query, map.amountField) << ColumnGeneral(*query, map.furtherField1)
           << ColumnGeneral(*query, map.furtherField2);
      ++taken;
    }
  }
  list.insert(0, QString::number(taken));
}

void tEcr::GetPLUPoll(QStringList& list, int32_t pollId) const {
  PLUPoll(list, pollId, FieldMap(*this, &tEcr::GetPLURptFields));
}

void tEcr::GetPLU2APoll(QStringList& list, int32_t pollId) const {
  PLUPoll(list, pollId, FieldMap(*this, &tEcr::GetPLURpt2AFields));
}

void tEcr::GroupPoll(QStringList& list, int32_t pollId, const TEcrGroupRptFields& map) const {
  list.clear();
  const tEcrRpt* rpt = FindRptByClass(map.rptClass);
  std::unique_ptr<TQuery> query = rpt ? PollQuery(*rpt, pollId) : nullptr;
  if (!query) {
    list << QStringLiteral("0");
    return;
  }
  list << QString::number(query->RecordCount());
  for (query->First(); !query->Eof(); query->Next())
    list << ColumnGeneral(*query, map.codeField) << ColumnGeneral(*query, map.amountField);
}

void tEcr::GetGroupPoll(QStringList& list, int32_t pollId) const {
  GroupPoll(list, pollId, FieldMap(*this, &tEcr::GetGroupRptFields));
}

void tEcr::GetGroup2APoll(QStringList& list, int32_t pollId) const {
  GroupPoll(list, pollId, FieldMap(*this, &tEcr::GetGroupRpt2AFields));
}

void tEcr::GetFnclPoll(QStringList& list, int32_t pollId) const {
  list.clear();
  TEcrFnclRptFields map;
  GetFnclRptFields(map);
  const tEcrRpt* rpt = FindRptByClass(map.rptClass);
  std::unique_ptr<TQuery> query = rpt ? PollQuery(*rpt, pollId) : nullptr;
  if (query && map.paired && map.fieldNames.size() >= 2) {
    const QString& keyColumn = map.fieldNames.at(0);
    const QString& valueColumn = map.fieldNames.at(1);
    // In a paired map the first two names are the key and value columns, and the rest alternate
    // between code and label. With "1", "Net", "2", "Tax" in the rest, a row with key 2 and value
    // 5 adds "Tax" and "5". Codes are compared as text, and a row whose code is not listed is left
    // out.
    const QStringList pairs = map.fieldNames.mid(2);
    for (query->First(); !query->Eof(); query->Next()) {
      const QString code = QString::number(query->FieldByName(keyColumn).AsLargeInt());
      for (int i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs.at(i) != code) continue;
        list << pairs.at(i + 1) << ColumnGeneral(*query, valueColumn);
        break;
      }
    }
  } else if (query && !map.paired) {
    // Without pairing, each name in the map is both the column that is read and the label put
    // before its value.
    for (query->First(); !query->Eof(); query->Next())
      for (const QString& name : map.fieldNames) list << name << ColumnGeneral(*query, name);
  }
  list.insert(0, QString::number(list.size() / 2));
}

void tEcr::GetTKPoll(QStringList& list, int32_t pollId) const {
  list.clear();
  TEcrEmplRptFields map;
  GetEmplRptFields(map);
  const tEcrRpt* rpt = FindRptByClass(map.rptClass);
  std::unique_ptr<TQuery> query = rpt ? PollQuery(*rpt, pollId) : nullptr;
  if (query) {
    for (query->First(); !query->Eof(); query->Next()) {
      const QString code = ColumnGeneral(*query, map.codeField);
      for (int i = 0; i < map.jobFields.size(); ++i) {
        const QString& job = map.jobFields.at(i);
        const QString label = map.perJob ? ColumnGeneral(*query, job) : QString::number(i + 1);
        const QString head = code + QStringLiteral(", Job ") + label;
        // With perJob a row covers one job, and the hours stand in a single column. Otherwise a
        // row holds all jobs, and the column name is the map's prefix joined with the job entry: a
        // prefix "Hours " and an entry "2" read "Hours 2".
        const QString worked = map.perJob ? map.workedHoursField : map.workedHoursField + job;
        TimePairs(list, head, query->FieldByName(worked).AsFloat(), map.hundredths);
        if (!map.overtimeHoursField.isEmpty()) {
          const QString overtime = map.perJob ? map.overtimeHoursField : map.overtimeHoursField + job;
          TimePairs(list, head + QStringLiteral(", OT"), query->FieldByName(overtime).AsFloat(), map.hundredths);
        }
      }
    }
  }
  // Counts pairs of head and time, not employees or jobs, since one long time can take up several
  // pairs with the same head.
  list.insert(0, QString::number(list.size() / 2));
}

void tEcr::PrgInfo(QStringList& list, const TEcrPLUPrgFields& map) const {
  list.clear();
  tEcrPrg* prg = FindPrgByClass(map.prgClass);
  if (!prg) return;
  // Opened first, so that the table file exists once the caller reads it.
  prg->OpenTable();
  list << GetAliasName() << prg->PrgTableName() + QStringLiteral(".db") << map.codeField << map.nameField;
  // The caller finds the entries by position, so the prices always take at least six places, the
  // unused ones empty. With up to six prices they fill 4 to 9, counted from 0, and the entries
  // after them start at 10.
  QStringList prices = map.priceFields;
  while (prices.size() < 6) prices << QString();
  list << prices;
  list << map.reserved1 << QString::number(map.codeSize) << map.dateModifiedField << map.dateAddedField
       << map.negativeItemField << map.linkDeptField << map.scaleFlagField << map.scaleFlagType;
}

void tEcr::GetPLUPrgInfo(QStringList& list) const {
  PrgInfo(list, FieldMap(*this, &tEcr::GetPLUPrgFields));
}

void tEcr::GetUPCPrgInfo(QStringList& list) const {
  PrgInfo(list, FieldMap(*this, &tEcr::GetUPCPrgFields));
}

// --- the model record ---

void WriteEcr(const tEcr& ecr, TObjectWriter& writer) {
  TCurrentModelScope scope(const_cast<tEcr*>(&ecr));
  // Programs first, then reports: ReadEcr reads the two lists in this same order.
  WriteObject(writer, ecr.m_prgs.get());
  WriteObject(writer, ecr.m_rpts.get());
}

namespace {

// A stored list, or nullptr when it is nil, of another item class or cannot be read.
std::unique_ptr<TArray> ReadList(TObjectReader& reader, const TClass* itemClass) {
  try {
    std::unique_ptr<TArray> list = ReadObjectOf<TArray>(reader);
    // The item class may be the expected one or a descendant. A list of anything else is dropped
    // here, because ReadEcr and the accessors cast its items without a further check.
    if (list && list->ItemClass() && list->ItemClass()->InheritsFrom(itemClass)) return list;
  } catch (const std::exception&) {
    // Replaced from the template.
  }
  return nullptr;
}

}  // namespace

// A stored list is kept when it has as many items as a newly made object of the same class.
// Otherwise the new object's list is taken, so programs or reports added to or removed from the
// class since the record was written show up in the model.
void ReadEcr(tEcr& ecr, TObjectReader& reader) {
  TCurrentModelScope scope(&ecr);
  std::unique_ptr<TArray> prgs = ReadList(reader, tEcrPrg::StaticClass());
  std::unique_ptr<TArray> rpts = ReadList(reader, tEcrRpt::StaticClass());

  // The class as it is today.
  const std::unique_ptr<tEcr> templ = NewComponentOf<tEcr>(ecr.ClassType(), nullptr);
  if (templ->PrgCount() == 0) {
    // A maker or a model without programs: the machine replaces it.
    ecr.m_prgs.reset();
    prgs.reset();
    // With no programs to compare, the stored reports are taken as they were read, even when that
    // is null.
    ecr.m_rpts = std::move(rpts);
    return;
  }

  if (prgs && prgs->GetCount() == templ->PrgCount()) {
    ecr.m_prgs = std::move(prgs);
  } else {
    if (prgs) {
      // The classes that were there before keep their program ids, and so find their tables again.
      for (int t = 1; t <= templ->PrgCount(); ++t)
        for (int r = 1; r <= prgs->GetCount(); ++r) {
          const auto* read = static_cast<const tEcrPrg*>(prgs->GetItem(r));
          // If three programs were stored and the class now has four, the three whose class names
          // match get their stored ids back, and the fourth keeps the id its class gives it.
          if (read->ClassName() == templ->Prg(t)->ClassName()) templ->Prg(t)->SetPrgId(read->GetPrgId());
        }
      prgs.reset();
    }
    // Cloned, not moved: the template's programs belong to the template, which is freed at the end
    // of this function. The ids must be set before this line, as the clone copies them from the
    // template.
    ecr.m_prgs = CloneObjectOf(templ->m_prgs.get());
  }

  if (rpts && rpts->GetCount() == templ->RptCount()) {
    ecr.m_rpts = std::move(rpts);
  } else {
    rpts.reset();
    // Report lists are replaced whole, with nothing carried over from the stored ones.
    ecr.m_rpts = templ->m_rpts ? CloneObjectOf(templ->m_rpts.get()) : nullptr;
  }
}
