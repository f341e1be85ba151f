// Whole rounds of blackjack from a scripted shoe, on a stand-in table: the bets, the
// deal, insurance and the dealer's blackjack, splits with a double after the split paid
// hand by hand, surrender, the dealer's soft 17 by the rule, the dealer's bust streak,
// the local player's turn through its action queue, and the low-money refill.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tablegames/blackjack/roundscript.h"
#include "tablegames/blackjack/roundtable.h"
#include "tablegames/blackjack/tournament.h"
#include "tests/tablegames_blackjack/bj_fixture.h"

namespace bjtest {
namespace {

using namespace blackjack;

// Says nothing, records the line and cues at once.
class QuietPlayer : public BlackjackPlayer {
public:
    explicit QuietPlayer(double money, std::vector<std::pair<int32_t, int32_t>>* said, int32_t who)
        : money_(money), said_(said), who_(who) {}
    double SeatMoney() const override { return money_; }
    void SetSeatMoney(double amount) override { money_ = amount; }
    void Say(qorScript* cue, int32_t line) override {
        said_->push_back({who_, line});
        if (cue) cue->SetTicks(0);
    }

private:
    double money_;
    std::vector<std::pair<int32_t, int32_t>>* said_;
    int32_t who_;
};

class RoundTable : public BlackjackRoundTable {
public:
    explicit RoundTable(TestTable& t) : t_(t) {}
    const TableRules& Rules() const override { return t_.rules; }
    bool InTournament() const override { return tournament; }
    qorPlane* TablePlane() const override { return t_.plane; }
    BetBankroll* Bankroll() const override { return t_.bankroll; }
    BettingPile* Pile() const override { return t_.pile; }
    double TableMaximum() const override { return 500; }
    Hand* DealerHand() const override { return t_.dealer.get(); }
    Hand* SeatHand(int32_t seat) const override { return t_.SeatHand(seat); }
    Hand* CurrentHand() const override { return t_.current; }
    void SetCurrentHand(Hand* hand) override { t_.current = hand; }
    void ShowTurnMarker(Hand* hand, bool show) override { t_.ShowTurnMarker(hand, show); }
    BJDeckHolder* Shoe() const override { return t_.shoe.get(); }
    void AddToCash(double amount) override { t_.cash += amount; }
    void EndTurnSoon() override {}
    int32_t TrueCount() const override { return t_.TrueCount(); }
    int32_t GameSpeed() const override { return 0; }

    BlackjackPlayer* Player(int32_t seat) const override {
        return seat >= 0 && seat < kTableSeats ? players[seat] : nullptr;
    }
    int32_t TableMinimum() const override { return 10; }
    bool InSession() const override { return false; }
    int32_t LocalPlayersSeated() const override {
        int32_t n = 0;
        for (int32_t s = 0; s < kTableSeats; ++s)
            if (t_.seats[s] && t_.seats[s]->seatKind == kSeatLocalHuman) ++n;
        return n;
    }
    void DealerSay(qorScript* cue, int32_t line) override {
        said.push_back({kDealerSeat, line});
        if (cue) cue->SetTicks(0);
    }
    void DealerInsuranceReply(qorScript* cue, bool taken) override {
        said.push_back({kDealerSeat, taken ? 1444 : 2444});
        if (cue) cue->SetTicks(0);
    }
    void AskLocalBet() override { ++localBetsAsked; }
    void OfferInsurance(Hand*) override { ++insuranceOffered; }
    void OpenActionDialog(const bool buttons[5], int32_t) override {
        for (int i = 0; i < 5; ++i) lastButtons[i] = buttons[i];
        ++dialogs;
    }
    void CloseActionDialog() override {}
    void SendStand(int32_t) override { actions[standSeat].push_back(kStand); }
    void SendInsuranceAnswer(bool yes) override { insuranceAnswers[standSeat] = yes ? 1 : 0; }
    void DisableActions() override {}
    void CopyRules() override {}
    bool ShowLowMoneyBox(bool) override {
        ++lowMoneyBoxes;
        return true;
    }
    void CheckMoney(qorScript* script) override { script->SetTicks(0); }
    void ShowWinnings(int32_t seat, double amount) override { shownWinnings[seat] = amount; }
    void HideWinnings(int32_t) override {}
    // A tournament's hooks, recorded.
    int32_t TournamentRound() const override { return roundNumber; }
    int32_t EnterTournament() override {
        ++entries;
        return entrants;
    }
    void PayTournamentEntry() override { ++entriesPaid; }
    void ShowTournamentBox(int32_t message) override { boxes.push_back(message); }
    bool NextTournamentRound() override {
        if (roundNumber >= kTournamentRounds) return false;
        ++roundNumber;
        return true;
    }
    void PlayTieRound() override {
        ++roundNumber;
        ++tieRounds;
    }
    void ShowTournamentResult(int32_t seat) override { winner = seat; }
    void FinishTournament() override { tournament = false; }

    BlackjackPlayer* players[kTableSeats] = {};
    bool tournament = false;
    int32_t roundNumber = 1, entrants = 0, entries = 0, entriesPaid = 0, tieRounds = 0;
    int32_t winner = -1;
    std::vector<int32_t> boxes;
    std::vector<std::pair<int32_t, int32_t>> said;
    int32_t localBetsAsked = 0, insuranceOffered = 0, dialogs = 0, lowMoneyBoxes = 0;
    int32_t standSeat = 0;
    bool lastButtons[5] = {};
    double shownWinnings[kTableSeats] = {};

private:
    TestTable& t_;
};

// A card code of a blackjack value (tens as tens) of a suit.
CardCode Code(int32_t value, int32_t suit = 0) {
    const int32_t face = value == 11 ? 0 : value == 10 ? 9 : value - 1;
    return {static_cast<uint8_t>(suit), static_cast<uint8_t>(face)};
}

class BlackjackRound : public BlackjackTest {
protected:
    // A table of four decks whose shoe deals the values in order, then twos... from the
    // rest; seats by kind with their players' money.
    void StartRound(const std::vector<int32_t>& values) {
        StartBlackjack(4, 1000);
        round = std::make_unique<RoundTable>(table);
        table.shoe->SetTable(&table);
        ShoeState state;
        state.decks = 4;
        // The scripted cards first, then the rest of four decks in order.
        int32_t counts[12] = {};
        int32_t n = 0;
        for (int32_t v : values) {
            state.codes[n] = Code(v, counts[v]++ % 4);
            ++n;
        }
        for (int32_t v = 2; v <= 11 && n < 208; ++v)
            for (int32_t k = 0; k < (v == 10 ? 64 : 16) && n < 208; ++k)
                state.codes[n++] = Code(v, k % 4);
        table.shoe->LoadState(state);
        SetCountingTable(table.shoe.get());
    }
    QuietPlayer& Computer(int32_t seat, int32_t kind, double money = 1000) {
        auto player = std::make_unique<QuietPlayer>(money, &round->said, seat);
        player->strategyKind = kind;
        player->bettingStyle = 0;
        QuietPlayer& p = *player;
        owned.push_back(std::move(player));
        round->players[seat] = &p;
        Hand& hand = *table.seats[seat];
        hand.SetSeatKind(kSeatComputer);
        hand.SetCharacter(&p);
        hand.SetPosition(56 + 150 * seat, 157);
        return p;
    }
    QuietPlayer& Human(int32_t seat, double money) {
        QuietPlayer& p = Computer(seat, 0, money);
        table.seats[seat]->SetSeatKind(kSeatLocalHuman);
        round->standSeat = seat;
        return p;
    }
    // Runs the round script until the round is settled (state 23), bounded.
    void PlayRound() {
        if (!script->SubScript()) {
            roundScript = new RoomBJScript(round.get());
            script->SetSubScript(roundScript);
            roundScript->Init(nullptr);
        }
        for (int i = 0; i < 20000; ++i) {
            Pass();
            if (roundScript->State() == 23) return;
            if (onPass) onPass();
        }
        FAIL() << "the round did not end; state " << roundScript->State();
    }
    // Runs the round script until the condition holds, bounded.
    bool RunUntil(const std::function<bool()>& done) {
        if (!script->SubScript()) {
            roundScript = new RoomBJScript(round.get());
            script->SetSubScript(roundScript);
            roundScript->Init(nullptr);
        }
        for (int i = 0; i < 20000 && !done(); ++i) Pass();
        return done();
    }
    // Goes on to the next round (clearing the table).
    void NextRound() {
        for (int i = 0; i < 5 && roundScript->State() != 5; ++i) Pass();
    }
    bool Said(int32_t who, int32_t line) const {
        for (const auto& [w, l] : round->said)
            if (w == who && l == line) return true;
        return false;
    }
    // Lets go of the round and the table before another one (or the end of the test).
    void ClearTable() {
        SetCountingTable(nullptr);
        if (script) script->SetSubScript(nullptr);
        roundScript = nullptr;
        for (auto& seat : table.seats) seat.reset();
        table.dealer.reset();
        table.shoe.reset();
        round.reset();
        onPass = nullptr;
    }
    void TearDown() override {
        ClearTable();
        BlackjackTest::TearDown();
    }

    std::unique_ptr<RoundTable> round;
    std::vector<std::unique_ptr<QuietPlayer>> owned;
    RoomBJScript* roundScript = nullptr;
    std::function<void()> onPass;
};

TEST_F(BlackjackRound, InsuranceAndTheDealersBlackjack) {
    // Seats 0 (kind 1, insures) and 1 (kind 2, declines); the dealer shows an ace over a
    // ten. Deal: seat 0, seat 1, dealer, seat 0, seat 1, dealer.
    StartRound({9, 10, 11, 9, 8, 10});
    QuietPlayer& insurer = Computer(0, 1);
    QuietPlayer& other = Computer(1, 2);
    PlayRound();
    EXPECT_TRUE(Said(0, 59)) << "the kind-1 player takes insurance";
    EXPECT_TRUE(Said(1, 63)) << "the kind-2 player declines";
    EXPECT_TRUE(Said(kDealerSeat, 298)) << "the dealer offers insurance";
    EXPECT_EQ(table.seats[0]->CardCount(), 2) << "no turns after the dealer's blackjack";
    EXPECT_EQ(table.dealer->ResultView()->ViewNumber(), kBlackjackView);
    // Bet 10, insurance 5, paid 1.5 x 10: the insurer breaks even, the other loses 10.
    EXPECT_DOUBLE_EQ(insurer.SeatMoney(), 1000);
    EXPECT_DOUBLE_EQ(other.SeatMoney(), 990);
}

TEST_F(BlackjackRound, ASplitWithADoubleAfterItIsPaidHandByHand) {
    // The full table splits eights against a six and doubles 11 and 10 after the split;
    // the dealer's 16 draws a ten and busts.
    StartRound({8, 6, 8, 10, 3, 10, 2, 7, 10});
    QuietPlayer& player = Computer(0, 3);
    PlayRound();
    Hand& seat = *table.seats[0];
    ASSERT_EQ(seat.SplitHands().Count(), 1);
    Hand& split = *seat.SplitHandAt(0);
    EXPECT_EQ(split.CardCount(), 3);
    EXPECT_EQ(split.BestTotal(), 21);
    EXPECT_EQ(seat.CardCount(), 3);
    EXPECT_EQ(seat.BestTotal(), 17);
    EXPECT_EQ(table.dealer->BestTotal(), 0);
    EXPECT_EQ(split.ResultView()->ViewNumber(), kWinView);
    EXPECT_EQ(seat.ResultView()->ViewNumber(), kWinView);
    // Four stakes of 10 laid (bet, split, two doubles); each hand paid 2 x its own 20.
    EXPECT_DOUBLE_EQ(player.SeatMoney(), 1000 - 40 + 80);
    EXPECT_DOUBLE_EQ(seat.winnings, 80);
    EXPECT_EQ(seat.lastResult, 2);
    EXPECT_TRUE(Said(0, 64)) << "the split is announced";
    EXPECT_TRUE(Said(0, 60)) << "the double is announced";
    EXPECT_TRUE(Said(kDealerSeat, 301)) << "the dealer's first bust";
}

TEST_F(BlackjackRound, SurrenderReturnsHalf) {
    StartRound({10, 10, 6, 7});
    QuietPlayer& player = Computer(0, 2);
    PlayRound();
    EXPECT_EQ(table.seats[0]->surrendered, 1);
    EXPECT_EQ(table.seats[0]->lastResult, -1);
    EXPECT_EQ(table.seats[0]->ResultView()->ViewNumber(), kSurrenderView);
    EXPECT_DOUBLE_EQ(player.SeatMoney(), 995);
    EXPECT_TRUE(Said(0, 401));
    // Without late surrender the hand hits instead.
    ClearTable();
    StartRound({10, 10, 6, 7, 2});
    table.rules.surrender = false;
    QuietPlayer& hitter = Computer(0, 2);
    PlayRound();
    EXPECT_EQ(table.seats[0]->surrendered, 0);
    EXPECT_EQ(table.seats[0]->CardCount(), 3);
    EXPECT_DOUBLE_EQ(hitter.SeatMoney(), 1010);  // 18 beats 17
}

TEST_F(BlackjackRound, TheDealerHitsSoftSeventeenOnlyByTheRule) {
    for (bool h17 : {false, true}) {
        StartRound({10, 11, 8, 6, 4});
        table.rules.hitSoft17 = h17;
        QuietPlayer& player = Computer(0, 2);
        PlayRound();
        EXPECT_EQ(table.dealer->CardCount(), h17 ? 3 : 2) << h17;
        EXPECT_DOUBLE_EQ(player.SeatMoney(), h17 ? 990 : 1010) << h17;
        EXPECT_EQ(Said(kDealerSeat, 288), h17) << "21 of three cards";
        EXPECT_TRUE(Said(0, 63)) << "insurance declined";
        ClearTable();
    }
}

TEST_F(BlackjackRound, TheFourthBustInARowGetsItsOwnLine) {
    std::vector<int32_t> shoe;
    for (int i = 0; i < 5; ++i) shoe.insert(shoe.end(), {10, 10, 8, 6, 10});
    StartRound(shoe);
    Computer(0, 2);
    for (int r = 1; r <= 5; ++r) {
        round->said.clear();
        PlayRound();
        EXPECT_EQ(roundScript->bustStreak, r);
        EXPECT_EQ(Said(kDealerSeat, 297), r >= 4) << r;
        EXPECT_EQ(Said(kDealerSeat, 301), r < 4) << r;
        NextRound();
    }
}

TEST_F(BlackjackRound, TheLocalPlayerGetsARefillBetsAndPlaysThroughItsQueue) {
    StartRound({10, 10, 10, 9, 2, 9, 6});
    QuietPlayer& computer = Computer(0, 2);
    QuietPlayer& human = Human(2, 5);
    bool firstButtons[5] = {};
    int32_t answered = 0;  // the dialogs answered
    onPass = [&] {
        if (round->localBetsAsked > 0 && table.seats[2]->baseBet == 0 &&
            round->pendingBets[2] == 0 && human.SeatMoney() > 100)
            round->pendingBets[2] = 10;
        if (round->dialogs > answered) {
            if (answered == 0)
                for (int i = 0; i < 5; ++i) firstButtons[i] = round->lastButtons[i];
            round->actions[2].push_back(answered == 0 ? kHit : kStand);
            answered = round->dialogs;
        }
    };
    PlayRound();
    EXPECT_EQ(round->lowMoneyBoxes, 1);
    EXPECT_EQ(round->localBetsAsked, 1);
    EXPECT_EQ(round->dialogs, 2);
    // hit, stand, split, double, surrender
    EXPECT_TRUE(firstButtons[0]);
    EXPECT_TRUE(firstButtons[1]);
    EXPECT_FALSE(firstButtons[2]);
    EXPECT_TRUE(firstButtons[3]);
    EXPECT_TRUE(firstButtons[4]);
    EXPECT_EQ(table.seats[2]->CardCount(), 3);
    EXPECT_EQ(table.seats[2]->BestTotal(), 18);
    // Every seat got 5000; the human lost 10 to the dealer's 19, the computer pushed.
    EXPECT_DOUBLE_EQ(human.SeatMoney(), 5 + 5000 - 10);
    EXPECT_DOUBLE_EQ(computer.SeatMoney(), 1000 + 5000);
    EXPECT_DOUBLE_EQ(table.cash, 5000 - 10);
}

// The tournament's round check: the first round's entry (a tournament of one entrant
// does not start and the table stops), and a tournament with one better left ends.
TEST_F(BlackjackRound, TheTournamentsRoundCheck) {
    struct Case {
        const char* name;
        int32_t round, entrants;
        double money1;
        int32_t entriesPaid;
        std::vector<int32_t> boxes;
        int32_t winner;
        bool stops;
    };
    const Case cases[] = {
        {"two entrants start", 1, 2, 1000, 1, {}, -1, false},
        {"one entrant does not start", 1, 1, 1000, 0, {446}, -1, true},
        {"one better left ends it", 7, 0, 5, 0, {}, 0, false},
    };
    for (const Case& c : cases) {
        StartRound({10, 10, 10, 10, 10, 10});
        Computer(0, 2, 1000);
        Computer(1, 2, c.money1);
        round->tournament = true;
        round->roundNumber = c.round;
        round->entrants = c.entrants;
        ASSERT_TRUE(RunUntil([&] {
            return roundScript->State() >= 8 || round->winner >= 0 || !round->boxes.empty();
        })) << c.name;
        for (int i = 0; i < 200; ++i) Pass();
        EXPECT_EQ(round->entries, c.round == 1 ? 1 : 0) << c.name;
        EXPECT_EQ(round->entriesPaid, c.entriesPaid) << c.name;
        EXPECT_EQ(round->boxes, c.boxes) << c.name;
        EXPECT_EQ(round->winner, c.winner) << c.name;
        if (c.stops) {
            EXPECT_EQ(roundScript->State(), RoomBJScript::kStopped) << c.name;
            EXPECT_EQ(table.seats[0]->baseBet, 0.0) << "nobody bets at a stopped table";
        }
        ClearTable();
    }
}

// Two seats tied for the lead after the last round play one more; the first round after
// which one seat leads alone ends the tournament. The tie round: both push on 20; the
// next, seat 0 stands on 20 against 19 and seat 1 busts its 16.
TEST_F(BlackjackRound, ATieForTheLeadPlaysOnUntilOneSeatLeads) {
    StartRound({10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 6, 9, 10});
    table.rules.surrender = false;
    QuietPlayer& first = Computer(0, 2, 1000);
    QuietPlayer& second = Computer(1, 2, 1000);
    round->tournament = true;
    round->roundNumber = kTournamentRounds;
    PlayRound();
    EXPECT_EQ(first.SeatMoney(), second.SeatMoney()) << "both pushed";
    ASSERT_TRUE(RunUntil([&] { return roundScript->State() == 5; }));
    EXPECT_EQ(round->tieRounds, 1);
    EXPECT_EQ(round->roundNumber, kTournamentRounds + 1);
    EXPECT_EQ(round->winner, -1) << "no result after a tie";
    EXPECT_TRUE(round->tournament);
    PlayRound();
    ASSERT_TRUE(RunUntil([&] { return round->winner >= 0; }));
    EXPECT_EQ(round->winner, 0);
    EXPECT_GT(first.SeatMoney(), second.SeatMoney());
    EXPECT_EQ(round->tieRounds, 1);
    EXPECT_FALSE(round->tournament) << "an ordinary table from now on";
    ASSERT_TRUE(RunUntil([&] { return roundScript->State() == 8; })) << "the next round";
}

}  // namespace
}  // namespace bjtest
