#include "poker/card.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kBlock = 7;

int RoundUpToBlock(int n) { return (n + kBlock - 1) / kBlock * kBlock; }

}  // namespace

PokerCardSet::PokerCardSet(const PokerCardSet& other) { *this = other; }

PokerCardSet::PokerCardSet(PokerCardSet&& other) noexcept
    : items_(std::move(other.items_)), count_(other.count_), capacity_(other.capacity_) {
    other.count_ = 0;
    other.capacity_ = 0;
}

PokerCardSet& PokerCardSet::operator=(const PokerCardSet& other) {
    if (this == &other) return *this;
    int room = RoundUpToBlock(other.count_);
    if (room == 0) {
        items_.reset();
    } else {
        items_ = std::make_unique<uint8_t[]>(room);
        std::memset(items_.get(), PokerCard::kNone, room);
        std::memcpy(items_.get(), other.items_.get(), other.count_);
    }
    count_ = other.count_;
    capacity_ = room;
    return *this;
}

PokerCardSet& PokerCardSet::operator=(PokerCardSet&& other) noexcept {
    if (this == &other) return *this;
    items_ = std::move(other.items_);
    count_ = other.count_;
    capacity_ = other.capacity_;
    other.count_ = 0;
    other.capacity_ = 0;
    return *this;
}

void PokerCardSet::Grow(int newCapacity) {
    auto room = std::make_unique<uint8_t[]>(newCapacity);
    std::memset(room.get(), PokerCard::kNone, newCapacity);
    if (count_ > 0) std::memcpy(room.get(), items_.get(), count_);
    items_ = std::move(room);
    capacity_ = newCapacity;
}

void PokerCardSet::Append(PokerCard card) {
    if (count_ == INT16_MAX) return;  // a set never holds that many cards; refuse to overflow
    if (count_ >= capacity_) Grow(RoundUpToBlock(count_ + 1));
    items_[count_++] = card.byte;
}

void PokerCardSet::AppendAll(const PokerCardSet& other) {
    if (&other == this) {  // appending a set to itself: copy it first
        PokerCardSet copy(other);
        AppendAll(copy);
        return;
    }
    for (int i = 0; i < other.count_; ++i) Append(PokerCard(other.items_[i]));
}

PokerCardSet PokerCardSet::Join(const PokerCardSet& other) const {
    PokerCardSet joined;
    joined.AppendAll(other);
    joined.AppendAll(*this);
    return joined;
}

void PokerCardSet::Remove(PokerCard card) {
    for (int i = 0; i < count_; ++i) {
        if (items_[i] == card.byte) {
            items_[i] = items_[count_ - 1];
            items_[count_ - 1] = PokerCard::kNone;
            --count_;
            return;
        }
    }
}

bool PokerCardSet::Contains(PokerCard card) const {
    for (int i = 0; i < count_; ++i)
        if (items_[i] == card.byte) return true;
    return false;
}

void PokerCardSet::Release() {
    items_.reset();
    count_ = 0;
    capacity_ = 0;
}

int PokerCardSet::MostSuited() const {
    int perSuit[4] = {0, 0, 0, 0};
    for (int i = 0; i < count_; ++i) {
        int s = PokerDeckMask::SuitIndex(PokerCard(items_[i]).Suit());
        if (s >= 0) ++perSuit[s];
    }
    return *std::max_element(perSuit, perSuit + 4);
}

int PokerCardSet::GapCount() const {
    bool present[15] = {};
    for (int i = 0; i < count_; ++i) {
        PokerCard c(items_[i]);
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
    return a.count_ == 0 || std::memcmp(a.items_.get(), b.items_.get(), a.count_) == 0;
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
