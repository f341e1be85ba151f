/*
 * Plays one hand of poker from deal to payout as a state machine, with ChangeState as its centre.
 * PokerHand and PokerGame decide the rules and the money; this script paces them, moves the cards
 * and updates the room's display. Each state does its work and then names the next with Go, which
 * waits for ticks or for a cue from a card's motion, a dialog or a spoken remark. Two detours
 * return to a state stored beforehand: card flights go on to afterFlight_ and on-line barriers to
 * afterBarrier_. The betting result r_ steers the rounds: zero or more is the betting index to act
 * next, a negative value ends the round.
 */
#include "poker/pokerhandscript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/random.h"
#include "engine/base/routines.h"
#include "engine/scene/game.h"
#include "engine/scene/view.h"
#include "poker/evaluate.h"
#include "poker/levelmachine.h"
#include "poker/remarks.h"
#include "poker/roompoker.h"
#include "poker/winnerremark.h"
#include "tablegames/cards/card.h"
#include "tablegames/common/tablehelpers.h"

namespace {

constexpr int32_t kDealSoundFirst = 31509;
constexpr int32_t kDealSoundLast = 31512;
constexpr int kBoard = PokerGame::kSeats;  // the house dealer's row of shown cards
constexpr int kMaxTurns = 200;             // a hand's turns; more is a fault of the betting

// Shared by all hand scripts, since each one plays a single hand and could not keep a running
// count itself.
int32_t g_handsFinished = 0;

}  // namespace

int32_t PokerHandScript::HandsFinished() { return g_handsFinished; }

PokerHandScript::PokerHandScript(qorScript* caller, RoomPoker& room)
    : qorScript(caller), room_(room) {}

// A script that goes away during the human's turn would otherwise leave the play buttons standing
// on the table.
PokerHandScript::~PokerHandScript() { room_.playDialog.Hide(); }

// Stores the state one below the wanted one, because a cue moves the script on by one and so
// enters it. The base method is called by name, so the code of the state in between does not run.
// With ticks of -1 no timer is set here, and something else has to cue the script.
void PokerHandScript::Go(int32_t state, int32_t ticks) {
    qorScript::ChangeState(state - 1);
    if (ticks >= 0) SetTicks(ticks);
}

int32_t PokerHandScript::StepOf(int seat) const {
    // The board's row is one past the last seat, so it must be dealt with before Seat is asked for
    // it.
    if (seat == kBoard) return kBoardStep;
    return room_.game->Seat(seat).IsHuman() ? kHumanStep : kSeatStep;
}

bool PokerHandScript::FaceUp(int seat, int cardNumber) const {
    if (seat == kBoard) return true;
    return PokerCardFaceUp(hand_->IsStud(), cardNumber, room_.game->Seat(seat).IsHuman());
}

// Compares each row's hand with shown_, the number of its cards already queued, and adds a flight
// for each card beyond that. Flights are only queued here; the caller sets afterFlight_ and goes
// to kFly.
void PokerHandScript::QueueNewCards() {
    PokerGame& game = *room_.game;
    auto cardsOf = [&](int row) -> const std::vector<Card*>& {
        return row == kBoard ? game.HouseDealer().Hand() : game.Seat(row).Hand();
    };
    // Pass by pass, from the seat after the dealer round to the dealer, the board last.
    size_t most = 0;
    for (int row = 0; row <= kBoard; ++row) most = std::max(most, cardsOf(row).size());
    // A pass takes one card index across all the rows, so with two new cards each every seat gets
    // its first before anyone gets a second. Rows with fewer cards drop out of the later passes.
    for (size_t pass = 0; pass < most; ++pass) {
        int seat = game.Dealer();
        for (int k = 0; k < PokerGame::kSeats; ++k) {
            seat = PokerGame::NextSeatAfter(seat);
            if (pass >= shown_[seat] && pass < cardsOf(seat).size())
                flights_.push_back({seat, pass});
        }
        if (pass >= shown_[kBoard] && pass < cardsOf(kBoard).size())
            flights_.push_back({kBoard, pass});
    }
    // Set for every row once the queue is built, so that a second call without new cards adds
    // nothing.
    for (int row = 0; row <= kBoard; ++row) shown_[row] = cardsOf(row).size();
}

// Starts one card moving and returns; its arrival cues the script back into kFly for the next.
// When the queue is empty, control passes to afterFlight_.
void PokerHandScript::FlyNext() {
    PokerGame& game = *room_.game;
    while (!flights_.empty()) {
        const auto [row, n] = flights_.front();
        flights_.pop_front();
        const PokerPlayer& holder = row == kBoard ? game.HouseDealer() : game.Seat(row);
        // An entry is a row and an index, not a card, so the hand may have become shorter since it
        // was queued. Such an entry is passed over, as is a card without a view, and the loop
        // tries the next instead of waiting for an arrival that would not come.
        if (n >= holder.Hand().size()) continue;
        Card* card = holder.Hand()[n];
        card->MakeView();
        CardView* view = card->View();
        if (!view) continue;
        PlayTableEffect(SceneRandom().Range(kDealSoundFirst, kDealSoundLast));
        const PokerPoint from = game.CardSource();
        view->MoveTo(from.x, from.y);
        // FaceUp counts cards from 1, while n counts from 0.
        if (FaceUp(row, static_cast<int>(n) + 1))
            card->TurnFaceUp();
        else
            card->TurnFaceDown(false);
        // The priority rises with the index, so each card of a row ranks above the one dealt
        // before it.
        view->SetPriority(PokerSeatDisplay::kCardPriority + static_cast<int32_t>(n));
        view->Show();
        const int32_t speed = tables::Settings().gameSpeed - 1;
        // A game speed of 1 gives 0 here and leaves the view's own speed as it is.
        if (speed > 0) view->moveSpeed = speed;
        const PokerPoint to = PokerCardPlace(holder, static_cast<int>(n), StepOf(row));
        auto* motion = new CardMotion(this);  // the arrival cues the next flight
        motion->SetTarget(to.x, to.y);
        view->SetMotion(motion);
        // No ticks are set, because the motion started above gives the cue.
        Go(kFly, -1);
        return;
    }
    Go(afterFlight_);
}

void PokerHandScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    PokerGame& game = *room_.game;
    switch (newState) {
    case kDeal:
        room_.ClearTableDisplay();
        game.ClearTable();
        hand_ = std::make_unique<PokerHand>(game);
        if (!hand_->Deal()) {
            // A failed deal still goes through kPause, so the hand is finished and the table
            // cleared in the usual way.
            Go(kPause);
            break;
        }
        if (game.IsTournament()) room_.ShowTournamentHands();
        room_.PlaceDealerButton();
        room_.ShowBankrolls();
        QueueNewCards();
        afterFlight_ = kFirstRound;
        if (game.IsOnline()) {
            // No play of this hand can have come yet: the others play after the first
            // barrier, which waits for this program.
            game.ClearPlays();
            afterFlight_ = kBarrier;
            afterBarrier_ = kFirstRound;
        }
        Go(kFly);
        break;
    case kFly: FlyNext(); break;
    case kBarrier:
        // The state is entered again every 4 ticks while it waits. The flag keeps the ready
        // message to one per barrier and is cleared on the way out for the next barrier.
        if (!barrierSent_) {
            game.SendReady();
            barrierSent_ = true;
        }
        if (!game.AllReady()) {
            Go(kBarrier, 4);
            break;
        }
        barrierSent_ = false;
        Go(afterBarrier_, 4);
        break;
    case kFirstRound:
        r_ = hand_->StartFirstRound();
        QueueNewCards();  // stud's third card
        // Seats that already have money in the betting at this point paid an ante or a forced bet,
        // so their panels show it before anyone acts.
        for (int s = 0; s < PokerGame::kSeats; ++s)
            if (game.Seat(s).bettingIndex >= 0 &&
                game.Betting().Total(game.Seat(s).bettingIndex) > 0)
                room_.seats[s].ShowAction(hand_->IsStud() || hand_->IsDraw()
                                              ? PokerActionText::kAnte
                                              : PokerActionText::kForcedBet,
                                          game.Betting().Total(game.Seat(s).bettingIndex));
        room_.ShowPot(game.Betting().Pot());
        room_.ShowBankrolls();
        afterFlight_ = kTurn;
        Go(kFly, 20);
        break;
    case kTurn: {
        // acted_ grows over the whole hand and is not cleared between rounds, so the limit counts
        // the turns of all rounds together.
        if (r_ < 0 || acted_.size() >= kMaxTurns) {
            Go(kAfterRound);
            break;
        }
        seat_ = hand_->SeatOfIndex(r_);
        if (seat_ < 0) {
            Go(kAfterRound);
            break;
        }
        game.SetCurrentSeat(seat_);
        if (game.Seat(seat_).IsHuman()) {
            // The draw game's first round lasts until the draw, stud's while seats have at most
            // three cards, and the others' until the board has a card. The value only affects the
            // wording of the raise button.
            const bool firstRound = hand_->IsDraw()   ? !drawn_
                                    : hand_->IsStud() ? hand_->CardsPerSeat() <= 3
                                                      : hand_->BoardCards() == 0;
            // Update has to come before Show, since it clears the answer that kHumanActs tests.
            room_.playDialog.Update(hand_->ChoicesOf(seat_), firstRound);
            room_.playDialog.Show(this);
            Go(kHumanActs, -1);
        } else if (game.Seat(seat_).kind == PokerSeatKind::kRemote) {
            room_.seats[seat_].ShowAction(PokerActionText::kThinking, 0);
            awaitedPlay_ = seat_;
            Go(kRemoteActs, 0);
        } else {
            room_.seats[seat_].ShowAction(PokerActionText::kThinking, 0);
            Go(kComputerActs, kThinkTicks);
        }
        break;
    }
    case kComputerActs: Act(hand_->ComputerDecision(seat_)); break;
    case kHumanActs: {
        const int32_t answer = room_.playDialog.result;
        // A cue from elsewhere can wake the script before the player has answered, and ActionOf
        // would turn kNone into a fold.
        if (answer == PokerPlayDialog::kNone) {
            Go(kHumanActs, -1);  // still waiting
            break;
        }
        if (game.IsOnline()) {
            Act(OnlineAnswer(answer));
            break;
        }
        Act(room_.playDialog.ActionOf(answer));
        break;
    }
    case kRemoteActs: TakeRemotePlay(); break;
    case kAfterAction:
        r_ = acted_.back().result;
        Go(r_ >= 0 ? kTurn : kAfterRound);
        break;
    case kAfterRound:
        seat_ = -1;
        // The order of these tests matters: a pot with one player left needs no further cards, and
        // the draw has to come before the question of another street. What remains when no street
        // can be dealt is the showdown.
        if (r_ == PokerBetting::kAllOthersFolded) {
            Go(kUncontested, 30);
            break;
        }
        if (r_ == PokerBetting::kBettingClosed) hand_->CloseBetting();
        if (hand_->IsDraw() && !drawn_) {
            // Set before leaving, so that the end of the second round passes this branch and does
            // not start another draw.
            drawn_ = true;
            afterBarrier_ = kDrawStart;
            Go(game.IsOnline() ? kBarrier : kDrawStart, 30);
            break;
        }
        if (!hand_->DealNextStreet()) {
            Go(kShowdown, 60);
            break;
        }
        for (PokerSeatDisplay& d : room_.seats) d.HideAction();
        QueueNewCards();
        afterFlight_ = kNewRound;
        Go(kFly, 30);
        break;
    case kDrawStart:
        // Every program lays the hands out alike, so that the flags name the same cards.
        hand_->BeginDraw();
        for (PokerSeatDisplay& d : room_.seats) d.HideAction();
        for (int s = 0; s < PokerGame::kSeats; ++s)
            if (game.Seat(s).bettingIndex >= 0 && !game.Seat(s).Hand().empty())
                PokerLayOutCards(game.Seat(s), StepOf(s), game.Seat(s).IsHuman());
        // kDrawTurn steps forward before it looks at a seat, so starting on the dealer makes the
        // next seat the first to draw and the dealer the last.
        drawSeat_ = game.Dealer();
        drawSteps_ = 0;
        Go(kDrawTurn);
        break;
    case kDrawTurn: {
        // From the seat after the dealer round to the dealer.
        if (drawSteps_ >= PokerGame::kSeats) {
            afterBarrier_ = kNewRound;
            Go(game.IsOnline() ? kBarrier : kNewRound, 30);
            break;
        }
        drawSeat_ = PokerGame::NextSeatAfter(drawSeat_);
        // Counts the seats visited, including those passed over below, so the round ends after one
        // full circle even when few players are left.
        ++drawSteps_;
        const PokerPlayer& p = game.Seat(drawSeat_);
        // An all-in player can bet no more but still draws cards.
        if (p.status != PokerSeatStatus::kIn && p.status != PokerSeatStatus::kAllIn) {
            Go(kDrawTurn);
            break;
        }
        awaitedDraw_ = drawSeat_;
        if (p.IsHuman()) {
            room_.discardDialog.Show(p.Hand(), this);
            Go(kDrawWait, -1);
        } else {
            room_.seats[drawSeat_].ShowAction(PokerActionText::kThinking, 0);
            Go(kDrawWait, 0);
        }
        break;
    }
    case kDrawWait: {
        PokerPlayer& p = game.Seat(drawSeat_);
        // All flags start false, so a departed seat reaches DrawSeat keeping every card.
        bool flags[5] = {};
        if (p.IsHuman()) {
            if (!room_.discardDialog.Confirmed()) {
                Go(kDrawWait, -1);
                break;
            }
            std::copy(std::begin(room_.discardDialog.flags), std::end(room_.discardDialog.flags),
                      flags);
            game.SendDiscards(flags);
        } else if (!p.departed) {  // a seat that left draws nothing
            // Asks again each tick until the flags have come. They are marked as used below, so
            // that they cannot serve for a later draw.
            if (!p.discardsReceived) {
                Go(kDrawWait, 1);
                break;
            }
            std::copy(std::begin(p.discards), std::end(p.discards), flags);
            p.discardsReceived = false;
        }
        DrawSeat(flags);
        break;
    }
    case kNewRound:
        r_ = hand_->StartRound();
        // A negative result means nobody is to act, so the round is closed at once without a turn.
        Go(r_ >= 0 ? kTurn : kAfterRound);
        break;
    case kShowdown:
        for (PokerSeatDisplay& d : room_.seats) d.HideAction();
        // The hands are laid open and named first, and the payout follows, so the bankrolls shown
        // afterwards include the winnings.
        ShowSeatHands();
        paid_ = hand_->Showdown();
        // Marker 0 is for a game with one winning side; in a high-low game 1 marks the high share
        // and 2 the other.
        for (const PokerPaid& p : paid_)
            room_.seats[p.seat].ShowMarker(!hand_->IsHiLo() ? 0 : p.high ? 1 : 2);
        room_.HidePot();
        room_.ShowBankrolls();
        Go(kWinnerRemark, 90);
        break;
    case kUncontested: {
        // The pot is paid without ShowSeatHands, so the winner's hidden cards are not turned up.
        const PokerPaid p = hand_->Uncontested();
        if (p.seat >= 0) {
            paid_.push_back(p);
            room_.seats[p.seat].ShowMarker(0);
        }
        room_.HidePot();
        room_.ShowBankrolls();
        Go(kWinnerRemark, 45);
        break;
    }
    case kWinnerRemark: {
        const PokerWinnerLine said =
            PokerWinnerRemarkLine(game, hand_->RemarkCode(), hand_->RemarkSeat(), game.Rng());
        // The next state is set before the remark starts, so the remark's cue leads to kPause
        // whenever it comes. Without a remark the ticks of 0 take its place.
        Go(kPause, -1);
        if (said.seat >= 0 && said.line > 0)
            room_.SeatSays(said.seat, said.line, this);
        else
            SetTicks(0);
        break;
    }
    case kPause:
        winner_ = hand_ ? hand_->Finish() : -1;
        ++g_handsFinished;
        room_.ShowBankrolls();
        Go(kClear, PokerPauseTicks(tables::Settings().gameSpeed));
        break;
    case kClear:
        // A winner from Finish ends a tournament, and this test comes before the clearing below,
        // so the dealer does not move and the script does not finish.
        if (game.IsTournament() && winner_ >= 0) {
            Go(kTournamentOver);
            break;
        }
        room_.ClearTableDisplay();
        game.ClearTable();
        for (int s = 0; s < PokerGame::kSeats; ++s) {
            PokerPlayer& p = game.Seat(s);
            // Departed seats are emptied first, so the next line leaves them out instead of
            // putting them back into play.
            if (p.departed) p.Empty();
            if (!p.IsEmpty() && !p.anteAnswered) p.status = PokerSeatStatus::kIn;
        }
        if (hand_ && hand_->IsDraw()) game.NextDealer();
        Finish();
        break;
    case kTournamentOver: {
        room_.ClearTableDisplay();
        game.ClearTable();
        const int human = game.HumanSeat();
        // Place, prize and name are all read before EndTournament, while the tournament's standing
        // is still there to ask for.
        const int place = human >= 0 ? game.TournamentPlace(human) : 5;
        const double prize = game.HumanPrize();
        std::string name;
        name = room_.SeatName(winner_);
        game.EndTournament();
        room_.tournamentDialog.Show(name, place, prize);
        room_.ShowBankrolls();
        // The following state has no case in the switch, so even a stray cue changes nothing.
        Go(kTournamentOver + 1, -1);  // the table stays here until the player leaves
        break;
    }
    default: break;
    }
}

// Carries out one action for the current seat, whoever chose it, and shows the outcome. The
// betting may take something other than what was asked, so the display follows acted and not the
// action passed in.
void PokerHandScript::Act(int action) {
    PokerGame& game = *room_.game;
    const int seat = seat_;
    // This has to be a copy: Hand returns a reference, and after a fold the list would be empty
    // with no way to find the views to hide.
    const std::vector<Card*> held = game.Seat(seat).Hand();  // a fold gives them back
    PokerActed acted = hand_->Act(seat, action);
    acted_.push_back(acted);
    PokerSeatDisplay& display = room_.seats[seat];
    display.ShowAction(acted.text, acted.amount);
    if (acted.taken == PokerAction::kFold)
        for (Card* card : held)
            if (CardView* view = card->View()) view->Hide();
    room_.ShowPot(game.Betting().Pot());
    room_.ShowBankrolls();
    int32_t line = 0;
    if (game.Seat(seat).IsComputer() && acted.remark != PokerRemark::kNone)
        line = PokerActionRemarkLine(hand_->RemarkSituation(acted), game.Rng());
    // As with the winner's remark, the next state is set first; then either the end of the remark
    // or 12 ticks move the script on.
    Go(kAfterAction, -1);
    if (line > 0)
        room_.SeatSays(seat, line, this);
    else
        SetTicks(12);
}

// Sends the human's answer to the other players and returns the matching action for Act. A raise
// goes out as two messages, the play and then its amount, which is the pair that TakeRemotePlay
// waits for at the other end.
int PokerHandScript::OnlineAnswer(int32_t answer) {
    PokerGame& game = *room_.game;
    const PokerChoices choices = hand_->ChoicesOf(seat_);
    if (answer == PokerPlayDialog::kRaiseOpen) {
        // Without the table minimum over the call the raise is all the seat has.
        const double bankroll = std::floor(game.Seat(seat_).bankroll);
        const double call = choices.toCall * game.UnitValue();
        const double minimum = game.SmallBet() * game.UnitValue();
        // With a bankroll of 50, a call of 10 and a minimum of 10, the raise is 10. With a
        // bankroll of 15 the two together reach it, so the raise is the 5 left after the call.
        const double amount = call + minimum >= bankroll ? bankroll - call : minimum;
        if (amount > 0 && (choices.bet || choices.raise)) {
            game.SendPlay(PokerTableMsg::kRaiseOrOpen, 0, true);
            game.SendPlay(PokerTableMsg::kRaiseOrOpen, amount, false);
            // The betting counts in units, so the amount is divided back: 10 at a unit value of 5
            // sets 2.
            hand_->SetSpreadAmount(static_cast<int32_t>(amount / game.UnitValue()));
            return choices.bet ? PokerAction::kBet : PokerAction::kRaise;
        }
        // A raise with nothing left to put in, or one the betting does not allow, is sent and
        // played as a call or check, so both sides record the same play.
        answer = PokerPlayDialog::kCallCheck;
    }
    game.SendPlay(answer, 0, true);
    return room_.playDialog.ActionOf(answer);
}

void PokerHandScript::TakeRemotePlay() {
    PokerGame& game = *room_.game;
    PokerPlayer& p = game.Seat(seat_);
    // Tested before the queue, so a seat that has left folds even if plays from it are still
    // waiting.
    if (p.departed) {
        awaitedPlay_ = -1;
        Act(PokerAction::kFold);
        return;
    }
    // A raise waits for its amount, which comes in its own message.
    if (p.plays.empty() ||
        (p.plays.front().play == PokerTableMsg::kRaiseOrOpen && p.plays.front().amount <= 0)) {
        Go(kRemoteActs, 1);
        return;
    }
    const PokerPlayer::QueuedPlay play = p.plays.front();
    // One play is taken per turn, from the front where the oldest is. Any others stay for later
    // turns, and playPending keeps saying whether there are some.
    p.plays.erase(p.plays.begin());
    p.playPending = !p.plays.empty();
    awaitedPlay_ = -1;
    const PokerChoices choices = hand_->ChoicesOf(seat_);
    int action = choices.check ? PokerAction::kCheck : PokerAction::kCall;
    if (play.play == PokerTableMsg::kFold) action = PokerAction::kFold;
    if (play.play == PokerTableMsg::kRaiseOrOpen) {
        // The quotient is limited to the largest int32_t before the cast, which would be undefined
        // beyond it. An amount of 30 at a unit value of 10 gives 3.
        const double units = std::min(play.amount / game.UnitValue(), 2147483647.0);
        hand_->SetSpreadAmount(static_cast<int32_t>(units));
        action = choices.bet ? PokerAction::kBet : PokerAction::kRaise;
    }
    Act(action);  // a play the betting refuses is taken as the nearest legal one
}

void PokerHandScript::DrawSeat(const bool (&flags)[5]) {
    PokerGame& game = *room_.game;
    awaitedDraw_ = -1;
    const int seat = drawSeat_;
    // The hand is copied before the draw, so that afterwards the cards missing from the new hand
    // can be found and their views hidden.
    const std::vector<Card*> held = game.Seat(seat).Hand();
    const int drawn = hand_->DrawCards(seat, flags);
    const std::vector<Card*>& now = game.Seat(seat).Hand();
    for (Card* card : held)
        if (std::find(now.begin(), now.end(), card) == now.end())
            if (CardView* view = card->View()) view->Hide();
    room_.seats[seat].ShowAction(PokerActionText::kDraws + drawn, 0);
    PokerLayOutCards(game.Seat(seat), StepOf(seat), game.Seat(seat).IsHuman());
    // Makes the drawn cards count as not yet shown: with five cards of which two were drawn this
    // is 3, so QueueNewCards adds flights for indexes 3 and 4. It relies on new cards standing at
    // the end of the hand.
    shown_[seat] = now.size() - static_cast<size_t>(drawn);
    QueueNewCards();
    afterFlight_ = kDrawTurn;
    Go(kFly, 4);
}

// Turns up and names each hand still in the pot. SortHand changes the order of the hand itself, so
// it runs before the layout and the cards on the table follow the sorted order.
void PokerHandScript::ShowSeatHands() {
    PokerGame& game = *room_.game;
    const PokerCardSet board = game.HouseDealer().HandCards();
    for (int s = 0; s < PokerGame::kSeats; ++s) {
        PokerPlayer& p = game.Seat(s);
        if (p.bettingIndex < 0 || p.status == PokerSeatStatus::kFolded ||
            p.status == PokerSeatStatus::kOut)
            continue;
        p.SortHand();
        PokerLayOutCards(p, StepOf(s), true);
        const PokerCardSet cards = p.HandCards();
        PokerHandValue high;
        // Texas evaluates the seat's cards and the board as one set. Omaha keeps them apart,
        // because a hand there must use exactly two of its own cards and three of the board. The
        // other families have only the seat's cards, and in a high-low game the name shown is that
        // of the high hand.
        switch (game.Family()) {
        case PokerFamily::kTexas: high = EvaluateHigh(cards.Join(board)); break;
        case PokerFamily::kOmaha:
        case PokerFamily::kOmahaHiLo:
            high = OmahaValue(cards, board, PokerEvalFlags::High());
            break;
        default: high = EvaluateHigh(cards); break;
        }
        room_.seats[s].ShowHandName(high);
        room_.seats[s].ShowHandDetail(PokerHandDetail(high));
    }
}

// Reached from inside ChangeState, so without a caller to retire it the script is only marked for
// later disposal and is not deleted while its own method is running.
void PokerHandScript::Finish() {
    qorScript* caller = Caller();
    if (caller && caller->SubScript() == this)
        caller->SetSubScript(nullptr);  // retires this script, which cues the caller
    else
        DisposeLater(this);
}
