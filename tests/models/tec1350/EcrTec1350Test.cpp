// The TEC 1350 register model: its identity, its program and report lists,
// what each program is offered for, its field maps and its department totals.

#include "TecTest.h"
#include "framework/ObjPerst.h"
#include "models/tec1350/EcrTec1350.h"
#include "models/tec1350/program/EcrPrgTec1350Dm.h"
#include "models/tec1350/report/EcrRptTec1350.h"
#include "platform/db/Table.h"

namespace {

// Registers the model on top of the shared TEC fixture. Classes are looked up by name below, which
// needs that registration.
class EcrTec1350Test : public TecTest {
protected:
  EcrTec1350Test() { RegisterTec1350(); }
};

TEST_F(EcrTec1350Test, IsALeafModelOfTheBrandWithItsProgramsInListOrder) {
  const std::unique_ptr<tEcr> ecr = NewComponent<tEcrTec1350>(nullptr);
  EXPECT_EQ(ecr->ModelName(), QStringLiteral("1350"));
  EXPECT_EQ(ecr->MfgName(), QStringLiteral("Tec"));
  // A model with nothing beneath it hands out itself, so chosen is the same object and not a copy.
  tEcr* chosen = nullptr;
  ecr->GetModel(chosen);
  EXPECT_EQ(chosen, ecr.get());
  TEcrClassList below;
  ecr->GetModelClasses(below, 20);
  // Both an empty list and one that starts with a null entry count as nothing to choose from.
  EXPECT_TRUE(below.empty() || below.front() == nullptr) << "no ROM versions to choose";

  // Programs are numbered from 1 up to and including PrgCount.
  QStringList names;
  for (int i = 1; i <= ecr->PrgCount(); ++i) names << ecr->Prg(i)->PrgName();
  EXPECT_EQ(names, (QStringList{"Cash Key Price", "Clerk", "Date/Time", "Opening Communications", "Department",
                                "Financial Report Name", "Foreign Currency", "Group", "Hourly Range Table", "Keyboard",
                                "Non-Taxable Amount Limit", "Other", "Percent Rate", "PLU", "PLU Preset Code",
                                "PLU Price Change", "PLU Sale", "Print Line Item Name", "Store/Commercial Message",
                                "System Options", "Tax Table"}));
  QStringList codes;
  // Programs that do not derive from tEcrPrgTec would be left out of the list and shift the codes
  // after them.
  for (int i = 1; i <= ecr->PrgCount(); ++i)
    if (const auto* tec = dynamic_cast<const tEcrPrgTec*>(ecr->Prg(i))) {
      // Codes are compared in hex because several are not printable: 0A is a line feed and 92 lies
      // outside ASCII. An empty code is shown as "-" so that its place in the list is kept.
      const QByteArray code = tec->TecPrgCode().toLatin1();
      codes << (code.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(code.toHex().toUpper()));
    }
  // The sale lists have none: they stay on the PC.
  EXPECT_EQ(codes.join(u' '), "92 4B 02 23 1A 0E 58 10 4C 5E 86 79 5B 6D 1E 0A - 0F 23 31 85");
  // The keyboard's preset codes follow it.
  EXPECT_EQ(ecr->FindPrgByClass("tEcrPrgTec1350Sfkc")->GetNextPrgClass(), tEcrPrgTec1350PLUPreset::StaticClass());

  // Four lists for four uses. A program can be in one and not in another: PLU Price Change is sent
  // when picked but is no part of sending everything, and Date/Time is sent but not saved.
  QStringList send, sendAll, save, maint;
  ecr->PrgsToSend(send);
  ecr->PrgsToSendAll(sendAll);
  ecr->PrgsToSave(save);
  ecr->PrgsToMaint(maint);
  EXPECT_TRUE(send.contains("PLU Price Change"));
  EXPECT_FALSE(sendAll.contains("PLU Price Change"));
  EXPECT_TRUE(send.contains("Date/Time"));
  EXPECT_FALSE(save.contains("Date/Time"));
  EXPECT_TRUE(maint.contains("PLU Sale"));
  EXPECT_FALSE(send.contains("PLU Sale") || save.contains("PLU Sale"));
  // These two are reached by other means than the user's choice, so none of the three lists may
  // offer them.
  for (const QStringList* list : {&send, &save, &maint}) {
    EXPECT_FALSE(list->contains("PLU Preset Code"));
    EXPECT_FALSE(list->contains("Opening Communications"));
  }
  // Sixteen of the 21 programs can be saved. Date/Time, PLU Sale, PLU Preset Code and Opening
  // Communications are four of the five left out.
  EXPECT_EQ(save.size(), 16);

  // The chooser offers it.
  const std::unique_ptr<tEcr> brand = NewComponent<tEcrTec>(nullptr);
  TEcrClassList classes;
  brand->GetModelClasses(classes, 20);
  bool offered = false;
  // The list can hold null entries, which are passed over before the name is read.
  for (const TClass* cls : classes)
    if (cls && cls->Name() == QLatin1StringView("tEcrTec1350")) offered = true;
  EXPECT_TRUE(offered);
}

TEST_F(EcrTec1350Test, AStoredMachineReadsBackWithItsProgramsAndTheirTimes) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Till"));
  machine->SetEcr(NewComponent<tEcrTec1350>(nullptr));
  // A time set on one program, to show that the state of the programs is stored and not just the
  // model's class. 45000.5 has an exact binary form, so it can be compared for equality later.
  machine->GetEcr()->FindPrgByClass("tEcrPrgTec1350PLUPrice")->SetLastSnt(45000.5);
  // The object database has to be open before the machine file in it can be.
  ASSERT_TRUE(OpenObjectDatabase());
  OpenMachineFile();
  // The file is lent the machine for the insert, and the test keeps ownership. Setting the object
  // back to null afterwards leaves no pointer to it in the file.
  MachineFile()->SetObject(machine.get());
  MachineFile()->Insert();
  MachineFile()->SetObject(nullptr);
  // Read back by its id as a new object, so what follows comes from the store and not from the
  // machine above.
  const std::unique_ptr<tMachine> read = GetMachine(QStringLiteral("Till"));
  ASSERT_TRUE(read && read->GetEcr());
  EXPECT_EQ(read->GetEcr()->ClassName(), QStringLiteral("tEcrTec1350"));
  EXPECT_EQ(read->GetEcr()->PrgCount(), 21);
  EXPECT_EQ(read->GetEcr()->FindPrgByClass("tEcrPrgTec1350PLUPrice")->LastSnt(), 45000.5);
}

TEST_F(EcrTec1350Test, ItsSevenReportsComeInListOrderWithTheirCodesAndTravelWithTheMachine) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Till"));
  machine->SetEcr(NewComponent<tEcrTec1350>(nullptr));
  // The model belongs to the machine, so the reference is good as long as machine lives.
  tEcr& ecr = *machine->GetEcr();
  QStringList names;
  for (int i = 1; i <= ecr.RptCount(); ++i) {
    const auto* tec = dynamic_cast<const tEcrRptTec*>(ecr.Rpt(i));
    // Stops the test here, since the next line reads the code through this pointer.
    ASSERT_TRUE(tec);
    // Name and code are joined into one text. PLU and PLU By Dept share code 05, so the name is
    // needed to tell them apart.
    names << ecr.Rpt(i)->RptName() + u' ' + QString::fromLatin1(tec->TecRptCode().toLatin1().toHex().toUpper());
  }
  EXPECT_EQ(names, (QStringList{"Clerk 0A", "Dept 03", "Financial 07", "Hourly 06", "Media 29", "PLU 05",
                                "PLU By Dept 05"}));
  // The options of a report are the machine's: stored with it, and a copy's own.
  tEcrRpt& clerk = *ecr.FindRptByClass(QStringLiteral("tEcrRptTec1350Clerk"));
  // Two options of different kinds, an int and an int64, each given a value of its own so that a
  // mix-up would show.
  clerk.SetIntOpt(RptOptArea, 1);
  clerk.SetInt64Opt(RptOptSelFrom, 5);
  ASSERT_TRUE(OpenObjectDatabase());
  OpenMachineFile();
  MachineFile()->SetObject(machine.get());
  MachineFile()->Insert();
  MachineFile()->SetObject(nullptr);
  const std::unique_ptr<tMachine> read = GetMachine(QStringLiteral("Till"));
  ASSERT_TRUE(read && read->GetEcr());
  EXPECT_EQ(read->GetEcr()->RptCount(), 7);
  const tEcrRpt* readClerk = read->GetEcr()->FindRptByClass(QStringLiteral("tEcrRptTec1350Clerk"));
  ASSERT_TRUE(readClerk);
  EXPECT_EQ(readClerk->GetIntOpt(RptOptArea), 1);
  EXPECT_EQ(readClerk->GetInt64Opt(RptOptSelFrom), 5);
  // Cloned from the machine in memory, not from the one read back, so copying is tested apart from
  // storing.
  const std::unique_ptr<tEcr> copy = CloneObjectOf(&ecr);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->RptCount(), 7);
  // The copy must have report objects of its own. Sharing them would pass the value check that
  // follows, but one machine's options would then change with the other's.
  EXPECT_NE(copy->Rpt(1), ecr.Rpt(1));
  EXPECT_EQ(copy->Rpt(1)->GetInt64Opt(RptOptSelFrom), 5);
  // Changes the copy to 2 and then looks at the source, which has to keep its 5.
  copy->Rpt(1)->SetInt64Opt(RptOptSelFrom, 2);
  EXPECT_EQ(clerk.GetInt64Opt(RptOptSelFrom), 5);
}

TEST_F(EcrTec1350Test, TheFieldMapsNameTheReportTablesAndTheSeventyOneFinancialAmounts) {
  const std::unique_ptr<tEcr> ecr = NewComponent<tEcrTec1350>(nullptr);
  TEcrFnclRptFields financial;
  ecr->GetFnclRptFields(financial);
  EXPECT_EQ(financial.rptClass, QStringLiteral("tEcrRptTec1350Financial"));
  EXPECT_FALSE(financial.paired);
  // The count is kept apart from the list of names, so both are checked and have to agree.
  EXPECT_EQ(financial.fieldCount, 71);
  EXPECT_EQ(financial.fieldNames,
            (QStringList{"Cancel Amount", "Cash Amount", "Cash Id Amount", "Check Amount", "Check Id Amount",
                         "Chg Amount", "Chg Id Amount", "Corr Amount", "CPN Amount", "CPN Id Amount", "Cur01 Amount",
                         "Cur02 Amount", "Cur03 Amount", "Cur04 Amount", "DolDisc Amount", "Ex Gst Amount",
                         "EX01 Amount", "EX02 Amount", "EX03 Amount", "FdStmp Amount", "FS Cg Amount",
                         "Fs EX01 Amount", "Fs EX02 Amount", "Fs EX03 Amount", "FS Id Amount", "GS Amount",
                         "GST Amount", "GST Ex Amount", "GST incld Amount", "GST NonTxbl Amount", "GST Txbl Amount",
                         "GT Amount", "Hash Amount", "Media Amount", "Misc Amount", "Misc Id Amount",
                         "Misc Vd Amount", "Neg DP Amount", "Neg Tax Amount", "Net GT Amount", "Nns Amount",
                         "NS Amount", "NS tax Amount", "PB Amount", "PB PO Amount", "PB RA Amount", "PO Amount",
                         "Prct Itm01 Amount", "Prct Itm02 Amount", "Prct1 Amount", "Prct2 Amount", "RA Amount",
                         "Reg Minus Amount", "Rtn Amount", "Scpn Amount", "ST01 Amount", "ST02 Amount",
                         "Tax01 Amount", "Tax02 Amount", "Tax03 Amount", "Tax04 Amount", "Trf Amount",
                         "Trf Gt Amount", "Trf Neg Amount", "Trf Neg Gt Amount", "Trf Tl Amount", "TXBL01 Amount",
                         "TXBL02 Amount", "TXBL03 Amount", "Vcpn Amount", "Void Amount"}));
  // Every one a column of the report's table.
  const TTableDef def = ecr->FindRptByClass(QStringLiteral("tEcrRptTec1350Financial"))->GetTableDef();
  // A name that is no column would fail as soon as the field was read, so the names are held
  // against the table's definition here.
  for (const QString& name : financial.fieldNames) EXPECT_TRUE(def.FindField(name)) << name.toStdString();
  // An empty name means that the report has no such field: this one has no selection field and no
  // further fields.
  TEcrPLURptFields plu;
  ecr->GetPLURptFields(plu);
  EXPECT_EQ(QStringList({plu.rptClass, plu.codeField, plu.selectionField, plu.countField, plu.amountField,
                         plu.furtherField1, plu.furtherField2}),
            (QStringList{"tEcrRptTec1350PLU", "Code", "", "Item", "Amt", "", ""}));
  TEcrGroupRptFields group;
  ecr->GetGroupRptFields(group);
  EXPECT_EQ(QStringList({group.rptClass, group.codeField, group.amountField}),
            (QStringList{"tEcrRptTec1350Dept", "Code", "DP Amount"}));
}

TEST_F(EcrTec1350Test, TheGroupPollListsTheDepartmentTotalsOfThatPollAlone) {
  auto machine = NewComponent<tMachine>(nullptr);
  machine->SetMachineId(QStringLiteral("Till"));
  machine->SetEcr(NewComponent<tEcrTec1350>(nullptr));
  tEcr& ecr = *machine->GetEcr();
  QStringList lines;
  // No department table yet: no totals.
  ecr.GetGroupPoll(lines, 1);
  // The first line is the number of departments, so a missing table gives a lone "0" and not an
  // empty list.
  EXPECT_EQ(lines, QStringList{"0"});
  tEcrRpt& dept = *ecr.FindRptByClass(QStringLiteral("tEcrRptTec1350Dept"));
  std::unique_ptr<TTable> table;
  // Opening the report's table here is also what brings it into being, as there was none a moment
  // ago.
  dept.OpenRptTable(table);
  ASSERT_TRUE(table && table->Active());
  // The columns that decide whether a row counts, poll and type, and those that are listed, code
  // and amount.
  struct Row {
    int poll, number, code;
    double amount;
    const char* type;
  };
  // Of every kind of row, only the department totals ("1") count.
  for (const Row& r : {Row{7, 1, 0, 0, "0"}, Row{7, 2, 3, 12.5, "1"}, Row{7, 3, 4, -2.25, "1"}, Row{7, 4, 1, 99, "2"},
                       Row{7, 5, 2, 500, "3"}, Row{8, 1, 3, 40, "1"}}) {
    // Poll 7 gets two department totals among rows of types 0, 2 and 3. The large amounts 99 and
    // 500 would stand out if a wrong type came through, as would the 40 of poll 8, which has the
    // same code 3.
    table->Append();
    table->FieldByName(QStringLiteral("Poll Id")).SetAsInteger(r.poll);
    table->FieldByName(QStringLiteral("Number")).SetAsInteger(r.number);
    table->FieldByName(QStringLiteral("Code")).SetAsInteger(r.code);
    table->FieldByName(QStringLiteral("DP Amount")).SetAsFloat(r.amount);
    table->FieldByName(QStringLiteral("Data Type")).SetAsString(QString::fromLatin1(r.type));
    table->Post();
  }
  // Closed before the model reads the same table for itself.
  table->Close();
  // The count is followed by code and amount in pairs: 2 departments, 3 with 12.5 and 4 with
  // -2.25. A negative total is listed like the others.
  ecr.GetGroupPoll(lines, 7);
  EXPECT_EQ(lines, (QStringList{"2", "3", "12.5", "4", "-2.25"}));
  // The list passed in still holds the five lines of poll 7. They must be replaced and not added
  // to, or the result would not be a single "0".
  ecr.GetGroupPoll(lines, 9);
  EXPECT_EQ(lines, QStringList{"0"}) << "a poll without department rows";
}

}  // namespace
