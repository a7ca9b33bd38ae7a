// The 1350's editors of amounts, rates, times, texts and options: each opens
// from Maintain under its program's name, checks what is typed as the user
// leaves the entry with its message in the user's units, and its table goes
// to the register and back as the user left it.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "Tec1350FormsTest.h"
#include "framework/forms/KorvaneEdit.h"
#include "models/tec1350/forms/EcrPrgTec1350DescriptorFM.h"
#include "models/tec1350/forms/EcrPrgTec1350DetailFM.h"
#include "models/tec1350/forms/EcrPrgTec1350SystemOptFM.h"
#include "models/tec1350/forms/EcrPrgTec1350ValueFM.h"
#include "support/FormFit.h"
#include "support/MaintainOpens.h"

// Each pair holds the class name of a program's table and the class name its editor must report.
// The strings are compared as they stand, so "TfrmEcrPrgTec1350SytemOpt" has to keep the form's
// own spelling. The keyboard table and the PLU preset table share one form.
TEST_F(Tec1350Forms, EachTableOpensItsOwnEditorFromMaintain) {
  const std::pair<const char*, const char*> editors[] = {
      {"tEcrPrgTec1350CaTax", "TfrmEcrPrgTec1350CaTax"},
      {"tEcrPrgTec1350Cash", "TfrmEcrPrgTec1350Cash"},
      {"tEcrPrgTec1350Other", "TfrmEcrPrgTec1350Other"},
      {"tEcrPrgTec1350DateTime", "TfrmEcrPrgTec1350DateTime"},
      {"tEcrPrgTec1350FrCur", "TfrmEcrPrgTec1350FrCur"},
      {"tEcrPrgTec1350PrctRate", "TfrmEcrPrgTec1350PrctRate"},
      {"tEcrPrgTec1350HrRange", "TfrmEcrPrgTec1350HrRange"},
      {"tEcrPrgTec1350Financial", "TfrmEcrPrgTec1350Financial"},
      {"tEcrPrgTec1350PrtLine", "TfrmEcrPrgTec1350PrtLine"},
      {"tEcrPrgTec1350StrComMsg", "TfrmEcrPrgTec1350StrComMsg"},
      {"tEcrPrgTec1350SystemOpt", "TfrmEcrPrgTec1350SytemOpt"},
      {"tEcrPrgTec1350GP", "TfrmEcrPrgTec1350GP"},
      {"tEcrPrgTec1350Clerk", "TfrmEcrPrgTec1350Clerk"},
      {"tEcrPrgTec1350Tax", "TfrmEcrPrgTec1350Tax"},
      {"tEcrPrgTec1350PLUPrice", "TfrmEcrPrgTec1350PLUPrice"},
      {"tEcrPrgTec1350Sfkc", "TfrmEcrPrgTec1350Keyboard"},
      {"tEcrPrgTec1350PLUPreset", "TfrmEcrPrgTec1350Keyboard"},
  };
  WithModel([&](tEcr& model) { ExpectMaintainOpens(model, {std::begin(editors), std::end(editors)}); });
  // The grids, and the detail form each opens on its current row.
  const std::tuple<const char*, const char*, const char*> grids[] = {
      {"tEcrPrgTec1350PLU", "TfrmEcrPrgTec1350PluGrd", "TfrmEcrPrgTec1350PLU"},
      {"tEcrPrgTec1350DP", "TFrmEcrPrgMntGrd", "TfrmEcrPrgTec1350DP"},
      {"tEcrPrgTec1350PLUSale", "TFrmEcrPrgMntGrd", "TfrmEcrPrgTec1350PLUSale"},
  };
  // The sale grid is given a record first, so that it has a current row for its detail form to
  // open on.
  WithTable("tEcrPrgTec1350PLUSale", [](TTable& table) { table.AppendRecord({1, "SUMMER"}); });
  WithModel([&](tEcr& model) {
    for (const auto& [prgClass, gridClass, detailClass] : grids) {
      SCOPED_TRACE(prgClass);
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(prgClass));
      // An ASSERT inside a lambda leaves only that lambda: the grids after this one are skipped,
      // but the check for messages at the end of the test still runs.
      ASSERT_NE(prg, nullptr);
      QString opened, detail;
      // The handler has to be set before Maintain is called, because the window is up only while
      // Maintain runs. Closing the window in the handler lets Maintain return, and what was noted
      // in opened and detail is compared after that.
      WhenModal([&](QWidget* w) {
        opened = QLatin1StringView(w->metaObject()->className());
        EXPECT_EQ(w->windowTitle(), prg->PrgName());
        // A window that is not a grid, or a grid that made no detail form, leaves detail empty,
        // and the comparison after Maintain then fails.
        if (auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(w)) {
          grid->btnDetail()->click();
          if (grid->DetailForm()) detail = QLatin1StringView(grid->DetailForm()->metaObject()->className());
        }
        w->close();
      });
      prg->Maintain();
      EXPECT_EQ(opened, QLatin1StringView(gridClass));
      EXPECT_EQ(detail, QLatin1StringView(detailClass));
    }
  });
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

// Every editor opens whole on a 1280 x 800 desk, every caption readable.
TEST_F(Tec1350Forms, EveryEditorFitsTheDesk) {
  // The PLU preset table is left out because it opens the same keyboard form as
  // tEcrPrgTec1350Sfkc, and the sale table because its grid is of the same class as the DP grid.
  const char* const editors[] = {"tEcrPrgTec1350CaTax",     "tEcrPrgTec1350Cash",      "tEcrPrgTec1350Other",
                                 "tEcrPrgTec1350DateTime",  "tEcrPrgTec1350FrCur",     "tEcrPrgTec1350PrctRate",
                                 "tEcrPrgTec1350HrRange",   "tEcrPrgTec1350Financial", "tEcrPrgTec1350PrtLine",
                                 "tEcrPrgTec1350StrComMsg", "tEcrPrgTec1350SystemOpt", "tEcrPrgTec1350GP",
                                 "tEcrPrgTec1350Clerk",     "tEcrPrgTec1350Tax",       "tEcrPrgTec1350PLUPrice",
                                 "tEcrPrgTec1350Sfkc",      "tEcrPrgTec1350PLU",       "tEcrPrgTec1350DP"};
  for (const char* prgClass : editors) {
    SCOPED_TRACE(prgClass);
    Edit<QDialog>(prgClass, [&](QDialog& form) {
      // Comparing with an empty list, rather than asking whether it is empty, makes a failure
      // print each problem found.
      EXPECT_EQ(FormFitProblems(&form), QStringList{});
      if (auto* grid = dynamic_cast<TFrmEcrPrgMntGrd*>(&form)) {
        // The detail form can be measured only once the grid has made it, so the button is clicked
        // first.
        grid->btnDetail()->click();
        if (grid->DetailForm()) {
          EXPECT_EQ(FormFitProblems(grid->DetailForm()), QStringList{});
        }
      }
      form.close();
    });
  }
}

// The amounts of the one-row tables: each refused as the user leaves it,
// the form kept open with the focus back in the entry, and again at OK.
struct TAmountCase {
  const char* prgClass;
  // Object name of the entry, looked up among the form's children. A renamed widget makes the
  // lookup return null and the case fail.
  const char* entry;
  const char* typed;
  const char* message;  // none: taken
};
// Most cases stand at or just past a limit: 99.99 is the highest non-taxable limit taken and 100
// is refused, while a drawer warning time of 0 falls one short of its minimum of 1. The limits in
// a message are written in the unit of the entry: dollars, percent or a plain number.
const TAmountCase kAmounts[] = {
    {"tEcrPrgTec1350CaTax", "edtCaTax", "99.99", nullptr},
    {"tEcrPrgTec1350CaTax", "edtCaTax", "100", "Non-taxable Limit Amount must be between $0.00 and $99.99"},
    {"tEcrPrgTec1350Cash", "edtCash2", "-1", "Cash 2 must be between $0.00 and $9,999.99"},
    {"tEcrPrgTec1350Cash", "edtCash3", "10000", "Cash 3 must be between $0.00 and $9,999.99"},
    {"tEcrPrgTec1350Other", "edtDrwWng", "0", "Drawer Warning Time must be between 1 and 99"},
    {"tEcrPrgTec1350Other", "edtRegNo", "150", nullptr},
    {"tEcrPrgTec1350Other", "edtVCpn", "100", "Vendor Coupon must be between $0.00 and $99.99"},
    {"tEcrPrgTec1350Other", "edtGSTRate", "100", "GST Rate must be between 0% and 99.99%"},
};

TEST_F(Tec1350Forms, AnAmountIsCheckedAsItIsLeftAndAgainAtOk) {
  for (const TAmountCase& c : kAmounts) {
    SCOPED_TRACE(std::string(c.prgClass) + " " + c.typed);
    // The cases span several forms, so each is handled through the common base class and its entry
    // is found by name.
    Edit<TFrmEcrPrgMntCtrl>(
        c.prgClass,
        [&](TFrmEcrPrgMntCtrl& form) {
          auto* entry = form.findChild<QLineEdit*>(c.entry);
          ASSERT_NE(entry, nullptr);
          TypeInto(entry, c.typed);
          PressTab();
          // A value that is taken gives no message, and OK then ends the form. The return leaves
          // only this lambda, and the loop goes on with the next case.
          if (!c.message) {
            EXPECT_TRUE(TakeTexts().isEmpty());
            form.btnOK()->click();
            return;
          }
          // Reading the texts also has to empty them: the same single message is expected again
          // after OK, and a text left over from the Tab would make two.
          EXPECT_EQ(TakeTexts(), QStringList{c.message});
          EXPECT_TRUE(entry->hasFocus()) << "the focus stays";
          form.btnOK()->click();
          EXPECT_EQ(TakeTexts(), QStringList{c.message});
          EXPECT_TRUE(form.isVisible());
          // OK has just been refused and the form is still open, so Cancel is what ends it.
          form.btnCancel()->click();
        },
        true);
  }
}

TEST_F(Tec1350Forms, AmountsAndTimesGoToTheRegisterAsLeftAndComeBack) {
  // The tables are filled from the register first, so that the entries left alone below have known
  // values to send back.
  for (const char* name : {"Non-Taxable Amount Limit", "Cash Key Price", "Other", "Hourly Range Table"}) Receive(name);
  Edit<TfrmEcrPrgTec1350CaTax>("tEcrPrgTec1350CaTax", [&](TfrmEcrPrgTec1350CaTax& form) {
    EXPECT_EQ(form.edtCaTax()->text(), "12.5");
    TypeInto(form.edtCaTax(), "45.5");
    PressTab();
    form.btnOK()->click();
  });
  Edit<TfrmEcrPrgTec1350Cash>("tEcrPrgTec1350Cash", [&](TfrmEcrPrgTec1350Cash& form) {
    TypeInto(form.edtCash(1), "7");
    PressTab();
    form.btnOK()->click();
  });
  Edit<TfrmEcrPrgTec1350Other>("tEcrPrgTec1350Other", [&](TfrmEcrPrgTec1350Other& form) {
    TypeInto(form.Entry("edtDrwWng"), "45");
    PressTab();
    form.btnOK()->click();
  });
  // Opened and left with OK, the hourly ranges stay as the register had them.
  Edit<TfrmEcrPrgTec1350HrRange>("tEcrPrgTec1350HrRange", [&](TfrmEcrPrgTec1350HrRange& form) { form.btnOK()->click(); });
  EXPECT_TRUE(TakeTexts().isEmpty());
  const QByteArray limit = Send("Non-Taxable Amount Limit");
  // An amount goes out in hundredths, two decimal digits to a byte: 45.5 becomes 45.50 and is sent
  // as the bytes 45 50.
  EXPECT_EQ(limit.toHex(), "4550");
  ComesBackUnchanged("Non-Taxable Amount Limit", limit);
  const QByteArray cash = Send("Cash Key Price");
  // Three bytes a key: the 7 typed for the first key is 7.00, sent as 00 07 00. The other two,
  // 500.00 and 9,999.99, were not touched and go back as received.
  EXPECT_EQ(cash.toHex(' '), QByteArray::fromHex("000700" "050000" "999999").toHex(' '));
  ComesBackUnchanged("Cash Key Price", cash);
  const QByteArray other = Send("Other");
  // Only the drawer time was changed, so the record must differ from the one received. The column
  // is then read to show that the difference includes the 45 typed.
  EXPECT_NE(other, Program("Other").Records.front());
  EXPECT_EQ(Rows("tEcrPrgTec1350Other", {"Drawer Wrng"}), QStringList{"45"});
  ComesBackUnchanged("Other", other);
  QByteArray ranges;
  // The register's program is held as separate records while Send gives one array, so the records
  // are joined before the two are compared.
  for (const QByteArray& r : Program("Hourly Range Table").Records) ranges += r;
  EXPECT_EQ(Send("Hourly Range Table").toHex(' '), ranges.toHex(' '));
}

TEST_F(Tec1350Forms, CashKeysTellOnlyTheFirstPriceOutOfRange) {
  Edit<TfrmEcrPrgTec1350Cash>("tEcrPrgTec1350Cash", [&](TfrmEcrPrgTec1350Cash& form) {
    // An entry can report the focus only while its window is active, and the check after OK
    // depends on that.
    ActivateWindowOf(&form);
    // Both values are set without typing or leaving the entries, so it is OK that finds them. It
    // stops at the first one out of range: one message about Cash 2, with the focus put there, and
    // none about Cash 3.
    form.edtCash(2)->setText("-5");
    form.edtCash(3)->setText("20000");
    form.btnOK()->click();
    EXPECT_EQ(TakeTexts(), QStringList{"Cash 2 must be between $0.00 and $9,999.99"});
    EXPECT_TRUE(form.edtCash(2)->hasFocus());
    form.btnCancel()->click();
  });
}

struct TCapacityCase {
  const char* typed;
  const char* amount;
  const char* message;
};
// The second digit tells how many digits the amount has in cents, and the first digit leads them,
// with nines after it. So 34 is 3999 cents or $39.99, 52 is 59 cents, and 51 is a lone 5, or
// $0.05. A plain 0 is taken as no amount, while 30 asks for no digits at all and 5 lacks its
// second digit.
const TCapacityCase kCapacities[] = {
    {"34", "$39.99", nullptr}, {"51", "$0.05", nullptr},  {"52", "$0.59", nullptr},
    {"53", "$5.99", nullptr},  {"0", "$0.00", nullptr},   {"30", "$0.00", "Second digit of Value must be greater than 0"},
    {"5", "$0.00", "Value must be 0 or two digits"},
};

TEST_F(Tec1350Forms, AListingCapacityShowsItsAmountAsItIsLeft) {
  Receive("Other");
  Edit<TfrmEcrPrgTec1350Other>("tEcrPrgTec1350Other", [&](TfrmEcrPrgTec1350Other& form) {
    // All cases go through the same entry of one open form. The refused ones come last, and each
    // value typed replaces the one before it, so the 5 is typed over the refused 30.
    for (const TCapacityCase& c : kCapacities) {
      SCOPED_TRACE(c.typed);
      TypeInto(form.edtDigits(3), c.typed);
      PressTab();
      // The amount is checked for refused values too: it falls back to $0.00 and does not keep the
      // amount of the case before.
      EXPECT_EQ(form.edtAmount(3)->text(), c.amount);
      EXPECT_EQ(TakeTexts(), c.message ? QStringList{c.message} : QStringList{});
      if (c.message) {
        EXPECT_TRUE(form.edtDigits(3)->hasFocus());
      }
    }
    form.btnCancel()->click();
  });
}

TEST_F(Tec1350Forms, TheClockOpensOnTheStoredChoiceAndAnHourPastTheDayIsStoredAsMidnight) {
  WithTable("tEcrPrgTec1350DateTime", [](TTable& table) {
    table.First();
    table.Edit();
    table.FieldByName("Year").SetAsInteger(2026);
    table.FieldByName("Month").SetAsInteger(7);
    table.FieldByName("Day").SetAsInteger(4);
    // Hour 25 is past the day. The form must show 0:30, which means that only the hour is replaced
    // and the stored minutes are kept.
    table.FieldByName("Hour").SetAsInteger(25);
    table.FieldByName("Minute").SetAsInteger(30);
    table.FieldByName("Computer").SetAsInteger(1);
    table.Post();
  });
  Edit<TfrmEcrPrgTec1350DateTime>("tEcrPrgTec1350DateTime", [&](TfrmEcrPrgTec1350DateTime& form) {
    EXPECT_EQ(form.rgSend()->checkedId(), 1);
    EXPECT_EQ(form.dtpRegDate()->date(), QDate(2026, 7, 4));
    EXPECT_EQ(form.dtpRegTime()->time(), QTime(0, 30));
    // The form is cancelled on purpose: the hour found as 0 afterwards can then have come only
    // from opening it, not from OK.
    form.btnCancel()->click();
  });
  EXPECT_EQ(Rows("tEcrPrgTec1350DateTime", {"Hour"}), QStringList{"0"}) << "stored as the form opened";
  Edit<TfrmEcrPrgTec1350DateTime>("tEcrPrgTec1350DateTime", [&](TfrmEcrPrgTec1350DateTime& form) {
    // Only the time is changed here, so the date and the choice in "Computer" must come through OK
    // as they were stored.
    form.dtpRegTime()->setTime(QTime(9, 15));
    form.btnOK()->click();
  });
  EXPECT_EQ(Rows("tEcrPrgTec1350DateTime", {"Year", "Month", "Day", "Hour", "Minute", "Computer"}),
            QStringList{"2026|7|4|9|15|1"});
  // The stored time is what the register is sent.
  EXPECT_EQ(Send("Date/Time").toHex(' '), QByteArray::fromHex("202607040915").toHex(' '));
}

// The two cases are stopped in different ways. The mask has room for six characters, so of the
// seven in 99.9999 the last does not stay and no message comes. The -5 does reach the range check
// as the entry is left.
TEST_F(Tec1350Forms, RatesOutsideTheirFieldsAreRefusedAsTyped) {
  const struct {
    const char* prgClass;
    const char* typed;
    const char* message;
  } cases[] = {
      {"tEcrPrgTec1350PrctRate", "99.9999", nullptr},
      {"tEcrPrgTec1350PrctRate", "-5", "The number must be between 0 and 99.999."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prgClass);
    Edit<TfrmEcrPrgTec1350Rates>(c.prgClass, [&](TfrmEcrPrgTec1350Rates& form) {
      TypeInto(form.edtRate(1), c.typed);
      PressTab();
      if (c.message) {
        EXPECT_EQ(TakeTexts(), QStringList{c.message});
        EXPECT_TRUE(form.edtRate(1)->hasFocus());
      } else {
        EXPECT_TRUE(TakeTexts().isEmpty());
        EXPECT_EQ(form.edtRate(1)->text().size(), 6) << "the mask takes 00.000";
      }
      form.btnCancel()->click();
    });
  }
}

TEST_F(Tec1350Forms, RatesAndMessagesGoToTheRegisterAsTypedAndComeBack) {
  for (const char* name : {"Foreign Currency", "Percent Rate", "Store/Commercial Message", "Group", "Clerk"})
    Receive(name);
  Edit<TfrmEcrPrgTec1350Rates>("tEcrPrgTec1350PrctRate", [&](TfrmEcrPrgTec1350Rates& form) {
    // The rate received must show as 1.25 before anything is typed. The same rate is sent back
    // below as 01 25 00, which ties the entry to the bytes.
    EXPECT_EQ(form.edtRate(1)->GetAsFloat(), 1.25);
    TypeInto(form.edtRate(2), "7.5");
    PressTab();
    form.btnOK()->click();
  });
  Edit<TfrmEcrPrgTec1350Rates>("tEcrPrgTec1350FrCur", [&](TfrmEcrPrgTec1350Rates& form) {
    TypeInto(form.edtRate(4), "1.5");
    PressTab();
    form.btnOK()->click();
  });
  Edit<TfrmEcrPrgTec1350StrComMsg>("tEcrPrgTec1350StrComMsg", [&](TfrmEcrPrgTec1350StrComMsg& form) {
    ASSERT_EQ(form.Lines(), 7);
    EXPECT_EQ(form.Edit(1)->objectName(), "Edit1");
    TypeInto(form.Edit(5), "SEE YOU SOON");
    // No Tab is pressed after the text, here or in the two name editors below, so OK itself has to
    // take what is in an entry the user has not left.
    form.btnOK()->click();
  });
  Edit<TfrmEcrPrgTec1350GP>("tEcrPrgTec1350GP", [&](TfrmEcrPrgTec1350GP& form) {
    ASSERT_EQ(form.Count(), 15);
    TypeInto(form.edtName(15), "SNACKS");
    form.btnOK()->click();
  });
  Edit<TfrmEcrPrgTec1350Clerk>("tEcrPrgTec1350Clerk", [&](TfrmEcrPrgTec1350Clerk& form) {
    ASSERT_EQ(form.Count(), 8);
    TypeInto(form.edtName(2), "ANNA");
    form.btnOK()->click();
  });
  EXPECT_TRUE(TakeTexts().isEmpty());

  QByteArray percent = Send("Percent Rate");
  // Three bytes a rate, with four decimals: 1.25 goes as 01 25 00 and the 7.5 typed as 07 50 00.
  EXPECT_EQ(percent.toHex(' '), QByteArray::fromHex("012500" "075000").toHex(' '));
  ComesBackUnchanged("Percent Rate", percent);
  QByteArray currency = Send("Foreign Currency");
  // Each currency takes five bytes, so the fourth starts at 3 x 5 = 15. With six decimals, 1.5 is
  // sent as 00 01 50 00 00. Reading to the end of the data also shows that nothing follows it.
  EXPECT_EQ(currency.mid(15).toHex(' '), QByteArray::fromHex("0001500000").toHex(' '));
  ComesBackUnchanged("Foreign Currency", currency);
  const QByteArray message = Send("Store/Commercial Message");
  // A line is 24 codes wide, so the fifth starts at 4 x 24 = 96. Shorter text is filled up with
  // the register's own code for a space.
  EXPECT_EQ(message.mid(4 * 24, 24), Tec1350Code::EncodeText("SEE YOU SOON").leftJustified(24, char(Tec1350Code::kSpace)));
  ComesBackUnchanged("Store/Commercial Message", message);
  const QByteArray groups = Send("Group");
  // A group takes nine bytes with its name in the last eight, so the name of group 15 starts at 14
  // x 9 + 1 = 127.
  EXPECT_EQ(groups.mid(14 * 9 + 1, 8), Tec1350Code::EncodeText("SNACKS").leftJustified(8, char(Tec1350Code::kSpace)));
  ComesBackUnchanged("Group", groups);
  const QByteArray clerks = Send("Clerk");
  // A clerk takes ten bytes with the name from the third on, so the name of clerk 2 starts at 10 +
  // 2 = 12.
  EXPECT_EQ(clerks.mid(10 + 2, 8), Tec1350Code::EncodeText("ANNA").leftJustified(8, char(Tec1350Code::kSpace)));
  ComesBackUnchanged("Clerk", clerks);
}

// A character the register's code cannot print is refused as it is typed.
TEST_F(Tec1350Forms, ATextTakesOnlyWhatTheRegistersCodeCarries) {
  Edit<TfrmEcrPrgTec1350StrComMsg>("tEcrPrgTec1350StrComMsg", [&](TfrmEcrPrgTec1350StrComMsg& form) {
    TypeInto(form.Edit(1), "AB");
    // The characters are sent as key events carrying their text. The C comes last to show that the
    // entry still takes a good character after it has dropped two.
    for (const QString& c : {QStringLiteral("\u20AC"), QStringLiteral("\u2122"), QStringLiteral("C")})
      QTest::sendKeyEvent(QTest::Click, form.Edit(1), Qt::Key_unknown, c, Qt::NoModifier);
    EXPECT_EQ(form.Edit(1)->text(), "ABC");
    // Thirty characters are typed and 24 stay, which is the width of a line as the register is
    // sent it.
    TypeInto(form.Edit(2), QString(30, u'X'));
    EXPECT_EQ(form.Edit(2)->text(), QString(24, u'X'));
    form.btnCancel()->click();
  });
}

TEST_F(Tec1350Forms, FinancialNamesAreStoredRowByRowAndGoBackToTheRegister) {
  Receive("Financial Report Name");
  Edit<TfrmEcrPrgTec1350Financial>("tEcrPrgTec1350Financial", [&](TfrmEcrPrgTec1350Financial& form) {
    ASSERT_EQ(form.lbxSysDescriptor()->count(), 77);
    EXPECT_EQ(form.lbxSysDescriptor()->item(0)->text(), "Grand Total");
    EXPECT_EQ(form.lbxSysDescriptor()->item(76)->text(), "Negative Total 2 (Cashier)");
    // The first name is current as the form opens. Moving to another row right after typing, with
    // no Tab, must keep the text for the row being left and load the sixth name, which starts with
    // FIN6.
    TypeInto(form.edtDescriptor(), "GT TOTAL");
    form.lbxSysDescriptor()->setCurrentRow(5);
    EXPECT_TRUE(form.edtDescriptor()->text().startsWith("FIN6"));
    form.btnOK()->click();
  });
  const QStringList names = Rows("tEcrPrgTec1350Financial", {"Name"});
  ASSERT_EQ(names.size(), 77);
  EXPECT_EQ(names[0], "GT TOTAL");
  const QByteArray sent = Send("Financial Report Name");
  EXPECT_EQ(sent.left(8), Tec1350Code::EncodeText("GT TOTAL"));
  ComesBackUnchanged("Financial Report Name", sent);
}

TEST_F(Tec1350Forms, PrintLineSymbolsShareTheirRowsAtTheirPlaces) {
  Receive("Print Line Item Name");
  // Row 6 is noted before the editor opens, to be compared with the same row once the other
  // symbols are stored.
  const QString row6 = Rows("tEcrPrgTec1350PrtLine", {"Name"}).value(5);
  Edit<TfrmEcrPrgTec1350PrtLine>("tEcrPrgTec1350PrtLine", [&](TfrmEcrPrgTec1350PrtLine& form) {
    QListWidget* list = form.lbxSysDescriptor();
    ASSERT_EQ(list->count(), 32);
    // The title must match in full, including any space at its end, as in "PLU Symbol ". A title
    // that is not found ends only this lambda, not the test.
    auto select = [&](const char* title) {
      const auto found = list->findItems(QLatin1StringView(title), Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << title;
      list->setCurrentItem(found.front());
    };
    const std::pair<const char*, const char*> typed[] = {
        {"Register No. Symbol", "RG"}, {"Cashier/Clerk Symbol", "C"}, {"Time Symbol", "TM"}};
    for (const auto& [title, text] : typed) {
      select(title);
      TypeInto(form.edtDescriptor(), text);
      PressTab();
    }
    select("PLU Symbol ");
    TypeInto(form.edtDescriptor(), "PLUS");
    EXPECT_EQ(form.edtDescriptor()->text(), "PLU") << "three characters";
    PressTab();
    form.btnOK()->click();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join("\n").toStdString();
  });
  const QStringList rows = Rows("tEcrPrgTec1350PrtLine", {"Name"});
  ASSERT_EQ(rows.size(), 25);
  // Three symbols share row 8, each at a fixed place: RG at 0, C at 2 and TM at 4. The one-letter
  // C leaves a blank behind it, so that TM does not move up.
  EXPECT_EQ(rows[7], "RGC TM  ");
  EXPECT_EQ(rows[5], row6) << "row 6 is not the editor's";
  EXPECT_EQ(rows[14].left(3), "PLU");
  const QByteArray sent = Send("Print Line Item Name");
  EXPECT_EQ(sent.mid(7 * 8, 8), Tec1350Code::EncodeText("RGC TM  "));
  ComesBackUnchanged("Print Line Item Name", sent);
}

TEST_F(Tec1350Forms, SystemOptionsShowTwentyThreeOptionsOnEightPagesAndLeaveTheRestAlone) {
  Receive("System Options");
  // All thirty rows are noted, though the editor shows only 23 options, so that a change to a row
  // it does not show is found as well.
  const QStringList before = Rows("tEcrPrgTec1350SystemOpt", {"Bit1", "Bit2", "Bit3", "Bit4", "Bit5", "Bit6", "Bit7", "Bit8"});
  ASSERT_EQ(before.size(), 30);
  Edit<TfrmEcrPrgTec1350SytemOpt>("tEcrPrgTec1350SystemOpt", [&](TfrmEcrPrgTec1350SytemOpt& form) {
    ASSERT_EQ(form.lstSysOp()->count(), 8);
    EXPECT_EQ(form.lstSysOp()->item(7)->text(), "System Options 22-23");
    EXPECT_EQ(form.lblSysOp(1)->text(), "System Option 1 - Non-print Options 1");
    EXPECT_EQ(form.lblDefault(1)->text(), "Default Bits - 2,6,7,8");
    EXPECT_EQ(form.chkSysOp(3, 1)->text(), "[%+](%I) key PST/Tax Status is taxable");
    const bool bit1 = form.chkSysOp(1, 1)->isChecked();
    Toggle(form.chkSysOp(1, 1));
    // Pages hold three options each, and seven full pages make 21, so the last holds 22 and 23.
    // Its third label and third row of boxes must be hidden, and come back on a full page.
    form.lstSysOp()->setCurrentRow(7);
    EXPECT_FALSE(form.chkSysOp(3, 1)->isVisibleTo(&form));
    EXPECT_FALSE(form.lblSysOp(3)->isVisibleTo(&form));
    EXPECT_EQ(form.lblSysOp(2)->text(), "System Option 23 - Optional Functions 9");
    form.lstSysOp()->setCurrentRow(4);
    EXPECT_TRUE(form.chkSysOp(3, 1)->isVisibleTo(&form));
    EXPECT_EQ(form.chkSysOp(2, 4)->text(), "[STR CPN] key GST or Food Stamp Status is taxable");
    form.lstSysOp()->setCurrentRow(0);
    EXPECT_NE(form.chkSysOp(1, 1)->isChecked(), bit1) << "the tick made on page 1 is kept";
    form.btnOK()->click();
  });
  const QStringList after = Rows("tEcrPrgTec1350SystemOpt", {"Bit1", "Bit2", "Bit3", "Bit4", "Bit5", "Bit6", "Bit7", "Bit8"});
  ASSERT_EQ(after.size(), 30);
  // The first section is Bit1 alone, which must have changed. The sections from 1 on are Bit2 to
  // Bit8 of the same row, which must not.
  EXPECT_NE(after[0].section('|', 0, 0), before[0].section('|', 0, 0));
  EXPECT_EQ(after[0].section('|', 1), before[0].section('|', 1));
  EXPECT_EQ(after.mid(1), before.mid(1));
  QByteArray expected;
  for (const QByteArray& r : Program("System Options").Records) expected += r;
  // Bit1 is the lowest bit of the first byte sent, so the expected data is what the register gave
  // with just that bit turned over.
  expected[0] = char(expected[0] ^ 1);
  const QByteArray sent = Send("System Options");
  EXPECT_EQ(sent.toHex(' '), expected.toHex(' '));
  ComesBackUnchanged("System Options", sent);
}

// What is typed and not yet stored outlives the window becoming active
// again, as it does after every message box over it.
TEST_F(Tec1350Forms, AnEditorKeepsWhatIsTypedWhenItBecomesActiveAgain) {
  Edit<TfrmEcrPrgTec1350Financial>("tEcrPrgTec1350Financial", [&](TfrmEcrPrgTec1350Financial& form) {
    TypeInto(form.edtDescriptor(), "KEPT");
    // The two events are sent straight to the form, so that it goes through losing and regaining
    // activity whatever the desktop does. sendEvent returns only when they are handled, so they
    // can live on the stack.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    ActivateWindowOf(&form);
    EXPECT_EQ(form.edtDescriptor()->text(), "KEPT");
    form.btnOK()->click();
  });
  EXPECT_EQ(Rows("tEcrPrgTec1350Financial", {"Name"}).value(0), "KEPT");
}
