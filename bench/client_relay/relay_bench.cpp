// The game message's round trip between two library instances on loopback through the
// test service's relay (the game port of its game world): instance A sends 703, the
// relay hands it to B as 704, B's game callback answers at once with a point message to
// A (704), and A's game takes it. Beside it, in the same run and through the same
// service process, the same bytes on a bare TCP connection that the service echoes.
// Reported: the median and the 99th percentile of each, in microseconds, and the
// relay's median against the echo's. Target: a median under 200 us, and within three
// times the bare echo.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RecordingHost.h"
#include "client/connections/GameMessageConnection.h"
#include "client/connections/Registrations.h"
#include "client/connections/Session.h"
#include "client/member/MemberSettings.h"
#include "host/folders.h"
#include "tests/client_net/fake_service_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// The 5-byte blackjack HIT record, the busiest game message.
const uint8_t kHit[5] = {0x43, 0x1F, 0x00, 0x00, 0x00};

struct Member {
    Member(const std::string& name, const std::string& registry)
        : user(registry + "/" + name + ".user"),
          machine(registry + "/" + name + ".machine"),
          settings(user, machine),
          session(std::make_unique<ClientSession>(host, settings)) {
        session->StartComms();
        session->Profile().SetMemberName(name);
        session->Profile().SetPassword("pw");
        session->gameServerConnected = 1;  // the game server link is up
    }
    RecordingHost host;
    host::Registry user, machine;
    MemberSettings settings;
    std::unique_ptr<ClientSession> session;
    std::shared_ptr<GameMessageConnection> link;
};

// What the callback does: B answers A at once; A's game is woken.
std::atomic<GameMessageConnection*> g_b{nullptr};
std::atomic<int32_t> g_aNumber{-1}, g_bNumber{-1};
std::mutex g_lock;
std::condition_variable g_arrived;
uint64_t g_arrivals = 0;

int OnGameMessage(void* data, int sender, int length) {
    const std::string text(static_cast<const char*>(data), static_cast<size_t>(length));
    if (text == "A?") {  // at B: who A is; B says who it is
        g_aNumber = sender;
        if (GameMessageConnection* b = g_b.load())
            b->SendToAll(reinterpret_cast<const uint8_t*>("B!"), 2);
        return 0;
    }
    if (text == "B!") {  // at A: who B is
        g_bNumber = sender;
        std::lock_guard<std::mutex> g(g_lock);
        ++g_arrivals;
        g_arrived.notify_one();
        return 0;
    }
    if (sender == g_aNumber.load()) {
        if (GameMessageConnection* b = g_b.load())
            b->SendToPlayer(static_cast<const uint8_t*>(data), static_cast<uint32_t>(length),
                            g_aNumber.load(), 0);
        return 0;
    }
    {
        std::lock_guard<std::mutex> g(g_lock);
        ++g_arrivals;
    }
    g_arrived.notify_one();
    return 0;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

void BM_RelayRoundTripAgainstBareEcho(benchmark::State& state) {
    const bool brief = std::getenv("TROMBLE_BENCH_SECONDS") != nullptr;
    const int samples = brief ? 300 : 5000;
    nettest::FakeService service({"echo=echo"}, 120, {"--world"});
    if (!service.Ok()) {
        state.SkipWithError("the test service did not start");
        return;
    }
    const std::string registry = host::StateFolder("tromble-bench");
    Member a("ann", registry), b("bob", registry);
    TheRegistrations().OpenDeliveries();
    TheRegistrations().Register(Notice::kGameMessage, 1, reinterpret_cast<void*>(&OnGameMessage),
                                nullptr, 0);
    for (Member* m : {&a, &b}) {
        m->link = std::make_shared<GameMessageConnection>(*m->session);
        if (m->link->Connect("127.0.0.1", service.Port("world-gameport")) != 1) {
            state.SkipWithError("the game port did not take the login");
            return;
        }
    }
    // The relay numbers the players: each learns the other's number from a first message.
    g_b = b.link.get();
    // (Asked again until answered: the relay learns of the second player on its own time.)
    bool known = false;
    for (int i = 0; i < 100 && !known; ++i) {
        a.link->SendToAll(reinterpret_cast<const uint8_t*>("A?"), 2);
        std::unique_lock<std::mutex> g(g_lock);
        known =
            g_arrived.wait_for(g, std::chrono::milliseconds(200), [] { return g_arrivals > 0; });
    }
    if (!known) {
        state.SkipWithError("the relay passed nothing on");
        return;
    }

    // The bare echo: one connection of the same socket layer, the same 703 frame.
    PQSocketRef echo = a.session->Comms().CreateSocket(kPQSocketTcp);
    const int32_t address = echo->Resolve("127.0.0.1");
    if (echo->Open(host::ws::kAddrAny, 0) < 0 ||
        echo->Connect(static_cast<uint32_t>(address), service.Port("echo")) != 0) {
        state.SkipWithError("the echo did not connect");
        return;
    }
    const uint8_t frame[21] = {0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x02, 0xBF, 0x01, 0x00, 0x00,
                               0x00, 0x00, 0x00, 0x00, 0x05, 0x43, 0x1F, 0x00, 0x00, 0x00};

    auto relayOnce = [&]() -> double {
        uint64_t before;
        {
            std::lock_guard<std::mutex> g(g_lock);
            before = g_arrivals;
        }
        const auto start = Clock::now();
        a.link->SendToAll(kHit, sizeof kHit);
        std::unique_lock<std::mutex> g(g_lock);
        if (!g_arrived.wait_for(g, std::chrono::seconds(10), [&] { return g_arrivals > before; }))
            return -1;
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    auto echoOnce = [&]() -> double {
        const auto start = Clock::now();
        if (echo->Send(frame, sizeof frame) != 0) return -1;
        int32_t n = 0;
        while ((n = echo->ReadFrame(kPQReadWait)) == 0) {
        }
        if (n < 0) return -1;
        uint8_t back[32];
        echo->Read(back, sizeof back, false);
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };

    for (int i = 0; i < 50; ++i) {  // the first round trips warm both roads up
        relayOnce();
        echoOnce();
    }
    std::vector<double> relay, bare;
    relay.reserve(samples);
    bare.reserve(samples);
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            const double r = relayOnce();
            const double e = echoOnce();
            if (r < 0 || e < 0) {
                state.SkipWithError("a round trip did not come back");
                break;
            }
            relay.push_back(r);
            bare.push_back(e);
        }
    }
    const double relayMedian = Percentile(relay, 0.5), echoMedian = Percentile(bare, 0.5);
    state.counters["relay_median_us"] = relayMedian;
    state.counters["relay_p99_us"] = Percentile(relay, 0.99);
    state.counters["echo_median_us"] = echoMedian;
    state.counters["echo_p99_us"] = Percentile(bare, 0.99);
    state.counters["relay_to_echo"] = echoMedian > 0 ? relayMedian / echoMedian : 0;
    state.counters["samples"] = static_cast<double>(relay.size());

    TheRegistrations().Register(Notice::kGameMessage, 0, nullptr, nullptr, 0);
    g_b = nullptr;
    a.session->Comms().CloseSocket(echo);
    for (Member* m : {&a, &b}) {
        m->link->Disconnect();
        m->session->Retire(m->link);
        m->link.reset();
        ReleaseSession(std::move(m->session));
    }
}
BENCHMARK(BM_RelayRoundTripAgainstBareEcho)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
