// Per-user folders for tests: scratch folders that every user can reach, the XDG
// variables pointed at them for a scope, and a child process that folder modes hold for
// as they hold for a player (a test run as root, which may write anywhere, drops to the
// unprivileged user "nobody" in the child; GiveToChild hands it what it must own).
#pragma once
#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline constexpr uid_t kNobody = 65534;

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Makes the child the owner of a file or folder (nothing to do unless run as root).
inline bool GiveToChild(const std::string& path) {
    return !RunningAsRoot() || ::lchown(path.c_str(), kNobody, kNobody) == 0;
}

// A fresh folder under the system's temporary folder (which every user can reach, unlike
// a build folder inside a private home), removed with everything in it at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        namespace fs = std::filesystem;
        path_ = (fs::temp_directory_path() /
                 ("tromble-test-" + std::to_string(::getpid()) + "-" + name))
                    .string();
        fs::remove_all(path_);
        fs::create_directories(path_);
        fs::permissions(path_, fs::perms(0755));
    }
    ~ScratchFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Folders a test made unwritable are opened up again, so that they can be emptied.
        for (auto it = fs::recursive_directory_iterator(path_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }
    // A folder inside it (made, with its parents), given to the child.
    std::string Folder(const std::string& relative) const {
        const std::string p = path_ + "/" + relative;
        std::filesystem::create_directories(p);
        for (std::string at = p; at.size() > path_.size(); at = at.substr(0, at.rfind('/')))
            GiveToChild(at);
        return p;
    }

private:
    std::string path_;
};

// Sets environment variables for a scope and puts the former values back at its end.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, std::string>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old != nullptr, old ? old : ""});
            ::setenv(name, value.c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const Saved& s : saved_) {
            if (s.set)
                ::setenv(s.name.c_str(), s.value.c_str(), 1);
            else
                ::unsetenv(s.name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    struct Saved {
        std::string name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// Runs body in a child process and returns what it returns (0 to 255), or -1 when the
// child could not be made, could not drop its rights, or died.
inline int RunUnprivileged(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (RunningAsRoot()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(255);
            // A changed user makes the process undumpable, which hides /proc/self from it
            // (the sanitizers and the program's own path read it).
            ::prctl(PR_SET_DUMPABLE, 1);
        }
        const int result = body();
        std::fflush(nullptr);
        ::_exit(result < 0 || result > 254 ? 254 : result);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
