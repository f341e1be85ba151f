// IdSequence: the order of a long list of ids (the children of a tree node, the entries
// of a list) in which inserting or removing anywhere, finding an id's place and reading
// the id at a place all stay cheap: the ids are kept in blocks of a few hundred, each id
// knows its block, and each block's starting place is kept up to date in one short
// array. Header only; used on one thread.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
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
        const size_t k = BlockAt(i);
        return blocks_[k]->ids[i - starts_[k]];
    }
    // The place of id, or -1 when it is not in the sequence.
    long IndexOf(uint64_t id) const {
        auto it = where_.find(id);
        if (it == where_.end()) return -1;
        const Block* b = it->second;
        const auto pos = std::find(b->ids.begin(), b->ids.end(), id) - b->ids.begin();
        return static_cast<long>(starts_[b->pos] + static_cast<size_t>(pos));
    }
    // Puts id at place i (i >= size(): at the end); an id already there is left alone.
    void Insert(size_t i, uint64_t id) {
        if (contains(id)) return;
        if (i > size_) i = size_;
        if (blocks_.empty()) AddBlock(0);
        const size_t k = i == size_ ? blocks_.size() - 1 : BlockAt(i);
        Block* b = blocks_[k].get();
        b->ids.insert(b->ids.begin() + static_cast<long>(i - starts_[k]), id);
        where_[id] = b;
        ++size_;
        for (size_t j = k + 1; j < starts_.size(); ++j) ++starts_[j];
        if (b->ids.size() > 2 * kBlock) Split(k);
    }
    void Erase(uint64_t id) {
        auto it = where_.find(id);
        if (it == where_.end()) return;
        Block* b = it->second;
        b->ids.erase(std::find(b->ids.begin(), b->ids.end(), id));
        where_.erase(it);
        --size_;
        const size_t k = b->pos;
        for (size_t j = k + 1; j < starts_.size(); ++j) --starts_[j];
        if (b->ids.empty()) {
            blocks_.erase(blocks_.begin() + static_cast<long>(k));
            starts_.erase(starts_.begin() + static_cast<long>(k));
            Renumber(k);
        }
    }
    void Clear() {
        blocks_.clear();
        starts_.clear();
        where_.clear();
        size_ = 0;
    }
    std::vector<uint64_t> All() const {
        std::vector<uint64_t> out;
        out.reserve(size_);
        for (const auto& b : blocks_) out.insert(out.end(), b->ids.begin(), b->ids.end());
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
        if (!before(blocks_.back()->ids.back())) return size_;  // the usual case: at the end
        // The first block whose first id is already after, then the place in the one
        // before it.
        size_t lo = 0, hi = blocks_.size();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (before(blocks_[mid]->ids.front()))
                hi = mid;
            else
                lo = mid + 1;
        }
        if (lo == 0) return 0;
        const Block& b = *blocks_[lo - 1];
        const auto it = std::upper_bound(b.ids.begin(), b.ids.end(), 0,
                                         [&](int, uint64_t id) { return before(id); });
        return starts_[lo - 1] + static_cast<size_t>(it - b.ids.begin());
    }

private:
    static constexpr size_t kBlock = 256;
    struct Block {
        std::vector<uint64_t> ids;
        size_t pos = 0;  // in blocks_
    };

    size_t BlockAt(size_t i) const {
        return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) -
                                   starts_.begin()) -
               1;
    }
    void AddBlock(size_t k) {
        blocks_.insert(blocks_.begin() + static_cast<long>(k), std::make_unique<Block>());
        starts_.insert(starts_.begin() + static_cast<long>(k),
                       k == 0 ? 0 : starts_[k - 1] + blocks_[k - 1]->ids.size());
        Renumber(k);
    }
    void Renumber(size_t from) {
        for (size_t j = from; j < blocks_.size(); ++j) blocks_[j]->pos = j;
    }
    void Split(size_t k) {
        AddBlock(k + 1);
        Block* first = blocks_[k].get();
        Block* second = blocks_[k + 1].get();
        second->ids.assign(first->ids.begin() + static_cast<long>(kBlock), first->ids.end());
        first->ids.resize(kBlock);
        starts_[k + 1] = starts_[k] + kBlock;
        for (uint64_t id : second->ids) where_[id] = second;
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<size_t> starts_;  // the place of each block's first id
    std::unordered_map<uint64_t, Block*> where_;
    size_t size_ = 0;
};

}  // namespace host::ui
