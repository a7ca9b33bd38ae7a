#pragma once

// Makes the editors and listings of the family's tables available to their
// programs (and the common TEC ones); once. The keyboard forms that are
// still to come open the grid editor meanwhile.
void RegisterTec1650ProgramForms();
