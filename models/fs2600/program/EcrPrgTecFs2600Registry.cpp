#include "models/fs2600/program/EcrPrgTecFs2600Registry.h"

void RegisterEcrPrgTecFs2600() {
  static bool registered = false;
  if (registered) return;
  registered = true;
}
