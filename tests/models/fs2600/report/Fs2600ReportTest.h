#pragma once

// What the Fs2600 reader tests share: a machine of the model (and one of a
// test model for the readers the model does not create), report blocks as
// the register frames them, and the stored rows.

#include "TecTest.h"
#include "framework/ObjPerst.h"
#include "models/fs2600/EcrTecFs2600.h"
#include "models/fs2600/report/EcrRptTecFs2600.h"
#include "models/fs2600/report/EcrRptTecFs2600Clk.h"
#include "models/fs2600/report/EcrRptTecFs2600Plu.h"

// Packed BCD, unsigned, right-aligned in Len bytes at Pos.
inline void PutBcd(QByteArray& b, int pos, int len, uint64_t v) {
  for (int i = pos + len - 1; i >= pos; --i, v /= 100) b[i] = static_cast<char>((v % 100 / 10) << 4 | v % 10);
}

// Signed packed BCD: the last byte holds the last digit and the sign (0xD negative).
inline void PutSigned(QByteArray& b, int pos, int len, int64_t v) {
  const bool negative = v < 0;
  const uint64_t m = negative ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
  b[pos + len - 1] = static_cast<char>((m % 10) << 4 | (negative ? 0xD : 0xC));
  PutBcd(b, pos, len - 1, m / 10);
}

// A 16-byte total entry at Pos: five bytes not read, the amount in cents, the count.
inline void PutEntry(QByteArray& record, int pos, int64_t cents, int64_t count) {
  PutSigned(record, pos + 5, 6, cents);
  PutSigned(record, pos + 11, 5, count);
}

// A 16-byte record of kind Kind, with the bytes given at their offsets.
inline QByteArray Rec(char kind, std::initializer_list<std::pair<int, const char*>> hexAt = {}) {
  QByteArray r(16, '\0');
  r[0] = kind;
  for (const auto& [pos, hex] : hexAt) {
    const QByteArray b = QByteArray::fromHex(hex);
    r.replace(pos, b.size(), b);
  }
  return r;
}

// A report block: 30 bytes of frame (the five kind characters at 8 to 12),
// the records, three bytes of trailer.
inline QByteArray Blk(const char* kind, const QByteArray& records = {}, char used = '1') {
  QByteArray b(30, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = used, b[9] = 'X';
  const QByteArray k(kind);
  for (int i = 0; i < 5 && i < k.size(); ++i) b[8 + i] = k[i];
  return b + records + QByteArray::fromHex("100300");
}

inline QByteArray Head() {
  return Blk("  XF ", QByteArray(27, '\0'));
}

class Fs2600ReportTest : public TecTest {
protected:
  Fs2600ReportTest() {
    RegisterTecFs2600();
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetEcr(NewComponent<tEcrTecFs2600>(nullptr));
  }

  // The model's report of that class, or one made for the test.
  tEcrRpt& Report(const QString& cls) {
    if (tEcrRpt* rpt = machine->GetEcr()->FindRptByClass(cls)) return *rpt;
    std::unique_ptr<TComponent>& own = extra[cls];
    if (!own) own.reset(NewComponentOf<TComponent>(FindStreamableClass(cls), machine->GetEcr()).release());
    return *static_cast<tEcrRpt*>(own.get());
  }

  void Read(const QString& cls, const std::vector<QByteArray>& blocks) {
    work.Write(blocks);
    Report(cls).ReadRptFile(work.File());
  }

  QStringList Rows(const QString& table, const QStringList& columns) { return TableRows(DataDb(), table, columns); }

  std::unique_ptr<tMachine> machine;
  std::map<QString, std::unique_ptr<TComponent>> extra;
  TWorkFile work;
};
