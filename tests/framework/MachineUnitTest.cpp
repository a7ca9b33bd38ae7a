// The "Machine" object file and the functions that hand out machines.

#include <QProcess>

#include "EcrTestSupport.h"
#include "ObjTestSupport.h"
#include "framework/Odb.h"

namespace {

// Besides calling the unit itself, these tests reach the stored machines by two ways that bypass
// this process's cache: a second program run on the same data folder, and direct writes to the
// table. That is how a test tells what is stored from what is merely remembered here.
class Machines : public EcrTest {
protected:
  static QStringList Ids() {
    // The list starts with an entry that is no machine, so each comparison with Ids() also checks
    // that the old content is thrown away and not appended to.
    QStringList ids{"stale"};
    GetMachineIdList(ids);
    return ids;
  }
  // Runs the second program on this data folder; its output lines.
  QStringList Peer(const QStringList& args) {
    QProcess process;
    process.start(QString::fromLocal8Bit(TW_ECR_MACHINE_PEER), QStringList{dir.path()} + args);
    // The checks are EXPECT and not ASSERT because gtest's fatal assertions return without a
    // value, which does not compile in a function that returns a list. After a failure the test
    // therefore goes on with whatever output there was.
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }
  // Overwrites the stored record of Id with bytes that are no machine record.
  void Damage(const QString& id, const QByteArray& bytes) {
    TTable table(DataDb(), "Machine");
    table.Open();
    ASSERT_TRUE(table.Locate("MachineId", id));
    table.Edit();
    // Only the object's bytes change. The MachineId column keeps its value, so the record can
    // still be located and listed by its id.
    table.FieldByName("Object").SetAsBytes(bytes);
    table.Post();
  }
};

TEST_F(Machines, OpeningTheFileCreatesItsTableAndCountsOneOpenFile) {
  // Counts are compared with this starting value, so object files that are already open do not
  // matter. Opening and then ensuring the file must add one in total, not two.
  const int32_t before = OpenObjectFileCount();
  OpenMachineFile();
  EnsureMachineFile();
  EXPECT_EQ(OpenObjectFileCount(), before + 1);
  const TTableDef def = ReadTableDef(DataDb(), "Machine");
  ASSERT_EQ(def.fields.size(), 2);
  EXPECT_EQ(def.fields[0].name, QStringLiteral("MachineId"));
  EXPECT_EQ(def.fields[0].size, 31);
  EXPECT_EQ(def.fields[1].name, QStringLiteral("Object"));
  // The object database stays while the machine file is open.
  CloseObjectDatabase();
  EXPECT_NE(ObjectDatabase(), nullptr);
  // The earlier CloseObjectDatabase had to leave the database alone while this file was using it.
  // Once the machine file closes, the database goes too, without a second close call.
  FinalizeMachineUnit();
  EXPECT_EQ(OpenObjectFileCount(), before);
  EXPECT_EQ(ObjectDatabase(), nullptr);
}

TEST_F(Machines, AMachineStreamsWithAllItsFieldsAndItsModel) {
  auto machine = NewMachine("Till 1", 4);
  machine->SetCommPort("Direct to COM2");
  machine->SetBaudRate(9600);
  machine->SetROMVersion("2.8");
  machine->SetDialStr("555-0100");
  machine->SetContact1("Ann");
  machine->SetContact2("Bo");
  machine->SetSwitchNumber(300);
  machine->SetAddress("1 Main St");
  machine->SetState("OH");
  machine->SetCity("Dayton");
  machine->SetCurrency(2);
  machine->SetZip(45402);
  machine->SetPhone("(937)555-0101");
  machine->SetFax("(937)555-0102");
  machine->SetSwitchType("4 Port");
  machine->GetEcr()->Prg(1)->SetPrgId("Kept");
  const std::unique_ptr<tMachine> copy = CloneObjectOf(machine.get());
  // Equal records show that nothing written was lost in reading. A field left out of the writing
  // would be missing from both records alike, so some values are also checked directly on the
  // copy.
  EXPECT_EQ(RecordOf(copy.get()), RecordOf(machine.get()));
  EXPECT_EQ(copy->Zip(), 45402);
  EXPECT_EQ(copy->SwitchType(), QStringLiteral("4 Port"));
  ASSERT_TRUE(copy->GetEcr());
  // Owners are not plain data: they must lead to the copy's own objects, since a pointer to the
  // original machine would dangle once that is freed.
  EXPECT_EQ(copy->GetEcr()->Owner(), copy.get());
  EXPECT_EQ(copy->GetEcr()->Prg(1)->Owner(), copy->GetEcr());
  EXPECT_EQ(copy->GetEcr()->Prg(1)->GetPrgId(), QStringLiteral("Kept"));
}

TEST_F(Machines, ARecordWhoseModelCannotBeReadComesBackWithABaseModel) {
  auto machine = NewMachine("Broken");
  QByteArray record = RecordOf(machine.get());
  // The new name has the same length as the old one, so the rest of the record keeps its layout
  // and only the class of the model becomes unknown. The machine around it must still be read.
  record.replace("tTestLeaf", "tTestLeaX");
  const std::unique_ptr<TObject> read = ObjectOf(record);
  const auto& m = static_cast<const tMachine&>(*read);
  EXPECT_EQ(m.MachineId(), QStringLiteral("Broken"));
  ASSERT_TRUE(m.GetEcr());
  EXPECT_EQ(m.GetEcr()->MfgName(), QStringLiteral("Manufacturer Undefined"));
  EXPECT_EQ(m.GetEcr()->Owner(), &m);
}

TEST_F(Machines, AMakerModelWithoutProgramsIsReplacedByAFreshObjectOfItsClass) {
  auto machine = NewMachine("Maker");
  machine->SetEcr(NewComponent<tTestMaker>(nullptr));
  const std::unique_ptr<tMachine> read = CloneObjectOf(machine.get());
  ASSERT_TRUE(read->GetEcr());
  // The class survives the round trip, yet the model that comes back has a program list and
  // belongs to the machine that was read.
  EXPECT_EQ(read->GetEcr()->ClassName(), QStringLiteral("tTestMaker"));
  EXPECT_NE(read->GetEcr()->Prgs(), nullptr);
  EXPECT_EQ(read->GetEcr()->Owner(), read.get());
}

TEST_F(Machines, GetMachineHandsOutDistinctCopiesWithTheMachinesProgramId) {
  auto machine = NewMachine("Till 1");
  // This has to come before the leaf is created, as the list decides which programs it gets. The
  // test needs a second program to give an id of its own.
  LeafProgramClasses() = {tTestPrg::StaticClass(), tTestPrgB::StaticClass()};
  machine->SetEcr(NewComponent<tTestLeaf>(nullptr));
  machine->GetEcr()->Prg(2)->SetPrgId("Own");
  StoreMachine(*machine);
  StoreMachine(*NewMachine("Till 2", 2));

  std::unique_ptr<tMachine> a = GetMachine("Till 1");
  std::unique_ptr<tMachine> b = GetMachine("Till 1");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_NE(a->GetEcr(), b->GetEcr());
  // A program still carrying the default id gets one made from the machine's id, "Shop" + "Till
  // 1", while an id somebody set, as in program 2, is left alone.
  EXPECT_EQ(a->GetEcr()->Prg(1)->GetPrgId(), QStringLiteral("ShopTill 1"));  // was "Default"
  EXPECT_EQ(a->GetEcr()->Prg(2)->GetPrgId(), QStringLiteral("Own"));
  // Freeing one copy must not touch the other, which would fail here if the two shared a model or
  // its programs.
  a.reset();
  EXPECT_EQ(b->GetEcr()->Prg(1)->GetPrgId(), QStringLiteral("ShopTill 1"));
  EXPECT_EQ(GetMachine("till 1"), nullptr);  // ids match exactly
  EXPECT_EQ(GetMachine("Till 2")->StoreNumber(), 2);
  EXPECT_EQ(GetMachine("Nobody"), nullptr);
}

TEST_F(Machines, UpdateRewritesOnlyTheMachineFound) {
  StoreMachine(*NewMachine("A", 1));
  StoreMachine(*NewMachine("B", 2));
  std::unique_ptr<tMachine> a = GetMachine("A");
  a->SetStoreNumber(11);
  a->Update();
  EXPECT_EQ(GetMachine("A")->StoreNumber(), 11);

  // An id that is not stored writes nothing, though the file stands on a record.
  std::unique_ptr<tMachine> ghost = GetMachine("B");
  // Renaming the copy makes Update look for an id that has no record. GetMachine("B") came just
  // before, so a write to the current record would put store 99 into B; B must still read 2 below.
  ghost->SetMachineId("Ghost");
  ghost->SetStoreNumber(99);
  ghost->Update();
  FinalizeMachineUnit();  // forget the cache: read what is stored
  EXPECT_EQ(Ids(), (QStringList{"A", "B"}));
  EXPECT_EQ(GetMachine("A")->StoreNumber(), 11);
  EXPECT_EQ(GetMachine("B")->StoreNumber(), 2);
}

TEST_F(Machines, TheIdListReplacesTheListInIdOrder) {
  EXPECT_EQ(Ids(), QStringList());
  // Stored out of order on purpose, so a list in order of storing would not pass.
  for (const char* id : {"Till 9", "Back", "Front"}) StoreMachine(*NewMachine(id));
  EXPECT_EQ(Ids(), (QStringList{"Back", "Front", "Till 9"}));
}

TEST_F(Machines, SelectMachineGivesACopyOfTheChosenOneOrNone) {
  for (const char* id : {"Back", "Front"}) StoreMachine(*NewMachine(id));
  // The answer must be queued before the selection asks for it. It is a position counted from 0 in
  // the list shown, so 1 picks "Front" from Back, Front; -1 below stands for choosing nothing.
  messages.QueueChoice(1);
  std::unique_ptr<tMachine> chosen = SelectMachine(false);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->MachineId(), QStringLiteral("Front"));
  EXPECT_EQ(messages.Shown().back().items, (QStringList{"Back", "Front"}));
  messages.QueueChoice(-1);
  EXPECT_EQ(SelectMachine(true), nullptr);
}

TEST_F(Machines, AMachineDeletedFromTheFileIsNotHandedOutFromTheCache) {
  StoreMachine(*NewMachine("Gone"));
  // This fetch puts the machine in the cache; without it there would be no remembered copy to hand
  // out wrongly later.
  ASSERT_TRUE(GetMachine("Gone"));
  // As the machine list deletes one: stand on its record, delete it, forget the cached copy.
  auto key = NewComponent<tMachine>(nullptr);
  key->SetMachineId("Gone");
  MachineFile()->SetObject(key.get());
  // Delete works on the record the file stands on, so the test must stop here if the search by the
  // key's id fails.
  ASSERT_TRUE(MachineFile()->Find());
  MachineFile()->Delete();
  ForgetCachedMachine("Gone");
  EXPECT_EQ(GetMachine("Gone"), nullptr);
}

TEST_F(Machines, ANewMachineWithoutAChosenModelIsAUserAbort) {
  auto machine = NewComponent<tMachine>(nullptr);
  messages.QueueChoice(-1);
  // The queued -1 declines the choice of a model. The abort must leave the machine without one,
  // not with a half-made model.
  EXPECT_THROW(machine->DoMaint(1, {}), EUserAbort);
  EXPECT_EQ(machine->GetEcr(), nullptr);
}

TEST_F(Machines, AMachineStoredByOneProcessIsListedFetchedAndUpdatedByAnother) {
  StoreMachine(*NewMachine("Here", 3));
  auto peer = [this](const QStringList& args) { return Peer(args); };
  EXPECT_EQ(peer({"get", "Here"}), (QStringList{"Here 3 tTestLeaf ShopHere"}));
  EXPECT_EQ(peer({"store", "There", "8"}), QStringList{"stored"});
  EXPECT_EQ(peer({"update", "Here", "30"}), QStringList{"updated"});
  EXPECT_EQ(peer({"list"}), (QStringList{"Here", "There"}));

  EXPECT_EQ(Ids(), (QStringList{"Here", "There"}));
  // Neither change was made by this process: "There" is new to it, and "Here" went from 3 to 30.
  // Both must show without closing and reopening the file.
  EXPECT_EQ(GetMachine("There")->StoreNumber(), 8);
  EXPECT_EQ(GetMachine("Here")->StoreNumber(), 30);
}

TEST_F(Machines, TheCachedMachineIsHandedOutOnlyWhileItIsStillTheStoredOne) {
  StoreMachine(*NewMachine("Front", 1));
  ASSERT_EQ(GetMachine("Front")->StoreNumber(), 1);  // now cached
  // The cache here still holds store number 1 after this. Nothing tells this process to forget it,
  // so GetMachine has to notice by itself that the stored machine differs.
  EXPECT_EQ(Peer({"update", "Front", "55"}), QStringList{"updated"});
  EXPECT_EQ(GetMachine("Front")->StoreNumber(), 55);
  // Deleted behind the unit's back, as another program would: gone here too.
  {
    TTable table(DataDb(), "Machine");
    table.Open();
    ASSERT_TRUE(table.Locate("MachineId", "Front"));
    table.Delete();
  }
  EXPECT_EQ(GetMachine("Front"), nullptr);
}

TEST_F(Machines, AMachineAnotherProgramChangedSinceItWasReadIsNotOverwritten) {
  StoreMachine(*NewMachine("Front", 1));
  std::unique_ptr<tMachine> mine = GetMachine("Front");
  EXPECT_EQ(Peer({"update", "Front", "55"}), QStringList{"updated"});
  mine->SetStoreNumber(77);
  try {
    // The copy was read at store 1, and the record has held 55 since. Storing 77 now would
    // silently undo the other program's work, so Update must throw and write nothing.
    mine->Update();
    ADD_FAILURE() << "the other program's change was overwritten";
  } catch (const EMachineChanged& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("The machine \"Front\" was changed by another program after it was read "
                                          "here. Your changes were not stored, so the other program's are kept; "
                                          "open the machine again to see them."));
  }
  EXPECT_EQ(Peer({"get", "Front"}), QStringList{"Front 55 tTestLeaf ShopFront"});
  // Read anew, the change goes through; a machine of unknown origin is stored as it stands.
  std::unique_ptr<tMachine> fresh = GetMachine("Front");
  fresh->SetStoreNumber(77);
  fresh->Update();
  EXPECT_EQ(Peer({"get", "Front"}), QStringList{"Front 77 tTestLeaf ShopFront"});
  // This machine was built here and never read from the file, so there is no earlier state to
  // compare with, and Update replaces the stored 77 by 78.
  auto unknown = NewMachine("Front", 78);
  unknown->Update();
  EXPECT_EQ(GetMachine("Front")->StoreNumber(), 78);
}

TEST_F(Machines, ADamagedRecordIsListedUnderItsIdNamedWhenOpenedAndCanBeDeleted) {
  for (const char* id : {"Alpha", "Broken", "Zulu"}) StoreMachine(*NewMachine(id));
  // Two kinds of damage: bytes that were never a record, and a real record cut off after 40 bytes,
  // which begins correctly and ends too soon.
  for (const QByteArray& damage : {QByteArray("not a record"), RecordOf(NewMachine("Broken").get()).left(40)}) {
    Damage("Broken", damage);
    FinalizeMachineUnit();
    EXPECT_EQ(Ids(), (QStringList{"Alpha", "Broken", "Zulu"}));
    try {
      GetMachine("Broken");
      ADD_FAILURE() << "a damaged machine was handed out";
    } catch (const EMachineDamaged& e) {
      EXPECT_TRUE(e.Message().startsWith("The stored record of the machine \"Broken\" is damaged and cannot be read ("))
          << e.Message().toStdString();
    }
    // One unreadable record must not keep the machines sorted before and after it from being read.
    EXPECT_EQ(GetMachine("Alpha")->MachineId(), "Alpha");
    EXPECT_EQ(GetMachine("Zulu")->MachineId(), "Zulu");
  }
  // Deleting goes by the id and must not depend on reading the object, or a damaged machine could
  // never be removed.
  DeleteMachine("Broken");
  EXPECT_EQ(Ids(), (QStringList{"Alpha", "Zulu"}));
  EXPECT_EQ(GetMachine("Broken"), nullptr);
}

// "Currency Decimal Places" is a byte on the machine: a stored number it cannot hold is named as
// damage, never wrapped into other decimal places (300 would read as 44).
TEST_F(Machines, AStoredCurrencyDecimalPlacesOutsideAByteIsDamageNotWrapped) {
  auto machine = NewMachine("Till");
  machine->SetCurrency(233);
  StoreMachine(*machine);
  const QByteArray record = RecordOf(machine.get());
  const QByteArray stored("\x03\xE9\x00", 3);  // 233 as the record holds it
  // QByteArray::replace changes every match, so the bytes standing for 233 must occur once;
  // otherwise the cases below would alter other fields too.
  ASSERT_EQ(record.count(stored), 1);
  struct Case {
    QByteArray value;  // as the record holds it
    int readsAs;       // -1: refused
    const char* number;
  };
  // The values lie on and just beyond both ends of 0 to 255. Keeping only the low byte would turn
  // 256 and 65536 into 0 and -1 into 255, all believable settings, so a wrapped value would go
  // unnoticed.
  const Case cases[] = {
      {QByteArray("\x03\xFF\x00", 3), 255, "255"},
      {QByteArray("\x02\x00", 2), 0, "0"},
      {QByteArray("\x03\x00\x01", 3), -1, "256"},
      {QByteArray("\x03\x2C\x01", 3), -1, "300"},
      {QByteArray("\x02\xFF", 2), -1, "-1"},
      {QByteArray("\x04\x00\x00\x01\x00", 5), -1, "65536"},
  };
  for (const Case& c : cases) {
    // Each case starts from the intact record, because the bytes searched for are gone once they
    // have been replaced.
    QByteArray changed = record;
    Damage("Till", changed.replace(stored, c.value));
    FinalizeMachineUnit();
    if (c.readsAs >= 0) {
      EXPECT_EQ(GetMachine("Till")->Currency(), c.readsAs);
      continue;
    }
    try {
      const std::unique_ptr<tMachine> read = GetMachine("Till");
      // The cast makes the message show a number; a byte would be printed as a character.
      ADD_FAILURE() << c.number << " came back as " << int(read->Currency());
    } catch (const EMachineDamaged& e) {
      EXPECT_TRUE(e.Message().contains(
          QStringLiteral("Currency Decimal Places is %1, not a number from 0 to 255").arg(c.number)))
          << e.Message().toStdString();
    }
  }
}

}  // namespace
