/*
 * Keeps the tree of install objects and runs it. A container holds its members sorted by
 * registered type and then by order, and Process takes an object through its events, its own step
 * and its uninstall record, with InstallObjects passing the work down to the installable members.
 * Listener members are told of each stage through CallComponents. While the script is loading,
 * joining and renumbering are put off, so the stored orders survive until the tree is complete.
 */
#include "installer/InstallContainer.h"

#include "installer/InstallScript.h"
#include "installer/PathSpecifier.h"

TInstallContainer::TInstallContainer(TInstallScript& script, QString name) : m_script(script), m_name(std::move(name)) {
  m_script.Enter(this);
}

TInstallContainer::~TInstallContainer() {
  m_script.Leave(this);
}

// The result depends on what was set before. Passing itAlways with itCustom to an object that has
// itAlways leaves itCustom alone; passing the same pair to one that has only itCustom gives
// itAlways.
void TInstallContainer::SetInstallTypes(TInstallTypeSet types) {
  // itAlways stands alone: it is what an empty set means, and it gives way to any other type.
  if (types.Empty() || (types.Contains(TInstallType::itAlways) && !m_installTypes.Contains(TInstallType::itAlways)))
    m_installTypes = {TInstallType::itAlways};
  else if (!types.Without(TInstallType::itAlways).Empty())
    m_installTypes = types.Without(TInstallType::itAlways);
  else
    m_installTypes = types;
}

void TInstallContainer::SetCurrentInstallType(TInstallType type) {
  for (TInstallContainer* m : m_members) m->SetCurrentInstallType(type);
  m_currentType = type;
}

void TInstallContainer::SetOrder(int order) {
  auto* self = dynamic_cast<TInstallObject*>(this);
  if (m_script.Loading() || !self || !self->Container()) {
    m_order = order;
    return;
  }
  TInstallContainer* container = self->Container();
  // The member is taken out and put back because AddObject finds its place from the order. With A,
  // B, C at 0, 1, 2, giving A order 1 leaves B 0 and C 1, puts A before C and renumbers to B, A,
  // C.
  container->RemoveObject(self);
  m_order = order;
  container->AddObject(self);
}

void TInstallContainer::SetDestDirType(TCustomPathSpecifier* specifier) {
  if (specifier && !m_script.Loading()) specifier->CheckObject(this);
  m_destDirType = specifier;
}

QString TInstallContainer::GetDestDir() const {
  // No separator is put between the two parts: "/opt/" and "app/" give "/opt/app/", which the loop
  // below trims to "/opt/app". A lone "/" stays.
  QString path = (m_destDirType ? m_destDirType->GetPath(this) : QString()) + TInstallScript::LocalSeparators(m_destDir);
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

TInstallContainer* TInstallContainer::Members(int index) const {
  if (index < 0 || index >= m_members.size())
    throw IEInstallContainer(QStringLiteral("Tried to reference a helper component in the following component: %1. "
                                            "The following index was used: %2")
                                 .arg(m_name)
                                 .arg(index));
  return m_members[index];
}

int TInstallContainer::FileContainerCount() const {
  int count = 0;
  for (TInstallContainer* m : m_members) count += m->RegisteredType() == RegisteredTypes::kFileContainer;
  return count;
}

int TInstallContainer::RegisteredType() const {
  throw IEInstallContainer(QStringLiteral("Class must declare a registered type"));
}

void TInstallContainer::AddObject(TInstallObject* object) {
  if (!object) throw IEInstallContainer(QStringLiteral("Cannot add a blank base helper component to %1").arg(m_name));
  // Neither this container nor anything above it may become its own member.
  for (const TInstallContainer* up = this; up;) {
    if (up == object) throw IEInstallContainer(QStringLiteral("Circular reference"));
    const auto* asObject = dynamic_cast<const TInstallObject*>(up);
    up = asObject ? asObject->Container() : nullptr;
  }
  qsizetype position = m_members.size();
  const int type = object->RegisteredType();
  for (qsizetype i = 0; i < m_members.size(); ++i) {
    const int memberType = m_members[i]->RegisteredType();
    // Goes before the first member of a higher type, or of the same type with an equal or higher
    // order. Among types 1, 1, 3 with orders 0, 1, 0, a new object of type 1 lands at position 1
    // with order 1, and at position 2 with order -1, which means last of its type.
    if (memberType > type || (memberType == type && object->Order() != -1 && m_members[i]->Order() >= object->Order())) {
      position = i;
      break;
    }
  }
  // The database engine's component is always processed first.
  if (object->ClassName().compare(QLatin1StringView("TINSTALLBDE"), Qt::CaseInsensitive) == 0) position = 0;
  m_members.insert(position, object);
  if (!m_script.Loading()) Renumber();
}

// The object's own container pointer is left alone; SetOrder relies on that, and SetContainer sets
// it itself.
void TInstallContainer::RemoveObject(TInstallObject* object) {
  if (!m_members.removeOne(object)) return;
  if (!m_script.Loading()) Renumber();
}

void TInstallContainer::Renumber() {
  int order = 0;
  int previous = 0;
  for (qsizetype i = 0; i < m_members.size(); ++i) {
    const int type = m_members[i]->RegisteredType();
    // Numbering restarts at each change of type: types 1, 1, 3 get 0, 1, 0.
    if (i == 0 || type != previous) order = 0;
    m_members[i]->m_order = order++;
    previous = type;
  }
}

bool TInstallContainer::TypeAllows() const {
  // A custom install lets every type through, which leaves the choice to Include.
  return m_currentType == TInstallType::itAlways || m_currentType == TInstallType::itCustom ||
         m_installTypes.Contains(TInstallType::itAlways) || m_installTypes.Contains(m_currentType);
}

bool TInstallContainer::WillInstall() const {
  return Include && TypeAllows();
}

void TInstallContainer::Process() {
  try {
    if (OnBeforeProcess) OnBeforeProcess(*this);
    CallComponents(this, InstallEvent::kBeforeProcess, nullptr);
    // Read only after the events above, so a handler or listener can still switch the object off.
    // The type is tested after its own call for the same reason.
    if (!Include) return;
    CallComponents(this, InstallEvent::kInstallType, nullptr);
    if (!TypeAllows()) return;
    InstallObjects();
    Processed = true;
    if (m_script.Driver()) WriteUninstallInfo(m_script.UninstallKey());
    if (OnAfterProcess) OnAfterProcess(*this);
    // An abort raised in a member is caught by that member's Process, so its siblings still run;
    // other exceptions pass up through the containers.
    CallComponents(this, InstallEvent::kAfterProcess, nullptr);
  } catch (const EAbort&) {
    // A handler's silent abort skips the object without a word.
  }
}

void TInstallContainer::InstallObjects() {
  Processed = true;
  // A member's step may add or drop members: walk a copy.
  const QList<TInstallContainer*> members = m_members;
  for (TInstallContainer* m : members)
    if (m->Installable()) m->Process();
}

void TInstallContainer::CallComponents(TInstallContainer* container, int componentCall, TEventParameter* po) {
  const QList<TInstallContainer*> members = m_members;
  for (TInstallContainer* m : members)
    if (m->RegisteredType() == RegisteredTypes::kListener) m->ComponentCall(container, componentCall, po);
}

void TInstallContainer::ShowStatus(const QString& text) {
  // The parameter lives on the stack, so a listener must not keep the pointer after the call.
  TMessageParameter parameter(text);
  CallComponents(this, InstallEvent::kShowStatus, &parameter);
}

void TInstallContainer::ClearStatus() {
  CallComponents(this, InstallEvent::kClearStatus, nullptr);
}

void TInstallContainer::DoInformationEventControl(TInstallContainer*, int, void*) {}

void TInstallContainer::ComponentCall(TInstallContainer*, int, TEventParameter*) {}

// Called while Object is being destroyed, when only its base part is left: by pointer alone.
void TInstallContainer::RemoveReferencesTo(TInstallContainer* object) {
  // The object is out of the list before Renumber runs, which calls RegisteredType on each member
  // and must not reach a half-destroyed one.
  if (m_members.removeAll(object) > 0 && !m_script.Loading()) Renumber();
}

void TInstallContainer::WriteUninstallInfo(const QString&) {}

TInstallObject::~TInstallObject() {
  if (m_container) m_container->RemoveObject(this);
}

void TInstallObject::SetContainer(TInstallContainer* container) {
  if (container == m_container) return;
  // The cycle test runs before anything changes, so the tree never holds one.
  if (container && !m_script.Loading()) {
    for (const TInstallContainer* up = container; up;) {
      if (up == this) throw IEInstallContainer(QStringLiteral("Circular reference"));
      const auto* asObject = dynamic_cast<const TInstallObject*>(up);
      up = asObject ? asObject->Container() : nullptr;
    }
  }
  if (m_container) m_container->RemoveObject(this);
  m_container = container;
  if (!container) return;
  // During loading the container is known but does not list the object yet; the script joins the
  // two at the end, when types and orders can be compared.
  if (m_script.Loading())
    m_script.JoinAtEndOfLoading(this);
  else
    container->AddObject(this);
}

void TInstallObject::RemoveReferencesTo(TInstallContainer* object) {
  TInstallContainer::RemoveReferencesTo(object);
  // Without this the destructor would call RemoveObject on a container that is gone.
  if (m_container == object) m_container = nullptr;
}

void TGrabCall::ComponentCall(TInstallContainer* container, int componentCall, TEventParameter* po) {
  if (OnCall) OnCall(container, componentCall, po);
}
