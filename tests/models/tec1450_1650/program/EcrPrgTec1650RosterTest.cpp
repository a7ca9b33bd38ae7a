// The roster of the Fs1650 and Ma1650 tables: names, codes, sizes, block
// counts, capabilities, forms, followers, registration and definitions.

#include "Tec1650Test.h"
#include "framework/ObjPerst.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"

namespace {

// Compares the fixed answers of the Fs1650 and Ma1650 tables with one roster, row by row. The
// classes are made by name through the class registry, as a stored model would make them, so a
// class that is not registered fails here too. One test puts each table alone into a model and
// asks for all its constants. The others look at the class tree, the change lists and the indexes,
// and the first two of these need no model because they ask only about the class.
class EcrPrgTec1650Roster : public Tec1650Test {};

// The sums are compared with the raw bits of PrgCapSet, so the positions must follow the order of
// the set's own members. S | R | M is 7 and S | N is 9; a row with 0 expects an empty set.
constexpr uint8_t S = 1 << 0, R = 1 << 1, M = 1 << 2, N = 1 << 3;

struct TRosterCase {
  // Serves three checks: the name the class is registered under, its ClassName and the name of its
  // table, which must all be the same.
  const char* cls;
  const char* name;
  const char* code;
  // bytes is the size of one record. The two counts are what MaxRecsInBlk answers with TecSending
  // on and off, for instance 4 and 5 for a PLU.
  int bytes, sendRecs, rcvdRecs;
  uint8_t caps;
  const char* mntForm;
  // An empty text stands for a table that no other table follows.
  const char* follower;
};

// Names and codes repeat between the models, such as PLU with P7, so only cls tells two rows
// apart. A new table needs its row here, as both loops check nothing but what is listed.
const TRosterCase kRoster[] = {
    {"tEcrPrgTecFs1650Dept", "Department", "P5", 32, 6, 7, S | R | M, "TFrmEcrPrgMntGrd", ""},
    {"tEcrPrgTecFs1650PLU", "PLU", "P7", 47, 4, 5, S | R | M, "TfrmEcrPrgTecFs1650PluGrd", ""},
    {"tEcrPrgTecFs1650PLUChange", "PLU Changes Only", "QN", 47, 1, 1, S | N, "TfrmEcrPrgTecFs1650PluGrd", ""},
    {"tEcrPrgTecFs1650PLUPreset", "PLU Preset Code", "PH", 7, 31, 33, 0, "TfrmEcrPrgTecFs1650Keyboard", ""},
    {"tEcrPrgTecFs1650RKP", "Remote Kitchen Printer", "QT", 1, 9, 9, S | R | M, "TFrmEcrPrgMntGrd", ""},
    {"tEcrPrgTecFs1650Sfkc", "Keyboard", "PA", 1, 214, 229, S | R | M, "TfrmEcrPrgTecFs1650Keyboard",
     "tEcrPrgTecFs1650PLUPreset"},
    {"tEcrPrgTecMa1650AgeLimit", "Age Limit", "p<", 1, 3, 3, S | R | M, "TfrmEcrPrgTecMa1650AgeLimit", ""},
    {"tEcrPrgTecMa1650BarcdFlag", "Barcode Flag", "QI", 1, 30, 30, S | R | M, "TFrmEcrPrgMntGrd", ""},
    {"tEcrPrgTecMa1650ComtMsg", "Comment Message", "Py", 24, 9, 9, S | R | M, "TFrmEcrPrgMntGrd", ""},
    {"tEcrPrgTecMa1650Dept", "Department", "P5", 32, 6, 7, S | R | M, "TFrmEcrPrgMntGrd", ""},
    {"tEcrPrgTecMa1650NegCrdChk", "Negative Card Check", "PY", 11, 20, 20, 0, "TFrmEcrPrgMntGrd", ""},
    {"tEcrPrgTecMa1650NonTaxQty", "Non-Taxable Amount Limit", "PN", 3, 1, 1, S | R | M, "TfrmEcrPrgTecMa1650NonTax",
     ""},
    {"tEcrPrgTecMa1650PLU", "PLU", "P7", 47, 4, 5, S | R | M, "TfrmEcrPrgTecMa1650PluGrd", ""},
    {"tEcrPrgTecMa1650PLUChange", "PLU Changes Only", "QN", 47, 1, 1, S | N, "TfrmEcrPrgTecMa1650PluGrd", ""},
    {"tEcrPrgTecMa1650PLUPreset", "PLU Preset Code", "PH", 7, 31, 33, 0, "TfrmEcrPrgTecMa1650Keyboard", ""},
    {"tEcrPrgTecMa1650PluUnitPrc", "PLU Unit Price", "p;", 4, 54, 57, 0, "TFrmEcrPrgMntGrd", ""},
    {"tEcrPrgTecMa1650RamAlloc", "Ram Allocation", "!J", 73, 1, 1, 0, "TFrmEcrPrgMntGrd", ""},
    {"tEcrPrgTecMa1650Sfkc", "Keyboard", "PA", 1, 214, 229, S | R | M, "TfrmEcrPrgTecMa1650Keyboard",
     "tEcrPrgTecMa1650PLUPreset"},
};

// Every class of the roster, made the way the object stream makes it.
std::unique_ptr<tEcrPrgTec> MakeByName(const char* name) {
  const TClass* cls = FindStreamableClass(QLatin1StringView(name));
  // Covers a lookup that answers null. For the two base classes the lookup throws instead, as a
  // test below expects.
  if (!cls) return nullptr;
  // CreateBare gives an object on which Create has not run. That is enough for questions about its
  // class; a caller that wants it in a model must call Create with the owner, as the first test
  // does.
  return std::unique_ptr<tEcrPrgTec>(dynamic_cast<tEcrPrgTec*>(cls->CreateBare()));
}

}  // namespace

TEST_F(EcrPrgTec1650Roster, EveryClassAnswersItsConstants) {
  for (const TRosterCase& c : kRoster) {
    SCOPED_TRACE(c.cls);
    // PrgMakers is shared by all test models and is read when the next one is made, so it is
    // replaced before NewComponent. The captured row belongs to kRoster and outlives the model.
    tTecTestModel::PrgMakers() = {[&c](tTecTestModel* owner) -> std::unique_ptr<TComponent> {
      std::unique_ptr<tEcrPrgTec> prg = MakeByName(c.cls);
      if (prg) prg->Create(owner);
      return prg;
    }};
    model = NewComponent<tTecTestModel>(nullptr);
    // Tables are counted from 1, so this is the single table the maker has just added.
    auto* prg = dynamic_cast<tEcrPrgTec*>(model->Prg(1));
    ASSERT_NE(prg, nullptr);
    EXPECT_EQ(prg->ClassName(), QLatin1StringView(c.cls));
    EXPECT_EQ(prg->TableName(), QLatin1StringView(c.cls));
    EXPECT_EQ(prg->PrgName(), QLatin1StringView(c.name));
    EXPECT_EQ(prg->TecPrgCode(), QLatin1StringView(c.code));
    EXPECT_EQ(prg->PrgCode(), 0);
    EXPECT_EQ(prg->PrgRecSize(), c.bytes);
    // MaxRecsInBlk depends on this global flag, so it is set before each question. It ends as
    // false, which is how the next row finds it.
    TecSending = true;
    EXPECT_EQ(prg->MaxRecsInBlk(), c.sendRecs);
    TecSending = false;
    EXPECT_EQ(prg->MaxRecsInBlk(), c.rcvdRecs);
    EXPECT_EQ(prg->PrgCapSet().Bits(), c.caps);
    ASSERT_NE(prg->GetMntFrmClass(), nullptr);
    EXPECT_EQ(prg->GetMntFrmClass()->name, QLatin1StringView(c.mntForm));
    const TClass* next = prg->GetNextPrgClass();
    // A null class becomes an empty string here, so that tables with and without a follower go
    // through the same comparison.
    EXPECT_EQ(next ? next->Name() : QString(), QLatin1StringView(c.follower));
    EXPECT_EQ(prg->GetRecOffset(), 0);
    EXPECT_EQ(prg->GetFirstDataBlk(), 1);
    EXPECT_TRUE(prg->InheritsFrom(tEcrPrgTec::StaticClass()));
    // Every table is defined through the table-definition library and opens.
    TTable& table = prg->OpenTable();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.TableName(), QStringLiteral("Default.") + QLatin1StringView(c.cls));
    table.Close();
  }
}

TEST_F(EcrPrgTec1650Roster, TheGroupsOfTheTwoModels) {
  for (const TRosterCase& c : kRoster) {
    std::unique_ptr<tEcrPrgTec> prg = MakeByName(c.cls);
    ASSERT_NE(prg, nullptr) << c.cls;
    // The model is told from the class name: whatever does not begin with the Fs1650 prefix is
    // expected to descend from the Ma1650 base.
    const bool fs = QLatin1StringView(c.cls).startsWith(QLatin1StringView("tEcrPrgTecFs1650"));
    EXPECT_TRUE(prg->InheritsFrom(fs ? tEcrPrgTecFs1650::StaticClass() : tEcrPrgTecMa1650::StaticClass())) << c.cls;
  }
  // The bases group the tables and are never stored.
  EXPECT_ANY_THROW(FindStreamableClass(QStringLiteral("tEcrPrgTecFs1650")));
  EXPECT_ANY_THROW(FindStreamableClass(QStringLiteral("tEcrPrgTecMa1650")));
  // The change table is a kind of PLU table, so it shares the record of its parent and has the
  // same 47 bytes in the roster.
  EXPECT_TRUE(
      std::unique_ptr<tEcrPrgTec>(MakeByName("tEcrPrgTecMa1650PLUChange"))->InheritsFrom(tEcrPrgTecMa1650PLU::StaticClass()));
}

TEST_F(EcrPrgTec1650Roster, TheChangeListsAreBuiltByTheLink) {
  auto change = MakeByName("tEcrPrgTecFs1650PLUChange");
  EXPECT_NE(dynamic_cast<tTecChangeList*>(change.get()), nullptr);
  change = MakeByName("tEcrPrgTecMa1650PLUChange");
  EXPECT_NE(dynamic_cast<tTecChangeList*>(change.get()), nullptr);
  // The counter-check: the PLU table is the parent of the change table, yet is no change list
  // itself. The link's part thus comes in with the change class.
  EXPECT_EQ(dynamic_cast<tTecChangeList*>(MakeByName("tEcrPrgTecMa1650PLU").get()), nullptr);
}

TEST_F(EcrPrgTec1650Roster, ThePluTablesHaveTheirIndexes) {
  MakeModel<tEcrPrgTecFs1650PLU, tEcrPrgTecMa1650PLU, tEcrPrgTecMa1650Sfkc>();
  // Writes each index as name, colon, fields, and " ci" if it ignores case. The unnamed index
  // therefore starts with a colon, and the order of the indexes is compared as well.
  auto indexes = [](tEcrPrg& prg) {
    QStringList out;
    for (const TIndexDef& index : prg.OpenTable().Indexes())
      out << index.name + u':' + index.fields.join(u',') + (index.caseInsensitive ? QStringLiteral(" ci") : QString());
    return out;
  };
  EXPECT_EQ(indexes(Prg<tEcrPrgTecFs1650PLU>()),
            (QStringList{":PLU Code", "Name:PLU Name ci", "Link-Dept:Link-Dept,PLU Code ci"}));
  // The unnamed index of the Ma1650 covers code, name and Number, where that of the Fs1650 has the
  // code alone. The code by itself is a second, named index here.
  EXPECT_EQ(indexes(Prg<tEcrPrgTecMa1650PLU>()),
            (QStringList{":PLU Code,PLU Name,Number", "PLU Code:PLU Code ci", "Name:PLU Name ci", "Number:Number ci",
                         "Link-Dept:Link-Dept ci"}));
  EXPECT_EQ(indexes(Prg<tEcrPrgTecMa1650Sfkc>()), (QStringList{":Number", "Key:Key"}));
}
