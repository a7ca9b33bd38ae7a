// The combination report, clock, hourly range, group name, message and rate
// editors of the common TEC tables, opened as Maintain opens them, offscreen.

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>

#include "TecTest.h"
#include "platform/Clock.h"
#include "support/ModalDriver.h"
#include "tec/program/EcrPrgTecDmRates.h"
#include "tec/program/EcrPrgTecDmRegistry.h"
#include "tec/program/EcrPrgTecDmTables.h"
#include "tec/program/forms/EcrPrgTecComboRptFM.h"
#include "tec/program/forms/EcrPrgTecDateTimeFM.h"
#include "tec/program/forms/EcrPrgTecForms.h"
#include "tec/program/forms/EcrPrgTecGrpNameFM.h"
#include "tec/program/forms/EcrPrgTecHrRangeFM.h"
#include "tec/program/forms/EcrPrgTecPercentRateFM.h"

namespace {

class EcrPrgTecClockGroupRate : public TecTest {
protected:
  // Both registrations have to come before Make and Maintain, which create the table programs and
  // open their editors.
  EcrPrgTecClockGroupRate() {
    RegisterEcrPrgTecCommon();
    RegisterTecProgramForms();
  }
  // Destroys the model while the base fixture and what it holds still exist.
  ~EcrPrgTecClockGroupRate() override { model.reset(); }
  // Makes T the sole program of a new model, so Prg(1) must be a T and the static cast holds. The
  // maker has to be set before the model is built. A second call replaces the model, so a
  // reference from an earlier call must no longer be used.
  template <class T>
  T& Make() {
    tTecTestModel::PrgMakers() = {MakerOf<T>()};
    model = NewComponent<tTecTestModel>(nullptr);
    return *static_cast<T*>(model->Prg(1));
  }
  // The editor Maintain opens, of class Form, driven by Drive; Cancel after unless Drive closed it.
  template <class Form>
  void Maintain(tEcrPrg& prg, const std::function<void(Form&)>& drive) {
    // Stays false if no window appears; without it, a Maintain that opened nothing would pass with
    // none of the checks in drive having run.
    bool opened = false;
    // The driver is set up before Maintain is called, because Maintain does not return until its
    // modal window is closed.
    WhenModal([&](QWidget* w) {
      opened = true;
      auto* editor = dynamic_cast<Form*>(w);
      ASSERT_NE(editor, nullptr) << w->metaObject()->className();
      EXPECT_EQ(editor->windowTitle(), prg.PrgName());
      drive(*editor);
      // A test that neither presses OK nor Cancel would leave the modal window open and Maintain
      // waiting, so the window is closed here without storing.
      if (editor->isVisible()) editor->btnCancelClick();
    });
    prg.Maintain();
    EXPECT_TRUE(opened);
  }
  // Reads the table itself, not the form, so it shows what has really been stored, also while an
  // editor is open. A row's fields are joined with a bar.
  QStringList Rows(tEcrPrg& prg, const QStringList& fields) {
    return TableRows(*prg.OpenTable().Database(), prg.PrgTableName(), fields);
  }
  // Writes a row directly, as stored data the editor will find. Positions count from 0, so
  // position 0 is the row with Number 1.
  static void SetRow(tEcrPrg& prg, int position, const QList<std::pair<QString, QVariant>>& values) {
    TTable table(*prg.OpenTable().Database(), prg.PrgTableName());
    table.Open();
    table.MoveTo(position);
    table.Edit();
    for (const auto& [field, value] : values) table.FieldByName(field).SetValue(value);
    table.Post();
  }

  std::unique_ptr<tTecTestModel> model;
};

// Both ends are included: from 2 to 9 gives eight rows.
QStringList Numbered(const QString& row, int from, int to) {
  QStringList rows;
  for (int n = from; n <= to; ++n) rows << row.arg(n);
  return rows;
}

}  // namespace

// --- what every one of these editors shares ---

TEST_F(EcrPrgTecClockGroupRate, ExportKeepsWhatIsTypedAndNotYetStoredAndImportReloadsIt) {
  // Runs one editor through typing, export, import, typing again and OK. typedShows has to tell
  // the typed state from the stored one, since it must be true after the export and false after
  // the import.
  auto exportAndImport = [&](TFrmEcrPrgMntCtrl& form, const std::function<void()>& type,
                             const std::function<bool()> typedShows) {
    type();
    // Drops earlier messages so that the count of one below belongs to the export alone.
    messages.Clear();
    form.btnExport()->click();
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().first().startsWith("Data exported to "));
    EXPECT_TRUE(typedShows()) << "what is typed is still there";
    form.btnImport()->click();
    EXPECT_FALSE(typedShows()) << "the table as exported";
    // The import has put the stored values back, so the value is typed a second time. It reaches
    // the table through OK, which shows the form still works after an import.
    type();
    form.btnOK()->click();
  };
  {
    auto& prg = Make<tEcrPrgTecComboRpt>();
    Maintain<TfrmEcrPrgTecComboRpt>(prg, [&](TfrmEcrPrgTecComboRpt& form) {
      exportAndImport(form, [&] { form.cbxCombi(2, 3)->setCurrentIndex(4); },
                      [&] { return form.cbxCombi(2, 3)->currentIndex() == 4; });
    });
    // The stored value is the report's code, not its place in the list: item 4 is stored as 6.
    EXPECT_EQ(Rows(prg, {"Rpt3"}).at(1), "6");
  }
  {
    auto& prg = Make<tEcrPrgTecMajorGrp>();
    Maintain<TfrmEcrPrgTecMajorGrp>(prg, [&](TfrmEcrPrgTecMajorGrp& form) {
      exportAndImport(form, [&] { form.edtMG(4)->setText("DRINKS"); },
                      [&] { return form.edtMG(4)->text() == "DRINKS"; });
    });
    EXPECT_EQ(Rows(prg, {"Name"}).at(3), "DRINKS");
  }
  {
    auto& prg = Make<tEcrPrgTecHrRange>();
    Maintain<TfrmEcrPrgTecHrRange>(prg, [&](TfrmEcrPrgTecHrRange& form) {
      // The tick serves as the sign of typing, because changing a time ticks its slot. For the
      // second typing to tick it again, the import must have reset the time as well.
      exportAndImport(form, [&] { form.DateTimePicker(6)->setTime(QTime(14, 0)); },
                      [&] { return form.chkActive(6)->isChecked(); });
    });
    EXPECT_EQ(Rows(prg, {"Time", "Active"}).at(5), "14:00:00|True");
  }
}

// --- combination reports ---

TEST_F(EcrPrgTecClockGroupRate, EachModelNamesItsReportsAndGivesEveryReportTheSameCode) {
  const struct {
    const char* model;
    int item;
    const char* name;
    int code;
  } cases[] = {
      {"Fs1450", 0, "None", 0},          {"Fs1450", 3, "Salesperson", 5},    {"Fs1450", 11, "Order Table", 15},
      {"Fs1650", 11, "Customer/Order Table", 15}, {"Ma1650", 11, "Customer", 15}, {"Ma1450", 12, "PLU Group", 24},
      {"Fs2600", 3, "Credit Card", 6},   {"Fs2600", 10, "PLU Stock", 14},    {"Fs2600", 12, "PLU Group", 24},
      {"Fs2600", 7, "Department", 11},   {"Ma1450", 7, "Hourly Range", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.name);
    const QStringList names = TfrmEcrPrgTecComboRpt::NamesOf(QLatin1StringView(c.model));
    const std::vector<int> codes = TfrmEcrPrgTecComboRpt::CodesOf(QLatin1StringView(c.model));
    // The sizes are asserted first, since the lookups below use indexes up to 12.
    ASSERT_EQ(names.size(), 13);
    ASSERT_EQ(codes.size(), 13u);
    EXPECT_EQ(names.at(c.item), QLatin1StringView(c.name));
    EXPECT_EQ(codes.at(static_cast<size_t>(c.item)), c.code);
  }
}

TEST_F(EcrPrgTecClockGroupRate, ACodeTheModelDoesNotKnowShowsAsNoneAndOkWritesEveryStepBack) {
  // The model name is set before the model is made, as the reports offered depend on it.
  tTecTestModel::ModelNameForTests() = QStringLiteral("Fs2600");
  auto& prg = Make<tEcrPrgTecComboRpt>();
  // Code 5 is not among this model's reports, and neither is the 99 in the third row. Both show as
  // None, and OK then stores 0 for them although nobody touched those boxes, so opening and
  // confirming can change stored codes.
  SetRow(prg, 0, {{"Rpt1", 3}, {"Rpt2", 5}, {"Rpt3", 14}, {"Rpt4", 24}, {"Rpt5", 0}});
  SetRow(prg, 2, {{"Rpt1", 11}, {"Rpt5", 99}});
  Maintain<TfrmEcrPrgTecComboRpt>(prg, [&](TfrmEcrPrgTecComboRpt& form) {
    EXPECT_EQ(form.cbxCombi(1, 1)->currentText(), "Financial");
    EXPECT_EQ(form.cbxCombi(1, 2)->currentText(), "None") << "the Fs2600 has no salesperson report";
    EXPECT_EQ(form.cbxCombi(1, 3)->currentText(), "PLU Stock");
    EXPECT_EQ(form.cbxCombi(1, 4)->currentText(), "PLU Group");
    EXPECT_EQ(form.cbxCombi(3, 1)->currentText(), "Department");
    EXPECT_EQ(form.cbxCombi(3, 5)->currentText(), "None");
    EXPECT_EQ(form.cbxCombi(2, 4)->objectName(), "cbxCombi2_4");
    form.cbxCombi(2, 4)->setCurrentText("PLU Stock");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(prg, {"Number", "Rpt1", "Rpt2", "Rpt3", "Rpt4", "Rpt5"}),
            QStringList({"1|3|0|14|24|0", "2|0|0|0|14|0", "3|11|0|0|0|0"}));
}

TEST_F(EcrPrgTecClockGroupRate, CancelKeepsTheCombinationsAndAMissingRowIsNeitherMadeNorWritten) {
  tTecTestModel::ModelNameForTests() = QStringLiteral("Ma1650");
  auto& prg = Make<tEcrPrgTecComboRpt>();
  {
    // Removes the second step to leave a gap between the rows. The table object goes out of scope
    // before the editor opens.
    TTable table(*prg.OpenTable().Database(), prg.PrgTableName());
    table.Open();
    ASSERT_TRUE(table.FindKey({2}));
    table.Delete();
  }
  Maintain<TfrmEcrPrgTecComboRpt>(prg, [&](TfrmEcrPrgTecComboRpt& form) {
    EXPECT_EQ(form.cbxCombi(1, 1)->itemText(11), "Customer");
    form.cbxCombi(1, 1)->setCurrentIndex(11);
    form.btnCancel()->click();
  });
  EXPECT_EQ(Rows(prg, {"Number", "Rpt1"}), QStringList({"1|0", "3|0"}));
  Maintain<TfrmEcrPrgTecComboRpt>(prg, [&](TfrmEcrPrgTecComboRpt& form) {
    form.cbxCombi(1, 1)->setCurrentIndex(11);
    // A choice for the missing row can be made on the form but has nowhere to go: OK adds no row
    // for it and still stores the steps around it, item 11 as code 15 and item 3 as code 5.
    form.cbxCombi(2, 1)->setCurrentIndex(12);
    form.cbxCombi(3, 5)->setCurrentIndex(3);
    form.btnOK()->click();
  });
  EXPECT_EQ(Rows(prg, {"Number", "Rpt1", "Rpt5"}), QStringList({"1|15|0", "3|0|5"}));
}

// --- the clock ---

TEST_F(EcrPrgTecClockGroupRate, ATimeTheRegisterCannotHoldIsStoredAsNoughtWhenTheEditorOpens) {
  auto& prg = Make<tEcrPrgTecDateTime>();
  // The parts are checked one by one: hour 25 and minute 61 become 0, while second 42 is kept.
  SetRow(prg, 0, {{"Year", 2026}, {"Month", 3}, {"Day", 4}, {"Hour", 25}, {"Minute", 61}, {"Second", 42}});
  Maintain<TfrmEcrPrgTecDateTime>(prg, [&](TfrmEcrPrgTecDateTime& form) {
    EXPECT_EQ(Rows(prg, {"Hour", "Minute", "Second"}), QStringList{"0|0|42"}) << "stored before any OK";
    EXPECT_EQ(form.dtpRegTime()->time(), QTime(0, 0, 42));
    EXPECT_EQ(form.dtpRegDate()->date(), QDate(2026, 3, 4));
    form.btnCancel()->click();
  });
  EXPECT_EQ(Rows(prg, {"Hour", "Minute", "Second"}), QStringList{"0|0|42"});
  EXPECT_TRUE(messages.Texts().isEmpty());
  // The limits from the other side: -1 and 60 are out of range, 59 is the last valid minute.
  // Maintain closes this editor with Cancel, so the corrected values can come just from opening
  // it.
  SetRow(prg, 0, {{"Hour", -1}, {"Minute", 59}, {"Second", 60}});
  Maintain<TfrmEcrPrgTecDateTime>(prg, [&](TfrmEcrPrgTecDateTime&) {});
  EXPECT_EQ(Rows(prg, {"Hour", "Minute", "Second"}), QStringList{"0|59|0"});
}

TEST_F(EcrPrgTecClockGroupRate, OkStoresThePickersTheDayChosenAndWhichTimeIsSent) {
  TManualClock clock(QDateTime(QDate(2026, 12, 18), QTime(9, 15, 30)));
  // Replaces the clock before the editor opens, so the computer's date, time and day are fixed
  // values the test can compare.
  TScopedClock useClock(clock);
  auto& prg = Make<tEcrPrgTecDateTime>();
  SetRow(prg, 0, {{"Era", 7}, {"Year", 2025}, {"Month", 1}, {"Day", 2}, {"Day of Week", 4}, {"Computer", 1}});
  Maintain<TfrmEcrPrgTecDateTime>(prg, [&](TfrmEcrPrgTecDateTime& form) {
    EXPECT_EQ(form.dtpCompDate()->date(), QDate(2026, 12, 18));
    EXPECT_EQ(form.dtpCompTime()->time(), QTime(9, 15, 30));
    EXPECT_EQ(form.cbxCompDay()->currentText(), "Friday");
    EXPECT_FALSE(form.dtpCompDate()->isEnabled());
    EXPECT_EQ(form.cbxRegDay()->currentText(), "Thursday");
    EXPECT_EQ(form.rgSend()->checkedId(), 1);
    // Setting the date also sets the day of the week, so a different day has to be chosen
    // afterwards or it would be overwritten.
    form.dtpRegDate()->setDate(QDate(2026, 12, 16));
    EXPECT_EQ(form.cbxRegDay()->currentText(), "Wednesday");
    form.cbxRegDay()->setCurrentText("Friday");
    form.dtpRegTime()->setTime(QTime(23, 59, 58));
    form.rgSend()->button(0)->click();
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  // The chosen Friday is stored as 5 although 16 December 2026 is a Wednesday: OK takes the day
  // from its own box, not from the date. The era goes from 7 to 0, and Computer follows the id of
  // the chosen button.
  EXPECT_EQ(Rows(prg, {"Era", "Year", "Month", "Day", "Day of Week", "Hour", "Minute", "Second", "Computer"}),
            QStringList{"0|2026|12|16|5|23|59|58|0"});
}

TEST_F(EcrPrgTecClockGroupRate, AStoredDayThatIsNoDateIsToldAndNothingIsStored) {
  auto& prg = Make<tEcrPrgTecDateTime>();
  // There is no 30 February, so the date cannot be shown. Hour 30 would be set to 0 on opening if
  // the date were valid; here it must stay, which shows that a bad date stops that correction too.
  SetRow(prg, 0, {{"Year", 2026}, {"Month", 2}, {"Day", 30}, {"Hour", 30}});
  Maintain<TfrmEcrPrgTecDateTime>(prg, [&](TfrmEcrPrgTecDateTime& form) {
    ASSERT_EQ(messages.Texts().size(), 1);
    EXPECT_TRUE(messages.Texts().first().contains("2/30/2026")) << messages.Texts().first().toStdString();
    form.btnCancel()->click();
  });
  EXPECT_EQ(Rows(prg, {"Month", "Day", "Hour"}), QStringList{"2|30|30"});
}

// --- hourly ranges ---

TEST_F(EcrPrgTecClockGroupRate, LeavingAnActiveSlotNotAfterAnEarlierOneIsAdvisedAndKeepsTheFocus) {
  auto& prg = Make<tEcrPrgTecHrRange>();
  SetRow(prg, 0, {{"Time", QTime(8, 0)}, {"Active", true}});
  SetRow(prg, 1, {{"Time", QTime(7, 0)}, {"Active", true}});
  const QString advice = "Time must be greater than previous times.";
  Maintain<TfrmEcrPrgTecHrRange>(prg, [&](TfrmEcrPrgTecHrRange& form) {
    EXPECT_EQ(form.DateTimePicker(1)->time(), QTime(8, 0));
    EXPECT_TRUE(form.chkActive(2)->isChecked());
    // Leaving a control is told to the window that has the keyboard.
    form.activateWindow();
    // Activation arrives as an event, so events are processed until the form is active, at most
    // 100 times; the assertion after it stops the test if it never happens.
    for (int i = 0; i < 100 && QApplication::activeWindow() != &form; ++i) QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &form);
    const struct {
      bool ticked;
      QTime time;
      bool advised;
    } cases[] = {{true, QTime(7, 0), true}, {false, QTime(7, 0), false}, {true, QTime(8, 0), true},
                 {true, QTime(8, 1), false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.time.toString().toStdString() + (c.ticked ? " ticked" : ""));
      messages.Clear();
      form.DateTimePicker(2)->setTime(c.time);
      // The tick is set after the time, because changing a time ticks the slot and would undo an
      // unticked case.
      form.chkActive(2)->setChecked(c.ticked);
      // The picker needs the focus first, or moving on would not count as leaving it. After the
      // advice the focus is back on the picker, otherwise it stays on the control moved to.
      form.DateTimePicker(2)->setFocus();
      form.chkActive(5)->setFocus();
      EXPECT_EQ(messages.Texts(), c.advised ? QStringList{advice} : QStringList{});
      EXPECT_EQ(form.focusWidget(), c.advised ? static_cast<QWidget*>(form.DateTimePicker(2)) : form.chkActive(5));
    }
    // An inactive earlier slot counts too.
    messages.Clear();
    form.DateTimePicker(5)->setTime(QTime(6, 0));
    // Calls the leave handler directly, so this check does not depend on where the focus is.
    // Changing the time has already ticked slot 5, which makes it subject to the check.
    form.DateTimePicker1Exit(form.DateTimePicker(5));
    EXPECT_EQ(messages.Texts(), QStringList{advice});
  });
}

TEST_F(EcrPrgTecClockGroupRate, AChangedSlotBecomesActiveAndOkStoresAllSlotsAsThePickersShow) {
  auto& prg = Make<tEcrPrgTecHrRange>();
  SetRow(prg, 0, {{"Time", QTime(8, 0)}, {"Active", true}});
  // An inactive slot can hold a time of its own. It must be shown unticked and stored again as
  // 11:30, not set back to midnight.
  SetRow(prg, 3, {{"Time", QTime(11, 30)}, {"Active", false}});
  Maintain<TfrmEcrPrgTecHrRange>(prg, [&](TfrmEcrPrgTecHrRange& form) {
    const QColor window = QPalette().color(QPalette::Base);
    const QColor face = QPalette().color(QPalette::Button);
    EXPECT_EQ(form.DateTimePicker(1)->palette().color(QPalette::Base), window);
    EXPECT_EQ(form.DateTimePicker(4)->palette().color(QPalette::Base), face);
    EXPECT_FALSE(form.chkActive(4)->isChecked());
    EXPECT_EQ(TfrmEcrPrgTecHrRange::SlotOf(form.chkActive(17)), 17);
    form.DateTimePicker(3)->setTime(QTime(10, 0));
    EXPECT_TRUE(form.chkActive(3)->isChecked());
    EXPECT_EQ(form.DateTimePicker(3)->palette().color(QPalette::Base), window);
    // Unticking changes the background to the button colour but not the time, so the row is stored
    // as 8:00 and inactive.
    form.chkActive(1)->click();
    EXPECT_EQ(form.DateTimePicker(1)->palette().color(QPalette::Base), face);
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  QStringList expected = {"1|08:00:00|False", "2|00:00:00|False", "3|10:00:00|True", "4|11:30:00|False"};
  // The slots from 5 to 24 were not touched; OK stores them as they were shown.
  expected += Numbered("%1|00:00:00|False", 5, 24);
  EXPECT_EQ(Rows(prg, {"Number", "Time", "Active"}), expected);
}

// --- group names and messages ---

TEST_F(EcrPrgTecClockGroupRate, AGroupNameIsStoredAsTypedInItsOwnRowOnly) {
  auto& prg = Make<tEcrPrgTecMajorGrp>();
  SetRow(prg, 0, {{"Name", "MEAT        "}});
  SetRow(prg, 9, {{"Name", "TENTH"}});
  // A name that fills all 12 places, a short one, one with blanks at both ends, and an empty one.
  // None is padded or trimmed, and an empty name stays empty. The passes share one table, so each
  // starts from the name the last one stored.
  const QString texts[] = {"ABXYEF      ", "AB", " X  ", ""};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    Maintain<TfrmEcrPrgTecMajorGrp>(prg, [&](TfrmEcrPrgTecMajorGrp& form) {
      ASSERT_EQ(form.Count(), 10);
      EXPECT_EQ(form.edtMG(1)->text(), "MEAT        ") << "blanks and all";
      EXPECT_EQ(form.edtMG(1)->maxLength(), 12);
      form.edtMG(10)->setText(text);
      form.btnOK()->click();
    });
    QStringList expected = {"1|MEAT        "};
    expected += Numbered("%1|", 2, 9);
    expected << "10|" + text;
    EXPECT_EQ(Rows(prg, {"Number", "Name"}), expected);
  }
}

TEST_F(EcrPrgTecClockGroupRate, AMinorGroupTableShorterThanItsEditsLeavesTheRestClosed) {
  auto& prg = Make<tEcrPrgTecMinorGrp>();
  {
    TTable table(*prg.OpenTable().Database(), prg.PrgTableName());
    table.Open();
    table.Last();
    // Takes away row 30, so there are 29 rows for 30 edits.
    table.Delete();
  }
  Maintain<TfrmEcrPrgTecMinorGrp>(prg, [&](TfrmEcrPrgTecMinorGrp& form) {
    ASSERT_EQ(form.Count(), 30);
    EXPECT_TRUE(form.edtMG(29)->isEnabled());
    EXPECT_FALSE(form.edtMG(30)->isEnabled());
    form.edtMG(29)->setText("LAST");
    // Setting text from code works on a disabled edit too, so this checks that OK passes over an
    // edit without a row instead of adding one or writing into another.
    form.edtMG(30)->setText("NOWHERE");
    form.btnOK()->click();
  });
  QStringList expected = Numbered("%1|", 1, 28);
  expected << "29|LAST";
  EXPECT_EQ(Rows(prg, {"Number", "Name"}), expected);
}

TEST_F(EcrPrgTecClockGroupRate, AClearedMessageLineIsOneBlankAndTheOthersAreStoredAsTyped) {
  auto& prg = Make<tEcrPrgTecStrComMsg>();
  SetRow(prg, 2, {{"Message", "THANK YOU"}});
  Maintain<TfrmEcrPrgTecStrComMsg>(prg, [&](TfrmEcrPrgTecStrComMsg& form) {
    EXPECT_EQ(form.Edit(3)->text(), "THANK YOU");
    EXPECT_EQ(form.Edit(7)->maxLength(), 24);
    // The line is cleared but cancelled, so the stored text must survive; clearing counts only
    // after OK.
    form.Edit(3)->clear();
    form.btnCancel()->click();
  });
  EXPECT_EQ(Rows(prg, {"Message"}).at(2), "THANK YOU");
  Maintain<TfrmEcrPrgTecStrComMsg>(prg, [&](TfrmEcrPrgTecStrComMsg& form) {
    form.Edit(3)->clear();
    form.Edit(5)->setText("  SALE  ");
    // Exactly 24 characters, the length limit of the edit, so the last character must arrive as
    // well.
    form.Edit(7)->setText("COME AGAIN SOON 24 CHARS");
    form.btnOK()->click();
  });
  // A cleared line is stored as a single blank, the same value the untouched lines have, and not
  // as an empty string as group names are.
  EXPECT_EQ(Rows(prg, {"Number", "Message"}),
            QStringList({"1| ", "2| ", "3| ", "4| ", "5|  SALE  ", "6| ", "7|COME AGAIN SOON 24 CHARS"}));
}

// --- rates and the tax table ---

TEST_F(EcrPrgTecClockGroupRate, TheTaxGridStoresWhatIsTypedNoughtTooAndLeavesTheHiddenRowsAlone) {
  auto& prg = Make<tEcrPrgTecPercentRate>();
  // Amount99 is one of the rows the grid does not show. OK writes the grid's cells back and must
  // leave this value as it is.
  SetRow(prg, 0, {{"Amount5", 12.5}, {"Amount6", 3.0}, {"Amount7", 4.0}, {"Amount99", 98.76}});
  Maintain<TfrmEcrPrgTecPercentRate>(prg, [&](TfrmEcrPrgTecPercentRate& form) {
    // Cells show two decimals, so the stored 12.5 reads 12.50, while the table still gives back
    // 12.5.
    EXPECT_EQ(form.Cell(5), "12.50");
    form.SetCell(5, "13.00");
    form.SetCell(6, "0");
    form.SetCell(7, "");
    form.btnCancel()->click();
  });
  EXPECT_EQ(Rows(prg, {"Amount5", "Amount6", "Amount7", "Amount99"}), QStringList{"12.5|3|4|98.76"});
  Maintain<TfrmEcrPrgTecPercentRate>(prg, [&](TfrmEcrPrgTecPercentRate& form) {
    form.SetCell(5, "13.00");
    form.SetCell(6, "0");
    // An empty cell is stored as 0, just like a typed 0, and does not keep the old 4.0.
    form.SetCell(7, "");
    auto* rate = form.findChild<QLineEdit*>("edtPosPrctRate");
    ASSERT_NE(rate, nullptr);
    rate->setText("12.5");
    form.btnOK()->click();
    EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(prg, {"Amount5", "Amount6", "Amount7", "Amount8", "Amount99", "PosPrct"}),
            QStringList{"13|0|0|0|98.76|12.5"});
}

TEST_F(EcrPrgTecClockGroupRate, ABadTaxCellIsToldBeforeAnyCellIsWritten) {
  auto& prg = Make<tEcrPrgTecPercentRate>();
  SetRow(prg, 0, {{"Amount2", 1.0}, {"Amount9", 2.0}});
  const struct {
    int row;
    const char* text;
  } bad[] = {{9, "abc"}, {9, "100.00"}, {9, "-1"}};
  // The form stays open over the refused entries, so the last part also shows that a correction
  // can be stored after several refusals.
  Maintain<TfrmEcrPrgTecPercentRate>(prg, [&](TfrmEcrPrgTecPercentRate& form) {
    for (const auto& b : bad) {
      SCOPED_TRACE(b.text);
      messages.Clear();
      // A valid change in a row before the bad one. If cells were checked and written in one pass,
      // this 5.25 would already be in the record when Amount9 is refused.
      form.SetCell(2, "5.25");
      form.SetCell(b.row, QLatin1StringView(b.text));
      form.btnOK()->click();
      EXPECT_TRUE(form.isVisible());
      ASSERT_EQ(messages.Texts().size(), 1);
      EXPECT_TRUE(messages.Texts().first().contains("Amount9")) << messages.Texts().first().toStdString();
      EXPECT_EQ(form.focusWidget(), form.StringGrid1());
      // The cursor goes to the cell to correct. Grid rows count from 0, so Amount9 is row 8, and
      // the page with the grid is brought to the front to make it visible.
      EXPECT_EQ(form.StringGrid1()->currentRow(), b.row - 1);
      EXPECT_EQ(form.TabbedNotebook1()->currentIndex(), 3);
      EXPECT_EQ(form.tblToUse()->FieldByName("Amount2").AsFloat(), 1.0) << "nothing is written";
    }
    messages.Clear();
    // 99.99 is accepted and 100.00 was refused, so with two decimals this is the highest value a
    // cell can take.
    form.SetCell(9, "99.99");
    form.btnOK()->click();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(prg, {"Amount2", "Amount9"}), QStringList{"5.25|99.99"});
}
