// The lobby tree under a busy lobby: 2,000 rooms and 20,000 members in the member's
// room, built from the servers' messages, then 100,000 joins, leaves and moves into and
// out of games, each decoded and handled as a receive thread does it, through the
// tree's model, the lobby window's queue and its tree and private chat list on the UI
// thread (off screen). It reports the messages per second until the window has caught
// up, and the longest time the UI thread took to answer a probe posted to it every
// millisecond; beside them, the same messages decoded and dropped. Targets: at least
// 50,000 messages a second and no stall of 16 ms or more. The CPU time per message of
// the receiving thread and of the UI thread are given too: a busy machine changes them
// least.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RecordingHost.h"
#include "client/commlib/MsgHdr.h"
#include "client/connections/Formats.h"
#include "client/connections/LobbyServerConnection.h"
#include "client/connections/LobbyServerHandler.h"
#include "client/connections/RoomServerConnection.h"
#include "client/connections/RoomServerHandler.h"
#include "client/connections/Session.h"
#include "host/registry.h"
#include "host/ui.h"
#include "host/ui_form.h"
#include "lobby/lobbyhost.h"
#include "lobby/lobbywindow.h"
#include "lobby/requests.h"
#include "lobby/worker.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- messages as a server sends them ----

struct Field {
    char type;
    std::string text;
    int32_t number;
};

std::vector<uint8_t> Encode(int32_t id, const std::vector<Field>& fields) {
    PQMessage m(CreateMessageFormatList());
    m.BeginEncode(id);
    int n[128] = {};
    for (const Field& f : fields) {
        const int i = n[static_cast<unsigned char>(f.type)]++;
        if (f.type == 's') m.SetString(i, f.text.c_str(), static_cast<uint32_t>(f.text.size()));
        if (f.type == 'i') m.SetInt(i, f.number);
        if (f.type == 'c') m.SetChar(i, static_cast<char>(f.number));
    }
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (!m.Encode(&bytes, &length)) std::abort();
    return std::vector<uint8_t>(bytes, bytes + length);
}

Field S(std::string t) { return {'s', std::move(t), 0}; }
Field I(int32_t v) { return {'i', "", v}; }
Field C(int32_t v) { return {'c', "", v}; }

// The road of a receive loop: the header, the body into the message's buffer, its
// fields; then the handler (null: dropped).
void Handle(const std::vector<uint8_t>& bytes, PQMessageHandler* handler) {
    PQMessage m(CreateMessageFormatList());
    PQMessageHeader h;
    h.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint8_t* buffer = nullptr;
    if (m.DecodeHeader(h, &buffer, static_cast<uint32_t>(bytes.size())) != 1) std::abort();
    std::memcpy(buffer, bytes.data(), h.totalLength);
    if (m.DecodeFields() != 1) std::abort();
    if (handler) handler->Dispatch(&m, h, buffer);
    benchmark::DoNotOptimize(buffer);
}

struct Scripted {
    std::vector<std::vector<uint8_t>> lobby, room;  // the build-up
    std::vector<std::vector<uint8_t>> flow;         // the measured joins, leaves, moves
};

constexpr int kRooms = 2000, kMembers = 20000, kGames = 200, kFlow = 100000;

Scripted Messages() {
    Scripted s;
    for (int r = 1; r <= kRooms; ++r)
        s.lobby.push_back(Encode(306, {S("Room " + std::to_string(r)), S(r % 3 ? "poker" : "chat"),
                                       S(""), S("Room number " + std::to_string(r)), S("127.0.0.1"),
                                       I(r), I(r % 50), I(0), I(0), I(4000), C(0)}));
    std::vector<Field> enter = {I(1)};
    const int options[13] = {2, 6, 1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 0};
    for (int o : options) enter.push_back(I(o));
    s.room.push_back(Encode(401, enter));
    std::mt19937 rng(7);
    std::vector<std::string> inRoom, inGame;
    std::vector<int> gameOf;
    int next = 0;
    auto name = [&] { return "member" + std::to_string(next++) + (rng() % 2 ? "x" : "X"); };
    for (int i = 0; i < kMembers; ++i) {
        inRoom.push_back(name());
        s.room.push_back(Encode(201, {S(inRoom.back())}));
    }
    for (int g = 0; g < kGames; ++g)
        s.room.push_back(Encode(403, {S("game " + std::to_string(g)), S("127.0.0.1"), I(0), I(6),
                                      I(0), I(1), I(5000 + g)}));
    auto take = [&](std::vector<std::string>& from) {
        const size_t i = rng() % from.size();
        std::string n = from[i];
        from[i] = from.back();
        from.pop_back();
        return n;
    };
    for (int i = 0; i < kFlow; ++i) {
        const unsigned kind = rng() % 10;
        if (kind < 3 || inRoom.size() < 100) {  // a member enters the room
            inRoom.push_back(name());
            s.flow.push_back(Encode(201, {S(inRoom.back())}));
        } else if (kind < 6) {  // a member leaves the lobby
            s.flow.push_back(Encode(202, {S(take(inRoom))}));
        } else if (kind < 8 || inGame.empty()) {  // a member joins a game
            const std::string m = take(inRoom);
            const int g = static_cast<int>(rng() % kGames);
            s.flow.push_back(Encode(411, {S("game " + std::to_string(g)), S(m), I(0),
                                          I(static_cast<int32_t>(rng() % 6))}));
            inGame.push_back(m);
        } else {  // a member leaves his game, back into the room
            const std::string m = take(inGame);
            s.flow.push_back(Encode(412, {S("game"), S(m), I(0), I(0)}));
            inRoom.push_back(m);
        }
    }
    return s;
}

// Posts a probe to the UI thread every millisecond and keeps the longest wait.
class StallProbe {
public:
    void Start() {
        run_ = true;
        thread_ = std::thread([this] {
            while (run_) {
                auto posted = std::make_shared<Clock::time_point>(Clock::now());
                auto done = std::make_shared<std::atomic<bool>>(false);
                host::ui::Post([this, posted, done] {
                    Note(Clock::now() - *posted);
                    *done = true;
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // The next probe waits for this one: a stall is one long wait, not many.
                while (run_ && !*done) {
                    Note(Clock::now() - *posted);
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            }
        });
    }
    double StopMs() {
        run_ = false;
        thread_.join();
        return longest_.load() / 1000.0;
    }

private:
    void Note(Clock::duration d) {
        const int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
        int64_t seen = longest_.load();
        while (us > seen && !longest_.compare_exchange_weak(seen, us)) {
        }
    }
    std::atomic<bool> run_{false};
    std::atomic<int64_t> longest_{0};
    std::thread thread_;
};

class Lobby {
public:
    Lobby()
        : dir_(std::filesystem::temp_directory_path() /
               ("lobby_tree_bench_" + std::to_string(std::random_device{}()))),
          user_((dir_ / "registry").string()),
          machine_((dir_ / "machine").string()),
          settings_(user_, machine_),
          session_(host_, game_, game_, settings_),
          lobbyConnection_(std::make_shared<LobbyServerConnection>(session_)),
          roomConnection_(std::make_shared<RoomServerConnection>(session_)),
          lobbyHandler_(session_, *lobbyConnection_),
          roomHandler_(session_, *roomConnection_) {
        session_.Profile().SetMemberName("Ann");
        host_.SetSession(&session_);
        worker_ = std::make_shared<lobby::Worker>();
        window_ = std::make_shared<lobby::LobbyWindow>(session_, worker_, lists_);
        requests_ = std::make_shared<lobby::LobbyRequests>(session_, window_, worker_);
        window_->SetRequests(requests_.get());
        host_.SetWindow(window_, requests_);
        if (!window_->Create()) std::abort();
        session_.Tree().SetInitialJoin(2);  // no lobby server to join with
    }
    ~Lobby() {
        host_.SetWindow(nullptr, nullptr);
        window_->Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    PQMessageHandler& LobbyHandler() { return lobbyHandler_; }
    PQMessageHandler& RoomHandler() { return roomHandler_; }
    // Waits until the window has shown every change.
    void CaughtUp() {
        while (window_->Waiting() > 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        host::ui::Call([] {});
    }
    void ExpandRoom() {
        TreeItem room;
        session_.Tree().FindItem("Room 1", TreeKind::Room, &room);
        window_->WithForm(
            [&](host::ui::Form& f) { f.TreeExpand(lobby::lw::kTree, room.id, true); });
    }
    size_t Members() { return session_.Tree().ItemsOfKind(TreeKind::Member).size(); }

private:
    std::filesystem::path dir_;
    lobby::LobbyHost host_;
    RecordingHost game_;  // the game's side: nothing of it is used here
    host::Registry user_, machine_;
    MemberSettings settings_;
    ClientSession session_;
    std::shared_ptr<LobbyServerConnection> lobbyConnection_;
    std::shared_ptr<RoomServerConnection> roomConnection_;
    LobbyServerHandler lobbyHandler_;
    RoomServerHandler roomHandler_;
    lobby::MemberLists lists_;
    std::shared_ptr<lobby::Worker> worker_;
    std::shared_ptr<lobby::LobbyWindow> window_;
    std::shared_ptr<lobby::LobbyRequests> requests_;
};

// The CPU time the calling thread has used.
double ThreadCpuSeconds() {
    struct timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The CPU time the UI thread has used.
double UiCpuSeconds() {
    double seconds = 0;
    host::ui::Call([&] { seconds = ThreadCpuSeconds(); });
    return seconds;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_LobbyTree(benchmark::State& state) {
    host::ui::SetScript("");  // off screen; any box or dialog answered, never waited for
    const Scripted messages = Messages();
    for (auto _ : state) {
        Lobby lobby;
        auto build = Clock::now();
        for (const auto& m : messages.lobby) Handle(m, &lobby.LobbyHandler());
        for (const auto& m : messages.room) Handle(m, &lobby.RoomHandler());
        lobby.CaughtUp();
        const double buildSeconds = Seconds(build);
        lobby.ExpandRoom();
        lobby.CaughtUp();

        StallProbe probe;
        probe.Start();
        const double uiBefore = UiCpuSeconds();
        auto start = Clock::now();
        const double receiveBefore = ThreadCpuSeconds();
        for (const auto& m : messages.flow) Handle(m, &lobby.RoomHandler());
        const double handled = Seconds(start);
        const double receiveCpu = ThreadCpuSeconds() - receiveBefore;
        lobby.CaughtUp();
        const double shown = Seconds(start);
        const double uiCpu = UiCpuSeconds() - uiBefore;
        const double stall = probe.StopMs();

        auto base = Clock::now();
        for (const auto& m : messages.flow) Handle(m, nullptr);
        const double dropped = Seconds(base);

        state.counters["build_s"] = buildSeconds;
        state.counters["msgs_per_s"] = kFlow / shown;
        state.counters["handled_per_s"] = kFlow / handled;
        state.counters["longest_stall_ms"] = stall;
        state.counters["dropped_per_s"] = kFlow / dropped;
        state.counters["ratio_to_dropped"] = dropped / shown;
        state.counters["ui_busy"] = uiCpu / shown;
        state.counters["ui_cpu_us_per_msg"] = uiCpu * 1e6 / kFlow;
        state.counters["receive_cpu_us_per_msg"] = receiveCpu * 1e6 / kFlow;
        state.counters["members_left"] = static_cast<double>(lobby.Members());
        state.SetIterationTime(shown);
    }
}
BENCHMARK(BM_LobbyTree)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
