/*
 * Implements the pointer array with its two cursors, the linked list and the shared sort. In
 * ListBase, forward_ is the index NextItem returns next and backward_ the one PrevItem returns
 * next; removals shift both so a walk stays in place. Slots at or past count_ are kept null, which
 * lets an insertion past the end leave null gaps without clearing them. The linked list owns its
 * nodes but not their objects, so it empties a node before freeing it.
 */
#include "engine/base/list.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "host/sync.h"

ListBase::ListBase() {
    // If this fails the capacity is 0, and the first insertion tries to allocate again through
    // Grow.
    items_ = new (std::nothrow) void*[kInitialCapacity]();
    capacity_ = items_ ? kInitialCapacity : 0;
}

ListBase::~ListBase() {
    // By now the derived part is gone, so this calls the base DisposeItem, which deletes nothing.
    // That is why List<T> runs DeleteAll in its own destructor, and why RefList forgets its items
    // before the List destructor could delete them.
    DeleteAll();
    delete[] items_;
}

bool ListBase::Grow(int32_t n) {
    if (n <= 0) n = growStep_;
    const int64_t wanted = static_cast<int64_t>(capacity_) + n;
    if (wanted > INT32_MAX / 2) return false;
    // The trailing parentheses null the new slots, so those past the copied items keep the rule
    // that unused slots are null.
    void** bigger = new (std::nothrow) void*[wanted]();
    if (!bigger) return false;
    if (items_) std::memcpy(bigger, items_, sizeof(void*) * static_cast<size_t>(count_));
    delete[] items_;
    items_ = bigger;
    capacity_ = static_cast<int32_t>(wanted);
    return true;
}

int32_t ListBase::AddItem(void* item) {
    // When growth fails the item is not added, and the caller sees the count unchanged.
    if (count_ == capacity_ && !Grow(growStep_)) return count_;
    items_[count_++] = item;
    return count_;
}

void ListBase::AddFirstItem(void* item) { InsertItemAt(item, 0); }

void ListBase::InsertItemAt(void* item, int32_t index) {
    if (index < 0) index = 0;  // a negative index would write before the array
    if (count_ == capacity_ || index >= capacity_) {
        // Makes room for the index plus one grow step. With capacity 10 and index 14, extra is 14
        // + 10 - 10 = 14, giving 24 slots. For a low index in a full list extra can be 0 or less,
        // and one plain step is used instead.
        const int64_t extra = static_cast<int64_t>(index) + growStep_ - capacity_;
        if (extra > INT32_MAX / 2) return;
        if (!Grow(extra > 0 ? static_cast<int32_t>(extra) : growStep_)) return;
    }
    if (index < count_) {
        std::memmove(items_ + index + 1, items_ + index,
                     sizeof(void*) * static_cast<size_t>(count_ - index));
        ++count_;
    } else {
        // Inserting at 6 into a list of 3 leaves slots 3 to 5 null and makes the count 7.
        count_ = index + 1;  // the slots in between are null already
    }
    items_[index] = item;
}

void ListBase::InsertItemAfter(const void* existing, void* item) {
    const int32_t at = IndexOfItem(existing);
    if (at >= 0) InsertItemAt(item, at + 1);
}

int32_t ListBase::IndexOfItem(const void* item) const {
    for (int32_t i = 0; i < count_; ++i)
        if (items_[i] == item) return i;
    return -1;
}

int32_t ListBase::RemoveAt(int32_t index) {
    if (count_ == 0 || index < 0 || index >= count_) return count_;
    std::memmove(items_ + index, items_ + index + 1,
                 sizeof(void*) * static_cast<size_t>(count_ - index - 1));
    --count_;
    items_[count_] = nullptr;
    // After the walk has returned item 2, forward_ is 3 and backward_ is 1. Removing item 2 moves
    // forward_ to 2, where the old item 3 now sits, and leaves backward_ on item 1.
    if (index < forward_) --forward_;
    if (backward_ >= index) --backward_;
    return count_;
}

int32_t ListBase::RemoveItem(const void* item) {
    // A walk of its own with the list's cursors: the removal leaves the forward cursor
    // on the item that followed the removed one, so a forward walk that removes its
    // current item goes on with the next.
    if (count_ == 0) return 0;
    void* current = FirstItem();
    int32_t at = 0;
    for (;;) {
        if (current == item) return RemoveAt(at);
        // Tested before calling NextItem, whose null result could also be a null slot and so can't
        // mark the end.
        if (forward_ >= count_) break;
        at = forward_;
        current = NextItem();
    }
    return 0;
}

void* ListBase::FirstItem() {
    forward_ = 1;
    backward_ = -1;
    return count_ > 0 ? items_[0] : nullptr;
}

void* ListBase::NextItem() {
    // A stored null looks the same as the end, so a loop that stops on null also stops at a gap.
    if (forward_ >= count_ || forward_ < 0) return nullptr;
    const int32_t at = forward_;
    ++forward_;
    // Keeps the other cursor beside the current item, so a walk can turn round: PrevItem then
    // returns the item before this one.
    backward_ = at - 1;
    return items_[at];
}

void* ListBase::LastItem() {
    if (count_ == 0) return nullptr;
    forward_ = count_;
    backward_ = count_ - 2;
    return items_[count_ - 1];
}

void* ListBase::PrevItem() {
    if (backward_ < 0 || backward_ >= count_) return nullptr;
    const int32_t at = backward_;
    --backward_;
    forward_ = at + 1;
    return items_[at];
}

void ListBase::DeleteAll() {
    while (count_ > 0) {
        // The item leaves the list before it is disposed of, so code run by its destructor no
        // longer finds it here. The count is read again on each pass.
        --count_;
        void* item = items_[count_];
        items_[count_] = nullptr;
        DisposeItem(item);
    }
    forward_ = 0;
    backward_ = -1;
}

void ListBase::DisposeItem(void*) {}

void ListBase::ForgetAll() {
    // Cleared to keep unused slots null for later insertions; the array and its capacity stay.
    for (int32_t i = 0; i < count_; ++i) items_[i] = nullptr;
    count_ = 0;
}

qorListNode::~qorListNode() { delete object; }

qorList::~qorList() {
    while (count_ > 0 && first_) {
        qorListNode* node = first_;
        Unlink(node);
        node->object = nullptr;
        delete node;
    }
}

// A missing neighbour means the node was at that end, so first_ or last_ moves instead. The node
// isn't freed and still holds its object; the caller deals with both.
void qorList::Unlink(qorListNode* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        first_ = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        last_ = node->prev;
    node->next = node->prev = nullptr;
    --count_;
}

void qorList::AddToFront(Object* object) {
    auto* node = new qorListNode(object);
    node->next = first_;
    if (first_)
        first_->prev = node;
    else
        last_ = node;
    first_ = node;
    ++count_;
}

void qorList::AddToEnd(Object* object) {
    auto* node = new qorListNode(object);
    node->prev = last_;
    if (last_)
        last_->next = node;
    else
        first_ = node;
    last_ = node;
    ++count_;
}

void qorList::AddAfter(const Object* existing, Object* item) {
    for (qorListNode* n = first_; n; n = n->next) {
        if (n->object == existing) {
            auto* node = new qorListNode(item);
            node->prev = n;
            node->next = n->next;
            if (n->next)
                n->next->prev = node;
            else
                last_ = node;
            n->next = node;
            ++count_;
            return;
        }
    }
}

// Passing null removes the first empty node, but the result is null just as when nothing matched.
Object* qorList::Delete(const Object* object) {
    for (qorListNode* n = first_; n; n = n->next) {
        if (n->object == object) {
            Object* held = n->object;
            Unlink(n);
            n->object = nullptr;
            delete n;
            return held;
        }
    }
    return nullptr;
}

bool qorList::Contains(const Object* object) const {
    for (qorListNode* n = first_; n; n = n->next)
        if (n->object == object) return true;
    return false;
}

Object* qorList::At(int32_t index) const {
    if (index < 0) return nullptr;
    qorListNode* n = first_;
    for (int32_t i = 0; n && i < index; ++i) n = n->next;
    return n ? n->object : nullptr;
}

// With 2 nodes and index 4, three empty nodes are appended first. An object already at the index
// is replaced without being deleted.
void qorList::SetAt(int32_t index, Object* object) {
    if (index < 0) return;
    while (count_ <= index) AddToEnd(nullptr);
    qorListNode* n = first_;
    for (int32_t i = 0; i < index; ++i) n = n->next;
    n->object = object;
}

void qorList::Clear() {
    qorListNode* n = first_;
    while (n) {
        // Read before the node is freed, as its link is gone afterwards.
        qorListNode* next = n->next;
        n->object = nullptr;
        delete n;
        n = next;
    }
    first_ = last_ = nullptr;
    count_ = 0;
}

void LockedSort(void* items, size_t count, size_t size, int (*compare)(const void*, const void*)) {
    // Made on the heap and not destroyed, so sorts during program exit still have a lock. The
    // compare function runs while it is held, and qsort leaves the order of equal items
    // unspecified.
    static host::CriticalSection* lock = new host::CriticalSection();  // lives for the program
    if (!items || count < 2 || size == 0 || !compare) return;
    host::Lock hold(*lock);
    std::qsort(items, count, size, compare);
}
