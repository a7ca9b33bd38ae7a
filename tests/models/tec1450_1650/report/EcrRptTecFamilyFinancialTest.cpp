// The financial readers of the Fs1450, Ma1450 and Ma1650: seven data blocks
// assembled into one row per poll.

#include <cmath>

#include "FamilyTest.h"
#include "models/tec1450_1650/report/EcrRptTec1450.h"
#include "models/tec1450_1650/report/EcrRptTecMa1450.h"
#include "models/tec1450_1650/report/EcrRptTecMa1650.h"

namespace {

// The assembled record of Items 16-byte items: item i has the amount
// (i + 1) x 100 + 1 cents and the count i + 1; the two grand totals their
// nine-byte amounts.
QByteArray Record(int items) {
  QByteArray r(items * 16, '\0');
  for (int i = 0; i < items; ++i) {
    if (i < 2)
      PutSigned(r, i * 16 + 5, 9, 12345678901234567 + i);
    else
      PutEntry(r, i * 16, (i + 1) * 100 + 1, i + 1);
  }
  return r;
}

// The header and one block per 224 bytes of the record, the last marked "E".
std::vector<QByteArray> Blocks(const QByteArray& record) {
  std::vector<QByteArray> blocks{HeaderBlock()};
  for (int at = 0; at < record.size(); at += 224)
    blocks.push_back(DataBlock(at + 224 >= record.size() ? 'E' : 'M', record.mid(at, 224)));
  return blocks;
}

struct TFinancialCase {
  const char* rptClass;
  const char* table;
  int items;
  int columns;
  int filled;  // columns a complete report fills
};

const TFinancialCase kCases[] = {
    {"tEcrRptTec1450Financial", "tEcrRptTec1450Financial", 95, 155, 154},
    {"tEcrRptTecMa1450Financial", "tEcrRptTecMa1450Financ", 96, 152, 146},
    {"tEcrRptTecMa1650Financial", "tEcrRptTecMa1650Financ", 96, 152, 146},
};

class EcrRptTecFamilyFinancial : public FamilyTest {
protected:
  // The one stored row as column name and text.
  std::map<QString, QString> Row(const char* table) {
    TTable t(DataDb(), QString::fromLatin1(table));
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    std::map<QString, QString> row;
    t.First();
    for (int i = 0; i < t.FieldCount(); ++i) row[t.Fields(i).FieldName()] = t.Fields(i).AsString();
    return row;
  }
};

TEST_F(EcrRptTecFamilyFinancial, ACompleteReportBecomesOneRowOfEveryItem) {
  for (const TFinancialCase& c : kCases) {
    SCOPED_TRACE(c.rptClass);
    Reset();
    const std::vector<QByteArray> blocks = Blocks(Record(c.items));
    ASSERT_EQ(blocks.size(), 8u);
    // Six blocks of 257 bytes and a last one of 209 (Fs1450) or 225.
    EXPECT_EQ(blocks[6].size(), 257);
    EXPECT_EQ(blocks[7].size(), c.items == 95 ? 209 : 225);
    Read(Report(c.rptClass), blocks);
    const std::map<QString, QString> row = Row(c.table);
    EXPECT_EQ(static_cast<int>(row.size()), c.columns);
    int filled = 0;
    for (const auto& [name, text] : row)
      if (name != QLatin1StringView("Poll Id") && !text.isEmpty()) ++filled;
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(row.at("Poll Id"), QStringLiteral("1"));
    // The grand totals keep all seventeen digits of their nine bytes.
    TTable t(DataDb(), QString::fromLatin1(c.table));
    t.Open();
    EXPECT_DOUBLE_EQ(t.FieldByName("GT Amount").AsFloat(), 12345678901234567 / 100.0);
    EXPECT_DOUBLE_EQ(t.FieldByName("Net GT Amount").AsFloat(), 12345678901234568 / 100.0);
    t.Close();
    EXPECT_EQ(row.at("GS Amount"), QStringLiteral("3.01"));   // item 2
    EXPECT_EQ(row.at("GS Count"), QStringLiteral("0.03"));    // 3 / 100
    EXPECT_EQ(row.at("Prct1 Count"), QStringLiteral("4"));    // item 3, divisor 1
    const bool fs = c.items == 95;
    // Where the two records part: "Hash" is item 14 on the Fs1450, 13 on the others.
    EXPECT_EQ(row.at("Hash Amount"), fs ? QStringLiteral("15.01") : QStringLiteral("14.01"));
    EXPECT_EQ(row.at("Reset Count"), QString::number(c.items));
    EXPECT_EQ(row.at("Cur01 Count"), fs ? QStringLiteral("84") : QString());
    if (!fs) {
      EXPECT_EQ(row.at("PB PO Amount"), QStringLiteral("67.01"));  // item 66
    }
  }
}

TEST_F(EcrRptTecFamilyFinancial, ItemsCarryTheirSignsAndDivisors) {
  struct TValue {
    int item;
    QByteArray amount;
    int64_t count;
    const char* column;
    const char* stored;
  };
  const TValue values[] = {
      {2, QByteArray::fromHex("00000012345D"), 250, "GS Amount", "-123.45"},
      {2, QByteArray::fromHex("00000012345D"), 250, "GS Count", "2.5"},
      {3, QByteArray::fromHex("00000012345C"), 250, "Prct1 Count", "250"},
      {13, QByteArray::fromHex("00000000000C"), 1250, "Hash Count", "12"},   // 12.5, halves to even
      {13, QByteArray::fromHex("00000000000C"), 1350, "Hash Count", "14"},   // 13.5
      {13, QByteArray::fromHex("00000000000C"), -1250, "Hash Count", "-12"},
  };
  for (const TValue& v : values) {
    SCOPED_TRACE(std::string(v.column) + " " + std::to_string(v.count));
    Reset();
    QByteArray record = Record(96);
    record.replace(v.item * 16 + 5, 6, v.amount);
    PutSigned(record, v.item * 16 + 11, 5, v.count);
    Read(Report("tEcrRptTecMa1650Financial"), Blocks(record));
    EXPECT_EQ(Row("tEcrRptTecMa1650Financ").at(v.column), QString::fromLatin1(v.stored));
  }
}

TEST_F(EcrRptTecFamilyFinancial, TheFs1450TakesOnlyItsOwnBlockSizes) {
  std::vector<QByteArray> blocks = Blocks(Record(95));
  blocks[3].chop(7);
  ExpectReadFails(Report("tEcrRptTec1450Financial"), blocks, "Block Size Mismatch, got: 217  expecting: 224");
  EXPECT_EQ(Rows("tEcrRptTec1450Financial", {"Poll Id"}), QStringList());
  blocks = Blocks(Record(95));
  blocks[7] = DataBlock('E', Record(96).mid(6 * 224));
  ExpectReadFails(Report("tEcrRptTec1450Financial"), blocks, "Block Size Mismatch, got: 192  expecting: 176");
}

TEST_F(EcrRptTecFamilyFinancial, OnlyTheMaReadersPassOverBlocksWithoutDataAndClearOnlyResets) {
  for (const TFinancialCase& c : kCases) {
    SCOPED_TRACE(c.rptClass);
    const bool fs = c.items == 95;
    Reset();
    std::vector<QByteArray> blocks = Blocks(Record(c.items));
    blocks[2][4] = '0';  // the second data block, which holds "Cash"
    Read(Report(c.rptClass), blocks);
    // Its share of the area stays zero on the Ma models.
    EXPECT_EQ(Row(c.table).at("Cash Amount"), fs ? QStringLiteral("23.01") : QStringLiteral("0"));

    Reset();
    tEcrRptTec& rpt = Report(c.rptClass);
    rpt.SetIntOpt(RptOptMode, 1);
    rpt.SetIntOpt(RptOptZReport, 1);
    Read(rpt, Blocks(Record(c.items)));
    EXPECT_EQ(PollCount(), fs ? 1 : 0);
    EXPECT_EQ(Rows(c.table, {"Poll Id"}).size(), fs ? 1 : 0);
  }
}

TEST_F(EcrRptTecFamilyFinancial, AShortOrLongReportReadsNothingStaleAndNothingPastTheArea) {
  tEcrRptTec& rpt = Report("tEcrRptTecMa1450Financial");
  Read(rpt, Blocks(Record(96)));
  // A second poll whose last record stops after four items: the items after
  // them are zero, not the first poll's.
  std::vector<QByteArray> blocks = Blocks(Record(96));
  blocks[7] = DataBlock('E', Record(96).mid(6 * 224, 64));
  blocks[1].replace(30 + 5 * 16 + 5, 6, QByteArray::fromHex("00000000777C"));
  Read(rpt, blocks);
  QStringList rows = Rows("tEcrRptTecMa1450Financ", {"Poll Id", "NS Amount", "Cur01 Amount", "Reset Count"});
  EXPECT_EQ(rows, (QStringList{"1|6.01|85.01|96", "2|7.77|85.01|0"}));

  // Thirty blocks: those from the 28th on lie past the area and are left out.
  blocks = Blocks(Record(96));
  blocks.back()[12] = 'M';
  while (blocks.size() < 31) blocks.push_back(DataBlock('M', QByteArray(224, '\x99')));
  blocks.back()[12] = 'E';
  Read(rpt, blocks);
  EXPECT_EQ(Rows("tEcrRptTecMa1450Financ", {"Poll Id", "Reset Count"}).last(), QStringLiteral("3|96"));
}

TEST_F(EcrRptTecFamilyFinancial, TheTablesAreNamedAndKeyedByPoll) {
  for (const TFinancialCase& c : kCases) {
    SCOPED_TRACE(c.rptClass);
    tEcrRptTec& rpt = Report(c.rptClass);
    EXPECT_EQ(rpt.TableName(), QString::fromLatin1(c.table));
    EXPECT_EQ(rpt.RptName(), QStringLiteral("Financial"));
    EXPECT_EQ(rpt.TecRptCode(), QStringLiteral("A"));
    EXPECT_EQ(rpt.RptCode(), 42);
    EXPECT_EQ(rpt.SQLGroupList(), nullptr);
    std::unique_ptr<TTable> table;
    rpt.OpenRptTable(table);
    ASSERT_TRUE(table && table->Active());
    const TTableDef def = ReadTableDef(DataDb(), QString::fromLatin1(c.table));
    EXPECT_EQ(def.fields.size(), c.columns);
    ASSERT_TRUE(def.PrimaryIndex());
    EXPECT_EQ(def.PrimaryIndex()->fields, QStringList{"Poll Id"});
    EXPECT_TRUE(def.FindField("NSwoTx/Cus Amount"));
  }
  // Each name the financial maps give is a column of the model's table.
  for (const char* model : {"tEcrTecFs1450", "tEcrTecMa1450", "tEcrTecMa1650"}) {
    const auto ecr = NewComponentOf<tEcr>(FindStreamableClass(QString::fromLatin1(model)), nullptr);
    TEcrFnclRptFields map;
    ecr->GetFnclRptFields(map);
    const tEcrRpt* rpt = ecr->FindRptByClass(map.rptClass);
    ASSERT_TRUE(rpt) << model;
    const TTableDef def = rpt->GetTableDef();
    for (const QString& name : map.fieldNames) EXPECT_TRUE(def.FindField(name)) << model << " " << name.toStdString();
  }
}

}  // namespace
