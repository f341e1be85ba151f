/*
 * Plays the blackjack rounds as a chain of numbered states: shuffle, bets, deal, insurance, turns,
 * dealer's draw, settling and clearing, then the next round or a tournament's end. A cue moves the
 * script on by one state, so a step stores the state before the one it wants, then sets ticks or
 * passes itself to a line, a deal or a sub-script that cues it. seatCounter walks the seats for
 * bets, insurance and settling, turnSeat for the turns. The table holds the hands and the mailbox
 * of bets and answers that the waiting states poll.
 */
#include "tablegames/blackjack/roundscript.h"

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "tablegames/bets/chips.h"
#include "tablegames/blackjack/dealscript.h"
#include "tablegames/blackjack/roundtable.h"
#include "tablegames/blackjack/rules.h"
#include "tablegames/blackjack/shoe.h"
#include "tablegames/blackjack/tournament.h"
#include "tablegames/blackjack/turnscript.h"
#include "tablegames/cards/card.h"
#include "world/characters.h"

using namespace blackjack;

namespace {

int32_t Roll(int32_t k) {
    return static_cast<int32_t>(SceneRandom().Next(static_cast<uint32_t>(k)));
}

// A missing hand, or a seat without a character, counts as 0 money, so the comparisons with the
// table minimum need no null checks of their own.
double Money(const Hand* hand) {
    return hand && hand->Character() ? hand->Character()->SeatMoney() : 0;
}

// True for players who answer through the mailbox, at this machine or another. The hand must not
// be null; both callers test that first.
bool IsHuman(const Hand* hand) {
    return hand->seatKind == kSeatLocalHuman || hand->seatKind == kSeatRemoteHuman;
}

}  // namespace

RoomBJScript::RoomBJScript(BlackjackRoundTable* table) : table_(table) {}

// Stores the state before the round start without running it, so that the first cue enters the
// round start itself.
void RoomBJScript::Init(Object* client) {
    qorScript::Init(client);
    qorScript::ChangeState(kRoundStart - 1);
}

// Makes n the next state. It calls the base ChangeState, which only stores n - 1, since the
// override would run that state's step: Go(16) stores 15, and the cue at 0 ticks then enters 16.
void RoomBJScript::Go(int32_t n) {
    qorScript::ChangeState(n - 1);
    SetTicks(0);
}

void RoomBJScript::Wait(int32_t n, int32_t ticks) {
    qorScript::ChangeState(n - 1);
    SetTicks(ticks);
}

int32_t RoomBJScript::NumberOfPlayers() const {
    int32_t n = 0;
    for (int32_t s = 0; s < kTableSeats; ++s)
        if (const Hand* hand = table_->SeatHand(s); hand && hand->seatKind != kSeatEmpty) ++n;
    return n;
}

// Counts the occupied seats that can still cover the table minimum. With a minimum of 10, a seat
// holding exactly 10 counts and one holding 9.50 does not.
int32_t RoomBJScript::NumberOfBetters() const {
    int32_t n = 0;
    for (int32_t s = 0; s < kTableSeats; ++s) {
        const Hand* hand = table_->SeatHand(s);
        if (hand && hand->seatKind != kSeatEmpty && Money(hand) >= table_->TableMinimum()) ++n;
    }
    return n;
}

// Tells whether any bet still depends on the dealer's cards. Seats without a bet, blackjacks and
// surrendered hands don't count; otherwise one total under 22 is enough, so a main hand of 24 with
// a split hand of 18 is live. The deal and the dealer's drawing both hang on this.
bool RoomBJScript::AnyHandLive() const {
    for (int32_t s = 0; s < kTableSeats; ++s) {
        const Hand* hand = table_->SeatHand(s);
        if (!hand || hand->baseBet <= 0 || hand->IsBlackjack() || hand->surrendered) continue;
        if (hand->HardTotal() < 22) return true;
        for (int32_t i = 0; const Hand* split = hand->SplitHandAt(i); ++i)
            if (split->HardTotal() < 22) return true;
    }
    return false;
}

void RoomBJScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    const int32_t speed = table_->GameSpeed();
    switch (newState) {
    case 5: RoundStart(); break;
    case 6: table_->CheckMoney(this); break;
    case 7:
        seatCounter = -1;
        // When the round check returns false it has already chosen the next state or stopped the
        // script, so no ticks may be set here.
        if (table_->InTournament() && !TournamentRoundCheck()) break;
        SetTicks(0);
        break;
    case 8: AskBets(); break;
    case 9: TakeHumanBet(); break;
    case 10:
        turnSeat = 0;
        table_->ShowTurnMarker(nullptr, false);
        for (int32_t s = 0; s < kTableSeats; ++s) {
            Hand* hand = table_->SeatHand(s);
            if (!hand || hand->seatKind == kSeatEmpty) continue;
            // The last round's winnings are cleared only now, after the bets, because AskBet
            // passes them to the computer players' choice.
            hand->winnings = 0;
            hand->surrendered = 0;
            hand->acted = 0;
        }
        SetTicks(0);
        break;
    case 11: {
        // Back to -1 because OfferInsurance adds one before it looks at a seat, so the insurance
        // round begins at seat 0.
        seatCounter = -1;
        bool anyBet = false;
        for (int32_t s = 0; s < kTableSeats; ++s)
            if (const Hand* hand = table_->SeatHand(s); hand && hand->baseBet > 0) anyBet = true;
        if (!anyBet) {
            // Nobody bet: no deal, and the next round asks again.
            Go(kClear);
            break;
        }
        if (AnyHandLive()) {
            if (table_->InTournament()) table_->ShowRoundText();
            auto* deal = new DealScript(this, table_);
            SetSubScript(deal);
            deal->Init(nullptr);
        } else {
            SetTicks(0);
        }
        break;
    }
    case 12: {
        Hand* dealer = table_->DealerHand();
        if (!dealer->UpCardIsAce() || !table_->Rules().insurance) {
            Go(16);
            break;
        }
        // This decides only whether the dealer announces insurance, and he does so only outside a
        // session. State 13 follows in either case, and each seat's own means are tested there.
        bool anyCanPay = false;
        for (int32_t s = 0; s < kTableSeats; ++s) {
            const Hand* hand = table_->SeatHand(s);
            if (hand && hand->seatKind != kSeatEmpty && Money(hand) >= hand->baseBet * 0.5)
                anyCanPay = true;
        }
        if (!anyCanPay || table_->InSession())
            SetTicks(0);
        else
            table_->DealerSay(this, 298);
        break;
    }
    case 13: OfferInsurance(); break;
    case 14: InsuranceAnswer(); break;
    case 15: {
        bool anyInsured = false;
        for (int32_t s = 0; s < kTableSeats; ++s)
            if (const Hand* hand = table_->SeatHand(s); hand && hand->insured) anyInsured = true;
        // The dealer comments on the insurance only when exactly one local player is seated. With
        // a blackjack his cards are turned before the line, so the words don't come ahead of the
        // sight; state 16 reveals them for the other cases.
        if (anyInsured && table_->LocalPlayersSeated() == 1) {
            Hand* dealer = table_->DealerHand();
            if (dealer->IsBlackjack()) {
                RevealDealer();
                table_->DealerSay(this, 299);
            } else {
                table_->DealerSay(this, 300);
            }
        } else {
            SetTicks(0);
        }
        break;
    }
    case 16: {
        Hand* dealer = table_->DealerHand();
        if (!dealer->IsBlackjack()) {
            SetTicks(0);
            break;
        }
        RevealDealer();
        dealer->ShowResult(kBlackjackView);
        table_->ShowTurnMarker(nullptr, false);
        for (int32_t s = 0; s < kTableSeats; ++s) {
            Hand* hand = table_->SeatHand(s);
            if (!hand || !hand->insured) continue;
            // Pays back the half-bet stake together with its 2 to 1 win. On a bet of 10 the seat
            // gets 15, the stake of 5 and 10 won, while the payout stack shows just the 10. The
            // main bet is settled later, in state 22.
            hand->AddMoney(1.5 * hand->totalBet);
            if (BetOnTable* stack = hand->Stack(Hand::kInsurancePayout))
                stack->SetValue(hand->totalBet);
        }
        Go(21);  // no turns
        break;
    }
    case 17: PlayTurn(); break;
    case 18: NextSplitHand(); break;
    case 19:
        // turnSeat runs one past the last seat, where PlayTurn takes the dealer's hand. Only after
        // that turn does the script fall through to state 20.
        if (turnSeat >= kTableSeats) {
            SetTicks(0);
            break;
        }
        // Actions left over from this seat's turn are dropped, so they can't be taken for moves in
        // the next round.
        table_->actions[turnSeat].clear();
        ++turnSeat;
        Go(17);
        break;
    case 20: DealerPlays(); break;
    case 21: {
        Hand* dealer = table_->DealerHand();
        bool anyInsured = false;
        for (int32_t s = 0; s < kTableSeats; ++s)
            if (const Hand* hand = table_->SeatHand(s); hand && hand->insured) anyInsured = true;
        // Settle uses the seat before it counts up, so unlike the insurance round it starts at 0
        // and not at -1.
        seatCounter = 0;
        if (dealer->IsBlackjack() && !anyInsured)
            table_->DealerSay(this, 58);
        else
            SetTicks(0);
        break;
    }
    case 22: Settle(); break;
    // Leaves the results on the table for a while: at speed 5 that is 156 ticks, and at speed 0
    // there is no pause.
    case 23: SetTicks(speed > 0 ? 6 * speed + 126 : 0); break;
    case 24: Clear(); break;
    case kTournamentEnd: EndTournament(); break;
    case kStopped: break;  // nothing cues it again
    default:
        // The entrance and the wait for the shoe are the room's script's (roombj.h).
        Go(kRoundStart);
        break;
    }
}

// Prepares a round. The shoe is shuffled only here, so a shuffle that falls due during play waits
// for the next round. The refill for a low bankroll comes before the count of betters, so a table
// that was just refilled goes straight on.
void RoomBJScript::RoundStart() {
    table_->DisableActions();
    // The rules are copied afresh only for an ordinary table off line; in a session or a
    // tournament the rules in force stay as they are.
    if (!table_->InSession() && !table_->InTournament()) table_->CopyRules();
    BJDeckHolder* shoe = table_->Shoe();
    if (shoe && shoe->ShuffleDue(table_->Rules().shufflePercentage)) {
        PlayTableEffect(kShuffleSound);
        shoe->Shuffle();
    }
    // In a session the box is not offered again once it has been accepted, and it brings no
    // refill. Off line an accepted box refills every seat, the computer players' too.
    if (!table_->InTournament() && !(table_->InSession() && lowMoneyShown)) {
        for (int32_t s = 0; s < kTableSeats; ++s) {
            Hand* hand = table_->SeatHand(s);
            if (!hand || hand->seatKind != kSeatLocalHuman || Money(hand) >= table_->TableMinimum())
                continue;
            if (table_->ShowLowMoneyBox(table_->InSession())) {
                if (table_->InSession()) {
                    lowMoneyShown = true;
                } else {
                    for (int32_t k = 0; k < kTableSeats; ++k)
                        if (Hand* other = table_->SeatHand(k)) other->AddMoney(kLowMoneyRefill);
                }
            }
            break;
        }
    }
    // A tournament with nobody left to bet goes on to its round check, which stops it.
    if (NumberOfBetters() == 0 && !table_->InTournament())
        Wait(5, 60);
    else
        SetTicks(0);
}

// Asks one seat per pass. State 9 follows, takes a human's bet and returns here, where the search
// resumes behind seatCounter; once no occupied seat is left, the round goes on to state 10.
void RoomBJScript::AskBets() {
    const int32_t speed = table_->GameSpeed();
    for (int32_t s = seatCounter + 1; s < kTableSeats; ++s) {
        Hand* hand = table_->SeatHand(s);
        if (!hand || hand->seatKind == kSeatEmpty) continue;
        seatCounter = s;
        table_->SetCurrentHand(hand);
        AskBet(hand);
        SetTicks(speed > 0 ? 6 * speed + 16 : 0);
        return;
    }
    table_->SetCurrentHand(nullptr);
    Go(10);
}

void RoomBJScript::AskBet(Hand* hand) {
    table_->ShowTurnMarker(hand, true);
    const int32_t min = table_->TableMinimum();
    const double money = Money(hand);
    // A seat that can't cover the minimum sits the round out. Its bets are set to zero so that the
    // later steps, which test baseBet, pass it over.
    if (min > money) {
        hand->totalBet = 0;
        hand->baseBet = 0;
        return;
    }
    hand->betAsked = 1;
    if (hand->seatKind == kSeatLocalHuman) {
        table_->AskLocalBet();
        return;
    }
    if (hand->seatKind != kSeatComputer) return;  // a remote player bets by message
    BlackjackPlayer* player = table_->Player(hand->seatIndex);
    BetChoiceInput in;
    in.min = min;
    in.max = static_cast<int32_t>(table_->TableMaximum());
    in.money = money;
    in.trueCount = table_->TrueCount();
    in.bettingUnit = hand->bettingUnit;
    in.lostLast = hand->lost != 0;
    in.winnings = hand->winnings;
    in.baseBet = hand->baseBet;
    in.inSession = table_->InSession();
    if (table_->InTournament()) {
        // The standings are read after earlier seats have paid their bets into play, so the lead
        // and margin a computer player sees reflect the money left in front of each seat at that
        // moment.
        const Standings standings = TableStandings();
        int32_t leader = -1;
        in.tournament = true;
        in.rounds = kTournamentRounds;
        in.round = table_->TournamentRound();
        TournamentLeader(standings, in.lead, leader);
        in.margin = LeadMargin(standings, in.lead, leader, min);
    }
    const blackjack::Draw styleDraw = [](int32_t k) { return Roll(k); };
    const blackjack::Draw sharedDraw = [](int32_t k) {
        return static_cast<int32_t>(SharedTableRandom().Next(static_cast<uint32_t>(k)));
    };
    const double choice = ChooseComputerBet(player ? player->bettingStyle : 0, in, hand->streak,
                                            styleDraw, sharedDraw);
    // The chosen bet is capped by the seat's money and the table limits before the money is taken
    // and the chips are laid, so all three use the same amount.
    const double bet = CapComputerBet(choice, money, min, in.max);
    hand->totalBet = bet;
    hand->baseBet = bet;
    hand->AddMoney(-bet);
    if (BetOnTable* stack = hand->Stack(Hand::kMainBet)) stack->AddValue(bet);
}

// Takes a human seat's bet from the mailbox; computer seats have already bet in AskBet and pass
// straight through. A pending 0 means that no bet has come yet, so the state repeats each tick
// until one does, the player leaves or his money is below the minimum.
void RoomBJScript::TakeHumanBet() {
    Hand* hand = seatCounter >= 0 ? table_->SeatHand(seatCounter) : nullptr;
    if (hand && IsHuman(hand)) {
        double& pending = table_->pendingBets[seatCounter];
        // A player who left bets what he sent before leaving, or nothing.
        if (Money(hand) >= table_->TableMinimum() && pending == 0 && !hand->playerLeft) {
            Go(9);  // no time limit: look again at the next tick
            SetTicks(1);
            return;
        }
        const double bet = pending;
        // Emptied as soon as it is read, or the same bet would be taken again in the next round
        // without asking.
        pending = 0;
        hand->totalBet = bet;
        hand->baseBet = bet;
        if (bet > 0) {
            hand->AddMoney(-bet);
            if (BetOnTable* stack = hand->Stack(Hand::kMainBet)) stack->AddValue(bet);
        }
    }
    Go(8);
}

// Handles one seat per pass. A null hand ends the walk, which is how running past the last seat
// leads to state 15.
void RoomBJScript::OfferInsurance() {
    ++seatCounter;
    Hand* hand = table_->SeatHand(seatCounter);
    if (!hand) {
        Go(15);
        return;
    }
    table_->SetCurrentHand(hand);
    // Stores the way on before the seat is looked at, so the branches for idle seats and computer
    // players need only a cue. The human branches replace it with state 14.
    qorScript::ChangeState(AfterInsurance());
    if (hand->seatKind == kSeatEmpty || hand->baseBet <= 0) {
        SetTicks(0);
        return;
    }
    table_->ShowTurnMarker(hand, true);
    switch (hand->seatKind) {
    case kSeatLocalHuman:
        // Insurance costs half the bet, out of what is left after betting: a bet of 25 needs
        // 12.50. A player who can't pay isn't asked; a No is sent for him, and state 14 reads it
        // like any other answer.
        if (hand->baseBet * 0.5 > Money(hand)) {
            table_->SendInsuranceAnswer(false);
        } else {
            table_->OfferInsurance(hand);
        }
        Go(14);
        break;
    case kSeatRemoteHuman: Go(14); break;
    default: {
        BlackjackPlayer* player = table_->Player(seatCounter);
        const bool takes =
            player && TakesInsurance(player->strategyKind, player->countsCards, Money(hand),
                                     hand->baseBet, table_->TrueCount());
        if (takes) hand->Insure();
        if (player)
            player->Say(this, takes ? 59 : 63);
        else
            SetTicks(0);
        break;
    }
    }
}

// Waits for a human seat's answer, where -1 means none yet and 1 means yes. A player who left
// without answering counts as No, but a Yes sent before he left still insures the hand.
void RoomBJScript::InsuranceAnswer() {
    Hand* hand = table_->SeatHand(seatCounter);
    if (hand && IsHuman(hand) && hand->baseBet > 0) {
        int32_t& answer = table_->insuranceAnswers[seatCounter];
        if (answer == -1 && !hand->playerLeft) {
            Go(14);
            SetTicks(1);
            return;
        }
        const bool taken = answer == 1;
        // Set back to -1 so that the next round's question waits for a new answer.
        answer = -1;
        if (taken) hand->Insure();
        qorScript::ChangeState(AfterInsurance());
        table_->DealerInsuranceReply(this, taken);
        return;
    }
    Go(AfterInsurance() + 1);
}

// Starts the turn script for the current seat, or for the dealer once turnSeat has passed the
// seats. An empty seat skips state 18 and goes directly to 19.
void RoomBJScript::PlayTurn() {
    Hand* hand = turnSeat < kTableSeats ? table_->SeatHand(turnSeat) : table_->DealerHand();
    if (hand && hand->seatKind != kSeatEmpty) {
        if (BJDeckHolder* shoe = table_->Shoe()) shoe->sidewaysCard = 0;
        auto* turn = new ComputerPlayerScript(this, table_, turnSeat);
        turn->advice = &advice;
        SetSubScript(turn);
        turn->Init(nullptr);
        return;
    }
    Go(19);
}

// After a hand is played, moves a split seat on to its next hand. The first unfinished split hand
// is marked finished before ActiveHand is asked for the one to play. With no hand left, the
// pointer is hidden and state 19 ends the seat's turn.
void RoomBJScript::NextSplitHand() {
    Hand* hand = turnSeat < kTableSeats ? table_->SeatHand(turnSeat) : nullptr;
    if (hand && hand->seatKind != kSeatEmpty && hand->splitCount > hand->splitHandsDone) {
        ++hand->splitHandsDone;
        Hand* finished = nullptr;
        for (int32_t i = 0; Hand* split = hand->SplitHandAt(i); ++i) {
            if (!split->finished) {
                finished = split;
                break;
            }
        }
        if (finished) finished->finished = 1;
        Hand* next = hand->ActiveHand();
        // With 16 stored, the cue that follows the dealt card enters state 17 again, and the same
        // seat plays its next hand.
        qorScript::ChangeState(16);
        table_->SetCurrentHand(hand);
        table_->Shoe()->DealTo(next, 1, this, hand, table_->GameSpeed());
        return;
    }
    if (hand)
        if (HandPointerView* pointer = hand->Pointer()) pointer->Hide();
    SetTicks(0);
}

void RoomBJScript::RevealDealer() {
    Hand* dealer = table_->DealerHand();
    for (int32_t i = 0; Card* card = dealer->CardAt(i); ++i) card->TurnFaceUp();
    dealer->ShowTotals();
}

// Draws one card per pass: with 19 stored, the cue after each card comes back here and the totals
// are judged again. If no hand is live the dealer shows his cards but draws none, and the streak
// counts stay untouched.
void RoomBJScript::DealerPlays() {
    table_->DisableActions();
    Hand* dealer = table_->DealerHand();
    RevealDealer();
    dealerStreak = false;
    if (!AnyHandLive()) {
        SetTicks(0);
        return;
    }
    const int32_t s = dealer->SoftTotal(), h = dealer->HardTotal();
    if (DealerDraws(s, h, table_->Rules().hitSoft17)) {
        qorScript::ChangeState(19);
        table_->SetCurrentHand(dealer);
        table_->Shoe()->DealNext(dealer, this, dealer, table_->GameSpeed());
        return;
    }
    dealer->ShowTotals();
    // Marks that the dealer played his hand out, which the remarks about a streak require. From
    // the fourth bust in a row the mark is taken back and a different line is spoken.
    dealerStreak = true;
    if (h >= 22) {
        ++bustStreak;
        goodStreak = 0;
        dealer->ShowResult(kBustView);
        if (bustStreak >= 4) {
            dealerStreak = false;
            table_->DealerSay(this, 297);
        } else {
            table_->DealerSay(this, 301);
        }
        return;
    }
    bustStreak = 0;
    // A 21 on three or more cards gets its own line. It adds to goodStreak here and returns, so
    // the count below, for any 20 or 21, doesn't add it twice.
    if ((s == 21 || h == 21) && dealer->CardCount() > 2) {
        ++goodStreak;
        table_->DealerSay(this, 288);
        return;
    }
    if (s == 20 || s == 21 || h == 20 || h == 21)
        ++goodStreak;
    else
        goodStreak = 0;
    SetTicks(0);
}

// Settles one seat per pass and repeats state 22 until the seats are done. A blackjack against a
// dealer without one keeps the result from its turn, since settling it again would pay it twice; a
// surrendered hand counts as lost.
void RoomBJScript::Settle() {
    Hand* dealer = table_->DealerHand();
    Hand* hand = table_->SeatHand(seatCounter);
    if (hand && hand->baseBet > 0) {
        hand->RevealCards();
        int32_t result;
        if (hand->IsBlackjack() && !dealer->IsBlackjack())
            result = hand->lastResult;  // paid in its turn
        else if (hand->surrendered)
            result = -1;
        else
            result = hand->Settle();
        hand->lastResult = result;
        table_->ShowWinnings(seatCounter, hand->winnings);
    }
    ++seatCounter;
    if (seatCounter < kTableSeats) {
        Go(22);
        return;
    }
    EndOfRoundRemark();
}

// Picks at most one speaker for a closing remark. A random seat is drawn, and if it isn't a
// computer player with a bet nobody speaks. The dealer takes over when no occupied seat belongs to
// anyone but a local player.
void RoomBJScript::EndOfRoundRemark() {
    qorScript::ChangeState(22);
    int32_t seat = Roll(5);
    bool allLocal = true;
    const Hand* local = nullptr;
    for (int32_t s = 0; s < kTableSeats; ++s) {
        const Hand* hand = table_->SeatHand(s);
        if (!hand || hand->seatKind == kSeatEmpty) continue;
        if (hand->seatKind != kSeatLocalHuman) allLocal = false;
        if (hand->seatKind == kSeatLocalHuman) local = hand;
    }
    if (allLocal) seat = kDealerSeat;
    const int32_t min = table_->TableMinimum();
    // The cast drops the fraction: a maximum of 250 gives 187, so a bet of 187 already counts as
    // high.
    const double threeQuarters = static_cast<int32_t>(table_->TableMaximum() * 3 / 4);
    const bool oneLocal = table_->LocalPlayersSeated() == 1 && local;
    if (seat < kTableSeats) {
        Hand* hand = table_->SeatHand(seat);
        BlackjackPlayer* player = table_->Player(seat);
        if (!hand || hand->seatKind != kSeatComputer || hand->baseBet <= 0 || !player) {
            SetTicks(0);
            return;
        }
        if (dealerStreak && goodStreak > 3) return player->Say(this, 403);
        // A modest bet is neither the minimum nor in the top quarter. Only a player with a minimum
        // or high bet may, on one draw in two, talk about the single local player instead of
        // himself.
        const bool modest = hand->baseBet != min && hand->baseBet < threeQuarters;
        auto aboutLocal = [&]() -> int32_t {
            if (!oneLocal || local->baseBet <= 0) return 0;
            return local->lastResult > 0 ? 291 : local->lastResult < 0 ? 74 : 0;
        };
        int32_t line = 0;
        if (hand->lastResult > 0)
            line = !modest && Roll(2) == 1 && oneLocal ? aboutLocal() : 66;
        else if (hand->lastResult < 0)
            line = !modest && Roll(2) == 1 && oneLocal ? aboutLocal() : 61;
        return player->Say(this, line);
    }
    if (dealerStreak && goodStreak > 3) return table_->DealerSay(this, 296);
    if (!oneLocal || local->baseBet <= 0) {
        SetTicks(0);
        return;
    }
    // Dealer's remarks depend on the result and the bet's size. With limits of 10 and 200, a win
    // on 10 gives 289, on 50 either 294 or 291, and on 150 or more 290. A push leaves the line at
    // 0, so the script is cued without speech.
    const int32_t result = local->surrendered ? 0 : local->lastResult;
    const double bet = local->baseBet;
    int32_t line = 0;
    if (local->surrendered) {
        line = local->BestTotal() < table_->DealerHand()->BestTotal() ? 305 : 306;
    } else if (result > 0) {
        line = bet == min ? 289 : bet < threeQuarters ? (Roll(2) == 0 ? 294 : 291) : 290;
    } else if (result < 0) {
        line = bet == min ? 292 : bet < threeQuarters ? 74 : 293;
    }
    if (line)
        table_->DealerSay(this, line);
    else
        SetTicks(0);
}

// Clears the cards, results and winnings texts before the next round. In a tournament
// NextTournamentRound also decides where to go: false means that no regular round is left.
void RoomBJScript::Clear() {
    if (BJDeckHolder* shoe = table_->Shoe()) shoe->ForgetCards();
    for (int32_t s = 0; s < kTableSeats; ++s) {
        if (Hand* hand = table_->SeatHand(s)) hand->Reset();
        table_->HideWinnings(s);
    }
    Hand* dealer = table_->DealerHand();
    dealer->HideResults();
    dealer->HideTotals();
    if (table_->InTournament() && !table_->NextTournamentRound())
        Go(kTournamentEnd);
    else
        Go(kRoundStart);
}

Standings RoomBJScript::TableStandings() const {
    Standings s;
    for (int32_t k = 0; k < kTableSeats; ++k) {
        const Hand* hand = table_->SeatHand(k);
        s.occupied[k] = hand && hand->seatKind != kSeatEmpty;
        s.money[k] = s.occupied[k] ? Money(hand) : 0;
    }
    return s;
}

// Checks whether a tournament can play this round. True lets state 7 go on to the bets; false
// means that the next state is already set or the script has stopped.
bool RoomBJScript::TournamentRoundCheck() {
    const int32_t players = NumberOfPlayers();
    const int32_t betters = NumberOfBetters();
    DebugTrace(DebugPrintf("RoomBJScript::NumberOfPlayers %d\n", players));
    DebugTrace(DebugPrintf("RoomBJScript::NumberOfBetters %d\n", betters));
    // entered_ keeps the entry to a single pass, so the bankroll isn't paid again if round 1 is
    // checked a second time.
    if (table_->TournamentRound() == 1 && !entered_) {
        entered_ = true;
        table_->UpdateRoundText();
        const int32_t entrants = table_->EnterTournament();
        DebugTrace(DebugPrintf("RoomBJScript::NumberOfTournamentPlayers %d\n", entrants));
        if (players <= 1 || entrants <= 1) {
            table_->ShowTournamentBox(446);
            Stop();
            return false;
        }
        table_->PayTournamentEntry();
    }
    // One player left, or one who can still bet, ends the tournament at once. This test comes
    // before the one for zero, so a single player without enough money also reaches the result and
    // not the box.
    if (players == 1 || betters == 1) {
        Go(kTournamentEnd);
        return false;
    }
    if (players == 0 || betters == 0) {
        table_->ShowTournamentBox(447);
        Stop();
        return false;
    }
    return true;
}

// Runs again each tick while the result screen is open. Only the first pass names the winner:
// after FinishTournament the table is no longer in a tournament, so later passes just wait for the
// screen to close.
void RoomBJScript::EndTournament() {
    if (table_->InTournament()) {
        double money = 0;
        int32_t winner = -1;
        if (!TournamentLeader(TableStandings(), money, winner)) {
            // A tie for the lead: one more round, until one seat leads alone.
            table_->PlayTieRound();
            Go(kRoundStart);
            return;
        }
        table_->ShowTournamentResult(winner);
        table_->FinishTournament();
    }
    // The table goes on as an ordinary one once the player has closed the result.
    if (table_->TournamentResultShown()) {
        qorScript::ChangeState(kTournamentEnd - 1);
        SetTicks(1);
        return;
    }
    Go(kRoundStart);
}

// Sets no ticks and hands the script to nothing that would cue it, so the rounds end here.
void RoomBJScript::Stop() { qorScript::ChangeState(kStopped); }
