// The unit as a whole: its classes registered in their order, a machine of
// the model streaming them, the rates table's own two blocks, the tables
// kept on the PC only, and the sale lists.
#include "Fs2600PrgTest.h"
#include "framework/ObjPerst.h"
#include "models/fs2600/program/EcrPrgTecFs2600Registry.h"

namespace {

using Fs2600Unit = Fs2600PrgTest;

// The two lists are compared element by element, so a class that is missing, added or moved fails
// the test. A new table class has to be entered here at its place in the registry.
TEST_F(Fs2600Unit, TheTableClassesAreRegisteredInTheUnitsOrder) {
  const QStringList order = {
      "tEcrPrgTecFs2600CashierName", "tEcrPrgTecFs2600CaTaxGrat",   "tEcrPrgTecFs2600Combo",
      "tEcrPrgTecFs2600CrdtCrdName", "tEcrPrgTecFs2600Cstmr",       "tEcrPrgTecFs2600DayPrt",
      "tEcrPrgTecFs2600Dept",        "tEcrPrgTecFs2600DiscLmt",     "tEcrPrgTecFs2600DrwrWarng",
      "tEcrPrgTecFs2600DsplyMsg",    "tEcrPrgTecFs2600DsplyUpRow",  "tEcrPrgTecFs2600Emply",
      "tEcrPrgTecFs2600ErrorMsg",    "tEcrPrgTecFs2600FinRptItem",  "tEcrPrgTecFs2600FuncKey",
      "tEcrPrgTecFs2600GuideMsg",    "tEcrPrgTecFs2600HrRange",     "tEcrPrgTecFs2600InvComMsg",
      "tEcrPrgTecFs2600JobCdWrkTm",  "tEcrPrgTecFs2600KeyStatus",   "tEcrPrgTecFs2600LimitFunc",
      "tEcrPrgTecFs2600MajorGrp",    "tEcrPrgTecFs2600MediaWarng",  "tEcrPrgTecFs2600Menu",
      "tEcrPrgTecFs2600MinorGrp",    "tEcrPrgTecFs2600PercentRate", "tEcrPrgTecFs2600PLU",
      "tEcrPrgTecFs2600PLUChange",   "tEcrPrgTecFs2600PLUGrp",      "tEcrPrgTecFs2600PLUKey",
      "tEcrPrgTecFs2600PLUPrstPrc",  "tEcrPrgTecFs2600PLUSale",     "tEcrPrgTecFs2600PluStock",
      "tEcrPrgTecFs2600PrtLineItem", "tEcrPrgTecFs2600RcptPrtLogo", "tEcrPrgTecFs2600ReadResetRpt",
      "tEcrPrgTecFs2600RKP",         "tEcrPrgTecFs2600RptPrtItem",  "tEcrPrgTecFs2600SetMenu",
      "tEcrPrgTecFs2600Sfkc",        "tEcrPrgTecFs2600StrComMsg",   "tEcrPrgTecFs2600SystemOpt",
      "tEcrPrgTecFs2600TendUp"};
  QStringList registered;
  for (const TFs2600PrgClass& c : Fs2600PrgClasses()) {
    registered << c.Name;
    // Registering once more must throw, which shows that the class was already registered under
    // this name when the loop reached it.
    EXPECT_NO_THROW(FindStreamableClass(c.Name)) << c.Name.toStdString();
    // One reader and one writer: stream version 1.
    EXPECT_THROW(c.Register(), EDuplicateRegisteredClass);
  }
  EXPECT_EQ(registered, order);
  // The bare prefix shared by the names is no streamable class, so looking it up fails.
  EXPECT_THROW(FindStreamableClass("tEcrPrgTecFs2600"), EClassNotRegistered);
}

TEST_F(Fs2600Unit, AMachineOfTheModelStreamsEveryTableItHolds) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId("T1");
  machine->SetEcr(NewComponent<tEcrTecFs2600>(nullptr));
  tEcr& ecr = *machine->GetEcr();
  QStringList own;
  // Prg counts from 1 up to and including PrgCount. Tables whose class has another prefix are
  // skipped, so the size compared below covers the Fs2600 tables alone.
  for (int i = 1; i <= ecr.PrgCount(); ++i)
    if (ecr.Prg(i)->ClassName().startsWith("tEcrPrgTecFs2600")) own << ecr.Prg(i)->ClassName();
  EXPECT_EQ(own.size(), int(Fs2600PrgClasses().size()));
  // A changed id shows that the copy carries the table's data. Classes and their order alone would
  // also match on a newly built machine.
  ecr.FindPrgByClass("tEcrPrgTecFs2600Combo")->SetPrgId("Shop");
  const std::unique_ptr<tMachine> copy = CloneObjectOf(machine.get());
  ASSERT_TRUE(copy && copy->GetEcr());
  ASSERT_EQ(copy->GetEcr()->PrgCount(), ecr.PrgCount());
  for (int i = 1; i <= ecr.PrgCount(); ++i) EXPECT_EQ(copy->GetEcr()->Prg(i)->ClassName(), ecr.Prg(i)->ClassName());
  EXPECT_EQ(copy->GetEcr()->FindPrgByClass("tEcrPrgTecFs2600Combo")->GetPrgId(), "Shop");
}

// Lookup by class still finds these tables on the register. What keeps them out of the lists is
// their empty capability set.
TEST_F(Fs2600Unit, TheTablesKeptOnThePcAreOfferedByNoProgramList) {
  auto ecr = NewComponent<tEcrTecFs2600>(nullptr);
  for (const char* cls : {"tEcrPrgTecFs2600RcptPrtLogo", "tEcrPrgTecFs2600TendUp", "tEcrPrgTecFs2600PluStock"}) {
    SCOPED_TRACE(cls);
    const tEcrPrg* prg = ecr->FindPrgByClass(cls);
    ASSERT_TRUE(prg);
    EXPECT_EQ(prg->GetPrgCapSet().Bits(), 0);
  }
  // The sale lists differ from the three tables above by one capability, EcrPrgMaint, and the
  // comparison allows no second one.
  const tEcrPrg* sale = ecr->FindPrgByClass("tEcrPrgTecFs2600PLUSale");
  ASSERT_TRUE(sale);
  EXPECT_EQ(sale->GetPrgCapSet(), tEcrPrgCapSet({tEcrPrgCaps::EcrPrgMaint}));
}

TEST_F(Fs2600Unit, TheRatesGoOutAsTheRatesBlockAndThenTheAmountsBlock) {
  auto& rates = Make<tEcrPrgTecFs2600PercentRate>();
  // A new table: one row of zeros.
  EXPECT_EQ(SendLengths(rates), (std::vector<int>{99, 198}));
  // Columns left unnamed stay zero. Prct 1, SI 2 and Prct4 go out with four decimals in three BCD
  // bytes, so 12.5 becomes 125000. Exchange1 has six decimals in five bytes, so 1.234567 becomes
  // 0001234567.
  SetFirstRow(rates, {{"Prct 1", 12.5}, {"Exchange1", 1.234567}, {"Amount2", 12.34}, {"Acntr1", 12}, {"Bcntr4", 3},
                      {"DollAmt1", 1234}, {"Prct4", 7.25}, {"SI 2", 0.5}});
  std::vector<QByteArray> blocks;
  ASSERT_EQ(SendLengths(rates, &blocks), (std::vector<int>{99, 198}));
  EXPECT_EQ(Spaced(blocks[0].mid(0, 3)), Spaced("125000"));
  EXPECT_EQ(Spaced(blocks[0].mid(27, 3)), Spaced("005000"));
  EXPECT_EQ(Spaced(blocks[0].mid(30, 5)), Spaced("0001234567"));
  // Byte 55 is Acntr1 (12), byte 56 its B counter (00), and the next two bytes are DollAmt1
  // (1234).
  EXPECT_EQ(Spaced(blocks[0].mid(55, 4)), Spaced("12001234"));
  EXPECT_EQ(Spaced(blocks[0].mid(89, 1)), Spaced("03"));
  EXPECT_EQ(Spaced(blocks[0].mid(96, 3)), Spaced("072500"));
  // Amounts take two BCD bytes apiece in cents: Amount1 is 0000 and Amount2, 12.34, is 1234.
  // Ninety-nine of them make the 198 bytes.
  EXPECT_EQ(Spaced(blocks[1].mid(0, 4)), Spaced("00001234"));
  EXPECT_EQ(rates.GetBlockRecSize(0), 99);
  EXPECT_EQ(rates.GetBlockRecSize(1), 198) << "the amounts block holds one record";
  EXPECT_EQ(rates.GetRecCount(), 100);

  // Received: the counters read as BCD, the row posted once its amounts came.
  QByteArray first = blocks[0];
  // Read as a plain binary byte this would be 18; the row below must show 12.
  first[55] = 0x12;
  QByteArray amounts(198, '\0');
  // Amount n + 1 gets n + 1 cents in its low byte, with the high byte left zero. For n = 41 the
  // byte is 0x42, read back as 0.42.
  for (int n = 0; n < 99; ++n) amounts[2 * n + 1] = char(((n + 1) % 10) | (((n + 1) / 10 % 10) << 4));
  Receive(rates, {Received(true, first), Received(false, amounts)});
  EXPECT_EQ(Rows(rates, {"Prct 1", "Exchange1", "Acntr1", "Bcntr4", "Prct4", "Amount1", "Amount99"}),
            QStringList{"12.5|1.234567|12|3|7.25|0.01|0.99"});
  // One byte short of 198 is refused, and the row received before keeps its values.
  EXPECT_THROW(Receive(rates, {Received(true, first), Received(false, amounts.left(197))}), ERecMismatch);
  EXPECT_EQ(Rows(rates, {"Amount99"}), QStringList{"0.99"});
}

// The break counters travel as two BCD digits both ways: every counter the
// register holds goes back as it came, and one past 99 cannot be sent.
TEST_F(Fs2600Unit, EveryBreakCounterGoesBackAsTheRegisterSentIt) {
  auto& rates = Make<tEcrPrgTecFs2600PercentRate>();
  const QByteArray amounts(198, '\0');
  for (int counter = 0; counter <= 99; ++counter) {
    SCOPED_TRACE(counter);
    // Tens go into the high half of the byte and units into the low half, so 42 becomes 0x42.
    const auto bcd = [](int n) { return static_cast<char>((n / 10) << 4 | n % 10); };
    QByteArray record(99, '\0');
    // The four tables lie 11 bytes apart from byte 55. The two counters add up to 99 and so are
    // never equal, which would expose a swap: counter 7 gives 0x07 and 0x92.
    for (int table = 0; table < 4; ++table) {
      record[55 + 11 * table] = bcd(counter);
      record[56 + 11 * table] = bcd(99 - counter);
    }
    Receive(rates, {Received(true, record), Received(false, amounts)});
    EXPECT_EQ(Rows(rates, {"Acntr1", "Bcntr4"}), QStringList{QStringLiteral("%1|%2").arg(counter).arg(99 - counter)});
    const std::vector<QByteArray> blocks = Send(rates);
    ASSERT_EQ(blocks.size(), 2u);
    // Comparing the whole record also proves that the bytes around the counters stay zero.
    EXPECT_EQ(Spaced(blocks[0]), Spaced(record));
  }
  // 100 needs a third digit, which one BCD byte cannot hold.
  SetFirstRow(rates, {{"Acntr2", 100}});
  EXPECT_THROW(Send(rates), EEcrPrgPackError);
}

TEST_F(Fs2600Unit, ARateTheFieldCannotHoldFailsTheSendWithNoBlock) {
  auto& rates = Make<tEcrPrgTecFs2600PercentRate>();
  SetFirstRow(rates, {{"Acntr2", 256}});
  // The writer is called directly here so that the work file can be read back after the throw. The
  // block list must be empty, with no partly packed record left behind.
  EXPECT_THROW(rates.WriteSendFile(work.File(), true), EEcrPrgPackError);
  int32_t count = -1;
  EXPECT_TRUE(work.Read(count).empty());
}

TEST_F(Fs2600Unit, TheSaleListsAreRowsOnThePcOnly) {
  auto& sale = Make<tEcrPrgTecFs2600PLUSale>();
  // Unlike the rates table, which starts with a row of zeros, this one starts empty.
  EXPECT_EQ(sale.OpenTable().RecordCount(), 0);
  AddRow(sale, {{"List Num", 1}, {"List Name", "SUMMER"}, {"List Items", QByteArray("1\n123\nCOLA\n$1.00\n$0.80\n")}});
  EXPECT_EQ(Rows(sale, {"List Num", "List Name"}), QStringList{"1|SUMMER"});
  // The empty code goes with the table staying on the PC: there is no program code to name it to
  // the register.
  EXPECT_TRUE(sale.TecPrgCode().isEmpty());
}

}  // namespace
