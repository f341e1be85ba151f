// Building and reading the game message 703 (the 5-byte HIT record), the busiest
// message of an on-line game. Target: at least 5 million frames per second per
// core each way.
#include <benchmark/benchmark.h>

#include <cstring>

#include "client/commlib/FrmtCtrl.h"
#include "client/commlib/MsgDef.h"
#include "client/commlib/MsgHdr.h"

namespace {

const MessageFormatList& Formats() { return StandardMessageFormats(); }

const uint8_t kHit[5] = {0x43, 0x1F, 0x00, 0x00, 0x00};

// A sender builds one message on its stack per game message and frames it.
void BM_Encode703(benchmark::State& state) {
    const MessageFormatList& formats = Formats();
    uint8_t frame[64];
    for (auto _ : state) {
        PQMessage m(&formats);
        m.BeginEncode(703);
        m.SetBlob(0, kHit, sizeof kHit);
        const uint8_t* out;
        uint32_t n;
        if (m.Encode(&out, &n) != 1) state.SkipWithError("encode failed");
        frame[0] = frame[1] = 0;
        frame[2] = static_cast<uint8_t>(n >> 8);
        frame[3] = static_cast<uint8_t>(n);
        std::memcpy(frame + 4, out, n);
        benchmark::DoNotOptimize(frame);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Encode703);

// A receive loop takes a frame: peeks the header, accepts it, reads the message into
// the buffer handed back, decodes the fields and copies the game's data out.
void BM_Decode703(benchmark::State& state) {
    const MessageFormatList& formats = Formats();
    const uint8_t frame[25] = {0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00, 0x15, 0x00,
                               0x00, 0x02, 0xBF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x05, 0x43, 0x1F, 0x00, 0x00, 0x00};
    uint8_t data[16];
    for (auto _ : state) {
        const uint8_t* message = frame + 4;
        const uint32_t length = 21;
        PQMessage m(&formats);
        PQMessageHeader h;
        h.Read(message, length);
        uint8_t* buffer;
        if (m.DecodeHeader(h, &buffer, length) != 1) state.SkipWithError("header refused");
        std::memcpy(buffer, message, h.totalLength);
        if (m.DecodeFields() != 1) state.SkipWithError("decode failed");
        m.GetBlob(0, data, sizeof data);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Decode703);

}  // namespace

BENCHMARK_MAIN();
