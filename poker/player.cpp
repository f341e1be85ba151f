/*
 * Turns a seat's cards, actions and amounts into what the table shows and the evaluator reads, and
 * keeps the seat's own state. The free functions are plain lookups and formatters from view
 * numbers, categories and codes to cards, message numbers or text. The methods work on the hand, a
 * list of card pointers with the oldest first: HandCards and ShowingCards convert it through
 * PokerCardOfView, SortHand reorders it in place and ReleaseHand empties it. ClearPlay and Empty
 * reset separate groups of fields, and neither touches the hand.
 */
#include "poker/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

PokerCard PokerCardOfView(int32_t view) {
    if (!IsCardFaceView(view)) return PokerCard();
    static constexpr uint8_t kSuits[4] = {PokerCard::kSuit64, PokerCard::kSuit16,
                                          PokerCard::kSuit32, PokerCard::kSuit48};
    // Each suit is a block of 13 views with the ace first, so the ace is picked out and the other
    // faces drop by one to give ranks from 0. Offset 14 is face 1 of block 1: rank 0 of kSuit16.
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

PokerSeatText PokerHandName(const PokerHandValue& value) {
    using HV = PokerHandValue;
    switch (value.Category()) {
    case HV::kHighCard: return {451};
    case HV::kPair: return {452};
    case HV::kFourFlush: return {453};
    case HV::kTwoPair: return {454};
    case HV::kThreeOfAKind: return {455};
    case HV::kStraight: return {456};
    case HV::kDog: return {0, "Dog"};
    case HV::kTiger: return {0, "Tiger"};
    case HV::kFlush: return {457};
    case HV::kFullHouse: return {458};
    case HV::kFourOfAKind: return {459};
    case HV::kStraightFlush: return {value.MainRank() == PokerRankValue::kAce ? 461 : 460};
    case HV::kDogFlush: return {0, "Dog Flush"};
    case HV::kTigerFlush: return {0, "Tiger Flush"};
    case HV::kFiveOfAKind: return {0, "5 Of A Kind"};
    default: return {0, ""};
    }
}

std::string PokerHandDetail(const PokerHandValue& value) {
    if (value.Category() != PokerHandValue::kHighCard) return "";
    const auto letter = [](int rank) -> char {
        static constexpr char kLetters[] = "xA23456789TJQKA";  // 0 none, 1 the ace low
        return rank >= 0 && rank <= 14 ? kLetters[rank] : '?';
    };
    char text[16];
    std::snprintf(text, sizeof text, "%c-%c-%c-%c-%c", letter(value.MainRank()),
                  letter(value.Kicker(1)), letter(value.Kicker(2)), letter(value.Kicker(3)),
                  letter(value.Kicker(4)));
    return text;
}

PokerSeatText PokerActionLabel(int code) {
    switch (code) {
    case 2: return {463, "", true};
    case 3: return {464};
    case 4: return {465};
    case 5: return {466};
    case 6: return {467, "", true};
    case 7: return {468, "", true};
    case 9: return {469};
    case 99: return {470};
    case 200: return {477};
    case 201: return {478};
    default:
        // The draw labels run in step with their codes: 103 gives message 474.
        if (code >= 100 && code <= 105) return {471 + code - 100};
        return {462, "", true};
    }
}

std::string PokerAmountText(int32_t amount) {
    char text[32];
    if (amount < 1000) {
        std::snprintf(text, sizeof text, "$%d", amount);
    } else if (amount < 1000000) {
        // The precision keeps the zeros inside a group: 1005 gives "$1,005", not "$1,5".
        std::snprintf(text, sizeof text, "$%d,%.3d", amount / 1000, amount % 1000);
    } else {
        std::snprintf(text, sizeof text, "$%d,%.3d,%.3d", amount / 1000000, amount / 1000 % 1000,
                      amount % 1000);
    }
    return text;
}

void PokerPlayer::SortHand() {
    // The passes run from the newest card (the front of the seat's list), so they
    // work on the hand reversed.
    std::vector<Card*> list(hand_.rbegin(), hand_.rend());
    // Moving a card to the front shifts those before it by one, so the next step compares the same
    // lower card with the one after. Ranks 5, 9, 7 from the newest become 9, 5, 7 and then 7, 9, 5
    // in the first pass, and 9, 7, 5 in the second.
    for (int pass = 0; pass < 10; ++pass) {
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i]->rankIndex < list[i + 1]->rankIndex) {
                Card* moved = list[i + 1];
                list.erase(list.begin() + long(i) + 1);
                list.insert(list.begin(), moved);
            }
        }
    }
    hand_.assign(list.rbegin(), list.rend());
}

int32_t PokerPlayer::Units(double unitValue) const {
    // The negated test also turns away a unit value that is not a number.
    if (!(unitValue > 0) || !std::isfinite(bankroll) || bankroll < unitValue) return 0;
    const double units = std::floor(bankroll / unitValue);
    constexpr double kMost = std::numeric_limits<int32_t>::max();
    // The limit is applied before the cast, because converting a double beyond the range of
    // int32_t is undefined. A bankroll of 105 in units of 10 gives 10.
    return units >= kMost ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(units);
}

std::vector<Card*> PokerPlayer::ReleaseHand() {
    std::vector<Card*> cards;
    // The swap empties the seat's hand in the same step, so no pointer stays here once the caller
    // has the cards.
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
    // A hand of four cards gives its third and fourth; a seventh card stays out.
    for (size_t i = 2; i < hand_.size() && i < 6; ++i)
        set.Append(PokerCardOfView(hand_[i]->GetViewNumber()));
    return set;
}

void PokerPlayer::ClearPlay() {
    playPending = false;
    play = 0;
    raiseAmount = 0;
    pendingBet = 0;
    ready = 0;
    plays.clear();
}

void PokerPlayer::Empty() {
    kind = PokerSeatKind::kEmpty;
    status = PokerSeatStatus::kOut;
    character = 0;
    bankroll = kUnknownBankroll;
    bettingIndex = -1;
    dealerMark = false;
}
