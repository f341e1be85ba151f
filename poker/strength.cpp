/*
 * Counts poker outcomes by trying the cards that could still come: the player's own finished
 * hands, and how an opponent's possible holdings compare with the player's. Results are
 * whole-number tallies or weights, not probabilities, so a caller has to divide by their sum.
 * ForEachCombination deals any number of cards and ForEachHolding deals pairs, and both leave the
 * valuing to a callback. Working sets are shared between tries, so each appended card must come
 * off again. Omaha completions are judged from rank and suit counts instead of valued hands, and
 * StartingGroup sorts two-card holdings by strength.
 */
#include "poker/strength.h"

#include "poker/combination.h"
#include "poker/evaluate.h"

namespace {

constexpr uint8_t kSuitOrder[4] = {PokerCard::kSuit64, PokerCard::kSuit48, PokerCard::kSuit32,
                                   PokerCard::kSuit16};
constexpr uint8_t kStraightCategory = PokerHandValue::kStraight;

// Every combination of k cards of the mask, each appended to work while fn runs.
// A card is taken from the mask, the rest is copied and the next card taken from the
// copy, so every unordered combination comes exactly once.
template <typename Fn>
void ForEachCombination(const PokerDeckMask& mask, int k, PokerCardSet& work, Fn&& fn) {
    // With nothing left to add, work is complete and fn sees it. Asked for no cards from the
    // start, fn still runs once, which a stud hand of seven cards relies on; a mask with too few
    // cards gives no call.
    if (k <= 0) {
        fn();
        return;
    }
    PokerDeckMask rest = mask;
    PokerCard card;
    while (rest.TakeNext(card)) {
        work.Append(card);
        ForEachCombination(rest, k - 1, work, fn);
        work.Remove(card);
    }
}

PokerDeckMask UnseenBesides(const PokerCardSet& a, const PokerCardSet& b) {
    PokerDeckMask mask;
    mask.Fill();
    mask.RemoveAll(a);
    mask.RemoveAll(b);
    return mask;
}

PokerCardSet TwoCards(PokerCard a, PokerCard b) {
    PokerCardSet set;
    set.Append(a);
    set.Append(b);
    return set;
}

// Value histograms of deck cards: index 2 to 14 (ace 14), and 1 mirrors the aces.
struct ValueCounts {
    // Index 0 is not used. An ace counts at 14 and at 1, so the run from 1 to 5 works like any
    // other straight; loops that look for pairs stop at 2, or the ace would come up twice.
    int n[15] = {};
    void Add(PokerCard c) {
        if (!c.IsDeckCard()) return;
        const int v = c.HighValue();
        ++n[v];
        if (v == PokerRankValue::kAce) ++n[1];
    }
    void AddRank(int rankIndex) {
        const int v = PokerCard::ValueAceHigh(static_cast<uint8_t>(rankIndex));
        ++n[v];
        if (v == PokerRankValue::kAce) ++n[1];
    }
    void AddAll(const PokerCardSet& set) {
        for (int i = 0; i < set.Count(); ++i) Add(set[i]);
    }
};

int StudCategoryCell(PokerHandValue v) {
    switch (v.Category()) {
    case PokerHandValue::kStraightFlush: return kStudStraightFlush;
    case PokerHandValue::kFourOfAKind: return kStudFourOfAKind;
    case PokerHandValue::kFullHouse: return kStudFullHouse;
    case PokerHandValue::kFlush: return kStudFlush;
    case PokerHandValue::kStraight: return kStudStraight;
    case PokerHandValue::kThreeOfAKind: return kStudThreeOfAKind;
    case PokerHandValue::kTwoPair: return kStudTwoPair;
    case PokerHandValue::kPair: return kStudPair;
    default: return kStudOther;
    }
}

// The low cells must be consecutive from kStudLowFive, because the last line adds to it: main rank
// 8 lands 3 cells further on.
int StudLowCell(PokerHandValue v) {
    if (v.Category() != PokerHandValue::kHighCard) return kStudLowNone;
    const int main = v.MainRank();
    if (main <= 5) return kStudLowFive;
    if (main >= 13) return kStudLowKing;
    return kStudLowFive + (main - 5);
}

// Calls fn once for the final stud hands of my cards: once with seven cards, once per
// unseen card with six, once per unordered pair of unseen cards with five or fewer.
template <typename Fn>
void ForEachStudFinal(const PokerCardSet& mine, const PokerDeckMask& unseen, Fn&& fn) {
    PokerCardSet work = mine;
    const int missing = mine.Count() >= 7 ? 0 : (mine.Count() == 6 ? 1 : 2);
    ForEachCombination(unseen, missing, work, [&] { fn(work); });
}

// ---- Omaha completion outcomes ----

int QuadsOutcome(const ValueCounts& board, const ValueCounts& hole) {
    // The highest rank that qualifies decides. A pair on the board counts only with the matching
    // pair in the hole; three on the board count either way, as made quads with the fourth in the
    // hole and as board trips without it.
    for (int v = 14; v >= 2; --v) {
        const int b = board.n[v];
        const int h = hole.n[v];
        if ((b == 2 && h >= 2) || b >= 3) {
            const bool mine = (b == 2 && h >= 2) || (b == 3 && h >= 1);
            return mine ? OmahaCompletionWeights::kMakeQuads : OmahaCompletionWeights::kBoardTrips;
        }
    }
    return OmahaCompletionWeights::kNoQuads;
}

// A full house of trips t and pair p from exactly three board cards and two hole
// cards: x of the trips and 3 - x of the pair come from the board. With holeCounts
// null, whether any two hole cards could make it.
bool FullHouseFrom(int t, int p, const ValueCounts& board, const ValueCounts* hole) {
    // t and p must differ. For kings over nines with K K 9 on the board, x = 1 fails for want of a
    // second nine, x = 2 fits, and the hole must then add one king and one nine; x = 3 would need
    // a third king.
    for (int x = 1; x <= 3; ++x) {
        const int y = 3 - x;
        if (board.n[t] < x || board.n[p] < y) continue;
        if (!hole) return true;
        if (hole->n[t] >= 3 - x && hole->n[p] >= 2 - y) return true;
    }
    return false;
}

// Searches twice in the same falling order, trips before pair: first for the best full house any
// hole could make with this board, then for the best of mine. With K K 9 5 2 the best is kings
// over nines, so a hole whose best use is K and 5 scores as a lesser one.
int FullHouseOutcome(const ValueCounts& board, const ValueCounts& hole) {
    int bestT = 0, bestP = 0;
    bool allowed = false;
    for (int t = 14; t >= 2 && !allowed; --t) {
        for (int p = 14; p >= 2; --p) {
            if (p == t || !FullHouseFrom(t, p, board, nullptr)) continue;
            bestT = t;
            bestP = p;
            allowed = true;
            break;
        }
    }
    if (!allowed) return OmahaCompletionWeights::kNoFullHouse;
    for (int t = 14; t >= 2; --t) {
        for (int p = 14; p >= 2; --p) {
            if (p == t || !FullHouseFrom(t, p, board, &hole)) continue;
            return (t == bestT && p == bestP) ? OmahaCompletionWeights::kBestFullHouse
                                              : OmahaCompletionWeights::kLesserFullHouse;
        }
    }
    return OmahaCompletionWeights::kMissFullHouse;
}

// Whether two hole values and three board values make the sequence top-4 .. top.
bool CompletesStraight(int top, const ValueCounts& board, const ValueCounts& hole) {
    // missing counts the values only the hole supplies, held the values of the run the hole has at
    // all. Both matter, because exactly two hole cards must play: with 6 7 8 9 on the board a hole
    // of 5 and 9 makes the run to nine, while 5 and king hold just one of its values.
    int missing = 0;
    int held = 0;
    for (int v = top - 4; v <= top; ++v) {
        if (hole.n[v] > 0) ++held;
        if (board.n[v] == 0) {
            if (hole.n[v] == 0) return false;
            ++missing;
        }
    }
    return missing <= 2 && held >= 2;
}

int StraightOutcome(const ValueCounts& board, const ValueCounts& hole) {
    bool first = true;
    bool any = false;
    // Tops fall from the ace, and first stays true until a possible straight has been missed. On 7
    // 8 9 the best top is the jack: 10 and J in the hole make the best straight, 6 and 10 only the
    // one to ten, which is a lesser one.
    for (int top = 14; top >= 5; --top) {
        int onBoard = 0;
        for (int v = top - 4; v <= top; ++v) onBoard += board.n[v] > 0;
        if (onBoard < 3) continue;
        any = true;
        if (CompletesStraight(top, board, hole))
            return first ? OmahaCompletionWeights::kBestStraight
                         : OmahaCompletionWeights::kLesserStraight;
        first = false;
    }
    return any ? OmahaCompletionWeights::kMissStraight : OmahaCompletionWeights::kNoStraight;
}

// 0 noLow, 1 myLow, 2 boardLow, 3 othersLow. Values 1 to 8 with the ace 1.
int LowOutcome(const ValueCounts& board, const ValueCounts& hole) {
    int boardLows = 0, holeLows = 0, unionLows = 0;
    for (int v = 1; v <= 8; ++v) {
        boardLows += board.n[v] > 0;
        holeLows += hole.n[v] > 0;
        unionLows += (board.n[v] > 0 || hole.n[v] > 0);
    }
    if (boardLows <= 2) return 0;
    if (unionLows < 5 || holeLows < 2) return 3;
    // Picks the five lowest values, with at most two that the board lacks, and counts how many of
    // them the hole also has. Board 3 5 7 with A 2 in the hole takes 1 2 3 5 7, two of them held,
    // so the low is mine; a board of A 2 3 4 5 with 6 7 takes none from the hole, and the low is
    // the board's.
    int taken = 0, fromHole = 0, offBoard = 0;
    for (int v = 1; v <= 8 && taken < 5; ++v) {
        const bool onBoard = board.n[v] > 0;
        const bool inHole = hole.n[v] > 0;
        if (onBoard) {
            ++taken;
        } else if (inHole && offBoard < 2) {
            ++taken;
            ++offBoard;
        } else {
            continue;
        }
        fromHole += inHole;
    }
    return fromHole >= 2 ? 1 : 2;
}

void OmahaCompletionsImpl(const PokerCardSet& hole, const PokerCardSet& board,
                          OmahaCompletionWeights& out, OmahaHiLoCompletionWeights* lows) {
    out = OmahaCompletionWeights{};
    if (lows) {
        // For hi-lo, lows and out are the same object, but the assignment above writes just the
        // base part, so the low weights have to be cleared on their own.
        lows->noLow = lows->myLow = lows->boardLow = lows->othersLow = 0;
    }
    if (hole.Count() != 4 || board.Count() < 3 || board.Count() > 5) return;
    const int need = 5 - board.Count();

    int seen[13] = {};
    ValueCounts holeValues, boardValues;
    holeValues.AddAll(hole);
    boardValues.AddAll(board);
    for (const PokerCardSet* set : {&hole, &board})
        for (int i = 0; i < set->Count(); ++i)
            if ((*set)[i].IsDeckCard()) ++seen[(*set)[i].Rank()];

    // Rank outcomes.
    auto addRanks = [&](const int* ranks, int count, int32_t weight) {
        if (weight <= 0) return;
        ValueCounts completed = boardValues;
        for (int i = 0; i < count; ++i) completed.AddRank(ranks[i]);
        // A completion adds its weight to one cell of each table, so the tables share one total:
        // 990 after a flop, from the 45 unseen cards, and 44 after the turn.
        out.quads[QuadsOutcome(completed, holeValues)] += weight;
        out.fullHouse[FullHouseOutcome(completed, holeValues)] += weight;
        out.straight[StraightOutcome(completed, holeValues)] += weight;
        if (lows) {
            switch (LowOutcome(completed, holeValues)) {
            case 0: lows->noLow += weight; break;
            case 1: lows->myLow += weight; break;
            case 2: lows->boardLow += weight; break;
            default: lows->othersLow += weight; break;
            }
        }
    };
    auto left = [&](int r) { return seen[r] < 4 ? 4 - seen[r] : 0; };
    // A complete board is its own one completion.
    if (need == 0) addRanks(nullptr, 0, 1);
    Combination ranks(13, need);
    while (ranks.Next()) {
        int chosen[2] = {ranks.Index(0), need > 1 ? ranks.Index(1) : 0};
        int32_t weight = 1;
        // The ranks differ here, so the cards left of each multiply: 4 of one and 3 of another
        // give 12 pairs. A rank with none left makes the weight 0, which addRanks skips.
        for (int i = 0; i < need; ++i) weight *= left(chosen[i]);
        addRanks(chosen, need, weight);
    }
    if (need == 2) {
        // Turn and river of the same rank.
        for (int r = 0; r < 13; ++r) {
            // Combination gives no rank twice, so pairs are added here: 3 cards left make 3 * 2 /
            // 2 = 3 of them, and 1 or 0 left make none.
            const int rem = left(r);
            const int chosen[2] = {r, r};
            addRanks(chosen, 2, rem * (rem - 1) / 2);
        }
    }

    // Flush outcomes, card by card.
    auto flushOutcome = [&](const PokerCardSet& completed) {
        int outcome = OmahaCompletionWeights::kNoFlush;
        for (uint8_t suit : kSuitOrder) {
            int onBoard = 0;
            for (int i = 0; i < completed.Count(); ++i) onBoard += completed[i].Suit() == suit;
            if (onBoard < 3) continue;
            int mine = 0;
            for (int i = 0; i < hole.Count(); ++i) mine += hole[i].Suit() == suit;
            if (mine < 2) {
                outcome = OmahaCompletionWeights::kMissFlush;
                break;
            }
            // The best card of the suit the board does not show: ace down to ten,
            // or the nine when all five are there.
            PokerCard best = PokerCard::Make(PokerCard::kRankNine, suit);
            // The nut card is the highest one the board leaves open: with A K 4 of the suit
            // showing it is the queen. The loop relies on ten to ace being consecutive ranks.
            for (int r = PokerCard::kRankAce; r >= PokerCard::kRankTen; --r) {
                const PokerCard c = PokerCard::Make(static_cast<uint8_t>(r), suit);
                if (!completed.Contains(c)) {
                    best = c;
                    break;
                }
            }
            outcome = hole.Contains(best) ? OmahaCompletionWeights::kNutFlush
                                          : OmahaCompletionWeights::kLesserFlush;
            break;
        }
        return outcome;
    };
    if (need == 0) ++out.flush[flushOutcome(board)];
    PokerCardSet completed = board;
    // Rank weights say nothing of suits, so real cards are dealt here, and those already in the
    // hole or on the board are passed over. After a flop 990 of the 1326 pairs remain, the same
    // total as the rank tables have.
    Combination cards(52, need);
    while (cards.Next()) {
        bool repeats = false;
        for (int i = 0; i < need && !repeats; ++i) {
            const int idx = cards.Index(i);
            const PokerCard c =
                PokerCard::Make(static_cast<uint8_t>(idx % 13), kSuitOrder[idx / 13]);
            if (hole.Contains(c) || board.Contains(c)) repeats = true;
        }
        if (repeats) continue;
        for (int i = 0; i < need; ++i) {
            const int idx = cards.Index(i);
            completed.Append(PokerCard::Make(static_cast<uint8_t>(idx % 13), kSuitOrder[idx / 13]));
        }
        ++out.flush[flushOutcome(completed)];
        completed = board;
    }
}

}  // namespace

// ---- Hold'em ----

int StartingGroup(PokerCard a, PokerCard b) {
    // Groups run from 1, the weakest, to 6; 0 is for cards that are no deck cards. The tests go
    // from strong holdings to weak and build on those before them, so their order matters.
    if (!a.IsDeckCard() || !b.IsDeckCard()) return 0;
    int hi = a.HighValue();
    int lo = b.HighValue();
    if (lo > hi) {
        const int t = hi;
        hi = lo;
        lo = t;
    }
    const bool suited = a.Suit() == b.Suit();
    auto is = [&](int h, int l) { return hi == h && lo == l; };
    if (lo >= 12) return 6;
    if (lo >= 10) return 5;
    if (lo >= 9 || hi == 14) return 4;
    if (suited || is(9, 8) || is(8, 8) || is(7, 7)) {
        // Reached by suited cards and by 9-8, 8-8 and 7-7 of two suits. 7-6 suited leaves here
        // with 4, 6-5 suited on the next line with 3, and 7-2 suited falls through to 2.
        if (!suited || (lo == 8 && hi <= 10) || is(8, 7) || is(7, 6)) return 4;
        if (lo == 8 || hi == 13 || is(9, 7) || is(8, 6) || is(6, 5) || is(5, 4)) return 3;
        return 2;
    }
    if (lo == 8 || hi == 13 || is(8, 7) || hi == lo) return 3;
    return (hi > 10 || lo > 5) ? 2 : 1;
}

int StartingGroup(const PokerCardSet& hole) {
    if (hole.Count() != 2) return 0;
    return StartingGroup(hole[0], hole[1]);
}

double GroupShare(int group) {
    static constexpr double kShares[6] = {
        0.23529411764705882, 0.3167420814479638,  0.12518853695324283,
        0.1794871794871795,  0.09351432880844646, 0.049773755656108594,
    };
    return (group >= 1 && group <= 6) ? kShares[group - 1] : 0.0;
}

namespace {

// fn(a, b) for every unordered pair a, b of unseen cards (an opponent's hole cards).
template <typename Fn>
void ForEachHolding(const PokerCardSet& hole, const PokerCardSet& board, Fn&& fn) {
    PokerDeckMask first = UnseenBesides(hole, board);
    PokerCard a;
    while (first.TakeNext(a)) {
        // Copied after a has left first, so b comes only from the cards behind it and no pair
        // appears twice. With five cards known, 47 are unseen and fn runs 1081 times.
        PokerDeckMask second = first;
        PokerCard b;
        while (second.TakeNext(b)) fn(a, b);
    }
}

// The high value of the cards of work with a and b added; work is left as it was.
PokerHandValue HighWith(PokerCardSet& work, PokerCard a, PokerCard b) {
    work.Append(a);
    work.Append(b);
    const PokerHandValue value = EvaluateHigh(work);
    work.Remove(b);
    work.Remove(a);
    return value;
}

void Tally(PokerHandValue theirs, PokerHandValue mine, int32_t& beats, int32_t& ties,
           int32_t& loses) {
    if (theirs > mine)
        ++beats;
    else if (theirs == mine)
        ++ties;
    else
        ++loses;
}

}  // namespace

void CompareHoldings(const PokerCardSet& hole, const PokerCardSet& board, int groupFilter,
                     int32_t& beats, int32_t& ties, int32_t& loses) {
    beats = ties = loses = 0;
    const PokerHandValue mine = EvaluateHigh(hole.Join(board));
    PokerCardSet work = board;
    ForEachHolding(hole, board, [&](PokerCard a, PokerCard b) {
        if (groupFilter > 0 && StartingGroup(a, b) != groupFilter) return;
        Tally(HighWith(work, a, b), mine, beats, ties, loses);
    });
}

void CompareHoldingsByGroup(const PokerCardSet& hole, const PokerCardSet& board, int32_t beats[6],
                            int32_t ties[6], int32_t loses[6]) {
    for (int g = 0; g < 6; ++g) beats[g] = ties[g] = loses[g] = 0;
    const PokerHandValue mine = EvaluateHigh(hole.Join(board));
    PokerCardSet work = board;
    ForEachHolding(hole, board, [&](PokerCard a, PokerCard b) {
        // Each holding lands in the cell of its group less one, so one pass over the pairs gives
        // what six filtered calls of CompareHoldings would.
        const int g = StartingGroup(a, b) - 1;
        if (g >= 0 && g < 6) Tally(HighWith(work, a, b), mine, beats[g], ties[g], loses[g]);
    });
}

void CountDraws(const PokerCardSet& hole, const PokerCardSet& board, int32_t& strongDraws,
                int32_t& categoryDraws, int32_t& sameCategoryDraws, int32_t& blanks) {
    strongDraws = categoryDraws = sameCategoryDraws = blanks = 0;
    PokerCardSet work = hole.Join(board);
    const PokerHandValue mine = EvaluateHigh(work);
    PokerDeckMask unseen = UnseenBesides(hole, board);
    PokerCard c;
    while (unseen.TakeNext(c)) {
        work.Append(c);
        const PokerHandValue next = EvaluateHigh(work);
        work.Remove(c);
        // An unseen card falls under one of three counts, so categoryDraws, sameCategoryDraws and
        // blanks add up to 47 on a flop; strongDraws is a part of categoryDraws. A card that pairs
        // the board can count as a draw too, though it helps everyone.
        if (next.Category() > mine.Category()) {
            ++categoryDraws;
            if (next.Category() >= kStraightCategory) ++strongDraws;
        } else if (next > mine) {
            ++sameCategoryDraws;
        } else {
            ++blanks;
        }
    }
}

// ---- Omaha ----

void CompareOmahaHoldings(const PokerCardSet& hole, const PokerCardSet& board, bool high,
                          int32_t& beats, int32_t& ties, int32_t& loses) {
    beats = ties = loses = 0;
    const PokerHandValue qualifier = PokerHandValue::LowQualifier();
    PokerHandValue mine;
    if (high) {
        mine = OmahaValue(hole, board, PokerEvalFlags::High());
    } else {
        // A low needs three board cards; without them it cannot qualify.
        mine = board.Count() >= 3 ? OmahaValue(hole, board, PokerEvalFlags::AceToFiveLow())
                                  : qualifier;
        if (!(mine < qualifier)) mine = qualifier;
    }
    ForEachHolding(hole, board, [&](PokerCard a, PokerCard b) {
        // The other side is given two cards, not the four of an Omaha hole. After a flop that is
        // 990 pairs to value instead of 148995 holes of four.
        const PokerCardSet theirHole = TwoCards(a, b);
        if (high)
            Tally(OmahaValue(theirHole, board, PokerEvalFlags::High()), mine, beats, ties, loses);
        else  // the lower low beats
            Tally(mine, OmahaLowEstimate(theirHole, board), beats, ties, loses);
    });
}

void AnalyseOmahaHole(const PokerCardSet& hole, OmahaHoleFeatures& out) {
    out = OmahaHoleFeatures{};
    ValueCounts values;
    values.AddAll(hole);

    for (int v = 14; v >= 2; --v) {
        if (values.n[v] >= 2) {
            if (out.topPair == 0)
                out.topPair = v;
            else if (out.secondPair == 0)
                out.secondPair = v;
        }
        if (values.n[v] > 0) {
            if (out.topCard == 0)
                out.topCard = v;
            else if (out.secondCard == 0)
                out.secondCard = v;
        }
    }
    out.tripsExtra = out.topPair ? values.n[out.topPair] - 2 : 0;

    for (uint8_t suit : kSuitOrder) {
        int count = 0;
        int top = 0;
        for (int i = 0; i < hole.Count(); ++i) {
            if (!hole[i].IsDeckCard() || hole[i].Suit() != suit) continue;
            ++count;
            if (hole[i].HighValue() > top) top = hole[i].HighValue();
        }
        if (count < 2) continue;
        // Overwritten by each suit with two cards or more. In a hole of four nothing is lost,
        // since two such suits mean two cards each and 0 both times. suitedTop1 belongs to the
        // first suit in kSuitOrder, not to the higher card.
        out.suitExtra = count - 2;
        if (out.suitedTop1 == 0)
            out.suitedTop1 = top;
        else
            out.suitedTop2 = top;
    }

    // Three board ranks (values 1 for the ace to 13; the ace also counts as 14) and
    // the highest straight they make with two hole values of other ranks.
    int holeOfRankValue[14] = {};  // by value 1 .. 13, the ace at 1
    for (int i = 0; i < hole.Count(); ++i) {
        if (!hole[i].IsDeckCard()) continue;
        const int v = hole[i].HighValue();
        ++holeOfRankValue[v == 14 ? 1 : v];
    }
    Combination triple(13, 3);
    while (triple.Next()) {
        const int r[3] = {triple.Index(0) + 1, triple.Index(1) + 1, triple.Index(2) + 1};
        // The break after the first fit counts each board triple once, under its highest straight.
        // With 9 and 10 in the hole the triple 6 7 8 fits at top 10 and adds 4 * 4 * 4 = 64 ways;
        // a 6 also in the hole would make that 48.
        for (int top = 14; top >= 5; --top) {
            int fromRanks = 0;
            bool covered = true;
            for (int v = top - 4; v <= top && covered; ++v) {
                const int asRank = v == 14 ? 1 : v;
                if (asRank == r[0] || asRank == r[1] || asRank == r[2])
                    ++fromRanks;
                else if (values.n[v] == 0)
                    covered = false;
            }
            if (!covered || fromRanks != 3) continue;
            int32_t ways = 1;
            for (int j = 0; j < 3; ++j) ways *= 4 - holeOfRankValue[r[j]];
            out.straightWays += ways;
            break;
        }
    }
}

void AnalyseOmahaHiLoHole(const PokerCardSet& hole, OmahaHiLoHoleFeatures& out) {
    out = OmahaHiLoHoleFeatures{};
    AnalyseOmahaHole(hole, out);
    bool present[9] = {};
    for (int i = 0; i < hole.Count(); ++i) {
        if (!hole[i].IsDeckCard()) continue;
        const int v = hole[i].LowValue();
        if (v <= 8) present[v] = true;
    }
    for (int v = 1; v <= 8; ++v) {
        if (!present[v]) continue;
        ++out.lowCount;
        if (out.lowest == 0)
            out.lowest = v;
        else if (out.secondLowest == 0)
            out.secondLowest = v;
    }
    // Two hole cards must play in an Omaha low, so a single low rank is worth nothing and is
    // wiped. A pair counts as one rank: 2 2 K Q ends with 0, A 2 2 K with 2.
    if (out.lowCount < 2) {
        out.lowCount = 0;
        out.lowest = 0;
    }
}

void OmahaCompletions(const PokerCardSet& hole, const PokerCardSet& board,
                      OmahaCompletionWeights& out) {
    OmahaCompletionsImpl(hole, board, out, nullptr);
}

void OmahaHiLoCompletions(const PokerCardSet& hole, const PokerCardSet& board,
                          OmahaHiLoCompletionWeights& out) {
    OmahaCompletionsImpl(hole, board, out, &out);
}

// ---- Stud ----

void StudCategoryOdds(const PokerCardSet& mine, const PokerDeckMask& unseen,
                      int32_t (&counts)[kStudCategoryCount]) {
    for (int32_t& c : counts) c = 0;
    ForEachStudFinal(mine, unseen, [&](const PokerCardSet& hand) {
        ++counts[StudCategoryCell(EvaluateHigh(hand))];
    });
}

void CompareStudHoldings(const PokerCardSet& mine, const PokerCardSet& opponent, int hiddenCount,
                         const PokerDeckMask& unseen, int32_t& beats, int32_t& ties,
                         int32_t& loses) {
    beats = ties = loses = 0;
    // mine is valued as it stands, with no cards to come. hiddenCount 0 compares the open cards
    // once; 3 with 40 unseen cards tries 9880 sets. unseen must be without both hands' cards, or a
    // card could be dealt twice.
    if (hiddenCount < 0 || hiddenCount > 3) return;
    const PokerHandValue my = EvaluateHigh(mine);
    PokerCardSet work = opponent;
    ForEachCombination(unseen, hiddenCount, work, [&] {
        const PokerHandValue theirs = EvaluateHigh(work);
        if (theirs > my)
            ++beats;
        else if (theirs == my)
            ++ties;
        else
            ++loses;
    });
}

void StudLowOdds(const PokerCardSet& mine, const PokerDeckMask& unseen,
                 int32_t (&counts)[kStudLowCount]) {
    for (int32_t& c : counts) c = 0;
    ForEachStudFinal(mine, unseen,
                     [&](const PokerCardSet& hand) { ++counts[StudLowCell(FastLow(hand))]; });
}

void CompareStudHiLoHoldings(const PokerCardSet& mine, const PokerCardSet& opponent,
                             int hiddenCount, const PokerDeckMask& unseen,
                             int32_t (&counts)[kStudHiLoCells]) {
    for (int32_t& c : counts) c = 0;
    if (hiddenCount < 0 || hiddenCount > 3) return;
    const PokerHandValue myHigh = EvaluateHigh(mine);
    const PokerHandValue myLow = FastLow(mine);
    PokerCardSet work = opponent;
    ForEachCombination(unseen, hiddenCount, work, [&] {
        const PokerHandValue high = EvaluateHigh(work);
        const PokerHandValue low = FastLow(work);
        const int h = high > myHigh ? 0 : (high == myHigh ? 1 : 2);
        const int l = low < myLow ? 0 : (low == myLow ? 1 : 2);
        // h is the row for the high and l the column for the low: 0 when the other hand wins it, 1
        // for a tie, 2 when mine does. An opponent who takes the high and ties the low goes to
        // cell 1; one who loses both goes to cell 8.
        ++counts[h * 3 + l];
    });
}
