// Fuzzes the ".vol" directory reader and the lookups over it: any bytes must either be
// refused as a whole or give a directory whose every entry can be found and read within
// the archive's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/resources/volume.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Volume v;
    if (!v.OpenBytes(bytes)) {
        if (v.IsOpen() || !v.Entries().empty()) std::abort();
        return 0;
    }
    if (v.DirectorySize() > size) std::abort();
    for (const VolumeEntry& e : v.Entries()) {
        if (v.DirectorySize() + e.offset + e.size > size) std::abort();
        std::unique_ptr<uint8_t[]> out;
        int32_t n = 0;
        // Directories are not checked for order: a lookup may miss, but never reads
        // outside the archive.
        if (v.Read(e.name, out, n)) {
            const VolumeEntry* found = v.Find(e.name);
            if (!found || static_cast<uint32_t>(n) != found->size) std::abort();
        }
    }
    // The file reader parses the start of the archive first and reads more when the
    // directory runs on: a parse of part of the bytes either asks for more or agrees.
    std::vector<VolumeEntry> part;
    uint64_t partSize = 0;
    bool needMore = false;
    if (Volume::ParseDirectory(data, size / 2, size, part, partSize, &needMore)) {
        if (needMore || partSize != v.DirectorySize() || part.size() != v.Entries().size())
            std::abort();
    } else if (!needMore) {
        std::abort();  // the whole archive parsed, so only missing bytes can stop it
    }
    // Lookups of names that are not in the directory, and of the empty name.
    for (const char* name : {"", "1024.TEX", "~", "\x7f\xff"}) v.Find(name);
    return 0;
}
