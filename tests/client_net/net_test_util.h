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
#include "client_net/fake_service_process.h"

namespace nettest {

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
