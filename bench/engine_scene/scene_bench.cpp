// A room as the game runs it, tick by tick: a 640 x 480 picture and 100 animated props
// (a quarter of them translucent, many overlapping, each cycling its cels at its own
// speed, a fifth of them walking), over 600 ticks of a fake clock. Each tick is one pass
// of the game (scripts, cyclers, motions, invalidation) and the window's paint: the
// invalidated areas drawn into the frame buffer and uploaded to the window's texture.
// The baseline redraws and uploads the whole frame every tick. The window runs on SDL's
// dummy video driver unless SDL_VIDEODRIVER says otherwise.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/room_picture.h"
#include "engine/platform/bitmap.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/viewcodec.h"
#include "engine/platform/window.h"
#include "engine/resources/resourcemanager.h"
#include "engine/resources/volume.h"
#include "engine/scene/cycle.h"
#include "engine/scene/game.h"
#include "engine/scene/motion.h"
#include "engine/scene/plane.h"
#include "engine/scene/room.h"
#include "engine/scene/view.h"
#include "host/video.h"
#include "tools/packer/volwriter.h"

namespace {

constexpr int kProps = 100;
constexpr int kTicks = 600;
constexpr int kPropViews = 12;
constexpr int32_t kPictureNumber = 7000;

using viewcodec::CelSource;
using viewcodec::ViewSource;

std::string Encode(const ViewSource& view) {
    std::vector<uint8_t> bytes;
    viewcodec::EncodeView(view, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// A sprite of its own size and shape: a figure with transparent edges and a soft rim of
// alpha pixels; each cel is shifted and recoloured.
std::string Sprite(int number, std::mt19937& rng) {
    ViewSource v;
    for (int i = 0; i < 256; ++i)
        v.colors[i] = {static_cast<uint8_t>(i * 5 + number * 20),
                       static_cast<uint8_t>(100 + number), static_cast<uint8_t>(i)};
    const int w = 24 + static_cast<int>(rng() % 40), h = 32 + static_cast<int>(rng() % 48);
    const int cels = 3 + static_cast<int>(rng() % 6);
    v.loops.resize(1);
    for (int cel = 0; cel < cels; ++cel) {
        CelSource c;
        c.width = w;
        c.height = h;
        c.originX = w / 2;
        c.originY = h - 1;
        c.pixels.resize(static_cast<size_t>(w) * h);
        c.alpha.resize(c.pixels.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = (x - w / 2) * 100 / w, dy = (y - h / 2) * 100 / h;
                const int d = dx * dx + dy * dy + cel * 40;
                const size_t i = static_cast<size_t>(y) * w + x;
                c.pixels[i] = static_cast<uint8_t>(1 + (x + y + cel * 7) % 40);
                c.alpha[i] = d > 2600 ? 0 : d > 2300 ? 128 : 255;
            }
        v.loops[0].push_back(std::move(c));
    }
    return Encode(v);
}

std::string Archive() {
    std::mt19937 rng(7);
    std::vector<packer::Item> items{
        {std::to_string(kPictureNumber) + ".TEX", Encode(benchsupport::RoomPicture())}};
    for (int i = 0; i < kPropViews; ++i)
        items.push_back({std::to_string(kPictureNumber + 1 + i) + ".TEX", Sprite(i, rng)});
    std::string out, error;
    packer::BuildVolume(std::move(items), out, error);
    return out;
}

class BenchGame : public qorGame {
public:
    BenchGame() {
        SetTickSource([this] { return tick; });
        SetIdleSleep(false);
    }
    void NewRoom(int32_t number) override {
        qorGame::NewRoom(number);
        auto* room = new qorRoom();
        room->SetPic(kPictureNumber);
        SetRoom(room);
        room->Init();
        if (makeCast) makeCast();
        EndBusy();
    }
    std::function<void()> makeCast;
    uint32_t tick = 1000;
};

// The 100 props: places, speeds and opacities from a fixed generator.
void MakeCast(bool animated) {
    std::mt19937 rng(11);
    for (int i = 0; i < kProps; ++i) {
        const bool walks = i % 5 == 0;
        qorProp* prop = walks ? new qorActor() : new qorProp();
        prop->SetView(kPictureNumber + 1 + static_cast<int>(rng() % kPropViews));
        prop->Init();
        // Clustered in a few groups so that many overlap.
        const int group = static_cast<int>(rng() % 6);
        const int x = 60 + group * 100 + static_cast<int>(rng() % 90) - 45;
        const int y = 120 + (group % 3) * 120 + static_cast<int>(rng() % 80);
        prop->MoveTo(x, y);
        prop->SetPriority(y);
        if (i % 4 == 1) prop->SetOpacity(160);
        prop->cycleSpeed = 3 + static_cast<int>(rng() % 8);
        prop->SetCel(static_cast<int>(rng() % 8));
        prop->Show();
        if (!animated) continue;
        prop->SetCycle(new qorForward());
        if (walks) {
            auto* actor = static_cast<qorActor*>(prop);
            actor->moveSpeed = 2 + static_cast<int>(rng() % 4);
            actor->SetMotion(new qorMoveTo(nullptr, 640 - x, y + static_cast<int>(rng() % 40)));
        }
    }
}

struct Scene {
    explicit Scene(bool animated) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        window = std::make_unique<Window>();
        frame = std::make_unique<FrameBuffer>(640, 480, 16);
        manager = std::make_unique<ResourceManager>();
        auto* volume = new Volume();
        volume->OpenBytes(Archive());
        manager->AddVolume(volume);
        ResourceManager::SetMain(manager.get());
        game = std::make_unique<BenchGame>();
        game->makeCast = [animated] { MakeCast(animated); };
        Tick();  // makes the room
        window->Paint(window->drawingArea);
    }
    ~Scene() {
        game.reset();
        ResourceManager::SetMain(nullptr);
        manager.reset();
        frame.reset();
        window.reset();
    }
    void Tick() {
        ++game->tick;
        game->Doit();
    }
    // The window is painted when something in it was invalidated (the window system
    // sends no paint message otherwise).
    void Paint() {
        if (window->redrawPending) window->Paint(window->drawingArea);
    }
    // The whole room drawn and uploaded, as with nothing but full repaints.
    void FullRepaint() {
        window->Invalidate(window->drawingArea);
        Paint();
    }
    bool HasScreen() const { return frame->Screen() != nullptr; }

    std::unique_ptr<Window> window;
    std::unique_ptr<FrameBuffer> frame;
    std::unique_ptr<ResourceManager> manager;
    std::unique_ptr<BenchGame> game;
};

double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// One iteration: 600 ticks, each a game pass and the paint of what changed.
void BM_AnimatedRoomTicks(benchmark::State& state) {
    double totalMs = 0, paintMs = 0;
    std::vector<double> tickMs;
    uint64_t uploads = 0, pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(true);
        if (!scene->HasScreen()) {
            state.SkipWithError("no screen");
            return;
        }
        const uint64_t before = scene->frame->UploadCount();
        const uint64_t pixelsBefore = scene->frame->Screen()->UploadedPixels();
        state.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) {
            const auto start = std::chrono::steady_clock::now();
            scene->Tick();
            const auto passed = std::chrono::steady_clock::now();
            scene->Paint();
            const auto end = std::chrono::steady_clock::now();
            tickMs.push_back(Ms(end - start));
            totalMs += Ms(end - start);
            paintMs += Ms(end - passed);
        }
        state.PauseTiming();
        uploads += scene->frame->UploadCount() - before;
        pixels += scene->frame->Screen()->UploadedPixels() - pixelsBefore;
        scene.reset();
        state.ResumeTiming();
    }
    const double ticks = static_cast<double>(kTicks) * static_cast<double>(state.iterations());
    state.counters["ms_per_tick"] = totalMs / ticks;
    state.counters["paint_ms_per_tick"] = paintMs / ticks;
    // Wall-clock ticks: on a loaded machine the worst ones include being preempted.
    std::sort(tickMs.begin(), tickMs.end());
    if (!tickMs.empty()) {
        state.counters["p99_tick_ms"] = tickMs[tickMs.size() * 99 / 100];
        state.counters["worst_tick_ms"] = tickMs.back();
    }
    state.counters["uploads_per_tick"] = static_cast<double>(uploads) / ticks;
    state.counters["frame_share_drawn"] = static_cast<double>(pixels) / ticks / (640.0 * 480.0);
}
BENCHMARK(BM_AnimatedRoomTicks)->Unit(benchmark::kMillisecond)->Iterations(5);

// The baseline: the same 600 ticks, but the whole frame drawn and uploaded each tick.
void BM_AnimatedRoomFullRepaints(benchmark::State& state) {
    double totalMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(true);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < kTicks; ++t) {
            scene->Tick();
            scene->FullRepaint();
        }
        totalMs += Ms(std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_tick"] =
        totalMs / (static_cast<double>(kTicks) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AnimatedRoomFullRepaints)->Unit(benchmark::kMillisecond)->Iterations(5);

// Ticks where nothing moves: nothing is invalidated, drawn or uploaded.
void BM_StillRoomTicks(benchmark::State& state) {
    Scene scene(false);
    const uint64_t uploads = scene.frame->UploadCount();
    for (auto _ : state) {
        scene.Tick();
        scene.Paint();
    }
    const uint64_t more = scene.frame->UploadCount() - uploads;
    state.counters["uploads_per_tick"] =
        static_cast<double>(more) / static_cast<double>(state.iterations());
    if (more != 0) state.SkipWithError("a tick where nothing moved uploaded");
}
BENCHMARK(BM_StillRoomTicks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
