/*
 * Plays one seat's turn as a chain of states. A step picks the state that follows and waits for a
 * cue: a tick, the end of a spoken line or the arrival of a dealt card. Decide settles an action
 * for a computer seat or gathers the options of a human one; the action then passes through
 * Announce, Perform and Remark, which goes back to Decide after a hit or on towards the end of the
 * turn. The action field carries the choice between these steps, so a step that changes it changes
 * what the later ones do.
 */
#include "tablegames/blackjack/turnscript.h"

#include "engine/base/random.h"
#include "engine/scene/lifetime.h"
#include "tablegames/bets/chips.h"
#include "tablegames/blackjack/roundtable.h"
#include "tablegames/blackjack/shoe.h"
#include "tablegames/cards/card.h"

using namespace blackjack;

namespace {

// A hand is hard when both totals agree, or when the soft total is over 21 and cannot be used.
// Soft 17 with hard 7 is not hard; soft 27 with hard 17 is.
bool IsHard(const Hand& hand) {
    const int32_t soft = hand.SoftTotal();
    return soft == hand.HardTotal() || soft > 21;
}

// Draws from 0 to k - 1, so Roll(3) != 0 holds two times in three.
int32_t Roll(int32_t k) {
    return static_cast<int32_t>(SceneRandom().Next(static_cast<uint32_t>(k)));
}

}  // namespace

// Any kind other than 1 or 2 falls to the full table, so an unknown kind still has a strategy.
const StrategyTable& BlackjackPlayer::Table() const {
    switch (strategyKind) {
    case 1: return timid ? TimidTable() : BoldTable();
    case 2: return PlainTable();
    default: return FullTable();
    }
}

// advice starts out pointing at the script's own field, so it can be written and read even when no
// room lends a place for it.
ComputerPlayerScript::ComputerPlayerScript(qorScript* caller, BlackjackRoundTable* table,
                                           int32_t seat)
    : qorScript(caller), advice(&ownAdvice_), table_(table), seat_(seat) {}

// Seat numbers from kTableSeats up stand for the dealer, who has a hand here but no player:
// Player() gives null for them.
Hand* ComputerPlayerScript::SeatHand() const {
    return seat_ < kTableSeats ? table_->SeatHand(seat_) : table_->DealerHand();
}

BlackjackPlayer* ComputerPlayerScript::Player() const {
    return seat_ < kTableSeats ? table_->Player(seat_) : nullptr;
}

// The shoe in play decides; the rules' number serves only while the table has no shoe.
int32_t ComputerPlayerScript::Decks() const {
    return table_->Shoe() ? table_->Shoe()->DeckCount() : table_->Rules().decks;
}

// Tests for one more base bet, the price of a double or a split. A hand without a character counts
// as unable to pay.
bool ComputerPlayerScript::Affordable() const {
    const Hand* hand = SeatHand();
    const SeatPlayer* player = hand->Character();
    return player && hand->baseBet <= player->SeatMoney();
}

bool ComputerPlayerScript::DoubleAllowed(Hand* active) const {
    return DoubleRuleAllows(table_->Rules().doubleDown, active->SoftTotal(), active->HardTotal());
}

// Compares blackjack values, not ranks, so a ten and a king (both 10) make a pair. Aces (11) may
// be split again only with resplitAces; their first split needs just what other pairs need, a
// split left and the money.
bool ComputerPlayerScript::CanSplit(Hand* active) const {
    const Hand* hand = SeatHand();
    if (active->CardCount() != 2) return false;
    const int32_t a = active->CardAt(0)->value, b = active->CardAt(1)->value;
    if (a != b || hand->splitCount >= table_->Rules().maxSplits || !Affordable()) return false;
    return a != 11 || table_->Rules().resplitAces || hand->splitCount == 0;
}

// Calls the base class so that no step runs yet: the state is set one short of n, and the tick
// moves it on. Go(3) sets 2, and the next cue runs Announce.
void ComputerPlayerScript::Go(int32_t n) {
    qorScript::ChangeState(n - 1);
    SetTicks(0);
}

void ComputerPlayerScript::ChangeState(int32_t newState) {
    qorScript::ChangeState(newState);
    switch (newState) {
    case 0: Decide(); break;
    case 1: SetUpButtons(); break;
    case 2: TakeAction(); break;
    case 3: Announce(); break;
    case 4: Perform(); break;
    case 5: Remark(); break;
    case 6: EndTurn(); break;
    // State 7 lands here, which takes the turn back to Decide after a remark on a hit.
    default: Go(0); break;
    }
}

// Expects every option to be false on entry, because it sets only what the last action allows.
// After a hit, for instance, double and surrender are not touched and so stay off.
bool ComputerPlayerScript::SetOptions(Hand* active) {
    Hand* hand = SeatHand();
    const TableRules& rules = table_->Rules();
    const bool split = hand->SplitHands().Count() > 0;
    bool& hit = options[kOptHit];
    bool& stand = options[kOptStand];
    bool& dbl = options[kOptDouble];
    const bool mayDouble =
        Affordable() && (!split || rules.doubleAfterSplit) && DoubleAllowed(active);
    const Card* older = active->FirstCard();
    const Card* newer = active->CardAt(0);
    const bool olderAce = older && older->value == 11;
    const bool bothAces = olderAce && active->CardCount() == 2 && newer && newer->value == 11;
    const bool resplit =
        bothAces && rules.resplitAces && hand->splitCount < rules.maxSplits && Affordable();
    bool standsAlone = false;
    switch (action) {
    case kNoAction:
        hit = stand = true;
        dbl = mayDouble;
        options[kOptSurrender] = !split && rules.surrender;
        // A split hand that starts with an ace takes no further card. It stands by itself unless a
        // second ace can be split once more.
        if (split && olderAce) {
            hit = dbl = false;
            standsAlone = !resplit;
        }
        break;
    // BestTotal() is 0 for a bust hand, which then gets neither hit nor stand.
    case kHit: hit = stand = active->BestTotal() > 0; break;
    case kSplit:
        if (!olderAce) {
            hit = stand = true;
            dbl = mayDouble;
        } else if (bothAces) {
            hit = dbl = false;
            stand = true;
            standsAlone = !resplit;
        } else {
            standsAlone = true;
        }
        break;
    default: break;
    }
    options[kOptSplit] = CanSplit(active);
    return standsAlone;
}

// Runs at the start of the turn and again after each hit or split; action still holds that last
// move, and SetOptions depends on it.
void ComputerPlayerScript::Decide() {
    for (bool& option : options) option = false;
    Hand* hand = SeatHand();
    table_->SetCurrentHand(hand);
    if (seat_ >= kTableSeats) {  // the dealer plays after the seats
        Go(6);
        return;
    }
    if (hand->seatKind != kSeatEmpty) table_->ShowTurnMarker(hand, true);
    Hand* active = hand->ActiveHand();
    // 0 means the main hand and i + 1 split hand i, the numbering handed to the dialog and to
    // SendStand.
    activeIndex = 0;
    for (int32_t i = 0; Hand* split = hand->SplitHandAt(i); ++i)
        if (split == active) activeIndex = i + 1;
    const bool betting = hand->baseBet > 0;
    bool standsAlone = false;
    if (hand->seatKind == kSeatLocalHuman && betting) {
        hand->RevealCards();
        standsAlone = SetOptions(active);
    }
    // Tested before the kind of seat matters, so a blackjack is settled at once and neither the
    // strategy nor the buttons are consulted.
    if (hand->IsBlackjack()) {
        hand->RevealCards();
        hand->lastResult = hand->Settle();
        action = kBlackjack;
        Go(3);
        return;
    }
    if (hand->SplitHands().Count() > 0)
        if (HandPointerView* pointer = active->Pointer()) pointer->Show();
    if (hand->seatKind == kSeatComputer && betting) {
        strategyRow = hand->StrategyRow();
        strategyColumn = table_->DealerHand()->StrategyRow();
        BlackjackPlayer* player = Player();
        const int32_t code =
            player ? StrategyCode(player->Table(), strategyRow, strategyColumn) : kStand;
        ActionContext context;
        context.row = strategyRow;
        context.cards = active->CardCount();
        context.seatHasSplit = hand->splitCount > 0 || hand->SplitHands().Count() > 0;
        context.doubleAfterSplit = table_->Rules().doubleAfterSplit;
        context.surrender = table_->Rules().surrender;
        context.affordable = Affordable();
        context.doubleRule = DoubleAllowed(active);
        action = ActionForCode(code, context);
        Go(3);
        return;
    }
    if (hand->seatKind == kSeatEmpty || !betting) {
        Go(6);
        return;
    }
    // A human's seat (or one whose player left) with a bet.
    if (standsAlone) {
        // A hand that stands by itself offers no buttons. Its stand is sent instead, and the turn
        // still passes through state 2, where TakeAction waits for an entry in the seat's queue.
        for (bool& option : options) option = false;
        table_->SendStand(activeIndex);
        Go(1);
        return;
    }
    // A bust returns before the hint, so *advice keeps what was advised before the last card.
    // Remark relies on that.
    if (active->BestTotal() == 0) {
        action = kBust;
        Go(3);
        return;
    }
    GiveHint(active);
}

// Every way out must leave a cue pending, or the turn would stop here: Go(1) leaves a tick, speak
// the end of a line or, when nobody talks, a tick.
void ComputerPlayerScript::GiveHint(Hand* active) {
    Hand* hand = SeatHand();
    strategyRow = hand->StrategyRow();
    strategyColumn = table_->DealerHand()->StrategyRow();
    ActionContext context;
    context.row = strategyRow;
    context.cards = active->CardCount();
    context.seatHasSplit = hand->SplitHands().Count() > 0;
    context.doubleAfterSplit = table_->Rules().doubleAfterSplit;
    context.surrender = table_->Rules().surrender;
    context.affordable = Affordable();
    context.doubleRule = DoubleAllowed(active);
    // The hints read the full table.
    *advice = ActionForCode(StrategyCode(FullTable(), strategyRow, strategyColumn), context);
    const int32_t v = active->BestTotal();
    const bool oneDeck = Decks() == 1;
    const int32_t who = Roll(6);
    // The speaker is drawn once and not replaced. If the drawn seat is no computer player, or this
    // turn is not the local player's, the turn goes on in silence.
    auto speak = [&](int32_t dealerLine, int32_t playerLine) {
        qorScript* cue = this;
        qorScript::ChangeState(0);  // the remark's end leads to state 1
        if (who == 5) {
            table_->DealerSay(cue, dealerLine);
            return;
        }
        BlackjackPlayer* speaker = table_->Player(who);
        Hand* seatHand = table_->SeatHand(who);
        if (speaker && seatHand && seatHand->seatKind == kSeatComputer &&
            hand->seatKind == kSeatLocalHuman)
            speaker->Say(cue, playerLine);
        else
            SetTicks(0);
    };
    switch (*advice) {
    case kHit:
        if (active->CardCount() >= 4 && Roll(3) != 0) return speak(75, 75);
        if (v < 12 || !IsHard(*active) || oneDeck) return Go(1);
        return speak(284, 0);
    case kStand:
        if (hand->splitAces) return Go(1);
        if (v < 19 && active->CardCount() >= 4 && Roll(3) != 0) return speak(75, 75);
        if (v > 16 || oneDeck) return Go(1);
        return speak(285, 0);
    case kDouble:
    case kSplit:
        if (oneDeck) return Go(1);
        return speak(*advice == kDouble ? 286 : 287, 0);
    default: return Go(1);
    }
}

void ComputerPlayerScript::SetUpButtons() {
    Hand* hand = SeatHand();
    // Other seats get no dialog and wait for their queue in state 2.
    if (hand->seatKind != kSeatLocalHuman) {
        Go(2);
        return;
    }
    bool buttons[5];
    buttons[kOptHit] = options[kOptHit] && !hand->splitAces;
    // On split aces, stand is shown only beside split, since there is otherwise nothing to choose.
    buttons[kOptStand] = options[kOptStand] && (!hand->splitAces || options[kOptSplit]);
    buttons[kOptSplit] = options[kOptSplit];
    buttons[kOptDouble] = options[kOptDouble];
    buttons[kOptSurrender] = options[kOptSurrender];
    // Options shown as buttons are cleared, so those still set were allowed but kept out of the
    // dialog.
    for (int i = 0; i < 5; ++i)
        if (buttons[i]) options[i] = false;
    table_->OpenActionDialog(buttons, activeIndex);
    Go(2);
}

// The queue is read before playerLeft, so an action already queued is still played for a player
// who has gone; only an empty queue turns into a stand.
void ComputerPlayerScript::TakeAction() {
    Hand* hand = SeatHand();
    std::deque<int32_t>& queue = table_->actions[seat_];
    if (queue.empty()) {
        if (hand->playerLeft) {
            action = kStand;
            activeIndex = -1;
            Go(3);
            return;
        }
        // No time limit: the next tick looks again.
        qorScript::ChangeState(1);
        // One cue after state 1 is state 2 again, so the wait repeats without opening the dialog a
        // second time.
        SetTicks(1);
        return;
    }
    const int32_t next = queue.front();
    queue.pop_front();
    // A number outside kHit to kSurrender is played as a stand.
    action = next >= kHit && next <= kSurrender ? next : kStand;
    activeIndex = -1;
    Go(3);
}

void ComputerPlayerScript::Announce() {
    Hand* hand = SeatHand();
    Hand* active = hand->ActiveHand();
    // Overrides whatever was chosen. A computer seat's bust is found here, because Decide picks
    // its action without testing for one.
    if (active->BestTotal() == 0) action = kBust;
    BlackjackPlayer* player = Player();
    auto say = [&](int32_t line) {
        qorScript::ChangeState(3);
        if (player)
            player->Say(this, line);
        else
            SetTicks(0);
    };
    switch (action) {
    case kHit: say(active->CardCount() > 3 && Roll(2) == 0 ? 0 : 57); break;
    case kStand:
        // A stand after a double or on split aces is no fresh choice, so it passes without a line.
        if (active->doubled || hand->splitAces)
            Go(4);
        else
            say(65);
        break;
    case kDouble:
        hand->RevealCards();
        hand->acted = 1;
        // Only the chips on the table change here; the seat's money and totalBet follow in
        // Perform.
        if (BetOnTable* stack = active->Stack(Hand::kDoubleBet)) stack->AddValue(hand->baseBet);
        active->doubled = 1;
        say(60);
        break;
    case kSplit:
        hand->RevealCards();
        hand->acted = 1;
        say(64);
        break;
    case kSurrender:
        hand->RevealCards();
        hand->acted = 1;
        say(401);
        break;
    case kBlackjack: say(58); break;
    case kBust:
        hand->RevealCards();
        active->ShowResult(kBustView);
        Go(4);
        break;
    default:
        action = kStand;
        Go(4);
        break;
    }
}

// The state is set before each deal because the card's arrival cues this script: from 4 it goes on
// to Remark.
void ComputerPlayerScript::Perform() {
    Hand* hand = SeatHand();
    Hand* active = hand->ActiveHand();
    BJDeckHolder* shoe = table_->Shoe();
    const int32_t speed = table_->GameSpeed();
    switch (action) {
    case kDouble:
        // Marks the next card as the sideways one, so it has to come before DealNext.
        shoe->sidewaysCard = 1;
        qorScript::ChangeState(4);
        shoe->DealNext(hand, this, hand, speed);
        // With a base bet of 100, the double takes another 100 from the seat and raises totalBet
        // by 100.
        hand->AddMoney(-hand->baseBet);
        hand->totalBet += hand->baseBet;
        break;
    case kSplit: {
        // Tested while the active hand still holds both aces, before Split() takes the pair apart.
        if (active->CardCount() == 2 && active->CardAt(0)->value == 11 &&
            active->CardAt(1)->value == 11)
            hand->splitAces = 1;  // set at the split, not by a lookup
        if (HandPointerView* pointer = active->Pointer()) pointer->Hide();
        hand->Split();
        qorScript::ChangeState(-1);  // the card's arrival decides again
        shoe->DealNext(hand, this, hand, speed);
        break;
    }
    case kHit:
        qorScript::ChangeState(4);
        shoe->DealNext(hand, this, hand, speed);
        break;
    case kSurrender:
        if (HandPointerView* pointer = active->Pointer()) pointer->Hide();
        active->Surrender();
        Go(5);
        break;
    case kBlackjack:
    case kBust:
        hand->acted = 1;
        if (HandPointerView* pointer = active->Pointer()) pointer->Hide();
        Go(5);
        break;
    default:
        if (HandPointerView* pointer = active->Pointer()) pointer->Hide();
        Go(5);
        break;
    }
}

// There is a single draw: a speaker who may not talk, or whose line is -1, is not replaced, and a
// tick carries the turn on. The state is set first, so either kind of cue leads to next.
void ComputerPlayerScript::Comment(int32_t dealerLine, int32_t playerLine, int32_t next,
                                   bool localOnly, bool otherSeat) {
    const int32_t who = Roll(6);
    qorScript::ChangeState(next - 1);
    if (who == 5) {
        if (dealerLine >= 0) {
            table_->DealerSay(this, dealerLine);
            return;
        }
    } else if (playerLine >= 0) {
        Hand* seatHand = table_->SeatHand(who);
        BlackjackPlayer* speaker = table_->Player(who);
        const bool local = SeatHand()->seatKind == kSeatLocalHuman;
        if (speaker && seatHand && seatHand->seatKind == kSeatComputer && (!localOnly || local) &&
            (!otherSeat || who != seat_)) {
            speaker->Say(this, playerLine);
            return;
        }
    }
    SetTicks(0);
}

void ComputerPlayerScript::Remark() {
    Hand* hand = SeatHand();
    Hand* active = hand->ActiveHand();
    const int32_t v = active->BestTotal();
    const bool manyDecks = Decks() > 1;
    switch (action) {
    case kHit:
        if (hand->seatKind == kSeatLocalHuman)
            if (Card* newest = active->CardAt(0)) newest->TurnFaceUp();
        // Each way out of a hit leads back to Decide, directly or by state 7, with action still
        // kHit. On a hard 16 with six decks only the dealer may speak, one time in six.
        if ((v == 20 || v == 21) && manyDecks)
            Comment(73, 73, 7, false, true);
        else if ((v == 15 || v == 16) && IsHard(*active))
            Comment(manyDecks ? 72 : -1, -1, 7, false, false);
        else
            Go(0);
        break;
    case kDouble:
        *advice = 25;
        action = kStand;
        if (v == 20 || v == 21)
            Comment(70, 70, 3, false, true);
        else if (v >= 1 && v <= 16)
            Comment(69, 69, 3, false, true);
        else
            Go(3);
        break;
    case kBlackjack: Comment(68, 68, 6, true, false); break;
    case kBust: {
        qorScript::ChangeState(5);
        // The local player drew although the last hint was to stand. The draw is between the
        // dealer (4) and seats 0 to 3; if the seat is no computer player, nobody speaks.
        if (hand->seatKind == kSeatLocalHuman && *advice == kStand) {
            const int32_t who = Roll(5);
            if (who == 4) {
                table_->DealerSay(this, 295);
                return;
            }
            Hand* seatHand = table_->SeatHand(who);
            BlackjackPlayer* speaker = table_->Player(who);
            if (speaker && seatHand && seatHand->seatKind == kSeatComputer) {
                speaker->Say(this, Roll(2) == 0 ? 402 : 72);
                return;
            }
        } else if (Roll(5) == 0) {
            table_->DealerSay(this, 302);
            return;
        } else if (Roll(5) < 3) {
            // The dealer's roll comes first, so a seat with a player says its own line in 4/5 x
            // 3/5 = 12 of 25 such busts.
            if (BlackjackPlayer* own = Player()) {
                own->Say(this, 61);
                return;
            }
        }
        SetTicks(0);
        break;
    }
    default: Go(6); break;
    }
}

void ComputerPlayerScript::EndTurn() {
    Hand* hand = SeatHand();
    table_->ShowTurnMarker(hand, false);
    table_->CloseActionDialog();
    // Doubling, splitting, surrendering, a blackjack and a bust set acted on the way here; with
    // one deck, a seat where it is still 0 has its first cards hidden.
    if (seat_ < kTableSeats && !hand->acted && Decks() == 1) hand->HideFirstCards();
    action = kNoAction;
    qorScript* caller = Caller();
    // Clearing the caller's link cues the round's script; a script no longer linked disposes of
    // itself. This comes last because the script must not be used afterwards.
    if (caller && caller->SubScript() == this)
        caller->SetSubScript(nullptr);
    else
        DisposeLater(this);
}
