/*
 * Drives real modal dialogs without a user. Each test arms OnNextDialog before it calls a
 * GuiMessages method, because that call blocks until its dialog closes. The timer fires inside the
 * dialog's own event loop, where the callback inspects the widget and closes it, and the blocked
 * call then returns the result under test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/forms/GuiMessages.h"

namespace {

// Runs act on the next modal dialog as soon as it is up.
void OnNextDialog(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    // Stopping first keeps act to a single run even if it lets further events through. The timer
    // is freed with deleteLater because this code runs from the timer's own signal.
    poll->stop();
    poll->deleteLater();
    act(dialog);
  });
  poll->start();
}

TEST(GuiMessages, AQuestionShowsItsTextAndButtonsAndReturnsTheButtonClicked) {
  GuiMessages messages;
  QString seenTitle, seenText;
  int seenButtons = 0;
  OnNextDialog([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seenTitle = box->windowTitle();
    seenText = box->text();
    seenButtons = static_cast<int>(box->buttons().size());
    // No is clicked, not Cancel, so the result cannot be confused with what closing the box gives.
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(messages.ConfirmCancel("<b>Save</b> changes?"), TMsgButton::No);
  EXPECT_EQ(seenTitle, "Confirm");
  EXPECT_EQ(seenText, "<b>Save</b> changes?");
  EXPECT_EQ(seenButtons, 3);

  OnNextDialog([](QWidget* w) { w->close(); });
  EXPECT_EQ(messages.ConfirmCancel("Save changes?", "Programs"), TMsgButton::Cancel) << "closing is Cancel";

  OnNextDialog([&](QWidget* w) {
    seenTitle = w->windowTitle();
    qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
  messages.Warning("Schedule ID required");
  EXPECT_EQ(seenTitle, "Warning");
}

TEST(GuiMessages, ChooseReturnsTheIndexEvenWhenItemsReadAlike) {
  GuiMessages messages;
  OnNextDialog([](QWidget* w) {
    auto* combo = w->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // Index 1 shows that the preselection passed to Choose arrived.
    EXPECT_EQ(combo->currentIndex(), 1);
    // Items 0 and 2 have the same text, so a result looked up by text would come back as 0 instead
    // of 2.
    combo->setCurrentIndex(2);
    qobject_cast<QDialog*>(w)->accept();
  });
  EXPECT_EQ(messages.Choose("Select Action", "Report:", {"Financial", "PLU", "Financial"}, 1), 2);

  OnNextDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(messages.Choose("Select Action", "Report:", {"Financial"}), -1);
}

TEST(GuiMessages, AskTextGivesTheTextOnOkAndKeepsTheValueOnCancel) {
  GuiMessages messages;
  OnNextDialog([](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "4");
    edit->setText("6");
    qobject_cast<QDialog*>(w)->accept();
  });
  QString value = "4";
  EXPECT_TRUE(messages.AskText("ColCount", "Number of cols:", value));
  EXPECT_EQ(value, "6");

  OnNextDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(messages.AskText("ColCount", "Number of cols:", value));
  EXPECT_EQ(value, "6");
}

}  // namespace
