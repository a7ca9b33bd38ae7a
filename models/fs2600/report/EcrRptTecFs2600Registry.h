#pragma once

// Registers the Fs2600's own report classes for streaming; once.
void RegisterEcrRptTecFs2600();
