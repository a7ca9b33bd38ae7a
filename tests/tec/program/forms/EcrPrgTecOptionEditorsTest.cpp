// The system option, financial report item and print line name editors,
// opened as the machine's Maintain opens them, offscreen.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "TecTest.h"
#include "support/ModalDriver.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecDmTables.h"
#include "tec/program/forms/EcrPrgTecFinRptItemFM.h"
#include "tec/program/forms/EcrPrgTecForms.h"
#include "tec/program/forms/EcrPrgTecPrtLineItemFM.h"
#include "tec/program/forms/EcrPrgTecSystemOptFM.h"
#include "tec/program/forms/EcrPrgTecSystemOptTexts.h"

namespace {

// Fixture for the three editors. A test calls Make for a table of a chosen model, fills it with
// SetColumn, works the dialog inside Maintain, and then reads the rows back with Column. One model
// is held at a time, so the tables a test works on belong to the latest Make.
class EcrPrgTecOptionEditors : public TecTest {
protected:
  // Both registrations run before a test body can make a model or open a form.
  EcrPrgTecOptionEditors() {
    RegisterEcrPrgTecCommon();
    RegisterTecProgramForms();
  }
  // The model is released while the TecTest base still stands.
  ~EcrPrgTecOptionEditors() override { model.reset(); }
  // The table of a model named ModelName.
  template <class T>
  T& Make(const QString& modelName) {
    // The former model goes before the name and makers change. A reference returned by an earlier
    // Make dangles from here on, so a test that calls Make twice must be done with the first
    // table.
    model.reset();
    tTecTestModel::ModelNameForTests() = modelName;
    // T's maker is the sole one in the list, which is what lets Prg(1) be cast to T below without
    // a check.
    tTecTestModel::PrgMakers() = {MakerOf<T>()};
    model = NewComponent<tTecTestModel>(nullptr);
    return *static_cast<T*>(model->Prg(1));
  }
  // The editor Maintain opens, of class Form, driven by Drive; closed by Cancel if Drive leaves it open.
  template <class Form>
  void Maintain(tEcrPrg& prg, const std::function<void(Form&)>& drive) {
    // Without this flag a Maintain that opened no dialog would pass, because none of the checks in
    // drive would have run.
    bool opened = false;
    // The handler is set up before prg.Maintain() is called, as the dialog appears during that
    // call. It captures locals by reference, which hold until this function returns.
    WhenModal([&](QWidget* w) {
      opened = true;
      // The cast accepts descendants of Form too: the print line tests ask for
      // TfrmEcrPrgTecPrtLineItem and get the form of the model, such as
      // TfrmEcrPrgTecFs1650PrtLineItem.
      auto* form = dynamic_cast<Form*>(w);
      ASSERT_NE(form, nullptr) << w->metaObject()->className();
      EXPECT_EQ(form->windowTitle(), prg.PrgName());
      drive(*form);
      // A failed ASSERT in drive returns from drive alone, so the dialog still gets closed here.
      // When drive has clicked OK or Cancel itself, the form is no longer visible and the second
      // click is left out.
      if (form->isVisible()) form->btnCancel()->click();
    });
    prg.Maintain();
    EXPECT_TRUE(opened);
  }
  // Column Field of every row, in "Number" order.
  static QStringList Column(tEcrPrg& prg, const QString& field) {
    // Reads through a table object of its own on the same database, so the cursor of the program's
    // table stays where it was.
    TTable table(*prg.OpenTable().Database(), prg.PrgTableName());
    table.Open();
    QStringList values;
    for (table.First(); !table.Eof(); table.Next()) values << table.FieldByName(field).AsString();
    return values;
  }
  // Sets Field of the rows, row 1 first.
  static void SetColumn(tEcrPrg& prg, const QString& field, const QStringList& values) {
    TTable& table = prg.OpenTable();
    int i = 0;
    // Stops at the shorter of rows and values. A list of one value therefore changes row 1 and
    // leaves the rows after it as they were.
    for (table.First(); !table.Eof() && i < values.size(); table.Next(), ++i) {
      table.Edit();
      table.FieldByName(field).SetAsString(values.at(i));
      table.Post();
    }
    // Puts the cursor back on row 1, since the loop leaves it further on or at the end of the
    // table that the program itself uses.
    table.First();
  }
  // Picks the first item whose text matches exactly, blanks included. A text that is not in the
  // list fails the test here instead of leaving the former line current, though the ASSERT ends
  // only this helper and not its caller.
  static void Select(QListWidget* list, const QString& item) {
    const QList<QListWidgetItem*> found = list->findItems(item, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << item.toStdString();
    list->setCurrentItem(found.first());
  }
  static QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
  }

  // Owns the table that Make returns by reference.
  std::unique_ptr<tTecTestModel> model;
};

// --- system options ---

TEST_F(EcrPrgTecOptionEditors, EachModelCaptionsTheBitsWithItsOwnTexts) {
  struct TCase {
    const char* model;
    // Number of bits captioned "Vacant" over all options of the model, counting the eight of each
    // option that is vacant as a whole.
    int vacant;
    const char* option2Defaults;
    const char* option46;
    const char* option47;
    const char* option1Bit3;
    const char* option1Bit4;
  };
  // The models differ in small points of wording that are compared exactly: Ma1450 names the key
  // [ST] where the others have [SUB TOTAL], and option 47 is "PC Option" on Fs1650 but "PC Option
  // II" on Ma1650.
  const TCase cases[] = {
      {"Fs1450", 259, "Default Bits - 0", "System Option 46 - PC Option I", "System Option 47 - PC Option II",
       "Don't print Subtotal Amount by [SUB TOTAL] key on Receipt and Journal",
       "Don't print Taxable Total Amount by [TXBL TOTAL] key on Receipt and Journal"},
      {"Ma1450", 266, "Default Bits - 0", "System Option 46 - PC Option I", "System Option 47 - PC Option II",
       "Don't print Subtotal Amount by [ST] key on Receipt and Journal",
       "Don't print Taxable Total Amount by [TXBL TL] key on Receipt and Journal"},
      {"Fs1650", 227, "Default Bits - 1", "System Option 46 - In-line Option", "System Option 47 - PC Option",
       "Don't print Subtotal Amount by [SUB TOTAL] key on Receipt and Journal",
       "Don't print Taxable Total Amount by [TXBL TOTAL] key on Receipt and Journal"},
      {"Ma1650", 220, "Default Bits - 1", "System Option 46 - In-line Option", "System Option 47 - PC Option II",
       "Don't print Subtotal Amount by [SUB TOTAL] key on Receipt and Journal",
       "Don't print Taxable Total Amount by [TXBL TL] key on Receipt and Journal"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.model);
    const TTecSystemOptTexts& set = TecSystemOptTexts(QLatin1StringView(c.model));
    int vacant = 0;
    for (const TTecSystemOptText& option : set) {
      // Counts only the exact caption, so "This bit must remain unchecked" is not taken for a
      // vacant bit.
      vacant += static_cast<int>(std::count(option.bits.begin(), option.bits.end(), QStringLiteral("Vacant")));
      // A vacant option does nothing at all.
      if (option.title.endsWith(QLatin1StringView(" - Vacant"))) {
        EXPECT_EQ(std::count(option.bits.begin(), option.bits.end(), QStringLiteral("Vacant")), 8)
            << option.title.toStdString();
      }
    }
    EXPECT_EQ(vacant, c.vacant);
    // The set counts from 0: option n is set[n - 1] and bit k is bits[k - 1], so set[45].bits[3]
    // is bit 4 of option 46.
    EXPECT_EQ(set[0].title, "System Option 1 - Non-print Option I");
    EXPECT_EQ(set[0].defaults, "Default Bits - 4");
    EXPECT_EQ(set[0].bits[2], QLatin1StringView(c.option1Bit3));
    EXPECT_EQ(set[0].bits[3], QLatin1StringView(c.option1Bit4));
    EXPECT_EQ(set[0].bits[6], "Vacant");
    EXPECT_EQ(set[1].defaults, QLatin1StringView(c.option2Defaults));
    EXPECT_EQ(set[1].bits[7], "This bit must remain unchecked");
    EXPECT_EQ(set[3].defaults, "Default Bits - 2,3");
    EXPECT_EQ(set[11].title, "System Option 12 - Vacant");
    EXPECT_EQ(set[37].bits[0], "This bit must remain unchecked");
    EXPECT_EQ(set[45].title, QLatin1StringView(c.option46));
    EXPECT_EQ(set[45].bits[3], "Don't Issue Reports from Satellite at In-line Reset Report taking");
    EXPECT_EQ(set[46].title, QLatin1StringView(c.option47));
    EXPECT_EQ(set[46].bits[1], "BCC Receive Text Non-check");
    EXPECT_EQ(set[46].bits[2], "Issue Reset Report on Master Terminal started by PC");
  }
  // Where the sets part.
  EXPECT_EQ(TecSystemOptTexts("Fs1450")[1].bits[0], "Vacant");
  EXPECT_EQ(TecSystemOptTexts("Fs1650")[1].bits[0], "Don't print Discount/%Discount Memory of Department");
  EXPECT_EQ(TecSystemOptTexts("Fs1450")[45].bits[0], "Vacant");
  EXPECT_EQ(TecSystemOptTexts("Fs1650")[45].bits[0], "Auto Copying of Backup Data");
  EXPECT_EQ(TecSystemOptTexts("Fs1650")[45].bits[6], "Vacant");
  EXPECT_EQ(TecSystemOptTexts("Ma1650")[45].bits[6], "Reset Data Protection in Communication Buffer Allowed");
  EXPECT_EQ(TecSystemOptTexts("Fs1450")[46].bits[5], "Vacant");
  EXPECT_EQ(TecSystemOptTexts("Ma1450")[46].bits[5], "Zero-skip of PLU Data when transmitting to PC");
  EXPECT_EQ(TecSystemOptTexts("Fs1650")[46].bits[3], "Data Trnsmission to PC compulsory");
  EXPECT_EQ(TecSystemOptTexts("Fs1650")[46].bits[7], "Vacant");
  EXPECT_EQ(TecSystemOptTexts("Ma1650")[46].bits[7], "Reservation for Center File allowed");
  EXPECT_EQ(TecSystemOptTexts("Ma1650")[7].title, "System Option 8 - Scanning Option I");
  EXPECT_EQ(TecSystemOptTexts("Fs1450")[7].title, "System Option 8 - Vacant");
  EXPECT_EQ(TecSystemOptTexts("Fs1650")[34].defaults, "Default Bits - 3");
  EXPECT_EQ(TecSystemOptTexts("Fs1650")[45].defaults, "Default Bits - 4,5,6");
  // Any other model is shown the Ma1650 texts.
  EXPECT_EQ(&TecSystemOptTexts("Fs2600"), &TecSystemOptTexts("Ma1650"));
}

TEST_F(EcrPrgTecOptionEditors, TheSystemOptionEditorShowsThreeOptionsAGroupAndKeepsTicksAcrossGroups) {
  auto& prg = Make<tEcrPrgTecSystemOpt>("Fs2600");
  const QStringList before = Column(prg, "Bit1");
  Maintain<TfrmEcrPrgTecSytemOpt>(prg, [&](TfrmEcrPrgTecSytemOpt& form) {
    // 47 options in threes make 15 full groups and a last one of two, hence 16 lines.
    ASSERT_EQ(form.lstSysOp()->count(), 16);
    EXPECT_EQ(form.lstSysOp()->item(0)->text(), "System Options 1-3");
    EXPECT_EQ(form.lstSysOp()->item(15)->text(), "System Options 46-47");
    EXPECT_EQ(form.lstSysOp()->currentRow(), 0);
    // The Ma1650 texts for a model of another name.
    EXPECT_EQ(form.lblSysOp(1)->text(), "System Option 1 - Non-print Option I");
    // The arguments are the column within the group and the bit, both from 1. The option shown in
    // a column is three times the current row plus the column.
    EXPECT_EQ(form.chkSysOp(1, 4)->text(), "Don't print Taxable Total Amount by [TXBL TL] key on Receipt and Journal");
    EXPECT_EQ(form.lblDefault(2)->text(), "Default Bits - 1");
    EXPECT_EQ(form.lblBit(3, 8)->text(), "Bit 8");
    for (int c = 1; c <= 3; ++c)
      for (int k = 1; k <= 8; ++k) EXPECT_FALSE(form.chkSysOp(c, k)->isChecked()) << c << "," << k;

    // Row 15 starts at option 15 * 3 + 1 = 46 and has no third option, so the whole third column,
    // with its title, ticks, bit labels and defaults, must be hidden.
    form.lstSysOp()->setCurrentRow(15);
    EXPECT_EQ(form.lblSysOp(1)->text(), "System Option 46 - In-line Option");
    EXPECT_EQ(form.lblSysOp(2)->text(), "System Option 47 - PC Option II");
    // isVisibleTo asks whether the widget would show along with the form, so it tells a widget
    // that was hidden on purpose.
    EXPECT_FALSE(form.lblSysOp(3)->isVisibleTo(&form));
    EXPECT_FALSE(form.chkSysOp(3, 1)->isVisibleTo(&form));
    EXPECT_FALSE(form.lblBit(3, 8)->isVisibleTo(&form));
    EXPECT_FALSE(form.lblDefault(3)->isVisibleTo(&form));
    // Going back to a full group must bring the third column back: 14 * 3 + 3 = 45.
    form.lstSysOp()->setCurrentRow(14);
    EXPECT_EQ(form.lblSysOp(3)->text(), "System Option 45 - Vacant");
    EXPECT_TRUE(form.lblSysOp(3)->isVisibleTo(&form));
    EXPECT_TRUE(form.chkSysOp(3, 8)->isVisibleTo(&form));

    form.lstSysOp()->setCurrentRow(0);
    // The same check boxes serve each group. The tick must be put away when the group is left,
    // must not show up under option 16 (5 * 3 + 1), and must come back with option 1.
    form.chkSysOp(1, 2)->setChecked(true);
    form.lstSysOp()->setCurrentRow(5);
    EXPECT_FALSE(form.chkSysOp(1, 2)->isChecked()) << "option 16 shows";
    form.lstSysOp()->setCurrentRow(0);
    EXPECT_TRUE(form.chkSysOp(1, 2)->isChecked());
    form.btnCancel()->click();
  });
  EXPECT_EQ(Column(prg, "Bit2"), before) << "Cancel writes nothing";

  // A tick in the group shown is written by OK without a switch of groups.
  Maintain<TfrmEcrPrgTecSytemOpt>(prg, [&](TfrmEcrPrgTecSytemOpt& form) {
    form.lstSysOp()->setCurrentRow(15);
    form.chkSysOp(2, 8)->setChecked(true);  // option 47, bit 8
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Comparing all 50 rows also catches a tick written to a wrong option. Index 46 is the row of
  // option 47.
  QStringList expected(50, QStringLiteral("False"));
  expected[46] = QStringLiteral("True");
  EXPECT_EQ(Column(prg, "Bit8"), expected);
}

TEST_F(EcrPrgTecOptionEditors, TheSystemOptionEditorWritesOptionsOneToFortySevenOnly) {
  auto& prg = Make<tEcrPrgTecSystemOpt>("Fs1450");
  // The table has three rows more than the editor has options.
  ASSERT_EQ(Column(prg, "Number").size(), 50);
  // Rows 48 to 50 keep what they hold, whatever the editor shows.
  QStringList bits(50, QStringLiteral("False"));
  // One bit is set in a row the editor shows (1) and one in a row it does not (index 48, row 49),
  // so the result tells an edited row from one left alone.
  bits[0] = bits[48] = QStringLiteral("True");
  SetColumn(prg, "Bit3", bits);
  Maintain<TfrmEcrPrgTecSytemOpt>(prg, [&](TfrmEcrPrgTecSytemOpt& form) {
    EXPECT_EQ(form.lblSysOp(1)->text(), "System Option 1 - Non-print Option I");
    EXPECT_EQ(form.chkSysOp(1, 3)->text(), "Don't print Subtotal Amount by [SUB TOTAL] key on Receipt and Journal");
    EXPECT_TRUE(form.chkSysOp(1, 3)->isChecked());
    // Bits the register does not use are written as ticked all the same.
    form.chkSysOp(1, 7)->setChecked(true);
    // Clearing a stored tick shows that OK writes False as well as True.
    form.chkSysOp(1, 3)->setChecked(false);
    form.btnOK()->click();
  });
  QStringList expected = bits;
  expected[0] = QStringLiteral("False");
  EXPECT_EQ(Column(prg, "Bit3"), expected);
  EXPECT_EQ(Column(prg, "Bit7").first(), "True");
}

TEST_F(EcrPrgTecOptionEditors, AnOptionWithoutARowCannotBeTickedAndNoOtherRowTakesIt) {
  auto& prg = Make<tEcrPrgTecSystemOpt>("Ma1450");
  TTable& table = prg.OpenTable();
  // Cuts the table down to rows 1 to 4. Last is called once, so each Delete has to leave the
  // cursor on the new last row for the next one.
  for (table.Last(); table.RecordCount() > 4;) table.Delete();
  Maintain<TfrmEcrPrgTecSytemOpt>(prg, [&](TfrmEcrPrgTecSytemOpt& form) {
    // Row 1 shows options 4 to 6. Option 4 still has its row while option 5 has none, so the two
    // columns of one group must behave differently.
    form.lstSysOp()->setCurrentRow(1);
    EXPECT_TRUE(form.chkSysOp(1, 1)->isEnabled()) << "option 4";
    EXPECT_FALSE(form.chkSysOp(2, 1)->isEnabled()) << "option 5";
    form.chkSysOp(1, 5)->setChecked(true);
    form.btnOK()->click();
  });
  // Four values, not five: the tick for option 4 lands in row 4, and OK adds no row for the
  // options that lack one.
  EXPECT_EQ(Column(prg, "Bit5"), QStringList({"False", "False", "False", "True"}));
}

// --- financial report items ---

TEST_F(EcrPrgTecOptionEditors, TheFinancialReportItemListsFollowTheModel) {
  const QStringList fs = TfrmEcrPrgTecFinRptItem::FsNames();
  const QStringList ma1450 = TfrmEcrPrgTecFinRptItem::Ma1450Names();
  const QStringList ma1650 = TfrmEcrPrgTecFinRptItem::Ma1650Names();
  const QStringList design = TfrmEcrPrgTecFinRptItem::DesignNames();
  // The sizes are asserted first because the at() calls below need those positions to exist.
  ASSERT_EQ(fs.size(), 100);
  ASSERT_EQ(ma1450.size(), 96);
  ASSERT_EQ(ma1650.size(), 97);
  ASSERT_EQ(design.size(), 95);
  // The two blanks after "Negative" are part of this list's text. The design list has the same
  // line with one blank.
  EXPECT_EQ(fs.at(15), "Negative  Other Income Depts.");
  EXPECT_EQ(fs.at(51), "Void");
  EXPECT_EQ(fs.at(93), "Tray Counter");
  EXPECT_EQ(fs.last(), "Previous Balance PO");
  EXPECT_EQ(ma1450.mid(58, 10),
            QStringList({"Negative Mode Total", "Transfer Balance GT", "Transfer + GT", "Transfer - GT",
                         "Transfer + Daily", "Transfer - Daily", "PB (Previous Balance) Sales", "PB R/A (PB Paid)",
                         "PB PO (PB Refunded)", "GST Taxable Total"}));
  EXPECT_EQ(ma1450.mid(93), QStringList({"Validation Counter", "Hold Counter", "Taxes Consolidated"}));
  EXPECT_FALSE(ma1450.contains("Charge Tip") || ma1450.contains("Tip Paid") || ma1450.contains("Eat In") ||
               ma1450.contains("Take Out"));
  EXPECT_EQ(ma1650.mid(25, 5), QStringList({"Media 4 Sales (Credit 1)", "Media 5 Sales (Credit 2)",
                                            "Media 6 Sales (Debit)", "Media 7 Sales (EBT CASH)",
                                            "Media 8 Sales (EBT F/S)"}));
  EXPECT_EQ(ma1650.at(43), "Media 8-in-drawer (EBT F/S)");
  EXPECT_EQ(ma1650.last(), "Off-line Authorization");
  // From entry 45 on the two Ma lists agree over 52 entries (96 - 44). mid(0, 96) first drops the
  // 97th entry of Ma1650, "Off-line Authorization".
  EXPECT_EQ(ma1650.mid(0, 96).mid(44), ma1450.mid(44));
  EXPECT_EQ(design.at(3), "% + (% 1)");
  EXPECT_EQ(design.at(4), "% + (% 2)");
  EXPECT_EQ(design.at(15), "Negative Other Income Depts.");
  // The blank at the end belongs to the text, here and in "GST Taxable Total ".
  EXPECT_EQ(design.at(48), "Eat In ");
  EXPECT_EQ(design.at(66), "GST Taxable Total ");
  EXPECT_EQ(design.last(), "Taxes Consolidated");

  // Both Fs models share one list, the Ma models have one each, and a name outside these four gets
  // the design list.
  const std::pair<const char*, QStringList> shown[] = {
      {"Fs1450", fs}, {"Fs1650", fs}, {"Ma1450", ma1450}, {"Ma1650", ma1650}, {"Fs2600", design}};
  for (const auto& [name, names] : shown) {
    SCOPED_TRACE(name);
    auto& prg = Make<tEcrPrgTecFinRptItem>(QLatin1StringView(name));
    Maintain<TfrmEcrPrgTecFinRptItem>(prg, [&](TfrmEcrPrgTecFinRptItem& form) {
      EXPECT_EQ(Items(form.lbxSysDescriptor()), names);
      EXPECT_EQ(form.lbxSysDescriptor()->currentRow(), 0);
      EXPECT_EQ(form.GroupBox1()->title(), "Edit Current Descriptor");
      EXPECT_EQ(form.edtDescriptor()->maxLength(), 12);
    });
  }
}

TEST_F(EcrPrgTecOptionEditors, AFinancialReportDescriptorTypedIsStoredInItsRowAndNoOther) {
  auto& prg = Make<tEcrPrgTecFinRptItem>("Fs1450");
  QStringList names;
  // There are 120 rows for the 100 lines of this model, each name different and twelve characters
  // wide, so a text stored in a wrong row or a change to one of the last 20 rows would show.
  for (int n = 1; n <= 120; ++n) names << QStringLiteral("ITEM %1").arg(n).leftJustified(12, u' ');
  names[0] = QStringLiteral("GT");  // shorter than its field
  SetColumn(prg, "Name", names);
  Maintain<TfrmEcrPrgTecFinRptItem>(prg, [&](TfrmEcrPrgTecFinRptItem& form) {
    EXPECT_EQ(form.edtDescriptor()->text(), "GT");
    // "Void" is at index 51 of the list and so stands for row 52.
    Select(form.lbxSysDescriptor(), "Void");
    EXPECT_EQ(form.edtDescriptor()->text(), "ITEM 52     ");
    form.edtDescriptor()->setText("VOID ");
    // Leaving the line and coming back proves that the text was kept for its own line, with its
    // closing blank.
    Select(form.lbxSysDescriptor(), "Grand Total");
    Select(form.lbxSysDescriptor(), "Void");
    EXPECT_EQ(form.edtDescriptor()->text(), "VOID ");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  QStringList expected = names;
  // The text is stored as typed, neither trimmed nor filled up to twelve, and "GT" in row 1 stays
  // short as well.
  expected[51] = QStringLiteral("VOID ");
  EXPECT_EQ(Column(prg, "Name"), expected);

  // Typed, moved on, typed again and cancelled: nothing is written.
  Maintain<TfrmEcrPrgTecFinRptItem>(prg, [&](TfrmEcrPrgTecFinRptItem& form) {
    // "LENT" has been taken over by the move to the next line, while "TAKEN" is still only in the
    // edit when Cancel comes. Neither may reach the table.
    Select(form.lbxSysDescriptor(), "Loan");
    form.edtDescriptor()->setText("LENT");
    Select(form.lbxSysDescriptor(), "Pick Up");
    form.edtDescriptor()->setText("TAKEN");
    form.btnCancel()->click();
  });
  EXPECT_EQ(Column(prg, "Name"), expected);
}

TEST_F(EcrPrgTecOptionEditors, AFinancialReportLineWithoutARowTakesNothing) {
  auto& prg = Make<tEcrPrgTecFinRptItem>("Ma1650");
  TTable& table = prg.OpenTable();
  for (table.Last(); table.RecordCount() > 3;) table.Delete();
  SetColumn(prg, "Name", {"A", "B", "C"});
  Maintain<TfrmEcrPrgTecFinRptItem>(prg, [&](TfrmEcrPrgTecFinRptItem& form) {
    // Descriptors follow the rows, three here, and not the 97 lines of the list.
    EXPECT_EQ(form.Descriptors(), QStringList({"A", "B", "C"}));
    form.lbxSysDescriptor()->setCurrentRow(2);
    form.edtDescriptor()->setText("GROSS");
    form.lbxSysDescriptor()->setCurrentRow(3);
    EXPECT_TRUE(form.edtDescriptor()->isReadOnly());
    EXPECT_EQ(form.edtDescriptor()->text(), "");
    form.btnOK()->click();
  });
  EXPECT_EQ(Column(prg, "Name"), QStringList({"A", "B", "GROSS"}));
}

// --- print line names ---

TEST_F(EcrPrgTecOptionEditors, EachModelOpensItsPrintLineFormWithItsLines) {
  struct TCase {
    const char* model;
    const char* formClass;
    int lines;
    // Size of the form's record map. A record can carry several lines or none, so it may be above
    // or below the line count: 44 records for 42 lines on Fs1450, but 38 for 41 on Ma1450.
    int records;
    const char* line17;  // the name of line 17 differs where record 10 is shown
    const char* last;
  };
  // The Fs2600 case gets the Fs1450 form. Each editor has its own fallback for such a name: the
  // system options take the Ma1650 texts and the financial report items the design list.
  const TCase cases[] = {
      {"Fs1450", "TfrmEcrPrgTecFs1450PrtLineItem", 42, 44, "OFF portion of Training ON/OFF", "Guest No."},
      {"Ma1450", "TfrmEcrPrgTecMa1450PrtLineItem", 41, 38, "ON portion of Training ON/OFF",
       "% Calculation on Additional Item Entries after Subtotal and % Entries"},
      {"Fs1650", "TfrmEcrPrgTecFs1650PrtLineItem", 52, 62, "KG Unit Weight (for PLU Reports, and General Unit Weight)",
       "RKP 4 Error"},
      {"Ma1650", "TfrmEcrPrgTecMa1650PrtLineItem", 50, 64, "KG Unit Weight (for PLU Reports, and General Unit Weight)",
       "Age Confirmation for Sales Item Entry of Cigarette or Alcoholic Beverage"},
      {"Fs2600", "TfrmEcrPrgTecFs1450PrtLineItem", 42, 44, "OFF portion of Training ON/OFF", "Guest No."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.model);
    auto& prg = Make<tEcrPrgTecPrtLineItem>(QLatin1StringView(c.model));
    Maintain<TfrmEcrPrgTecPrtLineItem>(prg, [&](TfrmEcrPrgTecPrtLineItem& form) {
      // The meta object gives the class actually created, where the cast in Maintain would accept
      // any descendant.
      EXPECT_EQ(QLatin1StringView(form.metaObject()->className()), QLatin1StringView(c.formClass));
      EXPECT_EQ(static_cast<int>(form.Map().size()), c.records);
      const QStringList items = Items(form.lbxSysDescriptor());
      ASSERT_EQ(items.size(), c.lines);
      EXPECT_EQ(items.first(), "Subtotal in transactions");
      EXPECT_EQ(items.at(6), "Unit Price Symbol");
      EXPECT_EQ(items.at(16), QLatin1StringView(c.line17));
      EXPECT_EQ(items.last(), QLatin1StringView(c.last));
      EXPECT_EQ(form.lbxSysDescriptor()->currentRow(), 0);
      EXPECT_EQ(form.Lines().size(), c.lines);
    });
  }
}

TEST_F(EcrPrgTecOptionEditors, PackedSymbolsAreShownApartAndLaidBackAtTheirPlaces) {
  auto& prg = Make<tEcrPrgTecPrtLineItem>("Fs1450");
  QStringList names(100, QString(12, u' '));
  names[0] = QStringLiteral("SUBTOTAL    ");  // longer than the eight that may be typed
  // Record 7 packs symbols of 1, 1 and 4 characters: "@", "$" and " QTY". Record 8 packs three of
  // 2.
  names[6] = QStringLiteral("@$ QTY      ");
  names[7] = QStringLiteral("ABCDEF      ");
  names[9] = QStringLiteral("NOT SHOWN 10");
  names[27] = QStringLiteral("SUN MON");  // shorter than its field
  SetColumn(prg, "Name", names);
  Maintain<TfrmEcrPrgTecPrtLineItem>(prg, [&](TfrmEcrPrgTecPrtLineItem& form) {
    // QLineEdit cuts its text to maxLength, so a limit of eight in force while this name is shown
    // would lose its four closing blanks.
    EXPECT_EQ(form.edtDescriptor()->text(), "SUBTOTAL    ") << "shown whole";
    EXPECT_EQ(form.Lines().mid(6, 6), QStringList({"@", "$", " QTY", "AB", "CD", "EF"}));
    // Record 28 holds two weekdays. The first takes four characters with its blank, and the second
    // gets what is left, "MON", with nothing added.
    EXPECT_EQ(form.Lines().mid(24, 2), QStringList({"SUN ", "MON"}));
    Select(form.lbxSysDescriptor(), "Cashier/Clerk Symbol");
    EXPECT_EQ(form.edtDescriptor()->text(), "CD");
    form.edtDescriptor()->setText("XY");
    // Leaving by another line keeps the text under the line it was typed for.
    Select(form.lbxSysDescriptor(), "Unit Price Symbol");
    EXPECT_EQ(form.edtDescriptor()->text(), "@");
    // An emptied symbol must leave a blank in its place and not pull the following ones to the
    // left.
    form.edtDescriptor()->setText("");
    Select(form.lbxSysDescriptor(), "Sale Item Count Symbol on Receipts");
    form.edtDescriptor()->setText("QTY");
    Select(form.lbxSysDescriptor(), "Monday (as part of the date print line)");
    form.edtDescriptor()->setText("MO");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  QStringList expected = names;
  // Cleared "@" gives one blank, "$" keeps its second place, "QTY" is filled to its four, and six
  // blanks complete the twelve.
  expected[6] = QStringLiteral(" $QTY       ");
  expected[7] = QStringLiteral("ABXYEF      ");
  // "SUN " and "MO" make six characters. The N of the old "MON" must not remain behind them.
  expected[27] = QStringLiteral("SUN MO      ");
  EXPECT_EQ(Column(prg, "Name"), expected);
}

TEST_F(EcrPrgTecOptionEditors, APrintLineTableComesBackUnchangedThroughTheEditor) {
  // Record 10 of the 1650 registers packs four weight symbols, one of them with a blank after it.
  auto& prg = Make<tEcrPrgTecPrtLineItem>("Fs1650");
  QStringList names;
  for (int n = 1; n <= 100; ++n) names << QStringLiteral("R%1").arg(n).leftJustified(12, u' ');
  names[6] = QStringLiteral("@$QTY");
  // Split as 2, 1, 2 and 1 characters: "LB", "#", "g " and "K". The blank belongs to the third
  // symbol, so trimming it would move the "K".
  names[9] = QStringLiteral("LB#g K      ");
  // An empty name has to come back empty, not as twelve blanks.
  names[13] = QStringLiteral("");
  SetColumn(prg, "Name", names);
  Maintain<TfrmEcrPrgTecPrtLineItem>(prg, [&](TfrmEcrPrgTecPrtLineItem& form) {
    EXPECT_EQ(form.Lines().mid(13, 4), QStringList({"LB", "#", "g ", "K"}));
    form.btnOK()->click();
  });
  // The packed records are laid over twelve blanks; nothing else moves.
  QStringList expected = names;
  // Five characters and seven blanks. Record 10 is packed as well but already twelve long, so it
  // does not change.
  expected[6] = QStringLiteral("@$QTY       ");
  EXPECT_EQ(Column(prg, "Name"), expected);
  // Opened and closed again with OK, the table stays as it is.
  Maintain<TfrmEcrPrgTecPrtLineItem>(prg, [&](TfrmEcrPrgTecPrtLineItem& form) { form.btnOK()->click(); });
  EXPECT_EQ(Column(prg, "Name"), expected);
}

TEST_F(EcrPrgTecOptionEditors, RecordsNotShownKeepTheirNamesWhateverIsEdited) {
  auto& prg = Make<tEcrPrgTecPrtLineItem>("Fs1450");
  QStringList names;
  for (int n = 1; n <= 100; ++n) names << QStringLiteral("KEEP %1").arg(n);
  SetColumn(prg, "Name", names);
  Maintain<TfrmEcrPrgTecPrtLineItem>(prg, [&](TfrmEcrPrgTecPrtLineItem& form) {
    for (int line = 0; line < form.lbxSysDescriptor()->count(); ++line) {
      form.lbxSysDescriptor()->setCurrentRow(line);
      // setText cuts to the maxLength of the current line, so a line of one character gets "L" and
      // one of two gets "L1".
      form.edtDescriptor()->setText(QStringLiteral("L%1").arg(line + 1));
    }
    form.btnOK()->click();
  });
  const QStringList stored = Column(prg, "Name");
  // These records have no line in the Fs1450 form. Their names are shorter than twelve, so even
  // filling them up with blanks would show.
  for (int record : {10, 12, 14, 16, 18, 25, 26, 27, 37, 38})
    EXPECT_EQ(stored.at(record - 1), names.at(record - 1)) << record;
  // Record 44 is the last one the form maps, and the rows behind it must be left alone.
  for (int record = 45; record <= 100; ++record) EXPECT_EQ(stored.at(record - 1), names.at(record - 1)) << record;
  EXPECT_EQ(stored.at(0), "L1");
  EXPECT_EQ(stored.at(7), "L1L1L1      ") << "each symbol as long as its edit takes";
  EXPECT_EQ(stored.at(43), "L42");
}

TEST_F(EcrPrgTecOptionEditors, EachPrintLineLimitsTypingToItsOwnLength) {
  struct TCase {
    const char* model;
    const char* line;
    int max;
  };
  // The limit depends on the model as well as on the line: "Post-issue Receipt Header" takes 8 on
  // Fs1450 and 10 on Ma1450.
  const TCase cases[] = {
      {"Fs1450", "Unit Price Symbol", 1},
      {"Fs1450", "Sale Item Count Symbol on Receipts", 4},
      {"Fs1450", "Time Symbol", 2},
      {"Fs1450", "Customer Count (on reports)", 2},
      {"Fs1450", "Post-issue Receipt Header", 8},
      {"Ma1450", "Post-issue Receipt Header", 10},
      {"Ma1450", "Gallon (Gasoline Entry)", 3},
      {"Fs1650", "KG Unit Weight (for PLU Reports, and General Unit Weight)", 1},
      {"Ma1650", "Scanning Entry by Coupons", 12},
      {"Ma1650", "Store Copy (for Store Receipt)", 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    auto& prg = Make<tEcrPrgTecPrtLineItem>(QLatin1StringView(c.model));
    Maintain<TfrmEcrPrgTecPrtLineItem>(prg, [&](TfrmEcrPrgTecPrtLineItem& form) {
      Select(form.lbxSysDescriptor(), QLatin1StringView(c.line));
      QLineEdit* edit = form.edtDescriptor();
      EXPECT_EQ(edit->maxLength(), c.max);
      edit->clear();
      // insert puts text in at the cursor as typing does, within maxLength. The edit is cleared
      // first, since text already there would use up part of the room.
      edit->insert(QStringLiteral("ABCDEFGHIJKLMNOP"));
      EXPECT_EQ(edit->text(), QStringLiteral("ABCDEFGHIJKLMNOP").left(c.max));
    });
  }
}

TEST_F(EcrPrgTecOptionEditors, APrintLineTableOfFewerRowsWritesNoLineIntoAnotherRecord) {
  auto& prg = Make<tEcrPrgTecPrtLineItem>("Ma1450");
  TTable& table = prg.OpenTable();
  // Record 7, a packed one, becomes the last row, so the cut falls between lines that have a
  // record and lines that have none.
  for (table.Last(); table.RecordCount() > 7;) table.Delete();
  SetColumn(prg, "Name", {"1", "2", "3", "4", "5", "6", "@$QTY"});
  Maintain<TfrmEcrPrgTecPrtLineItem>(prg, [&](TfrmEcrPrgTecPrtLineItem& form) {
    Select(form.lbxSysDescriptor(), "Register No. Symbol");
    EXPECT_TRUE(form.edtDescriptor()->isReadOnly());
    EXPECT_EQ(form.edtDescriptor()->text(), "");
    Select(form.lbxSysDescriptor(), "Amount Mark ($, etc)");
    EXPECT_FALSE(form.edtDescriptor()->isReadOnly());
    form.edtDescriptor()->setText("#");
    form.btnOK()->click();
  });
  // Only the second character of record 7 changes, and the record is filled to twelve. Records 1
  // to 6 are not packed and keep their single character.
  EXPECT_EQ(Column(prg, "Name"), QStringList({"1", "2", "3", "4", "5", "6", "@#QTY       "}));
}

// Import reads the exported rows back and the editor shows them.
TEST_F(EcrPrgTecOptionEditors, AfterAnImportTheEditorsShowTheImportedRows) {
  auto& lines = Make<tEcrPrgTecPrtLineItem>("Fs1450");
  QStringList names(8, QString());
  names[7] = QStringLiteral("ABCDEF      ");
  SetColumn(lines, "Name", names);
  Maintain<TfrmEcrPrgTecPrtLineItem>(lines, [&](TfrmEcrPrgTecPrtLineItem& form) {
    form.btnExport()->click();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().first().startsWith("Data exported to "));
    // Changes the table behind the open editor after the export, so that the old symbols can come
    // back only through the import.
    SetColumn(lines, "Name", {"", "", "", "", "", "", "", "ZZYYXX"});
    form.btnImport()->click();
    EXPECT_EQ(form.Lines().mid(9, 3), QStringList({"AB", "CD", "EF"}));
  });
  // The dialog is closed by the Cancel in Maintain, yet the imported row stays: Cancel drops what
  // was typed but does not undo an import.
  EXPECT_EQ(Column(lines, "Name").at(7), "ABCDEF      ");

  messages.Clear();
  // This Make replaces the model that lines refers to, so lines must not be used below.
  auto& options = Make<tEcrPrgTecSystemOpt>("Ma1650");
  Maintain<TfrmEcrPrgTecSytemOpt>(options, [&](TfrmEcrPrgTecSytemOpt& form) {
    form.btnExport()->click();
    // Sets row 1 alone to True. The False expected next must then come from the file.
    SetColumn(options, "Bit1", {"True"});
    form.btnImport()->click();
    EXPECT_FALSE(form.chkSysOp(1, 1)->isChecked());
    // Checks the value the form keeps for option 1, bit 1, besides the check box that shows it.
    EXPECT_FALSE(form.Bits(1)[0]);
  });
  EXPECT_EQ(Column(options, "Bit1").first(), "False");
}

TEST_F(EcrPrgTecOptionEditors, ThePrintLineEditorWritesNothingOnCancel) {
  auto& prg = Make<tEcrPrgTecPrtLineItem>("Ma1650");
  const QStringList before = Column(prg, "Name");
  Maintain<TfrmEcrPrgTecPrtLineItem>(prg, [&](TfrmEcrPrgTecPrtLineItem& form) {
    Select(form.lbxSysDescriptor(), "Reservation");
    form.edtDescriptor()->setText("RESERVED");
    // Moving on makes the form take over "RESERVED" before Cancel, so the test covers a kept edit
    // and not just text left in the field.
    Select(form.lbxSysDescriptor(), "Cashier Sign ON");
    form.btnCancel()->click();
  });
  EXPECT_EQ(Column(prg, "Name"), before);
}

}  // namespace
