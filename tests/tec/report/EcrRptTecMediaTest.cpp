// The all-media, credit and customer report readers.

#include "TecTest.h"
#include "tec/report/EcrRptTecMedia.h"

namespace {

// The byte array keeps its size only while each hex run ends inside it, because a run past the end
// makes it longer. In the summary below, the run at 45 is three bytes and ends exactly at 48.
QByteArray Bytes(int size, std::initializer_list<std::pair<int, const char*>> hexAt) {
  QByteArray r(size, '\0');
  for (const auto& [pos, hex] : hexAt) {
    const QByteArray b = QByteArray::fromHex(hex);
    r.replace(pos, b.size(), b);
  }
  return r;
}

// The frame is 33 bytes, 30 in front of the records and three behind. The checks on 49 and 81 rest
// on this: 33 + 16 and 33 + 48.
QByteArray Block(char mark, const QByteArray& records = {}) {
  QByteArray b(30, '\0');
  b[0] = 0x10, b[1] = 0x02, b[4] = '1', b[9] = 'X', b[12] = mark;
  return b + records + QByteArray::fromHex("100300");
}

class EcrRptTecMediaTest : public TecRptTest {
protected:
  EcrRptTecMediaTest() {
    // The place in the maker list is the number Read and Rpt take: 1 all media, 2 credit card, 3
    // customer.
    RegisterEcrRptTec();
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecAllMedia>(), MakerOf<tEcrRptTecCrdtCard>(),
                                  MakerOf<tEcrRptTecCustomer>()};
    MakeMachine();
  }
};

TEST_F(EcrRptTecMediaTest, AllMediaKeepsOneSummaryPerPoll) {
  // Amounts are packed cents with a sign nibble: 00000001234C gives 12.34 and 00000000500D gives
  // -5. The same summary comes in two blocks, yet one row is expected.
  const QByteArray summary = Bytes(48, {{5, "00000001234C"}, {11, "000000007C"}, {21, "00000000500D"}, {45, "00012C"}});
  Read(1, {Block('F'), Block('M', summary), Block('E', summary)});
  EXPECT_EQ(Rows("tEcrRptTecAllMedia", {"Poll Id", "Media Amount", "Media Count", "CashId Amount", "Reg No"}),
            QStringList{"1|12.34|7|-5|12"});
}

TEST_F(EcrRptTecMediaTest, CreditRecordsFollowTheBlocksOwnCount) {
  const QByteArray sale = Bytes(16, {{4, "03"}, {6, "000001234C"}, {12, "0000005C"}});
  // 012C at 11 becomes the reset count 12, and 00003C at 13 the register number 3.
  const QByteArray reset = Bytes(16, {{0, "36"}, {11, "012C"}, {13, "00003C"}});
  ASSERT_EQ(Block('M', sale).size(), 49);
  ASSERT_EQ(Block('M', sale + sale + reset).size(), 81);
  Read(2, {Block('F'), Block('M', sale + Bytes(16, {{4, "04"}}) + reset), Block('E', sale)});
  EXPECT_EQ(Rows("tEcrRptTecCrdtCard", {"Number", "Code", "GS Amt", "GS Ctr", "Reset Cnt", "Reg No", "Data Type"}),
            (QStringList{"1|3|12.34|5|||1", "2|3|12.34|5|||1", "3|4|0|0|||1", "4||||12|3|0"}));
}

TEST_F(EcrRptTecMediaTest, ACustomerCodeAndItsSalesFillOneRow) {
  const QByteArray code = Bytes(16, {{0, "34"}, {10, "000001234567"}});
  const QByteArray sales = Bytes(16, {{0, "31"}, {5, "00000010000C"}});
  // Five records give three rows. The first code and the sales after it share row 14, while the
  // last code has no sales after it, so its amount and data type stay empty.
  Read(3, {Block('F'), Block('E', code + sales + Bytes(16, {{0, "39"}}) + Bytes(16, {{0, "39"}}) + code)});
  EXPECT_EQ(Rows("tEcrRptTecCustomer", {"Number", "Code", "GS Amt", "Data Type"}),
            (QStringList{"14|1234567|100|1", "16|||0", "17|1234567||"}));
}

TEST_F(EcrRptTecMediaTest, TheCustomerDialogFollowsTheModel) {
  // The machine is already built, so the dialog has to be chosen from the model name when it is
  // asked for.
  tTecTestModel::ModelNameForTests() = QStringLiteral("Ma1450");
  EXPECT_EQ(machine->GetEcr()->Rpt(3)->GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTec1450Cust"));
  tTecTestModel::ModelNameForTests() = QStringLiteral("Fs1450");
  EXPECT_EQ(machine->GetEcr()->Rpt(3)->GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTecCustomer"));
}

}  // namespace
