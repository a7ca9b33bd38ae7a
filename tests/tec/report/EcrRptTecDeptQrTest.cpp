// The department printout: its lines by kind, the names from the
// department table, the rules between lines, and Zero Skip.

#include "TecPrintoutTest.h"
#include "tec/report/EcrRptTecDeptQr.h"

namespace {

class DeptPrintoutTest : public TecPrintoutTest {
protected:
  DeptPrintoutTest() {
    MakeReport("tEcrRptTecDept");
    AddPoll(1, "AREA 1", 2);
  }

  // A department table keyed on "Number", which differs from the code.
  void MakeNames(const char* codeField, const QList<std::pair<int, const char*>>& names) {
    TTableDef def;
    def.name = "DeptNames";
    def.AddField("Number", TFieldType::Long)
        .AddField(QString::fromLatin1(codeField), TFieldType::Long)
        .AddField("Name", TFieldType::Alpha, 16)
        .AddIndex("", {"Number"});
    CreateTable(db, def);
    TTable t(db, "DeptNames");
    t.Open();
    int number = 0;
    for (const auto& [code, name] : names) t.AppendRecord({++number, code, QString::fromLatin1(name)});
    namesTable = "DeptNames";
  }

  // One row of a kind, its amount and count in the kind's columns, and
  // other values in every other column so that a wrong pair shows.
  void AddKind(int code, int kind, double amount, double count) {
    static const char* const kAmounts[] = {"GS Amount", "Disc Amount", "RTN Amount", "DP Amount", "Neg DP Amount"};
    static const char* const kCounts[] = {"GS Count", "Disc Count", "RTN Count", "DP Count", "Neg DP Count"};
    const char* own = kind == 0 ? "GS" : kind == 3 ? "RTN" : kind == 7 ? "DP" : kind == 8 ? "Neg DP" : "";
    QList<std::pair<const char*, QVariant>> values{{"Number", ++m_number}, {"Code", code}, {"Data Type", kind}};
    for (const char* column : kAmounts)
      values.append({column, QString::fromLatin1(column).startsWith(QLatin1StringView(own) + u' ') && *own
                                 ? amount
                                 : 900 + m_number});
    for (const char* column : kCounts)
      values.append({column, QString::fromLatin1(column).startsWith(QLatin1StringView(own) + u' ') && *own
                                 ? count
                                 : 90 + m_number});
    AddRow(1, values);
  }

  // The detail lines, each marked "^ " when a rule runs along its top.
  QStringList DetailLines() {
    const TReportDocument doc = Print(1);
    QStringList out;
    const QStringList lines = Lines(doc);
    qsizetype at = 0;
    for (const TReportPage& page : doc.pages)
      for (const TPlacedBand& band : page.bands) {
        while (at < lines.size() && !lines[at].startsWith(band.name + u':')) ++at;
        if (band.name != QLatin1StringView("DetailBand1") || at >= lines.size()) continue;
        bool ruled = false;
        for (const TReportItem& item : band.items)
          ruled |= item.kind == TReportItem::Kind::Line && item.box.top() == 0 && item.box.bottom() == 0;
        out << (ruled ? QStringLiteral("^ ") : QString()) + lines[at].section(QStringLiteral(": "), 1);
        ++at;
      }
    return out;
  }

  int m_number = 0;
};

// Each department's lines as the report gives them; the kinds that are not
// department lines never print. With Zero Skip the name that a negative
// total line shows is its own department's, the line that printed before
// it being another's.
TEST_F(DeptPrintoutTest, LinesByKindNamesAndRules) {
  MakeNames("Code", {{7, "BREAD"}, {4, "TEA"}, {3, "MILK"}, {9, "EGGS"}, {30, "WRONG"}});
  AddKind(7, 0, 10.5, 3);
  for (int kind : {1, 2, 4, 5, 6}) AddKind(7, kind, 1, 1);
  AddKind(7, 3, 2, 1);
  AddKind(7, 7, 8.5, 2);
  AddKind(7, 8, 0, 0);
  AddKind(4, 0, 1, 2);
  AddKind(4, 3, 0.5, 1);
  AddKind(4, 7, 0, 0);
  AddKind(4, 8, 0, 0);
  AddKind(3, 0, 5, 1);
  AddKind(3, 3, 0, 0);
  AddKind(3, 7, 0, 0);
  AddKind(3, 8, -0.75, 1);
  AddKind(9, 0, 0, 0);
  AddKind(9, 3, 0, 0);
  AddKind(9, 7, 0, 0);
  AddKind(9, 8, -2, 1);
  AddKind(12, 0, 6, 4);
  for (int kind : {9, 10, 11, 12, 13}) AddKind(1003, kind, 1, 1);
  AddRow(1, {{"Number", ++m_number}, {"GS Amount", 1}, {"GS Count", 1}});  // a record of no kind

  ZeroSkip = false;
  EXPECT_EQ(DetailLines(), (QStringList{"7 | BREAD | GS | $10.50 | 3",
                                        "^ RTN | $2.00 | 1",
                                        "^ Totals | $8.50 | 2",
                                        "Negative Totals | $0.00 | 0",
                                        "4 | TEA | GS | $1.00 | 2",
                                        "^ RTN | $0.50 | 1",
                                        "^ Totals | $0.00 | 0",
                                        "Negative Totals | $0.00 | 0",
                                        "3 | MILK | GS | $5.00 | 1",
                                        "^ RTN | $0.00 | 0",
                                        "^ Totals | $0.00 | 0",
                                        "Negative Totals | ($0.75) | 1",
                                        "9 | EGGS | GS | $0.00 | 0",
                                        "^ RTN | $0.00 | 0",
                                        "^ Totals | $0.00 | 0",
                                        "Negative Totals | ($2.00) | 1",
                                        "12 | Undefined | GS | $6.00 | 4"}));
  ZeroSkip = true;
  EXPECT_EQ(DetailLines(), (QStringList{"7 | BREAD | GS | $10.50 | 3",
                                        "^ RTN | $2.00 | 1",
                                        "^ Totals | $8.50 | 2",
                                        // the rule the last printed line left
                                        "^ 4 | TEA | GS | $1.00 | 2",
                                        "^ RTN | $0.50 | 1",
                                        "^ 3 | MILK | GS | $5.00 | 1",
                                        "MILK | Negative Totals | ($0.75) | 1",
                                        "EGGS | Negative Totals | ($2.00) | 1",
                                        "12 | Undefined | GS | $6.00 | 4"}));
  const QStringList texts = Print(1).Texts(0);
  for (const char* t : {"Department Report", "Reg. No:", "Amount", "Number of Items"})
    EXPECT_TRUE(texts.contains(QLatin1StringView(t))) << t;
}

// The Fs2600 department table names its code column "Dept Code"; a name
// left empty reads as a missing one; with no name table every name is
// "Undefined".
TEST_F(DeptPrintoutTest, NamesLocatedOnTheDeptCodeColumn) {
  AddKind(2, 0, 1, 1);
  AddKind(5, 0, 2, 2);
  AddKind(7, 0, 3, 3);
  EXPECT_EQ(DetailLines(), (QStringList{"2 | Undefined | GS | $1.00 | 1", "5 | Undefined | GS | $2.00 | 2",
                                        "7 | Undefined | GS | $3.00 | 3"}));
  MakeNames("Dept Code", {{7, "FS BREAD"}, {5, ""}, {1, "BY NUMBER"}});
  EXPECT_EQ(DetailLines(), (QStringList{"2 | Undefined | GS | $1.00 | 1", "5 | Undefined | GS | $2.00 | 2",
                                        "7 | FS BREAD | GS | $3.00 | 3"}));
}

// What a line's handler left behind does not reach the next run of the
// same printout (a preview printed).
TEST_F(DeptPrintoutTest, ASecondRunStartsFromTheLayout) {
  MakeNames("Code", {{7, "BREAD"}, {3, "MILK"}});
  AddKind(3, 8, -1, 1);
  AddKind(7, 0, 1, 1);
  AddKind(7, 7, 2, 2);
  ZeroSkip = true;
  const TEcrPrintoutClass* cls = rpt->GetQrClass();
  ASSERT_TRUE(cls && cls->create);
  std::unique_ptr<TEcrPrintout> made = cls->create(*rpt);
  auto* qr = dynamic_cast<TQrEcrRptTecDept*>(made.get());
  ASSERT_TRUE(qr);
  qr->SetAllPollsTable(&allPolls);
  ASSERT_TRUE(allPolls.FindKey({1}));
  qr->TheTable() = std::make_unique<TTable>(db, rptTable);
  qr->TheTable()->Open();
  qr->TheTable()->SetMasterLink(&allPolls, "Poll Id");
  qr->tblDesc() = std::make_unique<TTable>(db, namesTable);
  qr->tblDesc()->Open();
  const QStringList first = Lines(qr->Prepare());
  EXPECT_EQ(first.mid(2), (QStringList{"DetailBand1: MILK | Negative Totals | ($1.00) | 1",
                                       "DetailBand1: 7 | BREAD | GS | $1.00 | 1",
                                       "DetailBand1: Totals | $2.00 | 2"}));
  // The heading carries the time of its run.
  EXPECT_EQ(Lines(qr->Prepare()).mid(1), first.mid(1));
}

}  // namespace
