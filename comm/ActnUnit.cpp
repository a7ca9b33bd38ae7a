/*
 * Builds, selects, stores and reads back the actions queued for a register. A new action starts in
 * NewActnOf, gets its target from a selector on the register model, and is copied by writing and
 * rereading its record. The record names no machine, so ReadActn takes the machine from a current
 * machine id kept in one shared state; whoever reads actions must set that id first. The target is
 * then moved into the register model of that machine, which is why the machine is always settled
 * before the target is adopted.
 */
#include "comm/ActnUnit.h"

#include <utility>

#include <QBuffer>

#include "comm/PollMessage.h"
#include "framework/EcrPrg.h"
#include "framework/EcrRpt.h"
#include "framework/EcrUnit.h"
#include "framework/MachineUnit.h"
#include "platform/Messages.h"
#include "platform/Waits.h"

// The second argument names the parent class, which the InheritsFrom checks below rely on.
// tActnPrgBase is marked abstract, so NewActnOf refuses it, while tActn itself can be made, as
// SelectActn does.
TW_DEFINE_CLASS(tActn, TObject)
TW_DEFINE_ABSTRACT_CLASS(tActnPrgBase, tActn)
TW_DEFINE_CLASS(tActnPrgSnd, tActnPrgBase)
TW_DEFINE_CLASS(tActnPrgRec, tActnPrgBase)
TW_DEFINE_CLASS(tActnRpt, tActn)

namespace {

// One instance serves the whole program. It has no lock, so it relies on its users running on one
// thread.
struct TActnUnitState {
  bool busy = false;
  QString machineId;
  // A listing reads actions without their machines (TActnListingScope).
  bool listing = false;
  TActnSelectDialog dialog;
};

// A local static is built at its first use, so code that runs during static initialization can
// already call this.
TActnUnitState& UnitState() {
  static TActnUnitState state;
  return state;
}

// Moves a target copy into the register model of the action's machine; a
// target of an action without machine (or of a machine without model) stays
// where it is.
template <class T>
void MoveIntoModel(T& target, tEcr* model) {
  if (model) target.SetOwner(model);
}

bool HeadlessSelect(tEcr* model, const std::vector<const TClass*>& classes, std::unique_ptr<tActn>& result) {
  TActnChoice choice(model, classes);
  const int picked = CurrentMessages().Choose(QStringLiteral("Select Action"), QString(), choice.Titles());
  // A negative answer or one past the end counts as a cancel and leaves the result untouched.
  if (picked < 0 || picked >= choice.Count()) return false;
  return choice.Pick(picked, result);
}

}  // namespace

bool& ActnBusyFlag() {
  return UnitState().busy;
}

QString& ActnCurrentMachineId() {
  return UnitState().machineId;
}

void SetActnCurrentMachineId(const QString& machineId) {
  TBusyFlagHold hold(UnitState().busy);
  UnitState().machineId = machineId;
}

// Sets the id directly instead of through SetActnCurrentMachineId, because that function would
// wait for the very flag this one holds. A stored null list comes back as null.
std::unique_ptr<TArray> ReadActionList(TObjectReader& reader, const QString& machineId) {
  bool& busy = ActnBusyFlag();
  if (busy) throw ENestedRecord(QStringLiteral("Invalid stream format: a list of actions holds a record that holds one"));
  // The destructor puts back the old id and frees the flag on a normal return and also when
  // reading throws; a flag left set would block later calls of SetActnCurrentMachineId.
  struct TScope {
    bool& busy;
    QString saved;
    TScope(bool& flag, const QString& id) : busy(flag), saved(ActnCurrentMachineId()) {
      busy = true;
      ActnCurrentMachineId() = id;
    }
    ~TScope() {
      ActnCurrentMachineId() = saved;
      busy = false;
    }
  } scope(busy, machineId);
  std::unique_ptr<TArray> actions = ReadObjectOf<TArray>(reader);
  if (actions) {
    // Done before the check, so that the items are freed with the array if one of them is
    // rejected. Items count from 1.
    actions->SetOwnsObjects(true);
    for (int32_t i = 1; i <= actions->GetCount(); ++i)
      if (!actions->GetItem(i) || !actions->GetItem(i)->InheritsFrom(tActn::StaticClass()))
        throw EInvalidObjectType();
  }
  return actions;
}

// Remembers the earlier value so that scopes can nest: the end of an inner one restores true, and
// the outermost restores false.
TActnListingScope::TActnListingScope() : m_previous(std::exchange(UnitState().listing, true)) {}

TActnListingScope::~TActnListingScope() {
  UnitState().listing = m_previous;
}

// --- tActn ---

tActn::~tActn() = default;

void tActn::Create(const tMachine* machine, const tEcr* model) {
  m_machine = machine ? CloneObjectOf(machine) : nullptr;
  // Without a machine the current id stays as it was. TActnChoice depends on this, since it makes
  // its actions with no machine after SelectActn has set the id.
  if (machine) SetActnCurrentMachineId(machine->MachineId());
  EcrClass = model ? model->ClassType() : nullptr;
  ModelName = model ? model->ModelName() : QString();
}

bool tActn::Select(tEcr*) {
  throw EActnAbstractError();
}

bool tActn::HasTarget() const {
  throw EActnAbstractError();
}

bool tActn::EditOptions() {
  throw EActnAbstractError();
}

void tActn::DispTitle(QString& text) const {
  QString detail;
  Detail(detail);
  KindTitle(text);
  if (!detail.isEmpty()) text += QStringLiteral(" - ") + detail;
}

tEcr* tActn::MachineModel() const {
  return m_machine ? m_machine->GetEcr() : nullptr;
}

void tActn::SelectActn(const tMachine* machine, tEcr* model, std::unique_ptr<tActn>& action) {
  // Made only for what its constructor does: the machine's id becomes the
  // current machine id, so the copies read back below find their machine.
  auto temporary = NewActnOf(tActn::StaticClass(), machine, model);
  if (!action) {
    std::unique_ptr<tActn> chosen;
    TActnSelectDialog& dialog = UnitState().dialog;
    const std::vector<const TClass*> classes = {tActnPrgSnd::StaticClass(), tActnPrgRec::StaticClass(),
                                                tActnRpt::StaticClass()};
    // Without an installed dialog the message-based choice stands in. Both fill the local pointer,
    // so something left there by a cancelled dialog is dropped here.
    const bool ok = dialog ? dialog(model, classes, chosen) : HeadlessSelect(model, classes, chosen);
    action = ok ? std::move(chosen) : nullptr;
  } else if (!action->Select(model)) {
    action.reset();
  }
}

// --- tActnPrgBase ---

tActnPrgBase::~tActnPrgBase() = default;

void tActnPrgBase::Create(const tMachine* machine, const tEcr* model) {
  tActn::Create(machine, model);
  m_prg.reset();
}

// The copy is complete before AdoptPrg frees the old target, so the action's own current program
// may be passed in.
void tActnPrgBase::SetPrg(const tEcrPrg& prg) {
  std::unique_ptr<tEcrPrg> copy = CloneObjectOf(&prg);
  // The copy is read back outside any model; without a machine it belongs
  // with the model the original came from.
  if (!MachineModel() && copy) copy->SetOwner(prg.Owner());
  AdoptPrg(std::move(copy));
}

// Null is accepted and clears the target. Without a machine model the program keeps the owner it
// came with.
void tActnPrgBase::AdoptPrg(std::unique_ptr<tEcrPrg> prg) {
  m_prg = std::move(prg);
  if (m_prg) MoveIntoModel(*m_prg, MachineModel());
}

void tActnPrgBase::Detail(QString& text) const {
  text = m_prg ? m_prg->PrgName() : QString();
}

bool tActnPrgBase::HasTarget() const {
  // A program without an owner does not count, which is the state of targets read under a
  // TActnListingScope.
  return m_prg && m_prg->Owner();
}

bool tActnPrgBase::EditOptions() {
  return m_prg && m_prg->MntPrgOpts();
}

// Two steps that can each be cancelled: picking the program and accepting its options. If the
// second is refused, the new program has already replaced the old one, so a false result does not
// mean that the action is unchanged; SelectActn drops the action in that case.
bool tActnPrgBase::SelectMode(tEcr* model, int mode) {
  if (!model) return false;
  std::unique_ptr<tEcrPrg> prg = model->SelectAPrg(mode);
  if (!prg) return false;
  // Adopted first so that the options are edited with the program already in its final model. The
  // local pointer is empty afterwards, hence the use of the member below.
  AdoptPrg(std::move(prg));
  return m_prg->MntPrgOpts();
}

// --- tActnRpt ---

tActnRpt::~tActnRpt() = default;

void tActnRpt::Create(const tMachine* machine, const tEcr* model) {
  tActn::Create(machine, model);
  m_rpt.reset();
}

// Follows the same order as SetPrg: copy, settle the owner when there is no machine, then adopt.
void tActnRpt::SetRpt(const tEcrRpt& rpt) {
  std::unique_ptr<tEcrRpt> copy = CloneObjectOf(&rpt);
  if (!MachineModel() && copy) copy->SetOwner(rpt.Owner());
  AdoptRpt(std::move(copy));
}

void tActnRpt::AdoptRpt(std::unique_ptr<tEcrRpt> rpt) {
  m_rpt = std::move(rpt);
  if (m_rpt) MoveIntoModel(*m_rpt, MachineModel());
}

void tActnRpt::Detail(QString& text) const {
  text = m_rpt ? m_rpt->RptName() : QString();
}

bool tActnRpt::HasTarget() const {
  return m_rpt && m_rpt->Owner();
}

bool tActnRpt::EditOptions() {
  return m_rpt && m_rpt->MntRptOpts();
}

// Works like SelectMode, but the report selector takes no mode. Here too the target is already
// replaced when the options are refused.
bool tActnRpt::Select(tEcr* model) {
  if (!model) return false;
  std::unique_ptr<tEcrRpt> rpt = model->SelectARpt();
  if (!rpt) return false;
  AdoptRpt(std::move(rpt));
  return m_rpt->MntRptOpts();
}

std::unique_ptr<tActn> NewActnOf(const TClass* cls, const tMachine* machine, const tEcr* model) {
  // This check is what makes the static_cast below valid. Create is virtual and runs only after
  // the bare object exists, so each kind's own version is reached.
  if (!cls || cls->IsAbstract() || !cls->InheritsFrom(tActn::StaticClass())) throw EInvalidObjectType();
  std::unique_ptr<tActn> actn(static_cast<tActn*>(cls->CreateBare()));
  actn->Create(machine, model);
  return actn;
}

// --- records ---

void WriteActn(const tActn& actn, TObjectWriter& writer) {
  // ReadActn reads these fields in the same order: model name, class name, then the target. A
  // plain tActn ends after the two strings.
  writer.WriteString(actn.ModelName);
  writer.WriteString(actn.EcrClass ? actn.EcrClass->Name() : QString());
  if (const auto* prgActn = dynamic_cast<const tActnPrgBase*>(&actn)) {
    // The program is written into memory first: a writer that fails half-way
    // through would leave a broken nested record behind, and every later
    // read of the event or script would fail on it. A failed program is
    // stored as no program, and the action record stays readable.
    const tEcrPrg* prg = prgActn->Prg();
    try {
      if (prg) {
        auto memory = std::make_unique<QBuffer>();
        memory->open(QIODevice::WriteOnly);
        // A trial run whose bytes are thrown away. Only if it succeeds is the program written a
        // second time, to the real stream.
        TObjectStream(std::move(memory)).WriteObject(prg);
      }
    } catch (const std::exception&) {
      CurrentMessages().Show(TMsgKind::Plain, actn.InheritsFrom(tActnPrgSnd::StaticClass())
                                                  ? QStringLiteral("Could not write prog (send action)")
                                                  : QStringLiteral("Could not write prog (save)"));
      prg = nullptr;
    }
    // Reached after a failure too, with a null program, so the reader still finds an object where
    // it expects one.
    WriteObject(writer, prg);
  } else if (const auto* rptActn = dynamic_cast<const tActnRpt*>(&actn)) {
    WriteObject(writer, rptActn->Rpt());
  }
}

void ReadActn(tActn& actn, TObjectReader& reader) {
  // The export options are not part of the record, so they are cleared rather than left with old
  // values.
  actn.AutoReport = actn.AutoExport = actn.AppendFile = 0;
  actn.FileName.clear();
  actn.ModelName = reader.ReadString();
  const QString className = reader.ReadString();
  // An action made without a model stores no class name.
  actn.EcrClass = className.isEmpty() ? nullptr : FindStreamableClass(className);
  const QString& machineId = ActnCurrentMachineId();
  // The machine has to be in place before the target is read, because AdoptPrg and AdoptRpt ask it
  // for the model. An action that already has a machine keeps it, and an empty id or a listing
  // leaves the action without one.
  if (!actn.m_machine && !machineId.isEmpty() && !UnitState().listing) {
    // Held only by a read of the machine file up the stack: this action
    // lies inside a machine record.
    if (MachineFileBusy())
      throw ENestedRecord(QStringLiteral("Invalid stream format: a machine record holds an action"));
    actn.m_machine = GetMachine(machineId);
  }
  if (auto* prgActn = dynamic_cast<tActnPrgBase*>(&actn)) {
    prgActn->AdoptPrg(ReadObjectOf<tEcrPrg>(reader));
  } else if (auto* rptActn = dynamic_cast<tActnRpt*>(&actn)) {
    rptActn->AdoptRpt(ReadObjectOf<tEcrRpt>(reader));
  }
}

void RegisterActnUnit() {
  static bool registered = false;
  if (registered) return;
  RegisterMachineUnit();
  RegisterStreamableClass<tActn>(ReadActn, WriteActn);
  RegisterStreamableClass<tActnPrgSnd>(ReadActn, WriteActn);
  RegisterStreamableClass<tActnPrgRec>(ReadActn, WriteActn);
  RegisterStreamableClass<tActnRpt>(ReadActn, WriteActn);
  // Set last, so that a registration that throws is tried again at the next call.
  registered = true;
}

// --- the "Select Action" list ---

TActnChoice::TActnChoice(tEcr* model, const std::vector<const TClass*>& classes) : m_model(model) {
  for (const TClass* cls : classes) m_actions.push_back(NewActnOf(cls, nullptr, model));
}

TActnChoice::~TActnChoice() = default;

QStringList TActnChoice::Titles() const {
  QStringList titles;
  for (const auto& actn : m_actions) {
    QString title;
    actn->KindTitle(title);
    titles << title;
  }
  return titles;
}

bool TActnChoice::Pick(int index, std::unique_ptr<tActn>& result) {
  // An index outside the list, negative ones included, makes at() throw std::out_of_range.
  tActn& actn = *m_actions.at(static_cast<size_t>(index));
  if (!actn.Select(m_model)) return false;
  // The list's own action has no machine. The copy picks one up from the current id as it is read
  // back, and its target moves into that machine's model.
  result = CloneObjectOf(&actn);
  return true;
}

TActnSelectDialog SetActnSelectDialog(TActnSelectDialog dialog) {
  TActnSelectDialog previous = std::move(UnitState().dialog);
  UnitState().dialog = std::move(dialog);
  return previous;
}

// --- text tables ---

void CommTypeText(int kind, QString& text) {
  static const char* const kTexts[] = {"Initializing",   "Get Single Prog",   "Get Selected Progs",
                                       "Get All Progs",  "Send Single Prog",  "Send Selected Progs",
                                       "Send All Progs", "Get Single Report", "Script"};
  // Kind 0 gives "Initializing" and 8 gives "Script"; with -1 or 9 the caller's text stands, so
  // callers can set a default beforehand.
  if (kind >= 0 && kind < static_cast<int>(std::size(kTexts))) text = QLatin1StringView(kTexts[kind]);
}

void MpMessageText(int message, QString& text) {
  switch (message) {
    case MpmInitial:
      text = QStringLiteral("Initial");
      break;
    case MpmFailed:
      text = QStringLiteral("Failed");
      break;
    case MpmSuccessfull:
      text = QStringLiteral("Successful");
      break;
    case MpmDone:
      text = QStringLiteral("Done");
      break;
    case MpmCancelled:
      text = QStringLiteral("Cancelled");
      break;
    // Cancelling one session and cancelling all of them share one text.
    case MpmUserCancel:
    case MpmUserCancelAll:
      text = QStringLiteral("User Cancel");
      break;
    case MpmBusyTimeOut:
      text = QStringLiteral("Timeout");
      break;
    case MpmTapiBusy:
      text = QStringLiteral("Busy");
      break;
    case MpmTapiClosed:
      text = QStringLiteral("TAPI CLOSED");
      break;
    default:
      break;
  }
}
