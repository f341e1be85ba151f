// The intro (room 100): its skip rules, its theme, and how it leaves the movie stage
// whatever the movie does: with the data set's film, with a film that is no movie or
// breaks part-way, and with a movie device that answers as the test says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/movie.h"
#include "engine/scene/room.h"
#include "tests/rooms_support/rooms_run.h"
#include "world/casino.h"
#include "world/rooms/intro.h"

namespace roomstest {
namespace {

// A movie device that answers as the test scripts it, and records what it was asked.
struct FakeMovie : MovieDevice {
    bool deviceThere = true;
    bool opens = true;
    int32_t mode = kMoviePlaying;
    int32_t length = 4000;
    int32_t position = 0;
    int opened = 0, played = 0, closed = 0, devicesClosed = 0;

    bool OpenDevice() override { return deviceThere; }
    bool Open(const std::string&) override {
        ++opened;
        return opens;
    }
    bool Play() override {
        ++played;
        return true;
    }
    int32_t Length() override { return length; }
    int32_t Position() override { return position; }
    int32_t Mode() override { return mode; }
    void Close() override { ++closed; }
    void CloseDevice() override { ++devicesClosed; }
};

class IntroTest : public ::testing::Test {
protected:
    void SetUp() override { ResetIntroSwitches(); }
    void TearDown() override { SetMovieDevice(nullptr); }

    // Installs a fake device, which the test keeps a pointer to.
    FakeMovie* UseFake() {
        auto fake = std::make_unique<FakeMovie>();
        FakeMovie* p = fake.get();
        SetMovieDevice(std::move(fake));
        return p;
    }
};

// Runs the intro with the settings; a click at clickAt (room passes) and another at
// secondClick; returns the passes spent in room 100 and whether the title showed.
struct IntroRun {
    int32_t passesInIntro = 0;
    bool titleShown = false;
    std::vector<int32_t> rooms;
};

IntroRun RunIntro(std::vector<std::pair<std::string, std::string>> settings, int32_t clickAt,
                  int32_t secondClick = -1, int32_t endAfter = 400,
                  std::function<void(GameRun&)> more = nullptr) {
    IntroRun out;
    GameRun run;
    run.settings = std::move(settings);
    run.atPass = [&](GameRun& r) {
        if (r.room == 100) {
            out.passesInIntro = r.roomPass;
            if (Room() && Room()->PicNumber() == kIntroTitlePicture && Intro().sign)
                out.titleShown = true;
            if (r.roomPass == clickAt || r.roomPass == secondClick) Click(320, 240);
            if (more) more(r);
        }
        if (r.room != 100 || r.roomPass >= endAfter) r.Quit();
    };
    EXPECT_EQ(run.Go(), 0);
    out.rooms = run.rooms;
    return out;
}

TEST_F(IntroTest, OneClickDuringTheMovieEndsTheMovieAndTheTitle) {
    const IntroRun r = RunIntro({}, 30);
    EXPECT_EQ(r.rooms, (std::vector<int32_t>{100, 200}));
    EXPECT_FALSE(r.titleShown);
    // The movie stage's pause after the movie (120 ticks) is all that comes after the click.
    EXPECT_GT(r.passesInIntro, 30 + 120);
    EXPECT_LT(r.passesInIntro, 30 + 160);
}

TEST_F(IntroTest, WithoutOneClickStartsTheFirstClickEndsOnlyTheMovie) {
    bool goldenTaken = false;
    const IntroRun r = RunIntro({{"OneClickStarts", "False"}}, 30, 420, 1000, [&](GameRun& run) {
        // The sign lit letter by letter, underlined: the title as a player sees it.
        if (run.roomPass == 300) goldenTaken = MatchesGolden("intro_title");
    });
    EXPECT_TRUE(r.titleShown);
    EXPECT_TRUE(goldenTaken);
    EXPECT_EQ(r.rooms, (std::vector<int32_t>{100, 200}));
    EXPECT_GT(r.passesInIntro, 420);
    EXPECT_LT(r.passesInIntro, 430);
}

TEST_F(IntroTest, WithThemeOnceOffTheTitleRepeatsUntilAClick) {
    int32_t signStarts = 0;
    int32_t lastState = -1;
    const IntroRun r =
        RunIntro({{"OneClickStarts", "false"}, {"ThemeOnce", "FALSE"}, {"ShowMovie", "false"}}, -1,
                 3000, 4000, [&](GameRun&) {
                     qorScript* script = Room() ? Room()->Script() : nullptr;
                     const int32_t state = script ? script->State() : -1;
                     if (state == 4 && lastState != 4) ++signStarts;
                     lastState = state;
                 });
    EXPECT_TRUE(r.titleShown);
    EXPECT_GE(signStarts, 3);  // the sign's animation runs again and again
    EXPECT_EQ(r.rooms, (std::vector<int32_t>{100, 200}));
    EXPECT_GT(r.passesInIntro, 3000);
}

TEST_F(IntroTest, TheThemePlayedOnceEndsTheIntro) {
    // No movie; the theme (12 seconds) is heard to its end, then the intro ends alone.
    const IntroRun r =
        RunIntro({{"ShowMovie", "false"}, {"OneClickStarts", "false"}}, -1, -1, 2000);
    EXPECT_TRUE(r.titleShown);
    EXPECT_EQ(r.rooms, (std::vector<int32_t>{100, 200}));
    EXPECT_GT(r.passesInIntro, 12 * 60);
    EXPECT_LT(r.passesInIntro, 13 * 60);
}

// How the movie stage ends for each answer of the device: the passes until the title.
TEST_F(IntroTest, EveryWayTheMovieEndsLeadsToTheTitle) {
    struct Case {
        const char* what;
        bool opens;
        int32_t mode;
        int32_t position;
        bool expectOpened;
    };
    const Case cases[] = {
        {"fails to open", false, kMoviePlaying, 0, true},
        {"not ready", true, kMovieNotReady, 0, true},
        {"stopped", true, kMovieStopped, 0, true},
        {"paused", true, kMoviePaused, 0, true},
        {"played to its length", true, kMoviePlaying, 4000, true},
    };
    for (const Case& c : cases) {
        ResetIntroSwitches();
        FakeMovie* fake = UseFake();
        fake->opens = c.opens;
        fake->mode = c.mode;
        fake->position = c.position;
        int32_t titleAt = -1;
        RunIntro({{"OneClickStarts", "false"}}, -1, -1, 400, [&](GameRun& run) {
            if (titleAt < 0 && Intro().sign) titleAt = run.roomPass;
        });
        EXPECT_EQ(fake->opened, 1) << c.what;
        EXPECT_EQ(fake->played, c.opens ? 1 : 0) << c.what;
        EXPECT_EQ(fake->devicesClosed, 1) << c.what;
        // A movie that opened is closed once; the title follows the 120 ticks' pause.
        EXPECT_EQ(fake->closed, c.opens ? 1 : 0) << c.what;
        EXPECT_GT(titleAt, 120) << c.what;
        EXPECT_LT(titleAt, 140) << c.what;
    }
    // No device at all: no movie, and the title at once.
    ResetIntroSwitches();
    FakeMovie* none = UseFake();
    none->deviceThere = false;
    int32_t titleAt = -1;
    RunIntro({{"OneClickStarts", "false"}}, -1, -1, 400, [&](GameRun& run) {
        if (titleAt < 0 && Intro().sign) titleAt = run.roomPass;
    });
    EXPECT_EQ(none->opened, 0);
    EXPECT_GE(titleAt, 1);
    EXPECT_LT(titleAt, 10);
}

TEST_F(IntroTest, APlayingMovieIsAskedAgainEverySixTicks) {
    FakeMovie* fake = UseFake();
    int32_t endedAt = -1;
    RunIntro({{"OneClickStarts", "false"}}, -1, -1, 400, [&](GameRun& run) {
        if (run.roomPass == 100) fake->position = 4000;  // the movie reaches its end
        if (endedAt < 0 && fake->closed) endedAt = run.roomPass;
    });
    EXPECT_GE(endedAt, 100);
    EXPECT_LE(endedAt, 100 + 7);
}

TEST_F(IntroTest, LeavingTheRoomWhileTheMoviePlaysClosesTheMovieAndTheDevice) {
    FakeMovie* fake = UseFake();
    RunIntro({}, -1, -1, 400, [&](GameRun& run) {
        if (run.roomPass == 50) Game()->pendingRoom = 101;
    });
    EXPECT_EQ(fake->closed, 1);
    EXPECT_EQ(fake->devicesClosed, 1);
}

// The data set's film, and files that are no movie or break part-way, with the real player.
TEST_F(IntroTest, AFilmThatCannotBeReadCountsAsEnded) {
    const std::string movie = DataFolder() + "/tromble.avi";
    std::ifstream in(movie, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100000u);
    std::string broken = bytes;
    size_t at = broken.find("movi");
    for (int i = 0; i <= 20; ++i) at = broken.find("00dc", at + 4);
    for (size_t i = 0; i < 4000; ++i) broken[at + 8 + i] = static_cast<char>((i * 37 + 11) & 0xFF);
    const std::string folder =
        std::filesystem::temp_directory_path() / ("rooms-intro-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/broken.avi", std::ios::binary) << broken;
    std::ofstream(folder + "/nomovie.avi", std::ios::binary) << "RIFF nothing of a movie";

    struct Case {
        std::string path;
        int32_t minTitle, maxTitle;  // passes in room 100 before the title
    };
    const Case cases[] = {
        {folder + "/nomovie.avi", 120, 140},           // exists, fails to open
        {folder + "/missing.avi", 120, 140},           // cannot be opened at all
        {folder + "/broken.avi", 76 + 120, 90 + 120},  // ends after its 19th picture
        {movie, 240 + 120, 260 + 120},                 // the whole film (4 s)
    };
    for (const Case& c : cases) {
        ResetIntroSwitches();
        int32_t titleAt = -1;
        RunIntro({{"MoviePath", c.path}, {"OneClickStarts", "false"}}, -1, -1, 600,
                 [&](GameRun& run) {
                     if (titleAt < 0 && Intro().sign) titleAt = run.roomPass;
                 });
        EXPECT_GE(titleAt, c.minTitle) << c.path;
        EXPECT_LE(titleAt, c.maxTitle) << c.path;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace roomstest
