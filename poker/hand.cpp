/*
 * Plays one hand on the game's table, from the shuffle to the payment of the pot. Deal seats the
 * players and gives out the first cards, StartFirstRound posts the forced bets, and Act then
 * carries out one turn at a time, returning the betting index of the next seat or a negative code
 * when the round is over. DealNextStreet and StartRound follow one another until Showdown or
 * Uncontested pays the winners and Finish saves the money; PlayToEnd drives that whole sequence.
 * The betting engine knows players by betting index and counts units, while the game knows them by
 * seat and holds bankrolls, so SyncStacks must run after chips move in the engine.
 */
#include "poker/hand.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/routines.h"
#include "poker/evaluate.h"
#include "poker/levelmachine.h"
#include "poker/remarks.h"
#include "poker/strength.h"

namespace {

// The hold'em button and the stud dealer, for the whole run of the program.
int gHoldemButton = -1;
// Both marks are seat numbers, -1 until the first hand of their kind. They live outside PokerHand
// and so carry on from one hand object, and one table, to the next.
int gStudDealer = -1;

// A hand that has not ended after this many turns is broken: it ends.
constexpr int kMaxTurns = 1000;

// A longer message is cut by snprintf at 159 characters and is still terminated.
void Trace(const char* format, auto... args) {
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    DebugTrace(text);
}

}  // namespace

// With both marks at -1 the next hold'em or stud deal starts from a randomly drawn seat instead of
// continuing the rotation.
void ResetPokerDealers() {
    gHoldemButton = -1;
    gStudDealer = -1;
}

// Holds a reference, so the game must outlive the hand.
PokerHand::PokerHand(PokerGame& game) : game_(game) {}

bool PokerHand::IsStud() const { return game_.Variant().family == PokerVariant::kFamilyStud; }
bool PokerHand::IsHiLo() const { return game_.Variant().hiLo; }
bool PokerHand::IsDraw() const { return game_.Variant().family == PokerVariant::kFamilyDraw; }

// Counts the seats that can still win: folded and out seats drop away, all-in seats stay. This
// differs from seatsInHand_, which keeps the number dealt in and does not shrink when seats fold.
int PokerHand::SeatsHoldingCards() const {
    int n = 0;
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        const int status = game_.Seat(s).status;
        n += status == PokerSeatStatus::kIn || status == PokerSeatStatus::kAllIn;
    }
    return n;
}

// Measured from the bankroll, not from the engine's stack, so it is current only once SyncStacks
// has carried over the engine's last change.
int32_t PokerHand::UnitsOf(int seat) const { return game_.Seat(seat).Units(game_.UnitValue()); }

// The size of a bet or raise on the present street. In draw it is spread_ held between the two
// bets: with bets 2 and 4, a spread of 1 gives 2 and a spread of 9 gives 4. Stud plays the small
// bet on three and four cards and the big one from the fifth; with a board the big bet starts at
// the fourth board card.
int32_t PokerHand::BetSize() const {
    if (IsDraw()) return std::clamp(spread_, game_.SmallBet(), game_.BigBet());
    const bool small = IsStud() ? cardsPerSeat_ < 5 : boardCards_ < 4;
    return small ? game_.SmallBet() : game_.BigBet();
}

// The gap is the richest other seat's bankroll less this seat's own: against 120 and 80, a seat
// holding 100 has a gap of 20. It is negative for the leader and 0 when no other seat is taken.
void PokerHand::StandingOf(int seat, PokerTournamentStanding& standing) const {
    standing.tournament = game_.IsTournament();
    standing.place = game_.TournamentPlace(seat);
    standing.bigBet = game_.BigBet();
    standing.handsToPlay = game_.TournamentHands();
    standing.handsPlayed = game_.TournamentHandsPlayed();
    double largest = 0;
    bool any = false;
    for (int o = 0; o < PokerGame::kSeats; ++o) {
        if (o == seat || game_.Seat(o).IsEmpty()) continue;
        largest = any ? std::max(largest, game_.Seat(o).bankroll) : game_.Seat(o).bankroll;
        any = true;
    }
    standing.gap = any ? largest - game_.Seat(seat).bankroll : 0;
}

// Clears the last hand, picks the seats that play, moves the dealer, sets up the betting and deals
// the first cards. False means fewer than two seats can play; that is found before the dealer
// moves, a tournament hand is counted or a card is dealt.
bool PokerHand::Deal() {
    game_.ClearTable();
    seatsInHand_ = 0;
    boardCards_ = 0;
    cardsPerSeat_ = 0;
    closed_ = false;
    bringIn_ = false;
    paid_.clear();
    remarkCode_ = 0;
    remarkSeat_ = -1;
    // Draw is dealt apart because it respects the status a seat already has, while the loop below
    // puts in each occupied seat that holds at least one unit.
    if (IsDraw()) return DealDraw();
    const bool stud = IsStud();
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        PokerPlayer& p = game_.Seat(s);
        p.bettingIndex = -1;
        p.status = PokerSeatStatus::kOut;
        if (p.IsEmpty() || UnitsOf(s) < 1) continue;
        p.status = PokerSeatStatus::kIn;
        ++seatsInHand_;
        if (stud)
            game_.StudDecisions().NewHand(s);
        else
            game_.HoldemDecisions().NewHand(s);
        // The play mode is chosen before antes or blinds are paid, so the standing shows the
        // bankrolls as the last hand left them.
        PokerTournamentStanding standing;
        StandingOf(s, standing);
        p.ai.ChoosePlayMode(standing, game_.Rng());
        ++p.hands;
    }
    if (seatsInHand_ < 2) return false;
    if (game_.IsTournament()) game_.CountTournamentHand();

    // The button (stud: the dealer) moves to the next seat in the hand; the table's
    // dealer follows it; then the seats are numbered from the seat after it.
    int& mark = stud ? gStudDealer : gHoldemButton;
    const int other = stud ? gHoldemButton : gStudDealer;
    // The first hand of a kind has no mark yet. If the other kind has been dealt, the table's
    // present dealer is the starting point; otherwise a seat is drawn. The line after moves on
    // from there, so the starting seat itself becomes dealer only if no other seat comes first.
    if (mark < 0 || mark >= PokerGame::kSeats)
        mark = other < 0 ? game_.Rng().Draw(PokerGame::kSeats) : game_.Dealer();
    mark = game_.NextSeatInHand(mark);
    // NextDealer skips empty seats but not occupied seats that are out of the hand, so reaching
    // the mark can take several steps. The seat count bounds the search.
    for (int step = 0; step < PokerGame::kSeats && game_.Dealer() != mark; ++step)
        game_.NextDealer();
    if (game_.Dealer() != mark) {  // the dealer's seat is empty to NextDealer: set it
        game_.Seat(game_.Dealer()).dealerMark = false;
        game_.SetDealer(mark);
        game_.Seat(mark).dealerMark = true;
    }
    // Must wait until the dealer is final, since the betting indices count from the seat after it.
    StartBettingFromDealer();

    PokerFamily family = game_.Family();
    // Each occupied seat, even one sitting this hand out, records the deal of each seat in the
    // hand, itself included.
    for (int o = 0; o < PokerGame::kSeats; ++o) {
        if (game_.Seat(o).IsEmpty()) continue;
        for (int s = 0; s < PokerGame::kSeats; ++s)
            if (game_.Seat(s).status == PokerSeatStatus::kIn)
                game_.Seat(o).ai.CountDeal(family, s, seatsInHand_);
    }

    // An ante can put a seat all-in here. The deal below still reaches it, because NextSeatInHand
    // includes all-in seats and seatsInHand_ does not change.
    if (stud) PayAntes(game_.Ante());
    // Two cards each for stud and Texas, four for Omaha, one card a seat on each pass. Stud's
    // third card comes later, from StartFirstRound.
    const int passes = stud ? 2 : (game_.Variant().family == PokerVariant::kFamilyTexas ? 2 : 4);
    for (int pass = 0; pass < passes; ++pass) {
        int seat = game_.CurrentSeat();
        for (int k = 0; k < seatsInHand_; ++k) {
            game_.DealCard(seat);
            seat = game_.NextSeatInHand(seat);
        }
    }
    cardsPerSeat_ = stud ? 2 : passes;
    return true;
}

// Numbers the seats, gives the engine their stacks in that order, then shuffles. With the dealer
// at seat 3 and seats 0, 2 and 3 playing, seat 0 gets index 0, seat 2 index 1 and seat 3 index 2.
// seatsInHand_ must equal the number of seats with status in, because it sizes the array that the
// indices write to.
void PokerHand::StartBettingFromDealer() {
    game_.NumberSeatsFromDealer();
    std::vector<int32_t> stacks(seatsInHand_);
    for (int s = 0; s < PokerGame::kSeats; ++s)
        if (game_.Seat(s).bettingIndex >= 0) stacks[game_.Seat(s).bettingIndex] = UnitsOf(s);
    game_.Betting().Setup(stacks);
    // These copies are the baseline for SyncStacks. They must match what the engine was given, or
    // the first sync would move money that nobody bet.
    for (int s = 0; s < PokerGame::kSeats; ++s)
        stacks_[s] = game_.Seat(s).bettingIndex >= 0 ? stacks[game_.Seat(s).bettingIndex] : 0;
    game_.SetCurrentSeat(game_.NextSeatInHand(game_.Dealer()));
    // Dealing restarts at the first card of the deck, which relies on ClearTable having emptied
    // the hands at the start of Deal; a card still held could otherwise be dealt a second time.
    game_.ResetDeckPosition();
    game_.GetDeck().Shuffle();
}

// Collects the ante from the current seat onward, the engine naming the next payer until it
// returns a negative value. A stack equal to the ante already counts as all-in: with an ante of 2,
// a stack of 3 pays 2 and plays on, while stacks of 2 or 1 go in whole.
void PokerHand::PayAntes(int32_t ante) {
    const int first = game_.CurrentSeat();
    game_.Betting().StartAnte(ante, game_.Seat(first).bettingIndex);
    for (int r = game_.Seat(first).bettingIndex, turns = 0; r >= 0 && turns < kMaxTurns; ++turns) {
        const int seat = SeatOfIndex(r);
        if (seat < 0) break;
        if (ante < UnitsOf(seat)) {
            r = game_.Betting().PayAnte();
        } else {
            r = game_.Betting().PayAnteAllIn(UnitsOf(seat));
            game_.Seat(seat).status = PokerSeatStatus::kAllIn;
        }
        SyncStacks();
        // The antes alone can end the betting. closed_ then makes the later rounds return at once,
        // while the cards are still dealt.
        if (r == PokerBetting::kBettingClosed) CloseBetting();
    }
}

// Deals five-card draw. A seat plays only if its status was already set to in before the deal; the
// others are put out. Fewer than two players gives false before the dealer or the tournament count
// changes.
bool PokerHand::DealDraw() {
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        PokerPlayer& p = game_.Seat(s);
        p.bettingIndex = -1;
        if (p.IsEmpty() || p.status != PokerSeatStatus::kIn || UnitsOf(s) < 1) {
            p.status = PokerSeatStatus::kOut;
            continue;
        }
        ++seatsInHand_;
        ++p.hands;
    }
    if (seatsInHand_ < 2) return false;
    if (game_.IsTournament()) game_.CountTournamentHand();
    // The dealer is settled first (a seat in the hand), then the seats are numbered from
    // the seat after it: index 0 pays the first ante.
    for (int step = 0;
         step < PokerGame::kSeats && game_.Seat(game_.Dealer()).status != PokerSeatStatus::kIn;
         ++step)
        game_.NextDealer();
    // Reached when NextDealer's steps found no seat in the hand. At least two seats are in at this
    // point, so NextSeatInHand has one to give.
    if (game_.Seat(game_.Dealer()).status != PokerSeatStatus::kIn) {
        const int in = game_.NextSeatInHand(game_.Dealer());
        game_.Seat(game_.Dealer()).dealerMark = false;
        game_.SetDealer(in);
        game_.Seat(in).dealerMark = true;
    }
    StartBettingFromDealer();
    // Draw antes are the table's small bet, at least one unit, and not the game's Ante() that stud
    // uses.
    PayAntes(std::max<int32_t>(1, game_.SmallBet()));
    for (int pass = 0; pass < 5; ++pass) {
        int seat = game_.NextSeatInHand(game_.Dealer());
        for (int k = 0; k < seatsInHand_ && seat >= 0; ++k) {
            game_.DealCard(seat);
            seat = game_.NextSeatInHand(seat);
        }
    }
    cardsPerSeat_ = 5;
    return true;
}

// Sorting comes before the discards are chosen, because the flags of DrawCards go by position in
// the hand. drawBegun_ also tells TakeAction that the first betting round is over.
void PokerHand::BeginDraw() {
    drawBegun_ = true;
    for (int s = 0; s < PokerGame::kSeats; ++s) game_.Seat(s).SortHand();
}

// Takes the whole hand back, returns the unflagged cards to it and then deals one card for each
// discard. Flags set at positions 1 and 4 send those two cards to the pile, deal two and return 2.
// The result counts the discards, not the cards received, which can be fewer if no card is left.
int PokerHand::DrawCards(int seat, const bool (&flags)[5]) {
    PokerPlayer& p = game_.Seat(seat);
    int drawn = 0;
    size_t k = 0;
    for (Card* card : p.ReleaseHand()) {
        // The bound keeps the flag array from being read past its end; a card beyond the fifth is
        // kept.
        if (k < 5 && flags[k]) {
            game_.DiscardCard(card);
            ++drawn;
        } else {
            p.TakeCard(card);
        }
        ++k;
    }
    for (int n = 0; n < drawn; ++n) game_.DealCard(seat);
    return drawn;
}

// Carries the engine's stack changes over to the bankrolls as differences: a stack going from 100
// to 94 takes 6 units from the seat. A part of the bankroll that is less than a unit is thus left
// as it is, and a second call with nothing changed moves nothing.
void PokerHand::SyncStacks() {
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        const int index = game_.Seat(s).bettingIndex;
        if (index < 0) continue;
        const int32_t now = game_.Betting().Stack(index);
        const int32_t change = now - stacks_[s];
        stacks_[s] = now;
        if (change < 0) game_.TakeFromBankroll(s, -change * game_.UnitValue());
        if (change > 0) game_.AddToBankroll(s, change * game_.UnitValue());
    }
}

// Posts a forced bet and returns the engine's answer, the next index or a negative code. An amount
// that equals or exceeds the stack puts the seat all-in for what it has.
int PokerHand::Post(int seat, int32_t amount, int* text) {
    PokerBetting& b = game_.Betting();
    int r;
    if (amount < UnitsOf(seat)) {
        r = b.PostBet(amount, true);
        *text = PokerActionText::kForcedBet;
    } else {
        r = b.BetAllIn(UnitsOf(seat));
        game_.Seat(seat).status = PokerSeatStatus::kAllIn;
        *text = PokerActionText::kAllIn;
    }
    SyncStacks();
    return r;
}

// Opens the first betting round and returns the index of the seat to act, or a negative code when
// there is no betting. Draw needs no forced bet because its antes were paid at the deal; stud
// deals the third card and takes the bring-in; the others post blinds.
int PokerHand::StartFirstRound() {
    PokerBetting& b = game_.Betting();
    int text = 0;
    if (IsDraw()) return StartRound();
    if (IsStud()) {
        // Third street.
        if (!DealNextStreet()) return PokerBetting::kRoundComplete;
        bringIn_ = false;
        // When the antes closed the betting, the third card has still been dealt and only the
        // bring-in is skipped.
        if (closed_) return PokerBetting::kRoundComplete;
        const int seat = StudFirstSeat(true);
        if (seat < 0 || !b.StartRound(game_.Seat(seat).bettingIndex, 4))
            return PokerBetting::kRoundComplete;
        game_.SetCurrentSeat(seat);
        // While this is set, a raise adds only the bet less the half bet already posted. With a
        // half bet of 2 and a small bet of 4, the first raiser calls 2 and raises 2, which
        // completes the bet to 4.
        bringIn_ = true;
        return Post(seat, game_.HalfBet(), &text);
    }
    // The blinds, from the first seat after the dealer that is not out.
    const int first = game_.NextSeatInHand(game_.Dealer());
    b.StartRound(game_.Seat(first).bettingIndex, seatsInHand_ > 2 ? 4 : 3);
    // With two players there is one blind: the seat after the dealer posts a full small bet and
    // the dealer posts nothing.
    if (seatsInHand_ == 2) return Post(first, game_.SmallBet(), &text);
    int r = Post(first, game_.HalfBet(), &text);
    const int big = SeatOfIndex(r);
    // A small blind that ended the betting leaves no seat to post the big one.
    if (big < 0) return r;
    const int32_t units = UnitsOf(big);
    const int32_t call = b.AmountToCall();
    // The big blind is placed as a call plus a raise that together make the small bet. With a
    // small bet of 4 and 2 already posted, it calls 2 and raises 2; if an all-in small blind left
    // just 1 to call, the raise becomes 3.
    const int32_t raise = game_.SmallBet() - call;
    if (call < units && call + raise < units) {
        r = b.PostRaise(raise, true);
    } else if (call < units) {
        // Enough to call but not for the full blind: with 3 units and 2 to call, the seat is
        // all-in with a raise of 1.
        r = b.RaiseAllIn(units - call);
        game_.Seat(big).status = PokerSeatStatus::kAllIn;
    } else {
        r = b.CallAllIn(units);
        game_.Seat(big).status = PokerSeatStatus::kAllIn;
    }
    SyncStacks();
    return r;
}

// Deals the next card or cards and returns false when the last street is out, which PlayToEnd
// takes as the sign for the showdown. Draw has no streets, so it is false at once. In stud the
// all-in seats are served as well, since they still compete for the pot.
bool PokerHand::DealNextStreet() {
    if (IsDraw()) return false;
    if (IsStud()) {
        if (cardsPerSeat_ >= 7) return false;
        ++cardsPerSeat_;
        int seat = game_.Dealer();
        for (int k = 0; k < PokerGame::kSeats; ++k) {
            seat = PokerGame::NextSeatAfter(seat);
            const int status = game_.Seat(seat).status;
            if (status == PokerSeatStatus::kIn || status == PokerSeatStatus::kAllIn)
                game_.DealCard(seat);
        }
        return true;
    }
    if (boardCards_ >= 5) return false;
    // The board grows from 0 to 3, then to 4 and 5. Seat -1 is the house dealer, whose hand serves
    // as the board.
    const int cards = boardCards_ == 0 ? 3 : 1;
    for (int c = 0; c < cards; ++c) game_.DealCard(-1);
    boardCards_ += cards;
    // The flop is counted for seats that can still bet; folded and all-in seats are passed over.
    if (boardCards_ == 3) {
        const PokerFamily family = game_.Family();
        for (int o = 0; o < PokerGame::kSeats; ++o) {
            if (game_.Seat(o).IsEmpty()) continue;
            for (int s = 0; s < PokerGame::kSeats; ++s)
                if (game_.Seat(s).status == PokerSeatStatus::kIn)
                    game_.Seat(o).ai.CountFlop(family, s, seatsInHand_);
        }
    }
    return true;
}

int PokerHand::StudFirstSeat(bool bringIn) const {
    // 7 Card Stud: the lowest showing hand brings in, the highest acts first later;
    // Stud Hi-Lo the other way round, by the low (ace low). Ties: the first seat
    // after the dealer.
    const bool hiLo = IsHiLo();
    // The lowest value is sought for the bring-in of 7 Card Stud and for the later rounds of
    // Hi-Lo. In the Hi-Lo bring-in the values are lows, so seeking the highest finds the worst
    // low.
    const bool lowest = bringIn != hiLo;
    PokerHandValue best = lowest ? PokerHandValue::WorstLow() : PokerHandValue::Empty();
    int found = -1;
    int seat = game_.Dealer();
    for (int k = 0; k < PokerGame::kSeats; ++k) {
        seat = PokerGame::NextSeatAfter(seat);
        if (game_.Seat(seat).status != PokerSeatStatus::kIn) continue;
        const PokerCardSet showing = game_.Seat(seat).ShowingCards();
        const PokerHandValue value =
            hiLo ? Evaluate(showing, PokerEvalFlags::StudShowdownLow()) : EvaluateHigh(showing);
        // The first seat found is taken whatever its value. After that only a strictly better one
        // replaces it, which is what gives a tie to the seat nearest after the dealer. All-in
        // seats were skipped because they cannot act.
        if (found < 0 || (lowest ? value < best : value > best)) {
            best = value;
            found = seat;
        }
    }
    return found;
}

// Opens a later round, or either round of draw. kRoundComplete means there is nothing to bet,
// because the betting is closed or no seat can act, and the caller goes on to the next cards.
int PokerHand::StartRound() {
    bringIn_ = false;
    if (closed_) return PokerBetting::kRoundComplete;
    int seat;
    if (IsStud()) {
        seat = StudFirstSeat(false);
    } else {
        seat = game_.Dealer();
        for (int k = 0; k < PokerGame::kSeats; ++k) {
            seat = PokerGame::NextSeatAfter(seat);
            if (game_.Seat(seat).status == PokerSeatStatus::kIn) break;
        }
        // After five steps without success the loop is back at the dealer, so the status must be
        // tested again. NextSeatInHand would not do here, as it also gives all-in seats.
        if (game_.Seat(seat).status != PokerSeatStatus::kIn) seat = -1;
    }
    if (seat < 0 || !game_.Betting().StartRound(game_.Seat(seat).bettingIndex, 3))
        return PokerBetting::kRoundComplete;
    game_.SetCurrentSeat(seat);
    return game_.Seat(seat).bettingIndex;
}

// The engine answers for the seat whose turn it is and the seat argument has no effect, so the
// result holds only for the seat to act. betSize is the amount on top of the call.
PokerChoices PokerHand::ChoicesOf(int seat) const {
    const PokerBetting& b = game_.Betting();
    PokerChoices c;
    c.toCall = b.AmountToCall();
    c.check = b.CanCheck();
    c.call = b.MustCall();
    c.bet = b.CanBet();
    c.raise = b.CanRaise();
    c.betSize = bringIn_ ? BetSize() - game_.HalfBet() : BetSize();
    (void)seat;
    return c;
}

// Gathers what the computer players decide from. The view points into the game's betting engine
// and the seats' ai, so it must not outlive them; ai is null for a seat that is not a computer.
PokerTableView PokerHand::View(int seatToAct) const {
    PokerTableView v;
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        const PokerPlayer& p = game_.Seat(s);
        v.seats[s].status = p.status;
        v.seats[s].bettingIndex = p.bettingIndex;
        v.seats[s].cards = p.HandCards();
        v.seats[s].showing = p.ShowingCards();
        v.seats[s].ai = p.IsComputer() ? &p.ai : nullptr;
    }
    // HouseDealer() has no const form, so the const is cast away; the board is only read.
    PokerGame& game = const_cast<PokerGame&>(game_);
    v.board = game.HouseDealer().HandCards();
    v.betting = &game_.Betting();
    v.seatToAct = seatToAct;
    v.tournament = game_.IsTournament();
    return v;
}

// Both counts are passed on: seatsInHand_ is the number dealt in, and `in` the number still
// holding cards.
int PokerHand::ComputerDecision(int seat) {
    const PokerTableView view = View(seat);
    const int in = SeatsHoldingCards();
    PokerRandom& rng = game_.Rng();
    switch (game_.Family()) {
    case PokerFamily::kOmaha:
        return game_.HoldemDecisions().DecideOmaha(view, rng, boardCards_, seatsInHand_, in);
    case PokerFamily::kOmahaHiLo:
        return game_.HoldemDecisions().DecideOmahaHiLo(view, rng, boardCards_, seatsInHand_, in);
    case PokerFamily::kStud:
        return game_.StudDecisions().DecideStud(view, rng, cardsPerSeat_, seatsInHand_, in,
                                                game_.HalfBet());
    case PokerFamily::kStudHiLo:
        return game_.StudDecisions().DecideStudHiLo(view, rng, cardsPerSeat_, seatsInHand_, in,
                                                    game_.HalfBet());
    default: return game_.HoldemDecisions().DecideTexas(view, rng, boardCards_, seatsInHand_, in);
    }
}

// Tries one action and returns the engine's answer. A bet, call or raise that would use up the
// stack becomes its all-in form. The all-in status is set before the engine has agreed, so a
// caller that gets kRefused must put the old status back, as Act does.
int PokerHand::TakeAction(int seat, int action, PokerActed& acted) {
    PokerBetting& b = game_.Betting();
    PokerPlayer& p = game_.Seat(seat);
    const int32_t units = UnitsOf(seat);
    const int32_t size = BetSize();
    const auto allIn = [&] {
        p.status = PokerSeatStatus::kAllIn;
        acted.text = PokerActionText::kAllIn;
        acted.remark = PokerRemark::kAllIn;
    };
    switch (action) {
    case PokerAction::kFold: {
        const int r = b.Fold();
        if (r == PokerBetting::kRefused) return r;
        p.status = PokerSeatStatus::kFolded;
        game_.ReturnCards(seat);
        acted.text = PokerActionText::kFold;
        acted.remark = PokerRemark::kFold;
        return r;
    }
    case PokerAction::kCheck:
        acted.text = PokerActionText::kCheck;
        acted.remark = PokerRemark::kCheck;
        return b.Check();
    case PokerAction::kBet:
        if (size < units) {
            // In the first round a bet is shown with the raise text; drawBegun_, three cards a
            // seat or an empty board marks that round.
            const bool firstRound = IsDraw()   ? !drawBegun_
                                    : IsStud() ? cardsPerSeat_ == 3
                                               : boardCards_ == 0;
            acted.text = firstRound ? PokerActionText::kRaise : PokerActionText::kBet;
            acted.remark = PokerRemark::kBet;
            return b.Bet(size);
        }
        allIn();
        return b.BetAllIn(units);
    case PokerAction::kCall:
        if (b.AmountToCall() < units) {
            acted.text = PokerActionText::kCall;
            acted.remark = PokerRemark::kCall;
            return b.Call();
        }
        allIn();
        return b.CallAllIn(units);
    case PokerAction::kRaise: {
        const int32_t call = b.AmountToCall();
        const int32_t raise = bringIn_ ? size - game_.HalfBet() : size;
        // With 4 to call and a raise of 4, a stack of 10 raises normally, a stack of 8 raises
        // all-in with the 4 left after the call, and a stack of 4 can only call all-in.
        if (call >= units) {
            allIn();
            return b.CallAllIn(units);
        }
        int r;
        if (call + raise < units) {
            acted.text = PokerActionText::kRaise;
            acted.remark = PokerRemark::kRaise;
            r = b.Raise(raise);
        } else {
            allIn();
            r = b.RaiseAllIn(units - call);
        }
        // The first accepted raise completes the bring-in, so later raises are full size. A
        // refused one leaves it open for the next attempt.
        if (r != PokerBetting::kRefused) bringIn_ = false;
        return r;
    }
    default: return PokerBetting::kRefused;
    }
}

// Carries out a seat's turn. If the engine refuses the action, the nearest legal one is tried, and
// then a fold; asked keeps the wish and taken what was tried last. The result tells the caller who
// acts next or how the round ended.
PokerActed PokerHand::Act(int seat, int action) {
    PokerBetting& b = game_.Betting();
    PokerActed acted;
    acted.seat = seat;
    acted.asked = action;
    const int index = game_.Seat(seat).bettingIndex;
    // Kept because TakeAction may mark the seat all-in before the engine refuses.
    const int status = game_.Seat(seat).status;
    const int32_t before = b.Stack(index);
    acted.taken = action;
    int r = TakeAction(seat, action, acted);
    if (r == PokerBetting::kRefused) {
        game_.Seat(seat).status = status;
        // The nearest legal action.
        int nearest;
        switch (action) {
        case PokerAction::kBet:
        case PokerAction::kRaise:
            // Bet and raise stand in for each other when only the other is open: a raise with no
            // bet to raise becomes a bet, and a bet against an earlier bet becomes a raise.
            // Otherwise the seat calls if it must, or checks.
            nearest = b.CanBet() && action == PokerAction::kRaise   ? PokerAction::kBet
                      : b.CanRaise() && action == PokerAction::kBet ? PokerAction::kRaise
                      : b.MustCall()                                ? PokerAction::kCall
                                                                    : PokerAction::kCheck;
            break;
        case PokerAction::kCheck: nearest = PokerAction::kCall; break;
        case PokerAction::kCall: nearest = PokerAction::kCheck; break;
        default: nearest = PokerAction::kFold; break;
        }
        Trace("PokerHand: seat %d may not take action %d; it takes %d\n", seat, action, nearest);
        acted.taken = nearest;
        r = TakeAction(seat, nearest, acted);
        if (r == PokerBetting::kRefused && nearest != PokerAction::kFold) {
            game_.Seat(seat).status = status;
            acted.taken = PokerAction::kFold;
            r = TakeAction(seat, PokerAction::kFold, acted);
        }
    }
    // The amount is what the seat put in, even if closing the betting gave part of it back. A seat
    // that bets its 50 and gets 20 returned has a stack of 20, so 50 - 20 gives 30, and adding the
    // returned 20 restores 50.
    acted.amount = before - b.Stack(index);
    if (r == PokerBetting::kBettingClosed && b.ReturnedTo() == index)
        acted.amount += b.ReturnedAmount();
    SyncStacks();
    acted.result = r;
    return acted;
}

void PokerHand::CloseBetting() {
    // The uncalled excess is back in its seat's stack, and so in its bankroll.
    closed_ = true;
    SyncStacks();
}

// Pays the pot layer by layer: StartShowdown opens a layer, the engine names the seats to show,
// their hands are recorded, and the award is added straight to the bankrolls. The loop limit is a
// guard on the number of layers. Returns the payments, which are also appended to paid_.
std::vector<PokerPaid> PokerHand::Showdown() {
    PokerBetting& b = game_.Betting();
    std::vector<PokerPaid> paid;
    size_t layerStart = 0;
    const PokerCardSet board = game_.HouseDealer().HandCards();
    const PokerFamily family = game_.Family();
    for (int layer = 0; layer < 2 * PokerGame::kSeats && b.StartShowdown(); ++layer) {
        for (int i = b.NextToShow(); i >= 0; i = b.NextToShow()) {
            const int seat = SeatOfIndex(i);
            if (seat < 0) break;
            const PokerCardSet cards = game_.Seat(seat).HandCards();
            if (IsDraw()) {
                b.RecordHand(i, EvaluateHigh(cards));
                continue;
            }
            int group = 0;
            if (family == PokerFamily::kTexas) {
                PokerHoldemState& st = game_.HoldemDecisions().State(seat);
                // analysed at -1 means no starting group is on record for this seat, so it is
                // worked out here before the showdown is counted. Families other than Texas count
                // with group 0.
                if (st.analysed == -1) st.startingGroup = StartingGroup(cards);
                group = st.startingGroup;
            }
            for (int o = 0; o < PokerGame::kSeats; ++o)
                if (!game_.Seat(o).IsEmpty())
                    game_.Seat(o).ai.CountShowdown(family, seat, seatsInHand_, group);
            // Texas ranks the best hand from hole cards and board joined together. Omaha passes
            // the two separately, since its hands must use exactly two hole cards and three from
            // the board.
            switch (family) {
            case PokerFamily::kTexas: b.RecordHand(i, EvaluateHigh(cards.Join(board))); break;
            case PokerFamily::kOmaha:
                b.RecordHand(i, OmahaValue(cards, board, PokerEvalFlags::High()));
                break;
            case PokerFamily::kOmahaHiLo:
                b.RecordHands(i, OmahaValue(cards, board, PokerEvalFlags::High()),
                              OmahaValue(cards, board, PokerEvalFlags::AceToFiveLow()),
                              PokerBetting::kDeclareNone);
                break;
            case PokerFamily::kStud: b.RecordHand(i, EvaluateHigh(cards)); break;
            case PokerFamily::kStudHiLo:
                b.RecordHands(i, EvaluateHigh(cards),
                              Evaluate(cards, PokerEvalFlags::StudShowdownLow()),
                              PokerBetting::kDeclareNone);
                break;
            }
        }
        if (IsHiLo()) {
            // In Omaha Hi-Lo a low has to meet the qualifier to win its half; in Stud Hi-Lo the
            // worst low is the bar, so lows need not qualify.
            const PokerHandValue qualifier = family == PokerFamily::kOmahaHiLo
                                                 ? PokerHandValue::LowQualifier()
                                                 : PokerHandValue::WorstLow();
            b.AwardHiLoPot(qualifier);
            for (int s = 0; s < PokerGame::kSeats; ++s) {
                const int i = game_.Seat(s).bettingIndex;
                if (i < 0) continue;
                // The halves are paid and listed apart, so a seat that wins both has two entries.
                for (bool high : {true, false}) {
                    const int32_t won = b.SplitWinnings(i, high);
                    if (won <= 0) continue;
                    game_.AddToBankroll(s, won * game_.UnitValue());
                    paid.push_back({s, high, won * game_.UnitValue()});
                }
            }
        } else {
            b.AwardPot(true);
            for (int s = 0; s < PokerGame::kSeats; ++s) {
                const int i = game_.Seat(s).bettingIndex;
                if (i < 0) continue;
                const int32_t won = b.Winnings(i);
                if (won <= 0) continue;
                game_.AddToBankroll(s, won * game_.UnitValue());
                paid.push_back({s, true, won * game_.UnitValue()});
            }
        }
        // Only the payments added since layerStart belong to this layer. A later layer with a high
        // winner replaces the remark chosen for an earlier one.
        ChooseWinRemark(layer, std::vector<PokerPaid>(paid.begin() + layerStart, paid.end()));
        layerStart = paid.size();
    }
    paid_.insert(paid_.end(), paid.begin(), paid.end());
    return paid;
}

// Picks who speaks about a win and with which code, leaving both in remarkCode_ and remarkSeat_. A
// layer without a high winner changes nothing.
void PokerHand::ChooseWinRemark(int layer, const std::vector<PokerPaid>& won) {
    std::vector<int> high, low;
    for (const PokerPaid& p : won) (p.high ? high : low).push_back(p.seat);
    if (high.empty()) return;
    PokerRandom& rng = game_.Rng();
    const auto computer = [&](int seat) { return game_.Seat(seat).IsComputer(); };
    // Sums the seat's high winnings in this layer. The size of the win matters only for the first
    // layer; later ones get code 7.
    const auto byAmount = [&](int seat) {
        double w = 0;
        for (const PokerPaid& p : won)
            if (p.seat == seat && p.high) w += p.money;
        const auto units = static_cast<int32_t>(w / game_.UnitValue());
        return layer == 0 ? PokerWinRemarkCode(units, seatsInHand_, game_.SmallBet(),
                                               game_.BigBet(), 7, rng)
                          : 7;
    };
    if (IsHiLo() && !low.empty()) {
        if (high.size() == 1 && low.size() == 1 && high[0] == low[0]) {
            remarkCode_ = 12;
            remarkSeat_ = high[0];
            return;
        }
        // A computer sharing the pot with another seat: one of the two speaks.
        std::vector<int> all(high);
        for (int s : low)
            if (std::find(all.begin(), all.end(), s) == all.end()) all.push_back(s);
        // The first computer among the winners is paired with the first other winner in the list,
        // and either may be drawn to speak, even a seat that is not a computer. Without a
        // computer, the choice falls through to the high winners below.
        for (int s : all) {
            if (!computer(s)) continue;
            for (int t : all) {
                if (t == s) continue;
                remarkCode_ = 13;
                remarkSeat_ = rng.Draw(2) == 0 ? s : t;
                return;
            }
        }
    }
    if (high.size() == 1) {
        remarkCode_ = byAmount(high[0]);
        remarkSeat_ = high[0];
        return;
    }
    // A split: the first computer winner, each later one taking its place with even
    // chance; without one, the first winner by the amount.
    int speaker = -1;
    // Later winners displace earlier ones, so the odds are uneven: of three computers, the last
    // speaks half the time and the first two a quarter each.
    for (int s : high)
        if (computer(s) && (speaker < 0 || rng.Draw(2) == 1)) speaker = s;
    if (speaker >= 0) {
        remarkCode_ = 11;
        remarkSeat_ = speaker;
    } else {
        remarkCode_ = byAmount(high[0]);
        remarkSeat_ = high[0];
    }
}

// Taken after the action, so the pot already includes it, and a seat that folded has given up its
// cards and shows none.
PokerRemarkSituation PokerHand::RemarkSituation(const PokerActed& acted) const {
    PokerRemarkSituation s;
    s.stud = IsStud();
    s.hiLo = IsHiLo();
    s.remark = acted.remark;
    s.boardCards = boardCards_;
    s.cardsPerSeat = cardsPerSeat_;
    s.seatsInHand = seatsInHand_;
    s.pot = game_.Betting().Pot();
    s.smallBet = game_.SmallBet();
    s.bigBet = game_.BigBet();
    if (acted.seat >= 0) s.showing = game_.Seat(acted.seat).ShowingCards();
    return s;
}

// Pays the whole pot to the one seat that has not folded, without comparing hands. The pot is read
// for the money and for the remark before Release lets it go. If no such seat is found, the
// payment comes back with a negative seat and nothing is changed.
PokerPaid PokerHand::Uncontested() {
    PokerBetting& b = game_.Betting();
    PokerPaid paid;
    paid.seat = SeatOfIndex(b.FirstUnfolded());
    if (paid.seat < 0) return paid;
    paid.money = b.Pot() * game_.UnitValue();
    game_.AddToBankroll(paid.seat, paid.money);
    remarkCode_ = PokerWinRemarkCode(b.Pot(), seatsInHand_, game_.SmallBet(), game_.BigBet(), 10,
                                     game_.Rng());
    remarkSeat_ = paid.seat;
    b.Release();
    for (int o = 0; o < PokerGame::kSeats; ++o)
        if (!game_.Seat(o).IsEmpty())
            game_.Seat(o).ai.CountUncontested(game_.Family(), paid.seat, seatsInHand_);
    paid_.push_back(paid);
    return paid;
}

// Returns the tournament's winner: a seat, -1 while it goes on or outside a tournament, -2 when
// the lead is shared.
int PokerHand::Finish() {
    game_.SaveBankrollToCash();
    return game_.IsTournament() ? game_.TournamentWinner() : -1;
}

// Plays a complete hand without a room. An empty human function folds, an empty computers function
// leaves the choice to ComputerDecision, and an empty drawer keeps the cards. If the deal fails,
// the list of actions comes back empty.
std::vector<PokerActed> PokerHand::PlayToEnd(const Decider& human, const Decider& computers,
                                             const Drawer& drawer) {
    std::vector<PokerActed> acted;
    if (!Deal()) {
        Finish();
        return acted;
    }
    int r = StartFirstRound();
    int turns = 0;
    bool drawn = !IsDraw();
    for (;;) {
        // turns counts over the whole hand, not per round. Stopping here leaves r at 0 or above,
        // which ends the hand below without a showdown.
        while (r >= 0 && ++turns < kMaxTurns) {
            const int seat = SeatOfIndex(r);
            if (seat < 0) break;
            game_.SetCurrentSeat(seat);
            const PokerChoices choices = ChoicesOf(seat);
            int action;
            if (game_.Seat(seat).IsComputer() && !computers)
                action = ComputerDecision(seat);
            else if (game_.Seat(seat).IsComputer())
                action = computers(seat, choices);
            else
                action = human ? human(seat, choices) : PokerAction::kFold;
            acted.push_back(Act(seat, action));
            r = acted.back().result;
        }
        if (r == PokerBetting::kAllOthersFolded) {
            Uncontested();
            break;
        }
        // The betting is over but the hand is not: StartRound now returns kRoundComplete, so the
        // loop deals the remaining streets one after another.
        if (r == PokerBetting::kBettingClosed) CloseBetting();
        if (r < 0 && !drawn) {
            // The draw, from the seat after the dealer, then the second round.
            drawn = true;
            // The hands must be sorted before the drawer sees them, so that its flags fit the
            // order DrawCards works through.
            BeginDraw();
            int seat = game_.Dealer();
            for (int k = 0; k < PokerGame::kSeats; ++k) {
                seat = PokerGame::NextSeatAfter(seat);
                const int status = game_.Seat(seat).status;
                if (status != PokerSeatStatus::kIn && status != PokerSeatStatus::kAllIn) continue;
                bool flags[5] = {};
                if (drawer) drawer(seat, flags);
                DrawCards(seat, flags);
            }
            r = StartRound();
            continue;
        }
        // After the last street, or after the second round of draw, there are no more cards and
        // the hands are shown.
        if (r >= 0 || !DealNextStreet()) {
            if (r < 0) Showdown();
            break;
        }
        r = StartRound();
    }
    Finish();
    return acted;
}
