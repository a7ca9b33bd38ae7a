/*
 * Supplies the class test, text comparison and item checks that containers rely on. A class
 * descriptor is a function-local static pointing to its parent's, so a class descends from another
 * when walking up the chain meets that one's address. CheckItemClass applies this test to an
 * incoming item and also refuses null.
 */
#include "framework/ObjBase.h"

TClass::TClass(const char* name, const TClass* parent, Factory factory)
    : m_name(QString::fromLatin1(name)), m_parent(parent), m_factory(factory) {}

bool TClass::InheritsFrom(const TClass* other) const {
  for (const TClass* cls = this; cls; cls = cls->m_parent)
    if (cls == other) return true;
  return false;
}

const TClass* TObject::StaticClass() {
  static const TClass cls("TObject", nullptr, []() -> TObject* { return new TObject(TBare{}); });
  return &cls;
}

uint8_t CollateText(const QString& a, const QString& b, Qt::CaseSensitivity cs) {
  // Folding both texts first makes "Key" and "KEY" compare equal.
  const int code = cs == Qt::CaseSensitive ? QString::localeAwareCompare(a, b)
                                           : QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
  return code < 0 ? kCompareBefore : code > 0 ? kCompareAfter : kCompareEqual;
}

uint8_t CompareEqual(const TObject*, const TObject*) {
  return kCompareEqual;
}
uint8_t CompareLess(const TObject*, const TObject*) {
  return kCompareBefore;
}
uint8_t CompareGreater(const TObject*, const TObject*) {
  return kCompareAfter;
}

TW_DEFINE_ABSTRACT_CLASS(TContainer, TObject)

TContainer::TContainer(const TClass* itemClass, CompareFunc compare)
    : m_itemClass(itemClass), m_compare(compare), m_ownsObjects(true) {
  Q_ASSERT(itemClass && compare);
}

TContainer::TContainer(TBare) : TObject(TBare{}) {}

void TContainer::CheckItemClass(const TObject* item) const {
  if (!item || !item->InheritsFrom(m_itemClass)) throw EInvalidObjectType();
}

void TContainer::Reinit(const TClass* itemClass, CompareFunc compare) {
  Q_ASSERT(itemClass && compare);
  // Must run before the flag is set below, since the old ownership setting decides whether the old
  // items are freed.
  Clear();
  m_itemClass = itemClass;
  m_compare = compare;
  m_ownsObjects = true;
}
