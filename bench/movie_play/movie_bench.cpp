// The intro's movie as the game plays it: the data set's title film opened by the
// program's movie player, pumped once a pass (a pass every sixtieth of a second of the
// clock), its pictures drawn into the movie's plane and painted into the frame buffer and
// the window's screen, its sound fed to the audio output. The clock is the null back
// end's manual one, moved a pass at a time, so a film of four seconds is played as fast
// as the machine allows and its processor time set against the four seconds it lasts.
// Target: under 25 % of one core.
//
// The baseline in the same run: the same film only decoded (every packet read and
// decoded, no picture converted or drawn, no sound written), and its ratio to the play.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/platform/framebuffer.h"
#include "engine/platform/window.h"
#include "engine/scene/movie.h"
#include "host/machine.h"
#include "host/movie.h"
#include "host/nullbackend.h"

namespace {

const std::string kMovie = std::string(TROMBLE_DATA_DIR) + "/tromble.avi";
constexpr double kFilmSeconds = 4.0;

double g_decodeSeconds = 0;  // one film, decoded alone

struct Screen {
    Screen() {
        host::null::Start();
        window = std::make_unique<Window>();
        frameBuffer = std::make_unique<FrameBuffer>(640, 480, 16);
        frameBuffer->Present();
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameBuffer> frameBuffer;
};

Screen& TheScreen() {
    static Screen screen;
    return screen;
}

void BM_MovieDecodeAlone(benchmark::State& state) {
    int pictures = 0;
    double total = 0;
    for (auto _ : state) {
        const double t0 = host::SteadySeconds();
        auto reader = host::MovieReader::OpenFile(kMovie);
        if (!reader) {
            state.SkipWithError("the film does not open");
            return;
        }
        pictures = 0;
        std::vector<int16_t> sound(4096);
        while (reader->Read() == host::MovieReader::Status::kOk) {
            while (reader->QueuedPictures() > 0) {
                reader->DropPicture();
                ++pictures;
            }
            while (reader->TakeSound(sound.data(), 2048) > 0) {
            }
        }
        total += host::SteadySeconds() - t0;
    }
    g_decodeSeconds = total / static_cast<double>(state.iterations());
    state.counters["pictures"] = pictures;
    state.counters["core_%"] = 100.0 * g_decodeSeconds / kFilmSeconds;
}
BENCHMARK(BM_MovieDecodeAlone)->Unit(benchmark::kMillisecond);

void BM_MoviePlayedAtItsFrameRate(benchmark::State& state) {
    Screen& screen = TheScreen();
    SetMovieDevice(MakeMoviePlayer());
    MovieDevice& movie = Movies();
    double total = 0;
    uint64_t presents = 0;
    for (auto _ : state) {
        const double t0 = host::SteadySeconds();
        const uint64_t presents0 = screen.frameBuffer->PresentCount();
        if (!movie.Open(kMovie) || !movie.Play()) {
            state.SkipWithError("the film does not play");
            return;
        }
        // The passes of the game: the clock moves a sixtieth of a second, the player
        // pumps, the window paints what changed.
        for (int pass = 1; movie.Mode() == kMoviePlaying && pass < 60 * 10; ++pass) {
            host::null::AdvanceMs(pass % 3 == 0 ? 16 : 17);
            movie.Position();
            screen.window->PaintNow();
        }
        movie.Close();
        presents = screen.frameBuffer->PresentCount() - presents0;
        total += host::SteadySeconds() - t0;
    }
    const double perFilm = total / static_cast<double>(state.iterations());
    state.counters["core_%"] = 100.0 * perFilm / kFilmSeconds;
    state.counters["passes"] = static_cast<double>(presents);
    if (g_decodeSeconds > 0) state.counters["x_decode_alone"] = perFilm / g_decodeSeconds;
    if (perFilm / kFilmSeconds >= 0.25) state.SkipWithError("over 25 % of one core");
    SetMovieDevice(nullptr);
}
BENCHMARK(BM_MoviePlayedAtItsFrameRate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
