/*
 * Implements the pooled list: the add and insert calls take a node from the free list through
 * NewNode, and the removing calls give it back through RemoveAt and FreeNode. Nodes move between
 * the two chains without being reallocated, so memory grows in whole blocks and shrinks only in
 * the destructor.
 */
#include "client/commlib/LstBlck.h"

BlockList::BlockList(int32_t blockSize) : blockSize_(blockSize > 0 ? blockSize : 10) {}

BlockList::~BlockList() {
    Block* b = blocks_;
    while (b) {
        Block* next = b->next;
        delete[] b->nodes;
        delete b;
        b = next;
    }
}

// Fills in the new node only; the caller links the neighbours and head_ or tail_ to it.
BlockList::Node* BlockList::NewNode(Node* prev, Node* next, void* item) {
    if (!free_) {
        // A new block: thread its nodes onto the free list so that its first node is
        // taken first.
        Block* block = new Block{blocks_, new Node[blockSize_]};
        blocks_ = block;
        ++blockCount_;
        for (int32_t i = blockSize_ - 1; i >= 0; --i) {
            block->nodes[i].next = free_;
            free_ = &block->nodes[i];
        }
    }
    Node* node = free_;
    free_ = node->next;
    node->prev = prev;
    node->next = next;
    node->item = item;
    ++count_;
    return node;
}

// Overwrites node->next, so RemoveAt must relink the neighbours first. The node freed last is the
// next one handed out.
void BlockList::FreeNode(Node* node) {
    node->item = nullptr;
    node->prev = nullptr;
    node->next = free_;
    free_ = node;
    --count_;
}

BlockList::Position BlockList::AddHead(void* item) {
    Node* node = NewNode(nullptr, head_, item);
    if (head_) {
        head_->prev = node;
    } else {
        tail_ = node;
    }
    head_ = node;
    return node;
}

BlockList::Position BlockList::AddTail(void* item) {
    Node* node = NewNode(tail_, nullptr, item);
    if (tail_) {
        tail_->next = node;
    } else {
        head_ = node;
    }
    tail_ = node;
    return node;
}

BlockList::Position BlockList::InsertAfter(Position pos, void* item) {
    // The end cases go to AddTail, which updates tail_; past this line pos->next is not null.
    if (!pos || pos == tail_) return AddTail(item);
    Node* node = NewNode(pos, pos->next, item);
    // Must come before pos->next is replaced, or the old successor is lost.
    pos->next->prev = node;
    pos->next = node;
    return node;
}

BlockList::Position BlockList::InsertBefore(Position pos, void* item) {
    if (!pos || pos == head_) return AddHead(item);
    Node* node = NewNode(pos->prev, pos, item);
    pos->prev->next = node;
    pos->prev = node;
    return node;
}

void* BlockList::RemoveHead() {
    if (!head_) return nullptr;
    // Read before RemoveAt, because FreeNode clears the item.
    void* item = head_->item;
    RemoveAt(head_);
    return item;
}

void* BlockList::RemoveTail() {
    if (!tail_) return nullptr;
    void* item = tail_->item;
    RemoveAt(tail_);
    return item;
}

void BlockList::RemoveAt(Position pos) {
    if (!pos) return;
    if (pos->prev) {
        pos->prev->next = pos->next;
    } else {
        head_ = pos->next;
    }
    if (pos->next) {
        pos->next->prev = pos->prev;
    } else {
        tail_ = pos->prev;
    }
    FreeNode(pos);
}

bool BlockList::Remove(void* item) {
    Position pos = Find(item);
    if (!pos) return false;
    RemoveAt(pos);
    return true;
}

void BlockList::RemoveAll() {
    while (head_) RemoveAt(head_);
}

BlockList::Position BlockList::Find(void* item) const {
    for (Node* n = head_; n; n = n->next) {
        if (n->item == item) return n;
    }
    return nullptr;
}

BlockList::Position BlockList::FindIndex(int32_t n) const {
    // The range check keeps the walk on real nodes: n = 2 takes two steps from the head and needs
    // count_ of at least 3.
    if (n < 0 || n >= count_) return nullptr;
    Node* node = head_;
    while (n-- > 0) node = node->next;
    return node;
}
