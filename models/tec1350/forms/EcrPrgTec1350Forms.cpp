/*
 * Makes the 1350's editors known by name and gives its text entries their typing rules.
 * Registration fills the brand's lists once, so that programs can later ask for a form by the name
 * in their table. The typing rules join a length limit with a validator that asks the register's
 * character code about each character, and the model's forms apply them while they are built.
 */
#include "models/tec1350/forms/EcrPrgTec1350Forms.h"

#include <QLineEdit>
#include <QValidator>

#include "framework/forms/EcrTypingLimit.h"
#include "models/tec1350/forms/EcrPrgTec1350DescriptorFM.h"
#include "models/tec1350/forms/EcrPrgTec1350DetailFM.h"
#include "models/tec1350/forms/EcrPrgTec1350KeyboardFm.h"
#include "models/tec1350/forms/EcrPrgTec1350ListingsQr.h"
#include "models/tec1350/forms/EcrPrgTec1350PLUPriceFM.h"
#include "models/tec1350/forms/EcrPrgTec1350PLUSaleFM.h"
#include "models/tec1350/forms/EcrPrgTec1350PluGrd.h"
#include "models/tec1350/forms/EcrPrgTec1350SystemOptFM.h"
#include "models/tec1350/forms/EcrPrgTec1350TaxFM.h"
#include "models/tec1350/forms/EcrPrgTec1350ValueFM.h"
#include "models/tec1350/program/EcrPrgTec1350Dm.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

// Accepts a text only when every character has a byte in the register's code.
class T1350TextValidator : public QValidator {
public:
  using QValidator::QValidator;
  // Answers Invalid and not Intermediate, so the edit refuses the change at once instead of
  // waiting for more typing. An empty text passes, which lets a name be cleared.
  State validate(QString& input, int&) const override {
    for (const QChar c : input)
      if (!Tec1350Code::Encode(c)) return Invalid;
    return Acceptable;
  }
};

}  // namespace

// A null edit is passed over, so a caller may hand in the result of a lookup without testing it
// first.
void SetUpTec1350Text(QLineEdit* edit, int limit) {
  if (!edit) return;
  SetTypingLimit(edit, limit);
  // The edit does not take ownership of a validator, so the edit is made its parent and deletes it
  // when it goes itself.
  edit->setValidator(new T1350TextValidator(edit));
}

void RegisterTec1350ProgramForms() {
  static bool registered = false;
  if (registered) return;
  // Set before the work starts, so a further call returns at once, even one made during
  // registration. The flag is a plain bool, which expects calls from one thread.
  registered = true;
  RegisterTecProgramForms();
  RegisterTec1350Listings();
  // The text is the key a table asks by and must match the table's spelling exactly. Nothing
  // checks it against the class, so a renamed class still needs its old text, or its table's,
  // here.
  RegisterTecEditor<TfrmEcrPrgTec1350CaTax>(QStringLiteral("TfrmEcrPrgTec1350CaTax"));
  RegisterTecEditor<TfrmEcrPrgTec1350Cash>(QStringLiteral("TfrmEcrPrgTec1350Cash"));
  RegisterTecEditor<TfrmEcrPrgTec1350Other>(QStringLiteral("TfrmEcrPrgTec1350Other"));
  RegisterTecEditor<TfrmEcrPrgTec1350DateTime>(QStringLiteral("TfrmEcrPrgTec1350DateTime"));
  RegisterTecEditor<TfrmEcrPrgTec1350FrCur>(QStringLiteral("TfrmEcrPrgTec1350FrCur"));
  RegisterTecEditor<TfrmEcrPrgTec1350PrctRate>(QStringLiteral("TfrmEcrPrgTec1350PrctRate"));
  RegisterTecEditor<TfrmEcrPrgTec1350HrRange>(QStringLiteral("TfrmEcrPrgTec1350HrRange"));
  RegisterTecEditor<TfrmEcrPrgTec1350Financial>(QStringLiteral("TfrmEcrPrgTec1350Financial"));
  RegisterTecEditor<TfrmEcrPrgTec1350PrtLine>(QStringLiteral("TfrmEcrPrgTec1350PrtLine"));
  RegisterTecEditor<TfrmEcrPrgTec1350StrComMsg>(QStringLiteral("TfrmEcrPrgTec1350StrComMsg"));
  RegisterTecEditor<TfrmEcrPrgTec1350SytemOpt>(QStringLiteral("TfrmEcrPrgTec1350SytemOpt"));
  RegisterTecEditor<TfrmEcrPrgTec1350GP>(QStringLiteral("TfrmEcrPrgTec1350GP"));
  RegisterTecEditor<TfrmEcrPrgTec1350Clerk>(QStringLiteral("TfrmEcrPrgTec1350Clerk"));
  // The department and PLU forms edit one row of a grid's table, so they are registered as detail
  // forms and not as editors of a whole table.
  RegisterTecDetailForm<TfrmEcrPrgTec1350DP>(QStringLiteral("TfrmEcrPrgTec1350DP"));
  RegisterTecDetailForm<TfrmEcrPrgTec1350PLU>(QStringLiteral("TfrmEcrPrgTec1350PLU"));
  RegisterTecDetailForm<TfrmEcrPrgTec1350PLUSale>(QStringLiteral("TfrmEcrPrgTec1350PLUSale"));
  RegisterTecEditor<TfrmEcrPrgTec1350PluGrd>(QStringLiteral("TfrmEcrPrgTec1350PluGrd"));
  RegisterTecEditor<TfrmEcrPrgTec1350PLUPrice>(QStringLiteral("TfrmEcrPrgTec1350PLUPrice"));
  RegisterTecEditor<TfrmEcrPrgTec1350Tax>(QStringLiteral("TfrmEcrPrgTec1350Tax"));
  RegisterTecEditor<TfrmEcrPrgTec1350Keyboard>(QStringLiteral("TfrmEcrPrgTec1350Keyboard"));
}
