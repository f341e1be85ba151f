/*
 * Opens a file once, checks what was opened, and then reads through that descriptor at explicit
 * offsets. ReadWholeFile chains these steps; NonRegularKind looks only at the path and words what
 * stands there.
 */
#include "host/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/pathkind.h"

namespace host {

File::~File() { Close(); }

bool File::Open(const std::string& path) {
    Close();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error_ = errno == ELOOP ? kNotRegular : errno;  // ELOOP: a symbolic link
        return false;
    }
    struct stat st {};
    // Asking the descriptor, not the path, means a file swapped in meanwhile cannot change the
    // answer.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        error_ = kNotRegular;
        return false;
    }
    error_ = 0;
    fd_ = fd;
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

void File::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool File::ReadAt(uint64_t offset, void* out, size_t n) const {
    if (fd_ < 0) return false;
    auto* dst = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, dst + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        // 0 is the end of the file, reached early when it shrank; out may then be partly filled.
        if (r <= 0) return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

// bytes changes only on success.
bool ReadWholeFile(const std::string& path, std::string& bytes, uint64_t maxBytes) {
    File file;
    if (!file.Open(path) || file.Size() > maxBytes) return false;
    std::string out(static_cast<size_t>(file.Size()), '\0');
    if (!file.ReadAt(0, out.data(), out.size())) return false;
    bytes = std::move(out);
    return true;
}

std::string NonRegularKind(const std::string& path) {
    struct stat st {};
    // A missing path gives an empty string, just as a regular file does.
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

}  // namespace host
