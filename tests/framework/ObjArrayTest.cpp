/*
 * Checks a growable array of objects whose slots are numbered from 1, with 0 as the answer for
 * "not found". Its sorted flag runs through many of the tests: adding, replacing and deleting
 * items can clear it, Sort and Clear set it, and the binary search depends on it. By default the
 * array owns its items and frees those it lets go, while an item it refuses stays with the caller.
 * Refused calls must raise the named exception and leave the content as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "framework/ObjArray.h"
#include "framework/ObjCombo.h"
#include "tests/framework/ObjTestSupport.h"

namespace {

// Items are added one by one, so the sorted flag comes from the order of the values given. With
// the default capacity and growth of 1, the capacity ends up equal to the number of values: three
// values give 3.
std::unique_ptr<TArray> ArrayOf(const std::vector<int32_t>& values, int32_t capacity = 1, int32_t growBy = 1) {
  auto array = std::make_unique<TArray>(TIntegerBucket::StaticClass(), CompareIntegerBucket, capacity, growBy);
  for (int32_t v : values) array->Add(Int(v));
  return array;
}

using Ints = std::vector<int32_t>;

TEST(ObjArray, NewArrayIsEmptySortedAndOwning) {
  TArray array(TIntegerBucket::StaticClass(), CompareIntegerBucket, 3, 2);
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_TRUE(array.Sorted());
  EXPECT_TRUE(array.GetOwnsObjects());
  EXPECT_EQ(array.Capacity(), 3);
  EXPECT_EQ(array.GrowBy(), 2);
  EXPECT_EQ(array.ClassName(), "TArray");
  EXPECT_TRUE(array.InheritsFrom(TContainer::StaticClass()));
}

TEST(ObjArray, CapacityOutsideRangeIsRefused) {
  for (int32_t capacity : {0, -1, TArray::kMaxCount + 1}) {
    EXPECT_RAISES((TArray(TIntegerBucket::StaticClass(), CompareIntegerBucket, capacity, 1)), EInvalidArrayCapacity,
                  "Invalid array capacity in TArray");
  }
  auto array = ArrayOf({1, 2, 3});
  EXPECT_RAISES(array->SetCapacity(0), EInvalidArrayCapacity, "Invalid array capacity in TArray");
  // Two different refusals: 0 is no valid capacity for any array, while 2 would be valid but
  // cannot hold the three items present.
  EXPECT_RAISES(array->SetCapacity(2), ENewArraySizeTooSmall, "TArray new size is too small");
  EXPECT_EQ(array->Capacity(), 3);
  array->SetCapacity(10);
  EXPECT_EQ(array->Capacity(), 10);
  EXPECT_EQ(Values(*array), (Ints{1, 2, 3}));
}

// Index counts from 1, after lists the slots in order, and sorted is the flag expected once the
// item is gone.
struct DeleteCase {
  const char* name;
  Ints before;
  int32_t index;
  Ints after;
  bool sorted;
};

// In the first case 4 moves into slot 2 and gives 1, 4, 3, which is out of order. In {5, 1} the
// flag is already off before the delete, but a single remaining item is always in order, so it
// comes back on.
const DeleteCase kDeletes[] = {
    {"last item moves into the hole, now out of order", {1, 2, 3, 4}, 2, {1, 4, 3}, false},
    {"last item moves into the hole, still in order", {1, 2, 3, 3}, 2, {1, 3, 3}, true},
    {"deleting the last slot moves nothing", {1, 2, 3, 4}, 4, {1, 2, 3}, true},
    {"deleting the first slot", {1, 2, 3}, 1, {3, 2}, false},
    {"two items left unsorted become one sorted", {5, 1}, 2, {5}, true},
    {"the only item", {7}, 1, {}, true},
};

TEST(ObjArray, DeleteMovesTheLastItemIntoTheHole) {
  for (const auto& c : kDeletes) {
    auto array = ArrayOf(c.before);
    array->Delete(c.index);
    EXPECT_EQ(Values(*array), c.after) << c.name;
    EXPECT_EQ(array->Sorted(), c.sorted) << c.name;
  }
}

TEST(ObjArray, UnsortedArrayStaysUnsortedUntilSortOrClear) {
  auto array = ArrayOf({1, 3, 2});
  EXPECT_FALSE(array->Sorted());
  array->Delete(3);  // [1, 3] is in order again, but nothing looks at it
  // 4 belongs at the end of 1, 3, but adding an item in order does not bring back a flag that is
  // already off.
  array->Add(Int(4));
  EXPECT_EQ(Values(*array), (Ints{1, 3, 4}));
  EXPECT_FALSE(array->Sorted());
  array->Sort();
  EXPECT_TRUE(array->Sorted());
  array->Add(Int(0));
  EXPECT_FALSE(array->Sorted());
  array->Clear();
  EXPECT_TRUE(array->Sorted());
}

struct PutCase {
  const char* name;
  int32_t index;
  int32_t value;
  bool sorted;
};

// Only the neighbours of the changed slot are compared.
const PutCase kPuts[] = {
    {"middle, fits between neighbours", 2, 25, true},   {"middle, after the right neighbour", 2, 35, false},
    {"middle, before the left neighbour", 2, 5, false}, {"first, fits", 1, 20, true},
    {"first, after the second", 1, 21, false},          {"last, fits", 3, 30, true},
    {"last, before the one before it", 3, 19, false},
};

TEST(ObjArray, PutItemUpdatesTheSortedFlagFromItsNeighbours) {
  for (const auto& c : kPuts) {
    // Each case changes the same sorted array. Equal neighbours count as in order: 20 in slot 1
    // still fits before the 20 in slot 2, while 21 does not.
    auto array = ArrayOf({10, 20, 30});
    array->PutItem(c.index, Int(c.value));
    EXPECT_EQ(array->GetCount(), 3) << c.name;
    EXPECT_EQ(ValueOf(array->GetItem(c.index)), c.value) << c.name;
    EXPECT_EQ(array->Sorted(), c.sorted) << c.name;
  }
}

TEST(ObjArray, SearchNeedsASortedArrayUnlessEmpty) {
  auto array = ArrayOf({2, 1});
  TIntegerBucket probe(1);
  // Halving an unsorted array could miss an item that is there, so the search raises an exception
  // instead of answering 0.
  EXPECT_RAISES(array->Search(&probe), EArrayNotSorted, "TArray is not sorted");
  array->Sort();
  EXPECT_EQ(array->Search(&probe), 1);
  array->Clear();
  EXPECT_EQ(array->Search(&probe), 0);
}

TEST(ObjArray, BinarySearchFindsEveryItemAndMissesTheGaps) {
  // Sizes up to 17 take the search through even and odd halves and past 16. For size 0 the inner
  // loop does not run, so only the sorted flag is checked there.
  for (int32_t n = 0; n <= 17; ++n) {
    Ints values(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = 10 * i;
    auto array = ArrayOf(values);
    ASSERT_TRUE(array->Sorted());
    for (int32_t i = 0; i < n; ++i) {
      // The misses fall between items, after the last one (for i = n - 1) and before the first, so
      // the search has to end properly on both sides.
      TIntegerBucket hit(10 * i), miss(10 * i + 5), below(-1);
      EXPECT_EQ(array->Search(&hit), i + 1) << n;
      EXPECT_EQ(array->Search(&miss), 0) << n;
      EXPECT_EQ(array->Search(&below), 0) << n;
    }
  }
}

TEST(ObjArray, SearchAmongEqualItemsFindsOneOfThem) {
  auto array = ArrayOf({1, 2, 2, 2, 3});
  TIntegerBucket probe(2);
  const int32_t found = array->Search(&probe);
  // The equal items fill slots 2 to 4. Which of them is found is left open, so callers must not
  // count on the first.
  EXPECT_GE(found, 2);
  EXPECT_LE(found, 4);
}

TEST(ObjArray, SortOrdersAnySequence) {
  std::mt19937 random(12345);
  for (int32_t n = 0; n <= 40; ++n) {
    Ints values(static_cast<size_t>(n));
    // With only 20 different values, sequences longer than 20 are sure to contain duplicates. The
    // fixed seed gives the same sequences in every run.
    for (auto& v : values) v = static_cast<int32_t>(random() % 20);
    auto array = ArrayOf(values);
    array->Sort();
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Values(*array), values) << n;
    EXPECT_TRUE(array->Sorted());
  }
}

TEST(ObjArray, IndexOfFindsTheFirstEqualItem) {
  auto array = ArrayOf({4, 7, 4});
  TIntegerBucket four(4), seven(7), nine(9);
  // The array is unsorted, which Search would refuse; IndexOf accepts it and returns slot 1, not
  // the equal item in slot 3.
  EXPECT_EQ(array->IndexOf(&four), 1);
  EXPECT_EQ(array->IndexOf(&seven), 2);
  EXPECT_EQ(array->IndexOf(&nine), 0);
}

TEST(ObjArray, ItemsOfAnotherClassAreRefusedAndChangeNothing) {
  auto array = ArrayOf({1, 2});
  TStringCombo other(QStringLiteral("x"));
  TShortIntBucket sibling(1);  // a bucket, but not an integer bucket
  EXPECT_RAISES(array->IndexOf(&other), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_RAISES(array->Search(&sibling), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_RAISES(array->Add(nullptr), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_RAISES(array->Add(&other), EInvalidObjectType, "Invalid object type in TContainer");
  // The check must come before the old item is freed, or slot 1 would be lost. The refused objects
  // here are local variables, so an array that took them over would later free memory it does not
  // own.
  EXPECT_RAISES(array->PutItem(1, &other), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_EQ(Values(*array), (Ints{1, 2}));

  // Descendants of the item class are welcome.
  TArray buckets(TBucket::StaticClass(), CompareEqual, 1, 1);
  buckets.Add(new TShortIntBucket(1));
  buckets.Add(new TCountedBucket(2));
  EXPECT_EQ(buckets.GetCount(), 2);
}

TEST(ObjArray, IndexOutsideOneToCountIsRefused) {
  auto array = ArrayOf({1, 2});
  for (int32_t index : {0, -1, 3}) {
    EXPECT_RAISES(array->GetItem(index), EInvalidIndex, "Invalid index in TContainer");
    EXPECT_RAISES(array->Delete(index), EInvalidIndex, "Invalid index in TContainer");
    // A refused item still belongs to the caller, so a unique_ptr holds it and frees it after the
    // call.
    std::unique_ptr<TIntegerBucket> item(Int(9));
    EXPECT_RAISES(array->PutItem(index, item.get()), EInvalidIndex, "Invalid index in TContainer");
  }
  EXPECT_EQ(Values(*array), (Ints{1, 2}));
}

TEST(ObjArray, GrowsLinearlyByItsGrowBy) {
  auto array = ArrayOf({}, 2, 3);
  // Capacity starts at 2 and rises by 3 only when an item finds no room: the third item makes it
  // 5, the sixth makes it 8.
  const Ints expected = {2, 2, 5, 5, 5, 8, 8};
  for (size_t i = 0; i < expected.size(); ++i) {
    array->Add(Int(static_cast<int32_t>(i)));
    EXPECT_EQ(array->Capacity(), expected[i]) << "after " << i + 1 << " items";
  }
}

TEST(ObjArray, ArrayThatNeverGrowsIsFull) {
  auto array = ArrayOf({}, 1, 0);
  array->Add(Int(1));
  std::unique_ptr<TIntegerBucket> extra(Int(2));
  EXPECT_RAISES(array->Add(extra.get()), EContainerIsFull, "TContainer is full");
  EXPECT_EQ(Values(*array), (Ints{1}));
  EXPECT_EQ(array->Capacity(), 1);
}

TEST(ObjArray, NegativeGrowByNeverShrinksTheArray) {
  // Applied as it stands, a growth of -5 would take the capacity from 1 to -4. It must act like 0,
  // so the array is simply full.
  auto array = ArrayOf({}, 1, -5);
  array->Add(Int(1));
  std::unique_ptr<TIntegerBucket> extra(Int(2));
  EXPECT_RAISES(array->Add(extra.get()), EContainerIsFull, "TContainer is full");
  EXPECT_EQ(array->Capacity(), 1);
}

TEST(ObjArray, ClearKeepsTheCapacity) {
  auto array = ArrayOf({1, 2, 3}, 3, 0);
  array->Clear();
  EXPECT_TRUE(array->IsEmpty());
  EXPECT_EQ(array->Capacity(), 3);
  // Three items fit again and the fourth is refused. As this array cannot grow, that shows Clear
  // kept exactly the three slots.
  for (int32_t v : {4, 5, 6}) array->Add(Int(v));
  std::unique_ptr<TIntegerBucket> extra(Int(7));
  EXPECT_RAISES(array->Add(extra.get()), EContainerIsFull, "TContainer is full");
}

TEST(ObjArray, OwningArrayFreesWhatItLetsGo) {
  // The counter is shared by all counted buckets, so it is set to a known value before any is
  // created.
  TCountedBucket::live = 0;
  {
    TArray array(TIntegerBucket::StaticClass(), CompareIntegerBucket, 1, 1);
    for (int32_t v : {1, 2, 3, 4}) array.Add(new TCountedBucket(v));
    array.Delete(1);
    EXPECT_EQ(TCountedBucket::live, 3);
    // The item in slot 1 is freed as the new one goes in, so the count stays at 3: one more, one
    // less.
    array.PutItem(1, new TCountedBucket(9));
    EXPECT_EQ(TCountedBucket::live, 3);
    // Putting an item back into its own slot keeps it alive.
    array.PutItem(1, array.GetItem(1));
    EXPECT_EQ(TCountedBucket::live, 3);
    EXPECT_EQ(ValueOf(array.GetItem(1)), 9);
  }
  EXPECT_EQ(TCountedBucket::live, 0);

  // Declared outside the block so that the items outlive the array. With ownership off, neither
  // Delete, Clear nor the array's end may free them, or this list would free them a second time.
  std::vector<std::unique_ptr<TCountedBucket>> kept;
  {
    TArray array(TIntegerBucket::StaticClass(), CompareIntegerBucket, 1, 1);
    array.SetOwnsObjects(false);
    for (int32_t v : {1, 2}) {
      kept.push_back(std::make_unique<TCountedBucket>(v));
      array.Add(kept.back().get());
    }
    array.Delete(1);
    array.Clear();
  }
  EXPECT_EQ(TCountedBucket::live, 2);
}

TEST(ObjArray, ForEachVisitsInIndexOrder) {
  auto array = ArrayOf({3, 1, 2});
  Ints seen;
  // Slot order is expected, not order of value, hence the unsorted input. The data pointer is
  // handed through to the callback untouched, which is how a lambda without captures reaches the
  // list.
  array->ForEach([](TObject* item, void* data) { static_cast<Ints*>(data)->push_back(ValueOf(item)); }, &seen);
  EXPECT_EQ(seen, (Ints{3, 1, 2}));
  int32_t sum = 0;
  // Here the lambda captures the sum and also gets an argument, the first value seen, 3. The
  // result is 3*3 + 1*3 + 2*3 = 18.
  array->ForEachArg([&sum](TObject* item, void* arg) { sum += ValueOf(item) * *static_cast<int32_t*>(arg); }, &seen[0]);
  EXPECT_EQ(sum, 18);
}

}  // namespace
