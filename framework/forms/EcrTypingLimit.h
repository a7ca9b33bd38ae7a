#pragma once

#include <QString>

class QLineEdit;

// The most characters an edit of a program editor lets the user type. A
// stored text may be longer (a register field is wider than what its edit
// offers): the edit shows it whole and hands it back unchanged, and only
// typing stops at the limit. A line edit's own maximum length would cut
// such a text as it is shown, and the cut text would be written back.

// Typing into Edit stops at Limit characters (0: no limit). An edit shown
// through ShowWholeText keeps its limit here: set it again through this, not
// through the edit's own maximum length.
void SetTypingLimit(QLineEdit* edit, int limit);
// The limit the edit was given, or else its maximum length as it was first seen.
int TypingLimit(const QLineEdit* edit);
// Shows Text whole in Edit, whatever its typing limit.
void ShowWholeText(QLineEdit* edit, const QString& text);
