// The four register models of the 1450/1650 family: their lists, field maps,
// storage and the chooser that offers them.

#include "TecTest.h"
#include "framework/ObjPerst.h"
#include "models/tec1450_1650/report/EcrTec1450.h"
#include "models/tec1450_1650/report/EcrTecFs1450.h"
#include "models/tec1450_1650/report/EcrTecFs1650.h"
#include "models/tec1450_1650/report/EcrTecMa1450.h"
#include "models/tec1450_1650/report/EcrTecMa1650.h"

namespace {

// One model with what is expected of it: how to build it, its class lists, and how many programs
// and reports those lists have to hold.
struct TModelCase {
  const char* model;
  std::function<std::unique_ptr<tEcr>()> make;
  const TEcrModelLists& lists;
  int prgs;
  int rpts;
};

// Returning the base pointer gives the instances one signature, so they all fit the make member of
// TModelCase.
template <class T>
std::unique_ptr<tEcr> Make() {
  return NewComponent<T>(nullptr);
}

// The order is fixed: the tables in the tests below refer to the models by index, 0 Fs1450, 1
// Ma1450, 2 Fs1650, 3 Ma1650.
const std::vector<TModelCase>& Models() {
  static const std::vector<TModelCase> cases{
      {"Fs1450", Make<tEcrTecFs1450>, tEcrTecFs1450::Lists(), 37, 12},
      {"Ma1450", Make<tEcrTecMa1450>, tEcrTecMa1450::Lists(), 37, 13},
      {"Fs1650", Make<tEcrTecFs1650>, tEcrTecFs1650::Lists(), 44, 13},
      {"Ma1650", Make<tEcrTecMa1650>, tEcrTecMa1650::Lists(), 48, 13},
  };
  return cases;
}

QStringList Names(const std::vector<const char*>& names) {
  QStringList list;
  for (const char* n : names) list << QString::fromLatin1(n);
  return list;
}

QStringList PrgClasses(const tEcr& ecr) {
  QStringList list;
  // Programs, like reports, are numbered from 1 to the count inclusive.
  for (int i = 1; i <= ecr.PrgCount(); ++i) list << ecr.Prg(i)->ClassName();
  return list;
}

QStringList RptClasses(const tEcr& ecr) {
  QStringList list;
  for (int i = 1; i <= ecr.RptCount(); ++i) list << ecr.Rpt(i)->ClassName();
  return list;
}

// The classes of a list that the model object holds, in list order.
QStringList Present(const std::vector<const char*>& names) {
  QStringList list;
  for (const char* n : names) {
    // The lookup throws for a class that is not registered, and the catch skips that name. The
    // order test thus compares only classes that exist; EveryListedClassIsBuiltIntoTheProgram is
    // the one that fails when a name is missing.
    try {
      if (FindStreamableClass(QString::fromLatin1(n))) list << QString::fromLatin1(n);
    } catch (const EClassNotRegistered&) {
    }
  }
  return list;
}

class EcrTecModels : public TecTest {
protected:
  // Models, programs and reports are found by class name, so the family has to be registered
  // before a test builds or reads one.
  EcrTecModels() { RegisterTec1450Family(); }

  // The machine file has to be open and hold the object before Insert writes the record.
  static void StoreMachine(const tMachine& machine) {
    OpenMachineFile();
    MachineFile()->SetObject(&machine);
    MachineFile()->Insert();
  }
};

TEST_F(EcrTecModels, EachModelListsItsProgramsAndReportsInTheirFixedOrder) {
  for (const TModelCase& c : Models()) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(static_cast<int>(c.lists.prgs.size()), c.prgs);
    EXPECT_EQ(static_cast<int>(c.lists.rpts.size()), c.rpts);
    const std::unique_ptr<tEcr> ecr = c.make();
    EXPECT_EQ(ecr->ModelName(), QString::fromLatin1(c.model));
    EXPECT_EQ(ecr->MfgName(), QStringLiteral("Tec"));
    EXPECT_EQ(ecr->RomName(), QStringLiteral("ROM UNDEFINED"));
    EXPECT_EQ(PrgClasses(*ecr), Present(c.lists.prgs));
    EXPECT_EQ(RptClasses(*ecr), Present(c.lists.rpts));
    // The owner is how a report or program gets back to its model, so each one has to point to the
    // very object that built it.
    for (int i = 1; i <= ecr->PrgCount(); ++i) EXPECT_EQ(ecr->Prg(i)->Owner(), ecr.get());
    for (int i = 1; i <= ecr->RptCount(); ++i) EXPECT_EQ(ecr->Rpt(i)->Owner(), ecr.get());
    // Running the virtual constructor again adds nothing.
    const int prgs = ecr->PrgCount();
    ecr->Create(nullptr);
    EXPECT_EQ(ecr->PrgCount(), prgs);
  }
}

// Where the models differ, by 1-based place in the lists.
TEST_F(EcrTecModels, TheListsHoldEachModelsOwnClassesAtTheirPlaces) {
  struct TPlace {
    int model;  // index into Models()
    bool program;
    int place;
    const char* cls;
  };
  const TPlace places[] = {
      {0, true, 1, "tEcrPrgTecLimitFunc"},       {0, true, 6, "tEcrPrgTecFs1450Dept"},
      {0, true, 17, "tEcrPrgTecFs1450Sfkc"},     {0, true, 24, "tEcrPrgTecFs1450PLU"},
      {0, true, 27, "tEcrPrgTecFs1450PLUPreset"}, {0, true, 37, "tEcrPrgTecSystemOpt"},
      {1, true, 5, "tEcrPrgTecCstmrFile"},       {1, true, 19, "tEcrPrgTecLinkPLU"},
      {1, true, 26, "tEcrPrgTecMa1450PLU"},      {1, true, 36, "tEcrPrgTecStrComMsg"},
      {2, true, 8, "tEcrPrgTec1650DsplyMsg"},    {2, true, 36, "tEcrPrgTecFs1650RKP"},
      {2, true, 44, "tEcrPrgTecTermConct"},      {3, true, 1, "tEcrPrgTecMa1650AgeLimit"},
      {3, true, 31, "tEcrPrgTecMa1650NonTaxQty"}, {3, true, 39, "tEcrPrgTecMa1650PluUnitPrc"},
      {3, true, 41, "tEcrPrgTecMa1650RamAlloc"}, {3, true, 48, "tEcrPrgTecTermConct"},
  };
  for (const TPlace& p : places) {
    // Places count from 1 and the vector from 0, hence the p.place - 1 below. at() throws if a
    // list is shorter than the place asked for.
    const TModelCase& c = Models()[static_cast<size_t>(p.model)];
    const auto& list = p.program ? c.lists.prgs : c.lists.rpts;
    EXPECT_STREQ(list.at(static_cast<size_t>(p.place - 1)), p.cls) << c.model << " place " << p.place;
  }
  // No model lists a class twice, and the Ma1650 alone has its own
  // "Non-Taxable Amount Limit".
  for (const TModelCase& c : Models()) {
    const QStringList prgs = Names(c.lists.prgs);
    // A set drops repeated names, so equal sizes mean that no class is listed twice.
    EXPECT_EQ(QSet<QString>(prgs.begin(), prgs.end()).size(), prgs.size()) << c.model;
    // Compares two truths: the Ma1650 must lack the common class and the other three must have it.
    EXPECT_EQ(prgs.contains("tEcrPrgTecNonTaxQty"), std::string_view(c.model) != "Ma1650") << c.model;
  }
  // The Fs1450 has 12 reports where the others have 13: it is the one without tEcrRptTecCustomer.
  EXPECT_EQ(Names(Models()[0].lists.rpts),
            (QStringList{"tEcrRptTecAllMedia", "tEcrRptTec1450Cashier", "tEcrRptTecCrdtCard", "tEcrRptTecDept",
                         "tEcrRptTec1450Financial", "tEcrRptTecGroup", "tEcrRptTecHourly", "tEcrRptTecMedia",
                         "tEcrRptTecPLU", "tEcrRptTecPLUByDept", "tEcrRptTecPluGrp", "tEcrRptTecSalesPerson"}));
  EXPECT_EQ(Names(Models()[1].lists.rpts),
            (QStringList{"tEcrRptTecAllMedia", "tEcrRptTecMa1450Cashier", "tEcrRptTecCrdtCard", "tEcrRptTecCustomer",
                         "tEcrRptTecDept", "tEcrRptTecMa1450Financial", "tEcrRptTecGroup", "tEcrRptTecHourly",
                         "tEcrRptTecMedia", "tEcrRptTecPLU", "tEcrRptTecPLUByDept", "tEcrRptTecPluGrp",
                         "tEcrRptTecSalesPerson"}));
  EXPECT_EQ(Names(Models()[2].lists.rpts),
            (QStringList{"tEcrRptTecAllMedia", "tEcrRptTecFS1650Cashier", "tEcrRptTecCrdtCard", "tEcrRptTecCustomer",
                         "tEcrRptTecDept", "tEcrRptTecFinancial", "tEcrRptTecGroup", "tEcrRptTecHourly",
                         "tEcrRptTecMedia", "tEcrRptTecPLU", "tEcrRptTecPLUByDept", "tEcrRptTecPluGrp",
                         "tEcrRptTecSalesPerson"}));
  // The Ma1650 puts its own PLU and PLU by department reports in the places where the other models
  // list the common ones.
  EXPECT_EQ(Names(Models()[3].lists.rpts),
            (QStringList{"tEcrRptTecAllMedia", "tEcrRptTecMa1650Cashier", "tEcrRptTecCrdtCard", "tEcrRptTecCustomer",
                         "tEcrRptTecDept", "tEcrRptTecMa1650Financial", "tEcrRptTecGroup", "tEcrRptTecHourly",
                         "tEcrRptTecMedia", "tEcrRptTecMA1650PLU", "tEcrRptTecMA1650PLUByDept",
                         "tEcrRptTecPluGrp", "tEcrRptTecSalesPerson"}));
}

TEST_F(EcrTecModels, EveryListedClassIsBuiltIntoTheProgram) {
  QStringList missing;
  for (const TModelCase& c : Models()) missing << MissingModelClasses(c.lists);
  // The models share many classes, so one that is missing could be reported up to four times.
  missing.removeDuplicates();
  EXPECT_TRUE(missing.isEmpty()) << "not built in: " << missing.join(", ").toStdString();
}

TEST_F(EcrTecModels, AStoredMachineReadsBackAndClonesWithItsModelsLists) {
  for (const TModelCase& c : Models()) {
    SCOPED_TRACE(c.model);
    auto machine = NewComponent<tMachine>(nullptr);
    machine->SetMachineId(QString::fromLatin1(c.model));
    machine->SetEcr(c.make());
    tEcr& ecr = *machine->GetEcr();
    // One changed program and one changed report show that their settings are stored too, not just
    // the class lists. Place 2 exists in the lists of all four models.
    ecr.Prg(2)->SetPrgId(QStringLiteral("Kept"));
    ecr.Rpt(2)->SetIntOpt(2, 1);
    StoreMachine(*machine);

    // The machine id set above is the key for reading back. The result is a new object,
    // independent of the one that was stored.
    const std::unique_ptr<tMachine> read = GetMachine(QString::fromLatin1(c.model));
    ASSERT_TRUE(read && read->GetEcr());
    EXPECT_EQ(read->GetEcr()->ClassName(), ecr.ClassName());
    EXPECT_EQ(PrgClasses(*read->GetEcr()), PrgClasses(ecr));
    EXPECT_EQ(RptClasses(*read->GetEcr()), RptClasses(ecr));
    EXPECT_EQ(read->GetEcr()->Prg(2)->GetPrgId(), QStringLiteral("Kept"));
    EXPECT_EQ(read->GetEcr()->Rpt(2)->GetIntOpt(2), 1);
    // The owner has to be the model just read, not the one the report belonged to when it was
    // stored.
    EXPECT_EQ(read->GetEcr()->Rpt(2)->Owner(), read->GetEcr());

    // The clone is made from the machine read back, so the id "Kept" has by now passed through
    // both storing and cloning.
    const std::unique_ptr<tMachine> clone = CloneObjectOf(read.get());
    EXPECT_EQ(PrgClasses(*clone->GetEcr()), PrgClasses(ecr));
    EXPECT_EQ(RptClasses(*clone->GetEcr()), RptClasses(ecr));
    EXPECT_EQ(clone->GetEcr()->Prg(2)->GetPrgId(), QStringLiteral("Kept"));
  }
}

TEST_F(EcrTecModels, TheFieldMapsNameEachModelsTables) {
  struct TPluCase {
    int model;
    // The order is that of the list compared in the loop below; a field the model does not have is
    // an empty text. The two 1450 models name no scale field, the two 1650 models name "Scale
    // Entry" of type "Boolean".
    QStringList texts;  // outputs 1 to 5 and 7 to 13
    int info;
  };
  const TPluCase plus[] = {
      {0, {"tEcrPrgTecFs1450PLU", "PLU Code", "PLU Name", "Preset Price", "", "dtModified", "dtAdded", "", "Link-Dept",
           "", "", ""}, 6},
      {1, {"tEcrPrgTecMa1450PLU", "PLU Code", "PLU Name", "Preset Price", "", "dtModified", "dtAdded", "", "Link-Dept",
           "", "", ""}, 6},
      {2, {"tEcrPrgTecFs1650PLU", "PLU Code", "PLU Name", "Preset Price", "", "dtModified", "dtAdded", "", "Link-Dept",
           "", "Scale Entry", "Boolean"}, 6},
      {3, {"tEcrPrgTecMa1650PLU", "PLU Code", "PLU Name", "Preset Price", "", "DtModified", "DtAdded", "", "Link-Dept",
           "", "Scale Entry", "Boolean"}, 13},
  };
  for (const TPluCase& p : plus) {
    const TModelCase& c = Models()[static_cast<size_t>(p.model)];
    SCOPED_TRACE(c.model);
    const std::unique_ptr<tEcr> ecr = c.make();
    TEcrPLUPrgFields f;
    // An old entry shows whether the call replaces the list or adds to it: with adding, the joined
    // text would be "stale|Preset Price".
    f.priceFields = {"stale"};
    ecr->GetPLUPrgFields(f);
    // The comparison minds case, so the Ma1650's "DtModified" and "DtAdded" have to differ from
    // the "dtModified" and "dtAdded" of the other three.
    EXPECT_EQ((QStringList{f.prgClass, f.codeField, f.nameField, f.priceFields.join(u'|'), f.reserved1,
                           f.dateModifiedField, f.dateAddedField, f.negativeItemField, f.linkDeptField, f.reserved2,
                           f.scaleFlagField, f.scaleFlagType}),
              p.texts);
    EXPECT_EQ(f.codeSize, p.info);

    TEcrGroupPrgFields g;
    // The group map points to the model's own department program, so the expected class is built
    // from the model name: Fs1450 gives tEcrPrgTecFs1450Dept.
    ecr->GetGroupPrgFields(g);
    EXPECT_EQ((QStringList{g.prgClass, g.codeField, g.nameField}),
              (QStringList{QStringLiteral("tEcrPrgTec%1Dept").arg(c.model), "Code", "Name"}));

    TEcrGroupRptFields gr;
    // Unlike the department programs, the department report is one class shared by all four
    // models.
    ecr->GetGroupRptFields(gr);
    EXPECT_EQ(gr.rptClass, QStringLiteral("tEcrRptTecDept"));

    TEcrPLURptFields r;
    ecr->GetPLURptFields(r);
    EXPECT_EQ((QStringList{r.rptClass, r.codeField, r.selectionField, r.countField, r.amountField, r.furtherField1,
                           r.furtherField2}),
              (QStringList{p.model == 3 ? "tEcrRptTecMA1650PLU" : "tEcrRptTecPLU", "Code", "", "GS Item", "GS Amt", "",
                           ""}));
  }
}

TEST_F(EcrTecModels, TheFinancialMapsNameTheAmountColumnsOfEachModelsTable) {
  struct TFnclCase {
    int model;
    const char* rptClass;
    int count;
    const char* first;
    const char* last;
  };
  // The count is checked against both fieldCount and the length of the list. First and last name
  // pin down the order at both ends.
  const TFnclCase cases[] = {
      {0, "tEcrRptTec1450Financial", 89, "All Vd Amount", "Void Amount"},
      {1, "tEcrRptTecMa1450Financial", 90, "All Vd Amount", "Void Amount"},
      {2, "tEcrRptTecFinancial", 95, "GT Amount", "PB PO Amount"},
      {3, "tEcrRptTecMa1650Financial", 90, "GT Amount", "PB PO Amount"},
  };
  QSet<QString> ma1450, ma1650, fs1450;
  for (const TFnclCase& t : cases) {
    const TModelCase& c = Models()[static_cast<size_t>(t.model)];
    SCOPED_TRACE(c.model);
    const std::unique_ptr<tEcr> ecr = c.make();
    TEcrFnclRptFields f;
    // As with the price fields, the old entry has to be gone after the call, or the size and the
    // first name would be wrong.
    f.fieldNames = {"stale"};
    ecr->GetFnclRptFields(f);
    EXPECT_EQ(f.rptClass, QString::fromLatin1(t.rptClass));
    EXPECT_FALSE(f.paired);
    EXPECT_EQ(f.fieldCount, t.count);
    // An ASSERT, because front() and back() below must not be called on an empty list.
    ASSERT_EQ(f.fieldNames.size(), t.count);
    EXPECT_EQ(f.fieldNames.front(), QString::fromLatin1(t.first));
    EXPECT_EQ(f.fieldNames.back(), QString::fromLatin1(t.last));
    // The set has as many names as the list only when none occurs twice.
    EXPECT_EQ(QSet<QString>(f.fieldNames.begin(), f.fieldNames.end()).size(), t.count);
    // Only the 1450 models keep their columns in alphabetical order; the two 1650 lists begin with
    // "GT Amount" and are not tested for it.
    if (t.model <= 1) {
      // Ordered by name without regard to case.
      QStringList sorted = f.fieldNames;
      std::sort(sorted.begin(), sorted.end(),
                [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
      EXPECT_EQ(sorted, f.fieldNames);
    }
    // The Fs1650 (index 2) also lands on ma1650 here, but the condition on the next line keeps its
    // names from being stored there.
    QSet<QString>& set = t.model == 0 ? fs1450 : t.model == 1 ? ma1450 : ma1650;
    if (t.model != 2) set = QSet<QString>(f.fieldNames.begin(), f.fieldNames.end());
  }
  // The Ma1450 and the Ma1650 name the same columns; the Fs1450 drops five and adds four.
  EXPECT_EQ(ma1450, ma1650);
  // subtract changes the set it is called on, hence the copies. The numbers agree with the counts
  // above: 90 - 5 + 4 = 89.
  EXPECT_EQ(QSet<QString>(ma1450).subtract(fs1450),
            (QSet<QString>{"PB PO Amount", "PB RA Amount", "TRF Gt Amount", "TRF Gt Neg Amount", "TRF Tl Amount"}));
  EXPECT_EQ(QSet<QString>(fs1450).subtract(ma1450),
            (QSet<QString>{"Chg Tip Amount", "EatIn Amount", "TakeOut Amount", "Tip Pd Amount"}));
}

TEST_F(EcrTecModels, TheChooserOffersTheFourModelsAndALeafAnswersItself) {
  // The second argument of GetModelClasses is the highest index it may fill, so the list needs one
  // element more. The slots start as null, and the first one left null ends the offer.
  TEcrClassList classes(tEcr::kChooserHigh + 1, nullptr);
  NewComponent<tEcrTec>(nullptr)->GetModelClasses(classes, tEcr::kChooserHigh);
  QStringList offered;
  for (const TClass* cls : classes) {
    if (!cls) break;
    offered << cls->Name();
  }
  // The brand also names the 1350, Ma1535, Fs2600 and SL9000, which this
  // program does not have yet: they are not offered.
  EXPECT_EQ(offered, (QStringList{"tEcrTecFs1450", "tEcrTecMa1450", "tEcrTecFs1650", "tEcrTecMa1650"}));

  // The choice has to be queued before SelectModel opens its dialog. Index 2 counts in the sorted
  // names, where it is the Ma1450; in the offered order above, index 2 is the Fs1650. The class
  // checked below therefore shows that the choice is carried back from the sorted list to the
  // right model.
  messages.QueueChoice(2);  // the third of the sorted names
  tEcr* chosen = nullptr;
  std::unique_ptr<tEcr> brand = NewComponent<tEcrTec>(nullptr);
  brand->SelectModel(chosen, 1);
  // The chosen model belongs to the caller. Taking it over before the first ASSERT frees it even
  // if the test stops there.
  const std::unique_ptr<tEcr> owned(chosen);
  ASSERT_TRUE(owned);
  EXPECT_EQ(owned->ClassName(), QStringLiteral("tEcrTecMa1450"));
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].caption, QStringLiteral("Select Model"));
  EXPECT_EQ(messages.Shown()[0].items, (QStringList{"Fs1450", "Fs1650", "Ma1450", "Ma1650"}));

  for (const TModelCase& c : Models()) {
    const std::unique_ptr<tEcr> ecr = c.make();
    // A plain pointer is right here: GetModel on a leaf hands back the object itself, which ecr
    // already owns.
    tEcr* self = nullptr;
    ecr->GetModel(self);
    EXPECT_EQ(self, ecr.get()) << c.model;
    // The slots are filled with a non-null marker that is never dereferenced, so a null in the
    // first one must have been written by the call. Four slots match the highest index 3.
    TEcrClassList below(4, reinterpret_cast<const TClass*>(1));
    ecr->GetModelClasses(below, 3);
    EXPECT_EQ(below[0], nullptr) << c.model;
  }
  // The one dialog counted is the brand's from SelectModel above.
  EXPECT_EQ(messages.Shown().size(), 1u);  // a leaf shows no dialog

  // The shared 1450 base is never stored and never offered.
  EXPECT_THROW(FindStreamableClass(QStringLiteral("tEcrTec1450")), EClassNotRegistered);
  // Although it cannot be found by name, the base can still be built directly and has a model name
  // of its own.
  EXPECT_EQ(NewComponent<tEcrTec1450>(nullptr)->ModelName(), QStringLiteral("1450"));
}

}  // namespace
