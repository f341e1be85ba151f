#include "host/instance.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "host/folders.h"

namespace host {

namespace {

// The lock's name as a file name: anything but letters, digits, '-' and '.' becomes
// '_' (so no name can lead out of the folder).
std::string FileNameOf(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '.';
        out += ok ? c : '_';
    }
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    return out + ".lock";
}

// The descriptor of the lock this program holds (-1: none). A process forked from the
// program (such as the one a message box is shown from) closes its copy at once, so
// that the lock goes with the program even when such a process outlives it.
std::atomic<int> g_heldLock{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in a forked child");

void CloseLockInChild() {
    const int fd = g_heldLock.load(std::memory_order_relaxed);
    if (fd >= 0) ::close(fd);
}

void Hold(int fd) {
    static std::once_flag hook;
    std::call_once(hook, [] { pthread_atfork(nullptr, nullptr, &CloseLockInChild); });
    g_heldLock.store(fd, std::memory_order_relaxed);
}

enum class Outcome { Held, HeldElsewhere, Unusable };

// Takes the lock file at path. Unusable (with the reason) when the file cannot be made
// or opened there, is not a regular file of this user, or cannot be locked.
Outcome TryLock(const std::string& path, int& fdOut, std::string& reason) {
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        reason = std::strerror(errno);
        return Outcome::Unusable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
        reason = "not a regular file of this user";
        ::close(fd);
        return Outcome::Unusable;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Outcome::HeldElsewhere;
        reason = std::strerror(error);
        return Outcome::Unusable;
    }
    fdOut = fd;
    return Outcome::Held;
}

}  // namespace

InstanceLock::InstanceLock(const std::string& name) {
    const std::string file = "/" + FileNameOf(name);
    // Every copy tries the places in the same order, so two copies that cannot use the
    // runtime folder meet in the state folder.
    const std::string first = RuntimeFolder("tromble") + file;
    if (TryAt(first)) return;
    const std::string fallback = StateFolder("tromble") + file;
    if (fallback != first && TryAt(fallback)) return;
    path_.clear();
}

bool InstanceLock::TryAt(const std::string& path) {
    path_ = path;
    std::string reason;
    switch (TryLock(path, fd_, reason)) {
    case Outcome::Held: Hold(fd_); return true;
    case Outcome::HeldElsewhere: existed_ = true; return true;
    case Outcome::Unusable: break;
    }
    if (!problem_.empty()) problem_ += "; ";
    problem_ += path + ": " + reason;
    return false;
}

InstanceLock::~InstanceLock() {
    if (fd_ < 0) return;
    int held = fd_;
    g_heldLock.compare_exchange_strong(held, -1, std::memory_order_relaxed);
    ::close(fd_);
}

}  // namespace host
