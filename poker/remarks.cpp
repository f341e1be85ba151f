/*
 * Turns the state of a hand into remark numbers, a pause length and the face of a dealt card.
 * Action remarks branch by game, and both branches share the fold choice, whose big-pot test also
 * serves the remark on a won pot. Nothing is stored here, but the random tests advance the
 * caller's generator, so adding or skipping a draw changes later results.
 */
#include "poker/remarks.h"

#include "poker/evaluate.h"
#include "poker/handvalue.h"

namespace {

using HV = PokerHandValue;

// The showing cards make no pair and their top card is at most `top` (a rank value),
// valued high or, for a low, with the ace low.
bool ShowsAtMost(const PokerCardSet& showing, bool low, uint8_t top) {
    const HV v = low ? Evaluate(showing, PokerEvalFlags::StudShowdownLow()) : EvaluateHigh(showing);
    return v.Category() == HV::kHighCard && v.MainRank() <= top;
}

// A big pot for the seats in the hand: big bet x (random(2n) + random(2n) + 5) below it.
bool BigAmount(int32_t amount, int n, int32_t bigBet, PokerRandom& rng) {
    const int a = rng.Draw(2 * n);
    const int b = rng.Draw(2 * n);
    // With 4 seats, a big bet of 4 and draws of 3 and 6 the bar is 4 x 14 = 56: a pot of 57 is
    // big, 56 is not. The 64-bit product cannot overflow.
    return int64_t(bigBet) * (a + b + 5) < amount;
}

int FoldLine(const PokerRemarkSituation& s, bool last, PokerRandom& rng) {
    // The pot is tested first, so a big one overrides the last-street line and every fold uses two
    // draws.
    if (BigAmount(s.pot, s.seatsInHand, s.bigBet, rng)) return 234;
    return last ? 233 : 232;
}

int HoldemLine(const PokerRemarkSituation& s, PokerRandom& rng) {
    const bool river = s.boardCards >= 5;
    switch (s.remark) {
    case 1: return FoldLine(s, river, rng);
    case 2: return 235;
    case 3:
        if (river) return 277;
        if (s.boardCards == 0) return rng.Draw(2) == 1 ? 278 : 242;
        return rng.Draw(2) == 1 ? 276 : 242;
    // Only a three-card board gives 238; an empty board and a four-card one both give 239.
    case 4: return river ? 241 : s.boardCards == 3 ? 238 : 239;
    case 5: return river ? 237 : 236;
    case 6: return 240;
    default: return 0;
    }
}

int StudLine(const PokerRemarkSituation& s, PokerRandom& rng) {
    const bool seventh = s.cardsPerSeat >= 7;
    const bool laterStreet = s.cardsPerSeat >= 4;
    switch (s.remark) {
    case 1: return FoldLine(s, seventh, rng);
    case 2: return 235;
    case 3:
        if (seventh) return 277;
        if (s.hiLo && laterStreet && ShowsAtMost(s.showing, true, 8)) return 264;
        return 242;
    case 4: return seventh ? 241 : 239;
    case 5: {
        const HV shown = EvaluateHigh(s.showing);
        // Up to five cards, a showing pair of jacks is enough; from six on it takes two pair, so
        // the same jacks fall through to the tests below.
        if ((s.cardsPerSeat <= 5 && !(shown < HV::Make(HV::kPair, PokerRankValue::kJack))) ||
            (s.cardsPerSeat > 5 && shown.Category() >= HV::kTwoPair))
            return 274;
        if (!s.hiLo && laterStreet && ShowsAtMost(s.showing, false, 10)) return 275;
        if (s.hiLo && laterStreet && ShowsAtMost(s.showing, true, 8)) return 266;
        return seventh ? 237 : 236;
    }
    case 6: return 240;
    default: return 0;
    }
}

}  // namespace

int PokerActionRemarkLine(const PokerRemarkSituation& s, PokerRandom& rng) {
    return s.stud ? StudLine(s, rng) : HoldemLine(s, rng);
}

int PokerWinRemarkCode(int32_t amount, int seatsInHand, int32_t smallBet, int32_t bigBet,
                       int otherwise, PokerRandom& rng) {
    if (BigAmount(amount, seatsInHand, bigBet, rng)) return 9;
    const int a = rng.Draw(seatsInHand / 4);
    const int b = rng.Draw(seatsInHand / 4);
    // Reached only when the pot was not big. With 8 seats, a small bet of 2 and draws of 1 and 0
    // the limit is 8, so 7 is small and 8 is not.
    if (amount < int64_t(smallBet) * (a + b + 3)) return 8;
    return otherwise;
}

int PokerPauseTicks(int gameSpeed) {
    // Speeds 0, 1 and 2 give 60, 120 and 180 ticks; negative speeds also take the 240.
    return gameSpeed >= 0 && gameSpeed <= 2 ? 60 * gameSpeed + 60 : 240;
}

bool PokerCardFaceUp(bool stud, int cardNumber, bool humanSeat) {
    if (humanSeat) return true;
    return stud && cardNumber >= 3 && cardNumber <= 6;
}
