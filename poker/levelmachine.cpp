/*
 * Turns a computer seat's level into a poker action, using the betting state, the personality's
 * percentages and random draws. ActBeforeFlop and ActAfterFlop take the level by reference and may
 * change it while choosing, so the caller has to keep it between turns; a change made after the
 * action is settled shows only on the next turn. The remaining helpers work out strengths,
 * thresholds and opponent counts. Draws come from one shared PokerRandom and parameter reads may
 * draw too, so reordering them shifts the numbers that later draws get.
 */
#include "poker/levelmachine.h"

namespace {

int BetOrRaise(const PokerBetting& betting) {
    if (betting.CanCheck()) return PokerAction::kBet;
    return betting.CanRaise() ? PokerAction::kRaise : PokerAction::kCall;
}

int CheckOrCall(const PokerBetting& betting) {
    return betting.CanCheck() ? PokerAction::kCheck : PokerAction::kCall;
}

bool Counts(const PokerSeatView& s, bool statusInOnly) {
    return statusInOnly ? s.status == PokerSeatStatus::kIn : s.HoldsCards();
}

// Every other case of the machine: a bluff level folds to a bet; otherwise the seat
// may give up to level 1 and checks or calls.
int PassiveAction(int& level, const PokerBetting& betting, const PokerParams& params,
                  PokerRandom& rng) {
    if (!betting.CanCheck() && PokerLevel::IsBluff(level)) return PokerAction::kFold;
    const int r = rng.Draw(100);
    if (r < params.GiveUpPercent()) level = PokerLevel::kPotOdds;
    return CheckOrCall(betting);
}

}  // namespace

bool HasComputerTurn(const PokerTableView& view) {
    const int s = view.seatToAct;
    return view.betting && s >= 0 && s < kPokerSeats && view.seats[s].ai;
}

int NoDecision(const PokerTableView& view) {
    return (view.betting && view.betting->CanCheck()) ? PokerAction::kCheck : PokerAction::kFold;
}

// Any change in the count triggers the reset, not just a fall, and level 0 is raised to 1 as well.
// For levels 2 and 6 the stored count stays as it was.
void ResetLevelWhenSeatsLeft(int seatsIn, int& seatsInAtAnalysis, int& level) {
    if (seatsIn == seatsInAtAnalysis || level == PokerLevel::kBest ||
        level == PokerLevel::kCallDown)
        return;
    seatsInAtAnalysis = seatsIn;
    level = PokerLevel::kPotOdds;
}

bool PotOddsSayFold(double strength, const PokerBetting& betting, int spread, PokerRandom& rng) {
    // AmountToCall must not be zero; ActAfterFlop asks for the pot-odds test only when MustCall
    // holds. With strength 0.3, pot 100 and 20 to call, odds is 1.5: draws with up + up2 - down =
    // 6 make 1.6 and fold, while 4 makes 1.4 and plays on.
    const double odds = strength * betting.Pot() / betting.AmountToCall();
    const int up = rng.Draw(spread);
    const int up2 = rng.Draw(spread);
    const int down = rng.Draw(spread);
    return 1 + 0.1 * (up + up2 - down) >= odds;
}

int BetPercent(const PokerParams& params, int level) {
    switch (level) {
    case PokerLevel::kStrong:
    case PokerLevel::kBluffStrong: return params.StrongBetPercent();
    case PokerLevel::kMedium:
    case PokerLevel::kBluffMedium: return params.MediumBetPercent();
    default: return params.WeakBetPercent();
    }
}

int ActBeforeFlop(int& level, const PokerBetting& betting, const PokerParams& params,
                  PokerRandom& rng) {
    if (level == PokerLevel::kGiveUp)
        return betting.CanCheck() ? PokerAction::kCheck : PokerAction::kFold;
    if (level < PokerLevel::kWeak || level > PokerLevel::kStrong) return CheckOrCall(betting);
    const int r = rng.Draw(100);
    if (r >= BetPercent(params, level)) return CheckOrCall(betting);
    const int step = rng.Draw(100);
    // Level 3 drops to 2, after which the seat only checks or calls before the flop.
    if (step < params.StepDownPercent()) --level;
    return BetOrRaise(betting);
}

int ActAfterFlop(int& level, const PokerBetting& betting, const PokerParams& params,
                 PokerRandom& rng, PokerLevelRules& rules) {
    if (level == PokerLevel::kBest) {
        if (betting.CanCheck()) return rng.Draw(5) == 0 ? PokerAction::kCheck : PokerAction::kBet;
        return betting.CanRaise() ? PokerAction::kRaise : PokerAction::kCall;
    }
    if (level == PokerLevel::kPotOdds) {
        if (betting.MustCall()) {
            // The fold comes before ChooseLevel, so poor odds end the hand even if the strength
            // would reach a value level.
            if (rules.FoldsOnPotOdds()) return PokerAction::kFold;
            // ChooseLevel gets no level argument, so the rules object must write to the same
            // variable that was passed in as level. On true, control falls to the value branch
            // below and can bet in this same turn.
            if (!rules.ChooseLevel()) {
                const int r = rng.Draw(100);
                if (r < params.CallDownPercent()) level = PokerLevel::kCallDown;
                return PokerAction::kCall;
            }
        } else if (!rules.ChooseLevel()) {
            return PokerAction::kCheck;
        }
    }
    if (PokerLevel::IsValue(level) && rules.BetBranch(level)) {
        // A bluff that can neither check nor raise folds, whereas levels 3 to 5 go on and call
        // through BetOrRaise.
        if (!betting.CanCheck() && !betting.CanRaise() && PokerLevel::IsBluff(level))
            return PokerAction::kFold;
        const int step = rng.Draw(100);
        if (step < params.StepDownPercent()) {
            level = rules.SteppedDown(level);
        } else {
            // Giving up is drawn only when the step down failed: with percentages 30 and 10, the
            // level steps down 30% of the time and falls to 1 in 7%.
            const int giveUp = rng.Draw(100);
            if (giveUp < params.GiveUpPercent()) level = PokerLevel::kPotOdds;
        }
        return BetOrRaise(betting);
    }
    return PassiveAction(level, betting, params, rng);
}

int LegalAction(int action, const PokerBetting& betting) {
    // The order lets one rewrite feed the next: a bet with CanBet and CanCheck false and MustCall
    // true becomes a check, then a call at the last test. A fold passes unchanged.
    if (action == PokerAction::kRaise && !betting.CanRaise()) action = PokerAction::kCall;
    if (action == PokerAction::kBet && !betting.CanBet()) action = PokerAction::kCheck;
    if (action == PokerAction::kCall && !betting.MustCall()) action = PokerAction::kCheck;
    if (action == PokerAction::kCheck && !betting.CanCheck() && betting.MustCall())
        action = PokerAction::kCall;
    return action;
}

int LevelFromMargins(double strength, double f, double fair, int strongMargin, int mediumMargin,
                     int weakMargin) {
    const double t5 = fair + strongMargin * 0.01;
    const double t4 = fair + mediumMargin * 0.01;
    const double t3 = fair + weakMargin * 0.01;
    // Strength is tried against all three thresholds before f. With fair 0.25 and margins 30, 20
    // and 10 they are 0.55, 0.45 and 0.35, so strength 0.40 gives level 3 even when f is 0.60.
    if (strength > t5) return PokerLevel::kStrong;
    if (strength > t4) return PokerLevel::kMedium;
    if (strength > t3) return PokerLevel::kWeak;
    if (f > t5) return PokerLevel::kBluffStrong;
    if (f > t4) return PokerLevel::kBluffMedium;
    if (f > t3) return PokerLevel::kBluffWeak;
    return 0;
}

double FairShare(int marginSpread, int seatsIn, PokerRandom& rng) {
    const int up = rng.Draw(marginSpread);
    const int down = rng.Draw(marginSpread);
    return (1 + 0.01 * up - 0.01 * down) / (seatsIn > 0 ? seatsIn : 1);
}

double BluffStrength(double strength, int bonus) {
    // A bonus of 10 or less returns the strength itself; passed on as f, that cannot reach a bluff
    // level in LevelFromMargins.
    return bonus > 10 ? strength + (bonus - 10) * 0.01 : strength;
}

double DrawStrengthFactor(PokerRandom& rng) {
    int sum = 0;
    for (int i = 0; i < 4; ++i) sum += rng.Draw(21);
    // The sum runs from 0 to 80, so the factor lies between 0.60 and 1.40, centred on 1.
    return (sum + 60) * 0.01;
}

double DrawOpponentFactor(PokerRandom& rng) {
    int sum = 0;
    for (int i = 0; i < 3; ++i) sum += rng.Draw(51);
    return (sum + 25) * 0.01;
}

int DrawBluffScore(const PokerParams& params, int opponentBets, PokerRandom& rng) {
    const int up = rng.Draw(params.BluffSpread());
    const int down = rng.Draw(params.BluffSpread());
    const int fear = rng.Draw(params.BetFearSpread() + 1);
    return up - down - fear * opponentBets;
}

int OpponentHandBets(const PokerTableView& view, int seat, bool statusInOnly) {
    int sum = 0;
    for (int i = 0; i < kPokerSeats; ++i) {
        const PokerSeatView& s = view.seats[i];
        if (i != seat && Counts(s, statusInOnly)) sum += view.betting->HandBets(s.bettingIndex);
    }
    return sum;
}

int OpponentChecks(const PokerTableView& view, int seat, bool statusInOnly) {
    int checks = 0;
    for (int i = 0; i < kPokerSeats; ++i) {
        const PokerSeatView& s = view.seats[i];
        if (i == seat || !Counts(s, statusInOnly)) continue;
        if (view.betting->RoundBets(s.bettingIndex) > 0) return 0;
        checks += view.betting->RoundChecks(s.bettingIndex);
    }
    return checks;
}

double BettingWeight(const PokerParams& params, const PokerBetting& betting, int bettingIndex) {
    const int roundBets = betting.RoundBets(bettingIndex);
    const int roundCalls = betting.RoundCalls(bettingIndex);
    const int handBets = betting.HandBets(bettingIndex);
    const int handCalls = betting.HandCalls(bettingIndex);
    // The hand totals are taken to include this round, so subtracting leaves the earlier ones. The
    // final 1 gives a seat without bets or calls a weight of 1 instead of 0.
    return params.RoundBetWeight() * roundBets + params.RoundCallWeight() * roundCalls +
           params.EarlierBetWeight() * (handBets - roundBets) +
           params.EarlierCallWeight() * (handCalls - roundCalls) + 1;
}
