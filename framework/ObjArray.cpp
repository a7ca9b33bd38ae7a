/*
 * Keeps object pointers in a vector addressed from slot 1, beside a count held by the base class
 * and a capacity number separate from the vector's memory. Adding, replacing and deleting check
 * first, then change the slot and count, and call UpdateSorted last because it reads that count.
 * Search relies on the resulting flag, which Sort restores.
 */
#include "framework/ObjArray.h"

#include <algorithm>
#include <utility>

TW_DEFINE_CLASS(TArray, TContainer)

namespace {

void CheckCapacity(int32_t capacity) {
  if (capacity <= 0 || capacity > TArray::kMaxCount) throw EInvalidArrayCapacity();
}

// Memory reserved up front; the rest comes as items arrive.
constexpr int32_t kInitialReserve = 1024;

}  // namespace

TArray::TArray(const TClass* itemClass, CompareFunc compare, int32_t capacity, int32_t growBy)
    : TContainer(itemClass, compare), m_capacity(capacity), m_growBy(growBy), m_sorted(true) {
  CheckCapacity(capacity);
  m_items.reserve(static_cast<size_t>(std::min(capacity, kInitialReserve)));
}

// Not usable yet: with a null item class every item fails CheckItemClass, and the capacity is 0.
TArray::TArray(TBare) : TContainer(TBare{}) {}

TArray::~TArray() {
  TArray::Clear();
}

void TArray::CheckIndex(int32_t index) const {
  if (index < 1 || index > GetCount()) throw EInvalidIndex();
}

TObject* TArray::GetItem(int32_t index) const {
  CheckIndex(index);
  return Slot(index);
}

// Compares only the pairs that touch the changed slot, since a true flag already vouches for the
// others. Changing 3 to 9 in 1, 3, 5 breaks the pair 9, 5 and drops the flag.
void TArray::UpdateSorted(int32_t index) {
  const int32_t count = GetCount();
  if (count <= 1 || !m_sorted) return;
  if (index == count) {
    m_sorted = Compare()(Slot(index - 1), Slot(index)) != kCompareAfter;
  } else if (index == 1) {
    m_sorted = Compare()(Slot(1), Slot(2)) != kCompareAfter;
  } else {
    m_sorted = Compare()(Slot(index - 1), Slot(index)) != kCompareAfter &&
               Compare()(Slot(index), Slot(index + 1)) != kCompareAfter;
  }
}

void TArray::PutItem(int32_t index, TObject* item) {
  CheckItemClass(item);
  CheckIndex(index);
  TObject*& slot = Slot(index);
  // Putting an item back into its own slot must not free it.
  if (slot != item) Release(slot);
  slot = item;
  UpdateSorted(index);
}

void TArray::Add(TObject* item) {
  CheckItemClass(item);
  const int32_t count = GetCount();
  if (count == kMaxCount) throw EContainerIsFull();
  if (count == m_capacity) {
    // The sum is taken in 64 bits so that a large grow-by cannot overflow; capacity 10 with
    // grow-by 4 becomes 14.
    if (m_growBy <= 0) throw EContainerIsFull();
    // Linear growth: the register model's arrays grow one slot at a time.
    m_capacity = static_cast<int32_t>(std::min<int64_t>(int64_t{m_capacity} + m_growBy, kMaxCount));
  }
  m_items.push_back(item);
  SetCount(count + 1);
  UpdateSorted(count + 1);
}

void TArray::Delete(int32_t index) {
  CheckIndex(index);
  Release(Slot(index));
  const int32_t count = GetCount();
  if (index < count) {
    // Deleting slot 2 of 1, 2, 3, 4 leaves 1, 4, 3, so the order must be checked again.
    Slot(index) = m_items.back();
    m_items.pop_back();
    SetCount(count - 1);
    UpdateSorted(index);
  } else {
    m_items.pop_back();
    SetCount(count - 1);
  }
  if (GetCount() < 2) m_sorted = true;
}

int32_t TArray::IndexOf(const TObject* item) const {
  CheckItemClass(item);
  for (int32_t i = 1; i <= GetCount(); ++i)
    if (Compare()(Slot(i), item) == kCompareEqual) return i;
  return 0;
}

// The sought item is the first argument, so the code tells which half to keep. Among five equal
// items this returns 3, the first middle, where IndexOf returns 1.
int32_t TArray::Search(const TObject* item) const {
  CheckItemClass(item);
  if (!m_sorted && GetCount() > 0) throw EArrayNotSorted();
  int32_t low = 1;
  int32_t high = GetCount();
  while (high >= low) {
    const int32_t middle = low + (high - low) / 2;
    const uint8_t code = Compare()(item, Slot(middle));
    if (code == kCompareBefore)
      high = middle - 1;
    else if (code == kCompareAfter)
      low = middle + 1;
    else
      return middle;
    if (middle == kMaxCount) break;
  }
  return 0;
}

// Ten items are compared at gaps 5, 2 and 1, each gap repeated until a pass swaps nothing. The
// last gap puts every neighbouring pair in order; equal items may change places.
void TArray::Sort() {
  const int32_t count = GetCount();
  int32_t gap = count;
  while (gap > 1) {
    gap /= 2;
    bool swapped = true;
    while (swapped) {
      swapped = false;
      for (int32_t i = 1; i <= count - gap; ++i) {
        if (Compare()(Slot(i), Slot(i + gap)) == kCompareAfter) {
          std::swap(Slot(i), Slot(i + gap));
          swapped = true;
        }
      }
    }
  }
  m_sorted = true;
}

void TArray::SetCapacity(int32_t newCapacity) {
  CheckCapacity(newCapacity);
  if (newCapacity == m_capacity) return;
  if (newCapacity < GetCount()) throw ENewArraySizeTooSmall();
  m_capacity = newCapacity;
  if (static_cast<size_t>(newCapacity) < m_items.capacity()) m_items.shrink_to_fit();
}

// The count is read again on each pass: items the callback adds are visited too, and deleting the
// current item skips the one moved into its slot.
void TArray::ForEach(ForEachProc proc, void* data) {
  for (int32_t i = 1; i <= GetCount(); ++i) proc(Slot(i), data);
}

void TArray::ForEachArg(const ForEachMethod& method, void* arg) {
  for (int32_t i = 1; i <= GetCount(); ++i) method(Slot(i), arg);
}

void TArray::Clear() {
  for (TObject* item : m_items) Release(item);
  m_items.clear();
  SetCount(0);
  m_sorted = true;
}
