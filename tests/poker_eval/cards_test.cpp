// Poker cards, card sets, unseen-card masks, the k-of-n walk and hand values.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "poker/card.h"
#include "poker/cardkey.h"
#include "poker/combination.h"
#include "poker/handvalue.h"
#include "poker_cards.h"

using poker_test::CardFromText;
using poker_test::Cards;

namespace {

TEST(PokerCard, ByteLayoutAndNibbleSetters) {
    PokerCard c = PokerCard::Make(PokerCard::kRankKing, PokerCard::kSuit32);
    EXPECT_EQ(c.byte, 32 + 11);
    EXPECT_EQ(c.Suit(), 32);
    EXPECT_EQ(c.Rank(), 11);
    c.SetSuit(PokerCard::kSuit64);
    EXPECT_EQ(c.byte, 64 + 11);
    c.SetRank(PokerCard::kRankTwo);
    EXPECT_EQ(c.byte, 64);
    EXPECT_EQ(PokerCard::kAceJoker, 93);
    EXPECT_EQ(PokerCard::kWildJoker, 110);
    EXPECT_EQ(PokerCard().byte, 255);
    EXPECT_FALSE(PokerCard().IsDeckCard());
    EXPECT_FALSE(PokerCard(PokerCard::kAceJoker).IsDeckCard());
    EXPECT_EQ(PokerCard(PokerCard::kAceJoker).Rank(), PokerCard::kRankAceJoker);
    EXPECT_EQ(PokerCard(PokerCard::kWildJoker).Suit(), PokerCard::kSuitWildJoker);
    EXPECT_TRUE(PokerCard::Make(1, 16) == PokerCard(17));
    EXPECT_TRUE(PokerCard::Make(1, 16) != PokerCard::Make(1, 32));
}

TEST(PokerCard, RankValueConversions) {
    struct Row {
        uint8_t rank, high, low;
    };
    const Row rows[] = {{0, 2, 2},   {8, 10, 10}, {9, 11, 11}, {11, 13, 13},
                        {12, 14, 1}, {13, 14, 1}, {14, 14, 1}};
    for (const Row& r : rows) {
        EXPECT_EQ(PokerCard::ValueAceHigh(r.rank), r.high) << int(r.rank);
        EXPECT_EQ(PokerCard::ValueAceLow(r.rank), r.low) << int(r.rank);
    }
    EXPECT_EQ(PokerCard::RankOfValue(1), PokerCard::kRankAce);
    EXPECT_EQ(PokerCard::RankOfValue(14), PokerCard::kRankAce);
    for (uint8_t r = 0; r <= 12; ++r)
        EXPECT_EQ(PokerCard::RankOfValue(PokerCard::ValueAceHigh(r)), r);
}

TEST(PokerCardSet, GrowsInBlocksOfSeven) {
    PokerCardSet s;
    EXPECT_EQ(s.Capacity(), 0);  // no storage
    for (int i = 0; i < 6; ++i) s.Append(poker_test::DeckCard(i));
    EXPECT_EQ(s.Capacity(), 7);
    s.Append(poker_test::DeckCard(6));
    EXPECT_EQ(s.Capacity(), 7);  // the 7th card fits
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s[i], poker_test::DeckCard(i));
    s.Append(poker_test::DeckCard(7));
    EXPECT_EQ(s.Capacity(), 14);
    ASSERT_EQ(s.Count(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s[i], poker_test::DeckCard(i));
    for (int i : {-1, 8, 13, 14}) EXPECT_EQ(s[i].byte, 255);  // past the count: "no card"
    for (int i = 8; i < 14; ++i) s.Append(poker_test::DeckCard(i));
    EXPECT_EQ(s.Capacity(), 14);
    s.Append(poker_test::DeckCard(14));
    EXPECT_EQ(s.Capacity(), 21);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(s[i], poker_test::DeckCard(i));
    while (s.Count() > 8) s.Remove(s[s.Count() - 1]);

    PokerCardSet copy(s);
    EXPECT_EQ(copy.Capacity(), 14);  // the count rounded up, not the room
    EXPECT_TRUE(copy == s);
    PokerCardSet& alias = copy;
    copy = alias;  // self-assignment keeps the cards
    EXPECT_TRUE(copy == s);
    s.Clear();  // back to the block in the set itself
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.Capacity(), 7);
    s.Append(poker_test::DeckCard(3));
    EXPECT_TRUE(s == Cards("5c"));
    s.Release();
    EXPECT_EQ(s.Capacity(), 0);
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(copy.Count(), 8);
}

// The key sum a set keeps, worked out again from the cards it holds.
uint64_t SumOfCards(const PokerCardSet& s) {
    uint64_t sum = PokerCardKey::kStart;
    for (int i = 0; i < s.Count(); ++i) sum += PokerCardKey::Of(s[i].byte);
    return sum;
}

// The first block lies in the set itself: copies and moves carry the cards and
// their key sum whether the cards are held there or on the heap.
TEST(PokerCardSet, CopiesAndMovesCarryTheCardsAndTheirSum) {
    const PokerCardSet seven = Cards("As Kh Qd Jc Ts 9h 8d");
    EXPECT_EQ(seven.Capacity(), 7);
    EXPECT_EQ(seven.KeySum(), SumOfCards(seven));

    PokerCardSet grown = Cards("As Kh Qd Jc Ts 9h 8d 7c");
    grown.Remove(CardFromText("7c"));  // seven cards, but in a block of fourteen on the heap
    EXPECT_EQ(grown.Capacity(), 14);
    EXPECT_TRUE(grown == seven);
    EXPECT_EQ(grown.KeySum(), seven.KeySum());
    PokerCardSet copied(grown);  // a copy takes the count rounded up: the inline block again
    EXPECT_EQ(copied.Capacity(), 7);
    EXPECT_TRUE(copied == seven);
    EXPECT_EQ(copied.KeySum(), seven.KeySum());

    PokerCardSet movedHeap(std::move(grown));
    EXPECT_EQ(movedHeap.Capacity(), 14);  // the heap block changes hands
    EXPECT_TRUE(movedHeap == seven);
    EXPECT_EQ(movedHeap.KeySum(), seven.KeySum());
    EXPECT_EQ(grown.Count(), 0);
    EXPECT_EQ(grown.Capacity(), 0);
    EXPECT_EQ(grown.KeySum(), PokerCardKey::kStart);
    PokerCardSet inlineSource = seven;
    PokerCardSet movedInline(std::move(inlineSource));
    EXPECT_TRUE(movedInline == seven);
    EXPECT_EQ(movedInline.KeySum(), seven.KeySum());
    EXPECT_EQ(inlineSource.Count(), 0);
    EXPECT_EQ(inlineSource.Capacity(), 0);
    EXPECT_EQ(inlineSource.KeySum(), PokerCardKey::kStart);
    movedHeap = std::move(movedInline);  // heap set takes an inline one: its block is freed
    EXPECT_TRUE(movedHeap == seven);
    EXPECT_EQ(movedHeap.Capacity(), 7);
    EXPECT_EQ(movedHeap.KeySum(), seven.KeySum());
    movedInline = movedHeap;
    EXPECT_TRUE(movedInline == seven);
    EXPECT_EQ(movedInline.KeySum(), seven.KeySum());
}

// Every change of a set keeps its key sum that of the cards it holds: random
// walks of appends (some refused: none here, the set never fills), removes of
// the last card, of an inner card and of one that is not there, clears, releases,
// copies, moves, joins and sets made in one step.
TEST(PokerCardSet, TheKeySumFollowsEveryChange) {
    std::mt19937 rng(99);
    auto anyByte = [&] {  // mostly deck cards, now and then a joker or no card
        const uint32_t r = rng() % 60;
        if (r < 52) return poker_test::DeckCard(static_cast<int>(r));
        if (r < 55) return PokerCard(PokerCard::kWildJoker);
        if (r < 57) return PokerCard(PokerCard::kAceJoker);
        return PokerCard(static_cast<uint8_t>(rng() & 0xFF));
    };
    PokerCardSet s;
    for (int step = 0; step < 20000; ++step) {
        switch (rng() % 12) {
        case 0:
        case 1:
        case 2:
        case 3: s.Append(anyByte()); break;
        case 4:
            if (s.Count() > 0) s.Remove(s[s.Count() - 1]);
            break;
        case 5:
            if (s.Count() > 0) s.Remove(s[static_cast<int>(rng() % s.Count())]);
            break;
        case 6: s.Remove(anyByte()); break;
        case 7:
            if (rng() % 8 == 0) s.Clear();
            break;
        case 8:
            if (rng() % 16 == 0) s.Release();
            break;
        case 9: {
            PokerCardSet copy(s);
            s = rng() % 2 == 0 ? std::move(copy) : copy.Join(Cards("2c"));
            break;
        }
        case 10: {
            std::vector<PokerCard> cards;
            const int n = static_cast<int>(rng() % 9);
            for (int i = 0; i < n; ++i) cards.push_back(anyByte());
            s = PokerCardSet(std::span<const PokerCard>(cards));
            break;
        }
        default:
            if (s.Count() < 20) s.AppendAll(s);
            break;
        }
        ASSERT_EQ(s.KeySum(), SumOfCards(s)) << "step " << step << ", " << s.Count() << " cards";
        if (s.Count() > 40) s.Clear();
    }
}

// A set made in one step from dealt cards is the set their Appends make.
TEST(PokerCardSet, MadeInOneStepFromDealtCards) {
    for (const char* text :
         {"", "7h", "As Kh Qd", "As Kh Qd Jc Ts 9h 8d", "As Kh Qd Jc Ts 9h 8d 7c 6s"}) {
        const PokerCardSet appended = Cards(text);
        std::vector<PokerCard> dealt;
        for (int i = 0; i < appended.Count(); ++i) dealt.push_back(appended[i]);
        const PokerCardSet made{std::span<const PokerCard>(dealt)};
        EXPECT_TRUE(made == appended) << text;
        EXPECT_EQ(made.Capacity(), appended.Capacity()) << text;
        EXPECT_EQ(made.KeySum(), appended.KeySum()) << text;
        std::vector<uint8_t> copied(made.Count());
        made.CopyTo(copied.data());
        for (int i = 0; i < made.Count(); ++i) EXPECT_EQ(copied[i], dealt[i].byte) << text;
    }
    EXPECT_EQ(PokerCardSet(std::span<const PokerCard>()).Capacity(), 0);
}

TEST(PokerCardSet, RemoveJoinContains) {
    PokerCardSet s = Cards("As Kh Qd Jc");
    s.Remove(CardFromText("Kh"));  // the last card moves into the slot
    EXPECT_TRUE(s == Cards("As Jc Qd"));
    s.Remove(CardFromText("2c"));  // not there: nothing changes
    EXPECT_TRUE(s == Cards("As Jc Qd"));
    EXPECT_TRUE(s.Contains(CardFromText("Qd")));
    EXPECT_FALSE(s.Contains(CardFromText("Qh")));

    // The last card equals an earlier one: either copy may go, the same cards stay.
    PokerCardSet twice = Cards("2c 3d 2c");
    twice.Remove(CardFromText("2c"));
    EXPECT_TRUE(twice == Cards("2c 3d"));
    EXPECT_EQ(twice[2].byte, PokerCard::kNone);
    PokerCardSet inner =
        Cards("2c 3d 4h 3d 5s");  // the first copy goes, the last card in its place
    inner.Remove(CardFromText("3d"));
    EXPECT_TRUE(inner == Cards("2c 5s 4h 3d"));
    PokerCardSet onHeap = Cards("2c 3d 4h 3d 5s 6s 7s 8s 9s");
    onHeap.Remove(CardFromText("3d"));
    EXPECT_TRUE(onHeap == Cards("2c 9s 4h 3d 5s 6s 7s 8s"));
    onHeap.Remove(CardFromText("8s"));
    EXPECT_TRUE(onHeap == Cards("2c 9s 4h 3d 5s 6s 7s"));
    onHeap.Remove(CardFromText("Ah"));
    EXPECT_EQ(onHeap.Count(), 7);

    PokerCardSet one = Cards("7h");
    one.Remove(CardFromText("7h"));
    EXPECT_EQ(one.Count(), 0);
    EXPECT_FALSE(one.Contains(CardFromText("7h")));

    PokerCardSet hand = Cards("2c 3c");
    PokerCardSet board = Cards("4h 5h 6h");
    EXPECT_TRUE(hand.Join(board) == Cards("4h 5h 6h 2c 3c"));
    hand.AppendAll(hand);
    EXPECT_TRUE(hand == Cards("2c 3c 2c 3c"));
}

TEST(PokerCardSet, MostSuitedAndGapCount) {
    EXPECT_EQ(Cards("").MostSuited(), 0);
    EXPECT_EQ(Cards("As Ks 2h 3h 4h").MostSuited(), 3);
    EXPECT_EQ(Cards("AJ WJ 2c").MostSuited(), 1);  // jokers count for no suit
    struct Row {
        const char* cards;
        int gaps;
    };
    const Row rows[] = {{"5s 7h 9d", 2}, {"As Kh", 11},   {"", 0},          {"9c", 0},
                        {"Ts Jh Qd", 0}, {"2c 2d 4h", 1}, {"As 2h 3d", 10}, {"WJ Kh", 0}};
    for (const Row& r : rows) EXPECT_EQ(Cards(r.cards).GapCount(), r.gaps) << r.cards;
}

TEST(PokerDeckMask, TakeNextWalksTheDeckInOrder) {
    PokerDeckMask m;
    m.Fill();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.SuitMask(i), 8191);
    std::vector<PokerCard> taken;
    PokerCard c;
    while (m.TakeNext(c)) taken.push_back(c);
    ASSERT_EQ(taken.size(), 52u);
    EXPECT_EQ(taken.front(), PokerCard::Make(PokerCard::kRankTwo, PokerCard::kSuit64));
    EXPECT_EQ(taken[13], PokerCard::Make(PokerCard::kRankTwo, PokerCard::kSuit48));
    EXPECT_EQ(taken.back(), PokerCard::Make(PokerCard::kRankAce, PokerCard::kSuit16));
    EXPECT_FALSE(m.TakeNext(c));

    m.Add(PokerCard(PokerCard::kWildJoker));
    m.Add(PokerCard(PokerCard::kAceJoker));
    m.Add(CardFromText("5d"));
    ASSERT_TRUE(m.TakeNext(c));
    EXPECT_EQ(c, CardFromText("5d"));
    ASSERT_TRUE(m.TakeNext(c));
    EXPECT_EQ(c.byte, PokerCard::kAceJoker);
    ASSERT_TRUE(m.TakeNext(c));
    EXPECT_EQ(c.byte, PokerCard::kWildJoker);
    EXPECT_FALSE(m.TakeNext(c));
    m.Remove(PokerCard(PokerCard::kAceJoker));  // nothing to remove: stays empty
    EXPECT_EQ(m.AceJokers(), 0);
    m.Add(PokerCard());  // no card: ignored
    EXPECT_FALSE(m.TakeNext(c));
}

TEST(PokerDeckMask, TwoMasksEnumerateEveryUnseenPairOnce) {
    PokerDeckMask unseen;
    unseen.Fill();
    unseen.RemoveAll(Cards("As Ad 7c 8c 9c"));
    std::set<std::pair<int, int>> pairs;
    int total = 0;
    PokerCard first;
    PokerDeckMask outer = unseen;
    while (outer.TakeNext(first)) {
        PokerDeckMask inner = outer;
        PokerCard second;
        while (inner.TakeNext(second)) {
            ++total;
            pairs.insert({std::min(first.byte, second.byte), std::max(first.byte, second.byte)});
            EXPECT_FALSE(Cards("As Ad 7c 8c 9c").Contains(first));
            EXPECT_FALSE(Cards("As Ad 7c 8c 9c").Contains(second));
        }
    }
    EXPECT_EQ(total, 47 * 46 / 2);
    EXPECT_EQ(pairs.size(), size_t(total));
    PokerDeckMask back = unseen;
    back.AddAll(Cards("As Ad 7c 8c 9c"));
    PokerDeckMask full;
    full.Fill();
    EXPECT_TRUE(back == full);
}

std::vector<std::vector<int>> AllSets(int n, int k) {
    std::vector<std::vector<int>> out;
    Combination c(n, k);
    while (c.Next()) {
        std::vector<int> v;
        for (int i = 0; i < k; ++i) v.push_back(c.Index(i));
        out.push_back(v);
    }
    return out;
}

TEST(PokerCombination, LexicographicOrder) {
    EXPECT_EQ(AllSets(4, 2),
              (std::vector<std::vector<int>>{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
    auto seven = AllSets(7, 5);
    ASSERT_EQ(seven.size(), 21u);
    EXPECT_EQ(seven.front(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(seven.back(), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(AllSets(9, 5).size(), 126u);
    EXPECT_EQ(AllSets(5, 5).size(), 1u);
    EXPECT_EQ(AllSets(3, 1).size(), 3u);
    EXPECT_TRUE(AllSets(2, 3).empty());
    EXPECT_TRUE(AllSets(4, 0).empty());
    Combination done(3, 3);
    EXPECT_TRUE(done.Next());
    EXPECT_FALSE(done.Next());
    EXPECT_FALSE(done.Next());  // stays finished
}

TEST(PokerHandValue, PackingAndOrder) {
    PokerHandValue acesJ72 = PokerHandValue::Make(PokerHandValue::kPair, 14, 11, 7, 2);
    EXPECT_EQ(acesJ72.rank, 46);
    EXPECT_EQ(acesJ72.kickers, 0xB720);
    EXPECT_EQ(acesJ72.Category(), PokerHandValue::kPair);
    EXPECT_EQ(acesJ72.MainRank(), 14);
    EXPECT_EQ(acesJ72.Kicker(1), 11);
    EXPECT_EQ(acesJ72.Kicker(2), 7);
    EXPECT_EQ(acesJ72.Kicker(3), 2);
    EXPECT_EQ(acesJ72.Kicker(4), 0);
    EXPECT_EQ(PokerHandValue::Make(PokerHandValue::kStraightFlush, 14).rank,
              PokerHandValue::kRoyalFlush);
    EXPECT_EQ(PokerHandValue::kRoyalFlush, 206);

    EXPECT_EQ(PokerHandValue::Empty(), PokerHandValue::Make(16, 0));
    EXPECT_EQ(PokerHandValue::WorstLow().rank, 254);
    EXPECT_EQ(PokerHandValue::LowQualifier().rank, 25);

    // Byte first, then the word as unsigned (a kicker of 14 sets the top bit).
    PokerHandValue a = PokerHandValue::Make(PokerHandValue::kHighCard, 14, 13);
    PokerHandValue b = PokerHandValue::Make(PokerHandValue::kHighCard, 14, 2);
    EXPECT_TRUE(a > b && b < a && a >= b && b <= a && a != b);
    EXPECT_TRUE(PokerHandValue::Make(PokerHandValue::kPair, 2) > a);
    EXPECT_TRUE(a >= a && a <= a && !(a < a) && !(a > a));

    PokerHandValue c = acesJ72;
    c.Clear();
    EXPECT_EQ(c.rank, 0);
    EXPECT_EQ(c.kickers, 0);
    EXPECT_EQ(ToString(acesJ72), "46/b720");
}

}  // namespace
