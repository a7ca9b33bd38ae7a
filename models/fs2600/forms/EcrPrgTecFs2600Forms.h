#pragma once

// Makes the editors of the Fs2600's tables available to their programs
// under the names the tables give them; once. Those still to come open the
// grid editor meanwhile.
void RegisterFs2600ProgramForms();
