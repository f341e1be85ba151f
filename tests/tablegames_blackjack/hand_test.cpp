// A blackjack hand at a table: settlement with splits and doubles, money through the
// player's chips and cash, splitting, insurance, surrender, the totals beside the cards,
// the strategy row of a seat, and the drawing order.
#include <gtest/gtest.h>

#include "engine/widgets/text.h"
#include "tablegames/bets/chips.h"
#include "tablegames/blackjack/hand.h"
#include "tests/tablegames_blackjack/bj_fixture.h"

namespace bjtest {
namespace {

using namespace blackjack;

class BlackjackHand : public BlackjackTest {};

// Settles a seat with one split hand and compares the money credited, the result and the view
// shown on each of the two hands.
TEST_F(BlackjackHand, EachHandOfASplitIsSettledOnItsOwnStake) {
    // Split eights: the split hand stands on 19, the seat's own hand doubles. Dealer 18.
    struct Case {
        const char* what;
        // An ownThird of 0 means that no third card is given.
        int32_t ownSecond, ownThird;  // the seat's own hand after the split: 8, these
        // The stake comes back with the win. The split hand's 19 beats 18 and brings 20 for its 10
        // in every case. The doubled hand has 20 at stake: 8 + 3 + 9 = 20 wins and brings 40,
        // while 8 + 7 = 15 loses and 8 + 7 + 10 = 25 busts, both bringing nothing.
        double credited;              // in all, for a base bet of 10
        int32_t result;
        int32_t ownView;
    } cases[] = {
        {"the doubled hand loses", 7, 0, 20, 0, kLoseView},
        {"the doubled hand wins", 3, 9, 20 + 40, 2, kWinView},
        {"the doubled hand busts", 7, 10, 20, 0, kBustView},
    };
    for (const Case& c : cases) {
        StartBlackjack();
        TestPlayer player(1000);
        Hand& seat = Seat(0, kSeatComputer, player, 10);
        Give(seat, 8);
        Give(seat, 8);
        // The split hand's stake of 10 is taken from the player here. The first stake never was,
        // since Seat only notes it.
        Hand* split = seat.Split();
        ASSERT_NE(split, nullptr) << c.what;
        EXPECT_DOUBLE_EQ(player.money, 990) << c.what;
        Give(*split, 11);  // soft 19
        split->finished = 1;
        Give(seat, c.ownSecond);
        if (c.ownThird) Give(seat, c.ownThird);
        // The double is set up by hand, in two parts: the flag makes Settle reckon with two bets,
        // and the money for the second is taken separately.
        seat.doubled = 1;
        seat.AddMoney(-10);  // the double's second bet
        Give(*table.dealer, 10);
        Give(*table.dealer, 8);
        // Taken after all the stakes are paid, so the difference is what Settle alone credits.
        const double before = player.money;
        EXPECT_EQ(seat.Settle(), c.result) << c.what;
        EXPECT_DOUBLE_EQ(player.money - before, c.credited) << c.what;
        EXPECT_DOUBLE_EQ(seat.winnings, c.credited) << c.what;
        EXPECT_EQ(split->ResultView()->ViewNumber(), kWinView) << c.what;
        EXPECT_EQ(seat.ResultView()->ViewNumber(), c.ownView) << c.what;
        EXPECT_FALSE(seat.ResultView()->IsHidden()) << c.what;
        EXPECT_EQ(seat.doubled, 0) << c.what;
        EXPECT_DOUBLE_EQ(seat.totalBet, 10) << c.what;
        for (auto& s : table.seats) s.reset();
        table.dealer.reset();
        table.shoe.reset();
        // The pointers belong to the shoe just destroyed. A card of the next shoe could get the
        // same address and would then be passed over by Give as already used.
        used.clear();
    }
}

// The dealer's 21 has three cards, so a blackjack beats it and any other 21 pushes. That tells the
// two kinds of 21 apart by the money paid.
TEST_F(BlackjackHand, ASplitAceAndKingIsNoBlackjackAndBlackjackBeatsAThreeCardTwentyOne) {
    StartBlackjack();
    TestPlayer a(1000), b(1000);
    Hand& first = Seat(0, kSeatComputer, a, 10);
    Give(first, 11);
    Give(first, 11);
    Hand* split = first.Split();
    Give(*split, 10);
    split->finished = 1;
    Give(first, 10);
    Hand& second = Seat(1, kSeatComputer, b, 10);
    Give(second, 11);
    Give(second, 10);
    EXPECT_FALSE(split->IsBlackjack());
    EXPECT_TRUE(second.IsBlackjack());
    Give(*table.dealer, 10);
    Give(*table.dealer, 5);
    Give(*table.dealer, 6);
    const double aBefore = a.money, bBefore = b.money;
    EXPECT_EQ(first.Settle(), 0);  // two 21s push against the dealer's 21
    // Both hands get their stake of 10 back and nothing more; a split hand taken for a blackjack
    // would bring 25.
    EXPECT_DOUBLE_EQ(a.money - aBefore, 20);
    EXPECT_EQ(second.Settle(), 1);
    // The stake of 10 and a win of 15, as a blackjack pays three to two.
    EXPECT_DOUBLE_EQ(b.money - bBefore, 25);
    EXPECT_EQ(second.ResultView()->ViewNumber(), kBlackjackView);
    // The payout stack holds the win without the stake.
    EXPECT_DOUBLE_EQ(second.Stack(Hand::kPayout)->GetValue(), 15);
}

TEST_F(BlackjackHand, MoneyGoesThroughTheLocalPlayersChipsAndCash) {
    StartBlackjack(4, 100);
    TestPlayer player(150);
    Hand& seat = Seat(4, kSeatLocalHuman, player, 10);
    // Splits the 100 evenly between pile and bankroll, so that it shows which of them a payment
    // touches first.
    table.pile->SetValue(50);
    table.bankroll->SetValue(50);
    seat.AddMoney(25);
    EXPECT_DOUBLE_EQ(player.money, 175);
    EXPECT_DOUBLE_EQ(table.bankroll->GetValue(), 75);
    EXPECT_DOUBLE_EQ(table.cash, 25);
    // A loss larger than the bankroll comes out of the pile.
    seat.AddMoney(-100);
    // The bankroll's 75 goes first and the missing 25 comes from the pile's 50. The cash takes the
    // whole loss: 25 - 100 = -75.
    EXPECT_DOUBLE_EQ(table.bankroll->GetValue(), 0);
    EXPECT_DOUBLE_EQ(table.pile->GetValue(), 25);
    EXPECT_DOUBLE_EQ(table.cash, -75);
    // In a tournament the cash stays.
    table.tournament = true;
    seat.AddMoney(10);
    EXPECT_DOUBLE_EQ(table.cash, -75);
    // The player's own money still moves in a tournament: 175 - 100 + 10 = 85.
    EXPECT_DOUBLE_EQ(player.money, 85);
    // A computer player's money touches neither.
    TestPlayer other(500);
    Hand& computer = Seat(0, kSeatComputer, other, 10);
    table.tournament = false;
    computer.AddMoney(-20);
    EXPECT_DOUBLE_EQ(other.money, 480);
    EXPECT_DOUBLE_EQ(table.cash, -75);
    // This 10 is the tournament payment from before; the computer player's loss of 20 left the
    // bankroll as it was.
    EXPECT_DOUBLE_EQ(table.bankroll->GetValue(), 10);
}

// Splits the same seat three times. The test uses five eights, more than one deck has, so it needs
// the four decks of the default.
TEST_F(BlackjackHand, SplitsGoRoundTheSeatAndTakeTheNewestCard) {
    StartBlackjack();
    TestPlayer player(1000);
    Hand& seat = Seat(0, kSeatComputer, player, 25);
    Give(seat, 8);
    Card* moved = Give(seat, 8);
    // Right of the seat, then diagonally above it, then straight above it, 67 apart.
    const int32_t places[3][2] = {{56 + 67, 157}, {56 + 67, 157 - 67}, {56, 157 - 67}};
    for (int32_t k = 0; k < 3; ++k) {
        // Split is called on the seat, yet it divides the active hand, which from the second time
        // on is the newest split hand.
        Hand* split = seat.Split();
        EXPECT_EQ(seat.splitCount, k + 1);
        EXPECT_EQ(split->X(), places[k][0]) << k;
        EXPECT_EQ(split->Y(), places[k][1]) << k;
        EXPECT_EQ(seat.SplitHandAt(0), split) << "the newest split hand is first";
        EXPECT_DOUBLE_EQ(split->Stack(Hand::kMainBet)->GetValue(), 25);
        EXPECT_EQ(split->CardCount(), 1);
        // Checked the first time only, as moved is the seat's own second card; later splits move
        // the eights given below.
        if (k == 0) {
            EXPECT_EQ(split->CardAt(0), moved);
            EXPECT_EQ(moved->View()->GetX(), split->X());
        }
        EXPECT_DOUBLE_EQ(player.money, 1000 - 25 * (k + 1));
        // Makes a pair of the active hand again, without which the next Split would have nothing
        // to divide.
        Give(*seat.ActiveHand(), 8);
    }
    EXPECT_EQ(seat.SplitHands().Count(), 3);
    // The hand split is the active one: the first split hand not finished.
    EXPECT_EQ(seat.ActiveHand(), seat.SplitHandAt(0));
    seat.SplitHandAt(0)->finished = 1;
    EXPECT_EQ(seat.ActiveHand(), seat.SplitHandAt(1));
    seat.Reset();
    EXPECT_EQ(seat.SplitHands().Count(), 0);
    EXPECT_EQ(seat.splitCount, 0);
    EXPECT_DOUBLE_EQ(seat.baseBet, 0);
}

TEST_F(BlackjackHand, InsuranceAndSurrender) {
    StartBlackjack();
    TestPlayer rich(100), poor(4);
    Hand& a = Seat(0, kSeatComputer, rich, 10);
    Hand& b = Seat(1, kSeatComputer, poor, 10);
    // Insurance costs half the base bet, here 5. The first player pays it from 100; the second has
    // 4, so the call changes nothing.
    a.Insure();
    b.Insure();
    EXPECT_EQ(a.insured, 1);
    EXPECT_DOUBLE_EQ(rich.money, 95);
    EXPECT_DOUBLE_EQ(a.Stack(Hand::kInsuranceBet)->GetValue(), 5);
    EXPECT_EQ(b.insured, 0);
    EXPECT_DOUBLE_EQ(poor.money, 4);
    EXPECT_DOUBLE_EQ(b.Stack(Hand::kInsuranceBet)->GetValue(), 0);

    Give(a, 10);
    Give(a, 6);
    // The totals are shown first, so that finding them hidden afterwards is Surrender's doing.
    a.ShowTotals();
    a.Surrender();
    EXPECT_EQ(table.turnsEnded, 1);
    // Half the bet of 10 comes back on top of the 95 left after insurance.
    EXPECT_DOUBLE_EQ(rich.money, 100);
    EXPECT_EQ(a.surrendered, 1);
    EXPECT_EQ(a.ResultView()->ViewNumber(), kSurrenderView);
    EXPECT_EQ(a.ResultView()->GetX(), a.X() + 2);
    EXPECT_TRUE(a.HardText()->IsHidden());
}

TEST_F(BlackjackHand, TotalsBesideTheCards) {
    StartBlackjack();
    TestPlayer player(100);
    Hand& seat = Seat(2, kSeatComputer, player, 10);
    Give(seat, 11);
    Give(seat, 6);
    seat.ShowTotals();
    // The ace counts 11 in the soft total and 1 in the hard one: 11 + 6 = 17 and 1 + 6 = 7.
    EXPECT_EQ(seat.SoftText()->Text(), "17 /");
    EXPECT_EQ(seat.HardText()->Text(), "7");
    EXPECT_FALSE(seat.SoftText()->IsHidden());
    EXPECT_EQ(seat.SoftText()->GetY(), seat.Y() + 25);
    // With the ace as 11 the hand would have 27, so only 1 + 6 + 10 = 17 is left to show.
    Give(seat, 10);  // hard 17: no soft total
    seat.ShowTotals();
    EXPECT_TRUE(seat.SoftText()->IsHidden());
    EXPECT_EQ(seat.HardText()->Text(), "17");
    // The dealer's, beside the cards; none while the first card lies face down.
    Hand& dealer = *table.dealer;
    // The first card given is the one whose side decides; the 9 lying open does not bring up a
    // total by itself.
    Give(dealer, 10, false);
    Give(dealer, 9);
    dealer.ShowTotals();
    EXPECT_TRUE(dealer.HardText()->IsHidden());
    dealer.FirstCard()->TurnFaceUp();
    dealer.ShowTotals();
    EXPECT_EQ(dealer.HardText()->Text(), "19");
    EXPECT_EQ(dealer.SoftText()->GetX(), 42 + 12);
    EXPECT_EQ(dealer.SoftText()->GetY(), 266 + 15);
    // Not at all with the rule off.
    dealer.HideTotals();
    table.rules.showTotals = false;
    dealer.ShowTotals();
    EXPECT_TRUE(dealer.HardText()->IsHidden());
}

TEST_F(BlackjackHand, StrategyRowOfASeatSetsNoFlag) {
    StartBlackjack();
    TestPlayer rich(1000), poor(5);
    Hand& a = Seat(0, kSeatComputer, rich, 10);
    Give(a, 11);
    Give(a, 11);
    EXPECT_EQ(a.StrategyRow(), kPairOfAcesRow);
    EXPECT_EQ(a.splitAces, 0) << "looking up a row splits nothing";
    Hand& b = Seat(1, kSeatComputer, poor, 10);
    Give(b, 8);
    Give(b, 8);
    // The pair cannot be split with 5 in hand against a bet of 10, so it is looked up as a plain
    // 16. With exactly 10 the split is affordable and the row changes to 27; without splits in the
    // rules it is 12 again.
    EXPECT_EQ(b.StrategyRow(), 12);
    poor.money = 10;
    EXPECT_EQ(b.StrategyRow(), 27);
    table.rules.maxSplits = 0;
    EXPECT_EQ(b.StrategyRow(), 12);
    // A high counter stands on 12 at a count above 3.
    TestPlayer counter(1000);
    counter.highCounter = true;
    Hand& c = Seat(2, kSeatComputer, counter, 10);
    Give(c, 10);
    Give(c, 2);
    EXPECT_EQ(c.StrategyRow(), 8);
    // Counts() gives access to the shoe's own counts, so this sets the value that
    // TestTable::TrueCount reports.
    table.shoe->Counts().trueCount = 4;
    EXPECT_EQ(c.StrategyRow(), 0);
    // The dealer's column.
    Give(*table.dealer, 11);
    Give(*table.dealer, 5, false);
    // The column comes from the ace, the first card given, although the 5 is the newest card.
    EXPECT_EQ(table.dealer->StrategyRow(), 9);
    EXPECT_TRUE(table.dealer->UpCardIsAce());
}

TEST_F(BlackjackHand, DrawingOrder) {
    StartBlackjack();
    TestPlayer player(100);
    Hand& human = Seat(4, kSeatLocalHuman, player, 10);
    Card* card = Give(human, 9);
    human.SetPriorities(-1);
    // From the cards upwards: bet stack, totals and result view each lie one step higher, so a
    // result covers the cards.
    EXPECT_EQ(card->View()->Priority(), 115);
    EXPECT_EQ(human.Stack(Hand::kMainBet)->Priority(), 116);
    EXPECT_EQ(human.SoftText()->Priority(), 117);
    EXPECT_EQ(human.ResultView()->Priority(), 118);
    human.Pointer()->Show();  // showing the pointer highlights the hand
    EXPECT_EQ(human.highlighted, 1);
    // Highlighting lifts the cards by 10, and hiding the pointer takes exactly that back.
    EXPECT_EQ(card->View()->Priority(), 125);
    human.Pointer()->Hide();
    EXPECT_EQ(card->View()->Priority(), 115);
    Hand& computer = Seat(0, kSeatComputer, player, 10);
    Card* other = Give(computer, 9);
    // Below the local player's cards at 115, so those are drawn over a computer player's.
    EXPECT_EQ(other->View()->Priority(), 100);
    // The stacks sit about the bet origin, the hand's place + (43, 60).
    EXPECT_EQ(computer.Stack(Hand::kMainBet)->GetX(), computer.X() + 43);
    // For seat 0 at (56, 157) the bet origin is (99, 217): the payout stack stands 25 above it at
    // y 192 and the insurance stack 26 to the left at x 73.
    EXPECT_EQ(computer.Stack(Hand::kPayout)->GetY(), computer.Y() + 60 - 25);
    EXPECT_EQ(computer.Stack(Hand::kInsuranceBet)->GetX(), computer.X() + 43 - 26);
}

}  // namespace
}  // namespace bjtest
