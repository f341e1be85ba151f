#include "host/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace host {

namespace {

std::mutex g_hookMutex;
std::function<bool(const char*)> g_hook;
std::atomic<unsigned> g_counter{0};

bool StepAllowed(const char* step) {
    std::function<bool(const char*)> hook;
    {
        std::lock_guard<std::mutex> g(g_hookMutex);
        hook = g_hook;
    }
    return !hook || hook(step);
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void SetAtomicWriteFault(std::function<bool(const char* step)> hook) {
    std::lock_guard<std::mutex> g(g_hookMutex);
    g_hook = std::move(hook);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, int mode) {
    if (path.empty() || path.back() == '/') return false;
    size_t slash = path.rfind('/');
    std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));

    if (!StepAllowed("open")) return false;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(g_counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    auto fail = [&]() {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };

    struct stat old;
    if (mode >= 0) {
        if (::fchmod(fd, static_cast<mode_t>(mode) & 07777) != 0) return fail();
    } else if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }

    if (!StepAllowed("write") || !WriteAll(fd, bytes.data(), bytes.size())) return fail();
    if (!StepAllowed("fsync") || ::fsync(fd) != 0) return fail();
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!StepAllowed("rename") || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is in place; making the rename itself durable is best effort.
    SyncFolder(folder);
    return true;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    // Non-blocking, so that a FIFO in place of the file cannot stall the reader.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string out;
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    bytes = std::move(out);
    return true;
}

}  // namespace host
