/*
 * Runs the casino game inside a test process and hands control to a test's function on each pass.
 * GameRun::Go writes fresh settings, publishes the run through g_run and starts the application,
 * which builds a TestCasino. That game takes its start room, possessions and seed from g_run, and
 * its PassScript keeps the run's counters and calls atPass. g_run has to be set before the
 * application starts, because the game's constructor already reads it.
 */
#include "tests/rooms_support/rooms_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/application.h"
#include "engine/platform/gamesettings.h"
#include "engine/scene/qorsound.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "engine/sound/soundmanager.h"
#include "host/folders.h"
#include "host/ini.h"
#include "tests/support/engine_run.h"
#include "tests/support/golden.h"
#include "world/casino.h"
#include "world/possessions.h"
#include "world/rooms/firstrooms.h"

namespace roomstest {
namespace {

GameRun* g_run = nullptr;

class PassScript : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        GameRun& run = *g_run;
        qorGame* game = qorGame::Instance();
        // run.room starts at -1, so the first room entered is recorded as a change too. Entering
        // the same room number again is not seen as one, and roomPass goes on counting.
        if (game->currentRoomNumber != run.room) {
            run.room = game->currentRoomNumber;
            run.roomPass = 0;
            run.rooms.push_back(run.room);
        }
        ++run.pass;
        ++run.roomPass;
        if (auto device = host::null::Audio()) device->Render(22050 / 60);
        if (SoundManager* sounds = qorSound::Manager()) sounds->WaitForWorkers();
        if (run.atPass) run.atPass(run);
        // Checked after atPass, so a run that quits by itself on exactly the last allowed pass is
        // still marked as timed out.
        if (run.pass >= run.maxPasses) {
            run.timedOut = true;
            game->Quit(true);
        }
    }
};

class TestCasino : public Casino {
public:
    TestCasino() {
        SetScript(new PassScript());
        pendingRoom = g_run->startRoom;
    }
    void Init() override {
        Casino::Init();
        // Adds only what is missing: with 3 wanted and 1 held, 2 are added, and a larger count is
        // left as it is.
        if (g_run->hotelRoomCount > 0)
            if (auto* stuff = dynamic_cast<TBStuff*>(possessions)) {
                const StuffItem* item = stuff->Find(kStuffHotelRoom);
                const int32_t have = item ? item->Count() : 0;
                if (g_run->hotelRoomCount > have)
                    stuff->AddItem(kStuffHotelRoom, g_run->hotelRoomCount - have);
            }
    }
    void NewRoom(int32_t number) override {
        // Seeded before the base call, so that random draws made while the room is being built
        // repeat as well.
        if (g_run->roomSeed >= 0) SceneRandom().Seed(g_run->roomSeed);
        Casino::NewRoom(number);
    }
};

AppGame* MakeGame() { return new TestCasino(); }

}  // namespace

std::string DataFolder() { return TROMBLE_DATA_DIR; }

int GameRun::Go() {
    RegisterCasino();
    RegisterFirstRooms();
    // A new player: no settings, no possessions.
    std::error_code ignored;
    std::filesystem::remove(VApplication::SettingsFilePath(), ignored);
    std::filesystem::remove(TBStuff::FilePath(), ignored);
    std::filesystem::create_directories(host::ConfigFolder("tromble"), ignored);
    std::vector<host::IniEntry> entries = {{"MoviePath", DataFolder() + "/tromble.avi"}};
    // The run's own entries follow the default, so a MoviePath given by the test comes after the
    // data set's.
    for (const auto& [key, value] : settings) entries.push_back({key, value});
    host::WritePrivateProfileStrings("Settings", entries, VApplication::SettingsFilePath());
    g_run = this;
    const int code = testsupport::RunApplication(&MakeGame, testsupport::DataSetIn(DataFolder()));
    g_run = nullptr;
    return code;
}

void GameRun::Quit() {
    if (qorGame* game = qorGame::Instance()) game->Quit(true);
}

Casino* Game() { return Casino::Instance(); }

qorRoom* Room() {
    qorGame* game = qorGame::Instance();
    return game ? game->Room() : nullptr;
}

void MoveTo(int32_t x, int32_t y) {
    host::null::SetPointer(x, y);
    host::null::Inject(testsupport::Input(host::Message::kMouseMove, x, y));
}

void Click(int32_t x, int32_t y) { testsupport::ClickAt(x, y); }

void Key(int32_t virtualKey) {
    host::null::Inject(testsupport::Input(host::Message::kKeyDown, 0, 0, 0, virtualKey));
}

host::null::Frame Frame() { return host::null::PresentedFrame(); }

// A mismatch is recorded as a non-fatal failure here, so callers may ignore the result.
bool MatchesGolden(const std::string& name) {
    const host::null::Frame frame = Frame();
    const ::testing::AssertionResult r =
        testsupport::MatchesGolden(frame.pixels.data(), frame.width, frame.height, frame.width * 2,
                                   "rooms/" + name, testsupport::kWholeFrame);
    if (!r) ADD_FAILURE() << r.message();
    return static_cast<bool>(r);
}

}  // namespace roomstest
