// Chips, stacks and bets on a table: the worked examples of making and exchanging chips,
// the pile's and the table bet's money rules, and the mouse (clicks from the bankroll,
// drags onto a trigger, a bet or nothing, clicks on a spot, betting switched off).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/scene/plane.h"
#include "engine/scene/qorsound.h"
#include "engine/widgets/text.h"
#include "tablegames/bets/chips.h"
#include "tests/tablegames_pieces/pieces_fixture.h"

namespace piecestest {
namespace {

class CountingTrigger : public BetTrigger {
public:
    using BetTrigger::BetTrigger;
    void Triggered() override { ++fired; }
    int fired = 0;
};

class Chips : public PiecesTest {
protected:
    // A player's chips as the blackjack table lays them out, with a table spot and a
    // trigger beside each other.
    void StartChips(double money, double spotMaximum = 500) {
        game->pendingRoom = 100;  // a new table each time
        StartTable([&](scenetest::TestRoom& r) {
            BankrollLayout layout{r.RoomPlane(), {42, 425, 277, 446}, 279,
                                  508,           {42, 453, 508, 473}, money};
            layout.CreateChipGroups();
            bankroll = layout.bankroll;
            pile = layout.pile;
            bankroll->SetPriority(50);
            pile->SetPriority(51);
            bankroll->Show();
            pile->Show();
            BetSpotLayout spot{r.RoomPlane(), {300, 200, 360, 240}, pile, pile, spotMaximum};
            bet = MakeBetOnTable(spot, nullptr, 0);
            bet->Init();
            bet->SetPriority(60);
            bet->Show();
            trigger = new CountingTrigger(100, 200, 160, 240);
            trigger->Init();
            trigger->Show();
        });
        Pass(2);
    }
    double Total() const { return bankroll->GetValue() + pile->GetValue() + bet->GetValue(); }
    int32_t LastChipSound() const { return ChipSound(0) ? ChipSound(0)->Number() : -1; }
    // Clicks a chip of the bankroll of a denomination.
    void ClickBankrollChip(double denomination) {
        for (BetChip* chip : bankroll->Chips()) {
            if (chip->value == denomination && !chip->IsHidden()) {
                const int32_t x = chip->left + 2, y = chip->top + 2;
                Press(x, y);
                Release(x, y);
                return;
            }
        }
        ADD_FAILURE() << "no chip of " << denomination;
    }
    // A point on the pile's chips.
    std::pair<int32_t, int32_t> OnPile() const {
        const BetChip* chip = pile->Chips().back();
        return {chip->left + 2, chip->top + 2};
    }

    BetBankroll* bankroll = nullptr;
    BettingPile* pile = nullptr;
    BetOnTable* bet = nullptr;
    CountingTrigger* trigger = nullptr;
};

std::map<double, int> CountsOf(const BetChipGroup& stack) {
    std::map<double, int> counts;
    for (const BetChip* chip : stack.Chips()) ++counts[chip->value];
    return counts;
}

TEST_F(Chips, APileOf37AndAHalfMakesItsChipsOnTheNextPass) {
    StartChips(100);
    pile->SetValue(37.5);
    EXPECT_TRUE(pile->Chips().empty());  // not before the pass
    Pass();
    EXPECT_EQ(ChipValues(*pile), (std::vector<double>{0.5, 1, 1, 5, 5, 25}));
    EXPECT_EQ(pile->GetValue(), 37.5);
    EXPECT_EQ(pile->value, 37.5);
    for (const BetChip* chip : pile->Chips()) {
        EXPECT_EQ(chip->ViewNumber(), kPileChipViews[chip->Denomination()]);
        EXPECT_EQ(chip->Home(), bankroll);
        EXPECT_FALSE(chip->IsHidden());
    }
}

TEST_F(Chips, ABankrollOf1234AndAHalfBreaksDownToItsMinimums) {
    StartChips(1234.5);
    EXPECT_EQ(CountsOf(*bankroll),
              (std::map<double, int>{{0.5, 1}, {1, 9}, {5, 5}, {25, 8}, {100, 5}, {500, 1}}));
    EXPECT_EQ(bankroll->GetValue(), 1234.5);
    for (const BetChip* chip : bankroll->Chips()) {
        if (chip->value == 0.5) {
            EXPECT_TRUE(chip->IsHidden());  // no picture in a bankroll
            continue;
        }
        const int32_t base = kBankrollChipViews[chip->Denomination()];
        EXPECT_TRUE(chip->ViewNumber() == base || chip->ViewNumber() == base + 1);
        EXPECT_EQ(chip->top, 425);
        EXPECT_FALSE(chip->IsHidden());
    }
}

TEST_F(Chips, APileBeyondItsMostChipsStopsAt31ChipsAndKeepsItsValue) {
    StartChips(0);
    pile->SetValue(35000);
    Pass();
    EXPECT_EQ(pile->ChipCount(), 31);
    for (const BetChip* chip : pile->Chips()) EXPECT_EQ(chip->value, 1000);
    EXPECT_EQ(pile->GetValue(), 35000);
    EXPECT_FALSE(pile->NeedsRemake());  // no second try
}

TEST_F(Chips, APileTakesOnlyWhatTheBankrollHolds) {
    StartChips(100);
    pile->AddValue(250);
    EXPECT_EQ(pile->GetValue(), 100);
    EXPECT_EQ(bankroll->GetValue(), 0);
    // A table bet takes from its pile the same way, unless it is unbounded.
    bet->AddValue(30);
    EXPECT_EQ(bet->GetValue(), 30);
    EXPECT_EQ(pile->GetValue(), 70);
    EXPECT_EQ(LastChipSound(), kChipClickManySound);
    bet->AddValue(5);
    EXPECT_EQ(LastChipSound(), kChipClickSound);
    bet->unbounded = 1;
    bet->AddValue(1000);
    EXPECT_EQ(bet->GetValue(), 1035);
    EXPECT_EQ(pile->GetValue(), 65);
    EXPECT_EQ(TotalOnTable(), 1035);
}

TEST_F(Chips, ChipsLeaveTheBankrollOneClickAtATimeAndFiveOnesColourUpInThePile) {
    StartChips(5);
    ASSERT_EQ(CountsOf(*bankroll), (std::map<double, int>{{1, 5}}));
    for (int i = 0; i < 5; ++i) {
        ClickBankrollChip(1);
        EXPECT_EQ(LastChipSound(), kChipClickSound);
        EXPECT_EQ(pile->GetValue(), i + 1);
        EXPECT_EQ(Total(), 5);
    }
    EXPECT_EQ(pile->ChipCount(), 5);
    Pass();
    EXPECT_EQ(ChipValues(*pile), (std::vector<double>{5}));
    EXPECT_EQ(pile->GetValue(), 5);
    EXPECT_EQ(bankroll->GetValue(), 0);
    // A bankroll's chip is not dragged out: a drag off it moves nothing.
    pile->SetValue(0);
    bankroll->SetValue(1);
    Pass();
    const BetChip* chip = bankroll->Chips().front();
    Gesture({{chip->left + 2, chip->top + 2}, {chip->left + 40, chip->top - 60}});
    EXPECT_EQ(bankroll->GetValue(), 1);
    EXPECT_EQ(pile->GetValue(), 0);
}

TEST_F(Chips, ATableBetAcceptsUpToItsMaximumAndShowsAHalfChip) {
    StartChips(100, 50);
    bet->SetValue(20);
    EXPECT_TRUE(bet->CanAccept(30));
    EXPECT_FALSE(bet->CanAccept(30.01));
    bet->accept = [](double value, double amount, double maximum) {
        return value + amount < maximum / 2;
    };
    EXPECT_FALSE(bet->CanAccept(5));
    EXPECT_TRUE(bet->CanAccept(4));
    bet->accept = nullptr;
    bet->SetValue(7.5);
    bet->AddHalfChip();
    EXPECT_EQ(bet->GetValue(), 7.5);
    Pass();
    EXPECT_EQ(CountsOf(*bet).at(0.5), 1);
    for (const BetChip* chip : bet->Chips()) {
        EXPECT_FALSE(chip->IsHidden());
        EXPECT_EQ(chip->ViewNumber(), kTableChipViews[chip->Denomination()]);
    }
    EXPECT_EQ(bet->GetValue(), 7.5);
}

TEST_F(Chips, ATableBetsUpperChipDrawsOverTheOneBelow) {
    StartChips(0);
    bet->SetValue(3);  // three 1 chips in one column
    Pass();
    ASSERT_EQ(bet->ChipCount(), 3);
    // The cast runs front to back: the top chip (highest on the screen) is in front.
    std::vector<const BetChip*> front;
    for (qorListNode* n = room->RoomPlane()->CastList().FirstNode(); n; n = n->next)
        for (const BetChip* chip : bet->Chips())
            if (n->object == chip) front.push_back(chip);
    ASSERT_EQ(front.size(), 3u);
    EXPECT_LT(front[0]->top, front[1]->top);
    EXPECT_LT(front[1]->top, front[2]->top);
}

TEST_F(Chips, DroppingThePile) {
    struct Case {
        const char* what;
        std::pair<int32_t, int32_t> to;  // where the pile is dropped (from the pile)
        double spotMaximum;
        int fired;
        double bankroll, pile, bet;
        int32_t sound;
    };
    // The pile holds 30 (25 and 5) out of a bankroll of 100.
    const Case cases[] = {
        {"a move of 5 pixels is a click", {5, 0}, 500, 0, 70, 30, 0, kChipClickSound},
        {"onto the trigger", {130, 220}, 500, 1, 70, 30, 0, -1},
        {"onto the bet", {330, 220}, 500, 0, 70, 0, 30, -1},
        {"onto a bet that refuses it", {330, 220}, 20, 0, 100, 0, 0, kChipsHomeFewSound},
        {"onto nothing", {500, 100}, 500, 0, 100, 0, 0, kChipsHomeFewSound},
    };
    for (const Case& c : cases) {
        StartChips(100, c.spotMaximum);
        pile->AddValue(30);
        Pass();
        ASSERT_EQ(pile->ChipCount(), 2) << c.what;
        const auto [x, y] = OnPile();
        const bool relative = c.to.first < 10;
        const int32_t tx = relative ? x + c.to.first : c.to.first;
        const int32_t ty = relative ? y + c.to.second : c.to.second;
        Press(x, y);
        Move(x + 2, y + 2);
        Move(tx, ty);
        if (!relative) {
            EXPECT_EQ(pile->Priority(), 10000) << c.what;  // while dragged
        }
        Release(tx, ty);
        EXPECT_EQ(pile->Priority(), 51) << c.what;
        EXPECT_EQ(pile->area.left, 42) << c.what;  // back where it was
        Pass();
        EXPECT_EQ(trigger->fired, c.fired) << c.what;
        EXPECT_EQ(bankroll->GetValue(), c.bankroll) << c.what;
        EXPECT_EQ(pile->GetValue(), c.pile) << c.what;
        EXPECT_EQ(bet->GetValue(), c.bet) << c.what;
        EXPECT_EQ(Total(), 100) << c.what;
        if (c.sound >= 0) {
            EXPECT_EQ(LastChipSound(), c.sound) << c.what;
        }
    }
}

TEST_F(Chips, TheSoundOfChipsGoingHomeGrowsWithTheirNumber) {
    // 1000 chips never colour up: the pile holds as many chips as thousands.
    const std::pair<double, int32_t> cases[] = {{4000, kChipsHomeFewSound},
                                                {5000, kChipsHomeSomeSound},
                                                {8000, kChipsHomeSomeSound},
                                                {9000, kChipsHomeManySound}};
    for (const auto& [amount, sound] : cases) {
        StartChips(10000);
        pile->AddValue(amount);
        Pass();
        const auto [x, y] = OnPile();
        Gesture({{x, y}, {x + 10, y - 100}, {500, 100}});
        EXPECT_EQ(LastChipSound(), sound) << amount;
        EXPECT_EQ(bankroll->GetValue(), 10000) << amount;
    }
}

TEST_F(Chips, AClickOnASpotLaysThePileAndRefillsItFromTheBankroll) {
    StartChips(100);
    pile->AddValue(30);
    Pass();
    Press(330, 230);
    Release(330, 230);
    EXPECT_EQ(bet->GetValue(), 30);
    EXPECT_EQ(pile->GetValue(), 30);
    EXPECT_EQ(bankroll->GetValue(), 40);
    // A spot that cannot take the pile takes nothing.
    bet->spotMaximum = 50;
    Press(330, 230);
    Release(330, 230);
    EXPECT_EQ(bet->GetValue(), 30);
    EXPECT_EQ(pile->GetValue(), 30);
    // The bet's value text.
    bet->ShowValueText(true);
    ASSERT_NE(bet->Label(), nullptr);
    EXPECT_EQ(bet->Label()->Text(), "$30.00");
    EXPECT_FALSE(bet->Label()->IsHidden());
}

TEST_F(Chips, WithBettingOffNoBetObjectTakesTheMouse) {
    StartChips(10);
    DisableAllBets(true);
    EXPECT_FALSE(BettingEnabled());
    for (const BetChip* chip : bankroll->Chips()) EXPECT_FALSE(chip->IsEnabled());
    ClickBankrollChip(5);
    EXPECT_EQ(pile->GetValue(), 0);
    EnableAllBets(true);
    ClickBankrollChip(5);
    EXPECT_EQ(pile->GetValue(), 5);
    // Switched off under a drag of a table bet: its chips go back to its source.
    bet->SetValue(0);
    pile->SetValue(0);
    Pass();
    bet->AddValue(0);
    bet->SetValue(5);
    Pass();
    const BetChip* chip = bet->Chips().front();
    Press(chip->left + 2, chip->top + 2);
    Move(chip->left + 10, chip->top + 10);
    DisableAllBets(false);
    Move(chip->left + 30, chip->top + 30);
    EXPECT_EQ(bet->GetValue(), 0);
    EXPECT_EQ(pile->GetValue(), 5);
    Release(chip->left + 30, chip->top + 30);
    EnableAllBets(false);
}

}  // namespace
}  // namespace piecestest
