// Net rooms: what entering one does on line, in a game session and off line (the offer
// dialogs and their reminder flags), the money gift, and the head rooms' messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/onlinesession.h"
#include "engine/widgets/text.h"
#include "online/headrow.h"
#include "online/netrecords.h"
#include "online/netroom.h"
#include "online/sessionevents.h"
#include "tests/online_session/session_fixture.h"
#include "tests/support/golden.h"

namespace onlinetest {
namespace {

// The kind of room is set in the constructor because entering the room already acts on it: off
// line it decides which of the two offer dialogs appears. Without an argument the room is on-line
// only.
class PlainNetRoom : public netRoom {
public:
    explicit PlainNetRoom(bool onlineOnlyRoom = true) {
        onlineOnly = onlineOnlyRoom;
        SetPic(scenetest::kPicture);
    }
};

// Leaves onlineOnly as the base class set it; the off-line test at the end of the file relies on
// that default.
class HeadRoom : public netHeadRoom {
public:
    HeadRoom() { SetPic(scenetest::kPicture); }
};

// A head row that remembers what it was asked.
class FakeHeads : public HeadRow {
public:
    explicit FakeHeads(bool multi) : multiPlayer(multi) {}
    void Init() override { inited = true; }
    void Show() override { shown = true; }
    void SetPriority(int32_t p) override { priority = p; }
    // Tells just shown from not shown: 0 for a player in the map, -1 for any other. The 0 is no
    // real seat number, so a test can't draw anything from it.
    int32_t FindShownPlayer(int32_t player) override {
        auto it = heads.find(player);
        return it == heads.end() ? -1 : 0;
    }
    void ShowPlayer(int32_t player, int32_t persona) override { heads[player] = persona; }
    // Counts every call, even for a player who has no head here. A room that asked for the same
    // removal twice would therefore show up in the count.
    void RemovePlayer(int32_t player) override {
        heads.erase(player);
        ++removals;
    }
    // Stores the amount without asking whether the player has a head. An entry for someone not
    // shown would thus reveal that the room had failed to check first.
    void SetPlayerMoney(int32_t player, double amount) override { money[player] = amount; }

    bool multiPlayer;
    bool inited = false;
    bool shown = false;
    int32_t priority = 0;
    int removals = 0;
    std::map<int32_t, int32_t> heads;
    std::map<int32_t, double> money;
};

// The row made last, kept so that a test can look inside it. The tests don't delete it, and SetUp
// clears the pointer so that no test starts with the row of an earlier one.
FakeHeads* g_heads = nullptr;
HeadRow* MakeHeads(bool multi, netHeadRoom&) { return g_heads = new FakeHeads(multi); }

FakeSession* g_made = nullptr;
// Gives the game a fake session when it goes on line by itself, as it does after a "yes" in the
// offer dialog.
OnlineSession* MakeFake() { return g_made = new FakeSession; }

class NetRoomTest : public SessionTest {
protected:
    // The reminder flags are static and several tests clear them, so each test starts from their
    // defaults. Both makers must be in place before a test enters its first room.
    void SetUp() override {
        SessionTest::SetUp();
        OnlineReminderFlags::Reset();
        SetHeadRowMaker(&MakeHeads);
        qorGame::SetSessionMaker(&MakeFake);
        g_heads = nullptr;
    }
    // The makers are global too. They are taken out before the base fixture ends, so that later
    // tests of other fixtures don't get these fakes.
    void TearDown() override {
        SetHeadRowMaker(nullptr);
        qorGame::SetSessionMaker(nullptr);
        SessionTest::TearDown();
    }
    // The member's game has started (room 400): the room entered next is in session.
    FakeSession& InGame() {
        // The gift test calls this once for each of its cases, so a room of the previous game may
        // still be current.
        Enter<scenetest::TestRoom>(150);  // out of any earlier game's room first
        FakeSession& s = GoOnline();
        s.StartGame(400, "");
        Dispatch();
        return s;
    }
    // A click in the middle of the feature (the answer of a dialog's button is given at
    // once; the pass after it may change rooms).
    void ClickOn(qorFeature* feature) {
        // A failed assertion leaves only this helper, not the test that called it; it keeps the
        // lines below from using a null feature.
        ASSERT_NE(feature, nullptr);
        const host::Rect r = feature->Rect();
        qorPlane* plane = feature->Plane();
        // The feature's rectangle is relative to its plane, so the plane's origin is added to
        // reach window coordinates. With the plane's left at 100 and a feature from 20 to 60, the
        // click falls at 100 + 40 = 140.
        Click(plane->Left() + (r.left + r.right) / 2, plane->Top() + (r.top + r.bottom) / 2);
    }
};

// Whether the game was already running is set before the room is entered, since the room takes it
// over into joinedWhileRunning on entry. In a game the lobby is minimised and no offer is made.
TEST_F(NetRoomTest, EnteredInAGameSessionTheRoomPlaysOnLine) {
    FakeSession& s = InGame();
    s.SetWasGameRunning(1);
    PlainNetRoom& r = Enter<PlainNetRoom>(400);
    EXPECT_TRUE(r.online);
    EXPECT_TRUE(r.inSession);
    EXPECT_TRUE(r.joinedWhileRunning);
    EXPECT_EQ(s.LobbyCommands(), std::vector<int32_t>{OnlineSession::kLobbyMinimise});
    EXPECT_EQ(r.Offer(), nullptr);
    // Leaving the room leaves the member's game.
    Enter<PlainNetRoom>(150);
    EXPECT_EQ(s.CallCount("GameClose"), 1);
}

// The counterpart of the test above: on line but with no game started, the lobby is raised
// instead, and leaving the room closes no game because there is none to close.
TEST_F(NetRoomTest, EnteredOnLineOutsideAGameTheLobbyComesForward) {
    FakeSession& s = GoOnline();
    PlainNetRoom& r = Enter<PlainNetRoom>(360);
    EXPECT_TRUE(r.online);
    EXPECT_FALSE(r.inSession);
    EXPECT_EQ(s.LobbyCommands(), std::vector<int32_t>{OnlineSession::kLobbyRaise});
    Enter<PlainNetRoom>(150);
    EXPECT_EQ(s.CallCount("GameClose"), 0);
}

// Off line: the dialog of the room's kind while its flag is set; the answer and the
// tick decide what follows.
TEST_F(NetRoomTest, TheOfferDialogsFollowTheirReminderFlags) {
    // kLeave stands for walking out of the room while the dialog is still open, without pressing
    // either button.
    enum Answer { kYes, kNo, kLeave };
    struct Case {
        const char* what;
        bool onlineOnly;
        bool flagSet;
        Answer answer;
        bool untick;
        bool shown;
        bool online;  // the game went on line
        bool flagAfter;
    };
    // The tick and the answer work apart from each other. "also, untick, yes" goes on line and
    // still clears the flag, and "also, untick, leave" clears it though no button was pressed.
    // With the flag already clear no dialog opens, so the answer in those rows isn't used.
    const Case cases[] = {
        {"only, yes", true, true, kYes, false, true, true, true},
        {"only, untick, no", true, true, kNo, true, true, false, false},
        {"only, flag clear", true, false, kNo, false, false, false, false},
        {"also, untick, yes", false, true, kYes, true, true, true, false},
        {"also, no", false, true, kNo, false, true, false, true},
        {"also, untick, leave", false, true, kLeave, true, true, false, false},
        {"also, leave", false, true, kLeave, false, true, false, true},
        {"also, flag clear", false, false, kYes, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have gone on line, and the dialogs are offered only off line. The
        // reset puts both flags back before the one under test is set.
        game->EndOnline();
        OnlineReminderFlags::Reset();
        // A reference to the real flag, so the check after the answer sees what the dialog wrote.
        bool& flag =
            c.onlineOnly ? OnlineReminderFlags::onlineOnly : OnlineReminderFlags::onlineAlso;
        flag = c.flagSet;
        PlainNetRoom& r = Enter<PlainNetRoom>(700, c.onlineOnly);
        OnlineOfferDialog* offer = r.Offer();
        ASSERT_EQ(offer != nullptr, c.shown);
        if (offer) {
            EXPECT_EQ(offer->Dialog(), c.onlineOnly ? 136 : 141);
            EXPECT_TRUE(offer->Check()->IsChecked());
            // The dialog opens ticked, so one click is enough to untick it.
            if (c.untick) ClickOn(offer->Check());
            EXPECT_EQ(offer->Check()->IsChecked(), !c.untick);
            if (c.answer == kYes) ClickOn(offer->Button(DialogButton::kYes));
            if (c.answer == kNo) ClickOn(offer->Button(DialogButton::kNo));
            if (c.answer == kLeave) {
                // The room is replaced here, so its offer is asked for in the other branch only.
                // The rows that leave are of the "also" kind and the new room is "only", so a
                // dialog it opens concerns the other flag.
                Enter<PlainNetRoom>(150, true);
            } else {
                EXPECT_EQ(r.Offer(), nullptr);
            }
        }
        EXPECT_EQ(game->Session() != nullptr, c.online);
        EXPECT_EQ(flag, c.flagAfter);
        if (c.online) {
            // Going on line asks for the map. The request is read before the Pass below, which may
            // carry out the change of room.
            EXPECT_EQ(game->pendingRoom, kRoomMap);
        }
        Pass();
    }
}

// The flag belongs to the run and not to a room: unticking in room 700 silences room 710 as well.
// Room 720 is of the other kind, has its own flag and still asks.
TEST_F(NetRoomTest, AnUntickedDialogIsNotShownAgainInTheRun) {
    PlainNetRoom& first = Enter<PlainNetRoom>(700, false);
    ClickOn(first.Offer()->Check());
    ClickOn(first.Offer()->Button(DialogButton::kNo));
    Pass();
    EXPECT_EQ(Enter<PlainNetRoom>(710, false).Offer(), nullptr);
    // The other kind still asks.
    EXPECT_NE(Enter<PlainNetRoom>(720, true).Offer(), nullptr);
}

// The first picture covers the whole frame. The second is compared only within the given
// rectangle, so it looks at the part that the click on the check box changes.
TEST_F(NetRoomTest, TheOnLineAlsoDialogIsDrawnWithItsCheckBox) {
    PlainNetRoom& r = Enter<PlainNetRoom>(700, false);
    ASSERT_NE(r.Offer(), nullptr);
    Settle();
    SaveArtefact("offer_141");
    EXPECT_TRUE(testsupport::MatchesGolden(*frame, "online/offer_141"));
    ClickOn(r.Offer()->Check());
    Settle();
    EXPECT_TRUE(
        testsupport::MatchesGolden(*frame, "online/offer_141_unticked", {150, 270, 490, 320}));
}

// A money gift from a player of the game: the cash, its saving, the bankroll to all and
// the box; nothing for what no peer sends.
TEST_F(NetRoomTest, AGiftChangesTheCashAndTellsTheOthers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double cash;
        double amount;
        int32_t sender;
        bool boxOpen;
        double cashAfter;
        bool taken;  // saved, told and shown (when no box is open)
    };
    // A gift is added to the cash, 100 + 50 = 150, but a cash below 0 ends at 0: -5 with a gift of
    // 10 doesn't give 5. Player 11 is not in the game, so his otherwise valid gift counts for
    // nothing.
    const Case cases[] = {
        {"a gift", 100, 50, 5, false, 150, true},
        {"to a cash below 0", -5, 10, 5, false, 0, true},
        {"with a box open", 100, 50, 5, true, 150, true},
        {"a negative amount", 100, -50, 5, false, 100, false},
        {"no amount", 100, nan, 5, false, 100, false},
        {"from outside the game", 100, 50, 11, false, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSession& s = InGame();
        Enter<PlainNetRoom>(400);
        *game->cash = c.cash;
        // Cleared after the room is entered, so that only a save caused by the gift is counted.
        Counting().cashSaves = 0;
        InfoBox* open = nullptr;
        if (c.boxOpen) {
            // Stands for a box already on the screen. The gift must still be taken, but may not
            // replace that box.
            open = new InfoBox;
            game->messageDialog = open;
            open->Open();
        }
        // The amount is written over a valid record, so a negative one or no number at all reaches
        // the room exactly as given, whatever MakeGift would do with it.
        netrec::Bytes gift = netrec::MakeGift(1.0);
        std::memcpy(gift.data() + 8, &c.amount, 8);
        s.ClearSent();
        s.Deliver(c.sender, gift);
        Dispatch();
        EXPECT_EQ(*game->cash, c.cashAfter);
        EXPECT_EQ(Counting().cashSaves, c.taken ? 1 : 0);
        EXPECT_EQ(s.SentOfType(netrec::kBankroll).size(), c.taken ? 1u : 0u);
        if (c.boxOpen) {
            EXPECT_EQ(game->messageDialog, open);
        } else if (c.taken) {
            ASSERT_NE(game->messageDialog, nullptr);
            qorText* text = game->messageDialog->Message();
            ASSERT_NE(text, nullptr);
            // A search from the end that may start only at 0 finds the text just when it begins
            // with these words. The rest, with the amount, is left open.
            EXPECT_EQ(text->Text().rfind("Bob has given you", 0), 0u) << text->Text();
        } else {
            EXPECT_EQ(game->messageDialog, nullptr);
        }
        // At most one box is left, either the one opened beforehand or the gift's. After a refused
        // gift the pointer is null and the delete does nothing.
        delete game->messageDialog;
        game->EndOnline();
    }
}

// The same calls are made before and after the game starts. Before it, being on line is not enough
// and nothing goes out. After it, three calls give two messages, because the gift of -10 is
// dropped.
TEST_F(NetRoomTest, GiftsAndBankrollsAreSentOnlyInAGameSession) {
    FakeSession& s = GoOnline();
    MoneyGiftMsg::SendTo(5, 10.0);
    BankrollMsg::SendToAll();
    EXPECT_TRUE(s.SentMessages().empty());
    s.StartGame(400, "");
    *game->cash = 250.0;
    MoneyGiftMsg::SendTo(5, 10.0);
    MoneyGiftMsg::SendTo(5, -10.0);
    BankrollMsg::SendToAll();
    const std::vector<FakeSession::Sent> sent = s.SentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to, 5);
    EXPECT_EQ(sent[0].bytes, netrec::MakeGift(10.0));
    EXPECT_EQ(sent[1].bytes, netrec::MakeBankroll(250.0));
    Dispatch();
    // A bankroll sent to all also reaches the local member, unlike the head, which gives no local
    // copy.
    EXPECT_EQ(recorder.OfType(netrec::kBankroll).size(), 1u);  // its local copy
}

// The cash is set before the room is entered, because entering already sends the own head with
// that amount to everyone.
TEST_F(NetRoomTest, InASessionAHeadRoomShowsThePlayersHeads) {
    FakeSession& s = InGame();
    *game->cash = 900.0;
    HeadRoom& r = Enter<HeadRoom>(400);
    ASSERT_NE(r.MultiPlayerHeads(), nullptr);
    EXPECT_EQ(r.SinglePlayerHeads(), nullptr);
    FakeHeads& heads = *g_heads;
    EXPECT_TRUE(heads.multiPlayer && heads.inited && heads.shown);
    EXPECT_EQ(heads.priority, 10);
    const std::vector<FakeSession::Sent> own = s.SentOfType(netrec::kHead);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].to, -1);
    EXPECT_EQ(own[0].bytes, netrec::MakeHead(0, 900.0));
    Dispatch();
    EXPECT_TRUE(recorder.OfType(netrec::kHead).empty());  // no local copy

    // A newcomer's head: he gets ours back, once.
    s.ClearSent();
    // A head from a player not yet shown is answered with the own head, to him alone.
    s.Deliver(5, netrec::MakeHead(4, 120.0));
    Dispatch();
    EXPECT_EQ(heads.heads[5], 4);
    EXPECT_EQ(heads.money[5], 120.0);
    ASSERT_EQ(s.SentOfType(netrec::kHead).size(), 1u);
    EXPECT_EQ(s.SentOfType(netrec::kHead)[0].to, 5);
    s.ClearSent();
    // This player is already shown, so his second head only updates the money. If it were answered
    // as well, two rooms would go on answering each other without end.
    s.Deliver(5, netrec::MakeHead(4, 130.0));
    s.Deliver(5, netrec::MakeBankroll(140.0));
    s.Deliver(7, netrec::MakeBankroll(1.0));  // 7 has no head: nothing
    Dispatch();
    EXPECT_TRUE(s.SentMessages().empty());
    EXPECT_EQ(heads.money[5], 140.0);
    EXPECT_EQ(heads.money.count(7), 0u);

    // A join changes nothing; a departure takes the head once, the second is harmless.
    s.Join(12, "Eve");
    s.Leave(5);
    // The departure is reported a second time. As the fake counts each call, one removal proves
    // that the room found no head the second time and left the row alone.
    sessionevents::OnPlayerLeft(5);
    Dispatch();
    EXPECT_EQ(heads.heads.count(5), 0u);
    EXPECT_EQ(heads.removals, 1);
    EXPECT_EQ(heads.heads.count(12), 0u);
}

// The record is the same one that gets player 5 a head in the test above, so its sender is the
// sole reason for the refusal.
TEST_F(NetRoomTest, AHeadFromOutsideTheGameIsNotShown) {
    FakeSession& s = InGame();
    HeadRoom& r = Enter<HeadRoom>(400);
    s.Deliver(11, netrec::MakeHead(4, 120.0));
    Dispatch();
    EXPECT_EQ(static_cast<FakeHeads*>(r.MultiPlayerHeads())->heads.count(11), 0u);
}

// Off line the row is made for a single player, and the offer dialog still comes up beside it:
// having heads to show does not replace the question whether to go on line.
TEST_F(NetRoomTest, OffLineAHeadRoomHasTheComputerCharactersHeads) {
    HeadRoom& r = Enter<HeadRoom>(450);
    ASSERT_NE(r.SinglePlayerHeads(), nullptr);
    EXPECT_FALSE(g_heads->multiPlayer);
    EXPECT_EQ(r.MultiPlayerHeads(), nullptr);
    EXPECT_NE(r.Offer(), nullptr);  // on-line only by default: dialog 136
    EXPECT_EQ(r.Offer()->Dialog(), 136);
}

}  // namespace
}  // namespace onlinetest
