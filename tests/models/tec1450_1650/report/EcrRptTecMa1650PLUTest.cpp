// The Ma1650 PLU readers: the quantity of a random-weight PLU from its price,
// and the department of every PLU from the Ma1650 PLU table.

#include "FamilyTest.h"
#include "models/tec1450_1650/report/EcrRptTecMa1650.h"

namespace {

// The Ma1650 PLU program as the readers see it: "PLU Code" (its key),
// "Preset Price" and "Link-Dept".
class tPluProgramStandIn : public tEcrPrg {
  TW_DECLARE_CLASS(tPluProgramStandIn)

public:
  explicit tPluProgramStandIn(TBare) : tEcrPrg(TBare{}) {}
  TTableDef GetTableDef() const override {
    TTableDef def;
    def.AddField("PLU Code", TFieldType::Alpha, 14)
        .AddField("Preset Price", TFieldType::Money)
        .AddField("Link-Dept", TFieldType::Long)
        .AddIndex("", {"PLU Code"});
    return def;
  }
  // Each row carries its own Link-Dept, so a wrong match would show up as a wrong department. PLUs
  // 20000000003 and 42 are absent on purpose: the tests use them as codes the lookup cannot find.
  void FillDefaults(TTable& table) override {
    table.AppendRecord({QStringLiteral("20000000747"), 2.49, 4});
    table.AppendRecord({QStringLiteral("20000000105"), 3.00, 5});
    table.AppendRecord({QStringLiteral("20000000025"), 2.00, 6});
    // A price of 0 cannot serve as a divisor, so for this row the reader has to keep the quantity
    // the register sent.
    table.AppendRecord({QStringLiteral("20000000001"), 0.00, 7});
    // The null QVariant leaves the price empty, which is a different case from the 0.00 above but
    // ends with the same result.
    table.AppendRecord({QStringLiteral("20000000002"), QVariant(), 8});
    // Padded to 14 digits the code is 00210000000001. It has a usable price, so only its leading
    // digits keep it from being treated as random weight.
    table.AppendRecord({QStringLiteral("210000000001"), 2.00, 9});
    table.AppendRecord({QStringLiteral("2000000000001"), 2.00, 3});
  }
};
// The class takes the name that the Ma1650 model's PLU program has, since programs are looked up
// by class name.
TW_DEFINE_CLASS_NAMED(tPluProgramStandIn, tEcrPrg, "tEcrPrgTecMa1650PLU")

// A PLU record of 32 bytes: department, 14-digit code, amount in cents, items in hundredths.
QByteArray Plu(int dept, uint64_t code, int64_t cents, int64_t items) {
  // The record is two 16-byte units. The first holds the department in byte 4 and the code in
  // bytes 9 to 15; the second is laid out like a total entry, with the amount in bytes 21 to 26
  // and the items in bytes 27 to 31.
  QByteArray p(32, '\0');
  PutBcd(p, 4, 1, static_cast<uint64_t>(dept));
  PutBcd(p, 9, 7, code);
  PutSigned(p, 21, 6, cents);
  PutSigned(p, 27, 5, items);
  return p;
}

// In these tests 'M' marks a block that another one follows and 'E' the last block of the file.
QByteArray Block(char mark, const QList<QByteArray>& records) {
  QByteArray body;
  for (const QByteArray& r : records) body += r;
  return DataBlock(mark, body);
}

class EcrRptTecMa1650Plu : public FamilyTest {
protected:
  // The model's name and maker lists are static and have to be set before the model is built. A
  // later change to them shows only in a model built afterwards, as the test without a PLU table
  // relies on.
  EcrRptTecMa1650Plu() {
    tTecTestModel::ModelNameForTests() = QStringLiteral("Ma1650");
    tTecTestModel::RptMakers() = {MakerOf<tEcrRptTecMA1650PLU>(), MakerOf<tEcrRptTecMA1650PLUByDept>()};
    tTecTestModel::PrgMakers() = {MakerOf<tPluProgramStandIn>()};
    machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QStringLiteral("Deli"));
    machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
  }
  ~EcrRptTecMa1650Plu() override { machine.reset(); }
  // Places count from 1 in the order of RptMakers: 1 is the PLU report, 2 the PLU by department
  // report.
  tEcrRpt& Rpt(int i) { return *machine->GetEcr()->Rpt(i); }

  std::unique_ptr<tMachine> machine;
};

TEST(EcrRptTecMa1650PluRound, TheQuotientIsRoundedOnWholeCentsHalvesToEven) {
  struct TCase {
    int64_t amount, price, hundredths;
  };
  // The result is amount x 100 / price. 25 x 100 / 200 = 12.5 goes down to 12 and 75 x 100 / 200 =
  // 37.5 goes up to 38, both to the even neighbour; the negative amounts mirror them. 1 / 3 and 2
  // / 3 check plain rounding to the nearest.
  const TCase cases[] = {{747, 249, 300}, {105, 300, 35}, {25, 200, 12},  {75, 200, 38},
                         {-25, 200, -12}, {-75, 200, -38}, {1, 3, 33},    {2, 3, 67}};
  for (const TCase& c : cases)
    EXPECT_EQ(tEcrRptTecMA1650PLU::RandomWeightHundredths(c.amount, c.price), c.hundredths)
        << c.amount << " / " << c.price;
}

TEST_F(EcrRptTecMa1650Plu, ARandomWeightPluStoresItsAmountOverItsPrice) {
  // The register's item counts run from 1 to 11 hundredths and differ from the computed
  // quantities, so the result tells which source was used. For the first record 747 / 249 gives
  // 3.00, while the register sent 0.01.
  const QList<QByteArray> records{
      Plu(1, 20000000747, 747, 1),  // 7.47 / 2.49
      Plu(1, 20000000105, 105, 1),  // 1.05 / 3.00
      Plu(1, 20000000025, 25, 1),   // 0.25 / 2.00: 12.5 hundredths, to the even 12
      Plu(1, 20000000001, 25, 7),   // price 0: the register's quantity
      Plu(1, 20000000002, 25, 8),   // no price
      Plu(1, 20000000003, 25, 9),   // not in the PLU table
      Plu(1, 210000000001, 25, 10),  // code 0021...: no random weight
  };
  // Code 0200...: none either.
  Read(Rpt(1), {HeaderBlock(), Block('M', records), Block('E', {Plu(1, 2000000000001, 25, 11)})});
  // The header is block 1, so the seven records of block 2 get the numbers 15 to 21. Block 3
  // starts at 29, and 22 to 28 stay unused.
  EXPECT_EQ(Rows("tEcrRptTecMA1650PLU", {"Number", "Code", "GS Amt", "GS Item"}),
            (QStringList{"15|20000000747|7.47|3", "16|20000000105|1.05|0.35", "17|20000000025|0.25|0.12",
                         "18|20000000001|0.25|0.07", "19|20000000002|0.25|0.08", "20|20000000003|0.25|0.09",
                         "21|210000000001|0.25|0.1", "29|2000000000001|0.25|0.11"}));
}

TEST_F(EcrRptTecMa1650Plu, RecordsAreNumberedFourteenToABlock) {
  QList<QByteArray> three{Plu(1, 1, 1, 1), Plu(1, 2, 1, 1), Plu(1, 3, 1, 1)};
  // Block 2 holds a single record, yet block 3 still starts at 29: the number comes from the place
  // in the file, not from a count of the rows stored so far.
  Read(Rpt(1), {HeaderBlock(), Block('M', {Plu(1, 9, 1, 1)}), Block('E', three)});
  // The third record of block 3: (3 - 1) x 14 + 2 + 1.
  EXPECT_EQ(Rows("tEcrRptTecMA1650PLU", {"Number", "Code"}), (QStringList{"15|9", "29|1", "30|2", "31|3"}));
}

TEST_F(EcrRptTecMa1650Plu, ThePluByDepartmentReportTakesEachPlusDepartment) {
  Read(Rpt(2), {HeaderBlock(), Block('E', {Plu(2, 20000000747, 747, 1), Plu(3, 42, 100, 200)})});
  // The PLU table gives 20000000747 department 4, while the record's own department 2 goes to
  // LinkDp. PLU 42 is not in the table and gets department 0. It was sent second, as number 16,
  // but comes first because the rows are ordered by department before number.
  EXPECT_EQ(Rows("tEcrRptTecMA1650PLUByDept", {"Department", "Number", "Code", "LinkDp", "GS Amt", "GS Item"}),
            (QStringList{"0|16|42|3|1|2", "4|15|20000000747|2|7.47|3"}));
  EXPECT_EQ(Rpt(2).RptName(), QStringLiteral("PLU By Dept."));
  EXPECT_EQ(Rpt(1).RptName(), QStringLiteral("PLU"));
  EXPECT_EQ(static_cast<tEcrRptTec&>(Rpt(2)).TecRptCode(), QStringLiteral("7"));
  EXPECT_EQ(Rpt(2).RptCode(), 42);
  EXPECT_EQ(Rpt(1).GetOptFrmClass()->name, QStringLiteral("TfmEcrRptOptTecPLU"));
  const TTableDef def = ReadTableDef(DataDb(), "tEcrRptTecMA1650PLUByDept");
  // The seven fields are the six columns read above and "Poll Id", which leads the key.
  EXPECT_EQ(def.fields.size(), 7);
  ASSERT_TRUE(def.PrimaryIndex());
  EXPECT_EQ(def.PrimaryIndex()->fields, (QStringList{"Poll Id", "Department", "Number", "Code"}));
}

TEST_F(EcrRptTecMa1650Plu, AModelWithoutAPluTableKeepsTheRegistersQuantities) {
  // Clearing the list does not touch the model already built, so a new one has to replace it
  // before the read.
  tTecTestModel::PrgMakers().clear();
  machine->SetEcr(NewComponent<tTecTestModel>(nullptr));
  Read(Rpt(2), {HeaderBlock(), Block('E', {Plu(2, 20000000747, 747, 123)})});
  // With the price table this record would give 7.47 / 2.49 = 3. Without it the 123 hundredths
  // from the register stay, and the department falls back to 0.
  EXPECT_EQ(Rows("tEcrRptTecMA1650PLUByDept", {"Department", "GS Item"}), QStringList{"0|1.23"});
}

}  // namespace

namespace {

// These tests run on the registered Ma1650 model with its full program list, so they show that the
// field names the readers use match those of the model's own PLU table.
class EcrRptTecMa1650PluOfTheModel : public FamilyTest {};

TEST_F(EcrRptTecMa1650PluOfTheModel, TheReadersTakePriceAndDepartmentFromTheMa1650PluProgram) {
  tEcrRpt& plu = Report("tEcrRptTecMA1650PLU");
  // The report's owner is its model, and that model's PLU program is the one whose table has to be
  // filled.
  const auto* model = static_cast<const tEcr*>(plu.Owner());
  tEcrPrg* program = model->FindPrgByClass(QStringLiteral("tEcrPrgTecMa1650PLU"));
  ASSERT_TRUE(program);
  TTable& plus = program->OpenTable();
  plus.Append();
  plus.FieldByName("PLU Code").SetAsFloat(20000000747);
  plus.FieldByName("PLU Name").SetAsString("CHEESE");
  plus.FieldByName("Number").SetAsInteger(1);
  plus.FieldByName("Link-Dept").SetAsInteger(4);
  plus.FieldByName("Preset Price").SetAsFloat(2.49);
  // The row must be posted before the read, because the readers look up price and department while
  // they store the records.
  plus.Post();
  // The first PLU is in the table: 747 / 249 = 3, department 4. The second is not, so it keeps its
  // 200 hundredths, which read as 2, and gets department 0.
  const QByteArray block = Block('E', {Plu(2, 20000000747, 747, 1), Plu(3, 20000000748, 100, 200)});
  Read(plu, {HeaderBlock(), block});
  EXPECT_EQ(Rows("tEcrRptTecMA1650PLU", {"Code", "GS Item"}), (QStringList{"20000000747|3", "20000000748|2"}));
  // Report hands back the machine it made before, so this second reader works with the same PLU
  // row.
  Read(Report("tEcrRptTecMA1650PLUByDept"), {HeaderBlock(), block});
  EXPECT_EQ(Rows("tEcrRptTecMA1650PLUByDept", {"Department", "Code", "GS Item"}),
            (QStringList{"0|20000000748|2", "4|20000000747|3"}));
}

}  // namespace
