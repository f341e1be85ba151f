/*
 * Decides how a computer player acts in stud, high only or hi-lo. The first decision on a street
 * counts the possible holdings and draws and stores the result per seat; later turns on that
 * street keep the counts and recompute only the strength. That strength then drives the shared
 * level machine, which calls back through a small rules object for pot-odds folds, level choice,
 * betting and stepping down. Strength is a product over the opponents still in, each lowering it
 * by the weighted share of holdings that beat or tie the hand. The per-seat state carries values
 * from one street to the next, so it must be reset for each new hand.
 */
#include "poker/studai.h"

#include <algorithm>

#include "poker/evaluate.h"
#include "poker/levelmachine.h"

namespace {

// Chances of final hand classes, by street (third, fourth, fifth and later): q1
// exactly three of a kind, q2 a straight flush, q3 four of a kind or better, q4 a
// full house or better, q5 a flush or better, q6 a straight or better.
constexpr double kStreetConstants[6][3] = {
    {0.02112845138055222, 0.03596332149881229, 0.048298697547758875},
    {1.5390771693292702e-05, 9.057632873116513e-05, 0.0003108280955590092},
    {0.00025548681010865884, 0.0008108644439772635, 0.001991500364466572},
    {0.0016960630406008556, 0.008963912897401186, 0.027952523071421695},
    {0.003661464585834334, 0.019072309774973817, 0.05820746429931825},
    {0.0075861113676239725, 0.036834897625171184, 0.10440128517072524},
};

// Used to rate the low of another player's visible cards; the player's own low comes from FastLow
// instead.
constexpr PokerEvalFlags kLowView = PokerEvalFlags::StudEstimateLow();

// A three-way cell by the low: 5 or less, 8 or less, higher.
int ByLow(int low, int five, int eight, int higher) {
    if (low <= 5) return five;
    return low <= 8 ? eight : higher;
}

// The chance boost of the hi-lo rules from the fifth street on: when
// random(30) - random(10) < trunc(100 x chance) - 80, (random(n) + random(n)) x 0.01,
// else 0.
double ChanceBoost(double chance, int n, PokerRandom& rng) {
    // Chance 0.9 gives the limit 90 - 80 = 10: draws 12 and 5 differ by 7 and earn a boost, draws
    // 15 and 5 do not. The last two draws happen only when a boost is given, so the number of
    // random draws consumed depends on the chance.
    const int a = rng.Draw(30);
    const int b = rng.Draw(10);
    if (a - b >= static_cast<int>(100 * chance) - 80) return 0;
    const int x = rng.Draw(n);
    const int y = rng.Draw(n);
    return (x + y) * 0.01;
}

// The cast keeps the division from truncating to 0. The total must not be 0; the caller skips
// opponents without counted holdings first.
double Ratio(int32_t count, int64_t total, double w) {
    return static_cast<double>(count) / total * w;
}

// Connects the level machine to the stud decisions for one action. It keeps references to the
// view, the parameters and the generator, so it must not outlive the Decide call that builds it.
class StudLevelRules : public PokerLevelRules {
public:
    StudLevelRules(PokerStudDecisions& decisions, bool hiLo, const PokerTableView& view,
                   const PokerParams& params, PokerRandom& rng, int street, int seatsIn,
                   int32_t halfBet)
        : decisions_(decisions),
          hiLo_(hiLo),
          view_(view),
          params_(params),
          rng_(rng),
          street_(street),
          seatsIn_(seatsIn),
          halfBet_(halfBet) {}

    // Compares a boosted copy of the strength with the pot odds. The stored strength stays as it
    // was, so boosts do not pile up over several turns.
    bool FoldsOnPotOdds() override {
        const PokerBetting& b = *view_.betting;
        const PokerStudState& st = decisions_.State(view_.seatToAct);
        double x = st.strength;
        int r;
        if (hiLo_) {
            if (street_ >= 5) {
                x += ChanceBoost(st.highChance, 20, rng_);
                x += ChanceBoost(st.lowChance, 20, rng_);
            }
            if (street_ == 3) {
                const int spread = params_.PotOddsSpread();
                // Third street in hi-lo divides the spread instead of scaling it by the opponents:
                // spread 20 and draw 3 give 20 / 4 = 5. The + 1 keeps a draw of 0 from dividing by
                // zero.
                r = spread / (rng_.Draw(5) + 1);
            } else {
                // The spread grows with the number of opponents: 20 with four seats in gives 60.
                r = params_.PotOddsSpread() * (seatsIn_ - 1);
            }
        } else {
            // When the call on third street is exactly the half bet, the range is 0, so no spread
            // is added for the opponents.
            const bool bringIn = street_ == 3 && b.AmountToCall() == halfBet_;
            r = bringIn ? 0 : params_.PotOddsSpread() * (seatsIn_ - 1);
        }
        return PotOddsSayFold(x, b, r, rng_);
    }
    bool ChooseLevel() override {
        return hiLo_ ? decisions_.ChooseStudHiLoLevel(view_, rng_, street_, seatsIn_)
                     : decisions_.ChooseStudLevel(view_, rng_, street_, seatsIn_);
    }
    // True lets the machine take its betting branch. On third street a draw must first come up 0,
    // so a larger caution value makes betting rarer.
    bool BetBranch(int level) override {
        if (street_ == 3) {
            const int caution = params_.ThirdStreetCaution();
            if (rng_.Draw(caution) != 0) return false;
        }
        const int threat = decisions_.State(view_.seatToAct).threat;
        const int x = rng_.Draw(10);
        // A threatening board shrinks the range and so makes r fall below the bet percentage more
        // often: threat 10 and x 9 draw from 10 instead of 100. The threat functions stop at 10; a
        // higher scale could push this range to zero or below.
        const int r = rng_.Draw(100 - threat * x);
        return r < BetPercent(params_, level);
    }
    // Gives the next lower level, or the one after it for draws under half the step-down
    // percentage: with 30, draws below 15 drop two steps. A bluff level falls exactly like its
    // genuine counterpart, and the remaining levels end at call-down.
    int SteppedDown(int level) override {
        switch (level) {
        case PokerLevel::kStrong:
        case PokerLevel::kBluffStrong: {
            const int r = rng_.Draw(100);
            return r < params_.StepDownPercent() / 2 ? PokerLevel::kWeak : PokerLevel::kMedium;
        }
        case PokerLevel::kMedium:
        case PokerLevel::kBluffMedium: {
            const int r = rng_.Draw(100);
            return r < params_.StepDownPercent() / 2 ? PokerLevel::kCallDown : PokerLevel::kWeak;
        }
        default: return PokerLevel::kCallDown;
        }
    }

private:
    PokerStudDecisions& decisions_;
    bool hiLo_;
    const PokerTableView& view_;
    const PokerParams& params_;
    PokerRandom& rng_;
    int street_;
    int seatsIn_;
    int32_t halfBet_;
};

// The high base of the stud strength: the chance-weighted improvement of the hand
// (0 when it is already above three of a kind).
double HighBase(const PokerStudState& st, PokerHandValue high, int street) {
    // Hands from a straight upwards get no credit for drawing.
    if (high.Category() > PokerHandValue::kThreeOfAKind) return 0;
    int64_t total = 0;
    // The sum is the number of completions counted for the street, which turns the cells below
    // into shares.
    for (int32_t c : st.categoryOdds) total += c;
    if (total <= 0) return 0;
    const double m = StudMainRankWeight(high.MainRank());
    // Three of a kind is no improvement for a hand that already has it, so t removes that term.
    const int t = high.Category() == PokerHandValue::kThreeOfAKind ? 0 : 1;
    const double q1 = StudStreetConstant(0, street), q2 = StudStreetConstant(1, street),
                 q3 = StudStreetConstant(2, street), q4 = StudStreetConstant(3, street),
                 q5 = StudStreetConstant(4, street), q6 = StudStreetConstant(5, street);
    const int32_t* o = st.categoryOdds;
    // Each final class is weighted by the chance that nothing better turns up. On fourth street a
    // flush counts 1 - 0.00896, about 0.991, using the full-house-or-better constant. Ending with
    // two pair, a pair or less adds nothing.
    return (o[kStudThreeOfAKind] * (1 - m * q1 - q6) * t + o[kStudFourOfAKind] * (1 - q2) +
            o[kStudFullHouse] * (1 - q3) + o[kStudFlush] * (1 - q4) + o[kStudStraight] * (1 - q5) +
            o[kStudStraightFlush]) /
           total;
}

}  // namespace

// q counts from 0, so q 0 is the row described as q1. Streets below three share the first column
// and streets above five the last; an unknown row gives 0, which means no discount.
double StudStreetConstant(int q, int street) {
    if (q < 0 || q > 5) return 0;
    const int column = street <= 3 ? 0 : (street == 4 ? 1 : 2);
    return kStreetConstants[q][column];
}

// A higher rank means a smaller discount on three of a kind: none for an ace, 0.9 for a six or
// lower.
double StudMainRankWeight(int mainRank) {
    switch (mainRank) {
    case 14: return 0.0;
    case 13: return 0.2;
    case 12: return 0.3;
    case 11: return 0.4;
    case 10: return 0.5;
    case 9: return 0.6;
    case 8: return 0.7;
    case 7: return 0.8;
    default: return 0.9;
    }
}

// Scores from 0 to 10 how dangerous the visible cards look to the others. The tests run from made
// hands to draws and the first match wins, so their order matters.
int StudThreat(const PokerCardSet& showing, int street, int previous) {
    const PokerHandValue h = EvaluateHigh(showing);
    const int category = h.Category();
    const int main = h.MainRank();
    const bool pair = category == PokerHandValue::kPair;
    switch (street) {
    case 3:
        if (main == 14) return 4;
        return main == 13 ? 1 : 0;
    case 4:
        if (!pair) return 0;
        if (main >= 11) return 10;
        return main >= 7 ? 7 : 5;
    case 5:
        if (category == PokerHandValue::kThreeOfAKind) return 10;
        if (pair) {
            if (main >= 13) return 10;
            return main >= 10 ? 7 : 4;
        }
        if (showing.MostSuited() >= 3) return 7;
        return showing.GapCount() == 0 ? 5 : 0;
    default:
        if (category >= PokerHandValue::kTwoPair) return 10;
        if (pair) {
            if (main >= 13) return 5;
            // A pair below tens adds no news this late, so the score of the preceding analysis
            // stands.
            return main >= 10 ? 2 : previous;
        }
        if (showing.GapCount() == 0) return 10;
        if (showing.GapCount() == 1) return 5;
        if (showing.MostSuited() >= 4) return 10;
        return showing.MostSuited() >= 3 ? 4 : 0;
    }
}

// The hi-lo counterpart rates the visible cards both ways, so the same pair, suit or run scores
// higher when a good low goes with it.
int StudHiLoThreat(const PokerCardSet& showing, int street, int previous) {
    const PokerHandValue h = EvaluateHigh(showing);
    const PokerHandValue l = Evaluate(showing, kLowView);
    const int category = h.Category();
    const int main = h.MainRank();
    const int low = l.MainRank();
    const bool pair = category == PokerHandValue::kPair;
    switch (street) {
    case 3: return main == 14 ? 3 : 0;
    case 4:
        if (pair) return main == 14 ? 7 : 0;
        return ByLow(low, 7, 3, 0);
    case 5:
        if (category == PokerHandValue::kThreeOfAKind) return 10;
        // A pair of aces can still grow into a low, so the card beside it decides: A A 5 scores
        // 10, A A 7 scores 7 and A A K scores 2. Other pairs score 0 here.
        if (pair) return main == 14 ? ByLow(h.Kicker(1), 10, 7, 2) : 0;
        if (showing.MostSuited() >= 3) return ByLow(low, 10, 8, 3);
        if (showing.GapCount() == 0) return ByLow(low, 10, 5, 1);
        return 0;
    default:
        if (category >= PokerHandValue::kTwoPair) return 10;
        if (pair) {
            // With a pair that does not fit the low bands, the score of the preceding analysis is
            // kept instead of a fixed value.
            if (main == 14) return ByLow(h.Kicker(1), 10, 7, previous);
            if (main <= 8) return ByLow(l.Kicker(1), 10, 7, previous);
            return 0;
        }
        if (showing.MostSuited() >= 4) return 10;
        if (showing.GapCount() == 0) return ByLow(low, 10, 7, 5);
        if (showing.GapCount() == 1) return ByLow(low, 10, 4, 0);
        if (showing.MostSuited() >= 3) return ByLow(low, 10, 8, 2);
        return ByLow(low, 10, 5, 0);
    }
}

// Must run before a seat's first decision of a hand. If the last hand ended on third street, the
// next one would otherwise look already analysed and reuse the old counts. Seat numbers out of
// range are ignored.
void PokerStudDecisions::NewHand(int seat) {
    if (seat >= 0 && seat < kPokerSeats) states_[seat] = PokerStudState{};
}

int PokerStudDecisions::DecideStud(const PokerTableView& view, PokerRandom& rng, int street,
                                   int seatsDealt, int seatsIn, int32_t halfBet) {
    return Decide(false, view, rng, street, seatsDealt, seatsIn, halfBet);
}

int PokerStudDecisions::DecideStudHiLo(const PokerTableView& view, PokerRandom& rng, int street,
                                       int seatsDealt, int seatsIn, int32_t halfBet) {
    return Decide(true, view, rng, street, seatsDealt, seatsIn, halfBet);
}

int PokerStudDecisions::Decide(bool hiLo, const PokerTableView& view, PokerRandom& rng, int street,
                               int seatsDealt, int seatsIn, int32_t halfBet) {
    // This test must come first, because the lines below index the states by the seat to act and
    // dereference its computer player.
    if (!HasComputerTurn(view)) return NoDecision(view);
    PokerStudState& st = states_[view.seatToAct];
    const PokerFamily family = hiLo ? PokerFamily::kStudHiLo : PokerFamily::kStud;
    const PokerParams params = view.seats[view.seatToAct].ai->Params(family, rng);
    // The enumeration runs once per street. Analyse also computes the strength, so only the other
    // branch has to refresh it, for opponents who have folded or bet since.
    if (street != st.analysed) {
        Analyse(hiLo, view, rng, street, seatsDealt, seatsIn);
    } else {
        st.strength = hiLo ? StudHiLoStrength(view, rng, street, seatsDealt)
                           : StudStrength(view, rng, street, seatsDealt);
        ResetLevelWhenSeatsLeft(seatsIn, st.seatsInAtAnalysis, st.level);
    }
    StudLevelRules rules(*this, hiLo, view, params, rng, street, seatsIn, halfBet);
    const int action = ActAfterFlop(st.level, *view.betting, params, rng, rules);
    return LegalAction(action, *view.betting);
}

// Fills the seat's state for a new street. Strength comes near the end because it reads the odds,
// the holdings and the random factors set before it.
void PokerStudDecisions::Analyse(bool hiLo, const PokerTableView& view, PokerRandom& rng,
                                 int street, int seatsDealt, int seatsIn) {
    const int seat = view.seatToAct;
    const PokerSeatView& me = view.seats[seat];
    PokerStudState& st = states_[seat];
    const PokerFamily family = hiLo ? PokerFamily::kStudHiLo : PokerFamily::kStud;
    const PokerParams params = me.ai->Params(family, rng);

    st.bluffScore = DrawBluffScore(params, OpponentHandBets(view, seat, true), rng);

    PokerDeckMask unseen;
    unseen.Fill();
    unseen.RemoveAll(me.cards);
    // Visible cards of players who are no longer in but not marked out are removed as well, since
    // they cannot be dealt again.
    for (int j = 0; j < kPokerSeats; ++j)
        if (j != seat && view.seats[j].status != PokerSeatStatus::kOut)
            unseen.RemoveAll(view.seats[j].showing);

    StudCategoryOdds(me.cards, unseen, st.categoryOdds);
    // The low odds are filled only in hi-lo, so only the hi-lo strength may read them.
    if (hiLo) StudLowOdds(me.cards, unseen, st.lowOdds);
    // Two cards are hidden up to sixth street and three on the seventh.
    const int hidden = street >= 7 ? 3 : 2;

    for (int j = 0; j < kPokerSeats; ++j) {
        int32_t(&cells)[kStudHiLoCells] = st.holdings[j];
        // Clearing each row leaves folded and empty seats with a total of 0, which the strength
        // loops skip. The high game uses only the first three cells: beats, ties and loses.
        for (int32_t& c : cells) c = 0;
        if (j == seat) {
            // The deck as the others see it: what I have not seen plus my hidden cards.
            PokerDeckMask ownView = unseen;
            // The order matters: adding all my cards and then removing the visible ones leaves
            // just my hidden cards added.
            ownView.AddAll(me.cards);
            ownView.RemoveAll(me.showing);
            int64_t total = 0;
            int64_t worse = 0;
            if (hiLo) {
                CompareStudHiLoHoldings(me.cards, me.showing, hidden, ownView, cells);
                for (int32_t c : cells) total += c;
                // Only the high half counts here: these are the three cells in which the other
                // holding has the worse high.
                worse = int64_t(cells[kWB]) + cells[kWT] + cells[kWW];
            } else {
                CompareStudHoldings(me.cards, me.showing, hidden, ownView, cells[0], cells[1],
                                    cells[2]);
                total = int64_t(cells[0]) + cells[1] + cells[2];
                worse = cells[2];
            }
            const int r = rng.Draw(100);
            // The more of the hands my visible cards suggest are worse than my real one, the
            // likelier this is set: 600 worse of 800 gives a limit of 75 out of 100. Without any
            // counted holding the limit is 0.
            st.disguise = r < (total > 0 ? 100 * worse / total : 0);
            // The old threat is passed in before being overwritten, because some late-street cases
            // return it unchanged.
            st.threat = hiLo ? StudHiLoThreat(me.showing, street, st.threat)
                             : StudThreat(me.showing, street, st.threat);
        } else if (view.seats[j].status == PokerSeatStatus::kIn) {
            if (hiLo)
                CompareStudHiLoHoldings(me.cards, view.seats[j].showing, hidden, unseen, cells);
            else
                CompareStudHoldings(me.cards, view.seats[j].showing, hidden, unseen, cells[0],
                                    cells[1], cells[2]);
        }
    }
    st.analysed = street;
    st.seatsInAtAnalysis = seatsIn;

    // These factors are drawn once, on third street, and stay the same for the rest of the hand,
    // so one player's judgement does not jump between streets.
    if (street == 3) {
        st.strengthFactor = DrawStrengthFactor(rng);
        for (double& f : st.opponentFactor) f = DrawOpponentFactor(rng);
    }
    st.strength = hiLo ? StudHiLoStrength(view, rng, street, seatsDealt)
                       : StudStrength(view, rng, street, seatsDealt);
    // Each new street starts again from pot odds; a level chosen on an earlier street does not
    // carry over.
    st.level = PokerLevel::kPotOdds;
    if (street < 7) return;
    for (int j = 0; j < kPokerSeats; ++j) {
        if (j == seat || view.seats[j].status != PokerSeatStatus::kIn) continue;
        const int32_t* c = st.holdings[j];
        // In hi-lo a holding that is better in either half is enough. Ties do not count as beaten.
        const bool beaten =
            hiLo ? (c[kBB] > 0 || c[kBT] > 0 || c[kBW] > 0 || c[kTB] > 0 || c[kWB] > 0) : c[0] > 0;
        // One possible better holding of one remaining opponent rules out the best level.
        if (beaten) return;
    }
    st.level = PokerLevel::kBest;
}

// Multiplies one factor per opponent still in, then applies the player's own strength factor. The
// improvement base can lift a factor above 1, so the result is not a probability; it is capped at
// 100.
double PokerStudDecisions::StudStrength(const PokerTableView& view, PokerRandom& rng, int street,
                                        int seatsDealt) {
    if (!HasComputerTurn(view)) return 0;
    const int seat = view.seatToAct;
    const PokerAiPlayer& me = *view.seats[seat].ai;
    const PokerStudState& st = states_[seat];
    const PokerParams params = me.Params(PokerFamily::kStud, rng);
    const int n = std::max(seatsDealt, 1);
    // The percentage becomes a fraction shared among the seats dealt: 50 with five seats gives
    // 0.1.
    const double threshold = params.UncontestedThreshold() * 0.01 / n;
    const double base = HighBase(st, EvaluateHigh(view.seats[seat].cards), street);

    double s = 1;
    for (int i = 0; i < kPokerSeats; ++i) {
        const PokerSeatView& other = view.seats[i];
        if (i == seat || other.status != PokerSeatStatus::kIn) continue;
        const double u = me.UncontestedRate(PokerFamily::kStud, i, n, view.tournament);
        // An opponent whose rate times the drawn factor passes the threshold is counted at full
        // weight; for the others the betting so far sets the weight.
        const bool model = st.opponentFactor[i] * u > threshold;
        const double w = model ? 1.0 : BettingWeight(params, *view.betting, other.bettingIndex);
        const int32_t L = st.holdings[i][0], T = st.holdings[i][1];
        const int64_t N = int64_t(L) + T + st.holdings[i][2];
        if (N <= 0) continue;
        // With base 0.1, weight 1 and 200 beats and 40 ties among 1000 holdings, the factor is 1.1
        // - 0.2 - 0.01 = 0.89.
        s *= 1 + base - static_cast<double>(L) / N * w - 0.25 * T / N * w;
        // Clamping inside the loop matters: two negative factors would otherwise multiply to a
        // positive strength.
        if (s < 0) s = 0;
    }
    return std::min(s * st.strengthFactor, 100.0);
}

// Besides the overall strength this stores separate high and low chances, which the later boosts
// read, so it must run before a level is chosen or pot odds are tested.
double PokerStudDecisions::StudHiLoStrength(const PokerTableView& view, PokerRandom& rng,
                                            int street, int seatsDealt) {
    if (!HasComputerTurn(view)) return 0;
    const int seat = view.seatToAct;
    const PokerAiPlayer& me = *view.seats[seat].ai;
    PokerStudState& st = states_[seat];
    const PokerParams params = me.Params(PokerFamily::kStudHiLo, rng);
    const int n = std::max(seatsDealt, 1);
    const double threshold = params.UncontestedThreshold() * 0.01 / n;
    const PokerCardSet& hand = view.seats[seat].cards;
    const double o = HighBase(st, EvaluateHigh(hand), street);

    // The category total also divides the low odds below, so both enumerations must cover the same
    // completions.
    int64_t total = 0;
    for (int32_t c : st.categoryOdds) total += c;
    double l = 0;
    const PokerHandValue aceToFive = FastLow(hand);
    const bool madeLow =
        aceToFive.Category() == PokerHandValue::kHighCard && aceToFive.MainRank() <= 9;
    if (!madeLow && total > 0) {
        const int32_t* lo = st.lowOdds;
        // The high-hand constants serve as discounts for lows too. From fifth street on a five
        // counts fully and a nine 1 - 0.0582, about 0.942; a ten or worse adds nothing.
        l = (lo[kStudLowFive] + lo[kStudLowSix] * (1 - StudStreetConstant(1, street)) +
             lo[kStudLowSeven] * (1 - StudStreetConstant(2, street)) +
             lo[kStudLowEight] * (1 - StudStreetConstant(3, street)) +
             lo[kStudLowNine] * (1 - StudStreetConstant(4, street))) /
            total;
    }

    // Each half of the pot contributes half of its improvement: 0.2 high and 0.4 low give 1.3.
    const double F = 1 + 0.5 * o + 0.5 * l;
    double s = 1, hc = 1, lc = 1;
    for (int i = 0; i < kPokerSeats; ++i) {
        const PokerSeatView& other = view.seats[i];
        if (i == seat || other.status != PokerSeatStatus::kIn) continue;
        const double u = me.UncontestedRate(PokerFamily::kStudHiLo, i, n, view.tournament);
        const bool model = st.opponentFactor[i] * u > threshold;
        const double w = model ? 1.0 : BettingWeight(params, *view.betting, other.bettingIndex);
        const int32_t* c = st.holdings[i];
        int64_t N = 0;
        for (int k = 0; k < kStudHiLoCells; ++k) N += c[k];
        if (N <= 0) continue;
        const double BB = Ratio(c[kBB], N, w), BT = Ratio(c[kBT], N, w), BW = Ratio(c[kBW], N, w),
                     TB = Ratio(c[kTB], N, w), TT = Ratio(c[kTT], N, w), TW = Ratio(c[kTW], N, w),
                     WB = Ratio(c[kWB], N, w), WT = Ratio(c[kWT], N, w);
        // Losing both halves costs the full share, losing one and tying the other 0.875, and
        // splitting 0.35. With F 1, BB 0.2, BW 0.2 and the rest worse in both halves, s becomes 1
        // - 0.2 - 0.07 = 0.73.
        s *= F - BB - 0.875 * TB - 0.875 * BT - 0.35 * BW - 0.35 * WB - 0.25 * TT - 0.125 * WT -
             0.125 * TW;
        // The single-half chances ignore the improvement term. In the same example hc is 1 - 0.4 =
        // 0.6 and lc is 1 - 0.2 = 0.8.
        hc *= 1 - BB - BT - BW - 0.25 * (TB + TT + TW);
        lc *= 1 - BB - TB - WB - 0.25 * (BT + TT + WT);
        if (s < 0) s = 0;
        if (hc < 0) hc = 0;
        if (lc < 0) lc = 0;
    }
    s = std::min(s * st.strengthFactor, 100.0);
    hc = std::min(hc * st.strengthFactor, 100.0);
    lc = std::min(lc * st.strengthFactor, 100.0);
    st.highChance = hc;
    st.lowChance = lc;

    // The overall strength stands alone when it tops both halves; otherwise it is blended with the
    // stronger half, and a tie between the halves goes to the high side.
    if (s > hc && s > lc) return s;
    // With s 0.73, hc 0.6 and lc 0.8 this gives (2.4 + 0.73) / 4, about 0.78; fifth street gives
    // 0.765 and later streets about 0.753.
    if (street <= 4) return lc > hc ? (3 * lc + s) / 4 : s;
    if (street == 5) return lc > hc ? (lc + s) / 2 : (hc + 4 * s) / 5;
    return lc > hc ? (lc + 2 * s) / 3 : (hc + 2 * s) / 3;
}

bool PokerStudDecisions::ChooseStudLevel(const PokerTableView& view, PokerRandom& rng, int street,
                                         int seatsIn) {
    return ChooseLevel(false, view, rng, street, seatsIn);
}

bool PokerStudDecisions::ChooseStudHiLoLevel(const PokerTableView& view, PokerRandom& rng,
                                             int street, int seatsIn) {
    return ChooseLevel(true, view, rng, street, seatsIn);
}

// Picks a level from the stored strength and fresh random draws, so repeated calls on one street
// can differ. It needs the bluff score, threat and disguise from the analysis.
bool PokerStudDecisions::ChooseLevel(bool hiLo, const PokerTableView& view, PokerRandom& rng,
                                     int street, int seatsIn) {
    if (!HasComputerTurn(view)) return false;
    const int seat = view.seatToAct;
    PokerStudState& st = states_[seat];
    const PokerParams params =
        view.seats[seat].ai->Params(hiLo ? PokerFamily::kStudHiLo : PokerFamily::kStud, rng);
    const int checks = OpponentChecks(view, seat, true);
    const int checkDraw = rng.Draw(params.CheckBluffSpread() + 1);
    const int threatDraw = rng.Draw(5);
    const int threatRange = rng.Draw(st.threat);
    // Opponents' checks and my own threatening board both encourage a bluff: score 5, draw 2 with
    // 3 checks and 4 x 6 for the threat give 35.
    const int bonus = st.bluffScore + checkDraw * checks + threatDraw * threatRange;
    double s = st.strength;
    // s stays the honest strength and f the bluffing one; LevelFromMargins receives both.
    double f = BluffStrength(s, bonus);
    if (hiLo && street >= 5) {
        // Both values get the same boost, so the distance between them is kept. Only the local
        // copies change.
        for (double chance : {st.highChance, st.lowChance}) {
            const double boost = ChanceBoost(chance, 10, rng);
            s += boost;
            f += boost;
        }
    }
    int strong = params.StrongMargin();
    int medium = params.MediumMargin();
    int weak = params.WeakMargin();
    const double fair = FairShare(params.MarginSpread(), seatsIn, rng);
    const int halving = rng.Draw(10);
    // A threatening board tends to halve the margins, with integer division: 15 becomes 7. The
    // disguise adjustment is tried only when this did not happen.
    if (halving < st.threat) {
        strong /= 2;
        medium /= 2;
        weak /= 2;
    } else if (st.disguise) {
        // A disguised hand raises its margins early: doubled on fourth street, and on third in
        // hi-lo, then 15 becomes 22 on fifth. Later streets leave them alone.
        if (street == 4 || (hiLo && street == 3)) {
            strong *= 2;
            medium *= 2;
            weak *= 2;
        } else if (street == 5) {
            strong = strong * 3 / 2;
            medium = medium * 3 / 2;
            weak = weak * 3 / 2;
        }
    }
    const int level = LevelFromMargins(s, f, fair, strong, medium, weak);
    // Zero means no margin was met; the stored level is left untouched and the caller is told so.
    if (level == 0) return false;
    st.level = level;
    return true;
}
