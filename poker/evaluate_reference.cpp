// The plain evaluator: every rule is applied to the cards as they stand, one
// five-card hand at a time. It is the yardstick for the fast roads of
// Evaluate, and it is the road for everything they do not take (jokers, the
// optional hands, the less common flag sets).
#include "poker/evaluate_reference.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "poker/combination.h"

namespace {

using HV = PokerHandValue;

// Sorts at most five values into descending order.
void SortDescending(uint8_t* v, int n) {
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && v[j] > v[j - 1]; --j) std::swap(v[j], v[j - 1]);
}

bool IsValid(uint8_t b) {
    PokerCard c(b);
    return c.IsDeckCard() || c.IsJoker();
}

// Values at most five concrete deck cards (duplicates allowed: a joker may
// copy a card already held), with the ace counted as `aceValue` (14 or 1).
HV ValueConcrete(const uint8_t* cards, int n, uint8_t aceValue, const PokerEvalFlags& f) {
    uint8_t value[5];
    uint8_t suit[5];
    int count[15] = {};
    for (int i = 0; i < n; ++i) {
        PokerCard c(cards[i]);
        value[i] = c.Rank() == PokerCard::kRankAce ? aceValue : c.HighValue();
        suit[i] = c.Suit();
        ++count[value[i]];
    }

    // Values in descending order, and the groups of equal values ordered by
    // size, then by value.
    uint8_t desc[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < n; ++i) desc[i] = value[i];
    SortDescending(desc, n);
    struct Group {
        int size;
        uint8_t value;
    };
    Group groups[5];
    int groupCount = 0;
    for (int v = 14; v >= 1; --v)
        if (count[v] > 0) groups[groupCount++] = {count[v], static_cast<uint8_t>(v)};
    std::stable_sort(groups, groups + groupCount,
                     [](const Group& a, const Group& b) { return a.size > b.size; });

    // The cards other than those of the first `used` groups, descending.
    auto othersDesc = [&](int used, uint8_t* out) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            bool inUsed = false;
            for (int g = 0; g < used; ++g) inUsed = inUsed || desc[i] == groups[g].value;
            if (!inUsed) out[m++] = desc[i];
        }
        for (int i = m; i < 5; ++i) out[i] = 0;
    };

    const bool fiveDistinct = n == 5 && groupCount == 5;
    bool oneSuit = n == 5;
    for (int i = 1; i < n; ++i) oneSuit = oneSuit && suit[i] == suit[0];
    const uint8_t top = n > 0 ? desc[0] : 0;
    const uint8_t bottom = n > 0 ? desc[n - 1] : 0;

    const bool flush = f.fiveCardHands && oneSuit;
    const bool straight = f.fiveCardHands && fiveDistinct && top - bottom == 4;
    const bool tiger = f.tigers && fiveDistinct &&
                       ((top == PokerRankValue::kKing && bottom == PokerRankValue::kEight) ||
                        (top == PokerRankValue::kEight && bottom == PokerRankValue::kThree));
    const bool dog = f.dogs && fiveDistinct &&
                     ((top == PokerRankValue::kAce && bottom == PokerRankValue::kNine) ||
                      (top == PokerRankValue::kSeven && bottom == PokerRankValue::kTwo));
    auto byRanks = [&](uint8_t category) {
        return HV::Make(category, desc[0], desc[1], desc[2], desc[3], desc[4]);
    };

    if (n == 0) return HV::Empty();
    if (groups[0].size == 5) return HV::Make(HV::kFiveOfAKind, groups[0].value);
    if (tiger && flush) return byRanks(HV::kTigerFlush);
    if (dog && flush) return byRanks(HV::kDogFlush);
    if (straight && flush) return HV::Make(HV::kStraightFlush, top);
    if (groups[0].size == 4)
        return HV::Make(HV::kFourOfAKind, groups[0].value, groupCount > 1 ? groups[1].value : 0);
    if (groups[0].size == 3 && groupCount > 1 && groups[1].size == 2)
        return HV::Make(HV::kFullHouse, groups[0].value, groups[1].value);
    if (flush) return byRanks(HV::kFlush);
    if (tiger) return byRanks(HV::kTiger);
    if (dog) return byRanks(HV::kDog);
    if (straight) return HV::Make(HV::kStraight, top);
    uint8_t rest[5];
    if (groups[0].size == 3) {
        othersDesc(1, rest);
        return HV::Make(HV::kThreeOfAKind, groups[0].value, rest[0], rest[1]);
    }
    if (groups[0].size == 2 && groupCount > 1 && groups[1].size == 2) {
        othersDesc(2, rest);
        return HV::Make(HV::kTwoPair, groups[0].value, groups[1].value, rest[0]);
    }
    if (f.fourFlush && f.fiveCardHands) {
        static constexpr uint8_t kSuits[4] = {PokerCard::kSuit64, PokerCard::kSuit48,
                                              PokerCard::kSuit32, PokerCard::kSuit16};
        for (uint8_t s : kSuits) {
            uint8_t suited[5];
            uint8_t other[5];
            int ns = 0;
            int no = 0;
            for (int i = 0; i < n; ++i) {
                if (suit[i] == s)
                    suited[ns++] = value[i];
                else
                    other[no++] = value[i];
            }
            if (ns < 4) continue;
            SortDescending(suited, ns);
            uint8_t fifth = no > 0 ? *std::max_element(other, other + no) : 0;
            return HV::Make(HV::kFourFlush, suited[0], suited[1], suited[2], suited[3], fifth);
        }
    }
    if (groups[0].size == 2) {
        othersDesc(1, rest);
        return HV::Make(HV::kPair, groups[0].value, rest[0], rest[1], rest[2]);
    }
    return byRanks(HV::kHighCard);
}

// At most five deck cards: the readings of the ace the flags allow, the best
// of them (greatest for high, smallest for low).
HV ValueDeckCards(const uint8_t* cards, int n, const PokerEvalFlags& f) {
    if (f.aceHigh && f.aceLow) {
        PokerEvalFlags one = f;
        one.aceLow = false;
        HV asHigh = ValueConcrete(cards, n, PokerRankValue::kAce, one);
        one.aceHigh = false;
        one.aceLow = true;
        HV asLow = ValueConcrete(cards, n, PokerRankValue::kAceLow, one);
        return f.high ? std::max(asHigh, asLow) : std::min(asHigh, asLow);
    }
    return ValueConcrete(
        cards, n, f.aceLow && !f.aceHigh ? PokerRankValue::kAceLow : PokerRankValue::kAce, f);
}

bool AceJokerMayStandFor(HV value) {
    switch (value.Category()) {
    case HV::kStraight:
    case HV::kFlush:
    case HV::kStraightFlush:
    case HV::kTigerFlush:
    case HV::kDogFlush: return true;
    default: return false;
    }
}

// Tries every card for the jokers from position `next` on; `nonAce` says
// whether an ace joker already stands for a card other than an ace.
void Substitute(uint8_t* cards, int n, const int* jokerAt, const bool* isAceJoker, int jokers,
                int next, bool nonAce, const PokerEvalFlags& f, bool& found, HV& best) {
    if (next >= jokers || next >= 5) {
        HV v = ValueDeckCards(cards, n, f);
        if (nonAce && !AceJokerMayStandFor(v)) return;
        if (!found || (f.high ? v > best : v < best)) best = v;
        found = true;
        return;
    }
    static constexpr uint8_t kSuits[4] = {PokerCard::kSuit16, PokerCard::kSuit32,
                                          PokerCard::kSuit48, PokerCard::kSuit64};
    for (uint8_t s : kSuits) {
        for (uint8_t r = PokerCard::kRankTwo; r <= PokerCard::kRankAce; ++r) {
            cards[jokerAt[next]] = PokerCard::Make(r, s).byte;
            bool standsForOther = isAceJoker[next] && r != PokerCard::kRankAce;
            Substitute(cards, n, jokerAt, isAceJoker, jokers, next + 1, nonAce || standsForOther, f,
                       found, best);
        }
    }
}

}  // namespace

PokerHandValue EvaluateReferenceFive(const uint8_t* input, int count, const PokerEvalFlags& f) {
    uint8_t cards[5];
    int jokerAt[5];
    bool isAceJoker[5];
    int n = 0;
    int jokers = 0;
    for (int i = 0; i < count; ++i) {
        if (!IsValid(input[i])) continue;
        if (n == 5) return HV::Empty();
        PokerCard c(input[i]);
        if (c.IsJoker() && jokers < 5) {
            jokerAt[jokers] = n;
            isAceJoker[jokers] = c.IsAceJoker();
            ++jokers;
        }
        cards[n++] = input[i];
    }
    if (jokers == 0) return ValueDeckCards(cards, n, f);
    bool found = false;
    HV best = HV::Empty();
    Substitute(cards, n, jokerAt, isAceJoker, jokers, 0, false, f, found, best);
    return best;
}

PokerHandValue EvaluateReference(const PokerCardSet& set, const PokerEvalFlags& f) {
    // The cards that take part (anything that is neither a deck card nor a
    // joker is left out).
    PokerCardSet cards;
    for (int i = 0; i < set.Count(); ++i)
        if (IsValid(set[i].byte)) cards.Append(set[i]);
    const int n = cards.Count();
    std::vector<uint8_t> bytes(n);
    cards.CopyTo(bytes.data());
    if (n <= 5) return EvaluateReferenceFive(bytes.data(), n, f);

    HV best = f.high ? HV::Empty() : HV::WorstLow();
    Combination sub(n, 5);
    while (sub.Next()) {
        uint8_t five[5];
        for (int i = 0; i < 5; ++i) five[i] = bytes[sub.Index(i)];
        HV v = EvaluateReferenceFive(five, 5, f);
        if (f.high ? v > best : v < best) best = v;
    }
    return best;
}
