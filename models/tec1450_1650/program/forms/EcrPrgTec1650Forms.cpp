#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"

#include <QLineEdit>
#include <QLocale>

#include "framework/forms/EcrPrgMntGrdFm.h"
#include "framework/forms/EcrPrgMntGrdQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650DeptQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650PLUQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650RKPFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecFs1650RKPQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650AgeLimitFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650BarcdFlagQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650BarcodFlagFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650ComtMsgQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650DeptFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650DeptQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NegCardChkFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NegCrdChkQr.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650NonTaxFM.h"
#include "models/tec1450_1650/program/forms/EcrPrgTecMa1650PLUQr.h"
#include "platform/Messages.h"
#include "tec/program/EcrPrgTecDmTable.h"
#include "tec/program/forms/EcrPrgTecForms.h"

bool Tec1650EntryInRange(QLineEdit* entry, double low, double high, const QString& message) {
  const QString text = entry->text().trimmed();
  double value = 0;
  if (!text.isEmpty()) {
    bool ok = false;
    value = QLocale::c().toDouble(text, &ok);
    if (!ok) value = QLocale().toDouble(text, &ok);
    if (!ok) return true;
  }
  if (value >= low && value <= high) return true;
  CurrentMessages().Show(TMsgKind::Plain, message);
  entry->setFocus();
  return false;
}

void RegisterTec1650ProgramForms() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterTecProgramForms();
  // Still to come: the PLU grids and the keyboard layout forms.
  for (const char* name : {"TfrmEcrPrgTecFs1650PluGrd", "TfrmEcrPrgTecMa1650PluGrd", "TfrmEcrPrgTecFs1650Keyboard",
                           "TfrmEcrPrgTecMa1650Keyboard"})
    RegisterTecEditor<TFrmEcrPrgMntGrd>(QLatin1StringView(name));
  RegisterTecEditor<TfrmEcrPrgTecMa1650AgeLimit>(QStringLiteral("TfrmEcrPrgTecMa1650AgeLimit"));
  RegisterTecEditor<TfrmEcrPrgTecMa1650NonTax>(QStringLiteral("TfrmEcrPrgTecMa1650NonTax"));
  RegisterTecDetailForm<TfrmEcrPrgTecMa1650Dept>(QStringLiteral("TfrmEcrPrgTecMa1650Dept"));
  RegisterTecDetailForm<TfrmEcrPrgTecFs1650RKP>(QStringLiteral("TfrmEcrPrgTecFs1650RKP"));
  RegisterTecDetailForm<TfrmEcrPrgTecMa1650BarcodFlag>(QStringLiteral("TfrmEcrPrgTecMa1650BarcodFlag"));
  RegisterTecDetailForm<TfrmEcrPrgTecMa1650NegCardChk>(QStringLiteral("TfrmEcrPrgTecMa1650NegCardChk"));
  RegisterTecListing<TFrmEcrPrgTecFs1650DeptQr>(QStringLiteral("TFrmEcrPrgTecFs1650DeptQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650DeptQr>(QStringLiteral("TFrmEcrPrgTecMa1650DeptQr"));
  RegisterTecListing<TFrmEcrPrgTecFs1650PLUQr>(QStringLiteral("TFrmEcrPrgTecFs1650PLUQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650PLUQr>(QStringLiteral("TFrmEcrPrgTecMa1650PLUQr"));
  RegisterTecListing<TFrmEcrPrgTecFs1650RKPQr>(QStringLiteral("TFrmEcrPrgTecFs1650RKPQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650BarcdFlagQr>(QStringLiteral("TFrmEcrPrgTecMa1650BarcdFlagQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650ComtMsgQr>(QStringLiteral("TFrmEcrPrgTecMa1650ComtMsgQr"));
  RegisterTecListing<TFrmEcrPrgTecMa1650NegCrdChkQr>(QStringLiteral("TFrmEcrPrgTecMa1650NegCrdChkQr"));
}
