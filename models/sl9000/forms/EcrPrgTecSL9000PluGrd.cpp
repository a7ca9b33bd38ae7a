/*
 * Runs the PLU grid of one scale ROM, with most rules hung on the table's own events rather than
 * on buttons. CreateMnt connects the hooks: one stamps each post, the other asks before a delete
 * and can stop it by raising EAbort. New rows take their values from SetSL9000NewPlu, while
 * filling blanks takes them from RegisterDefault or from the dialog of AskUserDefaults; the two
 * sets differ. Verify walks the same table and stops at the first row that fails.
 */
#include "models/sl9000/forms/EcrPrgTecSL9000PluGrd.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/sl9000/forms/EcrPrgTecSL9000FillPLU.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Table.h"

namespace {

const QString kGrdPluNumber = QStringLiteral("PLU_Number");

// Zero and false are values here, not blanks; only null or empty text counts.
bool SL9000Blank(const TField& field) {
  return field.IsNull() || field.AsString().isEmpty();
}

}  // namespace

// Writes into the row being inserted and does not post it. The ROM tests matter because the tare,
// handling, discount and logo fields are set only for the ROMs named; a field added to one table
// belongs under its test. "PLU_Number" and the names are left as they are.
void SetSL9000NewPlu(TSL9000Rom rom, TTable& table, int dept) {
  for (const char* name : {"UPC_Number", "Mode", "Flag", "Shelf", "Pieces", "Relish"})
    table.FieldByName(QLatin1StringView(name)).SetAsInteger(0);
  table.FieldByName(QStringLiteral("Dept_Number")).SetAsInteger(dept);
  for (const char* name : {"Unit_Price", "Tare_Weight"}) table.FieldByName(QLatin1StringView(name)).SetAsFloat(0);
  for (int k = 1; k <= 4; ++k) table.FieldByName(QStringLiteral("Bold%1").arg(k)).SetAsBoolean(false);
  if (rom != TSL9000Rom::V10) {
    table.FieldByName(QStringLiteral("Percent_Tare")).SetAsFloat(0);
    table.FieldByName(QStringLiteral("Compulsory_Tare")).SetAsBoolean(false);
    table.FieldByName(QStringLiteral("Safe_Handling")).SetAsBoolean(false);
  }
  if (rom == TSL9000Rom::V28) {
    table.FieldByName(QStringLiteral("Discount_Type")).SetAsInteger(0);
    table.FieldByName(QStringLiteral("Discount")).SetAsFloat(0);
    table.FieldByName(QStringLiteral("Logo")).SetAsInteger(0);
  }
  const QDateTime now = ClockNow();
  // The 2.3 scale's windows date a new PLU's deletion now, the others day zero.
  if (rom != TSL9000Rom::V23)
    table.FieldByName(QStringLiteral("DtDeleted")).SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  table.FieldByName(QStringLiteral("DtAdded")).SetAsDateTime(now);
  // Looked up with FindField, so a table without this stamp is simply passed over.
  if (TField* sent = table.FindField(QStringLiteral("DtLastSent"))) sent->SetAsDateTime(now);
}

// The base class is told the key field and the name field here, and uses them for its number entry
// and description.
TfrmEcrPrgTecSL9000PluGrd::TfrmEcrPrgTecSL9000PluGrd(TSL9000Rom rom, QWidget* parent)
    : TfrmEcrPrgTecFamilyPluGrd(TTecPluModel::Ma1650, kGrdPluNumber, QStringLiteral("Name1"), parent), m_rom(rom) {
  lblPLUNum()->setText(QStringLiteral("PLU Number"));
  lblDesc()->setText(QStringLiteral("Name 1"));
  // The scale's PLU numbers have six digits; the entry takes what the table's field holds.
  SetUpTecPluCodeEntry(edtPLU(), 9999999999999);
  edtPLU()->setEnabled(rom != TSL9000Rom::V10);
  edtDescriptor()->setEnabled(rom != TSL9000Rom::V10);
  lblVerify()->setText(QStringLiteral("This button checks for incorrect PLU Fields"));
  lblFill()->setText(QStringLiteral("This button fills in blank PLU Fields with default values"));
  btnFill()->setObjectName(QStringLiteral("btnFillBlanks"));
  if (rom == TSL9000Rom::V28) {
    rgpSearchBy()->setTitle(QString());
    // The 2.8 grid asks only its own three-way question (the shortcut still asks first).
    SetNavigatorAsksDelete(false);
  }
}

// The base class sets up first, then the hooks go on the data set itself, so they also fire for
// changes that do not come from the grid. The connections are kept in members for the life of the
// form.
void TfrmEcrPrgTecSL9000PluGrd::CreateMnt(tEcrPrgMaint* dataSource, TTable& dataSet, tEcrPrg* prg) {
  TfrmEcrPrgTecFamilyPluGrd::CreateMnt(dataSource, dataSet, prg);
  m_beforeDelete = dataSet.BeforeDelete.Connect([this](TTable& table) { tblToUseBeforeDelete(table); });
  // Every post made while the grid is open (the grid's, the record editor's,
  // the number entry's, Fill Blanks') puts the PLU into the next change list.
  m_beforePost = dataSet.BeforePost.Connect([](TTable& table) {
    table.FieldByName(QStringLiteral("DtModified")).SetAsDateTime(ClockNow());
  });
}

// Calls TfrmEcrPrgTecPluGrd directly, passing over the family class between, then lays the scale's
// values on top, with department 0.
void TfrmEcrPrgTecSL9000PluGrd::tblToUseNewRecord(TTable& table) {
  TfrmEcrPrgTecPluGrd::tblToUseNewRecord(table);
  SetSL9000NewPlu(m_rom, table, 0);
  // A missing setting reads as true, so new rows keep their defaults unless it is turned off.
  if (OpenSettingsSection(QStringLiteral("TECExport"))->ReadBool(QStringLiteral("Default"), true)) return;
  // Blank from the department to the last field before the stamps; the
  // 2.3 and 2.8 tables have a fourth stamp, so their first stamp is cleared
  // too (the post stamps it again).
  for (int i = 2; i < table.FieldCount() - 3; ++i) table.Fields(i).Clear();
}

// The order decides which field is named when a row has several blanks, since Verify reports only
// the first. For 2.3 and 2.8 the extra fields follow the common ones.
QStringList TfrmEcrPrgTecSL9000PluGrd::VerifiedFields(TSL9000Rom rom) {
  QStringList fields = {"UPC_Number", "Dept_Number", "Name1",       "Bold1",  "Bold2",  "Bold3",  "Bold4",
                        "Mode",       "Flag",        "Unit_Price",  "Tare_Weight", "Shelf", "Pieces", "Relish"};
  if (rom != TSL9000Rom::V10) fields << "Percent_Tare" << "Compulsory_Tare" << "Safe_Handling";
  if (rom == TSL9000Rom::V28) fields << "Discount_Type" << "Discount" << "Logo";
  return fields;
}

void TfrmEcrPrgTecSL9000PluGrd::btnVerifyClick() {
  TTable* table = tblToUse();
  // An edit still open is posted first, so the walk sees what is on screen; if the post is
  // refused, nothing is checked.
  if (!table || !table->Active() || !GridModel()->PostRow()) return;
  const QStringList fields = VerifiedFields(m_rom);
  for (table->First(); !table->Eof(); table->Next()) {
    QString failure;
    // A blank number is expected to read as 0 and so fails here, before the other fields are
    // looked at.
    if (table->FieldByName(kGrdPluNumber).AsFloat() <= 0) {
      failure = QStringLiteral("Field PLU_Number must be greater than 0");
    } else {
      for (const QString& name : fields)
        if (SL9000Blank(table->FieldByName(name))) {
          failure = QStringLiteral("Field %1 is blank").arg(name);
          break;
        }
    }
    if (failure.isEmpty()) continue;
    // The walk ends without moving on, so the cursor stays on the failing row while the message
    // names its field.
    ShowWalkEnd();
    CurrentMessages().Show(TMsgKind::Plain, failure);
    return;
  }
  ShowWalkEnd();
  CurrentMessages().Show(TMsgKind::Plain, QStringLiteral("PLU Table Verified"));
}

// The order of the tests matters: "Bold1" must be caught before the logical fields get false, and
// the names and stamps before the final 0. An empty QVariant means there is no default for the
// field. These values differ from those of a new row, where the department is 0 and "Bold1" is
// false.
QVariant TfrmEcrPrgTecSL9000PluGrd::RegisterDefault(const QString& field, TTable& row, int) const {
  if (field == kGrdPluNumber) return 1;
  if (field.startsWith(QLatin1StringView("Name")) && field.size() == 5) {
    const int line = field.right(1).toInt();
    if (line > 1 && m_rom == TSL9000Rom::V10) return {};
    // After the number's own fill, which comes first in the row.
    return SL9000PluCodes::DefaultName(row.FieldByName(kGrdPluNumber).AsLargeInt(), line);
  }
  if (field == QLatin1StringView("Dept_Number")) return 1;
  if (field == QLatin1StringView("Bold1")) return true;
  if (field.startsWith(QLatin1StringView("Dt"))) return {};
  const TField& f = row.FieldByName(field);
  if (f.DataType() == TFieldType::Logical) return false;
  return 0;
}

TfrmEcrPrgTecFamilyPluGrd::TFillValue TfrmEcrPrgTecSL9000PluGrd::AskUserDefaults() {
  auto form = std::make_shared<TfrmEcrPrgTecSL9000FillPLU>(m_rom, this);
  if (form->exec() != QDialog::Accepted) return {};
  // The function returned is called after this method has ended, so it holds the shared pointer to
  // keep the dialog and its entries alive. Cancelling returns an empty function instead.
  return [form](const QString& field, TTable& row, int) { return form->ValueFor(field, row); };
}

TTecPluListingShape TfrmEcrPrgTecSL9000PluGrd::ListingShape() const {
  TTecPluListingShape shape;
  shape.price = QStringLiteral("Unit_Price");
  shape.dept = QStringLiteral("Dept_Number");
  shape.code = kGrdPluNumber;
  shape.name = QStringLiteral("Name1");
  shape.upc = QStringLiteral("UPC_Number");
  return shape;
}

QString TfrmEcrPrgTecSL9000PluGrd::DeleteQuestion(const QString& plu, const QString& name) {
  // Both values go in with a single arg call, so a name that itself contains "%1" or "%2" is shown
  // as it is.
  return QStringLiteral("Are you sure you want to Delete PLU %1 - %2\r\n"
                        "   Yes - Delete PLU and add to PLU Delete Indiv\r\n"
                        "   No - Delete PLU Only\r\n"
                        "   Cancel - Do Nothing")
      .arg(plu, name);
}

// Returning lets the delete go on; EAbort stops it. No returns at once, Yes returns only after
// QueueDelete has succeeded, and Cancel or a failed queue raises. The queue comes first because a
// delete already done could not be taken back if queueing then failed.
void TfrmEcrPrgTecSL9000PluGrd::tblToUseBeforeDelete(TTable& table) {
  const QString plu = TEcrGridModel::CellText(table.FieldByName(kGrdPluNumber));
  const TMsgButton answer =
      CurrentMessages().Ask(TMsgKind::Confirmation, DeleteQuestion(plu, table.FieldByName(QStringLiteral("Name1")).AsString()),
                            TMsgButton::Yes | TMsgButton::No | TMsgButton::Cancel);
  if (answer == TMsgButton::No) return;
  if (answer != TMsgButton::Yes || !QueueDelete(table)) throw EAbort(QStringLiteral("The PLU is kept."));
}

// Number and department are read before the queue is touched, while the PLU row still exists.
// Failures end as a message and false, which the caller turns into a kept row.
bool TfrmEcrPrgTecSL9000PluGrd::QueueDelete(TTable& table) {
  const qint64 plu = table.FieldByName(kGrdPluNumber).AsLargeInt();
  const qint64 dept = table.FieldByName(QStringLiteral("Dept_Number")).AsLargeInt();
  try {
    const auto* model = Prg() ? dynamic_cast<const tEcr*>(Prg()->Owner()) : nullptr;
    tEcrPrg* queue = model ? model->FindPrgByClass(QStringLiteral("tEcrPrgTecSL9000PLUDeleteIndiv")) : nullptr;
    if (!queue) throw EDbError(QStringLiteral("The model has no \"PLU Delete Indiv\" program."));
    // A cursor someone else has open on the queue stays open.
    const bool wasOpen = queue->Table() && queue->Table()->Active();
    TTable& rows = queue->OpenTable();
    // Closing in a destructor covers every way out, the exceptions included, and leaves a queue
    // that was already open alone.
    struct TCloseQueue {
      TTable& rows;
      bool keep;
      ~TCloseQueue() {
        if (!keep) rows.Close();
      }
    } closeQueue{rows, wasOpen};
    try {
      // FindKey searches the current index, so a cursor left on another one has to be switched
      // before the number is looked up.
      rows.SetIndexName(QString());
      // Queued already (deleted, added again and deleted again before a send): once is enough.
      if (!rows.FindKey({plu})) rows.AppendRecord({plu, dept});
    } catch (const EDbKeyViolation&) {
      // Queued already (deleted, added again and deleted again before a send): once is enough.
      if (rows.State() != TDataSetState::Browse) rows.Cancel();
    }
    return true;
  } catch (const std::exception& e) {
    CurrentMessages().Show(TMsgKind::Error,
                           QStringLiteral("PLU %1 could not be added to \"PLU Delete Indiv\", so it is kept: %2")
                               .arg(plu)
                               .arg(QString::fromUtf8(e.what())));
    return false;
  }
}
