#pragma once

#include <QString>
#include <array>

// What the bits of the 47 system options do on a register model, as the
// system option editor captions them. Each model uses its own set; a model
// of any other name is shown the Ma1650 set.
struct TTecSystemOptText {
  QString title;                 // "System Option 1 - Non-print Option I"
  std::array<QString, 8> bits;   // bit 1 first; "Vacant" where the bit does nothing
  QString defaults;              // "Default Bits - 2,3"
};

constexpr int kTecSystemOptions = 47;
using TTecSystemOptTexts = std::array<TTecSystemOptText, kTecSystemOptions>;

// The set for the model named ModelName.
const TTecSystemOptTexts& TecSystemOptTexts(const QString& modelName);
