// Helpers of the exports' tests: the library started through its exports against the
// test service's game world, as a game starts it (scripted login, scripted boxes), and
// a log of what the game's callbacks were told.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/api/moxlink.h"
#include "client/connections/Timing.h"
#include "client_connections/ServiceHarness.h"
#include "host/folders.h"
#include "host/nullbackend.h"
#include "host/ui_form.h"
#include "lobby/app.h"

namespace apitest {

// What the game was told, one line per notification ("connected|1", "msg|1|hello").
class Told {
public:
    void Note(std::string line) {
        {
            std::lock_guard<std::mutex> g(lock_);
            lines_.push_back(std::move(line));
        }
        changed_.notify_all();
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> g(lock_);
        return lines_;
    }
    size_t Count(const std::string& prefix) {
        std::lock_guard<std::mutex> g(lock_);
        size_t n = 0;
        for (const auto& l : lines_) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    bool WaitFor(const std::string& prefix, size_t n = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> g(lock_);
        return changed_.wait_for(g, timeout, [&] {
            size_t k = 0;
            for (const auto& l : lines_) k += l.rfind(prefix, 0) == 0;
            return k >= n;
        });
    }
    void Clear() {
        std::lock_guard<std::mutex> g(lock_);
        lines_.clear();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

inline Told& TheTold() {
    static Told told;
    return told;
}

inline int OnConnected(int c) {
    TheTold().Note("connected|" + std::to_string(c));
    return 0;
}
inline int OnPlayerLeft(int n) {
    TheTold().Note("left|" + std::to_string(n));
    return 0;
}
inline int OnGameMessage(void* data, int sender, int length) {
    TheTold().Note("msg|" + std::to_string(sender) + "|" +
                   std::string(static_cast<const char*>(data), length));
    return 0;
}
inline int OnUdp(void* data, int sender, int length) {
    TheTold().Note("udp|" + std::to_string(sender) + "|" +
                   std::string(static_cast<const char*>(data), length));
    return 0;
}

// The library's settings file of the service ("moxlink.ini").
inline void WriteServiceSettings(const std::string& lines) {
    const std::string folder = host::ConfigFolder("valdor");
    std::system(("mkdir -p '" + folder + "'").c_str());
    std::ofstream(folder + "/moxlink.ini") << "[Service]\n" << lines;
}

// The library started for a member against the world (the game's start-up: login
// dialog answered, boxes answered yes, the waits a tenth of the service's). Closed at
// the end.
class Started {
public:
    Started(svc::Service& world, const std::string& member, int udpPort = 0) {
        WriteServiceSettings(
            "ResultsServer=http://127.0.0.1:" + std::to_string(world.Port("world-http")) + "/\n");
        lobby::TheApp().SetTiming(ScaledTiming(0.1));
        host::null::SetAnswers("yes,yes,yes,yes,yes,yes");
        // The world's invitations are asked of the member in the game request dialog.
        std::string script = "login: name=" + member + ", password=pw, press=enter";
        for (int i = 0; i < 4; ++i) script += "; gamerequest: press=yes";
        host::ui::SetScript(script);
        result = InitializeZOLK("127.0.0.1", world.Port("world-lobby"), nullptr, udpPort);
    }
    ~Started() { CloseDLL(); }
    int result = 0;
};

template <typename F>
bool Eventually(F&& done, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace apitest
