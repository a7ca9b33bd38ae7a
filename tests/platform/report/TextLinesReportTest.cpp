/*
 * Prepares a report from four lines, one blank and one wider than the page, and checks that the
 * wide one wraps with no word lost.
 */
#include "platform/report/TextLinesReport.h"

#include <gtest/gtest.h>

#include "support/ReportFit.h"

TEST(TextLinesReport, ALineWiderThanThePageGoesOnBelowItself) {
  QStringList words;
  for (int i = 1; i <= 40; ++i) words << QStringLiteral("Retry%1").arg(i);
  const QString wide = QStringLiteral("10:35:28 ") + words.join(u' ');
  TReportFont font;
  font.size = 9;
  // The blank line must add no entry to Texts(), since the entries between first and last are
  // joined and compared with the wide line alone.
  TTextLinesReport report({QStringLiteral("10:35:20 Initiating Communications"), QString(), wide,
                           QStringLiteral("10:36:01 Terminating Communications")},
                          font, QStringLiteral("Session Log"));
  const TReportDocument doc = report.Prepare();
  const QStringList problems = ReportFitProblems(doc);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  EXPECT_EQ(CutTexts(doc), QStringList{});
  const QStringList texts = doc.Texts();
  ASSERT_GE(texts.size(), 4);
  EXPECT_EQ(texts.first(), "10:35:20 Initiating Communications");
  EXPECT_EQ(texts.last(), "10:36:01 Terminating Communications");
  // Every word of the wide line is printed, in its order, on lines of their own.
  EXPECT_EQ(texts.mid(1, texts.size() - 2).join(u' '), wide);
  // More than four means at least three pieces, as the first and last lines take two.
  EXPECT_GT(texts.size(), 4);
}
