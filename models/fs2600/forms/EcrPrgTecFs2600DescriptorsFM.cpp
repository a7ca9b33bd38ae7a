/*
 * Edits fixed texts in a working copy, one text per line of the list, and writes them to the table
 * only on OK. FormActivate fills m_texts and m_hasRow from the rows' "Name"; selecting a line
 * shows its text, typing changes the copy, and btnOKClick joins the lines of each row again.
 * m_lineMap, m_texts and m_hasRow run in parallel by list position, so all three must keep the
 * same length and order.
 */
#include "models/fs2600/forms/EcrPrgTecFs2600DescriptorsFM.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <map>

#include "framework/forms/EcrTypingLimit.h"
#include "platform/db/Table.h"

TfrmEcrPrgTecFs2600Descriptors::TfrmEcrPrgTecFs2600Descriptors(const QString& caption, std::vector<TLine> lines,
                                                               QWidget* parent)
    : TfrmEcrPrgTecDescriptorList(caption, parent), m_lineMap(std::move(lines)) {
  QStringList names;
  // Reads m_lineMap, not the parameter, which has already been moved from. The signals are
  // connected only after the names are set, so filling the list does not call the handlers.
  for (const TLine& line : m_lineMap) names << QString::fromUtf8(line.part.name);
  SetNames(names);
  connect(lbxSysDescriptor(), &QListWidget::currentRowChanged, this, [this] { lbxSysDescriptorClick(); });
  connect(edtDescriptor(), &QLineEdit::textChanged, this, &TfrmEcrPrgTecFs2600Descriptors::changeText);
}

void TfrmEcrPrgTecFs2600Descriptors::FormActivate() {
  // Maps "Number" to "Name". Without an open table it stays empty, and every line is then shown
  // empty and read-only.
  std::map<int, QString> names;
  TTable* table = tblToUse();
  if (table && table->Active()) {
    // Nothing reaches the table before OK: an edit left by an earlier activation is dropped.
    CancelPending();
    for (table->First(); !table->Eof(); table->Next())
      names[table->FieldByName(QStringLiteral("Number")).AsInteger()] =
          table->FieldByName(QStringLiteral("Name")).AsString();
    table->First();
  }
  m_texts.clear();
  m_hasRow.clear();
  for (const TLine& line : m_lineMap) {
    const auto found = names.find(line.number);
    m_hasRow.push_back(found != names.end());
    const QString name = found != names.end() ? found->second : QString();
    // Cuts just this line's span out of the row's text, so two lines with the same number each get
    // their own part.
    m_texts << TfrmEcrPrgTecPrtLineItem::SplitRecord({line.part}, name).value(0);
  }
  TfrmEcrPrgTecDescriptorList::FormActivate();
  {
    // Row 0 may already be current, in which case no signal would come. The signal is therefore
    // blocked and the handler called once by hand, which refreshes the edit in both cases.
    const QSignalBlocker blocker(lbxSysDescriptor());
    lbxSysDescriptor()->setCurrentRow(0);
  }
  lbxSysDescriptorClick();
}

void TfrmEcrPrgTecFs2600Descriptors::lbxSysDescriptorClick() {
  const int line = lbxSysDescriptor()->currentRow();
  const bool valid = line >= 0 && line < m_texts.size();
  // The list already stands on the new line while the edit still holds the old text. The flag
  // keeps changes made by the next two calls from being stored by changeText as the new line's
  // text.
  m_showing = true;
  if (valid) SetTypingLimit(edtDescriptor(), m_lineMap[static_cast<size_t>(line)].part.max);
  ShowWholeText(edtDescriptor(), valid ? m_texts.at(line) : QString());
  m_showing = false;
  edtDescriptor()->setReadOnly(!valid || !m_hasRow[static_cast<size_t>(line)]);
}

void TfrmEcrPrgTecFs2600Descriptors::changeText(const QString& text) {
  if (m_showing) return;
  const int line = lbxSysDescriptor()->currentRow();
  if (line >= 0 && line < m_texts.size() && m_hasRow[static_cast<size_t>(line)]) m_texts[line] = text;
}

void TfrmEcrPrgTecFs2600Descriptors::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  // Each shown row's new "Name": its one whole text, or its parts laid at their places.
  std::map<int, TRecord> records;
  std::map<int, QStringList> texts;
  // Both maps are filled in the same pass, so the n-th part of a row matches its n-th text. Two
  // lines of one row become one record with two parts, and one write.
  for (size_t i = 0; i < m_lineMap.size(); ++i) {
    if (!m_hasRow[i]) continue;
    records[m_lineMap[i].number].push_back(m_lineMap[i].part);
    texts[m_lineMap[i].number] << m_texts.value(static_cast<qsizetype>(i));
  }
  const bool written = WriteRows([&](TTable& table, int) {
    const int number = table.FieldByName(QStringLiteral("Number")).AsInteger();
    const auto record = records.find(number);
    if (record == records.end()) return;
    const QString name = TfrmEcrPrgTecPrtLineItem::JoinRecord(record->second, texts[number]);
    TField& field = table.FieldByName(QStringLiteral("Name"));
    // An unchanged row is left alone, without an Edit and Post.
    if (field.AsString() == name) return;
    table.Edit();
    field.SetAsString(name);
    table.Post();
  });
  // When the rows were not written, the base's OK handling is not reached.
  if (!written) return;
  TfrmEcrPrgTecDescriptorList::btnOKClick(sender);
}
