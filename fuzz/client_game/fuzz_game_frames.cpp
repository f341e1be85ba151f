// Fuzz target of the game's received data: the bytes are a run of TCP frames (each a
// 16-bit length and that many bytes of a message) handed, decoded, to the game-message
// handler (queued, or to a callback, by the input's first byte) with the queue then
// taken from by player and size; or one UDP datagram to the UDP handler; or a reply of
// the results server to the two reply readers. Nothing may read or write out of bounds,
// hang, or leave the queue holding what it was not given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "client/api/gamedata.h"
#include "client/commlib/MsgHdr.h"
#include "client/connections/Formats.h"
#include "client/connections/GameMessageConnection.h"
#include "client/connections/Registrations.h"
#include "client/connections/Session.h"
#include "client/connections/UdpGameConnection.h"
#include "client/member/MemberSettings.h"
#include "host/registry.h"

namespace {

size_t g_delivered = 0;
int OnData(void* data, int, int length) {
    if (length < 0) __builtin_trap();
    volatile uint8_t sum = 0;
    for (int i = 0; i < length; ++i) sum = sum + static_cast<uint8_t*>(data)[i];
    ++g_delivered;
    return 0;
}

struct World {
    RecordingHost host;
    host::Registry user{"/dev/null/fuzz-user"}, machine{"/dev/null/fuzz-machine"};
    MemberSettings settings{user, machine};
    ClientSession session{host, settings, ScaledTiming(0.01)};
    GameMessageConnection link{session};
    GameMessageHandler tcp{session, link};
    UdpMessageHandler udp{session};
    World() { TheRegistrations().OpenDeliveries(); }
};

World& TheWorld() {
    static World* w = new World();
    return *w;
}

void Dispatch(PQMessageHandler& handler, const uint8_t* data, size_t size) {
    PQMessage m(CreateMessageFormatList());
    if (m.Decode(data, size)) handler.Dispatch(&m, m.GetHeader(), m.GetBuffer());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    World& w = TheWorld();
    const uint8_t mode = data[0];
    ++data;
    --size;
    switch (mode % 4) {
    case 0:
    case 1: {
        // Game messages, queued (mode 0) or to a callback (mode 1).
        TheRegistrations().Register(Notice::kGameMessage, mode % 4,
                                    mode % 4 ? reinterpret_cast<void*>(&OnData) : nullptr, nullptr,
                                    0);
        size_t queued = 0;
        while (size >= 2) {
            const size_t n = std::min<size_t>(size - 2, (data[0] << 8) | data[1]);
            const size_t before = w.link.Queue().Size();
            Dispatch(w.tcp, data + 2, n);
            queued += w.link.Queue().Size() - before;
            data += 2 + n;
            size -= 2 + n;
        }
        if (mode % 4 == 0 && w.link.Queue().Size() != queued) __builtin_trap();
        uint8_t out[64];
        for (int32_t player = 0; player < 8 && !w.link.Queue().Empty(); ++player) {
            const int32_t got = w.link.Peek(out, sizeof out, player);
            if (got > static_cast<int32_t>(sizeof out)) __builtin_trap();
            if (got >= 0) w.link.Queue().Take(out, static_cast<uint32_t>(player % 3), player, true);
        }
        w.link.Queue().Clear();
        TheRegistrations().Register(Notice::kGameMessage, 0, nullptr, nullptr, 0);
        break;
    }
    case 2: {
        // One UDP datagram, held for the game (no registration) and taken.
        Dispatch(w.udp, data, size);
        uint8_t out[kUdpDataSize + 8];
        int32_t sender = 0;
        const int32_t got = w.udp.TakeWaiting(out, sizeof out, &sender);
        if (got > static_cast<int32_t>(kUdpDataSize)) __builtin_trap();
        break;
    }
    case 3: {
        // A results server's replies.
        const std::string reply(reinterpret_cast<const char*>(data), size);
        uint8_t out[40];
        const int32_t want = static_cast<int32_t>(size % 40) - 4;
        const int32_t n = api::CopyGlobalData(reply, out, want);
        if (n < -1 || n > (want > 0 ? want : 0)) __builtin_trap();
        api::ResultsPosted(reply);
        break;
    }
    }
    return 0;
}
