#pragma once

// Gives every editor name of the Ma1535's program tables a window: the
// generic grid editor for each name whose own editor is still to come. The
// program calls it once at start, after the common TEC forms.
void RegisterMa1535ProgramForms();
