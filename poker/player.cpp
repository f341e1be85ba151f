#include "poker/player.h"

#include <cmath>
#include <limits>

PokerCard PokerCardOfView(int32_t view) {
    if (!IsCardFaceView(view)) return PokerCard();
    static constexpr uint8_t kSuits[4] = {PokerCard::kSuit64, PokerCard::kSuit16,
                                          PokerCard::kSuit32, PokerCard::kSuit48};
    const int32_t a = view - kCardFaceViewBase;
    const int32_t face = a % 13;
    const uint8_t rank = face == 0 ? PokerCard::kRankAce : static_cast<uint8_t>(face - 1);
    return PokerCard::Make(rank, kSuits[a / 13]);
}

PokerPoint PokerSeatPoint(int position) {
    static constexpr PokerPoint kPoints[8] = {{56, 260},  {200, 238}, {345, 238}, {490, 260},
                                              {411, 361}, {321, 375}, {14, 375},  {2, 235}};
    if (position == -1) return {205, 331};
    if (position < 0 || position > 7) return {};
    return kPoints[position];
}

int PokerPersonalityOfCharacter(int character) {
    switch (character) {
    case 1: return 2;
    case 2: return 7;
    case 3: return 6;
    case 4: return 5;
    case 6: return 3;
    case 7: return 4;
    default: return 1;
    }
}

int32_t PokerPlayer::Units(double unitValue) const {
    if (!(unitValue > 0) || !std::isfinite(bankroll) || bankroll < unitValue) return 0;
    const double units = std::floor(bankroll / unitValue);
    constexpr double kMost = std::numeric_limits<int32_t>::max();
    return units >= kMost ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(units);
}

std::vector<Card*> PokerPlayer::ReleaseHand() {
    std::vector<Card*> cards;
    cards.swap(hand_);
    return cards;
}

PokerCardSet PokerPlayer::HandCards() const {
    PokerCardSet set;
    for (const Card* card : hand_) set.Append(PokerCardOfView(card->GetViewNumber()));
    return set;
}

PokerCardSet PokerPlayer::ShowingCards() const {
    PokerCardSet set;
    for (size_t i = 2; i < hand_.size() && i < 6; ++i)
        set.Append(PokerCardOfView(hand_[i]->GetViewNumber()));
    return set;
}

void PokerPlayer::ClearPlay() {
    playPending = false;
    play = 0;
    raiseAmount = 0;
    pendingBet = 0;
    ready = false;
}

void PokerPlayer::Empty() {
    kind = PokerSeatKind::kEmpty;
    status = PokerSeatStatus::kOut;
    character = 0;
    bankroll = kUnknownBankroll;
    bettingIndex = -1;
    dealerMark = false;
}
