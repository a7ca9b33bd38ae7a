// The system options, financial report items and print line names of each
// register model of the family end to end: received from the simulated
// register through pollrun, edited in their own editors as Maintain opens
// them, and sent back, byte for byte what the register held with the edit
// in its place.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <ostream>

#include "comm/CommTec.h"
#include "framework/EcrPrg.h"
#include "framework/EcrUnit.h"
#include "framework/GlobalValues.h"
#include "framework/MachineUnit.h"
#include "framework/ObjPerst.h"
#include "framework/TblScn.h"
#include "models/tec1450_1650/program/forms/EcrPrgTec1650Forms.h"
#include "platform/Registry.h"
#include "platform/db/DbAliases.h"
#include "support/ModalDriver.h"
#include "support/RootVariable.h"
#include "support/TempDir.h"
#include "tec/program/forms/EcrPrgTecFinRptItemFM.h"
#include "tec/program/forms/EcrPrgTecPrtLineItemFM.h"
#include "tec/program/forms/EcrPrgTecSystemOptFM.h"
#include "tests/comm/PollRunTestSupport.h"
#include "tools/tecsim/TecSimModels.h"

namespace {

namespace sim = TecSimModels;

// Pads with blanks to twelve characters and, through the last argument, cuts anything longer, so a
// record built here has the fixed size the register's records need.
QByteArray Text12(const QByteArray& text) {
  return text.leftJustified(12, ' ', true);
}

// The register's print line names: packed records hold their symbols with
// blanks after them, whole lines fill their twelve places or end in blanks.
std::vector<QByteArray> PrintLineRecords() {
  std::vector<QByteArray> records;
  for (int n = 1; n <= 100; ++n) records.push_back(Text12("LINE " + QByteArray::number(n)));
  records[0] = Text12("SUBTOTAL");
  records[6] = Text12("@$QTY");
  records[7] = Text12("ABCDEF");
  records[9] = Text12("LB#g K");
  records[14] = Text12("ON  OFF");
  records[27] = Text12("SUN MON");
  records[28] = Text12("TUE WED");
  records[29] = Text12("THU FRI");
  // Exactly twelve characters, so it needs no padding: the case of a name with no blank at its
  // end.
  records[36] = "COUPON SCANS";
  return records;
}

std::vector<QByteArray> FinancialItemRecords() {
  std::vector<QByteArray> records;
  for (int n = 1; n <= 120; ++n) records.push_back(Text12("ITEM " + QByteArray::number(n)));
  return records;
}

std::vector<QByteArray> SystemOptionRecords() {
  std::vector<QByteArray> records;
  // One byte per option, the low eight bits of n * 37: option 2 gives 74, option 7 gives 259 - 256
  // = 3. No two of the fifty values are equal, so a byte sent in the wrong place shows up.
  for (int n = 1; n <= 50; ++n) records.push_back(QByteArray(1, static_cast<char>((n * 37) & 0xFF)));
  return records;
}

// Records have a fixed size and go without separators, which makes this directly comparable with
// what Sent returns.
QByteArray Joined(const std::vector<QByteArray>& records) {
  QByteArray all;
  for (const QByteArray& r : records) all += r;
  return all;
}

// Runs each test once per register model. The tests share one order: AddMachine, a receive that
// fills the machine's tables, Maintain for the edit, then Sent to compare with the same record
// builders that fed the simulator.
class EcrPrgTecOptionRoundTrip : public ::testing::TestWithParam<TTecSimModel>, protected TPollRunFixture {
protected:
  EcrPrgTecOptionRoundTrip() : TPollRunFixture(TW_TEC_TBLSCN_LIBRARY) {
    RegisterTec1650ProgramForms();
    sim::Serve(tecsim, GetParam());
    // Set after Serve so that these known records are the answers for the three codes. The last
    // argument is the number of records per block: 100 lines at 19 make five full blocks and one
    // of 5.
    tecsim.SetProgram("PI", sim::ProgramAnswer("PI", PrintLineRecords(), 19));
    tecsim.SetProgram("PJ", sim::ProgramAnswer("PJ", FinancialItemRecords(), 19));
    tecsim.SetProgram("PB", sim::ProgramAnswer("PB", SystemOptionRecords(), 50));
  }
  void AddMachine() {
    TPollRunFixture::AddMachine(sim::ModelName(GetParam()), {"--baud", "9600", "--store", "3", "--number", "4"});
  }
  // Opens the editor of the stored machine's program of class ClassName as
  // Maintain opens it, drives it, and releases what it opened.
  void Maintain(const QString& className, const std::function<void(QWidget*)>& drive) {
    WithModel([&](tEcr& model) {
      tEcrPrg* prg = model.FindPrgByClass(className);
      ASSERT_TRUE(prg) << className.toStdString();
      bool opened = false;
      // The handler has to be in place before Maintain is called, because it drives the dialog
      // while that call is still running.
      WhenModal([&](QWidget* w) {
        opened = true;
        drive(w);
        // A failed ASSERT inside drive leaves just that lambda, with the dialog still up. Closing
        // it here lets Maintain return instead of waiting for a user.
        if (w->isVisible()) {
          ADD_FAILURE() << "the editor stayed open";
          w->close();
        }
      });
      prg->Maintain();
      EXPECT_TRUE(opened);
    });
  }
  // Sends the program and gives back the records the register took.
  QByteArray Sent(const char* program, const char* code) {
    // Drops what earlier transfers recorded, so the count below covers this send alone.
    tecsim.ClearRecord();
    if (Pollrun({"send", "T1", program}) != 0) {
      ADD_FAILURE() << last.toStdString();
      return {};
    }
    const auto received = tecsim.Received();
    // The size is tested first, which keeps received[0] from being read when nothing arrived. A
    // failure returns empty bytes, so the caller's comparison fails as well.
    if (received.size() != 1u || received[0].Code != QByteArray(code) || !received[0].Closed) {
      ADD_FAILURE() << program << ": " << received.size() << " programs taken";
      return {};
    }
    return sim::SentRecords(received[0].Frames);
  }
};

TEST_P(EcrPrgTecOptionRoundTrip, PrintLineNamesGoBackAsTheyCameWithTheEditedSymbolInItsPlace) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "Print Line Item Name"}), 0) << last.toStdString();
  Maintain(QStringLiteral("tEcrPrgTecPrtLineItem"), [&](QWidget* w) {
    auto* form = dynamic_cast<TfrmEcrPrgTecPrtLineItem*>(w);
    ASSERT_NE(form, nullptr) << w->metaObject()->className();
    EXPECT_EQ(form->edtDescriptor()->text(), "SUBTOTAL    ") << "shown whole, blanks and all";
    QListWidget* list = form->lbxSysDescriptor();
    list->setCurrentItem(list->findItems(QStringLiteral("Cashier/Clerk Symbol"), Qt::MatchExactly).value(0));
    EXPECT_EQ(form->edtDescriptor()->text(), "CD");
    form->edtDescriptor()->setText("XY");
    form->btnOK()->click();
  });
  std::vector<QByteArray> expected = PrintLineRecords();
  expected[7] = Text12("ABXYEF");
  EXPECT_EQ(Sent("Print Line Item Name", "PI").toHex(' '), Joined(expected).toHex(' '));
}

TEST_P(EcrPrgTecOptionRoundTrip, FinancialReportItemsGoBackAsTheyCameWithTheTypedDescriptor) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "Financial Report Item"}), 0) << last.toStdString();
  Maintain(QStringLiteral("tEcrPrgTecFinRptItem"), [&](QWidget* w) {
    auto* form = dynamic_cast<TfrmEcrPrgTecFinRptItem*>(w);
    ASSERT_NE(form, nullptr) << w->metaObject()->className();
    EXPECT_EQ(form->edtDescriptor()->text(), "ITEM 1      ");
    // The row is chosen before the text is set because the entry shows the selected item; row 1 is
    // the second item, hence expected[1].
    form->lbxSysDescriptor()->setCurrentRow(1);
    form->edtDescriptor()->setText("NET");
    form->btnOK()->click();
  });
  std::vector<QByteArray> expected = FinancialItemRecords();
  expected[1] = Text12("NET");
  EXPECT_EQ(Sent("Financial Report Item", "PJ").toHex(' '), Joined(expected).toHex(' '));
}

TEST_P(EcrPrgTecOptionRoundTrip, SystemOptionsGoBackAsTheyCameWithTheTickedBit) {
  AddMachine();
  ASSERT_EQ(Pollrun({"receive", "T1", "System Options"}), 0) << last.toStdString();
  Maintain(QStringLiteral("tEcrPrgTecSystemOpt"), [&](QWidget* w) {
    auto* form = dynamic_cast<TfrmEcrPrgTecSytemOpt*>(w);
    ASSERT_NE(form, nullptr) << w->metaObject()->className();
    // Option 2 holds 74 (bits 2, 4 and 7).
    EXPECT_FALSE(form->chkSysOp(2, 1)->isChecked());
    EXPECT_TRUE(form->chkSysOp(2, 2)->isChecked());
    EXPECT_TRUE(form->chkSysOp(2, 7)->isChecked());
    form->chkSysOp(2, 1)->setChecked(true);
    form->chkSysOp(2, 7)->setChecked(false);
    // Moving to another row before OK also checks that the two changes to option 2 survive it. The
    // first argument of chkSysOp counts within the row: 15 * 3 + 2 = 47.
    form->lstSysOp()->setCurrentRow(15);
    form->chkSysOp(2, 8)->setChecked(!form->chkSysOp(2, 8)->isChecked());  // option 47
    form->btnOK()->click();
  });
  std::vector<QByteArray> expected = SystemOptionRecords();
  // Bit 1 is worth 1 and bit 7 is worth 64, so 74 becomes 11.
  expected[1] = QByteArray(1, static_cast<char>(74 + 1 - 64));
  // Option 47 starts as 47 * 37 = 1739, low byte 203. Flipping the top bit, worth 128, leaves 75.
  expected[46] = QByteArray(1, static_cast<char>(expected[46].at(0) ^ 0x80));
  EXPECT_EQ(Sent("System Options", "PB").toHex(' '), Joined(expected).toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Models, EcrPrgTecOptionRoundTrip, ::testing::ValuesIn(sim::kAll),
                         [](const ::testing::TestParamInfo<TTecSimModel>& info) {
                           // The model name becomes part of the test name, so it must be unique
                           // and hold just letters, digits or underscores.
                           return sim::ModelName(info.param).toStdString();
                         });

}  // namespace
