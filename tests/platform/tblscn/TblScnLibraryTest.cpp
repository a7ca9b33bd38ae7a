// The table-definition library: the tables it makes from the records, and its error texts.

#include <QLibrary>

#include "TblScnTestSupport.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/DbErrors.h"
#include "platform/db/Table.h"
#include "platform/db/TableDef.h"

namespace {

// Defines tables through the library by way of the program's own definition sequence, then reads
// the results back from the data folder. Raise mode turns a refusal into an ETblScnError, which
// the tests either let fail them or examine.
class TblScnLibraryTest : public TblScnTest {
protected:
  void SetUp() override { InstallInEngineFolder(); }

  // Takes the field list as an argument so that a test can define the same table again with a
  // field added or spoiled.
  void DefineAllPolls(QList<TFieldRecord> fields = AllPollsFields()) {
    RunTblScnDefinition(TblScnStart(dataFolder), AllPollsRegistration(fields), TTblScnErrorMode::Raise);
  }

  // The library's text for a definition of "Bad.DB" by the given routine; empty when it succeeded.
  QString ErrorOf(const TTblScnFieldList& fieldList) {
    // Only ETblScnError is turned into text; another exception passes through and fails the test.
    try {
      RunTblScnDefinition(TblScnStart(dataFolder), Registration(QStringLiteral("Bad.DB"), fieldList),
                          TTblScnErrorMode::Raise);
    } catch (const ETblScnError& e) {
      return e.Message();
    }
    return {};
  }

  bool TableExists(const QString& name) {
    // Opens the database anew for each question, so the answer reflects the folder as the last
    // definition left it. Names are asked for without the extension: "Bad" for "Bad.DB".
    TDatabase db(dataFolder);
    return db.TableExists(name);
  }
};

TEST_F(TblScnLibraryTest, AllPollsRecordsMakeItsTable) {
  // The report base names the folder by the data alias.
  SetAliasFileName(dir.file(QStringLiteral("aliases.ini")));
  // The folder is reached through the alias and not directly, so this definition also depends on
  // GetAliasPath finding the entry just written.
  TDbAliases(AliasFileName()).SetPath(QStringLiteral("Q7_TEC_DATA"), dataFolder);
  RunTblScnDefinition(TblScnStart(GetAliasPath(QStringLiteral("Q7_TEC_DATA"))), AllPollsRegistration(),
                      TTblScnErrorMode::Raise);
  // The alias file setting outlives the test object, so it is put back before later tests run.
  SetAliasFileName({});

  TDatabase db(dataFolder);
  const TTableDef def = ReadTableDef(db, QStringLiteral("AllPolls"));
  const QList<TFieldRecord> records = AllPollsFields();
  ASSERT_EQ(def.fields.size(), 24);
  // Written out by position instead of being derived from the records, so a wrong translation of a
  // type code cannot agree with itself.
  const TFieldType types[] = {
      TFieldType::AutoInc,   TFieldType::Alpha,     TFieldType::Alpha,     TFieldType::Alpha, TFieldType::Timestamp,
      TFieldType::Timestamp, TFieldType::Timestamp, TFieldType::Timestamp, TFieldType::Alpha, TFieldType::Alpha,
      TFieldType::Alpha,     TFieldType::Long,      TFieldType::Long,      TFieldType::Long,  TFieldType::Alpha,
      TFieldType::Long,      TFieldType::Long,      TFieldType::Long,      TFieldType::Long,  TFieldType::Long,
      TFieldType::Long,      TFieldType::Alpha,     TFieldType::Alpha,     TFieldType::Alpha};
  for (int i = 0; i < 24; ++i) {
    const TFieldDef& field = def.fields[i];
    EXPECT_EQ(field.name, records[i].name) << i;
    EXPECT_EQ(field.type, types[i]) << field.name.toStdString();
    // Only alpha fields have a width to compare with the record's size.
    if (field.type == TFieldType::Alpha) {
      EXPECT_EQ(field.size, records[i].size) << field.name.toStdString();
    }
  }

  struct TExpectedIndex {
    QString name;
    QStringList fields;
    bool caseInsensitive;
  };
  // The nameless entry is the primary index, over two fields. It is the only one expected to be
  // unique, which is why the check below tests for an empty name.
  const TExpectedIndex expected[] = {
      {"", {"Poll Id", "EcrRptClass"}, false}, {"Machine Id", {"Machine Id", "Poll Date"}, true},
      {"Ecr Date", {"Ecr Date"}, false},       {"Poll Date", {"Poll Date"}, false},
      {"Report Name", {"Report Name"}, true},
  };
  ASSERT_EQ(def.indexes.size(), 5);
  // Indexes are looked up by name, so the order in which the table lists them does not matter; the
  // count above rules out extra ones.
  for (const TExpectedIndex& e : expected) {
    const auto found = std::find_if(def.indexes.begin(), def.indexes.end(),
                                    [&](const TIndexDef& index) { return index.name == e.name; });
    ASSERT_NE(found, def.indexes.end()) << e.name.toStdString();
    EXPECT_EQ(found->fields, e.fields) << e.name.toStdString();
    EXPECT_EQ(found->caseInsensitive, e.caseInsensitive) << e.name.toStdString();
    EXPECT_EQ(found->IsUnique(), e.name.isEmpty()) << e.name.toStdString();
    EXPECT_FALSE(found->descending);
  }
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST_F(TblScnLibraryTest, RedefiningWithANewFieldKeepsTheRows) {
  DefineAllPolls();
  {
    // The inner scope closes the table and the database before the redefinition works on the same
    // files.
    TDatabase db(dataFolder);
    TTable polls(db, QStringLiteral("AllPolls"));
    polls.Open();
    // The first field is the auto-increment "Poll Id"; passing null leaves its number to the
    // engine, which gives this row 1.
    polls.AppendRecord({QVariant(), "tEcrRptTecFncl", "Financial", "tEcrTec1650"});
    polls.AppendRecord({QVariant(), "tEcrRptTecDept", "Department", "tEcrTec1650"});
  }

  QList<TFieldRecord> fields = AllPollsFields();
  // Makes 25 fields out of 24. The old rows have no value for the new one, so it reads as null,
  // and the field is found whatever the case of its name.
  fields.append({"Misc Data 4", kTblScnAlpha, 100});
  DefineAllPolls(fields);

  TDatabase db(dataFolder);
  EXPECT_EQ(ReadTableDef(db, QStringLiteral("AllPolls")).fields.size(), 25);
  TTable polls(db, QStringLiteral("AllPolls"));
  polls.Open();
  ASSERT_EQ(polls.RecordCount(), 2);
  polls.First();
  EXPECT_EQ(polls.FieldByName("Poll Id").AsInteger(), 1);
  EXPECT_EQ(polls.FieldByName("Report Name").AsString(), "Financial");
  EXPECT_TRUE(polls.FieldByName("misc data 4").IsNull());
  polls.Next();
  EXPECT_EQ(polls.FieldByName("EcrRptClass").AsString(), "tEcrRptTecDept");
}

// The fault lies in the third field, after two good ones. Both the old definition and the stored
// row must still be there, so a refused redefinition may not have begun to change the table.
TEST_F(TblScnLibraryTest, AFaultyRedefinitionLeavesTheTableAsItWas) {
  DefineAllPolls();
  {
    TDatabase db(dataFolder);
    TTable polls(db, QStringLiteral("AllPolls"));
    polls.Open();
    polls.AppendRecord({QVariant(), "tEcrRptTecFncl", "Financial"});
  }
  QList<TFieldRecord> fields = AllPollsFields();
  fields[2].code = 999;  // "Report Name"
  EXPECT_THROW(DefineAllPolls(fields), ETblScnError);

  TDatabase db(dataFolder);
  EXPECT_EQ(ReadTableDef(db, QStringLiteral("AllPolls")).fields[2].type, TFieldType::Alpha);
  TTable polls(db, QStringLiteral("AllPolls"));
  polls.Open();
  EXPECT_EQ(polls.RecordCount(), 1);
}

// One way of spoiling the records: the routine that hands them over and the complete error text it
// must lead to.
struct TRecordFault {
  const char* what;
  TTblScnFieldList fieldList;
  QString text;
};

// Each case breaks one rule of the record sequence and is compared with the whole message, so the
// wording, the field numbers and the counts are all pinned. The cases share a folder, so a table
// created by one of them would also be seen by those after it.
TEST_F(TblScnLibraryTest, FaultyRecordsGiveAClearTextAndNoTable) {
  using P = TTblScnParam;
  const QList<TFieldRecord> two = {{"Number", kTblScnLong, 1}, {"Name", kTblScnAlpha, 20}};
  // Gives an index name, its key field numbers, its id and its option flags. A plain index on one
  // field takes that field's number as its id, so {"Name", {2}, 5, 0} is refused for not having id
  // 2. Composite and case-insensitive indexes take ids from 256, so id 2 is wrong once the
  // case-insensitive flag is set.
  const auto withIndex = [&](TIndexRecord index) { return FieldList("Bad.DB", two, {index}); };
  const TRecordFault faults[] = {
      {"unknown type code", FieldList("Bad.DB", {{"Amount", 999, 1}}, {}),
       "Table \"Bad.DB\": field 1 \"Amount\" has the unknown physical type code 999"},
      {"alpha without width", FieldList("Bad.DB", {{"Name", kTblScnAlpha, 0}}, {}),
       "Table \"Bad.DB\": field 1 \"Name\" is alpha of width 0; alpha fields take 1 to 255 characters"},
      {"fewer fields than announced",
       [](TTblScnRecords& r) {
         // Announces two fields and then hands over one. The shortage shows only when the routine
         // has finished.
         r.Table("Bad.DB", 2, 0);
         r.Field("Number", kTblScnLong);
       },
       "Table \"Bad.DB\": the table record announces 2 fields, but 1 field records came"},
      {"field before the table record",
       [](TTblScnRecords& r) {
         r.Field("Number", kTblScnLong);
         r.Table("Bad.DB", 1, 0);
       },
       "Table \"Bad.DB\": a field record came before the table record"},
      {"table record of another table", FieldList("Other.DB", {{"Number", kTblScnLong, 1}}, {}),
       "The table record of \"Bad.DB\" names the table \"Other.DB\""},
      {"no records at all", [](TTblScnRecords&) {},
       "Table \"Bad.DB\": the field-list routine handed over no table record"},
      {"element of the wrong tag",
       [](TTblScnRecords& r) {
         // The table record is correct, so the fault is found in the field record: an integer
         // stands in second place, where the field's name belongs.
         r.Table("Bad.DB", 1, 0);
         r.Def({P::Integer(2), P::Integer(5), P::Integer(kTblScnLong), P::Integer(0), P::Integer(1), P::Integer(0)});
       },
       "Table \"Bad.DB\": field record 1 needs a short text at element 2, not an integer"},
      {"key field beyond the fields", withIndex({"", {3}, 0, kTblScnPrimary}),
       "Table \"Bad.DB\": the primary index names field number 3; the table has 2 fields"},
      {"key count not the keys named",
       [&](TTblScnRecords& r) {
         r.Table("Bad.DB", 2, 1);
         for (const TFieldRecord& f : two) r.Field(f.name, f.code, f.size);
         // Built element by element, since the record has to contradict itself: it counts two key
         // fields but gives the number of only one.
         r.Def({P::Integer(3), P::ShortText(""), P::ShortText(""), P::ShortText(""), P::ShortText(""), P::Integer(1),
                P::Integer(-1), P::Integer(0), P::Integer(2), P::Integer(0), P::Integer(2048), P::Integer(6)});
       },
       "Table \"Bad.DB\": the primary index counts 2 key fields but names 1"},
      {"primary index without its flags", withIndex({"", {1}, 0, 0}),
       "Table \"Bad.DB\": the primary index has the option flags 0; it takes 6"},
      {"single-field index with another id", withIndex({"Name", {2}, 5, 0}),
       "Table \"Bad.DB\": index \"Name\" has the index id 5; a single-field index on field 2 takes 2"},
      {"case-insensitive index below 256", withIndex({"Name", {2}, 2, kTblScnCaseInsensitive}),
       "Table \"Bad.DB\": index \"Name\" has the index id 2; composite and case-insensitive indexes take ids from "
       "256 up"},
      {"unknown option flags", withIndex({"Name", {2}, 2, 8}),
       "Table \"Bad.DB\": index \"Name\" has the unknown option flags 8"},
  };
  for (const TRecordFault& fault : faults) {
    EXPECT_EQ(ErrorOf(fault.fieldList), fault.text) << fault.what;
    EXPECT_FALSE(TableExists("Bad")) << fault.what;
  }
}

// The names differ only in case, so each record is well formed by itself and the table is refused
// further on. The exact wording is left open; the text only has to mention the field.
TEST_F(TblScnLibraryTest, AnEngineFailureIsTheErrorText) {
  const QString text = ErrorOf(FieldList("Bad.DB", {{"Number", kTblScnLong, 1}, {"number", kTblScnShort, 1}}, {}));
  EXPECT_TRUE(text.contains("number", Qt::CaseInsensitive)) << text.toStdString();
  EXPECT_FALSE(TableExists("Bad"));
}

TEST_F(TblScnLibraryTest, ASuccessClearsTheLastErrorText) {
  EXPECT_FALSE(ErrorOf(FieldList("Bad.DB", {{"Amount", 999, 1}}, {})).isEmpty());
  // The same table name is defined again with a valid type code. An empty result shows that the
  // earlier failure neither lingers in the text nor blocks the definition.
  EXPECT_EQ(ErrorOf(FieldList("Bad.DB", {{"Amount", kTblScnMoney, 1}}, {})), QString());
  EXPECT_TRUE(TableExists("Bad"));
}

// The library called straight, past the program's definition sequence.
class TblScnDirectTest : public TblScnTest {
protected:
  void SetUp() override { Load(); }
  void TearDown() override { library.unload(); }

  // Loading afresh starts from a library that has seen no call.
  void Load() {
    // On the first call nothing is loaded yet and the unload has no effect. Later it drops the
    // library's state, and with it the addresses held in def and get, which is why both are
    // resolved again.
    library.unload();
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    def = reinterpret_cast<TblScnDefProc>(library.resolve("DEF"));
    get = reinterpret_cast<TblScnGetProc>(library.resolve("GET"));
    ASSERT_TRUE(def && get);
  }

  // Fetches the last error text through GET, which writes a length byte followed by the
  // characters; size limits the characters, hence the extra byte in the buffer.
  QByteArray Error(std::int32_t size = kTblScnShortTextMax) {
    unsigned char buffer[kTblScnShortTextMax + 1];
    // The filling makes a GET that writes nothing visible: the length byte would read 0xEE, that
    // is 238, and the result would be that many filler bytes instead of an empty text.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    get(buffer, size);
    return QByteArray(reinterpret_cast<const char*>(buffer + 1), buffer[0]);
  }

  QLibrary library{QString::fromLocal8Bit(TW_TBLSCN_LIBRARY)};
  TblScnDefProc def = nullptr;
  TblScnGetProc get = nullptr;
};

TEST_F(TblScnDirectTest, CallsOutOfOrderAreRefused) {
  using P = TTblScnParam;
  // The calls are made in order, and the last one is the one to be refused; those before it only
  // bring the library into the required state.
  struct TCase {
    const char* what;
    QList<TTblScnParams> calls;
    QString text;
  };
  const TblScnRoutine routine{[](void*) {}, nullptr};
  const TCase cases[] = {
      {"run before start", {{P::Integer(0)}}, "A run call came before the start call"},
      {"run with nothing registered",
       {TblScnStart(dataFolder), {P::Integer(0)}},
       "A run call came with no table registered"},
      {"registration before start",
       {{P::Routine(&routine), P::ShortText("A.DB")}},
       "A registration call came before the start call"},
      {"record outside a run",
       {TblScnStart(dataFolder), {P::Integer(2), P::ShortText("A")}},
       "A field record came outside a run; records are handed over by the field-list routine"},
      {"start without a folder", {TblScnStart("")}, "The start call gives no folder"},
      {"start of the wrong shape", {{P::Boolean(false)}}, "The start call has 1 elements; it takes 2"},
      {"unknown first element",
       {{P::Text("x")}},
       "DEF was called with a counted text first; no call or record begins so"},
  };
  for (const TCase& c : cases) {
    // Needed for every case, because a start call from the case before would remain in force and
    // "run before start" could no longer occur.
    Load();
    for (const TTblScnParams& call : c.calls) CallTblScnDef(def, call);
    EXPECT_EQ(QString::fromUtf8(Error()), c.text) << c.what;
    CallTblScnDef(def, TblScnStart(dataFolder));  // a new definition clears the text
    EXPECT_EQ(Error(), QByteArray()) << c.what;
  }
  // There is no element to read here, so the call must be answered from its count alone and still
  // leave a text behind.
  def(nullptr, -1);
  EXPECT_EQ(Error(), "DEF was called without elements");
}

TEST_F(TblScnDirectTest, TheErrorTextIsCutToTheBufferOnACharacterBoundary) {
  // A name of 120 two-byte characters fits a short text; the error text naming it does not.
  const QString name(120, QChar(0xE9));
  const TTblScnFieldList fieldList = FieldList("Bad.DB", {{name, 999, 1}}, {});
  CallTblScnDef(def, TblScnStart(dataFolder));
  TTblScnRegistrar registrar(def);
  registrar.Register(fieldList, "Bad.DB");
  // No exception is raised on this path; the fault is kept in the library until GET asks for it,
  // and asking does not clear it, since the loop below asks three times.
  CallTblScnDef(def, {TTblScnParam::Integer(0)});

  const QByteArray full =
      QStringLiteral("Table \"Bad.DB\": field 1 \"%1\" has the unknown physical type code 999").arg(name).toUtf8();
  ASSERT_GT(full.size(), 255);
  // The name begins after 25 bytes. A limit of 255 leaves 230 bytes, or 115 whole characters, and
  // 31 leaves 6, or 3 characters, so both are filled. A limit of 100 leaves 75 bytes, which hold
  // 37 characters, and the text ends at 99.
  for (std::int32_t size : {255, 100, 31}) {
    const QByteArray got = Error(size);
    EXPECT_LE(got.size(), size);
    // Dropping a divided two-byte character costs at most one byte, so a shorter text would mean
    // that too much was cut.
    EXPECT_GE(got.size(), size - 1);
    EXPECT_TRUE(full.startsWith(got)) << size;
    // Half a character would decode to a replacement character and come back as different bytes.
    EXPECT_TRUE(QString::fromUtf8(got).toUtf8() == got) << "a cut character at " << size;
  }
  // With no room for characters the length byte must still be written, as zero.
  EXPECT_EQ(Error(0), QByteArray());
}

}  // namespace
