/*
 * Maintains the ownership tree of components. SetOwner changes m_owner and the owners' lists
 * together, so the two sides agree; destruction unlinks a component before deleting its children.
 */
#include "framework/Component.h"

#include <algorithm>

TW_DEFINE_CLASS(TComponent, TObject)

TComponent::~TComponent() {
  SetOwner(nullptr);
  // Last first; each leaves this list as it goes.
  while (!m_components.empty()) delete m_components.back();
}

void TComponent::Create(TComponent* owner) {
  SetOwner(owner);
}

void TComponent::SetOwner(TComponent* owner) {
  if (owner == m_owner) return;
  // In debug builds, stops a component from becoming its own direct or indirect owner.
  for (TComponent* o = owner; o; o = o->m_owner) Q_ASSERT(o != this);
  if (m_owner) std::erase(m_owner->m_components, this);
  m_owner = owner;
  if (m_owner) m_owner->m_components.push_back(this);
}

TComponent* TComponent::FindComponent(const QString& name) const {
  for (TComponent* c : m_components)
    if (c->m_name.compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

std::unique_ptr<TComponent> NewComponentOf(const TClass* cls, TComponent* owner, const TClass* base) {
  // Checked before anything is created.
  if (!cls || !cls->InheritsFrom(base) || cls->IsAbstract()) throw EInvalidObjectType();
  std::unique_ptr<TComponent> object(static_cast<TComponent*>(cls->CreateBare()));
  object->Create(owner);
  return object;
}
