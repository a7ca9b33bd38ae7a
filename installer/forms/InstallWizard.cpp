/*
 * Leads the user through the choice pages of an install, then shows the progress and outcome of
 * the copy. All pages sit in one stack: Show moves among the choice pages, Next acts on the page
 * being left, and ShowEndPage alone reaches the copy, success and failure pages. Choices stay in
 * the widgets until Apply writes them into the install as the last choice page is left. Next does
 * not start the copy; Copy is handed the work to run and borrows the progress handlers of the
 * install's containers and net locations while it lasts.
 */
#include "installer/forms/InstallWizard.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "installer/InstallFile.h"
#include "installer/InstallScript.h"
#include "installer/NetInstallLocation.h"
#include "installer/SuiteInstall.h"

namespace {

// Lays one label per line from the top, with a stretch after them. Widgets a caller adds later
// therefore land below the stretch, at the foot of the page.
QWidget* TextPage(const QStringList& lines) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (const QString& line : lines) layout->addWidget(new QLabel(line, page));
  layout->addStretch();
  return page;
}

const char* const kLicence[] = {
    "This software is licensed, not sold, to the shop that installs it.",
    "You may install it on the computers of your own shop.",
    "You may not rent, lend or resell it.",
    "The licence ends when you fail to keep its terms;",
    "you must then remove every copy of the software.",
    "The software is provided as it is, without warranty of any kind.",
    "The maker is not liable for lost sales, lost data or lost time",
    "that the use of the software or its failure may cause.",
    "Back up your data regularly.",
    "The owner's manual of your register tells how to set it up",
    "for polling, and which programs it can send and receive.",
    "Updates and support are given on the maker's web site.",
    "Installing the software means that you accept this licence.",
    "Tick the box below to agree.",
};

// Each entry becomes one row of the help list, read as Latin-1; the leading blanks serve as
// indentation.
const char* const kDivideHelp[] = {
    "DATA DIRECTORY DIVIDE HELP",
    "First Time Installing:",
    "  There is no Q Seven Data alias yet: the install simply continues.",
    "Q Seven Data files stored in default location:",
    "  Backups are offered in Q7_BACKUP below the KORVANE SYSTEMS folder,",
    "  and the new data folders are created there.",
    "Q Seven Data files stored on another drive:",
    "  Backups and the new data folders are created in the folder the alias points at.",
    "Run more than once with multiple aliases:",
    "  Backups and the new data folders are created in the folder the alias points at.",
    "Run more than once without changing the alias:",
    "  Nothing changes after the first run.",
    "ERRORS:",
    "  A step that fails is named by its number and drive; the install then continues.",
};

}  // namespace

// Builds every page up front. The choice pages are added in the order of kCaptions, and Show and
// Next recognise the divide and licence pages by caption, so a page must keep the caption its
// behaviour hangs on.
TInstallWizard::TInstallWizard(TInstall& install, QWidget* parent) : QDialog(parent), m_install(install) {
  setWindowTitle(QStringLiteral("Q Seven Install"));
  auto* layout = new QVBoxLayout(this);
  m_pages = new QStackedWidget(this);
  layout->addWidget(m_pages);
  auto* bar = new QHBoxLayout;
  bar->addStretch();
  m_backBtn = new QPushButton(QStringLiteral("< Previous"), this);
  m_proceedBtn = new QPushButton(QStringLiteral("Next >"), this);
  m_cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  m_proceedBtn->setDefault(true);
  for (QPushButton* button : {m_backBtn, m_proceedBtn, m_cancelBtn}) bar->addWidget(button);
  layout->addLayout(bar);

  // The product's own page.
  auto* before = TextPage({QStringLiteral("Korvane SYSTEMS"), QStringLiteral("Q Seven: TEC Full Install")});
  // The labels are the page's only ones and are found in the order they were made: the first is
  // the company line, the second the product line.
  before->findChildren<QLabel*>()[0]->setStyleSheet(QStringLiteral("color: navy; font: 21px Arial"));
  before->findChildren<QLabel*>()[1]->setStyleSheet(QStringLiteral("color: red; font: 21px Arial"));
  AddPage(QLatin1StringView(kCaptions[0]), before);

  auto* divide = TextPage({QStringLiteral("Make sure all your Q Seven Data files are "),
                           QStringLiteral("backed up.  This install will divide your Q Seven data"),
                           QStringLiteral("files into separte folders according to Manufacturer.  Choose"),
                           QStringLiteral("NEXT to execute the divide or CANCEL to exit the install.")});
  auto* help = new QListWidget(divide);
  help->setStyleSheet(QStringLiteral("background: lightgray"));
  for (const char* line : kDivideHelp) help->addItem(QString::fromLatin1(line));
  divide->layout()->addWidget(help);
  m_divideCaption = new QLabel(divide);
  m_divideProgress = new QProgressBar(divide);
  m_divideProgress->setRange(0, 100);
  // Caption and bar stay hidden until the divide first reports progress, and Next hides them again
  // afterwards.
  m_divideCaption->hide();
  m_divideProgress->hide();
  divide->layout()->addWidget(m_divideCaption);
  divide->layout()->addWidget(m_divideProgress);
  AddPage(QLatin1StringView(kCaptions[1]), divide);

  AddPage(QLatin1StringView(kCaptions[2]),
          TextPage({QStringLiteral("Welcome to the install of %1 %2.")
                        .arg(install.Information.ProductName, install.Information.Version),
                    QStringLiteral("Close every other program before you go on.")}));

  QStringList licence;
  for (const char* line : kLicence) licence << QString::fromLatin1(line);
  auto* licencePage = new QWidget;
  auto* licenceLayout = new QVBoxLayout(licencePage);
  auto* licenceText = new QPlainTextEdit(licence.join(u'\n'), licencePage);
  licenceText->setReadOnly(true);
  licenceLayout->addWidget(licenceText);
  m_agree = new QCheckBox(QStringLiteral("I agree to the terms of the licence"), licencePage);
  licenceLayout->addWidget(m_agree);
  AddPage(QLatin1StringView(kCaptions[3]), licencePage);
  // Showing the current page again changes no page; it only works out anew whether the proceed
  // button is enabled.
  connect(m_agree, &QCheckBox::toggled, this, [this] { Show(CurrentPage()); });

  AddPage(QLatin1StringView(kCaptions[4]),
          TextPage({QStringLiteral("The owner's manual of your register tells how to set it up for polling."),
                    QStringLiteral("Read the readme files in the data folders after the install."),
                    QStringLiteral("Updates are given on the maker's web site.")}));

  auto* typePage = TextPage({QStringLiteral("Choose the kind of install:")});
  auto* full = new QRadioButton(QStringLiteral("Full"), typePage);
  full->setChecked(true);
  typePage->layout()->addWidget(full);
  AddPage(QLatin1StringView(kCaptions[5]), typePage);

  auto* groupsPage = TextPage({QStringLiteral("Choose the parts to install:")});
  // Only members that are file containers get a box. Boxes and groups are appended together, so
  // one index serves both lists, and Apply relies on that.
  for (int i = 0; i < install.MemberCount(); ++i) {
    auto* group = dynamic_cast<TFileContainer*>(install.Members(i));
    if (!group) continue;
    auto* box = new QCheckBox(group->GroupLabel(), groupsPage);
    box->setChecked(group->Include);
    // A group without a free choice is still listed, with its box greyed at the script's setting.
    box->setEnabled(group->AllowChoice);
    groupsPage->layout()->addWidget(box);
    m_groupBoxes << box;
    m_groups << group;
  }
  AddPage(QLatin1StringView(kCaptions[6]), groupsPage);

  auto* folderPage = TextPage({QStringLiteral("The suite is installed into this folder:")});
  m_destination = new QLineEdit(install.GetDestDir(), folderPage);
  m_destination->setEnabled(install.AllowChangeDir);
  folderPage->layout()->addWidget(m_destination);
  AddPage(QLatin1StringView(kCaptions[7]), folderPage);
  // Typing re-checks the folder, so the Install button goes grey as soon as the field holds
  // nothing but blanks.
  connect(m_destination, &QLineEdit::textChanged, this, [this] { Show(CurrentPage()); });

  // Taken before the remaining pages are added. Show refuses any index above it, so paging back
  // and forth can never land on the copy or end pages.
  m_lastChoice = CurrentPageCount() - 1;

  // The pages of the copy and of its end.
  auto* copyPage = TextPage({QStringLiteral("The files are being copied.")});
  m_copyFile = new QLabel(copyPage);
  m_copyProgress = new QProgressBar(copyPage);
  m_copyProgress->setRange(0, 100);
  copyPage->layout()->addWidget(m_copyFile);
  copyPage->layout()->addWidget(m_copyProgress);
  AddPage(QLatin1StringView(kCopyCaption), copyPage);
  m_goodText = new QLabel;
  m_goodText->setWordWrap(true);
  auto* goodPage = TextPage({});
  goodPage->layout()->addWidget(m_goodText);
  AddPage(QLatin1StringView(kGoodCaption), goodPage);
  m_badText = new QLabel;
  m_badText->setWordWrap(true);
  auto* badPage = TextPage({});
  badPage->layout()->addWidget(m_badText);
  AddPage(QLatin1StringView(kBadCaption), badPage);

  connect(m_backBtn, &QPushButton::clicked, this, [this] { Show(CurrentPage() - 1); });
  connect(m_proceedBtn, &QPushButton::clicked, this, [this] { Next(); });
  connect(m_cancelBtn, &QPushButton::clicked, this, [this] {
    // During the copy, Cancel stops the archive at its next step; the run then ends as cancelled.
    if (m_copying) {
      m_install.Script().SharedArchive().Abort = true;
      // A download watches its own flag, so the net locations are told to stop as well as the
      // archive.
      for (TNetInstallLocation* location : m_locations) location->Abort = true;
    } else
      reject();
  });
  Show(0);
}

// The stack and the caption list grow together, which makes a caption's position the index of its
// page; ShowEndPage looks pages up that way.
QWidget* TInstallWizard::AddPage(const QString& caption, QWidget* content) {
  m_pages->addWidget(content);
  m_captions << caption;
  return content;
}

// Goes to a choice page and sets the buttons to match; an index outside the choice pages is
// ignored. It is also called with the current index, to refresh the proceed button after an input
// changed.
void TInstallWizard::Show(int index) {
  if (index < 0 || index > m_lastChoice) return;
  // Only a real move clears the mark, so coming back to the divide page lets the divide run again,
  // while a refresh of the same page does not.
  if (index != CurrentPage()) m_divided = false;
  m_pages->setCurrentIndex(index);
  setWindowTitle(CurrentCaption());
  m_backBtn->setVisible(index > 0);
  const bool last = index == m_lastChoice;
  m_proceedBtn->setText(last ? QStringLiteral("Install") : QStringLiteral("Next >"));
  // The licence must be agreed to, and the folder must be named.
  bool allowed = true;
  if (CurrentCaption() == QLatin1StringView(kCaptions[3])) allowed = m_agree->isChecked();
  // The last page is judged by its folder alone; a name of blanks counts as empty.
  if (last) allowed = !m_destination->text().trimmed().isEmpty();
  m_proceedBtn->setEnabled(allowed);
  if (isVisible()) m_proceedBtn->setFocus();
}

void TInstallWizard::Next() {
  // Next obeys the same condition as the button, even when it is called by other means than a
  // click.
  if (!m_proceedBtn->isEnabled()) return;
  if (CurrentCaption() == QLatin1StringView(kCaptions[1]) && !m_divided) {
    // Once per visit of the page; the wizard goes on whatever the divide met.
    m_divided = true;
    // Keeps a second Next from getting through while the divide works. The Show call at the end of
    // this method sets the button again for the following page.
    m_proceedBtn->setEnabled(false);
    TDataDivide divide(SuiteDividePlaces(m_install));
    divide.OnProgress = [this](const QString& caption, int percent) {
      m_divideCaption->setText(caption);
      m_divideCaption->show();
      m_divideProgress->show();
      m_divideProgress->setValue(percent);
    };
    divide.BDE();
    m_divideProgress->hide();
    m_divideCaption->hide();
  }
  // The end pages lie above the last choice, so Finish arrives here and only closes the dialog;
  // the choices are not applied a second time.
  if (CurrentPage() > m_lastChoice) {
    accept();
    return;
  }
  // The choices have to be in the install before the dialog is accepted, since whoever opened it
  // goes on from there.
  if (CurrentPage() == m_lastChoice) {
    Apply();
    accept();
    return;
  }
  Show(CurrentPage() + 1);
}

// Copies the choices into the install. Groups without a free choice keep the script's setting,
// whatever their box shows.
void TInstallWizard::Apply() {
  for (qsizetype i = 0; i < m_groups.size(); ++i)
    if (m_groups[i]->AllowChoice) m_groups[i]->Include = m_groupBoxes[i]->isChecked();
  const QString folder = m_destination->text().trimmed();
  // An untouched folder leaves the install's destination type as the script set it; only a
  // different one clears the type and puts a fixed folder in its place.
  if (folder != m_install.GetDestDir()) {
    m_install.SetDestDirType(nullptr);
    m_install.SetDestDir(folder);
  }
}

// Shows the copy page or one of the two end pages, which Show refuses. While copying, only Cancel
// is offered; at the end, only Finish, and going back is no longer possible in either case.
void TInstallWizard::ShowEndPage(const QString& caption) {
  m_pages->setCurrentIndex(static_cast<int>(m_captions.indexOf(caption)));
  setWindowTitle(caption);
  m_backBtn->hide();
  const bool copying = caption == QLatin1StringView(kCopyCaption);
  m_cancelBtn->setVisible(copying);
  m_proceedBtn->setVisible(!copying);
  m_proceedBtn->setEnabled(!copying);
  m_proceedBtn->setText(QStringLiteral("Finish"));
  if (isVisible() && !copying) m_proceedBtn->setFocus();
}

// Carries out the given work behind the copy page and returns whether it succeeded. The handlers
// it replaces are saved first and put back before the end page appears, so the install does not
// keep callbacks into this dialog.
bool TInstallWizard::Copy(const std::function<void()>& run) {
  ShowEndPage(QLatin1StringView(kCopyCaption));
  m_copyProgress->setValue(0);
  // The install is a container itself and may hold files of its own, so it is hooked along with
  // its member groups.
  QList<TFileContainer*> containers{&m_install};
  for (int i = 0; i < m_install.MemberCount(); ++i)
    if (auto* group = dynamic_cast<TFileContainer*>(m_install.Members(i))) containers << group;
  QList<TInstallFileStatusEvent> saved;
  for (TFileContainer* container : containers) {
    saved << container->OnStatus;
    // This takes the place of the container's own handler for the length of the copy; the earlier
    // one is not called meanwhile.
    container->OnStatus = [this](TCustomInstallFile& file, int, int totalPercentDone) {
      m_copyFile->setText(file.DestPath());
      m_copyProgress->setValue(totalPercentDone);
      // Lets a click on Cancel through; it only raises the archive's abort flag.
      QCoreApplication::processEvents();
    };
  }
  // A download shows as the copy's progress, with the archive it fetches.
  m_locations.clear();
  // Several containers may share one net location, and each location is listed once. Listed twice,
  // its second saved handler would be the one set here, and restoring in order would leave that in
  // place.
  for (TInstallContainer* object : m_install.Script().Containers())
    if (auto* related = dynamic_cast<TFileRelated*>(object); related && related->NetLocation &&
                                                            !m_locations.contains(related->NetLocation))
      m_locations << related->NetLocation;
  QList<decltype(TNetInstallLocation::OnDataReceived)> savedReceivers;
  for (TNetInstallLocation* location : m_locations) {
    savedReceivers << location->OnDataReceived;
    location->OnDataReceived = [this](const QString& remoteName, qint64, qint64 total, qint64 size) {
      m_copyFile->setText(QStringLiteral("Downloading %1").arg(remoteName));
      // 50 of 200 bytes received gives 25; a size of zero or less, which cannot be divided by,
      // shows 0.
      m_copyProgress->setValue(size > 0 ? static_cast<int>(total * 100 / size) : 0);
      QCoreApplication::processEvents();
    };
  }
  // Raised before the work starts, because a click let through by processEvents must stop the copy
  // and not close the dialog under it.
  m_copying = true;
  QString failure;
  try {
    run();
    // The work may also return normally after a cancel, so the archive's flag is checked; a
    // cancelled run then ends on the failure page with the abort message.
    if (m_install.Script().SharedArchive().Abort) failure = EAIUserAbort().Message();
  } catch (const Exception& e) {
    failure = e.Message();
  }
  m_copying = false;
  // The saved handlers were stored in the order of the containers, so the same index gives each
  // its own back.
  for (qsizetype i = 0; i < containers.size(); ++i) containers[i]->OnStatus = saved[i];
  for (qsizetype i = 0; i < m_locations.size(); ++i) {
    m_locations[i]->OnDataReceived = savedReceivers[i];
    // Clears a cancel, so that a later download from this location is not stopped at once.
    m_locations[i]->Abort = false;
  }
  m_locations.clear();
  if (failure.isEmpty()) {
    // Fills the bar even when the last status report stopped short of the full amount.
    m_copyProgress->setValue(100);
    m_goodText->setText(QStringLiteral("%1 %2 has been installed into %3. Choose Finish to end the install.")
                            .arg(m_install.Information.ProductName, m_install.Information.Version,
                                 QDir::toNativeSeparators(m_install.GetDestDir())));
    ShowEndPage(QLatin1StringView(kGoodCaption));
    return true;
  }
  m_badText->setText(QStringLiteral("%1 was not installed: %2. Choose Finish to end the install.")
                         .arg(m_install.Information.ProductName, failure));
  ShowEndPage(QLatin1StringView(kBadCaption));
  return false;
}
