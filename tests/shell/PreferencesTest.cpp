// The preferences offscreen: what OK writes from which page, the Barcoding
// location, the import options and the two questions before History and
// Pending are emptied.
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QTest>
#include <sys/inotify.h>
#include <unistd.h>

#include "ShellTestSupport.h"
#include "framework/GlobalValues.h"
#include "framework/forms/KorvaneEdit.h"
#include "shell/forms/FileNameOptionsFM.h"

namespace {

class PreferencesTest : public ShellTest {
protected:
  // Opens the section anew on each call and hands over ownership. In a chained call the temporary
  // lives to the end of the full expression.
  static std::unique_ptr<TSettingsSection> Section(const char* name) {
    return OpenSettingsSection(QLatin1StringView(name));
  }
};

TEST_F(PreferencesTest, EverySettingOpensWithItsDefault) {
  // Set before the form is made, which fills its edits from here. Three different numbers, so two
  // edits that were swapped would show.
  comm.retries = {4, 2, 45};
  TfrmFiles form;
  EXPECT_EQ(form.windowTitle(), "Preferences");
  EXPECT_EQ(form.Notebook()->currentIndex(), TfrmFiles::pgGeneral);
  EXPECT_EQ(form.Notebook()->count(), 3);
  EXPECT_EQ(form.rgpExportType()->checkedId(), 0);
  // button() looks up by id, not by position, and gives null for an id the group does not have.
  EXPECT_EQ(form.rgpExportType()->button(5)->text(), "DenView500 (PLU Only)");
  EXPECT_EQ(form.edtInitRetry()->text(), "4");
  EXPECT_EQ(form.edtDefRetry()->text(), "2");
  EXPECT_EQ(form.edtTime()->text(), "45");
  EXPECT_FALSE(form.cbxAppendComm()->isChecked());
  EXPECT_FALSE(form.cbxCal()->isChecked());
  EXPECT_FALSE(form.cbTecCsv()->isChecked());
  EXPECT_FALSE(form.cbTecFields()->isEnabled());
  EXPECT_EQ(form.cbTecFields()->text(), "Fields are seperated by \" \"");
  EXPECT_TRUE(form.chkDefault2()->isChecked());
  EXPECT_EQ(form.grpTecExpOpt()->checkedId(), 0);
  // The doubled ampersand shows as one; the single one marks H as the shortcut.
  EXPECT_EQ(form.btnClearTec()->text(), "Clear &History && Pending");
}

// OK writes the General page always and the others only while shown.
TEST_F(PreferencesTest, OkSavesTheOptionsOfTheOtherPagesOnlyWhileThatPageIsShown) {
  // Each case makes the same edits on all the pages; only the page shown when OK is clicked
  // differs.
  struct TCase {
    const char* name;
    int page;
    bool tecSaved;
    bool barcodingSaved;
  } const cases[] = {
      {"General shown", TfrmFiles::pgGeneral, false, false},
      {"TEC Options shown", TfrmFiles::pgTecOptions, true, false},
      {"Barcoding shown", TfrmFiles::pgBarcoding, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the CSV value saved by the second case would still be there in the third, which
    // expects it unsaved.
    for (const char* section : {"ImportOptions", "TecExport", "Barcoding", "History", "ExportFormat"})
      Section(section)->File().EraseSection(QLatin1StringView(section));
    TfrmFiles form;
    // The section was just erased, so the box starts unchecked and one click checks it.
    form.cbTecCsv()->click();
    form.chkPLUExport()->setChecked(true);
    form.grpTecExpOpt()->button(3)->setChecked(true);
    form.cbCustomLocation()->click();
    form.edtBarcodeLocation()->setText("/opt/barcoding/Barcoding");
    form.rgpExportType()->button(4)->setChecked(true);
    form.edtInitRetry()->setText("7");
    form.cbxCal()->setChecked(true);
    // The page is switched last, because the one showing at the moment of OK decides what is
    // saved.
    form.Notebook()->setCurrentIndex(c.page);
    form.btnOK()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // An unsaved value comes back as the default passed here, so false means that OK did not write
    // it.
    EXPECT_EQ(Section("ImportOptions")->ReadBool("CSV", false), c.tecSaved);
    EXPECT_EQ(Section("TecExport")->ReadBool("PLU Export", false), c.tecSaved);
    EXPECT_EQ(Section("TecExport")->ReadInteger("ListingIndex", 0), c.tecSaved ? 3 : 0);
    // With nothing stored under Barcoding, GetBarcodingPath gives the default path.
    EXPECT_EQ(GetBarcodingPath(), c.barcodingSaved ? "/opt/barcoding/Barcoding" : DefaultBarcodingPath());
    // General always.
    EXPECT_EQ(Section("ExportFormat")->ReadInteger("Format", 0), 4);
    EXPECT_EQ(Section("History")->ReadInteger("InitRetry", 0), 7);
    EXPECT_TRUE(Section("CalendarFiles")->ReadBool("Active", false));
    // OK also updates the retries in use, not just the stored ones.
    EXPECT_EQ(comm.retries.initRetry, 7);
  }
  // Cancel writes nothing.
  TfrmFiles form;
  form.edtInitRetry()->setText("9");
  form.Button1()->click();
  // The 7 was stored by the last case of the loop above, so this check depends on that loop having
  // run.
  EXPECT_EQ(Section("History")->ReadInteger("InitRetry", 0), 7);
}

// How many times a file is put in place (a safe save renames its new
// contents over it) while it is watched.
class TReplacements {
public:
  // The folder is watched, not the file: a rename puts another inode under the name, and a watch
  // on the file would stay with the old one. Events of a folder watch carry bare names, hence only
  // the file's name is kept.
  explicit TReplacements(const QString& fileName) : m_name(QFileInfo(fileName).fileName()) {
    // Non-blocking, so that the read in Count fails once the queue is empty, which ends its loop,
    // instead of waiting for another event.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The temporary file's move away is watched too, so the moves in of one
    // name never follow each other and are not merged into one event.
    ::inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(),
                        IN_MOVED_FROM | IN_MOVED_TO);
  }
  ~TReplacements() { ::close(m_fd); }
  // Drains the events queued so far and adds them to the running total, so a second call does not
  // start again from zero.
  int Count() {
    // Aligned because the events are read in place through a cast pointer. One read may bring
    // several of them.
    alignas(inotify_event) char buffer[8192];
    for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if ((event->mask & IN_MOVED_TO) && event->len && QFile::decodeName(event->name) == m_name) ++m_count;
        // Events vary in length: the 16-byte header is followed by len bytes of name, padding
        // included. With a len of 32 the next event starts 48 bytes on.
        at += sizeof(inotify_event) + event->len;
      }
    }
    return m_count;
  }

private:
  QString m_name;
  int m_fd = -1;
  int m_count = 0;
};

// A kill in the middle of the save must leave the old preferences or the
// new ones: every page's values go into the file in one write.
TEST_F(PreferencesTest, OkWritesEveryValueInOneSaveOfTheSettingsFile) {
  // page + 3 differs between the two passes, so the second cannot pass on the retry number stored
  // by the first.
  for (int page : {TfrmFiles::pgTecOptions, TfrmFiles::pgBarcoding}) {
    SCOPED_TRACE(page);
    TfrmFiles form;
    form.Notebook()->setCurrentIndex(TfrmFiles::pgGeneral);
    // Typing replaces selected text; without this the digit would be added to the old number.
    form.edtInitRetry()->selectAll();
    QTest::keyClicks(form.edtInitRetry(), QString::number(page + 3));
    form.cbxCal()->click();
    form.Notebook()->setCurrentIndex(page);
    if (page == TfrmFiles::pgTecOptions) form.cbTecCsv()->click();
    // Starts watching just before OK, so only the replacements made by that click are counted.
    TReplacements saves(Section("History")->FileName());
    form.btnOK()->click();
    EXPECT_EQ(saves.Count(), 1);
    EXPECT_EQ(Section("History")->ReadInteger("InitRetry", 0), page + 3);
    // CSV is clicked only in the TEC Options pass. In the Barcoding pass the true comes from the
    // earlier save, which OK must leave as it was.
    EXPECT_EQ(Section("ImportOptions")->ReadBool("CSV", false), true);
  }
}

TEST_F(PreferencesTest, TheBarcodingLocationSelectsDefaultOrCustom) {
  {
    // Nothing is stored yet. The block ends this form before the setting changes, and a new form
    // then shows the new value.
    TfrmFiles form;
    EXPECT_TRUE(form.cbDefaultLocation()->isChecked());
    EXPECT_EQ(form.edtBarcodeLocation()->text(), DefaultBarcodingPath());
    EXPECT_FALSE(form.edtBarcodeLocation()->isEnabled());
    EXPECT_FALSE(form.btnBrowseDataPath()->isEnabled());
  }
  // The default text stored is the default location.
  Section("Barcoding")->WriteString("Barcoding", DefaultBarcodingPath());
  {
    TfrmFiles form;
    EXPECT_TRUE(form.cbDefaultLocation()->isChecked());
  }
  Section("Barcoding")->WriteString("Barcoding", "/usr/local/bin/Barcoding");
  TfrmFiles form;
  EXPECT_TRUE(form.cbCustomLocation()->isChecked());
  EXPECT_EQ(form.edtBarcodeLocation()->text(), "/usr/local/bin/Barcoding");
  EXPECT_TRUE(form.btnBrowseDataPath()->isEnabled());
  // Stands in for the file dialog, which would otherwise wait for a user. The chooser is static
  // and outlives the form, so the former one is put back right after the click.
  const auto old = TfrmFiles::SetFileChooser([](QWidget*) { return QStringLiteral("/srv/Barcoding.exe"); });
  form.btnBrowseDataPath()->click();
  TfrmFiles::SetFileChooser(old);
  EXPECT_EQ(form.edtBarcodeLocation()->text(), "/srv/Barcoding.exe");
  // Going back to the default replaces the chosen path in the edit and locks it.
  form.cbDefaultLocation()->click();
  EXPECT_EQ(form.edtBarcodeLocation()->text(), DefaultBarcodingPath());
  EXPECT_FALSE(form.edtBarcodeLocation()->isEnabled());
}

TEST_F(PreferencesTest, UncheckingCsvUnchecksAndDisablesFields) {
  Section("ImportOptions")->WriteBool("CSV", true);
  Section("ImportOptions")->WriteBool("Fields", true);
  TfrmFiles form;
  EXPECT_TRUE(form.cbTecFields()->isEnabled());
  EXPECT_TRUE(form.cbTecFields()->isChecked());
  form.cbTecCsv()->click();
  EXPECT_FALSE(form.cbTecCsv()->isChecked());
  EXPECT_FALSE(form.cbTecFields()->isChecked());
  EXPECT_FALSE(form.cbTecFields()->isEnabled());
  // Checking CSV again only enables Fields; its earlier check does not come back.
  form.cbTecCsv()->click();
  EXPECT_TRUE(form.cbTecFields()->isEnabled());
  EXPECT_FALSE(form.cbTecFields()->isChecked());
}

TEST_F(PreferencesTest, ClearingAsksTwiceAndNoToEitherLeavesBothFiles) {
  const QString first = "This will clear your History and Pending files. Are you sure you want to do this?";
  const QString second = "This process is IRREVERSIBLE. Are you sure you want to do delete these files?";
  struct TCase {
    const char* name;
    std::vector<TMsgButton> answers;
    // Shown in place of the success message when the clearing is refused, as in the last case.
    const char* refusal;
    QStringList texts;
    // Whether the clearing was asked for, not whether it succeeded: the refused case has true as
    // well.
    bool cleared;
  } const cases[] = {
      {"No to the first", {TMsgButton::No}, "", {first}, false},
      {"No to the second", {TMsgButton::Yes, TMsgButton::No}, "", {first, second}, false},
      {"Yes to both", {TMsgButton::Yes, TMsgButton::Yes}, "", {first, second, "Your History && Pending files have been cleared"}, true},
      {"Yes to both, while an event waits", {TMsgButton::Yes, TMsgButton::Yes}, "Events are waiting", {first, second, "Events are waiting"}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    comm.log.clear();
    comm.clearRefusal = QLatin1StringView(c.refusal);
    messages.Clear();
    TfrmFiles form;
    // Drops whatever making the form logged, so the log holds only what the click causes.
    comm.log.clear();
    // Queued before the click, because the questions are asked inside it. The closing message
    // takes no answer: two are queued for three texts.
    for (TMsgButton answer : c.answers) messages.QueueAnswer(answer);
    form.btnClearTec()->click();
    EXPECT_EQ(messages.Texts(), c.texts);
    EXPECT_EQ(comm.log.contains("ClearHistoryAndPending"), c.cleared);
    EXPECT_EQ(messages.Shown().front().kind, TMsgKind::Warning);
  }
}

}  // namespace
