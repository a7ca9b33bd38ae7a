/*
 * Implements a text paired with an object that is deleted on replacement or destruction while
 * owned, and the two compare functions that order such pairs by text alone.
 */
#include "framework/ObjCombo.h"

#include <utility>

TW_DEFINE_CLASS(TStringCombo, TObject)

TStringCombo::TStringCombo(QString text, TObject* object)
    : m_text(std::move(text)), m_object(object), m_ownsObject(true) {}

TStringCombo::TStringCombo(TBare) : TObject(TBare{}) {}

TStringCombo::~TStringCombo() {
  if (m_ownsObject) delete m_object;
}

void TStringCombo::SetObject(TObject* object) {
  // Setting the same object again must not delete it, or the combo would keep a dangling pointer.
  if (m_ownsObject && m_object != object) delete m_object;
  m_object = object;
}

uint8_t CompareStringCombo(const TObject* a, const TObject* b) {
  return CollateText(static_cast<const TStringCombo*>(a)->Text(), static_cast<const TStringCombo*>(b)->Text(),
                     Qt::CaseSensitive);
}

uint8_t CompareStringComboNoCase(const TObject* a, const TObject* b) {
  return CollateText(static_cast<const TStringCombo*>(a)->Text(), static_cast<const TStringCombo*>(b)->Text(),
                     Qt::CaseInsensitive);
}
