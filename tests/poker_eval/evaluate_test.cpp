// The hand evaluator: the rules' own examples as a table, jokers, the optional
// hands, the low evaluations, Omaha, and the fast roads against the plain one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "poker/combination.h"
#include "poker/evaluate.h"
#include "poker/evaluate_reference.h"
#include "poker_cards.h"

using poker_test::Cards;
using poker_test::DeckCard;
using HV = PokerHandValue;
using Flags = PokerEvalFlags;

namespace {

// Takes the flags by value, so the preset passed in stays as it was and only the copy gets the
// three optional hands. High or low, the ace readings and fiveCardHands pass through unchanged.
Flags With(Flags f, bool fourFlush, bool tigers, bool dogs) {
    f.fourFlush = fourFlush;
    f.tigers = tigers;
    f.dogs = dogs;
    return f;
}

// The flag sets below are built from one another, so each must stay after the one it copies:
// kFourFlushNoFive starts from kFourFlush, which starts from kHigh.
const Flags kHigh = Flags::High();
const Flags kLow = Flags::AceToFiveLow();
const Flags kStudLow = Flags::StudShowdownLow();
// Straights and flushes count against the low here, unlike under kStudLow: As 2h 3d 4c 5s is
// 21/4321 with kStudLow but 30/5432 with this one, and the flush 7s 5s 4s 3s 2s reads 151.
const Flags kStudView = Flags::StudEstimateLow();
const Flags kFourFlush = With(kHigh, true, false, false);
// The lambda alters a copy, since the const original can't be changed. With five-card hands off
// the four flush goes too: Ks 9s 7s 4s 2h falls from 61 to 29 although fourFlush is still set.
const Flags kFourFlushNoFive = [] {
    Flags f = kFourFlush;
    f.fiveCardHands = false;
    return f;
}();
const Flags kNoFive = [] {
    Flags f = kHigh;
    f.fiveCardHands = false;
    return f;
}();
// A Tiger scores 128 plus its high card and a Dog 112 plus its own, so both rank between the
// straights (96 plus) and the flushes (144 plus).
const Flags kTigers = With(kHigh, false, true, false);
const Flags kDogs = With(kHigh, false, false, true);
const Flags kAllHands = With(kHigh, true, true, true);

// One example: the cards as text, the flags, and the value they must give. The value is held as
// two plain numbers, so the table doesn't depend on the packing done by PokerHandValue::Make.
struct Case {
    const char* name;
    // Text for Cards: AJ is the ace joker, WJ the wild joker, and -- a byte that is no card.
    const char* cards;
    Flags flags;
    // Category in the high four bits, main rank in the low four: a pair of aces is 32 + 14 = 46.
    // An ace read low counts 1, so five low aces are 240 + 1 = 241.
    int rank;
    // Up to four further ranks, one hex digit each from the top down, with zeros after the last: J
    // 7 2 beside a pair gives 0xB720. For two pair the first digit is the lower pair and the
    // second the odd card, so 0xDC00 is kings with a queen.
    int kickers;
};

// The rank bytes show the order of the hands: high card 16, pair 32, four flush 48, two pair 64,
// trips 80, straight 96, Dog 112, Tiger 128, flush 144, full house 160, quads 176, straight flush
// 192, Dog flush 208, Tiger flush 224, five of a kind 240, each plus the main rank. The names
// become test names, so they must still differ once blanks and signs have turned into underscores.
const Case kCases[] = {
    // Standard high hands.
    {"royal flush from seven", "As Ks Qs Js Ts 9s 8s", kHigh, 206, 0},
    {"six-high straight flush beats the ace", "2h 3h 4h 5h 6h Ah Kh", kHigh, 198, 0},
    {"aces full of kings", "As Ad Ah Ks Kd Kh 2c", kHigh, 174, 0xD000},
    {"two pair from three", "As Ad Ks Kd Qs Qd Jc", kHigh, 78, 0xDC00},
    {"two pair kicker from the third pair", "As Ad Ks Kd Qs Qd 2c", kHigh, 78, 0xDC00},
    {"pair of aces J 7 2", "As Ad Jh 7c 2d", kHigh, 46, 0xB720},
    {"ace-to-five straight", "As 2d 3h 4c 5s", kHigh, 101, 0},
    {"ten-to-ace straight", "Ts Jd Qh Kc As", kHigh, 110, 0},
    {"no wrap-around straight", "Qs Kd Ah 2c 3s", kHigh, 30, 0xDC32},
    {"wheel straight flush", "As 2s 3s 4s 5s", kHigh, 197, 0},
    {"flush takes its five highest", "As Ks 9s 7s 4s 3s 2s", kHigh, 158, 0xD974},
    {"quads with best kicker", "9s 9d 9h 9c Ks Qd 2c", kHigh, 185, 0xD000},
    {"trips", "7s 7d 7h As 3c", kHigh, 87, 0xE300},
    {"high card", "Ks 9d 7h 4c 2d", kHigh, 29, 0x9742},
    {"pair of two cards", "Kh Kd", kHigh, 45, 0},
    {"one card", "Kh", kHigh, 29, 0},
    {"two cards high", "Kh 3d", kHigh, 29, 0x3000},
    {"four cards of a kind", "5h 5d 5s 5c", kHigh, 181, 0},
    {"no card", "", kHigh, 16, 0},
    {"no card low", "", kLow, 16, 0},
    {"bytes that are no card are left out", "As -- Ks", kHigh, 30, 0xD000},
    // Eight and nine cards: four of a kind and full houses next to a flush.
    {"quads beside a flush", "As Ks Qs Js 9s Ah Ad Ac", kHigh, 190, 0xD000},
    {"full house beside a flush", "As Ks Qs 9s 2s Ah Ad Kh Kd", kHigh, 174, 0xD000},
    {"straight flush beside quads", "2s 3s 4s 5s 6s 7h 7d 7c 7s", kHigh, 199, 0},
    {"nine-card flush", "As Ks Qs Js 9s 7s 5s 3s 2h", kHigh, 158, 0xDCB9},
    {"ten cards take the plain road", "2h 3h 4h 5h 6h As Ks Qs Js Ts", kHigh, 206, 0},
    // Four flush.
    {"four flush off", "Ks 9s 7s 4s 2h", kHigh, 29, 0x9742},
    {"four flush on", "Ks 9s 7s 4s 2h", kFourFlush, 61, 0x9742},
    {"four flush needs five-card hands", "Ks 9s 7s 4s 2h", kFourFlushNoFive, 29, 0x9742},
    {"four flush beats a pair", "Ks 9s 7s 4s 4h", kFourFlush, 61, 0x9744},
    {"two pair beats a four flush", "Ks 9s 7s 4s 4h 9h", kFourFlush, 73, 0x4D00},
    {"four flush of four cards", "Ks 9s 7s 4s", kFourFlush, 61, 0x9740},
    // Without five-card hands.
    {"flush by its ranks alone", "Ks Js 9s 7s 3s", kNoFive, 29, 0xB973},
    {"straight by its ranks alone", "9h Th Jd Qc Kd", kNoFive, 29, 0xCBA9},
    // Tigers and Dogs.
    {"king Tiger", "Ks Qh Jd 9c 8s", kTigers, 141, 0xCB98},
    {"king Tiger off", "Ks Qh Jd 9c 8s", kHigh, 29, 0xCB98},
    {"eight Tiger", "8s 7h 6d 4c 3s", kTigers, 136, 0x7643},
    {"ace Dog", "As Kh Qd Jc 9s", kDogs, 126, 0xDCB9},
    {"seven Dog", "7s 6h 5d 4c 2s", kDogs, 119, 0x6542},
    {"Tiger flush above the royal flush", "Ks Qs Js 9s 8s", kTigers, 237, 0xCB98},
    {"Dog flush", "As Ks Qs Js 9s", kDogs, 222, 0xDCB9},
    {"Tiger beats a straight in seven cards", "Ks Qh Jd 9c 8s Th 2c", kTigers, 141, 0xCBA8},
    {"flush beats a Tiger", "Ks Qh Jd 9h 8s 2h 3h 4h", kTigers, 156, 0x9432},
    {"Dog not with a low ace", "As Kh Qd Jc 9s",
     With(Flags{true, false, true, true}, false, false, true), 29, 0xCB91},
    // Jokers.
    {"wild joker makes five kings", "WJ Ks Kh Kd Kc", kHigh, 253, 0},
    {"ace joker pairs only with aces", "AJ Ks Kh 7d 7c", kHigh, 77, 0x7E00},
    {"two ace jokers with three kings", "AJ AJ Ks Kh Kd", kHigh, 173, 0xE000},
    {"two ace jokers with three aces", "AJ AJ As Ah Ad", kHigh, 254, 0},
    {"wild joker fills the higher pair", "WJ Ks Kh 7d 7c", kHigh, 173, 0x7000},
    {"wild joker with a king", "WJ Kh", kHigh, 45, 0},
    {"wild joker alone", "WJ", kHigh, 30, 0},
    {"ace joker alone", "AJ", kHigh, 30, 0},
    {"ace joker is no king", "AJ Kh", kHigh, 30, 0xD000},
    {"ace joker fills a straight", "AJ 2s 3h 4d 6c", kHigh, 102, 0},
    {"ace joker fills a straight flush", "AJ 9s Ts Js Qs", kHigh, 205, 0},
    {"ace joker in a flush", "AJ 2s 5s 8s Js", kHigh, 158, 0xB852},
    {"wild joker completes a straight flush", "WJ Qs Js Ts 9s", kHigh, 205, 0},
    {"jokers in seven cards", "WJ AJ 2c 7h 9d Kc Kd", kHigh, 93, 0xE900},
    // Lows.
    {"wheel is the best low", "As 2h 3d 4c 5s 6h 7d", kLow, 21, 0x4321},
    {"six-four low", "6s 4h 3d 2c As", kLow, 22, 0x4321},
    {"eight low", "8s 7h 5d 3c 2s", kLow, 24, 0x7532},
    {"nine low", "9s 7h 5d 3c 2s", kLow, 25, 0x7532},
    {"low pair is unavoidable", "Ks Kd Qs Qh 5c 5d 2s", kLow, 37, 0xDC20},
    {"low ignores straights and flushes", "As 2s 3s 4s 5s", kLow, 21, 0x4321},
    {"low of four cards", "As 2h 3d 4c", kLow, 20, 0x3210},
    {"stud showdown low", "As 2h 3d 4c 5s", kStudLow, 21, 0x4321},
    {"stud showdown low pair of aces", "As Ah 3d 4c 5s", kStudLow, 33, 0x5430},
    {"stud view: the wheel reads ace high", "As 2h 3d 4c 5s", kStudView, 30, 0x5432},
    {"stud view: six-four low", "6s 4h 3d 2c As", kStudView, 22, 0x4321},
    {"stud view: a flush spoils the low", "7s 5s 4s 3s 2s", kStudView, 151, 0x5432},
    {"stud view of seven cards", "As 2h 3d 4c 5s 7s 8d", kStudView, 23, 0x4321},
    {"wild joker low", "WJ 2s 3h 4d 5c", kLow, 21, 0x4321},
    {"ace joker low", "AJ 2s 3h 4d 5c", kLow, 21, 0x4321},
    {"five low aces", "AJ AJ As Ah Ad", kLow, 241, 0},
};

class PokerEvaluateCase : public ::testing::TestWithParam<Case> {};

// Checks a row by three ways in: Evaluate with a Flags, EvaluateReference, and the Evaluate
// overload with separate booleans. Comparing the ToString texts makes a failure readable, as in
// 46/b720.
TEST_P(PokerEvaluateCase, GivesTheValue) {
    const Case& c = GetParam();
    PokerCardSet cards = Cards(c.cards);
    // The rank byte goes above the 16 kicker bits: 46 and 0xB720 pack to 0x2EB720.
    HV expected = HV::FromPacked(uint32_t(c.rank) << 16 | uint32_t(c.kickers));
    EXPECT_EQ(ToString(Evaluate(cards, c.flags)), ToString(expected));
    EXPECT_EQ(ToString(EvaluateReference(cards, c.flags)), ToString(expected));
    const Flags& f = c.flags;
    // Seven arguments of one type: the compiler can't notice two that are swapped, so their order
    // must follow the overload's parameters.
    EXPECT_EQ(Evaluate(cards, f.high, f.aceHigh, f.aceLow, f.fiveCardHands, f.fourFlush, f.tigers,
                       f.dogs),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, PokerEvaluateCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             // GoogleTest wants only letters, digits and underscores here, so
                             // "pair of aces J 7 2" becomes pair_of_aces_J_7_2. The cast to
                             // unsigned char is needed because isalnum is undefined for negative
                             // values other than EOF.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Searches for a best hand can start from Empty or WorstLow, so a real high must lie above the
// first and no hand here may reach the second. Zero cards are left out because their value is
// Empty itself, and jokers because five aces reach WorstLow's 254.
TEST(PokerEvaluate, FixedValuesBoundEveryHand) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 2000; ++trial) {
        int n = 1 + trial % 9;
        std::vector<int> deck(52);
        for (int i = 0; i < 52; ++i) deck[i] = i;
        std::shuffle(deck.begin(), deck.end(), rng);
        PokerCardSet cards;
        for (int i = 0; i < n; ++i) cards.Append(DeckCard(deck[i]));
        HV high = Evaluate(cards, kHigh);
        HV low = Evaluate(cards, kLow);
        EXPECT_GT(high, HV::Empty());
        EXPECT_LT(high, HV::WorstLow());
        EXPECT_LT(low, HV::WorstLow());
        EXPECT_EQ(FastLow(cards), low);
    }
}

// Every five-card hand: the published class counts, 7,462 different values
// and the 57,344 qualifying lows (the plain road's values of every five-card
// hand are checked in the exhaustive tests).
TEST(PokerEvaluate, AllFiveCardHands) {
    // Indexed by the category's high four bits, so 16 slots cover each possible value: a pair, 32,
    // counts in slot 2.
    std::array<long, 16> perCategory{};
    // One flag per packed value: 8 bits of rank and 16 of kickers make 24, so Packed() can serve
    // as the index directly.
    std::vector<bool> seen(1 << 24);
    long distinct = 0;
    long qualifyingLows = 0;
    PokerCardSet cards;
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            for (int c = b + 1; c < 52; ++c)
                for (int d = c + 1; d < 52; ++d)
                    for (int e = d + 1; e < 52; ++e) {
                        // The loops keep a < b < c < d < e, so each of the 2,598,960 hands comes
                        // up once. The set is reused and must be emptied first, or the cards of
                        // earlier hands would stay in it.
                        cards.Clear();
                        int idx[5] = {a, b, c, d, e};
                        for (int i = 0; i < 5; ++i) cards.Append(DeckCard(idx[i]));
                        HV v = Evaluate(cards, kHigh);
                        HV low = FastLow(cards);
                        ++perCategory[v.Category() >> 4];
                        if (!seen[v.Packed()]) {
                            seen[v.Packed()] = true;
                            ++distinct;
                        }
                        // An eight-high low has rank byte 24 (16 + 8), below the qualifier's 25; a
                        // nine-high one isn't counted.
                        if (low < HV::LowQualifier()) ++qualifyingLows;
                    }
    // Ten high cards, five to ace, in four suits. The royal flush falls in the same slot, since
    // 206 is 192 + 14.
    EXPECT_EQ(perCategory[HV::kStraightFlush >> 4], 40);
    EXPECT_EQ(perCategory[HV::kFourOfAKind >> 4], 624);
    EXPECT_EQ(perCategory[HV::kFullHouse >> 4], 3744);
    // 1287 rank sets in four suits make 5148, less the 40 straight flushes.
    EXPECT_EQ(perCategory[HV::kFlush >> 4], 5108);
    // Ten straights with 1024 suit choices each make 10240, less the same 40.
    EXPECT_EQ(perCategory[HV::kStraight >> 4], 10200);
    EXPECT_EQ(perCategory[HV::kThreeOfAKind >> 4], 54912);
    EXPECT_EQ(perCategory[HV::kTwoPair >> 4], 123552);
    EXPECT_EQ(perCategory[HV::kPair >> 4], 1098240);
    // 1277 rank sets that are no straight (1287 - 10) times 1020 suit choices that are no flush
    // (1024 - 4).
    EXPECT_EQ(perCategory[HV::kHighCard >> 4], 1302540);
    EXPECT_EQ(distinct, 7462);
    // Five different ranks out of the eight from ace to eight, 56 ways, times 1024 suit choices.
    EXPECT_EQ(qualifyingLows, 57344);
}

// Shuffles a whole deck and takes the first n cards, so no card comes twice; n must not exceed the
// deck's size. The generator comes by reference: a copy would deal the same hand on each call.
PokerCardSet RandomHand(std::mt19937& rng, int n, bool allowJokers) {
    std::vector<uint8_t> deck;
    for (int i = 0; i < 52; ++i) deck.push_back(DeckCard(i).byte);
    if (allowJokers) {
        deck.push_back(PokerCard::kAceJoker);
        deck.push_back(PokerCard::kWildJoker);
    }
    std::shuffle(deck.begin(), deck.end(), rng);
    PokerCardSet cards;
    for (int i = 0; i < n; ++i) cards.Append(PokerCard(deck[i]));
    return cards;
}

// The fast roads against the plain one on random hands of every size, and
// sets holding the same card twice (which the fast roads hand over).
TEST(PokerEvaluate, FastRoadsMatchThePlainRoad) {
    std::mt19937 rng(2024);
    for (int trial = 0; trial < 20000; ++trial) {
        // Since 7 and 10 share no factor, the doubled card below falls on each size from 2 to 9 in
        // turn, giving sets of up to ten cards.
        int n = trial % 10;
        PokerCardSet cards = RandomHand(rng, n, false);
        if (trial % 7 == 0 && n > 1) cards.Append(cards[0]);  // a card held twice
        ASSERT_EQ(Evaluate(cards, kHigh), EvaluateReference(cards, kHigh)) << trial;
        ASSERT_EQ(Evaluate(cards, kLow), EvaluateReference(cards, kLow)) << trial;
        ASSERT_EQ(EvaluateHigh(cards), Evaluate(cards, kHigh));
    }
}

// The low of both ace readings: the smaller of the two for five cards, the
// smallest sub-hand for more (a low of the stud showdown never reads worse
// than the ace-to-five low, since no straight or flush counts).
TEST(PokerEvaluate, StudShowdownLowEqualsAceToFiveLow) {
    std::mt19937 rng(99);
    for (int trial = 0; trial < 3000; ++trial) {
        PokerCardSet cards = RandomHand(rng, 5 + trial % 3, false);
        EXPECT_EQ(Evaluate(cards, kStudLow), Evaluate(cards, kLow));
    }
}

TEST(PokerEvaluate, JokersNeverDoWorseThanTheCardsTheyCouldBe) {
    // A wild joker is at least as good as any one card put in its place.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 150; ++trial) {
        PokerCardSet base = RandomHand(rng, 4, false);
        PokerCardSet withWild = base;
        withWild.Append(PokerCard(PokerCard::kWildJoker));
        HV wild = Evaluate(withWild, kAllHands);
        HV wildLow = Evaluate(withWild, kLow);
        PokerCardSet withAce = base;
        withAce.Append(PokerCard(PokerCard::kAceJoker));
        HV ace = Evaluate(withAce, kHigh);
        // Runs over the whole deck, including cards already in base, so sub may hold a card twice.
        // The joker must match that as well.
        for (int i = 0; i < 52; ++i) {
            PokerCardSet sub = base;
            sub.Append(DeckCard(i));
            EXPECT_GE(wild, EvaluateReference(sub, kAllHands));
            // For a low the smaller value is the better one, so the comparison turns round.
            EXPECT_LE(wildLow, EvaluateReference(sub, kLow));
            // The ace joker pairs only with aces, so it is held only against real aces: with a
            // king beside it, for instance, it makes no pair of kings.
            if (DeckCard(i).Rank() == PokerCard::kRankAce) {
                EXPECT_GE(ace, Evaluate(sub, kHigh));
            }
        }
        // The wild joker is evaluated again with kHigh, so that both jokers are compared under the
        // same rules.
        EXPECT_LE(ace, Evaluate(withWild, kHigh));
    }
}

TEST(PokerOmaha, BestUsesExactlyTwoHoleAndThreeBoardCards) {
    // Holding four spades with a spade board would be a royal flush in hold'em.
    PokerCardSet hole = Cards("As Ks Qs Js");
    PokerCardSet board = Cards("Ts 9s 2h 3d 4c");
    // Only two hole spades may play and the board has two more, so there is no flush. The best
    // left is ace high: As Ks with Ts 9s 4c.
    PokerCardSet best = OmahaBest(hole, board, kHigh);
    EXPECT_TRUE(best == Cards("As Ks Ts 9s 4c"));
    EXPECT_EQ(OmahaValue(hole, board, kHigh), HV::Make(HV::kHighCard, 14, 13, 10, 9, 4));

    EXPECT_TRUE(OmahaBest(Cards("As Ks 2h 3h"), Cards("Qs Js Ts 4d 5d"), kHigh) ==
                Cards("As Ks Qs Js Ts"));
    // Equal values: the first set found is kept.
    EXPECT_TRUE(OmahaBest(Cards("2s 2h 2d 2c"), Cards("As Kd Qh"), kHigh) ==
                Cards("2s 2h As Kd Qh"));
    // Boards of three or fewer cards are taken whole.
    EXPECT_TRUE(OmahaBest(Cards("9s 8s 2h 3h"), Cards("Qs"), kHigh) == Cards("9s 8s Qs"));
    EXPECT_TRUE(OmahaBest(Cards("9s 8s"), Cards(""), kHigh) == Cards("9s 8s"));
    EXPECT_EQ(OmahaValue(Cards("As 2h Kd Kc"), Cards("3d 4c 5s Qh Jd"), kLow),
              HV::Make(HV::kHighCard, 5, 4, 3, 2, 1));
    // Five aces read high equal the worst low: still a set is chosen.
    const Flags aceHighLow{false, true, false, false, false, false, false};
    // The value here only equals WorstLow, 254, and doesn't beat it, so a search that accepts
    // nothing but a strictly better value would end without a set.
    EXPECT_EQ(OmahaBest(Cards("AJ AJ"), Cards("As Ah Ad"), aceHighLow).Count(), 5);
    EXPECT_EQ(OmahaValue(Cards("AJ AJ"), Cards("As Ah Ad"), aceHighLow), HV::WorstLow());
}

TEST(PokerOmaha, ValueIsTheBestOfAllTwoPlusThreeSets) {
    std::mt19937 rng(11);
    for (int trial = 0; trial < 300; ++trial) {
        PokerCardSet all = RandomHand(rng, 9, false);
        PokerCardSet hole, board;
        for (int i = 0; i < 4; ++i) hole.Append(all[i]);
        for (int i = 4; i < 9; ++i) board.Append(all[i]);
        for (const Flags& f : {kHigh, kLow}) {
            // Start from the bound that loses to or ties with any set, so that the first one found
            // can replace it.
            HV best = f.high ? HV::Empty() : HV::WorstLow();
            Combination two(4, 2);
            while (two.Next()) {
                // A finished walk stays finished, so each hole pair needs a new Combination: 6
                // pairs times 10 board triples give 60 sets.
                Combination three(5, 3);
                while (three.Next()) {
                    PokerCardSet s;
                    s.Append(hole[two.Index(0)]);
                    s.Append(hole[two.Index(1)]);
                    for (int i = 0; i < 3; ++i) s.Append(board[three.Index(i)]);
                    // The plain road gives the expected value, so the check doesn't rest on the
                    // fast roads.
                    HV v = EvaluateReference(s, f);
                    best = f.high ? std::max(best, v) : std::min(best, v);
                }
            }
            EXPECT_EQ(OmahaValue(hole, board, f), best);
        }
    }
}

TEST(PokerOmaha, LowEstimateFixtures) {
    // Both hole cards must play, so the best low is nine high, 9 8 7 6 3, and the estimate stays
    // at the qualifier.
    EXPECT_EQ(OmahaLowEstimate(Cards("9s 6h"), Cards("8d Kc 7h 3s")), HV::LowQualifier());
    EXPECT_EQ(OmahaLowEstimate(Cards("As 2h"), Cards("3d 4c 5s Kh Qd")),
              HV::Make(HV::kHighCard, 5, 4, 3, 2, 1));
    // Only three board cards may play: the 4 is left out for 3 2 A, which gives 6 5 3 2 1.
    EXPECT_EQ(OmahaLowEstimate(Cards("6s 5h"), Cards("4d 3c Ah 2s")),
              HV::Make(HV::kHighCard, 6, 5, 3, 2, 1));
    // The two aces must both play, so a pair is unavoidable and nothing qualifies.
    EXPECT_EQ(OmahaLowEstimate(Cards("As Ah"), Cards("2d 3c 4h")), HV::LowQualifier());
    // The board's deuce and ace pair the hole cards, which leaves only the 3 as a new low rank.
    EXPECT_EQ(OmahaLowEstimate(Cards("As 2h"), Cards("2d 3c Ah 9s")), HV::LowQualifier());
    EXPECT_EQ(OmahaLowEstimate(Cards("As 2h"), Cards("3d 3c 8h")),
              HV::LowQualifier());  // only two different low board values
    // The highest low that still qualifies: 24/7654, just under the qualifier's rank byte of 25.
    EXPECT_EQ(OmahaLowEstimate(Cards("8s 7h"), Cards("6d 5c 4h")),
              HV::Make(HV::kHighCard, 8, 7, 6, 5, 4));
    // A joker on the board takes the plain road.
    EXPECT_EQ(OmahaLowEstimate(Cards("As 2h"), Cards("3d 4c WJ")),
              HV::Make(HV::kHighCard, 5, 4, 3, 2, 1));
}

TEST(PokerOmaha, LowEstimateIsTheQualifiedLowestTwoPlusThree) {
    std::mt19937 rng(3);
    for (int trial = 0; trial < 20000; ++trial) {
        // Boards of three, four and five cards in turn, with exactly two hole cards.
        int boardSize = 3 + trial % 3;
        PokerCardSet all = RandomHand(rng, 2 + boardSize, false);
        PokerCardSet hole, board;
        hole.Append(all[0]);
        hole.Append(all[1]);
        for (int i = 2; i < all.Count(); ++i) board.Append(all[i]);
        HV low = OmahaValue(hole, board, kLow);
        // Lows that don't qualify are all reported as the qualifier itself, so the full Omaha low
        // is capped there before the two are compared.
        HV expected = low < HV::LowQualifier() ? low : HV::LowQualifier();
        ASSERT_EQ(OmahaLowEstimate(hole, board), expected) << trial;
    }
}

}  // namespace
