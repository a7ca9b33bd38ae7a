#pragma once

#include <vector>

#include "framework/ObjBase.h"

// A growable array indexed from 1 that remembers whether its items are in
// ascending order, so that a binary search can refuse an unsorted array.
// The sorted flag is only ever updated from the neighbours of a changed slot:
// once an array is unsorted it stays so until Sort or Clear.
class TArray : public TContainer {
  TW_DECLARE_CLASS(TArray)

public:
  static constexpr int32_t kMaxCount = 0x1FFFFFFF;

  // Raises EInvalidArrayCapacity unless 1 <= Capacity <= kMaxCount. A grow-by
  // of 0 (or less) makes an array that never grows.
  TArray(const TClass* itemClass, CompareFunc compare, int32_t capacity, int32_t growBy);
  explicit TArray(TBare);
  ~TArray() override;

  void ForEach(ForEachProc proc, void* data) override;
  void ForEachArg(const ForEachMethod& method, void* arg) override;
  void Clear() override;
  // Replaces the item at Index, freeing the old one when owning.
  virtual void PutItem(int32_t index, TObject* item);

  TObject* GetItem(int32_t index) const;
  void Add(TObject* item);
  // Removes the item at Index; the last item moves into the hole.
  void Delete(int32_t index);
  // The first index whose item the compare function finds equal to Item, or 0.
  int32_t IndexOf(const TObject* item) const;
  // Binary search of a sorted array: an index of an equal item, or 0.
  int32_t Search(const TObject* item) const;
  void Sort();
  void SetCapacity(int32_t newCapacity);

  int32_t Capacity() const { return m_capacity; }
  int32_t GrowBy() const { return m_growBy; }
  bool Sorted() const { return m_sorted; }
  void SetGrowBy(int32_t growBy) { m_growBy = growBy; }
  // Gives up the claim that the items are in order (never wrong to do).
  void MarkUnsorted() { m_sorted = false; }

private:
  void CheckIndex(int32_t index) const;
  TObject*& Slot(int32_t index) { return m_items[static_cast<size_t>(index - 1)]; }
  TObject* Slot(int32_t index) const { return m_items[static_cast<size_t>(index - 1)]; }
  void UpdateSorted(int32_t index);

  // Slots 1..count in use. The capacity is the array's own count of slots,
  // kept and stored as such; the vector's memory follows the items actually
  // held, so a capacity read from a damaged record costs nothing.
  std::vector<TObject*> m_items;
  int32_t m_capacity = 0;
  int32_t m_growBy = 0;
  bool m_sorted = false;
};
