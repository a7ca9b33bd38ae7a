// The table text import: the first byte holds the options (bit 0 empties
// the table first, bit 1 updates rows whose key is there), the next one the
// length of the companion's blob bytes, those bytes, then the text file.
// Whatever the bytes, the import ends with its own messages: an import that
// fails leaves the rows as they were, one that empties the table first and
// updates nothing leaves exactly the rows it counted, and what it brought in
// exports and imports back to the same rows.

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "framework/EcrFnct.h"
#include "framework/GlobalValues.h"
#include "platform/Messages.h"
#include "platform/Places.h"
#include "platform/db/Database.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "shell/KDbBckp.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = {}) {
  std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
  std::abort();
}

// Nobody there: every question is answered no.
class TNobody : public TMessages {
public:
  void Show(TMsgKind, const QString&, const QString&) override {}
  TMsgButton Ask(TMsgKind, const QString&, TMsgButtons buttons, const QString&) override {
    return buttons.testFlag(TMsgButton::No) ? TMsgButton::No : CancelAnswer(buttons);
  }
  int Choose(const QString&, const QString&, const QStringList&, int) override { return -1; }
  bool AskText(const QString&, const QString&, QString&) override { return false; }
};

QString DbFolder() {
  return TFuzzProcess::Get().Folder() + QStringLiteral("/db");
}

TDatabase& Db() {
  return EcrDatabase(DbFolder());
}

void Prepare() {
  const QString folder = TFuzzProcess::Get().Folder();
  qputenv(Places::kRootVariable, folder.toLocal8Bit());
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  SetAliasFileName(folder + QStringLiteral("/Aliases.ini"));
  TTableDef def;
  def.name = QStringLiteral("Items");
  def.AddField("Code", TFieldType::Long, 0, true)
      .AddField("Name", TFieldType::Alpha, 20)
      .AddField("Price", TFieldType::Number)
      .AddField("Flag", TFieldType::Logical)
      .AddField("Day", TFieldType::Date)
      .AddField("Blob", TFieldType::Binary)
      .AddIndex({}, {"Code"})
      .AddIndex("ByName", {"Name"}, true);
  CreateTable(Db(), def);
}

// Each row's values as text, floats as the numbers they are.
struct TRow {
  QStringList texts;
  double price = 0;
  bool hasPrice = false;
  bool operator==(const TRow& o) const {
    return texts == o.texts && hasPrice == o.hasPrice &&
           (!hasPrice || price == o.price || (std::isnan(price) && std::isnan(o.price)) ||
            std::fabs(price - o.price) <= 1e-13 * std::fabs(price));
  }
};

std::vector<TRow> Rows() {
  TTable table(Db(), QStringLiteral("Items"));
  table.Open();
  std::vector<TRow> rows;
  for (table.First(); !table.Eof(); table.Next()) {
    TRow row;
    for (int i = 0; i < table.FieldCount(); ++i) {
      TField& field = table.Fields(i);
      if (field.FieldName() == QLatin1StringView("Price")) {
        row.hasPrice = !field.IsNull();
        if (row.hasPrice) row.price = field.AsFloat();
        continue;
      }
      row.texts << (field.IsNull() ? QStringLiteral("<none>")
                    : TKDBBackup::IsBlobField(field) ? QString::fromLatin1(field.AsBytes().toHex())
                                                     : TKDBBackup::FieldText(field));
    }
    rows.push_back(row);
  }
  return rows;
}

void Release() {
  CloseEcrDatabases();
  FinalizeGlobalValues();
}

void Write(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write", name);
  file.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PrepareOnce(Prepare, Release);
  if (size < 2 || size > 20000) return 0;
  const bool empty = data[0] & 1;
  const bool update = data[0] & 2;
  const size_t memSize = std::min<size_t>(data[1], size - 2);
  const QByteArray mem(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(memSize));
  const QByteArray text(reinterpret_cast<const char*>(data + 2 + memSize), static_cast<qsizetype>(size - 2 - memSize));

  TNobody nobody;
  TScopedMessages scope(nobody);
  Db().EmptyTable(QStringLiteral("Items"));
  {
    TTable table(Db(), QStringLiteral("Items"));
    table.Open();
    table.AppendRecord({1, "Coffee", 1.25, true, QDate(2024, 3, 5)});
    table.AppendRecord({2, QVariant(), 0.9});
  }
  const std::vector<TRow> before = Rows();
  TKDBBackup backup;
  backup.SetDatabaseName(DbFolder());
  backup.SetWorkDir(TFuzzProcess::Get().Folder() + QStringLiteral("/Exports"));
  QDir().mkpath(backup.WorkDir());
  Write(backup.TextFileName("Items"), text);
  Write(backup.MemFileName("Items"), mem);
  backup.SetEmptyTables(empty);
  backup.SetUpdate(update);
  int imported = -1;
  try {
    imported = backup.ImportTable(QStringLiteral("Items"), QStringLiteral("Items"));
  } catch (const std::exception& e) {
    Fail("the import raised", QString::fromUtf8(e.what()));
  }
  const std::vector<TRow> after = Rows();
  if (imported < 0 && after != before) Fail("a failed import changed the rows");
  // A row that takes a later line of its key again (an update) counts once
  // for each line.
  if (imported >= 0 && empty && !update && static_cast<int>(after.size()) != imported)
    Fail("an import into an emptied table left other rows than it counted");
  if (imported < 0) return 0;

  // What is there now exports and imports back as itself.
  backup.SetEmptyTables(true);
  backup.SetUpdate(false);
  backup.ExportTable(QStringLiteral("Items"), QStringLiteral("Again"));
  // An export of no rows asks, and nobody says yes: nothing to compare.
  if (after.empty()) return 0;
  if (backup.ImportTable(QStringLiteral("Items"), QStringLiteral("Again")) != static_cast<int>(after.size()))
    Fail("a table's own export did not import whole");
  if (Rows() != after) Fail("a table's own export imported other rows");
  return 0;
}
