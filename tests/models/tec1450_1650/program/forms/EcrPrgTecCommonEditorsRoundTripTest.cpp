// The editors of the common TEC tables on a stored machine of each model:
// each opens its own form from Maintain, and a table received from the
// simulated register over a pty, changed in its editor and sent back goes
// out as the user left it.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <ostream>

#include "PollRunTestSupport.h"
#include "comm/CommTec.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/TblScn.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "platform/db/Table.h"
#include "support/ModalDriver.h"
#include "support/MaintainOpens.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tec/program/forms/EcrPrgTecComboRptFM.h"
#include "tec/program/forms/EcrPrgTecDateTimeFM.h"
#include "tec/program/forms/EcrPrgTecDptPrstPrcFM.h"
#include "tec/program/forms/EcrPrgTecForms.h"
#include "tec/program/forms/EcrPrgTecGrpNameFM.h"
#include "tec/program/forms/EcrPrgTecHrRangeFM.h"
#include "tec/program/forms/EcrPrgTecPercentRateFM.h"
#include "tools/tecsim/TecSim.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

// Runs the same tests against each simulated TEC model, with the fixture joining the simulator,
// the stored machine addressed as T1 and the program editors. Most tests call Receive to load
// known bytes into a program table, Edit to open the table's form and drive it, and Send to get
// back the bytes the register was given; some read the stored fields with Rows in between. That
// order matters, because the program table is what carries the data from one step to the next.
// Message boxes go to a scripted handler that all the steps share, and its failures count as test
// failures.
class EcrPrgTecRoundTrip : public ::testing::TestWithParam<TTecSimModel>, protected TPollRunFixture {
protected:
  // The test parameter goes both to the simulator and, as a model name, to the added machine, so
  // the two ends stand for the same model.
  EcrPrgTecRoundTrip() : TPollRunFixture(TW_TEC_TBLSCN_LIBRARY) {
    messages.SetFailureHandler([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    RegisterTecProgramForms();
    sim::Serve(tecsim, GetParam());
    AddMachine(sim::ModelName(GetParam()), {"--baud", "9600", "--store", "3", "--number", "4"});
  }

  // The editor that Maintain of the model's program of Class opens, of class Form, driven by Drive.
  template <class Form>
  void Edit(const char* prgClass, const std::function<void(Form&)>& drive) {
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(prgClass));
      ASSERT_NE(prg, nullptr) << prgClass;
      bool opened = false;
      // The callback has to be set before Maintain, since it runs while Maintain is showing the
      // form. The opened flag then catches a Maintain that returns without showing one.
      WhenModal([&](QWidget* w) {
        opened = true;
        auto* form = dynamic_cast<Form*>(w);
        ASSERT_NE(form, nullptr) << w->metaObject()->className();
        drive(*form);
        EXPECT_FALSE(form->isVisible()) << "OK closed it";
        // A form that drive left open is cancelled here, so that Maintain can return and the test
        // can go on after the failed check.
        if (form->isVisible()) form->btnCancelClick();
      });
      prg->Maintain();
      EXPECT_TRUE(opened);
    });
  }

  // The program of Code received from the register as Records, PerBlock to a block.
  void Receive(const char* program, const QByteArray& code, const std::vector<QByteArray>& records, int perBlock) {
    // The simulator needs its answer before the receive starts, because the register side replies
    // from what was set here.
    tecsim.SetProgram(code, sim::ProgramAnswer(code, records, perBlock));
    ASSERT_EQ(Pollrun({"receive", "T1", QLatin1StringView(program)}), 0) << last.toStdString();
  }
  // The records of the program as the register got them.
  QByteArray Send(const char* program, const QByteArray& code) {
    // Clearing the simulator's record first means the sends counted below belong to this call and
    // not to an earlier one.
    tecsim.ClearRecord();
    EXPECT_EQ(Pollrun({"send", "T1", QLatin1StringView(program)}), 0) << last.toStdString();
    const auto received = tecsim.Received();
    // Exactly one program transfer is expected. With none or several there is no single record to
    // return, so the result is empty and the caller's comparison fails too.
    if (received.size() != 1u) {
      ADD_FAILURE() << received.size() << " sends";
      return {};
    }
    EXPECT_EQ(received[0].Code, code);
    EXPECT_TRUE(received[0].Closed);
    // The records come back joined without separators, so callers compare them with their own
    // records strung together in order.
    return sim::SentRecords(received[0].Frames);
  }
  // Reads the chosen fields straight from the program table, one string per row with the values
  // joined by a bar. An empty field leaves nothing after its bar, as in "25|61|".
  QStringList Rows(const char* prgClass, const QStringList& fields) {
    QStringList rows;
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(QLatin1StringView(prgClass));
      ASSERT_NE(prg, nullptr);
      TTable& table = prg->OpenTable();
      for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const QString& f : fields) values << table.FieldByName(f).AsString();
        rows << values.join(u'|');
      }
      table.Close();
    });
    return rows;
  }

  ScriptedMessages messages;
  // Declared after messages because it refers to it: members are destroyed in reverse order, so
  // this scope ends while messages still exists.
  TScopedMessages useMessages{messages};
};

// Fills with blanks on the right up to width. Text already longer than width is returned uncut, as
// leftJustified does not truncate by default.
QByteArray Padded(const QByteArray& text, int width) {
  return text.leftJustified(width, ' ');
}

}  // namespace

TEST_P(EcrPrgTecRoundTrip, EachTableOpensItsOwnEditorFromMaintain) {
  const std::pair<const char*, const char*> editors[] = {
      {"tEcrPrgTecDptPrstPrc", "TfrmEcrPrgTecDptPrstPrc"}, {"tEcrPrgTecComboRpt", "TfrmEcrPrgTecComboRpt"},
      {"tEcrPrgTecDateTime", "TfrmEcrPrgTecDateTime"},     {"tEcrPrgTecHrRange", "TfrmEcrPrgTecHrRange"},
      {"tEcrPrgTecMajorGrp", "TfrmEcrPrgTecMajorGrp"},     {"tEcrPrgTecMinorGrp", "TfrmEcrPrgTecMinorGrp"},
      {"tEcrPrgTecStrComMsg", "TfrmEcrPrgTecStrComMsg"},   {"tEcrPrgTecPercentRate", "TfrmEcrPrgTecPercentRate"},
  };
  // Only the pairing of program class and form class is checked here; the forms' contents are left
  // to the tests below.
  WithModel([&](tEcr& model) { ExpectMaintainOpens(model, {std::begin(editors), std::end(editors)}); });
  EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
}

TEST_P(EcrPrgTecRoundTrip, NamesAndMessagesGoBackAsTypedBlanksAndAll) {
  struct TCase {
    const char* program;
    const char* prgClass;
    const char* code;
    int count;
    int width;
    int perBlock;
  };
  // The 30 minor groups at 19 to a block need two blocks, so that case also covers a program split
  // across blocks; the other two fit in one.
  const TCase cases[] = {{"Major Group Name", "tEcrPrgTecMajorGrp", "P3", 10, 12, 11},
                         {"Minor Group Name", "tEcrPrgTecMinorGrp", "P4", 30, 12, 19},
                         {"Store/Commercial Message", "tEcrPrgTecStrComMsg", "PF", 7, 24, 7}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.program);
    std::vector<QByteArray> records;
    for (int n = 1; n <= c.count; ++n) records.push_back(Padded("LINE " + QByteArray::number(n), c.width));
    // The literal is split because a hex escape takes all the hex digits that follow: unsplit, the
    // C and D would become part of it. The editor shows this control byte as "~", and it must
    // still go back as 0x0E.
    records[1] = Padded("AB\x0E" "CD", c.width);
    Receive(c.program, c.code, records, c.perBlock);
    // Typed: a short text, one with blanks at both ends, one as long as the field.
    const QString typedShort = "FISH";
    const QString typedBlanks = "  X  ";
    const QString typedFull = QString(c.width, u'W');
    // Generic over the form and its accessor, because the two editor types name their numbered
    // line edits differently.
    const auto drive = [&](auto& form, auto edit) {
      EXPECT_EQ(edit(1)->text(), QString::fromLatin1(Padded("LINE 1", c.width))) << "as received, blanks and all";
      EXPECT_EQ(edit(2)->text(), QString::fromLatin1(Padded("AB~CD", c.width)));
      edit(3)->setText(typedShort);
      edit(4)->setText(typedBlanks);
      edit(c.count)->setText(typedFull);
      form.btnOK()->click();
    };
    // Both group name programs are driven through the shared type TfrmEcrPrgTecGrpName, which
    // works because Edit uses a dynamic_cast and so accepts a derived form.
    if (QByteArray(c.code) == "PF")
      Edit<TfrmEcrPrgTecStrComMsg>(c.prgClass, [&](TfrmEcrPrgTecStrComMsg& form) {
        drive(form, [&](int n) { return form.Edit(n); });
      });
    else
      Edit<TfrmEcrPrgTecGrpName>(c.prgClass, [&](TfrmEcrPrgTecGrpName& form) {
        drive(form, [&](int n) { return form.edtMG(n); });
      });
    const QString field = QByteArray(c.code) == "PF" ? "Message" : "Name";
    const QStringList rows = Rows(c.prgClass, {field});
    // Stops here on a wrong row count, since the at calls below need the rows to exist.
    ASSERT_EQ(rows.size(), c.count);
    EXPECT_EQ(rows.at(2), typedShort) << "stored as typed";
    EXPECT_EQ(rows.at(3), typedBlanks);
    EXPECT_EQ(rows.at(c.count - 1), typedFull);
    EXPECT_EQ(rows.at(0), QString::fromLatin1(Padded("LINE 1", c.width)));
    QByteArray expected;
    // Typed texts are stored unpadded but sent at full width: "FISH" gets 8 blanks in a 12
    // character field and 20 in a 24 character one. Untouched records must return byte for byte.
    for (int n = 1; n <= c.count; ++n) {
      QByteArray record = records[static_cast<size_t>(n - 1)];
      if (n == 3) record = Padded(typedShort.toLatin1(), c.width);
      if (n == 4) record = Padded(typedBlanks.toLatin1(), c.width);
      if (n == c.count) record = typedFull.toLatin1();
      expected += record;
    }
    EXPECT_EQ(Send(c.program, c.code).toHex(' '), expected.toHex(' '));
  }
}

TEST_P(EcrPrgTecRoundTrip, CombinationsGoBackAsChosenAndAnUnknownCodeAsNone) {
  // Each record holds five one-byte codes, one per combo box. Code 99 in the second record has no
  // entry in the list, so its box shows None.
  Receive("Combination Report", "Po",
          {QByteArray::fromHex("0304052400"), QByteArray::fromHex("1199000000"), QByteArray::fromHex("1500000000")}, 3);
  Edit<TfrmEcrPrgTecComboRpt>("tEcrPrgTecComboRpt", [&](TfrmEcrPrgTecComboRpt& form) {
    EXPECT_EQ(form.cbxCombi(1, 4)->currentText(), "PLU Group");
    EXPECT_EQ(form.cbxCombi(2, 1)->currentText(), "Department");
    EXPECT_EQ(form.cbxCombi(2, 2)->currentText(), "None");
    // The 11 is a position in the list, not the code, which is 15 in the third record.
    EXPECT_EQ(form.cbxCombi(3, 1)->currentIndex(), 11);
    form.cbxCombi(2, 5)->setCurrentText("PLU Group");
    form.btnOK()->click();
  });
  // The unknown 99 goes out as 00, and the fifth box of the second record now carries 24, the same
  // code that showed as PLU Group in the first.
  EXPECT_EQ(Send("Combination Report", "Po").toHex(' '), QByteArray("03 04 05 24 00 11 00 00 00 24 15 00 00 00 00"));
}

TEST_P(EcrPrgTecRoundTrip, TheClockGoesOutAsSetWhenTheRegistersTimeIsChosen) {
  // The digits read as year 2026, month 02, day 14, weekday 06, then 25:61:07, a time no clock can
  // show.
  Receive("Date/Time", "P0", {QByteArray::fromHex("00002026021406256107")}, 1);
  EXPECT_EQ(Rows("tEcrPrgTecDateTime", {"Hour", "Minute", "Computer"}), QStringList{"25|61|"});
  Edit<TfrmEcrPrgTecDateTime>("tEcrPrgTecDateTime", [&](TfrmEcrPrgTecDateTime& form) {
    EXPECT_EQ(form.dtpRegDate()->date(), QDate(2026, 2, 14));
    // The stored row keeps 25 and 61, but the editor shows the hour and minute as zero and keeps
    // the valid seconds.
    EXPECT_EQ(form.dtpRegTime()->time(), QTime(0, 0, 7));
    EXPECT_EQ(form.cbxRegDay()->currentText(), "Saturday");
    EXPECT_EQ(form.rgSend()->checkedId(), 0) << "a received clock sends the computer's";
    form.dtpRegDate()->setDate(QDate(2026, 12, 16));
    // 16 December 2026 is a Wednesday. Choosing Friday shows that the weekday is sent as chosen,
    // here 05, and is not worked out from the date.
    form.cbxRegDay()->setCurrentText("Friday");
    form.dtpRegTime()->setTime(QTime(10, 20, 30));
    // Without this choice the computer's clock would be sent, and the fixed bytes expected below
    // could not match.
    form.rgSend()->button(1)->click();
    form.btnOK()->click();
  });
  EXPECT_EQ(Send("Date/Time", "P0").toHex(' '), QByteArray("00 00 20 26 12 16 05 10 20 30"));
}

TEST_P(EcrPrgTecRoundTrip, HourlyRangesGoBackWithAChangedSlotActive) {
  // A slot is two bytes of hour and minute digits, with FFFF for an inactive one; 0800 is eight
  // o'clock.
  std::vector<QByteArray> records(24, QByteArray::fromHex("FFFF"));
  records[0] = QByteArray::fromHex("0800");
  records[2] = QByteArray::fromHex("1230");
  Receive("Hourly Range", "PE", records, 25);
  Edit<TfrmEcrPrgTecHrRange>("tEcrPrgTecHrRange", [&](TfrmEcrPrgTecHrRange& form) {
    EXPECT_TRUE(form.chkActive(1)->isChecked());
    EXPECT_FALSE(form.chkActive(2)->isChecked());
    EXPECT_EQ(form.DateTimePicker(3)->time(), QTime(12, 30));
    // The slot's check box is not touched: setting a time is enough to make slot 2 active, so it
    // goes out as 0900 instead of FFFF.
    form.DateTimePicker(2)->setTime(QTime(9, 0));
    form.btnOK()->click();
  });
  records[1] = QByteArray::fromHex("0900");
  QByteArray expected;
  for (const QByteArray& r : records) expected += r;
  EXPECT_EQ(Send("Hourly Range", "PE").toHex(' '), expected.toHex(' '));
}

TEST_P(EcrPrgTecRoundTrip, TheRatesAndTaxTableGoBackWithTheGridAsTyped) {
  QByteArray rates(81, '\0');
  rates.replace(0, 3, QByteArray::fromHex("050000"));  // + % 5.0
  QByteArray tax(200, '\0');
  // Amount n sits at offset (n - 1) * 2 as four decimal digits, so Amount5 is at 8 and Amount99 at
  // 196. The last two bytes hold the GST rate.
  tax.replace(8, 2, QByteArray::fromHex("1250"));    // Amount5 12.50
  tax.replace(10, 2, QByteArray::fromHex("0300"));   // Amount6 3.00
  tax.replace(196, 2, QByteArray::fromHex("9876"));  // Amount99
  tax.replace(198, 2, QByteArray::fromHex("0825"));  // GST 8.25
  // The two records differ in length, 81 and 200 bytes, and travel one to a block.
  Receive("Percent/SI/Exchange Rate & Tax Table", "QX", {rates, tax}, 1);
  Edit<TfrmEcrPrgTecPercentRate>("tEcrPrgTecPercentRate", [&](TfrmEcrPrgTecPercentRate& form) {
    EXPECT_EQ(form.Cell(5), "12.50");
    EXPECT_EQ(form.Cell(99), "98.76");
    form.SetCell(5, "13.00");
    form.SetCell(6, "0");
    form.findChild<QLineEdit*>("edtPosPrctRate")->setText("12.5");
    form.btnOK()->click();
  });
  // The rate has two digits before the decimal point and four after it, so 12.5 becomes 125000.
  // Bytes for cells that were not typed in stay as received.
  rates.replace(0, 3, QByteArray::fromHex("125000"));
  tax.replace(8, 2, QByteArray::fromHex("1300"));
  tax.replace(10, 2, QByteArray::fromHex("0000"));
  EXPECT_EQ(Send("Percent/SI/Exchange Rate & Tax Table", "QX").toHex(' '), (rates + tax).toHex(' '));
}

TEST_P(EcrPrgTecRoundTrip, ListedDepartmentPricesGoOutAsTheListAndInTheDepartmentTable) {
  ASSERT_EQ(Pollrun({"receive", "T1", "Department"}), 0) << last.toStdString();
  Edit<TfrmEcrPrgTecDptPrstPrc>(
      "tEcrPrgTecDptPrstPrc",
      [&](TfrmEcrPrgTecDptPrstPrc& form) {
        // The names as the register pads them.
        const int at = form.edtName()->findText("DEPT 02", Qt::MatchStartsWith);
        // Department 2 is at index 2 because the list starts with an entry for no department.
        ASSERT_EQ(at, 2);
        form.edtName()->setCurrentIndex(at);
        EXPECT_EQ(form.edtCode()->currentText(), "2");
        EXPECT_EQ(form.edtOldPrice()->text(), "$1");
        EXPECT_TRUE(form.chkOldPreset()->isChecked());
        form.edtNewPrice()->setText("12.00");
        form.chkNewPreset()->setChecked(false);
        form.btnAdd()->click();
        form.edtCode()->setCurrentText("5");
        form.edtNewPrice()->setText("3.50");
        form.chkNewPreset()->setChecked(true);
        form.btnAdd()->click();
        EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('\n').toStdString();
        form.btnOK()->click();
      });
  // Each entry is the code, three bytes of price digits and a preset byte: 12.00 is 00 12 00, and
  // 80 marks the preset as on.
  EXPECT_EQ(Send("Dept Preset Price Change", "QU").toHex(' '), QByteArray("02 00 12 00 00 05 00 03 50 80"));
  QByteArray expected;
  for (int n = 1; n <= sim::kDepts; ++n) {
    QByteArray record = sim::DeptRecord(n);
    // OK also wrote the list into the department table, so the same price appears at offset 19 of
    // the department record and the preset flag at offset 24. The comma keeps both changes under
    // the one condition.
    if (n == 2) record.replace(19, 3, QByteArray::fromHex("001200")), record[24] = '\0';
    if (n == 5) record.replace(19, 3, QByteArray::fromHex("000350")), record[24] = '\x80';
    expected += record;
  }
  EXPECT_EQ(Send("Department", "P5").toHex(' '), expected.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Models, EcrPrgTecRoundTrip, ::testing::ValuesIn(TecSimModels::kAll),
                         [](const ::testing::TestParamInfo<TTecSimModel>& info) {
                           // Puts the model name into each test's name, so a failure shows which
                           // register it concerns.
                           return TecSimModels::ModelName(info.param).toStdString();
                         });
