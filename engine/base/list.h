// The game's containers.
//
// ListBase: a growable array of pointers with one forward and one backward cursor
// (so one walk at a time per list; a nested walk restarts the outer one). Removing
// the current item during a forward walk keeps Next on the item that followed it.
// List<T>: deletes the items it still holds when it is destroyed or emptied with
// DeleteAll (never when a single item is removed). RefList<T>: never deletes what it
// holds. qorList: a doubly linked list of objects that never deletes them.
// LockedSort: the program's one sort routine, serialised by one lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/object.h"

class ListBase : public Object {
public:
    static constexpr int32_t kInitialCapacity = 10;
    static constexpr int32_t kGrowStep = 10;

    ListBase();
    ~ListBase() override;  // empties the list (through DeleteAll), then frees the array
    ListBase(const ListBase&) = delete;
    ListBase& operator=(const ListBase&) = delete;

    // Adds n slots (the grow step when n <= 0). False when memory ran out (the list
    // keeps its items).
    bool Grow(int32_t n);
    // Appends an item; returns the new count.
    int32_t AddItem(void* item);
    void AddFirstItem(void* item);
    // Inserts at index (a negative index counts as 0); past the count the slots in
    // between stay null.
    void InsertItemAt(void* item, int32_t index);
    // Inserts item just after existing; nothing when existing is absent.
    void InsertItemAfter(const void* existing, void* item);
    int32_t IndexOfItem(const void* item) const;
    // Nothing when index is out of range (returns the count); else closes the gap and
    // returns the new count.
    int32_t RemoveAt(int32_t index);
    // Removes the first item equal to item (null removes the first null slot); the
    // new count, or 0 when nothing was removed.
    int32_t RemoveItem(const void* item);

    void* FirstItem();
    void* NextItem();
    void* LastItem();
    void* PrevItem();
    void* ItemAt(int32_t index) const {
        return (index >= 0 && index < count_) ? items_[index] : nullptr;
    }

    // Takes the items off from the last to the first, handing each to DisposeItem.
    void DeleteAll();

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    bool IsEmpty() const { return count_ == 0; }

protected:
    // Called with every item DeleteAll takes off; the base does nothing.
    virtual void DisposeItem(void* item);
    void ForgetAll();  // count 0 without disposing (slots cleared)

private:
    int32_t count_ = 0;
    void** items_ = nullptr;
    int32_t capacity_ = 0;
    int32_t forward_ = 0;
    int32_t backward_ = -1;
    int32_t growStep_ = kGrowStep;
};

template <class T>
class List : public ListBase {
public:
    List() = default;
    ~List() override { DeleteAll(); }

    int32_t Add(T* item) { return AddItem(item); }
    void AddFirst(T* item) { AddFirstItem(item); }
    void InsertAt(T* item, int32_t index) { InsertItemAt(item, index); }
    void InsertAfter(const T* existing, T* item) { InsertItemAfter(existing, item); }
    int32_t IndexOf(const T* item) const { return IndexOfItem(item); }
    int32_t Remove(const T* item) { return RemoveItem(item); }
    bool Contains(const T* item) const { return IndexOfItem(item) >= 0; }
    T* First() { return static_cast<T*>(FirstItem()); }
    T* Next() { return static_cast<T*>(NextItem()); }
    T* Last() { return static_cast<T*>(LastItem()); }
    T* Prev() { return static_cast<T*>(PrevItem()); }
    T* At(int32_t index) const { return static_cast<T*>(ItemAt(index)); }

protected:
    void DisposeItem(void* item) override { delete static_cast<T*>(item); }
};

template <class T>
class RefList : public List<T> {
public:
    RefList() = default;
    ~RefList() override { this->ForgetAll(); }

protected:
    void DisposeItem(void*) override {}
};

class qorListNode : public qorObject {
public:
    explicit qorListNode(Object* object = nullptr) : object(object) {}
    // A node deleted while it still holds an object deletes that object; the list
    // always clears it first.
    ~qorListNode() override;
    qorListNode(const qorListNode&) = delete;
    qorListNode& operator=(const qorListNode&) = delete;

    qorListNode* next = nullptr;
    qorListNode* prev = nullptr;
    Object* object = nullptr;
};

class qorList : public qorObject {
public:
    qorList() = default;
    ~qorList() override;  // frees every node; the objects stay alive
    qorList(const qorList&) = delete;
    qorList& operator=(const qorList&) = delete;

    void AddToFront(Object* object);
    void AddToEnd(Object* object);
    // A new node for item just after the node of existing; nothing when absent.
    void AddAfter(const Object* existing, Object* item);
    // Unlinks and frees the first node holding object; returns the object, or null
    // when it is absent. The object stays alive.
    Object* Delete(const Object* object);
    bool Contains(const Object* object) const;
    // The object of the node at index, null when the list is shorter.
    Object* At(int32_t index) const;
    // Appends empty nodes until the list has more nodes than index, then stores the
    // object at index.
    void SetAt(int32_t index, Object* object);
    void Clear();

    qorListNode* FirstNode() const { return first_; }
    qorListNode* LastNode() const { return last_; }
    int32_t Count() const { return count_; }

private:
    void Unlink(qorListNode* node);
    qorListNode* first_ = nullptr;
    qorListNode* last_ = nullptr;
    int32_t count_ = 0;
};

// Sorts count items of size bytes each with the C library's quicksort, under one
// program-wide lock made the first time it runs.
void LockedSort(void* items, size_t count, size_t size, int (*compare)(const void*, const void*));
