/*
 * Keeps the money and turn order of one poker hand in whole units, from antes through betting
 * rounds to the showdown. An action is checked against the current seat, pays into the pot, moves
 * the turn and answers with the next seat or a code that says how the round ended. Pot and seat
 * totals change together, so the pot stays the sum of the totals. A showdown runs in layers from
 * the highest total down: StartShowdown, NextToShow with RecordHand, then an award, repeated until
 * StartShowdown answers false.
 */
#include "poker/betting.h"

#include <cmath>
#include <limits>

namespace {
constexpr int32_t kMaxUnits = std::numeric_limits<int32_t>::max();
}  // namespace

bool PokerBetting::UnitsFromMoney(double money, double unitValue, int32_t* units) {
    if (units == nullptr) return false;
    if (!std::isfinite(money) || !std::isfinite(unitValue) || unitValue <= 0.0) return false;
    if (money < 0.0) return false;
    const double count = money / unitValue;
    if (!std::isfinite(count) || count > static_cast<double>(kMaxUnits)) return false;
    if (std::floor(count) != count) return false;
    *units = static_cast<int32_t>(count);
    return true;
}

// ---- Set-up ----

bool PokerBetting::Setup(int seatCount) {
    if (seatCount < 1 || seatCount > kMaxSeats) return false;
    // The count is checked first, so a refused set-up leaves the running hand as it was. Release
    // does not touch the bet limits, which therefore carry over.
    Release();
    seats_.assign(static_cast<size_t>(seatCount), Seat{});
    // Starting orders are the seat numbers and later ones continue from the seat count, so a seat
    // that has bet or raised ranks above all that have not.
    for (int i = 0; i < seatCount; ++i) seats_[i].order = i;
    nextOrder_ = seatCount;
    setUp_ = true;
    return true;
}

bool PokerBetting::Setup(const std::vector<int32_t>& stacks) {
    if (stacks.empty() || stacks.size() > static_cast<size_t>(kMaxSeats)) return false;
    if (!Setup(static_cast<int>(stacks.size()))) return false;
    // A negative stack means the seat's money is not tracked: such a seat can pay whatever the pot
    // can still hold and does not become all-in by emptying its stack.
    for (size_t i = 0; i < stacks.size(); ++i)
        seats_[i].stack = stacks[i] < 0 ? kNoStack : stacks[i];
    return true;
}

void PokerBetting::Release() {
    seats_.clear();
    seats_.shrink_to_fit();
    setUp_ = false;
    roundOpen_ = false;
    anteOpen_ = false;
    current_ = 0;
    pot_ = 0;
    betLevel_ = 0;
    ante_ = 0;
    raisesLeft_ = 0;
    returnedAmount_ = 0;
    returnedTo_ = -1;
    showLevel_ = 0;
    firstShower_ = -1;
    nextOrder_ = 0;
}

bool PokerBetting::SetStack(int seat, int32_t units) {
    if (!ValidSeat(seat)) return false;
    seats_[seat].stack = units < 0 ? kNoStack : units;
    return true;
}

int32_t PokerBetting::Stack(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->stack : kNoStack;
}

bool PokerBetting::SetLimits(int32_t minimum, int32_t maximum) {
    if (minimum < 0 || maximum < 0 || minimum > maximum) return false;
    minBet_ = minimum;
    maxBet_ = maximum;
    return true;
}

// ---- Checks shared by the actions ----

bool PokerBetting::CanPay(int64_t amount) const {
    if (!ValidSeat(current_) || amount < 0) return false;
    // Written as a subtraction in 64 bits so that the test itself cannot overflow. It keeps the
    // pot within int32_t, and with it each seat's total, which is a part of the pot.
    if (amount > static_cast<int64_t>(kMaxUnits) - pot_) return false;
    const Seat& s = seats_[current_];
    if (s.stack != kNoStack && amount > s.stack) return false;
    return true;
}

bool PokerBetting::WithinLimits(int32_t amount, bool allIn) const {
    // Both limits at 0 mean no limits. An all-in may fall short of the minimum but not pass the
    // maximum: with 10 to 50, an all-in of 4 is allowed and one of 60 is not.
    if (minBet_ == 0 && maxBet_ == 0) return true;
    if (amount > maxBet_) return false;
    return allIn || amount >= minBet_;
}

bool PokerBetting::EmptiesStack(int64_t amount) const {
    const Seat& s = seats_[current_];
    return s.stack != kNoStack && amount == s.stack;
}

// Makes no checks of its own; callers have passed CanPay, or the stack could go negative.
void PokerBetting::Pay(int32_t amount) {
    Seat& s = seats_[current_];
    pot_ += amount;
    s.total += amount;
    if (s.stack != kNoStack) s.stack -= amount;
}

int PokerBetting::ActiveCount() const {
    int n = 0;
    for (const Seat& s : seats_)
        if (!s.folded && !s.allIn) ++n;
    return n;
}

int PokerBetting::UnfoldedCount() const {
    int n = 0;
    for (const Seat& s : seats_)
        if (!s.folded) ++n;
    return n;
}

int PokerBetting::FirstUnfolded() const {
    for (int i = 0; i < SeatCount(); ++i)
        if (!seats_[i].folded) return i;
    return -1;
}

// ---- Turn order ----

int PokerBetting::NextActiveSeat() {
    // The search starts after the current seat and stops when it comes back to it: with 4 seats
    // and seat 2 current it tries 3, 0, 1. The current seat is not tried, so a lone seat that can
    // act ends the betting. On success current_ has already moved when the caller sees the answer.
    const int n = SeatCount();
    if (n == 0) return kAllOthersFolded;
    const int start = current_;
    for (int i = (start + 1) % n; i != start; i = (i + 1) % n) {
        if (CanAct(i)) {
            current_ = i;
            return i;
        }
    }
    // Back where it started: nobody else can act.
    roundOpen_ = false;
    if (UnfoldedCount() <= 1) return kAllOthersFolded;
    // At most one seat can act now, so betting is closed. (Reporting "everyone
    // folded" here would end a hand that still has several hands to show.)
    ReturnUncalled();
    return kBettingClosed;
}

int PokerBetting::NextAnteSeat() {
    // Unlike NextActiveSeat this answers the current seat when nobody else can act. That seat has
    // just paid, so AnteImpl sees its acted mark and ends the antes.
    const int n = SeatCount();
    const int start = current_;
    for (int i = (start + 1) % n; i != start; i = (i + 1) % n) {
        if (CanAct(i)) {
            current_ = i;
            return i;
        }
    }
    return current_;
}

void PokerBetting::ReturnUncalled() {
    // Example: unfolded totals 50 and 30 and a folded 40. The top seat gets 20 back and drops to
    // 30, then the folded seat's 10 above that goes to it too, so 30 is returned and the pot falls
    // from 120 to 90.
    returnedAmount_ = 0;
    returnedTo_ = -1;
    int top = -1;
    for (int i = 0; i < SeatCount(); ++i) {
        if (seats_[i].folded) continue;
        if (top < 0 || seats_[i].total > seats_[top].total) top = i;
    }
    if (top < 0) return;
    int32_t second = 0;
    for (int i = 0; i < SeatCount(); ++i) {
        if (i == top || seats_[i].folded) continue;
        if (seats_[i].total > second) second = seats_[i].total;
    }
    Seat& t = seats_[top];
    int32_t returned = t.total > second ? t.total - second : 0;
    t.total -= returned;
    pot_ -= returned;
    // Folded money above the top seat's new total could only have been won by it.
    for (int i = 0; i < SeatCount(); ++i) {
        Seat& s = seats_[i];
        if (!s.folded || s.total <= t.total) continue;
        const int32_t excess = s.total - t.total;
        s.total = t.total;
        pot_ -= excess;
        returned += excess;
    }
    if (t.stack != kNoStack) {
        // The sum is made in 64 bits and capped, since a stack near the int32_t limit could
        // otherwise overflow.
        const int64_t grown = static_cast<int64_t>(t.stack) + returned;
        t.stack = grown > kMaxUnits ? kMaxUnits : static_cast<int32_t>(grown);
    }
    returnedAmount_ = returned;
    returnedTo_ = top;
}

// ---- Antes ----

bool PokerBetting::StartAnte(int32_t ante, int firstSeat) {
    if (!setUp_ || !ValidSeat(firstSeat) || !CanAct(firstSeat) || ante < 0) return false;
    anteOpen_ = true;
    current_ = firstSeat;
    for (Seat& s : seats_) s.acted = false;
    ante_ = ante;
    return true;
}

int PokerBetting::PayAnte() {
    if (!anteOpen_ || !ValidSeat(current_) || !CanAct(current_)) return kRefused;
    if (!CanPay(ante_)) return kRefused;
    return AnteImpl(ante_, EmptiesStack(ante_));
}

int PokerBetting::PayAnteAllIn(int32_t amount) {
    if (!anteOpen_ || !ValidSeat(current_) || !CanAct(current_)) return kRefused;
    if (amount < 0 || amount > ante_) return kRefused;
    const int32_t pay = amount == 0 ? ante_ : amount;
    if (!CanPay(pay)) return kRefused;
    return AnteImpl(pay, true);
}

int PokerBetting::AnteImpl(int32_t amount, bool allIn) {
    Pay(amount);
    Seat& s = seats_[current_];
    s.acted = true;
    if (allIn) s.allIn = true;
    const int next = NextAnteSeat();
    // A seat that has not paid yet is next; meeting one that has means the antes are done.
    if (!seats_[next].acted) return next;
    anteOpen_ = false;
    if (ActiveCount() < 2) {
        ReturnUncalled();
        return kBettingClosed;
    }
    return kRoundComplete;
}

// ---- Betting rounds ----

bool PokerBetting::StartRound(int firstSeat, int raisesAllowed) {
    if (!setUp_ || !ValidSeat(firstSeat) || !CanAct(firstSeat) || raisesAllowed < 0) return false;
    roundOpen_ = true;
    anteOpen_ = false;
    raisesLeft_ = raisesAllowed;
    current_ = firstSeat;
    // The first seat's total serves as the level to match, so seats that can still act must enter
    // the round with equal totals; an all-in seat may lie below.
    betLevel_ = seats_[firstSeat].total;
    for (Seat& s : seats_) {
        s.acted = false;
        s.roundBets = 0;
        s.roundCalls = 0;
        s.roundChecks = 0;
    }
    return true;
}

int32_t PokerBetting::AmountToCall() const {
    if (!ValidSeat(current_)) return 0;
    const int32_t d = betLevel_ - seats_[current_].total;
    return d > 0 ? d : 0;
}

bool PokerBetting::CanCheck() const { return roundOpen_ && AmountToCall() == 0; }

bool PokerBetting::MustCall() const { return roundOpen_ && AmountToCall() > 0; }

bool PokerBetting::CanRaise() const {
    const int active = ActiveCount();
    // The raise cap is lifted when two seats remain able to act. A lone active seat cannot raise,
    // since nobody is left to answer it.
    return MustCall() && (raisesLeft_ > 0 || active <= 2) && active != 1;
}

bool PokerBetting::CanBet() const { return CanCheck(); }

// Every action is taken by the current seat, which must be able to act.
#define PB_REQUIRE_TURN()                                                              \
    do {                                                                               \
        if (!roundOpen_ || !ValidSeat(current_) || !CanAct(current_)) return kRefused; \
    } while (0)

int PokerBetting::Check() {
    PB_REQUIRE_TURN();
    if (!CanCheck()) return kRefused;
    Seat& s = seats_[current_];
    s.acted = true;
    ++s.roundChecks;
    ++s.handChecks;
    const int next = NextActiveSeat();
    if (next < 0) return next;
    // The round ends when the turn reaches a seat that has acted and owes nothing; a seat that
    // acted before a later raise has a lower total and must answer again.
    if (seats_[next].acted && seats_[next].total == betLevel_) {
        roundOpen_ = false;
        return kRoundComplete;
    }
    return next;
}

int PokerBetting::Bet(int32_t amount) {
    PB_REQUIRE_TURN();
    if (!CanBet() || amount <= 0 || !WithinLimits(amount, false) || !CanPay(amount))
        return kRefused;
    return BetImpl(amount, EmptiesStack(amount));
}

int PokerBetting::BetAllIn(int32_t amount) {
    PB_REQUIRE_TURN();
    if (!CanBet() || amount <= 0 || !WithinLimits(amount, true) || !CanPay(amount)) return kRefused;
    return BetImpl(amount, true);
}

// A posted bet skips the bet limits and leaves the bet counters as they were, but sets the bet
// level and the seat's order like any bet. With keepTurn the seat is not marked as acted, so when
// the others merely call, the turn still comes back to it.
int PokerBetting::PostBet(int32_t amount, bool keepTurn) {
    PB_REQUIRE_TURN();
    if (!CanBet() || amount <= 0 || !CanPay(amount)) return kRefused;
    const bool allIn = EmptiesStack(amount);
    const int seat = current_;
    const int next = BetImpl(amount, allIn);
    Seat& s = seats_[seat];
    --s.roundBets;
    --s.handBets;
    if (keepTurn && !allIn) s.acted = false;
    return next;
}

int PokerBetting::BetImpl(int32_t amount, bool allIn) {
    Seat& s = seats_[current_];
    // The newest order marks the last seat to bet or raise. At the showdown it shows first, and
    // orders also decide who gets the odd units of a split pot.
    s.order = nextOrder_++;
    ++s.roundBets;
    ++s.handBets;
    Pay(amount);
    betLevel_ = s.total;
    if (allIn)
        s.allIn = true;
    else
        s.acted = true;
    return NextActiveSeat();
}

int PokerBetting::Call() {
    PB_REQUIRE_TURN();
    if (!MustCall()) return kRefused;
    const int32_t amount = AmountToCall();
    // A stack smaller than the amount is refused here; such a seat has to use CallAllIn. A stack
    // exactly equal goes all-in by itself.
    if (!CanPay(amount)) return kRefused;
    if (EmptiesStack(amount)) return CallAllInImpl(amount);
    return CallImpl(amount);
}

int PokerBetting::CallImpl(int32_t amount) {
    Pay(amount);
    Seat& s = seats_[current_];
    s.acted = true;
    ++s.roundCalls;
    ++s.handCalls;
    const int next = NextActiveSeat();
    if (next >= 0 && seats_[next].acted && seats_[next].total == betLevel_) {
        roundOpen_ = false;
        if (ActiveCount() == 1) {
            ReturnUncalled();
            return kBettingClosed;
        }
        return kRoundComplete;
    }
    return next;
}

int PokerBetting::CallAllIn(int32_t amount) {
    PB_REQUIRE_TURN();
    if (!MustCall() || amount < 0) return kRefused;
    const int32_t toCall = AmountToCall();
    int32_t pay = amount;
    // 0 asks for as much as the seat can call: with 40 to call and 25 in the stack it pays 25.
    // Without a tracked stack it is the full 40.
    if (pay == 0) {
        pay = toCall;
        const int32_t stack = seats_[current_].stack;
        if (stack != kNoStack && stack < pay) pay = stack;
    }
    if (pay > toCall || !CanPay(pay)) return kRefused;
    return CallAllInImpl(pay);
}

int PokerBetting::CallAllInImpl(int32_t amount) {
    Pay(amount);
    Seat& s = seats_[current_];
    // The bet level is left alone, so a short all-in does not lower what the others owe.
    s.allIn = true;
    ++s.roundCalls;
    ++s.handCalls;
    const int next = NextActiveSeat();
    if (next >= 0 && seats_[next].total == betLevel_) {
        // The next seat owes nothing and is the only one left able to bet, so betting closes even
        // if it has not acted yet.
        if (ActiveCount() < 2) {
            roundOpen_ = false;
            ReturnUncalled();
            return kBettingClosed;
        }
        if (seats_[next].acted) {
            roundOpen_ = false;
            return kRoundComplete;
        }
    }
    return next;
}

int PokerBetting::Raise(int32_t amount) {
    PB_REQUIRE_TURN();
    if (!CanRaise() || amount <= 0 || !WithinLimits(amount, false)) return kRefused;
    // The amount is what is added on top of the call: with 20 to call, a raise of 30 pays 50. The
    // limits apply to the 30, and the sum is made in 64 bits before CanPay judges it.
    const int64_t pay = static_cast<int64_t>(AmountToCall()) + amount;
    if (!CanPay(pay)) return kRefused;
    return RaiseImpl(amount, EmptiesStack(pay));
}

int PokerBetting::RaiseAllIn(int32_t amount) {
    PB_REQUIRE_TURN();
    if (!CanRaise() || amount <= 0 || !WithinLimits(amount, true)) return kRefused;
    const int64_t pay = static_cast<int64_t>(AmountToCall()) + amount;
    if (!CanPay(pay)) return kRefused;
    return RaiseImpl(amount, true);
}

int PokerBetting::PostRaise(int32_t amount, bool keepTurn) {
    PB_REQUIRE_TURN();
    // CanRaise is not asked, so a post goes through with no raises left; if any are left,
    // RaiseImpl still uses one up.
    if (!MustCall() || amount <= 0) return kRefused;
    const int64_t pay = static_cast<int64_t>(AmountToCall()) + amount;
    if (!CanPay(pay)) return kRefused;
    const bool allIn = EmptiesStack(pay);
    const int seat = current_;
    const int next = RaiseImpl(amount, allIn);
    Seat& s = seats_[seat];
    --s.roundBets;
    --s.handBets;
    if (keepTurn && !allIn) s.acted = false;
    return next;
}

int PokerBetting::RaiseImpl(int32_t amount, bool allIn) {
    Seat& s = seats_[current_];
    s.order = nextOrder_++;
    ++s.roundBets;
    ++s.handBets;
    if (raisesLeft_ > 0) --raisesLeft_;
    // AmountToCall reads the old level, so the payment has to come before betLevel_ is set.
    Pay(AmountToCall() + amount);
    betLevel_ = s.total;
    s.acted = true;
    if (allIn) s.allIn = true;
    return NextActiveSeat();
}

int PokerBetting::Fold() {
    PB_REQUIRE_TURN();
    // The seat's total stays in the pot and can still be won.
    seats_[current_].folded = true;
    const int next = NextActiveSeat();
    if (next < 0) return next;
    if (UnfoldedCount() == 1) {
        roundOpen_ = false;
        return kAllOthersFolded;
    }
    // With several active seats the usual end-of-round test applies. A single active seat closes
    // the betting only when it has matched the level; if it still owes units, it gets its turn to
    // answer.
    if (ActiveCount() > 1) {
        if (seats_[next].acted && seats_[next].total == betLevel_) {
            roundOpen_ = false;
            return kRoundComplete;
        }
    } else if (seats_[next].total == betLevel_) {
        roundOpen_ = false;
        ReturnUncalled();
        return kBettingClosed;
    }
    return next;
}

#undef PB_REQUIRE_TURN

// ---- Showdown ----

bool PokerBetting::StartShowdown() {
    if (!setUp_) return false;
    roundOpen_ = false;
    anteOpen_ = false;
    int32_t level = 0;
    bool anyUnfolded = false;
    // The level is the highest unfolded total, so only the seats that paid for the top layer
    // contest it. Each award lowers those totals, and the next call finds the next layer: totals
    // 50, 50 and 20 give level 50 with 60 units for two seats, then level 20 with 60 units for
    // three.
    for (const Seat& s : seats_) {
        if (s.folded) continue;
        anyUnfolded = true;
        if (s.total > level) level = s.total;
    }
    // A pot that still holds units is always settled, even when the unfolded seats
    // themselves put in nothing, so that nothing is left behind.
    if (anyUnfolded && (level > 0 || pot_ > 0)) {
        showLevel_ = level;
        firstShower_ = -1;
        return true;
    }
    // Nothing left to win ends the hand; until a new Setup the actions and awards refuse.
    setUp_ = false;
    return false;
}

int PokerBetting::NextToShow() {
    const int n = SeatCount();
    auto atLevel = [&](int i) { return !seats_[i].folded && seats_[i].total == showLevel_; };
    if (firstShower_ < 0) {
        int pick = -1;
        // The latest bettor or raiser at this level starts; if nobody bet, it is the highest seat
        // number.
        for (int i = 0; i < n; ++i)
            if (atLevel(i) && (pick < 0 || seats_[i].order > seats_[pick].order)) pick = i;
        if (pick < 0) return -1;
        firstShower_ = pick;
    }
    if (!ValidSeat(firstShower_)) return -1;
    // The first shower is kept for the layer. The same seat is answered until RecordHand marks it
    // as shown, and a hand shown for an earlier layer is not asked for again.
    if (atLevel(firstShower_) && !seats_[firstShower_].shown) return firstShower_;
    for (int i = (firstShower_ + 1) % n; i != firstShower_; i = (i + 1) % n)
        if (atLevel(i) && !seats_[i].shown) return i;
    return -1;
}

bool PokerBetting::RecordHand(int seat, const PokerHandValue& value) {
    return RecordHands(seat, value, value, kDeclareNone);
}

bool PokerBetting::RecordHands(int seat, const PokerHandValue& high, const PokerHandValue& low,
                               int declaration) {
    if (!ValidSeat(seat) || seats_[seat].folded) return false;
    if (declaration < kDeclareNone || declaration > kDeclareBoth) return false;
    Seat& s = seats_[seat];
    s.shown = true;
    s.highValue = high;
    s.lowValue = low;
    s.declaration = declaration;
    return true;
}

std::vector<int> PokerBetting::LayerContenders() const {
    // Seats that have shown are preferred: an unfolded seat that kept its hand hidden loses its
    // claim once another at the level has shown.
    std::vector<int> shown;
    std::vector<int> all;
    for (int i = 0; i < SeatCount(); ++i) {
        const Seat& s = seats_[i];
        if (s.folded || s.total != showLevel_) continue;
        all.push_back(i);
        if (s.shown) shown.push_back(i);
    }
    if (!shown.empty()) return shown;
    if (!all.empty()) return all;
    // Nobody at the level (the award was called out of turn): every unfolded seat.
    for (int i = 0; i < SeatCount(); ++i)
        if (!seats_[i].folded) all.push_back(i);
    return all;
}

int32_t PokerBetting::TakePotLayer() {
    // The seats below the show level contest the layers further down; the largest
    // of their totals is where this layer ends.
    int32_t cap = 0;
    for (const Seat& s : seats_)
        if (!s.folded && s.total < showLevel_ && s.total > cap) cap = s.total;
    // Winnings are those of one layer only, so they must be read before the next award.
    for (Seat& s : seats_) {
        s.winnings = 0;
        s.highWinnings = 0;
        s.lowWinnings = 0;
    }
    int32_t layer = 0;
    for (Seat& s : seats_) {
        if (s.total <= cap) continue;
        const int32_t excess = s.total - cap;
        s.total = cap;
        pot_ -= excess;
        layer += excess;
    }
    return layer;
}

int PokerBetting::HighestOrder(const std::vector<int>& seats) const {
    int best = -1;
    for (int i : seats)
        if (best < 0 || seats_[i].order > seats_[best].order) best = i;
    return best;
}

int PokerBetting::AwardPot(bool high) {
    if (!setUp_ || seats_.empty()) return kRefused;
    // Everything starts as settled; only the winners of a split are opened again for
    // NextSplitWinner.
    for (Seat& s : seats_) s.settled = true;
    // The contenders are collected before TakePotLayer, which lowers the totals they are found by.
    const std::vector<int> contenders = LayerContenders();
    if (contenders.empty()) return -1;
    // The best value starts from the first contender, so that a hand equal to the
    // search's starting value still has a winner.
    PokerHandValue best = seats_[contenders[0]].highValue;
    int winner = contenders[0];
    int count = 0;
    for (int i : contenders) {
        const PokerHandValue v = seats_[i].highValue;
        if (v == best) {
            ++count;
        } else if (high ? v > best : v < best) {
            best = v;
            winner = i;
            count = 1;
        }
    }
    const int32_t layer = TakePotLayer();
    if (count == 1) {
        seats_[winner].winnings = layer;
        return winner;
    }
    std::vector<int> winners;
    for (int i : contenders)
        if (seats_[i].highValue == best) winners.push_back(i);
    const int32_t share = layer / static_cast<int32_t>(winners.size());
    for (int i : winners) {
        seats_[i].winnings = share;
        seats_[i].settled = false;
    }
    // 100 units among three winners give 33 each, and the odd unit goes to the one with the
    // highest order.
    seats_[HighestOrder(winners)].winnings += layer % static_cast<int32_t>(winners.size());
    return kSplit;
}

int PokerBetting::NextSplitWinner() {
    for (int i = 0; i < SeatCount(); ++i) {
        if (!seats_[i].settled) {
            seats_[i].settled = true;
            return i;
        }
    }
    return -1;
}

int32_t PokerBetting::Winnings(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->winnings : 0;
}

int32_t PokerBetting::AwardHiLoPot(const PokerHandValue& lowQualifier) {
    if (!setUp_ || seats_.empty()) return 0;
    for (Seat& s : seats_) {
        s.highWinner = false;
        s.lowWinner = false;
    }
    const std::vector<int> contenders = LayerContenders();
    if (contenders.empty()) return 0;

    bool haveHigh = false;
    PokerHandValue bestHigh = PokerHandValue::Empty();
    // Starting from the qualifier, a low hand has to be strictly below it to count; one equal to
    // it does not qualify.
    PokerHandValue bestLow = lowQualifier;
    for (int i : contenders) {
        const Seat& s = seats_[i];
        // haveHigh lets the first hand in whatever its value, even one not above Empty.
        if (s.declaration != kDeclareLow && (!haveHigh || s.highValue > bestHigh)) {
            bestHigh = s.highValue;
            haveHigh = true;
        }
        if (s.declaration != kDeclareHigh && s.lowValue < bestLow) bestLow = s.lowValue;
    }
    const bool lowQualifies = bestLow < lowQualifier;

    auto holdsHigh = [&](int i) { return haveHigh && seats_[i].highValue == bestHigh; };
    auto holdsLow = [&](int i) { return lowQualifies && seats_[i].lowValue == bestLow; };
    int highCount = 0;
    int lowCount = 0;
    for (int i : contenders) {
        Seat& s = seats_[i];
        const bool h = holdsHigh(i);
        const bool l = holdsLow(i);
        switch (s.declaration) {
        case kDeclareHigh: s.highWinner = h; break;
        case kDeclareLow: s.lowWinner = l; break;
        // Declaring both ways is all or nothing at this step: holding only one of the two best
        // hands wins neither half.
        case kDeclareBoth: s.highWinner = s.lowWinner = h && l; break;
        default:
            s.highWinner = h;
            s.lowWinner = l;
            break;
        }
        highCount += s.highWinner;
        lowCount += s.lowWinner;
    }
    if (highCount == 0 && lowCount == 0) {
        // Nobody qualifies: seats that declared both ways count in each half alone.
        for (int i : contenders) {
            Seat& s = seats_[i];
            if (s.declaration != kDeclareBoth) continue;
            s.highWinner = holdsHigh(i);
            s.lowWinner = holdsLow(i);
            highCount += s.highWinner;
            lowCount += s.lowWinner;
        }
    }
    if (highCount == 0 && lowCount == 0) {
        // Still nobody (every contender declared for a half nobody can win): the
        // layer goes to the best high hand among them all, so nothing is lost.
        PokerHandValue best = seats_[contenders[0]].highValue;
        for (int i : contenders)
            if (seats_[i].highValue > best) best = seats_[i].highValue;
        for (int i : contenders) {
            if (seats_[i].highValue == best) {
                seats_[i].highWinner = true;
                ++highCount;
            }
        }
    }

    std::vector<int> highs;
    std::vector<int> lows;
    for (int i : contenders) {
        if (seats_[i].highWinner) highs.push_back(i);
        if (seats_[i].lowWinner) lows.push_back(i);
    }
    const int32_t layer = TakePotLayer();
    const int32_t nh = static_cast<int32_t>(highs.size());
    const int32_t nl = static_cast<int32_t>(lows.size());

    if (nl == 0 || nh == 0) {
        // One half has no winner: the other takes the whole layer.
        const bool toHigh = nl == 0;
        const std::vector<int>& w = toHigh ? highs : lows;
        const int32_t n = toHigh ? nh : nl;
        const int32_t share = layer / n;
        for (int i : w) (toHigh ? seats_[i].highWinnings : seats_[i].lowWinnings) = share;
        int32_t& rest =
            toHigh ? seats_[HighestOrder(w)].highWinnings : seats_[HighestOrder(w)].lowWinnings;
        rest += layer % n;
        return layer;
    }

    const int32_t half = layer / 2;
    // The odd unit of the halving and the low half's remainder go to the high half, unless the
    // highs are split and a single low can take them. 103 units with one high and two lows: half
    // 51, extra 2, so the high gets 53 and each low 25.
    const int32_t extra = (half % nl) + (layer % 2);
    int32_t highHalf = half;
    int32_t lowExtra = 0;
    if (nh > 1 && nl == 1)
        lowExtra = extra;
    else
        highHalf += extra;
    const int32_t highShare = highHalf / nh;
    for (int i : highs) seats_[i].highWinnings = highShare;
    seats_[HighestOrder(highs)].highWinnings += highHalf % nh;
    const int32_t lowShare = half / nl;
    for (int i : lows) seats_[i].lowWinnings = lowShare;
    if (lowExtra) seats_[lows[0]].lowWinnings += lowExtra;
    return layer;
}

int PokerBetting::WinnerOf(bool high) const {
    // Reads the marks that NextWinner clears, so it has to be asked first: after one of two
    // winners is taken it would name the other instead of kSplit.
    int winner = -1;
    int count = 0;
    for (int i = 0; i < SeatCount(); ++i) {
        if (high ? seats_[i].highWinner : seats_[i].lowWinner) {
            winner = i;
            ++count;
        }
    }
    if (count == 0) return kNoWinner;
    return count == 1 ? winner : kSplit;
}

int PokerBetting::NextWinner(bool high) {
    for (int i = 0; i < SeatCount(); ++i) {
        bool& mark = high ? seats_[i].highWinner : seats_[i].lowWinner;
        if (mark) {
            mark = false;
            return i;
        }
    }
    return -1;
}

int32_t PokerBetting::SplitWinnings(int seat, bool high) const {
    const Seat* s = SeatAt(seat);
    if (!s) return 0;
    return high ? s->highWinnings : s->lowWinnings;
}

// ---- State ----

int32_t PokerBetting::Total(int seat) const {
    // These readers answer a neutral value when SeatAt finds no seat: 0 or false, and -1 for the
    // order.
    const Seat* s = SeatAt(seat);
    return s ? s->total : 0;
}
bool PokerBetting::IsFolded(int seat) const {
    const Seat* s = SeatAt(seat);
    return s && s->folded;
}
bool PokerBetting::IsAllIn(int seat) const {
    const Seat* s = SeatAt(seat);
    return s && s->allIn;
}
bool PokerBetting::HasActed(int seat) const {
    const Seat* s = SeatAt(seat);
    return s && s->acted;
}
bool PokerBetting::HasShown(int seat) const {
    const Seat* s = SeatAt(seat);
    return s && s->shown;
}
int64_t PokerBetting::Order(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->order : -1;
}
int PokerBetting::RoundBets(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->roundBets : 0;
}
int PokerBetting::RoundCalls(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->roundCalls : 0;
}
int PokerBetting::RoundChecks(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->roundChecks : 0;
}
int PokerBetting::HandBets(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->handBets : 0;
}
int PokerBetting::HandCalls(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->handCalls : 0;
}
int PokerBetting::HandChecks(int seat) const {
    const Seat* s = SeatAt(seat);
    return s ? s->handChecks : 0;
}
