// A full repaint as a room makes it: the 640 x 480 room picture, then 50 sprites (a
// quarter of them translucent, with transparent edges and some alpha pixels), then the
// upload of what changed to the window's texture and the present. The window runs on
// SDL's dummy video driver unless SDL_VIDEODRIVER says otherwise, so "upload" is the
// texture update of the software renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "bench/support/room_picture.h"
#include "engine/platform/bitmap.h"
#include "engine/platform/framebuffer.h"
#include "engine/platform/viewcodec.h"
#include "engine/platform/window.h"

namespace {

viewcodec::ViewSource Sprite() {
    viewcodec::ViewSource v;
    for (int i = 0; i < 256; ++i)
        v.colors[i] = {static_cast<uint8_t>(i * 5), 100, static_cast<uint8_t>(i)};
    viewcodec::CelSource c;
    c.width = 48;
    c.height = 64;
    c.pixels.resize(48 * 64);
    c.alpha.resize(48 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 48; ++x) {
            const int dx = x - 24, dy = y - 32;
            const int d = dx * dx * 4 / 3 + dy * dy * 3 / 4;
            const size_t i = static_cast<size_t>(y) * 48 + x;
            c.pixels[i] = static_cast<uint8_t>(1 + (x + y) % 40);
            c.alpha[i] = d > 600 ? 0 : d > 520 ? 128 : 255;
        }
    v.loops = {{c}};
    return v;
}

struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        window = std::make_unique<Window>();
        frameBuffer = std::make_unique<FrameBuffer>(640, 480, 16);
        std::vector<uint8_t> bytes;
        viewcodec::EncodeView(benchsupport::RoomPicture(), bytes);
        picture.LoadFromBytes(bytes.data(), bytes.size());
        viewcodec::EncodeView(Sprite(), bytes);
        sprite.LoadFromBytes(bytes.data(), bytes.size());
        frameBuffer->Present();
    }
    void Draw() {
        PlaneArea plane{0, 0, {0, 0, 640, 480}};
        picture.DrawInPlane(0, 0, 0, 0, plane, 255);
        for (int i = 0; i < 50; ++i)
            sprite.DrawInPlane(0, 0, (i * 97) % 620 - 10, (i * 53) % 440 - 10, plane,
                               i % 4 == 0 ? 160 : 255);
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameBuffer> frameBuffer;
    ViewBitmap picture;
    ViewBitmap sprite;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_FullRepaintAndUpload(benchmark::State& state) {
    Scene& s = TheScene();
    if (!s.frameBuffer->Screen()) {
        state.SkipWithError("no screen");
        return;
    }
    const uint64_t uploads = s.frameBuffer->UploadCount();
    for (auto _ : state) {
        s.Draw();
        s.frameBuffer->Present();
    }
    state.counters["uploads/pass"] = static_cast<double>(s.frameBuffer->UploadCount() - uploads) /
                                     static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullRepaintAndUpload)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintDrawOnly(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        s.Draw();
        benchmark::ClobberMemory();
    }
    s.frameBuffer->Present();
}
BENCHMARK(BM_FullRepaintDrawOnly)->Unit(benchmark::kMicrosecond);

// A pass with nothing dirty: the texture is shown again, nothing is uploaded.
void BM_PresentNothingDirty(benchmark::State& state) {
    Scene& s = TheScene();
    s.frameBuffer->Present();
    const uint64_t uploads = s.frameBuffer->UploadCount();
    for (auto _ : state) s.frameBuffer->Present();
    state.counters["uploads/pass"] = static_cast<double>(s.frameBuffer->UploadCount() - uploads) /
                                     static_cast<double>(state.iterations());
    if (s.frameBuffer->UploadCount() != uploads)
        state.SkipWithError("a pass with nothing dirty uploaded");
}
BENCHMARK(BM_PresentNothingDirty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
