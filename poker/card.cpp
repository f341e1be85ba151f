#include "poker/card.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int kBlock = 7;

int RoundUpToBlock(int n) { return (n + kBlock - 1) / kBlock * kBlock; }

}  // namespace

PokerCardSet::PokerCardSet(const PokerCardSet& other) : heap_(nullptr) { *this = other; }

PokerCardSet::PokerCardSet(PokerCardSet&& other) noexcept : heap_(nullptr) {
    *this = std::move(other);
}

PokerCardSet& PokerCardSet::operator=(const PokerCardSet& other) {
    if (this == &other) return *this;
    SetRoom(RoundUpToBlock(other.count_));
    if (other.count_ > 0) std::memcpy(Items(), other.Items(), other.count_);
    count_ = other.count_;
    return *this;
}

PokerCardSet& PokerCardSet::operator=(PokerCardSet&& other) noexcept {
    if (this == &other) return *this;
    if (other.capacity_ == kBlock) {
        SetRoom(kBlock);
        std::memcpy(inline_, other.inline_, other.count_);
        count_ = other.count_;
    } else {  // a heap block, or no storage: taken over as it is
        FreeHeapBlock();
        heap_ = other.heap_;
        count_ = other.count_;
        capacity_ = other.capacity_;
    }
    other.heap_ = nullptr;
    other.count_ = 0;
    other.capacity_ = 0;
    return *this;
}

void PokerCardSet::SetRoom(int room) {
    if (room == capacity_ && room != 0) {  // the storage held has that room already
        std::memset(Items(), PokerCard::kNone, room);
        return;
    }
    FreeHeapBlock();
    heap_ = nullptr;
    capacity_ = 0;
    if (room == kBlock) {
        UseInlineBlock();
    } else if (room > 0) {
        heap_ = new uint8_t[room];
        std::memset(heap_, PokerCard::kNone, room);
        capacity_ = static_cast<int16_t>(room);
    }
}

bool PokerCardSet::Grow() {
    if (count_ == INT16_MAX) return false;
    const int room = RoundUpToBlock(count_ + 1);
    uint8_t* block = new uint8_t[room];
    std::memset(block, PokerCard::kNone, room);
    std::memcpy(block, Items(), count_);
    FreeHeapBlock();
    heap_ = block;
    capacity_ = static_cast<int16_t>(room);
    return true;
}

void PokerCardSet::AppendAll(const PokerCardSet& other) {
    if (&other == this) {  // appending a set to itself: copy it first
        PokerCardSet copy(other);
        AppendAll(copy);
        return;
    }
    for (int i = 0; i < other.count_; ++i) Append(PokerCard(other.Items()[i]));
}

PokerCardSet PokerCardSet::Join(const PokerCardSet& other) const {
    PokerCardSet joined;
    joined.AppendAll(other);
    joined.AppendAll(*this);
    return joined;
}

void PokerCardSet::RemoveInside(PokerCard card) {
    uint8_t* items = Items();
    for (int i = 0; i < count_; ++i) {
        if (items[i] == card.byte) {
            items[i] = items[count_ - 1];
            items[count_ - 1] = PokerCard::kNone;
            --count_;
            return;
        }
    }
}

bool PokerCardSet::Contains(PokerCard card) const {
    const uint8_t* items = Items();
    for (int i = 0; i < count_; ++i)
        if (items[i] == card.byte) return true;
    return false;
}

void PokerCardSet::Release() {
    SetRoom(0);
    count_ = 0;
}

int PokerCardSet::MostSuited() const {
    int perSuit[4] = {0, 0, 0, 0};
    for (int i = 0; i < count_; ++i) {
        int s = PokerDeckMask::SuitIndex(PokerCard(Items()[i]).Suit());
        if (s >= 0) ++perSuit[s];
    }
    return *std::max_element(perSuit, perSuit + 4);
}

int PokerCardSet::GapCount() const {
    bool present[15] = {};
    for (int i = 0; i < count_; ++i) {
        PokerCard c(Items()[i]);
        present[c.HighValue()] = true;  // 2..14; the jokers (and any other byte) at 14
        if (c.Rank() == PokerCard::kRankAce) present[PokerRankValue::kAceLow] = true;
    }
    int gaps = 0;
    int previous = 0;
    for (int v = 1; v <= 14; ++v) {
        if (!present[v]) continue;
        if (previous != 0) gaps += v - previous - 1;
        previous = v;
    }
    return gaps;
}

bool operator==(const PokerCardSet& a, const PokerCardSet& b) {
    if (a.count_ != b.count_) return false;
    return a.count_ == 0 || std::memcmp(a.Items(), b.Items(), a.count_) == 0;
}

void PokerDeckMask::Fill() {
    for (auto& s : suits_) s = kFullSuit;
    aceJokers_ = 0;
    wildJokers_ = 0;
}

void PokerDeckMask::Add(PokerCard card) {
    if (card.Rank() == PokerCard::kRankAceJoker) {
        ++aceJokers_;
    } else if (card.Rank() == PokerCard::kRankWildJoker) {
        ++wildJokers_;
    } else {
        int s = SuitIndex(card.Suit());
        if (s < 0 || card.Rank() > PokerCard::kRankAce) return;  // not a card of the deck
        suits_[s] |= static_cast<uint16_t>(1u << card.Rank());
    }
}

void PokerDeckMask::AddAll(const PokerCardSet& set) {
    for (int i = 0; i < set.Count(); ++i) Add(set[i]);
}

void PokerDeckMask::Remove(PokerCard card) {
    if (card.Rank() == PokerCard::kRankAceJoker) {
        if (aceJokers_ > 0) --aceJokers_;
    } else if (card.Rank() == PokerCard::kRankWildJoker) {
        if (wildJokers_ > 0) --wildJokers_;
    } else {
        int s = SuitIndex(card.Suit());
        if (s < 0 || card.Rank() > PokerCard::kRankAce) return;
        suits_[s] &= static_cast<uint16_t>(kFullSuit - (1u << card.Rank()));
    }
}

void PokerDeckMask::RemoveAll(const PokerCardSet& set) {
    for (int i = 0; i < set.Count(); ++i) Remove(set[i]);
}

bool PokerDeckMask::TakeNext(PokerCard& out) {
    static constexpr uint8_t kSuitOfIndex[4] = {PokerCard::kSuit64, PokerCard::kSuit48,
                                                PokerCard::kSuit32, PokerCard::kSuit16};
    for (int s = 0; s < 4; ++s) {
        if (suits_[s] == 0) continue;
        int r = __builtin_ctz(suits_[s]);
        suits_[s] &= static_cast<uint16_t>(kFullSuit - (1u << r));
        out = PokerCard::Make(static_cast<uint8_t>(r), kSuitOfIndex[s]);
        return true;
    }
    if (aceJokers_ > 0) {
        --aceJokers_;
        out = PokerCard(PokerCard::kAceJoker);
        return true;
    }
    if (wildJokers_ > 0) {
        --wildJokers_;
        out = PokerCard(PokerCard::kWildJoker);
        return true;
    }
    return false;
}
