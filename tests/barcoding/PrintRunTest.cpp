/*
 * Exercises a print run from counted rows to the labels handed to the dialog. Each test loads a
 * code list, sets counts by row number and calls PrintRun with a recorder in place of the label
 * dialog, then compares what was recorded with the counts left in the rows. Row numbers follow the
 * order of the loaded lines, while labels come out ordered by code. A duplicate code, an empty
 * selection or a refused check digit question ends the run before the dialog is reached.
 */
#include "BarcodingTestSupport.h"

namespace {

// What the label dialog was handed, as "code" per label.
struct TDialogSeen {
  int runs = 0;
  QStringList codes;
  int skip = -1;
  QStringList classes;
  // The returned callable keeps a pointer to this object, so the object must outlive each run that
  // uses it. The lists are appended to and not cleared, so a second recorded run would add to the
  // first.
  TBarcodePrint::TLabelDialog Dialog() {
    return [this](const std::vector<TCodeRow>& labels, int labelsToSkip) {
      ++runs;
      skip = labelsToSkip;
      for (const TCodeRow& row : labels) {
        codes << row.StrPLUCode;
        classes << row.Class1;
      }
      return true;
    };
  }
};

QList<int> Counts(const TBarcodePrint& codes) {
  QList<int> counts;
  for (const TCodeRow& row : codes.Rows()) counts << row.Count;
  return counts;
}

}  // namespace

TEST_F(BarcodingTest, CountsBecomeOneRowPerLabelAndGoBackToZero) {
  Started({"1234,A,1", "1235,B,1", "1236,C,1"});
  codes->SetCount(1, 2);
  codes->SetCount(3, 1);
  TDialogSeen seen;
  EXPECT_TRUE(codes->PrintRun(0, seen.Dialog()));
  EXPECT_EQ(seen.codes, (QStringList{"1234", "1234", "1236"}));
  EXPECT_EQ(codes->Rows().size(), 3u);
  EXPECT_EQ(Counts(*codes), (QList<int>{0, 0, 0}));
}

// Code 1234 is row 2 but sorts first: three skipped places plus its own label make four, then 1236
// prints once for its count of -4.
TEST_F(BarcodingTest, SkippedPlacesAreCopiesOfTheFirstCodeAndANegativeCountPrintsOnce) {
  Started({"1236,C,1", "1234,A,1"});
  codes->SetCount(1, -4);
  codes->SetCount(2, 1);
  TDialogSeen seen;
  EXPECT_TRUE(codes->PrintRun(3, seen.Dialog()));
  EXPECT_EQ(seen.codes, (QStringList{"1234", "1234", "1234", "1234", "1236"}));
  EXPECT_EQ(seen.skip, 3);
}

TEST_F(BarcodingTest, DuplicateCodesStopTheRunAndKeepEverything) {
  Started({"1234,A,1,0", "1235,B,1", "1234,C,1,3"});
  codes->SetCount(1, 1);
  codes->SetCount(3, 2);
  TDialogSeen seen;
  EXPECT_FALSE(codes->PrintRun(0, seen.Dialog()));
  EXPECT_EQ(seen.runs, 0);
  EXPECT_EQ(messages.Texts(), QStringList{"You Have Duplicate Codes In Your File."});
  EXPECT_EQ(Counts(*codes).size(), 3);
  EXPECT_EQ(Row(1).Count, 1);
  EXPECT_EQ(Row(3).Count, 2);

  // With one of them at 0 only the other prints.
  codes->SetCount(1, 0);
  // The remaining row has type 3, and 4 is not the check digit of its padded code, so the run asks
  // before printing.
  messages.QueueAnswer(TMsgButton::Yes);
  EXPECT_TRUE(codes->PrintRun(0, seen.Dialog()));
  EXPECT_EQ(seen.codes, (QStringList{"000000001234", "000000001234"}));
}

TEST_F(BarcodingTest, NothingCountedIsSaidWithoutTheCheckDigitQuestion) {
  Started({"12345,A,1"});
  TDialogSeen seen;
  EXPECT_FALSE(codes->PrintRun(0, seen.Dialog()));
  EXPECT_EQ(messages.Texts(), QStringList{"You have not selected any codes to print"});
}

TEST_F(BarcodingTest, NoToTheCheckDigitQuestionPrintsNothingAndKeepsTheCounts) {
  Started({"036000291453,Wrong,1,3", "036000291452,Right,1,3", "1234,Code,1"});
  codes->SetCount(1, 3);
  codes->SetCount(2, 2);
  codes->SetCount(3, 1);
  messages.QueueAnswer(TMsgButton::No);
  TDialogSeen seen;
  EXPECT_FALSE(codes->PrintRun(0, seen.Dialog()));
  EXPECT_EQ(seen.runs, 0);
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].buttons, TMsgButton::Yes | TMsgButton::No);
  EXPECT_EQ(Row(1).Count, 3);
  EXPECT_EQ(Row(2).Count, 2);
  EXPECT_EQ(Row(3).Count, 1);
  EXPECT_EQ(codes->Rows().size(), 3u);

  messages.QueueAnswer(TMsgButton::Yes);
  EXPECT_TRUE(codes->PrintRun(0, seen.Dialog()));
  // The refused run left the counts alone, so the second prints 3 + 2 + 1 = 6 labels.
  EXPECT_EQ(seen.codes.size(), 6);
}

TEST_F(BarcodingTest, CopiesCarryTheClassesOfTheirRow) {
  Started({"~~~BARCODING V3~~~", "1234\tA\t1\tDairy\t\t", "1235\tB\t1\tBakery\t\t"});
  codes->SetCount(1, 2);
  codes->SetCount(2, 1);
  TDialogSeen seen;
  EXPECT_TRUE(codes->PrintRun(1, seen.Dialog()));
  // One skipped place and two counted copies give Dairy three times, so the filler carries its
  // row's class too.
  EXPECT_EQ(seen.classes, (QStringList{"Dairy", "Dairy", "Dairy", "Bakery"}));
}
