// Room 400 played as a player plays it, on the null back end with the data set: the
// introduction, the table with its seats, Deal, whole hands of every off-line variant
// against the computer players with the human answering through the play dialog (only
// what the betting allows can be pressed), the showdown with the pot paid into the
// bankrolls and the cash, a tournament to its end with its prize paid once, and frames
// of a hold'em hand at the river and a stud hand at seventh street; on line, over a fake
// session, a hand of five-card draw to the showdown, and the others' messages checked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/scene/game.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "host/nullbackend.h"
#include "poker/hand.h"
#include "poker/levelmachine.h"
#include "poker/pokerhandscript.h"
#include "poker/roompoker.h"
#include "poker/tablemessages.h"
#include "tablegames/bets/chips.h"
#include "tests/online_support/fakesession.h"
#include "tests/support/golden.h"
#include "tests/support/tableroom.h"
#include "world/playercash.h"

namespace {

class PokerRoom : public tabletest::TableRoomTest {
protected:
    PokerRoom() : TableRoomTest(400, &RegisterPokerRoom, RoomPoker::kRoomNumber, "poker/") {}
    void SetUp() override {
        TableRoomTest::SetUp();
        ResetPokerDealers();
        app->settings.gameSpeed = 1;
    }

    // Enters the table of the floor's index with the variant and, in the pass that made
    // the room, clicks where the Deal button will be and types its key: the introduction
    // keeps both from dealing.
    void Enter(int32_t table, int32_t variant, double cash = 5000.0) {
        app->settings.pokerGameType = variant;
        game->Init();
        PlayerCash::SetAmount(cash);
        game->roomParams[3] = table;
        game->pendingRoom = RoomPoker::kRoomNumber;
        Pass();
        room = RoomPoker::Current();
        ASSERT_NE(room, nullptr);
        room->GameRandom().Seed(400);  // the room seeds its game with the time
        entryClickTaken = LeftClick(150, 462);
        entryKeyTaken = Type('d');
    }
    PokerHandScript* HandScript() const {
        qorScript* script = room->Script();
        return script ? dynamic_cast<PokerHandScript*>(script->SubScript()) : nullptr;
    }
    bool WaitForDeal(int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (room->ScriptState() == RoomPokerScript::kWaitForDeal &&
                room->dealDialog.IsShown()) {
                // The room seeds its deck with the time: the tests' hands are seeded.
                if (!deckSeeded) room->game->GetDeck().GetRandom().Seed(4000);
                deckSeeded = true;
                return true;
            }
            Step();
        }
        ADD_FAILURE() << "no Deal button; the table script is in state " << room->ScriptState();
        return false;
    }
    void Click(qorButton* button) {
        ASSERT_NE(button, nullptr);
        LeftClick((button->left + button->right) / 2, (button->top + button->bottom) / 2);
        Step();
    }
    bool HumanToAct() const {
        const PokerHandScript* hand = HandScript();
        return hand && hand->SeatToAct() == room->game->HumanSeat() &&
               !room->playDialog.buttons[0]->IsHidden();
    }
    // The human's answer at its turn: the play dialog's button (1 call or check, 2 raise
    // or bet, 3 fold). The dialog's raise button is enabled exactly when a bet or a raise
    // is allowed.
    using Answer = int32_t (*)(const PokerChoices&);
    static int32_t AlwaysCall(const PokerChoices&) { return PokerPlayDialog::kCallCheck; }
    void AnswerTurn(Answer answer) {
        const PokerHandScript* hand = HandScript();
        const PokerChoices choices = hand->Hand()->ChoicesOf(hand->SeatToAct());
        EXPECT_EQ(room->playDialog.buttons[1]->IsEnabled(), choices.bet || choices.raise);
        EXPECT_TRUE(room->playDialog.buttons[0]->IsEnabled());
        Click(room->playDialog.buttons[answer(choices) - 1]);
        ++humanTurns;
    }
    // Deals (with the Deal button) and plays the hand to its end; the hand's script just
    // before it went, with what it paid.
    struct Played {
        std::vector<PokerPaid> paid;
        std::vector<PokerActed> acted;
        bool showdown = false;
        double moneyBefore = 0, moneyAfter = 0;
    };
    Played PlayHand(Answer answer = AlwaysCall, int limit = 20000) {
        Played played;
        if (!WaitForDeal()) return played;
        played.moneyBefore = TableMoney();
        Click(room->dealDialog.deal);
        const int32_t finished = PokerHandScript::HandsFinished();
        for (int i = 0; i < limit && PokerHandScript::HandsFinished() == finished; ++i) {
            if (HumanToAct()) {
                AnswerTurn(answer);
                continue;
            }
            if (const PokerHandScript* hand = HandScript()) {
                if (hand->State() >= PokerHandScript::kShowdown) {
                    played.paid = hand->Paid();
                    played.acted = hand->Actions();
                    played.showdown = played.showdown ||
                                      hand->State() == PokerHandScript::kShowdown ||
                                      hand->State() == PokerHandScript::kWinnerRemark;
                }
            }
            Step();
        }
        EXPECT_GT(PokerHandScript::HandsFinished(), finished)
            << "the hand did not end: the table in state " << room->ScriptState()
            << ", the hand in " << (HandScript() ? HandScript()->State() : -1);
        if (const PokerHandScript* hand = HandScript()) {
            played.paid = hand->Paid();
            played.acted = hand->Actions();
        }
        played.moneyAfter = TableMoney();
        return played;
    }
    // Every seat's bankroll: the table's money, which a hand only moves between seats.
    double TableMoney() const {
        double sum = 0;
        for (int s = 0; s < PokerGame::kSeats; ++s) {
            const PokerPlayer& p = room->game->Seat(s);
            if (!p.IsEmpty()) sum += p.bankroll;
        }
        return sum;
    }
    // The table between the heads and the rail: the heads' blinks and the chips' layout
    // follow the scene's generator and the passes, which the sound's timing moves on.
    static ::testing::AssertionResult FrameMatches(const std::string& golden) {
        const host::null::Frame shown = host::null::PresentedFrame();
        if (shown.width != 640 || shown.height != 480)
            return ::testing::AssertionFailure() << "no 640 x 480 frame was presented";
        return testsupport::MatchesGolden(shown.pixels.data(), shown.width, shown.height,
                                          shown.width * 2, "poker/" + golden, {0, 165, 640, 418});
    }

    RoomPoker* room = nullptr;
    bool entryClickTaken = false;
    bool entryKeyTaken = false;
    bool deckSeeded = false;
    int humanTurns = 0;
};

// The introduction keeps the game busy: the click and the key made on entry deal
// nothing; then the table comes up with the seats, the human's chips and the Deal button.
TEST_F(PokerRoom, TheEntryClickAndKeyWaitForTheIntroduction) {
    Enter(0, 1);
    EXPECT_EQ(room->game, nullptr);
    ASSERT_TRUE(WaitForDeal());
    EXPECT_EQ(HandScript(), nullptr);
    EXPECT_EQ(room->line.smallBet, 2);
    EXPECT_EQ(room->line.bigBet, 4);
    EXPECT_EQ(room->game->Variant().number, 1);
    EXPECT_TRUE(room->game->Seat(4).IsHuman());
    for (int s = 0; s < 4; ++s) EXPECT_TRUE(room->game->Seat(s).IsComputer()) << s;
    EXPECT_EQ(room->bankroll->GetValue(), 5000.0);
    // The key deals now.
    Type('d');
    Step();
    EXPECT_NE(HandScript(), nullptr);
}

struct VariantCase {
    const char* name;
    int32_t variant;
    size_t holeCards;   // each seat's cards at the showdown
    size_t boardCards;  // the house dealer's
};

class PokerVariantHand : public PokerRoom, public ::testing::WithParamInterface<VariantCase> {};

// Hands of the variant until one goes to a showdown (the computer players may fold a
// hand out before): every seat that shows holds the variant's cards, the board its
// five, the winners are paid the pot, and the table's money is what it was. The human
// calls or checks through the dialog at every turn.
TEST_P(PokerVariantHand, AHandGoesToTheShowdownAndThePotIsPaid) {
    const VariantCase& c = GetParam();
    Enter(0, c.variant);
    bool showdown = false;
    for (int hand = 0; hand < 8 && !showdown; ++hand) {
        const Played played = PlayHand();
        ASSERT_FALSE(played.paid.empty()) << "hand " << hand << ": nobody was paid";
        EXPECT_DOUBLE_EQ(played.moneyAfter, played.moneyBefore) << "hand " << hand;
        double paid = 0;
        for (const PokerPaid& p : played.paid) paid += p.money;
        EXPECT_GT(paid, 0);
        if (!played.showdown) continue;
        showdown = true;
        PokerGame& g = *room->game;
        EXPECT_EQ(g.HouseDealer().Hand().size(), c.boardCards);
        EXPECT_EQ(g.Seat(4).Hand().size(), c.holeCards);
        // The winners' markers stand beside them; the human's cash is its bankroll.
        for (const PokerPaid& p : played.paid) {
            const int marker = !g.Variant().hiLo ? 0 : p.high ? 1 : 2;
            EXPECT_FALSE(room->seats[p.seat].markers[marker]->IsHidden()) << "seat " << p.seat;
        }
        EXPECT_EQ(PlayerCash::Amount(), g.Seat(4).bankroll);
        EXPECT_EQ(room->bankroll->GetValue(), g.Seat(4).bankroll);
    }
    EXPECT_TRUE(showdown) << "no hand went to a showdown";
    EXPECT_GT(humanTurns, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, PokerVariantHand,
    ::testing::Values(VariantCase{"Texas", 1, 2, 5}, VariantCase{"Omaha", 2, 4, 5},
                      VariantCase{"OmahaHiLo", 3, 4, 5}, VariantCase{"Stud", 4, 7, 0},
                      VariantCase{"StudHiLo", 5, 7, 0}),
    [](const ::testing::TestParamInfo<VariantCase>& info) { return std::string(info.param.name); });

// The human folds at its first turn: its cards leave the table at once, the panel says
// so, it is paid nothing and the hand goes on without it to its end.
TEST_F(PokerRoom, AFoldedHumanIsPaidNothingAndItsCardsLeaveTheTable) {
    Enter(1, 1);
    bool folded = false;
    for (int hand = 0; hand < 4 && !folded; ++hand) {
        ASSERT_TRUE(WaitForDeal());
        const double before = room->game->Seat(4).bankroll;
        Click(room->dealDialog.deal);
        const int32_t finished = PokerHandScript::HandsFinished();
        for (int i = 0; i < 20000 && PokerHandScript::HandsFinished() == finished; ++i) {
            if (!folded && HumanToAct()) {
                const std::vector<Card*> cards = room->game->Seat(4).Hand();
                ASSERT_EQ(cards.size(), 2u);
                for (Card* card : cards) EXPECT_FALSE(card->View()->IsHidden());
                Click(room->playDialog.buttons[PokerPlayDialog::kFold - 1]);
                for (Card* card : cards) EXPECT_TRUE(!card->View() || card->View()->IsHidden());
                EXPECT_EQ(room->seats[4].action->Text(), "Fold");
                EXPECT_EQ(room->game->Seat(4).status, PokerSeatStatus::kFolded);
                folded = true;
                continue;
            }
            Step();
        }
        ASSERT_GT(PokerHandScript::HandsFinished(), finished);
        if (!folded) continue;
        for (const PokerPaid& p : HandScript() ? HandScript()->Paid() : std::vector<PokerPaid>())
            EXPECT_NE(p.seat, 4);
        EXPECT_LE(room->game->Seat(4).bankroll, before);
        EXPECT_EQ(PlayerCash::Amount(), room->game->Seat(4).bankroll);
    }
    EXPECT_TRUE(folded);
}

// Short of the table minimum off line: the low-bankroll box, and every seat 5000 more.
TEST_F(PokerRoom, AHumanShortOfTheMinimumIsRefilled) {
    Enter(2, 1, 20.0);
    ASSERT_TRUE(WaitForDeal());
    EXPECT_NE(game->messageDialog, nullptr);
    EXPECT_EQ(room->game->Seat(4).bankroll, 5020.0);
    EXPECT_EQ(room->bankroll->GetValue(), 5020.0);
}

// A tournament table (index 3: buy-in 1000, prizes 3000, 1500, 500 for five): the buy-in
// leaves the cash, every seat starts with 1000, the hands are counted, and at the end the
// panel shows the human's place and the prize of that place is added to the cash once.
TEST_F(PokerRoom, ATournamentPlaysToItsEndAndPaysThePrizeOnce) {
    Enter(3, 1, 5000.0);
    ASSERT_TRUE(WaitForDeal());
    EXPECT_TRUE(room->game->IsTournament());
    EXPECT_EQ(PlayerCash::Amount(), 4000.0);
    for (int s = 0; s < PokerGame::kSeats; ++s) EXPECT_EQ(room->game->Seat(s).bankroll, 1000.0);
    // The human goes all the way with every hand, so the tournament is decided soon.
    auto push = [](const PokerChoices& c) {
        return c.bet || c.raise ? PokerPlayDialog::kRaiseOpen : PokerPlayDialog::kCallCheck;
    };
    int hands = 0;
    while (!room->tournamentDialog.IsShown() && hands < RoomPoker::kTournamentHands + 1) {
        PlayHand(push);
        ++hands;
        // The next Deal, or the end of the tournament.
        for (int i = 0;
             i < 3000 && !room->tournamentDialog.IsShown() && !room->dealDialog.IsShown(); ++i)
            Step();
        if (room->game->IsTournament()) {
            EXPECT_EQ(PlayerCash::Amount(), 4000.0) << "the cash moved during the tournament";
        }
    }
    ASSERT_TRUE(room->tournamentDialog.IsShown()) << "the tournament did not end";
    EXPECT_LE(hands, RoomPoker::kTournamentHands);
    EXPECT_FALSE(room->game->IsTournament());
    const int place = room->tournamentDialog.shownPlace;
    ASSERT_GE(place, 1);
    ASSERT_LE(place, 5);
    const double prizes[6] = {0, 3000, 1500, 500, 0, 0};
    EXPECT_EQ(room->tournamentDialog.shownPrize, prizes[place]);
    const double expected = 4000.0 + prizes[place];
    EXPECT_EQ(PlayerCash::Amount(), expected) << "place " << place;
    Step(600);
    EXPECT_EQ(PlayerCash::Amount(), expected) << "the prize was paid again";
    // Its button puts the panel away; the table waits for the player to leave.
    Click(room->tournamentDialog.hide);
    EXPECT_FALSE(room->tournamentDialog.IsShown());
    EXPECT_FALSE(room->dealDialog.IsShown());
}

// The play dialog at the human's first turn, as the screen shows it after the passes that
// brought it up (each painting only what changed): its three buttons are there, pixel
// for pixel as a paint of the whole window draws them. The labels are laid out as they
// are first drawn, which invalidates again in the middle of a paint.
TEST_F(PokerRoom, ThePlayDialogIsOnTheScreenWithAllItsButtons) {
    Enter(1, 4);
    ASSERT_TRUE(WaitForDeal());
    Click(room->dealDialog.deal);
    for (int i = 0; i < 5000 && !HumanToAct(); ++i) Step();
    ASSERT_TRUE(HumanToAct());
    Step(2);
    const host::Rect area{79, 451, 557, 475};
    const auto pixels = [&] {
        const host::null::Frame f = host::null::PresentedFrame();
        std::vector<uint16_t> out;
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x)
                out.push_back(f.pixels[y * f.width + x]);
        return out;
    };
    const std::vector<uint16_t> shown = pixels();
    window->Invalidate(window->drawingArea);
    Paint();
    const std::vector<uint16_t> whole = pixels();
    ASSERT_EQ(shown.size(), whole.size());
    for (int b = 0; b < 3; ++b) {
        const qorButton* button = room->playDialog.buttons[b];
        int differ = 0;
        for (int32_t y = button->top; y < button->bottom; ++y)
            for (int32_t x = button->left; x < button->right; ++x) {
                const size_t k =
                    size_t(y - area.top) * size_t(area.right - area.left) + size_t(x - area.left);
                differ += shown[k] != whole[k];
            }
        EXPECT_EQ(differ, 0) << "button " << b << " is not on the screen as drawn";
    }
}

// Frames as the player sees them: a Texas hand at the river with the human to act, and a
// stud hand at seventh street.
struct FrameCase {
    const char* name;
    int32_t variant;
};
class PokerFrame : public PokerRoom, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(PokerFrame, GoldenFrameOfTheLastStreet) {
    const FrameCase& c = GetParam();
    Enter(1, c.variant);
    // Hands until the human is to act on the last street.
    const bool stud = c.variant >= 4;
    bool framed = false;
    for (int hand = 0; hand < 8 && !framed; ++hand) {
        ASSERT_TRUE(WaitForDeal());
        Click(room->dealDialog.deal);
        const int32_t finished = PokerHandScript::HandsFinished();
        for (int i = 0; i < 20000 && PokerHandScript::HandsFinished() == finished; ++i) {
            if (HumanToAct()) {
                const PokerHand* h = HandScript()->Hand();
                if ((stud ? h->CardsPerSeat() : h->BoardCards()) == (stud ? 7 : 5) && !framed) {
                    Step(3);  // the dialog's buttons and the chips settle
                    Paint();
                    EXPECT_TRUE(FrameMatches(c.name));
                    framed = true;
                }
                AnswerTurn(AlwaysCall);
                continue;
            }
            Step();
        }
    }
    EXPECT_TRUE(framed) << "the human never acted on the last street";
}

INSTANTIATE_TEST_SUITE_P(Frames, PokerFrame,
                         ::testing::Values(FrameCase{"holdem_river", 1},
                                           FrameCase{"stud_seventh", 4}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

// ---------------------------------------------------------------------------------------
// On line: Ann (player 1) at a table of 10 to 20 with Bob (0, the host) and Cy (2), over a
// fake session whose players answer as their programs would.

namespace {

std::vector<uint8_t> Bytes(const PokerWireRecord& r) { return {r.bytes, r.bytes + r.length}; }

class PokerOnline : public PokerRoom {
protected:
    static constexpr int32_t kMe = 1;
    static constexpr int32_t kOthers[2] = {0, 2};

    FakeSession& JoinSession() {
        app->settings.chat.live.showLog = false;
        game->Init();
        PlayerCash::SetAmount(1000);
        fake_ = new FakeSession;
        fake_->SetMe(kMe, "Ann");  // first: it takes the place of the fake's player 0
        fake_->AddPlayer(0, "Bob");
        fake_->AddPlayer(2, "Cy");
        game->AttachSession(fake_);
        fake_->StartGame(RoomPoker::kRoomNumber, "0 10 20");
        Step(2);
        room = RoomPoker::Current();
        return *fake_;
    }
    bool StepUntil(const std::function<bool()>& done, const char* what, int limit = 8000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        ADD_FAILURE() << "no " << what << "; the table in state " << room->ScriptState();
        for (int s = 0; s < 5; ++s)
            fprintf(stderr, "seat %d kind %d bankroll %f players %d departed %d wait %d\n", s,
                    room->game->Seat(s).kind, room->game->Seat(s).bankroll,
                    room->game->Seat(s).players, room->game->Seat(s).departed,
                    room->game->WaitingForDealState());
        return false;
    }
    // Bob's deal state (as the host sends it) and both players' bankrolls: the table is
    // ready for the ante question.
    void SeedAndAgree() {
        fake_->Deliver(0, Bytes(EncodePokerDealState(4711, 0, 0, nullptr)));
        ASSERT_TRUE(StepUntil([&] { return !fake_->SentOfType(PokerTableMsg::kPlayers).empty(); },
                              "bankroll exchange"));
        for (int32_t p : kOthers) {
            fake_->Deliver(p, Bytes(EncodePokerBankroll(1000)));
            fake_->Deliver(p, Bytes(EncodePokerPlayers(3)));
        }
    }
    double TableMoney() const {
        double sum = 0;
        for (int s = 0; s < PokerGame::kSeats; ++s)
            if (!room->game->Seat(s).IsEmpty()) sum += room->game->Seat(s).bankroll;
        return sum;
    }
    FakeSession* fake_ = nullptr;
};

// A whole hand of five-card draw: the deal state from the host, the bankrolls, the ante
// dialog and the others' antes, the barriers, every turn (Ann's through the play dialog,
// sent to the others; theirs as they come), the draw (Ann's through the discard dialog,
// sent; theirs as they come), the second round and the showdown with the pot paid.
//
// With Cy leaving once the cards are dealt: his seat folds at its turn, draws nothing, and
// the hand goes on to the showdown between the two others, his ante in the pot.
class PokerOnlineHand : public PokerOnline, public ::testing::WithParamInterface<bool> {};

TEST_P(PokerOnlineHand, AHandOfFiveCardDrawToTheShowdown) {
    const bool cyLeaves = GetParam();
    FakeSession& fake = JoinSession();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->networkMode);
    ASSERT_NE(room->game, nullptr) << "the game is made as the room starts";
    EXPECT_EQ(room->game->Variant().number, PokerVariant::kDrawVariant);
    EXPECT_EQ(room->line.smallBet, 10);
    EXPECT_EQ(room->line.bigBet, 20);
    // Everybody's barriers are met at once, and everybody counts the players as I do.
    for (int32_t p : kOthers)
        fake.SetResponder(p, [p](FakeSession& s, const FakeSession::Sent& m) {
            if (m.Type() == PokerTableMsg::kReady) s.Deliver(p, Bytes(EncodePokerReady()));
            if (m.Type() == PokerTableMsg::kPlayers && m.bytes.size() >= 8)
                s.Deliver(p, Bytes(EncodePokerPlayers(m.bytes[4])));
        });
    SeedAndAgree();
    ASSERT_TRUE(StepUntil([&] { return room->anteDialog.IsShown(); }, "ante dialog"));
    Click(room->anteDialog.ante);
    for (int32_t p : kOthers) fake.Deliver(p, Bytes(EncodePokerAnte(true)));
    ASSERT_TRUE(StepUntil([&] { return HandScript() != nullptr; }, "hand"));
    const double money = TableMoney();
    EXPECT_EQ(money, 2000 + room->game->Seat(kMe).bankroll);
    const double bobAndMe = room->game->Seat(0).bankroll + room->game->Seat(kMe).bankroll;
    if (cyLeaves) fake.Leave(2);
    const int32_t finished = PokerHandScript::HandsFinished();
    size_t answered = 0;
    bool drew[5] = {};
    std::vector<PokerPaid> paid;
    std::vector<PokerActed> acted;
    for (int i = 0; i < 20000 && PokerHandScript::HandsFinished() == finished; ++i) {
        PokerHandScript* hand = HandScript();
        if (hand) {
            paid = hand->Paid();
            acted = hand->Actions();
        }
        if (HumanToAct()) {
            Click(room->playDialog.buttons[PokerPlayDialog::kCallCheck - 1]);
            const auto plays = fake.SentOfType(PokerTableMsg::kPlay);
            ASSERT_FALSE(plays.empty());
            EXPECT_EQ(plays.back().bytes, Bytes(EncodePokerPlay(PokerTableMsg::kCallOrCheck, 0)));
            continue;
        }
        if (room->discardDialog.IsShown()) {
            EXPECT_EQ(hand->SeatToDraw(), kMe);
            Click(room->discardDialog.cards[0]);
            Click(room->discardDialog.cards[2]);
            Click(room->discardDialog.cards[2]);  // kept after all
            Click(room->discardDialog.cards[3]);
            EXPECT_EQ(room->discardDialog.labels[0]->Text(), "Discard");
            EXPECT_EQ(room->discardDialog.labels[2]->Text(), "Keep");
            EXPECT_FALSE(room->discardDialog.marks[0]->IsHidden());
            EXPECT_TRUE(room->discardDialog.marks[2]->IsHidden());
            Click(room->discardDialog.ok);
            const bool flags[5] = {true, false, false, true, false};
            const auto sent = fake.SentOfType(PokerTableMsg::kDiscards);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent.back().bytes, Bytes(EncodePokerDiscards(flags)));
            drew[kMe] = true;
            continue;
        }
        if (hand && hand->SeatAwaitedToPlay() >= 0 && hand->Actions().size() == answered) {
            EXPECT_NE(hand->SeatAwaitedToPlay(), kMe);
            fake.Deliver(hand->SeatAwaitedToPlay(),
                         Bytes(EncodePokerPlay(PokerTableMsg::kCallOrCheck, 0)));
            answered = hand->Actions().size() + 1;  // one play a turn
        } else if (hand && hand->Actions().size() > answered) {
            answered = hand->Actions().size();
        }
        if (hand && hand->SeatToDraw() >= 0 && hand->SeatToDraw() != kMe &&
            !drew[hand->SeatToDraw()]) {
            const bool flags[5] = {false, false, false, false, true};
            drew[hand->SeatToDraw()] = true;
            fake.Deliver(hand->SeatToDraw(), Bytes(EncodePokerDiscards(flags)));
        }
        Step();
    }
    ASSERT_GT(PokerHandScript::HandsFinished(), finished)
        << "the hand did not end: the table in state " << room->ScriptState() << ", the hand in "
        << (HandScript() ? HandScript()->State() : -1) << ", seat "
        << (HandScript() ? HandScript()->SeatToAct() : -1) << " to act, seat "
        << (HandScript() ? HandScript()->SeatToDraw() : -1) << " to draw";
    // Everybody checked (but a seat that left, which folded): the pot went to the showdown.
    for (const PokerActed& a : acted) {
        const int expected = cyLeaves && a.seat == 2 ? PokerAction::kFold : PokerAction::kCheck;
        EXPECT_EQ(a.taken, expected) << "seat " << a.seat;
    }
    EXPECT_EQ(acted.size(), cyLeaves ? 5u : 6u);
    for (int32_t p : {0, 1, 2}) EXPECT_EQ(drew[p], !(cyLeaves && p == 2)) << "player " << p;
    ASSERT_FALSE(paid.empty());
    double won = 0;
    for (const PokerPaid& p : paid) {
        won += p.money;
        EXPECT_NE(p.seat, cyLeaves ? 2 : -1);
    }
    EXPECT_EQ(won, 30) << "the three antes, everybody checking";
    if (cyLeaves) {
        EXPECT_EQ(room->game->Seat(0).bankroll + room->game->Seat(kMe).bankroll, bobAndMe + 10);
    } else {
        EXPECT_EQ(TableMoney(), money);
    }
    EXPECT_EQ(PlayerCash::Amount(), room->game->Seat(kMe).bankroll);
    // The next hand's exchange begins (without the seat that left).
    EXPECT_TRUE(StepUntil([&] { return room->anteDialog.IsShown(); }, "next ante question"));
    EXPECT_EQ(room->game->Seat(2).IsEmpty(), cyLeaves);
}

INSTANTIATE_TEST_SUITE_P(Leaving, PokerOnlineHand, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CyLeaves" : "AllStay");
                         });

// The others' messages are checked before anything is taken: a sender that is no seat
// of the session, a deck position outside the deck generator's table, a dealer that is
// no seat, a play or a flag out of range, a short record: each is refused and changes
// nothing; the same message from a player of the session is taken.
TEST_F(PokerOnline, MessagesWithABadSenderSeatOrPositionAreRefused) {
    FakeSession& fake = JoinSession();
    SeedAndAgree();
    ASSERT_TRUE(StepUntil([&] { return room->anteDialog.IsShown(); }, "ante dialog"));
    PokerGame& g = *room->game;
    const int32_t seed = g.GetDeck().GetRandom().GetSeed();
    EXPECT_EQ(seed, 4711);
    std::vector<uint8_t> shortPlay = Bytes(EncodePokerPlay(PokerTableMsg::kFold, 0));
    shortPlay.resize(12);
    std::vector<uint8_t> badPlay = Bytes(EncodePokerPlay(PokerTableMsg::kFold, 0));
    badPlay[4] = 7;
    std::vector<uint8_t> badFlag = Bytes(EncodePokerDiscards({true, false, false, false, false}));
    badFlag[4] = 2;
    const std::vector<uint8_t> play = Bytes(EncodePokerPlay(PokerTableMsg::kFold, 0));
    struct Case {
        const char* what;
        int32_t sender;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a sender that is no seat", 7, play},
        {"a sender below the seats", -1, play},
        {"a seat that is not in the session", 3, play},
        {"a deck position outside the table", 0, Bytes(EncodePokerDealState(99, 4096, 0, nullptr))},
        {"a negative deck position", 0, Bytes(EncodePokerDealState(99, -1, 0, nullptr))},
        {"a dealer that is no seat", 0, Bytes(EncodePokerDealState(99, 0, 5, nullptr))},
        {"a play out of range", 0, badPlay},
        {"a short play", 0, shortPlay},
        {"a discard flag out of range", 2, badFlag},
        {"a negative bankroll", 2, Bytes(EncodePokerBankroll(-5))},
    };
    for (const Case& c : cases) {
        fake.Deliver(c.sender, c.bytes);
        Step();
        EXPECT_EQ(g.GetDeck().GetRandom().GetSeed(), seed) << c.what;
        EXPECT_EQ(g.Dealer(), 0) << c.what;
        for (int s = 0; s < PokerGame::kSeats; ++s) {
            EXPECT_FALSE(g.Seat(s).playPending) << c.what << ", seat " << s;
            EXPECT_FALSE(g.Seat(s).discardsReceived) << c.what << ", seat " << s;
        }
        EXPECT_TRUE(g.Seat(3).IsEmpty()) << c.what;
        EXPECT_EQ(g.Seat(2).bankroll, 1000) << c.what;
    }
    fake.Deliver(2, play);
    Step();
    EXPECT_TRUE(g.Seat(2).playPending) << "a good play is taken";
    EXPECT_EQ(g.Seat(2).play, PokerTableMsg::kFold);
}

}  // namespace
