/*
 * Keeps one blackjack hand together with the pictures around it (bet stacks, totals, result, turn
 * pointer) and moves the seat's money when the hand splits, insures, surrenders or settles. Cards
 * are linked in newest first and belong to the shoe; the pictures are made by the hand and reached
 * later through a check of their serial numbers. A seat's hand owns the hands split from it, and
 * these take the base bet and split count from the seat and send their money through it. Settling
 * runs through the split hands first, then the seat's own, each against the dealer's hand.
 */
#include "tablegames/blackjack/hand.h"

#include <cstdio>

#include "engine/scene/lifetime.h"
#include "engine/widgets/text.h"
#include "engine/widgets/textrender.h"
#include "tablegames/bets/chips.h"
#include "tablegames/cards/card.h"

namespace {

constexpr uint32_t kTotalTextColour = 0xC7CA94;  // (199, 202, 148)
constexpr int32_t kTotalFont = 51;
constexpr uint32_t kTotalSecondColour = 0xA46300;  // (164, 99, 0)
constexpr int32_t kSoftTextWidth = 26;
constexpr int32_t kHardTextWidth = 16;
constexpr int32_t kTotalTextHeight = 16;

// The serial guards against a picture that was deleted elsewhere, even if a newer object now sits
// at the same address.
template <typename T>
T* Alive(T* object, int32_t serial) {
    return object && qorFeature::IsAlive(object, serial) ? object : nullptr;
}

// Hides the picture at once because the deletion itself comes later, then clears pointer and
// serial so that a second call does nothing.
template <typename T>
void Dispose(T*& object, int32_t& serial) {
    if (T* live = Alive(object, serial)) {
        live->Hide();
        DisposeLater(live);
    }
    object = nullptr;
    serial = 0;
}

qorText* MakeTotalText(qorPlane* plane, int32_t width) {
    auto* text = new qorText();
    text->SetPlane(plane);
    text->SetWidth(width);
    text->SetHeight(kTotalTextHeight);
    text->style.align = kAlignCentre | kAlignCentreVertical;
    text->SetFont(kTotalFont);
    text->SetTextColor(kTotalTextColour);
    text->SetBackgroundColor(kTotalSecondColour);
    text->style.backgroundIndex = 1;  // on a band of the second colour, legible over cards
    text->Init();
    text->Hide();
    return text;
}

// Whether a card lies face up (its view shows a face).
bool FaceUp(const Card* card) {
    // A null card, or one without a view, counts as not face up.
    const CardView* view = card ? card->View() : nullptr;
    return view && view->ViewNumber() < kCardBackView;
}

}  // namespace

// The highlight follows the pointer: showing it lifts the whole hand's priorities by 10, hiding it
// takes them back. Code that must not touch the hand calls the qorView versions instead.
void HandPointerView::Show() {
    qorView::Show();
    if (hand_) hand_->Highlight();
}

void HandPointerView::Hide() {
    qorView::Hide();
    if (hand_) hand_->Unhighlight();
}

Hand::Hand(int32_t seat, BlackjackTable* table, Hand* split)
    : seatIndex(seat), table_(table), split_(split) {
    qorPlane* plane = table_ ? table_->TablePlane() : nullptr;
    BetSpotLayout spot{plane,
                       {0, 0, 1, 1},
                       table_ ? table_->Bankroll() : nullptr,
                       table_ ? table_->Pile() : nullptr,
                       table_ ? table_->TableMaximum() : 0};
    for (int32_t i = 0; i < kStacks; ++i) {
        BetOnTable* stack = MakeBetOnTable(spot, nullptr, 0);
        // Unbounded, so AddValue neither cuts the amount to the bankroll's value nor takes it from
        // there. The money moves through AddMoney, and an insurance bet would otherwise be charged
        // twice.
        stack->unbounded = 1;
        stack->movable = 0;
        stack->Init();
        // The hands' stacks only show money: the player bets through the bet spot.
        stack->Disable();
        stack->Show();  // an empty stack draws nothing
        stacks_[i] = stack;
        stackSerials_[i] = stack->Serial();
    }
    result_ = new qorView();
    result_->SetPlane(plane);
    result_->SetView(blackjack::kWinView);
    result_->Init();
    result_->Hide();
    resultSerial_ = result_->Serial();
    pointer_ = new HandPointerView(this);
    pointer_->SetPlane(plane);
    pointer_->SetView(kPointerView);
    pointer_->Init();
    // Hiding through the base class avoids Unhighlight, which would run SetPriorities while the
    // hand is still half built.
    pointer_->qorView::Hide();
    pointerSerial_ = pointer_->Serial();
    softText_ = MakeTotalText(plane, kSoftTextWidth);
    softSerial_ = softText_->Serial();
    hardText_ = MakeTotalText(plane, kHardTextWidth);
    hardSerial_ = hardText_->Serial();
    // Runs last, when every picture and its serial are in place; SetSeatKind repeats it once the
    // kind of seat is known.
    SetPriorities(-1);
}

Hand::~Hand() {
    DeleteSplitHands();
    Clear();  // the cards are the shoe's
    Dispose(softText_, softSerial_);
    Dispose(hardText_, hardSerial_);
    Dispose(result_, resultSerial_);
    if (HandPointerView* pointer = Alive(pointer_, pointerSerial_)) {
        // The base class version again, so that the pointer does not call back into a hand that is
        // being destroyed.
        pointer->qorView::Hide();
        DisposeLater(pointer);
    }
    pointer_ = nullptr;
    for (int32_t i = 0; i < kStacks; ++i) Dispose(stacks_[i], stackSerials_[i]);
}

BetOnTable* Hand::Stack(int32_t which) const {
    if (which < 0 || which >= kStacks) return nullptr;
    return Alive(stacks_[which], stackSerials_[which]);
}
qorView* Hand::ResultView() const { return Alive(result_, resultSerial_); }
HandPointerView* Hand::Pointer() const { return Alive(pointer_, pointerSerial_); }
qorText* Hand::SoftText() const { return Alive(softText_, softSerial_); }
qorText* Hand::HardText() const { return Alive(hardText_, hardSerial_); }

void Hand::DeleteSplitHands() {
    // Takes the first node afresh each time, since the one just handled is gone. The list's Delete
    // only unlinks, so the hand is deleted separately.
    while (qorListNode* node = splitHands_.FirstNode()) {
        Object* hand = node->object;
        splitHands_.Delete(hand);
        delete hand;
    }
}

// Forgets the bets without paying anything back, and leaves the cards in the hand.
void Hand::Reset() {
    DeleteSplitHands();
    totalBet = 0;
    baseBet = 0;
    splitCount = 0;
    betAsked = 0;
    splitAces = 0;
    insured = 0;
    HideTotals();
    HideResults();
    for (int32_t i = 0; i < kStacks; ++i)
        if (BetOnTable* stack = Stack(i)) stack->SetValue(0);
}

void Hand::SetSeatKind(int32_t kind) {
    seatKind = kind;
    SetPriorities(-1);
}

void Hand::SetCharacter(SeatPlayer* player) {
    character_ = player;
    RefreshTotals();
}

void Hand::SetSeatRect(int32_t handX, int32_t handY, int32_t markerX, int32_t markerY) {
    if (character_) {
        character_->handX = handX;
        character_->handY = handY;
        character_->markerX = markerX;
        character_->markerY = markerY;
    }
    SetPosition(handX, handY);
}

void Hand::SetPosition(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
    if (HandPointerView* pointer = Pointer()) pointer->MoveTo(x - 12, y + 70);
    LayoutBets();
}

// Three pairs of stacks, 26 apart, the second of each pair 20 to the right and 25 higher. For a
// hand at (100, 200) the first stack goes to (143, 260) and the second to (163, 235).
void Hand::LayoutBets() {
    const int32_t x0 = x_ + 43, y0 = y_ + 60;
    const int32_t places[kStacks][2] = {{x0, y0},           {x0 + 20, y0 - 25}, {x0 + 26, y0},
                                        {x0 + 46, y0 - 25}, {x0 - 26, y0},      {x0 - 6, y0 - 25}};
    for (int32_t i = 0; i < kStacks; ++i)
        if (BetOnTable* stack = Stack(i)) stack->MoveTo(places[i][0], places[i][1]);
}

void Hand::AddCard(Card* card) {
    if (!card) return;
    // Adding to the front makes index 0 the newest card; FirstCard, Split and HideFirstCards
    // depend on this order.
    AddToFront(card);
    SetPriorities(-1);
}

// Unlinks the card without deleting it, so Split can put the same card into another hand.
void Hand::TakeCard(Card* card) { Delete(card); }

Card* Hand::CardAt(int32_t index) const { return static_cast<Card*>(At(index)); }

Card* Hand::FirstCard() const {
    // The oldest card is at the end of the list, so the first card dealt is the last node.
    qorListNode* last = LastNode();
    return last ? static_cast<Card*>(last->object) : nullptr;
}

std::vector<int32_t> Hand::Values() const {
    std::vector<int32_t> values;
    values.reserve(static_cast<size_t>(Count()));
    for (qorListNode* node = FirstNode(); node; node = node->next)
        values.push_back(static_cast<const Card*>(node->object)->value);
    return values;
}

int32_t Hand::SoftTotal() const { return blackjack::SoftTotal(Values()); }
int32_t Hand::HardTotal() const { return blackjack::HardTotal(Values()); }
int32_t Hand::BestTotal() const { return blackjack::BestTotal(Values()); }

// The newest unfinished split hand comes first; the seat's own hand is the answer when no split
// hand is left to play, whether or not it is finished itself.
Hand* Hand::ActiveHand() {
    for (qorListNode* node = splitHands_.FirstNode(); node; node = node->next) {
        auto* hand = static_cast<Hand*>(node->object);
        if (!hand->finished) return hand;
    }
    return this;
}

// Gives 0 when there is no soft total worth playing on. An ace and a 7 (soft 18, hard 8) give 18;
// a ten and an 8 give 0 as both totals are equal, and a soft 21 gives 0 as well.
int32_t Hand::ActiveSoftTotal() {
    Hand* hand = ActiveHand();
    const int32_t soft = hand->SoftTotal();
    return soft != hand->HardTotal() && soft <= 20 ? soft : 0;
}

bool Hand::UpCardIsAce() const {
    const Card* first = FirstCard();
    return first && first->value == 11;
}

bool Hand::IsBlackjack() const {
    // The split count is the seat's, so while it is not 0 an ace with a ten is a plain 21, in the
    // split hands and in the seat's own.
    return Count() == 2 && SoftTotal() == 21 && SeatHand()->splitCount == 0;
}

// The base bet is the seat's, but doubling belongs to each hand: one split hand can be doubled
// while the others stay at the single bet.
double Hand::Stake() const { return blackjack::HandStake(SeatHand()->baseBet, doubled != 0); }

void Hand::HideTotals() {
    if (qorText* text = SoftText()) text->Hide();
    if (qorText* text = HardText()) text->Hide();
}

void Hand::ShowTotals() {
    // Returns without hiding anything, so totals already on the table stay there; use HideTotals
    // to remove them.
    if (!table_ || !table_->Rules().showTotals || Count() == 0 || !FaceUp(FirstCard())) return;
    qorText* soft = SoftText();
    qorText* hard = HardText();
    if (!soft || !hard) return;
    const int32_t tx = IsDealer() ? x_ + 12 : x_;
    const int32_t ty = IsDealer() ? y_ + 15 : y_ + 25;
    soft->MoveTo(tx, ty);
    hard->MoveTo(tx + kSoftTextWidth, ty);
    const int32_t s = SoftTotal(), h = HardTotal();
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", h);
    hard->SetText(buffer);
    hard->Show();
    // An ace and a 6 read "17 /" beside "7"; a ten and a 7 show just the 17. A soft total over 21
    // is dropped, leaving the hard one.
    if (s != h && s < 22) {
        std::snprintf(buffer, sizeof buffer, "%d /", s);
        soft->SetText(buffer);
        soft->Show();
    } else {
        soft->Hide();
    }
}

void Hand::RefreshTotals() {
    if (Count() > 0) ShowTotals();
}

void Hand::SetPriorities(int32_t priority) {
    int32_t p = priority;
    // A priority of -1 means work it out from the state. A highlighted human hand gets 125 for its
    // cards, 126 for bets and hard total, 127 for soft total and pointer, and 128 for the result.
    // Another seat's highlighted hand reaches 110, still below a human's plain 115.
    if (p == -1) p = (seatKind == kSeatLocalHuman ? 115 : 100) + (highlighted ? 10 : 0);
    for (qorListNode* node = FirstNode(); node; node = node->next)
        if (CardView* view = static_cast<Card*>(node->object)->View()) view->SetPriority(p);
    for (int32_t i = 0; i < kStacks; ++i)
        if (BetOnTable* stack = Stack(i)) stack->SetPriority(p + 1);
    if (qorText* text = HardText()) text->SetPriority(p + 1);
    if (qorText* text = SoftText()) text->SetPriority(p + 2);
    if (HandPointerView* pointer = Pointer()) pointer->SetPriority(p + 2);
    if (qorView* result = ResultView()) result->SetPriority(p + 3);
}

void Hand::Highlight() {
    highlighted = 1;
    SetPriorities(-1);
}

void Hand::Unhighlight() {
    highlighted = 0;
    SetPriorities(-1);
}

// A negative amount is a bet or a loss. Split hands pass it to the seat, so the character is
// changed once; for the local human the chips on the table must follow the character's money.
void Hand::AddMoney(double amount) {
    Hand* seat = SeatHand();
    if (seat != this) {
        seat->AddMoney(amount);
        return;
    }
    if (character_) character_->SetSeatMoney(character_->SeatMoney() + amount);
    if (seatKind != kSeatLocalHuman || !table_) return;
    BetBankroll* bankroll = table_->Bankroll();
    BettingPile* pile = table_->Pile();
    if (bankroll) {
        const double held = bankroll->GetValue();
        if (held + amount >= 0) {
            bankroll->AddValue(amount);
        } else {
            // A loss larger than the bankroll comes out of the pile.
            bankroll->SetValue(0);
            // With 30 in the bankroll, 50 in the pile and an amount of -45, the bankroll goes to 0
            // and the pile to 50 + 30 - 45 = 35.
            if (pile) pile->SetValue(pile->GetValue() + held + amount);
        }
    }
    // In a tournament the player's cash outside the table is left alone.
    if (!table_->InTournament()) table_->AddToCash(amount);
}

Hand* Hand::Split() {
    Hand* seat = SeatHand();
    if (seat != this) return seat->Split();
    auto* hand = new Hand(seatIndex, table_, this);
    hand->SetSeatKind(seatKind);
    hand->character_ = character_;
    ++splitCount;
    if (splitCount > 3) splitCount = 0;
    // The hand to split must be found before the new one joins the list; afterwards the new, still
    // empty hand would be found first.
    Hand* from = ActiveHand();
    splitHands_.AddToFront(hand);
    // The hands form a square with the seat's own. For a seat at (200, 300) the split hands go to
    // (267, 300), (267, 233) and (200, 233).
    const int32_t offsets[3][2] = {{67, 0}, {67, -67}, {0, -67}};
    int32_t dx = 0, dy = 0;
    if (splitCount >= 1 && splitCount <= 3) {
        dx = offsets[splitCount - 1][0];
        dy = offsets[splitCount - 1][1];
    }
    hand->SetPosition(x_ + dx, y_ + dy);
    totalBet = baseBet;
    // The new hand's bet is paid here; its stack below merely shows the amount.
    AddMoney(-baseBet);
    if (BetOnTable* stack = hand->Stack(kMainBet)) stack->SetValue(baseBet);
    // The newest card of the hand being split moves over, and its picture jumps straight to the
    // new place.
    if (Card* card = from->CardAt(0)) {
        from->TakeCard(card);
        hand->AddCard(card);
        if (CardView* view = card->View()) view->MoveTo(hand->X(), hand->Y());
    }
    RefreshTotals();
    hand->RefreshTotals();
    from->RefreshTotals();
    return hand;
}

void Hand::Insure() {
    Hand* seat = SeatHand();
    const double half = seat->totalBet * 0.5;
    // Without a character, or with less money than half the bet, nothing changes and the hand is
    // not marked as insured. A bet of 50 costs 25.
    if (!character_ || character_->SeatMoney() < half) return;
    if (BetOnTable* stack = Stack(kInsuranceBet)) stack->AddValue(half);
    AddMoney(-half);
    insured = 1;
}

void Hand::Surrender() {
    if (table_) table_->EndTurnSoon();
    // Half of the bet is credited back: 25 for a bet of 50.
    AddMoney(SeatHand()->totalBet * 0.5);
    surrendered = 1;
    HideTotals();
    ShowResult(blackjack::kSurrenderView);
}

void Hand::ShowResult(int32_t view) {
    if (qorView* result = ResultView()) {
        result->MoveTo(x_ + 2, y_ + 21);
        result->SetView(view);
        result->Show();
    }
}

// Call it on the seat's hand: the split hands are settled from here, and settling one separately
// as well would pay it twice. The return value adds up the results of all these hands.
int32_t Hand::Settle() {
    int32_t sum = 0;
    for (qorListNode* node = splitHands_.FirstNode(); node; node = node->next)
        sum += static_cast<Hand*>(node->object)->Settle();
    Hand* dealer = table_ ? table_->DealerHand() : nullptr;
    Hand* seat = SeatHand();
    blackjack::SettleInput in;
    in.total = BestTotal();
    in.blackjack = IsBlackjack();
    in.dealerTotal = dealer ? dealer->BestTotal() : 0;
    in.dealerBlackjack = dealer && dealer->IsBlackjack();
    in.dealerCards = dealer ? dealer->Count() : 0;
    in.stake = Stake();
    in.baseBet = seat->baseBet;
    const blackjack::SettleOutcome out = blackjack::Settle(in);
    ShowResult(out.view);
    lost = out.lost ? 1 : 0;
    // The credit is what really reaches the player's money, and it is also added up in the seat's
    // winnings.
    if (out.credit > 0) {
        seat->winnings += out.credit;
        AddMoney(out.credit);
    }
    // The payout stack is display only; no money moves with it.
    if (out.payout > 0)
        if (BetOnTable* stack = Stack(kPayout)) stack->SetValue(out.payout);
    // Cleared only now because Stake above still needed it.
    doubled = 0;
    seat->totalBet = seat->baseBet;
    return sum + out.result;
}

int32_t Hand::StrategyRow() {
    // For the dealer's seat the answer is the strategy column of the up card, not a row, and 0
    // while there is no card.
    if (seatIndex == kDealerSeat) {
        const Card* up = FirstCard();
        return up ? blackjack::DealerColumn(up->value) : 0;
    }
    Hand* seat = SeatHand();
    // The advice is for the hand now in play, which may be a split hand, while bets and split
    // counts come from the seat.
    Hand* active = seat->ActiveHand();
    const std::vector<int32_t> values = active->Values();
    blackjack::StrategyInput in;
    in.cards = values;
    in.splitCount = seat->splitCount;
    if (table_) {
        in.maxSplits = table_->Rules().maxSplits;
        in.resplitAces = table_->Rules().resplitAces;
        in.trueCount = table_->TrueCount();
    }
    in.splitAces = seat->splitAces != 0;
    in.money = character_ ? character_->SeatMoney() : 0;
    in.baseBet = seat->baseBet;
    in.highCounter = seatKind == kSeatComputer && character_ && character_->IsHighCounter();
    return blackjack::StrategyRow(in);
}

void Hand::RevealCards() {
    // The first card dealt decides for the whole seat: if it is already face up, no card is
    // turned, in the split hands either.
    if (seatKind != kSeatEmpty && SeatHand()->baseBet > 0 && Count() > 0 && !FaceUp(FirstCard())) {
        for (qorListNode* node = splitHands_.FirstNode(); node; node = node->next) {
            auto* hand = static_cast<Hand*>(node->object);
            for (qorListNode* c = hand->FirstNode(); c; c = c->next)
                static_cast<Card*>(c->object)->TurnFaceUp();
        }
        for (qorListNode* c = FirstNode(); c; c = c->next)
            static_cast<Card*>(c->object)->TurnFaceUp();
    }
    RefreshTotals();
    SetPriorities(-1);
}

void Hand::HideFirstCards() {
    HideTotals();
    const Card* newest = CardAt(0);
    if (seatKind != kSeatEmpty && baseBet > 0 && FaceUp(newest)) {
        auto hideFirstTwo = [](Hand& hand) {
            const int32_t n = hand.Count();
            int32_t i = 0;
            for (qorListNode* c = hand.FirstNode(); c; c = c->next, ++i) {
                auto* card = static_cast<Card*>(c->object);
                // Counting runs from the newest card, so the last two indexes are the first two
                // cards dealt. Of five cards, 3 and 4 are turned down and 0 to 2 stay up; a hand
                // of two is hidden completely.
                if (i >= n - 2)
                    card->TurnFaceDown(false);
                else
                    card->TurnFaceUp();
            }
        };
        for (qorListNode* node = splitHands_.FirstNode(); node; node = node->next)
            hideFirstTwo(*static_cast<Hand*>(node->object));
        hideFirstTwo(*this);
    }
    SetPriorities(-1);
}

void Hand::HideResults() {
    // Each split hand has a result picture of its own, so hiding the seat's alone would leave
    // theirs on the table.
    for (qorListNode* node = splitHands_.FirstNode(); node; node = node->next)
        static_cast<Hand*>(node->object)->HideResults();
    if (qorView* result = ResultView()) result->Hide();
}
