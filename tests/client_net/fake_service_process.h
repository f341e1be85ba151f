// The loopback test service (tests/fakeservice/service.py) as a child process, for the
// tests and the benchmarks: started with its roles, its ports read from its port file,
// stopped with the object. TROMBLE_PYTHON and TROMBLE_FAKESERVICE name the interpreter
// and the script.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace nettest
