// The test service playing scripted lobby, room and game servers for one test, and the
// trace of what it received (tests/fakeservice/service.py, --script and --trace).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client_net/net_test_util.h"

namespace svc {

// One line of the trace: a connection opened or closed, or a message received.
// Messages of one connection are in order; across connections, order them by time.
struct Event {
    std::string role;
    int connection = 0;
    std::string kind;  // open, close, msg, error
    int64_t time = 0;  // nanoseconds; for a message, when the system received it
    int id = 0;
    std::vector<std::string> fields;  // texts as sent, numbers in decimal, blobs "hex:.."
};

inline std::string Unescape(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size()) {
            const char c = t[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += t[i];
        }
    }
    return out;
}

class Service {
public:
    // roles: role name -> JSON list of steps.
    explicit Service(std::initializer_list<std::pair<const std::string, std::string>> roles,
                     double lifetime = 90, std::vector<std::string> more = {}) {
        char tmpl[] = "/tmp/client_conn_svcXXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) return;
        dir_ = d;
        trace_ = dir_ + "/trace";
        std::vector<std::string> args = {"--trace", trace_};
        args.insert(args.end(), more.begin(), more.end());
        for (const auto& [role, steps] : roles) {
            const std::string file = dir_ + "/" + role + ".json";
            std::ofstream(file) << steps;
            files_.push_back(file);
            args.push_back("--script");
            args.push_back(role + "=" + file);
        }
        service_ =
            std::make_unique<nettest::FakeService>(std::vector<std::string>{}, lifetime, args);
    }
    // Roles playing built-in scenarios of the service ("role=scenario"), traced alike.
    struct Scenarios {
        std::vector<std::string> roles;
    };
    explicit Service(const Scenarios& scenarios, double lifetime = 120) {
        char tmpl[] = "/tmp/client_conn_svcXXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d) return;
        dir_ = d;
        trace_ = dir_ + "/trace";
        service_ = std::make_unique<nettest::FakeService>(
            scenarios.roles, lifetime, std::vector<std::string>{"--trace", trace_});
    }
    // The stateful game world (tests/fakeservice/gameworld.py) with its options
    // ("key=value"), beside the scripted roles given.
    struct World {
        std::vector<std::string> options;
    };
    explicit Service(const World& world,
                     std::initializer_list<std::pair<const std::string, std::string>> roles = {},
                     double lifetime = 120)
        : Service(roles, lifetime, WorldArgs(world)) {}
    ~Service() {
        service_.reset();
        for (const auto& f : files_) std::remove(f.c_str());
        std::remove(trace_.c_str());
        if (!dir_.empty()) rmdir(dir_.c_str());
    }
    bool Ok() const { return service_ && service_->Ok(); }
    uint16_t Port(const std::string& role) const { return service_->Port(role); }

    std::vector<Event> Trace() const {
        std::vector<Event> out;
        std::ifstream in(trace_);
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            std::vector<std::string> cols;
            std::string col;
            std::istringstream ls(line);
            while (std::getline(ls, col, '\t')) cols.push_back(col);
            if (line.back() == '\t') cols.push_back("");
            if (cols.size() < 4) continue;
            Event e;
            e.role = cols[0];
            e.connection = std::atoi(cols[1].c_str());
            e.kind = cols[2];
            e.time = std::atoll(cols[3].c_str());
            if (e.kind == "msg" && cols.size() >= 5) {
                e.id = std::atoi(cols[4].c_str());
                for (size_t i = 5; i < cols.size(); ++i) e.fields.push_back(Unescape(cols[i]));
            }
            out.push_back(e);
        }
        return out;
    }
    // The messages a role received ("" for every role), in the order they came.
    std::vector<Event> Received(const std::string& role = "") const {
        std::vector<Event> out;
        for (const auto& e : Trace())
            if (e.kind == "msg" && (role.empty() || e.role == role)) out.push_back(e);
        std::stable_sort(out.begin(), out.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
        return out;
    }
    std::vector<int> Ids(const std::string& role = "") const {
        std::vector<int> out;
        for (const auto& e : Received(role)) out.push_back(e.id);
        return out;
    }
    size_t Count(const std::string& role, const std::string& kind) const {
        size_t n = 0;
        for (const auto& e : Trace())
            if (e.role == role && e.kind == kind) ++n;
        return n;
    }
    // Waits until the role has received a message with this id (n of them).
    bool WaitFor(const std::string& role, int id, size_t n = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            size_t k = 0;
            for (const auto& e : Received(role))
                if (e.id == id) ++k;
            if (k >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    bool WaitForKind(const std::string& role, const std::string& kind, size_t n = 1,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            if (Count(role, kind) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

private:
    static std::vector<std::string> WorldArgs(const World& world) {
        std::vector<std::string> args = {"--world"};
        for (const std::string& o : world.options) {
            args.push_back("--world-option");
            args.push_back(o);
        }
        return args;
    }

    std::unique_ptr<nettest::FakeService> service_;
    std::string dir_, trace_;
    std::vector<std::string> files_;
};

}  // namespace svc
