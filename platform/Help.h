#pragma once

#include <QString>
#include <QStringList>

// The suite's help: pages in its own words, shipped inside the program as
// resources (":/help/<topic>.html"), one page a topic. A form's Help opens
// the topic of that form through this interface: the program installs the
// help window (THelpWindowHelp), a test a recording one, and code that runs
// with neither gets a stand-in that shows the page's text as a message.

namespace HelpTopic {
inline constexpr char kContents[] = "Contents";
inline constexpr char kMachines[] = "Setup__Machines";
inline constexpr char kMachineMaintenance[] = "Setup__Machine_Maintenance";
inline constexpr char kScript[] = "Communicate__Script";
inline constexpr char kSchedule[] = "Communicate__Schedule";
inline constexpr char kCalendar[] = "setup__calendar_index";
inline constexpr char kAutoSchedSet[] = "setup__cal_func_auto_sched_set";
inline constexpr char kColorBrowser[] = "setup__cal_func_show_browser";
inline constexpr char kPrograms[] = "Maintain__Programs";
inline constexpr char kReportOptions[] = "Data__Report_Options";
inline constexpr char kPolledData[] = "Data__Polled_Data";
inline constexpr char kExports[] = "Setup__Exports";
}  // namespace HelpTopic

// Every topic a form of the suite opens.
QStringList HelpTopics();

class THelp {
public:
  virtual ~THelp() = default;
  // Shows the page of Topic (the contents for a topic without a page).
  virtual void ShowTopic(const QString& topic) = 0;
};

// The implementation in force; never null.
THelp& CurrentHelp();
// Installs help (nullptr puts back the stand-in) and returns the one it
// replaces; the caller keeps ownership.
THelp* SetCurrentHelp(THelp* help);
// CurrentHelp().ShowTopic(Topic): what every Help button calls.
void ShowHelpTopic(const QString& topic);

// The page of a topic, HTML, or empty when the program has none; its title
// (the text of its first heading, else the topic).
QString HelpPage(const QString& topic);
QString HelpPageTitle(const QString& topic);
// The resource path of a topic's page.
QString HelpPagePath(const QString& topic);

// Installs a help for the lifetime of the guard.
class TScopedHelp {
public:
  explicit TScopedHelp(THelp& help) : m_previous(SetCurrentHelp(&help)) {}
  ~TScopedHelp() { SetCurrentHelp(m_previous); }
  TScopedHelp(const TScopedHelp&) = delete;
  TScopedHelp& operator=(const TScopedHelp&) = delete;

private:
  THelp* m_previous;
};
