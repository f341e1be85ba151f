// The game message's round trip between two library instances on loopback through the
// test service's relay (the game port of its game world): instance A sends 703, the
// relay hands it to B as 704, B's game callback answers at once with a point message to
// A (704), and A's game callback takes it. Beside it, in the same run and through the
// same service process, the bare echo: a third instance sends the same message as a
// point message (704) to the service's echo, which sends the frame back as it came, and
// the instance's game callback takes it. Both roads are the game's own both ways: the
// link's send, the receive thread, the game-message handler and the game's callback.
//
// The messages are the game's own records (chat lines, heads, bankrolls, moves,
// personas, blackjack bets, actions and seat money), each sample another one; every
// message that comes back is checked against what was sent. A round trip ends when the
// game's callback has the message (the time is taken there, not when the benchmark's
// own thread has woken up to look).
//
// Reported: the median and the 99th percentile of each, in microseconds, and the
// relay's median against the echo's. Target: a median under 200 us, and within three
// times the bare echo.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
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
#include "online/netrecords.h"
#include "tests/client_net/fake_service_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// The player number the echo's point messages carry (the echo sends them back as they
// are, so its answers come "from" this number; the relay numbers players from 100).
constexpr int32_t kEchoMark = 9000;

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

void PutLe32(Bytes& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
void PutLeDouble(Bytes& b, size_t at, double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// The blackjack table's records (little-endian: the 32-bit type, then its values).
Bytes BlackjackBet(double bet) {
    Bytes b(12);
    PutLe32(b, 0, 8002);
    PutLeDouble(b, 4, bet);
    return b;
}
Bytes BlackjackAction(int32_t action, int32_t hand) {  // 1 hit ... 5 surrender
    Bytes b(5);
    PutLe32(b, 0, 8002 + action);
    b[4] = static_cast<uint8_t>(hand);
    return b;
}
Bytes BlackjackMoney(int32_t occupied, double first) {
    Bytes b(48);
    PutLe32(b, 0, 8009);
    PutLe32(b, 4, occupied);
    for (int i = 0; i < 5; ++i) PutLeDouble(b, 8 + 8 * i, i < occupied ? first + 25.0 * i : -1.0);
    return b;
}

// Distinct messages of the kinds a table sends, in the mix of a busy game: mostly
// actions, moves and bets, now and then a chat line, a bankroll, a head or seat money.
std::vector<Bytes> GameMessages(size_t count) {
    static const char* const kLines[] = {"hit me",
                                         "nice hand!",
                                         "dealer always wins",
                                         "anyone for poker after this?",
                                         "gg",
                                         "I'll double down on eleven every time, thanks"};
    std::vector<Bytes> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int32_t k = static_cast<int32_t>(i);
        switch (i % 10) {
        case 0:
        case 5: out.push_back(BlackjackAction(1 + k % 5, k % 2)); break;
        case 1:
        case 6: out.push_back(netrec::MakeMove(20 + k % 600, 40 + k % 400, k % 4)); break;
        case 2: out.push_back(BlackjackBet(5.0 * (1 + k % 100))); break;
        case 3: out.push_back(netrec::MakeChat(kLines[k % 6], k % 7 == 0)); break;
        case 4: out.push_back(netrec::MakeBankroll(1000.0 + 12.5 * k)); break;
        case 7: out.push_back(netrec::MakePersona(k % 10, k % 640, k % 480, 500.0 + k)); break;
        case 8: out.push_back(netrec::MakeHead(k % 10, 250.0 + 0.5 * k)); break;
        default: out.push_back(BlackjackMoney(1 + k % 5, 100.0 + k)); break;
        }
    }
    return out;
}

// What the callback does. At B: who A is (then B says who it is), or A's message,
// answered at once as a point message to A. At A: who B is, or B's answer. At the
// echo's instance: the echo. An arrival is stamped here and handed to the benchmark.
struct Arrival {
    std::mutex lock;
    std::condition_variable cv;
    uint64_t count = 0;
    Clock::time_point at;
    Bytes data;
};
Arrival g_arrival;
std::atomic<GameMessageConnection*> g_b{nullptr};
std::atomic<int32_t> g_aNumber{-1}, g_bNumber{-1};

void Arrive(const void* data, int length) {
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> g(g_arrival.lock);
        g_arrival.at = now;
        const auto* p = static_cast<const uint8_t*>(data);
        g_arrival.data.assign(p, p + length);
        ++g_arrival.count;
    }
    g_arrival.cv.notify_one();
}

int OnGameMessage(void* data, int sender, int length) {
    if (length == 2 && std::memcmp(data, "A?", 2) == 0) {
        g_aNumber = sender;
        if (GameMessageConnection* b = g_b.load())
            b->SendToAll(reinterpret_cast<const uint8_t*>("B!"), 2);
    } else if (length == 2 && std::memcmp(data, "B!", 2) == 0) {
        g_bNumber = sender;
        Arrive(data, length);
    } else if (sender == g_aNumber.load()) {
        if (GameMessageConnection* b = g_b.load())
            b->SendToPlayer(static_cast<const uint8_t*>(data), static_cast<uint32_t>(length),
                            sender, 0);
    } else {
        Arrive(data, length);  // B's answer at A, or the echo
    }
    return 0;
}

// Sends with send(), then waits for the next arrival: its time since the send in
// microseconds, or -1 when none came, or another message than the one sent.
template <typename Send>
double RoundTrip(const Bytes& message, Send&& send) {
    uint64_t before;
    {
        std::lock_guard<std::mutex> g(g_arrival.lock);
        before = g_arrival.count;
    }
    const Clock::time_point start = Clock::now();
    if (!send(message)) return -1;
    std::unique_lock<std::mutex> g(g_arrival.lock);
    if (!g_arrival.cv.wait_for(g, std::chrono::seconds(10),
                               [&] { return g_arrival.count > before; }))
        return -1;
    if (g_arrival.data != message) return -1;
    return std::chrono::duration<double, std::micro>(g_arrival.at - start).count();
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
    const int warmUp = brief ? 50 : 500;
    nettest::FakeService service({"echo=gameecho"}, 120, {"--world"});
    if (!service.Ok()) {
        state.SkipWithError("the test service did not start");
        return;
    }
    const std::string registry = host::StateFolder("tromble-bench");
    Member a("ann", registry), b("bob", registry), e("eve", registry);
    TheRegistrations().OpenDeliveries();
    TheRegistrations().Register(Notice::kGameMessage, 1, reinterpret_cast<void*>(&OnGameMessage),
                                nullptr, 0);
    const std::pair<Member*, const char*> links[] = {
        {&a, "world-gameport"}, {&b, "world-gameport"}, {&e, "echo"}};
    for (const auto& [m, role] : links) {
        m->link = std::make_shared<GameMessageConnection>(*m->session);
        if (m->link->Connect("127.0.0.1", service.Port(role)) != 1) {
            state.SkipWithError("a link did not take the login");
            return;
        }
    }
    // The relay numbers the players: each learns the other's number from a first message.
    g_b = b.link.get();
    // (Asked again until answered: the relay learns of the second player on its own time.)
    bool known = false;
    for (int i = 0; i < 100 && !known; ++i) {
        a.link->SendToAll(reinterpret_cast<const uint8_t*>("A?"), 2);
        std::unique_lock<std::mutex> g(g_arrival.lock);
        known = g_arrival.cv.wait_for(g, std::chrono::milliseconds(200),
                                      [] { return g_arrival.count > 0; });
    }
    if (!known) {
        state.SkipWithError("the relay passed nothing on");
        return;
    }

    auto relayOnce = [&](const Bytes& m) {
        return RoundTrip(m, [&](const Bytes& x) {
            return a.link->SendToAll(x.data(), static_cast<uint32_t>(x.size())) == 1;
        });
    };
    auto echoOnce = [&](const Bytes& m) {
        return RoundTrip(m, [&](const Bytes& x) {
            return e.link->SendToPlayer(x.data(), static_cast<uint32_t>(x.size()), kEchoMark, 0) ==
                   1;
        });
    };

    const std::vector<Bytes> messages = GameMessages(static_cast<size_t>(samples + warmUp));
    for (int i = 0; i < warmUp; ++i) {  // the first round trips warm both roads up
        relayOnce(messages[static_cast<size_t>(i)]);
        echoOnce(messages[static_cast<size_t>(i)]);
    }
    std::vector<double> relay, bare;
    relay.reserve(static_cast<size_t>(samples));
    bare.reserve(static_cast<size_t>(samples));
    for (auto _ : state) {
        for (int i = 0; i < samples; ++i) {
            // Relay and echo take turns, so that both meet the same load on the machine.
            const Bytes& m = messages[static_cast<size_t>(warmUp + i)];
            const double r = relayOnce(m);
            const double x = echoOnce(m);
            if (r < 0 || x < 0) {
                state.SkipWithError("a round trip did not come back as it was sent");
                break;
            }
            relay.push_back(r);
            bare.push_back(x);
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
    for (Member* m : {&a, &b, &e}) {
        m->link->Disconnect();
        m->session->Retire(m->link);
        m->link.reset();
        ReleaseSession(std::move(m->session));
    }
}
BENCHMARK(BM_RelayRoundTripAgainstBareEcho)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
