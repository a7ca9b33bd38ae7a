#pragma once

class QLineEdit;

// Makes the editors and detail forms of the 1350's tables available to
// their programs under the names the tables give them; once.
void RegisterTec1350ProgramForms();

// A text entry of a 1350 editor: typing stops at Limit characters, and a
// character the register's code has no byte for is refused as it is typed
// (the register would print nothing in its place).
void SetUpTec1350Text(QLineEdit* edit, int limit);
