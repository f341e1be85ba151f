// BlockList: a doubly linked list of pointers whose nodes come from a pool.
//
// Nodes are allocated in blocks (10 nodes each by default); a new block's nodes are
// threaded onto the free list so that its first node is taken first. Removing an item
// returns its node to the free list; blocks are released only when the list is
// destroyed. The list never deletes the items it points to: its owner does.
//
// Iteration uses positions (node pointers), valid until that node is removed:
//   for (BlockList::Position p = list.GetHeadPosition(); p;) { void* item = list.GetNext(p); ... }
#pragma once

#include <cstdint>

class BlockList {
public:
    struct Node {
        Node* next;
        Node* prev;
        void* item;
    };
    using Position = Node*;

    explicit BlockList(int32_t blockSize = 10);
    ~BlockList();
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;

    int32_t GetCount() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

    Position AddHead(void* item);
    Position AddTail(void* item);
    // Inserts after / before a position (a null position adds at the tail / head).
    Position InsertAfter(Position pos, void* item);
    Position InsertBefore(Position pos, void* item);

    // Remove and return the first / last item (null when empty).
    void* RemoveHead();
    void* RemoveTail();
    void RemoveAt(Position pos);
    // Removes the first node holding the item; false when it is not in the list.
    bool Remove(void* item);
    // Removes every node (the nodes go back to the free list; items are not deleted).
    void RemoveAll();

    void* GetHead() const { return head_ ? head_->item : nullptr; }
    void* GetTail() const { return tail_ ? tail_->item : nullptr; }
    Position GetHeadPosition() const { return head_; }
    Position GetTailPosition() const { return tail_; }
    // The item at pos; pos moves to the next / previous node (null at the end).
    static void* GetNext(Position& pos) {
        void* item = pos->item;
        pos = pos->next;
        return item;
    }
    static void* GetPrev(Position& pos) {
        void* item = pos->item;
        pos = pos->prev;
        return item;
    }
    static void* GetAt(Position pos) { return pos->item; }
    static void SetAt(Position pos, void* item) { pos->item = item; }
    // The position of the first node holding the item, or null.
    Position Find(void* item) const;
    // The position of the n-th node (0 = head), or null.
    Position FindIndex(int32_t n) const;

    // Number of node blocks allocated so far (they stay until destruction).
    int32_t GetBlockCount() const { return blockCount_; }

private:
    struct Block {
        Block* next;
        Node* nodes;
    };
    Node* NewNode(Node* prev, Node* next, void* item);
    void FreeNode(Node* node);

    int32_t count_ = 0;
    int32_t blockSize_;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    Node* free_ = nullptr;
    Block* blocks_ = nullptr;
    int32_t blockCount_ = 0;
};

// A typed view of a BlockList of T pointers.
template <class T>
class BlockListOf : public BlockList {
public:
    using BlockList::BlockList;
    Position AddHead(T* item) { return BlockList::AddHead(item); }
    Position AddTail(T* item) { return BlockList::AddTail(item); }
    T* RemoveHead() { return static_cast<T*>(BlockList::RemoveHead()); }
    T* RemoveTail() { return static_cast<T*>(BlockList::RemoveTail()); }
    bool Remove(T* item) { return BlockList::Remove(item); }
    T* GetHead() const { return static_cast<T*>(BlockList::GetHead()); }
    T* GetTail() const { return static_cast<T*>(BlockList::GetTail()); }
    static T* GetNext(Position& pos) { return static_cast<T*>(BlockList::GetNext(pos)); }
    static T* GetPrev(Position& pos) { return static_cast<T*>(BlockList::GetPrev(pos)); }
    static T* GetAt(Position pos) { return static_cast<T*>(BlockList::GetAt(pos)); }
    Position Find(T* item) const { return BlockList::Find(item); }
};
