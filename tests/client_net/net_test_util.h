// Helpers of the network tests: the loopback test service as a child process, and a
// receive loop shaped like the connections' own.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client/commlib/PQComSoc.h"

extern char** environ;

namespace nettest {

// Runs tests/fakeservice/service.py with the given "role=scenario" list (and any
// further arguments); the ports of the roles are read from its port file.
class FakeService {
public:
    explicit FakeService(const std::vector<std::string>& scenarios, double lifetime = 60,
                         const std::vector<std::string>& more = {}) {
        char tmpl[] = "/tmp/client_net_svcXXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) return;
        dir_ = d;
        portFile_ = dir_ + "/ports";
        std::vector<std::string> args = {TROMBLE_PYTHON, TROMBLE_FAKESERVICE,
                                         "--port-file",  portFile_,
                                         "--lifetime",   std::to_string(lifetime)};
        for (const auto& s : scenarios) {
            args.push_back("--scenario");
            args.push_back(s);
        }
        args.insert(args.end(), more.begin(), more.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(portFile_);
            std::string role;
            int port;
            bool any = false;
            while (in >> role >> port) {
                ports_[role] = port;
                any = true;
            }
            if (any) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~FakeService() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int st;
            waitpid(pid_, &st, 0);
        }
        if (!portFile_.empty()) std::remove(portFile_.c_str());
        if (!dir_.empty()) rmdir(dir_.c_str());
    }
    bool Ok() const { return !ports_.empty(); }
    uint16_t Port(const std::string& role) const {
        auto it = ports_.find(role);
        return it == ports_.end() ? 0 : static_cast<uint16_t>(it->second);
    }

private:
    pid_t pid_ = -1;
    std::string dir_, portFile_;
    std::map<std::string, int> ports_;
};

// A receive loop as the connections run it: wait (at most `seconds` in all), receive,
// take each whole frame; it ends on the first error, which it reports once.
struct LoopResult {
    std::vector<std::vector<uint8_t>> frames;
    int reports = 0;
    int turns = 0;
    int32_t error = 0;
    bool timedOut = false;
};

inline LoopResult RunReceiveLoop(PQComSoc* s, int seconds, size_t stopAfterFrames = 0) {
    LoopResult r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (++r.turns > 100000) break;  // a spinning loop
        const int32_t w = s->Wait(false, 1);
        if (w == -2) continue;
        int32_t n = w < 0 ? -1 : s->Receive();
        if (n < 0) {
            ++r.reports;
            r.error = s->GetLastError();
            return r;
        }
        if (n == 0) continue;
        std::vector<uint8_t> f(static_cast<size_t>(n));
        EXPECT_EQ(s->Read(f.data(), n, false), n);
        r.frames.push_back(std::move(f));
        if (stopAfterFrames && r.frames.size() >= stopAfterFrames) return r;
    }
    r.timedOut = true;
    return r;
}

inline std::vector<uint8_t> Hex(const char* text) {
    std::vector<uint8_t> out;
    unsigned v;
    std::istringstream in(text);
    while (in >> std::hex >> v) out.push_back(static_cast<uint8_t>(v));
    return out;
}

}  // namespace nettest
