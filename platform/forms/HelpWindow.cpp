/*
 * Builds the help viewer and keeps its topic list, page and title in step. The text browser's
 * source is the one record of the current topic: a list click, Contents or ShowTopic sets it,
 * while Back, Forward and page links move it. Its sourceChanged signal then updates the title and
 * the selected row, so none of these routes has to do so itself. THelpWindowHelp holds one such
 * window through a guarded pointer and moves it under the active modal dialog when there is one.
 */
#include "platform/forms/HelpWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The prefix has no colon, so the path from HelpPagePath has to start with one, as resource paths
// do.
QUrl PageUrl(const QString& topic) {
  return QUrl(QStringLiteral("qrc") + HelpPagePath(topic));
}

}  // namespace

THelpWindow::THelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_topics(new QListWidget(this)),
      m_page(new QTextBrowser(this)),
      m_contents(new QPushButton(QStringLiteral("&Contents"), this)),
      m_back(new QPushButton(QStringLiteral("&Back"), this)),
      m_forward(new QPushButton(QStringLiteral("&Forward"), this)),
      m_close(new QPushButton(QStringLiteral("C&lose"), this)) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("Tillward Help"));
  m_topics->setObjectName(QStringLiteral("lstTopics"));
  m_page->setObjectName(QStringLiteral("txtPage"));
  m_contents->setObjectName(QStringLiteral("btnContents"));
  m_back->setObjectName(QStringLiteral("btnBack"));
  m_forward->setObjectName(QStringLiteral("btnForward"));
  m_close->setObjectName(QStringLiteral("btnClose"));
  m_page->setOpenLinks(true);
  m_page->setOpenExternalLinks(false);
  for (const QString& topic : HelpTopics()) {
    // A topic without a page gets no row, since choosing it would only lead to the contents page.
    if (HelpPage(topic).isEmpty()) continue;
    auto* item = new QListWidgetItem(HelpPageTitle(topic), m_topics);
    // The row shows the title but keeps the topic itself, by which clicks and SourceChanged find
    // it.
    item->setData(Qt::UserRole, topic);
  }
  auto* splitter = new QSplitter(this);
  splitter->addWidget(m_topics);
  splitter->addWidget(m_page);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({220, 540});
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {m_contents, m_back, m_forward}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(buttons);
  resize(780, 520);

  // One click can raise both itemActivated and itemClicked on some desktops; the second call finds
  // its topic already shown and does nothing.
  connect(m_topics, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ShowTopic(item->data(Qt::UserRole).toString()); });
  connect(m_topics, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowTopic(item->data(Qt::UserRole).toString()); });
  connect(m_contents, &QPushButton::clicked, this, [this] { ShowTopic(QLatin1StringView(HelpTopic::kContents)); });
  connect(m_back, &QPushButton::clicked, m_page, &QTextBrowser::backward);
  connect(m_forward, &QPushButton::clicked, m_page, &QTextBrowser::forward);
  connect(m_close, &QPushButton::clicked, this, &QWidget::close);
  connect(m_page, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { SourceChanged(url); });
  connect(m_page, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
  connect(m_page, &QTextBrowser::forwardAvailable, m_forward, &QPushButton::setEnabled);
  // The browser signals availability from its history, which is still empty here, so both buttons
  // start disabled by hand.
  m_back->setEnabled(false);
  m_forward->setEnabled(false);
}

void THelpWindow::ShowTopic(const QString& topic) {
  const QString shown = HelpPage(topic).isEmpty() ? QString::fromLatin1(HelpTopic::kContents) : topic;
  // Setting the same page again would scroll it back to the top, so a topic already shown is left
  // as it is.
  if (CurrentTopic() != shown || m_page->source().isEmpty()) m_page->setSource(PageUrl(shown));
}

QString THelpWindow::CurrentTopic() const {
  return TopicOf(m_page->source());
}

QString THelpWindow::TopicOf(const QUrl& url) {
  const QString file = url.fileName();
  // Cuts the five characters of ".html", so "intro.html" gives "intro". A link's "#" part is not
  // in the file name and does not disturb this.
  return file.endsWith(QLatin1StringView(".html")) ? file.chopped(5) : QString();
}

void THelpWindow::SourceChanged(const QUrl& url) {
  const QString topic = TopicOf(url);
  setWindowTitle(QStringLiteral("Tillward Help - ") + HelpPageTitle(topic));
  // Selecting a row here raises neither of the signals that call ShowTopic, so this does not loop
  // back.
  for (int i = 0; i < m_topics->count(); ++i)
    if (m_topics->item(i)->data(Qt::UserRole).toString() == topic) m_topics->setCurrentRow(i);
}

THelpWindowHelp::~THelpWindowHelp() {
  // The pointer is null if the window was closed or went with its owner, and deleting null does
  // nothing.
  delete m_window.data();
}

void THelpWindowHelp::ShowTopic(const QString& topic) {
  // A dialog that waits for the user blocks every window but its own.
  QWidget* owner = QApplication::activeModalWidget();
  if (m_window && m_window->parentWidget() != owner) {
    // The flag must be given again, or the window would turn into a plain child inside its new
    // owner. Changing the parent also hides it, which the show below makes good.
    m_window->setParent(owner, Qt::Window);
  } else if (!m_window) {
    m_window = new THelpWindow(owner);
    // Closing destroys the window and clears m_window, so the next request builds a new one.
    m_window->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_window->ShowTopic(topic);
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
}
