// The salesperson report reader.

#include "TecTest.h"
#include "tec/report/EcrRptTecSalesPerson.h"

namespace {

QByteArray Record(char kind, int four, int64_t cents, int64_t items) {
  QByteArray r(16, '\0');
  r[0] = kind, r[4] = static_cast<char>(four);
  auto put = [&r](int pos, int len, int64_t v) {
    const bool negative = v < 0;
    uint64_t m = negative ? -v : v;
    r[pos + len - 1] = static_cast<char>((m % 10) << 4 | (negative ? 0xD : 0xC));
    m /= 10;
    for (int i = pos + len - 2; i >= pos; --i, m /= 100) r[i] = static_cast<char>((m % 100 / 10) << 4 | m % 10);
  };
  put(5, 6, cents);
  put(11, 5, items);
  return r;
}

QByteArray Block(char mark, const QList<QByteArray>& records = {}) {
  QByteArray b(30, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = 'X', b[12] = mark;
  for (const QByteArray& r : records) b += r;
  return b + QByteArray::fromHex("100300");
}

class EcrRptTecSalesPersonTest : public TecTest {
protected:
  EcrRptTecSalesPersonTest() {
    RegisterEcrRptTec();
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecSalesPerson>()};
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Front"));
    machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
  }
  void Read(const std::vector<QByteArray>& blocks) {
    work.Write(blocks);
    machine->GetEcr()->Rpt(1)->ReadRptFile(work.File());
  }
  QStringList Rows() {
    TTable t(DataDb(), QStringLiteral("tEcrRptTecSalesPerson"));
    t.Open();
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next()) {
      QStringList values;
      for (const char* c : {"Poll Id", "Number", "Code", "Data Type", "GS Amt", "NS Amt", "NS tax Amt", "RTN Item",
                            "Reset Ctr", "Reg No"})
        values << t.FieldByName(QString::fromLatin1(c)).AsString();
      rows << values.join(u'|');
    }
    return rows;
  }

  std::unique_ptr<tMachine> machine;
  TWorkFile work;
};

TEST_F(EcrRptTecSalesPersonTest, RowsCarryTheirSalespersonsCodeAndZerosInTheOtherGroups) {
  QByteArray reg = Record('6', 0, 0, 0);
  reg[9] = 0x01, reg[10] = 0x2C, reg[13] = 0x00, reg[14] = 0x00, reg[15] = 0x3C;
  Read({Block('F'),
        Block('M', {Record('3', 0x05, 12345, 200), Record('1', 0x84, 1000, 100), Record('1', 0x86, 80, 100),
                    Record('1', 0x63, -500, -300)}),
        Block('E', {reg, Record('1', 0x99, 1, 1), Record('7', 0, 1, 1)})});
  EXPECT_EQ(Rows(), (QStringList{"1|1|5|0|123.45|0|0|0||", "1|2|5|1|0|10|0|0||", "1|3|5|2|0|0|0.8|0||",
                                 "1|4|5|3|0|0|0|-3||", "1|15|5|4|||||12|3", "1|16||||||||", "1|17||||||||"}));
  // The next poll starts without a header: its rows belong to no salesperson yet.
  Read({Block('F'), Block('E', {Record('1', 0x84, 1, 1)})});
  EXPECT_EQ(Rows().last(), QStringLiteral("2|1|0|1|0|0.01|0|0||"));
}

}  // namespace
