/*
 * Builds the test views in memory from small pixel functions, packs them into one volume, and sets
 * up the room and game objects that the scene tests run on. Each view starts from a common
 * palette, is encoded to bytes and becomes a numbered item of the volume. SetUp builds from the
 * back end up to the game, and TearDown takes things down from the game. StartRoom installs a
 * factory and runs one pass, in which the game's NewRoom calls that factory and initialises the
 * room.
 */
#include "tests/engine_scene/scene_fixture.h"

#include <string>
#include <vector>

#include "engine/platform/event.h"
#include "engine/platform/timer.h"
#include "engine/platform/viewcodec.h"
#include "engine/resources/volume.h"
#include "engine/scene/lifetime.h"
#include "engine/scene/plane.h"
#include "host/nullbackend.h"
#include "host/video.h"
#include "tests/support/golden.h"
#include "tools/packer/volwriter.h"

namespace scenetest {

namespace {

using viewcodec::CelSource;
using viewcodec::ViewSource;

// Colour indices shared by the test views.
enum : uint8_t {
    // Starts at 1 because index 0 is the transparent pixel in the functions given to Cel.
    kSkyIndex = 1,
    kFloorIndex,
    kWallIndex,
    kGlassIndex,
    kFigureIndex,
    kPanelIndex,
    kRingIndex,
    kWhiteIndex,
    kBlackIndex,
    kLampIndex0,  // four lamp colours follow
    // The lamps hold 10 to 13, so this is 14. A fifth lamp colour would need this offset changed
    // too.
    kSparkIndex = kLampIndex0 + 4,
    kBorderIndex,
};

ViewSource WithColors() {
    ViewSource v;
    // Taking a reference to an array of exactly three bytes makes a colour of another length fail
    // to compile.
    auto set = [&](uint8_t index, const uint8_t(&rgb)[3]) {
        v.colors[index] = {rgb[0], rgb[1], rgb[2]};
    };
    set(kSkyIndex, Colors::kSky);
    set(kFloorIndex, Colors::kFloor);
    set(kWallIndex, Colors::kWall);
    set(kGlassIndex, Colors::kGlass);
    set(kFigureIndex, Colors::kFigure);
    set(kPanelIndex, Colors::kPanel);
    set(kRingIndex, Colors::kRing);
    v.colors[kWhiteIndex] = {255, 255, 255};
    v.colors[kBlackIndex] = {0, 0, 0};
    v.colors[kLampIndex0] = {255, 64, 0};
    v.colors[kLampIndex0 + 1] = {255, 160, 0};
    v.colors[kLampIndex0 + 2] = {255, 224, 64};
    v.colors[kLampIndex0 + 3] = {255, 255, 160};
    v.colors[kSparkIndex] = {255, 128, 255};
    v.colors[kBorderIndex] = {220, 220, 240};
    return v;
}

// A cel filled by a function of (x, y) giving an index (0: transparent).
CelSource Cel(int w, int h, int ox, int oy, const std::function<uint8_t(int, int)>& at) {
    CelSource c;
    c.width = w;
    c.height = h;
    c.originX = ox;
    c.originY = oy;
    // Rows are stored one after another without padding, so (x, y) is at y * w + x. In the 640 x
    // 480 picture the last pixel is 479 * 640 + 639 = 307199.
    c.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.pixels[static_cast<size_t>(y) * w + x] = at(x, y);
    return c;
}

std::string Encode(const ViewSource& view) {
    std::vector<uint8_t> bytes;
    viewcodec::EncodeView(view, bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::string PictureView() {
    ViewSource v = WithColors();
    v.loops = {{Cel(640, 480, 0, 0, [](int x, int y) -> uint8_t {
        if (y >= 360) return kFloorIndex;
        if (x >= 400 && x < 560 && y >= 120 && y < 360) {
            // Bars 8 pixels wide at the left, right, top and middle of the window; glass reaches
            // down to the floor. At y 200, x 404 and x 480 are bars and x 420 is glass.
            const bool frameBar = x < 408 || x >= 552 || y < 128 || (x >= 476 && x < 484);
            return frameBar ? kWallIndex : kGlassIndex;
        }
        return y < 120 ? kSkyIndex : kWallIndex;
    })}};
    return Encode(v);
}

std::string FigureView() {
    ViewSource v = WithColors();
    auto figure = [](int step) {
        return Cel(16, 24, 8, 23, [step](int x, int y) -> uint8_t {
            if (y < 6) return (x >= 5 && x < 11) ? kWhiteIndex : 0;  // head
            if (y < 18) return (x >= 3 && x < 13) ? kFigureIndex : 0;
            // Step 0 puts the legs at x 3..5 and 10..12, step 2 at 5..7 and 8..10, where they
            // touch.
            const bool left = x >= 3 + step && x < 6 + step;  // legs apart or together
            const bool right = x >= 10 - step && x < 13 - step;
            return (left || right) ? kBlackIndex : 0;
        });
    };
    v.loops = {{figure(0), figure(2)}};
    return Encode(v);
}

std::string LampView() {
    ViewSource v = WithColors();
    v.loops.resize(1);
    for (int c = 0; c < 4; ++c)
        v.loops[0].push_back(Cel(20, 20, 0, 0, [c](int x, int y) -> uint8_t {
            return (x == 10 && y == 10) ? 0 : static_cast<uint8_t>(kLampIndex0 + c);
        }));
    return Encode(v);
}

std::string EyesView() {
    ViewSource v = WithColors();
    v.loops.resize(1);
    for (int shut = 0; shut < 3; ++shut)
        v.loops[0].push_back(Cel(24, 12, 12, 6, [shut](int x, int y) -> uint8_t {
            // The lid takes 0, 4 or 8 rows. At 4 the pupils (rows 4..7) are still whole, at 8 they
            // are gone and four white rows remain. The x % 12 below draws the same eye twice.
            const int lid = shut * 4;  // rows covered by the lid
            if (y < lid) return kFigureIndex;
            const bool pupil = (x % 12 >= 4 && x % 12 < 8 && y >= 4 && y < 8);
            return pupil ? kBlackIndex : kWhiteIndex;
        }));
    return Encode(v);
}

std::string PanelView() {
    ViewSource v = WithColors();
    v.loops = {{Cel(200, 100, 0, 0, [](int x, int y) -> uint8_t {
        const bool border = x < 4 || y < 4 || x >= 196 || y >= 96;
        return border ? kBorderIndex : kPanelIndex;
    })}};
    return Encode(v);
}

std::string RingView() {
    ViewSource v = WithColors();
    v.loops = {{Cel(10, 10, 0, 0,
                    [](int x, int y) -> uint8_t {
                        const bool centre = x >= 4 && x <= 5 && y >= 4 && y <= 5;
                        const bool corner = (x == 0 || x == 9) && (y == 0 || y == 9);
                        return (centre || corner) ? 0 : kRingIndex;
                    })},
               {}};
    return Encode(v);
}

std::string SparkView() {
    ViewSource v = WithColors();
    v.loops = {{Cel(6, 6, 3, 3, [](int, int) -> uint8_t { return kSparkIndex; })}};
    return Encode(v);
}

}  // namespace

const std::string& TestViewVolume() {
    // Built at the first call and kept until the process ends, so every test opens the same bytes
    // and the returned reference stays valid.
    static const std::string bytes = [] {
        std::vector<packer::Item> items = {
            {"9000.TEX", PictureView()}, {"9001.TEX", FigureView()}, {"9002.TEX", LampView()},
            {"9003.TEX", EyesView()},    {"9004.TEX", PanelView()},  {"9005.TEX", RingView()},
            {"9006.TEX", SparkView()},
        };
        std::string out, error;
        packer::BuildVolume(std::move(items), out, error);
        return out;
    }();
    return bytes;
}

TestGame::TestGame() = default;

void TestGame::NewRoom(int32_t number) {
    qorGame::NewRoom(number);
    if (!makeRoom) return;
    qorRoom* room = makeRoom(number);
    // The game gets the room before Init runs, so a test's set-up can already reach it through the
    // game. A factory may return null; then there is nothing to initialise.
    SetRoom(room);
    if (room) room->Init();
}

TestRoom::TestRoom(std::function<void(TestRoom&)> setUp, int32_t picture)
    : setUp_(std::move(setUp)) {
    SetPic(picture);
}

void TestRoom::Init() {
    qorRoom::Init();
    // Runs after the base Init, so the set-up adds its objects to an initialised room. An empty
    // function is skipped.
    if (setUp_) setUp_(*this);
    if (qorGame* game = qorGame::Instance()) game->EndBusy();
}

qorProp* ShownProp(int32_t view, int32_t x, int32_t y, qorPlane* plane) {
    auto* prop = new qorProp();
    // The view and the plane are set before Init, the position and Show come after it. Nothing
    // here deletes the prop; the caller gets a plain pointer.
    prop->SetView(view);
    if (plane) prop->SetPlane(plane);
    prop->Init();
    prop->MoveTo(x, y);
    prop->Show();
    return prop;
}

qorActor* ShownActor(int32_t view, int32_t x, int32_t y) {
    auto* actor = new qorActor();
    actor->SetView(view);
    actor->Init();
    actor->MoveTo(x, y);
    actor->Show();
    return actor;
}

uint16_t SceneTest::Rgb565(uint8_t red, uint8_t green, uint8_t blue) {
    // Keeps the top 5, 6 and 5 bits. Sky (96, 160, 224) gives 0x6000 | 0x0500 | 0x001C = 0x651C.
    return static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
}

void SceneTest::SetUp() {
    // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still runs,
    // so it must cope with members that are still null.
    ASSERT_TRUE(host::null::Start());
    window = std::make_unique<Window>();
    frame = std::make_unique<FrameBuffer>(640, 480, 16);  // makes the window and its screen
    ASSERT_NE(window->Handle(), nullptr) << host::LastVideoError();
    ASSERT_NE(frame->Screen(), nullptr);
    manager = std::make_unique<ResourceManager>();
    auto* volume = new Volume();
    ASSERT_TRUE(volume->OpenBytes(TestViewVolume()));
    manager->AddVolume(volume);
    ResourceManager::SetMain(manager.get());
    game = std::make_unique<TestGame>();
}

void SceneTest::TearDown() {
    game.reset();
    // Comes after the game is gone, to delete what its end may have left waiting, and while the
    // resource manager still exists.
    DeleteDisposedObjects();
    // The main manager is a plain pointer to the object deleted next, so it is cleared first.
    ResourceManager::SetMain(nullptr);
    manager.reset();
    frame.reset();
    window.reset();
}

TestRoom& SceneTest::StartRoom(std::function<void(TestRoom&)> setUp, int32_t picture) {
    // The set-up and picture are copied because the factory stays in the game after this call
    // returns and serves later rooms too; each one replaces `room`.
    game->makeRoom = [this, setUp, picture](int32_t) {
        room = new TestRoom(setUp, picture);
        return room;
    };
    Pass();
    EXPECT_NE(room, nullptr);
    return *room;
}

void SceneTest::Pass(int count) {
    // The advance is measured from the present time, so a pass moves exactly one tick wherever in
    // a tick the clock stands. Ticks are rounded to the nearest sixtieth, so from 0 ms the first
    // step is 9 ms.
    for (int i = 0; i < count; ++i) {
        // The null back end's clock moves to the next tick's first millisecond.
        host::null::AdvanceMs(Timer::MsOfTick(Timer::Ticks() + 1) - Timer::NowMs());
        game->Doit();
    }
}

void SceneTest::Paint() { window->Paint(window->drawingArea); }

::testing::AssertionResult SceneTest::ShownFrameMatches(const std::string& golden) {
    const host::null::Frame shown = host::null::PresentedFrame();
    if (shown.width != 640 || shown.height != 480)
        return ::testing::AssertionFailure() << "no 640 x 480 frame was presented";
    // The row length is in bytes: 640 pixels of 16 bits make 1280.
    return testsupport::MatchesGolden(shown.pixels.data(), shown.width, shown.height,
                                      shown.width * 2, golden, testsupport::kWholeFrame);
}

bool SceneTest::Route(int32_t type, int32_t x, int32_t y, uint32_t modifiers) {
    qorEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.modifiers = modifiers;
    return window->HandleEvent(event);
}

}  // namespace scenetest
