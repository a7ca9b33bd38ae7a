#pragma once

// Registers the Fs2600's own program table classes for streaming, in the
// order the unit declares them; once.
void RegisterEcrPrgTecFs2600();
