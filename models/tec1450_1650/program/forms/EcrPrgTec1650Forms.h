#pragma once

#include <QString>

class QLineEdit;

// Makes the editors and listings of the family's tables available to their
// programs (and the common TEC ones); once. The keyboard forms that are
// still to come open the grid editor meanwhile.
void RegisterTec1650ProgramForms();

// An editor's range test of one entry: the number it holds (empty is 0)
// between Low and High, both included; otherwise Message is shown, the entry
// gets the focus and the answer is false. An entry that holds no number
// passes: storing it reports the field's own conversion error.
bool Tec1650EntryInRange(QLineEdit* entry, double low, double high, const QString& message);
