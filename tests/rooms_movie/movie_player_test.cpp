// The movie player on the real engine (the application's start-up, its window and frame
// buffer, the sound manager on the manual audio device) on the null back end: the film
// plays by the clock over the room, lets clicks through, feeds its sound, ends by itself,
// and stops when its file is damaged part-way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/platform/window.h"
#include "engine/platform/event.h"
#include "engine/scene/feature.h"
#include "engine/scene/game.h"
#include "engine/scene/movie.h"
#include "engine/scene/room.h"
#include "engine/scene/script.h"
#include "host/nullbackend.h"
#include "tests/support/engine_run.h"
#include "tests/support/golden.h"

namespace {

const std::string kData = TROMBLE_DATA_DIR;
const std::string kMovie = kData + "/tromble.avi";

// A feature over the whole room that counts the clicks it gets.
class ClickCounter : public qorFeature {
public:
    ClickCounter() : qorFeature(0, 0, 639, 479) {}
    bool HandleEvent(qorEvent& event) override {
        if (event.type == qorEvent::kButtonDown && OnMeEvent(event)) {
            ++clicks;
            event.Claim();
            return true;
        }
        return false;
    }
    int clicks = 0;
};

// What a run does at each pass (counted from 1), with the room's click counter.
struct Plan {
    std::function<void(int pass, ClickCounter& counter)> atPass;
    int passes = 0;
    int roomsMade = 0;
};
Plan* g_plan = nullptr;
ClickCounter* g_counter = nullptr;

class PassScript : public qorScript {
public:
    void Doit() override {
        qorScript::Doit();
        const int pass = ++g_plan->passes;
        if (g_counter) g_plan->atPass(pass, *g_counter);
        if (pass >= 2000) qorGame::Instance()->Quit(true);
    }
};

class MovieGame : public qorGame {
public:
    MovieGame() { SetScript(new PassScript()); }
    void NewRoom(int32_t number) override {
        qorGame::NewRoom(number);
        g_counter = nullptr;
        if (number < 0) return;
        ++g_plan->roomsMade;
        auto* room = new qorRoom();
        SetRoom(room);
        room->Init();
        g_counter = new ClickCounter();
        g_counter->Init();
        g_counter->Show();
        EndBusy();
    }
};

AppGame* MakeGame() { return new MovieGame(); }

int RunGame(Plan& plan) {
    g_plan = &plan;
    const int code = testsupport::RunApplication(&MakeGame, testsupport::DataSetIn(kData));
    g_plan = nullptr;
    g_counter = nullptr;
    return code;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override { SetMovieDevice(MakeMoviePlayer()); }
    void TearDown() override { SetMovieDevice(nullptr); }
};

TEST_F(MoviePlayerTest, TheFilmPlaysByTheClockOverTheRoomAndEndsByItself) {
    MovieDevice& movie = Movies();
    std::vector<int32_t> positions;
    int32_t stoppedAt = -1;
    bool matched = false;
    size_t planesWhilePlaying = 0, planesAfter = 0;
    std::vector<int16_t> mixed;
    Plan plan;
    plan.atPass = [&](int pass, ClickCounter& counter) {
        if (pass == 2) {
            ASSERT_TRUE(movie.OpenDevice());
            ASSERT_TRUE(movie.Open(kMovie));
            ASSERT_TRUE(movie.Play());
            planesWhilePlaying = qorGame::Instance()->Room()->Planes().Count();
            return;
        }
        if (pass < 2) return;
        if (pass == 20) testsupport::ClickAt(320, 240);
        if (pass == 30) mixed = host::null::Audio()->Render(2205);
        const int32_t previous = positions.empty() ? 0 : positions.back();
        // The picture due at 3 s was drawn by the paint after the pass that reached it.
        if (!matched && previous >= 3000 && previous < 3066) {
            const host::null::Frame frame = host::null::PresentedFrame();
            EXPECT_TRUE(testsupport::MatchesGolden(frame.pixels.data(), 640, 480, 640 * 2,
                                                   "rooms/movie_3s", testsupport::kWholeFrame));
            matched = true;
        }
        if (movie.Mode() == kMovieStopped && stoppedAt < 0) stoppedAt = movie.Position();
        positions.push_back(movie.Position());
        if (stoppedAt >= 0 && pass % 10 == 0) {
            EXPECT_EQ(counter.clicks, 1);
            EXPECT_EQ(movie.Length(), 4000);
            movie.Close();
            movie.CloseDevice();
            planesAfter = qorGame::Instance()->Room()->Planes().Count();
            qorGame::Instance()->Quit(true);
        }
    };
    EXPECT_EQ(RunGame(plan), 0);
    EXPECT_EQ(planesWhilePlaying, 1u);  // the movie's plane joined the room
    EXPECT_EQ(planesAfter, 0u);
    EXPECT_TRUE(matched);
    // The position follows the clock (a pass is a sixtieth of a second) and stops at
    // the end.
    ASSERT_GT(positions.size(), 200u);
    EXPECT_LE(positions.front(), 17);
    for (size_t i = 1; i < positions.size(); ++i) ASSERT_GE(positions[i], positions[i - 1]);
    // The last picture (3933 ms) has had its time.
    EXPECT_GE(stoppedAt, 3990);
    EXPECT_LT(stoppedAt, 4100);
    EXPECT_EQ(positions.back(), stoppedAt);
    // The film's chord is in the sound output.
    ASSERT_EQ(mixed.size(), 2u * 2205);
    EXPECT_GT(*std::max_element(mixed.begin(), mixed.end()), 200);
}

TEST_F(MoviePlayerTest, AFilmDamagedPartWayStopsAndTheGameGoesOn) {
    // The 20th picture's data scrambled (at 1.27 s).
    std::string movie = ReadBytes(kMovie);
    size_t at = movie.find("movi");
    for (int i = 0; i <= 20; ++i) at = movie.find("00dc", at + 4);
    for (size_t i = 0; i < 4000; ++i) movie[at + 8 + i] = static_cast<char>((i * 37 + 11) & 0xFF);
    const std::string path = std::filesystem::temp_directory_path() /
                             ("rooms-damaged-" + std::to_string(::getpid()) + ".avi");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << movie;

    MovieDevice& player = Movies();
    int32_t stoppedAt = -1;
    int passesAfterStop = 0;
    Plan plan;
    plan.atPass = [&](int pass, ClickCounter&) {
        if (pass == 2) {
            ASSERT_TRUE(player.Open(path));
            ASSERT_TRUE(player.Play());
        }
        if (pass < 3) return;
        if (stoppedAt < 0 && player.Mode() == kMovieStopped) stoppedAt = player.Position();
        if (stoppedAt >= 0 && ++passesAfterStop == 30) {
            EXPECT_EQ(player.Position(), stoppedAt);  // it does not go on
            player.Close();
            EXPECT_EQ(player.Mode(), kMovieNotReady);
            qorGame::Instance()->Quit(true);
        }
    };
    EXPECT_EQ(RunGame(plan), 0);
    std::filesystem::remove(path);
    EXPECT_GE(stoppedAt, 1200);
    EXPECT_LT(stoppedAt, 1400);
}

TEST_F(MoviePlayerTest, AFileThatIsNoMovieLaysNothingOverTheWindow) {
    const std::string path = std::filesystem::temp_directory_path() /
                             ("rooms-nomovie-" + std::to_string(::getpid()) + ".avi");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "RIFF and nothing more";
    MovieDevice& player = Movies();
    Plan plan;
    plan.atPass = [&](int pass, ClickCounter&) {
        if (pass != 2) return;
        const int32_t windowPlanes = Window::Main()->planes.Count();
        EXPECT_FALSE(player.Open(path));
        EXPECT_FALSE(player.Open(kData + "/missing.avi"));
        EXPECT_EQ(Window::Main()->planes.Count(), windowPlanes);
        EXPECT_EQ(player.Mode(), kMovieNotReady);
        EXPECT_FALSE(player.Play());
        EXPECT_EQ(player.Length(), 0);
        qorGame::Instance()->Quit(true);
    };
    EXPECT_EQ(RunGame(plan), 0);
    std::filesystem::remove(path);
}

TEST_F(MoviePlayerTest, TheRoomGoingTakesThePlaneWithItAndThePlayerSurvives) {
    MovieDevice& player = Movies();
    Plan plan;
    plan.atPass = [&](int pass, ClickCounter&) {
        if (pass == 2) {
            ASSERT_TRUE(player.Open(kMovie));
            ASSERT_TRUE(player.Play());
            qorGame::Instance()->pendingRoom = 200;
        }
        if (pass == 10) {
            // The plane went with room 100; the film goes on without a picture.
            EXPECT_EQ(qorGame::Instance()->Room()->Planes().Count(), 0);
            EXPECT_EQ(player.Mode(), kMoviePlaying);
            EXPECT_GT(player.Position(), 100);
            player.Close();
            qorGame::Instance()->Quit(true);
        }
    };
    EXPECT_EQ(RunGame(plan), 0);
    EXPECT_EQ(plan.roomsMade, 2);
}

TEST(NoMovieDevice, ThereIsNoMovieToPlay) {
    auto device = MakeNoMovieDevice();
    EXPECT_FALSE(device->OpenDevice());
    EXPECT_FALSE(device->Open(kMovie));
    EXPECT_FALSE(device->Play());
    EXPECT_EQ(device->Mode(), kMovieNotReady);
    EXPECT_EQ(device->Length(), 0);
}

}  // namespace
