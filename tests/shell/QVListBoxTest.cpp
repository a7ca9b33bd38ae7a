/*
 * Checks the owner-drawn list box by painting single items into an image and reading a pixel back,
 * and by comparing item heights as fonts and images change. The other tests cover the caption of
 * the string prompt and the setup menu, whose buttons are clicked and whose key handling is driven
 * with events sent to a child button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "ShellTestSupport.h"
#include "shell/Effector.h"
#include "shell/MainMenu.h"
#include "shell/forms/GetString.h"
#include "shell/forms/QVListBox.h"
#include "shell/forms/SetupMenuFm.h"

namespace {

// The colour in the middle of an item as the list draws it.
QColor DrawnColor(TQVListBox& list, int row, bool selected) {
  QImage image(100, list.ItemHeight(), QImage::Format_RGB32);
  // Black is none of the fixed colours expected below, so an item that painted no background would
  // be noticed.
  image.fill(Qt::black);
  QPainter painter(&image);
  list.DrawItem(painter, row, image.rect(), selected, false);
  // Painting must end before the image is read.
  painter.end();
  // Near the right edge, beyond the short item texts, so the background is read and not a letter.
  return image.pixelColor(90, image.height() / 2);
}

TEST(QVListBox, SelectedItemsTakeTheBarAndRowsTheirOddOrEvenColours) {
  TQVListBox list;
  list.addItems({"one", "two", "three"});
  EXPECT_EQ(list.BarColor(), QColor(0xD7, 0xE9, 0xD6));
  EXPECT_EQ(list.BarFontColor(), QColor(255, 0, 0));
  EXPECT_EQ(list.Offset(), 3);
  EXPECT_EQ(DrawnColor(list, 1, true), list.BarColor());
  EXPECT_EQ(DrawnColor(list, 1, false), list.palette().color(QPalette::Base));
  list.SetOddEvenColors(true);
  EXPECT_EQ(DrawnColor(list, 0, false), QColor(0xE1, 0xE1, 0xE1));
  EXPECT_EQ(DrawnColor(list, 1, false), QColor(0xD1, 0xD1, 0xD1));
  // The selection bar wins over the row colours.
  EXPECT_EQ(DrawnColor(list, 1, true), list.BarColor());
}

TEST(QVListBox, ItemsFitTheLargerFontAndTheImages) {
  TQVListBox list;
  const int plain = list.ItemHeight();
  QFont big = list.BarFont();
  big.setPointSize(24);
  list.SetBarFont(big);
  EXPECT_GT(list.ItemHeight(), plain);
  list.SetBarFont(list.font());
  const int fitted = list.ItemHeight();
  // An image list taller than the text, whose owner then goes.
  auto owner = std::make_unique<QObject>();
  QList<QPixmap> images{QPixmap(16, 60)};
  list.SetImages(&images, owner.get());
  // The 60-pixel image plus 5.
  EXPECT_EQ(list.ItemHeight(), 65);
  list.addItem("one");
  // Neither a row nor the -1 set by the handler, so a handler that was not called would show.
  int asked = -2;
  list.SetOnGetImageIndex([&asked](TQVListBox*, int row, int& idx) {
    asked = row;
    idx = -1;
  });
  EXPECT_EQ(list.ImageIndex(0), -1);
  EXPECT_EQ(asked, 0);
  // The image list itself still exists here; the owner's end alone must make the box drop its
  // pointer and shrink back.
  owner.reset();
  EXPECT_EQ(list.Images(), nullptr);
  EXPECT_EQ(list.ItemHeight(), fitted);
  EXPECT_EQ(list.ImageIndex(0), -1);
}

TEST(QVListBox, TheStringPromptAsksForACaption) {
  TGetString prompt;
  EXPECT_EQ(prompt.windowTitle(), "Edit");
  EXPECT_NE(prompt.Edit1(), nullptr);
}

class SetupMenuTest : public ShellTest {};

TEST_F(SetupMenuTest, ItsButtonsReachTheDispatcherAndAltXClosesIt) {
  TdmEffector effector;
  TfmSetup setup(effector, DataDirOfAlias());
  QStringList captions;
  for (const char* name : {"btnMachMaint", "BtnScrpt", "btnSched", "btnExprts", "btnFlNames", "btnCal"})
    captions << setup.Button(name)->text();
  EXPECT_EQ(captions, (QStringList{"&Machines", "Sc&ripts", "&Schedules", "&Exports", "&Preferences", "&Calendar"}));
  setup.Button("btnExprts")->click();
  EXPECT_TRUE(setup.Button("btnExprts")->isEnabled());
  EXPECT_EQ(messages.Texts(), QStringList{NotAvailableText("Exports")});

  setup.show();
  // Sent to a button, not to the form: the form must notice keys released in its children, and X
  // without Alt must leave it open.
  QKeyEvent x(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
  QCoreApplication::sendEvent(setup.Button("btnCal"), &x);
  EXPECT_TRUE(setup.isVisible());
  QKeyEvent altX(QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier, "x");
  QCoreApplication::sendEvent(setup.Button("btnCal"), &altX);
  EXPECT_FALSE(setup.isVisible());
}

}  // namespace
