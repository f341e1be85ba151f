/*
 * Replaces whole files by way of a uniquely named sibling and a rename, so that whoever opens the
 * target finds either the old content or the new. A write builds its temporary name from the
 * process number and a shared count; the clean-up parses that same pattern back to learn whether
 * the writer still runs, so the two must change together. Reads are capped in size and hand over
 * their bytes only on full success. The fault hook is shared by all threads under its own mutex
 * and is asked before the main steps of reading and writing.
 */
#include "host/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>

#include "host/folders.h"

namespace host {

namespace {

std::mutex g_hookMutex;
std::function<bool(const char*)> g_hook;
// Atomic, so that two threads writing the same path at once still get different temporary names.
std::atomic<unsigned> g_counter{0};

// The hook is copied under the lock and called after its release, so a hook may itself call
// SetAtomicWriteFault without a deadlock.
bool StepAllowed(const char* step) {
    std::function<bool(const char*)> hook;
    {
        std::lock_guard<std::mutex> g(g_hookMutex);
        hook = g_hook;
    }
    if (!hook || hook(step)) return true;
    errno = EIO;
    return false;
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file of a write: beside the target, named after it, the writing process
// and a count.
constexpr std::string_view kTempMark = ".tmp.";

std::string TemporaryName(const std::string& path) {
    return path + std::string(kTempMark) + std::to_string(::getpid()) + "." +
           std::to_string(g_counter++);
}

// The writing process of a temporary file of base, or 0 when name is not one (a
// number too large for a process is returned as -1: no process has it).
long WriterOfTemporary(std::string_view name, std::string_view base) {
    // For base "a.dat", the name "a.dat.tmp.1234.7" leaves the rest "1234.7": process 1234, count
    // 7.
    if (name.size() <= base.size() + kTempMark.size() || name.substr(0, base.size()) != base ||
        name.substr(base.size(), kTempMark.size()) != kTempMark)
        return 0;
    const std::string_view rest = name.substr(base.size() + kTempMark.size());
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return 0;
    const std::string_view pid = rest.substr(0, dot), count = rest.substr(dot + 1);
    auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // A second dot lands in count and fails the digit test. A leading zero is refused because
    // getpid never prints one, which also keeps 0 free to mean "not ours".
    if (!digits(pid) || !digits(count) || pid[0] == '0') return 0;
    // Nine digits fit a 32-bit process number, so neither stol nor the later cast to pid_t can
    // overflow.
    if (pid.size() > 9) return -1;
    return std::stol(std::string(pid));
}

bool WriteAll(int fd, const char* data, size_t size) {
    // write may take only part of the data, so the loop goes on from where it stopped; a signal
    // before any byte was taken just repeats the call.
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

// A rename changes the folder's entries, not the file's data, so the folder needs an fsync of its
// own. One that cannot be opened is passed over.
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
    if (path.empty() || path.back() == '/') {
        errno = EINVAL;
        return false;
    }
    const std::string folder = FolderOf(path);

    if (!StepAllowed("open")) return false;
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that exists, perhaps left by a dead process with our number; each new
    // try takes the next count. Any other error ends the write at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TemporaryName(path);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The failing step's errno is what the caller sees, not that of the clean-up.
    auto fail = [&]() {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = error;
        return false;
    };

    struct stat old;
    // The permissions are set before the first byte goes in, so a private file's content is never
    // readable under wider bits. Failing to set a requested mode ends the write, while failing to
    // copy the old file's bits does not.
    if (mode >= 0) {
        if (::fchmod(fd, static_cast<mode_t>(mode) & 07777) != 0) return fail();
    } else if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }

    if (!StepAllowed("write") || !WriteAll(fd, bytes.data(), bytes.size())) return fail();
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (!StepAllowed("fsync") || ::fsync(fd) != 0) return fail();
    // From here on the descriptor is given up even if close fails, so this clean-up must not close
    // it again as fail does.
    auto removeTemp = [&]() {
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return false;
    };
    if (::close(fd) != 0) return removeTemp();
    if (!StepAllowed("rename") || ::rename(temp.c_str(), path.c_str()) != 0) return removeTemp();
    // The new file is in place; making the rename itself durable is best effort.
    SyncFolder(folder);
    return true;
}

bool ReadFile(const std::string& path, std::string& bytes, uint64_t maxBytes) {
    if (!StepAllowed("read")) return false;
    // Non-blocking, so that a FIFO in place of the file cannot stall the reader.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    std::string out;
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (n == 0) break;
        // The size from fstat is only a first test: a file that grows during reading is stopped
        // here, before the excess is appended.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            errno = EFBIG;
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // The caller's string is replaced only now, so every failed read leaves it as it was.
    bytes = std::move(out);
    return true;
}

int RemoveLeftoverTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string base = BaseOf(path);
    // A path ending in a slash has no base name, and an empty one would match names such as
    // ".tmp.12.3".
    if (base.empty()) return 0;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        const long writer = WriterOfTemporary(e->d_name, base);
        if (writer == 0) continue;
        // A writer that is still running (ours included) is left to finish.
        if (writer > 0 && (::kill(static_cast<pid_t>(writer), 0) == 0 || errno != ESRCH)) continue;
        const std::string name = folder + "/" + e->d_name;
        struct stat st;
        // lstat does not follow links, so a symbolic link with a fitting name is skipped, not
        // judged by its target.
        if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(name.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

}  // namespace host
