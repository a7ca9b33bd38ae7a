#pragma once

#include <QString>

#include "framework/ObjBase.h"

// A text with an optional object, which it frees while it owns it. The object
// database keeps the field names of an index in these (no object) and its
// registry of drivers (the driver's class, not owned).
class TStringCombo : public TObject {
  TW_DECLARE_CLASS(TStringCombo)

public:
  explicit TStringCombo(QString text, TObject* object = nullptr);
  explicit TStringCombo(TBare);
  TStringCombo(const TStringCombo&) = delete;
  TStringCombo& operator=(const TStringCombo&) = delete;
  ~TStringCombo() override;

  const QString& Text() const { return m_text; }
  void SetText(const QString& text) { m_text = text; }
  TObject* Object() const { return m_object; }
  // Replaces the object, freeing the old one when owning.
  void SetObject(TObject* object);
  bool OwnsObject() const { return m_ownsObject; }
  void SetOwnsObject(bool value) { m_ownsObject = value; }

private:
  QString m_text;
  TObject* m_object = nullptr;
  bool m_ownsObject = false;
};

// The texts of two string combos, by the user's locale collation.
uint8_t CompareStringCombo(const TObject* a, const TObject* b);
uint8_t CompareStringComboNoCase(const TObject* a, const TObject* b);
