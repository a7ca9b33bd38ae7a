// The TEC 1350's reports read from the simulated 1350 over a pty, then
// printed through pollrun into text files with Zero Skip off and on, shown
// from the polled-data browser's preview, and consolidated and printed.

#include <QFile>

#include "PolledDataTestSupport.h"
#include "platform/report/FormatFloat.h"
#include "platform/report/ReportOutput.h"
#include "tec/support/KeptReport.h"
#include "tools/tecsim/TecSimTec1350Programs.h"
#include "tools/tecsim/TecSimTec1350Reports.h"

namespace {

namespace reports1350 = TecSimTec1350Reports;

// A name not listed here makes at() throw, so a report added to the simulator needs its heading
// added too.
QString Heading(const QString& report) {
  static const std::map<QString, QString> headings = {
      {"Clerk", "Clerk Report"},   {"Dept", "Department Report"}, {"Financial", "Financial Report"},
      {"Hourly", "Hourly Report"}, {"Media", "Media-in-Drawer Report"}, {"PLU", "PLU Report"},
      {"PLU By Dept", "PLU by Dept. Report"}};
  return headings.at(report);
}

// A file that can't be opened reads as empty text, so a missing printout shows up as a failed
// comparison in the caller.
QString FileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Splits at runs of line ends and form feeds, so page breaks and empty lines don't count, then
// squeezes the spaces. "PLU   1\r\n\f  $2.00" becomes "PLU 1" and "$2.00".
QStringList Simplified(const QString& text) {
  QStringList lines;
  for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\r\n\f]+")), Qt::SkipEmptyParts))
    lines << line.simplified();
  return lines;
}

class Tec1350Print : public PolledDataFixture {
protected:
  Tec1350Print() {
    tecsim.Set1350(true);
    TecSimTec1350Programs::Serve(tecsim);
    reports1350::Serve(tecsim);
    // EXPECT and not ASSERT, since ASSERT returns from the function, which a constructor doesn't
    // allow.
    EXPECT_EQ(Pollrun({"machine", "add", "T1", "--model", "1350", "--port", tecsim.DevicePath(), "--baud", "9600",
                       "--store", "1", "--number", "1"}),
              0)
        << last.toStdString();
  }

  // Returns the poll id that pollrun printed, or 0 when there is none. The exit code isn't looked
  // at here, so callers check that the id is above 0.
  int32_t PollReport(const reports1350::TReport& report) {
    QStringList args{"poll", "T1", report.Name};
    if (report.Periodic) args << "--area" << "periodic";
    QString out;
    Pollrun(args, &out);
    const qsizetype at = out.indexOf(QStringLiteral("poll id: "));
    // 9 is the length of "poll id: ". From "poll id: 12" and a line end, the text up to that line
    // end is "12".
    return at < 0 ? 0 : out.mid(at + 9).section(QLatin1Char('\n'), 0, 0).toInt();
  }

  // The poll printed by pollrun into a text file; its lines, simplified.
  QStringList PrintText(int32_t pollId, bool zeroSkip) {
    // The setting is part of the name, so the two printouts of poll 3 go to 3-0.txt and 3-1.txt
    // and neither overwrites the other.
    const QString path = dir.path() + QStringLiteral("/%1-%2.txt").arg(pollId).arg(zeroSkip);
    QString out;
    EXPECT_EQ(Pollrun({"print", QString::number(pollId), "--zero-skip", zeroSkip ? "on" : "off", "--text", path}, &out), 0)
        << last.toStdString();
    EXPECT_TRUE(out.startsWith("status: Printed")) << out.toStdString();
    return Simplified(FileText(path));
  }
};

TEST_F(Tec1350Print, EveryReportPrintsFromPollrunAndTheBrowserAndConsolidates) {
  ASSERT_EQ(Pollrun({"receive", "T1", "PLU"}), 0) << last.toStdString();
  for (const reports1350::TReport& report : reports1350::Reports()) {
    SCOPED_TRACE(report.Name.toStdString() + (report.Periodic ? " periodic" : ""));
    const int32_t pollId = PollReport(report);
    // Ends the whole test, not just this report's turn, as everything below needs a stored poll.
    ASSERT_GT(pollId, 0) << last.toStdString();
    const QString heading = Heading(report.Name);
    const QStringList all = PrintText(pollId, false);
    const QStringList skipped = PrintText(pollId, true);
    EXPECT_TRUE(all.join('\n').contains(heading)) << all.join('\n').toStdString();
    EXPECT_TRUE(skipped.join('\n').contains(heading));
    // Equal sizes are allowed, because a report may have no line for Zero Skip to drop.
    EXPECT_GE(all.size(), skipped.size());

    // The browser's preview lays the same lines out.
    TKeptReport kept;
    {
      // The presenter is in use only within this block, while the document it filled is declared
      // outside and read afterwards.
      TScopedReportPresenter use(kept);
      ASSERT_TRUE(PresentPoll(pollId, false, false)) << messages.Texts().join('\n').toStdString();
    }
    const QStringList previewed = Simplified(DocumentText(kept.doc));
    // Must stop on a difference, since the loop below indexes both lists with the same position.
    ASSERT_EQ(previewed.size(), all.size()) << previewed.join('\n').toStdString();
    for (qsizetype i = 0; i < all.size(); ++i)
      if (!all[i].startsWith("Date Printed:")) EXPECT_EQ(previewed[i], all[i]);

    ReleasePollRunUnits();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The poll id keeps each report's consolidation in a file of its own, so no text of an earlier
    // turn can satisfy the checks.
    const QString consolidated = dir.path() + QStringLiteral("/consolidated-%1.txt").arg(pollId);
    QString out;
    EXPECT_EQ(Pollrun({"consolidate", QString::number(pollId), "--from", today, "--to", today, "--type", "ALL",
                       "--area", "ALL", "--text", consolidated},
                      &out),
              0)
        << last.toStdString();
    EXPECT_TRUE(out.contains("status: Consolidated")) << out.toStdString();
    const QString text = FileText(consolidated);
    EXPECT_TRUE(text.contains(heading)) << text.toStdString();
    EXPECT_TRUE(text.contains("CONSOLIDATION")) << text.toStdString();
  }
}

// The media list as the register sent it: every line without Zero Skip, in
// its order; with it only those that hold a figure other than nothing.
TEST_F(Tec1350Print, TheMediaListPrintsItsLinesInOrder) {
  // The report is picked by position, so this index has to follow the order of the simulator's
  // list.
  const int32_t pollId = PollReport(reports1350::Reports().at(4));
  ASSERT_GT(pollId, 0) << last.toStdString();
  const QStringList captions = {"Total Media", "Cash-in-drawer", "Check-in-drawer", "Charge-in-drawer",
                                "Misc. Media-in-drawer", "Media-coupon-in-drawer", "Food Stamp-in-drawer",
                                "Foreign Currency 1-in-drawer", "Foreign Currency 2-in-drawer",
                                "Foreign Currency 3-in-drawer", "Foreign Currency 4-in-drawer"};
  // Gives the captions in the order of the printed lines, a repeated one twice, so one comparison
  // checks presence, order and repeats. The space after the caption keeps it from matching the
  // start of a longer word.
  auto listed = [&](const QStringList& lines) {
    QStringList found;
    for (const QString& line : lines)
      for (const QString& caption : captions)
        if (line == caption || line.startsWith(caption + u' ')) found << caption;
    return found;
  };
  EXPECT_EQ(listed(PrintText(pollId, false)), captions);
  // Matches "0", "0.00", "$0" and "$0.00", but not "$0.50".
  static const QRegularExpression nothing(QStringLiteral("^\\$?0(\\.00)?$"));
  for (const QString& line : PrintText(pollId, true)) {
    QStringList figures = line.split(u' ');
    // Headings and other lines without a caption are passed over. This also keeps an empty line
    // from reaching front() below, which needs at least one character.
    if (listed({line}).isEmpty()) continue;
    bool something = false;
    for (const QString& figure : figures)
      if (figure.front().isDigit() || figure.startsWith(u'$') || figure.startsWith(u'('))
        something = something || !nothing.match(figure).hasMatch();
    EXPECT_TRUE(something) << line.toStdString();
  }
}

// Two reads of the PLUs consolidate PLU by PLU: each code once, with the
// sums of both reads, and never a code added to another.
TEST_F(Tec1350Print, TwoPluReadsConsolidateByCode) {
  const reports1350::TReport& plu = reports1350::Reports().at(5);
  // Guards the position used above: the codes and amounts below make sense only for this report.
  ASSERT_EQ(plu.Name, QStringLiteral("PLU"));
  const int32_t first = PollReport(plu);
  ASSERT_GT(first, 0) << last.toStdString();
  // The second id isn't kept. Consolidation is given the first one and a date range, and the
  // doubled amounts below show that both reads were taken in.
  ASSERT_GT(PollReport(plu), 0) << last.toStdString();
  const QStringList once = PrintText(first, false);
  ReleasePollRunUnits();
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  const QString path = dir.path() + QStringLiteral("/plu.txt");
  ASSERT_EQ(Pollrun({"consolidate", QString::number(first), "--from", today, "--to", today, "--type", "ALL", "--text",
                     path}),
            0)
      << last.toStdString();
  // A PLU's line: its code, its name, its amount and its items.
  static const QRegularExpression line(QStringLiteral("^(\\d+) \\S+ (\\(?\\$[0-9,.]+\\)?) (\\S+)$"));
  // Maps each PLU's code to its printed amount and ignores lines of another form. "0012 MILK
  // ($1,234.50) 3" gives 12 and "($1,234.50)"; as a number, the code loses its leading zeros.
  auto lines = [](const QStringList& text) {
    std::map<int, QString> byCode;
    for (const QString& l : text)
      if (const auto m = line.match(l); m.hasMatch()) byCode[m.captured(1).toInt()] = m.captured(2);
    return byCode;
  };
  const std::map<int, QString> read = lines(once);
  const std::map<int, QString> summed = lines(Simplified(FileText(path)));
  std::vector<int> codes;
  for (const auto& [code, amount] : summed) codes.push_back(code);
  // The map hands out its codes in ascending order, so the expected list must be ascending too. A
  // missing or an extra code fails here.
  EXPECT_EQ(codes, reports1350::PluCodes());
  for (const auto& [code, amount] : read) {
    // Parentheses mark a negative amount. "($1,234.50)" is read as 1234.50, turned to -1234.50 and
    // doubled to -2469.00, then formatted again to compare as text.
    double value = QString(amount).remove(QRegularExpression("[$,()]")).toDouble();
    if (amount.startsWith(u'(')) value = -value;
    const QString twice = CurrencyToStr(2 * value);
    // A code missing from the consolidation compares as empty text, so the failure names the code
    // and the loop goes on, where at() alone would throw.
    EXPECT_EQ(summed.count(code) ? summed.at(code) : QString(), twice) << code;
  }
}

}  // namespace
