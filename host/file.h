// Reading files: every read of the program's own files goes through here, with one set
// of safe flags. Only regular files are opened, never through a symbolic link in the
// last part of the path, and without blocking, so that a FIFO or a device put in place
// of a file cannot hang or feed the reader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/api.h"

namespace host {

class HOST_API File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opens path for reading; false (and closed) when it is missing, not a regular file,
    // a symbolic link or unreadable.
    bool Open(const std::string& path);
    // Why the last Open failed: 0 after one that succeeded, ENOENT for a missing file,
    // kNotRegular for a link, folder, device or FIFO, else the system's error (EACCES).
    static constexpr int kNotRegular = -1;
    int Error() const { return error_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The size the file had when it was opened.
    uint64_t Size() const { return size_; }
    // Reads n bytes at offset; false unless all n were read (an error, or the file
    // shrank since it was opened).
    bool ReadAt(uint64_t offset, void* out, size_t n) const;

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    int error_ = 0;
};

// Reads a whole regular file of at most maxBytes into bytes; false when it cannot be
// opened as above, is larger than maxBytes, or cannot be read whole.
HOST_API bool ReadWholeFile(const std::string& path, std::string& bytes,
                            uint64_t maxBytes = UINT64_MAX);

}  // namespace host
