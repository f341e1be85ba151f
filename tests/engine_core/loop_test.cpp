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
#include "engine/platform/event.h"
#include "engine/platform/timer.h"
#include "engine/scene/game.h"
#include "engine/scene/netmsg.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "host/atomicfile.h"
#include "host/clock.h"
#include "host/folders.h"
#include "host/nullbackend.h"
#include "host/signals.h"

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
    void Doit() override {
        log_->push_back("script");
        if (onDoit) onDoit();
    }
    std::function<void()> onDoit;

private:
    Log* log_;
};

class TestGame : public qorGame {
public:
    explicit TestGame(Log* log) : log_(log) {}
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

// The loop on the null back end, with a main window whose procedure records what the
// pump hands it.
class EngineCoreGameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host::null::Start());
        window = host::GameWindow::Create("loop", {});
        ASSERT_NE(window, nullptr);
        window->SetProcedure([this](const host::Message& m) { dispatched.push_back(m); });
        app = new TestApp(&log);
        game = new TestGame(&log);
    }
    void TearDown() override {
        delete game;
        delete app;
        window.reset();
    }
    static void Inject(host::Message::Kind kind, int n = 1) {
        for (int i = 0; i < n; ++i) {
            host::Message m;
            m.kind = kind;
            m.code = i;
            host::null::Inject(m);
        }
    }
    // The messages dispatched so far of one kind.
    size_t Dispatched(host::Message::Kind kind) const {
        size_t n = 0;
        for (const host::Message& m : dispatched) n += m.kind == kind;
        return n;
    }
    // One pass on a new tick: the manual clock moves to the tick's first millisecond.
    void Pass() {
        host::null::AdvanceMs(Timer::MsOfTick(Timer::Ticks() + 1) - Timer::NowMs());
        game->Doit();
    }

    Log log;
    std::unique_ptr<host::GameWindow> window;
    std::vector<host::Message> dispatched;
    TestApp* app = nullptr;
    TestGame* game = nullptr;
};

TEST_F(EngineCoreGameLoop, OnePassDoesItsWorkInOrderOncePerTick) {
    Receiver receiver("receiver", &log);
    receiver.Register();
    game->SetScript(new TestScript(&log));
    game->QueueNetMsg(Message(50, 0, NetOrigin::Network));
    Inject(host::Message::kKeyDown);

    Pass();
    EXPECT_EQ(log, (Log{"receiver 50", "new room 100", "init room 100", "script", "room", "idle",
                        "pace"}));
    EXPECT_EQ(game->currentRoomNumber, 100);
    EXPECT_EQ(game->previousRoom, -1);
    EXPECT_EQ(game->pendingRoom, -1);
    EXPECT_TRUE(game->IsBusy());  // until the room ends it
    EXPECT_EQ(game->gameTime, Timer::Ticks());
    EXPECT_EQ(Dispatched(host::Message::kKeyDown), 1u);

    // A second pass within the same tick does nothing, window messages included.
    log.clear();
    Inject(host::Message::kKeyDown);
    game->Doit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Dispatched(host::Message::kKeyDown), 1u);
    Pass();
    EXPECT_EQ(log, (Log{"script", "room", "idle", "pace"}));
    EXPECT_EQ(Dispatched(host::Message::kKeyDown), 2u);
}

TEST_F(EngineCoreGameLoop, APassThatFindsTheTickUnchangedWaitsForTheNextTickOrAMessage) {
    Pass();
    log.clear();
    const uint32_t tick = Timer::Ticks();
    // Nothing waiting: the wait runs to the next tick's first millisecond, and the
    // pass that was waited for comes with the next call.
    game->Doit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Timer::NowMs(), Timer::MsOfTick(tick + 1));
    game->Doit();
    EXPECT_EQ(log, (Log{"room", "idle", "pace"}));

    // A message ends the wait at once; it waits for the next pass all the same, and it
    // does not end the next wait again.
    log.clear();
    dispatched.clear();
    host::null::AdvanceMs(3);
    const uint32_t before = Timer::NowMs();
    Inject(host::Message::kKeyDown);
    game->Doit();
    EXPECT_EQ(Timer::NowMs(), before);
    EXPECT_TRUE(dispatched.empty());
    game->Doit();  // waits the rest of the tick
    EXPECT_EQ(Timer::NowMs(), Timer::MsOfTick(tick + 2));
    EXPECT_TRUE(log.empty());
    game->Doit();
    EXPECT_EQ(Dispatched(host::Message::kKeyDown), 1u);
}

// The pace of a pass (at least 10 ms to the next one) is part of the same wait: a pass
// never starts within 10 ms of the last one's start, even when the tick moved on.
TEST_F(EngineCoreGameLoop, TheNextPassWaitsForThePaceOfTheLast) {
    delete app;
    app = nullptr;
    auto* plain = new Application();  // with its own pace
    std::vector<uint32_t> starts;
    auto* script = new TestScript(&log);
    script->onDoit = [&] { starts.push_back(Timer::NowMs()); };
    game->SetScript(script);
    Pass();
    // The next pass starts late, 12 ms into its tick.
    host::null::AdvanceMs(Timer::MsOfTick(Timer::Ticks() + 1) + 12 - Timer::NowMs());
    game->Doit();
    ASSERT_EQ(starts.size(), 2u);
    const uint32_t nextTick = Timer::MsOfTick(Timer::Ticks() + 1);
    ASSERT_LT(nextTick - starts[1], 10u);  // the tick alone would allow a pass too soon
    game->Doit();                          // waits for the pace, not only for the tick
    EXPECT_EQ(Timer::NowMs(), starts[1] + 10);
    game->Doit();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2], starts[1] + 10);
    delete plain;
}

TEST_F(EngineCoreGameLoop, MessagesAndReceiversArrivingDuringADispatchWaitForTheNextPass) {
    Receiver first("first", &log, false);
    Receiver late("late", &log);
    first.Register();
    first.onMessage = [&](NetMsg& m) {
        int32_t type = 0;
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
    auto* script = new TestScript(&log);
    game->SetScript(script);
    host::NoteQuitSignal();
    game->Play();  // the flag set before the loop ends it before its first pass
    EXPECT_TRUE(game->QuitRequested());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(host::TakeQuitSignal());  // taken by the loop

    // A signal while the loop runs: the loop ends after the pass in which it came.
    game->quitFlag = 0;
    int passes = 0;
    script->onDoit = [&] {
        if (++passes == 5) host::NoteQuitSignal();
    };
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
        host::null::SetPointer(300, 200);
    }
};

TEST_F(EngineCorePump, AtMost25MessagesAPass) {
    Inject(host::Message::kKeyDown, 40);
    app->Doit();
    EXPECT_EQ(Dispatched(host::Message::kKeyDown), 25u);
    app->Doit();
    EXPECT_EQ(Dispatched(host::Message::kKeyDown), 40u);
    ASSERT_EQ(dispatched.size(), 42u);
    EXPECT_EQ(dispatched[40].code, 39);
    // One synthetic move at the end of each pass, with the pointer and no flags.
    for (size_t at : {25u, 41u}) {
        EXPECT_EQ(dispatched[at].kind, host::Message::kMouseMove);
        EXPECT_EQ(dispatched[at].x, 300);
        EXPECT_EQ(dispatched[at].y, 200);
        EXPECT_EQ(dispatched[at].flags, 0u);
    }
}

TEST_F(EngineCorePump, SystemMouseMovesAreDroppedAndDoNotCount) {
    Inject(host::Message::kMouseMove, 60);
    Inject(host::Message::kChar, 3);
    app->Doit();
    EXPECT_EQ(host::null::PendingInput(), 0u);
    ASSERT_EQ(dispatched.size(), 4u);  // the characters and the synthetic move
    EXPECT_EQ(Dispatched(host::Message::kChar), 3u);
    EXPECT_EQ(dispatched[0].kind, host::Message::kChar);
    host::Message m;
    EXPECT_FALSE(host::TakeMessage(m));
}

TEST_F(EngineCorePump, WhileASystemDialogIsOpenMovesPassAndNoSyntheticMove) {
    game->dialogOpen = true;
    app->dropMouseMoves = false;
    Inject(host::Message::kMouseMove, 30);
    app->Doit();
    EXPECT_EQ(dispatched.size(), 25u);
    EXPECT_EQ(dispatched.back().code, 24);
}

TEST_F(EngineCorePump, TheQuitMessageEndsThePumpAtOnce) {
    Inject(host::Message::kKeyDown, 2);
    app->PostQuitMessage(5);  // posted messages come before the window system's input
    Inject(host::Message::kKeyDown, 2);
    game->currentRoomNumber = 100;
    app->Doit();
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(app->exitCode, 5);
    EXPECT_TRUE(game->QuitRequested());  // in the intro a quit ends the game
    app->Doit();
    EXPECT_EQ(Dispatched(host::Message::kKeyDown), 4u);
}

// Posts from other threads (the client library's) while the main thread makes and
// destroys its window: each either reaches the window it was queued for or goes with
// it, never to a window that is gone.
TEST_F(EngineCorePump, PostsFromOtherThreadsFindTheMainWindowUnderTheLock) {
    constexpr int kPostsEach = 3000;
    std::atomic<int> running{3};
    std::atomic<int> queued{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([&] {
            host::Message m;
            m.kind = host::Message::kUser;
            for (int i = 0; i < kPostsEach; ++i) queued += Application::PostMessage(m) ? 1 : 0;
            --running;
        });
    int delivered = 0;
    auto count = [&](const host::Message& m) { delivered += m.kind == host::Message::kUser; };
    int rounds = 0;
    while (running > 0 || rounds == 0) {
        auto other = host::GameWindow::Create("other", {});
        window.reset();  // the main window goes; the other one takes its place
        other->SetProcedure(count);
        host::Message m;
        for (int k = 0; k < 100 && host::TakeMessage(m); ++k) host::Dispatch(m);
        window = std::move(other);
        ++rounds;
    }
    for (auto& t : posters) t.join();
    host::Message m;
    while (host::TakeMessage(m)) host::Dispatch(m);
    EXPECT_GT(queued.load(), 0);
    EXPECT_LE(delivered, queued.load());
    // With the window standing still, a post arrives.
    const int before = delivered;
    std::thread([] {
        host::Message one;
        one.kind = host::Message::kUser;
        EXPECT_TRUE(Application::PostMessage(one));
    }).join();
    while (host::TakeMessage(m)) host::Dispatch(m);
    EXPECT_EQ(delivered, before + 1);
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
