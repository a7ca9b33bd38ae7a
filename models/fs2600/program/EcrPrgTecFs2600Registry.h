#pragma once

#include <QString>
#include <functional>
#include <vector>

// One of the Fs2600's own program table classes and how it registers for
// streaming (the program record, one reader and one writer).
struct TFs2600PrgClass {
  QString Name;
  std::function<void()> Register;
};

// The classes in the order the unit declares them.
const std::vector<TFs2600PrgClass>& Fs2600PrgClasses();

// Registers the Fs2600's own program table classes for streaming, in the
// order the unit declares them; once.
void RegisterEcrPrgTecFs2600();
