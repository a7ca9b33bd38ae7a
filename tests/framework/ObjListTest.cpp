/*
 * Tests the linked containers (ordered, unordered and circular list, and the stack) through their
 * public calls. The lists keep a current node that adding, searching, stepping and removing can
 * move, so the tests check the item order and the current item together. Indexes and occurrences
 * start at 1. Integer buckets carry the values, and TCountedBucket items add a live count that
 * shows when a container frees an item or hands it back.
 */
#include <gtest/gtest.h>

#include "framework/ObjCombo.h"
#include "framework/ObjList.h"
#include "tests/framework/ObjTestSupport.h"

namespace {

using Ints = std::vector<int32_t>;

// Builds a list by calling its own Add for each value, so an ordered list sorts them and an
// unordered one keeps the given sequence. The list takes over the new buckets, and the last value
// added is current on return.
template <class List>
std::unique_ptr<List> ListOf(const Ints& values) {
  auto list = std::make_unique<List>(TIntegerBucket::StaticClass(), CompareIntegerBucket);
  for (int32_t v : values) list->Add(Int(v));
  return list;
}

int32_t CurrentValue(TNodeContainer& list) {
  return ValueOf(list.Current());
}

TEST(ObjList, OrderedListKeepsAscendingOrderAndPutsNewerEqualsFirst) {
  auto list = ListOf<TOrderedList>({5, 1, 3, 9, 1});
  EXPECT_EQ(Values(*list), (Ints{1, 1, 3, 5, 9}));
  EXPECT_EQ(CurrentValue(*list), 1);  // the last one added

  // The list already holds a 3, so these give 1, 1, newer, older, 3, 5, 9: each new item goes in
  // front of its equals.
  TIntegerBucket* older = Int(3);
  TIntegerBucket* newer = Int(3);
  list->Add(older);
  list->Add(newer);
  EXPECT_EQ(list->Current(), newer);
  EXPECT_EQ(list->GoToIndex(3), newer);
  EXPECT_EQ(list->GoToIndex(4), older);
}

TEST(ObjList, UnorderedListAddsAfterTheCurrentNodeAndAppendsAtTheEnd) {
  auto list = ListOf<TUnorderedList>({1, 2, 3});
  list->First();
  list->Add(Int(10));  // after 1
  EXPECT_EQ(Values(*list), (Ints{1, 10, 2, 3}));
  EXPECT_EQ(CurrentValue(*list), 10);
  list->Append(Int(20));
  EXPECT_EQ(Values(*list), (Ints{1, 10, 2, 3, 20}));
  EXPECT_EQ(CurrentValue(*list), 20);
  list->First();
  // Append goes to the end even though the first node is current; Add would have put 30 after 1.
  list->Append(Int(30));
  EXPECT_EQ(Values(*list), (Ints{1, 10, 2, 3, 20, 30}));
  // A refused item stays with the caller, so the unique_ptr still frees it.
  std::unique_ptr<TStringCombo> other(new TStringCombo(QStringLiteral("x")));
  EXPECT_RAISES(list->Append(other.get()), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_EQ(list->GetCount(), 6);
}

struct SearchCase {
  const char* name;
  Ints items;
  int32_t sought;
  int32_t occurrence;
  int32_t foundAt;  // 0: not found
};

const SearchCase kUnorderedSearches[] = {
    {"first occurrence", {4, 2, 4, 2}, 2, 1, 2},
    {"second occurrence", {4, 2, 4, 2}, 2, 2, 4},
    {"no third occurrence", {4, 2, 4, 2}, 2, 3, 0},
    {"absent", {4, 2, 4, 2}, 7, 1, 0},
    {"empty list", {}, 1, 1, 0},
};

// In 1, 2, 2, 3 the first 2 is at index 2 and the second at index 3; the leading 1 uses up no
// occurrence.
const SearchCase kOrderedSearches[] = {
    {"first of equals", {1, 2, 2, 3}, 2, 1, 2},
    {"second of equals", {1, 2, 2, 3}, 2, 2, 3},
    // Items before the sought one count as occurrences, as in the walk that
    // stops at the first item beyond it.
    {"greater item reached first", {1, 2, 2, 3}, 2, 3, 0},
    {"absent between items", {1, 3}, 2, 1, 0},
    {"beyond every item", {1, 3}, 5, 1, 0},
};

// Runs each row on a fresh list. The last node is made current first, so a failed search can be
// seen to leave the current node where it was.
template <class List>
void RunSearches(const SearchCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const auto& c = cases[i];
    auto list = ListOf<List>(c.items);
    if (!c.items.empty()) list->Last();
    // An empty list is skipped because Current would raise on it.
    TObject* before = c.items.empty() ? nullptr : list->Current();
    TIntegerBucket probe(c.sought);
    EXPECT_EQ(list->Search(&probe, c.occurrence), c.foundAt != 0) << c.name;
    if (c.foundAt) {
      // Read before GoToIndex, which itself moves the current node and would hide a wrong result.
      TObject* found = list->Current();
      EXPECT_EQ(found, list->GoToIndex(c.foundAt)) << c.name;
    } else if (before) {
      EXPECT_EQ(list->Current(), before) << c.name << ": a failed search leaves the current node";
    }
  }
}

TEST(ObjList, UnorderedSearchFindsTheNthEqualItem) {
  RunSearches<TUnorderedList>(kUnorderedSearches, std::size(kUnorderedSearches));
}

TEST(ObjList, OrderedSearchCountsItemsNotAfterTheSoughtOne) {
  RunSearches<TOrderedList>(kOrderedSearches, std::size(kOrderedSearches));
  // Of two equal items the newer one comes first and is found first.
  auto list = ListOf<TOrderedList>({1, 2});
  TIntegerBucket* second = Int(2);
  list->Add(second);  // goes before the older 2
  list->First();
  TIntegerBucket probe(2);
  ASSERT_TRUE(list->Search(&probe, 1));
  EXPECT_EQ(list->Current(), second);
}

// probe and other live on the stack, so Search and Remove may compare with them but must not free
// them.
TEST(ObjList, SearchAndRemoveCheckOccurrenceAndClass) {
  auto list = ListOf<TUnorderedList>({1, 2});
  TIntegerBucket probe(1);
  TStringCombo other(QStringLiteral("x"));
  EXPECT_RAISES(list->Search(&probe, 0), EInvalidOccurrenceSought, "Invalid occurrence sought in TContainer");
  EXPECT_RAISES(list->Remove(&probe, -1), EInvalidOccurrenceSought, "Invalid occurrence sought in TContainer");
  EXPECT_RAISES(list->Search(&other, 1), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_RAISES(list->Remove(&other, 1), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_RAISES(list->Add(nullptr), EInvalidObjectType, "Invalid object type in TContainer");
  // None of the refused calls may have added, removed or reordered anything.
  EXPECT_EQ(Values(*list), (Ints{1, 2}));
}

TEST(ObjList, RemoveDeletesTheNthOccurrence) {
  TCountedBucket::live = 0;
  TUnorderedList list(TIntegerBucket::StaticClass(), CompareIntegerBucket);
  for (int32_t v : {5, 6, 5, 7}) list.Add(new TCountedBucket(v));
  TIntegerBucket five(5), eight(8);
  // The second 5 is at index 3; its successor 7 becomes current after the removal.
  EXPECT_TRUE(list.Remove(&five, 2));
  EXPECT_EQ(Values(list), (Ints{5, 6, 7}));
  EXPECT_EQ(TCountedBucket::live, 3);
  EXPECT_EQ(CurrentValue(list), 7);
  EXPECT_FALSE(list.Remove(&eight, 1));
  // Only one 5 is left, so there is no second occurrence to remove.
  EXPECT_FALSE(list.Remove(&five, 2));
  EXPECT_EQ(list.GetCount(), 3);
}

// One detach: the items, the index made current, the value handed back, and what the list and its
// current node hold afterwards.
struct DetachCase {
  const char* name;
  Ints items;
  int32_t current;  // index made current before the detach
  int32_t detached;
  Ints after;
  int32_t currentAfter;  // 0: list empty
};

const DetachCase kDetaches[] = {
    {"last node: the new last node becomes current", {1, 2, 3}, 3, 3, {1, 2}, 2},
    {"middle node: the next node becomes current", {1, 2, 3}, 2, 2, {1, 3}, 3},
    {"first node: the next node becomes current", {1, 2, 3}, 1, 1, {2, 3}, 2},
    {"only node: the list becomes empty", {4}, 1, 4, {}, 0},
};

TEST(ObjList, DetachCurrentRepositionsAndHandsTheItemBack) {
  for (const auto& c : kDetaches) {
    TCountedBucket::live = 0;
    TUnorderedList list(TIntegerBucket::StaticClass(), CompareIntegerBucket);
    for (int32_t v : c.items) list.Add(new TCountedBucket(v));
    // Adding leaves the last item current, so the row's own position has to be set here.
    list.GoToIndex(c.current);
    std::unique_ptr<TObject> item(list.DetachCurrent());
    EXPECT_EQ(ValueOf(item.get()), c.detached) << c.name;
    // The detached item is still alive and now belongs to the unique_ptr, so the total is
    // unchanged.
    EXPECT_EQ(TCountedBucket::live, static_cast<int>(c.items.size())) << c.name << ": not freed";
    EXPECT_EQ(Values(list), c.after) << c.name;
    EXPECT_EQ(list.GetCount(), static_cast<int32_t>(c.after.size())) << c.name;
    if (c.currentAfter) {
      EXPECT_EQ(CurrentValue(list), c.currentAfter) << c.name;
    } else {
      EXPECT_TRUE(list.IsEmpty()) << c.name;
      EXPECT_RAISES(list.Current(), EContainerIsEmpty, "TContainer is empty");
    }
  }
}

TEST(ObjList, EmptyListRefusesCurrentOperations) {
  TOrderedList list(TIntegerBucket::StaticClass(), CompareIntegerBucket);
  std::unique_ptr<TIntegerBucket> item(Int(1));
  EXPECT_RAISES(list.Current(), EContainerIsEmpty, "TContainer is empty");
  // The raise must come before the list takes the item, as the unique_ptr frees it later.
  EXPECT_RAISES(list.ReplaceCurrent(item.get()), EContainerIsEmpty, "TContainer is empty");
  EXPECT_RAISES(list.DetachCurrent(), EContainerIsEmpty, "TContainer is empty");
  EXPECT_RAISES(list.DeleteCurrent(), EContainerIsEmpty, "TContainer is empty");
  // Moves on an empty list answer false, while calls that need a current item raise.
  EXPECT_FALSE(list.First());
  EXPECT_FALSE(list.Last());
  EXPECT_FALSE(list.Next());
  EXPECT_FALSE(list.Prior());
}

TEST(ObjList, ReplaceAndDeleteCurrentFreeTheOldItem) {
  TCountedBucket::live = 0;
  TUnorderedList list(TIntegerBucket::StaticClass(), CompareIntegerBucket);
  list.Add(new TCountedBucket(1));
  list.Add(new TCountedBucket(2));
  // The current item 2 is freed as 3 takes its place, so the count stays at 2.
  list.ReplaceCurrent(new TCountedBucket(3));
  EXPECT_EQ(TCountedBucket::live, 2);
  list.ReplaceCurrent(list.Current());  // the same item stays alive
  EXPECT_EQ(CurrentValue(list), 3);
  TStringCombo other(QStringLiteral("x"));
  EXPECT_RAISES(list.ReplaceCurrent(&other), EInvalidObjectType, "Invalid object type in TContainer");
  EXPECT_EQ(Values(list), (Ints{1, 3}));
  list.DeleteCurrent();
  EXPECT_EQ(TCountedBucket::live, 1);
  list.Clear();
  EXPECT_EQ(TCountedBucket::live, 0);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_RAISES(list.Current(), EContainerIsEmpty, "TContainer is empty");
}

// Each item holds ten times its index, so landing on a wrong node shows in the value. Lengths 1 to
// 7 cover odd and even lists, and the indexes just outside the range, 0 and n + 1, raise.
TEST(ObjList, GoToIndexReachesEveryItemFromEitherEnd) {
  for (int32_t n = 1; n <= 7; ++n) {
    Ints values;
    for (int32_t i = 1; i <= n; ++i) values.push_back(i * 10);
    auto list = ListOf<TUnorderedList>(values);
    for (int32_t i = 1; i <= n; ++i) {
      EXPECT_EQ(ValueOf(list->GoToIndex(i)), i * 10) << n;
      EXPECT_EQ(CurrentValue(*list), i * 10) << n;
    }
    EXPECT_RAISES(list->GoToIndex(0), EInvalidIndex, "Invalid index in TContainer");
    EXPECT_RAISES(list->GoToIndex(n + 1), EInvalidIndex, "Invalid index in TContainer");
  }
}

TEST(ObjList, NextAndPriorStopAtTheEnds) {
  auto list = ListOf<TUnorderedList>({1, 2, 3});
  ASSERT_TRUE(list->First());
  // A refused move returns false and leaves the current node in place.
  EXPECT_FALSE(list->Prior());
  EXPECT_EQ(CurrentValue(*list), 1);
  EXPECT_TRUE(list->Next());
  EXPECT_TRUE(list->Next());
  EXPECT_FALSE(list->Next());
  EXPECT_EQ(CurrentValue(*list), 3);
  EXPECT_TRUE(list->Prior());
  EXPECT_EQ(CurrentValue(*list), 2);
}

TEST(ObjList, CircularListWrapsAround) {
  auto list = ListOf<TCircularList>({1, 2, 3});
  ASSERT_TRUE(list->Last());
  EXPECT_TRUE(list->Next());
  EXPECT_EQ(CurrentValue(*list), 1);
  EXPECT_TRUE(list->Prior());
  EXPECT_EQ(CurrentValue(*list), 3);
  // With one node, Next and Prior succeed and come back to the same node.
  auto single = ListOf<TCircularList>({7});
  EXPECT_TRUE(single->Next());
  EXPECT_TRUE(single->Prior());
  EXPECT_EQ(CurrentValue(*single), 7);
  TCircularList empty(TIntegerBucket::StaticClass(), CompareIntegerBucket);
  EXPECT_FALSE(empty.Next());
  EXPECT_FALSE(empty.Prior());
}

TEST(ObjList, ForEachVisitsFirstToLastAndLeavesTheLastCurrent) {
  auto list = ListOf<TUnorderedList>({3, 1, 2});
  list->First();
  Ints seen;
  // ForEach passes the data pointer through to its callback; the lambda captures nothing and finds
  // the vector there.
  list->ForEach([](TObject* item, void* data) { static_cast<Ints*>(data)->push_back(ValueOf(item)); }, &seen);
  EXPECT_EQ(seen, (Ints{3, 1, 2}));
  EXPECT_EQ(CurrentValue(*list), 2);
  list->First();
  seen.clear();
  // ForEachArg is given a capturing lambda, so the data pointer can be null.
  list->ForEachArg([&seen](TObject* item, void*) { seen.push_back(ValueOf(item)); }, nullptr);
  EXPECT_EQ(seen, (Ints{3, 1, 2}));
  EXPECT_EQ(CurrentValue(*list), 2);
}

TEST(ObjStack, PushesAndPopsAtTheTop) {
  TCountedBucket::live = 0;
  {
    TStack stack(TIntegerBucket::StaticClass(), CompareIntegerBucket);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(stack.GetOwnsObjects());
    EXPECT_RAISES(stack.Pop(), EContainerIsEmpty, "TContainer is empty");
    EXPECT_RAISES(stack.Top(), EContainerIsEmpty, "TContainer is empty");
    for (int32_t v : {1, 2, 3}) stack.Push(new TCountedBucket(v));
    EXPECT_EQ(stack.GetCount(), 3);
    EXPECT_EQ(ValueOf(stack.Top()), 3);
    // Pop hands ownership to the caller.
    std::unique_ptr<TObject> top(stack.Pop());
    EXPECT_EQ(ValueOf(top.get()), 3);
    stack.Push(new TCountedBucket(4));
    EXPECT_EQ(Values(stack.List()), (Ints{1, 2, 4}));
    TStringCombo other(QStringLiteral("x"));
    EXPECT_RAISES(stack.Push(&other), EInvalidObjectType, "Invalid object type in TContainer");
    // 1, 2 and 4 in the stack and the popped 3 held by top make four.
    EXPECT_EQ(TCountedBucket::live, 4);
  }
  // Leaving the scope frees the popped item through its unique_ptr and the rest with the stack.
  EXPECT_EQ(TCountedBucket::live, 0);
}

}  // namespace
