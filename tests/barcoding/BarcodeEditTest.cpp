/*
 * Checks editing of the barcode list: check digits, type changes, counts, descriptions and
 * sorting. Each test loads its rows from comma-separated text, edits them through codes and reads
 * them back by row number or in list order. Edits build on each other within a test, so the order
 * of the steps matters.
 */
#include "BarcodingTestSupport.h"
#include "platform/Exception.h"

TEST_F(BarcodingTest, CheckDigitsAreAddedAndRemovedPerType) {
  Started({"12345,UpcE,1,4", "4006381333931,Ean,1", "12345,Code39,1,0", "4006381333932,FullEan,1",
           "400638133393,ShortEan,1,1"});
  codes->AddCheckDigitToSelected({1}, false);
  // 12345 is padded to 012345; weighted 3 and 1 from the right its digits sum to 33, so 7
  // completes 40. The number drops the leading zero that the text keeps.
  EXPECT_EQ(Row(1).PLUCode, 123457);
  EXPECT_EQ(Row(1).StrPLUCode, "0123457");
  EXPECT_EQ(Row(1).Checkbit, "Yes");

  codes->RemoveCheckDigit({2}, false);
  // Taking off the last digit leaves twelve, and the text is filled up to thirteen with a zero in
  // front.
  EXPECT_EQ(Row(2).StrPLUCode, "0400638133393");
  EXPECT_EQ(Row(2).PLUCode, 400638133393);
  EXPECT_EQ(Row(2).Checkbit, "No");

  // Code 39 has no check digit, forced or not.
  codes->AddCheckDigitToSelected({3}, true);
  codes->RemoveCheckDigit({3}, true);
  EXPECT_EQ(Row(3).StrPLUCode, "12345");
  EXPECT_EQ(Row(3).PLUCode, 12345);

  // A code that has all thirteen digits gets no fourteenth, however wrong its last one.
  codes->AddCheckDigitToAll(false);
  // The first twelve digits give a weighted sum of 89, so the right last digit would be 1, not 2.
  EXPECT_EQ(Row(4).StrPLUCode, "4006381333932");
  EXPECT_EQ(Row(4).Checkbit, "No");
  // The body of twelve gets its digit.
  EXPECT_EQ(Row(5).StrPLUCode, "4006381333931");
  EXPECT_EQ(Row(5).Checkbit, "Yes");
  // Row 2 had its digit taken off above: "Add to All Items" puts it back.
  EXPECT_EQ(Row(2).StrPLUCode, "4006381333931");
}

TEST_F(BarcodingTest, TypeChangesPadTheCodeAndJudgeItAgain) {
  Started({"12345,A,1", "400638133393,B,1", "4006381333931,C,1"});
  codes->ChangeSelectedType({1}, btInterleaved);
  EXPECT_EQ(Row(1).StrPLUCode, "12345");
  // ChangeSelectedType left the five digits alone; SetRowType pads them to an even count, as
  // Interleaved 2 of 5 encodes digits in pairs.
  codes->SetRowType(1, btInterleaved);
  EXPECT_EQ(Row(1).StrPLUCode, "012345");
  EXPECT_EQ(Row(1).Checkbit, "N/A");
  codes->ChangeSelectedType({2, 3}, btEan13);
  EXPECT_EQ(Row(2).StrPLUCode, "0400638133393");
  // The padded code is judged as it stands: 040063813339 sums to 80 and calls for a 0, but the
  // last digit is 3.
  EXPECT_EQ(Row(2).Checkbit, "No");
  EXPECT_EQ(Row(3).StrPLUCode, "4006381333931");
  EXPECT_EQ(Row(3).Checkbit, "Yes");
}

TEST_F(BarcodingTest, CountsDescriptionsAndTheirMessages) {
  Started({"12345,Chocolate Bar,1", "12346,B,1"});
  EXPECT_FALSE(codes->SetAll("1.5"));
  EXPECT_FALSE(codes->SetAll("abc"));
  EXPECT_EQ(Row(1).Count, 0);
  EXPECT_TRUE(codes->SetAll("3"));
  EXPECT_EQ(Row(2).Count, 3);
  // SetSelected throws where SetAll shows a message and returns false, so the message list below
  // holds only two invalid entries.
  EXPECT_THROW(codes->SetSelected({1}, "1.5"), EConvertError);
  codes->SetSelected({1}, "5");
  EXPECT_EQ(Row(1).Count, 5);
  EXPECT_EQ(Row(2).Count, 3);
  codes->ClearAll();
  EXPECT_EQ(Row(1).Count, 0);
  codes->SetDescriptionLength(false);
  EXPECT_EQ(Row(1).Description, "Chocolat");
  codes->SetDescriptionLength(true);
  // The full text returns, so shortening to eight characters must not discard the rest.
  EXPECT_EQ(Row(1).Description, "Chocolate Bar");

  // An empty selection is answered with a message for each command, and the list below also fixes
  // their order.
  codes->SetSelected({}, "1");
  codes->ChangeSelectedType({}, btEan13);
  codes->AddCheckDigitToSelected({}, false);
  codes->RemoveCheckDigit({}, false);
  EXPECT_EQ(messages.Texts(),
            (QStringList{"Invalid string entered!", "Invalid string entered!",
                         "No items selected.  You must select items before \r\nsetting counts.",
                         "No items selected.  You must select items before \r\nchanging the type.",
                         "No items selected.  You must select items before \r\nadding check digits.",
                         "No items selected.  You must select items before \r\nremoving check digits."}));
}

TEST_F(BarcodingTest, TitleClicksSortUpDownAndUpAgain) {
  Started({"12345,A,3", "12346,B,1", "12347,C,2"});
  const auto prices = [&] {
    QList<double> seen;
    for (const TCodeRow& row : codes->Rows()) seen << row.Price1;
    return seen;
  };
  // Rows start out sorted by code, so the first click on the price begins a new ascending order.
  EXPECT_EQ(codes->SortIndex(), "strPLUCode");
  codes->SortBy("Price1");
  EXPECT_EQ(prices(), (QList<double>{1, 2, 3}));
  codes->SortBy("Price1");
  EXPECT_EQ(codes->SortIndex(), "Price1_Desc");
  EXPECT_EQ(prices(), (QList<double>{3, 2, 1}));
  codes->SortBy("Price1");
  EXPECT_EQ(codes->SortIndex(), "Price1");
  // A name that is no column of the grid changes nothing.
  codes->SortBy("Price1\"; DROP TABLE \"Barcodes");
  EXPECT_EQ(codes->SortIndex(), "Price1");
}
