#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/Exception.h"

// The object model every persistent class of the system builds on: a class
// descriptor per class (its stored name, its parent and a factory for bare
// instances), the named compare functions containers order by, and the
// container base class.

class TObject;

// Tag for the constructor that makes a bare instance: every number 0, every
// string and reference empty, every flag false, nothing owned. Records are read
// into bare instances, so a reader routine sets up all that the object owns.
struct TBare {
  explicit constexpr TBare() = default;
};

// Describes one class: the name it is stored under, its parent and how to
// make a bare instance of it (no factory for abstract classes).
class TClass {
public:
  using Factory = TObject* (*)();

  TClass(const char* name, const TClass* parent, Factory factory);
  TClass(const TClass&) = delete;
  TClass& operator=(const TClass&) = delete;

  const QString& Name() const { return m_name; }
  const TClass* Parent() const { return m_parent; }
  bool IsAbstract() const { return m_factory == nullptr; }
  // A new bare instance, owned by the caller; nullptr for an abstract class.
  TObject* CreateBare() const { return m_factory ? m_factory() : nullptr; }
  // True when this class is Other or descends from it.
  bool InheritsFrom(const TClass* other) const;

private:
  QString m_name;
  const TClass* m_parent;
  Factory m_factory;
};

class TObject {
public:
  TObject() = default;
  explicit TObject(TBare) {}
  virtual ~TObject() = default;

  static const TClass* StaticClass();
  virtual const TClass* ClassType() const { return StaticClass(); }
  const QString& ClassName() const { return ClassType()->Name(); }
  bool InheritsFrom(const TClass* cls) const { return ClassType()->InheritsFrom(cls); }

protected:
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
};

// In a class body: declares the class's descriptor.
#define TW_DECLARE_CLASS(Cls)               \
public:                                     \
  static const TClass* StaticClass();       \
  const TClass* ClassType() const override; \
                                            \
private:

// In a source file: defines the descriptor of a class that has a bare
// constructor, stored under the name Name.
#define TW_DEFINE_CLASS_NAMED(Cls, Parent, Name)                                                         \
  const TClass* Cls::StaticClass() {                                                                     \
    static const TClass cls(Name, Parent::StaticClass(), []() -> TObject* { return new Cls(TBare{}); }); \
    return &cls;                                                                                         \
  }                                                                                                      \
  const TClass* Cls::ClassType() const {                                                                 \
    return StaticClass();                                                                                \
  }

// The same, stored under the C++ name of the class.
#define TW_DEFINE_CLASS(Cls, Parent) TW_DEFINE_CLASS_NAMED(Cls, Parent, #Cls)

// Defines the descriptor of an abstract class (no bare instances).
#define TW_DEFINE_ABSTRACT_CLASS(Cls, Parent)                      \
  const TClass* Cls::StaticClass() {                               \
    static const TClass cls(#Cls, Parent::StaticClass(), nullptr); \
    return &cls;                                                   \
  }                                                                \
  const TClass* Cls::ClassType() const {                           \
    return StaticClass();                                          \
  }

// Orders two items: 0 when A equals B, 1 when A comes before B, 2 when A comes
// after B. A plain routine, so that a stored container can name it.
using CompareFunc = uint8_t (*)(const TObject* a, const TObject* b);

inline constexpr uint8_t kCompareEqual = 0;
inline constexpr uint8_t kCompareBefore = 1;
inline constexpr uint8_t kCompareAfter = 2;

// Compares texts by the user's locale collation and gives a compare code.
uint8_t CollateText(const QString& a, const QString& b, Qt::CaseSensitivity cs);

uint8_t CompareEqual(const TObject* a, const TObject* b);    // always equal
uint8_t CompareLess(const TObject* a, const TObject* b);     // always before
uint8_t CompareGreater(const TObject* a, const TObject* b);  // always after

TW_FIXED_EXCEPTION_CLASS(EInvalidObjectType, Exception, "Invalid object type in TContainer")
TW_FIXED_EXCEPTION_CLASS(EContainerIsEmpty, Exception, "TContainer is empty")
TW_FIXED_EXCEPTION_CLASS(EContainerIsFull, Exception, "TContainer is full")
TW_FIXED_EXCEPTION_CLASS(EInvalidIndex, Exception, "Invalid index in TContainer")
TW_FIXED_EXCEPTION_CLASS(ENewArraySizeTooSmall, Exception, "TArray new size is too small")
TW_FIXED_EXCEPTION_CLASS(EArrayNotSorted, Exception, "TArray is not sorted")
TW_FIXED_EXCEPTION_CLASS(EInvalidOccurrenceSought, Exception, "Invalid occurrence sought in TContainer")
TW_FIXED_EXCEPTION_CLASS(EInvalidArrayCapacity, Exception, "Invalid array capacity in TArray")

using ForEachProc = void (*)(TObject* item, void* data);
using ForEachMethod = std::function<void(TObject* item, void* arg)>;

// Base of every container: items of one declared class (or its descendants),
// ordered and matched only through the compare function, freed by the
// container while it owns them. Every check comes before any change, so a
// failed operation leaves the container as it was.
class TContainer : public TObject {
  TW_DECLARE_CLASS(TContainer)

public:
  TContainer(const TClass* itemClass, CompareFunc compare);
  explicit TContainer(TBare);
  TContainer(const TContainer&) = delete;
  TContainer& operator=(const TContainer&) = delete;
  // Each concrete container clears itself in its own destructor: the base
  // cannot, since its Clear is abstract.
  ~TContainer() override = default;

  // Virtual operations, in the order every container shares.
  virtual int32_t GetCount() const { return m_count; }
  virtual bool IsEmpty() const { return GetCount() == 0; }
  virtual bool GetOwnsObjects() const { return m_ownsObjects; }
  virtual void SetOwnsObjects(bool value) { m_ownsObjects = value; }
  virtual void ForEach(ForEachProc proc, void* data) = 0;
  virtual void ForEachArg(const ForEachMethod& method, void* arg) = 0;
  virtual void Clear() = 0;

  const TClass* ItemClass() const { return m_itemClass; }
  CompareFunc Compare() const { return m_compare; }

  // Raises EInvalidObjectType unless Item is of the item class; an empty
  // reference is of no class.
  void CheckItemClass(const TObject* item) const;

  // Empties the container and gives it a new item class and compare function;
  // it owns its items afterwards. Reader routines start from here.
  void Reinit(const TClass* itemClass, CompareFunc compare);

protected:
  void SetCount(int32_t count) { m_count = count; }
  // Frees an item the container let go of, when it owns its items.
  void Release(TObject* item) const {
    if (m_ownsObjects) delete item;
  }

private:
  const TClass* m_itemClass = nullptr;
  CompareFunc m_compare = nullptr;
  int32_t m_count = 0;
  bool m_ownsObjects = false;
};
