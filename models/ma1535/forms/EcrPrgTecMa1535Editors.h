#pragma once

// Gives the Ma1535's own editors and detail forms their names; the rest of
// the model's editor names keep the generic grid. Once.
void RegisterMa1535Editors();
