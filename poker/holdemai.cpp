/*
 * Turns a computer seat's cards, the board and the betting into one legal action for three games.
 * Before the flop a level is chosen once from a starting group or from points. After it, each new
 * board size triggers a full count of opposing holdings, later turns on that board only refresh
 * the strength, and the level machine calls back through HoldemLevelRules to pick a level. The
 * per-seat state carries counts, level and flop draws from call to call, so NewHand has to run
 * before a seat's first decision in a hand.
 */
#include "poker/holdemai.h"

#include <algorithm>

#include "poker/evaluate.h"
#include "poker/levelmachine.h"

namespace {

// The cast comes before the division, so 1 of 4 gives 0.25 and not 0.
double Share(int64_t part, int64_t total) {
    return total > 0 ? static_cast<double>(part) / total : 0.0;
}
// 1 - part / total; 0 when there is nothing to share (a board without completions).
double OneMinusShare(int64_t part, int64_t total) {
    // The total is tested again here because Share answers 0 for an empty total, which would turn
    // into 1.
    return total > 0 ? 1 - Share(part, total) : 0.0;
}

// The points of a paired or suited value: ace, king, queen, then the rest.
int TopPairPoints(int v) {
    if (v == 14) return 9;
    if (v == 13) return 7;
    if (v == 12) return 3;
    return v >= 9 ? 1 : 0;
}
// An ace earns nothing here: the last band stops at 11, so 14 falls through to 0.
int SecondPairPoints(int v) {
    if (v == 13) return 7;
    if (v == 12) return 3;
    return (v >= 9 && v <= 11) ? 1 : 0;
}
// Low suits still earn 1 point, so callers must test for a missing suit (0) first.
int SuitedTopPoints(int v) {
    if (v == 14) return 9;
    if (v == 13) return 7;
    if (v == 12) return 3;
    return 1;
}

// One point per trial with random(100) < PreflopLooseness (read at every trial).
int LoosenessPoints(int trials, const PokerParams& params, PokerRandom& rng) {
    int points = 0;
    // Zero or negative trials draw nothing and give 0 points.
    for (int t = 0; t < trials; ++t) {
        const int r = rng.Draw(100);
        if (r < params.PreflopLooseness()) ++points;
    }
    return points;
}

// The made-hand value of the Omaha completion weights.
struct OmahaMade {
    double made = 0;
    double lesser = 0;  // H: the value of a lesser made hand
};

OmahaMade OmahaMadeValue(const OmahaCompletionWeights& w, double c, int betting,
                         const PokerParams& params) {
    using W = OmahaCompletionWeights;
    // This full house total also serves as the divisor for quads, flushes and straights below, so
    // those results are true shares only while every group covers the same completions. The first
    // cast keeps the sum in 64 bits.
    const int64_t e = int64_t(w.fullHouse[0]) + w.fullHouse[1] + w.fullHouse[2] + w.fullHouse[3];
    const double f = OneMinusShare(w.quads[W::kNoQuads], e);
    const double g = w.quads[W::kMakeQuads] > 0
                         ? Share(w.quads[W::kMakeQuads],
                                 int64_t(w.quads[W::kMakeQuads]) + w.quads[W::kBoardTrips])
                         : 0.0;
    // The divisor leaves out completions without a full house, so l and m are shares among the
    // full houses only. Flushes and straights follow the same pattern.
    const int64_t houses = int64_t(w.fullHouse[W::kBestFullHouse]) +
                           w.fullHouse[W::kLesserFullHouse] + w.fullHouse[W::kMissFullHouse];
    double h = OneMinusShare(w.fullHouse[W::kNoFullHouse], e);
    const double l = Share(w.fullHouse[W::kBestFullHouse], houses);
    const double m = Share(w.fullHouse[W::kLesserFullHouse], houses);
    const int64_t flushes =
        int64_t(w.flush[W::kNutFlush]) + w.flush[W::kLesserFlush] + w.flush[W::kMissFlush];
    double o = OneMinusShare(w.flush[W::kNoFlush], e);
    const double t = Share(w.flush[W::kNutFlush], flushes);
    const double u = Share(w.flush[W::kLesserFlush], flushes);
    const int64_t straights = int64_t(w.straight[W::kBestStraight]) +
                              w.straight[W::kLesserStraight] + w.straight[W::kMissStraight];
    double v = OneMinusShare(w.straight[W::kNoStraight], e);
    const double wBest = Share(w.straight[W::kBestStraight], straights);
    const double aLesser = Share(w.straight[W::kLesserStraight], straights);

    const double D = params.DangerMargin() * 0.01;
    // The margin is spread over the betting seats plus one, which also keeps the divisor above 0.
    // With a danger margin of 10 and one betting seat, D is 0.1 and C is 0.05, so an h of 0.95
    // drops to 0.90 while 0.85 stays.
    const double C = D / (betting + 1);
    const double H = params.LesserHandValue() * 0.01 / (betting + 1);
    if (h > 1 - D) h -= C;
    if (o > 1 - D) o -= C;
    if (v > 1 - D) v -= C;

    // Each kind of hand takes its share of what the better kinds left over, so no completion is
    // counted twice. With f = 0, h = 0.2, o = 0.5 and v = 0, G is 0.8 and J is 0.4, and the
    // product c gets weight 0.4.
    const double B = 1 - f;
    const double F = h;
    const double G = (1 - F) * B;
    const double I = o;
    const double J = (1 - I) * G;
    const double Lp = v;
    OmahaMade r;
    // Best hands count in full, lesser ones times H, and missed ones add nothing. Only the
    // remainder without any of these hands falls back on c.
    r.made = f * g + B * F * l + B * F * H * m + G * I * t + G * I * H * u + J * Lp * wBest +
             J * Lp * H * aLesser + J * (1 - Lp) * c;
    r.lesser = H;
    return r;
}

// Applies factor to product six times, keeping it at least 0 (the Omaha rules weigh
// each opponent six times).
void ApplySixTimes(double& product, double factor) {
    for (int k = 0; k < 6; ++k) {
        product *= factor;
        // The clamp belongs inside the loop: a factor of -0.5 stops at 0 after one step, whereas
        // six unclamped steps would give a positive 0.0156.
        if (product < 0) product = 0;
    }
}

// Gives the level machine the answers that depend on this seat and game. It keeps references to
// the table view, parameters and generator of one Decide call, so it must not outlive that call.
class HoldemLevelRules : public PokerLevelRules {
public:
    HoldemLevelRules(PokerHoldemDecisions& decisions, PokerFamily family,
                     const PokerTableView& view, const PokerParams& params, PokerRandom& rng,
                     int seatsIn)
        : decisions_(decisions),
          family_(family),
          view_(view),
          params_(params),
          rng_(rng),
          seatsIn_(seatsIn) {}

    bool FoldsOnPotOdds() override {
        // The spread grows with the number of opponents still in, seatsIn_ - 1. The strength is
        // read from the seat's state, so Decide has to refresh it before the rules are used.
        return PotOddsSayFold(decisions_.State(view_.seatToAct).strength, *view_.betting,
                              params_.PotOddsSpread() * (seatsIn_ - 1), rng_);
    }
    // The level goes into the seat's state; the result only tells whether one was set.
    bool ChooseLevel() override { return decisions_.ChooseLevel(view_, rng_, family_, seatsIn_); }
    bool BetBranch(int level) override {
        const int r = rng_.Draw(100);
        return r < BetPercent(params_, level);
    }
    int SteppedDown(int level) override {
        // A bluff steps down to an ordinary level one grade weaker than its name. The default
        // relies on the other level constants being numbered in order of strength.
        switch (level) {
        case PokerLevel::kBluffStrong: return PokerLevel::kMedium;
        case PokerLevel::kBluffMedium: return PokerLevel::kWeak;
        case PokerLevel::kBluffWeak: return PokerLevel::kCallDown;
        default: return level - 1;
        }
    }

private:
    PokerHoldemDecisions& decisions_;
    PokerFamily family_;
    const PokerTableView& view_;
    const PokerParams& params_;
    PokerRandom& rng_;
    int seatsIn_;
};

}  // namespace

int OmahaPreflopLevel(int p, PokerRandom& rng) {
    // The points test comes first, so a low p uses up no random number. With p = 12 and even draws
    // the chances are 1/3 strong, 2/9 medium, 4/27 weak and 8/27 call down; p from 5 to 7 calls
    // down without a draw.
    if (p > 11 && rng.Draw(3) == 0) return PokerLevel::kStrong;
    if (p > 9 && rng.Draw(3) == 0) return PokerLevel::kMedium;
    if (p > 7 && rng.Draw(3) == 0) return PokerLevel::kWeak;
    return p < 5 ? PokerLevel::kGiveUp : PokerLevel::kCallDown;
}

int OmahaPreflopPoints(const OmahaHoleFeatures& hole, const PokerParams& params) {
    const int divisor = params.StraightDivisor();
    // A divisor of 0 or less switches straight points off instead of dividing by it. The division
    // rounds down: 7 ways with divisor 2 give 3 points.
    int points = divisor > 0 ? hole.straightWays / divisor : 0;
    if (hole.topPair > 0) points += params.PairBonus() + TopPairPoints(hole.topPair);
    if (hole.secondPair > 0) points += params.PairBonus() + SecondPairPoints(hole.secondPair);
    // The penalty grows with the square: one extra card costs 5 points, two cost 20.
    if (hole.tripsExtra > 0) points -= 5 * hole.tripsExtra * hole.tripsExtra;
    for (int top : {hole.suitedTop1, hole.suitedTop2})
        if (top > 0) points += params.SuitBonus() + SuitedTopPoints(top);
    if (hole.suitExtra > 0) points -= hole.suitExtra * hole.suitExtra;
    if (hole.topCard == 14)
        points += params.HighCardBonus() + 4;
    else if (hole.topCard == 13)
        points += params.HighCardBonus() + 2;
    // Scored apart from the top card, so ace with king earns the high card bonus twice plus 6. A
    // second card of 14 matches neither branch.
    if (hole.secondCard == 13)
        points += params.HighCardBonus() + 2;
    else if (hole.secondCard == 12)
        points += params.HighCardBonus();
    // The penalties can outweigh the bonuses; stopping at 0 keeps a negative score out of the
    // Hi-Lo total, where it would count double.
    return std::max(points, 0);
}

int OmahaHiLoPreflopPoints(const OmahaHiLoHoleFeatures& hole, const PokerParams& params) {
    const int high = OmahaPreflopPoints(hole, params);
    const int bonus = params.LowBonus();
    int low = 0;
    // Only counts of 2 and 3 score here. With a low bonus of 2, two low cards headed by 1 and 2
    // give 5 + 10 + 10 = 25, and a high score of 10 raises the result to 45.
    if (hole.lowCount == 2)
        low += bonus + 3;
    else if (hole.lowCount == 3)
        low += bonus + 6;
    if (hole.lowest == 1)
        low += bonus + 8;
    else if (hole.lowest == 2)
        low += bonus + 4;
    else if (hole.lowest == 3)
        low += bonus;
    if (hole.secondLowest == 2)
        low += bonus + 8;
    else if (hole.secondLowest == 3)
        low += bonus + 4;
    else if (hole.secondLowest == 4)
        low += bonus;
    return low + 2 * high;
}

void PokerHoldemDecisions::NewHand(int seat) {
    // An invalid seat is ignored here, whereas State falls back to seat 0. The fresh state has
    // analysed at -1, which lets the pre-flop level be chosen again.
    if (seat >= 0 && seat < kPokerSeats) states_[seat] = PokerHoldemState{};
}

int PokerHoldemDecisions::DecideTexas(const PokerTableView& view, PokerRandom& rng, int boardCards,
                                      int seatsDealt, int seatsIn) {
    return Decide(PokerFamily::kTexas, view, rng, boardCards, seatsDealt, seatsIn);
}

int PokerHoldemDecisions::DecideOmaha(const PokerTableView& view, PokerRandom& rng, int boardCards,
                                      int seatsDealt, int seatsIn) {
    return Decide(PokerFamily::kOmaha, view, rng, boardCards, seatsDealt, seatsIn);
}

int PokerHoldemDecisions::DecideOmahaHiLo(const PokerTableView& view, PokerRandom& rng,
                                          int boardCards, int seatsDealt, int seatsIn) {
    return Decide(PokerFamily::kOmahaHiLo, view, rng, boardCards, seatsDealt, seatsIn);
}

int PokerHoldemDecisions::Decide(PokerFamily family, const PokerTableView& view, PokerRandom& rng,
                                 int boardCards, int seatsDealt, int seatsIn) {
    // Has to stay first, since the next lines index the states by seatToAct and follow the ai
    // pointer without a test of their own.
    if (!HasComputerTurn(view)) return NoDecision(view);
    PokerHoldemState& st = states_[view.seatToAct];
    const PokerParams params = view.seats[view.seatToAct].ai->Params(family, rng);
    int action;
    if (boardCards == 0) {
        // Runs once per hand; later turns before the flop reuse the stored level.
        if (st.analysed == -1) PreflopLevel(family, view, rng, seatsDealt, seatsIn);
        action = ActBeforeFlop(st.level, *view.betting, params, rng);
    } else {
        // A changed board size means a new betting round, so the counts are out of date and
        // everything is analysed afresh.
        if (boardCards != st.analysed) {
            Analyse(family, view, rng, boardCards, seatsDealt, seatsIn);
        } else {
            // The cards are the same, so the counts still hold, but the betting may have moved on
            // and the strength depends on it.
            st.strength = Strength(family, view, rng, boardCards, seatsDealt);
            ResetLevelWhenSeatsLeft(seatsIn, st.seatsInAtAnalysis, st.level);
        }
        HoldemLevelRules rules(*this, family, view, params, rng, seatsIn);
        action = ActAfterFlop(st.level, *view.betting, params, rng, rules);
    }
    return LegalAction(action, *view.betting);
}

void PokerHoldemDecisions::PreflopLevel(PokerFamily family, const PokerTableView& view,
                                        PokerRandom& rng, int seatsDealt, int seatsIn) {
    const PokerAiPlayer& me = *view.seats[view.seatToAct].ai;
    const PokerCardSet& hole = view.seats[view.seatToAct].cards;
    PokerHoldemState& st = states_[view.seatToAct];
    const PokerParams params = me.Params(family, rng);
    // Set before any of the returns below, so that every outcome, giving up included, counts as
    // chosen and is not rolled again at the next turn.
    st.analysed = 0;
    if (family == PokerFamily::kTexas) {
        const int g = StartingGroup(hole);
        st.startingGroup = g;
        const int r = rng.Draw(100);
        const double chance = me.PlayChance(g, seatsDealt, rng);
        // A chance of 0.5 becomes 50, so draws 0 to 49 play on and 50 to 99 give up.
        if (r >= static_cast<int>(chance * 100)) {
            st.level = PokerLevel::kGiveUp;
            return;
        }
        // Fewer seats in and more aggression mean more trials: group 1, aggression 3 and five
        // seats give 8. A negative result runs none and ends at call down.
        const int trials = g + params.PreflopAggression() - seatsIn + 9;
        int hits = 0;
        for (int t = 0; t < trials; ++t) {
            const int x = rng.Draw(100);
            const double c = me.PlayChance(g, seatsDealt, rng);
            // Each trial succeeds at about a tenth of the play chance: 0.5 gives 5 in 100.
            if (x < static_cast<int>(c * 10)) ++hits;
        }
        // The hand has already passed the play test, so having no hits means calling down, not
        // giving up.
        st.level = hits >= 5   ? PokerLevel::kStrong
                   : hits >= 3 ? PokerLevel::kMedium
                   : hits >= 1 ? PokerLevel::kWeak
                               : PokerLevel::kCallDown;
        return;
    }
    int p;
    if (family == PokerFamily::kOmaha) {
        OmahaHoleFeatures features;
        AnalyseOmahaHole(hole, features);
        const int points = OmahaPreflopPoints(features, params);
        p = points / 5;
        // Thirty points with four seats in start p at 6 and allow 36 trials, each of which may add
        // one.
        p += LoosenessPoints(points - seatsIn + 10, params, rng);
    } else {
        OmahaHiLoHoleFeatures features;
        AnalyseOmahaHiLoHole(hole, features);
        const int g = OmahaHiLoPreflopPoints(features, params);
        // Hi-Lo totals are scaled down three times as much as Omaha points, here and in the
        // trials: 90 starts p at 6 with 36 trials for four seats, just as 30 does there.
        p = g / 15;
        p += LoosenessPoints(g / 3 - seatsIn + 10, params, rng);
    }
    st.level = OmahaPreflopLevel(p, rng);
}

void PokerHoldemDecisions::Analyse(PokerFamily family, const PokerTableView& view, PokerRandom& rng,
                                   int boardCards, int seatsDealt, int seatsIn) {
    const int seat = view.seatToAct;
    const PokerCardSet& hole = view.seats[seat].cards;
    const PokerCardSet& board = view.board;
    PokerHoldemState& st = states_[seat];
    const PokerParams params = view.seats[seat].ai->Params(family, rng);

    // On the full board no cards are to come, so the draw counts are left as they were;
    // TexasStrength ignores them at five cards. The bluff score is then a fixed 10.
    if (boardCards < 5) {
        if (family == PokerFamily::kTexas)
            CountDraws(hole, board, st.strongDraws, st.categoryDraws, st.sameCategoryDraws,
                       st.blanks);
        st.bluffScore = DrawBluffScore(params, OpponentHandBets(view, seat, false), rng);
    } else {
        st.bluffScore = 10;
    }
    if (family == PokerFamily::kTexas) {
        CompareHoldingsByGroup(hole, board, st.beats, st.ties, st.loses);
    } else {
        // The flag selects the high comparison for slot 0; the Hi-Lo call below passes false and
        // fills slot 1 with the low.
        CompareOmahaHoldings(hole, board, true, st.beats[0], st.ties[0], st.loses[0]);
        if (family == PokerFamily::kOmahaHiLo) {
            CompareOmahaHoldings(hole, board, false, st.beats[1], st.ties[1], st.loses[1]);
            OmahaHiLoCompletions(hole, board, st.completions);
        } else {
            OmahaCompletions(hole, board, st.completions);
        }
    }
    // Marks this board as done, so further turns in the round skip the counting.
    st.analysed = boardCards;
    st.seatsInAtAnalysis = seatsIn;

    // Drawn once and kept for the turn and river, so the seat's mood stays steady through the
    // hand. This must come before the Strength call below, which already uses these factors.
    if (boardCards == 3) {
        st.strengthFactor = DrawStrengthFactor(rng);
        if (family == PokerFamily::kTexas) st.drawFactor = DrawStrengthFactor(rng);
        for (int i = 0; i < kPokerSeats; ++i)
            if (i != seat) st.opponentFactor[i] = DrawOpponentFactor(rng);
        if (family == PokerFamily::kTexas) {
            const int fear3 = params.FlushFear3();
            const int a = rng.Draw(fear3);
            const int b = rng.Draw(fear3);
            // The sum of two draws favours middle values: with a fear of 6 it runs from 0 to 10,
            // giving a factor from 1.0 to 2.0.
            st.flushFear3 = 1 + 0.1 * (a + b);
            const int fear4 = params.FlushFear4();
            const int c = rng.Draw(fear4);
            const int d = rng.Draw(fear4);
            st.flushFear4 = 1 + 0.1 * (c + d);
        }
    }

    st.strength = Strength(family, view, rng, boardCards, seatsDealt);
    st.level = PokerLevel::kPotOdds;
    // An unbeaten hand can still be overtaken while cards are to come, so only a full board can
    // earn the best level.
    if (boardCards < 5) return;
    bool best;
    if (family == PokerFamily::kTexas) {
        // The beats slots count holdings that beat this seat, so zeros in all groups mean nobody
        // can be ahead. Ties do not matter here.
        best =
            std::all_of(std::begin(st.beats), std::end(st.beats), [](int32_t b) { return b == 0; });
    } else if (family == PokerFamily::kOmaha) {
        best = st.beats[0] == 0;
    } else {
        // Either no holding is ahead in both halves, ties allowed, or one half is held outright
        // with neither a loss nor a tie.
        best = (st.beats[0] == 0 && st.beats[1] == 0) || (st.beats[0] == 0 && st.ties[0] == 0) ||
               (st.beats[1] == 0 && st.ties[1] == 0);
    }
    if (best) st.level = PokerLevel::kBest;
}

double PokerHoldemDecisions::Strength(PokerFamily family, const PokerTableView& view,
                                      PokerRandom& rng, int boardCards, int seatsDealt) const {
    switch (family) {
    case PokerFamily::kTexas: return TexasStrength(view, rng, boardCards, seatsDealt);
    case PokerFamily::kOmaha: return OmahaStrength(view, rng, boardCards, seatsDealt);
    default: return OmahaHiLoStrength(view, rng, boardCards, seatsDealt);
    }
}

// Starts at 1 and multiplies in one factor per opponent and starting group, each smaller the more
// holdings of that group beat or tie the seat. Flop factors and draws are applied at the end.
double PokerHoldemDecisions::TexasStrength(const PokerTableView& view, PokerRandom& rng,
                                           int boardCards, int seatsDealt) const {
    if (!HasComputerTurn(view)) return 0;
    const int seat = view.seatToAct;
    const PokerAiPlayer& me = *view.seats[seat].ai;
    const PokerHoldemState& st = states_[seat];
    const PokerParams params = me.Params(PokerFamily::kTexas, rng);
    const int n = std::max(seatsDealt, 1);

    double s = 1;
    // A percentage shared among the seats dealt in: 60 with four seats gives 0.15.
    const double threshold = params.UncontestedThreshold() * 0.01 / n;
    const int suited = view.board.MostSuited();
    // With three or more of a suit on the board and no flush or better in hand, opponents' bets
    // weigh more heavily below.
    const bool belowFlush =
        suited >= 3 &&
        EvaluateHigh(view.seats[seat].cards.Join(view.board)).Category() < PokerHandValue::kFlush;
    for (int i = 0; i < kPokerSeats; ++i) {
        const PokerSeatView& other = view.seats[i];
        if (i == seat || !other.HoldsCards()) continue;
        const double u = me.UncontestedRate(PokerFamily::kTexas, i, n, view.tournament);
        // A seat with a high enough uncontested rate is judged by the plain group shares; its
        // betting is then ignored.
        const bool model = st.opponentFactor[i] * u > threshold;
        double w = 0;
        if (!model) {
            w = BettingWeight(params, *view.betting, other.bettingIndex);
            if (belowFlush) w *= suited == 3 ? st.flushFear3 : st.flushFear4;
        }
        for (int h = 6; h >= 1; --h) {
            const int32_t L = st.beats[h - 1];
            const int32_t T = st.ties[h - 1];
            const int32_t N = L + T + st.loses[h - 1];
            // A group with no possible holdings says nothing, and skipping it avoids a division by
            // zero.
            if (N <= 0) continue;
            double factor;
            if (model) {
                // Ties cost a quarter of a loss. With a group share of 0.2, L = 30, T = 20 and N =
                // 100, the factor is 1 - 0.06 - 0.01 = 0.93.
                factor = 1 - GroupShare(h) * L / N - GroupShare(h) * T / N * 0.25;
            } else {
                const double p = me.GroupLikelihood(i, h, n);
                factor = 1 - static_cast<double>(L) / N * p * w -
                         static_cast<double>(T) / N * p * w * 0.25;
            }
            s *= factor;
            // A large betting weight can make a factor negative; without this, two such factors
            // would multiply back into a positive strength.
            if (s < 0) s = 0;
        }
    }
    s *= st.strengthFactor;
    if (boardCards < 5)
        s += static_cast<double>(st.strongDraws) / (50 - boardCards) * st.drawFactor *
             params.DrawWeight() * 0.01;
    return std::min(s, 100.0);
}

namespace {

// The Omaha products over the other seats still in: c from the high holdings (slot
// 0) and, for hi-lo, cLow from the low holdings (slot 1); betting counts the seats
// judged by their betting.
struct OmahaProducts {
    double c = 1;
    double cLow = 1;
    int betting = 0;
};

// The holding counts are the same for every opponent; only the weight differs by seat. With L =
// 20, no ties, N = 100 and weight 1, the factor 0.8 applied six times leaves 0.26.
OmahaProducts OmahaProductsOf(const PokerTableView& view, const PokerHoldemState& st,
                              const PokerParams& params, PokerFamily family, int n) {
    const int seat = view.seatToAct;
    const PokerAiPlayer& me = *view.seats[seat].ai;
    OmahaProducts r;
    const double threshold = params.UncontestedThreshold() * 0.01 / n;
    for (int i = 0; i < kPokerSeats; ++i) {
        const PokerSeatView& other = view.seats[i];
        if (i == seat || !other.HoldsCards()) continue;
        const double u = me.UncontestedRate(family, i, n, view.tournament);
        const bool model = st.opponentFactor[i] * u > threshold;
        const double w = model ? 1.0 : BettingWeight(params, *view.betting, other.bettingIndex);
        if (!model) ++r.betting;
        const int32_t L = st.beats[0], T = st.ties[0], N = L + T + st.loses[0];
        if (N > 0) {
            const double factor = model ? 1 - static_cast<double>(L) / N - 0.25 * T / N
                                        : 1 - static_cast<double>(L) / N * w - 0.25 * T / N * w;
            ApplySixTimes(r.c, factor);
        }
        if (family != PokerFamily::kOmahaHiLo) continue;
        // Low ties enter the total but take nothing off, unlike ties for the high hand.
        const int32_t L1 = st.beats[1], N1 = L1 + st.ties[1] + st.loses[1];
        if (N1 > 0) {
            const double factor =
                model ? 1 - static_cast<double>(L1) / N1 : 1 - static_cast<double>(L1) / N1 * w;
            ApplySixTimes(r.cLow, factor);
        }
    }
    return r;
}

}  // namespace

double PokerHoldemDecisions::OmahaStrength(const PokerTableView& view, PokerRandom& rng,
                                           int boardCards, int seatsDealt) const {
    if (!HasComputerTurn(view)) return 0;
    const PokerHoldemState& st = states_[view.seatToAct];
    const PokerParams params = view.seats[view.seatToAct].ai->Params(PokerFamily::kOmaha, rng);
    const OmahaProducts p =
        OmahaProductsOf(view, st, params, PokerFamily::kOmaha, std::max(seatsDealt, 1));
    const OmahaMade made = OmahaMadeValue(st.completions, p.c, p.betting, params);
    // Completions matter less as the board fills: with weight 10 and two betting seats, K is 0.5
    // on the flop and 0.3 on the river.
    const double K = params.CompletionWeight() * 0.01 * (p.betting - boardCards + 6);
    const double s = st.strengthFactor * (p.c * (1 - K) + K * made.made);
    return std::clamp(s, 0.0, 100.0);
}

double PokerHoldemDecisions::OmahaHiLoStrength(const PokerTableView& view, PokerRandom& rng,
                                               int boardCards, int seatsDealt) const {
    if (!HasComputerTurn(view)) return 0;
    const PokerHoldemState& st = states_[view.seatToAct];
    const PokerParams params = view.seats[view.seatToAct].ai->Params(PokerFamily::kOmahaHiLo, rng);
    OmahaProducts p =
        OmahaProductsOf(view, st, params, PokerFamily::kOmahaHiLo, std::max(seatsDealt, 1));
    const OmahaHiLoCompletionWeights& w = st.completions;
    const OmahaMade highMade = OmahaMadeValue(w, p.c, p.betting, params);
    const double H = highMade.lesser;
    const int64_t lows = int64_t(w.myLow) + w.boardLow + w.othersLow;
    // The share of completions where a low is possible; my and bl below are shares within those
    // alone.
    const double z = OneMinusShare(w.noLow, lows + w.noLow);
    const double my = Share(w.myLow, lows);
    const double bl = Share(w.boardLow, lows);
    // Where a low is possible, the high and low parts count half each, and a low from the board is
    // discounted by H. With a high value of 0.6, z = 0.5, my = 0.4 and bl = 0, this gives 0.3 +
    // 0.25 = 0.55.
    const double made = highMade.made * (1 - z) + (highMade.made + my + H * bl) * 0.5 * z;
    // No low holding wins or loses against this one, so cLow is still at its starting 1, which
    // would read as a perfect low. The completion estimate replaces it.
    if (st.beats[1] == 0 && st.loses[1] == 0) p.cLow = made + my + H * bl;
    const double K = params.CompletionWeight() * 0.01 * (p.betting - boardCards + 6);
    const double s =
        st.strengthFactor * (K * made + (1 - K) * (p.c * (1 - z) + (p.cLow + p.c) * 0.5 * z));
    return std::min(s, 100.0);
}

bool PokerHoldemDecisions::ChooseLevel(const PokerTableView& view, PokerRandom& rng,
                                       PokerFamily family, int seatsIn) {
    if (!HasComputerTurn(view)) return false;
    const int seat = view.seatToAct;
    PokerHoldemState& st = states_[seat];
    // Omaha Hold'em Hi-Lo takes its level margins from the Omaha Hold'em group.
    const PokerFamily levelFamily =
        family == PokerFamily::kOmahaHiLo ? PokerFamily::kOmaha : family;
    const PokerParams params = view.seats[seat].ai->Params(levelFamily, rng);
    const int checks = OpponentChecks(view, seat, false);
    // The + 1 lets the spread itself come up and leaves a range of one when the spread is 0.
    const int r = rng.Draw(params.CheckBluffSpread() + 1);
    // Opponents' checks invite bluffs, five times as strongly in the Omaha games: r = 2 and three
    // checks add 6 in Texas and 30 there.
    const int checkBonus = family == PokerFamily::kTexas ? r * checks : 5 * r * checks;
    const int bonus = st.bluffScore + checkBonus;
    const double f = BluffStrength(st.strength, bonus);
    const double fair = FairShare(params.MarginSpread(), seatsIn, rng);
    const int strong = params.StrongMargin();
    const int medium = params.MediumMargin();
    const int weak = params.WeakMargin();
    const int level = LevelFromMargins(st.strength, f, fair, strong, medium, weak);
    // Level 0 means no margin was met; the stored level stays as it was and the caller is told so.
    if (level == 0) return false;
    st.level = level;
    return true;
}
