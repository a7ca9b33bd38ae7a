// The hourly, PLU and PLU-by-department report readers: entries in pairs of units.

#include "TecTest.h"
#include "platform/db/TableDef.h"
#include "tec/report/EcrRptTecPLU.h"

namespace {

// The Fs1650's PLU program under its class name: "Code" (text key) and "Link-Dept".
class tEcrPrgTecFs1650PLU : public tEcrPrg {
  TW_DECLARE_CLASS(tEcrPrgTecFs1650PLU)

public:
  explicit tEcrPrgTecFs1650PLU(TBare) : tEcrPrg(TBare{}) {}
  // The key is text of 14 characters, while the report carries its code as packed digits, so the
  // reader has to match the two forms.
  TTableDef GetTableDef() const override {
    TTableDef def;
    def.AddField("Code", TFieldType::Alpha, 14).AddField("Link-Dept", TFieldType::Long).AddIndex("", {"Code"});
    return def;
  }
  // These two links are what the department test expects: 9 for the long code and 3 for 42. Code 7
  // is left out on purpose of the lookup and comes back as department 0.
  void FillDefaults(TTable& table) override {
    table.AppendRecord({QStringLiteral("12345678901234"), 9});
    table.AppendRecord({QStringLiteral("42"), 3});
  }
};
TW_DEFINE_CLASS(tEcrPrgTecFs1650PLU, tEcrPrg)

void Put(QByteArray& b, int pos, int len, uint64_t v, int sign = -1) {
  // Digits are packed from the right, two to a byte. With a sign, the last byte holds one digit
  // and the sign nibble: 12345 in six bytes with 0xC becomes 00 00 00 12 34 5C. Digits that do not
  // fit are dropped.
  int last = pos + len - 1;
  if (sign >= 0) {
    b[last] = static_cast<char>((v % 10) << 4 | sign);
    v /= 10;
    --last;
  }
  for (int i = last; i >= pos; --i, v /= 100) b[i] = static_cast<char>((v % 100 / 10) << 4 | v % 10);
}

// A PLU pair: department, 14-digit code, amount in cents, items in hundredths.
QByteArray Plu(int dept, uint64_t code, uint64_t cents, uint64_t items) {
  // A pair is two 16-byte units. The code fills bytes 9 to 15 of the first; amount and items lie
  // in the second.
  QByteArray p(32, '\0');
  Put(p, 4, 1, dept);
  Put(p, 9, 7, code);
  Put(p, 21, 6, cents, 0xC);
  Put(p, 27, 5, items, 0xC);
  return p;
}

QByteArray Hour(const char* hhmm, uint64_t cents, uint64_t items, uint64_t counter) {
  QByteArray p(32, '\0');
  if (hhmm[0] == '$')
    p[3] = '$';
  else
    Put(p, 3, 2, QByteArray(hhmm).toULongLong());
  // Amount and items stand in the first unit here, unlike a PLU pair, and the counter ends the
  // second.
  Put(p, 5, 6, cents, 0xC);
  Put(p, 11, 5, items, 0xC);
  Put(p, 27, 5, counter, 0xC);
  return p;
}

QByteArray Block(const char* kind, const QList<QByteArray>& units) {
  QByteArray b(30, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = 'X';
  // The kind must be five characters, or the block changes length. It covers bytes 8 to 12, so it
  // also replaces the X just set at 9 and puts the mark at 12.
  b.replace(8, 5, kind);
  for (const QByteArray& u : units) b += u;
  return b + QByteArray::fromHex("100300");
}

class EcrRptTecPairs : public TecRptTest {
protected:
  EcrRptTecPairs() {
    RegisterEcrRptTec();
    // The constructor runs for each test, but the static makes the class registration happen once
    // per process.
    static const bool registered = [] {
      RegisterStreamableClass<tEcrPrgTecFs1650PLU>(ReadEcrPrg, WriteEcrPrg);
      return true;
    }();
    Q_UNUSED(registered);
    tTecTestModel::ModelNameForTests() = QStringLiteral("Fs1650");
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecHourly>(), MakerOf<tEcrRptTecPLU>(),
                                  MakerOf<tEcrRptTecPLUByDept>()};
    tTecTestModel::PrgMakers() = {MakerOf<tEcrPrgTecFs1650PLU>()};
    MakeMachine();
  }
};

TEST_F(EcrRptTecPairs, PluPairsAreNumberedFromFifteenAndKeepEveryDigit) {
  QList<QByteArray> units;
  for (int i = 0; i < 7; ++i) units << Plu(i, 12345678901234 + i, 100 * i, 250);
  // The first block's seven pairs take numbers 15 to 21, yet the next block starts at 29, which is
  // 14 further on.
  Read(2, {Block("    F", {}), Block("    M", units), Block("    E", {Plu(2, 42, 5, 100), QByteArray(16, '\0')})});
  const QStringList rows = Rows("tEcrRptTecPLU", {"Number", "Code", "LinkDp", "GS Amt", "GS Item"});
  ASSERT_EQ(rows.size(), 8);  // the odd last unit is not read
  EXPECT_EQ(rows.first(), QStringLiteral("15|12345678901234|0|0|2.5"));
  EXPECT_EQ(rows.at(6), QStringLiteral("21|12345678901240|6|6|2.5"));
  EXPECT_EQ(rows.last(), QStringLiteral("29|42|2|0.05|1"));
  QList<QByteArray> fifteen;
  for (int i = 0; i < 15; ++i) fifteen << QByteArray(16, '\0');
  // Fifteen units are one more than the full block of seven pairs above, and the read is refused.
  EXPECT_THROW(Read(2, {Block("    F", {}), Block("    E", fifteen)}), ERecMismatch);
}

TEST_F(EcrRptTecPairs, PluByDepartmentTakesTheDepartmentFromThePluProgram) {
  // All three pairs carry department 1, so the 9, 3 and 0 in the rows can come only from the
  // program lookup.
  Read(3, {Block("    F", {}), Block("    E", {Plu(1, 12345678901234, 100, 100), Plu(1, 42, 1, 1), Plu(1, 7, 1, 1)})});
  EXPECT_EQ(Rows("tEcrRptTecPLUByDept", {"Department", "Number", "Code"}),
            (QStringList{"0|17|7", "3|16|42", "9|15|12345678901234"}));
}

TEST_F(EcrRptTecPairs, HourlyPairsAndTheResetPairReadOnlyTheBytesTheBlockHolds) {
  QByteArray reset(32, '\0');
  reset[0] = '6';
  QByteArray counter(16, '\0');
  Put(counter, 9, 2, 17, 0xC);  // offset 41 of the reset pair
  // The extra unit puts the counter at 32 + 9 = 41. The last block ends before that offset, so its
  // reset row must stay empty instead of taking up bytes from beyond the block.
  Read(1, {Block("    F", {}), Block("    M", {Hour("0900", 12345, 300, 4), Hour("$", 1, 100, 1), reset, counter}),
           Block("    E", {reset})});
  EXPECT_EQ(Rows("tEcrRptTecHourly", {"Number", "Code", "GS Amt", "GS Item", "GS Ctr", "Reset Cnt"}),
            (QStringList{"15|09:00:00|123.45|3|4|", "16|00:00:00|0.01|1|1|", "17|||||17", "29|||||"}));
}

}  // namespace
