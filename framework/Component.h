#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "framework/ObjBase.h"

// The owner chain of the register framework: a machine owns its register
// model, the model owns its program tables and reports. An owner frees what
// it still owns when it goes; a component freed on its own leaves its owner's
// list first, so either side may go first.
//
// Construction. Persistent classes are read into bare instances (TBare), and
// the record readers then run the class's constructor logic on them. So the
// constructor of a component is split in two: the bare C++ constructor, which
// only leaves every member empty, and the virtual Create(owner), the
// "virtual constructor", which sets up what the class owns and is overridden
// down the hierarchy (each override calls its base first). A new object of a
// class known only by its descriptor is made with NewComponentOf: the
// descriptor's factory gives the bare instance, then Create runs on it.
class TComponent : public TObject {
  TW_DECLARE_CLASS(TComponent)

public:
  explicit TComponent(TBare) : TObject(TBare{}) {}
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  ~TComponent() override;

  // The virtual constructor. The base joins Owner (leaving any earlier owner);
  // none leaves the component on its own. It may run again on an object that
  // was set up before: overrides keep that harmless.
  virtual void Create(TComponent* owner);

  TComponent* Owner() const { return m_owner; }
  // Moves the component to another owner (or to none); its owned components go with it.
  void SetOwner(TComponent* owner);

  const QString& Name() const { return m_name; }
  void SetName(const QString& name) { m_name = name; }

  int ComponentCount() const { return static_cast<int>(m_components.size()); }
  // Index from 0, in the order the components joined.
  TComponent* Components(int index) const { return m_components.at(static_cast<size_t>(index)); }
  // The first owned component of that name (any case), or nullptr.
  TComponent* FindComponent(const QString& name) const;

private:
  TComponent* m_owner = nullptr;
  QString m_name;
  std::vector<TComponent*> m_components;
};

// A new object of class T with its virtual constructor run for Owner. The
// caller holds it; when Owner goes first it frees the object, so a component
// with an owner must not be kept past its owner's life.
template <class T>
std::unique_ptr<T> NewComponent(TComponent* owner) {
  std::unique_ptr<T> object(new T(TBare{}));
  object->Create(owner);
  return object;
}

// The same for a class known by its descriptor; EInvalidObjectType when it is
// no component class of Base, or abstract.
std::unique_ptr<TComponent> NewComponentOf(const TClass* cls, TComponent* owner,
                                           const TClass* base = TComponent::StaticClass());

template <class T>
std::unique_ptr<T> NewComponentOf(const TClass* cls, TComponent* owner) {
  return std::unique_ptr<T>(static_cast<T*>(NewComponentOf(cls, owner, T::StaticClass()).release()));
}
