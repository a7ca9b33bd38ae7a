/*
 * Implements linked lists that own their nodes and move one current position, plus a stack built
 * on such a list. Insertions go through LinkBefore and removals of one item through DetachCurrent,
 * so the links, the count and the current node are changed together in these two places. The
 * ordered list finds its insertion point with the compare function, the unordered one uses the
 * current node, and the circular one changes only how Next and Prior behave at the ends.
 * Searching, stepping and visiting with ForEach all move the same current node, so a caller that
 * relies on it must set it again afterwards.
 */
#include "framework/ObjList.h"

#include <utility>

TW_DEFINE_ABSTRACT_CLASS(TNodeContainer, TContainer)
TW_DEFINE_CLASS(TOrderedList, TNodeContainer)
TW_DEFINE_CLASS(TUnorderedList, TOrderedList)
TW_DEFINE_CLASS(TCircularList, TUnorderedList)
TW_DEFINE_CLASS(TStack, TContainer)

// --- TNodeContainer ---

TObject* TNodeContainer::Current() {
  if (!m_current) throw EContainerIsEmpty();
  return m_current->Item;
}

void TNodeContainer::ReplaceCurrent(TObject* item) {
  if (!m_current) throw EContainerIsEmpty();
  // Every item of a container is of its item class, however it got there.
  CheckItemClass(item);
  // Putting the same item back must not free it, or the node would be left pointing at a deleted
  // object.
  if (m_current->Item != item) Release(m_current->Item);
  m_current->Item = item;
}

void TNodeContainer::DeleteCurrent() {
  // The node is already unlinked when its item is released, so the list is consistent by then.
  Release(DetachCurrent());
}

// --- TOrderedList ---

TOrderedList::TOrderedList(const TClass* itemClass, CompareFunc compare) : TNodeContainer(itemClass, compare) {}

TOrderedList::TOrderedList(TBare) : TNodeContainer(TBare{}) {}

TOrderedList::~TOrderedList() {
  // Named with its class because a destructor cannot dispatch to an override in a derived class.
  TOrderedList::Clear();
}

void TOrderedList::LinkBefore(TObject* item, TListNode* before) {
  auto* node = new TListNode(item);
  if (before) {
    node->Next = before;
    node->Prior = before->Prior;
    if (before->Prior)
      before->Prior->Next = node;
    else
      m_first = node;
    // Changed last, because the lines above still need the old Prior to reach the left neighbour.
    before->Prior = node;
  } else {
    node->Prior = m_last;
    if (m_last)
      m_last->Next = node;
    else
      m_first = node;
    m_last = node;
  }
  SetCurrentNode(node);
  SetCount(GetCount() + 1);
}

void TOrderedList::CheckOccurrence(int32_t n) const {
  if (n < 1) throw EInvalidOccurrenceSought();
}

// Walks to the first stored item that the new one equals or precedes. Adding 3 to 1, 3, 3, 5 stops
// at the first 3 and links before it; adding 9 runs off the end, and the empty node makes
// LinkBefore append.
void TOrderedList::Add(TObject* item) {
  CheckItemClass(item);
  TListNode* node = m_first;
  while (node) {
    const uint8_t code = Compare()(item, node->Item);
    if (code == kCompareEqual || code == kCompareBefore) break;
    node = node->Next;
  }
  LinkBefore(item, node);
}

bool TOrderedList::Search(const TObject* item, int32_t n) {
  CheckOccurrence(n);
  CheckItemClass(item);
  // Items not after Item are counted: in an ordered list the walk can stop at
  // the first item beyond it.
  int32_t seen = 0;
  for (TListNode* node = m_first; node; node = node->Next) {
    const uint8_t code = Compare()(item, node->Item);
    if (code != kCompareEqual && code != kCompareBefore) continue;
    // With 1, 3, 3, 5 and a search for 3, the 1 is skipped and the two 3s count as 1 and 2, so n =
    // 2 succeeds on the second 3. For n = 3 the count is reached at 5, which is not equal, and the
    // search fails.
    if (++seen < n) continue;
    if (code != kCompareEqual) return false;
    SetCurrentNode(node);
    return true;
  }
  return false;
}

bool TOrderedList::Remove(const TObject* item, int32_t n) {
  CheckOccurrence(n);
  CheckItemClass(item);
  // Search makes the match current and DeleteCurrent then removes exactly that node; when it
  // fails, the list and its current node are unchanged.
  if (!Search(item, n)) return false;
  DeleteCurrent();
  return true;
}

TObject* TOrderedList::DetachCurrent() {
  TListNode* node = CurrentNode();
  if (!node) throw EContainerIsEmpty();
  if (node->Prior)
    node->Prior->Next = node->Next;
  else
    m_first = node->Next;
  if (node->Next)
    node->Next->Prior = node->Prior;
  else
    m_last = node->Prior;
  // After the last node is taken the new last node is current, otherwise the next.
  SetCurrentNode(node->Next ? node->Next : node->Prior);
  // When the only node was taken, both neighbours were empty, so current is now empty along with
  // the list.
  SetCount(GetCount() - 1);
  TObject* item = node->Item;
  delete node;
  return item;
}

TObject* TOrderedList::GoToIndex(int32_t n) {
  const int32_t count = GetCount();
  if (n < 1 || n > count) throw EInvalidIndex();
  TListNode* node;
  // Walks from the nearer end. With 10 items, n = 4 takes three steps from the first node, while n
  // = 5 takes five steps back from the last; a single item is found at the last node without a
  // step.
  if (n < count / 2) {
    node = m_first;
    for (int32_t i = 1; i < n; ++i) node = node->Next;
  } else {
    node = m_last;
    for (int32_t i = count; i > n; --i) node = node->Prior;
  }
  SetCurrentNode(node);
  return node->Item;
}

bool TOrderedList::First() {
  if (!m_first) return false;
  SetCurrentNode(m_first);
  return true;
}

bool TOrderedList::Last() {
  if (!m_last) return false;
  SetCurrentNode(m_last);
  return true;
}

bool TOrderedList::Next() {
  TListNode* node = CurrentNode();
  if (!node || !node->Next) return false;
  SetCurrentNode(node->Next);
  return true;
}

bool TOrderedList::Prior() {
  TListNode* node = CurrentNode();
  if (!node || !node->Prior) return false;
  SetCurrentNode(node->Prior);
  return true;
}

// Each visited node becomes current, so the last item is current afterwards. The callback must not
// remove the node it is called for, because Next is read from that node after the call.
void TOrderedList::ForEach(ForEachProc proc, void* data) {
  for (TListNode* node = m_first; node; node = node->Next) {
    SetCurrentNode(node);
    proc(node->Item, data);
  }
}

void TOrderedList::ForEachArg(const ForEachMethod& method, void* arg) {
  for (TListNode* node = m_first; node; node = node->Next) {
    SetCurrentNode(node);
    method(node->Item, arg);
  }
}

void TOrderedList::Clear() {
  TListNode* node = m_first;
  // The list is made empty before any item is released, so code reached from an item's destructor
  // finds no node that is about to go.
  m_first = m_last = nullptr;
  SetCurrentNode(nullptr);
  SetCount(0);
  while (node) {
    TListNode* next = node->Next;
    Release(node->Item);
    delete node;
    node = next;
  }
}

// --- TUnorderedList ---

void TUnorderedList::Add(TObject* item) {
  CheckItemClass(item);
  // No current node means an empty list, and a current last node has no Next; both give an empty
  // position, which appends. With A, B and A current, adding C gives A, C, B with C current, so
  // repeated calls keep their order.
  TListNode* current = CurrentNode();
  LinkBefore(item, current ? current->Next : nullptr);
}

bool TUnorderedList::Search(const TObject* item, int32_t n) {
  CheckOccurrence(n);
  CheckItemClass(item);
  int32_t seen = 0;
  for (TListNode* node = FirstNode(); node; node = node->Next) {
    // Equal items may lie anywhere here, so the walk cannot end early and looks at nodes until the
    // n-th match or the end.
    if (Compare()(item, node->Item) != kCompareEqual) continue;
    if (++seen < n) continue;
    SetCurrentNode(node);
    return true;
  }
  return false;
}

void TUnorderedList::Append(TObject* item) {
  CheckItemClass(item);
  LinkBefore(item, nullptr);
}

// --- TCircularList ---

bool TCircularList::Next() {
  TListNode* node = CurrentNode();
  if (!node) return false;
  // A single item is its own successor. Since this succeeds on any non-empty list, a loop that
  // waits for Next to fail would not end.
  SetCurrentNode(node->Next ? node->Next : FirstNode());
  return true;
}

bool TCircularList::Prior() {
  TListNode* node = CurrentNode();
  if (!node) return false;
  SetCurrentNode(node->Prior ? node->Prior : LastNode());
  return true;
}

// --- TStack ---

TStack::TStack(const TClass* itemClass, CompareFunc compare)
    : TContainer(itemClass, compare), m_list(std::make_unique<TUnorderedList>(itemClass, compare)) {}

// A bare stack has no inner list until its reader gives it one.
TStack::TStack(TBare) : TContainer(TBare{}) {}

// Destroying the inner list clears it, which releases the items when it owns them.
TStack::~TStack() = default;

int32_t TStack::GetCount() const {
  return m_list ? m_list->GetCount() : 0;
}
bool TStack::IsEmpty() const {
  return !m_list || m_list->IsEmpty();
}
bool TStack::GetOwnsObjects() const {
  return m_list && m_list->GetOwnsObjects();
}

void TStack::SetOwnsObjects(bool value) {
  // The ownership flag lives in the inner list alone, so without a list there is nowhere to keep
  // it.
  if (m_list) m_list->SetOwnsObjects(value);
}

void TStack::ForEach(ForEachProc proc, void* data) {
  if (m_list) m_list->ForEach(proc, data);
}

void TStack::ForEachArg(const ForEachMethod& method, void* arg) {
  if (m_list) m_list->ForEachArg(method, arg);
}

void TStack::Clear() {
  if (m_list) m_list->Clear();
}

void TStack::Push(TObject* item) {
  if (!m_list) throw EInvalidObjectType();
  // Append rather than Add, since Add would link after the current node, which ForEach or a move
  // may have left away from the top.
  m_list->Append(item);
}

TObject* TStack::Pop() {
  // Last fails on an empty list and otherwise makes the top current, which DetachCurrent needs.
  // The item is not released, so the caller takes it over even when the stack owns its objects.
  if (!m_list || !m_list->Last()) throw EContainerIsEmpty();
  return m_list->DetachCurrent();
}

TObject* TStack::Top() {
  if (!m_list || !m_list->Last()) throw EContainerIsEmpty();
  return m_list->Current();
}

void TStack::ReplaceList(std::unique_ptr<TUnorderedList> list) {
  m_list = std::move(list);
}
