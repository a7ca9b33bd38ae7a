#include "models/fs2600/report/EcrRptTecFs2600Registry.h"

void RegisterEcrRptTecFs2600() {
  static bool registered = false;
  if (registered) return;
  registered = true;
}
