// Hands of hold'em and stud at the game, without a room: the deal and its order, the
// blinds and the bring-in, actions the betting engine refuses, showdowns with their
// payments, and whole seeded hands of every off-line variant.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "poker/hand.h"
#include "poker/levelmachine.h"
#include "poker_game/game_test_util.h"

using namespace poker_game_test;
using A = PokerAction;

namespace {

// "As" -> the face view: ranks A 2 ... 9 T J Q K, suits s h d c for the four suits of
// the views in their order.
int ViewOf(const std::string& card) {
    const std::string ranks = "A23456789TJQK", suits = "shdc";
    return kCardFaceViewBase + 13 * int(suits.find(card[1])) + int(ranks.find(card[0]));
}

// Gives the deck the order `first` (then every other card), after the deal: the cards
// already dealt take the new faces of their places.
void ArrangeDeck(PokerGame& game, const std::vector<std::string>& first) {
    std::vector<int> views;
    for (const std::string& c : first) views.push_back(ViewOf(c));
    for (int v = kCardFaceViewBase; v <= kCardFaceViewLast; ++v)
        if (std::find(views.begin(), views.end(), v) == views.end()) views.push_back(v);
    Deck::Record records[Deck::kCards];
    for (int i = 0; i < Deck::kCards; ++i) {
        const int face = (views[i] - kCardFaceViewBase) % 13;
        records[i] = {CardValueOfFace(face), views[i], CardRankOfFace(face)};
    }
    ASSERT_TRUE(game.GetDeck().ReadState(records));
}

// Off line: the human at seat 4 and computers at the seats given; others empty.
struct Table {
    SeededRandom rng;
    TestCash cash{1000};
    PokerGame game;
    explicit Table(int variant, std::vector<int> computers = {0, 1, 2, 3}, uint32_t seed = 1,
                   int line = 0)
        : rng(seed), game(LineOf(line), &cash, rng) {
        ResetPokerDealers();
        game.SetUpVariant(variant);
        game.SetUpSeats(nullptr);
        for (int s = 0; s < 4; ++s)
            if (std::find(computers.begin(), computers.end(), s) == computers.end())
                game.Seat(s).Empty();
        game.GetDeck().GetRandom().Seed(int32_t(seed));
    }
    double Money() const {
        double sum = 0;
        for (int s = 0; s < 5; ++s)
            if (!game.Seat(s).IsEmpty()) sum += game.Seat(s).bankroll;
        return sum;
    }
    // The seats of the hand from the seat after the dealer.
    std::vector<int> Order() const {
        std::vector<int> order;
        for (int k = 1; k <= 5; ++k) {
            const int s = (game.Dealer() + k) % 5;
            if (game.Seat(s).bettingIndex >= 0) order.push_back(s);
        }
        return order;
    }
};

PokerHand::Decider Always(int action) {
    return [action](int, const PokerChoices&) { return action; };
}

// Checks when it can, else calls.
int Passive(int, const PokerChoices& c) { return c.check ? A::kCheck : A::kCall; }

}  // namespace

TEST(PokerHoldemHand, BlindsByTheNumberOfSeats) {
    const struct {
        std::vector<int> computers;  // the human at seat 4 makes the count up
        int32_t firstPost, secondPost;
        int raisesLeft;
    } rows[] = {
        {{0}, 2, 0, 3},     // heads-up: the full small bet alone, no raise used
        {{0, 2}, 1, 2, 3},  // the half bet, then the big blind's forced raise
        {{0, 1, 2, 3}, 1, 2, 3},
    };
    for (const auto& r : rows) {
        Table t(1, r.computers);
        PokerHand hand(t.game);
        const double before[5] = {t.game.Seat(0).bankroll, t.game.Seat(1).bankroll,
                                  t.game.Seat(2).bankroll, t.game.Seat(3).bankroll,
                                  t.game.Seat(4).bankroll};
        ASSERT_TRUE(hand.Deal());
        const std::vector<int> order = t.Order();
        ASSERT_EQ(order.size(), r.computers.size() + 1);
        EXPECT_EQ(t.game.Seat(order[0]).bettingIndex, 0);
        for (int s : order) EXPECT_EQ(t.game.Seat(s).Hand().size(), 2u);
        const int next = hand.StartFirstRound();
        EXPECT_EQ(before[order[0]] - t.game.Seat(order[0]).bankroll, r.firstPost);
        EXPECT_EQ(before[order[1]] - t.game.Seat(order[1]).bankroll, r.secondPost);
        EXPECT_EQ(t.game.Betting().RaisesLeft(), r.raisesLeft);
        // Heads-up the dealer acts next; otherwise the seat after the big blind.
        const int expected = order.size() == 2 ? order[1] : order[2 % order.size()];
        EXPECT_EQ(hand.SeatOfIndex(next), expected);
        EXPECT_EQ(t.game.Betting().Pot(), r.firstPost + r.secondPost);
    }
}

TEST(PokerHoldemHand, TheButtonMovesAndTheSeatAfterItIsIndexZero) {
    Table t(1, {0, 1, 2, 3});
    int last = -1;
    for (int h = 0; h < 6; ++h) {
        PokerHand hand(t.game);
        ASSERT_TRUE(hand.Deal());
        if (last >= 0) {
            EXPECT_EQ(t.game.Dealer(), (last + 1) % 5);
        }
        last = t.game.Dealer();
        EXPECT_TRUE(t.game.Seat(last).dealerMark);
        EXPECT_EQ(t.game.SeatOfBettingIndex(0), (last + 1) % 5);
        t.game.Betting().Release();
    }
}

// An action the betting engine refuses becomes the nearest legal one, and the hand
// still ends with every unit where it belongs.
TEST(PokerHoldemHand, RefusedActionsTakeTheNearestLegalOne) {
    for (int asked : {A::kRaise, A::kBet, A::kCheck, A::kCall}) {
        Table t(1, {0, 2});
        const double money = t.Money();
        PokerHand hand(t.game);
        const std::vector<PokerActed> acted = hand.PlayToEnd(Always(asked), Always(asked));
        ASSERT_FALSE(acted.empty());
        int refused = 0;
        for (const PokerActed& a : acted) {
            EXPECT_NE(a.result, PokerBetting::kRefused);
            if (a.taken == a.asked) continue;
            ++refused;
            const int expected[5] = {-1, A::kCall, -1, A::kCheck, -1};  // by the action asked
            if (asked == A::kRaise || asked == A::kBet) {
                EXPECT_TRUE(a.taken == A::kCall || a.taken == A::kCheck || a.taken == A::kBet ||
                            a.taken == A::kRaise);
            } else {
                EXPECT_EQ(a.taken, expected[asked]);
            }
        }
        EXPECT_GT(refused, 0) << asked;
        EXPECT_EQ(t.Money(), money) << asked;
        EXPECT_FALSE(hand.Paid().empty());
    }
}

TEST(PokerHoldemHand, AnAllInBlindDealsTheBoardWithoutBetting) {
    Table t(1, {0});
    t.game.Seat(0).bankroll = 1;
    t.game.Seat(4).bankroll = 1;
    PokerHand hand(t.game);
    const double money = t.Money();
    const std::vector<PokerActed> acted = hand.PlayToEnd(Always(A::kCall), Always(A::kCall));
    EXPECT_LE(acted.size(), 1u);
    EXPECT_EQ(hand.BoardCards(), 5);
    EXPECT_EQ(t.Money(), money);
    EXPECT_EQ(t.game.HouseDealer().Hand().size(), 5u);
}

// With fewer than two seats that can play, the hand just ends: outside a tournament
// nothing is paid and no tournament's end runs.
TEST(PokerHoldemHand, FewerThanTwoSeatsEndTheHand) {
    Table t(1, {0, 1});
    t.game.Seat(0).bankroll = 0;
    t.game.Seat(1).bankroll = 0.5;
    PokerHand hand(t.game);
    EXPECT_TRUE(hand.PlayToEnd(Always(A::kCall)).empty());
    EXPECT_EQ(hand.SeatsInHand(), 1);
    EXPECT_EQ(hand.Finish(), -1);
    EXPECT_EQ(t.cash.cash, 1000);
    EXPECT_EQ(t.game.Seat(4).bankroll, 1000);
    EXPECT_FALSE(t.game.IsTournament());
}

namespace {

// Heads-up Omaha Hi-Lo between the human (seat 4) and seat 0, both calling down, with
// the hole cards of the seat after the dealer first, then the other's, then the
// board.
std::vector<PokerPaid> OmahaHiLo(const std::vector<std::string>& first,
                                 const std::vector<std::string>& second,
                                 const std::vector<std::string>& board, int* firstSeat,
                                 int* remark = nullptr) {
    Table t(3, {0});
    PokerHand hand(t.game);
    EXPECT_TRUE(hand.Deal());
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        order.push_back(first[i]);
        order.push_back(second[i]);
    }
    order.insert(order.end(), board.begin(), board.end());
    ArrangeDeck(t.game, order);
    *firstSeat = t.Order()[0];
    int r = hand.StartFirstRound();
    while (true) {
        while (r >= 0) r = hand.Act(hand.SeatOfIndex(r), Passive(0, hand.ChoicesOf(0))).result;
        if (!hand.DealNextStreet()) break;
        r = hand.StartRound();
    }
    std::vector<PokerPaid> paid = hand.Showdown();
    if (remark) *remark = hand.RemarkCode() * 10 + hand.RemarkSeat();
    return paid;
}

}  // namespace

TEST(PokerHoldemHand, OmahaHiLoShowdowns) {
    const std::vector<std::string> board = {"2d", "4s", "7h", "Kc", "Qh"};
    int first = -1;
    // Scoop: trips of kings and the lowest low in one hand.
    int remark = 0;
    std::vector<PokerPaid> paid =
        OmahaHiLo({"Ac", "3d", "Ks", "Kd"}, {"5c", "6c", "Qs", "Jd"}, board, &first, &remark);
    EXPECT_EQ(remark, 120 + first);  // one seat took both halves
    double toFirst = 0, toOther = 0;
    for (const PokerPaid& p : paid) (p.seat == first ? toFirst : toOther) += p.money;
    EXPECT_EQ(toFirst, 4);
    EXPECT_EQ(toOther, 0);
    // Split: the high half to trips, the low half to the other.
    paid = OmahaHiLo({"Ks", "Kd", "9c", "9s"}, {"Ac", "3c", "8d", "8s"}, board, &first, &remark);
    EXPECT_EQ(remark / 10, 13);  // the computer shares the pot with the human
    ASSERT_EQ(paid.size(), 2u);
    for (const PokerPaid& p : paid) {
        EXPECT_EQ(p.money, 2);
        EXPECT_EQ(p.high, p.seat == first);
    }
    // No low below eight-high on the board: the whole pot goes to the high hand (the raw
    // lows are recorded, never the qualifier in their place).
    paid = OmahaHiLo({"Ks", "Kd", "2c", "3s"}, {"Ac", "4c", "Jd", "Js"},
                     {"Kh", "Qc", "9d", "Ts", "9c"}, &first, &remark);
    // A lone winner of a small pot: 4 units below the small bet x 3.
    EXPECT_EQ(remark, 80 + first);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].seat, first);
    EXPECT_TRUE(paid[0].high);
    EXPECT_EQ(paid[0].money, 4);
}

namespace {

// A stud deal of three seats (computers 0 and 2 and the human) with the cards of each
// street in the order of the seats after the dealer: down, down, then third street.
struct StudTable : Table {
    PokerHand hand{game};
    std::vector<int> order;
    StudTable(int variant, const std::vector<std::vector<std::string>>& streets)
        : Table(variant, {0, 2}) {
        EXPECT_TRUE(hand.Deal());
        order = Order();
        std::vector<std::string> cards;
        for (const auto& street : streets) cards.insert(cards.end(), street.begin(), street.end());
        ArrangeDeck(game, cards);
    }
};

}  // namespace

TEST(PokerStudHand, TheBringIn) {
    const struct {
        int variant;
        std::vector<std::string> third;  // in the order of the seats after the dealer
        int bringsIn;                    // its place in that order
    } rows[] = {
        {4, {"9s", "5h", "5d"}, 1},  // equal lowest: the first after the dealer
        {4, {"As", "2h", "Kd"}, 1},  // an ace counts high
        {4, {"3s", "Qh", "4d"}, 0},
        {5, {"Ks", "Ah", "7d"}, 0},  // hi-lo: the highest low, the ace lowest of all
        {5, {"7s", "Ah", "9d"}, 2},
        {5, {"9s", "9h", "2d"}, 0},
    };
    for (const auto& r : rows) {
        StudTable t(r.variant, {{"2c", "3c", "4c"}, {"6c", "7c", "8c"}, r.third});
        const int bringer = t.order[r.bringsIn];
        const double before = t.game.Seat(bringer).bankroll;
        const int next = t.hand.StartFirstRound();
        EXPECT_EQ(t.game.CurrentSeat(), bringer) << r.third[0] << r.third[1] << r.third[2];
        EXPECT_EQ(before - t.game.Seat(bringer).bankroll, t.game.HalfBet());
        EXPECT_EQ(t.hand.SeatOfIndex(next), t.order[(r.bringsIn + 1) % 3]);
        for (int s : t.order) EXPECT_EQ(t.game.Seat(s).Hand().size(), 3u);
    }
}

// A bring-in seat that cannot cover the half bet goes all in.
TEST(PokerStudHand, AShortBringInGoesAllIn) {
    Table t(4, {0, 2}, 3, 1);  // table 1: ante 4, half bet 5
    t.game.Seat(0).bankroll = t.game.Seat(2).bankroll = t.game.Seat(4).bankroll = 7;
    PokerHand hand(t.game);
    ASSERT_TRUE(hand.Deal());
    const std::vector<int> order = t.Order();
    ArrangeDeck(t.game, {"Tc", "Jc", "Qc", "Kc", "Ac", "9c", "2s", "9h", "8d"});
    hand.StartFirstRound();
    EXPECT_EQ(t.game.CurrentSeat(), order[0]);
    EXPECT_EQ(t.game.Seat(order[0]).status, PokerSeatStatus::kAllIn);
    EXPECT_EQ(t.game.Seat(order[0]).bankroll, 0);
}

// Stud Hi-Lo lows need no qualifier: a king-high low takes the low half from a pair.
TEST(PokerStudHand, EveryLowCountsInStudHiLo) {
    Table t(5, {0});
    PokerHand hand(t.game);
    ASSERT_TRUE(hand.Deal());
    const std::vector<int> order = t.Order();
    // Seat order[0]: K Q J 9 7 5 3 (king high, the low J-9-7-5-3); order[1]: aces,
    // tens and twos (two pair, and no low without a pair).
    ArrangeDeck(t.game, {"Ks", "Ah", "Qd", "Ad", "Jc", "2s", "9s", "2h", "7h", "Tc", "5d", "Th",
                         "3c", "8c"});
    int r = hand.StartFirstRound();
    while (true) {
        while (r >= 0) r = hand.Act(hand.SeatOfIndex(r), Passive(0, hand.ChoicesOf(0))).result;
        if (!hand.DealNextStreet()) break;
        r = hand.StartRound();
    }
    const std::vector<PokerPaid> paid = hand.Showdown();
    bool lowToFirst = false, highToSecond = false;
    for (const PokerPaid& p : paid) {
        lowToFirst = lowToFirst || (!p.high && p.seat == order[0]);
        highToSecond = highToSecond || (p.high && p.seat == order[1]);
    }
    EXPECT_TRUE(lowToFirst);
    EXPECT_TRUE(highToSecond);
}

TEST(PokerStudHand, TheSeventhCardAndTheStreets) {
    Table t(4, {0, 2});
    PokerHand hand(t.game);
    const std::vector<PokerActed> acted = hand.PlayToEnd(Passive, Passive);
    EXPECT_FALSE(acted.empty());
    EXPECT_EQ(hand.CardsPerSeat(), 7);
    for (int s : {0, 2, 4}) EXPECT_EQ(t.game.Seat(s).Hand().size(), 7u) << s;
}

// Seeded hands of every off-line variant between computers and a passive human: every
// unit stays at the table, no bankroll goes below zero, showdowns happen and pay.
TEST(PokerGameHands, EveryVariantConservesTheMoney) {
    for (int variant = 1; variant <= 5; ++variant) {
        Table t(variant, {0, 1, 2, 3}, 100 + variant);
        const double money = t.Money();
        int showdowns = 0, uncontested = 0;
        for (int h = 0; h < 60; ++h) {
            PokerHand hand(t.game);
            hand.PlayToEnd(Passive);
            ASSERT_EQ(t.Money(), money) << "variant " << variant << " hand " << h;
            for (int s = 0; s < 5; ++s) ASSERT_GE(t.game.Seat(s).bankroll, 0);
            EXPECT_EQ(t.game.Betting().Pot(), 0);
            if (hand.Paid().empty()) continue;
            (hand.BoardCards() == 5 || hand.CardsPerSeat() == 7 ? showdowns : uncontested)++;
        }
        EXPECT_GT(showdowns, 0) << variant;
        // The human's cash follows its bankroll after every hand off a tournament.
        EXPECT_EQ(t.cash.cash, t.game.Seat(4).bankroll) << variant;
    }
}

// A tournament at table 3 played out between computers and the human: one winner, the
// prize paid once.
TEST(PokerGameHands, ATournamentToItsEnd) {
    Table t(1, {0, 1, 2, 3}, 77, 3);
    t.cash.cash = 5000;
    PokerTournamentStart start = t.game.StartCasinoTournament(16, 1000);
    ASSERT_TRUE(start.started);
    t.cash.SaveCash(t.cash.cash - 1000);
    int winner = -1;
    for (int h = 0; h < 200 && winner < 0; ++h) {
        PokerHand hand(t.game);
        hand.PlayToEnd(Passive);
        EXPECT_EQ(t.cash.cash, 4000);  // chips are not cash
        winner = hand.Finish();
    }
    ASSERT_GE(winner, 0);
    EXPECT_GE(t.game.TournamentHandsPlayed(), 1);
    const double prize = t.game.HumanPrize();
    t.game.EndTournament();
    EXPECT_EQ(t.cash.cash, 4000 + prize);
    t.game.EndTournament();
    EXPECT_EQ(t.cash.cash, 4000 + prize);
}
