// What a seat's panels say (hand names, a high-card hand's ranks, action labels,
// amounts) and the order in which a seat lays out its cards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "poker/player.h"

using HV = PokerHandValue;

// A name comes back either as a message number or, where the message is 0, as a literal text. The
// straight flush is the one rank here whose message depends on its top card: 13 gives 460, while
// 14 gives 461.
TEST(PokerSeatTexts, HandNames) {
    const struct {
        HV value;
        int message;
        std::string literal;
    } rows[] = {
        {HV::Make(HV::kHighCard, 14), 451, ""},
        {HV::Make(HV::kPair, 3), 452, ""},
        {HV::Make(HV::kFourFlush, 9), 453, ""},
        {HV::Make(HV::kTwoPair, 9), 454, ""},
        {HV::Make(HV::kThreeOfAKind, 2), 455, ""},
        {HV::Make(HV::kStraight, 5), 456, ""},
        {HV::Make(HV::kDog, 8), 0, "Dog"},
        {HV::Make(HV::kTiger, 13), 0, "Tiger"},
        {HV::Make(HV::kFlush, 12), 457, ""},
        {HV::Make(HV::kFullHouse, 4), 458, ""},
        {HV::Make(HV::kFourOfAKind, 7), 459, ""},
        {HV::Make(HV::kStraightFlush, 13), 460, ""},
        {HV::Make(HV::kStraightFlush, 14), 461, ""},
        {HV::Make(HV::kDogFlush, 8), 0, "Dog Flush"},
        {HV::Make(HV::kTigerFlush, 13), 0, "Tiger Flush"},
        {HV::Make(HV::kFiveOfAKind, 14), 0, "5 Of A Kind"},
    };
    for (const auto& r : rows) {
        const PokerSeatText t = PokerHandName(r.value);
        EXPECT_EQ(t.message, r.message) << int(r.value.rank);
        EXPECT_EQ(std::string(t.literal), r.literal) << int(r.value.rank);
    }
}

// Ranks print highest first as single characters: 10 is T, and both 14 and 1 are A. A rank of 0 or
// one left out of Make prints x, and 15, above the ace, prints a question mark. Hands other than
// high card, here a pair, have no detail.
TEST(PokerSeatTexts, HighCardDetails) {
    EXPECT_EQ(PokerHandDetail(HV::Make(HV::kHighCard, 14, 13, 9, 7, 2)), "A-K-9-7-2");
    EXPECT_EQ(PokerHandDetail(HV::Make(HV::kHighCard, 8, 5, 4, 2, 1)), "8-5-4-2-A");
    EXPECT_EQ(PokerHandDetail(HV::Make(HV::kHighCard, 12, 11, 10)), "Q-J-T-x-x");
    EXPECT_EQ(PokerHandDetail(HV::Make(HV::kHighCard, 15, 6, 3, 2, 0)), "?-6-3-2-x");
    EXPECT_EQ(PokerHandDetail(HV::Make(HV::kPair, 14, 13, 9, 7)), "");
}

TEST(PokerSeatTexts, ActionLabelsAndAmounts) {
    // Codes 8 and 106 get the same label and amount flag as code 1.
    const struct {
        int code, message;
        bool amount;
    } rows[] = {{1, 462, true},    {2, 463, true},    {3, 464, false},   {4, 465, false},
                {5, 466, false},   {6, 467, true},    {7, 468, true},    {9, 469, false},
                {99, 470, false},  {100, 471, false}, {103, 474, false}, {105, 476, false},
                {200, 477, false}, {201, 478, false}, {8, 462, true},    {106, 462, true}};
    for (const auto& r : rows) {
        const PokerSeatText t = PokerActionLabel(r.code);
        EXPECT_EQ(t.message, r.message) << r.code;
        EXPECT_EQ(t.showAmount, r.amount) << r.code;
    }
    // Lower groups are padded to three digits, so 1005 ends in 005. The leading group is not split
    // further: 2000000007 gives 2000, then 000 and 007.
    const std::pair<int32_t, std::string> amounts[] = {
        {0, "$0"},
        {999, "$999"},
        {1000, "$1,000"},
        {1005, "$1,005"},
        {999999, "$999,999"},
        {1000000, "$1,000,000"},
        {1234567, "$1,234,567"},
        {2000000007, "$2000,000,007"}};  // three groups at most
    for (const auto& [amount, text] : amounts) EXPECT_EQ(PokerAmountText(amount), text);
}

// Every order of seven cards with equal ranks among them comes out lowest first, the
// same cards.
TEST(PokerSeatCards, SortedForShowing) {
    const int ranks[7] = {1, 4, 4, 8, 12, 13, 13};  // two ... ace is 1 ... 13
    // This vector owns the cards for all rounds; each round's new seat is handed plain pointers to
    // them.
    std::vector<std::unique_ptr<Card>> cards;
    for (int i = 0; i < 7; ++i) {
        cards.push_back(std::make_unique<Card>());
        cards.back()->rankIndex = ranks[i];
    }
    // Indices are permuted, not ranks, so the two 4s and the two 13s count as different cards. The
    // list must start ascending, because next_permutation stops after the last order and would
    // skip any before the start.
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6};
    int orders = 0;
    do {
        PokerPlayer seat;
        for (int i : order) seat.TakeCard(cards[i].get());
        seat.SortHand();
        const std::vector<Card*>& hand = seat.Hand();
        ASSERT_EQ(hand.size(), 7u);
        for (size_t i = 0; i + 1 < hand.size(); ++i)
            ASSERT_LE(hand[i]->rankIndex, hand[i + 1]->rankIndex) << orders;
        // Sorting both pointer lists by address compares them regardless of hand order. This
        // catches a card lost and another doubled, such as one of the 4s held twice, which the
        // rank check would let through.
        std::vector<Card*> sortedIn(hand), all;
        for (const auto& c : cards) all.push_back(c.get());
        std::sort(sortedIn.begin(), sortedIn.end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(sortedIn, all);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    // 7! = 5040, so no order was skipped.
    EXPECT_EQ(orders, 5040);
}
