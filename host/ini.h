// Private-profile (ini) files: sections in brackets, key=value lines. Keys and
// sections compare without regard to case. Writes keep the rest of the file as it
// was and go through the atomic file writer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/api.h"

namespace host {

// The largest file read as an ini file (1 MB, far more than any settings file holds). A
// larger one reads as no file (every key its default) and is never written over: the
// writers fail on it with errno EFBIG and leave it as it is.
inline constexpr uint64_t kMaxIniFileBytes = 1u << 20;
// Whether the file at path is there and larger than that (its size in *size).
HOST_API bool IniFileTooLarge(const std::string& path, uint64_t* size = nullptr);

// Reading: the first section of the name counts, and in it the first line of the key;
// the value is the text after "=" without surrounding blanks (and without a pair of
// matching quotes around it). A missing file, section or key gives the default.
// Copies the value (or the default) into out (at most size-1 characters, always
// terminated); returns the number of characters copied.
HOST_API size_t GetPrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& defaultValue, char* out, size_t size,
                                        const std::string& path);
HOST_API std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue,
                                             const std::string& path);
// Copies a value as the reading functions do: at most size-1 characters into out,
// always terminated; returns the number of characters copied.
HOST_API size_t CopyProfileString(const std::string& value, char* out, size_t size);

// A file read once for many lookups: each gives what GetPrivateProfileString gives for
// the file as it was when it was read.
class HOST_API IniSnapshot {
public:
    // No file: every lookup gives its default.
    IniSnapshot();
    explicit IniSnapshot(std::string text);
    ~IniSnapshot();
    IniSnapshot(IniSnapshot&&) noexcept;
    IniSnapshot& operator=(IniSnapshot&&) noexcept;
    // Reads the file once; a missing or unreadable one reads as no file.
    static IniSnapshot Read(const std::string& path);

    std::string Get(const std::string& section, const std::string& key,
                    const std::string& defaultValue) const;

private:
    // A line of a key: its section (by number), the hash of the key and where it starts.
    struct KeyLine {
        uint32_t section;
        uint64_t hash;
        size_t line;
    };
    static bool Before(const KeyLine& a, const KeyLine& b);  // by section, then hash
    std::string text_;
    std::unordered_map<std::string, uint32_t> sections_;  // by lower-cased name
    std::vector<KeyLine> keys_;
};

// Creates the file, section or key as needed; every other line stays as it was. False
// when the file could not be written (the old file stays whole), or when the key is
// empty or holds "=", the section holds "]", or any of them holds a line break.
HOST_API bool WritePrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& value, const std::string& path);

// Several keys of one section written in one atomic step (the file is read once and
// written once): after a crash the file holds either all of the new values or none of
// them. On failure errno tells why (EINVAL for a refused key, section or value).
using IniEntry = std::pair<std::string, std::string>;  // key, value
HOST_API bool WritePrivateProfileStrings(const std::string& section,
                                         const std::vector<IniEntry>& entries,
                                         const std::string& path);

}  // namespace host
