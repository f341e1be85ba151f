// IdSequence: the order of a long list of ids (the children of a tree node, the entries
// of a list) in which inserting or removing anywhere, finding an id's place and reading
// the id at a place all stay cheap: the ids are kept in blocks of a few hundred, each id
// knows its block, and the blocks' starting places are added up again only when asked
// after a change. Header only; used on one thread.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace host::ui {

class IdSequence {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool contains(uint64_t id) const { return where_.count(id) != 0; }

    // The id at place i (0 <= i < size()).
    uint64_t at(size_t i) const {
        const Block* b = BlockAt(i);
        return b->ids[i - b->start];
    }
    // The place of id, or -1 when it is not in the sequence.
    long IndexOf(uint64_t id) const {
        auto it = where_.find(id);
        if (it == where_.end()) return -1;
        Number();
        const Block* b = it->second;
        const auto pos = std::find(b->ids.begin(), b->ids.end(), id) - b->ids.begin();
        return static_cast<long>(b->start + static_cast<size_t>(pos));
    }
    // Puts id at place i (i >= size(): at the end); an id already there is left alone.
    void Insert(size_t i, uint64_t id) {
        if (contains(id)) return;
        if (i > size_) i = size_;
        if (blocks_.empty()) blocks_.emplace_back();
        Block* b;
        size_t offset;
        if (i == size_) {
            b = &blocks_.back();
            offset = b->ids.size();
        } else {
            b = const_cast<Block*>(BlockAt(i));
            offset = i - b->start;
        }
        b->ids.insert(b->ids.begin() + static_cast<long>(offset), id);
        where_[id] = b;
        ++size_;
        numbered_ = false;
        if (b->ids.size() > 2 * kBlock) Split(b);
    }
    void Erase(uint64_t id) {
        auto it = where_.find(id);
        if (it == where_.end()) return;
        Block* b = it->second;
        b->ids.erase(std::find(b->ids.begin(), b->ids.end(), id));
        where_.erase(it);
        --size_;
        numbered_ = false;
        if (b->ids.empty())
            for (auto bi = blocks_.begin(); bi != blocks_.end(); ++bi)
                if (&*bi == b) {
                    blocks_.erase(bi);
                    break;
                }
    }
    void Clear() {
        blocks_.clear();
        where_.clear();
        size_ = 0;
        numbered_ = true;
    }
    std::vector<uint64_t> All() const {
        std::vector<uint64_t> out;
        out.reserve(size_);
        for (const Block& b : blocks_) out.insert(out.end(), b.ids.begin(), b.ids.end());
        return out;
    }
    // The same ids in a new order.
    void Assign(const std::vector<uint64_t>& ids) {
        Clear();
        for (uint64_t id : ids) Insert(size_, id);
    }
    // As std::upper_bound over the ids: the first place i with before(at(i)) true, for a
    // before that is false for every id up to some place and true from there on.
    template <typename Before>
    size_t UpperBound(Before before) const {
        if (size_ == 0) return 0;
        Number();
        // The first block whose first id is already after, then the place in the one
        // before it.
        size_t lo = 0, hi = index_.size();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (before(index_[mid]->ids.front()))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo == 0) return 0;
        const Block* b = index_[lo - 1];
        const auto it = std::upper_bound(b->ids.begin(), b->ids.end(), 0,
                                         [&](int, uint64_t id) { return before(id); });
        return b->start + static_cast<size_t>(it - b->ids.begin());
    }

private:
    static constexpr size_t kBlock = 256;
    struct Block {
        std::vector<uint64_t> ids;
        size_t start = 0;
    };

    void Number() const {
        if (numbered_) return;
        size_t start = 0;
        index_.clear();
        for (const Block& b : blocks_) {
            const_cast<Block&>(b).start = start;
            index_.push_back(&b);
            start += b.ids.size();
        }
        numbered_ = true;
    }
    const Block* BlockAt(size_t i) const {
        Number();
        auto it = std::upper_bound(index_.begin(), index_.end(), i,
                                   [](size_t v, const Block* b) { return v < b->start; });
        return *(it - 1);
    }
    void Split(Block* b) {
        auto bi = blocks_.begin();
        while (&*bi != b) ++bi;
        Block second;
        second.ids.assign(b->ids.begin() + static_cast<long>(kBlock), b->ids.end());
        b->ids.resize(kBlock);
        auto inserted = blocks_.insert(std::next(bi), std::move(second));
        for (uint64_t id : inserted->ids) where_[id] = &*inserted;
        numbered_ = false;
    }

    std::list<Block> blocks_;
    std::unordered_map<uint64_t, Block*> where_;
    size_t size_ = 0;
    mutable bool numbered_ = true;
    mutable std::vector<const Block*> index_;
};

}  // namespace host::ui
