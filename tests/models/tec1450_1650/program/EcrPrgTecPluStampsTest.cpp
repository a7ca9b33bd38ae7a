// The stamps every PLU table of the family keeps itself, whoever writes its
// rows, and what they mean for "PLU Changes Only" after a full send.

#include <QFile>

#include "Tec1450Test.h"
#include "models/tec1450_1650/program/EcrPrgTec1650Registry.h"
#include "models/tec1450_1650/program/EcrPrgTecFs1650Dm.h"
#include "models/tec1450_1650/program/EcrPrgTecMa1650Dm.h"
#include "platform/Clock.h"
#include "shell/KDbBckp.h"

namespace {

class EcrPrgTecPluStamps : public Tec1450Test {
protected:
  EcrPrgTecPluStamps() { RegisterEcrPrgTec1650Tables(); }

  template <class Plu, class Change>
  void Use() {
    MakeModelOf({MakerOf<tEcrPrgTecPLUSale>(), MakerOf<Plu>(), MakerOf<Change>()});
    plu = &Prg<Plu>();
    change = &Prg<Change>();
    TTable& table = plu->OpenTable();
    plu->Database().EmptyTable(plu->PrgTableName());
    table.Refresh();
    const QDateTime yesterday = now.addDays(-1);
    plu->SetLastSnt(EcrClock::FromQt(yesterday));
    change->SetLastSnt(EcrClock::FromQt(yesterday));
  }
  // A cursor of its own, as an import or a second window has.
  std::unique_ptr<TTable> Cursor() {
    auto table = std::make_unique<TTable>(plu->Database(), plu->PrgTableName());
    table->Open();
    return table;
  }
  QDateTime Stamp(double code, const char* field) {
    auto table = Cursor();
    for (table->First(); !table->Eof(); table->Next())
      if (table->FieldByName("PLU Code").AsFloat() == code) return table->FieldByName(field).AsDateTime();
    return {};
  }
  void SetPrice(double code, double price) {
    auto table = Cursor();
    for (table->First(); !table->Eof(); table->Next())
      if (table->FieldByName("PLU Code").AsFloat() == code) {
        table->Edit();
        table->FieldByName("Preset Price").SetAsFloat(price);
        table->Post();
        return;
      }
    ADD_FAILURE() << "no PLU " << code;
  }
  QStringList Changes() {
    dynamic_cast<tTecChangeList&>(*change).BuildChangeList();
    QStringList codes;
    TTable& rows = change->OpenTable();
    for (rows.First(); !rows.Eof(); rows.Next()) codes << rows.FieldByName("PLU Code").AsString();
    return codes;
  }
  template <class Plu, class Change>
  void Run(const char* name);

  tEcrPrgTec* plu = nullptr;
  tEcrPrgTec* change = nullptr;
};

template <class Plu, class Change>
void EcrPrgTecPluStamps::Run(const char* name) {
  SCOPED_TRACE(name);
  Use<Plu, Change>();
  TManualClock clock(now);
  TScopedClock useClock(clock);

  // A row made through any cursor is added and modified now.
  {
    auto table = Cursor();
    table->Append();
    table->FieldByName("PLU Code").SetAsFloat(5);
    table->FieldByName("PLU Name").SetAsString("JAM");
    table->FieldByName("Preset Price").SetAsFloat(1.5);
    table->Post();
  }
  EXPECT_EQ(Stamp(5, "DtAdded"), now);
  EXPECT_EQ(Stamp(5, "DtModified"), now);

  // Every later post is modified then; DtAdded stays.
  const QDateTime sentAt = now;
  now = now.addSecs(60);
  SetPrice(5, 1.75);
  EXPECT_EQ(Stamp(5, "DtModified"), now);
  EXPECT_EQ(Stamp(5, "DtAdded"), sentAt);

  // A post that sets the stamp itself keeps it.
  {
    auto table = Cursor();
    table->Edit();
    table->FieldByName("DtModified").SetAsDateTime(now.addSecs(300));
    table->Post();
  }
  EXPECT_EQ(Stamp(5, "DtModified"), now.addSecs(300));

  // A full send packed at T that the register takes at T + 2 minutes: a PLU
  // edited in between goes out with the next change list.
  now = now.addSecs(600);
  clock.Set(now);
  const QDateTime packedAt = now;
  Send(*plu);
  now = now.addSecs(60);
  SetPrice(5, 2.25);
  now = now.addSecs(60);
  clock.Set(now);
  plu->MarkSent();
  EXPECT_EQ(EcrClock::ToQt(plu->LastSnt()), packedAt);
  EXPECT_EQ(Changes(), QStringList{"5"});
}

}  // namespace

TEST_F(EcrPrgTecPluStamps, EveryPostOfAPluRowIsStampedAndAFullSendCountsFromItsPacking) {
  Run<tEcrPrgTecFs1450PLU, tEcrPrgTecFs1450PLUChange>("Fs1450");
  Run<tEcrPrgTecMa1450PLU, tEcrPrgTecMa1450PLUChange>("Ma1450");
  Run<tEcrPrgTecFs1650PLU, tEcrPrgTecFs1650PLUChange>("Fs1650");
  Run<tEcrPrgTecMa1650PLU, tEcrPrgTecMa1650PLUChange>("Ma1650");
}

// An import changes what its file changes: a PLU that comes back with its
// stored values keeps its stamps, so "PLU Changes Only" after importing a file
// with one price changed sends that PLU alone; a PLU the file adds is new now.
TEST_F(EcrPrgTecPluStamps, AnImportStampsOnlyThePlusWhoseValuesItChanges) {
  Use<tEcrPrgTecFs1650PLU, tEcrPrgTecFs1650PLUChange>();
  const QDateTime old = now.addDays(-3);
  {
    auto table = Cursor();
    for (double code : {7.0, 8.0, 9.0}) {
      table->Append();
      table->FieldByName("PLU Code").SetAsFloat(code);
      table->FieldByName("PLU Name").SetAsString(QStringLiteral("TEA %1").arg(code));
      table->FieldByName("Preset Price").SetAsFloat(1.0);
      table->FieldByName("DtModified").SetAsDateTime(old);
      table->Post();
    }
  }
  plu->Table()->Close();
  TKDBBackup backup;
  backup.SetDatabaseName(plu->Database().Folder());
  backup.SetWorkDir(dir.path() + "/Exports");
  backup.ExportTable(plu->PrgTableName(), plu->PrgTableName());
  // The file as a shop edits it: one price changed, one PLU more.
  QFile file(backup.TextFileName(plu->PrgTableName()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  file.close();
  ASSERT_EQ(lines.size(), 3);
  QStringList eight = lines[1].split(',');
  eight[3] = "2.5";
  lines[1] = eight.join(',');
  QStringList ten = eight;
  ten[0] = "10";
  lines << ten.join(',');
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write((lines.join("\r\n") + "\r\n").toUtf8());
  file.close();

  now = now.addSecs(120);
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "overwrite" : "append/update");
    backup.SetEmptyTables(empty);
    backup.SetUpdate(true);
    EXPECT_EQ(backup.ImportTable(plu->PrgTableName(), plu->PrgTableName()), empty ? 4 : 4);
    EXPECT_EQ(Stamp(7, "DtModified"), old);
    EXPECT_EQ(Stamp(9, "DtModified"), old);
    EXPECT_EQ(Changes(), (QStringList{"8", "10"}));
  }
}
