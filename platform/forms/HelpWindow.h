#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Help.h"

class QListWidget;
class QPushButton;
class QTextBrowser;
class QUrl;

// "Tillward Help": the suite's help pages, the topics listed on the left and
// the page of the current topic on the right; the links of a page lead to
// other topics. Contents, Back and Forward move between them.
class THelpWindow : public QWidget {
  Q_OBJECT

public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // Shows the page of Topic (the contents for a topic without a page).
  void ShowTopic(const QString& topic);
  // The topic whose page is shown.
  QString CurrentTopic() const;

  QListWidget* lstTopics() const { return m_topics; }
  QTextBrowser* txtPage() const { return m_page; }
  QPushButton* btnContents() const { return m_contents; }
  QPushButton* btnBack() const { return m_back; }
  QPushButton* btnForward() const { return m_forward; }

private:
  static QString TopicOf(const QUrl& url);
  void SourceChanged(const QUrl& url);

  QListWidget* m_topics;
  QTextBrowser* m_page;
  QPushButton* m_contents;
  QPushButton* m_back;
  QPushButton* m_forward;
  QPushButton* m_close;
};

// The help of the running program: one help window, brought up at the topic
// asked for. A form that asks while it waits for the user (a modal dialog)
// gets the window as a window of its own, which it can reach; it goes with it.
class THelpWindowHelp : public THelp {
public:
  ~THelpWindowHelp() override;
  void ShowTopic(const QString& topic) override;
  // The window, once shown; nullptr before or after it was closed with its owner.
  THelpWindow* Window() const { return m_window; }

private:
  QPointer<THelpWindow> m_window;
};
