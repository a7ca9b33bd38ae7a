// The PLU and PLU by department printouts: names from the PLU table, Zero
// Skip, the line for code 0, the departments' subtotals and the totals of
// the printed lines.

#include "TecPrintoutTest.h"

namespace {

class PluPrintoutTest : public TecPrintoutTest {
protected:
  // A PLU table keyed on "PLU Code" as the models' are.
  void MakeNames() {
    TTableDef def;
    def.name = "PluNames";
    def.AddField("PLU Code", TFieldType::Number)
        .AddField("PLU Name", TFieldType::Alpha, 16)
        .AddField("Link-Dept", TFieldType::Long)
        .AddIndex("", {"PLU Code"});
    CreateTable(db, def);
    TTable t(db, "PluNames");
    t.Open();
    t.AppendRecord({42, "BREAD", 2});
    t.AppendRecord({20000000747.0, "CHEESE", 7});
    t.AppendRecord({0, "NOT A PLU", 1});
    namesTable = "PluNames";
  }

  struct TRow {
    int department;
    double code;
    int linkDp;
    QVariant amount, items;
  };
  void AddRows(const QList<TRow>& rows) {
    int number = 14;
    for (const TRow& r : rows) {
      QList<std::pair<const char*, QVariant>> values{
          {"Number", ++number}, {"Code", r.code}, {"LinkDp", r.linkDp}, {"GS Amt", r.amount}, {"GS Item", r.items}};
      if (r.department >= 0) values.append({"Department", r.department});
      AddRow(1, values);
    }
  }

  // Whether the first band of that name has a rule along its top or bottom.
  static bool Ruled(const TReportDocument& doc, const QString& bandName, bool top) {
    for (const TReportPage& page : doc.pages)
      for (const TPlacedBand& band : page.bands) {
        if (band.name != bandName) continue;
        const double y = top ? 0 : band.height;
        for (const TReportItem& item : band.items)
          if (item.kind == TReportItem::Kind::Line && item.box.top() == y && item.box.bottom() == y) return true;
        return false;
      }
    return false;
  }

  // The lines after the heading and the column heading.
  QStringList Body() { return Lines(Print(1)).mid(2); }
};

// Code 0 is the register's line, not a PLU: it never prints and is not
// added to the total, which prints in its lines' form.
TEST_F(PluPrintoutTest, PluLinesAndTheirTotal) {
  MakeReport("tEcrRptTecPLU");
  AddPoll(1, "AREA 1", 2);
  MakeNames();
  AddRows({{-1, 42, 3, 12.5, 2},
           {-1, 0, 1, 99, 9},
           {-1, 777, 2, 0, 1.5},
           {-1, 20000000747.0, 4, 7.47, 0},
           {-1, 55, 5, 0, 0},
           {-1, 56, 6, QVariant(), QVariant()}});
  const QStringList printed = {"DetailBand1: 42 | BREAD | 3 | $12.50 | 2",
                               "DetailBand1: 777 | Undefined | 2 | $0.00 | 1.5",
                               "DetailBand1: 20000000747 | CHEESE | 4 | $7.47 | 0",
                               "DetailBand1: 55 | Undefined | 5 | $0.00 | 0", "DetailBand1: 56 | Undefined | 6"};
  ZeroSkip = false;
  EXPECT_EQ(Body(), printed + QStringList{"QRBand1: Total | $19.97 | 3.5"});
  ZeroSkip = true;
  EXPECT_EQ(Body(), (QStringList{printed[0], printed[1], printed[2], "QRBand1: Total | $19.97 | 3.5"}));
  const TReportDocument doc = Print(1);
  EXPECT_EQ(Lines(doc)[1], "ColumnHeaderBand1: Code | Name | Link Dept | GS Amount | GS Item");
  EXPECT_TRUE(Ruled(doc, "QRBand1", true));
}

// Grouped by department: a header and a footer with the department's
// subtotals for each, a line for code 0 like any other, and a total of the
// printed lines with its mask. A department whose lines Zero Skip hides
// keeps its header and a footer of zeros.
TEST_F(PluPrintoutTest, PluByDepartmentGroupsSubtotalsAndTotal) {
  MakeReport("tEcrRptTecPLUByDept");
  AddPoll(1, "AREA 1", 2);
  MakeNames();
  AddRows({{2, 42, 3, 12.5, 2},
           {2, 0, 1, 1.25, 10},
           {5, 55, 5, 0, 0},
           {5, 56, 6, QVariant(), QVariant()},
           {7, 20000000747.0, 7, 1234567.8, 3},
           {7, 777, 8, 0.09, 0.5},
           {9, 60, 9, -5, -1}});
  ZeroSkip = false;
  const QStringList all = Body();
  EXPECT_EQ(all, (QStringList{"qrDeptGroup: Dept: 2",
                              "DetailBand1: 42 | BREAD | 3 | $12.50 | 2",
                              "DetailBand1: 0 | NOT A PLU | 1 | $1.25 | 10",
                              "qrDeptFooter: $13.75 | 12.00",
                              "qrDeptGroup: Dept: 5",
                              "DetailBand1: 55 | Undefined | 5 | $0.00 | 0",
                              "DetailBand1: 56 | Undefined | 6",
                              "qrDeptFooter: $0.00 | 0.00",
                              "qrDeptGroup: Dept: 7",
                              "DetailBand1: 20000000747 | CHEESE | 7 | $1,234,567.80 | 3",
                              "DetailBand1: 777 | Undefined | 8 | $0.09 | 0.5",
                              // every cent of a department's millions
                              "qrDeptFooter: $1,234,567.89 | 3.50",
                              "qrDeptGroup: Dept: 9",
                              "DetailBand1: 60 | Undefined | 9 | ($5.00) | -1",
                              "qrDeptFooter: ($5.00) | -1.00",
                              "QRBand1: Total | $1,234,576.64 | 14.5"}))
      << all.join('\n').toStdString();
  ZeroSkip = true;
  QStringList skipped = all;
  skipped.removeAt(6);
  skipped.removeAt(5);
  EXPECT_EQ(Body(), skipped);
  const TReportDocument doc = Print(1);
  for (const char* t : {"PLU by Dept Report", "Reg. No:"}) EXPECT_TRUE(doc.Texts(0).contains(QLatin1StringView(t))) << t;
  EXPECT_TRUE(Ruled(doc, "qrDeptGroup", false));
  EXPECT_FALSE(Ruled(doc, "qrDeptGroup", true));
  EXPECT_TRUE(Ruled(doc, "qrDeptFooter", true));
  EXPECT_TRUE(Ruled(doc, "QRBand1", true));
  EXPECT_FALSE(Ruled(doc, "DetailBand1", true));
}

// The names are read in one snapshot, as the poll's rows are: a name another
// program changes while the pages are laid out prints as it was.
TEST_F(PluPrintoutTest, NamesAreReadInOneSnapshot) {
  MakeReport("tEcrRptTecPLU");
  AddPoll(1, "AREA 1", 2);
  AddRows({{-1, 42, 3, 12.5, 2}, {-1, 43, 3, 1, 1}});
  QTemporaryDir programs;
  {
    TDatabase names(programs.path());
    TTableDef def;
    def.name = "PluNames";
    def.AddField("PLU Code", TFieldType::Number).AddField("PLU Name", TFieldType::Alpha, 16).AddIndex("", {"PLU Code"});
    CreateTable(names, def);
    TTable t(names, "PluNames");
    t.Open();
    t.AppendRecord({42, "BREAD"});
    t.AppendRecord({43, "ROLL"});
  }
  TDatabase names(programs.path());
  beforePrint = [&](TQrEcrRpt& qr) {
    auto& tec = dynamic_cast<TQrEcrRptTec&>(qr);
    tec.tblDesc() = std::make_unique<TTable>(names, "PluNames");
    tec.tblDesc()->Open();
    // Once the first line has looked its name up, another program renames the second PLU.
    TReportBand* detail = qr.DetailBand1();
    detail->SetBeforePrint([&, line = detail->BeforePrint(), renamed = false](TReportBand& band, bool& print) mutable {
      line(band, print);
      if (renamed) return;
      renamed = true;
      TDatabase other(programs.path());
      other.Exec(QStringLiteral("UPDATE \"PluNames\" SET \"PLU Name\" = 'RYE' WHERE \"PLU Code\" = 43"), {},
                 "renaming");
    });
  };
  EXPECT_EQ(Body().mid(0, 2),
            (QStringList{"DetailBand1: 42 | BREAD | 3 | $12.50 | 2", "DetailBand1: 43 | ROLL | 3 | $1.00 | 1"}));
  EXPECT_EQ(Body().value(1), "DetailBand1: 43 | RYE | 3 | $1.00 | 1");
}

}  // namespace
