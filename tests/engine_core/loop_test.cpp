// The game object's pass on a fake clock, the net message dispatch, room changes,
// quitting, and the application's message pump and pacing.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/application.h"
#include "engine/scene/event.h"
#include "engine/scene/game.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "host/atomicfile.h"
#include "host/clock.h"
#include "host/folders.h"
#include "host/signals.h"
#include "online/netmsg.h"

namespace {

using Log = std::vector<std::string>;

class TestRoom : public qorRoom {
public:
    TestRoom(int number, Log* log) : number_(number), log_(log) {}
    ~TestRoom() override { log_->push_back("delete room " + std::to_string(number_)); }
    void Init() override { log_->push_back("init room " + std::to_string(number_)); }
    void Doit() override { log_->push_back("room"); }
    bool HandleEvent(qorEvent& event) override {
        event.Claim();
        return true;
    }

private:
    int number_;
    Log* log_;
};

// A room of on-line play, as the game object sees it.
class TestNetRoom : public TestRoom, public NetRoomState {
public:
    TestNetRoom(int number, Log* log, bool inSession)
        : TestRoom(number, log), inSession_(inSession) {}
    bool InGameSession() const override { return inSession_; }

private:
    bool inSession_;
};

class TestScript : public qorScript {
public:
    explicit TestScript(Log* log) : log_(log) {}
    void Doit() override { log_->push_back("script"); }

private:
    Log* log_;
};

class TestGame : public qorGame {
public:
    explicit TestGame(Log* log) : log_(log) {
        SetTickSource([this] { return tick; });
        SetIdleSleep(false);
    }
    void NewRoom(int32_t n) override {
        qorGame::NewRoom(n);
        log_->push_back("new room " + std::to_string(n));
        qorRoom* room;
        if (netRoomNumbers.count(n)) {
            room = new TestNetRoom(n, log_, netRoomInSession);
        } else {
            room = new TestRoom(n, log_);
        }
        SetRoom(room);
        room->Init();
    }
    QuitDialog* CreateQuitDialog() override {
        ++quitDialogs;
        return reinterpret_cast<QuitDialog*>(&quitDialogs);  // stands for a shown dialog
    }

    uint32_t tick = 1;
    std::set<int> netRoomNumbers;
    bool netRoomInSession = false;
    int quitDialogs = 0;

private:
    Log* log_;
};

class TestApp : public Application {
public:
    explicit TestApp(Log* log) : log_(log) {}
    void Doit() override {
        log_->push_back("idle");
        Application::Doit();
    }
    void PaceFrame(uint32_t) override { log_->push_back("pace"); }

private:
    Log* log_;
};

class Receiver : public NetMsgReceiver {
public:
    Receiver(std::string name, Log* log, bool takes = true)
        : name_(std::move(name)), log_(log), takes_(takes) {}
    bool HandleNetMsg(NetMsg& message) override {
        int32_t type = -1;
        message.GetType(type);
        log_->push_back(name_ + " " + std::to_string(type));
        if (onMessage) onMessage(message);
        return takes_;
    }
    std::function<void(NetMsg&)> onMessage;

private:
    std::string name_;
    Log* log_;
    bool takes_;
};

NetMsg* Message(int32_t type, int32_t value, NetOrigin origin, int32_t sender = 7) {
    unsigned char data[8];
    PutInt32(data, type);
    PutInt32(data + 4, value);
    return new NetMsg(sender, data, sizeof data, origin);
}

class EngineCoreGameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        app = new TestApp(&log);
        game = new TestGame(&log);
        // The quit message is taken by the pump; keep the tests' queue clean.
        pump = static_cast<QueuedMessagePump*>(&app->Pump());
    }
    void TearDown() override {
        delete game;
        delete app;
    }
    // One pass on a new tick.
    void Pass() {
        ++game->tick;
        game->Doit();
    }

    Log log;
    TestApp* app = nullptr;
    TestGame* game = nullptr;
    QueuedMessagePump* pump = nullptr;
};

TEST_F(EngineCoreGameLoop, OnePassDoesItsWorkInOrderOncePerTick) {
    Receiver receiver("receiver", &log);
    receiver.Register();
    game->SetScript(new TestScript(&log));
    game->QueueNetMsg(Message(50, 0, NetOrigin::Network));
    int dispatched = 0;
    pump->onDispatch = [&](const WindowMessage&) { ++dispatched; };
    WindowMessage key;
    key.id = kMsgKeyDown;
    pump->PostMessage(key);

    Pass();
    EXPECT_EQ(log, (Log{"receiver 50", "new room 100", "init room 100", "script", "room", "idle",
                        "pace"}));
    EXPECT_EQ(game->currentRoomNumber, 100);
    EXPECT_EQ(game->previousRoom, -1);
    EXPECT_EQ(game->pendingRoom, -1);
    EXPECT_TRUE(game->IsBusy());  // until the room ends it
    EXPECT_EQ(game->gameTime, game->tick);
    EXPECT_EQ(dispatched, 1);

    // A second pass within the same tick does nothing, window messages included.
    log.clear();
    pump->PostMessage(key);
    game->Doit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatched, 1);
    Pass();
    EXPECT_EQ(log, (Log{"script", "room", "idle", "pace"}));
    EXPECT_EQ(dispatched, 2);
}

TEST_F(EngineCoreGameLoop, APassThatFindsTheTickUnchangedSleepsAMillisecond) {
    Pass();
    log.clear();
    game->SetIdleSleep(true);  // as in the program: no spinning between ticks
    const uint32_t start = host::NowMs();
    for (int i = 0; i < 5; ++i) game->Doit();
    EXPECT_GE(host::NowMs() - start, 4u);  // at least 1 ms each (the clock truncates)
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineCoreGameLoop, MessagesAndReceiversArrivingDuringADispatchWaitForTheNextPass) {
    Receiver first("first", &log, false);
    Receiver late("late", &log);
    first.Register();
    first.onMessage = [&](NetMsg& m) {
        int32_t type;
        m.GetType(type);
        if (type == 60) {
            late.Register();
            unsigned char data[4];
            PutInt32(data, 61);
            game->QueueLocalCopy(data, 4);  // a receiver may send while handling
        }
    };
    game->QueueNetMsg(Message(60, 0, NetOrigin::Network));
    game->QueueNetMsg(Message(62, 0, NetOrigin::Network));
    Pass();
    // "late" was registered during the dispatch: not asked for 62 in this pass.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 2),
              (Log{"first 60", "first 62"}));
    EXPECT_EQ(game->QueuedNetMsgCount(), 1);
    log.clear();
    Pass();
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 2), (Log{"first 61", "late 61"}));
    EXPECT_EQ(game->QueuedNetMsgCount(), 0);
}

TEST_F(EngineCoreGameLoop, RoomChangeByMessageHappensInTheSamePass) {
    Pass();  // to the intro
    log.clear();
    game->QueueNetMsg(Message(kNetMsgGoToRoom, 450, NetOrigin::Local));
    Pass();
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
              (Log{"delete room 100", "new room 450", "init room 450"}));
    EXPECT_EQ(game->currentRoomNumber, 450);
    EXPECT_EQ(game->previousRoom, 100);
}

TEST_F(EngineCoreGameLoop, TheGamesOwnNoticesFromTheNetworkAndShortMessagesAreDropped) {
    Receiver receiver("receiver", &log);
    receiver.Register();
    Pass();
    log.clear();
    const int64_t live = Object::LiveCount();
    // Types 1 to 4 from another player, then messages too short for their fields.
    for (int32_t type = 1; type <= 4; ++type)
        game->QueueNetMsg(Message(type, 1, NetOrigin::Network));
    const unsigned char two[] = {2, 0, 0, 0};
    game->QueueNetMsg(new NetMsg(0, two, 4, NetOrigin::Local));  // type 2 without its room
    const unsigned char one[] = {1, 0, 0, 0, 1};
    game->QueueNetMsg(new NetMsg(0, one, 5, NetOrigin::Local));  // type 1 cut short
    const unsigned char tiny[] = {9, 0};
    game->QueueNetMsg(new NetMsg(3, tiny, 2, NetOrigin::Network));  // no whole type
    game->QueueNetMsg(new NetMsg(3, nullptr, 0, NetOrigin::Network));
    Pass();
    EXPECT_EQ(game->pendingRoom, -1);
    EXPECT_EQ(game->currentRoomNumber, 100);
    EXPECT_EQ(log, (Log{"room", "idle", "pace"}));  // no receiver saw any of them
    EXPECT_EQ(Object::LiveCount(), live);           // and all were deleted

    // The same notices made by the game itself are acted on; 3 and 4 reach receivers.
    game->QueueNetMsg(Message(kNetMsgPlayerLeft, 5, NetOrigin::Local));
    game->PostConnectionState(true);
    log.clear();
    Pass();
    EXPECT_EQ(log.front(), "receiver 3");
    EXPECT_EQ(game->currentRoomNumber, kRoomZolkCrashed);
}

TEST_F(EngineCoreGameLoop, NetMsgReadsCheckTheLength) {
    const unsigned char bytes[] = {7, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD,
                                   0, 0, 0, 0, 0,    0,    0xF0, 0x3F};
    NetMsg m(4, bytes, sizeof bytes, NetOrigin::Network);
    int32_t type = 0, word = 0;
    double cash = 0;
    uint8_t byte = 0;
    EXPECT_TRUE(m.GetType(type));
    EXPECT_EQ(type, 7);
    EXPECT_TRUE(m.ReadInt32(4, word));
    EXPECT_EQ(static_cast<uint32_t>(word), 0xDDCCBBAAu);
    EXPECT_TRUE(m.ReadDouble(8, cash));
    EXPECT_EQ(cash, 1.0);
    EXPECT_FALSE(m.ReadDouble(9, cash));
    EXPECT_FALSE(m.ReadInt32(13, word));
    EXPECT_FALSE(m.ReadInt32(0xFFFFFFFEu, word));  // no wrap-around of offset + size
    EXPECT_TRUE(m.ReadUInt8(15, byte));
    EXPECT_FALSE(m.ReadUInt8(16, byte));
    EXPECT_EQ(m.Sender(), 4);
    EXPECT_TRUE(m.FromNetwork());
}

TEST_F(EngineCoreGameLoop, ConnectionStateTable) {
    struct Case {
        const char* name;
        bool failed;
        int32_t current, previous;
        bool netRoom, inSession;
        int32_t pending, currentAfter;
    };
    const Case cases[] = {
        {"failed", true, 300, 150, false, false, 10000, 300},
        {"net room in session", false, 300, 450, true, true, 150, 300},
        {"380", false, 380, 450, false, false, 150, 380},
        {"370", false, 370, 450, false, false, 150, 370},
        {"net room off session", false, 300, 450, true, false, 300, 450},
        {"210 not net", false, 210, 450, false, false, 210, 150},
        {"200", false, 200, 450, false, false, 200, 150},
        {"211", false, 211, 450, false, false, 211, 150},
        {"other", false, 500, 450, false, false, -1, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->netRoomNumbers = c.netRoom ? std::set<int>{c.current} : std::set<int>{};
        game->netRoomInSession = c.inSession;
        game->pendingRoom = c.previous;
        Pass();
        game->pendingRoom = c.current;
        Pass();
        ASSERT_EQ(game->currentRoomNumber, c.current);
        ASSERT_EQ(game->previousRoom, c.previous);
        game->OnConnectionState(c.failed);
        EXPECT_EQ(game->pendingRoom, c.pending);
        EXPECT_EQ(game->currentRoomNumber, c.currentAfter);
        if (c.pending == 210) {
            Pass();  // built again; its previous room is now the map
            EXPECT_EQ(game->currentRoomNumber, 210);
            EXPECT_EQ(game->previousRoom, 150);
        }
        game->pendingRoom = -1;
    }
}

TEST_F(EngineCoreGameLoop, QuitEndsInTheIntroAndAsksOnceElsewhere) {
    Pass();  // room 100
    game->Quit(false);
    EXPECT_TRUE(game->QuitRequested());
    EXPECT_EQ(game->quitDialogs, 0);

    game->quitFlag = 0;
    game->pendingRoom = 200;
    Pass();
    // The window's close becomes the quit message; the pump asks the game.
    app->PostQuitMessage(3);
    Pass();
    EXPECT_FALSE(game->QuitRequested());
    EXPECT_EQ(game->quitDialogs, 1);
    EXPECT_EQ(app->exitCode, 3);
    game->quitDialog = reinterpret_cast<QuitDialog*>(&game->quitDialogs);
    game->Quit(false);  // the dialog is open already
    EXPECT_EQ(game->quitDialogs, 1);
    game->quitDialog = nullptr;
    game->Quit(true);  // the dialog's answer
    EXPECT_TRUE(game->QuitRequested());
}

TEST_F(EngineCoreGameLoop, QuitWithNoDialogToAskInEndsTheGame) {
    // Until a quit dialog can be made, closing the window outside the intro must still
    // end the game rather than be ignored.
    struct NoDialogGame : TestGame {
        using TestGame::TestGame;
        QuitDialog* CreateQuitDialog() override { return nullptr; }
    };
    Log log;
    NoDialogGame plain(&log);
    plain.currentRoomNumber = 200;
    plain.Quit(false);
    EXPECT_TRUE(plain.QuitRequested());
}

TEST_F(EngineCoreGameLoop, PlayStopsOnTheQuitSignal) {
    game->SetTickSource([this] { return ++game->tick; });
    game->SetScript(new TestScript(&log));
    host::NoteQuitSignal();
    game->Play();  // the flag set before the loop ends it before its first pass
    EXPECT_TRUE(game->QuitRequested());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(host::TakeQuitSignal());  // taken by the loop

    // A signal while the loop runs: the loop ends after the pass in which it came.
    game->quitFlag = 0;
    int passes = 0;
    game->SetTickSource([&] {
        if (++passes == 5) host::NoteQuitSignal();
        return ++game->tick;
    });
    game->Play();
    EXPECT_TRUE(game->QuitRequested());
    EXPECT_EQ(passes, 5);
}

TEST_F(EngineCoreGameLoop, CallbacksOnAnotherThreadQueueUnderTheLock) {
    Receiver receiver("r", &log);
    receiver.Register();
    std::vector<int32_t> seen;
    receiver.onMessage = [&](NetMsg& m) {
        int32_t v;
        ASSERT_TRUE(m.ReadInt32(4, v));
        seen.push_back(v);
    };
    std::atomic<bool> done{false};
    std::thread library([&] {
        for (int32_t i = 0; i < 2000; ++i) game->QueueNetMsg(Message(5000, i, NetOrigin::Network));
        done = true;
    });
    while (!done || game->QueuedNetMsgCount() > 0) Pass();
    library.join();
    ASSERT_EQ(seen.size(), 2000u);
    for (int32_t i = 0; i < 2000; ++i) ASSERT_EQ(seen[i], i);
}

TEST_F(EngineCoreGameLoop, AReceiverLeavingDuringADispatchDoesNotDisturbTheOthers) {
    auto* doomed = new Receiver("doomed", &log, false);
    Receiver killer("killer", &log, false);
    Receiver last("last", &log);
    killer.Register();
    doomed->Register();
    last.Register();
    killer.onMessage = [&](NetMsg&) {
        delete doomed;
        doomed = nullptr;
    };
    game->QueueNetMsg(Message(70, 0, NetOrigin::Network));
    game->QueueNetMsg(Message(71, 0, NetOrigin::Network));
    Pass();
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
              (Log{"killer 70", "last 70", "killer 71", "last 71"}));
    EXPECT_EQ(game->ReceiverCount(), 2);
}

TEST_F(EngineCoreGameLoop, EventsGoToTheRoom) {
    qorEvent event;
    EXPECT_FALSE(game->HandleEvent(event));  // no room yet
    Pass();
    EXPECT_TRUE(game->HandleEvent(event));
}

TEST_F(EngineCoreGameLoop, WindowTitle) {
    game->SetWindowTitle("Bar");
    EXPECT_EQ(game->WindowTitle(), "Velko Casino - Bar");
    game->SetWindowTitle(nullptr);
    EXPECT_EQ(game->WindowTitle(), "Velko Casino");
    game->SetWindowTitle("");  // only null leaves the title alone
    EXPECT_EQ(game->WindowTitle(), "Velko Casino - ");
}

// The application's own saves write the game and rule keys only while a game object
// exists (and is off line); the last save, in its destructor after the game object is
// gone, writes only the other keys.
TEST(EngineCoreApplication, SavesTheRuleKeysOnlyWhileTheGameObjectExists) {
    const std::string path = VApplication::SettingsFilePath();
    ASSERT_TRUE(
        host::WriteFileAtomic(path, "[Settings]\nbjSplit=1\nGameSpeed=9\nAttitudeMeter=5\n"));
    auto* app = new Application();
    EXPECT_EQ(app->PatchPath(), host::DataHomeFolder("tromble") + "/patches");
    app->LoadSettings();
    EXPECT_EQ(app->settings.bjSplit, 1);
    EXPECT_EQ(app->settings.attitudeMeter, 5);
    app->settings.bjSplit = 0;
    app->settings.attitudeMeter = 2;
    IniFile ini(path, "Settings");

    app->SaveSettings();  // no game object
    EXPECT_EQ(ini.GetInt("bjSplit", -1), 1);
    EXPECT_EQ(ini.GetInt("Attitude", -1), 2);
    EXPECT_EQ(ini.GetInt("CardSpeed", -1), -1);

    auto* game = new qorGame();  // off line
    app->SaveSettings();
    EXPECT_EQ(ini.GetInt("bjSplit", -1), 0);
    EXPECT_EQ(ini.GetInt("CardSpeed", -1), 9);

    app->settings.bjSplit = 3;
    app->settings.attitudeMeter = 7;
    delete game;
    delete app;
    EXPECT_EQ(ini.GetInt("bjSplit", -1), 0);
    EXPECT_EQ(ini.GetInt("Attitude", -1), 7);
    EXPECT_EQ(ini.GetInt("AttitudeMeter", -1), 7);
}

// The pump alone: 25 messages a pass, system mouse moves dropped, the synthetic move.
class EngineCorePump : public EngineCoreGameLoop {
protected:
    void SetUp() override {
        EngineCoreGameLoop::SetUp();
        pump->onDispatch = [this](const WindowMessage& m) { dispatched.push_back(m); };
        pump->onSend = [this](const WindowMessage& m) { sent.push_back(m); };
        pump->pointer = [](int32_t& x, int32_t& y) {
            x = 300;
            y = 200;
            return true;
        };
    }
    void Post(uint32_t id, int n) {
        for (int i = 0; i < n; ++i) {
            WindowMessage m;
            m.id = id;
            m.wParam = static_cast<uint32_t>(i);
            pump->PostMessage(m);
        }
    }
    std::vector<WindowMessage> dispatched, sent;
};

TEST_F(EngineCorePump, AtMost25MessagesAPass) {
    Post(kMsgKeyDown, 40);
    app->Doit();
    EXPECT_EQ(dispatched.size(), 25u);
    app->Doit();
    EXPECT_EQ(dispatched.size(), 40u);
    EXPECT_EQ(dispatched.back().wParam, 39u);
    EXPECT_EQ(sent.size(), 2u);  // one synthetic move each pass
    EXPECT_EQ(sent[0].id, static_cast<uint32_t>(kMsgMouseMove));
    EXPECT_EQ(sent[0].lParam, (200u << 16) | 300u);
    EXPECT_EQ(sent[0].wParam, 0u);
}

TEST_F(EngineCorePump, SystemMouseMovesAreDroppedAndDoNotCount) {
    Post(kMsgMouseMove, 60);
    Post(kMsgChar, 3);
    app->Doit();
    EXPECT_EQ(pump->queue.Size(), 0u);
    ASSERT_EQ(dispatched.size(), 3u);
    EXPECT_EQ(dispatched[0].id, static_cast<uint32_t>(kMsgChar));
}

TEST_F(EngineCorePump, WhileASystemDialogIsOpenMovesPassAndNoSyntheticMove) {
    game->dialogOpen = true;
    app->dropMouseMoves = false;
    Post(kMsgMouseMove, 30);
    app->Doit();
    EXPECT_EQ(dispatched.size(), 25u);
    EXPECT_TRUE(sent.empty());
}

TEST_F(EngineCorePump, TheQuitMessageEndsThePumpAtOnce) {
    Post(kMsgKeyDown, 2);
    app->PostQuitMessage(5);
    Post(kMsgKeyDown, 2);
    game->currentRoomNumber = 100;
    app->Doit();
    EXPECT_EQ(dispatched.size(), 2u);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(app->exitCode, 5);
    EXPECT_TRUE(game->QuitRequested());  // in the intro a quit ends the game
    EXPECT_EQ(pump->queue.Size(), 2u);
}

TEST(EngineCorePace, SleepsTheRestOfTenMillisecondsWhenAtLeastTwoRemain) {
    struct Case {
        uint32_t start, now, wait;
    };
    const Case cases[] = {
        {1000, 1009, 0},  {1000, 1003, 7}, {1000, 1012, 0},     {1000, 1008, 2},
        {1000, 1000, 10}, {1000, 990, 10}, {0xFFFFFFFEu, 1, 7},  // across the clock's wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(VApplication::PaceWait(c.start, c.now), c.wait) << c.start << " " << c.now;
}

}  // namespace
