// IdSequence: the order of a long list of ids (the children of a tree node, the entries
// of a list) in which inserting or removing anywhere, finding an id's place and reading
// the id at a place all stay cheap: the ids are kept in blocks of a few hundred, each id
// knows its block (in an open-addressed table: no allocation per id, and one probe
// mostly stays in one cache line), and each block's starting place is kept up to date
// in one short array. Header only; used on one thread.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace host::ui {

class IdSequence {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool contains(uint64_t id) const { return where_.Find(id) != nullptr; }

    // The id at place i (0 <= i < size()).
    uint64_t at(size_t i) const {
        const size_t k = BlockAt(i);
        return blocks_[k]->ids[i - starts_[k]];
    }
    // The place of id, or -1 when it is not in the sequence.
    long IndexOf(uint64_t id) const {
        const Block* b = where_.Find(id);
        if (!b) return -1;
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
        where_.Set(id, b);
        ++size_;
        for (size_t j = k + 1; j < starts_.size(); ++j) ++starts_[j];
        if (b->ids.size() > 2 * kBlock) Split(k);
    }
    void Erase(uint64_t id) {
        Block* b = where_.Find(id);
        if (!b) return;
        b->ids.erase(std::find(b->ids.begin(), b->ids.end(), id));
        where_.Erase(id);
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
        where_.Clear();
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

    // Each id's block: linear probing in a table of a power of two slots at most half
    // full; an empty slot has no block; erasing shifts the run after it back.
    class Where {
    public:
        Block* Find(uint64_t id) const {
            if (slots_.empty()) return nullptr;
            for (size_t i = Home(id);; i = (i + 1) & mask_) {
                const Slot& s = slots_[i];
                if (!s.block) return nullptr;
                if (s.id == id) return s.block;
            }
        }
        void Set(uint64_t id, Block* block) {
            if (2 * (count_ + 1) > slots_.size()) Grow();
            size_t i = Home(id);
            while (slots_[i].block && slots_[i].id != id) i = (i + 1) & mask_;
            if (!slots_[i].block) ++count_;
            slots_[i] = Slot{id, block};
        }
        void Erase(uint64_t id) {
            if (slots_.empty()) return;
            size_t i = Home(id);
            while (slots_[i].block && slots_[i].id != id) i = (i + 1) & mask_;
            if (!slots_[i].block) return;
            // Every later slot of the run whose home is not after the hole moves into it.
            for (size_t j = (i + 1) & mask_; slots_[j].block; j = (j + 1) & mask_) {
                const size_t home = Home(slots_[j].id);
                const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
                if (stays) continue;
                slots_[i] = slots_[j];
                i = j;
            }
            slots_[i] = Slot{};
            --count_;
        }
        void Clear() {
            slots_.clear();
            count_ = 0;
            mask_ = 0;
            shift_ = 64;
        }

    private:
        struct Slot {
            uint64_t id = 0;
            Block* block = nullptr;
        };
        size_t Home(uint64_t id) const {
            return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
        }
        void Grow() {
            std::vector<Slot> old = std::move(slots_);
            const size_t size = old.empty() ? 16 : 2 * old.size();
            slots_.assign(size, Slot{});
            mask_ = size - 1;
            shift_ = 64;
            for (size_t n = size; n > 1; n >>= 1) --shift_;
            count_ = 0;
            for (const Slot& s : old)
                if (s.block) Set(s.id, s.block);
        }
        std::vector<Slot> slots_;
        size_t count_ = 0;
        size_t mask_ = 0;
        int shift_ = 64;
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
        for (uint64_t id : second->ids) where_.Set(id, second);
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<size_t> starts_;  // the place of each block's first id
    Where where_;
    size_t size_ = 0;
};

}  // namespace host::ui
