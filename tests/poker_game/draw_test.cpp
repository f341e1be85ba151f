// Hands of five-card draw at the game, without a room: who antes and who deals, the
// antes and the all-in ante, bets and raises of any amount between the table's limits,
// the draw itself, and whole hands to the showdown with the money kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "poker/hand.h"
#include "poker/levelmachine.h"
#include "poker_game/game_test_util.h"

using namespace poker_game_test;
using A = PokerAction;

namespace {

constexpr int kDraw = PokerVariant::kDrawVariant;

// Five seats with a bankroll each (-1: empty), those in `antes` having said they ante.
struct DrawTable {
    SeededRandom rng{7};
    TestCash cash{1000};
    PokerGame game;
    DrawTable(std::vector<double> bankrolls, std::vector<int> antes, int dealer = 0, int line = 1)
        : game(LineOf(line), &cash, rng) {
        game.SetUpVariant(kDraw);
        game.SetUpSeats(nullptr);
        for (int s = 0; s < 5; ++s) {
            PokerPlayer& p = game.Seat(s);
            if (bankrolls[s] < 0) {
                p.Empty();
                continue;
            }
            p.kind = s == 4 ? PokerSeatKind::kHuman : PokerSeatKind::kRemote;
            p.bankroll = bankrolls[s];
            p.status = std::count(antes.begin(), antes.end(), s) ? PokerSeatStatus::kIn
                                                                 : PokerSeatStatus::kOut;
        }
        game.SetDealer(dealer);
        game.GetDeck().GetRandom().Seed(99);
    }
    double Money() const {
        double sum = 0;
        for (int s = 0; s < 5; ++s)
            if (!game.Seat(s).IsEmpty()) sum += game.Seat(s).bankroll;
        return sum;
    }
};

}  // namespace

// The dealer's seat did not ante: the dealer moves on to a seat that did before the
// seats are numbered, so the first ante (index 0) is the seat after the new dealer. That
// seat holds exactly the ante: it pays it all and is all in, in the game and in the
// betting engine alike. Seats that did not ante take no part and get no cards.
TEST(PokerDrawHand, TheDealerIsSettledBeforeTheSeatsAreNumbered) {
    DrawTable t({500, 500, 10, 500, 500}, {1, 2, 4});  // table 1: ante = small bet 10
    PokerHand hand(t.game);
    ASSERT_TRUE(hand.Deal());
    EXPECT_EQ(t.game.Dealer(), 1);
    EXPECT_TRUE(t.game.Seat(1).dealerMark);
    EXPECT_FALSE(t.game.Seat(0).dealerMark);
    EXPECT_EQ(t.game.SeatOfBettingIndex(0), 2);
    EXPECT_EQ(t.game.SeatOfBettingIndex(1), 4);
    EXPECT_EQ(t.game.SeatOfBettingIndex(2), 1);
    EXPECT_EQ(t.game.Seat(2).status, PokerSeatStatus::kAllIn);
    EXPECT_TRUE(t.game.Betting().IsAllIn(0));
    EXPECT_FALSE(t.game.Betting().IsAllIn(1));
    EXPECT_EQ(t.game.Betting().Pot(), 30);
    EXPECT_EQ(t.game.Seat(2).bankroll, 0);
    EXPECT_EQ(t.game.Seat(4).bankroll, 490);
    for (int s : {1, 2, 4}) EXPECT_EQ(t.game.Seat(s).Hand().size(), 5u) << s;
    for (int s : {0, 3}) {
        EXPECT_TRUE(t.game.Seat(s).Hand().empty()) << s;
        EXPECT_EQ(t.game.Seat(s).status, PokerSeatStatus::kOut) << s;
    }
    // The first round starts at the first seat after the dealer that can still act.
    EXPECT_EQ(hand.StartFirstRound(), 1);
}

TEST(PokerDrawHand, FewerThanTwoAntesDealNothing) {
    DrawTable t({500, 500, -1, -1, 500}, {4});
    PokerHand hand(t.game);
    EXPECT_FALSE(hand.Deal());
    EXPECT_TRUE(t.game.Seat(4).Hand().empty());
    EXPECT_EQ(t.game.Seat(4).bankroll, 500);
}

// Bets and raises take any amount between the small and the big bet (10 and 20 at table
// 1); an amount outside is brought to the nearest limit; one the seat cannot cover
// goes all in.
TEST(PokerDrawHand, BetsAndRaisesSpreadBetweenTheLimits) {
    struct Case {
        int action;
        int32_t amount;
        double bankroll;  // the first seat's
        int32_t expectPut;
        int expectText;
    } cases[] = {
        {A::kBet, 15, 500, 15, PokerActionText::kRaise},  // the first round says raise
        {A::kBet, 10, 500, 10, PokerActionText::kRaise},
        {A::kBet, 20, 500, 20, PokerActionText::kRaise},
        {A::kBet, 5, 500, 10, PokerActionText::kRaise},
        {A::kBet, 1000, 500, 20, PokerActionText::kRaise},
        {A::kBet, 20, 25, 15, PokerActionText::kAllIn},  // 25 less the ante
    };
    for (const Case& c : cases) {
        DrawTable t({c.bankroll, 500, -1, -1, 500}, {0, 1, 4}, 4);
        PokerHand hand(t.game);
        ASSERT_TRUE(hand.Deal());
        ASSERT_EQ(hand.StartFirstRound(), 0);
        ASSERT_EQ(t.game.SeatOfBettingIndex(0), 0);
        hand.SetSpreadAmount(c.amount);
        const PokerActed acted = hand.Act(0, c.action);
        EXPECT_EQ(acted.amount, c.expectPut) << c.amount << " of " << c.bankroll;
        EXPECT_EQ(acted.text, c.expectText) << c.amount << " of " << c.bankroll;
        EXPECT_EQ(t.game.Seat(0).bankroll, c.bankroll - 10 - c.expectPut);
        // A raise over it is spread in the same way, over the call.
        if (acted.text == PokerActionText::kAllIn) continue;
        hand.SetSpreadAmount(12);
        const PokerActed raised = hand.Act(1, A::kRaise);
        EXPECT_EQ(raised.amount, c.expectPut + 12);
        EXPECT_EQ(raised.text, PokerActionText::kRaise);
    }
}

// The flagged cards (flag 0 the first card held) go to the discard pile and as many new
// ones come; the kept cards stay in their order.
TEST(PokerDrawHand, TheDrawReplacesTheFlaggedCards) {
    for (const std::vector<int>& out :
         std::vector<std::vector<int>>{{}, {0}, {1, 3}, {0, 1, 2, 3, 4}}) {
        DrawTable t({500, 500, -1, -1, 500}, {0, 1, 4});
        PokerHand hand(t.game);
        ASSERT_TRUE(hand.Deal());
        hand.BeginDraw();
        const std::vector<Card*> before = t.game.Seat(4).Hand();
        bool flags[5] = {};
        for (int k : out) flags[k] = true;
        const int discardsBefore = t.game.DiscardCount();
        EXPECT_EQ(hand.DrawCards(4, flags), static_cast<int>(out.size()));
        const std::vector<Card*>& after = t.game.Seat(4).Hand();
        ASSERT_EQ(after.size(), 5u);
        std::vector<Card*> kept;
        for (int k = 0; k < 5; ++k)
            if (!flags[k]) kept.push_back(before[k]);
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), after.begin()));
        for (size_t k = kept.size(); k < 5; ++k)
            EXPECT_EQ(std::find(before.begin(), before.end(), after[k]), before.end());
        EXPECT_EQ(t.game.DiscardCount(), discardsBefore + static_cast<int>(out.size()));
    }
}

// Whole hands with every seat drawing and calling: each goes to the showdown and pays
// the pot, and the table keeps its money; the dealer moves on from hand to hand.
TEST(PokerDrawHand, WholeHandsGoToTheShowdown) {
    DrawTable t({500, 300, -1, 800, 500}, {0, 1, 3, 4}, 0, 0);
    const double money = t.Money();
    for (int h = 0; h < 20; ++h) {
        for (int s : {0, 1, 3, 4})
            if (t.game.Seat(s).bankroll >= 2) t.game.Seat(s).status = PokerSeatStatus::kIn;
        PokerHand hand(t.game);
        int draws = 0;
        const auto drawer = [&](int, bool(&flags)[5]) {
            flags[draws % 5] = true;
            ++draws;
        };
        const auto caller = [](int, const PokerChoices& c) {
            return c.check ? A::kCheck : A::kCall;
        };
        hand.PlayToEnd(caller, caller, drawer);
        EXPECT_EQ(draws, hand.SeatsInHand()) << "hand " << h;
        ASSERT_FALSE(hand.Paid().empty()) << "hand " << h;
        double paid = 0;
        for (const PokerPaid& p : hand.Paid()) paid += p.money;
        EXPECT_EQ(paid, 2.0 * hand.SeatsInHand()) << "only the antes were in";
        EXPECT_DOUBLE_EQ(t.Money(), money) << "hand " << h;
        t.game.NextDealer();
    }
}

// A five-card draw table on line at the limits of line 1: the local player `me` among
// players 0, 1 and 2, none the host.
struct DrawTableOnLine {
    explicit DrawTableOnLine(int32_t me) : link(me, {0, 1, 2}), game(LineOf(1), &cash, rng) {
        game.SetUpVariant(kDraw);
        game.SetUpSeats(&link);
        game.StartOnline(false, false, {0, 1, 2}, 1);
    }
    Session link;
    SeededRandom rng{3};
    TestCash cash{1000};
    PokerGame game;
};

// At an on-line table a program may run ahead: a barrier another program reached early
// is counted and kept for when this one reaches it (a departed seat counts as there), and
// plays wait in their order, a raise completed by its amount, which comes in its own
// record; a flood of plays is cut at a turn's worth.
TEST(PokerDrawOnline, BarriersAreCountedAndPlaysKeptInOrder) {
    DrawTableOnLine table(1);
    Session& link = table.link;
    PokerGame& game = table.game;
    const auto deliver = [&](int32_t from, const PokerWireRecord& r) {
        return game.HandleTableMessage(from, r.bytes, r.length, true);
    };
    deliver(0, EncodePokerDealState(5, 0, 0, nullptr));
    ASSERT_FALSE(game.WaitingForDealState());
    deliver(0, EncodePokerReady());
    deliver(0, EncodePokerReady());  // player 0 is already at the second barrier
    deliver(2, EncodePokerReady());
    EXPECT_FALSE(game.AllReady()) << "I have not reached it";
    game.SendReady();
    EXPECT_EQ(link.sent.back().bytes, std::vector<uint8_t>({0x2f, 0x23, 0, 0}));
    EXPECT_TRUE(game.AllReady());
    game.SendReady();
    EXPECT_FALSE(game.AllReady()) << "player 2 is not at the second barrier yet";
    game.Seat(2).departed = true;
    EXPECT_TRUE(game.AllReady()) << "a seat that left counts as there";
    game.Seat(2).departed = false;

    deliver(0, EncodePokerPlay(PokerTableMsg::kRaiseOrOpen, 0));
    ASSERT_EQ(game.Seat(0).plays.size(), 1u);
    EXPECT_EQ(game.Seat(0).plays[0].amount, 0) << "the raise waits for its amount";
    deliver(0, EncodePokerPlay(PokerTableMsg::kRaiseOrOpen, 15));
    deliver(0, EncodePokerPlay(PokerTableMsg::kCallOrCheck, 0));
    ASSERT_EQ(game.Seat(0).plays.size(), 2u);
    EXPECT_EQ(game.Seat(0).plays[0].play, PokerTableMsg::kRaiseOrOpen);
    EXPECT_EQ(game.Seat(0).plays[0].amount, 15);
    EXPECT_EQ(game.Seat(0).plays[1].play, PokerTableMsg::kCallOrCheck);
    for (int k = 0; k < 40; ++k) deliver(2, EncodePokerPlay(PokerTableMsg::kFold, 0));
    EXPECT_EQ(game.Seat(2).plays.size(), PokerPlayer::kMaxQueuedPlays);
    game.ClearPlays();
    EXPECT_TRUE(game.Seat(0).plays.empty());
    EXPECT_FALSE(game.Seat(0).playPending);
}

// A table that has not had the deal state asks for it as a latecomer does, and stops once
// it has it.
TEST(PokerDrawOnline, TheDealStateIsAskedForAgain) {
    DrawTableOnLine table(2);
    Session& link = table.link;
    PokerGame& game = table.game;
    link.sent.clear();
    game.AskForDealState();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].to, -1);
    EXPECT_FALSE(link.sent[0].loopBack);
    EXPECT_EQ(link.sent[0].bytes, std::vector<uint8_t>({0x28, 0x23, 0, 0}));
    const PokerWireRecord state = EncodePokerDealState(5, 0, 0, nullptr);
    game.HandleTableMessage(0, state.bytes, state.length, true);
    game.AskForDealState();
    EXPECT_EQ(link.sent.size(), 1u);
}

// A call that puts the last seat able to act all in closes the betting (the engine's
// answer -3): the uncalled part of the bet goes back to the bettor, and the hand still
// has its draw and its showdown, with the money kept.
TEST(PokerDrawHand, BettingClosedByAnAllInCallGoesOnToTheDrawAndTheShowdown) {
    DrawTable t({25, 500, -1, -1, -1}, {0, 1}, 1);  // table 1: ante 10; seat 0 acts first
    const double money = t.Money();
    PokerHand hand(t.game);
    ASSERT_TRUE(hand.Deal());
    ASSERT_EQ(hand.StartFirstRound(), 0);
    EXPECT_EQ(hand.Act(0, A::kCheck).result, 1);
    hand.SetSpreadAmount(20);
    const PokerActed bet = hand.Act(1, A::kBet);
    ASSERT_EQ(bet.result, 0);
    const PokerActed call = hand.Act(0, A::kCall);
    EXPECT_EQ(call.text, PokerActionText::kAllIn);
    ASSERT_EQ(call.result, PokerBetting::kBettingClosed);
    hand.CloseBetting();
    EXPECT_EQ(t.game.Seat(1).bankroll, 500 - 10 - 15) << "the uncalled 5 came back";
    hand.BeginDraw();
    const bool flags[5] = {true, true, false, false, false};
    EXPECT_EQ(hand.DrawCards(0, flags), 2);
    EXPECT_EQ(hand.StartRound(), PokerBetting::kRoundComplete) << "no more betting";
    const std::vector<PokerPaid> paid = hand.Showdown();
    ASSERT_FALSE(paid.empty());
    double won = 0;
    for (const PokerPaid& p : paid) won += p.money;
    EXPECT_EQ(won, 50);
    EXPECT_DOUBLE_EQ(t.Money(), money);
}
