// The betting engine: turns, round ends, uncalled excess, side-pot layers, splits
// with odd units, hi-lo halves, refused amounts and pot conservation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "poker/betting.h"

namespace {

using PB = PokerBetting;

// The kickers are the same on every call, so the rank alone decides between two of these hands and
// two calls with equal ranks tie exactly, which the split tests need.
PokerHandValue Pair(int rank) { return PokerHandValue::Make(PokerHandValue::kPair, rank, 9, 5, 3); }
// The four lower cards are fixed, so the top card alone orders these hands. In the rows below
// Low(7) wins a low half while Low(9) does not qualify.
PokerHandValue Low(int main) {
    return PokerHandValue::Make(PokerHandValue::kHighCard, main, 5, 4, 3, 2);
}

// Everything the engine shows of itself, to prove that a refused action changed nothing.
struct Snapshot {
    bool setUp, roundOpen, anteOpen;
    int current, raisesLeft;
    int32_t pot, betLevel;
    // Flat list of twelve numbers per seat, in seat order, with flags stored as 0 or 1.
    std::vector<int64_t> seats;
    // The defaulted comparison covers each field, so a new field is compared at once, but Take has
    // to fill it.
    bool operator==(const Snapshot&) const = default;
};

// Reads through a const reference, so taking the copy cannot itself change the engine. It is also
// called on a table before Setup, in the case of a bet before set-up.
Snapshot Take(const PB& b) {
    // The initializers go by position and must keep the order in which Snapshot declares its
    // fields.
    Snapshot s{b.IsSetUp(),    b.IsRoundOpen(), b.IsAnteOpen(), b.CurrentSeat(),
               b.RaisesLeft(), b.Pot(),         b.BetLevel(),   {}};
    for (int i = 0; i < b.SeatCount(); ++i) {
        for (int64_t v :
             {int64_t(b.Total(i)), int64_t(b.Stack(i)), int64_t(b.IsFolded(i)),
              int64_t(b.IsAllIn(i)), int64_t(b.HasActed(i)), int64_t(b.Order(i)),
              int64_t(b.RoundBets(i)), int64_t(b.RoundCalls(i)), int64_t(b.RoundChecks(i)),
              int64_t(b.HandBets(i)), int64_t(b.HandCalls(i)), int64_t(b.HandChecks(i))})
            s.seats.push_back(v);
    }
    return s;
}

// Sum of what the seats have in the pot. The random hands compare it with Pot() after each legal
// action.
int32_t TotalsSum(const PB& b) {
    int32_t sum = 0;
    for (int i = 0; i < b.SeatCount(); ++i) sum += b.Total(i);
    return sum;
}

// Runs every layer of a single-winner showdown; values[i] is seat i's hand. Returns
// each seat's winnings over all layers.
std::vector<int32_t> RunShowdown(PB& b, const std::vector<PokerHandValue>& values) {
    // Winnings(i) covers the layer just awarded, so the amounts are added up here over the layers.
    std::vector<int32_t> won(b.SeatCount(), 0);
    int guard = 0;
    // Each successful call opens the next layer, and false means that nothing is left to award.
    while (b.StartShowdown()) {
        // An EXPECT does not leave the function, so the break on the next line is what stops an
        // endless showdown.
        EXPECT_LT(++guard, 100);
        if (guard >= 100) break;
        // NextToShow names one seat at a time and gives -1 when the layer needs no more hands.
        // Recording the hand is what moves it on.
        for (int s = b.NextToShow(); s >= 0; s = b.NextToShow())
            EXPECT_TRUE(b.RecordHand(s, values[s]));
        // Read before the award, because AwardPot takes the layer out of the pot.
        const int32_t before = b.Pot();
        b.AwardPot(true);
        int32_t layer = 0;
        for (int i = 0; i < b.SeatCount(); ++i) {
            won[i] += b.Winnings(i);
            layer += b.Winnings(i);
        }
        // What the seats won must equal what left the pot, so a unit lost or made up in a split
        // shows here, layer by layer.
        EXPECT_EQ(layer, before - b.Pot());
    }
    return won;
}

// ---- Worked examples ----

TEST(PokerBettingExamples, UncalledExcessTakesFoldedMoneyAboveTheCaller) {
    // A (0) ends at 60 and still betting, B (1) all-in for 10, C (2) folded at 40.
    PB b;
    ASSERT_TRUE(b.Setup(3));
    // The first argument is the seat that opens the round, the second the number of raises allowed
    // after the bet.
    ASSERT_TRUE(b.StartRound(0, 4));
    // An action returns the seat to act next, or a negative code once the round is over.
    EXPECT_EQ(b.Bet(40), 1);
    EXPECT_EQ(b.CallAllIn(10), 2);
    EXPECT_EQ(b.Call(), PB::kRoundComplete);
    ASSERT_TRUE(b.StartRound(0, 4));
    EXPECT_EQ(b.Bet(20), 2);  // B is all-in and skipped
    // With C out and B all-in, only A could still act, so betting closes for the whole hand and
    // not just for this round.
    EXPECT_EQ(b.Fold(), PB::kBettingClosed);
    EXPECT_EQ(b.ReturnedTo(), 0);
    // The pot held 60 + 10 + 40 = 110. B can win only 10 from each seat, so A gets back its own 50
    // above that and the 30 that C left above it, and 30 remain.
    EXPECT_EQ(b.ReturnedAmount(), 80);
    EXPECT_EQ(b.Total(0), 10);
    EXPECT_EQ(b.Total(1), 10);
    // The folded seat's total is cut to 10 as well, which keeps the pot equal to the sum of the
    // totals.
    EXPECT_EQ(b.Total(2), 10);
    EXPECT_EQ(b.Pot(), 30);
}

TEST(PokerBettingExamples, SidePotLayersSettleTheBiggestContributorsFirst) {
    // Totals 10 (all-in), 40 and 40.
    PB b;
    ASSERT_TRUE(b.Setup(3));
    ASSERT_TRUE(b.StartRound(0, 4));
    EXPECT_EQ(b.BetAllIn(10), 1);
    // A raise amount comes on top of the call: seat 1 puts in 10 to call and 30 more, 40 in all.
    EXPECT_EQ(b.Raise(30), 2);
    EXPECT_EQ(b.Call(), PB::kRoundComplete);
    ASSERT_EQ(b.Pot(), 90);

    ASSERT_TRUE(b.StartShowdown());
    // The level is the total that a seat must have put in to contest this layer. Seat 0 stopped at
    // 10 and is left out.
    EXPECT_EQ(b.ShowLevel(), 40);
    EXPECT_EQ(b.NextToShow(), 1);  // the last raiser shows first
    b.RecordHand(1, Pair(14));
    EXPECT_EQ(b.NextToShow(), 2);
    b.RecordHand(2, Pair(13));
    EXPECT_EQ(b.NextToShow(), -1);
    EXPECT_EQ(b.AwardPot(true), 1);
    // The part between 10 and 40 from two seats: 2 x 30 = 60.
    EXPECT_EQ(b.Winnings(1), 60);

    ASSERT_TRUE(b.StartShowdown());
    EXPECT_EQ(b.ShowLevel(), 10);
    // Seats 1 and 2 are not asked again, since their hands from the first layer still count. Only
    // seat 0 is new at this level.
    EXPECT_EQ(b.NextToShow(), 0);
    b.RecordHand(0, Pair(12));
    EXPECT_EQ(b.NextToShow(), -1);
    EXPECT_EQ(b.AwardPot(true), 1);
    // Three seats put in 10 each. Seat 1's aces, recorded in the layer before, beat seat 0's
    // queens.
    EXPECT_EQ(b.Winnings(1), 30);
    EXPECT_EQ(b.Winnings(0), 0);
    // The call that finds no layer left also ends the hand: the table is no longer set up.
    EXPECT_FALSE(b.StartShowdown());
    EXPECT_FALSE(b.IsSetUp());
    EXPECT_EQ(b.Pot(), 0);
}

TEST(PokerBettingExamples, SeveralAllInsMakeOneLayerEach) {
    // Stacks 5, 15, 30, 100: three all-ins of different sizes against one deep seat.
    PB b;
    ASSERT_TRUE(b.Setup(std::vector<int32_t>{5, 15, 30, 100}));
    ASSERT_TRUE(b.StartRound(0, 4));
    // A plain Bet or Raise that uses up the stack marks the seat all-in, without the AllIn form of
    // the action.
    EXPECT_EQ(b.Bet(5), 1);  // the whole stack: all-in
    EXPECT_TRUE(b.IsAllIn(0));
    EXPECT_EQ(b.Raise(10), 2);  // all-in for 15
    EXPECT_EQ(b.Raise(15), 3);  // all-in for 30
    // Seat 3 is the only one with units behind, so there is no one left to bet against.
    EXPECT_EQ(b.Call(), PB::kBettingClosed);
    // Seat 3 called exactly 30, the same as seat 2's total, so nothing is uncalled.
    EXPECT_EQ(b.ReturnedAmount(), 0);
    EXPECT_EQ(b.Pot(), 80);
    // The shortest stack holds the best hand, the deep seat the worst.
    const auto won = RunShowdown(b, {Pair(14), Pair(13), Pair(12), Pair(2)});
    // The layers are 4 x 5 = 20 for seat 0, 3 x 10 = 30 for seat 1 and 2 x 15 = 30 for seat 2,
    // which makes the 80 of the pot. Seat 3 has the worst hand in each layer it contests.
    EXPECT_EQ(won, (std::vector<int32_t>{20, 30, 30, 0}));
}

TEST(PokerBettingExamples, SplitOddUnitGoesToTheLastAggressorElseTheHighestIndex) {
    {
        // Antes 1 from three seats, seat 0 bets 2, seat 1 calls, seat 2 folds: 7.
        PB b;
        ASSERT_TRUE(b.Setup(3));
        // The ante amount comes first, then the seat that pays first.
        ASSERT_TRUE(b.StartAnte(1, 0));
        EXPECT_EQ(b.PayAnte(), 1);
        EXPECT_EQ(b.PayAnte(), 2);
        EXPECT_EQ(b.PayAnte(), PB::kRoundComplete);
        ASSERT_TRUE(b.StartRound(0, 4));
        EXPECT_EQ(b.Bet(2), 1);
        EXPECT_EQ(b.Call(), 2);
        EXPECT_EQ(b.Fold(), PB::kRoundComplete);
        ASSERT_EQ(b.Pot(), 7);
        ASSERT_TRUE(b.StartShowdown());
        EXPECT_EQ(b.NextToShow(), 0);
        b.RecordHand(0, Pair(9));
        EXPECT_EQ(b.NextToShow(), 1);
        b.RecordHand(1, Pair(9));
        EXPECT_EQ(b.AwardPot(true), PB::kSplit);
        // 7 shared by two is 3 each with 1 over, and seat 0 made the last bet, so it gets 4.
        EXPECT_EQ(b.Winnings(0), 4);
        EXPECT_EQ(b.Winnings(1), 3);
        // Each call steps to the next seat that shares the pot, and -1 ends the list.
        EXPECT_EQ(b.NextSplitWinner(), 0);
        EXPECT_EQ(b.NextSplitWinner(), 1);
        EXPECT_EQ(b.NextSplitWinner(), -1);
    }
    {
        // Seven antes, five folds, two checks: nobody bet, the higher index gets it.
        PB b;
        ASSERT_TRUE(b.Setup(7));
        ASSERT_TRUE(b.StartAnte(1, 0));
        int r = 0;
        for (int i = 0; i < 7; ++i) r = b.PayAnte();
        EXPECT_EQ(r, PB::kRoundComplete);
        ASSERT_TRUE(b.StartRound(0, 4));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(b.Fold(), i + 1);
        EXPECT_EQ(b.Check(), 6);
        EXPECT_EQ(b.Check(), PB::kRoundComplete);
        // The folded seats get empty values. RunShowdown reads a value only for a seat that
        // NextToShow names, so these are not used.
        const auto won = RunShowdown(b, {{}, {}, {}, {}, {}, Pair(5), Pair(5)});
        EXPECT_EQ(won[5], 3);
        EXPECT_EQ(won[6], 4);
    }
}

// Four seats ante 2, seat 0 bets 1, seats 1 and 2 call, seat 3 folds: a layer of 11
// contested by seats 0, 1 and 2.
void ElevenUnitHiLo(PB& b) {
    // The pot is 4 x 2 + 3 x 1 = 11, odd on purpose so that the halves cannot be equal. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(b.Setup(4));
    ASSERT_TRUE(b.StartAnte(2, 0));
    for (int i = 0; i < 4; ++i) b.PayAnte();
    ASSERT_TRUE(b.StartRound(0, 4));
    EXPECT_EQ(b.Bet(1), 1);
    EXPECT_EQ(b.Call(), 2);
    EXPECT_EQ(b.Call(), 3);
    EXPECT_EQ(b.Fold(), PB::kRoundComplete);
    ASSERT_EQ(b.Pot(), 11);
    // The showdown is left open on its first layer, so that the caller records the hands and makes
    // the award.
    ASSERT_TRUE(b.StartShowdown());
}

TEST(PokerBettingExamples, HiLoSplitsAnOddLayer) {
    // A low has to be better than this value to win the low half. Equal is not enough.
    const PokerHandValue q = PokerHandValue::LowQualifier();
    struct Row {
        const char* name;
        // The arrays cover seats 0 to 2. Seat 3 has folded and is not asked to show.
        PokerHandValue high[3];
        PokerHandValue low[3];
        int32_t highWon[3];
        int32_t lowWon[3];
        int highWinner;
        int lowWinner;
    };
    // A single high winner gets 6 and the low 5. When two seats share the high, the low half gets
    // the 6 and the other 5 are split 3 and 2, with the odd unit going to seat 0, which made the
    // bet. With no qualifying low the high takes all 11.
    const Row rows[] = {
        {"one high, one low",
         {Pair(14), Pair(10), Pair(3)},
         {Low(10), Low(7), Low(11)},
         {6, 0, 0},
         {0, 5, 0},
         0,
         1},
        {"two highs, one low",
         {Pair(14), Pair(14), Pair(3)},
         {Low(10), Low(11), Low(6)},
         {3, 2, 0},
         {0, 0, 6},
         PB::kSplit,
         2},
        {"no qualifying low",
         {Pair(4), Pair(14), Pair(3)},
         {Low(9), Low(10), Low(12)},
         {0, 11, 0},
         {0, 0, 0},
         1,
         PB::kNoWinner},
        {"one seat scoops both halves",
         {Pair(14), Pair(10), Pair(3)},
         {Low(6), Low(7), Low(11)},
         {6, 0, 0},
         {5, 0, 0},
         0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PB b;
        ElevenUnitHiLo(b);
        for (int s = b.NextToShow(); s >= 0; s = b.NextToShow())
            b.RecordHands(s, row.high[s], row.low[s], PB::kDeclareNone);
        // The award returns the number of units it paid out, here the whole layer.
        EXPECT_EQ(b.AwardHiLoPot(q), 11);
        // The flag chooses the half: true is the high, false the low. A shared half gives kSplit
        // instead of a seat.
        EXPECT_EQ(b.WinnerOf(true), row.highWinner);
        EXPECT_EQ(b.WinnerOf(false), row.lowWinner);
        int32_t sum = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.SplitWinnings(i, true), row.highWon[i]) << "seat " << i;
            EXPECT_EQ(b.SplitWinnings(i, false), row.lowWon[i]) << "seat " << i;
            sum += b.SplitWinnings(i, true) + b.SplitWinnings(i, false);
        }
        EXPECT_EQ(sum, 11);
        EXPECT_EQ(b.SplitWinnings(3, true) + b.SplitWinnings(3, false), 0);  // folded
        // The folded seat's 2 units were paid out with the contested layer and do not form a layer
        // of their own.
        EXPECT_FALSE(b.StartShowdown());
    }
}

TEST(PokerBettingExamples, DeclarationsDecideWhichHalvesASeatContests) {
    const PokerHandValue q = PokerHandValue::LowQualifier();
    struct Row {
        const char* name;
        // kDeclareNone leaves a seat in the running for both halves. kDeclareBoth does too, but
        // the seat then has to be best in both, unless no seat is.
        int declared[3];
        PokerHandValue high[3];
        PokerHandValue low[3];
        int32_t highWon[3];
        int32_t lowWon[3];
        int highWinner;
        int lowWinner;
    };
    // In the last row seat 0 has the best low, Low(6), but declared high only. The low half
    // therefore goes to seat 1 with Low(7), which made no declaration, ahead of seat 2 with
    // Low(8).
    const Row rows[] = {
        {"both ways with both bests scoops",
         {PB::kDeclareBoth, PB::kDeclareLow, PB::kDeclareHigh},
         {Pair(14), Pair(10), Pair(3)},
         {Low(6), Low(7), Low(8)},
         {6, 0, 0},
         {5, 0, 0},
         0,
         0},
        // Seat 0 holds the best high but not the best low: it wins nothing, and
        // with no high winner left the low takes the whole layer.
        {"a failed both-ways declaration wins nothing",
         {PB::kDeclareBoth, PB::kDeclareLow, PB::kDeclareHigh},
         {Pair(14), Pair(10), Pair(3)},
         {Low(8), Low(6), Low(7)},
         {0, 0, 0},
         {0, 11, 0},
         PB::kNoWinner,
         1},
        // Nobody holds both bests: each both-ways seat counts in each half alone.
        {"every seat both ways, nobody holds both bests",
         {PB::kDeclareBoth, PB::kDeclareBoth, PB::kDeclareBoth},
         {Pair(14), Pair(10), Pair(3)},
         {Low(8), Low(6), Low(7)},
         {6, 0, 0},
         {0, 5, 0},
         0,
         1},
        // A seat that declared high only does not compete for the low half.
        {"high only leaves the low to the others",
         {PB::kDeclareHigh, PB::kDeclareNone, PB::kDeclareLow},
         {Pair(14), Pair(10), Pair(3)},
         {Low(6), Low(7), Low(8)},
         {6, 0, 0},
         {0, 5, 0},
         0,
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PB b;
        ElevenUnitHiLo(b);
        for (int s = b.NextToShow(); s >= 0; s = b.NextToShow())
            ASSERT_TRUE(b.RecordHands(s, row.high[s], row.low[s], row.declared[s]));
        // The whole layer is paid in each row, even where the holder of the best high is ruled out
        // by its declaration.
        EXPECT_EQ(b.AwardHiLoPot(q), 11);
        EXPECT_EQ(b.WinnerOf(true), row.highWinner);
        EXPECT_EQ(b.WinnerOf(false), row.lowWinner);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.SplitWinnings(i, true), row.highWon[i]) << "seat " << i;
            EXPECT_EQ(b.SplitWinnings(i, false), row.lowWon[i]) << "seat " << i;
        }
    }
}

TEST(PokerBettingExamples, ALowEqualToTheQualifierDoesNotQualify) {
    PB b;
    ElevenUnitHiLo(b);
    const PokerHandValue q = PokerHandValue::LowQualifier();
    // The pairs rise with the seat number, 2, 3 and 4, so seat 2 holds the best high, while each
    // low equals the qualifier.
    for (int s = b.NextToShow(); s >= 0; s = b.NextToShow()) b.RecordHands(s, Pair(2 + s), q, 0);
    b.AwardHiLoPot(q);
    EXPECT_EQ(b.WinnerOf(false), PB::kNoWinner);
    EXPECT_EQ(b.SplitWinnings(2, true), 11);
}

TEST(PokerBettingExamples, LowestValueWinsALowAwardEvenAtTheSearchStart) {
    // Two seats check it down; with high = false the smaller value wins.
    PB b;
    ASSERT_TRUE(b.Setup(2));
    ASSERT_TRUE(b.StartAnte(3, 0));
    b.PayAnte();
    b.PayAnte();
    // The showdown may follow the antes directly, without a betting round in between.
    ASSERT_TRUE(b.StartShowdown());
    b.RecordHand(0, Low(7));
    b.RecordHand(1, Low(8));
    // False asks for the lowest value and takes no qualifier, unlike the hi-lo award.
    EXPECT_EQ(b.AwardPot(false), 0);
    EXPECT_EQ(b.Winnings(0), 6);

    // Both hold the value the low search starts from (five aces with jokers): the
    // layer is still split between them, never lost.
    PB c;
    ASSERT_TRUE(c.Setup(2));
    ASSERT_TRUE(c.StartAnte(3, 0));
    c.PayAnte();
    c.PayAnte();
    ASSERT_TRUE(c.StartShowdown());
    // A search that accepts only values better than its starting value would find no winner here,
    // so this pins the case where the hands are equal to that start.
    c.RecordHand(0, PokerHandValue::WorstLow());
    c.RecordHand(1, PokerHandValue::WorstLow());
    EXPECT_EQ(c.AwardPot(false), PB::kSplit);
    EXPECT_EQ(c.Winnings(0) + c.Winnings(1), 6);
    EXPECT_EQ(c.Winnings(1), 3);
}

TEST(PokerBettingExamples, AWalkGivesTheBlindsToTheBigBlind) {
    // Hold'em, three seats: small blind 1 and big blind 2 kept to act; the button
    // and the small blind fold.
    PB b;
    ASSERT_TRUE(b.Setup(3));
    // Seat 0 posts the small blind, seat 1 the big blind, and seat 2 is the button.
    ASSERT_TRUE(b.StartRound(0, 3));
    EXPECT_EQ(b.PostBet(1, true), 1);
    // The big blind is posted as a raise of 1 over the small blind, 2 in all.
    EXPECT_EQ(b.PostRaise(1, true), 2);
    // Posted blinds are not counted as bets of the seat, so the counters hold only what a player
    // chose to do.
    EXPECT_EQ(b.HandBets(0), 0);
    EXPECT_EQ(b.HandBets(1), 0);
    // Posting the big blind uses up one of the three raises.
    EXPECT_EQ(b.RaisesLeft(), 2);
    EXPECT_EQ(b.Fold(), 0);
    EXPECT_EQ(b.Fold(), PB::kAllOthersFolded);
    // The engine names the last seat in but leaves the 3 units in the pot. Paying them out is up
    // to the caller, as PlayRandomHand does.
    EXPECT_EQ(b.FirstUnfolded(), 1);
    EXPECT_EQ(b.Pot(), 3);
}

TEST(PokerBettingExamples, ABlindPostedWithKeepTurnActsAgain) {
    PB b;
    ASSERT_TRUE(b.Setup(3));
    ASSERT_TRUE(b.StartRound(0, 3));
    EXPECT_EQ(b.PostBet(1, true), 1);
    EXPECT_EQ(b.PostRaise(1, true), 2);
    EXPECT_EQ(b.Call(), 0);
    // The small blind has 1 in the pot against a level of 2.
    EXPECT_EQ(b.AmountToCall(), 1);
    EXPECT_EQ(b.Call(), 1);  // the big blind has its option
    EXPECT_TRUE(b.CanCheck());
    EXPECT_EQ(b.Check(), PB::kRoundComplete);
    EXPECT_EQ(b.Pot(), 6);
    EXPECT_EQ(b.HandChecks(1), 1);
    EXPECT_EQ(b.HandCalls(0), 1);

    // Without keepTurn the big blind's post closes the round once everyone calls.
    PB c;
    ASSERT_TRUE(c.Setup(2));
    ASSERT_TRUE(c.StartRound(0, 3));
    EXPECT_EQ(c.PostBet(2, false), 1);
    // Seat 0's post counted as its turn here, so one call is enough to end the round.
    EXPECT_EQ(c.Call(), PB::kRoundComplete);
}

TEST(PokerBettingExamples, RaiseCapHoldsExceptHeadsUp) {
    // Three seats, one raise allowed after the bet.
    PB b;
    ASSERT_TRUE(b.Setup(3));
    ASSERT_TRUE(b.SetLimits(2, 4));
    ASSERT_TRUE(b.StartRound(0, 1));
    EXPECT_EQ(b.Bet(2), 1);
    EXPECT_TRUE(b.CanRaise());
    EXPECT_EQ(b.Raise(2), 2);
    // The one raise is spent and three seats are still in, so the cap holds.
    EXPECT_FALSE(b.CanRaise());
    // Taken after the legal raise, so the comparison covers only the two refused ones.
    const Snapshot before = Take(b);
    EXPECT_EQ(b.Raise(2), PB::kRefused);
    EXPECT_EQ(b.RaiseAllIn(2), PB::kRefused);
    EXPECT_EQ(Take(b), before);
    EXPECT_EQ(b.Call(), 0);
    EXPECT_EQ(b.Call(), PB::kRoundComplete);

    // Heads-up the cap does not apply.
    PB h;
    ASSERT_TRUE(h.Setup(2));
    ASSERT_TRUE(h.StartRound(0, 1));
    EXPECT_EQ(h.Bet(2), 1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(h.CanRaise());
        // Seat 1 makes the first raise, so the turn passes to seat 0 after even steps and to seat
        // 1 after odd ones.
        EXPECT_EQ(h.Raise(2), i % 2 == 0 ? 0 : 1);
    }
    EXPECT_EQ(h.Call(), PB::kRoundComplete);
    // One bet and six raises of 2 bring each seat to 14, and 2 x 14 = 28.
    EXPECT_EQ(h.Pot(), 28);

    // Three seats become heads-up when one folds: raising opens again.
    PB f;
    ASSERT_TRUE(f.Setup(3));
    ASSERT_TRUE(f.StartRound(0, 1));
    EXPECT_EQ(f.Bet(2), 1);
    EXPECT_EQ(f.Raise(2), 2);
    EXPECT_EQ(f.Fold(), 0);
    // The single raise is already spent, so this is true only because two seats are left after the
    // fold.
    EXPECT_TRUE(f.CanRaise());
}

TEST(PokerBettingExamples, ShortCallsAllIn) {
    // Heads-up: a short all-in call closes betting and returns the excess.
    PB b;
    ASSERT_TRUE(b.Setup(std::vector<int32_t>{50, 8}));
    ASSERT_TRUE(b.StartRound(0, 3));
    EXPECT_EQ(b.Bet(20), 1);
    EXPECT_EQ(b.CallAllIn(0), PB::kBettingClosed);  // 0: as much as the stack allows
    EXPECT_EQ(b.Total(1), 8);
    EXPECT_EQ(b.ReturnedTo(), 0);
    // Seat 1 could match only 8 of the 20, so 12 go back and the stack is 50 - 20 + 12 = 42.
    EXPECT_EQ(b.ReturnedAmount(), 12);
    EXPECT_EQ(b.Stack(0), 42);
    EXPECT_EQ(b.Pot(), 16);

    // Three seats: the short call leaves two seats to finish the round.
    PB c;
    ASSERT_TRUE(c.Setup(std::vector<int32_t>{50, 8, 50}));
    ASSERT_TRUE(c.StartRound(0, 3));
    EXPECT_EQ(c.Bet(20), 1);
    EXPECT_EQ(c.CallAllIn(8), 2);
    // Two seats still have units behind, so the round ends without closing the betting.
    EXPECT_EQ(c.Call(), PB::kRoundComplete);
    EXPECT_EQ(c.ActiveCount(), 2);
    // The next round: a bet and a fold leave one seat able to act: closed.
    ASSERT_TRUE(c.StartRound(0, 3));
    // Seat 1 is all-in and is passed over.
    EXPECT_EQ(c.Bet(10), 2);
    EXPECT_EQ(c.Fold(), PB::kBettingClosed);
    // Seat 0's 22 above the all-in seat, and the 12 the folded seat put in above it,
    // which only seat 0 could have won.
    EXPECT_EQ(c.ReturnedTo(), 0);
    EXPECT_EQ(c.ReturnedAmount(), 34);
    // 8 from each of the three seats, the folded one included.
    EXPECT_EQ(c.Pot(), 24);
    EXPECT_EQ(c.Stack(0), 50 - 30 + 34);
}

TEST(PokerBettingExamples, AllInAnteClosesBettingHeadsUp) {
    PB b;
    ASSERT_TRUE(b.Setup(std::vector<int32_t>{3, 100}));
    ASSERT_TRUE(b.StartAnte(5, 0));
    // PayAnte takes the whole ante or nothing. A shorter stack has to use PayAnteAllIn.
    EXPECT_EQ(b.PayAnte(), PB::kRefused);  // cannot pay the whole ante
    EXPECT_EQ(b.PayAnteAllIn(3), 1);
    EXPECT_EQ(b.PayAnte(), PB::kBettingClosed);
    EXPECT_EQ(b.ReturnedTo(), 1);
    // Seat 1 paid 5 against seat 0's 3, so 2 come back and 2 x 3 = 6 stay.
    EXPECT_EQ(b.ReturnedAmount(), 2);
    EXPECT_EQ(b.Pot(), 6);
}

// ---- Refused amounts and actions ----

struct RefusalCase {
    const char* name;
    // Brings a fresh table to the state under test. It returns nothing because a gtest ASSERT can
    // stand only in a void function.
    std::function<void(PB&)> setup;
    // Makes one action and returns the engine's answer, which has to be kRefused.
    std::function<int(PB&)> action;
};

// Three seats with stacks 100, 30, 100, limits 2..4, two raises; seat 0 to act.
void OpenRound(PB& b) {
    ASSERT_TRUE(b.Setup(std::vector<int32_t>{100, 30, 100}));
    ASSERT_TRUE(b.SetLimits(2, 4));
    ASSERT_TRUE(b.StartRound(0, 2));
}
// As OpenRound, with a bet of 4 from seat 0: seat 1 to act, 4 to call.
void FacingBet(PB& b) {
    OpenRound(b);
    ASSERT_EQ(b.Bet(4), 1);
}

TEST(PokerBettingRefusals, RefusedActionsChangeNothing) {
    const RefusalCase cases[] = {
        {"negative bet", OpenRound, [](PB& b) { return b.Bet(-5); }},
        {"zero bet", OpenRound, [](PB& b) { return b.Bet(0); }},
        {"bet under the table minimum", OpenRound, [](PB& b) { return b.Bet(1); }},
        {"bet over the table maximum", OpenRound, [](PB& b) { return b.Bet(5); }},
        {"all-in bet over the table maximum", OpenRound, [](PB& b) { return b.BetAllIn(100); }},
        {"huge bet", OpenRound, [](PB& b) { return b.Bet(std::numeric_limits<int32_t>::max()); }},
        {"call with nothing to call", OpenRound, [](PB& b) { return b.Call(); }},
        {"raise with nothing to call", OpenRound, [](PB& b) { return b.Raise(2); }},
        {"check facing a bet", FacingBet, [](PB& b) { return b.Check(); }},
        {"bet facing a bet", FacingBet, [](PB& b) { return b.Bet(2); }},
        {"negative raise", FacingBet, [](PB& b) { return b.Raise(-2); }},
        {"raise over the table maximum", FacingBet, [](PB& b) { return b.Raise(6); }},
        {"raise under the table minimum", FacingBet, [](PB& b) { return b.Raise(1); }},
        {"all-in call above the amount to call", FacingBet, [](PB& b) { return b.CallAllIn(9); }},
        {"negative all-in call", FacingBet, [](PB& b) { return b.CallAllIn(-1); }},
        {"raise over the stack",
         [](PB& b) {
             FacingBet(b);
             // Seat 1 has to call 4 before raising, so a raise of 4 costs 8 and does not fit a
             // stack of 6.
             ASSERT_TRUE(b.SetStack(1, 6));
         },
         [](PB& b) { return b.Raise(4); }},
        {"call over the stack",
         [](PB& b) {
             FacingBet(b);
             // 3 units cannot cover the 4 to call, and a plain Call does not turn into an all-in
             // by itself.
             ASSERT_TRUE(b.SetStack(1, 3));
         },
         [](PB& b) { return b.Call(); }},
        {"all-in call over the stack",
         [](PB& b) {
             FacingBet(b);
             ASSERT_TRUE(b.SetStack(1, 3));
         },
         [](PB& b) { return b.CallAllIn(4); }},
        {"raise over the cap",
         [](PB& b) {
             FacingBet(b);
             // These two raises use up the cap of 2. All three seats are still in, so the heads-up
             // exception does not apply.
             ASSERT_EQ(b.Raise(4), 2);
             ASSERT_EQ(b.Raise(4), 0);
         },
         [](PB& b) { return b.Raise(2); }},
        {"action after the round ended",
         [](PB& b) {
             OpenRound(b);
             b.Check();
             b.Check();
             ASSERT_EQ(b.Check(), PB::kRoundComplete);
         },
         [](PB& b) { return b.Bet(2); }},
        {"ante over the stack",
         [](PB& b) {
             ASSERT_TRUE(b.Setup(std::vector<int32_t>{1, 10}));
             ASSERT_TRUE(b.StartAnte(2, 0));
         },
         [](PB& b) { return b.PayAnte(); }},
        {"all-in ante above the ante",
         [](PB& b) {
             ASSERT_TRUE(b.Setup(2));
             ASSERT_TRUE(b.StartAnte(2, 0));
         },
         [](PB& b) { return b.PayAnteAllIn(3); }},
        {"ante without an ante round", [](PB& b) { ASSERT_TRUE(b.Setup(2)); },
         [](PB& b) { return b.PayAnte(); }},
        {"bet before set-up", [](PB&) {}, [](PB& b) { return b.Bet(2); }},
        {"fold before a round", [](PB& b) { ASSERT_TRUE(b.Setup(2)); },
         [](PB& b) { return b.Fold(); }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        PB b;
        c.setup(b);
        // Taken after the set-up step, so only the refused action can account for a difference.
        const Snapshot before = Take(b);
        EXPECT_EQ(c.action(b), PB::kRefused);
        EXPECT_EQ(Take(b), before);
    }
}

TEST(PokerBettingRefusals, MoneyFromOutsideMustBeWholeFiniteUnits) {
    struct Row {
        double money;
        double unit;
        bool ok;
        int32_t units;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 2147483647 is the largest 32-bit count, and one more is refused. In the last row both
    // numbers are tiny and finite, but their quotient is about 1e10, which is again too large.
    const Row rows[] = {
        {0, 1, true, 0},
        {40, 1, true, 40},
        {2147483647.0, 1, true, 2147483647},
        {50, 5, true, 10},
        {-1, 1, false, 0},
        {-0.5, 1, false, 0},
        {nan, 1, false, 0},
        {inf, 1, false, 0},
        {-inf, 1, false, 0},
        {2147483648.0, 1, false, 0},
        {1e300, 1, false, 0},
        {2.5, 1, false, 0},
        {10, 0, false, 0},
        {10, -1, false, 0},
        {10, nan, false, 0},
        {1e-300, 1e-310, false, 0},
    };
    for (const Row& r : rows) {
        // A marker value: a refused conversion must leave the output as it was, so -7 has to
        // survive.
        int32_t units = -7;
        EXPECT_EQ(PB::UnitsFromMoney(r.money, r.unit, &units), r.ok) << r.money << " / " << r.unit;
        EXPECT_EQ(units, r.ok ? r.units : -7) << r.money;
    }
}

TEST(PokerBettingRefusals, BadSetUpArgumentsAreRejected) {
    PB b;
    EXPECT_FALSE(b.Setup(0));
    EXPECT_FALSE(b.Setup(-3));
    EXPECT_FALSE(b.Setup(std::vector<int32_t>{}));
    // Failed calls to Setup must not leave a half-ready table.
    EXPECT_FALSE(b.IsSetUp());
    ASSERT_TRUE(b.Setup(3));
    // With three seats the valid indices are 0 to 2.
    EXPECT_FALSE(b.StartRound(3, 1));
    EXPECT_FALSE(b.StartRound(-1, 1));
    EXPECT_FALSE(b.StartRound(0, -1));
    EXPECT_FALSE(b.StartAnte(-1, 0));
    EXPECT_FALSE(b.SetLimits(5, 2));
    EXPECT_FALSE(b.SetLimits(-1, 2));
    EXPECT_FALSE(b.SetStack(3, 10));
    EXPECT_FALSE(b.RecordHand(7, Pair(2)));
    EXPECT_FALSE(b.RecordHands(0, Pair(2), Pair(2), 4));
    // Reading a seat that does not exist gives 0 and does not fail.
    EXPECT_EQ(b.Total(-1), 0);
    EXPECT_EQ(b.Winnings(99), 0);
}

// ---- Pot conservation over random hands ----

// Plays one random hand of legal actions (and illegal ones, which must be refused
// without effect), then the showdown, and checks that every unit put in comes out
// again: as returned excess, as the uncontested pot, or as layer winnings.
struct Coverage {
    // The first four count hands or awards and refusals counts attempts. Splits are counted for
    // high-only pots alone, not for hi-lo halves.
    int folded = 0, closed = 0, multiLayer = 0, splits = 0, refusals = 0;
};

void PlayRandomHand(std::mt19937& rng, int handNo, Coverage& cover) {
    // Uniform from 0 to n - 1, so n must be at least 1. The standard does not fix how the
    // distribution uses the generator, so the same seed may give other hands with another standard
    // library.
    auto pick = [&](int n) {
        return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng));
    };
    const int seats = 2 + pick(4);
    std::vector<int32_t> stacks(seats);
    // About half the stacks are 1 to 40 and the rest 1 to 300, so that all-ins and side pots come
    // up often.
    for (int32_t& s : stacks) s = 1 + pick(pick(2) ? 40 : 300);
    // The units at the table, fixed before play. The books are checked against this number to the
    // end.
    const int32_t start = std::accumulate(stacks.begin(), stacks.end(), 0);
    const bool hiLo = pick(2) == 1;
    PB b;
    ASSERT_TRUE(b.Setup(stacks));
    const int32_t small = 2 + pick(5);
    // About one hand in three is played without table limits.
    if (pick(3) != 0) {
        ASSERT_TRUE(b.SetLimits(small, small * 2));
    }

    // Returned excess goes back to the stacks and leaves the totals, so both equalities hold after
    // each action, not only at the end of a hand.
    auto checkBooks = [&] {
        ASSERT_EQ(b.Pot(), TotalsSum(b));
        int32_t behind = 0;
        for (int i = 0; i < seats; ++i) {
            ASSERT_GE(b.Stack(i), 0);
            behind += b.Stack(i);
        }
        ASSERT_EQ(behind + b.Pot(), start);
    };
    // Needs an open round, since it reads the current seat's stack. Each case breaks a rule in
    // whatever state the round is in.
    auto tryIllegal = [&] {
        const Snapshot before = Take(b);
        const int32_t stack = b.Stack(b.CurrentSeat());
        int r = 0;
        switch (pick(6)) {
        case 0: r = b.Bet(-1 - pick(100)); break;
        // One unit more than the stack cannot be paid, whatever there is to call.
        case 1: r = b.Raise(stack + 1); break;
        // Picks the one of the two that does not fit: a call with nothing owed, or a check facing
        // a bet.
        case 2: r = b.CanCheck() ? b.Call() : b.Check(); break;
        case 3: r = b.CallAllIn(b.AmountToCall() + 1 + pick(5)); break;
        case 4: r = b.CanRaise() ? b.Raise(0) : b.Raise(2); break;
        default: r = b.BetAllIn(stack + 1 + pick(5)); break;
        }
        ASSERT_EQ(r, PB::kRefused);
        ASSERT_EQ(Take(b), before);
        ++cover.refusals;
    };

    // Starts as a completed round, so that a hand without antes goes straight to the betting loop.
    int r = PB::kRoundComplete;
    const int32_t ante = pick(4);
    if (ante > 0) {
        ASSERT_TRUE(b.StartAnte(ante, 0));
        for (int guard = 0;; ++guard) {
            ASSERT_LT(guard, 100);
            const int32_t stack = b.Stack(b.CurrentSeat());
            // A stack equal to the ante also goes in as an all-in.
            r = stack <= ante ? b.PayAnteAllIn(stack) : b.PayAnte();
            ASSERT_NE(r, PB::kRefused);
            checkBooks();
            if (r < 0) break;
        }
    }
    // Stops early when all others have folded or betting has closed, which the antes alone can
    // bring about.
    for (int round = 0; round < 4 && r == PB::kRoundComplete; ++round) {
        // The search for a seat that can act has no bound of its own. It relies on a completed
        // round leaving at least one such seat.
        int first = 0;
        while (b.IsFolded(first) || b.IsAllIn(first)) ++first;
        ASSERT_TRUE(b.StartRound(first, 3));
        for (int guard = 0;; ++guard) {
            ASSERT_LT(guard, 10000) << "hand " << handNo << " does not end";
            if (pick(8) == 0) tryIllegal();
            const int32_t stack = b.Stack(b.CurrentSeat());
            const int32_t toCall = b.AmountToCall();
            // 0 means that no limit is set, and sizes then run from 1 to 60.
            const int32_t lo = b.MinimumBet() > 0 ? b.MinimumBet() : 1;
            const int32_t hi = b.MaximumBet() > 0 ? b.MaximumBet() : 60;
            const int32_t size = lo + pick(hi - lo + 1);
            const int choice = pick(10);
            // Folds one time in ten facing a bet, but only one time in forty when checking is
            // free, so most hands get further.
            if (choice == 0 && (toCall > 0 || pick(4) == 0)) {
                r = b.Fold();
            } else if (toCall == 0) {
                // Otherwise a bet: of the drawn size if units would remain, else all-in with the
                // stack, which may be under the table minimum.
                if (choice < 5)
                    r = b.Check();
                else if (stack > size)
                    r = b.Bet(size);
                else if (stack <= hi)
                    r = b.BetAllIn(stack);
                else
                    r = b.Check();
            } else if (stack <= toCall) {
                // A stack that just equals the amount to call takes this path too, so the branches
                // below always have units left after calling.
                r = b.CallAllIn(0);
            } else if (choice >= 6 && b.CanRaise() && stack - toCall > size) {
                // The stack must cover the call and the raise with at least one unit over, so this
                // is not an all-in.
                r = b.Raise(size);
            } else if (choice >= 8 && b.CanRaise() && stack - toCall <= hi) {
                // What is left after the call goes in as the raise. It may be under the table
                // minimum but not over the maximum.
                r = b.RaiseAllIn(stack - toCall);
            } else {
                r = b.Call();
            }
            ASSERT_NE(r, PB::kRefused) << "hand " << handNo;
            checkBooks();
            if (r < 0) break;
        }
        ASSERT_TRUE(r == PB::kRoundComplete || r == PB::kAllOthersFolded ||
                    r == PB::kBettingClosed);
    }

    std::vector<int32_t> paid(seats, 0);
    // Excess returned when betting closed is already back in the stacks, so it must not be added a
    // second time.
    for (int i = 0; i < seats; ++i) paid[i] = b.Stack(i);
    cover.closed += r == PB::kBettingClosed;
    if (r == PB::kAllOthersFolded) {
        ++cover.folded;
        // No showdown takes place here, so the pot is paid out by hand to the one seat left.
        paid[b.FirstUnfolded()] += b.Pot();
    } else {
        // A few distinct values so that ties and split layers happen often.
        std::vector<PokerHandValue> high(seats), low(seats);
        for (int i = 0; i < seats; ++i) {
            high[i] = Pair(2 + pick(3));
            // Tops from 6 to 10, so some hands have no qualifying low: 9 and 10 do not make it.
            low[i] = Low(6 + pick(5));
        }
        int guard = 0;
        while (b.StartShowdown()) {
            ASSERT_LT(++guard, 20);
            for (int s = b.NextToShow(); s >= 0; s = b.NextToShow()) {
                ASSERT_FALSE(b.IsFolded(s));
                // A seat that showed for an earlier layer must not be asked again in a later one.
                ASSERT_FALSE(b.HasShown(s));
                ASSERT_TRUE(b.RecordHands(s, high[s], low[s], PB::kDeclareNone));
            }
            const int32_t before = b.Pot();
            int32_t layer = 0;
            if (hiLo) {
                const int32_t awarded = b.AwardHiLoPot(PokerHandValue::LowQualifier());
                ASSERT_EQ(awarded, before - b.Pot());
                for (int i = 0; i < seats; ++i) {
                    const int32_t w = b.SplitWinnings(i, true) + b.SplitWinnings(i, false);
                    if (w > 0) {
                        ASSERT_FALSE(b.IsFolded(i));
                    }
                    paid[i] += w;
                    layer += w;
                }
            } else {
                const int winner = b.AwardPot(true);
                // Every contested high-only layer must find a winner, so kNoWinner would fail
                // here.
                ASSERT_TRUE(winner >= 0 || winner == PB::kSplit);
                cover.splits += winner == PB::kSplit;
                for (int i = 0; i < seats; ++i) {
                    if (b.Winnings(i) > 0) {
                        ASSERT_FALSE(b.IsFolded(i));
                    }
                    paid[i] += b.Winnings(i);
                    layer += b.Winnings(i);
                }
            }
            ASSERT_EQ(layer, before - b.Pot()) << "hand " << handNo;
        }
        ASSERT_EQ(b.Pot(), 0);
        // The last StartShowdown returns false before the count goes up, so guard is the number of
        // layers paid.
        cover.multiLayer += guard > 1;
    }
    ASSERT_EQ(std::accumulate(paid.begin(), paid.end(), 0), start) << "hand " << handNo;
}

TEST(PokerBettingProperty, EveryUnitPutInComesOutAgain) {
    // The fixed seed repeats the same run. One generator serves all hands, so each hand depends on
    // the draws of those before it.
    std::mt19937 rng(20261226);
    Coverage cover;
    for (int hand = 0; hand < 3000; ++hand) {
        PlayRandomHand(rng, hand, cover);
        // A failed ASSERT in PlayRandomHand leaves only that function, so the test has to stop
        // here itself.
        if (HasFatalFailure()) return;
    }
    // The random hands reach every way a hand can end.
    EXPECT_GT(cover.folded, 100);
    // These minimums guard the random play itself: if a change made one kind of ending rare, the
    // conservation check would pass without having tested it.
    EXPECT_GT(cover.closed, 100);
    EXPECT_GT(cover.multiLayer, 100);
    EXPECT_GT(cover.splits, 100);
    EXPECT_GT(cover.refusals, 1000);
    // Writes the counts to the gtest report, where a shift in coverage can be seen before a
    // minimum fails.
    RecordProperty("folded", cover.folded);
    RecordProperty("closed", cover.closed);
    RecordProperty("multiLayer", cover.multiLayer);
}

}  // namespace
