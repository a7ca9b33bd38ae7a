/*
 * Lets the user edit the Name texts of a table's rows beside a fixed list of report line names
 * chosen by the model. The two are matched by position alone: a list line belongs to the row at
 * the same place. FormActivate copies the texts into m_descriptors, selecting a line shows its
 * text, typing changes the copy, and OK writes back the rows that differ. The name lists build on
 * FsNames, which the others alter by exact spelling.
 */
#include "tec/program/forms/EcrPrgTecFinRptItemFM.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/forms/EcrTypingLimit.h"
#include "platform/db/Table.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

// With no program, or an owner that is not a tEcr, the name is empty and NamesFor falls through to
// DesignNames.
QString ModelNameOf(const tEcrPrg* prg) {
  const auto* model = prg ? dynamic_cast<const tEcr*>(prg->Owner()) : nullptr;
  return model ? model->ModelName() : QString();
}

void Replace(QStringList& names, const QString& from, const QString& to) {
  // Changes the first full match; when there is none, nothing happens and nothing is reported, so
  // a name respelled in FsNames would silently stop being replaced.
  const qsizetype at = names.indexOf(from);
  if (at >= 0) names[at] = to;
}

void InsertAfter(QStringList& names, const QString& after, const QStringList& inserted) {
  // With X to go after B, the list A, B, C becomes A, B, X, C. If the name sought is missing,
  // indexOf gives -1 and the new names land at the front.
  names = names.mid(0, names.indexOf(after) + 1) + inserted + names.mid(names.indexOf(after) + 1);
}

}  // namespace

QStringList TfrmEcrPrgTecFinRptItem::FsNames() {
  // The order matters: a name's place decides which table row it stands for. So does the spelling,
  // down to the two spaces in "Negative  Other Income Depts.", because the derived lists look
  // entries up by exact text.
  return {"Grand Total", "NET GT", "Gross Sale", "% + (% I)", "% + (% II)", "Net Sale Without Tax", "GST", "Tax 1",
          "Tax 2", "Tax 3", "Tax 4", "Manual Tax (Tax 5)", "Net Sale With Tax", "Charge Tip",
          "Positive Other Income Depts.", "Negative  Other Income Depts.", "% - on Subtotal (% I)",
          "% - on Subtotal (% II)", "Vendor Coupon", "Discount on Subtotal", "Bottle Return", "All Media Sales",
          "Cash Sales (AT/TL)", "Media 1 Sales (CHK)", "Media 2 Sales (Chg)", "Media 3 Sales (MISC)",
          "Media 4 Sales (CPN)", "Media 5 Sales (Credit 1)", "Media 6 Sales (Credit 2)", "Media 7 Sales (Credit 3)",
          "Media 8 Sales (Credit 4)", "Food Stamp Sales", "Received-on-Account", "Paid-Out", "Loan", "Pick Up",
          "Cash-in-drawer", "Media 1-in-drawer (CHK)", "Media 2-in-drawer (Chg)", "Media 3-in-drawer (MISC)",
          "Media 4-in-drawer (CPN)", "Media 5-in-drawer (Credit 1)", "Media 6-in-drawer (Credit 2)",
          "Media 7-in-drawer (Credit 3)", "Media 8-in-drawer (Credit 4)", "Food Stamp -in- drawer",
          "Food Stamp CHANGE", "Tip Paid", "Eat In", "Take Out", "Item Correct", "Void", "Misc. Void", "All Void",
          "% - on Line Items (% I)", "% - on Line Items (% II)", "Dollar Discount on Line Items", "Store Coupon",
          "Negative Depts. Total", "Returned Merchandise", "Negative Tax", "Negative Sales Total",
          "Negative Mode Total", "Transfer + Daily", "Transfer - Daily", "PB (Previous Balance) Sales",
          "GST Taxable Total", "Taxable Total 1", "Taxable Total 2", "Taxable Total 3", "Taxable Total 4",
          "Selective Itemizer Total 1", "Selective Itemizer Total 2", "Tax-exempt Customer", "GST Exempted Sales",
          "Tax 1 Exempt Sales", "Tax 2 Exempt Sales", "Tax 3 Exempt Sales", "Tax 4 Exempt Sales",
          "FS Amount Tax 1 Exempt", "FS Amount Tax 2 Exempt", "FS Amount Tax 3 Exempt", "FS Amount Tax 4 Exempt",
          "Foreign Currency 1", "Foreign Currency 2", "Foreign Currency 3", "Foreign Currency 4",
          "Foreign Currency 5", "SP. Round for Foreign Currencies", "Sales Item Count per Customer",
          "Net Sale per Customer", "No-sale Counter", "Validation Counter", "Tray Counter", "Taxes Consolidated",
          "Transfer Balance GT", "Transfer + GT", "Transfer - GT", "Previous Balance R/A", "Previous Balance PO"};
}

QStringList TfrmEcrPrgTecFinRptItem::Ma1450Names() {
  QStringList names = FsNames();
  for (const char* gone : {"Charge Tip", "Tip Paid", "Eat In", "Take Out", "Previous Balance R/A",
                           "Previous Balance PO", "Transfer Balance GT", "Transfer + GT", "Transfer - GT"})
    names.removeOne(QLatin1StringView(gone));
  // The three GT names were removed above and come back here at a new place, ahead of Transfer +
  // Daily; without the removal they would stand in the list twice.
  InsertAfter(names, QStringLiteral("Negative Mode Total"), {"Transfer Balance GT", "Transfer + GT", "Transfer - GT"});
  InsertAfter(names, QStringLiteral("PB (Previous Balance) Sales"), {"PB R/A (PB Paid)", "PB PO (PB Refunded)"});
  Replace(names, QStringLiteral("Tray Counter"), QStringLiteral("Hold Counter"));
  return names;
}

QStringList TfrmEcrPrgTecFinRptItem::Ma1650Names() {
  QStringList names = Ma1450Names();
  // Each text carries its media number, so no replacement produces a text that a later pair looks
  // for, and the order of the pairs does not matter.
  const char* const media[][2] = {
      {"Media 4 Sales (CPN)", "Media 4 Sales (Credit 1)"},
      {"Media 5 Sales (Credit 1)", "Media 5 Sales (Credit 2)"},
      {"Media 6 Sales (Credit 2)", "Media 6 Sales (Debit)"},
      {"Media 7 Sales (Credit 3)", "Media 7 Sales (EBT CASH)"},
      {"Media 8 Sales (Credit 4)", "Media 8 Sales (EBT F/S)"},
      {"Media 4-in-drawer (CPN)", "Media 4-in-drawer (Credit 1)"},
      {"Media 5-in-drawer (Credit 1)", "Media 5-in-drawer (Credit 2)"},
      {"Media 6-in-drawer (Credit 2)", "Media 6-in-drawer (Debit)"},
      {"Media 7-in-drawer (Credit 3)", "Media 7-in-drawer (EBT CASH)"},
      {"Media 8-in-drawer (Credit 4)", "Media 8-in-drawer (EBT F/S)"},
  };
  for (const auto& m : media) Replace(names, QLatin1StringView(m[0]), QLatin1StringView(m[1]));
  names << QStringLiteral("Off-line Authorization");
  return names;
}

QStringList TfrmEcrPrgTecFinRptItem::DesignNames() {
  QStringList names = FsNames();
  // Keeps everything up to and including Taxes Consolidated, which drops the five names after it.
  names = names.mid(0, names.indexOf(QStringLiteral("Taxes Consolidated")) + 1);
  Replace(names, QStringLiteral("% + (% I)"), QStringLiteral("% + (% 1)"));
  Replace(names, QStringLiteral("% + (% II)"), QStringLiteral("% + (% 2)"));
  Replace(names, QStringLiteral("Negative  Other Income Depts."), QStringLiteral("Negative Other Income Depts."));
  Replace(names, QStringLiteral("Eat In"), QStringLiteral("Eat In "));
  Replace(names, QStringLiteral("GST Taxable Total"), QStringLiteral("GST Taxable Total "));
  return names;
}

// The comparison is exact and case-sensitive; an empty or unlisted model name gets the design
// list.
QStringList TfrmEcrPrgTecFinRptItem::NamesFor(const QString& modelName) {
  if (modelName == QLatin1StringView("Fs1450") || modelName == QLatin1StringView("Fs1650")) return FsNames();
  if (modelName == QLatin1StringView("Ma1450")) return Ma1450Names();
  if (modelName == QLatin1StringView("Ma1650")) return Ma1650Names();
  return DesignNames();
}

TfrmEcrPrgTecFinRptItem::TfrmEcrPrgTecFinRptItem(QWidget* parent)
    : TfrmEcrPrgTecDescriptorList(QStringLiteral("Financial Report Item"), parent) {
  SetNames(DesignNames());
  connect(lbxSysDescriptor(), &QListWidget::currentRowChanged, this, [this] { lbxSysDescriptorClick(); });
  connect(edtDescriptor(), &QLineEdit::textChanged, this, &TfrmEcrPrgTecFinRptItem::changeText);
}

QStringList TfrmEcrPrgTecFinRptItem::LineNames() const {
  return NamesFor(ModelNameOf(Prg()));
}

void TfrmEcrPrgTecFinRptItem::FormActivate() {
  SetNames(LineNames());
  // Emptied first so that a second activation does not append to the old texts, and so that
  // without an open table the lines are blank and read-only.
  m_descriptors.clear();
  TTable* table = tblToUse();
  if (table && table->Active()) {
    // An earlier activation left the first row in edit; nothing of it is the user's.
    CancelPending();
    // An index in m_descriptors is the row's place counted from 0, which the list lines and OK
    // both rely on; rows past kMaxDescriptors are not read.
    for (table->First(); !table->Eof() && m_descriptors.size() < kMaxDescriptors; table->Next())
      m_descriptors << table->FieldByName(QStringLiteral("Name")).AsString();
    table->First();
  }
  TfrmEcrPrgTecDescriptorList::FormActivate();
  {
    // If row 0 is already current, setCurrentRow sends no signal and the old text would stay.
    // Blocking the signal and calling the handler directly shows the line once in either case.
    const QSignalBlocker blocker(lbxSysDescriptor());
    lbxSysDescriptor()->setCurrentRow(0);
  }
  lbxSysDescriptorClick();
}

void TfrmEcrPrgTecFinRptItem::lbxSysDescriptorClick() {
  const int line = lbxSysDescriptor()->currentRow();
  // A line without a row of its own shows nothing and takes nothing.
  const bool hasRow = line >= 0 && line < m_descriptors.size();
  // Setting the text fires textChanged; the flag keeps changeText from taking the shown text for
  // typing.
  m_showing = true;
  ShowWholeText(edtDescriptor(), hasRow ? m_descriptors.at(line) : QString());
  m_showing = false;
  edtDescriptor()->setReadOnly(!hasRow);
}

void TfrmEcrPrgTecFinRptItem::changeText(const QString& text) {
  if (m_showing) return;
  const int line = lbxSysDescriptor()->currentRow();
  // Changes the copy alone, so texts typed on several lines are kept while the user moves about,
  // and the table waits until OK.
  if (line >= 0 && line < m_descriptors.size()) m_descriptors[line] = text;
}

void TfrmEcrPrgTecFinRptItem::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  // The row number has to count from 0 in the order FormActivate read the rows. On false the base
  // class's OK is not reached and m_accepted stays false.
  const bool written = WriteRows([this](TTable& table, int row) {
    if (row >= m_descriptors.size()) return;
    TField& field = table.FieldByName(QStringLiteral("Name"));
    // Rows whose text did not change are neither edited nor posted.
    if (field.AsString() == m_descriptors.at(row)) return;
    table.Edit();
    field.SetAsString(m_descriptors.at(row));
    table.Post();
  });
  if (!written) return;
  TfrmEcrPrgTecDescriptorList::btnOKClick(sender);
}

void RegisterTecFinRptItemForm() {
  RegisterTecEditor<TfrmEcrPrgTecFinRptItem>(QStringLiteral("TfrmEcrPrgTecFinRptItem"));
}
