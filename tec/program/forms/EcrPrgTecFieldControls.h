#pragma once

#include <QString>
#include <initializer_list>

class QVBoxLayout;
class TFrmEcrPrgMnt;

// The data-aware controls of an editor of a common TEC table, one line of a
// table each: an edit (or a check box) bound to a field, with its label, the
// most characters it takes, and the group box it sits in. The editors of
// these tables are their controls and, for some, a check at OK.
struct TTecControl {
  const char* name;           // the control's object name ("edtCode")
  QString field;              // the field it shows
  QString label;              // shown before it; none when empty
  int maxLength = 0;          // 0: no limit
  QString group;              // the group box (or heading) it is under; none when empty
  bool checkBox = false;      // a check box captioned Label instead of an edit
};

// Adds the controls to Body (in groups where they name one) and binds each
// to its field on Form.
void AddTecControls(TFrmEcrPrgMnt& form, QVBoxLayout* body, std::initializer_list<TTecControl> controls);
