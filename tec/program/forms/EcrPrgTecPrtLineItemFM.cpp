/*
 * Edits the names held in the "Name" field of a table's rows as a flat list of lines, where one
 * row may supply several lines cut from fixed positions. BuildMap describes the rows for each
 * model, and the constructor flattens that map into list lines. FormActivate splits the names into
 * m_lines, which takes up the edit's text whenever the line changes, the edit loses focus or OK is
 * pressed. btnOKClick joins the lines again and writes the names that differ. A record's index in
 * the map is its row's position in the table, so records without parts must keep their place.
 */
#include "tec/program/forms/EcrPrgTecPrtLineItemFM.h"

#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "platform/db/Table.h"
#include "framework/forms/EcrTypingLimit.h"
#include "tec/program/forms/EcrPrgTecForms.h"

namespace {

using TPart = TfrmEcrPrgTecPrtLineItem::TPart;
using TRecord = TfrmEcrPrgTecPrtLineItem::TRecord;
using TRecordMap = TfrmEcrPrgTecPrtLineItem::TRecordMap;

// Width 0 marks a part that is the whole name; SplitRecord and JoinRecord both test for it. The
// maximum only limits typing.
TRecord Whole(int max, const char* name) {
  return {{1, 0, max, name}};
}
// A record without parts adds no line to the list but still uses up one table row.
const TRecord kNone;
// Two symbols of four characters side by side.
TRecord Pair(const char* first, const char* second) {
  return {{1, 4, 4, first}, {5, 4, 4, second}};
}

// The values index the label arrays in BuildMap, so their order and those arrays must change
// together.
enum TModel { Fs1450, Ma1450, Fs1650, Ma1650 };

// The numbers at the line ends count records from 1, so record 7 is row index 6. Adding or
// dropping a record shifts the ones after it onto other rows. The maps end at record 38 for
// Ma1450, 44 for Fs1450, 62 for Fs1650 and 64 for Ma1650.
TRecordMap BuildMap(TModel model) {
  const bool fs = model == Fs1450 || model == Fs1650;
  const bool is1650 = model == Fs1650 || model == Ma1650;
  TRecordMap m;
  for (const char* name : {"Subtotal in transactions", "Cash Tendered in transactions",
                           "Sale Total of each transaction", "Change due in transactions", "Cash Refunded",
                           "Negative Department Total (on reports)"})
    m.push_back(Whole(8, name));
  // Three parts share one name at positions 1, 2 and 3 to 6: "@$ITEM" gives "@", "$" and "ITEM".
  m.push_back({{1, 1, 1, "Unit Price Symbol"},
               {2, 1, 1, "Amount Mark ($, etc)"},
               {3, 4, 4, "Sale Item Count Symbol on Receipts"}});                                         // 7
  m.push_back({{1, 2, 2, "Register No. Symbol"}, {3, 2, 2, "Cashier/Clerk Symbol"}, {5, 2, 2, "Time Symbol"}});  // 8
  m.push_back(Whole(2, "Customer Count (on reports)"));                                                // 9
  // The parts lie at 1 to 2, 3, 4 to 5 and 6, without gaps or overlap.
  m.push_back(is1650 ? TRecord{{1, 2, 2, "LB Weight (for Scale Entry, Tare Weight, and General Unit Weight)"},
                               {3, 1, 1, "LB Weight (for PLU Reports)"},
                               {4, 2, 2, "Gram Weight (for Tare Weight, and General Unit Weight)"},
                               {6, 1, 1, "KG Unit Weight (for PLU Reports, and General Unit Weight)"}}
                     : kNone);  // 10
  const char* const balance[] = {"Previous Balance", "Previous Balance (Credit)", "Previous Balance +",
                                 "Previous Balance (Credit)"};
  m.push_back(Whole(8, balance[model]));  // 11
  // The null entry stands for Fs1450, which has no line here; kNone then holds the place of record
  // 12.
  const char* const debit[] = {nullptr, "Previous Balance (Debit)", "Previous Balance -", "Previous Balance (Debit)"};
  m.push_back(debit[model] ? Whole(8, debit[model]) : kNone);  // 12
  const char* const transferred[] = {"Transferred Amount in PB or Drive-Through Entry",
                                     "Transferred Amount in Charge Posting",
                                     "Transferred Amount in PB, Drive-Through and Check Track Entry",
                                     "Transferred Amount in Charge Posting"};
  m.push_back(Whole(8, transferred[model]));  // 13
  m.push_back(kNone);                         // 14
  m.push_back(Pair(fs ? "On portion of Training ON/OFF" : "ON portion of Training ON/OFF",
                   "OFF portion of Training ON/OFF"));  // 15
  m.push_back(kNone);                                   // 16
  m.push_back(Whole(8, "Check No. Symbol"));            // 17
  m.push_back(is1650 ? Whole(8, "Manual Scale Header on Receipts") : kNone);  // 18
  m.push_back(Whole(model == Fs1450 ? 8 : 10, "Post-issue Receipt Header"));  // 19
  m.push_back(Whole(3, "PLU Symbol (when no name is programmed for the PLU)"));  // 20
  for (const char* name : {"Taxable Total (by [TXBL TOTAL] key)", "Food Stampable Total (by [FSTL TEND] key)",
                           "Food Stamp", "Food Stamp Change"})
    m.push_back(Whole(8, name));  // 21-24
  if (fs) {
    m.insert(m.end(), 3, kNone);  // 25-27
  } else {
    m.push_back(Whole(3, "Gallon (Gasoline Entry)"));
    m.push_back(Whole(10, "Hold operation"));
    m.push_back(Whole(10, "Recall operation"));
  }
  m.push_back(Pair("Sunday (as part of the date print line)", "Monday (as part of the date print line)"));
  m.push_back(Pair("Tuesday (as part of the date print line)", "Wednesday (as part of the date print line)"));
  m.push_back(Pair("Thursday (as part of the date print line)", "Friday (as part of the date print line)"));
  m.push_back(Whole(4, "Saturday (as part of the date print line)"));  // 31
  for (const char* name : {"Training ON/OFF operation, Cashier Report", "Cashier Sign ON", "Cashier Sign OFF",
                           "Cashier Sign IN", "Cashier Sign OUT"})
    m.push_back(Whole(10, name));  // 32-36
  m.push_back(model == Ma1650 ? Whole(12, "Scanning Entry by Coupons") : kNone);  // 37
  m.push_back(fs ? kNone : Whole(8, "% Calculation on Additional Item Entries after Subtotal and % Entries"));  // 38
  // The map may end early: rows beyond it get no lines, and btnOKClick skips them.
  if (model == Ma1450) return m;
  if (fs) {
    for (const char* name : {"Tray Total", "Call No.", "Menu Shift 1", "Menu Shift 2", "Menu Shift 3", "Guest No."})
      m.push_back(Whole(8, name));  // 39-44
  } else {
    // Five empty records stand for 39 to 43, so that the next one lands on 44.
    m.insert(m.end(), 5, kNone);
    m.push_back(Whole(10, "Store Copy (for Store Receipt)"));  // 44
  }
  if (model == Fs1450) return m;
  // Only the two 1650 models get here; the filler brings both to record 58.
  m.insert(m.end(), 14, kNone);  // 45-58
  if (model == Fs1650) {
    for (const char* name : {"RKP 1 Error", "RKP 2 Error", "RKP 3 Error", "RKP 4 Error"}) m.push_back(Whole(8, name));
    return m;
  }
  m.insert(m.end(), 4, kNone);  // 59-62
  m.push_back(Whole(12, "Reservation"));
  m.push_back(Whole(12, "Age Confirmation for Sales Item Entry of Cigarette or Alcoholic Beverage"));
  return m;
}

}  // namespace

TfrmEcrPrgTecPrtLineItem::TfrmEcrPrgTecPrtLineItem(const TRecordMap& map, QWidget* parent, int nameWidth)
    : TfrmEcrPrgTecDescriptorList(QStringLiteral("Print Line Name"), parent), m_map(map), m_nameWidth(nameWidth) {
  QStringList names;
  for (size_t r = 0; r < m_map.size(); ++r)
    for (const TPart& part : m_map[r]) {
      // Keeps a pointer into m_map, so the map must not be changed once the lines are built.
      m_lineMap.push_back({static_cast<int>(r), &part});
      names << QString::fromUtf8(part.name);
    }
  SetNames(names);
  edtDescriptor()->installEventFilter(this);
  // Connected after SetNames, so filling the list does not run the handler. currentRowChanged also
  // covers moves made with the keyboard.
  connect(lbxSysDescriptor(), &QListWidget::currentRowChanged, this, [this] { lbxSysDescriptorClick(); });
}

// Gives one line for each part, so m_lines stays in step with m_lineMap. Positions count from 1. A
// name too short for a part gives a short or empty line: "AB" in a record of two symbols becomes
// "AB" and "".
QStringList TfrmEcrPrgTecPrtLineItem::SplitRecord(const TRecord& record, const QString& name) {
  QStringList lines;
  for (const TPart& part : record) lines << (part.width == 0 ? name : name.mid(part.pos - 1, part.width));
  return lines;
}

// Lays the parts over a name of nameWidth blanks, so a short part stays padded and the next keeps
// its position: "SUN" and "MON" in a width of 8 give "SUN MON ". nameWidth has to reach the end of
// the last part. A whole-name record is returned as typed, without padding.
QString TfrmEcrPrgTecPrtLineItem::JoinRecord(const TRecord& record, const QStringList& lines, int nameWidth) {
  if (record.size() == 1 && record.front().width == 0) return lines.value(0);
  QString name(nameWidth, u' ');
  for (size_t i = 0; i < record.size(); ++i) {
    const TPart& part = record[i];
    // A part never runs into the one after it.
    const QString text = lines.value(static_cast<qsizetype>(i)).left(part.width);
    name.replace(part.pos - 1, text.size(), text);
  }
  return name;
}

void TfrmEcrPrgTecPrtLineItem::FormActivate() {
  // The table is not put into edit here: only OK writes it.
  m_lines.clear();
  m_records = 0;
  // Must be reset before the call at the end: that call first saves the edit's text to the line
  // shown, and would otherwise put old text over a line just loaded.
  m_shown = -1;
  TTable* table = tblToUse();
  if (table && table->Active()) {
    table->First();
    for (const TRecord& record : m_map) {
      // Records beyond the table's last row show empty lines and are never written.
      const bool hasRow = !table->Eof();
      const QString name = hasRow ? table->FieldByName(QStringLiteral("Name")).AsString() : QString();
      m_lines << SplitRecord(record, name);
      if (hasRow) {
        // Counts the mapped records that have a row; lines of later records become read-only and
        // are not written.
        ++m_records;
        table->Next();
      }
    }
  }
  while (m_lines.size() < static_cast<qsizetype>(m_lineMap.size())) m_lines << QString();
  {
    // setCurrentRow signals only when the row changes. With signals blocked, the call below runs
    // the handler exactly once, whichever line was current before.
    const QSignalBlocker blocker(lbxSysDescriptor());
    lbxSysDescriptor()->setCurrentRow(0);
  }
  lbxSysDescriptorClick();
}

void TfrmEcrPrgTecPrtLineItem::lbxSysDescriptorClick() {
  // The text typed so far belongs to the line that was shown while it was typed.
  edtDescriptorExit();
  const int line = lbxSysDescriptor()->currentRow();
  // With no line selected, -1 also stops edtDescriptorExit from saving the edit's text anywhere.
  if (line < 0 || line >= static_cast<int>(m_lineMap.size())) {
    m_shown = -1;
    return;
  }
  const TLine& l = m_lineMap[static_cast<size_t>(line)];
  SetTypingLimit(edtDescriptor(), l.part->max);
  ShowWholeText(edtDescriptor(), m_lines.value(line));
  // Record indexes count from 0: with 10 rows loaded, records 0 to 9 can be edited and record 10
  // cannot.
  edtDescriptor()->setReadOnly(l.record >= m_records);
  // Set last, when the edit already holds this line's text, because edtDescriptorExit saves the
  // edit under this index.
  m_shown = line;
}

// Harmless to repeat: it copies the edit to the same line each time, so a focus loss followed by a
// line change or OK does no damage.
void TfrmEcrPrgTecPrtLineItem::edtDescriptorExit() {
  if (m_shown < 0 || m_shown >= m_lines.size()) return;
  m_lines[m_shown] = edtDescriptor()->text();
}

// Only looks at the focus loss and passes the event on, so the edit still handles it itself.
bool TfrmEcrPrgTecPrtLineItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtDescriptor() && event->type() == QEvent::FocusOut) edtDescriptorExit();
  return TfrmEcrPrgTecDescriptorList::eventFilter(watched, event);
}

void TfrmEcrPrgTecPrtLineItem::btnOKClick(QAbstractButton* sender) {
  m_accepted = false;
  // What is in the edit counts, however OK was reached.
  edtDescriptorExit();
  int line = 0;
  std::vector<QString> names;
  for (const TRecord& record : m_map) {
    const QStringList lines = m_lines.mid(line, static_cast<qsizetype>(record.size()));
    line += static_cast<int>(record.size());
    // Records without parts add an empty name, which keeps the index into names equal to the row
    // number.
    names.push_back(record.empty() ? QString() : JoinRecord(record, lines, m_nameWidth));
  }
  const bool written = WriteRows([&](TTable& table, int row) {
    // Leaves alone rows beyond the map, rows that were not there at loading, and rows whose record
    // has no parts; writing the last kind would blank their names.
    if (row >= static_cast<int>(m_map.size()) || row >= m_records || m_map[static_cast<size_t>(row)].empty()) return;
    TField& field = table.FieldByName(QStringLiteral("Name"));
    const QString& name = names[static_cast<size_t>(row)];
    // A row whose stored name equals the joined one is neither put into edit nor posted.
    if (field.AsString() == name) return;
    table.Edit();
    field.SetAsString(name);
    table.Post();
  });
  // When writing fails, the base class's OK is not reached and m_accepted stays false.
  if (!written) return;
  TfrmEcrPrgTecDescriptorList::btnOKClick(sender);
}

TfrmEcrPrgTecFs1450PrtLineItem::TfrmEcrPrgTecFs1450PrtLineItem(QWidget* parent)
    : TfrmEcrPrgTecPrtLineItem(RecordMap(), parent) {}
// The map is built on the first call and lives until the program ends, so the reference handed out
// stays valid for each form that uses it.
const TRecordMap& TfrmEcrPrgTecFs1450PrtLineItem::RecordMap() {
  static const TRecordMap map = BuildMap(Fs1450);
  return map;
}

TfrmEcrPrgTecMa1450PrtLineItem::TfrmEcrPrgTecMa1450PrtLineItem(QWidget* parent)
    : TfrmEcrPrgTecPrtLineItem(RecordMap(), parent) {}
const TRecordMap& TfrmEcrPrgTecMa1450PrtLineItem::RecordMap() {
  static const TRecordMap map = BuildMap(Ma1450);
  return map;
}

TfrmEcrPrgTecFs1650PrtLineItem::TfrmEcrPrgTecFs1650PrtLineItem(QWidget* parent)
    : TfrmEcrPrgTecPrtLineItem(RecordMap(), parent) {}
const TRecordMap& TfrmEcrPrgTecFs1650PrtLineItem::RecordMap() {
  static const TRecordMap map = BuildMap(Fs1650);
  return map;
}

TfrmEcrPrgTecMa1650PrtLineItem::TfrmEcrPrgTecMa1650PrtLineItem(QWidget* parent)
    : TfrmEcrPrgTecPrtLineItem(RecordMap(), parent) {}
const TRecordMap& TfrmEcrPrgTecMa1650PrtLineItem::RecordMap() {
  static const TRecordMap map = BuildMap(Ma1650);
  return map;
}

// The names are plain strings, so the compiler does not notice when one no longer matches its
// class.
void RegisterTecPrtLineItemForms() {
  RegisterTecEditor<TfrmEcrPrgTecFs1450PrtLineItem>(QStringLiteral("TfrmEcrPrgTecFs1450PrtLineItem"));
  RegisterTecEditor<TfrmEcrPrgTecMa1450PrtLineItem>(QStringLiteral("TfrmEcrPrgTecMa1450PrtLineItem"));
  RegisterTecEditor<TfrmEcrPrgTecFs1650PrtLineItem>(QStringLiteral("TfrmEcrPrgTecFs1650PrtLineItem"));
  RegisterTecEditor<TfrmEcrPrgTecMa1650PrtLineItem>(QStringLiteral("TfrmEcrPrgTecMa1650PrtLineItem"));
}
