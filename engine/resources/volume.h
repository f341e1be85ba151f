// One ".vol" volume archive: a directory of named byte blocks followed by their data.
//
// Layout (little-endian): u32 version (1), u32 entry count N, then N directory entries
// {u32 name length L including the terminating zero, L name bytes, u32 size, u32 offset},
// then the data. Offsets count from D, the size of everything before the data (the end
// of the last entry). Entries are stored in ascending order of their names compared
// without regard to case (ASCII letters lower-cased, bytes compared unsigned), and
// lookups are binary searches that rely on that order.
//
// An archive is outside input: every count, length and offset is checked against the
// bytes the file holds when it is opened, and an archive that does not hold together is
// refused as a whole (treated like a missing one): one that lists no resources, or whose
// resources run past the end of the file or leave some of its bytes to no resource.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/object.h"
#include "host/file.h"

struct VolumeEntry {
    std::string name;
    uint32_t size = 0;
    uint32_t offset = 0;  // from the end of the directory
};

class Volume : public Object {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kGrowBlock = 5;  // the directory grows in blocks of 5 entries

    Volume() = default;
    ~Volume() override;

    // Opens an archive file read-only and reads its directory. False (and the volume
    // stays closed, Problem saying why) when the file cannot be opened, is not a regular
    // file (or is a symbolic link), or is not a well-formed archive of version 1.
    bool Open(const std::string& fileName);
    // The same for an archive held in memory (the packer's checks, tests, fuzzing).
    bool OpenBytes(std::string bytes);
    void Close();
    bool IsOpen() const { return open_; }

    // The directory entry of that name (compared without case), or null.
    const VolumeEntry* Find(std::string_view name) const;
    // A newly allocated copy of the resource's bytes and their count; null and 0 when the
    // name is not in the archive or its bytes cannot be read.
    bool Read(std::string_view name, std::unique_ptr<uint8_t[]>& data, int32_t& size) const;

    const std::vector<VolumeEntry>& Entries() const { return entries_; }
    uint64_t DirectorySize() const { return directorySize_; }
    const std::string& FileName() const { return fileName_; }
    // Why the last Open or OpenBytes failed ("" after one that succeeded), and whether
    // it failed because there is no file of the name.
    const std::string& Problem() const { return problem_; }
    bool Missing() const { return missing_; }

    // Parses a directory from the first bytes of an archive of fileSize bytes. available
    // is how many of those bytes are in head (all of them, or at least the directory).
    // Returns false for anything malformed: wrong version, a count or a name that runs
    // past the bytes, a name without its zero or with one inside, a resource whose bytes
    // lie past the end of the file or whose size does not fit a signed 32-bit length, a
    // directory of no entries, or resources that leave bytes after the directory to none
    // of them. needMore is set (and false returned) when head ends before the directory
    // does but the file is longer; problem says why a directory was refused.
    static bool ParseDirectory(const uint8_t* head, size_t available, uint64_t fileSize,
                               std::vector<VolumeEntry>& entries, uint64_t& directorySize,
                               bool* needMore = nullptr, std::string* problem = nullptr);

private:
    bool ReadAt(uint64_t offset, void* out, size_t n) const;

    bool open_ = false;
    host::File file_;
    std::string memory_;  // the archive's bytes when opened from memory
    bool inMemory_ = false;
    uint64_t fileSize_ = 0;
    uint64_t directorySize_ = 0;
    std::vector<VolumeEntry> entries_;
    std::string fileName_;
    std::string problem_;
    bool missing_ = false;
};

// The order of names in an archive directory (negative, 0, positive).
int CompareResourceNames(std::string_view a, std::string_view b);
