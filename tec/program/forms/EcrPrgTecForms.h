#pragma once

// Makes the editors, detail forms and listings of the common TEC program
// tables available to them: the editors built so far, and the generic grid
// editor for every editor name still to come. Once.
void RegisterTecProgramForms();
