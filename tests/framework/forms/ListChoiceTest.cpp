/*
 * Plays a user choosing from the lists of the selection windows, by Enter or by double click, and
 * checks how the window closed and what it reports as chosen. Windows shown without blocking get
 * their keys and clicks directly from Choose. A chooser opened by the machine editor blocks its
 * caller, so its answer is handed to WhenModal beforehand. The tests that need serial ports
 * replace the port source with a fixed list and put the old one back at the end.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "FormsTestSupport.h"
#include "framework/forms/EcrGetUnit.h"
#include "framework/forms/EcrPrgSlctFmU.h"
#include "framework/forms/EcrRptSlctFmU.h"
#include "framework/forms/GetCommPortU.h"
#include "framework/forms/MachSlctUnit.h"
#include "framework/forms/MachineMaint.h"
#include "platform/serial/ComPorts.h"

// Every list that picks something takes Enter on its highlighted entry and a
// double click as well as the mouse click, as desktop programs do.

namespace {

enum class TGesture { Enter, DoubleClick };
const TGesture kGestures[] = {TGesture::Enter, TGesture::DoubleClick};

const char* NameOf(TGesture g) {
  return g == TGesture::Enter ? "Enter" : "double click";
}

// A double click on the entry on screen, as a window gets it: a click, then
// the double click.
void DoubleClick(QListWidget* list, int row) {
  // The entries are laid out once the window has shown.
  if (!QTest::qWaitForWindowExposed(list->window())) ADD_FAILURE() << "window not shown";
  // Scrolling comes first, because the rectangle of an entry is given in visible coordinates and
  // changes with the scroll position.
  list->scrollToItem(list->item(row));
  const QPoint at = list->visualItemRect(list->item(row)).center();
  // The viewport is the widget that receives the mouse in a list, and the coordinates are relative
  // to it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Highlights Row and chooses it the way the gesture does, as a user would.
void Choose(QListWidget* list, int row, TGesture gesture) {
  if (gesture == TGesture::Enter) {
    // Enter acts on the current row, so it has to be set first. The double click needs no such
    // step, as its first click already lands on the entry.
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Return);
  } else {
    DoubleClick(list, row);
  }
}

class ListChoiceTest : public FormsTest {};

}  // namespace

TEST_F(ListChoiceTest, SelectorsChooseTheHighlightedEntry) {
  for (TGesture gesture : kGestures) {
    SCOPED_TRACE(NameOf(gesture));
    // New windows for each gesture, so a result left by Enter cannot pass for one of the double
    // click. They are shown without blocking, and result() is read right after the gesture.
    TfmEcrGet models("Model");
    models.AddItem("Alpha", 7);
    models.AddItem("Beta", 8);
    models.show();
    Choose(models.lbMfgGet(), 0, gesture);
    EXPECT_EQ(models.result(), QDialog::Accepted);
    // The number given with the entry is returned, not its row.
    EXPECT_EQ(models.Chosen(), 7);

    TfmEcrPrgSlct single(QStringList{"Alpha Table", "Beta Table"});
    single.show();
    Choose(single.lbPrgSlct(), 1, gesture);
    EXPECT_EQ(single.result(), QDialog::Accepted);
    EXPECT_EQ(single.ChosenPrg(), "Beta Table");

    TfmEcrRptSlct reports(QStringList{"Cashier", "Financial"});
    reports.show();
    Choose(reports.lbRptSlct(), 1, gesture);
    EXPECT_EQ(reports.result(), QDialog::Accepted);
    EXPECT_EQ(reports.ChosenRpt(), "Financial");
  }
}

TEST_F(ListChoiceTest, EveryChooserStartsOnItsFirstEntry) {
  TfmEcrGet models("Model");
  // The entries are added in reverse order, so starting on "Alpha" proves that the first entry is
  // the first of the sorted list and not the first one added.
  models.AddItem("Beta", 8);
  models.AddItem("Alpha", 7);
  models.show();
  TfmEcrPrgSlct single(QStringList{"Beta Table", "Alpha Table"});
  // The second argument, a title, makes this the chooser for several programs; with names alone it
  // takes one.
  TfmEcrPrgSlct multiple(QStringList{"Beta", "Alpha"}, "Programs To Send");
  TfmEcrRptSlct reports(QStringList{"Financial", "Cashier"});
  const struct {
    const char* name;
    QListWidget* list;
    const char* first;
  } lists[] = {{"models", models.lbMfgGet(), "Alpha"},
               {"program", single.lbPrgSlct(), "Alpha Table"},
               {"programs", multiple.lbPrgSlct(), "Alpha"},
               {"reports", reports.lbRptSlct(), "Cashier"}};
  for (const auto& l : lists) {
    ASSERT_NE(l.list->currentItem(), nullptr) << l.name;
    EXPECT_EQ(l.list->currentItem()->text(), QLatin1StringView(l.first)) << l.name;
  }
  // Enter at once takes that first entry; in multiple choice nothing is
  // chosen before the user selects.
  QTest::keyClick(models.lbMfgGet(), Qt::Key_Return);
  EXPECT_EQ(models.Chosen(), 7);
  // The current entry is merely where the keyboard stands. It must not count as selected, or Enter
  // at once would send a program nobody picked.
  EXPECT_TRUE(multiple.lbPrgSlct()->selectedItems().isEmpty());
}

TEST_F(ListChoiceTest, TheDeviceChooserStartsOnTheMachinesOwnPortElseOnItsFirstEntry) {
  // The call returns the former source, which the end of the test restores. The lambda uses the
  // folder of the fixture and must not stay installed beyond it.
  const auto oldSource = TfmGetCommPort::SetComPortsSource([this] {
    return TComPorts({"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"}, dir.path() + "/none.ini");
  });
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  // The second port is used so that a chooser starting on its first entry would show up as COM1.
  machine->SetCommPort("Direct to COM2");
  TfmMachineMaint editor(*machine, false, {"Front"});
  QString started;
  // Prepared before the click, because CommPortClick does not return until the chooser is closed.
  WhenModal(
      [&started](QWidget* form) {
        auto* dialog = qobject_cast<TfrmDeviceSelect*>(form);
        ASSERT_NE(dialog, nullptr);
        // Read before Enter, so it is the entry the chooser opened on.
        started = dialog->DeviceName();
        QTest::keyClick(dialog->lbDevices(), Qt::Key_Return);
      },
      &editor);
  editor.CommPortClick();
  EXPECT_EQ(started, "Direct to COM2");
  EXPECT_EQ(editor.edCommPort()->text(), "Direct to COM2");

  TfrmDeviceSelect none(QStringList{"Direct to COM1", "Direct to COM2"});
  // A port that is not in the list is reported with false.
  EXPECT_FALSE(none.SelectDevice("Direct to COM9"));
  TfmGetCommPort::SetComPortsSource(oldSource);
}

TEST_F(ListChoiceTest, MultipleChoiceTakesEnterAsAcceptAndADoubleClickAddsItsEntry) {
  TfmEcrPrgSlct byEnter(QStringList{"Alpha", "Beta", "Gamma"}, "Programs To Send");
  byEnter.show();
  byEnter.lbPrgSlct()->item(0)->setSelected(true);
  byEnter.lbPrgSlct()->item(2)->setSelected(true);
  // The keyboard stands on Gamma, yet Enter must take both selected entries and not just the
  // current one.
  byEnter.lbPrgSlct()->setCurrentRow(2);
  QTest::keyClick(byEnter.lbPrgSlct(), Qt::Key_Return);
  EXPECT_EQ(byEnter.result(), QDialog::Accepted);
  EXPECT_EQ(byEnter.Result(), (QStringList{"Alpha", "Gamma"}));

  TfmEcrPrgSlct byDoubleClick(QStringList{"Alpha", "Beta", "Gamma"}, "Programs To Send");
  byDoubleClick.show();
  byDoubleClick.lbPrgSlct()->item(0)->setSelected(true);
  DoubleClick(byDoubleClick.lbPrgSlct(), 1);
  EXPECT_EQ(byDoubleClick.result(), QDialog::Accepted);
  // Alpha was selected before and must stay so. Beta must end up selected, although the gesture
  // clicks it more than once.
  EXPECT_EQ(byDoubleClick.Result(), (QStringList{"Alpha", "Beta"}));
}

TEST_F(ListChoiceTest, DeviceChooserAndCommPortFieldTakeTheKeyboard) {
  const auto oldSource = TfmGetCommPort::SetComPortsSource([this] {
    return TComPorts({"/dev/ttyS0", "/dev/ttyUSB0"}, dir.path() + "/none.ini");
  });
  for (TGesture gesture : kGestures) {
    SCOPED_TRACE(NameOf(gesture));
    TfrmDeviceSelect devices(QStringList{"Direct to COM1", "Direct to COM2"});
    devices.show();
    Choose(devices.lbDevices(), 1, gesture);
    EXPECT_EQ(devices.result(), QDialog::Accepted);
    EXPECT_EQ(devices.DeviceName(), "Direct to COM2");
  }

  // Enter on the Comm Port field opens the chooser (and does not press Save).
  std::unique_ptr<tMachine> machine = NewMachine("Front");
  TfmMachineMaint editor(*machine, false, {"Front"});
  editor.show();
  int shown = 0;
  WhenModal(
      [&shown](QWidget* form) {
        auto* dialog = qobject_cast<TfrmDeviceSelect*>(form);
        ASSERT_NE(dialog, nullptr);
        // The count tells a chooser that never opened from one that opened twice.
        ++shown;
        Choose(dialog->lbDevices(), 0, TGesture::Enter);
      },
      &editor);
  QTest::keyClick(editor.edCommPort(), Qt::Key_Return);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(editor.edCommPort()->text(), "Direct to COM1");
  // Still open, so Enter was used up by the field and did not reach the Save button.
  EXPECT_TRUE(editor.isVisible());
  editor.btnCancel()->click();
  TfmGetCommPort::SetComPortsSource(oldSource);
}

TEST_F(ListChoiceTest, MachineListTakesEnterLikeSelectAndADoubleClickEvenWithSelectDisabled) {
  // The machines are stored before a list is created, and the list shows them with Alpha in row 0
  // and Front in row 1.
  StoreMachine(*NewMachine("Alpha", 1));
  StoreMachine(*NewMachine("Front", 2));
  for (TGesture gesture : kGestures) {
    SCOPED_TRACE(NameOf(gesture));
    TfmMachSelct list;
    list.show();
    Choose(list.MachineList(), 1, gesture);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    // ASSERT keeps the next line from reading through a null pointer when nothing was chosen.
    ASSERT_NE(list.Chosen(), nullptr);
    EXPECT_EQ(list.Chosen()->MachineId(), "Front");
  }

  // The second argument disables Select. Enter stands for that button and so does nothing: the
  // window stays open with nothing chosen. The double click below does not depend on the button
  // and still chooses.
  TfmMachSelct byEnter(nullptr, true);
  byEnter.show();
  Choose(byEnter.MachineList(), 1, TGesture::Enter);
  EXPECT_TRUE(byEnter.isVisible());
  EXPECT_EQ(byEnter.Chosen(), nullptr);

  TfmMachSelct byDoubleClick(nullptr, true);
  byDoubleClick.show();
  Choose(byDoubleClick.MachineList(), 0, TGesture::DoubleClick);
  EXPECT_EQ(byDoubleClick.result(), QDialog::Accepted);
  ASSERT_NE(byDoubleClick.Chosen(), nullptr);
  EXPECT_EQ(byDoubleClick.Chosen()->MachineId(), "Alpha");
}
