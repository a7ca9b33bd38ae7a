#pragma once

// Makes the editors and record forms of the scale's tables available under
// the names the tables give them; once.
void RegisterSL9000EditorForms();
