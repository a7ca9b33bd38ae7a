#pragma once

#include <memory>

#include "framework/ObjBase.h"

// Doubly linked lists with a current position. The current node is empty
// exactly when the list is empty; after any operation on a non-empty list some
// node is current.

class TNode {
public:
  explicit TNode(TObject* item) : Item(item) {}
  TObject* Item;
};

class TListNode : public TNode {
public:
  explicit TListNode(TObject* item) : TNode(item) {}
  TListNode* Prior = nullptr;
  TListNode* Next = nullptr;
};

class TNodeContainer : public TContainer {
  TW_DECLARE_CLASS(TNodeContainer)

public:
  using TContainer::TContainer;

  // The item of the current node (EContainerIsEmpty on an empty list).
  virtual TObject* Current();
  // Puts another item into the current node, freeing the old one when owning.
  virtual void ReplaceCurrent(TObject* item);
  // Makes the N-th item (from 1) current and returns it.
  virtual TObject* GoToIndex(int32_t n) = 0;
  virtual void Add(TObject* item) = 0;
  // Deletes the N-th occurrence of an item equal to Item; false when there is none.
  virtual bool Remove(const TObject* item, int32_t n) = 0;
  // Unlinks the current node and hands its item to the caller.
  virtual TObject* DetachCurrent() = 0;
  // DetachCurrent, then frees the item when owning.
  virtual void DeleteCurrent();
  // Makes the N-th occurrence of an item equal to Item current; on failure the
  // current node stays what it was.
  virtual bool Search(const TObject* item, int32_t n) = 0;
  virtual bool First() = 0;
  virtual bool Last() = 0;
  virtual bool Next() = 0;
  virtual bool Prior() = 0;

protected:
  TListNode* CurrentNode() const { return m_current; }
  void SetCurrentNode(TListNode* node) { m_current = node; }

private:
  TListNode* m_current = nullptr;
};

// Keeps its items in ascending order of the compare function; an item equal
// to stored items goes before them.
class TOrderedList : public TNodeContainer {
  TW_DECLARE_CLASS(TOrderedList)

public:
  TOrderedList(const TClass* itemClass, CompareFunc compare);
  explicit TOrderedList(TBare);
  ~TOrderedList() override;

  void ForEach(ForEachProc proc, void* data) override;
  void ForEachArg(const ForEachMethod& method, void* arg) override;
  void Clear() override;
  TObject* GoToIndex(int32_t n) override;
  void Add(TObject* item) override;
  bool Remove(const TObject* item, int32_t n) override;
  TObject* DetachCurrent() override;
  bool Search(const TObject* item, int32_t n) override;
  bool First() override;
  bool Last() override;
  bool Next() override;
  bool Prior() override;

  // Calls F(item) from the first to the last item, leaving the current node alone.
  template <class F>
  void VisitItems(F&& f) const {
    for (const TListNode* node = m_first; node; node = node->Next) f(static_cast<const TObject*>(node->Item));
  }

protected:
  TListNode* FirstNode() const { return m_first; }
  TListNode* LastNode() const { return m_last; }
  // Links a new node for Item before Before (after the last node when Before
  // is empty) and makes it current.
  void LinkBefore(TObject* item, TListNode* before);
  void CheckOccurrence(int32_t n) const;

private:
  TListNode* m_first = nullptr;
  TListNode* m_last = nullptr;
};

// Keeps the order items were put in: Add links after the current node.
class TUnorderedList : public TOrderedList {
  TW_DECLARE_CLASS(TUnorderedList)

public:
  using TOrderedList::TOrderedList;

  void Add(TObject* item) override;
  bool Search(const TObject* item, int32_t n) override;
  // Links Item after the last node, whatever is current, and makes it current.
  void Append(TObject* item);
};

// An unordered list whose Next wraps from the last item to the first and
// Prior from the first to the last; both fail only on an empty list.
class TCircularList : public TUnorderedList {
  TW_DECLARE_CLASS(TCircularList)

public:
  using TUnorderedList::TUnorderedList;

  bool Next() override;
  bool Prior() override;
};

// A stack over an inner unordered list, which it forwards every operation to;
// the top of the stack is the list's last item.
class TStack : public TContainer {
  TW_DECLARE_CLASS(TStack)

public:
  TStack(const TClass* itemClass, CompareFunc compare);
  explicit TStack(TBare);
  ~TStack() override;

  int32_t GetCount() const override;
  bool IsEmpty() const override;
  bool GetOwnsObjects() const override;
  void SetOwnsObjects(bool value) override;
  void ForEach(ForEachProc proc, void* data) override;
  void ForEachArg(const ForEachMethod& method, void* arg) override;
  void Clear() override;

  void Push(TObject* item);
  // Takes the top item off and hands it to the caller (EContainerIsEmpty when empty).
  TObject* Pop();
  // The top item, left in place (EContainerIsEmpty when empty).
  TObject* Top();

  const TUnorderedList& List() const { return *m_list; }
  // Gives the stack another inner list, freeing the old one with its items
  // when it owns them.
  void ReplaceList(std::unique_ptr<TUnorderedList> list);

private:
  std::unique_ptr<TUnorderedList> m_list;
};
