/*
 * Builds the PLU grid with its check and fill buttons for the family's registers, and gives new
 * PLUs their starting values. Both buttons first post the row under edit, then walk the whole
 * table with its own cursor and end by refreshing the grid through one shared routine. Filling is
 * split in two: a callback decides the value for a field, from the register's defaults or the
 * user's form, and one common walk finds the blanks, converts the value and posts. An invalid
 * value from the callback means the field stays blank.
 */
#include "models/tec1450_1650/program/forms/EcrPrgTecFamilyPluGrd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "framework/GlobalValues.h"
#include "framework/forms/KorvaneEdit.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/db/Table.h"
#include "tec/program/EcrPrgTecDmSale.h"
#include "tec/program/forms/EcrPrgTec1350PLUFillerOptFm.h"

namespace {

using TVerify = TfrmEcrPrgTecFamilyPluGrd::TVerifyField;

const QString kPluCode = QStringLiteral("PLU Code");

// Judges by the field's text, so besides null an empty string counts as blank.
bool Blank(const TField& field) {
  return field.IsNull() || field.AsString().isEmpty();
}

bool IsStamp(const QString& name) {
  return name.compare(QLatin1StringView("DtModified"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1StringView("DtDeleted"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1StringView("DtAdded"), Qt::CaseInsensitive) == 0;
}

// The value's own type picks the setter first; the field's type matters only for what is left,
// mostly text. So a default of "0" is stored as text in an Alpha field and parsed as typed cell
// input in a numeric one. With a Size of 12, "PLU" plus a 14-digit code keeps its first 12
// characters.
void SetValue(TField& field, const QVariant& value) {
  if (value.typeId() == QMetaType::Bool)
    field.SetAsBoolean(value.toBool());
  else if (value.typeId() == QMetaType::Int)
    field.SetAsInteger(value.toInt());
  else if (value.typeId() == QMetaType::QDateTime)
    field.SetAsDateTime(value.toDateTime());
  else if (field.DataType() == TFieldType::Alpha)
    // A name made of a long code and a descriptor keeps what the register holds.
    field.SetAsString(value.toString().left(field.Size()));
  else
    TEcrGridModel::SetCellText(field, value.toString());
}

}  // namespace

// The lists are static, so the returned reference stays valid and callers may compare entries by
// address, as btnVerifyClick does. Their order decides which blank is reported first when a PLU
// has several.
const std::vector<TVerify>& TfrmEcrPrgTecFamilyPluGrd::VerifyFields(TTecPluModel model) {
  static const std::vector<TVerify> fs1450 = {
      {"PLU Code", false},     {"PLU Name", false}, {"Link-Dept", false}, {"Preset Price", false}, {"SI 1", true},
      {"SI 2", true},          {"Food Stamp", true}, {"Lock", true},      {"Set Menu", true},      {"Price Status", true},
      {"Tax 1", true},         {"Tax 2", true},     {"Tax 3", true},      {"Tax 4", true},         {"Whole Pkg Qty", false},
      {"PLU Grp", false}};
  static const std::vector<TVerify> ma1450 = {
      {"PLU Code", false}, {"PLU Name", false},     {"Link-Dept", false}, {"Preset Price", false}, {"SI 1", true},
      {"SI 2", true},      {"Food Stamp", true},    {"Hi Cone", true},    {"Lock", true},          {"Price Status", true},
      {"Tax 1", true},     {"Tax 2", true},         {"Tax 3", true},      {"Tax 4", true},         {"Unit Price", false},
      {"Whole Pkg Qty", false}, {"PLU Grp", false}, {"Link-PLU", false},  {"MandM", false}};
  static const std::vector<TVerify> fs1650 = {
      {"PLU Code", false},      {"PLU Name", false},       {"Link-Dept", false},    {"Preset Price", false},
      {"SI 1", true},           {"SI 2", true},            {"Food Stamp", true},    {"Scale Entry", true},
      {"Lock", true},           {"Set Menu", true},        {"Modifier PLU", true},  {"Comp Mod Entry", true},
      {"Price Status", true},   {"Tax 1", true},           {"Tax 2", true},         {"Tax 3", true},
      {"Tax 4", true},          {"Whole Pkg Qty", false},  {"PLU Grp", false},      {"Tare No", false},
      {"Unit Weight Code", false}};
  switch (model) {
    case TTecPluModel::Fs1450:
      return fs1450;
    case TTecPluModel::Ma1450:
      return ma1450;
    // Both 1650 models end here, as does any model added without a case of its own.
    default:
      return fs1650;
  }
}

// Code fields are not touched here; the caller's record must already be in insert or edit state.
void SetTecFamilyNewPlu(TTecPluModel model, TTable& table, const QString& fs1650Name) {
  for (int i = 0; i < table.FieldCount(); ++i) {
    TField& field = table.Fields(i);
    if (field.DataType() == TFieldType::Logical) field.SetAsBoolean(false);
  }
  // Has to follow the loop above, which sets every logical field to false.
  table.FieldByName(QStringLiteral("Price Status")).SetAsBoolean(true);
  table.FieldByName(QStringLiteral("Link-Dept")).SetAsInteger(1);
  // These columns differ between the models' tables, so each is looked up softly and skipped when
  // absent, unlike the required ones above.
  for (const char* name : {"Preset Price", "Whole Pkg Qty", "PLU Grp", "Unit Price", "Link-PLU", "MandM", "Tare No",
                           "Unit Weight Code"})
    if (TField* field = table.FindField(QLatin1StringView(name))) field->SetAsInteger(0);
  if (model == TTecPluModel::Fs1650) {
    TField& name = table.FieldByName(QStringLiteral("PLU Name"));
    name.SetAsString(fs1650Name.left(name.Size()));
  }
  // Day zero of Delphi-style dates, stored in place of a null.
  table.FieldByName(QStringLiteral("DtDeleted")).SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(tEcrPrgTecPLUPrstPrc::Clock()());
}

TfrmEcrPrgTecFamilyPluGrd::TfrmEcrPrgTecFamilyPluGrd(TTecPluModel model, QWidget* parent)
    : TfrmEcrPrgTecFamilyPluGrd(model, kPluCode, QStringLiteral("PLU Name"), parent) {}

TfrmEcrPrgTecFamilyPluGrd::TfrmEcrPrgTecFamilyPluGrd(TTecPluModel model, const QString& codeField,
                                                     const QString& nameField, QWidget* parent)
    : TfrmEcrPrgTecPluGrd(codeField, nameField, parent), m_model(model) {
  lblPLUNum()->setText(QStringLiteral("PLU Code"));
  lblDesc()->setText(QStringLiteral("PLU Name"));
  if (model != TTecPluModel::Fs1450) {
    // Navigation by the grid and the search only.
    edtPLU()->setEnabled(false);
    edtDescriptor()->setEnabled(false);
  }
  auto* row = new QHBoxLayout;
  m_verify = new QPushButton(QStringLiteral("&Verify"), this);
  m_verify->setObjectName(QStringLiteral("btnVerify"));
  // Keeps Enter in a dialog from pressing this button while the user is typing elsewhere.
  m_verify->setAutoDefault(false);
  m_lblVerify = new QLabel(model == TTecPluModel::Ma1650 ? QStringLiteral("This button checks for incorrect PLU Fields")
                                                         : QStringLiteral("This button checks for incorrect PLU fields."),
                           this);
  m_fill = new QPushButton(QStringLiteral("&Fill Blanks"), this);
  m_fill->setObjectName(QStringLiteral("btnFill"));
  m_fill->setAutoDefault(false);
  QString fillNote = QStringLiteral("This button fills blank PLU fields with default values.");
  if (model == TTecPluModel::Fs1650) fillNote = QStringLiteral("This button fills in blank PLU fields with default values.");
  if (model == TTecPluModel::Ma1650) fillNote = QStringLiteral("This button fills in blank PLU Fields with default values");
  m_lblFill = new QLabel(fillNote, this);
  row->addWidget(m_verify);
  row->addWidget(m_lblVerify);
  row->addSpacing(12);
  row->addWidget(m_fill);
  row->addWidget(m_lblFill, 1);
  // Index 2 makes the row the third item of the base's vertical layout, so items the base adds or
  // removes above it shift its place.
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertLayout(2, row);
  connect(m_verify, &QPushButton::clicked, this, &TfrmEcrPrgTecFamilyPluGrd::btnVerifyClick);
  connect(m_fill, &QPushButton::clicked, this, &TfrmEcrPrgTecFamilyPluGrd::btnFillClick);
}

// The order matters: the model's values overwrite the base's, and clearing comes last because it
// would otherwise be undone by the defaults.
void TfrmEcrPrgTecFamilyPluGrd::tblToUseNewRecord(TTable& table) {
  TfrmEcrPrgTecPluGrd::tblToUseNewRecord(table);
  NewPluDefaults(table);
  ClearNewPluUnlessDefault(table);
}

void TfrmEcrPrgTecFamilyPluGrd::NewPluDefaults(TTable& table) {
  const TField& code = table.FieldByName(kPluCode);
  // A PLU without a code yet is named "PLU# 0"; code 12 gives "PLU# 12". SetTecFamilyNewPlu uses
  // this name for the Fs1650 only.
  const QString codeText = code.IsNull() ? QStringLiteral("0") : TEcrGridModel::CellText(code);
  SetTecFamilyNewPlu(m_model, table, QStringLiteral("PLU# ") + codeText);
}

void TfrmEcrPrgTecFamilyPluGrd::ClearNewPluUnlessDefault(TTable& table) {
  if (OpenSettingsSection(QStringLiteral("TECExport"))->ReadBool(QStringLiteral("Default"), true)) return;
  // Goes by position, so the code must be the first column and the stamps the last three. With 20
  // fields, 1 to 16 are cleared, while 0 and 17 to 19 stay.
  for (int i = 1; i < table.FieldCount() - 3; ++i) table.Fields(i).Clear();
}

void TfrmEcrPrgTecFamilyPluGrd::btnVerifyClick() {
  TTable* table = tblToUse();
  // Posting first puts pending edits into the table before the cursor moves; if the row can't be
  // posted, the check doesn't start.
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  const std::vector<TVerify>& fields = VerifyFields(m_model);
  for (table->First(); !table->Eof(); table->Next())
    for (const TVerify& f : fields) {
      const TField* field = table->FindField(QLatin1StringView(f.name));
      // A flag that is false is still an answer, so only null counts for it. A field the table
      // lacks is passed over.
      if (!field || !(f.flag ? field->IsNull() : Blank(*field))) continue;
      QString text = QStringLiteral("Field %1 is blank").arg(QLatin1StringView(f.name));
      // Only the Fs1450's message about its first field, "PLU Code", ends in a full stop.
      if (m_model == TTecPluModel::Fs1450 && &f == &fields.front()) text += u'.';
      // The cursor stays on the faulty PLU, and the grid is refreshed before the message so the
      // user sees that row behind it.
      ShowWalkEnd();
      CurrentMessages().Show(TMsgKind::Plain, text);
      return;
    }
  table->First();
  ShowWalkEnd();
  CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("Verify function completed"));
}

// Named fields are settled before the general rule, since "Price Status" would otherwise fall
// under the false given to logical fields. A blank name becomes "PLU" and the code, "PLU12" for
// code 12, or just "PLU" without one. The code and the stamps get nothing, as a made-up code could
// clash with another PLU's.
QVariant TfrmEcrPrgTecFamilyPluGrd::RegisterDefault(const QString& field, TTable& row, int) const {
  if (field == QLatin1StringView("PLU Name")) {
    const TField& code = row.FieldByName(kPluCode);
    return QStringLiteral("PLU") + (code.IsNull() ? QString() : TEcrGridModel::CellText(code));
  }
  if (field == QLatin1StringView("Link-Dept"))
    return m_model == TTecPluModel::Fs1650 ? QStringLiteral("0") : QStringLiteral("1");
  if (field == QLatin1StringView("Price Status")) return m_model == TTecPluModel::Fs1450;
  if (field == kPluCode || IsStamp(field)) return {};
  const TField& f = row.FieldByName(field);
  if (f.DataType() == TFieldType::Logical) return false;
  return QStringLiteral("0");
}

void TfrmEcrPrgTecFamilyPluGrd::btnFillClick() {
  TTable* table = tblToUse();
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  const int option = TEcrPrgTec1350PLUFillerOpt::Ask(this);
  // A negative answer ends the fill before any row is touched; 0 takes the register's defaults,
  // anything higher the user's.
  if (option < 0) return;
  bool done = false;
  if (option == 0) {
    done = FillRows([this](const QString& field, TTable& row, int record) { return RegisterDefault(field, row, record); });
  } else {
    const TFillValue valueFor = AskUserDefaults();
    if (!valueFor) return;
    done = FillRows([this, &valueFor](const QString& field, TTable& row, int record) {
      // The code is held back before the form is asked, so user defaults never reach it.
      if (field == kPluCode) return QVariant();
      if (IsStamp(field)) return BlankStampDefault(field);
      return valueFor(field, row, record);
    });
  }
  if (done) CurrentMessages().Show(TMsgKind::Plain, FillCompletedText());
}

TfrmEcrPrgTecFamilyPluGrd::TFillValue TfrmEcrPrgTecFamilyPluGrd::AskUserDefaults() {
  // Shared ownership is needed because std::function must be copyable, which a lambda holding a
  // unique_ptr is not. The form is read again for each blank field during the walk, long after
  // exec has returned.
  auto form = std::make_shared<TfrmEcrPrgTecFamilyFillPLU>(m_model, this);
  if (form->exec() != QDialog::Accepted) return {};
  return [form](const QString& field, TTable& row, int record) { return form->ValueFor(field, row, record); };
}

// The caller must have checked that the table is there and open and that no edit is pending, since
// neither is tested here.
bool TfrmEcrPrgTecFamilyPluGrd::FillRows(const std::function<QVariant(const QString&, TTable&, int)>& valueFor) {
  TTable& table = *tblToUse();
  // What the register keeps for itself is no field to fill.
  const QStringList hidden = Prg() ? Prg()->GetHiddenFields() : QStringList();
  int record = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    ++record;
    // The row is in edit before the callback runs, and fields are filled from left to right, so a
    // value may build on those already set in the same row.
    table.Edit();
    bool filled = false;
    try {
      for (int i = 0; i < table.FieldCount(); ++i) {
        TField& field = table.Fields(i);
        if (!Blank(field) || hidden.contains(field.FieldName(), Qt::CaseInsensitive)) continue;
        const QVariant value = valueFor(field.FieldName(), table, record);
        if (!value.isValid()) continue;
        SetValue(field, value);
        filled = true;
      }
      // Cancelling an unchanged row spares it a post, and with it a new modification stamp.
      if (filled)
        table.Post();
      else
        table.Cancel();
    } catch (const std::exception& e) {
      // Failures in finding or setting a value land here as well as failed posts. Rows posted
      // earlier keep their new values, and the cursor stays on the failing row.
      ShowWalkEnd();
      CurrentMessages().Show(TMsgKind::Error, QString::fromUtf8(e.what()));
      return false;
    }
  }
  table.First();
  ShowWalkEnd();
  return true;
}

void TfrmEcrPrgTecFamilyPluGrd::ShowWalkEnd() {
  GridModel()->Reset();
  ShowCurrentPlu();
}
