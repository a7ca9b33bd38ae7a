/*
 * Builds what a simulated register sends for its reports and program tables, from small rules over
 * a base, a slot or a record number, so that a test can compute the same values. On the report
 * path, slots become 16-byte items, the items form a run, and the run is cut into blocks by the
 * model's record lengths. Serve installs a callback that builds each report when it is requested,
 * with the reset counter of that moment, while the department and PLU tables are built once and
 * handed over finished. SentFrameRecords works the other way and takes the records out of frames
 * the PC sent. The functions share no mutable state.
 */
#include "tools/tecsim/TecSimModels.h"

// Declared beside the enum, outside TecSimModels, so that argument-dependent lookup finds it for a
// TTecSimModel.
void PrintTo(TTecSimModel model, std::ostream* os) {
  *os << TecSimModels::ModelName(model).toStdString();
}

namespace TecSimModels {

using namespace Framing;

namespace {

// Record lengths are divided by this to get item counts, so Item must return exactly this many
// bytes in both of its forms.
constexpr int kItemBytes = 16;

// One 16-byte total item.
QByteArray Item(int base, int slot, bool grandTotal) {
  QByteArray item(5, '\0');
  if (grandTotal) {
    // Both branches add 11 bytes to the 5 zero bytes: 9 + 2 here, 6 + 5 below. A change to one
    // width needs the other adjusted, or every later item shifts.
    item += SignedBcd(GrandTotal(slot), 9);
    item += QByteArray(2, '\0');
  } else {
    item += SignedBcd(Amount(base, slot), 6);
    item += SignedBcd(Count(slot), 5);
  }
  return item;
}

// Items From to From + Count - 1 of a report's totals.
QByteArray Items(int base, int from, int count, bool grandTotals) {
  // Slots are absolute places in the report, so a caller that continues with a higher From gets
  // the values that follow on. Only slots 0 and 1 can take the grand total form.
  QByteArray out;
  for (int s = from; s < from + count; ++s) out += Item(base, s, grandTotals && s < 2);
  return out;
}

// A single data block is already the last and gets 'E'.
char Mark(size_t i, size_t count) {
  return i + 1 == count ? 'E' : 'M';
}

// Blocks cut from one run of totals (Area), one record a block of the given lengths.
std::vector<QByteArray> AreaReport(const TTecSim::TRequest& request, int zCounter, const QByteArray& area,
                                   const std::vector<int>& records, bool counterOnLast) {
  std::vector<QByteArray> bodies{HeaderBlock(request, zCounter)};
  int at = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    // Data blocks are numbered from 1, after the header block. A run that ends early is padded
    // with zeros, so each block keeps its stated length.
    QByteArray frame = ReportBody(request, static_cast<int>(i) + 1, Mark(i, records.size()),
                                  area.mid(at, records[i]).leftJustified(records[i], '\0'));
    at += records[i];
    // The last block of a financial report brings the counter up to date; it
    // falls on bytes no reader decodes.
    if (counterOnLast && i + 1 == records.size()) Put(frame, frame.size() - 10, Bcd(zCounter, 2));
    bodies.push_back(Body(frame));
  }
  return bodies;
}

// True for every model but the Fs1650, so the Ma1650 counts as one of these too.
bool Family1450(TTecSimModel model) {
  return model != TTecSimModel::Fs1650;
}

// The item count comes from the record lengths, so the run fills the blocks exactly: for the
// Fs1450, 6 * 224 + 176 = 1520 bytes, or 95 items.
std::vector<QByteArray> Financial(TTecSimModel model, const TTecSim::TRequest& request, int zCounter) {
  const std::vector<int> records = FinancialRecords(model);
  int items = 0;
  for (int r : records) items += r;
  items /= kItemBytes;
  return AreaReport(request, zCounter, Items(0, 0, items, true), records, true);
}

// 28 items of 16 bytes are 448 bytes, which fill the two blocks of 224.
std::vector<QByteArray> Media(const TTecSim::TRequest& request, int zCounter) {
  return AreaReport(request, zCounter, Items(0, 0, 28, false), {224, 224}, false);
}

// Block numbers run on across cashiers while slots restart at 0 for each. With two cashiers of
// seven blocks, the data blocks are 1 to 14 and the end block is 15; with no cashiers, only the
// header and end blocks remain.
std::vector<QByteArray> Cashier(TTecSimModel model, const TTecSim::TRequest& request, int zCounter, int cashiers) {
  std::vector<QByteArray> bodies{HeaderBlock(request, zCounter)};
  const std::vector<int> records = CashierRecords(model);
  int index = 1;
  for (int c = 1; c <= cashiers; ++c) {
    int slot = 0;
    for (size_t b = 0; b < records.size(); ++b) {
      QByteArray record;
      if (b == 0) {
        record = QByteArray(32, '\0');
        Put(record, 4, Bcd(CashierCode(c), 1));
        Put(record, 5, UpperName(c));
        Put(record, 21, LowerName(c));
      }
      // The first block loses 32 bytes to the code and names, which leaves (224 - 32) / 16 = 12
      // items; the next full block holds 14, starting at slot 12.
      const int items = (records[b] - static_cast<int>(record.size())) / kItemBytes;
      record += Items(c, slot, items, false);
      slot += items;
      bodies.push_back(Body(ReportBody(request, index++, 'M', record)));
    }
  }
  // The end block holds no record; its counter stands where the readers of
  // each model look for it.
  QByteArray end = ReportBody(request, index, 'E', QByteArray());
  Put(end, 7, Bcd(zCounter, 2));
  Put(end, 23, Bcd(zCounter, 2));
  bodies.push_back(Body(end));
  return bodies;
}

// Cuts as well as pads, so a long name cannot run into the field after it.
QByteArray Text(const QByteArray& text, int width) {
  return text.leftJustified(width, ' ', true);
}

}  // namespace

QString ModelName(TTecSimModel model) {
  switch (model) {
    case TTecSimModel::Fs1450:
      return QStringLiteral("Fs1450");
    case TTecSimModel::Ma1450:
      return QStringLiteral("Ma1450");
    case TTecSimModel::Fs1650:
      return QStringLiteral("Fs1650");
    case TTecSimModel::Ma1650:
      return QStringLiteral("Ma1650");
    case TTecSimModel::Fs2600:
      return QStringLiteral("Fs2600");
  }
  return {};
}

// Searches kAll, which does not hold Fs2600, so that name gives nullopt although ModelName knows
// it; tecsim handles that model before it asks here.
std::optional<TTecSimModel> ModelNamed(const QString& name) {
  for (TTecSimModel model : kAll)
    if (ModelName(model).compare(name, Qt::CaseInsensitive) == 0) return model;
  return std::nullopt;
}

// Slot 0 of base 1 gives 101001 and slot 3 gives -104004. Slots 0 to 97 add at most 98098, less
// than the 100000 between bases, so a total stored under the wrong cashier shows.
int64_t Amount(int base, int slot) {
  const int64_t value = int64_t{base} * 100000 + int64_t{slot + 1} * 1001;
  return slot % 4 == 3 ? -value : value;
}

int64_t Count(int slot) {
  return int64_t{slot + 1} * 100;
}

// Thirteen digits, more than the twelve that 6 bytes of packed BCD can hold, so the value needs
// the wider field. Slot 1 gives 1234567891234.
int64_t GrandTotal(int slot) {
  return 1234567890123 + slot * 1111;
}

// The remainder keeps the code within the two digits of its one-byte field: cashier 2 gets 22 and
// cashier 10 gets 10. Codes repeat after 100 cashiers.
int CashierCode(int cashier) {
  return cashier * 11 % 100;
}

// One digit keeps the name at 6 characters, so cashiers 1 and 11 share a name and only the code
// tells them apart.
QByteArray UpperName(int cashier) {
  return QByteArray("UPPER") + QByteArray::number(cashier % 10);
}

QByteArray LowerName(int cashier) {
  return QByteArray("lower") + QByteArray::number(cashier % 10);
}

std::vector<int> FinancialRecords(TTecSimModel model) {
  // The Fs1450 record is 95 items, that of the Ma1450 and Ma1650 96; the
  // Fs1650 sends eight full blocks, of which 100 items are totals.
  if (model == TTecSimModel::Fs1450) return {224, 224, 224, 224, 224, 224, 176};
  if (model == TTecSimModel::Fs1650) return std::vector<int>(8, 224);
  return {224, 224, 224, 224, 224, 224, 192};
}

std::vector<int> CashierRecords(TTecSimModel model) {
  // Seven blocks a cashier; the Fs1650 sends eight, the last of two items.
  if (Family1450(model)) return {224, 224, 224, 224, 224, 224, 192};
  return {224, 224, 224, 224, 224, 224, 224, 32};
}

std::vector<QByteArray> Report(TTecSimModel model, const TTecSim::TRequest& request, int zCounter, int cashiers) {
  if (request.Code == "A") return Financial(model, request, zCounter);
  if (request.Code == "B") return Media(request, zCounter);
  if (request.Code == "D") return Cashier(model, request, zCounter, cashiers);
  if (request.Code == "5") return DeptReport(request, zCounter);
  if (request.Code == "7") return PluReport(request, zCounter);
  return TTecSim::DefaultReport(request, zCounter);
}

// The flags follow different divisors so that neighbouring records differ. Record 3 has 1 at byte
// 1, 4 at byte 2, a price of 150, the single item and net flags set and the preset flag clear.
QByteArray DeptRecord(int n) {
  QByteArray r(32, '\0');
  Put(r, 0, Bcd(n, 1));
  Put(r, 1, Bcd(n % 3 + 1, 1));
  Put(r, 2, Bcd(n % 4 + 1, 1));
  Put(r, 3, Text(QByteArray("DEPT ") + QByteArray::number(n).rightJustified(2, '0'), 16));
  Put(r, 19, Bcd(n * 50, 3));
  r[22] = n % 2 ? '\x01' : '\x00';           // single item
  r[23] = n % 3 == 0 ? '\x01' : '\x00';      // net to SI 1
  r[24] = n % 2 == 0 ? '\x80' : '\x00';      // preset price
  r[25] = '\x01';                            // tax 1
  r[26] = '\x45';                            // high amount limit 500.00
  return r;
}

// Bytes not written here stay zero. Record 12 has a price of 1500, byte 27 clear, bytes 28 and 29
// set, 2 at byte 33 and 6 at byte 34.
QByteArray PluRecord(int n) {
  QByteArray r(47, '\0');
  Put(r, 0, Bcd(PluCode(n), 7));
  Put(r, 7, Text(QByteArray("PLU ITEM ") + QByteArray::number(n).rightJustified(2, '0'), 16));
  Put(r, 23, Bcd(PluDept(n), 1));
  Put(r, 24, Bcd(n * 125, 3));
  r[27] = n % 2 ? '\x02' : '\x00';       // net to SI 1
  r[28] = n % 3 == 0 ? '\x80' : '\x00';  // preset price status
  r[29] = n % 2 == 0 ? '\x01' : '\x00';  // tax 1
  Put(r, 33, Bcd(n % 5, 1));
  Put(r, 34, Bcd(n % 7 + 1, 1));
  return r;
}

std::vector<QByteArray> ProgramAnswer(const QByteArray& code, const std::vector<QByteArray>& records, int perBlock) {
  std::vector<QByteArray> bodies;
  const int count = static_cast<int>(records.size());
  // Rounds up, and gives an empty table one block without data. Ten records at 7 to a block make 2
  // blocks, of 7 and 3. PerBlock must be above zero.
  const int blocks = std::max(1, (count + perBlock - 1) / perBlock);
  for (int b = 0; b < blocks; ++b) {
    QByteArray data;
    for (int i = b * perBlock; i < std::min(count, (b + 1) * perBlock); ++i) data += records[static_cast<size_t>(i)];
    // The lone block is tested first, since it is both first and last. Three blocks are marked S,
    // M, E; unlike report data blocks, they are numbered from 0.
    const char type = blocks == 1 ? 'O' : b == 0 ? 'S' : b + 1 == blocks ? 'E' : 'M';
    bodies.push_back(TTecSim::BlockBody('4', code, b, type, data));
  }
  return bodies;
}

std::vector<QByteArray> SentFrameRecords(const std::vector<QByteArray>& frames) {
  std::vector<QByteArray> out;
  for (const QByteArray& frame : frames) {
    // 26 bytes is a later frame with no records: 23 before them and 3 after. A shorter frame still
    // gets an empty entry, so results keep the same index as the frames.
    if (frame.size() < 26) {
      out.emplace_back();
      continue;
    }
    const bool first = frame.at(5) == 0 && frame.at(6) == 0;
    // DLE STX and the send header: 43 bytes in the first block (with the
    // terminal flags and the record count), 21 in later ones.
    const int start = first ? 45 : 23;
    out.push_back(frame.mid(start, frame.size() - start - 3));
  }
  return out;
}

QByteArray SentRecords(const std::vector<QByteArray>& frames) {
  QByteArray out;
  for (const QByteArray& records : SentFrameRecords(frames)) out += records;
  return out;
}

void Serve(TTecSim& sim, TTecSimModel model, int cashiers) {
  // Captures by value, because the callback is called after Serve has returned and its parameters
  // are gone.
  sim.SetReportAnswer(
      [model, cashiers](const TTecSim::TRequest& request, int zCounter) {
        return Report(model, request, zCounter, cashiers);
      });
  std::vector<QByteArray> depts, plus;
  for (int n = 1; n <= kDepts; ++n) depts.push_back(DeptRecord(n));
  for (int n = 1; n <= kPlus; ++n) plus.push_back(PluRecord(n));
  sim.SetProgram("P5", ProgramAnswer("P5", depts, kDeptsPerBlock));
  sim.SetProgram("P7", ProgramAnswer("P7", plus, kPlusPerBlock));
}

}  // namespace TecSimModels
