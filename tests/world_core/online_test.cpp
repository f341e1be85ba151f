// The casino on line, with the fake session of on-line play: the reload of the
// possessions and the cash at every change of room, the cash's record (its repair, where
// it is stored, nothing stored before it was read), the possessions' record and gifts of
// session players, the heads of a head room in a game session with their chat, and the
// right-click menu on another player's head.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/widgets/dialog.h"
#include "engine/widgets/text.h"
#include "online/chatlog.h"
#include "online/netrecords.h"
#include "online/netroom.h"
#include "tests/online_support/fakesession.h"
#include "tests/world_core/world_fixture.h"
#include "world/characters.h"
#include "world/playercash.h"
#include "world/possessions.h"
#include "world/rightclick.h"
#include "world/roomtable.h"

namespace worldtest {
namespace {

// What happened, in order: the records asked for (1, 2), a room gone (-1), a room made
// (0); consecutive repeats (polls of one load) are one entry.
std::vector<int32_t> g_order;
void Note(int32_t what) {
    if (g_order.empty() || g_order.back() != what) g_order.push_back(what);
}

class OrderSession : public FakeSession {
public:
    int32_t GetUserGameData(void* buffer, int32_t size, const char* key, int32_t record) override {
        Note(record);
        return FakeSession::GetUserGameData(buffer, size, key, record);
    }
};

// A room of on-line play entered on line (a head room: heads in a game session).
class TestHeadRoom : public netHeadRoom {
public:
    TestHeadRoom() { onlineOnly = false; }
    ~TestHeadRoom() override { Note(-1); }
    void Init() override {
        Note(0);
        netHeadRoom::Init();
        qorGame::Instance()->EndBusy();
    }
};
qorRoom* MakeTestHeadRoom(const RoomRow&) { return new TestHeadRoom(); }

std::vector<uint8_t> CashRecord(double amount) {
    std::vector<uint8_t> bytes(9, 1);
    std::memcpy(bytes.data(), &amount, 8);
    return bytes;
}
double CashOf(const std::vector<uint8_t>& record) {
    double amount = -1;
    if (record.size() >= 8) std::memcpy(&amount, record.data(), 8);
    return amount;
}
std::vector<uint8_t> BlockRecord(std::vector<uint8_t> entries) {
    entries.resize(kStuffBlockSize, 0);
    entries.push_back(1);
    return entries;
}

// The service answers a save sent without retry when it is asked again (the binding's
// poll): what was sent is then the stored record.
void Commit(FakeSession& fake, int32_t record) {
    fake.SaveUserGameData(nullptr, 0, "TrombleGoodies", record);
}

class WorldOnline : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        g_order.clear();
        OnlineReminderFlags::onlineAlso = false;
        RegisterRoomMaker(450, &MakeTestHeadRoom);
        game->Init();  // off line: the settings' cash, the file's possessions
    }
    void TearDown() override {
        RegisterRoomMaker(450, nullptr);
        OnlineReminderFlags::Reset();
        if (game) game->EndOnline();
        WorldTest::TearDown();
    }
    FakeSession& GoOnline(FakeSession* fake = nullptr) {
        fake_ = fake ? fake : new FakeSession;
        fake_->SetMe(0, "Ann");
        fake_->AddPlayer(1, "Bob");
        fake_->AddPlayer(4, "Dora");
        game->AttachSession(fake_);
        return *fake_;
    }
    void GoTo(int32_t room) {
        game->pendingRoom = room;
        Pass();
    }
    FakeSession* fake_ = nullptr;
};

TEST_F(WorldOnline, EveryChangeOfRoomReadsThePossessionsThenTheCashAfterTheOldRoomWent) {
    GoTo(450);
    GoTo(kRoomMap);
    EXPECT_EQ(g_order, (std::vector<int32_t>{0, -1}));  // off line nothing is read
    auto* fake = new OrderSession;
    GoOnline(fake);
    fake->StoreRecord(OnlineSession::kCashRecord, CashRecord(777.0));
    fake->StoreRecord(OnlineSession::kPossessionsRecord,
                      BlockRecord({1, 1, 3, 0, 0, 0, 6, 2, 0, 0, 0}));
    g_order.clear();
    GoTo(450);
    GoTo(kRoomMap);
    EXPECT_EQ(g_order, (std::vector<int32_t>{2, 1, 0, -1, 2, 1}));
    EXPECT_EQ(PlayerCash::Amount(), 777.0);
    ASSERT_NE(Possessions()->Find(6), nullptr);
    EXPECT_EQ(Possessions()->Find(6)->Count(), 2);
    EXPECT_EQ(GetHotelRoomLevel(), 2);
}

TEST_F(WorldOnline, TheServicesCashIsRepairedAndARepairedAmountSavedAtOnce) {
    FakeSession& fake = GoOnline();
    const double above = std::nextafter(1e15, 2e15);
    const struct {
        double stored, loaded;
        bool saved, box;
    } cases[] = {{-3.0, 0.0, true, false},
                 {1e15, 1e15, false, false},
                 {above, 1e14, true, true},
                 {2500.5, 2500.5, false, false}};
    for (const auto& c : cases) {
        fake.StoreRecord(OnlineSession::kCashRecord, CashRecord(c.stored));
        const int32_t saves = fake.SaveCount(OnlineSession::kCashRecord);
        testing::internal::CaptureStderr();
        PlayerCash::Load();
        const std::string boxes = testing::internal::GetCapturedStderr();
        EXPECT_EQ(PlayerCash::Amount(), c.loaded) << c.stored;
        EXPECT_EQ(fake.SaveCount(OnlineSession::kCashRecord) - saves, c.saved ? 1 : 0) << c.stored;
        Commit(fake, OnlineSession::kCashRecord);
        if (c.saved) {
            EXPECT_EQ(CashOf(fake.Record(OnlineSession::kCashRecord)), c.loaded);
        }
        EXPECT_EQ(boxes.find("box: Congratulations:") != std::string::npos, c.box) << c.stored;
    }
}

TEST_F(WorldOnline, AFailedOrShortReadKeepsTheCashAndNothingIsStoredBeforeARead) {
    PlayerCash::SetAmount(1200.0);
    FakeSession& fake = GoOnline();
    fake.StoreRecord(OnlineSession::kCashRecord, CashRecord(900.0));
    // Before any read of the record nothing goes to the service, nor to the settings.
    game->currentRoomNumber = 380;
    app->settingsFile->WriteString("Cash", "1200");
    PlayerCash::SetAmount(1300.0);
    PlayerCash::Save(false);
    EXPECT_EQ(fake.SaveCount(OnlineSession::kCashRecord), 0);
    EXPECT_EQ(app->settingsFile->GetDouble("Cash", 0), 1200.0);
    // A short read keeps what is in memory.
    fake.SetLoadFault(OnlineSession::kCashRecord, FakeSession::LoadFault::kShort, 4);
    PlayerCash::Load();
    EXPECT_EQ(PlayerCash::Amount(), 1300.0);
    PlayerCash::Save(false);
    EXPECT_EQ(fake.SaveCount(OnlineSession::kCashRecord), 0);
    // A read that came: from now on the desk stores on the service.
    fake.SetLoadFault(OnlineSession::kCashRecord, FakeSession::LoadFault::kNone);
    PlayerCash::Load();
    EXPECT_EQ(PlayerCash::Amount(), 900.0);
    PlayerCash::SetAmount(850.0);
    PlayerCash::Save(false);
    Commit(fake, OnlineSession::kCashRecord);
    EXPECT_EQ(CashOf(fake.Record(OnlineSession::kCashRecord)), 850.0);
    // A refused read keeps the amount too (and the session fails).
    fake.SetLoadFault(OnlineSession::kCashRecord, FakeSession::LoadFault::kRefused);
    PlayerCash::Load();
    EXPECT_EQ(PlayerCash::Amount(), 850.0);
}

TEST_F(WorldOnline, OnLineTheCashIsStoredOnTheServiceOnlyInTheShopTheDeskAndTheSharedRooms) {
    FakeSession& fake = GoOnline();
    fake.StoreRecord(OnlineSession::kCashRecord, CashRecord(100.0));
    PlayerCash::Load();
    app->settingsFile->WriteString("Cash", "42");
    const struct {
        int32_t room;
        bool service;
    } cases[] = {{kRoomMap, false}, {370, true}, {380, true}, {450, true}, {200, false}};
    for (const auto& c : cases) {
        GoTo(c.room);
        PlayerCash::SetAmount(c.room + 0.5);
        const int32_t saves = fake.SaveCount(OnlineSession::kCashRecord);
        PlayerCash::Save(false);
        EXPECT_EQ(fake.SaveCount(OnlineSession::kCashRecord) - saves, c.service ? 1 : 0) << c.room;
        EXPECT_EQ(app->settingsFile->GetDouble("Cash", 0), 42.0) << c.room;  // never on line
    }
}

TEST_F(WorldOnline, AFailedReadOfThePossessionsKeepsThemAndStoresNothing) {
    Possessions()->AddItem(7, 3);  // off line, in the file
    FakeSession& fake = GoOnline();
    fake.StoreRecord(OnlineSession::kPossessionsRecord, BlockRecord({1, 1, 2, 0, 0, 0}));
    fake.SetLoadFault(OnlineSession::kPossessionsRecord, FakeSession::LoadFault::kShort, 100);
    TBStuff* stuff = Possessions();
    stuff->Load();
    EXPECT_FALSE(stuff->LastLoadSucceeded());
    EXPECT_EQ(stuff->Find(7)->Count(), 3);
    stuff->AddItem(8, 1);
    EXPECT_EQ(fake.SaveCount(OnlineSession::kPossessionsRecord), 0);
    // A read that came replaces them; changes are then stored on the service.
    fake.SetLoadFault(OnlineSession::kPossessionsRecord, FakeSession::LoadFault::kNone);
    stuff->Load();
    EXPECT_EQ(stuff->Find(7), nullptr);
    EXPECT_EQ(GetHotelRoomLevel(), 1);
    stuff->AddItem(9, 1);
    EXPECT_EQ(fake.SaveCount(OnlineSession::kPossessionsRecord), 1);
    Commit(fake, OnlineSession::kPossessionsRecord);
    EXPECT_EQ(fake.Record(OnlineSession::kPossessionsRecord),
              BlockRecord({1, 1, 2, 0, 0, 0, 9, 1, 0, 0, 0, 28}));
}

TEST_F(WorldOnline, GiftsBetweenSessionPlayersAndTheChapelsRingNotice) {
    FakeSession& fake = GoOnline();
    GoTo(kRoomMap);
    TBStuff* stuff = Possessions();
    stuff->AddItem(5, 2);
    EXPECT_TRUE(stuff->GiveItem(5, 1, 4));
    const auto sent = fake.SentOfType(kMsgStuffGift);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, 4);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x10, 0x27, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0}));
    // A ring from Dora: her name on the own ring, and the box says so.
    fake.Deliver(4, {0x10, 0x27, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0});
    Pass();
    ASSERT_NE(stuff->Find(kStuffRing), nullptr);
    EXPECT_EQ(stuff->Find(kStuffRing)->Names(), std::vector<std::string>{"Dora"});
    ASSERT_NE(game->messageDialog, nullptr);
    EXPECT_EQ(game->messageDialog->Message()->Text(), "Dora has given you Wedding Ring.");
    // In the chapel a ring added tells the local player itself.
    game->currentRoomNumber = kRoomChapel;
    const int32_t queued = game->QueuedNetMsgCount();
    stuff->AddItemRef(kStuffRing, StuffArg::Name(""));
    EXPECT_EQ(game->QueuedNetMsgCount(), queued + 1);
    EXPECT_TRUE(fake.SentOfType(kMsgRingAdded).empty());  // a local copy, never sent
}

TEST_F(WorldOnline, InAGameSessionTheHeadsShowThePlayersAndTheirChat) {
    FakeSession& fake = GoOnline();
    fake.StartGame(450, "5 100");
    Pass(2);
    auto* room = dynamic_cast<TestHeadRoom*>(game->Room());
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->inSession);
    auto* heads = dynamic_cast<MultiPlayerHeads*>(room->MultiPlayerHeads());
    ASSERT_NE(heads, nullptr);
    EXPECT_EQ(room->SinglePlayerHeads(), nullptr);
    EXPECT_FALSE(fake.SentOfType(netrec::kHead).empty());  // the own head to all
    fake.Deliver(1, netrec::MakeHead(6, 250.0));
    Pass();
    ASSERT_EQ(heads->FindShownPlayer(1), 1);
    PlayerTalker* bob = heads->TalkerAt(1);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->Name(), "Bob");
    EXPECT_EQ(bob->Player(), 1);
    EXPECT_EQ(bob->money, 250.0);
    ChatLog* log = heads->RowChatLog();
    ASSERT_NE(log, nullptr);
    auto lines = [log] {
        int n = 0;
        for (int32_t i = 0; i < ChatLog::kLineCount; ++i) n += log->Line(i)->IsEmpty() ? 0 : 1;
        return n;
    };
    fake.Deliver(1, netrec::MakeChat("Bob: hello", false));
    Pass();
    EXPECT_EQ(lines(), 1);
    ChatLog::IgnorePlayer(1);
    fake.Deliver(1, netrec::MakeChat("Bob: again", false));
    Pass();
    EXPECT_EQ(lines(), 1);  // taken, neither logged nor shown
    ChatLog::UnignorePlayer(1);
    // A right press on Bob's head selects him: his sub-menu and the money to give.
    RightPress(bob->GetX(), bob->GetY() - 40);
    RightClickMenu* menu = TheRightClickMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->selectedPlayer, 1);
    ASSERT_NE(menu->PlayerEntry(), nullptr);
    PopupMenu* playerMenu = menu->PlayerEntry()->SubMenu();
    menu->ItemChosen(playerMenu, kMenuIgnore);
    EXPECT_TRUE(ChatLog::FindIgnored(1));
    // The new player leaves: his head goes.
    fake.Leave(1);
    Pass();
    EXPECT_EQ(heads->FindShownPlayer(1), -1);
}

TEST_F(WorldOnline, MoneyGivenInASharedRoomGoesToThePlayerAndComesOffTheStoredCash) {
    // The chapel's number: money is not given at the tables.
    RegisterRoomMaker(kRoomChapel, &MakeTestHeadRoom);
    FakeSession& fake = GoOnline();
    fake.StoreRecord(OnlineSession::kCashRecord, CashRecord(100.0));
    fake.StoreRecord(OnlineSession::kPossessionsRecord, BlockRecord({1, 1, 1, 0, 0, 0}));
    fake.StartGame(kRoomChapel, "5 100");
    Pass(2);
    RegisterRoomMaker(kRoomChapel, nullptr);
    ASSERT_EQ(game->currentRoomNumber, kRoomChapel);
    ASSERT_EQ(PlayerCash::Amount(), 100.0);
    OpenRightClickMenu(100, 60, 4);
    RightClickMenu* menu = TheRightClickMenu();
    menu->ItemChosen(menu->PossessionsEntry()->SubMenu(), kMenuMoney);
    menu->Close();
    for (char c : std::string("2550")) Type(static_cast<unsigned char>(c));
    Type(13);
    Pass(3);
    EXPECT_EQ(PlayerCash::Amount(), 74.5);
    Commit(fake, OnlineSession::kCashRecord);
    EXPECT_EQ(CashOf(fake.Record(OnlineSession::kCashRecord)), 74.5);
    const auto gifts = fake.SentOfType(netrec::kGift);
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].to, 4);
    EXPECT_EQ(gifts[0].bytes, netrec::MakeGift(25.5));
    EXPECT_FALSE(fake.SentOfType(netrec::kBankroll).empty());
}

TEST_F(WorldOnline, ACharacterMadeOnLineSeedsTheSharedGeneratorAlikeOnEveryMachine) {
    GoOnline();
    SharedTableRandom().Seed(99);
    struct Plain : Character {
        void Say(qorScript* cue, int32_t) override {
            if (cue) cue->SetTicks(0);
        }
    } one;
    EXPECT_EQ(SharedTableRandom().GetSeed(), 0);
    Random same;
    same.Seed(0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(SharedTableRandom().Next(1000), same.Next(1000));
}

}  // namespace
}  // namespace worldtest
